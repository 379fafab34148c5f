// The main loop over decoded instructions: the short ways of the frequent
// commands. A short way that meets anything its handler would report (a
// range error, a missing label, a division by zero, an overflow) changes
// nothing and returns false; the handler then runs at the command's own
// position, so every message, error position and count stays the same.

#include "engine/engine.h"

#include "engine/decoded.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace zepta {

namespace {

constexpr int kMaxLabel = 10000;
constexpr int kMaxCalls = nkv::kCallStackDepth;

// The short ways run in one loop with the registers in locals (Core); each
// piece of that loop is inlined into it, else Core would live in memory.
#define FAST_PATH [[gnu::always_inline]] inline

// The registers and the position a short way works on. A stretch of short
// ways keeps them in locals, so that the compiler can hold them in machine
// registers: written through Engine, every store to a memory cell (an array
// of doubles) could be a store to X as far as the compiler can tell, and X
// would be read back from memory after each one.
struct Core {
  double x, y;
  int32_t xint;
  int pgPt;

  static Core Of(Engine& e) { return {e.regs.X(), e.regs.Y(), e.regs.XInt(), e.run.PgPt}; }
  void storeTo(Engine& e) const {
    e.regs.X() = x;
    e.regs.Y() = y;
    e.regs.XInt() = xint;
    e.run.PgPt = pgPt;
  }
};

// The cells of the memories while short ways run: the arrays cannot move
// while only short ways run, and with their addresses in locals they are
// not read again from the engine for every cell.
struct Cells {
  int32_t* m;
  double* real[2];   // by Bank: N, X

