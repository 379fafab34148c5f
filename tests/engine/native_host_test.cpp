// Runs with the native engine (F12): the return codes the host serves, the
// commands it runs for the engine, halts and resumes across both engines,
// error reports, a missing library, and the same programs under both engines.

#include "support/session.h"

#include "base/numtext.h"
#include "native/nkv_abi.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace zepta;
using zepta::test::Session;

namespace {

// The test program does not live beside libnkv.so; the engine also looks in
// the folder of this variable.
const bool kLibraryFolderSet = qputenv(NkvLibrary::kFolderVariable, QByteArray(ZEPTA_NKV_DIR));

Session& f12(Session& s) {
  s.e.StartDLL();
  return s;
}

// n one-digit numbers, each one command.
QString numbers(int n) {
  QString text;
  for (int i = 1; i <= n; ++i) text += QString::number(i % 10) + QLatin1Char(' ');
  return text;
}

double nativeXMem(const Session& s, int k) {
  long double v = 0;
  std::memcpy(&v, reinterpret_cast<const unsigned char*>(s.e.native.EXMem.data()) + nkv::kExtendedBytes * k,
              nkv::kExtendedBytes);
  return static_cast<double>(v);
}

}  // namespace

TEST(NativeHost, LibraryFolderIsKnown) { EXPECT_TRUE(kLibraryFolderSet); }

TEST(NativeHost, OutputCodesAndEnds) {
  const struct {
    const char* program;
    QStringList printed;
    const char* end;
    const char* statistics;   // end of Lbl3
  } cases[] = {
      {"1 2 3", {" 3 "}, "PgEnd", "DLL3  VB0"},
      {"  \r\n ", {" .001 "}, "PgEnd", "DLL0  VB0"},   // X starts at 0.001
      {"5'6'7", {" 5 ", " 6 ", " 7 "}, "PgEnd", "DLL5  VB2"},
      {"5`", {" 5 "}, "PgEnd", "DLL2  VB1"},
      {"12 E 5", {}, "E", "DLL2  VB0"},
      {"1 2:E 3", {" 2 "}, "PgEnd", "DLL2  VB0"},
  };
  for (const auto& c : cases) {
    Session s(QString::fromUtf8(c.program));
    f12(s);
    EXPECT_EQ(s.printed, c.printed) << c.program;
    EXPECT_EQ(s.end(), c.end) << c.program;
    EXPECT_TRUE(s.e.labels[Lbl3].startsWith(QString::fromLatin1(c.end) + QStringLiteral(" (DLL)  ")))
        << c.program << ": " << s.e.labels[Lbl3].toStdString();
    EXPECT_TRUE(s.e.labels[Lbl3].endsWith(QString::fromLatin1(c.statistics)))
        << c.program << ": " << s.e.labels[Lbl3].toStdString();
    EXPECT_EQ(s.e.run.PgON, zepta::ProgramOn::Idle);
    EXPECT_EQ(s.e.run.DLLSt, zepta::EngineInUse::None);
  }
}

TEST(NativeHost, LabelsDataTextAndCursor) {
  Session shown(QStringLiteral("7.5`"));
  f12(shown);
  EXPECT_EQ(shown.e.labels[Lbl2], QStringLiteral("7  7.5"));
  // The first line goes into an empty data text without a line break.
  Session data(QStringLiteral("5\"6\""));
  f12(data);
  EXPECT_EQ(data.bench.data.wholeText(), QStringLiteral("5\r\n6"));
  EXPECT_EQ(data.e.labels[Lbl2], QStringLiteral("6"));
  Session endMark(QStringLiteral("12 E 5"));
  f12(endMark);
  EXPECT_EQ(endMark.view.cursor, 3);   // in front of the "E"
  Session empty(QStringLiteral(":E 5"));
  f12(empty);
  EXPECT_TRUE(empty.printed.isEmpty());
  EXPECT_EQ(empty.end(), "");
}

TEST(NativeHost, CharactersArriveAsTheirLowByte) {
  Session s(QStringLiteral("\u0131\u0132"));   // low bytes "1" and "2"
  f12(s);
  EXPECT_EQ(s.X(), 12);
}

