// The position display, point marks, coordinate boxes, prompts' actions and
// the demonstration graphs, driven without a window. The picture box is
// 800 x 400 pixels: with axis lengths 1 and 1 its scale runs from -4 to 4
// across and from -2 to 2 down, 100 pixels to the unit.

#include "support/session.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zepta;
using zepta::test::Session;

namespace {

// Every test built on this fixture starts with the position display switched on, because the
// constructor calls GrfPtON. A plain Session skips that call, which is what the last part of the
// click test relies on.
struct Display : Session {
  PositionDisplay& pos = bench.position;
  GraphState& st = bench.graphs.state;
  Display() { pos.GrfPtON(); }
  // Reads the current text of label l from the session's label table.
  QString lbl(Label l) const { return e.labels[l]; }
};

// Collects the text of each line drawn on the canvas, so a test can look for a caption without
// knowing where it was drawn.
QStringList texts(const Canvas& b) {
  QStringList out;
  for (const auto& l : b.lines()) out << l.text;
  return out;
}

}  // namespace

// PctrN45 rounds v in place to n significant digits, with halves going away from zero: 2.5 at one
// digit gives 3 and -2.5 gives -3. 987654 at two digits gives 990000, and 0 stays 0.
TEST(Position, PctrN45RoundsToSignificantDigits) {
  const struct {
    double v;
    int n;
    double expected;
  } cases[] = {
      {123.456, 3, 123}, {987654, 2, 990000}, {2.5, 1, 3}, {-2.5, 1, -3},
      {1234.5, 4, 1235}, {-0.00123, 1, -0.001}, {0, 5, 0},
  };
  Session s;
  for (const auto& c : cases) {
    double v = c.v;
    EXPECT_TRUE(s.bench.position.PctrN45(v, c.n));
    // The tolerance is relative to the expected value, so a zero result must match exactly.
    EXPECT_NEAR(v, c.expected, std::fabs(c.expected) * 1e-14) << c.v << " " << c.n;
  }
  double v = 1;
  // Sixteen digits are refused: the call returns false and prints " 15digit" as the first output.
  EXPECT_FALSE(s.bench.position.PctrN45(v, 16));
  EXPECT_EQ(s.printed.value(0), QStringLiteral(" 15digit"));
}

TEST(Position, MouseDisplayRoundsAndSnapsToZero) {
  // Snap thresholds: VXYPtDY = span/200 = 0.02 (y snaps at <=), VXYPtDX =
  // 0.05 (x snaps below); at window state 2 they are 0.008 and 0.02.
  const struct {
    double px, py;
    int digits, windowState;
    const char* lbl3;
  } cases[] = {
      {400, 200, 3, 0, "0   0"},
      {402, 199, 3, 0, "0   0"},
      {400, 198, 3, 0, "0   0"},        // |y| = 0.02: snapped
      {405, 200, 3, 0, "0.05   0"},     // |x| = 0.05: kept
      {402, 199, 3, 2, "0.02   0.01"},
      {733, 100, 2, 0, "3.3   1"},
      {733, 300, 3, 0, "3.33   -1"},
      {0, 399, 3, 0, "-4   -1.99"},
  };
  for (const auto& c : cases) {
    // A fresh fixture for each case keeps the window state and digit settings of one case from
    // leaking into the next.
    Display d;
    d.bench.working.XYPtM = c.digits;
    d.bench.working.WndSt = c.windowState;
    d.pos.mouseMove({c.px, c.py});
    EXPECT_EQ(d.lbl(Lbl3), QString::fromLatin1(c.lbl3)) << c.px << "," << c.py << " state " << c.windowState;
    EXPECT_TRUE(d.st.crossHair);
    // Lbl2 names the axis lengths, which are 1 and 1 unless a program sets them.
    EXPECT_EQ(d.lbl(Lbl2), QStringLiteral("X = 1   Y = 1"));
  }
  // While a program runs the mouse shows the position unrounded; a click rounds.
  Display d;
  // While a program runs, XYPtM = 2 is ignored and 3.33 shows unrounded. The later click rounds
  // with XYPtC = 2, giving 3.3.
  d.e.run.PgON = zepta::ProgramOn::Running;
  d.bench.working.XYPtM = 2;
  d.pos.mouseMove({733, 200});
  EXPECT_EQ(d.lbl(Lbl3), QStringLiteral("3.33   0"));
  d.bench.working.XYPtC = 2;
  d.pos.leftClick({733, 200});
  // Only the prefix is checked, because the rest of Lbl4 carries the picture state shown in the
  // next test.
  EXPECT_TRUE(d.lbl(Lbl4).startsWith(QStringLiteral("3.3  0    ")));
}

