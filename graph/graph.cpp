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
  return static_cast<uint32_t>(std::clamp<int64_t>(SaturatedInt<int64_t>(std::nearbyint(v)), 0, kLastColour));
}

}  // namespace

void Graphs::PctrSclPrntMd(int mode) {
  box().setScale(0, 0, 4000, 2000);
  e_.run.PrntPt = 0;
  box().currentX = box().currentY = 0;
  if (mode == 0) state.GrfPtSw = 0;
}

void Graphs::XYEx() {
  auto& g = e_.regs.GReg;
  // Shown coordinate boxes give the axis lengths; an empty box gives 0.
  auto fromBoxes = [&](int count) {
    for (int k = 0; k < count; ++k) g[static_cast<size_t>(4 + k)] = std::fabs(LeadingNumber(state.TXYZ[static_cast<size_t>(k)]));
  };
  if (state.GrfPtSw == 3) {
    if (state.boxShown(2)) fromBoxes(3);
    if (g[4] * g[5] * g[6] == 0) g[4] = g[5] = g[6] = 1;
    state.GrfSpnX = 4 * g[5];
    state.GrfSpnY = 4 * g[6];
    e_.setStatus(Lbl2, QStringLiteral("X = ") + NumText(g[4]) + QStringLiteral("   Y = ") + NumText(g[5]) +
                            QStringLiteral("   Z = ") + NumText(g[6]));
  } else {
    if (state.boxShown(0)) fromBoxes(2);
    if (g[4] * g[5] == 0) g[4] = g[5] = 1;
    state.GrfSpnX = 4 * g[4];
    state.GrfSpnY = 4 * g[5];
    e_.setStatus(Lbl2, QStringLiteral("X = ") + NumText(g[4]) + QStringLiteral("   Y = ") + NumText(g[5]));
  }
  if (state.GrfSpnX * state.GrfSpnY == 0) state.GrfSpnX = state.GrfSpnY = 4;
  state.GrfLft = -state.GrfSpnX / 2;
  state.GrfTop = -state.GrfSpnY / 2;
  const QSize px = box().pixelSize();
  const double width = state.GrfSpnX * (double(px.width()) / px.height()) / settings_.ScrGX;
  const double height = state.GrfSpnY / settings_.ScrGY;
  box().setScale(-width / 2, -height / 2, width, height);
}

void Graphs::GEx(bool axes) {
  state.GrfPtSw = 2;
  XYEx();
  e_.data().setShown(false);
  Canvas& b = box();
  state.GrfExNX = std::fabs(b.scaleLeft()) * 0.98;
  state.GrfExNY = std::fabs(b.scaleTop()) * 0.98;
  const auto& g = e_.regs.GReg;
  if (axes) {
    const uint32_t axis = colourWord(g[10]);
    b.setLineWidth(settings_.PXYSz);
    b.line(state.GrfExNX, 0, -state.GrfExNX, 0, axis);
    b.line(0, -state.GrfExNY, 0, state.GrfExNY, axis);
    const double lx = g[4], ly = g[5];
    const double half = std::fabs(state.GrfLft) / 40, halfHeight = std::fabs(state.GrfTop) / 30;
    for (double y : {ly, -ly}) b.line(-half, -y, half, -y, axis);
    for (int k = 1; k <= 4; ++k)
      for (double x : {k * lx, -k * lx}) b.line(x, -halfHeight, x, halfHeight, axis);
    b.setLineWidth(settings_.PGrSz);
    b.setForeColor(colourWord(g[0]));
    b.currentX = lx;
    b.currentY = 0;
    b.print(PictureNumText(lx));
    b.currentX = 0;
    b.currentY = -ly;
    b.print(PictureNumText(ly));
  } else {
    b.setLineWidth(settings_.PGrSz);
  }
  b.setForeColor(colourWord(g[0]));
}

