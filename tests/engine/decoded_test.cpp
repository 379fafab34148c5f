// The decoded instructions of the host interpreter: a run from the cache
// must leave exactly what the run that reads every command again leaves
// (registers, memories, step counts, end position, report), and the cache
// must follow every change of the text it was decoded from.

#include "support/session.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <random>

using namespace zepta;
using zepta::test::Session;

namespace {

const bool kLibraryFolderSet = qputenv(NkvLibrary::kFolderVariable, QByteArray(ZEPTA_NKV_DIR));

// Generated programs per ctest run; scripts/sanitize asks for more.
constexpr int kDefaultPrograms = 1000;
constexpr const char* kProgramsVariable = "ZEPTA_DECODED_FUZZ_PROGRAMS";
constexpr unsigned kSeed = 20261213;
constexpr int kMaxPieces = 30;
constexpr int kResumes = 1;   // halts resumed before the outcome is taken

int fuzzPrograms() {
  bool ok = false;
  const int n = qEnvironmentVariableIntValue(kProgramsVariable, &ok);
  return ok && n > 0 ? n : kDefaultPrograms;
}

// Whole commands of the host's frequent kinds, with the operands that take
// their short ways and those that do not, and labels for the jumps to find.
const char* const kTokens[] = {
    "1", "25", "-7", ".5", "3.25", "0.05", "12.", "-0", "123456789", "1234567890123456", "1E3", "2.5.1",
    "+", "- ", "*", "/", "=", "(", ")", "M1", "m2", "N3", "n0", "X4", "x1", "MI1", "mi2", "Nd3", "nC0",
    "NC1", "XN1", "xM2", "MX3", "Mi1", "MD2", "nI4", "Xd1", "M0", "m0", "N2050", "N2051", "M20051",
    "n1.", "N1E", "X1234567890", ":L1", ":L2", ":L0", ":L3", ":x", "G1", "G2", "C1", "C2", "C3",
    "GN1", "CM2", "GM0", "GX3", "G10001", "G1.4", "R", "LN1I_", "LM2D3", "LX1*_", "LMN1I1", "LN1I9",
    "LX0*2", "Z<_", "Z>=1", "Z=2", "Z<=_", "Z>3", "zN3=_", "zM1<=2", "zXM1>_", "zN1>=1", "_", "_ ",
    ";c\r\n", "D", "d", "|", "~", "r", "s", "I", "F", "q", ",", "'", "`", "3#OtCnt", "1#OtCnt",
    "7#OtCnt", "E", " ", "\r\n", "k", "NM1", "nM1", "MM2", "mM1", "mN2", "XM0", "ni1", "LM1I_"};
const char kAlphabet[] = "0123456789.-+*/=()MmNnXxIiDdC:LGRZz<>_;,E |~r \r\n";

struct RunCase {
  QString program;
  int otCnt = 500;
  int escAt = 1;   // Esc at this yield and every one after it halts endless runs
  std::vector<std::pair<int, double>> nCells, xCells;
  std::vector<std::pair<int, int32_t>> mCells;
};

struct Fuzzer {
  std::mt19937 rng{kSeed};
  int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  bool chance(int percent) { return uniform(1, 100) <= percent; }

  double anyValue() {
    static const double kValues[] = {0, 1, 2, 3, -1, 0.5, 2.5, 1e300, -1e300, 2050, 20051, 1e10, 4, 10001};
    return kValues[uniform(0, static_cast<int>(std::size(kValues)) - 1)];
  }
  int32_t anyInt() {
    static const int32_t kInts[] = {0, 1, 2, 3, -1, 4, 2050, 20051, INT32_MAX, INT32_MIN, 10001};
    return kInts[uniform(0, static_cast<int>(std::size(kInts)) - 1)];
  }

