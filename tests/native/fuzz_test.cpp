// Random programs and random host cells under the sanitizers: every call must
// come back with a code, the position inside the program and nothing touched
// outside the arrays, and the commands decoded once (and kept in the host's
// decode cache from call to call) must leave every array as their handlers do.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine.h"
#include "fpu.h"
#include "native_host.h"

namespace nkv_test {
namespace {

constexpr unsigned kSeed = 20240611;
constexpr int kPrograms = 20000;
constexpr int kMaxPieces = 24;
constexpr int kMaxCalls = 40;
constexpr int kMaxLoopCalls = 100000;

// Single command and operand characters, and whole commands so that runs
// get past their first few bytes.
const std::string kAlphabet =
    "0123456789.-+*/=()[]EhbMmNnXxIiDdC:LGRZz<>_Uu;g`'\",$@PJjT#%& \r\n"
    "sctalr|~!FQqAB^Vfe";
const char* const kTokens[] = {
    "1", "25", "-7", ".5", "E3", "E-2", "hFF", "b101", "p", "e", "+", "- ", "*", "/", "=", "(",
    ")", "[", "]", "M1", "m2", "N3", "n0", "X4", "x1", "MI1", "mi2", "Nd3", "nC0", "XN1", "xM2",
    "MX3", "ni3", "xi2", "NM1", "xN3", "n2051", "M20051", ":L1", ":L2", ":L0", "::", "G1", "G2",
    "C1", "C2", "GN1", "R", "LN1I_", "LM2D3", "3 LM2I_",
    "LX1*_", "Z<_", "Z>=1", "zN3=_", "zM1<=2", "_", ";c\r\n", "U1M3", "U0N2", "U2m1", "u;ab\r\n",
    "gx", "gY", "gRz", "gLX", "gLc", "gP", "gS", "gE", "`", "'", "\"", ",", "$A", "@D", "PJ", "J",
    "E", " ", "\r\n",
    // functions with their suffixes and operands
    "s", "cd", "t", "at", "asd", "ac", "hs", "hcd", "ht", "has", "hacd", "hat", "le", "la", "lb",
    "r", "d", "D", "|", "~", "!", "I", "F", "Ff", "Fq", "Q3", "qA", "QZ", "A", "B", "Bf", "^2",
    "^-0.5", "^+", "^1E3", "^X1", "^N2", "^M3", ">", ">>", ">A", ">B", ">C", ">X", "1E4000",
    "-1E-4000", "1755", "11356",
    // long numbers: a small length and operand cells that pass the checks
    "V+", "V-", "V*", "V/", "VZ", "VC", "Vz", "Vc", "Vq", "3m50", "150m41", "160m42", "170m43",
    "150m45", "160m46", "150m51", "160m52", "158m54", "190m53", "150m55", "160m56", "170m57",
    "200m71", "210m72", "300m73", "200m75", "210m76", "5m81", "9m82", "20m83", "5m85", "7m86"};

const int32_t kEndCodes[] = {nkv::kRcEnd, nkv::kRcEndMark, nkv::kRcError, nkv::kRcHalted,
                             nkv::kRcHalt};

struct Fuzzer {
  std::mt19937 rng{kSeed};

  int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  bool chance(int percent) { return uniform(1, 100) <= percent; }

  std::string program() {
    std::string p;
    const int pieces = uniform(1, kMaxPieces);
    for (int k = 0; k < pieces; ++k) {
      if (chance(65)) p += kTokens[uniform(0, static_cast<int>(std::size(kTokens)) - 1)];
      else if (chance(85)) p += kAlphabet[static_cast<size_t>(uniform(0, static_cast<int>(kAlphabet.size()) - 1))];
      else p += static_cast<char>(uniform(0, 255));
    }
    return p;
  }

  int32_t anyInt() {
    switch (uniform(0, 3)) {
      case 0: return uniform(-5, 410);
      case 1: return INT32_MIN + uniform(0, 3);
      case 2: return INT32_MAX - uniform(0, 3);
      default: return static_cast<int32_t>(rng());
    }
  }