TEST(NativeHost, StartAtTheCursor) {
  const struct {
    int cursor;
    double y;
  } cases[] = {{0, 7}, {1, 0.001}};   // at 0 the engine position is -1
  for (const auto& c : cases) {
    Session s(QStringLiteral("7 8"));
    s.bench.working.PgStP = 1;
    s.view.cursor = c.cursor;
    f12(s);
    EXPECT_EQ(s.X(), 8) << c.cursor;
    EXPECT_EQ(s.Y(), c.y) << c.cursor;
  }
}

TEST(NativeHost, XBeyondTheDoubleRange) {
  Session above(QStringLiteral("1E400"));
  f12(above);
  EXPECT_EQ(above.X(), 0.001);   // the previous value stays
  EXPECT_EQ(above.e.labels[Lbl4], QStringLiteral(" +- 10^+308 < tmp(DLL)"));
  Session below(QStringLiteral("1E-400"));
  f12(below);
  EXPECT_EQ(below.X(), 0);
  EXPECT_EQ(below.e.labels[Lbl4], QStringLiteral("tmp(DLL) < +- 10^-308  -->  tmp(VB) = 0"));
}

TEST(NativeHost, ErrorReports) {
  const struct {
    const char* program;
    QStringList printed;
    int cursor;
  } cases[] = {
      {"5 k", {"Error    k [6B]   Non Code", "ErPt=3  [DLL]"}, 2},
      {"1/0=", {"Error     / 0", "ErPt=4  [DLL]"}, 3},
      {"1 G7", {"Error    None :L ", "ErPt=3  [DLL]"}, 2},
      {"1 C7", {"Error    None :L", "ErPt=3  [DLL]"}, 2},
      {"2 R", {"Error    None Return Position", "ErPt=3  [DLL]"}, 2},
      {"1)", {"Error    None  [ or (", "ErPt=2  [DLL]"}, 1},
      {"5n2051", {"Error    Extent Over   NX  0 <= X <= 2050", "ErPt=6  [DLL]"}, 5},
      {"5 Mk", {"Error    M__   k [6B]", "ErPt=4  [DLL]"}, 3},   // no operand: "_"
      // A command the host runs for the engine reports as the host does.
      {"5 P", {" P_", "ErPt=3  [EXE]"}, 2},
      {"5 @q", {" @_", "ErPt=4  [EXE]"}, 3},
  };
  for (const auto& c : cases) {
    Session s(QString::fromUtf8(c.program));
    f12(s);
    EXPECT_EQ(s.end(), "Error") << c.program;
    EXPECT_EQ(s.printed, c.printed) << c.program;
    EXPECT_EQ(s.view.cursor, c.cursor) << c.program;
    EXPECT_EQ(s.e.mem.TxtMText[0], c.printed.join(QStringLiteral("\r\n"))) << c.program;
    EXPECT_EQ(s.e.run.PgON, zepta::ProgramOn::Idle);
  }
}

TEST(NativeHost, ErrorWordsAreKeptAndTheNextStartClearsThePicture) {
  Session s(QStringLiteral("1/0="));
  f12(s);
  EXPECT_EQ(s.e.native.EngErr[100], 0);
  EXPECT_EQ(s.e.native.EngErr[101], 4);
  EXPECT_EQ(s.e.run.StopCode, zepta::kStopErrorShown);
  s.view.text = QStringLiteral("3");
  f12(s);
  EXPECT_EQ(s.e.picture().lines().size(), 1u);
  EXPECT_EQ(s.printed.last(), QStringLiteral(" 3 "));
}

TEST(NativeHost, CommandsHandedToTheHost) {
  const struct {
    const char* program;
    QStringList printed;
    double x, y;
  } cases[] = {
      {"3 @h' 4 @h'", {"3[H]", "4[H]", " 4 "}, 4, 3},
      {"3 @S", {" 1 "}, 1, 3},   // the engine pushes its X and loads the host's value
      {"0 P5;abc\r\n 7", {"abc", " 7 "}, 7, 0},
  };
  for (const auto& c : cases) {
    Session s(QString::fromUtf8(c.program));
    f12(s);
    EXPECT_EQ(s.end(), "PgEnd") << c.program << ": " << s.e.mem.TxtMText[0].toStdString();
    EXPECT_EQ(s.printed, c.printed) << c.program;
    EXPECT_EQ(s.X(), c.x) << c.program;
    EXPECT_EQ(s.Y(), c.y) << c.program;
    EXPECT_EQ(s.e.regs.EngStat[nkv::kStatHandedChar], 0);
  }
}

