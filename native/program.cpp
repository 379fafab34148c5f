// Reading the program bytes, the operand record kept for error reports, and
// the error exit.

#include <algorithm>
#include <climits>

#include "engine.h"

namespace nkv {

Engine::Engine(const SharedArrays& arrays, Decoding decoding) : a_(arrays), decoding_(decoding) {
  first_ = std::max<int64_t>(0, a_.EngStat[kStatProgramStart]);
  // Offsets one past the end must still fit a 32-bit position.
  last_ = std::min<int64_t>(a_.EngStat[kStatProgramLast], INT32_MAX - 1);
  pos_ = first_ - 1;
  commandPos_ = pos_;
  // The table of its own starts every call empty, whatever the stack held.
  DecodedTable* host = decoding_ == Decoding::Once ? hostTable() : nullptr;
  table_ = host ? host : &ownTable_;
  if (!host || !host->holds(first_, last_)) table_->reset(first_, last_);
}

// A block below 1 would return code 10 forever without progress, and a
// negative count would keep the host waiting for up to 2^31 commands.
void Engine::loadWorkWords() {
  command_ = a_.IReg[kIRegCommand];
  for (int k = 0; k < 3; ++k) operands_[k] = a_.IReg[kIRegOperands + k];
  stepBlock_ = std::max(a_.IReg[kIRegStepBlock], 1);
  stepCount_ = std::max(a_.IReg[kIRegStepCount], 0);
}

void Engine::saveWorkWords() {
  a_.IReg[kIRegCommand] = command_;
  for (int k = 0; k < 3; ++k) a_.IReg[kIRegOperands + k] = operands_[k];
  a_.IReg[kIRegStepCount] = stepCount_;
}

// Everything outside the program reads as a NUL byte, which no command
// accepts: a command that runs off the end fails or stops there.
uint8_t Engine::byteAt(int64_t offset) const {
  return offset >= first_ && offset <= last_ ? a_.PgBytes[offset] : 0;
}

void Engine::skipBlanks() {
  int64_t p = pos_;
  while (p < last_) {
    const uint8_t c = a_.PgBytes[p + 1];
    if (c != ' ' && c != '\r' && c != '\n') break;
    ++p;
  }
  pos_ = p;
}

// Label numbers, indexes and data wrap at 32 bits, as the language defines.
int32_t Engine::readWrapped(uint8_t firstDigit) {
  uint32_t v = firstDigit - '0';
  int64_t p = pos_;
  while (p < last_ && isDigit(a_.PgBytes[p + 1])) v = v * 10u + (a_.PgBytes[++p] - '0');
  pos_ = p;
  return static_cast<int32_t>(v);
}

int32_t Engine::positionOf(int64_t offset) const {
  return static_cast<int32_t>(std::clamp<int64_t>(std::min(offset, last_) + 1, 0, INT32_MAX));
}

// Errors 1..4 name the command, the operand characters read before the fault
// (one fewer than the error number) and the offending character; error 19
// names all three operands.
Outcome Engine::fail(int32_t number, int bad) {
  int32_t* err = a_.EngErr;
  const bool operandError = number >= kErrOperandAt1 && number <= kErrOperandAt4;
  const int operands = operandError ? number - 1 : number == kErrNoUnderscore ? 3 : 0;
  err[kErrNumber] = number;
  err[kErrPosition] = positionOf(pos_);
  err[kErrCommand] = command_;
  err[kErrBadChar] = operandError ? bad : 0;
  for (int k = 0; k < 3; ++k) err[kErrOperand1 + k] = k < operands ? operands_[k] : 0;
  if (number == kErrNoLabel || number == kErrNoReturn)
    err[kErrCallPosition] = static_cast<int32_t>(std::max<int64_t>(commandPos_ - first_, 0) + 1);
  return kRcError;
}

}  // namespace nkv