  // Cells the engine reads as offsets, depths, counts and modes.
  void disturb(NativeHost& h) {
    if (chance(10)) h.EngCallStk[0] = anyInt();
    if (chance(10)) h.EngCallStk[uniform(1, 100)] = anyInt();
    if (chance(10)) h.IReg[50] = anyInt();
    if (chance(10)) h.IReg[10] = anyInt();
    if (chance(10)) h.IReg[9] = anyInt();
    if (chance(10)) h.EngLblTbl[uniform(0, 3)] = anyInt();
    if (chance(10)) h.EngStat[nkv::kStatPosition] = anyInt();
    if (chance(5)) h.NMem[uniform(0, 9)] = std::ldexp(static_cast<double>(anyInt()), uniform(-60, 1100));
    if (chance(5)) h.EReg[uniform(0, 400)] = anyInt();
    if (chance(5)) h.EXMem[uniform(0, 30)] = anyInt();
    // Long-number lengths, operand indexes and limbs.
    if (chance(5)) h.MMem[50] = chance(50) ? uniform(1, 40) : anyInt();
    if (chance(5)) h.MMem[uniform(41, 86)] = chance(50) ? uniform(100, 400) : anyInt();
    if (chance(5)) h.MMem[uniform(101, 400)] = chance(50) ? uniform(0, 99999999) : anyInt();
  }

