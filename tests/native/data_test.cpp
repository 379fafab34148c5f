// "U" data reading from the text after a label and "u;" writing into it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "native_host.h"

namespace nkv_test {
namespace {

// Selects which memory the read test compares.
enum class Mem { M, N, X };

struct ReadCase {
  const char* program;
  int32_t code;
  Mem memory;
  // firstCell is the index of the first cell compared, and values holds the expected contents from
  // that index upward.
  int firstCell;
  std::vector<long double> values;  // cells firstCell, firstCell+1, ...
};

// Lets gtest name a failing case by its quoted program text.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << Quoted(c.program); }

class ReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadTest, StoresCells) {
  const ReadCase& c = GetParam();
  NativeHost host;
  ASSERT_EQ(host.start(c.program), c.code) << "error " << host.error();
  for (size_t k = 0; k < c.values.size(); ++k) {
    const int i = c.firstCell + static_cast<int>(k);
    // M and N are read as arrays, while X memory is read through the XMem(i) accessor.
    const long double v = c.memory == Mem::M   ? host.MMem[i]
                          : c.memory == Mem::N ? host.NMem[i]
                                               : host.XMem(i);
    EXPECT_EQ(v, c.values[k]) << "cell " << i;
  }
}

// In the lower-case forms, the start and end come from N cells: "3n7 5n8" reads cells 3 to 5. The
// last case lists the third cell as 0 because the data ran out before reaching it.
INSTANTIATE_TEST_SUITE_P(
    Data, ReadTest,
    ::testing::Values(
        ReadCase{"0 U1M3 E :L0 10 20 30", nkv::kRcEndMark, Mem::M, 1, {10, 20, 30}},
        ReadCase{"0 U0N1 E :L0 1.5 -7", nkv::kRcEndMark, Mem::N, 0, {1, 5}},  // points are not special
        ReadCase{"0 U0X1 E :L0 -5 - 7", nkv::kRcEndMark, Mem::X, 0, {-5, 0}},  // a lone "-" reads 0
        ReadCase{"0 U0M1 E :L0 ;9\r\n4 5", nkv::kRcEndMark, Mem::M, 0, {4, 5}},
        ReadCase{"0 U0M0 E :L0 4294967299", nkv::kRcEndMark, Mem::M, 0, {3}},  // wraps at 32 bits
        ReadCase{"3n7 5n8 0 U7m8 E :L0 1 2 3", nkv::kRcEndMark, Mem::M, 3, {1, 2, 3}},
        ReadCase{"2n7 3n8 0 U7x8 E :L0 4 5", nkv::kRcEndMark, Mem::X, 2, {4, 5}},
        ReadCase{"2n7 3n3 0 U7n3 E :L0 4 5", nkv::kRcEndMark, Mem::N, 2, {4, 5}},
        ReadCase{"0 U5M3 E :L0 1", nkv::kRcEndMark, Mem::M, 3, {0, 0, 0}},    // start above end
        ReadCase{"0 U1M5 E :L0 1 2", nkv::kRcError, Mem::M, 1, {1, 2, 0}}));   // ran out: error 18

TEST(ReadData, ContinuesAfterTheEndIndex) {
  NativeHost host;
  // Once the end index is filled, execution goes on with the next command, so 9 becomes X.
  ASSERT_EQ(host.start("0 U1M2 9 E :L0 4 5"), nkv::kRcEndMark);
  EXPECT_EQ(host.X(), 9);
  EXPECT_EQ(host.MMem[2], 5);
}

TEST(ReadData, RunningOutIsError18) {
  NativeHost host;
  ASSERT_EQ(host.start("0 U1M5 E :L0 1 2"), nkv::kRcError);
  EXPECT_EQ(host.error(), nkv::kErrReadNoData);
}

// N7 holds -2, and a negative start taken from it stops with the M-range error.
TEST(ReadData, NegativeStartIsRefused) {
  NativeHost host;
  host.NMem[7] = -2;
  ASSERT_EQ(host.start("0 U7m0 E :L0 1 2 3"), nkv::kRcError);
  EXPECT_EQ(host.error(), nkv::kErrMRange);
}

struct WriteCase {
  const char* program;
  int32_t code;
  // The whole program text, including every byte "u;" rewrote.
  const char* after;  // the program bytes afterwards
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << Quoted(c.program); }

class WriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteTest, RewritesProgramBytes) {
  NativeHost host;
  ASSERT_EQ(host.start(GetParam().program), GetParam().code) << "error " << host.error();
  EXPECT_EQ(host.program(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Text, WriteTest,
    ::testing::Values(
        // The byte right after the label's digits is kept.
        WriteCase{"1u;ABC\r\nE:L1xyzwv", nkv::kRcEndMark, "1u;ABC\r\nE:L1xABCv"},
        WriteCase{"1u;\r\nE:L1xyzwv", nkv::kRcEndMark, "1u;\r\nE:L1xyzwv"},
        // Writing the last program byte stops with error 14 after the write.
        WriteCase{"1u;ABCDEF\r\nE:L1xy", nkv::kRcError, "1u;ABCDEF\r\nE:L1xA"},
        WriteCase{"1u;A\r\nE:L1x", nkv::kRcError, "1u;A\r\nE:L1x"},
        // Without a CR the text ends at the end of the program.
        WriteCase{"G2 :L1xyzw :L2 1u;AB", nkv::kRcEnd, "G2 :L1xABw :L2 1u;AB"}));

TEST(WriteText, ExecutionContinuesAfterCrLf) {
  NativeHost host;
  ASSERT_EQ(host.start("1u;AB\r\n7 E:L1xyzw"), nkv::kRcEndMark);
  EXPECT_EQ(host.X(), 7);
}

TEST(WriteText, WrittenLabelsCountOnlyAfterARescan) {
  NativeHost host;
  // The write places ":L5" in the text, but the jump still fails with kErrNoLabel. Only after the
  // position is set back to the "`" and execution resumes with kModeResumeHalt does G5 reach the
  // written label and run on to 9.
  ASSERT_EQ(host.start("1u;:L5\r\n`G5 E:L1x.......:L6 9"), nkv::kRcShowX);
  EXPECT_EQ(host.program(), "1u;:L5\r\n`G5 E:L1x:L5....:L6 9");
  EXPECT_EQ(host.resume(nkv::kModeResume), nkv::kRcError);
  EXPECT_EQ(host.error(), nkv::kErrNoLabel);
  host.EngStat[nkv::kStatPosition] = 8;  // back onto the "`"
  ASSERT_EQ(host.resume(nkv::kModeResumeHalt), nkv::kRcEnd);
  EXPECT_EQ(host.X(), 9);
}

}  // namespace
}  // namespace nkv_test
