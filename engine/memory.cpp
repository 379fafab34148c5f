// The M, N and X memories: store, recall, add, count, exchange and clear.

#include "base/fault.h"
#include "engine/engine.h"

#include <cmath>

namespace zepta {

namespace {

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isMemoryLetter(char16_t c) { return c == u'M' || c == u'N' || c == u'X'; }
bool isModifier(char16_t c) { return c == u'i' || c == u'd' || c == u'I' || c == u'D' || c == u'C'; }

int lastCell(char16_t memory) {
  return memory == u'M' ? Memories::kMLast : memory == u'N' ? Memories::kNLast : Memories::kXLast;
}

ErrKind rangeKind(char16_t memory) {
  return memory == u'M' ? ErrKind::MEr : memory == u'N' ? ErrKind::NEr : ErrKind::XEr;
}

// A cell content used as a cell number: rounded, ties to even.
int64_t asCellNumber(double v) {
  // Ties go to even, so 2.5 gives 2 and 3.5 gives 4. A result outside the 32-bit range raises an
  // overflow fault; negative results pass and are checked by the caller.
  double r = std::nearbyint(v);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) throw Fault{kFaultOverflow};
  return static_cast<int64_t>(r);
}

int32_t checkedInt(int64_t v) {
  if (v < INT32_MIN || v > INT32_MAX) throw Fault{kFaultOverflow};
  return static_cast<int32_t>(v);
}

}  // namespace

double Engine::cellValue(char16_t memory, int64_t cell) const {
  // Any cell number outside 0..last of that memory raises a subscript fault; M cells are returned
  // as doubles.
  if (cell < 0 || cell > lastCell(memory)) throw Fault{kFaultSubscript};
  const size_t i = static_cast<size_t>(cell);
  return memory == u'M' ? mem.MMem[i] : memory == u'N' ? mem.NMem[i] : mem.XMem[i];
}

void Engine::Mmry() {
  const char16_t letter = run.PgCh;
  // A lowercase letter names the same memory as its capital; the case only selects between recall
  // (upper) and store (lower).
  const char16_t memory = letter >= u'a' ? static_cast<char16_t>(letter - 32) : letter;
  const bool upper = letter == memory;
  const char16_t c1 = ch(run.PgPt + 1), c2 = ch(run.PgPt + 2), c3 = ch(run.PgPt + 3);
  auto text = [](std::initializer_list<char16_t> cs) {
    QString t;
    for (char16_t c : cs) t += QChar(c);
    return t + QLatin1Char('_');
  };

  char16_t modifier = 0, indirect = 0;
  if (isDigit(c1)) {
  } else if (isMemoryLetter(c1)) {
    if (!isDigit(c2)) return Fail("Mmry", text({letter, c1}));
    indirect = c1;
  } else if (isModifier(c1)) {
    modifier = c1;
    if (isMemoryLetter(c2)) {
      if (!isDigit(c3)) return Fail("Mmry", text({letter, c1, c2}));
      indirect = c2;
    } else if (!isDigit(c2)) {
      return Fail("Mmry", text({letter, c1}));
    }
  } else {
    return Fail("Mmry", text({letter}));
  }
  // Moves PgPt past the modifier and holder letters, so the cell number is read from the
  // characters that follow them.
  run.PgPt += (modifier ? 1 : 0) + (indirect ? 1 : 0);
  int64_t k;
  if (!readPlainCell(&k)) {
    if (!NmbrTr(1, NumberSyntax::Index)) return;
    // Capping at 1e12 keeps the conversion in range; such a value still fails the range check
    // below.
    k = static_cast<int64_t>(std::min(NumVal, 1e12));
  }
  if (indirect) {
    // The holder's own cell number is checked against the holder's range before its content is
    // used as the target cell number.
    if (k > lastCell(indirect)) return Fail("Mmry", QStringLiteral("MNX"), rangeKind(indirect));
    k = asCellNumber(cellValue(indirect, k));
  }
  if (k < 0) return Fail("Mmry", QStringLiteral("MmryNo < 0"));
  if (k > lastCell(memory)) return Fail("Mmry", QStringLiteral("MNX"), rangeKind(memory));

  double& x = regs.X();
  // Y takes X on a plain recall and on i, d and C in either case. It does not on I, D or a plain
  // store.
  if ((upper && !modifier) || modifier == u'i' || modifier == u'd' || modifier == u'C') regs.Y() = x;
  const size_t i = static_cast<size_t>(k);

  if (memory == u'M') {
    int32_t& cell = mem.MMem[i];
    int32_t& xint = regs.XInt();
    switch (modifier) {
      case 0:
        // The M memory works through XInt: a recall sets both XInt and X, and a store writes XInt,
        // not X.
        if (upper) {
          xint = cell;
          x = xint;
        } else {
          cell = xint;
        }
        return;
      // Sums are formed in 64 bits first, so cell 2147483647 plus 1 raises an overflow fault and
      // leaves the cell unchanged.
      case u'i': cell = checkedInt(int64_t(cell) + xint); return;
      case u'd': cell = checkedInt(int64_t(cell) - xint); return;
      case u'I': cell = checkedInt(int64_t(cell) + 1); return;
      case u'D': cell = checkedInt(int64_t(cell) - 1); return;
      default:   // "C"
        // Only lowercase C swaps; uppercase C only copied X to Y above.
        if (!upper) {
          std::swap(cell, xint);
          x = xint;
        }
        return;
    }
  }

  double& cell = memory == u'N' ? mem.NMem[i] : mem.XMem[i];
  double v;
  switch (modifier) {
    case 0:
      if (upper) x = cell;
      else cell = x;
      return;
    case u'i': v = cell + x; break;
    case u'd': v = cell - x; break;
    case u'I': v = cell + 1; break;
    case u'D': v = cell - 1; break;
    default:   // "C"
      if (!upper) std::swap(cell, x);
      return;
  }
  // An infinite or NaN result raises an overflow fault before the cell is written.
  if (!std::isfinite(v)) throw Fault{kFaultOverflow};
  cell = v;
}

void Engine::ClearM() {
  std::fill(mem.MMem.begin(), mem.MMem.end(), 0);
  labels.set(Lbl2, QStringLiteral("M Memory  Clear"));
}

void Engine::ClearN() {
  std::fill(mem.NMem.begin(), mem.NMem.end(), 0.0);
  labels.set(Lbl2, QStringLiteral("N Memory  Clear"));
}

void Engine::ClearX() {
  std::fill(mem.XMem.begin(), mem.XMem.end(), 0.0);
  labels.set(Lbl2, QStringLiteral("X Memory  Clear"));
}

void Engine::MmryINI() {
  std::fill(mem.MMem.begin(), mem.MMem.end(), 0);
  std::fill(mem.NMem.begin(), mem.NMem.end(), 0.0);
  std::fill(mem.XMem.begin(), mem.XMem.end(), 0.0);
  // The full reset also empties JMem, which the single-memory clears leave alone.
  mem.JMem.clear();
  labels.set(Lbl2, QStringLiteral("Memory ( N, M, X, J )  Clear"));
}

}  // namespace zepta
