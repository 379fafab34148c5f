// The main window's geometry by state, from the screen and the size settings.

#include "shell/widgets/windowlayout.h"

#include <gtest/gtest.h>

using namespace zepta;

TEST(WindowLayout, ComputedSizes) {
  const struct {
    WindowState state;
    double ScrMd, SmlSz, WndXY;
    QSizeF screen;
    double width, height;
  } cases[] = {
      // A fixed width of 12000 at half: 6000 x 4500.
      {WindowState::Standard, 2.5, 0.4, 0.75, {28800, 16200}, 6000, 4500},
      // The height never below a quarter of the screen's.
      {WindowState::Standard, 2.5, 0.4, 0.75, {28800, 21600}, 6000, 5400},
      // ... nor above 0.97 of it.
      {WindowState::Standard, 0.9, 0.4, 5.0, {19200, 10800}, 17280, 10476},
      // A fraction of the screen's width.
      {WindowState::Standard, 0.55, 0.4, 0.75, {19200, 10800}, 10560, 7920},
      // An integer part beyond the fixed sizes: 0.7 of the screen.
      {WindowState::Standard, 7.3, 0.4, 0.5, {20000, 12000}, 14000, 7000},
      // The reduced window takes SmlSz in place of the fraction.
      {WindowState::Reduced, 3.9, 0.5, 0.75, {28800, 16200}, 7680, 5760},
      {WindowState::Reduced, 0.8, 0.3, 0.75, {20000, 12000}, 6000, 4500},
  };
  for (const auto& c : cases) {
    Settings s;
    s.ScrMd = c.ScrMd;
    s.SmlSz = c.SmlSz;
    s.WndXY = c.WndXY;
    const QRectF r = ComputedWindowRect(c.state, s, c.screen);
    EXPECT_DOUBLE_EQ(r.width(), c.width) << c.ScrMd;
    EXPECT_DOUBLE_EQ(r.height(), c.height) << c.ScrMd;
    EXPECT_DOUBLE_EQ(r.center().x(), c.screen.width() / 2);
    EXPECT_DOUBLE_EQ(r.center().y(), c.screen.height() / 2);
  }
}

TEST(WindowLayout, LabelMetricsFollowTheScreen) {
  const struct {
    QSizeF screen;
    double heightFactor, widthFactor;
    int points;
  } cases[] = {
      {{14000, 10000}, 0.02, 0.02, 9},
      {{16000, 12000}, 0.018, 0.018, 10},
      {{28800, 16200}, 0.0158, 0.0155, 12},
  };
  for (const auto& c : cases) {
    const LabelMetrics m = LayoutLabelMetrics(c.screen);
    EXPECT_DOUBLE_EQ(m.height, c.screen.height() * c.heightFactor);
    EXPECT_DOUBLE_EQ(m.width, c.screen.width() * c.widthFactor);
    EXPECT_EQ(m.fontPoints, c.points);
    EXPECT_DOUBLE_EQ(m.endHeight, 1.1 * m.height);
  }
}

// The boxes share the free height by the state's setting, one under the
// other, with the labels between; a low window keeps a usable text box.
TEST(WindowLayout, BoxesAndLabelsByState) {
  Settings s;
  s.TPSz0 = 0.05;
  s.TPSzP = 0.15;
  s.TPVSA = 15;  // the system's allowance
  s.TPMSA = 4.2;
  const QSizeF screen(19200, 10800);  // 1280 x 720 pixels
  const double lh = 10800 * 0.018, lw = 19200 * 0.0155;
  const struct {
    WindowState state;
    QSizeF window;
    double allowance, share;
  } cases[] = {
      {WindowState::Standard, {9600, 0.32 * 10800}, 4.1, 0.2},  // 0.32 of the screen: at least 0.2
      {WindowState::Standard, {9600, 0.36 * 10800}, 4.1, 0.15},
      {WindowState::Standard, {9600, 0.2 * 10800}, 4.1, 0.3},
      {WindowState::Standard, {9600, 0.5 * 10800}, 4.1, 0.05},  // a large window keeps TPSz0
      {WindowState::PictureMaximum, {19200, 10000}, 4.2, 0.15},
  };
  for (const auto& c : cases) {
    const WindowLayout l = LayOutWindow(c.state, s, screen, c.window, 300);
    const double free = c.window.height() - 300 - lh * c.allowance;
    EXPECT_DOUBLE_EQ(l.textShare, c.share);
    EXPECT_DOUBLE_EQ(l.TFX.top(), 1.2 * lh);
    EXPECT_NEAR(l.TFX.height(), free * c.share, 1e-9);
    EXPECT_NEAR(l.picture.height(), free * (1 - c.share), 1e-9);
    EXPECT_NEAR(l.Lbl[0].top(), l.TFX.bottom() + 0.1 * lh, 1e-9);
    EXPECT_EQ(l.Lbl[1].top(), l.Lbl[0].top());
    EXPECT_NEAR(l.picture.top(), l.Lbl[0].top() + 1.1 * lh, 1e-9);
    EXPECT_NEAR(l.Lbl[2].top(), l.picture.bottom() + 0.1 * lh, 1e-9);
    EXPECT_DOUBLE_EQ(l.TFX.width(), c.window.width() - 1.5 * lw);
    EXPECT_DOUBLE_EQ(l.TFX.left(), (c.window.width() - l.TFX.width()) / 2 - 0.27 * lw);
    EXPECT_EQ(l.picture.left(), l.TFX.left());
    EXPECT_EQ(l.picture.width(), l.TFX.width());
    EXPECT_DOUBLE_EQ(l.Lbl[0].width(), l.TFX.width() / 2);
    EXPECT_DOUBLE_EQ(l.Lbl[1].left(), c.window.width() / 2 + 0.27 * lw);
    EXPECT_DOUBLE_EQ(l.Lbl[3].left(), l.Lbl[1].left() + 0.27 * lw);
    EXPECT_DOUBLE_EQ(l.end.right(), l.TFX.right() - 0.27 * lw);
  }
}
