// The M (32-bit integers), N (doubles) and X (extended) memories: cell
// numbers, direct and indirect, and the memory commands with their modifiers.

#include <cmath>

#include "engine.h"

namespace nkv {

namespace {

struct MemoryLimits {
  int64_t last;
  int32_t rangeError;
};

MemoryLimits limitsOf(Memory m) {
  switch (m) {
    case Memory::M: return {kMMemLast, kErrMRange};
    case Memory::N: return {kNMemLast, kErrNRange};
    case Memory::X: return {kXMemLast, kErrXRange};
  }
  return {-1, kErrMRange};
}

bool isModifier(uint8_t c) { return c == 'I' || c == 'D' || c == 'i' || c == 'd' || c == 'C'; }

int32_t wrappingAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t wrappingSubtract(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

}  // namespace

int64_t nearestIndex(long double v) {
  if (!(v > -1e15L && v < 1e15L)) return -1;
  return static_cast<int64_t>(std::nearbyint(v));
}

Outcome Engine::checkIndex(Memory m, int64_t index) {
  const MemoryLimits limits = limitsOf(m);
  if (index < 0 || index > limits.last) return fail(limits.rangeError);
  return kGoOn;
}

long double Engine::loadCell(Memory m, int64_t index) const {
  switch (m) {
    case Memory::M: return a_.MMem[index];
    case Memory::N: return a_.NMem[index];
    case Memory::X: return loadExtended(a_.EXMem, static_cast<int>(index));
  }
  return 0;
}

// N cells are computed in extended and kept as doubles; M cells hold integers
// (callers pass whole numbers).
void Engine::storeCell(Memory m, int64_t index, long double v) {
  switch (m) {
    case Memory::M:
      a_.MMem[index] = static_cast<int32_t>(v);
      break;
    case Memory::N:
      a_.NMem[index] = static_cast<double>(v);
      break;
    case Memory::X:
      storeExtended(a_.EXMem, static_cast<int>(index), v);
      break;
  }
}

// M arithmetic wraps at 32 bits.
void Engine::addToCell(Memory m, int64_t index, long double v) {
  if (m == Memory::M) {
    a_.MMem[index] = wrappingAdd(a_.MMem[index], static_cast<int32_t>(v));
    return;
  }
  storeCell(m, index, loadCell(m, index) + v);
}

// A cell or label number: digits, or "X", "N", "M" and digits naming the
// memory cell that holds it.
Outcome Engine::readIndexFrom(uint8_t first, int badStartError, int badIndirectError,
                              int64_t& index) {
  if (isDigit(first)) {
    record(first);
    index = readWrapped(first);
    return kGoOn;
  }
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
  const bool recall = letter == 'M' || letter == 'N' || letter == 'X';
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
