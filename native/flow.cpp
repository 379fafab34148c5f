// Labels, jumps, calls and returns, the loop counter and the conditional
// skips.

#include <algorithm>
#include <cmath>

#include "engine.h"

namespace nkv {

// Labels are positions in the program bytes; a target must be a byte of the
// program other than the first.
bool Engine::validTarget(int64_t offset) const {
  return offset >= 1 && offset >= first_ && offset <= last_;
}

// A stack top that is not one the engine writes is treated as corrupt.
int Engine::callDepth() const {
  const int32_t top = a_.EngCallStk[kCallStackTop];
  if (top < 0 || top > kCallStackDepth * kCallEntryBytes || top % kCallEntryBytes != 0) return -1;
  return top / kCallEntryBytes;
}

// Labels after "::" are not registered; ";" hides labels up to the next CR.
Outcome Engine::scanLabels() {
  for (int n = 0; n <= kLabelLast; ++n) a_.EngLblTbl[n] = 0;
  for (int64_t o = first_; o <= last_; ++o) {
    const uint8_t c = byteAt(o);
    if (c == ';') {
      while (o < last_ && byteAt(o + 1) != '\r') ++o;
      continue;
    }
    if (c != ':') continue;
    const uint8_t marker = byteAt(o + 1);
    if (marker == ':') return kGoOn;
    if (marker != 'L') {
      ++o;
      continue;
    }
    o += 2;
    command_ = ':';
    if (!isDigit(byteAt(o))) {
      pos_ = o;
      return fail(kErrLabelRange);
    }
    uint32_t n = byteAt(o) - '0';
    while (o < last_ && isDigit(byteAt(o + 1))) n = n * 10u + (byteAt(++o) - '0');
    const int32_t label = static_cast<int32_t>(n);
    if (label < 0 || label > kLabelLast) {
      pos_ = o;
      return fail(kErrLabelRange);
    }
    a_.EngLblTbl[label] = static_cast<int32_t>(o);
  }
  return kGoOn;
}

// "C" pushes its own last byte before looking for the label, so a failed
// call leaves the entry on the stack.
Outcome Engine::jump(uint8_t command) {
  int64_t label;
  if (Outcome o = readIndexFrom(next(), kErrOperandAt1, kErrOperandAt2, label); o != kGoOn)
    return o;
  return jumpTo(command, label);
}

Outcome Engine::jumpTo(uint8_t command, int64_t label) {
  if (command == 'C') {
    const int depth = callDepth();
    if (depth < 0 || depth >= kCallStackDepth) return fail(kErrCallDepth);
    a_.EngCallStk[depth + 1] = static_cast<int32_t>(pos_);
    a_.EngCallStk[kCallStackTop] = (depth + 1) * kCallEntryBytes;
  }
  if (label < 0 || label > kLabelLast) return fail(command == 'G' ? kErrGotoRange : kErrCallRange);
  const int64_t target = a_.EngLblTbl[label];
  if (!validTarget(target)) return fail(kErrNoLabel);
  pos_ = target;
  return kGoOn;
}

Outcome Engine::returnFromCall() {
  const int depth = callDepth();
  if (depth <= 0) return fail(kErrNoReturn);
  const int64_t target = a_.EngCallStk[depth];
  a_.EngCallStk[kCallStackTop] = (depth - 1) * kCallEntryBytes;
  if (!validTarget(target)) return fail(kErrNoReturn);
  pos_ = target;
  return kGoOn;
}

// The skip character after L, Z and z: "_" goes past the next "_", a digit
// d passes 10*d bytes.
Outcome Engine::takeSkip(uint8_t skip, int badSkipError) {
  const int64_t target = skipTarget(skip);
  if (target >= 0) {
    pos_ = target;
    return kGoOn;
  }
  return skip == '_' ? fail(kErrNoUnderscore) : fail(badSkipError, skip);
}

// Where the skip from pos_ lands; -1 when there is no "_" to go past or the
// character is not a skip. A text with a command in it has last_ >= 0.
int64_t Engine::skipTarget(uint8_t skip) const {
  if (skip == '_') {
    for (int64_t o = pos_ + 1; o <= last_; ++o)
      if (byteAt(o) == '_') return o;
    return -1;
  }
  if (skip >= '1' && skip <= '9') return std::min<int64_t>(pos_ + 10 * (skip - '0'), last_);
  return -1;
}

Outcome Engine::readCounterCell(Memory& m, int64_t& index) {
  const uint8_t letter = next();
  if (!isMemoryLetter(letter)) return fail(kErrOperandAt1, letter);
  record(letter);
  m = memoryOf(letter);
  if (Outcome o = readIndexFrom(next(), kErrOperandAt2, kErrOperandAt3, index); o != kGoOn) return o;
  return checkIndex(m, index);
}

// L K i t s: when the counter has reached X the skip is taken without a
// step; otherwise the counter steps and the skip character is passed over.
Outcome Engine::loopCounter() {
  Memory m;
  int64_t index;
  if (Outcome o = readCounterCell(m, index); o != kGoOn) return o;
  const uint8_t step = next();
  if (counterReached(x(), m, index)) {
    record(step);
    return takeSkip(next(), kErrOperandAt3);
  }
  if (step != 'I' && step != 'D' && step != '*') return fail(kErrOperandAt4, step);
  record(step);
  stepCounter(m, index, step);
  next();
  return kGoOn;
}

// "*" steps by cell 0 of the counter's memory. M counters step in integers.
void Engine::stepCounter(Memory m, int64_t index, uint8_t step) {
  const int32_t unit = step == 'I' ? 1 : step == 'D' ? -1 : 0;
  if (m == Memory::M)
    a_.MMem[index] = wrappingAdd(a_.MMem[index], step == '*' ? a_.MMem[0] : unit);
  else
    addToCell(m, index, step == '*' ? loadCell(m, 0) : unit);
}

Outcome Engine::testZero() {
  return compareAndSkip(static_cast<double>(x()), kErrOperandAt1, kErrOperandAt1);
}

Outcome Engine::testMemory() {
  Memory m;
  int64_t index;
  if (Outcome o = readCounterCell(m, index); o != kGoOn) return o;
  return compareAndSkip(static_cast<double>(x() - loadCell(m, index)), kErrOperandAt3,
                        kErrOperandAt4);
}

// The relation reads with the compared value on the left: "<" holds when it
// is below X, that is when X minus it is positive.
Outcome Engine::compareAndSkip(double difference, int badRelationError, int badSkipError) {
  const uint8_t relation = next();
  bool holds;
  switch (relation) {
    case '=':
      holds = difference == 0;
      break;
    case '<':
    case '>': {
      const bool orEqual = peek() == '=';
      if (orEqual) next();
      const bool strict = relation == '<' ? difference > 0 : difference < 0;
      holds = strict || (orEqual && difference == 0);
      break;
    }
    default:
      return fail(badRelationError, relation);
  }
  record(relation);
  const uint8_t skip = next();
  if (holds) return kGoOn;
  return takeSkip(skip, badSkipError);
}

}  // namespace nkv