TEST(Position, ClickShowsAxesPointerStepAndPictureState) {
  Display d;
  d.bench.working.XYPtC = 3;
  // Pixel (450, 150) maps to (0.5, 0.5). Lbl4 adds the picture state after the rounded point, and
  // Lbl2 adds the default pointer step of 10.
  d.pos.leftClick({450, 150});
  EXPECT_EQ(d.lbl(Lbl2), QStringLiteral("X = 1  Y = 1    Pointer Movement Quantity = 10"));
  EXPECT_EQ(d.lbl(Lbl4), QStringLiteral("0.5  0.5    Picture Dffrnc = 20  倍率 = 1"));

  // Once the session's program has run through f11, a click reports three axis lengths, with Z
  // after X and Y.
  Session space(QStringLiteral("2gLx 3gLy 4gLz gs E gE"));
  space.f11();
  space.bench.position.leftClick({400, 200});
  EXPECT_EQ(space.e.labels[Lbl2], QStringLiteral("X = 2  Y = 3   Z = 4    Pointer Movement Quantity = 10"));

  // Without the display a click shows nothing.
  Session off;
  // This session never called GrfPtON, so neither the click nor the move writes the labels.
  off.bench.position.leftClick({450, 150});
  off.bench.position.mouseMove({450, 150});
  EXPECT_EQ(off.e.labels[Lbl4], QString());
  EXPECT_EQ(off.e.labels[Lbl3], QString());
}

TEST(Position, MarkPrintsBothCoordinatesAndCircles) {
  Display d;
  Canvas& b = d.bench.picture;
  const uint32_t fore = b.foreColor();
  // The x text is drawn at the box point, and the y text sits VPctrNY lower in box units. With a
  // scale height of 4, that offset is 4 / 20 = 0.2, so the y text lands at -0.8.
  d.pos.markPoint({600, 100});   // (2, -1) in box units: the graph point (2, 1)
  const auto& lines = b.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, QStringLiteral(" 2 "));
  EXPECT_EQ(lines[0].x, 2);
  EXPECT_EQ(lines[0].y, -1);
  EXPECT_EQ(lines[1].text, QStringLiteral(" 1 "));
  // VPctrNY = scale height / 20 at window state 0.
  EXPECT_DOUBLE_EQ(lines[1].y, -1 + 4.0 / 20);
  EXPECT_EQ(lines[0].color, d.bench.working.PLClr);
  // VPctrNX = scale width / 500, doubled: radius 0.032 units, 3.2 pixels;
  // the circle's left side, where no text is.
  const QColor mark = ColorFromRef(d.bench.working.PLClr);
  int left = -1;
  // Scanning row 100 rightward from 590 stops at the first pixel in the mark colour, which is the
  // circle's left edge. The radius is 8 / 500 * 2 = 0.032 units, about 3.2 pixels, so the edge
  // should be near 596.8.
  for (int x = 590; x < 600 && left < 0; ++x)
    if (b.image().pixelColor(x, 100) == mark) left = x;
  EXPECT_NEAR(left, 600 - 3.2, 1.0);
  // Marking a point must leave the canvas foreground colour as it found it.
  EXPECT_EQ(b.foreColor(), fore);
}

