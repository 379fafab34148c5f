/*
 * Turns mouse pixels over the picture box into scale coordinates, rounds them to a set count of
 * significant digits and writes them into the status labels; it also marks points, reports the
 * box's image size, sets line widths and the pointer step, and draws the sine and cosine
 * demonstrations. Moves and clicks go through toScale and then XYPtSw, whose mode argument picks
 * which labels are written. Shared state lives in the GraphState that Graphs owns and in the
 * working Settings. PctrLX is set from XYPtM or XYPtC just before each XYPtSw call, because XYPtSw
 * rounds with it.
 */
#include "graph/position.h"

#include "base/numtext.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace zepta {

namespace {

// A position as the labels show it; a zero never shows a sign.
QString shown(double v) { return NumText(v == 0 ? 0.0 : v); }
// Like shown, for text printed into the box; -0.0 compares equal to 0, so a negated zero prints
// without a sign.
QString printed(double v) { return PictureNumText(v == 0 ? 0.0 : v); }

}  // namespace

// Linear map from pixels to scale: with a width of 500 px, scaleLeft -10 and scaleWidth 20, pixel
// 125 gives -10 + 125*20/500 = -5.
QPointF PositionDisplay::toScale(QPointF pixel) const {
  const Canvas& b = e_.picture();
  const QSize px = b.pixelSize();
  return {b.scaleLeft() + pixel.x() * b.scaleWidth() / px.width(),
          b.scaleTop() + pixel.y() * b.scaleHeight() / px.height()};
}

bool PositionDisplay::PctrN45(double& v, int n) {
  // n of 16 or more fails before v is touched; zero returns early because its logarithm has no
  // finite value.
  if (n >= 16) {
    e_.Fail("PctrN45", QStringLiteral("15digit"));
    return false;
  }
  if (v == 0) return true;
  // L is the decimal exponent of v and unit the value of its nth significant digit: v = 1234.5
  // with n = 3 gives L = 3, unit = 10, d = 123.45, k = 123 and v = 1230.
  const double L = std::floor(std::log(std::fabs(v)) / std::log(10.0));
  const double unit = std::pow(10.0, L - n + 1);
  const double d = v / unit;
  double k = std::trunc(d);
  // Halves go away from zero: d = -2.5 truncates to -2, and the fraction 0.5 moves k to -3.
  if (std::fabs(d - k) >= 0.5) k += d < 0 ? -1 : 1;
  v = k * unit;
  return true;
}

void PositionDisplay::XYPtSw(double x, double y, int m) {
  GraphState& s = state();
  // While a program runs, only a click (m 2) is rounded and thresholded; other modes pass the raw
  // position.
  if (!runOn() || m == 2) {
    if (!PctrN45(x, s.PctrLX) || !PctrN45(y, s.PctrLX)) return;
    switch (working_.WndSt) {
      // Below a dead zone a coordinate shows as 0, and the zone is a fraction of the Y span that
      // depends on the window state: state 0 with GrfSpnY 4 gives 0.02 for Y and 2.5 times that,
      // 0.05, for X.
      case 0: s.VXYPtDY = s.GrfSpnY / 200; break;
      case 2: case 4: s.VXYPtDY = s.GrfSpnY / 500; break;
      case 3: s.VXYPtDY = s.GrfSpnY / 120; break;
      case 5: s.VXYPtDY = s.GrfSpnY / 150; break;
      default: break;   // state 1 keeps the last threshold
    }
    // Y uses >= and X uses >, so a value exactly at its threshold is zeroed for Y but kept for X.
    s.PctrDY = s.VXYPtDY >= std::fabs(y) ? 0 : y;
    s.VXYPtDX = 2.5 * s.VXYPtDY;
    s.PctrDX = s.VXYPtDX > std::fabs(x) ? 0 : x;
  } else {
    s.PctrDX = x;
    s.PctrDY = y;
  }
  const auto& g = e_.regs.GReg;
  // A click rewrites Lbl2 with the axis lengths from GReg, adding Z only in three-box mode
  // (GrfPtSw 3); mode 3 clears Lbl2.
  if (m == 2) {
    QString axes = QStringLiteral("X = ") + NumText(g[GReg::kAxisX]) + QStringLiteral("  Y = ") + NumText(g[GReg::kAxisY]);
    if (s.GrfPtSw == 3) axes += QStringLiteral("   Z = ") + NumText(g[GReg::kAxisZ]);
    e_.setStatus(Lbl2, axes);
  } else if (m == 3) {
    e_.setStatus(Lbl2, QString());
  }
  if (m == 1) {
    // Y is shown with its sign flipped, here and in every other label and mark.
    e_.setStatus(Lbl3, shown(s.PctrDX) + QStringLiteral("   ") + shown(-s.PctrDY));
    return;
  }
  // Modes 2 and 3 reach this point, and the pointer step is appended to the Lbl2 text just set
  // above.
  e_.setStatus(Lbl2, e_.labels[Lbl2] + QStringLiteral("    Pointer Movement Quantity = ") +
                          QString::number(s.PntrMvDfN));
  e_.setStatus(Lbl4, shown(s.PctrDX) + QStringLiteral("  ") + shown(-s.PctrDY) +
                          QStringLiteral("    Picture Dffrnc = ") + QString::number(s.PctrMvDfPs) +
                          QStringLiteral("  倍率 = ") + NumText(s.PctrTrDX));
}

