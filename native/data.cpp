// "U" reads numbers written after a label into a memory; "u;" writes a line
// of text into the program bytes after a label. Both take the label number
// from X.

#include <cmath>

#include "engine.h"
#include "fpu.h"

namespace nkv {

Outcome Engine::labelFromX(int missingError, int64_t& target) {
  const long double v = x();
  if (!(v >= 0 && v <= kLabelLast)) return fail(kErrLabelRange);
  target = a_.EngLblTbl[static_cast<int>(roundNearest(v))];
  if (!validTarget(target)) return fail(missingError);
  return kGoOn;
}

// The next integer after cursor: an optional "-" and digits (a lone "-" reads
// as 0), skipping every other byte and ";" comments up to the next CR. Points
// are not special. The cursor ends on the number's last byte.
bool Engine::readDataInteger(int64_t& cursor, int32_t& value) const {
  for (int64_t o = cursor + 1; o <= last_; ++o) {
    const uint8_t c = byteAt(o);
    if (c == ';') {
      while (o < last_ && byteAt(o + 1) != '\r') ++o;
      continue;
    }
    if (c != '-' && !isDigit(c)) continue;
    uint32_t v = c == '-' ? 0 : c - '0';
    while (o < last_ && isDigit(byteAt(o + 1))) v = v * 10u + (byteAt(++o) - '0');
    value = static_cast<int32_t>(c == '-' ? 0u - v : v);
    cursor = o;
    return true;
  }
  return false;
}

// U a K b: cells a..b of memory K. A lower-case K (and any letter that is
// not a memory) takes a from N[a]; m, n and x also take b from N[b].
Outcome Engine::readData() {
  int64_t label;
  if (Outcome o = labelFromX(kErrReadLabel, label); o != kGoOn) return o;
  int64_t cursor = pos_;
  int32_t start;
  if (!readDataInteger(cursor, start)) return fail(kErrReadNoData);
  pos_ = cursor;
  const uint8_t kind = next();
  record(kind);
  int64_t first = start;
  if (!isMemoryLetter(kind)) {
    if (start < 0 || start > kNMemLast) return fail(kErrNRange);
    first = nearestIndex(a_.NMem[start]);
  }
  int32_t end;
  cursor = pos_;
  if (!readDataInteger(cursor, end)) return fail(kErrReadNoData);
  pos_ = cursor;

  int64_t last = end;
  const Memory m = memoryOf(kind);
  switch (kind) {
    case 'M': case 'N': case 'X':
      break;
    case 'm': case 'n': case 'x': {
      const int64_t holderLast = kind == 'x' ? kXMemLast : kNMemLast;
      if (end < 0 || end > holderLast) return fail(kErrXRange);
      last = nearestIndex(a_.NMem[end]);
      break;
    }
    default:
      return fail(kErrReadMemory);
  }
  if (Outcome o = checkIndex(m, last); o != kGoOn) return o;
  if (first <= last) {
    if (Outcome o = checkIndex(m, first); o != kGoOn) return o;
  }

  int64_t dataCursor = label;
  for (int64_t cell = first; cell <= last; ++cell) {
    int32_t v;
    if (!readDataInteger(dataCursor, v)) return fail(kErrReadNoData);
    storeCell(m, cell, v);
  }
  return kGoOn;
}

// The byte right after the label's last digit stays; the text goes from the
// one after it. A text without CR ends at the end of the program.
Outcome Engine::writeText() {
  const uint8_t semicolon = next();
  if (semicolon != ';') return fail(kErrOperandAt1, semicolon);
  int64_t label;
  if (Outcome o = labelFromX(kErrWriteLabel, label); o != kGoOn) return o;
  int64_t to = label + 2;
  // The text changes under the commands decoded so far.
  forgetDecoded();
  while (pos_ < last_) {
    const uint8_t c = next();
    if (c == '\r') {
      if (peek() == '\n') next();
      return kGoOn;
    }
    if (to > last_) return fail(kErrWriteOverrun);
    a_.PgBytes[to] = c;
    if (to == last_) return fail(kErrWriteOverrun);
    ++to;
  }
  return kGoOn;
}

}  // namespace nkv
