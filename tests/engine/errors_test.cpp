// Error reports: the lines on the picture box, the cursor, text memory 0.

#include "support/session.h"

#include <gtest/gtest.h>

using zepta::test::Session;

namespace {

// One table row: the program text, the exact lines the run prints, and where the editor cursor
// must stand afterwards. In every row that has an ErPt line, the cursor is ErPt minus one, because
// ErPt counts characters from 1 and the cursor counts from 0.
struct Case {
  const char* program;
  QStringList lines;
  int cursor;
};

}  // namespace

// Each program stops on the first character it cannot read. In "1 2 w" the "w" is the fifth
// character, so the report says ErPt=5 and the cursor stands at 4.
TEST(Errors, ReportLinesOfTheHostInterpreter) {
  // One report line shared by the three rows whose number lies outside the normal double range.
  const QString range = QStringLiteral("E    Extent Over   2.23 * 10^-308 <= x <= 1.79 * 10^+308");
  // The last row runs without error and prints only its final X. It is 23 characters long (11,
  // then CR LF, then 10), so the cursor ends at the end of the text.
  const Case cases[] = {
      {"k", {" k [006B] (6B)   Non Code", "ErPt=1  [EXE]"}, 0},
      {"1 2 w", {" w [0077] (77)   Non Code", "ErPt=5  [EXE]"}, 4},
      {"\t", {" \t [0009] (9)   Non Code", "ErPt=1  [EXE]"}, 0},
      {"あ", {" あ [3042] (82A0)   Non Code", "ErPt=1  [EXE]"}, 0},
      {"😀", {" \uFFFD [D83D] (3F)   Non Code", "ErPt=1  [EXE]"}, 0},
      {"2E+x", {" E+_,  E-_", "ErPt=1  [EXE]"}, 0},
      {"1.7E-308", {" " + range, "ErPt=8  [EXE]"}, 7},   // the reader stands on the number's end
      {"1E-308", {" " + range, "ErPt=6  [EXE]"}, 5},
      {"1.8E308", {" " + range, "ErPt=7  [EXE]"}, 6},
      {"2 hff", {" h_", "ErPt=3  [EXE]"}, 2},
      {":L", {" :L_", "ErPt=2  [EXE]"}, 1},
      {"V", {" V   DLLのとき有効", "ErPt=1  [EXE]"}, 0},
      {"u", {" u   DLLのとき有効", "ErPt=1  [EXE]"}, 0},
      {"R", {" None Return Position", "ErPt=1  [EXE]"}, 0},
      {"1 @", {" @_", "ErPt=3  [EXE]"}, 2},
      {"$", {" $_", "ErPt=1  [EXE]"}, 0},
      {"#OtCn", {" #_", "ErPt=1  [EXE]"}, 0},
      {"3E9 #OtCnt", {" #  Extent Over   -2147483648 <= X <= 2147483647", "ErPt=5  [EXE]"}, 4},
      {"5 :L10001", {"   Extent Over  :LX  0 <= X <= 10000", "ErPt=1  [EXE]"}, 0},
      {"1 ; :L99999\r\n:: :L99999", {" 1 "}, 23},   // comments and "::" hide labels from the scan
  };
  for (const Case& c : cases) {
    Session s(QString::fromUtf8(c.program));
    s.f11();
    EXPECT_EQ(s.printed, c.lines) << c.program;
    EXPECT_EQ(s.view.cursor, c.cursor) << c.program;
  }
}

// The run stops at the "k", so the 8 is never read and X keeps 7. The two report lines are stored
// in text memory 0 joined by CR LF, and the first is drawn at y 25.
TEST(Errors, ReportIsKeptInTextMemoryZeroAndEndsTheRun) {
  Session s(QStringLiteral("7 k 8"));
  s.f11();
  EXPECT_EQ(s.end(), "Error");
  EXPECT_EQ(s.X(), 7);
  EXPECT_EQ(s.e.run.PgON, zepta::ProgramOn::Idle);
  EXPECT_EQ(s.e.run.StopCode, zepta::kStopErrorShown);
  EXPECT_EQ(s.e.mem.TxtMText[0], QStringLiteral(" k [006B] (6B)   Non Code\r\nErPt=3  [EXE]"));
  EXPECT_EQ(s.e.mem.TxtMName[0], QStringLiteral("M0Er.TXT"));
  ASSERT_EQ(s.bench.picture.lines().size(), 2u);
  EXPECT_EQ(s.bench.picture.lines()[0].y, 25);
  EXPECT_EQ(s.bench.picture.lines()[0].color, zepta::PaletteColor(14));
  // The report is drawn in palette colour 14, and afterwards the picture's fore colour is the
  // working one again.
  EXPECT_EQ(s.bench.picture.foreColor(), s.bench.working.PFClr);
}

// A 1 followed by 400 zeros lies beyond the largest double. The report therefore takes the fault
// form: the message, the error number, and an empty line where the ErPt line would be.
TEST(Errors, OverflowIsAFaultReportWithoutPosition) {
  Session s(QStringLiteral("1") + QString(400, QLatin1Char('0')));
  s.f11();
  EXPECT_EQ(s.printed, (QStringList{"Overflow", "ErrNmbr = 6", ""}));
  EXPECT_EQ(s.end(), "Error");
}

TEST(Errors, SecondReportGoesOneLineLowerAndNextStartClears) {
  Session s(QStringLiteral("k"));
  s.f11();
  // Each further report adds its own two lines, one row of 400 below the previous report.
  s.e.LoopError(QStringLiteral("again"));
  const auto& lines = s.bench.picture.lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2].text, " again");
  EXPECT_EQ(lines[2].y, 25 + 400);   // standard window: 0.4 x 1000
  s.view.text = QStringLiteral("5");
  // A new start clears the picture, so only the output of "5" remains.
  s.f11();
  ASSERT_EQ(s.bench.picture.lines().size(), 1u);
  EXPECT_EQ(s.bench.picture.lines()[0].text, " 5 ");
}

TEST(Errors, ReportsBelowTheBoxStartAgainAtTheTop) {
  Session s(QStringLiteral("k"));
  s.f11();
  // The four reports step the row from 25 to 425, 825, 1225 and then 1625.
  for (int i = 0; i < 4; ++i) s.e.LoopError(QStringLiteral("more"));
  EXPECT_EQ(s.e.err.ErrYPt, 1625);
  // The next row would fall below the box, so the picture is cleared and the report is drawn at
  // the top again, leaving just its two lines.
  s.e.LoopError(QStringLiteral("top"));
  EXPECT_EQ(s.e.err.ErrYPt, 25);
  ASSERT_EQ(s.bench.picture.lines().size(), 2u);
  EXPECT_EQ(s.bench.picture.lines()[0].text, " top");
}

TEST(Errors, MessageLineWithoutStop) {
  Session s;
  // ErrCmmn prints the message as given, with no leading space and no ErPt line, yet it still sets
  // the stop code and stores the message in text memory 0.
  s.e.ErrCmmn(QStringLiteral("Database  message"));
  ASSERT_EQ(s.printed, QStringList{"Database  message"});
  EXPECT_EQ(s.e.run.StopCode, zepta::kStopErrorShown);
  EXPECT_EQ(s.e.mem.TxtMText[0], "Database  message");
  s.e.ErrCmmn(QStringLiteral("second"));
  // The second message's line lands at y 525.
  EXPECT_EQ(s.bench.picture.lines().back().y, 525);
}
