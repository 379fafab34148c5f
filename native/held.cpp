// The main loop over decoded commands, with X and Y held in locals between
// them. Storing an extended value into its cell and loading it back for the
// next command costs more than most decoded commands themselves, so the
// commands that need no handler work on the locals, and the cells are
// written only when a handler runs or the call ends. Whatever would fail or
// needs more than these shorter ways runs as runDecoded runs it, with the
// registers in their cells, so errors, positions and step counts stay
// those of the handlers.

#include <cfloat>
#include <cmath>

#include "constants.h"
#include "engine.h"
#include "fpu.h"

namespace nkv {

namespace {

// The check every command starts with (beginCommand), on X in a register:
// true when it keeps X as it is, after making a zero +0. Denormals and
// values that are not finite go back to the cell for the check to judge.
// Only values the x87 computed or converted are held, never raw bytes, so
// a normal magnitude here is a normal cell there.
bool soundHeld(long double& x) {
  const long double magnitude = std::fabs(x);
  if (magnitude >= LDBL_MIN && magnitude <= LDBL_MAX) return true;
  if (magnitude != 0) return false;
  x = 0;
  return true;
}

}  // namespace

Outcome Engine::runHeld(bool halted) {
  if (Outcome o = beginCommand(); o != kGoOn) return o;
  HeldRegisters r{x()};
  for (;;) {
    if (stepBlockUsed()) return release(r, kRcStepBlock);
    if (halted) return release(r, kRcHalted);
    const Instruction* in = instructionAt(pos_);
    if (in && in->op == Op::End) {
      pos_ = in->commandPos;
      uncount();  // the end of the text is not a command
      return release(r, kRcEnd);
    }
    const HeldStep step = in ? stepHeld(*in, r) : HeldStep::InCells;
    if (step == HeldStep::Kept || (step == HeldStep::XChanged && soundHeld(r.x))) continue;
    release(r, kGoOn);
    if (step == HeldStep::InCells) {
      const Outcome o = in ? runDecoded(*in) : readAndRun();
      if (o != kGoOn) return o;
    }
    // X is back in its cell: the next command starts from the check there.
    if (Outcome o = beginCommand(); o != kGoOn) return o;
    r = HeldRegisters{x()};
  }
}

// The registers back in their cells, the record in the work words.
Outcome Engine::release(const HeldRegisters& r, Outcome outcome) {
  setX(r.x);
  if (r.yHeld) storeExtended(a_.EReg, kCellY, r.y);
  takeRecord();
  return outcome;
}

void Engine::takeRecord() {
  if (!recordOf_) return;
  setRecord(*recordOf_);
  recordOf_ = nullptr;
}

HeldStep Engine::stepHeld(const Instruction& in, HeldRegisters& r) {
  switch (in.op) {
    case Op::Number:
      r.push();
      a_.IReg[kIRegNegative] = in.negative ? 1 : 0;
      r.x = in.value;
      if (in.hasXInt) xint() = in.xint;
      // The digits make a whole number: one of 32 bits other than 0 is normal.
      return done(in, in.end, in.hasXInt && in.xint != 0 ? HeldStep::Kept : HeldStep::XChanged);
    case Op::Memory:
      return memoryHeld(in, r);
    case Op::Loop:
      return loopHeld(in, r.x);
    case Op::Jump:
      return jumpHeld(in);
    case Op::Plain:
      return plainHeld(in, r);
    case Op::Skip:
      return done(in, in.end, HeldStep::Kept);
    default:
      return HeldStep::InCells;
  }
}

// Recalls of M and N cells, stores and additions. An X cell may hold bytes
// the x87 never wrote, so its recall goes through the cells.
HeldStep Engine::memoryHeld(const Instruction& in, HeldRegisters& r) {
  const Memory m = in.memory;
  const int64_t index = indexValue(in.index);
  if (!withinMemory(m, index)) return HeldStep::InCells;
  const bool recall = isMemoryLetter(in.command);
  if (recall) {
    if (in.modifier != 0 || m == Memory::X) return HeldStep::InCells;
    r.push();
    if (m == Memory::N) {
      // A finite double other than 0 is a normal extended number.
      const double v = a_.NMem[index];
      r.x = v;
      return done(in, in.end, std::isfinite(v) && v != 0 ? HeldStep::Kept : HeldStep::XChanged);
    }
    r.x = a_.MMem[index];
    xint() = a_.MMem[index];
    return done(in, in.end, HeldStep::Kept);  // a whole number of 32 bits, +0 for 0
  }
  const long double value = m == Memory::M ? static_cast<long double>(xint()) : r.x;
  switch (in.modifier) {
    case 0:
      storeCell(m, index, value);
      break;
    case 'i':
      addToCell(m, index, value);
      break;
    default:
      return HeldStep::InCells;
  }
  return done(in, in.end, HeldStep::Kept);
}

HeldStep Engine::loopHeld(const Instruction& in, long double x) {
  const int64_t index = indexValue(in.index);
  if (!withinMemory(in.memory, index)) return HeldStep::InCells;
  if (counterReached(x, in.memory, index)) {
    if (in.reachedEnd < 0) return HeldStep::InCells;
    return done(in, in.reachedEnd, HeldStep::Kept);
  }
  if (!in.stepValid) return HeldStep::InCells;
  stepCounter(in.memory, index, in.modifier);
  return done(in, in.end, HeldStep::Kept);
}

// A jump or call that reaches its label; a call pushes the position after
// its own last byte.
HeldStep Engine::jumpHeld(const Instruction& in) {
  const int64_t label = indexValue(in.index);
  if (label < 0 || label > kLabelLast) return HeldStep::InCells;
  const int64_t target = a_.EngLblTbl[label];
  if (!validTarget(target)) return HeldStep::InCells;
  if (in.command == 'C') {
    const int depth = callDepth();
    if (depth < 0 || depth >= kCallStackDepth) return HeldStep::InCells;
    a_.EngCallStk[depth + 1] = static_cast<int32_t>(in.end);
    a_.EngCallStk[kCallStackTop] = (depth + 1) * kCallEntryBytes;
  }
  return done(in, target, HeldStep::Kept);
}

// The return and the one-character functions of X alone.
HeldStep Engine::plainHeld(const Instruction& in, HeldRegisters& r) {
  switch (in.command) {
    case 'R': {
      const int depth = callDepth();
      if (depth <= 0) return HeldStep::InCells;
      const int64_t target = a_.EngCallStk[depth];
      if (!validTarget(target)) return HeldStep::InCells;
      a_.EngCallStk[kCallStackTop] = (depth - 1) * kCallEntryBytes;
      return done(in, target, HeldStep::Kept);
    }
    case 'D':
      r.x = r.x * r.x;
      break;
    case 'd':
      if (r.x == 0) return HeldStep::InCells;
      r.x = 1 / r.x;
      break;
    case '|':
      r.x = std::fabs(r.x);
      break;
    case '~':
      r.x = -r.x;
      break;
    case 'p':
      r.push();
      r.x = kPi;
      break;
    default:
      return HeldStep::InCells;
  }
  return done(in, in.end, HeldStep::XChanged);
}

}  // namespace nkv
