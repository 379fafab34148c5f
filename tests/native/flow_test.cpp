// Labels, jumps, calls, loops, conditional skips and comments.

#include <gtest/gtest.h>

#include "native_host.h"

namespace nkv_test {
namespace {

struct FlowCase {
  const char* program;
  int32_t code;
  long double x;
};

void PrintTo(const FlowCase& c, std::ostream* os) { *os << Quoted(c.program); }

class FlowTest : public ::testing::TestWithParam<FlowCase> {};

TEST_P(FlowTest, EndsWithX) {
  NativeHost host;
  ASSERT_EQ(host.start(GetParam().program), GetParam().code) << "error " << host.error();
  EXPECT_EQ(host.X(), GetParam().x);
}

constexpr long double kStart = kStartX;

INSTANTIATE_TEST_SUITE_P(
    Jumps, FlowTest,
    ::testing::Values(
        FlowCase{"G1 5 :L1 7", nkv::kRcEnd, 7},
        FlowCase{"G1 5:L1", nkv::kRcEnd, kStart},           // a label at the very end
        FlowCase{"C1 3 E :L1 4 R", nkv::kRcEndMark, 3},
        FlowCase{"C1 C2 E :L1 4 R :L2 5 R", nkv::kRcEndMark, 5},
        FlowCase{"G1 :L1 5 E :L1 7", nkv::kRcEnd, 7},        // a later duplicate wins
        FlowCase{"G1 5 :L4294967297 7", nkv::kRcEnd, 7},     // label numbers wrap at 32 bits
        FlowCase{"3n4 GN4 5 :L3 7", nkv::kRcEnd, 7},
        FlowCase{"3m4 CM4 E :L3 7 R", nkv::kRcEndMark, 7},
        FlowCase{"1 ;2\r3\r\n4", nkv::kRcEnd, 4},          // a CR alone does not end a comment
        FlowCase{"1 ;abc", nkv::kRcEnd, 1},
        FlowCase{"1 :x 2 _ _", nkv::kRcEnd, 2},
        FlowCase{"1E 5", nkv::kRcEndMark, 1}));

INSTANTIATE_TEST_SUITE_P(
    Loops, FlowTest,
    ::testing::Values(
        FlowCase{"5 :L1 LN1I_ NI2 G1 _ N2", nkv::kRcEnd, 5},
        FlowCase{"3 :L1 LM1I_ MI2 MI2 G1 _ M2", nkv::kRcEnd, 6},
        FlowCase{"2m0 6 :L1 LM1*_ MI2 G1 _ M2", nkv::kRcEnd, 3},  // step by M0
        FlowCase{"-3 :L1 LX1D_ XI2 G1 _ X2", nkv::kRcEnd, 3},
        FlowCase{"4n1 5 LN1I_ 8 _", nkv::kRcEnd, 8},   // not reached: steps, skip passed over
        FlowCase{"5n1 5 LN1Q_ 8 _", nkv::kRcEnd, 5},   // reached: skip taken, step not checked
        FlowCase{"0 LN1I1abcdefghij7", nkv::kRcEnd, 7},
        FlowCase{"7 LNM3I_ 8 _", nkv::kRcEnd, 8},
        // Against N the counter test rounds X to double first.
        FlowCase{"1 3/= n2 LN2I_ 8 _", nkv::kRcEnd, 1.0L / 3.0L}));

INSTANTIATE_TEST_SUITE_P(
    Tests, FlowTest,
    ::testing::Values(
        FlowCase{"5 Z<_ 8 _", nkv::kRcEnd, 8}, FlowCase{"-5 Z<_ 8 _", nkv::kRcEnd, -5},
        FlowCase{"0 Z=_ 8 _", nkv::kRcEnd, 8}, FlowCase{"5 Z=_ 8 _", nkv::kRcEnd, 5},
        FlowCase{"0 Z<=_ 8 _", nkv::kRcEnd, 8}, FlowCase{"0 Z>=_ 8 _", nkv::kRcEnd, 8},
        FlowCase{"0 Z<_ 8 _", nkv::kRcEnd, 0}, FlowCase{"-5 Z>_ 8 _", nkv::kRcEnd, 8},
        FlowCase{"5 Z>_ 8 _", nkv::kRcEnd, 5},
        FlowCase{"1E-400 Z=_ 8 _", nkv::kRcEnd, 8},  // the difference is rounded to double
        FlowCase{"5 Z=1 123456789 8", nkv::kRcEnd, 8},
        FlowCase{"3n1 5 zN1<_ 8 _", nkv::kRcEnd, 8}, FlowCase{"7n1 5 zN1<_ 8 _", nkv::kRcEnd, 5},
        FlowCase{"5n1 5 zN1=_ 8 _", nkv::kRcEnd, 8}, FlowCase{"5 zM1>=_ 8 _", nkv::kRcEnd, 5},
        FlowCase{"5 zM1<=_ 8 _", nkv::kRcEnd, 8}, FlowCase{"2x1 1x2 2 zXX2=_ 8 _", nkv::kRcEnd, 8},
        FlowCase{"1 3/= n2 zN2=_ 8 _", nkv::kRcEnd, 1.0L / 3.0L}));

TEST(Flow, ReturnStackHoldsTheOffsetOfTheCallsLastByte) {
  NativeHost host;
  ASSERT_EQ(host.start("C12 ` E :L12 `"), nkv::kRcShowX);
  EXPECT_EQ(host.EngCallStk[nkv::kCallStackTop], 4);
  EXPECT_EQ(host.EngCallStk[1], 2);
  EXPECT_EQ(host.EngLblTbl[12], 11);
}

// Commands that a call has already run are read again where the text
// changed under them: "u;" rewrites the number of the subroutine between two
// of its calls, all in one call of the engine.
TEST(Flow, CommandsAreReadAgainAfterTheTextChanges) {
  NativeHost host;
  ASSERT_EQ(host.start("0n1 :L1 2 LN1I_ C2 m3 2 u;8\r\nG1 _ E :L2 7 R"), nkv::kRcEndMark)
      << "error " << host.error();
  EXPECT_EQ(host.calls, 1);
  EXPECT_EQ(host.MMem[3], 8);
  EXPECT_EQ(host.program(), "0n1 :L1 2 LN1I_ C2 m3 2 u;8\r\nG1 _ E :L2 8 R");
}

// A digit skip may land inside a number that ran whole before: the digits
// after the landing byte are a number of their own.
TEST(Flow, DigitSkipLandsInsideANumberThatRanBefore) {
  for (int32_t block : {1, 500}) {
    NativeHost host;
    ASSERT_EQ(host.start("3 :L1 3 LN1I_ 1 LN2I11234567890123 n3 NI4 G1 _", block), nkv::kRcEnd)
        << "error " << host.error();
    EXPECT_EQ(host.NMem[3], 123) << "block " << block;
    EXPECT_EQ(host.NMem[4], 3) << "block " << block;
  }
}

}  // namespace
}  // namespace nkv_test
