// Trigonometric and arc functions, hyperbolic functions and their inverses,
// logarithms. Every logarithm is a multiple of the base-2 one, as the x87
// computes it.

#include <cmath>
#include <limits>

#include "constants.h"
#include "engine.h"

namespace nkv {

namespace {

constexpr long double kRadiansPerDegree = kPi / 180;
// The x87 leaves arguments of this magnitude or more unreduced, and so do we.
constexpr long double kTrigonometricLimit = 0x1p63L;
// e^11356 is beyond the extended range.
constexpr long double kHyperbolicLimit = 11356;
// Beyond this X*X overflows: the arguments of has and hac are then so large
// that X + sqrt(X*X +- 1) is 2X to the last bit.
constexpr long double kSquareLimit = 0x1p8190L;

long double toDegrees(long double v) { return v * 180 / kPi; }

long double naturalLog(long double v) { return kLn2 * std::log2(v); }

long double notANumber() { return std::numeric_limits<long double>::quiet_NaN(); }

// arcsin as the arc tangent of X/sqrt(1 - X^2); |X| > 1 has no value.
long double arcSine(long double v) {
  const long double w = 1 - v * v;
  if (w == 0) return v * kPi / 2;
  if (w < 0) return notANumber();
  return std::atan(v * std::sqrt(1 / w));
}

// "ac" is the arc tangent of sqrt|1 - 1/X^2|, folded for X < 0. The
// magnitude keeps it defined beyond |X| = 1, where the radicand changes sign.
long double arcCosine(long double v) {
  if (v == 0) return kPi / 2;
  const long double angle = std::atan(std::sqrt(std::fabs(1 - 1 / (v * v))));
  return v < 0 ? kPi - angle : angle;
}

// ln(X + sqrt(X^2 + 1)) cancels to nothing for large negative X; the
// function is odd, so the negative half is taken from the positive one.
long double arcSinh(long double v) {
  if (v < 0) return -arcSinh(-v);
  if (v >= kSquareLimit) return kLn2 * (std::log2(v) + 1);
  return naturalLog(v + std::sqrt(v * v + 1));
}

long double arcCosh(long double v) {
  if (v >= kSquareLimit) return kLn2 * (std::log2(v) + 1);
  return naturalLog(v + std::sqrt(v * v - 1));
}

}  // namespace

Outcome Engine::trigonometric(uint8_t c) {
  long double v = x();
  if (takeSuffix('d')) v = v * kRadiansPerDegree;
  if (std::fabs(v) < kTrigonometricLimit) {
    switch (c) {
      case 's': v = std::sin(v); break;
      case 'c': v = std::cos(v); break;
      default: v = std::tan(v); break;
    }
  }
  setX(v);
  return kGoOn;
}

Outcome Engine::arcFunction() {
  const uint8_t kind = next();
  long double v = x();
  switch (kind) {
    case 't': v = std::atan(v); break;
    case 's': v = arcSine(v); break;
    case 'c': v = arcCosine(v); break;
    default: return fail(kErrOperandAt1, kind);
  }
  if (takeSuffix('d')) v = toDegrees(v);
  setX(v);
  return kGoOn;
}

// e^t and e^-t through the 2^y routine with log2(e) taken from the e cell.
Outcome Engine::hyperbolic(uint8_t kind) {
  long double t = x();
  if (takeSuffix('d')) t = t * kRadiansPerDegree;
  // Both bounds: far below -11355 e^-t is as far out of range as e^t above.
  if (!(std::fabs(t) < kHyperbolicLimit)) return fail(kErrHyperbolicRange);
  const long double y = t * std::log2(loadExtended(a_.EReg, kCellE));
  long double u, v;
  if (Outcome o = powerOfTwo(y, u); o != kGoOn) return o;
  if (Outcome o = powerOfTwo(-y, v); o != kGoOn) return o;
  switch (kind) {
    case 's': setX((u - v) / 2); break;
    case 'c': setX((u + v) / 2); break;
    default: setX((u - v) / (u + v)); break;
  }
  return kGoOn;
}

Outcome Engine::inverseHyperbolic() {
  const uint8_t kind = next();
  long double v = x();
  switch (kind) {
    case 's':
      v = arcSinh(v);
      break;
    case 'c':
      if (v < 1) return fail(kErrArcCoshRange);
      v = arcCosh(v);
      break;
    case 't':
      if (v * v >= 1) return fail(kErrArcTanhRange);
      v = naturalLog((1 + v) / (1 - v)) / 2;
      break;
    default:
      return fail(kErrOperandAt1, kind);
  }
  if (takeSuffix('d')) v = toDegrees(v);
  setX(v);
  return kGoOn;
}

// The character after "l" always belongs to it; only "e" and "b" choose a
// base other than 10.
Outcome Engine::logarithm() {
  const long double v = x();
  if (v == 0) return fail(kErrLogZero);
  if (v < 0) return fail(kErrLogNegative);
  switch (next()) {
    case 'e': setX(naturalLog(v)); break;
    case 'b': setX(std::log2(v)); break;
    default: setX(kLog10Of2 * std::log2(v)); break;
  }
  return kGoOn;
}

}  // namespace nkv
