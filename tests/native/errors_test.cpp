// Error numbers, positions and the characters named in the report.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "native_host.h"

namespace nkv_test {
namespace {

// Each field is compared with what the engine recorded in EngErr after start.
struct ErrorCase {
  std::string program;
  int32_t number;
  int32_t position;   // 1-based
  char command;
  char bad;           // class 1..4 only
  const char* operands;  // class 2..4 and 19: the operand characters recorded
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << Quoted(c.program); }

class ErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ErrorTest, Reports) {
  const ErrorCase& c = GetParam();
  NativeHost host;
  ASSERT_EQ(host.start(c.program), nkv::kRcError);
  EXPECT_EQ(host.error(), c.number);
  EXPECT_EQ(host.errorPosition(), c.position);
  EXPECT_EQ(host.EngErr[nkv::kErrCommand], static_cast<uint8_t>(c.command));
  EXPECT_EQ(host.EngErr[nkv::kErrBadChar], static_cast<uint8_t>(c.bad));
  const std::string operands = c.operands;
  // Up to three operand characters are recorded, and slots beyond the given string must hold 0.
  for (int k = 0; k < 3; ++k) {
    const int expected = k < static_cast<int>(operands.size()) ? operands[k] : 0;
    EXPECT_EQ(host.EngErr[nkv::kErrOperand1 + k], expected) << "operand " << k + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Arithmetic, ErrorTest,
    ::testing::Values(ErrorCase{")", 22, 1, ')', 0, ""},
                      ErrorCase{"1+2)", 22, 4, ')', 0, ""},
                      ErrorCase{"5/0=", 0, 4, '=', 0, ""},
                      ErrorCase{"5/(2- 2)=", 0, 9, '=', 0, ""},
                      ErrorCase{"(5/0)", 0, 5, ')', 0, ""},
                      ErrorCase{std::string(51, '('), 21, 51, '(', 0, ""},
                      ErrorCase{"1E4933", 100, 6, 'E', 0, ""},
                      ErrorCase{"1E-4933", 100, 7, 'E', 0, ""},
                      ErrorCase{"1E99999999999999", 100, 16, 'E', 0, ""},
                      ErrorCase{"2E+x", 1, 4, 'E', 'x', ""},
                      ErrorCase{"2E-", 1, 3, 'E', 0, ""},
                      ErrorCase{"hg", 1, 2, 'h', 'g', ""},
                      ErrorCase{"hf", 1, 2, 'h', 'f', ""}));

// Each unknown character, including NUL and a byte above 127, gives 1000 at its own 1-based
// position.
INSTANTIATE_TEST_SUITE_P(
    UnknownCharacters, ErrorTest,
    ::testing::Values(ErrorCase{"k", 1000, 1, 'k', 0, ""}, ErrorCase{"1 \t", 1000, 3, '\t', 0, ""},
                      ErrorCase{std::string("1\0", 2), 1000, 2, '\0', 0, ""},
                      ErrorCase{"\xE9", 1000, 1, '\xE9', 0, ""},
                      ErrorCase{"2.5Fk", 1000, 5, 'k', 0, ""}));  // F leaves "k" alone

INSTANTIATE_TEST_SUITE_P(
    Functions, ErrorTest,
    ::testing::Values(ErrorCase{"ax", 1, 2, 'a', 'x', ""},
                      ErrorCase{"a", 1, 1, 'a', 0, ""},
                      ErrorCase{"2as", 102, 3, 'a', 0, ""},   // |X| > 1: not a number
                      ErrorCase{"hax", 1, 3, 'h', 'x', ""},
                      ErrorCase{"11356hs", 50, 7, 'h', 0, ""},
                      ErrorCase{"11356.5hc", 50, 9, 'h', 0, ""},
                      ErrorCase{"-11356ht", 50, 8, 'h', 0, ""},
                      ErrorCase{"650700htd", 50, 9, 'h', 0, ""},
                      ErrorCase{"0.5hac", 51, 6, 'h', 0, ""},
                      ErrorCase{"1hat", 52, 4, 'h', 0, ""},
                      ErrorCase{"-1hat", 52, 5, 'h', 0, ""},
                      ErrorCase{"0la", 10, 2, 'l', 0, ""},
                      ErrorCase{"-1le", 11, 3, 'l', 0, ""},
                      ErrorCase{"-4r", 12, 3, 'r', 0, ""},
                      ErrorCase{"0d", 0, 2, 'd', 0, ""},
                      ErrorCase{"1755!", 53, 5, '!', 0, ""},
                      ErrorCase{"1754.9!", 102, 7, '!', 0, ""},  // 1755 factors overflow
                      ErrorCase{"-1!", 6, 3, '!', 0, ""},
                      ErrorCase{"16381B", 54, 6, 'B', 0, ""},
                      ErrorCase{"-16381Bf", 54, 7, 'B', 0, ""},
                      ErrorCase{"1Bf", 55, 3, 'B', 0, ""},
                      ErrorCase{"4933A", 100, 5, 'A', 0, ""},
                      ErrorCase{"-4933A", 100, 6, 'A', 0, ""},
                      ErrorCase{"1E30A", 100, 5, 'A', 0, ""},
                      ErrorCase{"1E-4931QZ", 100, 9, 'Q', 0, ""},  // 10^(e-17) is beyond reach
                      ErrorCase{"10^5000", 101, 7, '^', 0, ""},
                      ErrorCase{"2^1E4933", 100, 8, '^', 0, ""},
                      ErrorCase{"2^Q", 1, 3, '^', 'Q', ""},
                      ErrorCase{"2^.5", 1, 3, '^', '.', ""},
                      ErrorCase{"2^Xq", 2, 4, '^', 'q', "X"},
                      ErrorCase{"2^X1051", 73, 7, '^', 0, ""},
                      ErrorCase{"2^N2051", 72, 7, '^', 0, ""},
                      ErrorCase{"2^M20051", 71, 8, '^', 0, ""},
                      ErrorCase{"2^M4294967295", 71, 13, '^', 0, ""}));

// M, N and X indices out of range give 71, 72 and 73, including indices taken from another memory,
// such as 3000 in N5 used by XN5.
INSTANTIATE_TEST_SUITE_P(
    Memories, ErrorTest,
    ::testing::Values(ErrorCase{"MQ", 2, 2, 'M', 'Q', ""},
                      ErrorCase{"M", 2, 1, 'M', 0, ""},
                      ErrorCase{"MiQ", 3, 3, 'M', 'Q', "i"},
                      ErrorCase{"MXQ", 2, 3, 'M', 'Q', "X"},
                      ErrorCase{"NiXq", 3, 4, 'N', 'q', "iX"},
                      ErrorCase{"m20051", 71, 6, 'm', 0, ""},
                      ErrorCase{"n2051", 72, 5, 'n', 0, ""},
                      ErrorCase{"x1051", 73, 5, 'x', 0, ""},
                      ErrorCase{"M4294967295", 71, 11, 'M', 0, ""},  // wraps to -1
                      ErrorCase{"3000n5 XN5", 73, 10, 'X', 0, ""},
                      ErrorCase{"2.5E4n5 MN5", 71, 11, 'M', 0, ""},
                      ErrorCase{"MN2051", 72, 6, 'M', 0, ""},
                      ErrorCase{"1E300x5 MX5", 71, 11, 'M', 0, ""}));

INSTANTIATE_TEST_SUITE_P(
    Flow, ErrorTest,
    ::testing::Values(ErrorCase{"G10001", 74, 6, 'G', 0, ""},
                      ErrorCase{"C10001", 75, 6, 'C', 0, ""},
                      ErrorCase{"GQ", 1, 2, 'G', 'Q', ""},
                      ErrorCase{"GNQ", 2, 3, 'G', 'Q', "N"},
                      ErrorCase{"G5", 7, 2, 'G', 0, ""},
                      ErrorCase{"G5 :: :L5", 7, 2, 'G', 0, ""},  // after "::" labels are not registered
                      ErrorCase{"G1 ;:L1\r\n", 7, 2, 'G', 0, ""},
                      ErrorCase{" R", 8, 2, 'R', 0, ""},
                      ErrorCase{":Lx", 70, 3, ':', 0, ""},
                      ErrorCase{"1 :L10001", 70, 9, ':', 0, ""},
                      ErrorCase{"LQ", 1, 2, 'L', 'Q', ""},
                      ErrorCase{"LNQ", 2, 3, 'L', 'Q', "N"},
                      ErrorCase{"LNMQ", 3, 4, 'L', 'Q', "NM"},
                      ErrorCase{"5 LN1Q_", 4, 6, 'L', 'Q', "N1"},
                      ErrorCase{"0 LN1IQ", 3, 7, 'L', 'Q', "N1"},  // skip taken: "Q" is no skip
                      ErrorCase{"0 LN1I_", 19, 7, 'L', 0, "N1I"},
                      ErrorCase{"LN2051I_", 72, 6, 'L', 0, ""},
                      ErrorCase{"Z?", 1, 2, 'Z', '?', ""},
                      ErrorCase{"5Z=Q", 1, 4, 'Z', 'Q', ""},
                      ErrorCase{"5Z=_", 19, 4, 'Z', 0, "="},
                      ErrorCase{"zQ", 1, 2, 'z', 'Q', ""},
                      ErrorCase{"zN1?", 3, 4, 'z', '?', "N1"},
                      ErrorCase{"5zN1=Q", 4, 6, 'z', 'Q', "N1="}));

// "u;" with 0 gives 13. U with no index gives 16, and with -1 it gives 70. An unknown memory
// letter gives 17.
INSTANTIATE_TEST_SUITE_P(
    Data, ErrorTest,
    ::testing::Values(ErrorCase{"ux", 1, 2, 'u', 'x', ""},
                      ErrorCase{"0u;", 13, 3, 'u', 0, ""},
                      ErrorCase{"1E5u;", 70, 5, 'u', 0, ""},
                      ErrorCase{"0U", 16, 2, 'U', 0, ""},
                      ErrorCase{"-1U", 70, 3, 'U', 0, ""},
                      ErrorCase{"0 U1Q3 E :L0 1", 17, 6, 'U', 0, ""},
                      ErrorCase{"0 U1M20051 E :L0 1", 71, 10, 'U', 0, ""},
                      ErrorCase{"0 U1m2051 E :L0 1", 73, 9, 'U', 0, ""},
                      ErrorCase{"0 U1x1051 E :L0 1", 73, 9, 'U', 0, ""},
                      ErrorCase{"0 U2051q3 E :L0 1", 72, 8, 'U', 0, ""}));

INSTANTIATE_TEST_SUITE_P(
    Graph, ErrorTest,
    ::testing::Values(ErrorCase{"gQ", 1, 2, 'g', 'Q', ""}, ErrorCase{"gRQ", 2, 3, 'g', 'Q', "R"},
                      ErrorCase{"gLQ", 2, 3, 'g', 'Q', "L"}));

// A call has already pushed its return offset when its label is missing.
TEST(Errors, CallToMissingLabelKeepsItsReturnEntry) {
  NativeHost host;
  // The return entry holds offset 3, the call's last byte. The stack top counts 4 per entry, so it
  // is 4 after one push here and 400 after the hundred calls in the next test.
  ASSERT_EQ(host.start("1 C7"), nkv::kRcError);
  EXPECT_EQ(host.error(), nkv::kErrNoLabel);
  EXPECT_EQ(host.EngErr[nkv::kErrCallPosition], 3);
  EXPECT_EQ(host.EngCallStk[nkv::kCallStackTop], 4);
  EXPECT_EQ(host.EngCallStk[1], 3);
}

TEST(Errors, HundredNestedCallsWorkAndTheNextFails) {
  NativeHost host;
  ASSERT_EQ(host.start("C1 :L1 C1"), nkv::kRcError);
  EXPECT_EQ(host.error(), nkv::kErrCallDepth);
  EXPECT_EQ(host.EngCallStk[nkv::kCallStackTop], 400);
}

TEST(Errors, OverflowingPowerClearsX) {
  NativeHost host;
  // After the power overflow error, X reads 0.
  ASSERT_EQ(host.start("10^5000"), nkv::kRcError);
  EXPECT_EQ(host.error(), nkv::kErrPowerOverflow);
  EXPECT_EQ(host.X(), 0.0L);
}

TEST(Errors, NotANumberStopsWithoutConvertingX) {
  NativeHost host;
  // 1E4932 times 10 is not finite, so the error is reported at the "=" in position 11. X() reads 0
  // while Reg[kRegX] keeps kStartX, so the result never reached the register.
  ASSERT_EQ(host.start("1E4932 10*="), nkv::kRcError);
  EXPECT_EQ(host.error(), nkv::kErrNotFinite);
  EXPECT_EQ(host.errorPosition(), 11);
  EXPECT_EQ(host.X(), 0.0L);
  EXPECT_EQ(host.Reg[nkv::kRegX], kStartX);
}

TEST(Errors, NotANumberFromTheHostStopsAtTheFirstCommand) {
  NativeHost host;
  host.load("1");
  // A NaN placed in the X register before the start is caught before any command runs, and the
  // position stays at -1.
  host.Reg[nkv::kRegX] = std::numeric_limits<double>::quiet_NaN();
  ASSERT_EQ(host.resume(nkv::kModeStart), nkv::kRcError);
  EXPECT_EQ(host.error(), nkv::kErrNotFinite);
  EXPECT_EQ(host.position(), -1);
}

}  // namespace
}  // namespace nkv_test