TEST(NativeHost, HaltAndResumeInTheEngineThatHalted) {
  // {first key, resume key, engine tag at the end}
  const struct {
    bool startNative, resumeNative;
    const char* tag;
  } cases[] = {{true, true, "(DLL)"}, {true, false, "(DLL)"}, {false, true, "(VB)"}};
  for (const auto& c : cases) {
    Session s(QStringLiteral("1,2"));
    c.startNative ? f12(s) : s.f11();
    EXPECT_EQ(s.end(), "HLT");
    EXPECT_EQ(s.e.labels[Lbl2], QStringLiteral("1  1  ReOpen --> F11, F12"));
    EXPECT_TRUE(s.e.labels[Lbl3].startsWith(QStringLiteral("HLT 2  "))) << s.e.labels[Lbl3].toStdString();
    EXPECT_EQ(s.view.cursor, 1);
    c.resumeNative ? f12(s) : s.f11();
    EXPECT_EQ(s.end(), "PgEnd");
    EXPECT_EQ(s.printed, QStringList{" 2 "});
    EXPECT_EQ(s.Y(), 1);
    EXPECT_TRUE(s.e.labels[Lbl3].startsWith(QStringLiteral("PgEnd ") + QString::fromLatin1(c.tag)))
        << s.e.labels[Lbl3].toStdString();
  }
}

TEST(NativeHost, NativeHaltState) {
  Session s(QStringLiteral("1 2,3 4"));
  f12(s);
  EXPECT_EQ(s.e.run.HaltReason, Halt::DllCode);
  EXPECT_EQ(s.e.regs.EngStat[nkv::kStatHaltCode], nkv::kHaltNativeComma);
  // Pending state of the engine survives the halt in the shared arrays.
  s.view.text = QStringLiteral("2*(3,+4)=");
  s.e.ForcedStopKey();
  f12(s);
  f12(s);
  EXPECT_EQ(s.X(), 14);
}

TEST(NativeHost, TextEditedDuringAHaltIsReadAgain) {
  Session s(QStringLiteral("1,2"));
  f12(s);
  s.view.text = QStringLiteral("1,7");
  s.e.TextChanged();
  f12(s);
  EXPECT_EQ(s.X(), 7);
  EXPECT_EQ(s.Y(), 1);
}

// The engine keeps what it decoded in the program's image from call to
// call; a new run builds the image anew, so an edited loop runs as edited.
TEST(NativeHost, NextRunDecodesTheEditedText) {
  Session s(QStringLiteral("0m1 0m2 :L1 20 LM1I_ 5 mi2 G1 _ M2"));
  f12(s);
  s.view.text = QStringLiteral("0m1 0m2 :L1 20 LM1I_ 6 mi2 G1 _ M2");
  s.e.TextChanged();
  f12(s);
  EXPECT_EQ(s.printed, (QStringList{QStringLiteral(" 100 "), QStringLiteral(" 120 ")}));
}

// A loop decoded before a halt runs as edited after it.
TEST(NativeHost, LoopEditedDuringAHaltRunsAsEdited) {
  Session s(QStringLiteral("0m2 C1 , C1 M2 E :L1 0m1 :L3 20 LM1I_ 5 mi2 G3 _ R"));
  f12(s);
  ASSERT_EQ(s.e.mem.MMem[2], 100);
  s.view.text = QStringLiteral("0m2 C1 , C1 M2 E :L1 0m1 :L3 20 LM1I_ 6 mi2 G3 _ R");
  s.e.TextChanged();
  f12(s);
  EXPECT_EQ(s.X(), 220);
}

