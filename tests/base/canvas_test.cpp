#include "base/canvas.h"

#include <gtest/gtest.h>

using namespace zepta;

TEST(Canvas, PrintsLinesDownwardAndKeepsThemUntilCleared) {
  Canvas c(QSize(800, 400));
  c.setScale(0, 0, 4000, 2000);
  c.currentX = 1000;
  c.currentY = 100;
  c.setForeColor(PaletteColor(14));
  c.print(QStringLiteral("one\r\ntwo"));
  ASSERT_EQ(c.lines().size(), 2u);
  double h = c.textHeight(QStringLiteral("A"));
  EXPECT_GT(h, 0);
  EXPECT_EQ(c.lines()[0].x, 1000);
  EXPECT_EQ(c.lines()[1].x, 0);          // the next line starts at the left edge
  EXPECT_DOUBLE_EQ(c.lines()[1].y, 100 + h);
  EXPECT_DOUBLE_EQ(c.currentY, 100 + 2 * h);
  EXPECT_EQ(c.lines()[0].color, 0x00FFFFu);
  c.clear();
  EXPECT_TRUE(c.lines().empty());
  EXPECT_EQ(c.currentY, 0);
}

TEST(Canvas, ColoursAreColorrefValues) {
  EXPECT_EQ(ColorFromRef(0xFF0000), QColor(0, 0, 255));
  EXPECT_EQ(RefFromColor(QColor(255, 255, 0)), PaletteColor(14));
  EXPECT_EQ(PaletteColor(1), 0x800000u);
  EXPECT_EQ(PaletteColor(15), 0xFFFFFFu);
}

TEST(Canvas, DrawsTextInTheForeColour) {
  Canvas c(QSize(200, 100));
  c.setBackColor(0xFFFFFF);
  c.setForeColor(0x0000FF);
  c.print(QStringLiteral("MMMM"));
  bool red = false;
  for (int y = 0; y < 30 && !red; ++y)
    for (int x = 0; x < 60 && !red; ++x) red = c.image().pixelColor(x, y).red() > 200 && c.image().pixelColor(x, y).green() < 80;
  EXPECT_TRUE(red);
}
