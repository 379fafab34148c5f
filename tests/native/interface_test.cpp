// The call interface: codes and cells handed to the host, entry modes and
// resumption, the step block, the constants of a start.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "native_host.h"

namespace nkv_test {
namespace {

struct HandOverCase {
  const char* program;
  int32_t code;
  char handed;      // EngStat[170], 0 when not written
  char handedNext;  // EngStat[171], 0 when not written
  int32_t position; // EngStat[152]
};

void PrintTo(const HandOverCase& c, std::ostream* os) { *os << Quoted(c.program); }

class HandOverTest : public ::testing::TestWithParam<HandOverCase> {};

TEST_P(HandOverTest, ReturnsCodeAndCells) {
  const HandOverCase& c = GetParam();
  NativeHost host;
  ASSERT_EQ(host.start(c.program), c.code) << "error " << host.error();
  EXPECT_EQ(host.EngStat[nkv::kStatHandedChar], c.handed);
  EXPECT_EQ(host.EngStat[nkv::kStatHandedNext], c.handedNext);
  EXPECT_EQ(host.position(), c.position);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, HandOverTest,
    ::testing::Values(
        HandOverCase{"`", nkv::kRcShowX, 0, 0, 0}, HandOverCase{"1 2 '", nkv::kRcPrintX, 0, 0, 4},
        HandOverCase{"\"", nkv::kRcDataX, 0, 0, 0}, HandOverCase{" ,", nkv::kRcHalt, 0, 0, 1},
        HandOverCase{"$A", nkv::kRcDateTime, '$', 'A', 1},
        HandOverCase{"@x", nkv::kRcHandOver, '@', 'x', 1},
        HandOverCase{"PJ", nkv::kRcHandOver, 'P', 'J', 1},
        HandOverCase{"P", nkv::kRcHandOver, 'P', 0, 0},  // nothing follows: the P itself
        HandOverCase{"J5", nkv::kRcHandOver, 'J', 0, 0},
        HandOverCase{"j", nkv::kRcHandOver, 'j', 0, 0}, HandOverCase{"T", nkv::kRcHandOver, 'T', 0, 0},
        HandOverCase{"#", nkv::kRcHandOver, '#', 0, 0}, HandOverCase{"%", nkv::kRcHandOver, '%', 0, 0},
        HandOverCase{"&", nkv::kRcHandOver, '&', 0, 0}, HandOverCase{"1 E", nkv::kRcEndMark, 0, 0, 2},
        HandOverCase{"12  ", nkv::kRcEnd, 0, 0, 3}, HandOverCase{"", nkv::kRcEnd, 0, 0, -1}));

TEST(Interface, AtDWritesTheVersionWords) {
  NativeHost host;
  ASSERT_EQ(host.start("@D"), nkv::kRcHandOver);
  EXPECT_EQ(host.EngStat[nkv::kStatVersion1], 14022);
  EXPECT_EQ(host.EngStat[nkv::kStatVersion2], 4242);
}

TEST(Interface, OutputCodesHandXAndYOver) {
  NativeHost host;
  ASSERT_EQ(host.start("1 2.5 `"), nkv::kRcShowX);
  EXPECT_EQ(host.Reg[nkv::kRegX], 2.5);
  EXPECT_EQ(host.Reg[nkv::kRegY], 1);
  EXPECT_EQ(host.XInt(), 2);
}

TEST(Interface, HaltCodeStopsBeforeTheNextCommand) {
  NativeHost host;
  ASSERT_EQ(host.start("1`2"), nkv::kRcShowX);
  host.EngStat[nkv::kStatHaltCode] = nkv::kHaltNativeComma;
  EXPECT_EQ(host.resume(), nkv::kRcHalted);
  host.EngStat[nkv::kStatHaltCode] = 0;
  EXPECT_EQ(host.resume(), nkv::kRcEnd);
  EXPECT_EQ(host.X(), 2);
}

// The host rebuilds the image after an edit and resumes at the same offset.
TEST(Interface, HaltResumesAfterTheCommaInAnEditedText) {
  NativeHost host;
  ASSERT_EQ(host.start("1,2"), nkv::kRcHalt);
  EXPECT_EQ(host.position(), 1);
  host.PgBytes[2] = '5';
  ASSERT_EQ(host.resume(nkv::kModeResumeHalt), nkv::kRcEnd);
  EXPECT_EQ(host.X(), 5);
  EXPECT_EQ(host.Y(), 1);
}

// The host clears the entry mode only through the engine.
TEST(Interface, EveryCallResetsTheEntryMode) {
  NativeHost host;
  host.start("1`2");
  EXPECT_EQ(host.EngStat[nkv::kStatEntryMode], 0);
}

struct ModeCase {
  const char* name;
  int32_t mode;
  double hostX;     // Reg[0] before the resuming call
  long double x;    // X at the end
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class ResumeModeTest : public ::testing::TestWithParam<ModeCase> {};

// "2*@x3=" hands "@x" over with "*" pending.
TEST_P(ResumeModeTest, AfterHandOver) {
  const ModeCase& c = GetParam();
  NativeHost host;
  ASSERT_EQ(host.start("2*@x3="), nkv::kRcHandOver);
  host.Reg[nkv::kRegX] = c.hostX;
  ASSERT_EQ(host.resume(c.mode), nkv::kRcEnd) << "error " << host.error();
  EXPECT_EQ(host.X(), c.x);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ResumeModeTest,
    ::testing::Values(ModeCase{"Resume", nkv::kModeResume, 0, 6},
                      ModeCase{"ClearPending", nkv::kModeResumeClear, 0, 3},
                      ModeCase{"NewX", nkv::kModeNewX, 10, 30},   // Y = 10 from the host
                      ModeCase{"Unknown", -4, 0, 6}));

TEST(EntryModes, ClearingAlsoDropsTheSignOfTheLastNumber) {
  NativeHost host;
  ASSERT_EQ(host.start("-3@x.5"), nkv::kRcHandOver);
  ASSERT_EQ(host.resume(nkv::kModeResumeClear), nkv::kRcEnd);
  EXPECT_EQ(host.X(), -2.5L);
  host.start("-3@x.5");
  ASSERT_EQ(host.resume(nkv::kModeResume), nkv::kRcEnd);
  EXPECT_EQ(host.X(), -3.5L);
}

TEST(EntryModes, DateTimeValueArrivesAsNewX) {
  NativeHost host;
  ASSERT_EQ(host.start("5$A*="), nkv::kRcDateTime);
  host.Reg[nkv::kRegX] = 42;
  host.IReg[nkv::kIRegXInt] = 42;
  ASSERT_EQ(host.resume(nkv::kModeNewX), nkv::kRcEnd);
  EXPECT_EQ(host.X(), 210);
}

TEST(EntryModes, ReturnModePerformsR) {
  NativeHost host;
  ASSERT_EQ(host.start("C1 7 E :L1 4 J"), nkv::kRcHandOver);
  ASSERT_EQ(host.resume(nkv::kModeReturn), nkv::kRcEndMark);
  EXPECT_EQ(host.X(), 7);
  EXPECT_EQ(host.Y(), 4);
  EXPECT_EQ(host.EngCallStk[nkv::kCallStackTop], 0);
}

TEST(EntryModes, ReturnModeWithoutCallIsError8) {
  NativeHost host;
  ASSERT_EQ(host.start("1 J"), nkv::kRcHandOver);
  ASSERT_EQ(host.resume(nkv::kModeReturn), nkv::kRcError);
  EXPECT_EQ(host.error(), nkv::kErrNoReturn);
}

struct StackCase {
  int32_t mode;
  bool fromStart;
  bool keepsCalls;
  bool keepsBrackets;
};

void PrintTo(const StackCase& c, std::ostream* os) { *os << "mode " << c.mode; }

class StackModeTest : public ::testing::TestWithParam<StackCase> {};

// After "C1 :L1 (5*`" one call and one bracket are open and "*" is pending.
TEST_P(StackModeTest, ResetsStacks) {
  const StackCase& c = GetParam();
  NativeHost host;
  ASSERT_EQ(host.start("C1 :L1 (5*`"), nkv::kRcShowX);
  host.EngStat[nkv::kStatEntryMode] = c.mode;
  const int32_t code = host.call();
  EXPECT_EQ(code, c.fromStart ? nkv::kRcShowX : nkv::kRcEnd);
  EXPECT_EQ(host.EngCallStk[nkv::kCallStackTop], (c.keepsCalls ? 4 : 0) + (c.fromStart ? 4 : 0));
  EXPECT_EQ(host.IReg[50], 200 + (c.keepsBrackets ? 4 : 0) + (c.fromStart ? 4 : 0));
  EXPECT_EQ(host.IReg[10] & 0xFF, c.fromStart || c.keepsBrackets ? '*' : 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, StackModeTest,
                         ::testing::Values(StackCase{0, false, true, true},
                                           StackCase{4, true, false, false},
                                           StackCase{5, true, false, false},
                                           StackCase{6, true, false, false},
                                           StackCase{7, true, true, false},
                                           StackCase{8, false, true, false},
                                           StackCase{9, false, true, true},
                                           StackCase{10, true, false, false},
                                           StackCase{11, false, false, false},
                                           StackCase{12, true, false, false},
                                           StackCase{500, true, false, false}));

TEST(EntryModes, StartAfterPositionBeginsAfterIt) {
  for (auto [position, x, y] : {std::tuple{-1, 3.0L, 2.0L}, std::tuple{1, 3.0L, 2.0L},
                                 std::tuple{2, 3.0L, static_cast<long double>(kStartX)}}) {
    NativeHost host;
    host.load("1 2 3");
    host.Reg[nkv::kRegX] = kStartX;
    host.EngStat[nkv::kStatPosition] = position;
    ASSERT_EQ(host.resume(nkv::kModeStartAfter), nkv::kRcEnd);
    EXPECT_EQ(host.X(), x) << position;
    EXPECT_EQ(host.Y(), y) << position;
  }
}

TEST(EntryModes, StartWritesConstants) {
  NativeHost host;
  host.start("");
  for (int i = 0; i <= 16; ++i) EXPECT_EQ(host.EngStat[i], i);
  const std::vector<std::pair<int, int32_t>> cells = {
      {17, -1},         {18, 180},        {19, 11356},       {20, 1},       {27, 268435456},
      {30, 0x37F},      {31, 0x77F},      {32, 0xB7F},       {33, 0xF7F},   {34, 0x27F},
      {35, 0x43FF},     {36, 0x3C01},     {37, 2147483647},  {38, INT32_MIN},
      {50, 1},          {59, 1000000000}, {70, 10000},       {71, 1050},    {72, 2050},
      {73, 20050},      {74, 24000}};
  for (auto [cell, value] : cells) EXPECT_EQ(host.EngStat[cell], value) << "EngStat " << cell;
  EXPECT_EQ(host.error(), -1);
  EXPECT_EQ(NativeHost::extended(host.EReg, 101), 0xADF85458A2BB4A9Bp-62L);
}

TEST(EntryModes, RescanFindsLabelsTheHostWrote) {
  NativeHost host;
  ASSERT_EQ(host.start("`G5 :Q5 7"), nkv::kRcShowX);
  host.PgBytes[5] = 'L';
  NativeHost stale = host;
  EXPECT_EQ(stale.resume(nkv::kModeResume), nkv::kRcError);
  EXPECT_EQ(stale.error(), nkv::kErrNoLabel);
  ASSERT_EQ(host.resume(nkv::kModeResumeHalt), nkv::kRcEnd);
  EXPECT_EQ(host.X(), 7);
}

struct CountCase {
  const char* program;
  int commands;
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << Quoted(c.program); }

class StepCountTest : public ::testing::TestWithParam<CountCase> {};

// With a block of one command every command is followed by code 10.
TEST_P(StepCountTest, CountsCommands) {
  NativeHost host;
  ASSERT_EQ(host.start(GetParam().program, 1), nkv::kRcEnd);
  EXPECT_EQ(host.Reg[nkv::kRegStepTotal] + host.IReg[nkv::kIRegStepCount], GetParam().commands);
  EXPECT_EQ(host.calls, GetParam().commands + 1);
}

INSTANTIATE_TEST_SUITE_P(Counts, StepCountTest,
                         ::testing::Values(CountCase{"1 2 3", 3}, CountCase{"12.5E1", 1},
                                           CountCase{"5 .5 .5", 1}, CountCase{"   ", 0},
                                           CountCase{"1+2=", 4}, CountCase{"G1 5 :L1 7", 2}));

TEST(StepBlock, BlockOfFiveReturnsEveryFiveCommands) {
  NativeHost host;
  host.load("1 2 3 4 5 6 7 8 9 1 2 3");
  host.IReg[nkv::kIRegStepBlock] = 5;
  host.EngStat[nkv::kStatEntryMode] = nkv::kModeStart;
  std::vector<int32_t> codes;
  for (int32_t code = 0; code != nkv::kRcEnd && codes.size() < 10;) codes.push_back(code = host.call());
  EXPECT_EQ(codes, (std::vector<int32_t>{10, 10, nkv::kRcEnd}));
  EXPECT_EQ(host.Reg[nkv::kRegStepTotal], 10);
  EXPECT_EQ(host.IReg[nkv::kIRegStepCount], 2);
}

// The engine keeps nothing between calls: runs interleaved call by call give
// the results each gives alone, whatever the block size.
TEST(StepBlock, InterleavedRunsDoNotShareState) {
  const char* programs[] = {"1 3/= x1 5 :L1 LN1I_ X1 +1= x1 5 G1 _ X1", "7n1 1E30 5- 6* (2 .5)=",
                            "C1 E :L1 3m1 MI1 M1 R"};
  const int32_t ends[] = {nkv::kRcEnd, nkv::kRcEnd, nkv::kRcEndMark};
  std::vector<NativeHost> alone(3), together(3);
  for (int k = 0; k < 3; ++k) {
    ASSERT_EQ(alone[k].start(programs[k], 100000), ends[k]) << programs[k];
    together[k].load(programs[k]);
    together[k].IReg[nkv::kIRegStepBlock] = 1;
    together[k].Reg[nkv::kRegX] = kStartX;
    together[k].EngStat[nkv::kStatEntryMode] = nkv::kModeStart;
  }
  std::vector<int32_t> codes(3, nkv::kRcStepBlock);
  for (bool running = true; running;) {
    running = false;
    for (int k = 0; k < 3; ++k) {
      if (codes[k] != nkv::kRcStepBlock) continue;
      codes[k] = together[k].call();
      running = true;
    }
  }
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(codes[k], ends[k]) << programs[k];
    EXPECT_EQ(together[k].EReg, alone[k].EReg) << programs[k];
    EXPECT_EQ(together[k].IReg[0], alone[k].IReg[0]) << programs[k];
    EXPECT_EQ(together[k].MMem, alone[k].MMem) << programs[k];
    EXPECT_EQ(together[k].NMem, alone[k].NMem) << programs[k];
    EXPECT_EQ(together[k].EXMem, alone[k].EXMem) << programs[k];
    EXPECT_EQ(together[k].Reg[0], alone[k].Reg[0]) << programs[k];
  }
}

// The decode cache: commands decoded in one call run in the next from the
// host's image. A run whose program is edited between two calls, and an
// equal run without a cache (the reference): how each handles the edit.
struct EditedLoop {
  NativeHost cached, uncached;
  // The loop adds 5 to M2 twenty times; the edit makes it 6 after the
  // first step blocks, once the loop is decoded.
  static constexpr const char* kProgram = "0m1 :L1 20 LM1I_ 5 mi2 G1 _ M2";
  static constexpr size_t kFive = std::string_view(kProgram).find(" 5 ") + 1;