TEST(NativeHost, EscHaltsAndResumesWithoutLosingACommand) {
  Session s(numbers(30000) + QStringLiteral("42"));
  int presses = 0;
  s.view.onEvents = [&] {
    if (presses++ == 0) s.e.EscKey();
  };
  f12(s);
  EXPECT_EQ(s.end(), "HLT");
  EXPECT_EQ(s.e.run.HaltReason, Halt::DllFrmKey);
  EXPECT_TRUE(s.e.labels[Lbl2].endsWith(QStringLiteral("  ReOpen --> F11, F12")));
  s.f11();
  EXPECT_EQ(s.end(), "PgEnd");
  EXPECT_EQ(s.X(), 42);
  EXPECT_EQ(s.e.regs.IReg[nkv::kIRegStepCount] + s.e.regs.Reg[nkv::kRegStepTotal], 30001);
}

TEST(NativeHost, KeysDuringANativeRun) {
  Session busy(numbers(30000));
  busy.view.onEvents = [&] { busy.e.StartDLL(); };
  f12(busy);
  EXPECT_EQ(busy.e.labels[Lbl4], "Program Execute");
  EXPECT_EQ(busy.end(), "PgEnd");

  Session stopped(numbers(30000));
  stopped.view.onEvents = [&] { stopped.e.ForcedStopKey(); };
  f12(stopped);
  EXPECT_EQ(stopped.end(), "PgOFF");
  EXPECT_TRUE(stopped.e.labels[Lbl3].startsWith(QStringLiteral("PgOFF (DLL)  ")));
  EXPECT_TRUE(stopped.printed.isEmpty());
}

TEST(NativeHost, OneYieldPerStepBlock) {
  Session s(numbers(5000));
  s.bench.working.OtCnt = 500;
  f12(s);
  // Ten blocks, and the two yields of the end of a run.
  EXPECT_EQ(s.e.yieldCount(), 12u);
  EXPECT_TRUE(s.e.labels[Lbl3].endsWith(QStringLiteral("DLL5000  VB0")));
}

TEST(NativeHost, MissingLibraryOrEntryIsAReport) {
  const struct {
    const char* file;
    const char* loaderSays;
  } cases[] = {{"libnkv-absent.so", "libnkv-absent.so"}, {"libm.so.6", "SbDl"}};
  for (const auto& c : cases) {
    Session s(QStringLiteral("1 2"));
    s.e.nkvLibrary.setFileName(QString::fromLatin1(c.file));
    f12(s);
    EXPECT_EQ(s.end(), "Error") << c.file;
    EXPECT_EQ(s.printed.value(0), QStringLiteral("File not found")) << c.file;
    EXPECT_EQ(s.printed.value(1), QStringLiteral("ErrNmbr = 53")) << c.file;
    EXPECT_TRUE(s.e.labels[Lbl2].contains(QString::fromLatin1(c.loaderSays))) << s.e.labels[Lbl2].toStdString();
    EXPECT_EQ(s.e.run.PgON, zepta::ProgramOn::Idle);
    // The next run looks again.
    s.e.nkvLibrary.setFileName(QString::fromLatin1(NkvLibrary::kFileName));
    f12(s);
    EXPECT_EQ(s.end(), "PgEnd");
    EXPECT_EQ(s.X(), 2);
  }
}

TEST(NativeHost, GraphCodesWithoutGraphsAreReported) {
  Session s(QStringLiteral("1 gP"));
  s.e.seams.graph = nullptr;
  f12(s);
  EXPECT_EQ(s.printed, (QStringList{"Error    g [67]   Non Code", "ErPt=3  [DLL]"}));
}

namespace {

// The program ends normally under both engines and draws the same pixels.
void expectSamePicture(const char* program) {
  Session host(QString::fromLatin1(program));
  host.f11();
  Session native(QString::fromLatin1(program));
  f12(native);
  EXPECT_EQ(host.end(), "PgEnd") << program << host.e.mem.TxtMText[0].toStdString();
  EXPECT_EQ(native.end(), "PgEnd") << program << native.e.mem.TxtMText[0].toStdString();
  EXPECT_TRUE(host.bench.picture.image() == native.bench.picture.image()) << program;
}

}  // namespace