  RunCase next() {
    RunCase s;
    const int pieces = uniform(1, kMaxPieces);
    for (int k = 0; k < pieces; ++k) {
      if (chance(80)) s.program += QString::fromLatin1(kTokens[uniform(0, static_cast<int>(std::size(kTokens)) - 1)]);
      else s.program += QLatin1Char(kAlphabet[uniform(0, static_cast<int>(sizeof kAlphabet) - 2)]);
    }
    static const int kOtCnts[] = {1, 2, 7, 500, 100000};
    s.otCnt = kOtCnts[uniform(0, static_cast<int>(std::size(kOtCnts)) - 1)];
    s.escAt = uniform(1, 2);
    for (int k = uniform(0, 4); k > 0; --k) s.nCells.emplace_back(uniform(0, 4), anyValue());
    for (int k = uniform(0, 4); k > 0; --k) s.xCells.emplace_back(uniform(0, 4), anyValue());
    for (int k = uniform(0, 4); k > 0; --k) s.mCells.emplace_back(uniform(0, 4), anyInt());
    return s;
  }
};

QString bits(double v) {
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return QString::number(b, 16);
}

// Everything a run leaves that a user or a later run can see, as one text.
QString outcome(Session& s) {
  Engine& e = s.e;
  QString statistics = e.labels[Lbl3];
  statistics.replace(QRegularExpression(QStringLiteral(R"(\d+(\.\d+)?s  DLL)")), QStringLiteral("s  DLL"));
  QStringList parts = {
      QStringLiteral("X ") + bits(e.regs.Reg[0]),  QStringLiteral("Y ") + bits(e.regs.Reg[1]),
      QStringLiteral("R2 ") + bits(e.regs.Reg[2]), QStringLiteral("XInt ") + QString::number(e.regs.IReg[0]),
      QStringLiteral("steps ") + QString::number(e.run.StepCnt) + QLatin1Char('+') + QString::number(e.run.StepSum),
      QStringLiteral("PgPt ") + QString::number(e.run.PgPt), QStringLiteral("EndPt ") + QString::number(e.run.EndPt),
      QStringLiteral("end ") + s.end(),           QStringLiteral("calls ") + QString::number(e.run.CallN),
      QStringLiteral("cursor ") + QString::number(s.view.cursor),
      QStringLiteral("yields ") + QString::number(e.yieldCount()),
      QStringLiteral("pending ") + QChar(e.arith.Ch4PM) + QChar(e.arith.Ch4XD) + QString::number(e.arith.CNo),
      QStringLiteral("Lbl2 ") + e.labels[Lbl2],   QStringLiteral("Lbl3 ") + statistics,
      QStringLiteral("Lbl4 ") + e.labels[Lbl4],   QStringLiteral("report ") + e.mem.TxtMText[0],
      QStringLiteral("printed ") + s.printed.join(QLatin1Char('|'))};
  for (int k = 1; k <= e.run.CallN && k < static_cast<int>(e.run.CallStk.size()); ++k)
    parts << QString::number(e.run.CallStk[static_cast<size_t>(k)]);
  return parts.join(QLatin1Char('\n'));
}

template <typename T>
QString firstDifference(const char* name, const std::vector<T>& a, const std::vector<T>& b) {
  for (size_t i = 0; i < a.size(); ++i)
    if (std::memcmp(&a[i], &b[i], sizeof(T)) != 0)
      return QStringLiteral("%1[%2]: %3 / %4").arg(QLatin1String(name)).arg(i).arg(double(a[i])).arg(double(b[i]));
  return QString();
}

struct Result {
  QString text;
  Memories memories;
};

Result runOnce(const RunCase& setup, bool decoded) {
  Session s(setup.program);
  Engine& e = s.e;
  e.decodedRun = decoded;
  e.settings().OtCnt = setup.otCnt;
  for (auto [k, v] : setup.nCells) e.mem.NMem[static_cast<size_t>(k)] = v;
  for (auto [k, v] : setup.xCells) e.mem.XMem[static_cast<size_t>(k)] = v;
  for (auto [k, v] : setup.mCells) e.mem.MMem[static_cast<size_t>(k)] = v;
  int yields = 0;
  e.onYield = [&] {
    if (++yields >= setup.escAt) e.EscKey();
  };
  s.f11();
  for (int r = 0; r < kResumes && e.run.lastEnd == EndKind::HLT; ++r) s.f11();
  return {outcome(s), e.mem};
}

void expectSameRuns(const RunCase& setup) {
  const Result cached = runOnce(setup, true);
  const Result reference = runOnce(setup, false);
  const std::string program = setup.program.toStdString();
  ASSERT_EQ(cached.text.toStdString(), reference.text.toStdString()) << program << "  OtCnt " << setup.otCnt;
  for (const QString& d : {firstDifference("M", cached.memories.MMem, reference.memories.MMem),
                           firstDifference("N", cached.memories.NMem, reference.memories.NMem),
                           firstDifference("X", cached.memories.XMem, reference.memories.XMem)})
    ASSERT_TRUE(d.isEmpty()) << program << ": " << d.toStdString();
}

}  // namespace

