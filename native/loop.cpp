// The main loop: one command per turn, the step block, and the dispatch of
// a command character to its handler or to the host.

#include "constants.h"
#include "engine.h"
#include "fpu.h"

namespace nkv {

namespace {

constexpr int32_t kVersionWord1 = 14022;
constexpr int32_t kVersionWord2 = 4242;

}  // namespace

// The halt code is the host's: it cannot change during a call.
Outcome Engine::loop() {
  const bool halted = a_.EngStat[kStatHaltCode] != 0;
  if (decoding_ == Decoding::Once) return runHeld(halted);
  for (;;) {
    if (Outcome o = beginCommand(); o != kGoOn) return o;
    if (stepBlockUsed()) return kRcStepBlock;
    if (halted) return kRcHalted;
    if (Outcome o = readAndRun(); o != kGoOn) return o;
  }
}

// The next command read from the text and run by its handler.
Outcome Engine::readAndRun() {
  controlWordClean_ = false;
  skipBlanks();
  if (pos_ >= last_) {
    uncount();  // the end of the text is not a command
    return kRcEnd;
  }
  const uint8_t c = next();
  commandPos_ = pos_;
  command_ = c;
  operands_[0] = operands_[1] = operands_[2] = 0;
  operandCount_ = 0;
  return dispatch(c);
}

// Every command starts from a clean x87 state and a sound X: denormals are
// flushed, and a value that is not a number stops the run before it spreads.
// Loading the control word stalls the x87, so it is loaded only when some
// routine left it changed; even reading it costs more than most decoded
// commands, and none of those changes it, so it is read only after a
// command ran through its handler. The scratch cells are cleared once per
// call: no command writes them, and the host can only between calls.
Outcome Engine::beginCommand() {
  if (!controlWordClean_) {
    if (readControlWord() != kCleanControlWord) loadControlWord(kCleanControlWord);
    controlWordClean_ = true;
  }
  switch (classifyExtended(a_.EReg, kCellX)) {
    case ExtendedKind::Zero:
      storeExtendedBits(a_.EReg, kCellX, 0, 0);
      return kGoOn;
    case ExtendedKind::NotFinite:
      setX(0);
      convertAtReturn_ = false;
      return fail(kErrNotFinite);
    case ExtendedKind::Normal:
      return kGoOn;
  }
  return kGoOn;
}

bool Engine::stepBlockUsed() {
  if (stepCount_ >= stepBlock_) {
    a_.Reg[kRegStepTotal] += stepCount_;
    stepCount_ = 0;
    return true;
  }
  ++stepCount_;
  return false;
}

Outcome Engine::dispatch(uint8_t c) {
  switch (c) {
    case '0': case '1': case '2': case '3': case '4':
    case '5': case '6': case '7': case '8': case '9':
      return numberEntry(c, false);
    case '-':
      if (isDigit(peek())) return numberEntry(next(), true);
      return operatorCommand(c);
    case '+': case '*': case '/': case '=':
      return operatorCommand(c);
    case '.': return fraction();
    case 'E': return exponent();
    case 'h': return hexadecimal();
    case 'b': return binary();
    case '(': case '[': return openBracket();
    case ')': case ']': return closeBracket();
    case 'p':
      pushAndLoad(kPi);
      return kGoOn;
    case 'e':
      pushX();
      copyExtended(a_.EReg, kCellX, kCellE);
      return kGoOn;
    case 'M': case 'm': case 'N': case 'n': case 'X': case 'x':
      return memoryCommand(c);
    case ':': return labelMarker();
    case ';': return comment();
    case 'G': case 'C': return jump(c);
    case 'R': return returnFromCall();
    case 'L': return loopCounter();
    case 'Z': return testZero();
    case 'z': return testMemory();
    case 'U': return readData();
    case 'u': return writeText();
    case 'g': return graphCommand();
    case '_': return kGoOn;
    case '`': return kRcShowX;
    case '\'': return kRcPrintX;
    case '"': return kRcDataX;
    case ',': return kRcHalt;
    case '$': case '@': case 'P': return handOver(c, true);
    case 'J': case 'j': case 'T': case '#': case '%': case '&': return handOver(c, false);
    case 's': case 'c': case 't': case 'a': case 'l': case 'r': case 'd': case 'D':
    case '|': case '~': case '!': case 'I': case 'F': case 'Q': case 'q': case 'A':
    case 'B': case '^': case '>': case 'V':
      return function(c);
    default:
      return fail(kErrNonCode);
  }
}

// The host runs the command itself; it reads the character in EngStat[170]
// and, for "$", "@" and "P", the one after it in EngStat[171].
Outcome Engine::handOver(uint8_t c, bool withNext) {
  a_.EngStat[kStatHandedChar] = c;
  if (!withNext) return kRcHandOver;
  const uint8_t second = next();
  a_.EngStat[kStatHandedNext] = second;
  if (c == '$') return kRcDateTime;
  if (c == '@' && second == 'D') {
    a_.EngStat[kStatVersion1] = kVersionWord1;
    a_.EngStat[kStatVersion2] = kVersionWord2;
  }
  return kRcHandOver;
}

// Only a CR LF pair ends a comment.
Outcome Engine::comment() {
  while (pos_ < last_) {
    if (next() == '\r' && peek() == '\n') {
      next();
      return kGoOn;
    }
  }
  return kRcEnd;
}

Outcome Engine::labelMarker() {
  if (next() != 'L') return kGoOn;
  const uint8_t digit = next();
  if (!isDigit(digit)) return fail(kErrOperandAt1, digit);
  while (isDigit(peek())) next();
  return kGoOn;
}

}  // namespace nkv
