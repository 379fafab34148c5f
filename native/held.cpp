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
#include <cstring>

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

// Finite and not 0, read from the double's bits.
bool normalDouble(const double& cell) {
  uint64_t bits;
  std::memcpy(&bits, &cell, sizeof bits);
  constexpr uint64_t kExponent = 0x7FF0000000000000ULL;
  return (bits & kExponent) != kExponent && (bits << 1) != 0;
}

}  // namespace

Outcome Engine::runHeld(bool halted) {
  if (Outcome o = beginCommand(); o != kGoOn) return o;
  HeldRegisters r{x()};
  for (;;) {
    if (stepBlockUsed()) return release(r, kRcStepBlock);
    if (halted) return release(r, kRcHalted);
    Instruction* in = instructionAt(pos_);
    if (in && in->op == Op::End) {
      pos_ = in->commandPos;
      uncount();  // the end of the text is not a command
      return release(r, kRcEnd);
    }
    const HeldStep step = in ? runLinked(in, r) : HeldStep::InCells;
    if (step == HeldStep::Kept) continue;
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

// Runs the counted command in, and after it the decoded commands each one
// goes on to, for as long as each keeps X held and sound and the step block
// lasts: the position, the step count and the command whose record the
// work words owe stay in locals meanwhile. Kept: the main loop goes on from
// pos_; XChanged: X is to be checked in its cell; InCells: in is to run
// with the registers in their cells, counted.
HeldStep Engine::runLinked(Instruction*& in, HeldRegisters& r) {
  int32_t count = stepCount_;
  const Instruction* ran = recordOf_;
  // A copy whose address never leaves this loop: the compiler keeps X and
  // Y in x87 registers from one command to the next instead of storing and
  // loading all 80 bits around each. r gets them back at every way out.
  HeldRegisters held = r;
  for (;;) {
    int64_t next;
    const HeldStep step = stepHeld(in, held, next, count);
    if (step == HeldStep::InCells) {
      pos_ = in->start;
      r = held;
      return leaveLinked(ran, count, step);
    }
    ran = in;
    const bool sound = step == HeldStep::Kept || soundHeld(held.x);
    Instruction* after = sound ? following(*in, next) : nullptr;
    if (!after || count >= stepBlock_) {
      pos_ = next;
      r = held;
      return leaveLinked(ran, count, sound ? HeldStep::Kept : HeldStep::XChanged);
    }
    ++count;
    in = after;
  }
}

// The decoded command at next, other than the end of the text, through the
// link of the command before it. A number linked to an M loop becomes the
// loop's limit.
Instruction* Engine::following(Instruction& from, int64_t next) {
  if (Instruction* linked = linkedTo(from, next)) return linked;
  Instruction* to = alreadyDecoded(next);
  if (!to || to->op == Op::End) return nullptr;
  from.linkedPos = next;
  from.linked = to;
  if (from.op == Op::Number && from.normal && to->op == Op::LoopM) from.op = Op::Limit;
  return to;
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

HeldStep Engine::stepHeld(Instruction*& at, HeldRegisters& r, int64_t& next, int32_t& count) {
  const Instruction& in = *at;
  int64_t index;
  switch (in.op) {
    case Op::Limit:
      return limitHeld(at, r, next, count);
    case Op::Number:
      return numberHeld(in, r, next);
    // The memory of a counter is known from the op but for X counters and
    // counter numbers out of range.
    case Op::LoopM:
      return loopHeld(in, r.x, Memory::M, next);
    case Op::LoopN:
      return loopHeld(in, r.x, Memory::N, next);
    case Op::Loop:
      return loopHeld(in, r.x, in.memory, next);
    case Op::Jump:
      return jumpHeld(in, next);
    // The return and the one-character functions of X alone.
    case Op::Return:
      return returnHeld(next);
    case Op::Square:
      r.x = r.x * r.x;
      next = in.end;
      return HeldStep::XChanged;
    case Op::Reciprocal:
      if (r.x == 0) return HeldStep::InCells;
      r.x = 1 / r.x;
      next = in.end;
      return HeldStep::XChanged;
    case Op::Absolute:
      r.x = std::fabs(r.x);
      next = in.end;
      return HeldStep::XChanged;
    case Op::Negate:
      r.x = -r.x;
      next = in.end;
      return HeldStep::XChanged;
    case Op::Pi:
      r.push();
      r.x = kPi;
      next = in.end;
      return HeldStep::XChanged;
    case Op::Skip:
      next = in.end;
      return HeldStep::Kept;
    // Recalls of M and N cells, stores and additions; each memory op knows
    // its memory. An X cell may hold bytes the x87 never wrote, so its
    // recall (a Memory op, like every other memory command) goes through
    // the cells.
    case Op::RecallM: {
      if (!heldIndex(in, Memory::M, index)) return HeldStep::InCells;
      r.push();
      xint() = a_.MMem[index];
      // Read from the cell again after the store to XInt, which as far as
      // the compiler knows could be that cell: the x87 then loads it
      // straight from the cell instead of from a copy just written to the
      // stack.
      r.x = a_.MMem[index];
      next = in.end;
      return HeldStep::Kept;  // a whole number of 32 bits, +0 for 0
    }
    case Op::RecallN: {
      if (!heldIndex(in, Memory::N, index)) return HeldStep::InCells;
      // Straight from the cell into the x87; a finite double other than 0
      // is a normal extended number, which its bits tell without a copy.
      r.push();
      r.x = a_.NMem[index];
      next = in.end;
      return normalDouble(a_.NMem[index]) ? HeldStep::Kept : HeldStep::XChanged;
    }
    case Op::StoreM:
      if (!heldIndex(in, Memory::M, index)) return HeldStep::InCells;
      a_.MMem[index] = xint();
      break;
    case Op::StoreN:
      if (!heldIndex(in, Memory::N, index)) return HeldStep::InCells;
      a_.NMem[index] = static_cast<double>(r.x);
      break;
    case Op::StoreX:
      if (!heldIndex(in, Memory::X, index)) return HeldStep::InCells;
      storeExtended(a_.EXMem, static_cast<int>(index), r.x);
      break;
    case Op::AddM:
      if (!heldIndex(in, Memory::M, index)) return HeldStep::InCells;
      a_.MMem[index] = wrappingAdd(a_.MMem[index], xint());
      break;
    case Op::AddN:
      if (!heldIndex(in, Memory::N, index)) return HeldStep::InCells;
      a_.NMem[index] = static_cast<double>(a_.NMem[index] + r.x);
      break;
    case Op::AddX:
      if (!heldIndex(in, Memory::X, index)) return HeldStep::InCells;
      addToCell(Memory::X, index, r.x);
      break;
    default:
      return HeldStep::InCells;
  }
  next = in.end;
  return HeldStep::Kept;
}

// A normal number is loaded from its 32-bit image, the same value:
// loading an extended value from memory costs the x87 several times as much.
HeldStep Engine::numberHeld(const Instruction& in, HeldRegisters& r, int64_t& next) {
  r.push();
  a_.IReg[kIRegNegative] = in.negative ? 1 : 0;
  next = in.end;
  if (in.normal) {
    r.x = in.xint;
    xint() = in.xint;
    return HeldStep::Kept;
  }
  r.x = in.value;
  if (in.hasXInt) xint() = in.xint;
  return HeldStep::XChanged;
}

HeldStep Engine::loopHeld(const Instruction& in, long double x, Memory m, int64_t& next) {
  const int64_t index = indexValue(in.index);
  if (!withinMemory(m, index)) return HeldStep::InCells;
  if (counterReached(x, m, index)) {
    if (in.reachedEnd < 0) return HeldStep::InCells;
    next = in.reachedEnd;
    return HeldStep::Kept;
  }
  if (!in.stepValid) return HeldStep::InCells;
  if (m == Memory::M && in.stepUnit != 0)
    a_.MMem[index] = wrappingAdd(a_.MMem[index], in.stepUnit);
  else
    stepCounter(m, index, in.modifier);
  next = in.end;
  return HeldStep::Kept;
}

// A number and the M loop it is the limit of, run as one: the counter
// reaches a whole number of 32 bits exactly when it equals it. When the
// link no longer leads to that loop, the step block ends after the number,
// or the loop would fail, the number runs alone and the loop after it
// through its own op.
HeldStep Engine::limitHeld(Instruction*& in, HeldRegisters& r, int64_t& next, int32_t& count) {
  const Instruction& limit = *in;
  numberHeld(limit, r, next);  // Kept: a limit is a normal number
  if (count >= stepBlock_) return HeldStep::Kept;
  Instruction* loop = linkedTo(limit, limit.end);
  int64_t index;
  if (!loop || loop->op != Op::LoopM || !heldIndex(*loop, Memory::M, index)) return HeldStep::Kept;
  int32_t& counter = a_.MMem[index];
  const bool reached = counter == limit.xint;
  if (reached ? loop->reachedEnd < 0 : !loop->stepValid) return HeldStep::Kept;
  if (reached) {
    next = loop->reachedEnd;
  } else {
    if (loop->stepUnit != 0)
      counter = wrappingAdd(counter, loop->stepUnit);
    else
      stepCounter(Memory::M, index, loop->modifier);
    next = loop->end;
  }
  ++count;
  in = loop;
  return HeldStep::Kept;
}

// A jump or call that reaches its label; a call pushes the position after
// its own last byte.
HeldStep Engine::jumpHeld(const Instruction& in, int64_t& next) {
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
  next = target;
  return HeldStep::Kept;
}

// A return to the entry on top of the call stack.
HeldStep Engine::returnHeld(int64_t& next) {
  const int depth = callDepth();
  if (depth <= 0) return HeldStep::InCells;
  const int64_t target = a_.EngCallStk[depth];
  if (!validTarget(target)) return HeldStep::InCells;
  a_.EngCallStk[kCallStackTop] = (depth - 1) * kCallEntryBytes;
  next = target;
  return HeldStep::Kept;
}

}  // namespace nkv
