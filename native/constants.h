#pragma once
// Extended constants as the x87 loads them: the exact value rounded to the
// 64-bit mantissa, written in hexadecimal so that no conversion can differ.

namespace nkv {

inline constexpr long double kPi = 0xC90FDAA22168C235p-62L;
inline constexpr long double kLn2 = 0xB17217F7D1CF79ACp-64L;
inline constexpr long double kLog10Of2 = 0x9A209A84FBCFF799p-65L;
inline constexpr long double kSqrt2 = 0xB504F333F9DE6484p-63L;
inline constexpr long double kSqrtHalf = 0xB504F333F9DE6484p-64L;

}  // namespace nkv