  int32_t nextMode() {
    if (chance(85)) return nkv::kModeResume;
    if (chance(50)) return uniform(1, 3);
    return chance(90) ? uniform(4, 12) : anyInt();
  }
};

TEST(Fuzz, RandomProgramsStayInsideTheArrays) {
  Fuzzer fuzz;
  for (int n = 0; n < kPrograms; ++n) {
    const std::string program = fuzz.program();
    NativeHost host;
    host.load(program);
    host.IReg[nkv::kIRegStepBlock] = fuzz.uniform(-1, 64);
    host.Reg[nkv::kRegX] = kStartX;
    host.EngStat[nkv::kStatEntryMode] = fuzz.chance(90) ? nkv::kModeStart : fuzz.anyInt();
    const int32_t last = host.EngStat[nkv::kStatProgramLast];
    for (int call = 0; call < kMaxCalls; ++call) {
      if (call > 0) {
        fuzz.disturb(host);
        host.EngStat[nkv::kStatEntryMode] = fuzz.nextMode();
      }
      const int32_t code = host.call();
      ASSERT_EQ(host.EngStat[nkv::kStatEntryMode], 0) << program;
      ASSERT_GE(host.position(), -1) << program;
      ASSERT_LE(host.position(), last) << program;
      if (code == nkv::kRcError) {
        ASSERT_GE(host.errorPosition(), 0) << program;
        ASSERT_LE(host.errorPosition(), last + 1) << program;
      }
      if (std::find(std::begin(kEndCodes), std::end(kEndCodes), code) != std::end(kEndCodes)) break;
    }
  }
}

// One call of the engine with every command read anew through its handler:
// the reference for the decoded commands.
int32_t callReading(NativeHost& h) {
  ++h.calls;
  int32_t code;
  {
    nkv::FpEnvironmentGuard environment;
    nkv::Engine engine({h.IReg.data(), h.EngStat.data(), h.EngCallStk.data(), h.EngErr.data(),
                        h.EngLblTbl.data(), h.MMem.data(), h.EReg.data(), h.EXMem.data(),
                        h.NMem.data(), h.GReg.data(), h.Reg.data(), h.PgBytes.data()},
                       nkv::Decoding::Never);
    code = engine.call();
  }
  h.rangeFlag = h.EngErr[nkv::kErrRangeFlag];
  h.EngErr[nkv::kErrRangeFlag] = 0;
  return code;
}

template <typename T>
bool sameBytes(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

enum class Compare { Registers, Everything };

// The arrays the engine shares with the host, byte for byte: after every
// call the registers (X and Y, the step counts, the position, the error
// words, the call stack), at the end of a run also the memories, the
// labels and the text.
::testing::AssertionResult sameState(const NativeHost& decoded, const NativeHost& reading,
                                     Compare what = Compare::Everything) {
  const struct {
    const char* name;
    bool same;
  } registers[] = {
      {"IReg", sameBytes(decoded.IReg, reading.IReg)},
      {"EngStat", sameBytes(decoded.EngStat, reading.EngStat)},
      {"EngCallStk", sameBytes(decoded.EngCallStk, reading.EngCallStk)},
      {"EngErr", sameBytes(decoded.EngErr, reading.EngErr)},
      {"GReg", sameBytes(decoded.GReg, reading.GReg)},
      {"Reg", sameBytes(decoded.Reg, reading.Reg)},
      {"EReg", sameBytes(decoded.EReg, reading.EReg)},
  };
  for (const auto& a : registers)
    if (!a.same) return ::testing::AssertionFailure() << a.name << " differs";
  if (what == Compare::Registers) return ::testing::AssertionSuccess();
  const struct {
    const char* name;
    bool same;
  } memories[] = {
      {"EngLblTbl", sameBytes(decoded.EngLblTbl, reading.EngLblTbl)},
      {"MMem", sameBytes(decoded.MMem, reading.MMem)},
      {"EXMem", sameBytes(decoded.EXMem, reading.EXMem)},
      {"NMem", sameBytes(decoded.NMem, reading.NMem)},
      {"PgBytes", sameBytes(decoded.image(), reading.image())},
  };
  for (const auto& a : memories)
    if (!a.same) return ::testing::AssertionFailure() << a.name << " differs";
  return ::testing::AssertionSuccess();
}

// Loops over numbers, memories, calls, labels and comments, text rewritten
// and skips landing inside numbers, and errors met on a later turn: the
// decoded run and the reading run agree after every call, whatever the
// step block.
TEST(Fuzz, DecodedLoopsRunAsTheirHandlers) {
  const char* const programs[] = {
      "0n1 300 :L1 LN1I_ G1 _",
      "0n1 0n2 :L1 1000 LN1I_ N1 D d ni2 G1 _ N2",
      "0m9 :L9 3 LM9I_ C1 C2 G9 _ E :L1 0m1 :L3 50 LM1I_ M1 nM1 G3 _ R "
      ":L2 0m1 :L4 50 LM1I_ NM1 ni2050 G4 _ R",
      "0n1 :L1 1000 LN1I_ C2 G1 _ E :L2 R",
      "0n1 :L1 2 LN1I_ C2 m3 2 u;8\r\nG1 _ E :L2 7 R",
      "3 :L1 3 LN1I_ 1 LN2I11234567890123 n3 NI4 G1 _",
      "0x1 :L1 40 LX1I_ -123456789012345678901234 x5 -7 MC3 XI2 mi3 Md4 xd6 XX1 G1 _",
      "2m4 2m0 :L1 50 LM4*_ ;a comment\r\n4000000000 MC2 nC3 XC3 :L7 ::L9 G1 _",
      "0m1 :L1 3000 LM1I_ 1 nM1 G1 _",
      "0n1 :L1 3 LN1I1 NI2 G1",
      "0n1 :L1 3 LN1Ix NI2 G1",
      "0n1 :L1 3 LN1I_ N1 GN1 :L2 G1 _",
      "2n5 :L1 9 LNN5I_ CN5 G1 _ E :L2 R",
      "0n1 :L1 5 LN1I_ N1 m7 CM7 G1 _ E :L3 R :L4 R",
      // X worked on between commands: signs, zeros, the functions of X
      // alone, and the values the check at a command's start stops or clears
      "0n1 :L1 4 LN1I_ N1 ~ | p ~ d D ni4 N4 -0 n5 N5 xi3 mi6 x7 X7 XI7 G1 _ N4 d",
      "0n1 2x2 :L1 30 LN1I_ X2 D x2 G1 _",
      "0n1 .5x2 :L1 20 LN1I_ X2 D x2 G1 _ X2 d",
      "0n1 1E300n2 :L1 5 LN1I_ N2 D n2 N2 G1 _",
      "0n1 :L1 3 LN1I_ 0 d G1 _",
      // cells numbered through M cells that step out of range on a later
      // turn, M sums that wrap, and every memory's store, add and recall
      "2045m1 1040m2 :L1 20 LN1I_ 1 mi1 mi2 7 nM1 niM1 NM1 xM2 xiM2 XM2 MM1 mM2 G1 _",
      "2000000000m3 0n1 :L1 4 LN1I_ 2000000000 mi3 M3 m4 7 mi4 M4 G1 _ M3",
      "0n1 :L1 6 LN1I_ N1 -3 xi5 xi5 n6 ni6 ni6 m7 mi7 X5 N6 M7 G1 _",
      "20045m1 :L1 9 LMM1I_ 1 mi1 G1 _",
      "3n0 0n2 :L1 12 LN2*_ N2 G1 _ 5m0 0m3 :L2 20 LM3*_ G2 _ 2x0 0x4 :L3 8 LX4*_ G3 _",
      // numbers that only serve as the next M loop's limit: negative, a
      // step of M0, a skip or step that fails on a later turn, a counter
      // numbered through a cell that steps out of range, a zero limit
      "5m1 :L1 -2 LM1D_ M1 G1 _ M1",
      "4m0 0m1 :L1 20 LM1*_ M1 G1 _",
      "0m1 :L1 3 LM1Ix M1 G1",
      "7m1 7m2 7m3 7m4 7m5 0m9 :L1 9 LM9I_ 7 LMM9x1            G1 _",
      "2046m2 0m1 :L1 9 LMM2I_ 1 mi2 G1 _",
      "3m1 :L1 0 LM1D_ M1 G1 _ :L2 4 LM1I_ G2 _",
      // calls too deep, and a return with no call to return to
      "0n1 :L1 200 LN1I_ C1 _",
      "0n1 :L1 5 LN1I_ C2 R G1 _ E :L2 R",
  };
  for (const char* program : programs) {
    for (int32_t block : {1, 2, 7, 61, 500}) {
      NativeHost decoded, reading;
      for (NativeHost* h : {&decoded, &reading}) {
        h->load(program);
        h->IReg[nkv::kIRegStepBlock] = block;
        h->Reg[nkv::kRegX] = kStartX;
        h->EngStat[nkv::kStatEntryMode] = nkv::kModeStart;
      }
      int32_t code = nkv::kRcStepBlock;
      for (int call = 0; code == nkv::kRcStepBlock; ++call) {
        ASSERT_LT(call, kMaxLoopCalls) << Quoted(program) << " does not end";
        code = decoded.call();
        ASSERT_EQ(code, callReading(reading)) << Quoted(program) << " call " << call;
        ASSERT_TRUE(sameState(decoded, reading)) << Quoted(program) << " call " << call;
      }
    }
  }
}

// The same random programs, cells and entry modes, run once with the
// commands decoded once and once read anew: after every call both
// hosts got the same code and hold the same bytes. Two fuzzers of one seed
// asked the same questions give both hosts the same answers.
TEST(Fuzz, DecodedCommandsRunAsTheirHandlers) {
  Fuzzer forDecoded, forReading;
  for (int n = 0; n < kPrograms; ++n) {
    const std::string program = forDecoded.program();
    forReading.program();
    NativeHost decoded, reading;
    for (auto [h, fuzz] : {std::pair{&decoded, &forDecoded}, std::pair{&reading, &forReading}}) {
      h->load(program);
      h->IReg[nkv::kIRegStepBlock] = fuzz->uniform(-1, 64);
      h->Reg[nkv::kRegX] = kStartX;
      h->EngStat[nkv::kStatEntryMode] = fuzz->chance(90) ? nkv::kModeStart : fuzz->anyInt();
    }
    for (int call = 0; call < kMaxCalls; ++call) {
      if (call > 0) {
        for (auto [h, fuzz] : {std::pair{&decoded, &forDecoded}, std::pair{&reading, &forReading}}) {
          fuzz->disturb(*h);
          h->EngStat[nkv::kStatEntryMode] = fuzz->nextMode();
        }
      }
      const int32_t code = decoded.call();
      ASSERT_EQ(code, callReading(reading)) << Quoted(program) << " call " << call;
      ASSERT_TRUE(sameState(decoded, reading, Compare::Registers))
          << Quoted(program) << " call " << call;
      if (std::find(std::begin(kEndCodes), std::end(kEndCodes), code) != std::end(kEndCodes)) break;
    }
    ASSERT_TRUE(sameState(decoded, reading)) << Quoted(program);
  }
}

}  // namespace
}  // namespace nkv_test
