// The main loop over decoded instructions: the short ways of the frequent
// commands. A short way that meets anything its handler would report (a
// range error, a missing label, a division by zero, an overflow) changes
// nothing and returns false; the handler then runs at the command's own
// position, so every message, error position and count stays the same.

#include "engine/engine.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace zepta {

namespace {

constexpr int kMaxLabel = 10000;
constexpr int kMaxCalls = 100;

bool inInt32(double v) { return v >= -2147483648.0 && v <= 2147483647.0; }

// A cell whose number the decoder or viaCell has checked.
double& cellOf(Memories& mem, char16_t memory, int64_t k) {
  return (memory == u'N' ? mem.NMem : mem.XMem)[static_cast<size_t>(k)];
}

double valueOf(Memories& mem, char16_t memory, int64_t k) {
  return memory == u'M' ? mem.MMem[static_cast<size_t>(k)] : cellOf(mem, memory, k);
}

// The number in cell holder of memory via, rounded to even, when it lies
// in 0..last. Whole numbers, the usual content, need no rounding.
bool viaCell(Memories& mem, char16_t via, int holder, int last, int64_t* cell) {
  const double v = valueOf(mem, via, holder);
  if (!(v > -1 && v < last + 1)) return false;
  const int64_t whole = static_cast<int64_t>(v);
  const double r = whole == v ? v : std::nearbyint(v);
  if (!(r >= 0 && r <= last)) return false;
  *cell = static_cast<int64_t>(r);
  return true;
}

// "G" and "C" to a label that is in the table, a call with room on the stack.
bool jumpTo(RunState& run, int label, bool call, int returnAt) {
  const int target = run.LblTbl[static_cast<size_t>(label)];
  if (target == 0) return false;
  if (call) {
    if (run.CallN >= kMaxCalls) return false;
    run.CallN += 1;
    run.CallStk[static_cast<size_t>(run.CallN)] = returnAt;
  }
  run.PgPt = target - 1;
  return true;
}

bool runLoop(Engine& e, const Instruction& in) {
  int64_t k = in.cell;
  if (in.via && !viaCell(e.mem, in.via, in.cell, Memories::lastCell(in.memory), &k)) return false;
  const double step = in.step == LoopStep::Up ? 1 : in.step == LoopStep::Down ? -1 : valueOf(e.mem, in.memory, 0);
  bool stay;
  if (in.memory == u'M') {
    int32_t& cell = e.mem.MMem[static_cast<size_t>(k)];
    stay = cell != e.regs.XInt();
    if (stay) {
      // An M step is a whole number: the sum needs no rounding.
      const double v = cell + step;
      if (!inInt32(v)) return false;
      cell = static_cast<int32_t>(v);
    }
  } else {
    double& cell = cellOf(e.mem, in.memory, k);
    stay = cell != e.regs.X();
    if (stay) {
      const double v = cell + step;
      if (!std::isfinite(v)) return false;
      cell = v;
    }
  }
  e.run.PgPt = stay ? in.last : in.leave;
  return true;
}

bool runTest(Engine& e, const Instruction& in) {
  double v = 0;
  if (in.ch == u'z') {
    int64_t k = in.cell;
    if (in.via && !viaCell(e.mem, in.via, in.cell, Memories::lastCell(in.memory), &k)) return false;
    v = valueOf(e.mem, in.memory, k);
  }
  const double x = e.regs.X();
  bool holds = false;
  switch (in.relation) {
    case Relation::Equal: holds = v == x; break;
    case Relation::Less: holds = v < x; break;
    case Relation::Greater: holds = v > x; break;
    case Relation::LessOrEqual: holds = v < x || v == x; break;
    case Relation::GreaterOrEqual: holds = v > x || v == x; break;
  }
  e.run.PgPt = holds ? in.last : in.leave;
  return true;
}

// The M memory holds integers: it works with XInt.
bool runMemoryM(Registers& regs, const Instruction& in, int32_t& cell) {
  int32_t& xint = regs.XInt();
  int64_t v = cell;
  switch (in.memoryOp) {
    case MemoryOp::Recall:
      regs.Y() = regs.X();
      xint = cell;
      regs.X() = xint;
      return true;
    case MemoryOp::Store:
      cell = xint;
      return true;
    case MemoryOp::CopyOnly:
      regs.Y() = regs.X();
      return true;
    case MemoryOp::Exchange:
      regs.Y() = regs.X();
      std::swap(cell, xint);
      regs.X() = xint;
      return true;
    case MemoryOp::Add: v += xint; break;
    case MemoryOp::Subtract: v -= xint; break;
    case MemoryOp::Increment: v += 1; break;
    case MemoryOp::Decrement: v -= 1; break;
  }
  if (v < INT32_MIN || v > INT32_MAX) return false;
  if (in.copiesXToY) regs.Y() = regs.X();
  cell = static_cast<int32_t>(v);
  return true;
}

bool runMemoryNX(Registers& regs, const Instruction& in, double& cell) {
  double& x = regs.X();
  double v = cell;
  switch (in.memoryOp) {
    case MemoryOp::Recall:
      regs.Y() = x;
      x = cell;
      return true;
    case MemoryOp::Store:
      cell = x;
      return true;
    case MemoryOp::CopyOnly:
      regs.Y() = x;
      return true;
    case MemoryOp::Exchange:
      regs.Y() = x;
      std::swap(cell, x);
      return true;
    case MemoryOp::Add: v = cell + x; break;
    case MemoryOp::Subtract: v = cell - x; break;
    case MemoryOp::Increment: v = cell + 1; break;
    case MemoryOp::Decrement: v = cell - 1; break;
  }
  if (!std::isfinite(v)) return false;
  if (in.copiesXToY) regs.Y() = x;
  cell = v;
  return true;
}

bool runMemory(Engine& e, const Instruction& in) {
  int64_t k = in.cell;
  if (in.via && !viaCell(e.mem, in.via, in.cell, Memories::lastCell(in.memory), &k)) return false;
  const bool done = in.memory == u'M' ? runMemoryM(e.regs, in, e.mem.MMem[static_cast<size_t>(k)])
                                      : runMemoryNX(e.regs, in, cellOf(e.mem, in.memory, k));
  if (done) e.run.PgPt = in.last;
  return done;
}

// Runs a decoded instruction; false, with nothing changed, when the
// command's handler must run instead.
bool runInstruction(Engine& e, const Instruction& in) {
  double& x = e.regs.X();
  switch (in.op) {
    case Op::Number:
      e.regs.Y() = x;
      x = in.value;
      if (in.setsXInt) e.regs.XInt() = in.xint;
      break;
    case Op::Fraction:
      e.regs.Y() = x;
      x = x + in.value;
      if (in.setsXInt) e.regs.XInt() = in.xint;
      break;
    case Op::CopyXY:
      e.regs.Y() = x;
      break;
    case Op::Skip:
      break;
    case Op::Go:
    case Op::Call:
      return jumpTo(e.run, in.label, in.op == Op::Call, in.last);
    case Op::GoVia:
    case Op::CallVia: {
      int64_t label;
      return viaCell(e.mem, in.via, in.cell, kMaxLabel, &label) &&
             jumpTo(e.run, static_cast<int>(label), in.op == Op::CallVia, in.last);
    }
    case Op::Return:
      if (e.run.CallN < 1) return false;
      e.run.PgPt = e.run.CallStk[static_cast<size_t>(e.run.CallN)];
      e.run.CallN -= 1;
      return true;
    case Op::Loop:
      return runLoop(e, in);
    case Op::Test:
      return runTest(e, in);
    case Op::Memory:
      return runMemory(e, in);
    case Op::Square: {
      const double v = x * x;
      if (!std::isfinite(v)) return false;
      x = v;
      break;
    }
    case Op::Reciprocal: {
      if (x == 0) return false;
      const double v = 1 / x;
      if (!std::isfinite(v)) return false;
      x = v;
      break;
    }
    case Op::Absolute:
      x = std::fabs(x);
      break;
    case Op::Negate:
      x = -x;
      break;
    case Op::Root:
      if (x < 0) return false;
      x = std::sqrt(x);
      break;
    default:   // a command for its handler
      return false;
  }
  e.run.PgPt = in.last;
  return true;
}

}  // namespace

