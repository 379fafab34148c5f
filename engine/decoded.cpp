// The decoder of the instruction cache: reads one command of the program
// text the way its handler would, and keeps what the handler reads again on
// every pass. Anything it is not sure of is left to the handler.

#include "engine/decoded.h"

#include "engine/state.h"

#include <algorithm>
#include <cmath>

namespace zepta {

namespace {

constexpr int kMaxPlainDigits = 9;       // a cell or label number read without the number reader
constexpr int kMaxSignificant = 15;      // digits a double holds exactly
constexpr int kMaxLabel = 10000;
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxFraction = 22;         // the last exact power of ten above

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isBlank(char16_t c) { return c == u' ' || c == u'\r' || c == u'\n'; }
bool isMemoryLetter(char16_t c) { return c == u'M' || c == u'N' || c == u'X'; }

Bank bankOf(char16_t letter) { return letter == u'M' ? Bank::M : letter == u'N' ? Bank::N : Bank::X; }
int lastCell(char16_t memory) { return Memories::lastCell(memory); }

// The program text with the 1-based positions of the interpreter.
struct Text {
  const char16_t* chars;
  int length;
  char16_t operator()(int pos) const {
    return static_cast<unsigned>(pos - 1) < static_cast<unsigned>(length) ? chars[pos - 1] : char16_t(0);
  }
};

Instruction handler(const Instruction& in) {
  Instruction h = in;
  h.op = Op::Handler;
  return h;
}

// A decimal number without exponent that the number reader takes its short
// way: at most 15 significant digits and 22 after the point, not followed by
// a digit, a point or an "E". Fills value and last.
bool plainNumber(const Text& t, int from, Instruction* in) {
  int p = from;
  const bool negative = t(p) == u'-';
  if (negative) ++p;
  int64_t mantissa = 0;
  int significant = 0, fraction = 0;
  bool point = false, digits = false;
  char16_t c;
  for (;; ++p) {
    c = t(p);
    if (isDigit(c)) {
      digits = true;
      if (significant > 0 || c != u'0') {
        if (++significant > kMaxSignificant) return false;
        mantissa = mantissa * 10 + (c - u'0');
      }
      if (point) ++fraction;
    } else if (c == u'.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (c == u'.' || c == u'E' || !digits || fraction > kMaxFraction) return false;
  const double v = static_cast<double>(mantissa) / kPow10[fraction];
  in->value = negative ? -v : v;
  in->last = p - 1;
  return true;
}

// A cell or label number of plain digits starting at from, not followed by
// a digit, a point or an "E". Fills number and returns the last digit's
// position, or 0.
int plainIndex(const Text& t, int from, int32_t* number) {
  int32_t n = 0;
  int p = from;
  for (; isDigit(t(p)); ++p) {
    if (p - from == kMaxPlainDigits) return 0;
    n = n * 10 + (t(p) - u'0');
  }
  const char16_t after = t(p);
  if (p == from || after == u'.' || after == u'E') return 0;
  *number = n;
  return p - 1;
}

// A memory letter and a cell number, direct ("N12") or through a cell
// ("NM3"), from position from; returns the last digit's position or 0.
int cellRef(const Text& t, int from, Instruction* in) {
  const char16_t m = t(from);
  if (!isMemoryLetter(m)) return 0;
  in->bank = bankOf(m);
  in->bankLast = lastCell(m);
  char16_t holder = m;
  int digitsAt = from + 1;
  if (isMemoryLetter(t(digitsAt))) {
    holder = t(digitsAt);
    in->indirect = true;
    in->holder = bankOf(holder);
    ++digitsAt;
  }
  const int last = plainIndex(t, digitsAt, &in->cell);
  return last != 0 && in->cell <= lastCell(holder) ? last : 0;
}

// The exit of a loop or test at exitAt: stays on it when the condition
// holds; a digit skips ten characters per unit, "_" goes past the next "_".
bool exitOf(const Text& t, int exitAt, Instruction* in) {
  const char16_t e = t(exitAt);
  in->last = exitAt;
  if (e >= u'1' && e <= u'9') {
    in->leave = exitAt + 10 * (e - u'0');
    return true;
  }
  if (e != u'_') return false;
  int p = exitAt + 1;
  while (p <= t.length && t(p) != u'_') ++p;
  in->leave = p;
  return p <= t.length;
}

void setXIntFrom(Instruction* in) {
  const double v = std::trunc(in->value);
  in->setsXInt = v >= -2147483648.0 && v <= 2147483647.0;
  if (in->setsXInt) in->xint = static_cast<int32_t>(v);
}

Instruction number(const Text& t, Instruction in) {
  if (!plainNumber(t, in.at, &in)) return handler(in);
  in.op = Op::Number;
  setXIntFrom(&in);
  return in;
}

Instruction fraction(const Text& t, Instruction in) {
  if (!isDigit(t(in.at + 1))) {
    in.op = Op::CopyXY;
    in.last = in.at;
    return in;
  }
  if (!plainNumber(t, in.at, &in)) return handler(in);
  in.op = Op::Fraction;
  setXIntFrom(&in);
  return in;
}

Instruction label(const Text& t, Instruction in) {
  in.op = Op::Skip;
  in.last = in.at + 1;
  if (t(in.at + 1) != u'L') return in;
  if (!isDigit(t(in.at + 2))) return handler(in);
  int p = in.at + 2;
  while (isDigit(t(p + 1))) ++p;
  in.last = p;
  return in;
}

Instruction jump(const Text& t, Instruction in) {
  const bool call = in.ch == u'C';
  const char16_t next = t(in.at + 1);
  int digitsAt = in.at + 1;
  if (isMemoryLetter(next)) {
    in.indirect = true;
    in.holder = bankOf(next);
    ++digitsAt;
  }
  int32_t n = 0;
  in.last = plainIndex(t, digitsAt, &n);
  if (in.last == 0) return handler(in);
  if (in.indirect) {
    if (n > lastCell(next)) return handler(in);
    in.cell = n;
    in.op = call ? Op::CallVia : Op::GoVia;
    return in;
  }
  if (n > kMaxLabel) return handler(in);
  in.label = n;
  in.op = call ? Op::Call : Op::Go;
  return in;
}

Instruction loop(const Text& t, Instruction in) {
  const int last = cellRef(t, in.at + 1, &in);
  if (last == 0) return handler(in);
  const char16_t s = t(last + 1);
  if (s == u'I') in.step = LoopStep::Up;
  else if (s == u'D') in.step = LoopStep::Down;
  else if (s == u'*') in.step = LoopStep::ByCellZero;
  else return handler(in);
  if (!exitOf(t, last + 2, &in)) return handler(in);
  in.op = in.bank == Bank::M ? Op::LoopM : Op::LoopReal;
  return in;
}

Instruction test(const Text& t, Instruction in) {
  int last = in.at;
  if (in.ch == u'z') {
    last = cellRef(t, in.at + 1, &in);
    if (last == 0) return handler(in);
  }
  const char16_t r = t(last + 1);
  const bool orEqual = t(last + 2) == u'=';
  if (r == u'=') in.relation = Relation::Equal;
  else if (r == u'<') in.relation = orEqual ? Relation::LessOrEqual : Relation::Less;
  else if (r == u'>') in.relation = orEqual ? Relation::GreaterOrEqual : Relation::Greater;
  else return handler(in);
  const int length = r != u'=' && orEqual ? 2 : 1;
  if (!exitOf(t, last + length + 1, &in)) return handler(in);
  in.op = in.ch == u'z' ? Op::TestCell : Op::TestZero;
  return in;
}

// The modifier letters of the memory commands and what they do.
struct ModifierRow {
  char16_t modifier;
  MemoryOp op;
  bool copiesXToY;
};
constexpr ModifierRow kModifiers[] = {
    {u'i', MemoryOp::Add, true},          {u'd', MemoryOp::Subtract, true},
    {u'I', MemoryOp::Increment, false},   {u'D', MemoryOp::Decrement, false},
    {u'C', MemoryOp::Exchange, true},
};

// The operation that runs a memory command, by its memory and what it does.
Op memoryOperation(Bank bank, MemoryOp op) {
  const bool m = bank == Bank::M;
  if (op == MemoryOp::Recall) return m ? Op::RecallM : Op::RecallReal;
  if (op == MemoryOp::Store) return m ? Op::StoreM : Op::StoreReal;
  return m ? Op::ChangeM : Op::ChangeReal;
}

Instruction memory(const Text& t, Instruction in) {
  const bool upper = in.ch == u'M' || in.ch == u'N' || in.ch == u'X';
  const char16_t letter = upper ? in.ch : static_cast<char16_t>(in.ch - (u'a' - u'A'));
  in.bank = bankOf(letter);
  in.bankLast = lastCell(letter);
  in.memoryOp = upper ? MemoryOp::Recall : MemoryOp::Store;
  in.copiesXToY = upper;
  int p = in.at + 1;
  for (const ModifierRow& row : kModifiers) {
    if (t(p) != row.modifier) continue;
    in.memoryOp = row.op == MemoryOp::Exchange && upper ? MemoryOp::CopyOnly : row.op;
    in.copiesXToY = row.copiesXToY;
    ++p;
    break;
  }
  char16_t holder = letter;
  if (isMemoryLetter(t(p))) {
    holder = t(p);
    in.indirect = true;
    in.holder = bankOf(holder);
    ++p;
  }
  in.last = plainIndex(t, p, &in.cell);
  if (in.last == 0) return handler(in);
  if (in.cell > lastCell(holder)) return handler(in);
  in.op = memoryOperation(in.bank, in.memoryOp);
  return in;
}

Instruction function(Op op, Instruction in) {
  in.op = op;
  in.last = in.at;
  return in;
}

Instruction command(const Text& t, Instruction in) {
  switch (in.ch) {
    case u'0': case u'1': case u'2': case u'3': case u'4':
    case u'5': case u'6': case u'7': case u'8': case u'9':
      return number(t, in);
    case u'-':
      return isDigit(t(in.at + 1)) ? number(t, in) : handler(in);
    case u'.': return fraction(t, in);
    case u'_': return function(Op::Skip, in);
    case u':': return label(t, in);
    case u'G': case u'C': return jump(t, in);
    case u'R': return function(Op::Return, in);
    case u'L': return loop(t, in);
    case u'Z': case u'z': return test(t, in);
    case u'M': case u'm': case u'N': case u'n': case u'X': case u'x':
      return memory(t, in);
    case u'D': return function(Op::Square, in);
    case u'd': return function(Op::Reciprocal, in);
    case u'|': return function(Op::Absolute, in);
    case u'~': return function(Op::Negate, in);
    case u'r': return function(Op::Root, in);
    default: return handler(in);
  }
}

}  // namespace

DecodedProgram::DecodedProgram() = default;
DecodedProgram::~DecodedProgram() = default;

void DecodedProgram::clear() {
  index_.clear();
  pool_.clear();
}

int DecodedProgram::decodedCount() const { return static_cast<int>(pool_.size()); }

Instruction DecodedProgram::Decode(const char16_t* text, int length, int entry) {
  const Text t{text, length};
  int at = entry;
  while (isBlank(t(at))) ++at;
  Instruction in;
  in.entry = entry;
  in.at = at;
  if (at > length) {
    in.op = Op::End;
    in.last = at - 1;
    return in;
  }
  in.ch = t(at);
  return command(t, in);
}


}  // namespace zepta