TEST(DecodedRun, GeneratedProgramsRunAsReadOneByOne) {
  Fuzzer fuzz;
  const int programs = fuzzPrograms();
  for (int n = 0; n < programs; ++n) {
    expectSameRuns(fuzz.next());
    if (HasFatalFailure()) return;
  }
}

TEST(DecodedRun, HotLoopsRunAsReadOneByOne) {
  const char* const programs[] = {
      "0n1 3000 :L1 LN1I_ G1 _",
      "0n1 0n2 :L1 3000 LN1I_ N1 D d ni2 G1 _ N2",
      "0m1 :L1 20 LM1I_ M1 mM1 G1 _ 0n9 0m1 :L2 20 LM1I_ MM1 ni9 G2 _",
      "0n1 :L1 3000 LN1I_ C2 G1 :L2 1 ni3 R _ N3",
      "1 n1 :L1 N1 zN1<=_ 2 ni1 N1 Z>1 G1 5 Z=_ x1 _",
      // Entered in the middle first: the body is decoded out of its order.
      "0n3 G2 :L1 1 ni1 :L2 2 ni2 1500 LN3I_ G1 _ N1",
      // Cell numbers through M cells, also one out of range at the end.
      "0m1 3 m2 :L1 1000 LM1I_ M1 nM1 NM1 xM2 mI2 G1 _ 20051 m1 NM1",
      // A call through a cell and a return whose targets change every pass.
      "0m1 2 m2 :L1 300 LM1I_ CM2 C6 G1 _ N5 E :L2 3 m2 1 ni5 G6 :L3 2 m2 2 ni5 :L6 R",
  };
  for (const char* p : programs) {
    for (int otCnt : {1, 3, 500}) {
      RunCase setup;
      setup.program = QString::fromLatin1(p);
      setup.otCnt = otCnt;
      setup.escAt = 3;
      expectSameRuns(setup);
    }
  }
}

TEST(DecodedRun, ErrorsOfShortWaysAreReportedByTheirHandlers) {
  const struct {
    const char* program;
    const char* report;
  } cases[] = {
      {"0 d", "1 / 0"},
      {"G7", "None  :L"},
      {"C7", "None :L"},
      {"R", "None Return Position"},
      {"1E300 D", "ErrNmbr = 6"},
      {"2147483647 m1 MI1", "ErrNmbr = 6"},
      {"1.7E308 n1 1.7E308 n0 0 LN1*_", "ErrNmbr = 6"},
  };
  for (const auto& c : cases) {
    RunCase setup;
    setup.program = QString::fromLatin1(c.program);
    expectSameRuns(setup);
    Session s(setup.program);
    s.f11();
    EXPECT_TRUE(s.e.mem.TxtMText[0].contains(QString::fromUtf8(c.report))) << c.program;
  }
}

