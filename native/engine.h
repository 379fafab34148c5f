#pragma once
// The extended-precision interpreter. One Engine lives for one call of SbDl:
// all state that outlasts the call is in the host's arrays.

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "cells.h"
#include "fpu.h"
#include "nkv_abi.h"

namespace nkv {

struct SharedArrays {
  int32_t* IReg;
  int32_t* EngStat;
  int32_t* EngCallStk;
  int32_t* EngErr;
  int32_t* EngLblTbl;
  int32_t* MMem;
  int32_t* EReg;
  int32_t* EXMem;
  double* NMem;
  double* GReg;
  double* Reg;
  uint8_t* PgBytes;
};

// A handler either lets the main loop go on or ends the call with a code.
using Outcome = int32_t;
inline constexpr Outcome kGoOn = -1;

// Extended cells of EReg.
inline constexpr int kCellX = 0;
inline constexpr int kCellY = 1;
inline constexpr int kCellA = 2;
inline constexpr int kCellScratchFirst = 30;
inline constexpr int kCellScratchCleared = 5;  // cells 30..34 start every command at 0
inline constexpr int kCellE = 101;
inline constexpr int kCellBracketBase = 49;    // level k: X at 49+2k, A at 50+2k

// IReg work words.
inline constexpr int kIRegBracketOffset = 5;   // byte offset of the current level's save cells
inline constexpr int kIRegNegative = 6;        // number entered with a leading "-"
inline constexpr int kIRegPending = 10;        // low byte * or /, second byte + or -
inline constexpr int kIRegCommand = 11;
inline constexpr int kIRegOperands = 12;       // 12..14
inline constexpr int kIRegBracketTop = 50;     // 200 empty, +4 per level
inline constexpr int kBracketDepth = 50;

// EngCallStk[kCallStackTop] counts the bytes of the entries above cell 0.
inline constexpr int kCallEntryBytes = 4;

enum class Memory { M, N, X };

// The nearest integer of a cell value used as a number of a cell or label;
// -1 (refused by every range check) when it is not a number or far too large.
int64_t nearestIndex(long double v);

inline int32_t wrappingAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

inline bool isDigit(uint8_t c) { return c >= '0' && c <= '9'; }
inline bool isMemoryLetter(uint8_t c) { return c == 'M' || c == 'N' || c == 'X'; }
inline bool isModifier(uint8_t c) { return c == 'I' || c == 'D' || c == 'i' || c == 'd' || c == 'C'; }

inline Memory memoryOf(uint8_t letter) {
  switch (letter) {
    case 'M': case 'm': return Memory::M;
    case 'N': case 'n': return Memory::N;
    default: return Memory::X;
  }
}

// A cell or label number as the text gives it: the number itself, or the
// cell (already checked) that holds it.
struct IndexOperand {
  int32_t number;
  bool indirect;
  Memory holder;
};

// What a decoded command does. Handler runs the command's own handler from
// its first byte: every command without a shorter way, and every one whose
// text would make it fail. Plain runs the handler of a one-character command
// that reads no more text and leaves the x87 control word alone. The memory
// commands that run most often have an op of their own, each one a Memory
// command to everything but the run with X held: a recall, a store, or an
// addition ("i") of one memory, its cell number checked when decoded
// unless it is held in a cell.
enum class Op : uint8_t {
  End, Handler, Skip, Plain, Number, Memory, Loop, Jump,
  RecallM, RecallN, StoreM, StoreN, StoreX, AddM, AddN, AddX,
  LoopM, LoopN,  // Loop ops of an M or N counter, its number checked like a memory op's
  // A Number, normal, whose link leads to a LoopM: run with X held, the two
  // run as one while the link stands.
  Limit,
  // Plain commands run with X held: R, D, d, |, ~ and p.
  Return, Square, Reciprocal, Absolute, Negate, Pi
};

// One command decoded from the text at a position of the main loop: what
// the text says, never what the memories hold, so that it stays right for
// the whole call while the text does not change.
struct Instruction {
  int64_t start;       // where the main loop stood: the key of its slot
  int64_t commandPos;  // the command character (End: where the blanks end)
  int64_t end;         // the last byte consumed
  int64_t reachedEnd;  // L: where the skip goes once the counter reached X; -1 fails
  long double value;   // Number: the new X
  IndexOperand index;  // Memory, Loop, Jump
  int32_t xint;        // Number: the integer image, when hasXInt
  int32_t operands[3];
  int operandCount;
  Op op;
  uint8_t command;
  uint8_t modifier;    // Memory: I D i d C or 0; Loop: the step character
  Memory memory;       // Memory, Loop
  bool negative;       // Number: entered with a leading "-"
  bool hasXInt;        // Number: within the 32-bit range
  bool normal;         // Number: a whole number of 32 bits other than 0, so a normal X
  bool stepValid;      // Loop: the step character is I, D or *
  int32_t stepUnit;    // Loop: what I and D add to the counter (0 for *)
  // Where the last run of this command went on (-1 before it ran), and the
  // decoded command found there. A slot's content changes only when a
  // command is decoded into it, so the link leads to that command while its
  // start is that position; once the text changes every command is met
  // anew, and decoding clears the links. The link is an address rather than
  // a slot worked out from the position: the next command is then at hand
  // while the current one still computes where it goes on (a table that
  // moves starts afresh). No initialisers: a table is never cleared but for
  // its slots.
  int64_t linkedPos;
  Instruction* linked;
};

// The decoded commands, one slot per position modulo the table's size: a
// command that meets another in its slot is met anew when reached. A
// command is decoded the second time the main loop reaches it: the first
// time its handler runs it, which costs less than decoding a command that
// runs only once.
//
// The table lives in the decode cache the host appends to the byte image,
// so that what one call decoded serves the next: a loop is decoded once per
// run instead of once per step block. It holds nothing but what the text
// says and links between its own slots, and names the program bounds it
// was decoded for and where it lay. A table the host has just zeroed, one
// for other bounds, or one the host moved starts empty. Without a cache
// the engine uses a table of its own for the call.
struct DecodedTable {
  static constexpr int kSlots = 256;
  enum class Slot : uint8_t { Empty, Met, Decoded };  // Empty is 0, as the host zeroes it

