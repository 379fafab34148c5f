-- (e) 10^7 calls of an empty function.
local function f() end
local n = 0
while n ~= 10000000 do
  n = n + 1
  f()
end
print(n)
