// 10^X, 2^X and |X|^p, and the 2^y routine that the powers and the
// hyperbolic functions share.

#include <algorithm>
#include <cmath>

#include "constants.h"
#include "engine.h"
#include "fpu.h"

namespace nkv {

namespace {

// |X| from here on gives error 54: 2^16381 and beyond leave the range.
constexpr long double kScaleLimit = 16381;
// Bf takes fractions only.
constexpr long double kFractionalScaleLimit = 1;
// Far beyond every exponent of the extended format, and inside int64.
constexpr long double kExponentClamp = 1e6L;
// 2^y for y beyond this is infinite or 0 whatever its fraction.
constexpr long double kBinaryExponentClamp = 0x1p20L;

long double clampExponent(long double v, long double limit) { return std::clamp(v, -limit, limit); }

// 2^y = 2^f * 2^i with i = trunc(y). 2^f is taken for |f| < 0.5 only, a half
// unit going into a factor sqrt(2) or 1/sqrt(2), as the x87 does it. Results
// too small for a normal extended value are 0.
long double twoToThe(long double y) {
  const long double whole = std::trunc(clampExponent(y, kBinaryExponentClamp));
  long double f = y - whole;
  long double factor = 1;
  if (f >= 0.5L) {
    f -= 0.5L;
    factor = kSqrt2;
  } else if (f <= -0.5L) {
    f += 0.5L;
    factor = kSqrtHalf;
  }
  // exp2 is the x87's (2^f - 1) + 1: adding and taking away 1 is exact here.
  const long double v = std::scalbn(std::exp2(f) * factor, static_cast<int>(whole));
  return std::fpclassify(v) == FP_SUBNORMAL ? 0 : v;
}

}  // namespace

// An infinite or undefined power is error 101 with X = 0.
Outcome Engine::powerOfTwo(long double y, long double& result) {
  result = std::isnan(y) ? y : twoToThe(y);
  if (!std::isfinite(result)) {
    setX(0);
    return fail(kErrPowerOverflow);
  }
  return kGoOn;
}

Outcome Engine::powerOfTenOfX() {
  const long double n = roundNearest(clampExponent(x(), kExponentClamp));
  long double v;
  if (Outcome o = powerOfTen(static_cast<int64_t>(n), v); o != kGoOn) return o;
  setX(v);
  return kGoOn;
}

// "B" scales 1 by trunc(X); "Bf" is 2^X for a fraction X.
Outcome Engine::powerOfTwoOfX() {
  const long double v = x();
  if (!(std::fabs(v) < kScaleLimit)) return fail(kErrScaleRange);
  if (takeSuffix('f')) {
    if (!(std::fabs(v) < kFractionalScaleLimit)) return fail(kErrFractionalScaleRange);
    setX(std::exp2(v));
    return kGoOn;
  }
  setX(std::scalbn(1.0L, static_cast<int>(std::trunc(v))));
  return kGoOn;
}

// Digits with an optional fraction and exponent, from the next byte on.
Outcome Engine::readUnsignedDecimal(long double& value) {
  long double v = 0;
  while (isDigit(peek())) v = v * 10 + (next() - '0');
  if (peek() == '.') {
    next();
    long double part;
    if (Outcome o = fractionDigits(part); o != kGoOn) return o;
    v = v + part;
  }
  const uint8_t afterE = byteAt(pos_ + 2);
  const bool signedExponent = (afterE == '+' || afterE == '-') && isDigit(byteAt(pos_ + 3));
  if (peek() == 'E' && (isDigit(afterE) || signedExponent)) {
    next();
    const bool negative = signedExponent && next() == '-';
    int64_t e = 0;
    while (isDigit(peek())) e = std::min<int64_t>(e * 10 + (next() - '0'), kExponentClamp);
    long double scale;
    if (Outcome o = powerOfTen(negative ? -e : e, scale); o != kGoOn) return o;
    v = v * scale;
  }
  value = v;
  return kGoOn;
}

// The exponent of "^": a number (a sign without digits is 0), or the value
// of an X, N or M cell named by its number.
Outcome Engine::readPowerExponent(long double& p) {
  const uint8_t c = peek();
  if (isDigit(c) || c == '+' || c == '-') {
    if (!isDigit(c)) next();
    long double v;
    if (Outcome o = readUnsignedDecimal(v); o != kGoOn) return o;
    p = c == '-' ? -v : v;
    return kGoOn;
  }
  next();
  if (!isMemoryLetter(c)) return fail(kErrOperandAt1, c);
  record(c);
  const uint8_t digit = next();
  if (!isDigit(digit)) return fail(kErrOperandAt2, digit);
  const Memory m = memoryOf(c);
  const int32_t index = readWrapped(digit);
  if (Outcome o = checkIndex(m, index); o != kGoOn) return o;
  p = loadCell(m, index);
  return kGoOn;
}

// |X|^p = 2^(p log2|X|): the sign of X is dropped, and 0 stays 0.
Outcome Engine::power() {
  long double p;
  if (Outcome o = readPowerExponent(p); o != kGoOn) return o;
  if (x() == 0) return kGoOn;
  long double v;
  if (Outcome o = powerOfTwo(p * std::log2(std::fabs(x())), v); o != kGoOn) return o;
  setX(v);
  return kGoOn;
}

}  // namespace nkv