TEST(NativeHost, GraphsAreTheSameUnderBothEngines) {
  const char* const programs[] = {
      "2gLx 1gLy 255gc gSL 0n1 :L2 100 LN1I_ N1/50= gx N1*N1/10000= gy gP G2 _ gE",
      "1gLx 1gLy 1gLz 30gRx 20gRy 10gRz 65280gc gsL 0n1 :L2 100 LN1I_ N1/100= gx N1*N1/10000= gy N1/200= gz gp G2 _ gE",
      "3gLC 1gLx 1gLy gSL 1gx 1gy 5gC gP gE",
      "2gLx 1gLy gSL 1gx 1gy gP 3gLx gsL 2gx gP gE 1gx gP",
  };
  for (const char* program : programs) expectSamePicture(program);
  Session bad(QStringLiteral("16 gC"));
  f12(bad);
  EXPECT_EQ(bad.printed.value(0), "Error    16Color(0~15) ");
}

// Graph registers hold any double: colours are held to the 24-bit range and
// points far outside the picture, or at infinity, draw nothing.
TEST(NativeHost, GraphsOfAnyRegisterValue) {
  const struct {
    const char* colour;
    QColor drawn;
  } colours[] = {{"-1", Qt::black}, {"9007199254740993", Qt::white}, {"1E300", Qt::white}, {"255.4", Qt::red}};
  for (const auto& c : colours) {
    Session s(QStringLiteral("1gLx 1gLy gS 0gx 0gy %1gc gP gE").arg(QLatin1String(c.colour)));
    f12(s);
    const QImage& image = s.bench.picture.image();
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), c.drawn) << c.colour;
  }
  const char* const far[] = {
      "3#PGrSz 1E30gy gS gp gE",
      "3#PGrSz 1E51gLx 1E51gLy 1E51gLz gsL -1.79E308 gx gp 1.79E308 gy gp gE",
      "1E308gLx 1E308gLy gSL 1gx gP gE",
      "1E308gLx 1E308gLy 1E308gLz gsL 1gz gp gE",
  };
  for (const char* program : far) expectSamePicture(program);
}

TEST(NativeHost, GraphSegments) {
  const struct {
    const char* program;
    QStringList printed;
    std::vector<int32_t> codes;
  } cases[] = {
      {"gS 5 gE 7", {" 7 "}, {nkv::kRcSegment, nkv::kRcSegmentEnd}},
      {"gs 5 gP gE 7", {" 7 "}, {nkv::kRcSegment3D, nkv::kRcPlot2D, nkv::kRcSegmentEnd}},
      {"gS 3 @h' gE", {"3[H]", " 3 "}, {nkv::kRcSegment, nkv::kRcSegmentEnd}},
      {"1 gE", {"Error    None gS", "ErPt=3  [DLL]"}, {}},
      {"1 gS 2", {"Error    None gE", "ErPt=3  [DLL]"}, {}},
      {"gS 1 J gE", {" gS[gs]~gE  Between    Non Code", "ErPt=6  [EXE]"}, {nkv::kRcSegment}},
      {"gS 1 k gE", {"Error    k [6B]   Non Code", "ErPt=6  [DLL]"}, {nkv::kRcSegment}},
      // A second frame inside a segment starts a new segment from where it stands.
      {"gS gS gE 7", {" 7 "}, {nkv::kRcSegment, nkv::kRcSegment, nkv::kRcSegmentEnd}},
      {"gS 1 gsL 2 gE 3", {" 3 "}, {nkv::kRcSegment, nkv::kRcSegment3DLabel, nkv::kRcSegmentEnd}},
      {"gS 1 gS 2 k gE", {"Error    k [6B]   Non Code", "ErPt=11  [DLL]"}, {nkv::kRcSegment, nkv::kRcSegment}},
  };
  for (const auto& c : cases) {
    Session s(QString::fromUtf8(c.program));
    // Records the codes; a segment that never ends stops the run.
    struct Recorder : GraphSeam {
      Session& session;
      std::vector<int32_t> codes;
      explicit Recorder(Session& r) : session(r) {}
      void GrphTr() override {}
      void DllGrphTr(int32_t code) override {
        codes.push_back(code);
        if (codes.size() > 10) session.e.run.StopCode = 1;
      }
    } recorder(s);
    std::vector<int32_t>& codes = recorder.codes;
    s.e.seams.graph = &recorder;
    f12(s);
    EXPECT_EQ(s.printed, c.printed) << c.program;
    EXPECT_EQ(codes, c.codes) << c.program;
    if (s.end() == "PgEnd") {
      EXPECT_EQ(s.e.run.GrfTr, 0) << c.program;
    }
  }
}

