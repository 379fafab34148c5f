# (g) Products of two 8000-digit numbers of nines, as many as the first
# argument says; then the last eight digits of the product (1).
import sys

count = int(sys.argv[1]) if len(sys.argv) > 1 else 2000
a = b = 10**8000 - 1
r = 0
for _ in range(count):
    r = a * b
print(r % 10**8)