TEST(DecodedRun, TextNeverReachedIsNeverDecoded) {
  Session s(QStringLiteral("C1 C1 E k :L1 6 R k"));
  s.f11();
  EXPECT_EQ(s.end(), "E");
  EXPECT_EQ(s.X(), 6);
  // A command is decoded when it is read again: "6" and "R" (the calls
  // land after ":L1"); each "C1" and "E" is read once; no "k" is read.
  EXPECT_EQ(s.e.run.decoded.decodedCount(), 2);
}

// The user edits the text while the run is halted; the resume runs the new
// text, also where the old one had been decoded.
TEST(DecodedRun, TextEditedDuringAHaltIsDecodedAgain) {
  const struct {
    const char* before;
    const char* after;
    double n1;   // after the second halt
  } cases[] = {
      {":L1 7 ni1 , G1", ":L1 8 ni1 , G1", 15},        // same length
      {":L1 7 ni1 , G1", ":L1 7 ni1 , G2 :L2 2 ni1 ,", 9},   // longer, with a new label
      // A jump that ran many times, to a label that moves in a text of the same length.
      {"0n2 :L1 1 ni1 9 LN2I_ G1 _ , G1", "0n2 1 :L1 ni1 9 LN2I_ G1 _ , G1", 19},
  };
  for (const auto& c : cases) {
    for (bool decoded : {true, false}) {
      Session s(QString::fromLatin1(c.before));
      s.e.decodedRun = decoded;
      s.f11();
      ASSERT_EQ(s.end(), "HLT") << c.before;
      s.view.text = QString::fromLatin1(c.after);
      s.e.TextChanged();
      s.f11();
      EXPECT_EQ(s.end(), "HLT") << c.after;
      EXPECT_EQ(s.e.mem.NMem[1], c.n1) << c.after << (decoded ? " cached" : " read");
    }
  }
}

// A digit exit skips into the middle of a number that was decoded whole:
// the rest of its digits are a number of their own.
TEST(DecodedRun, DigitSkipIntoANumber) {
  const QString program = QStringLiteral("0 n3 :L1 N3 Z=1 123456789012345 ni2 1 ni3 LN4I_ G1 _");
  for (bool decoded : {true, false}) {
    Session s(program);
    s.e.decodedRun = decoded;
    s.f11();
    EXPECT_EQ(s.end(), "PgEnd");
    EXPECT_EQ(s.e.mem.NMem[2], 123456789012345.0 + 12345.0) << decoded;
  }
}

// "#OtCnt" changes the step block in the middle of a run.
TEST(DecodedRun, StepBlockChangedMidRun) {
  for (bool decoded : {true, false}) {
    Session s(QStringLiteral("3#OtCnt 1 2 3 4 5 6 7 8 9 10"));
    s.e.decodedRun = decoded;
    s.f11();
    EXPECT_EQ(s.e.settings().OtCnt, 3);
    EXPECT_EQ(s.e.run.StepSum, 12) << decoded;
    EXPECT_EQ(s.e.run.StepCnt, 0) << decoded;
    EXPECT_TRUE(s.e.labels[Lbl3].endsWith(QStringLiteral("VB12"))) << s.e.labels[Lbl3].toStdString();
  }
}

// "u;" rewrites the native engine's image of the program; the text the host
// decodes from stays the one in the text box.
TEST(DecodedRun, NativeRewriteLeavesTheHostText) {
  ASSERT_TRUE(kLibraryFolderSet);
  Session s(QStringLiteral("1 u;99\r\n:L1 55 m1"));
  s.e.StartDLL();
  ASSERT_EQ(s.end(), "PgEnd") << s.e.mem.TxtMText[0].toStdString();
  EXPECT_EQ(s.e.mem.MMem[1], 99);
  // The host starts at the label, past the command it does not have.
  s.e.mem.MMem[1] = 0;
  s.e.settings().PgStP = 1;
  s.view.cursor = static_cast<int>(s.view.text.indexOf(QLatin1Char(':')));
  s.f11();
  ASSERT_EQ(s.end(), "PgEnd") << s.e.mem.TxtMText[0].toStdString();
  EXPECT_EQ(s.e.mem.MMem[1], 55);
}