// ---------------------------------------------------------------------------
// The same programs under both engines

namespace {

// Programs of the language core whose values are exact in double precision
// or round the same from extended precision, and that use no rule in which
// the engines differ. Each starts with two numbers so that the different
// start values of X do not reach Y.
const char* const kCorpus[] = {
    "0 0 1 2+3=", "0 0 7- 2=", "0 0 3-5=", "0 0 6*7=", "0 0 22/7=", "0 0 1/4=", "0 0 3+4*5=",
    "0 0 2*(3+4)=", "0 0 [1+2]*[3+4]=", "0 0 ((2+3)*(4-1))=", "0 0 10/4*2=", "0 0 1+2+3+4+5=",
    "0 0 100- 1- 2- 3=", "0 0 2*3+4*5=", "0 0 8/2/2=", "0 0 1.5*4=", "0 0 0.25+0.5=", "0 0 -3*-4=",
    "0 0 12.5+3.25=", "0 0 1E3*2=", "0 0 2.5E-2*4=", "0 0 hFF+1=", "0 0 b101*3=", "0 0 5 6 7",
    "0 0 (((1+1)*2)+3)*4=", "0 0 1/3=", "0 0 2/3*3=", "0 0 1 2 3 + 4 * (5 - 6) =",
    // memories
    "0 0 5n3 N3", "0 0 7n3 2ni3 N3", "0 0 7n3 2nd3 N3", "0 0 7n3 NI3 NI3 N3", "0 0 7n3 ND3 N3",
    "0 0 3m0 4m1 M0+M1=", "0 0 5m2 MI2 MI2 M2", "0 0 5m2 2mi2 M2", "0 0 5m2 2md2 M2", "0 0 4n1 9x4 XN1",
    "0 0 6x0 3xi0 X0", "0 0 2n0 5nC0 N0", "0 0 3m5 7mC5 M5", "0 0 1.5n2 2n3 N2*N3=", "0 0 10m0 M0 m1",
    "0 0 3n7 2m1 NM1 5n8 NN7", "0 0 2.5x1 XI1 XD1 XI1 X1",
    // labels, jumps, calls, loops, tests
    "0 0 0n1 10 :L1 LN1I_ G1 _ N1", "0 0 0n1 0n2 100 :L1 LN1I_ N1 ni2 100 G1 _ N2",
    "0 0 1 C5 2 G9 :L5 3 R :L9 4", "0 0 5 Z>_ 9 _ 7", "0 0 -5 Z>_ 9 _ 7", "0 0 5 Z=_ 9 _ 7",
    "0 0 3n0 3 zN0=_ 1 _ 2", "0 0 3n0 4 zN0=_ 1 _ 2", "0 0 3n0 4 zN0<_ 1 _ 2",
    "0 0 0m1 5 :L2 LM1I_ M1 m2 5 G2 _ M2", "0 0 1n0 C3 C3 G9 :L3 N0 2*=n0 R :L9 N0",
    ";comment\r\n0 0 1 2+;x\r\n3=", "0 0 1 2 :L3 3 :L4 G5 :L5 4", "0 0 0n1 3 :L1 LN1I_ 2 ni2 3 G1 _ N2",
    "0 0 12 m0 M0 M0*=", "0 0 10n1 0 :L1 LN1D1 5 G1 _ 9", "0 0 1 2 E 3",
};

struct Outcome {
  QString end;
  double x, y;
  std::vector<int32_t> m;
  std::vector<double> n, xm;
};

constexpr int kCellsCompared = 20;

Outcome runOnce(const char* program, bool native) {
  Session s(QString::fromUtf8(program));
  native ? f12(s) : s.f11();
  Outcome o{s.end(), s.X(), s.Y(), {}, {}, {}};
  for (int k = 0; k < kCellsCompared; ++k) {
    o.m.push_back(s.e.mem.MMem[static_cast<size_t>(k)]);
    o.n.push_back(s.e.mem.NMem[static_cast<size_t>(k)]);
    o.xm.push_back(native ? nativeXMem(s, k) : s.e.mem.XMem[static_cast<size_t>(k)]);
  }
  return o;
}

}  // namespace

