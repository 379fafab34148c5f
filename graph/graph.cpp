/*
 * Carries out the graph commands that follow "g" in a host run and the graph return codes of the
 * native engine, drawing on the picture box from the graph registers in GReg. A segment opens with
 * gS or gs: XYEx turns the axis lengths into the box's scale, GEx or GExZ may draw labelled axes,
 * and GExZ also stores the sines and cosines of the turn angles that SpacePoint uses to project
 * points. Points, colours and J texts then read GReg. gE, or the native segment-end code, resets
 * the print layout and restores the frame through GrfPtON. Errors go to FailDLL during a native
 * run and to Fail otherwise.
 */
#include "graph/graph.h"

#include "base/convert.h"
#include "base/numtext.h"

#include <algorithm>
#include <cmath>

namespace zepta {

namespace {

constexpr double kPi = 3.14159265358979;   // the frames' rotation uses this value
constexpr int64_t kLastColour = 0xFFFFFF;
constexpr double kLastPaletteIndex = 15;

// A colour register as a colour word: rounded and held to the 24-bit colours.
// The native "gc" stores X there as it is, so any double must convert.
uint32_t colourWord(double v) {
  // Example: 300.6 becomes 301, -5 becomes 0 and 2e7 becomes 0xFFFFFF.
  return static_cast<uint32_t>(std::clamp<int64_t>(SaturatedInt<int64_t>(std::nearbyint(v)), 0, kLastColour));
}

}  // namespace

// Sets the 4000 by 2000 print layout and homes both print positions. Mode 0 also drops the frame;
// mode 2 keeps GrfPtSw so that GrfPtON can rebuild the same frame.
void Graphs::PctrSclPrntMd(int mode) {
  box().setScale(0, 0, 4000, 2000);
  e_.run.PrntPt = 0;
  box().currentX = box().currentY = 0;
  if (mode == 0) state.GrfPtSw = 0;
}

// The span of each shown axis is four axis lengths, centred on the origin. The box width grows by
// the pixel aspect ratio and shrinks by ScrGX, and the height shrinks by ScrGY. Example: a 2D
// frame with lengths 1 and 2 on an 800 by 400 box, with ScrGX and ScrGY at 1, gives spans 4 and 8
// and the scale (-4, -4, 8, 8).
void Graphs::XYEx() {
  auto& g = e_.regs.GReg;
  // Shown coordinate boxes give the axis lengths; an empty box gives 0.
  auto fromBoxes = [&](int count) {
    // Box k writes cell 4+k with the absolute value of the leading number in its text.
    for (int k = 0; k < count; ++k) g[static_cast<size_t>(4 + k)] = std::fabs(LeadingNumber(state.TXYZ[static_cast<size_t>(k)]));
  };
  // In 3D the third box being shown reads all three boxes, and the spans come from the Y and Z
  // lengths, X being only reported. In 2D the first box decides, and the spans come from X and Y.
  if (state.GrfPtSw == 3) {
    if (state.boxShown(2)) fromBoxes(3);
    // A zero in any of the lengths resets all of them to 1, so the scale never collapses.
    if (g[GReg::kAxisX] * g[GReg::kAxisY] * g[GReg::kAxisZ] == 0) g[GReg::kAxisX] = g[GReg::kAxisY] = g[GReg::kAxisZ] = 1;
    state.GrfSpnX = 4 * g[GReg::kAxisY];
    state.GrfSpnY = 4 * g[GReg::kAxisZ];
    e_.setStatus(Lbl2, QStringLiteral("X = ") + NumText(g[GReg::kAxisX]) + QStringLiteral("   Y = ") + NumText(g[GReg::kAxisY]) +
                            QStringLiteral("   Z = ") + NumText(g[GReg::kAxisZ]));
  } else {
    if (state.boxShown(0)) fromBoxes(2);
    if (g[GReg::kAxisX] * g[GReg::kAxisY] == 0) g[GReg::kAxisX] = g[GReg::kAxisY] = 1;
    state.GrfSpnX = 4 * g[GReg::kAxisX];
    state.GrfSpnY = 4 * g[GReg::kAxisY];
    e_.setStatus(Lbl2, QStringLiteral("X = ") + NumText(g[GReg::kAxisX]) + QStringLiteral("   Y = ") + NumText(g[GReg::kAxisY]));
  }
  if (state.GrfSpnX * state.GrfSpnY == 0) state.GrfSpnX = state.GrfSpnY = 4;
  state.GrfLft = -state.GrfSpnX / 2;
  state.GrfTop = -state.GrfSpnY / 2;
  const QSize px = box().pixelSize();
  const double width = state.GrfSpnX * (double(px.width()) / px.height()) / settings_.ScrGX;
  const double height = state.GrfSpnY / settings_.ScrGY;
  box().setScale(-width / 2, -height / 2, width, height);
}

// Starts a 2D segment with the data box hidden. GrfExNX and GrfExNY keep plotted points within 98%
// of the half extents; a scale left of -4 gives 3.92.
void Graphs::GEx(bool axes) {
  state.GrfPtSw = 2;
  XYEx();
  e_.data().setShown(false);
  Canvas& b = box();
  state.GrfExNX = std::fabs(b.scaleLeft()) * 0.98;
  state.GrfExNY = std::fabs(b.scaleTop()) * 0.98;
  const auto& g = e_.regs.GReg;
  if (axes) {
    const uint32_t axis = colourWord(g[GReg::kLineColour]);
    b.setLineWidth(settings_.PXYSz);
    b.line(state.GrfExNX, 0, -state.GrfExNX, 0, axis);
    b.line(0, -state.GrfExNY, 0, state.GrfExNY, axis);
    const double lx = g[GReg::kAxisX], ly = g[GReg::kAxisY];
    const double half = std::fabs(state.GrfLft) / 40, halfHeight = std::fabs(state.GrfTop) / 30;
    // Two ticks cross the Y axis at plus and minus the Y length and eight cross the X axis at one
    // to four X lengths either way. With GrfLft and GrfTop at -2, the Y ticks run 0.05 either side
    // of the axis and the X ticks about 0.067.
    for (double y : {ly, -ly}) b.line(-half, -y, half, -y, axis);
    for (int k = 1; k <= 4; ++k)
      for (double x : {k * lx, -k * lx}) b.line(x, -halfHeight, x, halfHeight, axis);
    // Axes use the PXYSz line width, and both branches leave the PGrSz width for the curves.
    b.setLineWidth(settings_.PGrSz);
    b.setForeColor(colourWord(g[GReg::kColour]));
    b.currentX = lx;
    b.currentY = 0;
    b.print(PictureNumText(lx));
    b.currentX = 0;
    b.currentY = -ly;
    b.print(PictureNumText(ly));
  } else {
    b.setLineWidth(settings_.PGrSz);
  }
  b.setForeColor(colourWord(g[GReg::kColour]));
}

// Starts a 3D segment and caches the sines and cosines of the three turn angles, taken in degrees,
// as floats. Only this method refreshes them, so a changed gR angle first moves points at the next
// 3D segment start.
void Graphs::GExZ(bool axes) {
  state.GrfPtSw = 3;
  XYEx();
  e_.data().setShown(false);
  const auto& g = e_.regs.GReg;
  const double sx = std::sin(g[GReg::kTurnX] * kPi / 180), cx = std::cos(g[GReg::kTurnX] * kPi / 180);
  const double sy = std::sin(g[GReg::kTurnY] * kPi / 180), cy = std::cos(g[GReg::kTurnY] * kPi / 180);
  const double sz = std::sin(g[GReg::kTurnZ] * kPi / 180), cz = std::cos(g[GReg::kTurnZ] * kPi / 180);
  state.GrfSx = static_cast<float>(sx);
  state.GrfCx = static_cast<float>(cx);
  state.GrfSy = static_cast<float>(sy);
  state.GrfCy = static_cast<float>(cy);
  state.GrfSz = static_cast<float>(sz);
  state.GrfCz = static_cast<float>(cz);
  Canvas& b = box();
  if (!axes) {
    b.setForeColor(colourWord(g[GReg::kColour]));
    return;
  }
  const double lx = g[GReg::kAxisX], ly = g[GReg::kAxisY], lz = g[GReg::kAxisZ];
  // Each axis end is (length,0,0), (0,length,0) or (0,0,length) put through the same rotation as
  // SpacePoint, with the vertical negated. The length label sits at one length and the axis name
  // at the end of a line two lengths long.
  const struct {
    double x, y;
    double length;
    const char* name;
  } ends[] = {
      {lx * (sz * cx + cz * sy * sx), -lx * (-cz * sy * cx + sz * sx), lx, "X"},
      {ly * (cz * cx - sz * sy * sx), -ly * (sz * sy * cx + cz * sx), ly, "Y"},
      {-lz * cy * sx, -lz * cy * cx, lz, "Z"},
  };
  const uint32_t axis = colourWord(g[GReg::kLineColour]);
  b.setLineWidth(settings_.PXYSz);
  for (const auto& end : ends) b.line(0, 0, 2 * end.x, 2 * end.y, axis);
  b.setForeColor(colourWord(g[GReg::kColour]));
  for (const auto& end : ends) {
    b.currentX = end.x;
    b.currentY = end.y;
    b.print(PictureNumText(end.length));
    b.currentX = 2 * end.x;
    b.currentY = 2 * end.y;
    b.print(QString::fromLatin1(end.name));
  }
  b.setLineWidth(settings_.PGrSz);
}

// The point is drawn only inside the GrfExNX and GrfExNY limits set by GEx, compared as floats; a
// point outside is dropped without a message.
void Graphs::PlanePoint() {
  const auto& g = e_.regs.GReg;
  const float x = static_cast<float>(g[GReg::kPointX]), y = static_cast<float>(g[GReg::kPointY]);
  if (std::fabs(x) <= static_cast<float>(state.GrfExNX) && std::fabs(y) <= static_cast<float>(state.GrfExNY))
    box().point(g[GReg::kPointX], -g[GReg::kPointY], colourWord(g[GReg::kColour]));
}

// Rotates about Z, then Y, then X with the angles cached by GExZ, then plots the horizontal and
// vertical results with the vertical negated. No limit check is made. Example: with every angle 0,
// the point (x, y, z) lands at (y, -z).
void Graphs::SpacePoint() {
  const auto& g = e_.regs.GReg;
  const GraphState& s = state;
  const double x = g[GReg::kPointX], y = g[GReg::kPointY], z = g[GReg::kPointZ];
  // Each step is kept in single precision; the pixel a point lands on
  // depends on it.
  const float a = static_cast<float>(x * s.GrfCz - y * s.GrfSz);
  const float b = static_cast<float>(y * s.GrfCz + x * s.GrfSz);
  const float c = static_cast<float>(z * s.GrfCy - double(a) * s.GrfSy);
  const float h = static_cast<float>(double(b) * s.GrfCx - double(c) * s.GrfSx);
  const float v = static_cast<float>(double(c) * s.GrfCx + double(b) * s.GrfSx);
  box().point(h, -double(v), colourWord(g[GReg::kColour]));
}

// Prints J memory |XInt| at the point registers in the graph colour, then restores the previous
// fore colour. Example: XInt -12 prints J12, and 22001 fails.
void Graphs::PrintJ() {
  const auto& g = e_.regs.GReg;
  const double n = std::fabs(double(e_.regs.XInt()));
  if (n > Memories::kJLast) return fail(QStringLiteral("JX  22000 < X"));
  Canvas& b = box();
  b.currentX = g[GReg::kPointX];
  b.currentY = -g[GReg::kPointY];
  const uint32_t fore = b.foreColor();
  b.setForeColor(colourWord(g[GReg::kColour]));
  b.print(e_.memories().JMem[static_cast<size_t>(n)]);
  b.setForeColor(fore);
}

// Without a 2D or 3D frame it falls back to 2D, rescales, and puts the print position at X 0 on
// the box's top edge.
void Graphs::GrfPtON() {
  if (state.GrfPtSw != 2 && state.GrfPtSw != 3) state.GrfPtSw = 2;
  XYEx();
  e_.run.PrntPt = 0;
  box().currentX = 0;
  box().currentY = box().scaleTop();
}

void Graphs::fail(const QString& text) {
  if (e_.run.DLLSt == EngineInUse::Native) e_.FailDLL(text);
  else e_.Fail("GrphTr", text);
}

// The negated tests also refuse a NaN. Negative values are not checked, and both callers here pass
// absolute values. A palette index is converted to int before PaletteColor.
bool Graphs::setColour(double v, bool palette, size_t cell) {
  if (palette) {
    if (!(v <= kLastPaletteIndex)) {
      fail(QStringLiteral("16Color(0~15) "));
      return false;
    }
    e_.regs.GReg[cell] = PaletteColor(static_cast<int>(v));
    return true;
  }
  if (!(v <= kLastColour)) {
    fail(QStringLiteral("16MColor(0~FFFF) "));
    return false;
  }
  e_.regs.GReg[cell] = v;
  return true;
}

void Graphs::DllGrphTr(int32_t code) {
  // Codes use |XInt| rather than X, so XInt -3 selects palette colour 3. Codes not listed are
  // ignored.
  const double v = std::fabs(double(e_.regs.XInt()));
  switch (code) {
    case nkv::kRcPlot2D: PlanePoint(); return;
    case nkv::kRcPlot3D: SpacePoint(); return;
    case nkv::kRcGraphText: PrintJ(); return;
    case nkv::kRcGraphColour: setColour(v, true, GReg::kColour); return;
    case nkv::kRcLineColour: setColour(v, false, GReg::kLineColour); return;
    case nkv::kRcAxisColour: setColour(v, true, GReg::kLineColour); return;
    case nkv::kRcSegment: GEx(false); return;
    case nkv::kRcSegmentLabel: GEx(true); return;
    case nkv::kRcSegment3D: GExZ(false); return;
    case nkv::kRcSegment3DLabel: GExZ(true); return;
    // Resets the print layout but keeps the frame kind, then rebuilds the frame.
    case nkv::kRcSegmentEnd:
      PctrSclPrntMd(2);
      GrfPtON();
      return;
    default: return;
  }
}

void Graphs::GrphTr() {
  Engine& e = e_;
  auto& g = e.regs.GReg;
  double& x = e.regs.X();
  // PgPt moves onto the letter after "g" and, for R and L, onto one more letter.
  e.run.PgPt += 1;
  const char16_t c = e.ch(e.run.PgPt);
  auto pushFrom = [&](double v) {
    e.regs.Y() = x;
    x = v;
  };
  // A colour word from X: |X| rounded to three decimals, then its integer part.
  auto colour = [&](size_t cell, bool palette) {
    // Example: X = -12.9996 gives 12999.6, then 13000, then 13; X = 12.9994 gives 12999, then
    // 12.999, then 12.
    setColour(std::trunc(std::nearbyint(std::fabs(x) * 1000) / 1000), palette, cell);
  };
  switch (c) {
    case u'x': case u'y': case u'z':
      // x, y and z store X in the point registers. X, Y and Z push a register into X and move the
      // old X into Y; unlike PushX they leave XInt and the entry mode as they were.
      g[GReg::kPointX + static_cast<size_t>(c - u'x')] = x;
      return;
    case u'X': case u'Y': case u'Z':
      pushFrom(g[GReg::kPointX + static_cast<size_t>(c - u'X')]);
      return;
    case u'P': PlanePoint(); return;
    case u'p': SpacePoint(); return;
    case u'c': colour(GReg::kColour, false); return;
    case u'C': colour(GReg::kColour, true); return;
    case u'J': PrintJ(); return;
    case u'R': {
      e.run.PgPt += 1;
      const char16_t r = e.ch(e.run.PgPt);
      if (r >= u'x' && r <= u'z') g[GReg::kTurnX + static_cast<size_t>(r - u'x')] = x;
      else if (r >= u'X' && r <= u'Z') pushFrom(g[GReg::kTurnX + static_cast<size_t>(r - u'X')]);
      else e.Fail("GrphTr", QStringLiteral("gR_ "));
      return;
    }
    case u'L': {
      e.run.PgPt += 1;
      const char16_t r = e.ch(e.run.PgPt);
      // Axis lengths are stored as absolute values.
      if (r >= u'x' && r <= u'z') g[GReg::kAxisX + static_cast<size_t>(r - u'x')] = std::fabs(x);
      else if (r >= u'X' && r <= u'Z') pushFrom(g[GReg::kAxisX + static_cast<size_t>(r - u'X')]);
      else if (r == u'c') colour(GReg::kLineColour, false);
      else if (r == u'C') colour(GReg::kLineColour, true);
      else e.Fail("GrphTr", QStringLiteral("gL_ "));
      return;
    }
    case u'S': case u's': {
      // A gE in any letter case must appear somewhere after the S; because PgPt is 1-based,
      // mid(PgPt) starts just past the S.
      const QString rest = QString(reinterpret_cast<const QChar*>(e.run.PgTxt.data()), e.run.PgLen).mid(e.run.PgPt);
      if (!rest.contains(QStringLiteral("gE"), Qt::CaseInsensitive)) return e.Fail("GrphTr", QStringLiteral("None gE"));
      e.run.GrfTr = 1;
      // gSL or gsL asks for labelled axes, and PgPt moves onto the L.
      const bool axes = e.ch(e.run.PgPt + 1) == u'L';
      if (axes) e.run.PgPt += 1;
      if (c == u'S') GEx(axes);
      else GExZ(axes);
      return;
    }
    case u'E':
      // gE without an open segment fails. Otherwise GrfTr is cleared and the frame is restored as
      // at the native segment end.
      if (e.run.GrfTr != 1) return e.Fail("GrphTr", QStringLiteral("None gS"));
      e.run.GrfTr = 0;
      PctrSclPrntMd(2);
      GrfPtON();
      return;
    default:
      e.Fail("GrphTr", QStringLiteral("g_ "));
      return;
  }
}

}  // namespace zepta
