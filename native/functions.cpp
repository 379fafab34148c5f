// The function characters: each works on X in place. This file routes them
// and holds the functions too small for a file of their own.

#include <cmath>

#include "engine.h"
#include "fpu.h"

namespace nkv {

namespace {

// Beyond this the product has more than 4932 decimal digits.
constexpr long double kFactorialLimit = 1755;

}  // namespace

Outcome Engine::function(uint8_t c) {
  switch (c) {
    case 's': case 'c': case 't': return trigonometric(c);
    case 'a': return arcFunction();
    case 'h': {
      const uint8_t kind = next();
      return kind == 'a' ? inverseHyperbolic() : hyperbolic(kind);
    }
    case 'l': return logarithm();
    case 'r': return squareRoot();
    case 'd': return reciprocal();
    case 'D':
      setX(x() * x());
      return kGoOn;
    case '|':
      setX(std::fabs(x()));
      return kGoOn;
    case '~':
      setX(-x());
      return kGoOn;
    case '!': return factorial();
    case 'I': return integerPart();
    case 'F': return fractionPart();
    case 'Q': case 'q': return roundSignificant(c);
    case 'A': return powerOfTenOfX();
    case 'B': return powerOfTwoOfX();
    case '^': return power();
    case '>': return split();
    case 'V': return longNumber();
    default: return fail(kErrNonCode);
  }
}

// An optional suffix is consumed only when it is there.
bool Engine::takeSuffix(uint8_t suffix) {
  if (peek() != suffix) return false;
  next();
  return true;
}

Outcome Engine::squareRoot() {
  if (x() < 0) return fail(kErrRootNegative);
  setX(std::sqrt(x()));
  return kGoOn;
}

Outcome Engine::reciprocal() {
  if (x() == 0) return fail(kErrDivideByZero);
  setX(1 / x());
  return kGoOn;
}

// The falling product of n = nearest(X) factors X(X-1)...: n! for whole
// numbers, and for other X the falling product itself.
Outcome Engine::factorial() {
  const long double v = x();
  if (v == 0) {
    setX(1);
    return kGoOn;
  }
  if (v < 0) return fail(kErrFactorialNegative);
  if (v >= kFactorialLimit) return fail(kErrFactorialRange);
  const long double factors = roundNearest(v);
  long double product = v;
  long double t = v;
  for (long double k = 1; k < factors; ++k) {
    t = t - 1;
    product = product * t;
  }
  setX(product);
  return kGoOn;
}

}  // namespace nkv
