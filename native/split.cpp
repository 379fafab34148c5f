// The split of X into leading digits, following digits and decimal exponent
// (IReg[2], [3], [4]) that display programs print as one 18-digit number.

#include <cmath>
#include <cstdint>

#include "engine.h"
#include "fpu.h"

namespace nkv {

namespace {

constexpr long double kIntMin = -2147483648.0L;
constexpr long double kIntMax = 2147483647.0L;
constexpr long double kMantissaScale = 1e17L;  // 18 digits: 9 leading, 9 following
constexpr int64_t kNineDigits = 1000000000;
// Beyond int64 (a mantissa that rounded to 10 digits before the point).
constexpr long double kInt64Limit = 0x1p63L;

int32_t splitCell(uint8_t c) {
  switch (c) {
    case 'A': return kIRegSplitLead;
    case 'B': return kIRegSplitNext;
    case 'C': return kIRegSplitExponent;
    default: return kIRegXInt;
  }
}

int64_t nearestSaturated(long double v) {
  if (!(std::fabs(v) < kInt64Limit)) return v < 0 ? INT64_MIN : INT64_MAX;
  return std::llrint(v);
}

}  // namespace

Outcome Engine::split() {
  const uint8_t c = peek();
  if (c == 'A' || c == 'B' || c == 'C' || c == 'X') {
    next();
    const int32_t value = a_.IReg[splitCell(c)];
    pushAndLoad(value);
    xint() = value;
    return kGoOn;
  }
  const bool full = takeSuffix('>');
  const long double v = x();
  int32_t* IReg = a_.IReg;
  if (!full && v >= kIntMin && v <= kIntMax) {
    IReg[kIRegXInt] = IReg[kIRegSplitLead] = nearestInt32(v);
    IReg[kIRegSplitNext] = 0;
    const int32_t e = decimalExponent(v);
    IReg[kIRegSplitExponent] = e < 0 ? 0 : e;
  } else {
    int32_t e = decimalExponent(v);
    long double unit;
    if (Outcome o = powerOfTen(e, unit); o != kGoOn) return o;
    const int64_t digits = nearestSaturated(v / unit * kMantissaScale);
    int64_t lead = digits / kNineDigits;
    if (lead == kNineDigits || lead == -kNineDigits) {
      lead /= 10;
      ++e;
    }
    IReg[kIRegXInt] = IReg[kIRegSplitLead] = static_cast<int32_t>(lead);
    IReg[kIRegSplitNext] = static_cast<int32_t>(digits % kNineDigits);
    IReg[kIRegSplitExponent] = e;
  }
  pushAndLoad(IReg[kIRegSplitExponent]);
  return kGoOn;
}

}  // namespace nkv