  // Whether the table was filled for these program bounds, by this layout.
  bool holds(int64_t first, int64_t last) const {
    return stamp == kStamp && self == this && firstOffset == first && lastOffset == last;
  }
  void reset(int64_t first, int64_t last) {
    stamp = kStamp;
    self = this;
    firstOffset = first;
    lastOffset = last;
    forget();
  }
  void forget() {
    for (Slot& slot : slots) slot = Slot::Empty;
  }
  static size_t slotOf(int64_t start) {
    return static_cast<size_t>(static_cast<uint64_t>(start) % kSlots);
  }

  // Marks a table this engine filled: the layout's size in the low bits,
  // so that another layout starts afresh.
  static constexpr uint64_t kStamp = 0x6e6b764465636f00ULL ^ sizeof(Instruction);
  uint64_t stamp;
  const DecodedTable* self;  // where the links between slots were made
  int64_t firstOffset;
  int64_t lastOffset;
  Slot slots[kSlots];
  int64_t decodedAt[kSlots];  // where the main loop stood: the key of a slot not Empty
  Instruction decoded[kSlots];
};
static_assert(sizeof(DecodedTable) + alignof(DecodedTable) <= kDecodeCacheBytes,
              "the decoded table must fit the host's decode cache");
// The host's bytes hold a table without a constructor running: the table
// must be a type whose objects such storage brings into being.
static_assert(std::is_trivially_default_constructible_v<DecodedTable> &&
              std::is_trivially_destructible_v<DecodedTable>);

// X and Y while decoded commands run: the cells are written only when a
// handler runs or the call ends. X is always one the check at a command's
// start keeps as it is; y is meant only once a command pushed X into it.
struct HeldRegisters {
  long double x;
  long double y = 0;
  bool yHeld = false;
  void push() {
    y = x;
    yHeld = true;
  }
};

// How a decoded command run with X held went on: X kept sound, X changed
// (to be checked before the next command), or the command is to run with
// the registers in their cells.
enum class HeldStep { Kept, XChanged, InCells };

// Whether the main loop decodes each command once or reads every
// command anew through its handler (the reference the decoded run must match).
enum class Decoding { Once, Never };

class Engine {
 public:
  explicit Engine(const SharedArrays& arrays, Decoding decoding = Decoding::Once);
  int32_t call();

