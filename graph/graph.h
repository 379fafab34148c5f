#pragma once
// Graphs on the picture box: the "g" commands, plane and space frames, the
// graph scale and points plotted directly or after a rotation in space.

#include "engine/engine.h"
#include "engine/seams.h"

#include <array>

namespace zepta {

// The cells of the graph registers (Registers::GReg) by their meaning.
namespace GReg {
inline constexpr size_t kColour = nkv::kGRegColour;
inline constexpr size_t kPointX = nkv::kGRegPoint, kPointY = kPointX + 1, kPointZ = kPointX + 2;
inline constexpr size_t kAxisX = nkv::kGRegAxisLength, kAxisY = kAxisX + 1, kAxisZ = kAxisX + 2;
inline constexpr size_t kTurnX = nkv::kGRegRotation, kTurnY = kTurnX + 1, kTurnZ = kTurnX + 2;
inline constexpr size_t kLineColour = nkv::kGRegLineColour;
}  // namespace GReg

struct GraphState {
  int GrfPtSw = 0;     // 0 none, 2 plane graph, 3 space graph
  double GrfExNX = 0, GrfExNY = 0;   // clip half-widths of plane points
  float GrfCx = 1, GrfSx = 0, GrfCy = 1, GrfSy = 0, GrfCz = 1, GrfSz = 0;
  double GrfSpnX = 4, GrfSpnY = 4, GrfLft = -2, GrfTop = -2;

  // The coordinate input boxes TXYZ1..TXYZ3: 0 hidden, 2 the first two, 3 all
  // three; their texts as typed. The third box does not fit on low screens.
  int GrfPSwTxt = 0;
  std::array<QString, 3> TXYZ;
  bool thirdBoxFits = true;
  bool boxShown(int k) const { return GrfPSwTxt >= 2 && (k < 2 || (GrfPSwTxt == 3 && thirdBoxFits)); }

  // Position display over the picture box.
  bool crossHair = false;             // the pointer over the picture box
  int PctrLX = 3;                     // digits of the display
  double PctrDX = 0, PctrDY = 0;      // last displayed position (box units)
  double VXYPtDX = 0, VXYPtDY = 0;    // zero-snap thresholds
  double VPctrNX = 0, VPctrNY = 0;    // mark sizes
  int PntrMvDfN = 10;                 // pointer step, pixels
  // Picture move step and magnification of the added picture, shown beside
  // the position until the picture commands keep their own.
  int PctrMvDfPs = 20;
  double PctrTrDX = 1;
};

class Graphs : public GraphSeam {
 public:
  Graphs(Engine& engine, const Settings& settings) : e_(engine), settings_(settings) {}

  GraphState state;

  // The "g" command standing at PgPt.
  void GrphTr() override;
  // A graph return code of the native engine: plots, colours, frames.
  void DllGrphTr(int32_t code) override;
  void XYEx();
  void GEx(bool axes);
  void GExZ(bool axes);
  void PlanePoint();
  void SpacePoint();
  void PrintJ();
  // Text scale (0,0)-(4000,2000); mode 0 also leaves graph mode.
  void PctrSclPrntMd(int mode);
  // Position display on: graph scale, print position at the scale's top left.
  void GrfPtON();

 private:
  // Stores colour word v into GReg[cell]: a 24-bit value, or with palette an
  // index of the 16-colour palette. False after the report of a bad value.
  bool setColour(double v, bool palette, size_t cell);
  void fail(const QString& text);
  Canvas& box() { return e_.picture(); }

  Engine& e_;
  const Settings& settings_;
};

}  // namespace zepta
