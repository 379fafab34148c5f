// Result output: the picture box columns, the labels, the data text box, the
// "@" conversions and the positioned texts.

#include "support/session.h"

#include <gtest/gtest.h>

using namespace zepta;
using zepta::test::Session;

namespace {

// The first report line, or the printed lines, of one run.
struct Printed {
  const char* program;
  QStringList lines;
};

// Each program runs in a fresh Session. Its printed lines must match the expected list exactly, in
// order, and an empty list means nothing may be printed.
void expectPrinted(std::initializer_list<Printed> cases) {
  for (const Printed& c : cases) {
    Session s(QString::fromUtf8(c.program));
    s.f11();
    EXPECT_EQ(s.printed, c.lines) << c.program;
  }
}

}  // namespace

TEST(Output, ApostropheFillsTwoColumnsThenClears) {
  // The program prints 80 numbered lines, 1 to 80, one per loop pass.
  Session s(QStringLiteral("0n1 :L1 80 LN1I_ N1 ' G1 _ E"));
  const double h = s.bench.picture.textHeight(QStringLiteral("A"));
  // Worked example: with a text height h of 50, (2000 - 60) / 50 = 38.8, which truncates to 38,
  // plus 1 gives 39 lines per column.
  const int perColumn = static_cast<int>((2000 - 1.2 * h) / h) + 1;
  // The clearing only happens if 80 lines overflow both columns. With h = 50, two columns hold 78
  // lines, which is less than 80, so the test can run.
  ASSERT_LT(2 * perColumn, 80) << "the test needs more lines than two columns hold";
  s.f11();
  // What stays on the box: the lines after the clearing, from the top of the left column.
  const auto& shown = s.bench.picture.lines();
  // After both columns are full, the box is cleared and only the rest is left on it. With 39 per
  // column that is 80 - 78 = 2 lines, the first being " 79 " at the top left.
  ASSERT_EQ(static_cast<int>(shown.size()), 80 - 2 * perColumn);
  EXPECT_EQ(shown.front().text, QStringLiteral(" %1 ").arg(2 * perColumn + 1));
  EXPECT_EQ(shown.front().x, 0);
  EXPECT_EQ(shown.front().y, 0);
  EXPECT_DOUBLE_EQ(shown[1].y, h);
}

TEST(Output, ColumnsOfTheLinesPrinted) {
  Session s(QStringLiteral("0n1 :L1 40 LN1I_ N1 ' G1 _ E"));
  s.f11();
  const auto& lines = s.bench.picture.lines();
  const double h = s.bench.picture.textHeight(QStringLiteral("A"));
  const int perColumn = static_cast<int>((2000 - 1.2 * h) / h) + 1;
  ASSERT_EQ(static_cast<int>(lines.size()), 40);
  for (int i = 0; i < 40; ++i) {
    const bool right = i >= perColumn;
    EXPECT_EQ(lines[static_cast<size_t>(i)].x, right ? 2000 : 0) << i;
    EXPECT_DOUBLE_EQ(lines[static_cast<size_t>(i)].y, (right ? i - perColumn : i) * h) << i;
  }
}

