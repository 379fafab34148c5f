// Algebraic operators with two precedence levels, and brackets. The pending
// word IReg[10] holds the multiplicative operator in its low byte and the
// additive one in the byte above; each bracket level saves that word, X and A.

#include "engine.h"

namespace nkv {

namespace {

// Stack top and offset move by fixed steps per bracket level, and the empty values mark level 0:
// level 2 stores top 208 and offset 530.
constexpr int kEmptyBracketTop = 200;
constexpr int kBracketTopStep = 4;
constexpr int kEmptyBracketOffset = 490;
constexpr int kBracketOffsetStep = 20;

// Pending word layout: 0x2B2A means '+' (0x2B) waiting additively and '*' (0x2A) multiplicatively.
uint8_t pendingMultiplicative(const int32_t* IReg) {
  return static_cast<uint32_t>(IReg[kIRegPending]) & 0xFF;
}
uint8_t pendingAdditive(const int32_t* IReg) {
  return (static_cast<uint32_t>(IReg[kIRegPending]) >> 8) & 0xFF;
}
void setPending(int32_t* IReg, uint8_t additive, uint8_t multiplicative) {
  IReg[kIRegPending] = static_cast<int32_t>((uint32_t{additive} << 8) | multiplicative);
}

// Each level uses two consecutive extended cells from kCellBracketBase, so level 1 uses base+2 and
// base+3.
int savedXCell(int level) { return kCellBracketBase + 2 * level; }
int savedACell(int level) { return kCellBracketBase + 2 * level + 1; }

}  // namespace

// Applies a pending * or / to Y and X, and any other low byte leaves X alone; the byte is not
// cleared here, because every caller overwrites the pending word afterwards.
Outcome Engine::resolveMultiplicative() {
  switch (pendingMultiplicative(a_.IReg)) {
    case '*':
      setX(y() * x());
      break;
    case '/':
      if (x() == 0) return fail(kErrDivideByZero);
      setX(y() / x());
      break;
  }
  return kGoOn;
}

void Engine::resolveAdditive() {
  switch (pendingAdditive(a_.IReg)) {
    case '+':
      setX(loadExtended(a_.EReg, kCellA) + x());
      break;
    case '-':
      setX(loadExtended(a_.EReg, kCellA) - x());
      break;
  }
}

// Precedence by example, 2+3*4=: '+' moves 2 to A, '*' keeps '+' and sets '*', and '=' computes
// 3*4 = 12, then A + 12 = 14.
Outcome Engine::operatorCommand(uint8_t op) {
  if (Outcome o = resolveMultiplicative(); o != kGoOn) return o;
  if (op == '*' || op == '/') {
    setPending(a_.IReg, pendingAdditive(a_.IReg), op);
    return kGoOn;
  }
  resolveAdditive();
  if (op == '=') {
    clearPending();
    refreshXInt();
    return kGoOn;
  }
  copyExtended(a_.EReg, kCellA, kCellX);
  setPending(a_.IReg, op, 0);
  return kGoOn;
}

// A stack top that is not one the engine writes counts as no open bracket.
int Engine::bracketLevel() const {
  const int32_t top = a_.IReg[kIRegBracketTop];
  const int64_t used = int64_t{top} - kEmptyBracketTop;
  // A top below the empty value, past the deepest level or off the step grid reads as level 0.
  if (used < 0 || used > kBracketDepth * kBracketTopStep || used % kBracketTopStep != 0) return 0;
  return static_cast<int>(used / kBracketTopStep);
}

void Engine::setBracketLevel(int level) {
  a_.IReg[kIRegBracketTop] = kEmptyBracketTop + kBracketTopStep * level;
  a_.IReg[kIRegBracketOffset] = kEmptyBracketOffset + kBracketOffsetStep * level;
}

Outcome Engine::openBracket() {
  const int level = bracketLevel() + 1;
  if (level > kBracketDepth) return fail(kErrBracketDepth);
  // The outer pending word is saved in the stack slot for this level, and the inner expression
  // starts with no operator.
  a_.IReg[kIRegBracketTop + level] = a_.IReg[kIRegPending];
  clearPending();
  copyExtended(a_.EReg, savedXCell(level), kCellX);
  copyExtended(a_.EReg, savedACell(level), kCellA);
  setBracketLevel(level);
  return kGoOn;
}

Outcome Engine::closeBracket() {
  const int level = bracketLevel();
  if (level == 0) return fail(kErrNoOpenBracket);
  if (Outcome o = resolveMultiplicative(); o != kGoOn) return o;
  resolveAdditive();
  // The inner result stays in X, Y gets the X saved at opening and A its saved value, so the outer
  // pending operators resume.
  a_.IReg[kIRegPending] = a_.IReg[kIRegBracketTop + level];
  copyExtended(a_.EReg, kCellY, savedXCell(level));
  copyExtended(a_.EReg, kCellA, savedACell(level));
  setBracketLevel(level - 1);
  return kGoOn;
}

}  // namespace nkv
