#pragma once
// The decoded-instruction cache of the host interpreter. The main loop asks
// for the instruction at the position where it reads its next command; the
// command is decoded there the first time it is reached (text never reached
// is never decoded) and kept for the rest of the run. An instruction holds
// what the command's handler would read again on every pass: its operation,
// its constant, its cell number, its label number and its exits. Commands
// without a short way, and short ways that meet anything out of the ordinary
// at run time, go to the command's handler at the same position.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zepta {

enum class Op : uint8_t {
  Undecoded,    // not decoded yet
  End,          // only blanks follow: the end of the text
  Handler,      // run by the command's handler
  Number,       // a plain decimal number: Y = X, X = value
  Fraction,     // ".ddd": Y = X, X = X + value
  CopyXY,       // "." without digits: Y = X
  Skip,         // "_" and labels: nothing to do
  Go,           // "G" to a label given by number
  Call,         // "C" to a label given by number
  GoVia,        // "G" to the label in a memory cell
  CallVia,      // "C" to the label in a memory cell
  Return,       // "R"
  Loop,         // "L": counter cell, step, exit
  Test,         // "Z", "z": relation, exit
  Memory,       // "M", "m", "N", "n", "X", "x"
  Square,       // "D"
  Reciprocal,   // "d"
  Absolute,     // "|"
  Negate,       // "~"
  Root,         // "r"
};

// What a memory command does with its cell.
enum class MemoryOp : uint8_t {
  Recall,       // "M5": X = cell
  Store,        // "m5": cell = X
  Add,          // "i": cell + X
  Subtract,     // "d": cell - X
  Increment,    // "I": cell + 1
  Decrement,    // "D": cell - 1
  CopyOnly,     // "MC5": only Y = X
  Exchange,     // "mC5": cell and X change places
};

// The relation of a test command.
enum class Relation : uint8_t { Equal, Less, Greater, LessOrEqual, GreaterOrEqual };

// The step of a loop command.
enum class LoopStep : uint8_t { Up, Down, ByCellZero };

struct Instruction {
  Op op = Op::Undecoded;
  char16_t ch = 0;          // the command character
  char16_t memory = 0;      // "M", "N" or "X" of a memory, loop or cell test command
  char16_t via = 0;         // the memory whose cell holds the cell or label number; 0 when direct
  MemoryOp memoryOp = MemoryOp::Recall;
  Relation relation = Relation::Equal;
  LoopStep step = LoopStep::Up;
  bool copiesXToY = false;  // a memory command that first copies X to Y
  bool setsXInt = false;    // a number whose integer part is in range
  int32_t xint = 0;         // that integer part
  int32_t entry = 0;        // the position it is read from: at, or a blank before it
  int32_t at = 0;           // position of the command character
  int32_t last = 0;         // position of its last character (a loop or test: where it stays)
  int32_t leave = 0;        // where a loop or test goes when it is left
  int32_t cell = 0;         // the cell number, or the cell that holds it when via
  int32_t label = 0;        // the label number of "G" and "C"
  double value = 0;         // the constant of a number
};

// The instructions of one program text, by the position a command is read
// from. The cache belongs to that text: whoever changes the text or its
// labels drops it (clear), and the next run decodes again.
class DecodedProgram {
 public:
  // Makes room for a text of length characters; a cache of another length
  // is dropped.
  void prepare(int length) {
    if (index_.size() != static_cast<size_t>(length) + 1) {
      index_.assign(static_cast<size_t>(length) + 1, kNone);
      pool_.clear();
    }
  }
  void clear() {
    index_.clear();
    pool_.clear();
  }
  // The instruction read from position entry (1..length), valid until the
  // next call; null the first time the position is read. A command is
  // decoded when it is read the second time: decoding costs several times
  // what reading a command once does, so text that runs only once (a long
  // list of numbers) is left to the handlers, and only what repeats is
  // decoded.
  const Instruction* at(int entry, const char16_t* text, int length) {
    int32_t& slot = index_[static_cast<size_t>(entry)];
    if (slot == kNone) {
      slot = kReadOnce;
      return nullptr;
    }
    if (slot == kReadOnce) {
      slot = static_cast<int32_t>(pool_.size());
      pool_.push_back(Decode(text, length, entry));
    }
    return &pool_[static_cast<size_t>(slot)];
  }
  // The instruction already decoded for position entry, or null; reads
  // nothing and decodes nothing. Any entry may be asked, also outside the
  // text.
  const Instruction* decoded(int entry) const {
    if (static_cast<size_t>(static_cast<unsigned>(entry)) >= index_.size()) return nullptr;
    const int32_t slot = index_[static_cast<size_t>(entry)];
    return slot >= 0 ? &pool_[static_cast<size_t>(slot)] : nullptr;
  }
  // The instruction for position entry, when the one decoded after current
  // is it: a loop's body is decoded in the order it runs, so this finds the
  // next instruction without a look-up by position (whose loads would delay
  // every command). Otherwise as decoded(entry). current is one of this
  // cache's instructions.
  const Instruction* following(const Instruction* current, int entry) const {
    const Instruction* next = current + 1;
    if (next != pool_.data() + pool_.size() && next->entry == entry) return next;
    return decoded(entry);
  }
  // How many positions hold a decoded instruction (for the tests).
  int decodedCount() const { return static_cast<int>(pool_.size()); }

  // Decodes the command read from position entry of text (1-based).
  static Instruction Decode(const char16_t* text, int length, int entry);

 private:
  static constexpr int32_t kNone = -1;       // never read
  static constexpr int32_t kReadOnce = -2;   // read once, not decoded
  // By position: the instruction's place in pool_, kReadOnce or kNone. Positions are
  // many and mostly never read; instructions are only those decoded.
  std::vector<int32_t> index_;
  std::vector<Instruction> pool_;
};

}  // namespace zepta