TEST(Output, LabelsAndConversions) {
  // The "=" and the grave accent each give one label result.
  Session grave(QStringLiteral("7.5= 2.25`"));
  grave.f11();
  EXPECT_EQ(grave.e.labels[Lbl2], "2  2.25");   // XInt of the last number entered
  // "5' 0.5'" prints three lines: one per apostrophe, plus X printed again when the text ends.
  // Rows that stop at " E" get no such extra line. The "~" changes sign ("1~@h" gives FFFFFFFF,
  // "0.5~@t" gives -0h 30m). @A and @U reject codes outside the ranges shown in their messages. In
  // the "@" rows, 0.9999999999999999 prints as 1.000…E0 rather than with a tenth digit, so the
  // rounding carry raises the exponent.
  expectPrinted({
      {"5' 0.5'", {" 5 ", " .5 ", " .5 "}},
      {"65@A' E", {"A"}},
      {"177@A' E", {"ｱ"}},
      {"300@A' E", {"Extent Over  20 <= X <= FF [H]"}},
      {"12354@U' E", {"あ"}},
      {"70000@U' E", {"Extent Over  0020 <= X <= FFFF [H]"}},
      {"255@h' E", {"FF[H]"}},
      {"1~@h' E", {"FFFFFFFF[H]"}},
      {"5@b' E", {"0101[b]"}},
      {"255@b' E", {"11111111[b]"}},
      {"1~@b' E", {QString(32, QLatin1Char('1')) + "[b]"}},
      {"1.5@d' E", {"    1゜30′ 0.00000000″"}},
      {"0.5~@t' E", {"   -0h 30m  0.00000000s"}},
      {"12.5@t' E", {"   12h 30m  0.00000000s"}},
      {"1E51@d' E", {" hour min sec "}},
      {"p>> @' E", {" 3.14159265358979000E0"}},
      {"12345.6> @' E", {" 1.23460000000000000E4"}},
      {"1.5~>> @' E", {"-1.50000000000000000E0"}},
      // Just below a power of ten: the exponent and the carries keep the value.
      {"9.99999999999999E20>> @' E", {" 9.99999999999999000E20"}},
      {"9.99999999999999E20~>> @' E", {"-9.99999999999999000E20"}},
      {"0.9999999999999999>> @' E", {" 1.00000000000000000E0"}},
      {"0.9999999999999999~>> @' E", {"-1.00000000000000000E0"}},
      {"999999999.9999999>> @' E", {" 1.00000000000000000E9"}},
      {"3P2;abc\r\nE", {"abc"}},
      {"5 2P2 E", {}},   // a row alone is only remembered
  });
}

TEST(Output, PositionedText) {
  // Text is placed at 40 units per column and 20 per row. "3P2" puts "abc" at (120, 40), and
  // "4P1J5" puts JMem[5] at (160, 20).
  Session s(QStringLiteral("3P2;abc\r\n4P1J5\r\nE"));
  s.e.mem.JMem[5] = QStringLiteral("five");
  s.f11();
  const auto& lines = s.bench.picture.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "abc");
  EXPECT_EQ(lines[0].x, 120);
  EXPECT_EQ(lines[0].y, 40);
  EXPECT_EQ(lines[1].text, "five");
  EXPECT_EQ(lines[1].x, 160);
  EXPECT_EQ(lines[1].y, 20);
  // Positioned text is drawn in the working PFClr colour. PrntPt ends at 0, so later column output
  // is not moved.
  EXPECT_EQ(lines[0].color, s.bench.working.PFClr);
  EXPECT_EQ(s.e.run.PrntPt, 0);

  // "7m3" stores 7, and "PM3" then takes the row from that memory: 7 × 20 = 140.
  Session fromMemory(QStringLiteral("7m3 2PM3;x\r\nE"));
  fromMemory.f11();
  EXPECT_EQ(fromMemory.bench.picture.lines().at(0).y, 140);

  // An empty text between ";" and CRLF prints nothing and sets the Lbl4 message instead.
  Session empty(QStringLiteral("3P2;\r\nE"));
  empty.f11();
  EXPECT_TRUE(empty.printed.isEmpty());
  EXPECT_EQ(empty.e.labels[Lbl4], "CRLF Before   None Character");
}

TEST(Output, StringMemoryAtTheGraphPosition) {
  // "PJ" draws JMem[3] at the graph position held in GReg[1] and GReg[2]. The y value comes out
  // negated: 0.5 becomes -0.5.
  Session s(QStringLiteral("3PJ E"));
  s.e.mem.JMem[3] = QStringLiteral("label");
  s.e.regs.GReg[1] = 1;
  s.e.regs.GReg[2] = 0.5;
  s.f11();
  const auto& lines = s.bench.picture.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "label");
  EXPECT_EQ(lines[0].x, 1);
  EXPECT_EQ(lines[0].y, -0.5);
  // Axis lengths 0: the graph scale spans 4 units in height, centred on the origin.
  EXPECT_EQ(s.bench.picture.scaleHeight(), 4);
  EXPECT_EQ(s.bench.picture.scaleTop(), -2);
}

