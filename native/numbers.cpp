// Number entry (decimal, fraction, exponent, hexadecimal, base 2), the
// integer image of X and the 10^n routine.

#include <algorithm>
#include <cmath>

#include "engine.h"
#include "fpu.h"

namespace nkv {

namespace {

constexpr long double kPowersOfTen[] = {1e0L, 1e1L, 1e2L, 1e3L, 1e4L, 1e5L, 1e6L, 1e7L, 1e8L, 1e9L};
constexpr long double kBillion = 1e9L;
constexpr int64_t kDecimalExponentLimit = 4932;
// An exponent typed with more digits than this is out of range whatever follows.
constexpr int64_t kExponentSaturation = 1000000;

int hexValue(uint8_t c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Outside the 32-bit range the integer image keeps its old value.
void Engine::refreshXInt() {
  const long double v = x();
  if (!(v >= -2147483648.0L && v <= 2147483647.0L)) return;
  xint() = nearestInt32(v);
}

Outcome Engine::powerOfTen(int64_t n, long double& result) {
  if (n > kDecimalExponentLimit || n < -kDecimalExponentLimit) return fail(kErrPowerOfTen);
  const bool divide = n < 0;
  int64_t left = divide ? -n : n;
  long double v = 1;
  for (; left >= 10; left -= 9) v = divide ? v / kBillion : v * kBillion;
  result = divide ? v / kPowersOfTen[left] : v * kPowersOfTen[left];
  return kGoOn;
}

// The value of the digits from firstDigit on, rounded digit by digit as the
// x87 enters them.
long double Engine::readDigits(uint8_t firstDigit) {
  long double v = firstDigit - '0';
  while (isDigit(peek())) v = v * 10 + (next() - '0');
  return v;
}

Outcome Engine::numberEntry(uint8_t firstDigit, bool negative) {
  const long double v = readDigits(firstDigit);
  enterNumber(negative ? -v : v, negative);
  return kGoOn;
}

void Engine::enterNumber(long double v, bool negative) {
  pushX();
  a_.IReg[kIRegNegative] = negative ? 1 : 0;
  setX(v);
  refreshXInt();
}

Outcome Engine::fractionDigits(long double& part) {
  long double digits = 0;
  int64_t count = 0;
  while (isDigit(peek())) {
    digits = digits * 10 + (next() - '0');
    ++count;
  }
  long double scale;
  if (Outcome o = powerOfTen(count, scale); o != kGoOn) return o;
  part = digits / scale;
  return kGoOn;
}

// Works on whatever X holds; the sign of the last number entered applies.
Outcome Engine::fraction() {
  uncount();  // the fraction and exponent parts belong to the number before them
  long double part;
  if (Outcome o = fractionDigits(part); o != kGoOn) return o;
  if (a_.IReg[kIRegNegative] == 1) part = -part;
  setX(x() + part);
  return kGoOn;
}

Outcome Engine::exponent() {
  const uint8_t c = peek();
  const bool sign = c == '+' || c == '-';
  if (!sign && !isDigit(c)) return kRcEndMark;
  uncount();
  if (sign) {
    next();
    if (!isDigit(peek())) {
      const uint8_t bad = next();
      return fail(kErrOperandAt1, bad);
    }
  }
  int64_t e = 0;
  while (isDigit(peek())) e = std::min(e * 10 + (next() - '0'), kExponentSaturation);
  long double scale;
  if (Outcome o = powerOfTen(c == '-' ? -e : e, scale); o != kGoOn) return o;
  setX(x() * scale);
  refreshXInt();
  return kGoOn;
}

// "h" followed by a character from "0" to "F" starts hexadecimal entry; the
// characters between "9" and "A" end it at once with X = 0.
Outcome Engine::hexadecimal() {
  const uint8_t c = peek();
  if (c >= '0' && c <= 'F') {
    pushX();
    long double v = 0;
    while (hexValue(peek()) >= 0) v = v * 16 + hexValue(next());
    setX(v);
    refreshXInt();
    return kGoOn;
  }
  if (c == 's' || c == 'c' || c == 't' || c == 'a') return function('h');
  next();
  return fail(kErrOperandAt1, c);
}

Outcome Engine::binary() {
  pushX();
  long double v = 0;
  while (peek() == '0' || peek() == '1') v = v * 2 + (next() - '0');
  setX(v);
  refreshXInt();
  return kGoOn;
}

}  // namespace nkv
