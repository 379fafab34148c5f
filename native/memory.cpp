// The M (32-bit integers), N (doubles) and X (extended) memories: cell
// numbers, direct and indirect, and the memory commands with their modifiers.

#include <cmath>

#include "engine.h"
#include "fpu.h"

namespace nkv {

namespace {

int32_t wrappingSubtract(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

}  // namespace

int64_t nearestIndex(long double v) {
  if (!(v > -1e15L && v < 1e15L)) return -1;
  return nearestInt64(v);
}

Outcome Engine::failRange(Memory m) {
  switch (m) {
    case Memory::M: return fail(kErrMRange);
    case Memory::N: return fail(kErrNRange);
    case Memory::X: return fail(kErrXRange);
  }
  return fail(kErrMRange);
}

// A cell or label number: digits, or "X", "N", "M" and digits naming the
// memory cell that holds it.
Outcome Engine::readIndirectIndex(uint8_t first, int badStartError, int badIndirectError,
                                  int64_t& index) {
  if (!isMemoryLetter(first)) return fail(badStartError, first);
  record(first);
  const uint8_t digit = next();
  if (!isDigit(digit)) return fail(badIndirectError, digit);
  record(digit);
  const Memory holder = memoryOf(first);
  const int32_t cell = readWrapped(digit);
  if (Outcome o = checkIndex(holder, cell); o != kGoOn) return o;
  index = holder == Memory::M ? a_.MMem[cell] : nearestIndex(loadCell(holder, cell));
  return kGoOn;
}

Outcome Engine::memoryCommand(uint8_t letter) {
  const Memory m = memoryOf(letter);
  uint8_t modifier = 0;
  uint8_t c = next();
  int64_t index = 0;
  Outcome o;
  if (isModifier(c)) {
    record(c);
    modifier = c;
    o = readIndexFrom(next(), kErrOperandAt3, kErrOperandAt3, index);
  } else {
    o = readIndexFrom(c, kErrOperandAt2, kErrOperandAt2, index);
  }
  if (o != kGoOn) return o;
  if (Outcome r = checkIndex(m, index); r != kGoOn) return r;
  return applyMemory(letter, modifier, index);
}

// The memory command on a checked cell.
Outcome Engine::applyMemory(uint8_t letter, uint8_t modifier, int64_t index) {
  const Memory m = memoryOf(letter);
  const bool recall = letter == 'M' || letter == 'N' || letter == 'X';
  if (recall) {
    // Every modifier of a recall letter counts: D down, all others up.
    if (modifier != 0) {
      addToCell(m, index, modifier == 'D' ? -1 : 1);
      return kGoOn;
    }
    pushAndLoad(loadCell(m, index));
    if (m == Memory::M) xint() = a_.MMem[index];
    return kGoOn;
  }

  // Stores take the integer image for M and X itself for N and X.
  const long double value = m == Memory::M ? static_cast<long double>(xint()) : x();
  switch (modifier) {
    case 'i':
      addToCell(m, index, value);
      return kGoOn;
    case 'd':
      if (m == Memory::M) a_.MMem[index] = wrappingSubtract(a_.MMem[index], xint());
      else storeCell(m, index, loadCell(m, index) - value);
      return kGoOn;
    case 'C':
      if (m == Memory::M) {
        const int32_t old = a_.MMem[index];
        a_.MMem[index] = xint();
        pushAndLoad(old);
        xint() = old;
      } else {
        pushAndLoad(loadCell(m, index));
        storeCell(m, index, y());
      }
      return kGoOn;
    default:
      storeCell(m, index, value);
      return kGoOn;
  }
}

}  // namespace nkv