 private:
  // entry.cpp: entry modes, constants, the return conversion
  Outcome enter();
  void writeConstants();
  void resetBrackets();
  void clearPending();
  int32_t finish(Outcome outcome);
  void convertForHost(bool rangeFlag, int cell, int regIndex);

  // loop.cpp: the main loop and the dispatch
  Outcome loop();
  Outcome beginCommand();
  bool stepBlockUsed();
  Outcome readAndRun();
  Outcome dispatch(uint8_t c);
  Outcome handOver(uint8_t c, bool withNext);
  Outcome comment();
  Outcome labelMarker();

  // functions.cpp: the function characters, simple functions, factorial
  Outcome function(uint8_t c);
  bool takeSuffix(uint8_t suffix);
  Outcome squareRoot();
  Outcome reciprocal();
  Outcome factorial();

  // transcendental.cpp: trigonometric, arc, hyperbolic functions, logarithms
  Outcome trigonometric(uint8_t c);
  Outcome arcFunction();
  Outcome hyperbolic(uint8_t kind);
  Outcome inverseHyperbolic();
  Outcome logarithm();

  // rounding.cpp: integer and fraction parts, significant-digit rounding
  Outcome integerPart();
  Outcome fractionPart();
  Outcome roundSignificant(uint8_t command);
  int32_t decimalExponent(long double v);

  // powers.cpp: 10^X, 2^X and powers of X
  Outcome powerOfTenOfX();
  Outcome powerOfTwoOfX();
  Outcome power();
  Outcome readPowerExponent(long double& p);
  Outcome readUnsignedDecimal(long double& value);
  Outcome powerOfTwo(long double y, long double& result);

  // split.cpp: the decomposition of X for display programs
  Outcome split();

  // long_numbers.cpp: base-10^8 integers in M memory, ranges of M and N
  Outcome longNumber();
  Outcome failLong(int32_t number, uint8_t second);
  Outcome checkLongOperand(int32_t index, uint8_t second);
  Outcome checkRangeIndex(Memory m, int64_t index, uint8_t second);
  Outcome longAdd(uint8_t second);
  Outcome longSubtract(uint8_t second);
  Outcome longMultiply(uint8_t second);
  Outcome longDivide(uint8_t second);
  Outcome clearRange(Memory m, uint8_t second);
  Outcome copyRange(Memory m, uint8_t second);

  // program.cpp: reading the program bytes, recording operands, errors
  // Every offset the engine reads at is at least first_: the position never
  // goes below first_ - 1. Only the upper bound needs a check.
  uint8_t byteAt(int64_t offset) const;
  uint8_t peek() const { return pos_ < last_ ? a_.PgBytes[pos_ + 1] : 0; }
  uint8_t next() {
    if (pos_ < last_) return a_.PgBytes[++pos_];
    if (pos_ == last_) ++pos_;
    return 0;
  }
  void skipBlanks();
  int32_t readWrapped(uint8_t firstDigit);
  void record(uint8_t c) {
    if (operandCount_ < 3) operands_[operandCount_] = c;
    ++operandCount_;
  }
  Outcome fail(int32_t number, int bad = 0);
  int32_t positionOf(int64_t offset) const;

  // registers
  long double x() const { return loadExtended(a_.EReg, kCellX); }
  long double y() const { return loadExtended(a_.EReg, kCellY); }
  void setX(long double v) { storeExtended(a_.EReg, kCellX, v); }
  void pushX() { copyExtended(a_.EReg, kCellY, kCellX); }
  void pushAndLoad(long double v) {
    pushX();
    setX(v);
  }
  void refreshXInt();
  int32_t& xint() { return a_.IReg[kIRegXInt]; }

  // numbers.cpp: number entry and 10^n
  Outcome numberEntry(uint8_t firstDigit, bool negative);
  long double readDigits(uint8_t firstDigit);
  void enterNumber(long double v, bool negative);
  Outcome fraction();
  Outcome exponent();
  Outcome hexadecimal();
  Outcome binary();
  Outcome powerOfTen(int64_t n, long double& result);
  // The digits after a point, as a fraction.
  Outcome fractionDigits(long double& part);

