// Jumps, calls, the loop counter and the tests, with their exits.

#include "base/fault.h"
#include "engine/engine.h"

#include <cmath>

namespace zepta {

namespace {

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isMemoryLetter(char16_t c) { return c == u'M' || c == u'N' || c == u'X'; }

QString chars(std::initializer_list<char16_t> cs) {
  QString t;
  for (char16_t c : cs)
    if (c) t += QChar(c);
  return t;
}

// A number read as a label or cell number: rounded, ties to even.
int64_t rounded(double v) {
  double r = std::nearbyint(v);
  if (!(r >= -9e15 && r <= 9e15)) return r < 0 ? -1 : INT64_MAX / 2;
  return static_cast<int64_t>(r);
}

}  // namespace

// "G" and "C": go to or call a label, given directly or through a memory.
void Engine::Cnt1() {
  const char16_t c = run.PgCh;
  const char16_t next = ch(run.PgPt + 1);
  int64_t n;
  if (isDigit(next)) {
    if (!readPlainCell(&n)) {
      if (!readOperand()) return;
      n = rounded(NumVal);
    }
  } else if (isMemoryLetter(next)) {
    if (!isDigit(ch(run.PgPt + 2))) return Fail("Cnt1", chars({c}) + QStringLiteral("_ _"));
    run.PgPt += 1;
    if (!readOperand()) return;
    const int64_t k = rounded(NumVal);
    const int last = next == u'M' ? Memories::kMLast : next == u'N' ? Memories::kNLast : Memories::kXLast;
    if (k > last)
      return Fail("Cnt1", QString(), next == u'M' ? ErrKind::MEr : next == u'N' ? ErrKind::NEr : ErrKind::XEr);
    n = rounded(cellValue(next, k));
  } else {
    return Fail("Cnt1", chars({c, u'_'}));
  }
  if (c == u'C') {
    run.CallN += 1;
    if (run.CallN > 100) return Fail("Cnt1", QStringLiteral("Call <= 100 : GoTo LEr"));
    run.CallStk[static_cast<size_t>(run.CallN)] = run.PgPt;
  }
  if (n > 10000) return Fail("Cnt1", chars({c}), ErrKind::LEr);
  if (n < 0) throw Fault{kFaultSubscript};
  const int target = run.LblTbl[static_cast<size_t>(n)];
  if (target == 0) {
    labels.set(Lbl3, QString());
    labels.set(Lbl4, QString());
    return Fail("Cnt1", c == u'C' ? QStringLiteral("None :L") : QStringLiteral("None  :L"));
  }
  run.PgPt = target - 1;
}

// Reads the memory letter and the cell reference that follow a loop or test
// command standing at PgPt; leaves PgPt on the reference's last digit. The
// letter and the reference's first characters are added to command.
bool Engine::readCellRef(const char* proc, CommandChars* command, CellRef* ref) {
  const char16_t m = ch(run.PgPt + 1);
  if (!isMemoryLetter(m)) {
    command->add(u'_');
    Fail(proc, command->text());
    return false;
  }
  command->add(m);
  const char16_t c = ch(run.PgPt + 2);
  char16_t via = 0;
  if (isDigit(c)) {
    command->add(c);
    run.PgPt += 1;
  } else if (isMemoryLetter(c)) {
    command->add(c);
    if (!isDigit(ch(run.PgPt + 3))) {
      command->add(u'_');
      Fail(proc, command->text());
      return false;
    }
    command->add(ch(run.PgPt + 3));
    via = c;
    run.PgPt += 2;
  } else {
    command->add(u'_');
    Fail(proc, command->text());
    return false;
  }
  int64_t k;
  if (!readPlainCell(&k)) {
    if (!readOperand()) return false;
    k = rounded(NumVal);
  }
  if (via) k = rounded(cellValue(via, k));
  ref->memory = m;
  ref->cell = k;
  return true;
}

// Leaves a loop or test by its exit character at exitAt: when the condition
// holds (stay) the character is passed over; otherwise a digit skips ten
// characters per unit and "_" goes past the next "_".
bool Engine::exitBy(int exitAt, bool stay, const char* proc, const CommandChars& command) {
  const char16_t e = ch(exitAt);
  const bool digit = e >= u'1' && e <= u'9';
  if (!digit && e != u'_') {
    Fail(proc, command.text() + QStringLiteral("_  (1~9, _)"));
    return false;
  }
  if (stay) {
    run.PgPt = exitAt;
  } else if (digit) {
    run.PgPt = exitAt + 10 * (e - u'0');
  } else {
    int p = exitAt + 1;
    while (p <= run.PgLen && ch(p) != u'_') ++p;
    if (p > run.PgLen) {
      Fail(proc, command.text() + QStringLiteral("   Character MostRear  None _ "));
      return false;
    }
    run.PgPt = p;
  }
  return true;
}

// "L": counter memory, cell, step, exit.
void Engine::CntL() {
  CommandChars command;
  command.add(u'L');
  CellRef ref;
  if (!readCellRef("CntL", &command, &ref)) return;
  const char16_t s = ch(run.PgPt + 1);
  double step;
  if (s == u'I') step = 1;
  else if (s == u'D') step = -1;
  else if (s == u'*') step = cellValue(ref.memory, 0);
  else return Fail("CntL", command.text() + QLatin1Char('_'));
  run.PgPt += 1;
  command.add(s);

  const double counter = cellValue(ref.memory, ref.cell);
  bool stay;
  if (ref.memory == u'M') {
    int32_t& cell = mem.MMem[static_cast<size_t>(ref.cell)];
    stay = cell != regs.XInt();
    if (stay) {
      double v = std::nearbyint(cell + step);
      if (!(v >= -2147483648.0 && v <= 2147483647.0)) throw Fault{kFaultOverflow};
      cell = static_cast<int32_t>(v);
    }
  } else {
    stay = counter != regs.X();
    if (stay) {
      double v = counter + step;
      if (!std::isfinite(v)) throw Fault{kFaultOverflow};
      (ref.memory == u'N' ? mem.NMem : mem.XMem)[static_cast<size_t>(ref.cell)] = v;
    }
  }
  exitBy(run.PgPt + 1, stay, "CntL", command);
}

// "Z" relation exit, "z" memory cell relation exit.
void Engine::CntZ() {
  const char16_t z = run.PgCh;
  CommandChars command;
  command.add(z);
  double v = 0;
  if (z == u'z') {
    CellRef ref;
    if (!readCellRef("CntZ", &command, &ref)) return;
    v = cellValue(ref.memory, ref.cell);
  }
  const char16_t r = ch(run.PgPt + 1);
  const double x = regs.X();
  bool holds;
  int length = 1;
  if (r == u'=') {
    holds = v == x;
  } else if (r == u'<' || r == u'>') {
    holds = r == u'<' ? v < x : v > x;
    if (ch(run.PgPt + 2) == u'=') {
      holds = holds || v == x;
      length = 2;
    }
  } else {
    return Fail("CntZ", command.text() + QLatin1Char('_'));
  }
  command.add(r);
  if (length == 2) command.add(u'=');
  run.PgPt += length;
  exitBy(run.PgPt + 1, holds, "CntZ", command);
}

}  // namespace zepta
