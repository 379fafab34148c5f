#pragma once
// The outline of the decoded-instruction cache, as the run's state holds it.
// The layout of an instruction (engine/decoded.h) is known only to the
// decoder and the main loop, so that a change to it rebuilds those two and
// not every user of the engine's state.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace zepta {

struct Instruction;
// An exit of an instruction: the instruction it led to, once found.
using Link = Instruction*;

// The instructions of one program text, by the position a command is read
// from. The cache belongs to that text: whoever changes the text or its
// labels drops it (clear), and the next run decodes again.
class DecodedProgram {
 public:
  DecodedProgram();
  ~DecodedProgram();
  DecodedProgram(const DecodedProgram&) = delete;
  DecodedProgram& operator=(const DecodedProgram&) = delete;

  // Makes room for a text of length characters; a cache of another length
  // is dropped.
  void prepare(int length);
  void clear();
  // The instruction read from position entry (1..length), valid until the
  // cache is dropped; null the first time the position is read. A command is
  // decoded when it is read the second time: decoding costs several times
  // what reading a command once does, so text that runs only once (a long
  // list of numbers) is left to the handlers, and only what repeats is
  // decoded.
  Instruction* at(int entry, const char16_t* text, int length);
  // The instruction already decoded for position entry, or null; reads
  // nothing and decodes nothing. Any entry may be asked, also outside the
  // text.
  Instruction* find(int entry);
  // The instruction already decoded for position entry, as find(entry),
  // remembered in link: an exit of another instruction (Instruction::next,
  // Instruction::branch) that had none. Instructions keep their place until
  // the cache is dropped (each has an allocation of its own), so the main
  // loop then follows that exit without the look-up by position, whose
  // dependent loads would delay every command; exits that vary (a return,
  // a jump through a cell) drop their link when it no longer fits.
  Instruction* linked(Link& link, int entry);
  // How many positions hold a decoded instruction (for the tests).
  int decodedCount() const;

  // Decodes the command read from position entry of text (1-based).
  static Instruction Decode(const char16_t* text, int length, int entry);

 private:
  static constexpr int32_t kNone = -1;       // never read
  static constexpr int32_t kReadOnce = -2;   // read once, not decoded
  // By position: the instruction's place in pool_, kReadOnce or kNone. Positions are
  // many and mostly never read; instructions are only those decoded.
  std::vector<int32_t> index_;
  // Only the decoded instructions take memory: a long text that runs a
  // short loop costs one index entry per position and no more.
  std::vector<std::unique_ptr<Instruction>> pool_;
};

}  // namespace zepta