TEST(BothEngines, SameValuesForTheLanguageCore) {
  EXPECT_GE(std::size(kCorpus), 50u);
  for (const char* program : kCorpus) {
    const Outcome host = runOnce(program, false), native = runOnce(program, true);
    EXPECT_NE(host.end, "Error") << program;
    EXPECT_EQ(host.end, native.end) << program;
    EXPECT_EQ(host.x, native.x) << program;
    EXPECT_EQ(host.y, native.y) << program;
    EXPECT_EQ(host.m, native.m) << program;
    EXPECT_EQ(host.n, native.n) << program;
    EXPECT_EQ(host.xm, native.xm) << program;
  }
}

// The rules in which the engines are documented to differ.
TEST(BothEngines, DocumentedDifferences) {
  const struct {
    const char* program;
    double hostX, nativeX;
  } xs[] = {
      {" ", 0.1, 0.001},                        // start value of X
      {"0.1+0.2=", 0.1 + 0.2, 0.3},             // extended precision
      {"7n3 2Ni3 N3", 9, 8},                    // "Ni": host adds X, engine adds 1
      {"5n3 1nI3 N3", 6, 1},                    // "nI": host adds 1, engine stores X
  };
  for (const auto& c : xs) {
    EXPECT_EQ(runOnce(c.program, false).x, c.hostX) << c.program;
    EXPECT_EQ(runOnce(c.program, true).x, c.nativeX) << c.program;
  }
  // "." adds to X; only the host copies X into Y first.
  EXPECT_EQ(runOnce("3 4 .5", false).y, 4);
  EXPECT_EQ(runOnce("3 4 .5", true).y, 3);
  // M cells wrap in the engine; the host reports the overflow.
  EXPECT_EQ(runOnce("2147483647m0 MI0 M0", false).end, "Error");
  EXPECT_EQ(runOnce("2147483647m0 MI0 M0", true).x, -2147483648.0);

  // Each engine has its own X memory.
  Session s(QStringLiteral("9x4"));
  s.f11();
  s.view.text = QStringLiteral("X4");
  f12(s);
  EXPECT_EQ(s.X(), 0);
  EXPECT_EQ(s.e.mem.XMem[4], 9);
}

// Functions under both engines

namespace {

// How many doubles lie between a and b (0: equal).
int64_t ulpsApart(double a, double b) {
  if (a == b) return 0;
  if (std::isnan(a) || std::isnan(b) || std::signbit(a) != std::signbit(b)) return INT64_MAX;
  int64_t ia, ib;
  std::memcpy(&ia, &a, sizeof a);
  std::memcpy(&ib, &b, sizeof b);
  return ia > ib ? ia - ib : ib - ia;
}

// Arguments are written as exact binary fractions so that both engines start
// from the same value.
QString exact(double v) { return QString::number(v, 'f', 10); }

}  // namespace

