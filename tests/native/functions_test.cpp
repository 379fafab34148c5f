// The function characters in extended precision: known values, the extended
// ranges, suffixes and the characters they leave alone. Expected values are
// the mathematical ones to 36 digits; a case allows the units in the last
// place that the formula's own roundings may cost.

#include <gtest/gtest.h>

#include <cmath>

#include "native_host.h"

namespace nkv_test {
namespace {

// Written as a hexadecimal float so every significand bit is fixed. The arcsine and arccosine
// cases below that compare exactly, with no ulps, need kPi / 2 and kPi to match the engine's
// result bit for bit.
constexpr long double kPi = 0xC90FDAA22168C235p-62L;

// One program run from the start and the X it must leave behind; a nonzero ulps turns the equality
// check into a band around the expected value.
struct FunctionCase {
  const char* program;
  long double x;
  int ulps = 0;  // 0: exactly
};

// Found by gtest through argument-dependent lookup, so a failing case is named by its quoted
// program instead of a byte dump of the struct.
void PrintTo(const FunctionCase& c, std::ostream* os) { *os << Quoted(c.program); }

// Spacing of long double values just above |v|, taken as the gap to the next value toward
// infinity. With the 64-bit significand of the x87 format, ulpOf(1) is 2^-63 and ulpOf(1000) is
// 2^-54. ulpOf(0) is the smallest subnormal, so a zero expectation with a nonzero allowance is
// checked almost exactly.
long double ulpOf(long double v) {
  const long double a = std::fabs(v);
  // The magnitude is taken so that a negative expectation gets the same band as its positive
  // counterpart.
  return std::nextafter(a, INFINITY) - a;
}

class FunctionTest : public ::testing::TestWithParam<FunctionCase> {};

// The program must finish with kRcEnd; otherwise the engine's error code is printed and the value
// check is skipped.
TEST_P(FunctionTest, LeavesX) {
  const FunctionCase& c = GetParam();
  NativeHost host;
  ASSERT_EQ(host.start(c.program), nkv::kRcEnd) << "error " << host.error();
  if (c.ulps == 0) {
    EXPECT_EQ(host.X(), c.x);
  } else {
    // The band is measured at the expected value, not at the result. For "1c" with 1 ulp, the
    // value lies in [0.5, 1), so the result may differ from it by at most 2^-64. The failure
    // message reports the distance in ulps, converted to double.
    EXPECT_LE(std::fabs(host.X() - c.x), c.ulps * ulpOf(c.x))
        << "X = " << static_cast<double>(host.X()) << ", off by "
        << static_cast<double>(std::fabs(host.X() - c.x) / ulpOf(c.x)) << " ulps";
  }
}

// s, c and t take X in radians, a following d switches to degrees, and an a in front gives the
// inverse. In degrees, -0.5acd lands on 120, in the arccosine's upper half.
INSTANTIATE_TEST_SUITE_P(
    Trigonometric, FunctionTest,
    ::testing::Values(
        FunctionCase{"2s", 0.909297426825681695396019865911744843L, 1},
        FunctionCase{"1c", 0.540302305868139717400936607442976604L, 1},
        FunctionCase{"1t", 1.55740772465490223050697480745836017L, 1},
        FunctionCase{"30sd", 0.5L, 2},
        FunctionCase{"60cd", 0.5L, 4},
        FunctionCase{"45td", 1, 2},
        FunctionCase{"2E19s", 2E19L},     // 2^63 and beyond: unreduced, as the x87 leaves it
        FunctionCase{"-1E19c", -1E19L},
        FunctionCase{"30sd*2=", 1.0L, 4},  // "d" belongs to the sine
        FunctionCase{"1at", 0.785398163397448309615660845819875721L, 1},
        FunctionCase{"1atd", 45, 2},
        FunctionCase{"0.5as", 0.523598775598298873077107230546583814L, 4},
        FunctionCase{"0.5asd", 30, 4},
        FunctionCase{"1as", kPi / 2},
        FunctionCase{"-1as", -kPi / 2},
        FunctionCase{"0.5acd", 60, 4},
        FunctionCase{"-0.5acd", 120, 4},
        FunctionCase{"0ac", kPi / 2},
        FunctionCase{"1ac", 0},
        FunctionCase{"-1ac", kPi},
        // Beyond |X| = 1 the radicand's magnitude is taken.
        FunctionCase{"2ac", 0.713724378944765630818123705741566558L, 2},
        FunctionCase{"-2ac", 2.42786827464502760764451967753793633L, 2},
        FunctionCase{"2acd", 40.8933946491309056054825252598699178L, 4},
        FunctionCase{"-2acd", 139.106605350869094394517474740130082L, 4},
        FunctionCase{"1E10ac", 0.785398163397448309613160845819875721L, 2}));

// An h in front selects the hyperbolic functions. Allowances grow with the size of the result:
// -20hs may be 64 ulps off, and 11355hs, near the top of the extended range, 2^16 ulps. 1E3000hac
// and -1E10has check very large arguments.
INSTANTIATE_TEST_SUITE_P(
    Hyperbolic, FunctionTest,
    ::testing::Values(
        FunctionCase{"0hs", 0},
        FunctionCase{"1hs", 1.17520119364380145688238185059560082L, 4},
        FunctionCase{"1hc", 1.54308063481524377847790562075706168L, 4},
        FunctionCase{"1ht", 0.76159415595576488811945828260479359L, 4},
        FunctionCase{"-20hs", -242582597.704895137953976604051491365L, 64},
        FunctionCase{"20ht", 0.999999999999999991503291489416822045L, 4},
        FunctionCase{"30hsd", 0.547853473888039808475715647717431403L, 8},
        FunctionCase{"11355hs", 1.29661790881737261354548155888381518e+4931L, 1 << 16},
        FunctionCase{"1has", 0.881373587019543025232609324979792309L, 4},
        FunctionCase{"-1has", -0.881373587019543025232609324979792309L, 4},
        FunctionCase{"-1E10has", -23.7189981105004021495996466683018186L, 4},
        FunctionCase{"1hasd", 50.4989867105262114422147630041715724L, 8},
        FunctionCase{"1hac", 0},
        FunctionCase{"2hac", 1.31695789692481670862504634730796844L, 4},
        FunctionCase{"1E3000hac", 6908.4484261626969973633915961745508L, 4},
        FunctionCase{"0.5hat", 0.549306144334054845697622618461262852L, 4},
        FunctionCase{"-0.5hat", -0.549306144334054845697622618461262852L, 4}));

// la takes base 10, lb base 2 and le base e; the e before le in "ele" enters Euler's number.
// 1E-4000la works on an argument far below the double range and must give -4000 within 4 ulps.
INSTANTIATE_TEST_SUITE_P(
    Logarithms, FunctionTest,
    ::testing::Values(FunctionCase{"1000la", 3, 2}, FunctionCase{"8lb", 3},
                      FunctionCase{"1le", 0}, FunctionCase{"ele", 1, 2},
                      FunctionCase{"10le", 2.30258509299404568401799145468436421L, 2},
                      FunctionCase{"100lx", 2, 2},   // any other character: base 10, consumed
                      FunctionCase{"100l", 2, 2},    // "l" last in the program
                      FunctionCase{"1E-4000la", -4000, 4}));

// r is the square root, d the reciprocal, D the square, | the magnitude and ~ the sign change, so
// two ~ cancel. The 1E4000 cases lie outside the double range and allow 1024 ulps.
INSTANTIATE_TEST_SUITE_P(
    Simple, FunctionTest,
    ::testing::Values(FunctionCase{"2r", 1.41421356237309504880168872420969808L, 1},
                      FunctionCase{"1E4000r", 1E2000L, 1024}, FunctionCase{"4d", 0.25L},
                      FunctionCase{"3D", 9}, FunctionCase{"1E2000D", 1E4000L, 1024},
                      FunctionCase{"-3|", 3}, FunctionCase{"3~", -3}, FunctionCase{"3~~", 3}));

// A non-integer X is multiplied by X-1, X-2 and so on. 3.9 takes four factors, 3.9·2.9·1.9·0.9 =
// 19.3401, and 2.5 takes two, 2.5·1.5 = 3.75. For 0.3 and 0.5, X itself remains as the only
// factor. 1754! lies near the top of the extended range.
INSTANTIATE_TEST_SUITE_P(
    Factorial, FunctionTest,
    ::testing::Values(FunctionCase{"0!", 1}, FunctionCase{"1!", 1}, FunctionCase{"5!", 120},
                      FunctionCase{"20!", 2432902008176640000.0L},
                      FunctionCase{"25!", 15511210043330985984000000.0L, 4},
                      FunctionCase{"2.5!", 3.75L},  // falling product with nearest(X) factors
                      FunctionCase{"0.5!", 0.5L},
                      FunctionCase{"0.3!", 0.3L, 1},
                      FunctionCase{"3.9!", 19.3401L, 4},
                      FunctionCase{"1754!", 1.9792618901050100553817943275326058e+4930L, 4096}));

INSTANTIATE_TEST_SUITE_P(
    IntegerAndFraction, FunctionTest,
    ::testing::Values(FunctionCase{"2.75I", 2}, FunctionCase{"-2.75I", -2},
                      FunctionCase{"123456789012345678.5I", 123456789012345678.0L},
                      FunctionCase{"1E18+0.5=I", 1E18L + 0.5L},  // from 10^18 on: unchanged
                      FunctionCase{"-2.75F", -0.75L}, FunctionCase{"2F", 0},
                      FunctionCase{"1E18F", 0}, FunctionCase{"1E18Ff", 0},
                      FunctionCase{"1E18Fq", 0},
                      FunctionCase{"1 3/=Ff", 333333333333333.0L / 1e6L / 1e9L},
                      FunctionCase{"2 3/=~Fq", -666666667.0L / 1e9L},
                      FunctionCase{"2.5Fd", 2},  // only "f" and "q" belong to F
                      FunctionCase{"12.125+1E17=F", 0.125L}));

// Q rounds X to the given number of significant digits with ties to even: 2.5Q1 is 2, 0.25Q1 is
// 0.2, and 999.99Q1 carries to 1000. q sends ties away from zero, so -2.5q1 is -3. A 0, a space or
// the end of the program leaves X unchanged; in the space case the 5 is then entered as a new
// number. Other characters after Q give the counts the cases show.
INSTANTIATE_TEST_SUITE_P(
    SignificantDigits, FunctionTest,
    ::testing::Values(FunctionCase{"123456Q3", 123000}, FunctionCase{"0.25q1", 0.3L, 1},
                      FunctionCase{"0.25Q1", 0.2L, 1}, FunctionCase{"2.5Q1", 2},
                      FunctionCase{"2.5q1", 3}, FunctionCase{"-2.5q1", -3},
                      FunctionCase{"-2.5Q1", -2}, FunctionCase{"123.456q3", 123},
                      FunctionCase{"999.99Q1", 1000}, FunctionCase{"1234.5678Q:", 1230},
                      FunctionCase{"1234.5678q9", 1234.5678L, 2},
                      FunctionCase{"1 3/=QH", 0.33333333333333333L, 2},  // "H": 17 digits
                      FunctionCase{"12345678901234567890QZ", 12345678901234567900.0L},
                      FunctionCase{"12345678901234567890Q\xFF", 12345678901234567900.0L},
                      FunctionCase{"7.77Q0", 7.77L}, FunctionCase{"7.77Q 5", 5},
                      FunctionCase{"7.77Q", 7.77L}, FunctionCase{"0Q3", 0},
                      FunctionCase{"1E-4900Q3", 1E-4900L, 1024}));

// A is a power of ten and B a power of two with a whole exponent: A rounds 2.5 to 2 and 3.5 to 4,
// while B takes -2.9 as -2. Bf keeps the fraction, so 0.5Bf is the square root of 2. ^ raises X to
// the literal or memory cell that follows; for example, 4^X3 with 2.5 stored in X3 gives 32. A
// zero base gives 0 in the cases tried.
INSTANTIATE_TEST_SUITE_P(
    Powers, FunctionTest,
    ::testing::Values(
        FunctionCase{"3A", 1000}, FunctionCase{"-2A", 1.0L / 100}, FunctionCase{"2.5A", 100},
        FunctionCase{"3.5A", 10000}, FunctionCase{"10B", 1024}, FunctionCase{"-2.9B", 0.25L},
        FunctionCase{"16380B", 0x1p16380L}, FunctionCase{"-16380B", 0x1p-16380L},
        FunctionCase{"0.5Bf", 1.41421356237309504880168872420969808L, 1},
        FunctionCase{"0.25Bf", 1.18920711500272106671749997056047592L, 1},
        FunctionCase{"-0.5Bf", 0.707106781186547524400844362104849039L, 1},
        FunctionCase{"2^3", 8}, FunctionCase{"2~^3", 8}, FunctionCase{"2^-1", 0.5L},
        FunctionCase{"0.1^2", 0.01L, 8}, FunctionCase{"9^0.5", 3, 2},
        FunctionCase{"4^+.5", 2, 2}, FunctionCase{"2^1E1", 1024, 2},
        FunctionCase{"2^-", 1},   // a sign without digits is 0
        FunctionCase{"0^5", 0}, FunctionCase{"0^-1", 0},
        FunctionCase{"10^-5000", 0},  // too small: 0 without an error
        FunctionCase{"3n5 2^N5", 8}, FunctionCase{"2.5x3 4^X3", 32, 4},
        FunctionCase{"3m7 2^M7", 8}, FunctionCase{"1.5n9 4^N9 ", 8, 4}));

// X after the split and the cells it fills.
struct SplitCase {
  const char* program;
  int32_t lead, next, exponent;  // IReg[2], [3], [4]
  // Equal to exponent in every case, because the split leaves the decimal exponent in X.
  long double x;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << Quoted(c.program); }

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

// Besides the three cells, the integer copy of X must hold the lead value while X itself holds the
// exponent.
TEST_P(SplitTest, FillsTheCells) {
  const SplitCase& c = GetParam();
  NativeHost host;
  ASSERT_EQ(host.start(c.program), nkv::kRcEnd) << "error " << host.error();
  EXPECT_EQ(host.IReg[nkv::kIRegSplitLead], c.lead);
  EXPECT_EQ(host.IReg[nkv::kIRegSplitNext], c.next);
  EXPECT_EQ(host.IReg[nkv::kIRegSplitExponent], c.exponent);
  EXPECT_EQ(host.XInt(), c.lead);
  EXPECT_EQ(host.X(), c.x);
}

// A single > keeps the rounded integer part when it fits in 32 bits (12345.6 gives 12346) and
// otherwise its first nine digits (5000000000 gives 500000000), together with the power of ten of
// the leading digit; below 1 it gives zeros. A >> yields nine leading digits and the next nine.
// For 1/3 that is 333333333 twice with exponent -1; for -2/3 the second group is rounded to
// -666666667.
INSTANTIATE_TEST_SUITE_P(
    Split, SplitTest,
    ::testing::Values(
        SplitCase{"123.456>", 123, 0, 2, 2},
        SplitCase{"12345.6>", 12346, 0, 4, 4},
        SplitCase{"0>", 0, 0, 0, 0},
        SplitCase{"0.05>", 0, 0, 0, 0},
        SplitCase{"-2147483648>", INT32_MIN, 0, 9, 9},
        SplitCase{"25E19>", 250000000, 0, 20, 20},
        SplitCase{"5000000000>", 500000000, 0, 9, 9},
        SplitCase{"3.14159>>", 314159000, 0, 0, 0},
        SplitCase{"-3.14159>>", -314159000, 0, 0, 0},
        SplitCase{"1 3/=>>", 333333333, 333333333, -1, -1},
        SplitCase{"2 3/=~>>", -666666666, -666666667, -1, -1},
        SplitCase{"0.001>>", 100000000, 0, -3, -3},
        SplitCase{"1E4932>>", 100000000, 0, 4932, 4932},
        SplitCase{"123456789123456789>>", 123456789, 123456789, 17, 17}));

// ">A", ">B", ">C" and ">X" load the cells of the last split.
TEST(Split, LoadsThePartsOfTheLastSplit) {
  struct Load {
    const char* program;
    long double x;
  };
  // >A and >B reload the two digit groups of 1/3, and >C reloads its exponent. >X gives the lead,
  // including 12 from 12.5 after a single >.
  for (const Load& l : {Load{"1 3/=>> >A", 333333333}, Load{"1 3/=>> >B", 333333333},
                        Load{"1 3/=>> >C", -1}, Load{"1 3/=>> >X", 333333333},
                        Load{"12.5> >X", 12}}) {
    NativeHost host;
    ASSERT_EQ(host.start(l.program), nkv::kRcEnd) << l.program;
    EXPECT_EQ(host.X(), l.x) << l.program;
    // Loading also sets the integer copy of X to the loaded value.
    EXPECT_EQ(host.XInt(), static_cast<int32_t>(l.x)) << l.program;
  }
}

// ">" followed by anything but "A", "B", "C", "X" or ">" leaves it alone.
TEST(Split, LeavesOtherCharactersToTheirCommands) {
  NativeHost host;
  // The 3 after > is entered as a number, which pushes the split's exponent 2 into Y.
  ASSERT_EQ(host.start("123.456>3+"), nkv::kRcEnd);
  EXPECT_EQ(host.X(), 3);
  EXPECT_EQ(host.Y(), 2);
}

// The rounding commands share the decimal-exponent routine with the split.
TEST(Split, RoundingLeavesItsDecimalExponent) {
  NativeHost host;
  // 0.0123 has its leading digit at 10^-2, so the shared routine leaves -2 in the exponent cell.
  ASSERT_EQ(host.start("0.0123Q2"), nkv::kRcEnd);
  EXPECT_EQ(host.IReg[nkv::kIRegSplitExponent], -2);
}

TEST(Functions, IntegerPartRefreshesXInt) {
  NativeHost host;
  ASSERT_EQ(host.start("-7.9I"), nkv::kRcEnd);
  EXPECT_EQ(host.XInt(), -7);
  ASSERT_EQ(host.start("-7.9F"), nkv::kRcEnd);
  EXPECT_EQ(host.XInt(), -7);  // left as the number entry set it
}

TEST(Functions, ExtendedResultsBeyondTheDoubleRange) {
  NativeHost host;
  // 10^4932 exceeds the double range but fits the extended one, and the engine reports that
  // through kRangeAbove.
  ASSERT_EQ(host.start("4932A"), nkv::kRcEnd);
  EXPECT_GT(host.X(), 9.9E4931L);
  EXPECT_EQ(host.rangeFlag, nkv::kRangeAbove);
  ASSERT_EQ(host.start("-4932A"), nkv::kRcEnd);  // below the normal range: 0 at the return
  EXPECT_EQ(host.X(), 0);
  // 1700! and the ratio, which is below 10^-4000, exist only in extended precision, yet the result
  // must stay positive.
  ASSERT_EQ(host.start("170! 1700!/="), nkv::kRcEnd);
  EXPECT_GT(host.X(), 0);
  EXPECT_LT(host.X(), 1E-4000L);
}

}  // namespace
}  // namespace nkv_test