TEST(Output, Errors) {
  // Each error prints a message, then ErPt, a 1-based place in the program text. For example, 12
  // is the "h" of "3000000000@h", and 4 is the "A" of "65@A", where the output character is
  // missing. @h and @b accept only values in the signed 32-bit range.
  expectPrinted({
      {"3000000000@h'", {" X @h  Extent Over   -2147483648 <= X <= 2147483647", "ErPt=12  [EXE]"}},
      {"3000000000@b'", {" X @b  Extent Over   -2147483648 <= X <= 2147483647", "ErPt=12  [EXE]"}},
      {"1@x'", {" @_", "ErPt=3  [EXE]"}},
      {"65@A", {" @A_", "ErPt=4  [EXE]"}},
      {"65@h`", {" @h_", "ErPt=4  [EXE]"}},
      {"Pk", {" P_", "ErPt=1  [EXE]"}},
      {"PMk", {" P_ _", "ErPt=1  [EXE]"}},
      {"PM20051;", {" P  Extent Over   MX  0 <= X <= 20050", "ErPt=7  [EXE]"}},
      {"PN2051;", {" P  Extent Over   NX  0 <= X <= 2050", "ErPt=6  [EXE]"}},
      {"100P2;x\r\n", {" Extent Over  [Column]P[Row]  0 <= Column <= 99", "ErPt=6  [EXE]"}},
      {"5P100;x\r\n", {" Extent Over  [Column]P[Row]  0 <= Row <= 99", "ErPt=6  [EXE]"}},
      {"3P2;abc", {" None CRLF", "ErPt=4  [EXE]"}},
      {"3P2J22001", {" P  Extent Over   JX  0 <= X <= 22000", "ErPt=9  [EXE]"}},
      {"22001PJ", {" PJ  Extent Over   JX  0 <= X <= 22000", "ErPt=7  [EXE]"}},
  });
}

TEST(Output, DataTextBox) {
  Session s(QStringLiteral("1.5\" 2\" 3@h\""));
  s.f11();
  EXPECT_EQ(s.bench.data.wholeText(), "\r\n1.5\r\n23[H]");
  EXPECT_EQ(s.e.labels[Lbl2], "2");
  EXPECT_FALSE(s.bench.data.shown);   // the box is not shown by these commands

  // A full box: the lines go to the overflow store, in order.
  Session full(QStringLiteral("7\" 8\" 9\""));
  // TxtEx caps the box at 1000 characters. 996 + "\r\n7" makes 999 and fits, while adding "\r\n8"
  // would make 1002. So 8 and 9 go to DataOvf instead.
  full.bench.working.TxtEx = 1000;
  full.bench.data.setDataText(QString(996, QLatin1Char('x')));
  full.f11();
  EXPECT_EQ(full.bench.data.box, QString(996, QLatin1Char('x')) + "\r\n7");
  EXPECT_EQ(full.bench.data.DataOvf, "\r\n8\r\n9");
  // wholeText joins the box and the overflow store, so the full sequence reads back in order.
  EXPECT_EQ(full.bench.data.wholeText(), QString(996, QLatin1Char('x')) + "\r\n7\r\n8\r\n9");
}

TEST(Output, StatusValues) {
  // "@S" is followed by X reading 0, and the 6 entered before "@W" is left in Y. EngStat[150]
  // reads 1 afterwards.
  Session s(QStringLiteral("5@S 6@W"));
  s.f11();
  EXPECT_EQ(s.X(), 0);
  EXPECT_EQ(s.Y(), 6);
  EXPECT_EQ(s.e.regs.EngStat[150], 1);
  // The first f11 halts at the ",". The second resumes, and @T leaves a non-negative X, with the 1
  // entered before the halt still in Y.
  Session halt(QStringLiteral("1, @T"));
  halt.f11();
  halt.f11();
  EXPECT_GE(halt.X(), 0);
  EXPECT_EQ(halt.Y(), 1);
}
