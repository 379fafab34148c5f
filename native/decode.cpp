// Commands decoded once. The main loop keys each command by the position
// it starts reading at; the first time it gets there the handler reads the
// command, the second time it decodes it, and from then on it runs it from
// the decoded form (held.cpp): numbers, memory commands, loops, jumps and
// calls, labels and comments no longer read their digits on every turn. A
// decoded command holds only what the text says, never a memory's value,
// so it stays right until the text changes: "u;" drops them all, and the
// host zeroes its decode cache whenever it builds a new image. Without a
// cache they last for the call.
//
// Whatever the text makes fail, and every command without a shorter way,
// runs through its handler from its first byte, so errors, positions and
// step counts are those of the handlers.

#include "engine.h"
#include "fpu.h"

namespace nkv {

void Engine::forgetDecoded() { table_->forget(); }

// The host's decode cache, when it gives one where no program byte lies
// and at an address the table's values can be read at.
DecodedTable* Engine::hostTable() const {
  const int64_t offset = a_.EngStat[kStatDecodeCache];
  if (offset <= 0 || offset <= last_ + kPgBytesSpare) return nullptr;
  uint8_t* block = a_.PgBytes + offset;
  if (reinterpret_cast<uintptr_t>(block) % alignof(DecodedTable) != 0) return nullptr;
  return reinterpret_cast<DecodedTable*>(block);
}

// The decoded command at a position, or null when its handler is to read
// it this time.
Instruction* Engine::instructionAt(int64_t start) {
  using Slot = DecodedTable::Slot;
  DecodedTable& t = *table_;
  const size_t slot = DecodedTable::slotOf(start);
  Instruction& in = t.decoded[slot];
  if (t.slots[slot] == Slot::Decoded && t.decodedAt[slot] == start) return &in;
  if (t.slots[slot] == Slot::Empty || t.decodedAt[slot] != start) {
    t.slots[slot] = Slot::Met;
    t.decodedAt[slot] = start;
    return nullptr;
  }
  // Decoding overwrites the slot and the operand record.
  takeRecord();
  pos_ = start;
  decode(in);
  in.start = start;
  t.slots[slot] = Slot::Decoded;
  return &in;
}

// Decoding reads the text from pos_ with the handlers' own cursor and
// operand record; running the command sets both again.
void Engine::decode(Instruction& in) {
  in = Instruction{};
  in.linkedPos = -1;
  skipBlanks();
  if (pos_ >= last_) {
    in.op = Op::End;
    in.commandPos = pos_;
    return;
  }
  const uint8_t c = next();
  in.command = c;
  in.commandPos = pos_;
  in.op = Op::Handler;
  operands_[0] = operands_[1] = operands_[2] = 0;
  operandCount_ = 0;
  decodeOperands(in, c);
  in.end = pos_;
  for (int k = 0; k < 3; ++k) in.operands[k] = operands_[k];
  in.operandCount = operandCount_;
}

void Engine::decodeOperands(Instruction& in, uint8_t c) {
  switch (c) {
    case '-':
      if (!isDigit(peek())) return;  // the operator
      c = next();
      in.negative = true;
      [[fallthrough]];
    case '0': case '1': case '2': case '3': case '4':
    case '5': case '6': case '7': case '8': case '9': {
      const long double v = readDigits(c);
      in.value = in.negative ? -v : v;
      in.hasXInt = in.value >= -2147483648.0L && in.value <= 2147483647.0L;
      if (in.hasXInt) in.xint = nearestInt32(in.value);
      in.normal = in.hasXInt && in.xint != 0;
      in.op = Op::Number;
      return;
    }
    case 'M': case 'm': case 'N': case 'n': case 'X': case 'x': {
      uint8_t first = next();
      if (isModifier(first)) {
        record(first);
        in.modifier = first;
        first = next();
      }
      in.memory = memoryOf(c);
      if (decodeIndex(first, in.index)) in.op = memoryOp(in);
      return;
    }
    case 'L':
      decodeLoop(in);
      return;
    case 'G': case 'C':
      if (decodeIndex(next(), in.index)) in.op = Op::Jump;
      return;
    case ':':
      // A label ":L" and its digits, or ":" and any other character.
      if (next() == 'L') {
        if (!isDigit(next())) return;
        while (isDigit(peek())) next();
      }
      in.op = Op::Skip;
      return;
    case ';':
      // A comment ends at a CR LF pair; without one the handler ends the run.
      while (pos_ < last_) {
        if (next() == '\r' && peek() == '\n') {
          next();
          in.op = Op::Skip;
          return;
        }
      }
      return;
    case '_':
      in.op = Op::Skip;
      return;
    case 'R': in.op = Op::Return; return;
    case 'D': in.op = Op::Square; return;
    case 'd': in.op = Op::Reciprocal; return;
    case '|': in.op = Op::Absolute; return;
    case '~': in.op = Op::Negate; return;
    case 'p': in.op = Op::Pi; return;
    case '+': case '*': case '/': case '=': case '(': case ')': case '[': case ']': case 'e':
      in.op = Op::Plain;
      return;
    default:
      return;
  }
}

namespace {

constexpr Op kRecall[] = {Op::RecallM, Op::RecallN, Op::Memory};
constexpr Op kStore[] = {Op::StoreM, Op::StoreN, Op::StoreX};
constexpr Op kAdd[] = {Op::AddM, Op::AddN, Op::AddX};

}  // namespace

// The op of a memory command whose cell number reads well. An X recall
// stays a Memory op: its cell may hold bytes the x87 never wrote.
Op Engine::memoryOp(const Instruction& in) const {
  if (!in.index.indirect && !withinMemory(in.memory, in.index.number)) return Op::Memory;
  const auto m = static_cast<size_t>(in.memory);
  if (isMemoryLetter(in.command)) return in.modifier == 0 ? kRecall[m] : Op::Memory;
  switch (in.modifier) {
    case 0: return kStore[m];
    case 'i': return kAdd[m];
    default: return Op::Memory;
  }
}

// A cell or label number; false when the handler would fail on it.
bool Engine::decodeIndex(uint8_t first, IndexOperand& index) {
  if (isDigit(first)) {
    record(first);
    index = {readWrapped(first), false, Memory::M};
    return true;
  }
  if (!isMemoryLetter(first)) return false;
  record(first);
  const uint8_t digit = next();
  if (!isDigit(digit)) return false;
  record(digit);
  index = {readWrapped(digit), true, memoryOf(first)};
  return withinMemory(index.holder, index.number);
}

// L K i t s: the counter, the step and where each outcome goes on.
void Engine::decodeLoop(Instruction& in) {
  const uint8_t letter = next();
  if (!isMemoryLetter(letter)) return;
  record(letter);
  in.memory = memoryOf(letter);
  if (!decodeIndex(next(), in.index)) return;
  const uint8_t step = next();
  record(step);
  in.modifier = step;
  in.stepValid = step == 'I' || step == 'D' || step == '*';
  in.stepUnit = step == 'I' ? 1 : step == 'D' ? -1 : 0;
  in.reachedEnd = skipTarget(next());
  const bool checked = in.index.indirect || withinMemory(in.memory, in.index.number);
  in.op = !checked || in.memory == Memory::X ? Op::Loop
          : in.memory == Memory::M           ? Op::LoopM
                                             : Op::LoopN;
}

Outcome Engine::runDecoded(const Instruction& in) {
  switch (in.op) {
    case Op::End:
      pos_ = in.commandPos;
      uncount();  // the end of the text is not a command
      return kRcEnd;
    case Op::Handler:
      return runHandler(in);
    default:
      break;
  }
  pos_ = in.end;
  setRecord(in);
  switch (in.op) {
    case Op::Number:
    case Op::Limit:
      pushX();
      a_.IReg[kIRegNegative] = in.negative ? 1 : 0;
      setX(in.value);
      if (in.hasXInt) xint() = in.xint;
      return kGoOn;
    case Op::Memory:
    case Op::RecallM: case Op::RecallN:
    case Op::StoreM: case Op::StoreN: case Op::StoreX:
    case Op::AddM: case Op::AddN: case Op::AddX: {
      const int64_t index = indexValue(in.index);
      if (!withinMemory(in.memory, index)) return failRange(in.memory);
      return applyMemory(in.command, in.modifier, index);
    }
    case Op::Loop: case Op::LoopM: case Op::LoopN:
      return runLoop(in);
    case Op::Jump:
      return jumpTo(in.command, indexValue(in.index));
    case Op::Plain:
    case Op::Return: case Op::Square: case Op::Reciprocal:
    case Op::Absolute: case Op::Negate: case Op::Pi:
      return dispatch(in.command);
    default:  // Op::Skip
      return kGoOn;
  }
}

// The command from its first byte through its handler.
Outcome Engine::runHandler(const Instruction& in) {
  controlWordClean_ = false;
  const uint8_t c = in.command;
  pos_ = in.commandPos;
  commandPos_ = pos_;
  command_ = c;
  operands_[0] = operands_[1] = operands_[2] = 0;
  operandCount_ = 0;
  return dispatch(c);
}

// The handler reports a counter out of range before reading the step, and
// a step or skip that fails only in the outcome that meets it.
Outcome Engine::runLoop(const Instruction& in) {
  const int64_t index = indexValue(in.index);
  if (!withinMemory(in.memory, index)) return runHandler(in);
  if (counterReached(x(), in.memory, index)) {
    if (in.reachedEnd < 0) return runHandler(in);
    pos_ = in.reachedEnd;
    return kGoOn;
  }
  if (!in.stepValid) return runHandler(in);
  stepCounter(in.memory, index, in.modifier);
  return kGoOn;
}

}  // namespace nkv
