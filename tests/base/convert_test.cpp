// Conversions from double to integers at and beyond the edges of each type.

#include "base/convert.h"

#include <gtest/gtest.h>

#include <limits>

namespace zepta {
namespace {

// The non-finite inputs: ToInt must refuse both infinities and NaN rather than return a value.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Values are truncated toward zero before the range check, so 2147483647.9 gives the maximum and
// -2147483648.9 the minimum, while 2147483648.0 is refused.
TEST(Convert, Int32Edges) {
  struct Case {
    double v;
    std::optional<int32_t> want;
  } cases[] = {
      {0, 0},
      {-0.0, 0},
      {2147483647.0, 2147483647},
      {2147483647.9, 2147483647},
      {2147483648.0, std::nullopt},
      {-2147483648.0, std::numeric_limits<int32_t>::min()},
      {-2147483648.9, std::numeric_limits<int32_t>::min()},
      {-2147483649.0, std::nullopt},
      {1e19, std::nullopt},
      {kInf, std::nullopt},
      {-kInf, std::nullopt},
      {kNaN, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ToInt<int32_t>(c.v), c.want) << c.v;
}

TEST(Convert, Int64AndUnsignedEdges) {
  EXPECT_EQ(ToInt<int64_t>(9223372036854774784.0), 9223372036854774784LL);   // largest double below 2^63
  EXPECT_EQ(ToInt<int64_t>(9223372036854775808.0), std::nullopt);            // 2^63
  EXPECT_EQ(ToInt<int64_t>(-9223372036854775808.0), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(ToInt<uint32_t>(4294967295.0), 4294967295u);
  EXPECT_EQ(ToInt<uint32_t>(4294967296.0), std::nullopt);
  // -0.5 truncates to zero and is accepted for an unsigned type, while -1.0 is refused.
  EXPECT_EQ(ToInt<uint32_t>(-0.5), 0u);
  EXPECT_EQ(ToInt<uint32_t>(-1.0), std::nullopt);
  EXPECT_EQ(ToInt<uint32_t>(9007199254740993.0), std::nullopt);
}

// Out-of-range values are clamped to the type's limits, NaN gives 0, and values in range are
// truncated toward zero (-7.9 gives -7).
TEST(Convert, SaturatedHoldsTheRange) {
  EXPECT_EQ(SaturatedInt<int32_t>(1e30), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(SaturatedInt<int32_t>(-kInf), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(SaturatedInt<int32_t>(kNaN), 0);
  EXPECT_EQ(SaturatedInt<int32_t>(-7.9), -7);
}

}  // namespace
}  // namespace zepta
