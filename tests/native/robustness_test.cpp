// Whatever the host leaves in the cells, the engine stays inside the arrays
// and answers with a code.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "native_host.h"

namespace nkv_test {
namespace {

// One row of the table: a label for printing, a program, the change made to the cells, and the
// expected return code and error number.
struct CorruptCase {
  const char* name;
  const char* program;
  std::function<void(NativeHost&)> corrupt;  // applied to a loaded program about to be run from its start in mode 0
  int32_t code;
  int32_t error;  // when code is kRcError
};

// Lets gtest name each case by its label rather than by its bytes.
void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }

class CorruptTest : public ::testing::TestWithParam<CorruptCase> {};

// Three-limb long numbers at M150, M160 and M170 holding the 32-bit extremes.
void extremeLimbs(NativeHost& h) {
  h.MMem[50] = 3;
  for (int cell : {41, 45, 51, 55}) h.MMem[cell] = 150;
  for (int cell : {42, 46, 52, 56}) h.MMem[cell] = 160;
  for (int cell : {43, 47, 53, 57}) h.MMem[cell] = 170;
  h.MMem[54] = 157;
  // Odd cells get INT_MIN and even ones INT_MAX: 148 holds INT_MAX, 149 INT_MIN, up to 160 holding
  // INT_MAX.
  for (int k = 148; k <= 160; ++k) h.MMem[k] = k % 2 ? INT_MIN : INT_MAX;
}

TEST_P(CorruptTest, AnswersWithACode) {
  const CorruptCase& c = GetParam();
  NativeHost host;
  // Only load: the other arrays are still value-initialized to zero, so the entry mode is 0 unless
  // a case writes it.
  host.load(c.program);
  host.IReg[nkv::kIRegStepBlock] = 500;
  // The position is set to -1 before the case runs, so a corruption can replace it.
  host.EngStat[nkv::kStatPosition] = -1;
  c.corrupt(host);
  // Runs in whatever entry mode the case left, capped at 1000 calls, so a run that never stops
  // fails the code check rather than hanging.
  const int32_t code = host.resume(host.EngStat[nkv::kStatEntryMode], 1000);
  EXPECT_EQ(code, c.code);
  if (code == nkv::kRcError) {
    // Cases expecting kRcEnd give 0 here and it is not checked.
    EXPECT_EQ(host.error(), c.error);
  }
  EXPECT_GE(host.position(), -1);
  // The max keeps the bound at -1 when the last offset is negative: a last offset of -100 still
  // allows the position -1.
  EXPECT_LE(host.position(), std::max(host.EngStat[nkv::kStatProgramLast], -1));
}

INSTANTIATE_TEST_SUITE_P(
    Cells, CorruptTest,
    ::testing::Values(
        CorruptCase{"PositionFarBeyondTheEnd", "1 2", [](NativeHost& h) { h.EngStat[152] = 1000000; },
                    nkv::kRcEnd, 0},
        CorruptCase{"PositionFarBeforeTheStart", "1 2", [](NativeHost& h) { h.EngStat[152] = INT_MIN; },
                    nkv::kRcEnd, 0},
        CorruptCase{"NegativeLastOffset", "1 2", [](NativeHost& h) { h.EngStat[102] = -100; },
                    nkv::kRcEnd, 0},
        CorruptCase{"StartBeyondTheEnd", "1 2", [](NativeHost& h) { h.EngStat[101] = 50; },
                    nkv::kRcEnd, 0},
        CorruptCase{"NegativeStart", "1 2", [](NativeHost& h) { h.EngStat[101] = -9; },
                    nkv::kRcEnd, 0},
        CorruptCase{"UnalignedCallTop", "R", [](NativeHost& h) { h.EngCallStk[0] = 7; },
                    nkv::kRcError, nkv::kErrNoReturn},
        CorruptCase{"NegativeCallTop", "R", [](NativeHost& h) { h.EngCallStk[0] = -4; },
                    nkv::kRcError, nkv::kErrNoReturn},
        CorruptCase{"CallTopBeyondTheStack", ":L1 C1", [](NativeHost& h) { h.EngCallStk[0] = 404; },
                    nkv::kRcError, nkv::kErrCallDepth},
        CorruptCase{"ReturnOffsetOutsideTheProgram", "R",
                    [](NativeHost& h) {
                      h.EngCallStk[0] = 4;
                      // A call frame whose return offset lies far past a three-byte program.
                      h.EngCallStk[1] = 999999;
                    },
                    nkv::kRcError, nkv::kErrNoReturn},
        CorruptCase{"ReturnModeWithCorruptStack", "1",
                    [](NativeHost& h) {
                      h.EngCallStk[0] = INT_MAX;
                      // Enters in return mode with a call top far outside the stack.
                      h.EngStat[150] = nkv::kModeReturn;
                    },
                    nkv::kRcError, nkv::kErrNoReturn},
        CorruptCase{"BracketTopOutOfRange", "1)", [](NativeHost& h) { h.IReg[50] = 123456; },
                    nkv::kRcError, nkv::kErrNoOpenBracket},
        CorruptCase{"BracketTopUsableAfterCorruption", "(1+2)=", [](NativeHost& h) { h.IReg[50] = -8; },
                    nkv::kRcEnd, 0},
        CorruptCase{"LabelOutsideTheProgram", "G5", [](NativeHost& h) { h.EngLblTbl[5] = 999999; },
                    nkv::kRcError, nkv::kErrNoLabel},
        CorruptCase{"NegativeLabel", "G5", [](NativeHost& h) { h.EngLblTbl[5] = -3; },
                    nkv::kRcError, nkv::kErrNoLabel},
        CorruptCase{"LabelForData", "0U1M2", [](NativeHost& h) { h.EngLblTbl[0] = INT_MIN; },
                    nkv::kRcError, nkv::kErrReadLabel},
        CorruptCase{"LabelForText", "0u;ab", [](NativeHost& h) { h.EngLblTbl[0] = 4000; },
                    nkv::kRcError, nkv::kErrWriteLabel},
        CorruptCase{"ZeroStepBlock", "1 2 3 4", [](NativeHost& h) { h.IReg[8] = 0; },
                    nkv::kRcEnd, 0},
        CorruptCase{"NegativeStepCount", "1 2 3 4",
                    [](NativeHost& h) {
                      h.IReg[8] = INT_MIN;
                      // Both cells at their most negative value.
                      h.IReg[9] = INT_MIN;
                    },
                    nkv::kRcEnd, 0},
        CorruptCase{"HugeStepCount", "1 2", [](NativeHost& h) { h.IReg[9] = INT_MAX; },
                    nkv::kRcEnd, 0},
        CorruptCase{"GarbagePendingWord", "5=", [](NativeHost& h) { h.IReg[10] = -1; },
                    nkv::kRcEnd, 0},
        CorruptCase{"NaNInNMemoryAsIndex", "MN3", [](NativeHost& h) { h.NMem[3] = NAN; },
                    nkv::kRcError, nkv::kErrMRange},
        CorruptCase{"InfinityInXMemoryAsLabel", "GX3",
                    [](NativeHost& h) { h.setXMem(3, INFINITY); },
                    nkv::kRcError, nkv::kErrGotoRange},
        CorruptCase{"NaNAsDataStart", "0 U3n4 :L0 1",
                    [](NativeHost& h) {
                      h.EngStat[150] = nkv::kModeStart;
                      // The program reads N memory 3 as the start of its data, so a NaN there must
                      // give a range error.
                      h.NMem[3] = NAN;
                    },
                    nkv::kRcError, nkv::kErrNRange},
        // A program that sets X before using it is not disturbed by garbage.
        CorruptCase{"GarbageExtendedRegisters", "1+2=",
                    [](NativeHost& h) {
                      // Each cell gets a different 32-bit pattern (cell 0 stays zero); "1+2="
                      // overwrites X before reading it.
                      for (size_t i = 0; i < h.EReg.size(); ++i) h.EReg[i] = static_cast<int32_t>(0x9E3779B9u * i);
                    },
                    nkv::kRcEnd, 0},
        CorruptCase{"NegativeEntryMode", "7", [](NativeHost& h) { h.EngStat[150] = INT_MIN; },
                    nkv::kRcEnd, 0},
        CorruptCase{"NaNInNMemoryAsExponent", "2^N0", [](NativeHost& h) { h.NMem[0] = NAN; },
                    nkv::kRcError, nkv::kErrPowerOverflow},
        CorruptCase{"InfinityInNMemoryAsExponent", "2^N0", [](NativeHost& h) { h.NMem[0] = -INFINITY; },
                    nkv::kRcEnd, 0},
        CorruptCase{"ECellNotANumber", "1hs",
                    [](NativeHost& h) {
                      // The ten bytes of the extended cell at index 101 become 0xFF, an all-ones
                      // exponent that the x87 format reads as not a number.
                      std::memset(reinterpret_cast<unsigned char*>(h.EReg.data()) + 10 * 101, 0xFF, 10);
                    },
                    nkv::kRcError, nkv::kErrPowerOverflow},
        // Limbs that are no base-10^8 digits give garbage, never a fault.
        CorruptCase{"ExtremeLimbsAddAndMultiply", "V+ V- V*", [](NativeHost& h) { extremeLimbs(h); },
                    nkv::kRcEnd, 0},
        CorruptCase{"ExtremeLimbsDivide", "V/", [](NativeHost& h) { extremeLimbs(h); },
                    nkv::kRcError, nkv::kErrLongDigit}));

// A negative count would otherwise keep the host waiting for 2^31 commands.
TEST(Robustness, NegativeStepCountStillEndsTheBlock) {
  NativeHost host;
  host.load("1 2 3 4");
  host.IReg[nkv::kIRegStepBlock] = 2;
  host.IReg[nkv::kIRegStepCount] = INT_MIN;
  host.EngStat[nkv::kStatEntryMode] = nkv::kModeStart;
  // With a block of 2, the block ends after two commands, even though the count began at INT_MIN.
  ASSERT_EQ(host.call(), nkv::kRcStepBlock);
  EXPECT_EQ(host.Reg[nkv::kRegStepTotal], 2);
  // X is 2 because "2" was the second command run.
  EXPECT_EQ(host.X(), 2);
}

TEST(Robustness, NullArrayIsRefused) {
  NativeHost host;
  host.load("1");
  // NMem is passed as null, and the engine must answer kRcError instead of touching it.
  EXPECT_EQ(SbDl(0, host.IReg.data(), host.EngStat.data(), host.EngCallStk.data(),
                 host.EngErr.data(), host.EngLblTbl.data(), host.MMem.data(), host.EReg.data(),
                 host.EXMem.data(), nullptr, host.GReg.data(), host.Reg.data(), host.PgBytes.data()),
            nkv::kRcError);
}

// The image of a graph segment is a shorter array: nothing past its last byte
// is read or written, even by "u;" whose label lies near the end.
TEST(Robustness, ExactlySizedImageIsEnough) {
  for (const char* program : {"1u;ABCDEFGH\r\n:L1x", "G1 :L1", "M", "@", "0 U1M9 :L0 1 2"}) {
    NativeHost host;
    // start runs each program once on the full image, so the run below begins from the cells that
    // run left.
    host.start(program);
    // Keeps only the program's own bytes, with no spare bytes after them.
    std::vector<uint8_t> exact(host.PgBytes.begin(), host.PgBytes.begin() + std::strlen(program));
    host.PgBytes = exact;
    host.EngStat[nkv::kStatDecodeCache] = 0;  // no room for the decode cache either
    host.EngStat[nkv::kStatPosition] = -1;
    const int32_t code = host.resume(nkv::kModeStart);
    // The run must end with a final code within resume's call cap rather than still asking for
    // another block.
    EXPECT_NE(code, nkv::kRcStepBlock) << program;
  }
}

}  // namespace
}  // namespace nkv_test
