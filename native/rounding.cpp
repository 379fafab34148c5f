// Integer and fraction parts of X, and rounding to significant digits.

#include <cmath>

#include "constants.h"
#include "engine.h"
#include "fpu.h"

namespace nkv {

namespace {

constexpr long double kBillion = 1e9L;
constexpr long double kMillion = 1e6L;
// 10^9 * 10^9: from here on X has no fraction worth keeping.
constexpr long double kWholeLimit = kBillion * kBillion;

// The digit after Q or q asks for n + 1 significant digits: "1".."9" give
// 0..8, the characters after "9" continue the count from "A" = 9, and
// anything from "J" on keeps all that an extended value holds.
constexpr int kLetterGap = 7;
constexpr int kMostDigitsKept = 17;

int significantDigitsAfterFirst(uint8_t c) {
  const int n = c <= '9' ? c - '1' : c - '1' - kLetterGap;
  return n > kMostDigitsKept ? kMostDigitsKept : n;
}

}  // namespace

// trunc(log10|v|), one less for magnitudes below 1; the split and the
// rounding commands leave it in IReg[4] for display programs.
int32_t Engine::decimalExponent(long double v) {
  int32_t e = 0;
  if (v != 0) {
    const long double t = kLog10Of2 * std::log2(std::fabs(v));
    e = static_cast<int32_t>(std::trunc(t));
    if (t < 0) --e;
  }
  a_.IReg[kIRegSplitExponent] = e;
  return e;
}

Outcome Engine::integerPart() {
  if (std::fabs(x()) < kWholeLimit) {
    setX(std::trunc(x()));
    refreshXInt();
  }
  return kGoOn;
}

// The fraction keeps the sign of X. "Ff" rounds it to 15 decimals, "Fq" to 9.
Outcome Engine::fractionPart() {
  const bool whole = !(std::fabs(x()) < kWholeLimit);
  setX(whole ? 0 : x() - std::trunc(x()));
  if (takeSuffix('f')) {
    if (!whole) setX(roundNearest(x() * kBillion * kMillion) / kMillion / kBillion);
  } else if (takeSuffix('q')) {
    if (!whole) setX(roundNearest(x() * kBillion) / kBillion);
  }
  return kGoOn;
}

// "Q" rounds the scaled mantissa to nearest-even, "q" half away from zero
// (the half decided on the fraction rounded to double).
Outcome Engine::roundSignificant(uint8_t command) {
  const uint8_t c = next();
  if (c < '1') return kGoOn;
  const int n = significantDigitsAfterFirst(c);
  const long double v = x();
  long double unit;
  if (Outcome o = powerOfTen(int64_t{decimalExponent(v)} - n, unit); o != kGoOn) return o;
  const long double scaled = v / unit;
  if (command == 'Q') {
    setX(roundNearest(scaled) * unit);
    return kGoOn;
  }
  const long double w = std::fabs(scaled);
  const long double k = std::trunc(w);
  const double f = static_cast<double>(w - k);
  const long double r = (10 * static_cast<long double>(f) - 5 >= 0 ? k + 1 : k) * unit;
  setX(v < 0 ? -r : r);
  return kGoOn;
}

}  // namespace nkv