  // arith.cpp: operators and brackets
  Outcome operatorCommand(uint8_t op);
  Outcome resolveMultiplicative();
  void resolveAdditive();
  Outcome openBracket();
  Outcome closeBracket();
  int bracketLevel() const;
  void setBracketLevel(int level);

  // memory.cpp: memory cells, indexes and the memory commands
  Outcome memoryCommand(uint8_t letter);
  Outcome applyMemory(uint8_t letter, uint8_t modifier, int64_t index);
  bool withinMemory(Memory m, int64_t index) const {
    static constexpr int64_t kLast[] = {kMMemLast, kNMemLast, kXMemLast};
    return index >= 0 && index <= kLast[static_cast<int>(m)];
  }
  // A cell or label number: digits, or a memory letter and the digits of
  // the cell that holds it.
  Outcome readIndexFrom(uint8_t first, int badStartError, int badIndirectError, int64_t& index) {
    if (!isDigit(first)) return readIndirectIndex(first, badStartError, badIndirectError, index);
    record(first);
    index = readWrapped(first);
    return kGoOn;
  }
  Outcome readIndirectIndex(uint8_t first, int badStartError, int badIndirectError,
                            int64_t& index);
  // The memory letter and checked cell reference of a loop or test.
  Outcome readCounterCell(Memory& m, int64_t& index);
  Outcome checkIndex(Memory m, int64_t index) {
    if (!withinMemory(m, index)) return failRange(m);
    return kGoOn;
  }
  Outcome failRange(Memory m);

  // flow.cpp: labels, jumps, calls, loops and tests
  Outcome scanLabels();
  Outcome jump(uint8_t command);
  Outcome jumpTo(uint8_t command, int64_t label);
  Outcome returnFromCall();
  Outcome loopCounter();
  void stepCounter(Memory m, int64_t index, uint8_t step);
  Outcome testZero();
  Outcome testMemory();
  Outcome compareAndSkip(double difference, int badRelationError, int badSkipError);
  Outcome takeSkip(uint8_t skip, int badSkipError);
  int64_t skipTarget(uint8_t skip) const;
  bool validTarget(int64_t offset) const;
  int callDepth() const;

  // data.cpp: reading data from the program text and writing into it
  Outcome readData();
  Outcome writeText();
  Outcome labelFromX(int missingError, int64_t& target);
  bool readDataInteger(int64_t& cursor, int32_t& value) const;

  // graph.cpp: graph registers and graph codes
  Outcome graphCommand();

  // decode.cpp: commands decoded once and run from that
  void forgetDecoded();
  Instruction* instructionAt(int64_t start);
  // The command decoded at a position, without counting a meeting there.
  Instruction* alreadyDecoded(int64_t start) {
    DecodedTable& t = *table_;
    const size_t slot = DecodedTable::slotOf(start);
    return t.slots[slot] == DecodedTable::Slot::Decoded && t.decodedAt[slot] == start
               ? &t.decoded[slot]
               : nullptr;
  }
  // The command a link leads to, while its slot still holds it.
  Instruction* linkedTo(const Instruction& from, int64_t next) {
    return from.linkedPos == next && from.linked->start == next ? from.linked : nullptr;
  }
  DecodedTable* hostTable() const;
  void decode(Instruction& in);
  void decodeOperands(Instruction& in, uint8_t c);
  bool decodeIndex(uint8_t first, IndexOperand& index);
  void decodeLoop(Instruction& in);
  Op memoryOp(const Instruction& in) const;
  Outcome runDecoded(const Instruction& in);
  Outcome runHandler(const Instruction& in);
  Outcome runLoop(const Instruction& in);

