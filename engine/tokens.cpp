// Token readers: words, literals and operands read out of the program text.

#include "engine/engine.h"
#include "native/nkv_abi.h"

#include <cmath>

namespace zepta {

namespace {

// How messages name a terminator.
QString terminatorName(char16_t t) {
  switch (t) {
    case u' ': return QStringLiteral("Space");
    case 0x3000: return QStringLiteral("Space(JapanChrctr)");
    case u'\t': return QStringLiteral("Tab");
    case u'&': return QStringLiteral("＆");
    default: return QString(QChar(t));
  }
}

// Only the Open rule lets a token run to the end of the text; any other rule makes a missing
// terminator an error.
bool endIsError(EndRule rule) { return rule != EndRule::Open; }
// Only the Required rule makes an empty token an error; the other rules put a note in Lbl4 and
// still report success.
bool emptyIsNote(EndRule rule) { return rule != EndRule::Required; }

}  // namespace

// Scans from PgPt plus offset for the first of one or two terminators and leaves PgPt on it, with
// the text before it in TokenText and the stopping character in TokenEnd. Positions are 1-based.
// Once StopCode is set it returns false without moving PgPt.
bool Engine::readToken(int offset, bool skipBlanks, const char16_t* terminators, int count, LineRule lineRule,
                       EndRule endRule, const char* proc) {
  if (run.StopCode != 0) return false;
  run.PgPt += offset;
  if (skipBlanks)
    while (ch(run.PgPt) == u' ') run.PgPt += 1;
  // Only a message needs the names: a token read well builds no text for them.
  const auto names = [terminators, count] {
    QString n = terminatorName(terminators[0]);
    if (count == 2) n += QStringLiteral(" or ") + terminatorName(terminators[1]);
    return n;
  };
  const int start = run.PgPt;
  int p = start;
  for (;;) {
    // Past the last character: TokenEnd 0 marks a token closed by the end of the text.
    if (p > run.PgLen) {
      if (endIsError(endRule)) {
        Fail(proc, names() + QStringLiteral("None"));
        return false;
      }
      TokenEnd = 0;
      break;
    }
    const char16_t c = ch(p);
    if (c == terminators[0] || (count == 2 && c == terminators[1])) {
      TokenEnd = c;
      break;
    }
    // A carriage return that is not a terminator ends the token, fails, or under any other line
    // rule is taken into the token.
    if (c == u'\r') {
      if (lineRule == LineRule::EndsToken) {
        TokenEnd = c;
        break;
      }
      if (lineRule == LineRule::Error) {
        Fail(proc, names() + QStringLiteral("None"));
        return false;
      }
    }
    ++p;
  }
  // With 1-based positions, the character at start sits at index start-1 of PgTxt.
  const auto* first = reinterpret_cast<const QChar*>(run.PgTxt.data() + start - 1);
  // A token that is not empty is copied into the token's own buffer, which
  // keeps its allocation from one token to the next when no one shares it.
  if (p > start) TokenText.setUnicode(first, p - start);
  else TokenText = QString(first, 0);
  run.PgPt = p;
  if (TokenText.isEmpty()) {
    // One terminator gives e.g. "Space None Character", two give "Space or TabNone Character".
    const QString message = names() + (count == 2 ? QStringLiteral("None Character") : QStringLiteral(" None Character"));
    if (emptyIsNote(endRule)) {
      labels.set(Lbl4, message);
      return true;
    }
    Fail(proc, message);
    return false;
  }
  return true;
}

bool Engine::ChrTr1(int offset, bool skipBlanks, char16_t terminator, LineRule lineRule, EndRule endRule) {
  return readToken(offset, skipBlanks, &terminator, 1, lineRule, endRule, "ChrTr1");
}

bool Engine::ChrTr2(int offset, bool skipBlanks, char16_t terminator1, char16_t terminator2, LineRule lineRule,
                    EndRule endRule) {
  const char16_t t[2] = {terminator1, terminator2};
  return readToken(offset, skipBlanks, t, 2, lineRule, endRule, "ChrTr2");
}

bool Engine::ChrTrL(int offset, bool skipBlanks, EndRule endRule) {
  if (run.StopCode != 0) return false;
  run.PgPt += offset;
  if (skipBlanks)
    while (ch(run.PgPt) == u' ') run.PgPt += 1;
  const int start = run.PgPt;
  int p = start;
  while (p <= run.PgLen && !(ch(p) == u'\r' && ch(p + 1) == u'\n')) ++p;
  if (p > run.PgLen && endIsError(endRule)) {
    Fail("ChrTrL", QStringLiteral("None CRLF"));
    return false;
  }
  TokenEnd = ch(p);
  // The length is capped at the text's end, so a scan that ran off the end copies only what is
  // there.
  TokenText = QString(reinterpret_cast<const QChar*>(run.PgTxt.data() + start - 1), std::max(0, std::min(p, run.PgLen + 1) - start));
  run.PgPt = p;
  if (TokenText.isEmpty()) {
    const QString message = QStringLiteral("CRLF Before   None Character");
    if (emptyIsNote(endRule)) {
      labels.set(Lbl4, message);
      return true;
    }
    Fail("ChrTrL", message);
    return false;
  }
  return true;
}

// Lifts the stack, so the old X moves to Y. XInt follows v rounded to the nearest integer only
// while v fits int32; outside that range it keeps its old value. Under the default rounding mode
// 2.5 gives 2 and 3.5 gives 4. The entry mode then marks X as newly entered.
void Engine::PushX(double v) {
  regs.Y() = regs.X();
  regs.X() = v;
  if (v >= -2147483648.0 && v <= 2147483647.0) regs.XInt() = static_cast<int32_t>(std::nearbyint(v));
  regs.EngStat[nkv::kStatEntryMode] = nkv::kModeNewX;
}

}  // namespace zepta