TEST(Position, RightClickAndOff) {
  Display d;
  // With no file, rightClick(false) reports "None FileData". rightClick(true) describes the
  // picture box: 800 * 400 pixels at 4 bytes each is 1280000 bytes.
  d.pos.rightClick(false);
  EXPECT_EQ(d.lbl(Lbl2), QStringLiteral("None FileData"));
  EXPECT_EQ(d.lbl(Lbl4), QString());
  d.pos.rightClick(true);
  EXPECT_EQ(d.lbl(Lbl2), QStringLiteral("PictureBox"));
  EXPECT_EQ(d.lbl(Lbl4), QStringLiteral("32bit 1280000[B]  800*400[Pixel]  PctrBx"));

  d.pos.GrfXYSet();
  d.pos.mouseMove({450, 150});
  // A shift click switches the display off: both switches go to 0, the cross hair goes away and
  // the labels clear. A second shift click sets GrfPtSw back to 2.
  d.pos.shiftClick();
  EXPECT_EQ(d.st.GrfPtSw, 0);
  EXPECT_EQ(d.st.GrfPSwTxt, 0);
  EXPECT_FALSE(d.st.crossHair);
  EXPECT_EQ(d.lbl(Lbl2), QString());
  EXPECT_EQ(d.lbl(Lbl3), QString());
  EXPECT_EQ(d.bench.picture.scaleWidth(), 4000);
  d.pos.shiftClick();
  EXPECT_EQ(d.st.GrfPtSw, 2);
}

TEST(Position, CoordinateBoxesGiveTheAxisLengths) {
  Session s(QStringLiteral("2gLx 0.5gLy 3gLz"));
  s.f11();
  PositionDisplay& pos = s.bench.position;
  const auto& g = s.e.regs.GReg;
  // GrfXYSet fills the text boxes from the axis lengths. The scale height follows Ly: 4 times 0.5
  // gives 2.
  pos.GrfXYSet();
  EXPECT_EQ(s.bench.graphs.state.TXYZ[0], QStringLiteral("2"));
  EXPECT_EQ(s.bench.graphs.state.TXYZ[1], QStringLiteral("0.5"));
  EXPECT_DOUBLE_EQ(s.bench.picture.scaleHeight(), 2);

  // Box 0 holds the X length, stored in GReg[4]. The sign and the trailing words are dropped, so
  // "-3 units" stores 3.
  pos.coordinateChanged(0, QStringLiteral("-3 units"));
  EXPECT_EQ(g[4], 3);
  EXPECT_EQ(s.e.labels[Lbl2], QStringLiteral("X = 3   Y = 0.5"));
  // An unusable X entry ("0", an empty box or "abc") resets both X and Y to 1. Y is set back to
  // 0.5 after each pass so the next pass shows the reset again.
  for (const char* zero : {"0", "", "abc"}) {
    pos.coordinateChanged(0, QString::fromLatin1(zero));
    EXPECT_EQ(g[4], 1) << zero;
    EXPECT_EQ(g[5], 1) << zero;
    pos.coordinateChanged(1, QStringLiteral("0.5"));
  }
  // A program's frame takes the lengths from the shown boxes too.
  pos.coordinateChanged(0, QStringLiteral("4"));
  // The program asks for an X length of 8, but the frame keeps the 4 shown in the box.
  s.view.text = QStringLiteral("8gLx gSL E gE");
  s.f11();
  EXPECT_EQ(g[4], 4);

  // GrfXYZSet adds the Z box, filled with the 3 set by the earlier program.
  pos.GrfXYZSet();
  EXPECT_EQ(s.bench.graphs.state.TXYZ[2], QStringLiteral("3"));
  pos.coordinateChanged(2, QStringLiteral("5"));
  EXPECT_EQ(s.e.labels[Lbl2], QStringLiteral("X = 4   Y = 0.5   Z = 5"));
  EXPECT_DOUBLE_EQ(s.bench.graphs.state.GrfSpnY, 20);
  // After GrfPtTxtOFF, box edits no longer reach GReg, so the Z length stays 5.
  pos.GrfPtTxtOFF();
  pos.coordinateChanged(2, QStringLiteral("7"));
  EXPECT_EQ(g[6], 5);
}