// One step is one instruction, as one step is one command of the
// one-by-one loop. Positions outside the text, and commands without a short
// way, take the one-by-one path. The run flags can only change in a handler
// or a yield, so they are looked at after those.
void Engine::runDecoded() {
  run.decoded.prepare(run.PgLen);
  run.PgPt -= 1;
  for (;;) {
    ++run.StepCnt;
    const int entry = run.PgPt + 1;
    bool fast = false;
    const Instruction* decoded =
        entry >= 1 && entry <= run.PgLen ? run.decoded.at(entry, run.PgTxt.data(), run.PgLen) : nullptr;
    if (decoded) {
      const Instruction& in = *decoded;
      if (in.op == Op::End) {
        run.PgPt = in.last;
        endOfText();
        return;
      }
      fast = runInstruction(*this, in);
      if (!fast) {
        run.PgPt = in.at;
        run.PgCh = in.ch;
        dispatchCommand(in.ch);
      }
    } else {
      if (!nextCommand()) return;
      dispatchCommand(run.PgCh);
    }
    if (fast && run.StepCnt != settings_.OtCnt && !run.CallNameDLL && run.YieldCnt != kYieldEvery) {
      // The bookkeeping of countStep when no block ends and no yield is due.
      ++run.YieldCnt;
      continue;
    }
    if (!fast && run.StopCode != 0) return;
    const bool yielded = countStep();
    if (fast && !yielded) continue;
    if (loopMustReturn()) return;
    // A handler or a yield may have read the text again (a timer's run).
    run.decoded.prepare(run.PgLen);
  }
}

}  // namespace zepta
