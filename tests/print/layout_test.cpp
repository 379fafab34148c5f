/*
 * Tests the layout check that turns the print-window boxes and settings into page figures, or into
 * a refusal with a message. A Check holds default settings and the A4 boxes built from them once,
 * and each run calls PprSzTr with a text and a font size. Further tests cover the row estimate of
 * two units a character, the shrinking estimate for two columns, and the paper table with its key
 * cycles.
 */
#include "print/layout.h"
#include "print/paper.h"

#include <gtest/gtest.h>

namespace zepta {
namespace {

struct Check {
  Settings s;
  // The boxes are built once, when the Check is constructed, so later changes to s reach PprSzTr
  // but leave the box texts as they were.
  PrintBoxes boxes = BoxesFromSettings(s, PaperSz(kA4, s));
  Layout run(const QString& text = QStringLiteral("abc"), double points = 10) {
    return PprSzTr(boxes, s, text, points, QStringLiteral("t.txt"));
  }
};

TEST(LayoutCheck, A4PortraitTenPointGivesTheKnownFigures) {
  Check c;   // the defaults: margins 15/20/15/15, corrections 0, intervals 10/10
  const Layout L = c.run();
  ASSERT_FALSE(L.failed) << L.message.toStdString();
  // Worked figures: 210 mm less 15 + 15 mm of side margins leaves 180, and 297 mm less 20 + 15 mm
  // leaves 262.
  EXPECT_DOUBLE_EQ(L.PrntXEx, 180);
  EXPECT_DOUBLE_EQ(L.PrntYEx, 262);
  EXPECT_DOUBLE_EQ(L.FntHght, 4);
  EXPECT_NEAR(L.FntWdth, 1.985, 0.001);
  EXPECT_EQ(L.PageLineN, 63);
  EXPECT_EQ(L.LineChrN, 84);
  EXPECT_EQ(L.LineChrN2Dv, 40);
  EXPECT_EQ(L.message, QStringLiteral("1Page = 63 Row     1Row = 84 Character( HalfSize Character )        t.txt"));
  EXPECT_EQ(L.pageEstimate, QStringLiteral("AllPageNumber ≒ 1 [P]    1 Row  ( 1 )"));
}

TEST(LayoutCheck, AWholeRatioGivesTwoRowsMoreEveryTime) {
  Check c;
  c.boxes.TEDf = QStringLiteral("12");   // (262 - 10 - 12) / 4 = 60
  // Three calls give the same 62, so nothing carried between runs changes the result.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(c.run().PageLineN, 62);
}

TEST(LayoutCheck, RefusalsStopWithTheirMessage) {
  struct Case {
    const char* what;
    void (*change)(Check&);
    const char* message;
  };
  const Case cases[] = {
      {"first page 0", [](Check& c) { c.boxes.TPagS = QStringLiteral("0"); }, "1 >1 "},
      {"last before first", [](Check& c) { c.boxes.TPagS = QStringLiteral("3"); c.boxes.TPagE = QStringLiteral("2"); },
       "MostRear Page < MostFront Page"},
      {"code 24", [](Check& c) { const Paper p = PaperSz(24, c.s); c.boxes.TPSz1 = QString::number(p.height); c.boxes.TPSz2 = QString::number(p.width); },
       "FormSize"},
      {"margins wider than the paper", [](Check& c) { c.boxes.TLSp = QStringLiteral("150"); c.boxes.TRSp = QStringLiteral("70"); }, "MarginSet"},
      {"intervals taller than the area", [](Check& c) { c.boxes.TSDf = QStringLiteral("200"); c.boxes.TEDf = QStringLiteral("70"); },
       "None Space   Print Area"},
      {"first page beyond the estimate", [](Check& c) { c.boxes.TPagS = QStringLiteral("2"); }, "AllPageNumber < MostFront Page"},
      {"a margin that is no number", [](Check& c) { c.boxes.TUSp = QStringLiteral("1x"); }, "SetError  [ TUSp ]"},
      {"a first page too large for an integer", [](Check& c) { c.boxes.TPagS = QStringLiteral("1e300"); }, "SetError  [ TPagS ]"},
  };
  // Each case starts from a fresh Check, so only its own change is refused.
  for (const Case& k : cases) {
    Check c;
    k.change(c);
    const Layout L = c.run();
    EXPECT_TRUE(L.failed) << k.what;
    EXPECT_EQ(L.message.toStdString(), k.message) << k.what;
  }
}

TEST(LayoutCheck, LastPageEIsTheEndAndAnEmptyTextPasses) {
  Check c;
  c.boxes.TPagE = QStringLiteral("E");
  Layout L = c.run(QString());
  EXPECT_FALSE(L.failed);
  // E gives a last page of -1, which stands for the end of the text.
  EXPECT_EQ(L.PrPgNm2, -1);
}

TEST(LayoutCheck, LandscapeKeepsTheBoxesAndTurnsThePaper) {
  Check c;
  // Landscape is set after the boxes were built, so the boxes keep portrait text while the layout
  // swaps the axes.
  c.s.PrDrc = 2;
  const Layout L = c.run();
  EXPECT_EQ(c.boxes.TPSz1, QStringLiteral("297"));
  EXPECT_EQ(c.boxes.TPSz2, QStringLiteral("210"));
  EXPECT_DOUBLE_EQ(L.PprSzX, 297);
  EXPECT_DOUBLE_EQ(L.PprSzY, 210);
}

TEST(LayoutCheck, EstimatedRowsCountTwoUnitsACharacter) {
  // 84 units a row: 42 characters fill one; 43 need two; a CR at the start
  // of the rest counts one row and takes the next character along.
  EXPECT_EQ(EstimatedRows(QString(42, QLatin1Char('a')), 84), 1);
  EXPECT_EQ(EstimatedRows(QString(43, QLatin1Char('a')) + QLatin1Char('\r'), 84), 3);
  EXPECT_EQ(EstimatedRows(QStringLiteral("a\r\rxb\rc"), 84), 4);
  // The rest after the last CR counts by its length too.
  EXPECT_EQ(EstimatedRows(QString(85, QLatin1Char('a')), 84), 3);
}

TEST(LayoutCheck, TwoColumnsShrinkTheEstimate) {
  Check c;
  // PrnDv 2 asks for two columns, which packs more rows onto each estimated page.
  c.s.PrnDv = 2;
  QString text;
  for (int i = 0; i < 200; ++i) text += QStringLiteral("row\r");
  const Layout L = c.run(text);
  EXPECT_EQ(L.PrPgNmAl, 4);   // 201 rows at 63 a page
  EXPECT_EQ(L.estimate, 3);   // ceil(4 * (63 + 5 + 2) / (126 + 5 + 2))
}

TEST(PaperSizes, TableCyclesAndUserSizes) {
  Settings s;
  // Code 9 is A4. Codes 256 and 292 take their sizes from the default settings. An unknown code is
  // named Unidentified, and code 24 has no width.
  EXPECT_EQ(PaperSz(9, s).name, QStringLiteral("A4"));
  EXPECT_EQ(PaperSz(9, s).height, 297);
  EXPECT_EQ(PaperSz(256, s).width, 100);
  EXPECT_EQ(PaperSz(292, s).height, 300);
  EXPECT_EQ(PaperSz(999, s).name, QStringLiteral("Unidentified"));
  EXPECT_EQ(PaperSz(24, s).width, 0);
  // Forward through the standard cycle: A6 and A5 come twice each.
  QStringList names;
  int code = 9;
  // Each step feeds the returned code back in, so the list follows the cycle from A4 forward until
  // it returns to A4.
  for (int i = 0; i < 9; ++i) names << PaperSz(code = NextPaperCode(code, PaperCycle::Standard, Step::Forward), s).name;
  EXPECT_EQ(names.join(QLatin1Char(',')), QStringLiteral("B5 (ISO),B5 (JIS),B4 (ISO),B4 (JIS),A6,A6,A5,A5,A4"));
  EXPECT_EQ(NextPaperCode(9, PaperCycle::Standard, Step::Backward), 11);
  EXPECT_EQ(NextPaperCode(5, PaperCycle::Standard, Step::Backward), 9);
  // Codes 256 and 43 are adjacent in the Other cycle: forward from 43 reaches 256, and backward
  // from 9 also lands on 256.
  EXPECT_EQ(NextPaperCode(43, PaperCycle::Other, Step::Forward), 256);
  EXPECT_EQ(NextPaperCode(9, PaperCycle::Other, Step::Backward), 256);
}

}  // namespace
}  // namespace zepta
