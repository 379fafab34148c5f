#include "base/canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>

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

// Graphs hand the canvas any double: far points, infinities and NaN draw
// nothing, and a line reaching far outside is drawn where it crosses.
TEST(Canvas, FarAndUndefinedPositionsDrawNothing) {
  const double far[] = {1e30, -1e30, 0x1p31, -0x1p31, 1.79e308, INFINITY, -INFINITY, NAN};
  for (int width : {1, 3}) {
    Canvas c(QSize(200, 100));
    c.setBackColor(0xFFFFFF);
    c.setScale(0, 0, 200, 100);
    c.setLineWidth(width);
    const QImage blank = c.image();
    for (double v : far) {
      c.point(v, 50, 0);
      c.point(50, v, 0);
      c.line(v, 50, v, 60, 0);
      c.line(50, v, 50, NAN, 0);
      c.circle(v, 50, 5, 0);
      c.currentX = v;
      c.print(QStringLiteral("MMMM"));
    }
    EXPECT_TRUE(c.image() == blank) << "line width " << width;
  }
}

TEST(Canvas, LinesFromFarOutsideAreDrawnWhereTheyCross) {
  const struct {
    double x1, y1, x2, y2;
    QPoint on;
  } cases[] = {
      {-1e300, 50, 1e300, 50, {100, 50}},
      {-1.79e308, 50, 100, 50, {3, 50}},
      {30, -0x1p40, 30, 0x1p40, {30, 90}},
      {-1e12, -1e12, 1e12, 1e12, {40, 40}},
      {-1.79e308, 99, 1.79e308, 99, {150, 99}},
  };
  for (int width : {1, 3}) {
    for (const auto& l : cases) {
      Canvas c(QSize(200, 100));
      c.setBackColor(0xFFFFFF);
      c.setScale(0, 0, 200, 100);
      c.setLineWidth(width);
      c.line(l.x1, l.y1, l.x2, l.y2, 0);
      EXPECT_EQ(c.image().pixelColor(l.on), QColor(Qt::black)) << l.x1 << " " << l.y1 << " width " << width;
    }
  }
}

// The image is made at its first use: whatever happened to the box before
// (a new back colour, a new size, a clear) shows in it, and a drawing made
// before a resize is kept from the top left.
TEST(Canvas, TheImageShowsEveryChangeMadeBeforeItsFirstUse) {
  constexpr uint32_t kRed = 0x0000FF, kBlue = 0xFF0000;
  Canvas undrawn(QSize(20, 10));
  undrawn.setBackColor(kRed);
  undrawn.resize(QSize(30, 12));
  undrawn.clear();
  EXPECT_EQ(undrawn.pixelSize(), QSize(30, 12));
  ASSERT_EQ(undrawn.image().size(), QSize(30, 12));
  for (QPoint p : {QPoint(0, 0), QPoint(29, 11), QPoint(15, 6)}) EXPECT_EQ(undrawn.image().pixelColor(p), ColorFromRef(kRed));

  Canvas drawn(QSize(20, 10));
  drawn.setScale(0, 0, 20, 10);
  drawn.point(2, 3, kBlue);
  drawn.resize(QSize(40, 20));
  EXPECT_EQ(drawn.image().pixelColor(2, 3), ColorFromRef(kBlue));
  EXPECT_EQ(drawn.image().pixelColor(30, 15), ColorFromRef(0xFFFFFF));
}

// Drawings made before anyone looks at the image wait for it; the image then
// shows what painting each of them at once would have shown, whatever came
// between: a clear, a resize, a new back colour, more drawings than wait.
TEST(Canvas, DrawingsThatWaitForTheImageShowWhatPaintingAtOnceShows) {
  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(Qt::green);
  const auto strokes = [&picture](Canvas& c, int count) {
    for (int k = 0; k < count; ++k) {
      const double at = k % 90;
      c.setLineWidth(1 + k % 3);
      c.line(at, 0, 200 - at, 100, PaletteColor(k % 16));
      c.point(at, at / 2, PaletteColor((k + 5) % 16));
      c.circle(100, 50, at / 3, PaletteColor((k + 9) % 16));
    }
    c.paintPicture(QRectF(10, 10, 8, 8), picture, QRectF(0, 0, 4, 4));
    c.setForeColor(PaletteColor(9));
    c.print(QStringLiteral("text\r\nwaits"));
  };
  const std::function<void(Canvas&)> sequences[] = {
      [&](Canvas& c) { strokes(c, 3); },
      [&](Canvas& c) { strokes(c, 3); c.clear(); strokes(c, 2); },
      [&](Canvas& c) { strokes(c, 3); c.resize(QSize(150, 60)); strokes(c, 1); },
      [&](Canvas& c) { strokes(c, 2); c.setBackColor(0x00FFFF); strokes(c, 1); },
      [&](Canvas& c) { strokes(c, 700); },  // more drawings than wait
  };
  for (size_t s = 0; s < std::size(sequences); ++s) {
    Canvas waiting(QSize(200, 100)), direct(QSize(200, 100));
    for (Canvas* c : {&waiting, &direct}) c->setScale(0, 0, 200, 100);
    (void)direct.image();
    sequences[s](waiting);
    sequences[s](direct);
    EXPECT_TRUE(waiting.image() == direct.image()) << "sequence " << s;
    EXPECT_EQ(waiting.currentY, direct.currentY) << "sequence " << s;
  }
}

TEST(Canvas, TextOnItsOwnStripCoversWhatWasDrawnBefore) {
  for (const bool transparent : {true, false}) {
    Canvas c(QSize(200, 100));
    c.setScale(0, 0, 200, 100);
    c.setBackColor(0x000000);
    c.clear();
    const double middle = c.textHeight(QStringLiteral("A")) / 2;
    c.line(0, 10 + middle, 200, 10 + middle, 0x0000FF);   // red, across the row
    c.currentX = 0;
    c.currentY = 10;
    c.fontTransparent = transparent;
    c.print(QStringLiteral("        "));   // blanks: only the strip can hide the line
    const QRgb under = c.image().pixel(5, static_cast<int>(10 + middle));
    EXPECT_EQ(under, transparent ? qRgb(255, 0, 0) : qRgb(0, 0, 0)) << transparent;
    EXPECT_EQ(c.image().pixel(190, static_cast<int>(10 + middle)), qRgb(255, 0, 0));   // beyond the text
  }
}