void Graphs::GExZ(bool axes) {
  state.GrfPtSw = 3;
  XYEx();
  e_.data().setShown(false);
  const auto& g = e_.regs.GReg;
  const double sx = std::sin(g[7] * kPi / 180), cx = std::cos(g[7] * kPi / 180);
  const double sy = std::sin(g[8] * kPi / 180), cy = std::cos(g[8] * kPi / 180);
  const double sz = std::sin(g[9] * kPi / 180), cz = std::cos(g[9] * kPi / 180);
  state.GrfSx = static_cast<float>(sx);
  state.GrfCx = static_cast<float>(cx);
  state.GrfSy = static_cast<float>(sy);
  state.GrfCy = static_cast<float>(cy);
  state.GrfSz = static_cast<float>(sz);
  state.GrfCz = static_cast<float>(cz);
  Canvas& b = box();
  if (!axes) {
    b.setForeColor(colourWord(g[0]));
    return;
  }
  const double lx = g[4], ly = g[5], lz = g[6];
  const struct {
    double x, y;
    double length;
    const char* name;
  } ends[] = {
      {lx * (sz * cx + cz * sy * sx), -lx * (-cz * sy * cx + sz * sx), lx, "X"},
      {ly * (cz * cx - sz * sy * sx), -ly * (sz * sy * cx + cz * sx), ly, "Y"},
      {-lz * cy * sx, -lz * cy * cx, lz, "Z"},
  };
  const uint32_t axis = colourWord(g[10]);
  b.setLineWidth(settings_.PXYSz);
  for (const auto& end : ends) b.line(0, 0, 2 * end.x, 2 * end.y, axis);
  b.setForeColor(colourWord(g[0]));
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

void Graphs::PlanePoint() {
  const auto& g = e_.regs.GReg;
  const float x = static_cast<float>(g[1]), y = static_cast<float>(g[2]);
  if (std::fabs(x) <= static_cast<float>(state.GrfExNX) && std::fabs(y) <= static_cast<float>(state.GrfExNY))
    box().point(g[1], -g[2], colourWord(g[0]));
}

void Graphs::SpacePoint() {
  const auto& g = e_.regs.GReg;
  const GraphState& s = state;
  const double x = g[1], y = g[2], z = g[3];
  // Each step is kept in single precision; the pixel a point lands on
  // depends on it.
  const float a = static_cast<float>(x * s.GrfCz - y * s.GrfSz);
  const float b = static_cast<float>(y * s.GrfCz + x * s.GrfSz);
  const float c = static_cast<float>(z * s.GrfCy - double(a) * s.GrfSy);
  const float h = static_cast<float>(double(b) * s.GrfCx - double(c) * s.GrfSx);
  const float v = static_cast<float>(double(c) * s.GrfCx + double(b) * s.GrfSx);
  box().point(h, -double(v), colourWord(g[0]));
}

void Graphs::PrintJ() {
  const auto& g = e_.regs.GReg;
  const double n = std::fabs(double(e_.regs.XInt()));
  if (n > Memories::kJLast) return fail(QStringLiteral("JX  22000 < X"));
  Canvas& b = box();
  b.currentX = g[1];
  b.currentY = -g[2];
  const uint32_t fore = b.foreColor();
  b.setForeColor(colourWord(g[0]));
  b.print(e_.memories().JMem[static_cast<size_t>(n)]);
  b.setForeColor(fore);
}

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

bool Graphs::setColour(double v, bool palette, int cell) {
  if (palette) {
    if (!(v <= kLastPaletteIndex)) {
      fail(QStringLiteral("16Color(0~15) "));
      return false;
    }
    e_.regs.GReg[static_cast<size_t>(cell)] = PaletteColor(static_cast<int>(v));
    return true;
  }
  if (!(v <= kLastColour)) {
    fail(QStringLiteral("16MColor(0~FFFF) "));
    return false;
  }
  e_.regs.GReg[static_cast<size_t>(cell)] = v;
  return true;
}

void Graphs::DllGrphTr(int32_t code) {
  const double v = std::fabs(double(e_.regs.XInt()));
  switch (code) {
    case 1: PlanePoint(); return;
    case 2: SpacePoint(); return;
    case 3: PrintJ(); return;
    case 4: setColour(v, true, 0); return;
    case 11: setColour(v, false, 10); return;
    case 12: setColour(v, true, 10); return;
    case 15: GEx(false); return;
    case 16: GEx(true); return;
    case 17: GExZ(false); return;
    case 18: GExZ(true); return;
    case 19:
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
  e.run.PgPt += 1;
  const char16_t c = e.ch(e.run.PgPt);
  auto pushFrom = [&](double v) {
    e.regs.Y() = x;
    x = v;
  };
  // A colour word from X: |X| rounded to three decimals, then its integer part.
  auto colour = [&](int cell, bool palette) {
    setColour(std::trunc(std::nearbyint(std::fabs(x) * 1000) / 1000), palette, cell);
  };
  switch (c) {
    case u'x': case u'y': case u'z':
      g[static_cast<size_t>(c - u'x' + 1)] = x;
      return;
    case u'X': case u'Y': case u'Z':
      pushFrom(g[static_cast<size_t>(c - u'X' + 1)]);
      return;
    case u'P': PlanePoint(); return;
    case u'p': SpacePoint(); return;
    case u'c': colour(0, false); return;
    case u'C': colour(0, true); return;
    case u'J': PrintJ(); return;
    case u'R': {
      e.run.PgPt += 1;
      const char16_t r = e.ch(e.run.PgPt);
      if (r >= u'x' && r <= u'z') g[static_cast<size_t>(r - u'x' + 7)] = x;
      else if (r >= u'X' && r <= u'Z') pushFrom(g[static_cast<size_t>(r - u'X' + 7)]);
      else e.Fail("GrphTr", QStringLiteral("gR_ "));
      return;
    }
    case u'L': {
      e.run.PgPt += 1;
      const char16_t r = e.ch(e.run.PgPt);
      if (r >= u'x' && r <= u'z') g[static_cast<size_t>(r - u'x' + 4)] = std::fabs(x);
      else if (r >= u'X' && r <= u'Z') pushFrom(g[static_cast<size_t>(r - u'X' + 4)]);
      else if (r == u'c') colour(10, false);
      else if (r == u'C') colour(10, true);
      else e.Fail("GrphTr", QStringLiteral("gL_ "));
      return;
    }
    case u'S': case u's': {
      const QString rest = QString(reinterpret_cast<const QChar*>(e.run.PgTxt.data()), e.run.PgLen).mid(e.run.PgPt);
      if (!rest.contains(QStringLiteral("gE"), Qt::CaseInsensitive)) return e.Fail("GrphTr", QStringLiteral("None gE"));
      e.run.GrfTr = 1;
      const bool axes = e.ch(e.run.PgPt + 1) == u'L';
      if (axes) e.run.PgPt += 1;
      if (c == u'S') GEx(axes);
      else GExZ(axes);
      return;
    }
    case u'E':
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
