#include "shell/widgets/windowlayout.h"

#include <algorithm>
#include <cmath>

namespace zepta {

namespace {

// A TPVSA or TPMSA of 15 asks for the label-height allowance the window
// system needs; these are the allowances of the current desktop generation.
constexpr double kAskSystem = 15;
constexpr double kStandardAllowance = 4.1;   // states 0 and 5
constexpr double kMaximisedAllowance = 4.7;  // states 2-4
// Horizontal margins, in label widths: the text box is narrower than the
// window by kWidthMargin, and the labels are set in by kInset.
constexpr double kWidthMargin = 1.5;
constexpr double kInset = 0.27;
// The End button's width, in label heights.
constexpr double kEndWidth = 4.0;

// Widths of the fixed window sizes 1-5 of ScrMd's integer part.
constexpr double kFixedWidths[] = {9600, 12000, 15360, 19200, 24000};

double textShare(WindowState s, const Settings& v) {
  switch (s) {
    case WindowState::Maximum: return v.TPSzL;
    case WindowState::PictureMaximum: return v.TPSzP;
    case WindowState::TextMaximum: return v.TPSzT;
    case WindowState::Reduced: return v.TPSzS;
    case WindowState::Standard:
    case WindowState::Icon: break;
  }
  return v.TPSz0;
}

// A small window keeps a usable text box: at most 0.4 of the screen's
// height raises the text share.
double smallWindowShare(double share, double heightRatio) {
  if (heightRatio > 0.4) return share;
  if (heightRatio >= 0.35) return std::max(share, 0.15);
  if (heightRatio >= 0.3) return std::max(share, 0.2);
  return std::max(share, 0.3);
}

double labelAllowance(WindowState s, const Settings& v) {
  if (IsComputedSize(s)) return v.TPVSA == kAskSystem ? kStandardAllowance : v.TPVSA;
  return v.TPMSA == kAskSystem ? kMaximisedAllowance : v.TPMSA;
}

}  // namespace

bool IsMaximised(WindowState s) {
  return s == WindowState::Maximum || s == WindowState::PictureMaximum || s == WindowState::TextMaximum;
}

bool IsComputedSize(WindowState s) { return s == WindowState::Standard || s == WindowState::Reduced; }

LabelMetrics LayoutLabelMetrics(QSizeF screen) {
  LabelMetrics m;
  double factor = 0.018;
  m.fontPoints = 10;
  if (screen.height() < 10500) {
    factor = 0.02;
    m.fontPoints = 9;
  } else if (screen.height() > 15000) {
    factor = 0.0158;
    m.fontPoints = 12;
  }
  m.height = screen.height() * factor;
  m.endHeight = 1.1 * m.height;
  const double widthFactor = screen.width() < 15000 ? 0.02 : screen.width() > 18000 ? 0.0155 : 0.018;
  m.width = screen.width() * widthFactor;
  return m;
}

QRectF ComputedWindowRect(WindowState s, const Settings& v, QSizeF screen) {
  const bool reduced = s == WindowState::Reduced;
  const double k = std::floor(v.ScrMd);
  const double fraction = reduced ? v.SmlSz : v.ScrMd - k;
  double width;
  if (k == 0) {
    width = screen.width() * (reduced ? v.SmlSz : v.ScrMd);
  } else if (k >= 1 && k <= 5) {
    width = kFixedWidths[static_cast<int>(k) - 1] * fraction;
  } else {
    width = screen.width() * (reduced ? v.SmlSz : 0.7);
  }
  width = std::round(width);
  const double height = std::round(std::clamp(width * v.WndXY, 0.25 * screen.height(), 0.97 * screen.height()));
  return {(screen.width() - width) / 2, (screen.height() - height) / 2, width, height};
}

WindowLayout LayOutWindow(WindowState s, const Settings& v, QSizeF screen, QSizeF window, double clientTop) {
  WindowLayout l;
  l.labels = LayoutLabelMetrics(screen);
  const double lh = l.labels.height, lw = l.labels.width;

  l.textShare = textShare(s, v);
  if (IsComputedSize(s)) l.textShare = smallWindowShare(l.textShare, window.height() / screen.height());
  const double free = std::max(0.0, window.height() - clientTop - lh * labelAllowance(s, v));

  const double width = window.width() - lw * kWidthMargin;
  const double left = (window.width() - width) / 2 - lw * kInset;
  l.TFX = {left, 1.2 * lh, width, free * l.textShare};
  const double upperLabels = l.TFX.bottom() + 0.1 * lh;
  l.picture = {left, upperLabels + 1.1 * lh, width, free * (1 - l.textShare)};
  const double lowerLabels = l.picture.bottom() + 0.1 * lh;

  const double labelLeft = left + lw * kInset;
  const double rightLeft = window.width() / 2 + lw * kInset;
  l.Lbl[0] = {labelLeft, upperLabels, width / 2, lh};
  l.Lbl[1] = {rightLeft, upperLabels, width / 2, lh};
  l.Lbl[2] = {labelLeft, lowerLabels, width / 2, lh};
  l.Lbl[3] = {rightLeft + lw * kInset, lowerLabels, width / 2, lh};
  l.topLabelsLeft = labelLeft;
  const double endWidth = kEndWidth * lh;
  l.end = {l.TFX.right() - lw * kInset - endWidth, 0, endWidth, l.labels.endHeight};
  return l;
}

}  // namespace zepta
