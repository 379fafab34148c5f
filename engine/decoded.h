#pragma once
// The decoded-instruction cache of the host interpreter. The main loop asks
// for the instruction at the position where it reads its next command; the
// command is decoded there the first time it is reached (text never reached
// is never decoded) and kept for the rest of the run. An instruction holds
// what the command's handler would read again on every pass: its operation,
// its constant, its cell number, its label number and its exits. Commands
// without a short way, and short ways that meet anything out of the ordinary
// at run time, go to the command's handler at the same position.

#include "engine/decodedprogram.h"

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
  LoopM,        // "L" on an M cell: counter cell, step, exit
  LoopReal,     // "L" on an N or X cell
  TestZero,     // "Z": X against 0, relation, exit
  TestCell,     // "z": X against a cell, relation, exit
  RecallM,      // "M5": the most frequent memory commands on an M cell
  StoreM,       // "m5"
  ChangeM,      // the other memory commands on an M cell (MemoryOp)
  RecallReal,   // "N5", "X5": the same on an N or X cell
  StoreReal,    // "n5", "x5"
  ChangeReal,   // the other memory commands on an N or X cell (MemoryOp)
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

// A memory of cells, by its letter: N and X hold doubles, M whole numbers.
// N and X come first: they index the double memories of a run.
enum class Bank : uint8_t { N, X, M };

// The step of a loop command.
enum class LoopStep : uint8_t { Up, Down, ByCellZero };

struct Instruction {
  Op op = Op::Undecoded;
  char16_t ch = 0;          // the command character
  Bank bank = Bank::M;      // the memory of a memory, loop or cell test command
  bool indirect = false;    // the cell or label number is in cell "cell" of holder
  Bank holder = Bank::M;    // the memory of that cell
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
  int32_t cell = 0;         // the cell number, or the cell that holds it when indirect
  int32_t bankLast = 0;     // the last cell of bank: the range of a number read from holder
  int32_t label = 0;        // the label number of "G" and "C"
  double value = 0;         // the constant of a number
  // The instructions run after this one, remembered once found by position
  // (see DecodedProgram::linked): next for the command after it (at last
  // + 1), branch for where it jumps (a loop's or a test's leave, a label, a
  // return address). Null until found.
  Link next = nullptr;
  Link branch = nullptr;
};

// The cache's short look-ups, inline for the main loop.

inline void DecodedProgram::prepare(int length) {
  if (index_.size() != static_cast<size_t>(length) + 1) {
    index_.assign(static_cast<size_t>(length) + 1, kNone);
    pool_.clear();
  }
}

inline Instruction* DecodedProgram::at(int entry, const char16_t* text, int length) {
  int32_t& slot = index_[static_cast<size_t>(entry)];
  if (slot == kNone) {
    slot = kReadOnce;
    return nullptr;
  }
  if (slot == kReadOnce) {
    slot = static_cast<int32_t>(pool_.size());
    pool_.push_back(std::make_unique<Instruction>(Decode(text, length, entry)));
  }
  return pool_[static_cast<size_t>(slot)].get();
}

inline Instruction* DecodedProgram::find(int entry) {
  if (static_cast<size_t>(static_cast<unsigned>(entry)) >= index_.size()) return nullptr;
  const int32_t slot = index_[static_cast<size_t>(entry)];
  return slot >= 0 ? pool_[static_cast<size_t>(slot)].get() : nullptr;
}

inline Instruction* DecodedProgram::linked(Link& link, int entry) {
  link = find(entry);
  return link;
}

}  // namespace zepta
