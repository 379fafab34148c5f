-- (a) A counting loop: n counts from 0 to 30000000.
local n = 0
while n ~= 30000000 do n = n + 1 end
print(n)
