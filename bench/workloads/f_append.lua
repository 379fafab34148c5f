-- (f) Appends of one character (the count is the first argument), joined
-- with table.concat, then the length.
local count = tonumber(arg[1] or "200000")
local parts = {}
for i = 1, count do parts[i] = "A" end
print(#table.concat(parts))