  static Cells Of(Memories& mem) { return {mem.MMem.data(), {mem.NMem.data(), mem.XMem.data()}}; }
  // A cell of N or X whose number the decoder or viaCell has checked.
  double& realCell(Bank bank, int64_t k) const { return real[static_cast<size_t>(bank)][k]; }
  double value(Bank bank, int64_t k) const { return bank == Bank::M ? m[k] : realCell(bank, k); }
};

// The number in cell holderCell of memory holder, rounded to even, when it
// lies in 0..last. An M cell holds a whole number already; whole numbers,
// the usual content of the others too, need no rounding.
FAST_PATH bool viaCell(const Cells& cells, Bank holder, int holderCell, int last, int64_t* cell) {
  if (holder == Bank::M) {
    const int32_t n = cells.m[holderCell];
    if (static_cast<uint32_t>(n) > static_cast<uint32_t>(last)) return false;   // also n < 0
    *cell = n;
    return true;
  }
  const double v = cells.realCell(holder, holderCell);
  if (!(v > -1 && v < last + 1)) return false;
  const int64_t whole = static_cast<int64_t>(v);
  const double r = static_cast<double>(whole) == v ? v : std::nearbyint(v);
  if (!(r >= 0 && r <= last)) return false;
  *cell = static_cast<int64_t>(r);
  return true;
}

// The cell of a memory, loop or cell test command: its own, or the one its
// holder names; false when the holder's number is out of range.
FAST_PATH bool cellNumber(const Cells& cells, const Instruction& in, int64_t* k) {
  *k = in.cell;
  return !in.indirect || viaCell(cells, in.holder, in.cell, in.bankLast, k);
}

// The M or the N/X cell of a command on that memory, or null.
FAST_PATH int32_t* mCellOf(const Cells& cells, const Instruction& in) {
  int64_t k;
  return cellNumber(cells, in, &k) ? &cells.m[k] : nullptr;
}

FAST_PATH double* realCellOf(const Cells& cells, const Instruction& in) {
  int64_t k;
  return cellNumber(cells, in, &k) ? &cells.realCell(in.bank, k) : nullptr;
}

// "G" and "C" to a label that is in the table, a call with room on the stack.
FAST_PATH bool jumpTo(RunState& run, int label, bool call, int returnAt, Core& c) {
  const int target = run.LblTbl[static_cast<size_t>(label)];
  if (target == 0) return false;
  if (call) {
    if (run.CallN >= kMaxCalls) return false;
    run.CallN += 1;
    run.CallStk[static_cast<size_t>(run.CallN)] = returnAt;
  }
  c.pgPt = target - 1;
  return true;
}

// A loop stays (goes on after its exit character) until its counter reaches
// X, and leaves when it does.
FAST_PATH Link* loopExit(Instruction& in, bool stay, Core& c) {
  c.pgPt = stay ? in.last : in.leave;
  return stay ? &in.next : &in.branch;
}

// The M memory and its step cell M0 hold whole numbers: the count stays in
// integers.
FAST_PATH Link* runLoopM(const Cells& cells, Instruction& in, Core& c) {
  int32_t* cell = mCellOf(cells, in);
  if (!cell) return nullptr;
  const bool stay = *cell != c.xint;
  if (stay) {
    const int32_t step = in.step == LoopStep::Up ? 1 : in.step == LoopStep::Down ? -1 : cells.m[0];
    int32_t v;
    if (__builtin_add_overflow(*cell, step, &v)) return nullptr;
    *cell = v;
  }
  return loopExit(in, stay, c);
}

FAST_PATH Link* runLoopReal(const Cells& cells, Instruction& in, Core& c) {
  double* cell = realCellOf(cells, in);
  if (!cell) return nullptr;
  const bool stay = *cell != c.x;
  if (stay) {
    const double step = in.step == LoopStep::Up ? 1 : in.step == LoopStep::Down ? -1 : cells.realCell(in.bank, 0);
    const double v = *cell + step;
    if (!std::isfinite(v)) return nullptr;
    *cell = v;
  }
  return loopExit(in, stay, c);
}

// A test of X against v: goes on after its exit character when the
// relation holds, leaves otherwise.
FAST_PATH Link* runTest(double v, Instruction& in, Core& c) {
  const double x = c.x;
  bool holds = false;
  switch (in.relation) {
    case Relation::Equal: holds = v == x; break;
    case Relation::Less: holds = v < x; break;
    case Relation::Greater: holds = v > x; break;
    case Relation::LessOrEqual: holds = v < x || v == x; break;
    case Relation::GreaterOrEqual: holds = v > x || v == x; break;
  }
  c.pgPt = holds ? in.last : in.leave;
  return holds ? &in.next : &in.branch;
}

FAST_PATH Link* runTestCell(const Cells& cells, Instruction& in, Core& c) {
  int64_t k;
  if (!cellNumber(cells, in, &k)) return nullptr;
  return runTest(cells.value(in.bank, k), in, c);
}

// The memory commands other than a plain recall or store. The M memory
// holds integers: it works with XInt.
FAST_PATH bool changeM(const Instruction& in, int32_t& cell, Core& c) {
  int64_t v = cell;
  switch (in.memoryOp) {
    case MemoryOp::Recall:
      c.y = c.x;
      c.xint = cell;
      c.x = c.xint;
      return true;
    case MemoryOp::Store:
      cell = c.xint;
      return true;
    case MemoryOp::CopyOnly:
      c.y = c.x;
      return true;
    case MemoryOp::Exchange:
      c.y = c.x;
      std::swap(cell, c.xint);
      c.x = c.xint;
      return true;
    case MemoryOp::Add: v += c.xint; break;
    case MemoryOp::Subtract: v -= c.xint; break;
    case MemoryOp::Increment: v += 1; break;
    case MemoryOp::Decrement: v -= 1; break;
  }
  if (v < INT32_MIN || v > INT32_MAX) return false;
  if (in.copiesXToY) c.y = c.x;
  cell = static_cast<int32_t>(v);
  return true;
}

FAST_PATH bool changeReal(const Instruction& in, double& cell, Core& c) {
  double v = cell;
  switch (in.memoryOp) {
    case MemoryOp::Recall:
      c.y = c.x;
      c.x = cell;
      return true;
    case MemoryOp::Store:
      cell = c.x;
      return true;
    case MemoryOp::CopyOnly:
      c.y = c.x;
      return true;
    case MemoryOp::Exchange:
      c.y = c.x;
      std::swap(cell, c.x);
      return true;
    case MemoryOp::Add: v = cell + c.x; break;
    case MemoryOp::Subtract: v = cell - c.x; break;
    case MemoryOp::Increment: v = cell + 1; break;
    case MemoryOp::Decrement: v = cell - 1; break;
  }
  if (!std::isfinite(v)) return false;
  if (in.copiesXToY) c.y = c.x;
  cell = v;
  return true;
}

// The link of an exit whose target changes from pass to pass (a return, a
// jump through a cell), dropped when it does not lead to entry: the main
// loop takes a link it finds set without looking at it again.
FAST_PATH Link* varyingExit(Link& link, int entry) {
  if (link && link->entry != entry) link = nullptr;
  return &link;
}

// Runs a decoded instruction by its short way and returns the link of the
// exit it took; null, with nothing changed, when the command's handler must
// run instead (and for the end of the text).
FAST_PATH Link* runInstruction(Engine& e, const Cells& cells, Instruction& in, Core& c) {
  double& x = c.x;
  switch (in.op) {
    case Op::Number:
      c.y = x;
      x = in.value;
      if (in.setsXInt) c.xint = in.xint;
      break;
    case Op::Fraction:
      c.y = x;
      x = x + in.value;
      if (in.setsXInt) c.xint = in.xint;
      break;
    case Op::CopyXY:
      c.y = x;
      break;
    case Op::Skip:
      break;
    case Op::Go:
      // A label's place changes only with the label table, and the two that
      // write it (LblTr, PgINI) drop this cache: a jump keeps the target it
      // found once.
      if (in.branch) {
        c.pgPt = in.branch->entry - 1;
        return &in.branch;
      }
      return jumpTo(e.run, in.label, false, in.last, c) ? &in.branch : nullptr;
    case Op::Call:
      return jumpTo(e.run, in.label, true, in.last, c) ? &in.branch : nullptr;
    case Op::GoVia:
    case Op::CallVia: {
      int64_t label;
      const bool jumped = viaCell(cells, in.holder, in.cell, kMaxLabel, &label) &&
                          jumpTo(e.run, static_cast<int>(label), in.op == Op::CallVia, in.last, c);
      return jumped ? varyingExit(in.branch, c.pgPt + 1) : nullptr;
    }
    case Op::Return:
      if (e.run.CallN < 1) return nullptr;
      c.pgPt = e.run.CallStk[static_cast<size_t>(e.run.CallN)];
      e.run.CallN -= 1;
      return varyingExit(in.branch, c.pgPt + 1);
    case Op::LoopM:
      return runLoopM(cells, in, c);
    case Op::LoopReal:
      return runLoopReal(cells, in, c);
    case Op::TestZero:
      return runTest(0, in, c);
    case Op::TestCell:
      return runTestCell(cells, in, c);
    case Op::RecallM: {
      const int32_t* cell = mCellOf(cells, in);
      if (!cell) return nullptr;
      c.y = x;
      c.xint = *cell;
      x = c.xint;
      break;
    }
    case Op::StoreM: {
      int32_t* cell = mCellOf(cells, in);
      if (!cell) return nullptr;
      *cell = c.xint;
      break;
    }
    case Op::ChangeM: {
      int32_t* cell = mCellOf(cells, in);
      if (!cell || !changeM(in, *cell, c)) return nullptr;
      break;
    }
    case Op::RecallReal: {
      const double* cell = realCellOf(cells, in);
      if (!cell) return nullptr;
      c.y = x;
      x = *cell;
      break;
    }
    case Op::StoreReal: {
      double* cell = realCellOf(cells, in);
      if (!cell) return nullptr;
      *cell = x;
      break;
    }
    case Op::ChangeReal: {
      double* cell = realCellOf(cells, in);
      if (!cell || !changeReal(in, *cell, c)) return nullptr;
      break;
    }
    case Op::Square: {
      const double v = x * x;
      if (!std::isfinite(v)) return nullptr;
      x = v;
      break;
    }
    case Op::Reciprocal: {
      if (x == 0) return nullptr;
      const double v = 1 / x;
      if (!std::isfinite(v)) return nullptr;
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
      if (x < 0) return nullptr;
      x = std::sqrt(x);
      break;
    case Op::Undecoded:
    case Op::End:
    case Op::Handler:
      return nullptr;
    default:
      // The decoder writes only the operations above: without a range check
      // the dispatch is one jump through the table.
      __builtin_unreachable();
  }
  c.pgPt = in.last;
  return &in.next;
}

}  // namespace

// Runs instructions by their short ways from the command after PgPt on, at
// most limit of them, and stops before the first one that is not decoded yet
// or must go the general way. Returns how many ran; the caller counts them.
int Engine::runShortWays(int limit) {
  Core c = Core::Of(*this);
  const Cells cells = Cells::Of(mem);
  int ran = 0;
  Instruction* in = run.decoded.find(c.pgPt + 1);
  while (in && ran < limit) {
    Link* exit = runInstruction(*this, cells, *in, c);
    if (!exit) break;
    ++ran;
    // A link found set is taken as it is: a return and a jump through a
    // cell drop theirs when it does not fit (varyingExit), and every other
    // exit leads to one position for as long as the cache lives: the
    // command after the instruction, a loop's or a test's leave, a label's
    // place (LblTr and PgINI drop the cache whenever they write the table).
    in = *exit ? *exit : run.decoded.linked(*exit, c.pgPt + 1);
  }
  c.storeTo(*this);
  return ran;
}

// How many commands may run from here with no other bookkeeping than the
// counts: the step block ends (StepCnt reaching OtCnt) and the yields come
// only in countStep.
int Engine::stepsBeforeBookkeeping() const {
  if (run.CallNameDLL) return 0;
  const int beforeYield = kYieldEvery - run.YieldCnt;
  const int beforeBlockEnd = settings_.OtCnt > run.StepCnt ? settings_.OtCnt - run.StepCnt - 1 : beforeYield;
  return std::min(beforeYield, beforeBlockEnd);
}

// One step is one instruction, as one step is one command of the
// one-by-one loop. Stretches of short ways run with only their counts kept;
// the command that ends a stretch (one without a short way, one read for the
// first time, one whose short way declines, or the one at which the step
// block ends or a yield is due) takes the general path with the full
// bookkeeping. The run flags can only change in a handler or a yield, so
// they are looked at after those.
void Engine::runDecoded() {
  run.decoded.prepare(run.PgLen);
  run.PgPt -= 1;
  for (;;) {
    const int ran = runShortWays(stepsBeforeBookkeeping());
    run.StepCnt += ran;
    run.YieldCnt += ran;
    ++run.StepCnt;
    const int entry = run.PgPt + 1;
    bool fast = false;
    Instruction* decoded =
        entry >= 1 && entry <= run.PgLen ? run.decoded.at(entry, run.PgTxt.data(), run.PgLen) : nullptr;
    if (decoded) {
      Instruction& in = *decoded;
      if (in.op == Op::End) {
        run.PgPt = in.last;
        endOfText();
        return;
      }
      Core c = Core::Of(*this);
      fast = runInstruction(*this, Cells::Of(mem), in, c) != nullptr;
      if (fast) {
        c.storeTo(*this);
      } else {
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
