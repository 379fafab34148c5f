#pragma once
// Conversions from double to integers that are never undefined: a value
// outside the target's range (or NaN) is refused or saturated, never cast.

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace zepta {

// True when v, truncated toward zero, fits the integer type Int.
template <class Int>
inline bool FitsInt(double v) {
  // The bounds are powers of two and exact as doubles: -2^(n-1) and 2^(n-1).
  constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
  constexpr double hi = -lo;   // one past the largest value, exactly
  // NaN fails both comparisons.
  if constexpr (std::numeric_limits<Int>::is_signed) return std::trunc(v) >= lo && v < hi;
  else return v > -1 && v < 2 * (static_cast<double>(std::numeric_limits<Int>::max() / 2) + 1);
}

// v truncated toward zero, or nothing when it does not fit Int.
template <class Int>
std::optional<Int> ToInt(double v) {
  if (!FitsInt<Int>(v)) return std::nullopt;
  return static_cast<Int>(v);
}

// v truncated toward zero and held to Int's range; NaN gives 0.
template <class Int>
Int SaturatedInt(double v) {
  if (std::isnan(v)) return 0;
  if (FitsInt<Int>(v)) return static_cast<Int>(v);
  return v < 0 ? std::numeric_limits<Int>::min() : std::numeric_limits<Int>::max();
}

}  // namespace zepta