  EditedLoop() {
    for (NativeHost* h : {&cached, &uncached}) {
      h->load(kProgram);
      h->IReg[nkv::kIRegStepBlock] = 9;
      h->Reg[nkv::kRegX] = kStartX;
      h->EngStat[nkv::kStatEntryMode] = nkv::kModeStart;
    }
    uncached.EngStat[nkv::kStatDecodeCache] = 0;
    for (int call = 0; call < 4; ++call)
      for (NativeHost* h : {&cached, &uncached}) EXPECT_EQ(h->call(), nkv::kRcStepBlock);
    EXPECT_EQ(std::string_view(kProgram).substr(kFive, 1), "5");
  }
  static void edit(NativeHost& h) { h.PgBytes[kFive] = '6'; }
  void finish() {
    for (NativeHost* h : {&cached, &uncached}) EXPECT_EQ(h->resume(), nkv::kRcEnd);
  }
};

TEST(DecodeCache, RebuiltImageRunsTheNewText) {
  EditedLoop run;
  for (NativeHost* h : {&run.cached, &run.uncached}) {
    EditedLoop::edit(*h);
    h->clearDecodeCache();
  }
  run.finish();
  EXPECT_EQ(run.cached.MMem[2], run.uncached.MMem[2]);
  EXPECT_GT(run.cached.MMem[2], 100);
  EXPECT_EQ(run.cached.Reg[nkv::kRegStepTotal], run.uncached.Reg[nkv::kRegStepTotal]);
}

// Only a host that builds the image anew zeroes the cache: a byte changed
// in place leaves the decoded loop running as it was decoded, which shows
// that the cache outlasts the call.
TEST(DecodeCache, DecodedLoopOutlastsTheCall) {
  EditedLoop run;
  EditedLoop::edit(run.cached);
  run.finish();
  EXPECT_EQ(run.cached.MMem[2], 100);
  EXPECT_EQ(run.cached.program()[EditedLoop::kFive], '6');
}

// A copy of the image lies elsewhere: its cache starts empty there, and
// the original's stays as it was.
TEST(DecodeCache, MovedImageStartsAfresh) {
  EditedLoop run;
  NativeHost moved = run.cached;
  EditedLoop::edit(moved);
  EditedLoop::edit(run.uncached);
  EXPECT_EQ(moved.resume(), nkv::kRcEnd);
  run.finish();
  EXPECT_EQ(moved.MMem[2], run.uncached.MMem[2]);
  EXPECT_EQ(run.cached.MMem[2], 100);
}

// The engine writes nothing where the host gives a cache over the program
// or its spare bytes, or at an address its values cannot be read at: it
// decodes for the call alone, as without one.
TEST(DecodeCache, UnusableOffsetIsIgnored) {
  const std::string program = "0m1 :L1 50 LM1I_ 3 mi2 G1 _ M2";
  const int32_t sound = static_cast<int32_t>(nkv::decodeCacheOffset(std::ssize(program)));
  for (int32_t offset : {1, static_cast<int32_t>(program.size()) + nkv::kPgBytesSpare - 1, sound + 1}) {
    NativeHost host;
    host.load(program);
    host.EngStat[nkv::kStatDecodeCache] = offset;
    host.IReg[nkv::kIRegStepBlock] = 7;
    host.EngStat[nkv::kStatEntryMode] = nkv::kModeStart;
    const std::vector<uint8_t> image = host.PgBytes;
    EXPECT_EQ(host.resume(nkv::kModeStart), nkv::kRcEnd) << offset;
    EXPECT_EQ(host.MMem[2], 150) << offset;
    EXPECT_EQ(host.PgBytes, image) << offset;
  }
}

}  // namespace
}  // namespace nkv_test
