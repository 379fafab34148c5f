-- (d) 5000 passes over 2000 cells: filled with their own numbers, then summed.
local n = {}
local s = 0
for _ = 1, 5000 do
  for k = 1, 2000 do n[k] = k end
  s = 0
  for k = 1, 2000 do s = s + n[k] end
end
print(s)
