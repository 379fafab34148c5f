// Entering a call (entry modes, the constants of a start) and leaving it
// (the X/Y conversion for the host and the saved position).

#include <algorithm>
#include <cmath>

#include "engine.h"
#include "fpu.h"

namespace nkv {

namespace {

// Extended exponent fields that bound the double range: 2^1024 and 2^-1022.
constexpr uint16_t kDoubleExponentAbove = 0x43FF;
constexpr uint16_t kDoubleExponentBelow = 0x3C01;

// The constant e rounded to the 64-bit mantissa.
constexpr uint16_t kEExponent = 0x4000;
constexpr uint64_t kEMantissa = 0xADF85458A2BB4A9BULL;

struct StatConstant {
  int cell;
  int32_t value;
};

// Cells of EngStat that a start writes for the host and for display programs.
constexpr StatConstant kStatConstants[] = {
    {17, -1},
    {18, 180},
    {19, 11356},
    {30, kCleanControlWord},
    {31, 0x77F},  // down
    {32, 0xB7F},  // up
    {33, 0xF7F},  // toward zero
    {34, 0x27F},  // 53-bit mantissa
    {35, kDoubleExponentAbove},
    {36, kDoubleExponentBelow},
    {37, INT32_MAX},
    {38, INT32_MIN},
    {70, kLabelLast},
    {71, kXMemLast},
    {72, kNMemLast},
    {73, kMMemLast},
    {74, 24000},  // top of the long division's scratch cells
};

}  // namespace

void Engine::writeConstants() {
  int32_t* stat = a_.EngStat;
  for (int i = 0; i <= 16; ++i) stat[i] = i;
  int64_t power = 1;
  for (int i = 0; i < 8; ++i, power *= 16) stat[20 + i] = static_cast<int32_t>(power);
  power = 1;
  for (int i = 0; i < 10; ++i, power *= 10) stat[50 + i] = static_cast<int32_t>(power);
  for (const StatConstant& c : kStatConstants) stat[c.cell] = c.value;
}

void Engine::resetBrackets() { setBracketLevel(0); }

void Engine::clearPending() { a_.IReg[kIRegPending] = 0; }

Outcome Engine::enter() {
  int32_t mode = a_.EngStat[kStatEntryMode];
  a_.EngStat[kStatEntryMode] = 0;
  pos_ = std::max(std::min<int64_t>(a_.EngStat[kStatPosition], last_), first_ - 1);
  const int64_t programStart = first_ - 1;
  switch (mode) {
    case kModeResume:
      return kGoOn;
    case kModeResumeClear:
      clearPending();
      a_.IReg[kIRegNegative] = 0;
      return kGoOn;
    case kModeNewX:
      pushAndLoad(a_.Reg[kRegX]);
      return kGoOn;
    case kModeReturn:
      command_ = 'R';
      commandPos_ = pos_;
      return returnFromCall();
    case kModeRestart:
    case kModeRestart + 1:
    case kModeRestart + 2:
      pos_ = programStart;
      a_.EngCallStk[kCallStackTop] = 0;
      resetBrackets();
      clearPending();
      return kGoOn;
    case kModeSegmentStart:
      pos_ = programStart;
      resetBrackets();
      clearPending();
      return scanLabels();
    case kModeSegmentEnd:
      resetBrackets();
      clearPending();
      return scanLabels();
    case kModeResumeHalt:
      return scanLabels();
    default:
      // An unknown negative mode cannot mean a start: it resumes.
      if (mode < 0) return kGoOn;
      writeConstants();
      setX(a_.Reg[kRegX]);
      a_.EngErr[kErrNumber] = -1;
      storeExtendedBits(a_.EReg, kCellE, kEExponent, kEMantissa);
      a_.EngCallStk[kCallStackTop] = 0;
      resetBrackets();
      clearPending();
      if (mode != kModeStartAfter) pos_ = programStart;
      return scanLabels();
  }
}

// Denormals become 0; beyond the double range the host keeps its old value
// (and learns why through the range flag); a value that would round up to
// infinity counts as beyond the range.
void Engine::convertForHost(bool rangeFlag, int cell, int regIndex) {
  const uint16_t exponent = exponentWord(a_.EReg, cell) & 0x7FFF;
  if (exponent == 0) {
    storeExtended(a_.EReg, cell, 0.0L);
    a_.Reg[regIndex] = 0;
    return;
  }
  const bool finite = classifyExtended(a_.EReg, cell) == ExtendedKind::Normal;
  if (finite && exponent < kDoubleExponentBelow) {
    if (rangeFlag) a_.EngErr[kErrRangeFlag] = kRangeBelow;
    a_.Reg[regIndex] = 0;
    return;
  }
  const double d = finite && exponent < kDoubleExponentAbove
                       ? static_cast<double>(loadExtended(a_.EReg, cell))
                       : HUGE_VAL;
  if (std::isinf(d)) {
    if (rangeFlag) a_.EngErr[kErrRangeFlag] = kRangeAbove;
    return;
  }
  a_.Reg[regIndex] = d;
}

int32_t Engine::finish(Outcome outcome) {
  if (classifyExtended(a_.EReg, kCellX) == ExtendedKind::NotFinite) {
    setX(0);
    outcome = fail(kErrNotFinite);
    convertAtReturn_ = false;
  }
  if (convertAtReturn_ && outcome != kRcPlot2D && outcome != kRcPlot3D) {
    convertForHost(true, kCellX, kRegX);
    convertForHost(false, kCellY, kRegY);
  }
  // Inside the program, or -1 before its first byte, whatever the bounds were.
  const int64_t position = std::max(std::min(pos_, last_), first_ - 1);
  a_.EngStat[kStatPosition] =
      static_cast<int32_t>(std::max<int64_t>(std::min(position, std::max<int64_t>(last_, -1)), -1));
  saveWorkWords();
  return outcome;
}

int32_t Engine::call() {
  loadWorkWords();
  for (int k = 0; k < kCellScratchCleared; ++k)
    storeExtendedBits(a_.EReg, kCellScratchFirst + k, 0, 0);
  Outcome outcome = enter();
  if (outcome == kGoOn) outcome = loop();
  return finish(outcome);
}

}  // namespace nkv
