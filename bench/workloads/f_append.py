# (f) Appends of one character (the count is the first argument), joined
# with ''.join, then the length.
import sys

count = int(sys.argv[1]) if len(sys.argv) > 1 else 200000
parts = []
for _ in range(count):
    parts.append("A")
print(len("".join(parts)))
