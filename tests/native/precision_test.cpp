// X and Y handed to the host as doubles at each return, the range flag, and
// the caller's floating-point environment left as it was.

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>

#include "native_host.h"

namespace nkv_test {
namespace {

TEST(Conversion, ExtendedDigitsSurviveInsideDoubleOutside) {
  NativeHost host;
  ASSERT_EQ(host.start("9007199254740993"), nkv::kRcEnd);
  EXPECT_EQ(host.X(), 9007199254740993.0L);
  EXPECT_EQ(host.Reg[nkv::kRegX], 9007199254740992.0);
}

struct RangeCase {
  const char* name;
  long double x;         // placed in X memory 0 and recalled
  double reg;            // Reg[0] afterwards
  int32_t flag;          // range flag of the return
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class RangeTest : public ::testing::TestWithParam<RangeCase> {};

constexpr double kPrevious = 77;

TEST_P(RangeTest, ConvertsX) {
  const RangeCase& c = GetParam();
  NativeHost host;
  host.setXMem(0, c.x);
  host.load("X0");
  host.Reg[nkv::kRegX] = kPrevious;
  ASSERT_EQ(host.resume(nkv::kModeStart), nkv::kRcEnd);
  EXPECT_EQ(host.Reg[nkv::kRegX], c.reg);
  EXPECT_EQ(host.rangeFlag, c.flag);
}

INSTANTIATE_TEST_SUITE_P(
    Range, RangeTest,
    ::testing::Values(
        RangeCase{"Ordinary", 2.5L, 2.5, 0},
        RangeCase{"Huge", 1e400L, kPrevious, nkv::kRangeAbove},
        RangeCase{"HugeNegative", -1e400L, kPrevious, nkv::kRangeAbove},
        RangeCase{"LargestDouble", DBL_MAX, DBL_MAX, 0},
        // rounds up to 2^1024: no double holds it
        RangeCase{"JustBelow2To1024", std::ldexp(1.0L - 0x1p-64L, 1024), kPrevious, nkv::kRangeAbove},
        RangeCase{"Tiny", 1e-400L, 0, nkv::kRangeBelow},
        RangeCase{"SmallestNormalDouble", DBL_MIN, DBL_MIN, 0},
        RangeCase{"BelowSmallestNormalDouble", std::ldexp(1.0L - 0x1p-64L, -1022), 0, nkv::kRangeBelow},
        RangeCase{"ExtendedDenormal", extendedFromBits(0, 1), 0, 0}));

TEST(Conversion, YFollowsTheSameRulesWithoutTheFlag) {
  NativeHost host;
  host.Reg[nkv::kRegY] = kPrevious;
  ASSERT_EQ(host.start("1E400 5"), nkv::kRcEnd);
  EXPECT_EQ(host.Reg[nkv::kRegY], kPrevious);
  EXPECT_EQ(host.rangeFlag, 0);
  ASSERT_EQ(host.start("1E-400 5"), nkv::kRcEnd);
  EXPECT_EQ(host.Reg[nkv::kRegY], 0);
  EXPECT_EQ(host.rangeFlag, 0);
}

TEST(Conversion, DenormalXBecomesPositiveZero) {
  NativeHost host;
  host.setXMem(0, -extendedFromBits(0, 12345));
  ASSERT_EQ(host.start("X0 _"), nkv::kRcEnd);
  EXPECT_EQ(exponentWordOf(host.X()), 0);
  EXPECT_EQ(host.X(), 0.0L);
}

TEST(Conversion, UnsupportedExtendedFormatIsNotANumber) {
  NativeHost host;
  host.setXMem(0, extendedFromBits(0x3FFF, 0x4000000000000000ULL));  // integer bit clear
  ASSERT_EQ(host.start("X0 1"), nkv::kRcError);
  EXPECT_EQ(host.error(), nkv::kErrNotFinite);
}

uint16_t controlWord() {
  uint16_t cw;
  asm volatile("fnstcw %0" : "=m"(cw));
  return cw;
}

void setControlWord(uint16_t cw) { asm volatile("fldcw %0" : : "m"(cw)); }

uint32_t mxcsr() {
  uint32_t v;
  asm volatile("stmxcsr %0" : "=m"(v));
  return v;
}

void loadMxcsr(uint32_t v) { asm volatile("ldmxcsr %0" : : "m"(v)); }

struct Environment {
  uint16_t cw;
  uint32_t mxcsr;
  int round;
  int flags;
  bool operator==(const Environment&) const = default;
};

Environment current() {
  return {controlWord(), mxcsr(), fegetround(), fetestexcept(FE_ALL_EXCEPT)};
}

// The caller rounds upward with 53-bit x87 precision, has flags raised and
// traps on overflow; programs that overflow, divide and round must neither
// see nor change any of it.
TEST(FloatingPointEnvironment, IsTheCallersBeforeAndAfter) {
  const long double third = 1.0L / 3.0L;
  for (const char* program : {"1 3/=", "1E4932 10*=", "1E-4931 1E4931/=", "5/0=", "2as",
                              "10^5000", "10^-5000 2r 3hs 0.5Bf 7Q3 1 3/=>> 2.5q1"}) {
    NativeHost host;
    host.load(program);
    host.IReg[nkv::kIRegStepBlock] = 500;
    host.Reg[nkv::kRegX] = kStartX;
    host.EngStat[nkv::kStatEntryMode] = nkv::kModeStart;
    fenv_t saved;
    fegetenv(&saved);
    fesetround(FE_UPWARD);
    setControlWord(static_cast<uint16_t>((controlWord() & ~0x0F00) | 0x0A00));  // up, 53 bits
    feclearexcept(FE_ALL_EXCEPT);
    feraiseexcept(FE_INEXACT);
    const Environment before = current();
    const int32_t code = host.call();
    const Environment after = current();
    fesetenv(&saved);
    setControlWord(0x37F);
    EXPECT_TRUE(before == after) << program << ": cw " << std::hex << before.cw << " -> "
                                 << after.cw << ", mxcsr " << before.mxcsr << " -> "
                                 << after.mxcsr << ", flags " << before.flags << " -> "
                                 << after.flags;
    if (program[1] == ' ') {
      ASSERT_EQ(code, nkv::kRcEnd);
      EXPECT_EQ(host.X(), third);  // rounded to nearest with the full mantissa
    }
  }
}

// The usual caller: default control words, no flags or some raised by its
// own double arithmetic. The flags the engine raises must not stay behind.
TEST(FloatingPointEnvironment, ADefaultCallerKeepsItsFlags) {
  for (const char* program : {"1 3/=", "1E4932 10*=", "5/0=", "2as", "10^-5000 2r"}) {
    for (bool callerFlags : {false, true}) {
      NativeHost host;
      host.load(program);
      host.IReg[nkv::kIRegStepBlock] = 500;
      host.Reg[nkv::kRegX] = kStartX;
      host.EngStat[nkv::kStatEntryMode] = nkv::kModeStart;
      fesetenv(FE_DFL_ENV);
      setControlWord(0x37F);
      if (callerFlags) loadMxcsr(mxcsr() | 0x20);  // inexact, as double arithmetic raises it
      const Environment before = current();
      host.call();
      const Environment after = current();
      fesetenv(FE_DFL_ENV);
      EXPECT_TRUE(before == after) << program << ": mxcsr " << std::hex << before.mxcsr
                                   << " -> " << after.mxcsr << ", flags " << before.flags
                                   << " -> " << after.flags;
    }
  }
}

TEST(FloatingPointEnvironment, UnmaskedTrapsOfTheCallerDoNotFire) {
  NativeHost host;
  host.load("1E4932 10*= 0 1/=");
  host.IReg[nkv::kIRegStepBlock] = 500;
  host.Reg[nkv::kRegX] = kStartX;
  host.EngStat[nkv::kStatEntryMode] = nkv::kModeStart;
  fenv_t saved;
  fegetenv(&saved);
  feenableexcept(FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO);
  const int32_t code = host.call();
  const int enabled = fegetexcept();
  fesetenv(&saved);
  EXPECT_EQ(code, nkv::kRcError);
  EXPECT_EQ(enabled, FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO);
}

}  // namespace
}  // namespace nkv_test
