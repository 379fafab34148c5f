// Graph registers (GReg) and the graph commands the host draws.

#include <cmath>

#include "engine.h"

namespace nkv {

namespace {

// "x", "y", "z" store into the register triple, "X", "Y", "Z" load from it.
int axisOf(uint8_t c) {
  // Upper and lower case of an axis letter share an offset, so the store and the load of one axis
  // reach the same register; any other character gives -1.
  switch (c) {
    case 'x': case 'X': return 0;
    case 'y': case 'Y': return 1;
    case 'z': case 'Z': return 2;
    default: return -1;
  }
}

bool isLoad(uint8_t c) { return c == 'X' || c == 'Y' || c == 'Z'; }

}  // namespace

// Axis letters store X into or load from the point registers; other letters set a register or
// return an outcome that the host acts on.
Outcome Engine::graphCommand() {
  const uint8_t c = next();
  if (axisOf(c) >= 0) {
    const int cell = kGRegPoint + axisOf(c);
    if (isLoad(c)) pushAndLoad(a_.GReg[cell]);
    else a_.GReg[cell] = static_cast<double>(x());
    return kGoOn;
  }
  switch (c) {
    case 'c':
      a_.GReg[kGRegColour] = static_cast<double>(x());
      return kGoOn;
    case 'R':
    case 'L': {
      record(c);
      const uint8_t d = next();
      // "Lc" and "LC" both store X as the line colour but return different outcomes.
      if (c == 'L' && (d == 'c' || d == 'C')) {
        a_.GReg[kGRegLineColour] = static_cast<double>(x());
        return d == 'c' ? kRcLineColour : kRcAxisColour;
      }
      if (axisOf(d) < 0) return fail(kErrOperandAt2, d);
      const int cell = (c == 'R' ? kGRegRotation : kGRegAxisLength) + axisOf(d);
      if (isLoad(d)) pushAndLoad(a_.GReg[cell]);
      else a_.GReg[cell] = static_cast<double>(c == 'L' ? std::fabs(x()) : x());
      return kGoOn;
    }
    case 'P': return kRcPlot2D;
    case 'p': return kRcPlot3D;
    case 'J': return kRcGraphText;
    case 'C': return kRcGraphColour;
    case 'S':
    case 's': {
      // A trailing "L" is consumed only when it is present, and it picks the labelled outcome.
      const bool labelled = peek() == 'L';
      if (labelled) next();
      if (c == 'S') return labelled ? kRcSegmentLabel : kRcSegment;
      return labelled ? kRcSegment3DLabel : kRcSegment3D;
    }
    case 'E': return kRcSegmentEnd;
    default: return fail(kErrOperandAt1, c);
  }
}

}  // namespace nkv
