// Number entry, operators and brackets in extended precision.

#include <gtest/gtest.h>

#include <climits>

#include "native_host.h"

namespace nkv_test {
namespace {

struct ValueCase {
  const char* program;
  long double x;
};

void PrintTo(const ValueCase& c, std::ostream* os) { *os << Quoted(c.program); }

class ValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueTest, LeavesX) {
  NativeHost host;
  ASSERT_EQ(host.start(GetParam().program), nkv::kRcEnd) << "error " << host.error();
  EXPECT_EQ(host.X(), GetParam().x);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, ValueTest,
    ::testing::Values(
        ValueCase{"12.5", 12.5L},
        ValueCase{"-3.7", -3.0L + -(7.0L / 10.0L)},
        ValueCase{"2+3=.5", 5.5L},                 // "." adds to a computed X
        ValueCase{"1.5.7", 1.5L + 7.0L / 10.0L},   // a second point is a second fraction
        ValueCase{"2E3", 2000.0L},
        ValueCase{"2E+3", 2000.0L},
        ValueCase{"25E-1", 25.0L * (1.0L / 10.0L)},
        ValueCase{"1.5E2", 150.0L},
        ValueCase{"hFF", 255.0L},
        ValueCase{"h1A", 26.0L},
        ValueCase{"hFFFFFFFF", 4294967295.0L},
        ValueCase{"hAb1", 1.0L},                    // lower-case "b" ends hexadecimal entry
        ValueCase{"5h=", 0.0L},                     // "=" lies between "9" and "A"
        ValueCase{"b1011", 11.0L},
        ValueCase{"b2", 2.0L},
        ValueCase{"9007199254740993", 9007199254740993.0L},  // beyond a double's mantissa
        ValueCase{"18446744073709551615", 18446744073709551615.0L},
        ValueCase{"1 3/=", 1.0L / 3.0L},
        ValueCase{"p", 0xC90FDAA22168C235p-62L},
        ValueCase{"e", 0xADF85458A2BB4A9Bp-62L}));

INSTANTIATE_TEST_SUITE_P(
    Operators, ValueTest,
    ::testing::Values(
        ValueCase{"3+4*5=", 23}, ValueCase{"2*(3+4)=", 14}, ValueCase{"(2+3]*4=", 20},
        ValueCase{"[2+3)*4=", 20}, ValueCase{"5-3=", -3},  // "-3" is a number: nothing pending
        ValueCase{"5- 3=", 2}, ValueCase{"2- 3- 4=", -5}, ValueCase{"8/2/2=", 2},
        ValueCase{"1+2*3- 4/2=", 5}, ValueCase{"((2+3)*(4+1))=", 25},
        ValueCase{"2*3+4=", 10}, ValueCase{"2*(3+4*(1+1))=", 22},
        ValueCase{"7*", 7},     // a pending operator alone changes nothing
        ValueCase{"2+3", 3}));  // nor is it resolved by the end of the text

// 10^n is built from factors of 10^9, each product rounded.
TEST(NumberEntry, ExponentsReachTheExtendedRange) {
  NativeHost host;
  ASSERT_EQ(host.start("1E4932"), nkv::kRcEnd);
  EXPECT_NEAR(static_cast<double>(host.X() / 1e4932L), 1.0, 1e-15);
  ASSERT_EQ(host.start("1E-4931"), nkv::kRcEnd);
  EXPECT_NEAR(static_cast<double>(host.X() / 1e-4931L), 1.0, 1e-15);
}

TEST(NumberEntry, NegativeZeroBecomesPositive) {
  NativeHost host;
  ASSERT_EQ(host.start("-0"), nkv::kRcEnd);
  EXPECT_EQ(exponentWordOf(host.X()), 0);
}

struct IntCase {
  const char* program;
  int32_t xint;
};

void PrintTo(const IntCase& c, std::ostream* os) { *os << Quoted(c.program); }

class XIntTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(XIntTest, RefreshesOnlyWhereDefined) {
  NativeHost host;
  ASSERT_EQ(host.start(GetParam().program), nkv::kRcEnd) << "error " << host.error();
  EXPECT_EQ(host.XInt(), GetParam().xint);
}

INSTANTIATE_TEST_SUITE_P(
    Points, XIntTest,
    ::testing::Values(
        IntCase{"12.5", 12}, IntCase{"-3.7", -3}, IntCase{"7.5=", 8}, IntCase{"6.5=", 6},
        IntCase{"2.5E1", 25}, IntCase{"3 4*", 4}, IntCase{"3 4*=", 12},
        IntCase{"-2147483648", INT_MIN}, IntCase{"2147483647", INT_MAX},
        IntCase{"7 2147483648", 7},           // out of range: the old value stays
        IntCase{"7 hFFFFFFFF", 7},
        IntCase{"2147483647.5=", INT_MAX},    // above the range: unchanged
        IntCase{"-2147483647.5=", INT_MIN},   // ties to even
        IntCase{"hFF", 255}, IntCase{"b101", 5}, IntCase{"7p", 7}));

struct YCase {
  const char* program;
  long double y;
};

void PrintTo(const YCase& c, std::ostream* os) { *os << Quoted(c.program); }

class YTest : public ::testing::TestWithParam<YCase> {};

TEST_P(YTest, PushesOldX) {
  NativeHost host;
  ASSERT_EQ(host.start(GetParam().program), nkv::kRcEnd) << "error " << host.error();
  EXPECT_EQ(host.Y(), GetParam().y);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, YTest,
    ::testing::Values(YCase{"5 .25", static_cast<long double>(kStartX)},  // "." does not push
                      YCase{"hAb1", 10}, YCase{"5h=", 5}, YCase{"b2", 0}, YCase{"4p", 4},
                      YCase{"4e", 4}, YCase{"3 5E2", 3}, YCase{"2*(3+4)", 2}));

}  // namespace
}  // namespace nkv_test