TEST(Position, LineWidthsAndPointerStep) {
  const struct {
    const char* text;
    int xy, graph;
  } widths[] = {
      {"3,5", 3, 5}, {"-2000 , 0", 1000, 1}, {"7", 7, 9}, {"x,4", 1, 4}, {"2.5,1000.4", 2, 1000},
  };
  // PctrLnSzSrt reads "xy,graph". A missing graph part keeps the old 9. Text that does not parse
  // ("x") gives 1, -2000 gives 1000, 0 gives 1, and fractions are cut, so 1000.4 gives 1000.
  for (const auto& c : widths) {
    Session s;
    s.bench.working.PGrSz = 9;
    s.bench.position.PctrLnSzSrt(QString::fromLatin1(c.text));
    EXPECT_EQ(s.bench.working.PXYSz, c.xy) << c.text;
    EXPECT_EQ(s.bench.working.PGrSz, c.graph) << c.text;
    EXPECT_EQ(s.e.labels[Lbl2], QStringLiteral("PXYSz = %1 ,  PGrSz = %2").arg(c.xy).arg(c.graph));
  }
  Session s;
  EXPECT_EQ(s.bench.position.lineWidthsText(), QStringLiteral("1,1"));
  const struct {
    double v;
    int step;
    const char* label;
  } steps[] = {
      {12.6, 13, "Pointer Movement Quantity = 13 [Pixel]"},
      {0.5, 13, "1 ~ 200 [Pixel]"},
      {200, 200, "Pointer Movement Quantity = 200 [Pixel]"},
      {200.5, 200, "1 ~ 200 [Pixel]"},
      {1, 1, "Pointer Movement Quantity = 1 [Pixel]"},
  };
  // The same session runs through every case, so a value that is refused keeps the previous step.
  // 0.5 keeps 13 and 200.5 keeps 200, and both show the allowed range instead. 12.6 rounds to 13.
  for (const auto& c : steps) {
    s.bench.position.PntrMvDf(c.v);
    EXPECT_EQ(s.bench.graphs.state.PntrMvDfN, c.step) << c.v;
    EXPECT_EQ(s.e.labels[Lbl2], QString::fromLatin1(c.label));
  }
}

TEST(Position, DemonstrationGraphs) {
  for (bool cosine : {false, true}) {
    Session s;
    s.bench.position.GrfShw(cosine);
    Canvas& b = s.bench.picture;
    // Lx = 2, Ly = 1: x from -8 to 8, y from -2 to 2, 50 and 100 pixels to the unit.
    EXPECT_DOUBLE_EQ(b.scaleWidth(), 16);
    const QColor curve = ColorFromRef(PaletteColor(cosine ? 11 : 14));
    for (double t : {-6.0, -1.0, 0.5, 3.0, 6.2}) {
      // At 50 pixels to the unit, x = t maps to column floor((t + 8) * 50). For t = 0.5 that is
      // column 425, and the expected row is 200 - 100 * sin(0.5), about 152.
      const int column = static_cast<int>(std::floor((t + 8) * 50));
      const double expected = 200 - 100 * (cosine ? std::cos(t) : std::sin(t));
      int found = -1;
      for (int row = 0; row < 400 && found < 0; ++row)
        if (b.image().pixelColor(column, row) == curve) found = row;
      ASSERT_GE(found, 0) << t;
      // A column spans 0.02 in t: the curve moves up to two rows within it.
      EXPECT_NEAR(found, expected, 3.0) << t;
    }
    EXPECT_TRUE(texts(b).contains(cosine ? QStringLiteral("Cos(x)") : QStringLiteral("Sin(x)")));
    EXPECT_TRUE(s.e.labels[Lbl3].endsWith(QStringLiteral("[Sec]")));
    EXPECT_EQ(s.bench.graphs.state.GrfPtSw, 2);
    EXPECT_EQ(b.foreColor(), s.bench.working.PFClr);
    // After drawing, the foreground returns to PFClr and the drawing position returns to the scale
    // top.
    EXPECT_EQ(b.currentY, b.scaleTop());
  }
}
