-- (b) The sum of 1/k^2 for k = 1 to 10^7.
local k, s = 0, 0.0
while k ~= 10000000 do
  k = k + 1
  s = s + 1 / (k * k)
end
print(string.format("%.15g", s))