void PositionDisplay::GrfPtOFF() {
  GraphState& s = state();
  s.GrfPSwTxt = 0;
  s.crossHair = false;
  e_.setStatus(Lbl2, QString());
  e_.setStatus(Lbl3, QString());
  graphs_.PctrSclPrntMd(0);
  if (e_.view().calcTextVisible()) e_.view().focusCalcText();
}

void PositionDisplay::mouseMove(QPointF pixel) {
  GraphState& s = state();
  // Moves report only in modes 2 and 3, and XYEx runs before the labels are written.
  if (s.GrfPtSw != 2 && s.GrfPtSw != 3) return;
  s.crossHair = true;
  s.PctrLX = working_.XYPtM;
  graphs_.XYEx();
  const QPointF at = toScale(pixel);
  XYPtSw(at.x(), at.y(), 1);
}

void PositionDisplay::leftClick(QPointF pixel) {
  GraphState& s = state();
  // Clicks report in every mode but 0, rounded with the click precision.
  if (s.GrfPtSw == 0) return;
  s.PctrLX = working_.XYPtC;
  const QPointF at = toScale(pixel);
  XYPtSw(at.x(), at.y(), 2);
}

void PositionDisplay::shiftClick() {
  if (state().GrfPtSw == 0) GrfPtON();
  else GrfPtOFF();
}

void PositionDisplay::markPoint(QPointF pixel) {
  GraphState& s = state();
  if (s.GrfPtSw == 0) return;
  // The pointer came here before the click: its position is the one marked.
  mouseMove(pixel);
  Canvas& b = box();
  const QPointF at = toScale(pixel);
  const uint32_t fore = b.foreColor();
  b.setForeColor(working_.PLClr);
  // The mark's circle radius is 1/500 of the scale width, doubled in window state 0; the Y value
  // prints below the X value, offset by a state-dependent fraction of the scale height.
  s.VPctrNX = b.scaleWidth() / 500;
  if (working_.WndSt == 0) s.VPctrNX *= 2;
  b.currentX = at.x();
  b.currentY = at.y();
  b.print(printed(s.PctrDX));
  b.circle(at.x(), at.y(), s.VPctrNX, working_.PLClr);
  switch (working_.WndSt) {
    case 0: s.VPctrNY = b.scaleHeight() / 20; break;
    case 2: s.VPctrNY = b.scaleHeight() / 40; break;
    case 3: case 5: s.VPctrNY = b.scaleHeight() / 10; break;
    case 4: s.VPctrNY = b.scaleHeight() / 60; break;
    default: break;   // state 1 keeps the last size
  }
  b.currentX = at.x();
  b.currentY = at.y() + s.VPctrNY;
  b.print(printed(-s.PctrDY));
  b.setForeColor(fore);
}