  // held.cpp: the decoded commands with X and Y held in locals. Each
  // shorter way sets next to the offset the main loop goes on from.
  Outcome runHeld(bool halted);
  HeldStep runLinked(Instruction*& in, HeldRegisters& r);
  Instruction* following(Instruction& from, int64_t next);
  HeldStep leaveLinked(const Instruction* ran, int32_t count, HeldStep step) {
    recordOf_ = ran;
    stepCount_ = count;
    return step;
  }
  // A command that runs the one after it too moves in to that one and
  // counts it.
  HeldStep stepHeld(Instruction*& in, HeldRegisters& r, int64_t& next, int32_t& count);
  HeldStep limitHeld(Instruction*& in, HeldRegisters& r, int64_t& next, int32_t& count);
  [[gnu::always_inline]] inline HeldStep numberHeld(const Instruction& in, HeldRegisters& r,
                                                    int64_t& next);
  // The cell number of a memory op, false when a cell holding it gives one
  // out of range.
  bool heldIndex(const Instruction& in, Memory m, int64_t& index) const {
    index = indexValue(in.index);
    return !in.index.indirect || withinMemory(m, index);
  }
  // Inlined where the op names its memory, which folds the memory's switches.
  [[gnu::always_inline]] inline HeldStep loopHeld(const Instruction& in, long double x, Memory m,
                                                  int64_t& next);
  HeldStep jumpHeld(const Instruction& in, int64_t& next);
  HeldStep returnHeld(int64_t& next);
  Outcome release(const HeldRegisters& r, Outcome outcome);
  void takeRecord();
  // The work words of a decoded command: its position, command and operands.
  void setRecord(const Instruction& in) {
    commandPos_ = in.commandPos;
    command_ = in.command;
    for (int k = 0; k < 3; ++k) operands_[k] = in.operands[k];
    operandCount_ = in.operandCount;
  }
  int64_t indexValue(const IndexOperand& index) const {
    if (!index.indirect) return index.number;
    return index.holder == Memory::M ? a_.MMem[index.number]
                                     : nearestIndex(loadCell(index.holder, index.number));
  }

  // Memory cells are used on every turn of a loop: these stay inline so that
  // an extended value never goes through memory between them.
  long double loadCell(Memory m, int64_t index) const {
    switch (m) {
      case Memory::M: return a_.MMem[index];
      case Memory::N: return a_.NMem[index];
      case Memory::X: return loadExtended(a_.EXMem, static_cast<int>(index));
    }
    return 0;
  }
  // N cells are computed in extended and kept as doubles; M cells hold
  // integers (callers pass whole numbers).
  void storeCell(Memory m, int64_t index, long double v) {
    switch (m) {
      case Memory::M: a_.MMem[index] = nearestInt32(v); break;
      case Memory::N: a_.NMem[index] = static_cast<double>(v); break;
      case Memory::X: storeExtended(a_.EXMem, static_cast<int>(index), v); break;
    }
  }
  // M arithmetic wraps at 32 bits.
  void addToCell(Memory m, int64_t index, long double v) {
    if (m == Memory::M) {
      a_.MMem[index] = wrappingAdd(a_.MMem[index], nearestInt32(v));
      return;
    }
    storeCell(m, index, loadCell(m, index) + v);
  }
  // Inline for the loops run with X held, like the cells above.
  // An N counter is compared with X rounded to a double: the difference of
  // two finite doubles is 0 exactly when they are equal, so the double
  // comparison gives the same answer without the extended subtraction.
  bool counterReached(long double x, Memory m, int64_t index) const {
    if (m == Memory::N) {
      const double limit = static_cast<double>(x);
      return limit == a_.NMem[index] && std::isfinite(limit);
    }
    return static_cast<double>(x - loadCell(m, index)) == 0;
  }

  SharedArrays a_;
  int64_t first_;       // offset of the first program byte
  int64_t last_;        // offset of the last program byte
  int64_t pos_;         // offset of the last byte consumed
  int64_t commandPos_;  // offset of the command being executed
  bool convertAtReturn_ = true;

  // Work words of IReg kept here during a call and written back at every
  // return (saveWorkWords): the command, its first three operand characters,
  // the step block and the commands counted in it.
  void loadWorkWords();
  void saveWorkWords();
  void uncount() { --stepCount_; }
  int32_t command_ = 0;
  int32_t operands_[3] = {};
  int operandCount_ = 0;
  int32_t stepBlock_ = 1;
  int32_t stepCount_ = 0;

  Decoding decoding_;
  bool controlWordClean_ = false;  // read clean since the last handler ran
  // The decoded command whose command, operands and position the work words
  // do not hold yet: a command run with X held leaves them to be taken from
  // its instruction only when something can read them.
  const Instruction* recordOf_ = nullptr;
  DecodedTable* table_;     // the host's decode cache, or ownTable_
  DecodedTable ownTable_;   // for a call without a cache
};

}  // namespace nkv