// The native result rounded to double is within one ulp of the host's, with
// two documented exceptions:
// - The host rounds the results of the arc, logarithm and hyperbolic
//   functions to 15 significant digits. The native result is rounded the same
//   way; both may then still lie one unit of the 15th digit apart where the
//   exact value is close to a rounding boundary (acos(-0.3675003052) =
//   1.947116139171975...) or where the host's double formula loses digits
//   (asinh of a negative X as ln(X + sqrt(X^2 + 1))).
// - With the degree suffix the host turns X into radians in double
//   precision; the rounded argument moves the result by up to |f'(t) t|
//   times two double roundings (tan near 90 degrees: 64 ulps).
// The factorial is compared where the host's double product is exact (n <=
// 22); above, the host rounds at every factor (170! is a few ulps off).
TEST(BothEngines, FunctionsAgreeToOneUlp) {
  for (int n = 0; n <= 22; ++n) {
    const QByteArray program = QStringLiteral("0 0 %1!").arg(n).toUtf8();
    EXPECT_EQ(runOnce(program.constData(), false).x, runOnce(program.constData(), true).x) << n;
  }
  enum class Check { Ulp, Digit15, Degrees };
  struct Function {
    const char* suffix;
    double from, to;  // arguments: 65 exact binary fractions from .. to
    Check check;
    double (*slope)(double);  // Degrees: the derivative at the radian argument
  };
  const Function functions[] = {
      {"s", -3, 3, Check::Ulp, nullptr},
      {"c", -3, 3, Check::Ulp, nullptr},
      {"t", -1.5, 1.5, Check::Ulp, nullptr},
      {"sd", 1, 179, Check::Degrees, [](double t) { return std::cos(t); }},
      {"cd", -89, 89, Check::Degrees, [](double t) { return std::sin(t); }},
      {"td", -89, 89, Check::Degrees, [](double t) { return 1 + std::tan(t) * std::tan(t); }},
      {"at", -8, 8, Check::Digit15, nullptr},
      {"atd", -8, 8, Check::Digit15, nullptr},
      {"as", -0.98, 0.98, Check::Digit15, nullptr},
      {"ac", -0.98, 0.98, Check::Digit15, nullptr},
      {"acd", -0.98, 0.98, Check::Digit15, nullptr},
      {"la", 0.01, 1000, Check::Digit15, nullptr},
      {"le", 0.01, 1000, Check::Digit15, nullptr},
      {"lb", 0.01, 1000, Check::Digit15, nullptr},
      {"hs", 0.5, 20, Check::Digit15, nullptr},
      {"hc", -20, 20, Check::Digit15, nullptr},
      {"ht", 0.5, 20, Check::Digit15, nullptr},
      {"has", -8, 8, Check::Digit15, nullptr},
      {"hac", 1, 100, Check::Digit15, nullptr},
      {"hat", -0.98, 0.98, Check::Digit15, nullptr},
      {"r", 0, 1000, Check::Ulp, nullptr},
      {"d", 0.01, 1000, Check::Ulp, nullptr},
      {"D", -1E3, 1E3, Check::Ulp, nullptr},
      {"^0.5", 0, 100, Check::Ulp, nullptr},
      {"^-3", 0.5, 50, Check::Ulp, nullptr},
      {"^2.5", 0.5, 50, Check::Ulp, nullptr},
  };
  for (const Function& f : functions) {
    for (int k = 0; k <= 64; ++k) {
      const double arg = std::ldexp(std::round(std::ldexp(f.from + (f.to - f.from) * k / 64, 20)), -20);
      const QByteArray program = ("0 0 " + exact(arg) + QLatin1String(f.suffix)).toUtf8();
      const Outcome host = runOnce(program.constData(), false);
      const Outcome native = runOnce(program.constData(), true);
      ASSERT_EQ(host.end, "PgEnd") << program.constData();
      ASSERT_EQ(native.end, "PgEnd") << program.constData();
      switch (f.check) {
        case Check::Ulp:
          EXPECT_LE(ulpsApart(host.x, native.x), 1)
              << program.constData() << ": host " << host.x << ", native " << native.x;
          break;
        case Check::Digit15: {
          const double rounded = RoundSig(native.x, 15);
          const double digit = std::pow(10.0, std::floor(std::log10(std::fabs(rounded))) - 14);
          EXPECT_TRUE(ulpsApart(host.x, rounded) <= 1 || std::fabs(host.x - rounded) <= 1.5 * digit)
              << program.constData() << ": host " << host.x << ", native " << rounded;
          break;
        }
        case Check::Degrees: {
          const double t = arg * M_PI / 180;
          const double moved = std::fabs(f.slope(t) * t) * 0x1p-52;
          EXPECT_LE(std::fabs(host.x - native.x),
                    moved + std::fabs(std::nextafter(host.x, INFINITY) - host.x))
              << program.constData() << ": host " << host.x << ", native " << native.x;
          break;
        }
      }
    }
  }
}