void PositionDisplay::rightClick(bool ctrl) {
  // A hook that handles the click ends it; with no hook, or when it returns false, the box's own
  // report follows.
  if (pictureData && pictureData(ctrl)) return;
  if (ctrl) {
    // The box's own image: 32 bits a pixel.
    const QSize px = box().pixelSize();
    e_.setStatus(Lbl4, QStringLiteral("32bit %1[B]  %2*%3[Pixel]  PctrBx")
                            .arg(qint64(px.width()) * px.height() * 4)
                            .arg(px.width())
                            .arg(px.height()));
    e_.setStatus(Lbl2, QStringLiteral("PictureBox"));
    return;
  }
  // No picture file is shown in the box yet.
  e_.setStatus(Lbl2, QStringLiteral("None FileData"));
  e_.setStatus(Lbl4, QString());
}

void PositionDisplay::showBoxes(int count) {
  GraphState& s = state();
  s.GrfPtSw = count;
  // The boxes open with the axis lengths in use, zeros already made ones.
  s.GrfPSwTxt = 0;
  graphs_.XYEx();
  // Reads GReg at kAxisX, +1 and +2 as X, Y and Z, so those indexes must be consecutive.
  for (size_t k = 0; k < 3; ++k) s.TXYZ[k] = NumText(e_.regs.GReg[GReg::kAxisX + k]);
  s.GrfPSwTxt = count;
  graphs_.XYEx();
}

void PositionDisplay::coordinateChanged(int box, const QString& text) {
  state().TXYZ[static_cast<size_t>(box)] = text;
  graphs_.XYEx();
}

QString PositionDisplay::lineWidthsText() const {
  return QString::number(working_.PXYSz) + QLatin1Char(',') + QString::number(working_.PGrSz);
}

void PositionDisplay::PctrLnSzSrt(const QString& text) {
  auto width = [](const QString& part) {
    // Each width is the absolute value of the part's leading number, clamped to 1..1000 and
    // rounded: -3.6 gives 4 and 0 gives 1.
    return static_cast<int>(std::nearbyint(std::clamp(std::fabs(LeadingNumber(part)), 1.0, 1000.0)));
  };
  const qsizetype comma = text.indexOf(QLatin1Char(','));
  // With no comma, indexOf gives -1 and left(-1) returns the whole text, so all of it sets PXYSz.
  working_.PXYSz = width(text.left(comma));
  // Without a comma the graph line keeps its width.
  if (comma >= 0) working_.PGrSz = width(text.mid(comma + 1));
  box().setLineWidth(working_.PGrSz);
  e_.setStatus(Lbl2, QStringLiteral("PXYSz = %1 ,  PGrSz = %2").arg(working_.PXYSz).arg(working_.PGrSz));
}

void PositionDisplay::PntrMvDf(double value) {
  // The negated test also rejects NaN.
  if (!(value >= 1 && value <= 200)) {
    e_.setStatus(Lbl2, QStringLiteral("1 ~ 200 [Pixel]"));
    return;
  }
  state().PntrMvDfN = static_cast<int>(std::nearbyint(value));
  e_.setStatus(Lbl2, QStringLiteral("Pointer Movement Quantity = %1 [Pixel]").arg(state().PntrMvDfN));
}

void PositionDisplay::GrfShw(bool cosine) {
  const auto start = std::chrono::steady_clock::now();
  auto& g = e_.regs.GReg;
  // The scale is set to X 2 and Y 1 through GEx before plotting; the curve spans about -2π..2π in
  // steps of 0.01, with y negated.
  g[GReg::kAxisX] = 2;
  g[GReg::kAxisY] = 1;
  graphs_.GEx(true);
  Canvas& b = box();
  const uint32_t fore = PaletteColor(cosine ? 11 : 14);
  b.setForeColor(fore);
  for (float t = -6.2831855f; t <= 6.2831855f; t += 0.01f)
    b.point(t, -(cosine ? std::cos(double(t)) : std::sin(double(t))), fore);
  b.currentX = cosine ? 0.5 : 2.5;
  b.currentY = -1.5;
  b.print(cosine ? QStringLiteral("Cos(x)") : QStringLiteral("Sin(x)"));
  graphs_.PctrSclPrntMd(2);
  GrfPtON();
  state().crossHair = false;
  // Times the whole drawing, from the scale setup to GrfPtON.
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  e_.setStatus(Lbl3, NumText(elapsed.count()) + QStringLiteral("[Sec]"));
  // Ends with the fore colour from PFClr, not the one in force before the call.
  b.setForeColor(working_.PFClr);
}

}  // namespace zepta
