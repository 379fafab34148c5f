/*
 * Runs the string commands of the program language. StringTr dispatches on the program character
 * to J, which reads, measures and changes the text memory J(X); to j, which records a text into
 * J(X); or to U, which reads numbers from a labelled place into M, N or X memories. Operands come
 * through the engine's ChrTr1 and ChrTr2 token readers by way of operand, which also takes "N<k>"
 * as the value of N memory k. Range checks report through Fail and stop the command. JShwTr runs
 * its stages in order: operands, the data check, then the show, measure and store helpers, each
 * returning false for a sub-command it does not handle.
 */
#include "text/strings.h"

#include "base/codepage.h"
#include "base/convert.h"
#include "base/fault.h"
#include "base/numtext.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

namespace zepta {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr int kTextMemoryLast = 3;   // text memories 0 to 3

// The leading number of a text as the platform reads it: blanks anywhere are
// passed over, the first character that does not fit ends it, no number is 0.
double leadingValue(const QString& text) {
  // The characters are gathered into a plain number text for std::from_chars. A sign may stand
  // only at the start or after the exponent mark, there is one point before any exponent, and D or
  // d counts as E. For example " 1 2.5D3x" reads "12.5e3", that is 12500.
  std::string s;
  bool point = false, exponent = false;
  for (QChar qc : text) {
    const char16_t c = qc.unicode();
    if (c == u' ' || c == u'\t' || c == u'\n') continue;
    if (c >= u'0' && c <= u'9') {
      s += static_cast<char>(c);
    } else if ((c == u'+' || c == u'-') && (s.empty() || s.back() == 'e')) {
      s += static_cast<char>(c);
    } else if (c == u'.' && !point && !exponent) {
      point = true;
      s += '.';
    } else if ((c == u'E' || c == u'e' || c == u'D' || c == u'd') && !exponent && !s.empty()) {
      exponent = true;
      s += 'e';
    } else {
      break;
    }
    // Caps the gathered text at a little over 400 characters.
    if (s.size() > 400) break;
  }
  const char* b = s.c_str();
  // from_chars takes a leading minus but not a plus, so the plus is skipped.
  if (*b == '+') ++b;
  double v = 0;
  auto r = std::from_chars(b, s.c_str() + s.size(), v);
  if (r.ec == std::errc::result_out_of_range && std::fabs(v) > 1) throw Fault{kFaultOverflow};
  // Text with no readable number, such as "" or "x", gives 0.
  return r.ec == std::errc() ? v : 0;
}

// The message of an operand that does not start with a digit: the command
// and one "_" for each place, "J" "S" "__" for the second operand of "JS".
QString placeText(const QString& head, int place) { return head + QString(place, QLatin1Char('_')); }

// The occurrences of part in text found from the left, none overlapping
// another (QString::count counts overlapping ones).
qsizetype countApart(const QString& text, const QString& part, Qt::CaseSensitivity cs) {
  qsizetype n = 0;
  // Searching resumes after each match, so "aa" in "aaa" counts 1.
  for (qsizetype at = text.indexOf(part, 0, cs); at >= 0; at = text.indexOf(part, at + part.size(), cs)) ++n;
  return n;
}

int32_t int32Rounded(double v) {
  // When ToInt gives no int32_t value for the rounded number, the overflow fault is raised.
  const std::optional<int32_t> r = ToInt<int32_t>(std::nearbyint(v));
  if (!r) throw Fault{kFaultOverflow};
  return *r;
}

QString transliterate(const QString& text, const char* id) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Transliterator> t(
      icu::Transliterator::createInstance(icu::UnicodeString(id), UTRANS_FORWARD, status));
  // When ICU cannot create the transliterator, the text comes back unchanged.
  if (U_FAILURE(status) || !t) return text;
  // The UTF-16 units go into an ICU string, are converted in place, and are copied back into a
  // QString.
  icu::UnicodeString u(reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
  t->transliterate(u);
  return QString(reinterpret_cast<const QChar*>(u.getBuffer()), u.length());
}

}  // namespace

QString ToHalfWidth(const QString& text) { return transliterate(text, "Fullwidth-Halfwidth"); }
QString ToFullWidth(const QString& text) { return transliterate(text, "Halfwidth-Fullwidth"); }
QString ToKatakana(const QString& text) { return transliterate(text, "Hiragana-Katakana"); }
QString ToHiragana(const QString& text) { return transliterate(text, "Katakana-Hiragana"); }

QString ToWordCapitals(const QString& text) {
  icu::UnicodeString u(reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
  // With a null break iterator ICU uses its word breaks, so each word gets a title-case initial
  // and the rest lower case.
  u.toTitle(nullptr);
  return QString(reinterpret_cast<const QChar*>(u.getBuffer()), u.length());
}

void StringCommands::StringTr() {
  // Any character other than J or j is taken as the U command.
  switch (e_.run.PgCh) {
    case u'J': JShwTr(); return;
    case u'j': jRcTr(); return;
    default: URc(); return;
  }
}

bool StringCommands::checkRange(const char* proc, const char* name, double v, int last, ErrKind kind, int* index) {
  // The negated test also rejects NaN. The range is inclusive and the index is rounded only
  // afterwards, so with last 3 a value of 2.6 gives 3, while -0.2 and 3.1 fail.
  if (!(v >= 0 && v <= last)) {
    e_.Fail(proc, QString::fromLatin1(name), kind);
    return false;
  }
  *index = static_cast<int>(std::nearbyint(v));
  return true;
}

bool StringCommands::checkJ(const char* proc, const char* name, double v, int* index) {
  return checkRange(proc, name, v, Memories::kJLast, ErrKind::JEr, index);
}

bool StringCommands::operand(const char* proc, const QString& fault, char16_t terminator, double* value,
                             bool digitCheck, char16_t terminator2) {
  // A last operand may end at a line break; one before a "," may not.
  const LineRule lineRule = terminator == u' ' ? LineRule::EndsToken : LineRule::Error;
  // With a second terminator the token may end at either one, and TokenEnd tells which; a line
  // break then always ends it.
  const bool read = terminator2 ? e_.ChrTr2(1, false, terminator, terminator2, LineRule::EndsToken, EndRule::Required)
                                : e_.ChrTr1(1, false, terminator, lineRule, EndRule::Required);
  if (!read) return false;
  const QString& t = e_.TokenText;
  // "N3" takes the value of N memory 3, with the index read by leadingValue. A bad index is
  // reported under "J" or "j", chosen by the first letter of proc.
  if (t.startsWith(QLatin1Char('N'))) {
    int k;
    if (!checkRange(proc, proc[0] == 'J' ? "J" : "j", leadingValue(t.mid(1)), Memories::kNLast, ErrKind::NEr, &k))
      return false;
    *value = e_.memories().NMem[static_cast<size_t>(k)];
    return true;
  }
  // With digitCheck, any other operand must start with a digit, so a leading sign or point fails
  // with the place message; recordConverted turns the check off.
  if (digitCheck && !t[0].isDigit()) {
    e_.Fail(proc, fault);
    return false;
  }
  *value = leadingValue(t);
  return true;
}

QString StringCommands::cut(const QString& text, int target) const {
  // Only memories from 10 up are limited to TxtEx characters; lower ones keep the whole text.
  return target >= 10 && text.size() > settings_.TxtEx ? text.left(settings_.TxtEx) : text;
}

bool StringCommands::CmNTr(const QString& text, double* value) {
  qsizetype i = 0;
  while (i < text.size() && text[i] == QLatin1Char(' ')) ++i;
  if (i >= text.size()) {
    e_.Fail("CmNTr", QStringLiteral("None Character"));
    return false;
  }
  const QChar first = text[i];
  // After leading blanks, the number must start with a digit, a sign or a point; all-blank text
  // fails first.
  if (!first.isDigit() && first != QLatin1Char('+') && first != QLatin1Char('-') && first != QLatin1Char('.')) {
    e_.Fail("CmNTr", QStringLiteral("NumberChrctrでない [") + first + QLatin1Char(']'));
    return false;
  }
  const qsizetype start = i++;
  bool digits = first.isDigit();
  while (i < text.size()) {
    const QChar c = text[i];
    // Several points pass this scan, and leadingValue then stops at the second one: "1.2.3" reads
    // 1.2.
    if (c.isDigit() || c == QLatin1Char('.')) {
      digits = digits || c.isDigit();
      ++i;
    } else if (c == QLatin1Char('E')) {
      const QChar n = i + 1 < text.size() ? text[i + 1] : QChar();
      if (n.isDigit()) {
        i += 2;
      } else if ((n == QLatin1Char('+') || n == QLatin1Char('-'))) {
        if (!(i + 2 < text.size() && text[i + 2].isDigit())) {
          e_.Fail("CmNTr", QStringLiteral("E+_,  E-_"));
          return false;
        }
        i += 3;
      } else {
        e_.Fail("CmNTr", QStringLiteral("E_,  E_"));
        return false;
      }
      while (i < text.size() && text[i].isDigit()) ++i;
      break;
    } else {
      break;
    }
  }
  // A sign or point with no digit at all, such as "+" or "-.", fails.
  if (!digits) {
    e_.Fail("CmNTr", QStringLiteral("+ - ."));
    return false;
  }
  *value = leadingValue(text.mid(start, i - start));
  return true;
}

// ---------------------------------------------------------------------------
// J

void StringCommands::JShwTr() {
  Engine& e = e_;
  int x;
  // X names the J memory, and the character after J selects the sub-command.
  if (!checkJ("JShwTr", "J", e.regs.X(), &x)) return;
  e.run.PgPt += 1;
  const char16_t s = e.ch(e.run.PgPt);
  UseOperands ops;
  // Each stage stops the command on failure. The show, measure and store helpers return true only
  // for a sub-command they handle, so the switch below sees only J, u and the unknown ones.
  if (!readUseOperands(s, &ops) || !holdsData(s, x, ops)) return;
  if (showMemory(s, x) || measureMemory(s, x, ops) || storeMemory(s, x, ops)) return;
  switch (s) {
    case u'J': return splitToJ(x);
    case u'u': return splitToNumbers(x);
    default: return e.Fail("JShwTr", QStringLiteral("J_ "));
  }
}

bool StringCommands::readUseOperands(char16_t s, UseOperands* ops) {
  const QString head = QStringLiteral("J") + QChar(s);
  // Each operand's fault names its place: "JR__" for the second operand of JR.
  auto read = [&](int place, char16_t terminator, double* v, char16_t terminator2 = 0) {
    return operand("JShwTr", placeText(head, place), terminator, v, true, terminator2);
  };
  auto j = [&](double v, int* index) { return checkJ("JShwTr", "J", v, index); };
  switch (s) {
    case u'F': case u'f': case u'P': case u'p': case u'E': case u'e':
      return read(1, u' ', &ops->y) && j(ops->y, &ops->iy);
    case u'M':
      return read(1, u' ', &ops->y) && checkRange("JShwTr", "J", ops->y, Memories::kMLast, ErrKind::MEr, &ops->iy);
    case u'N':
      return read(1, u' ', &ops->y) && checkRange("JShwTr", "J", ops->y, Memories::kNLast, ErrKind::NEr, &ops->iy);
    case u'#': case u'&':
      if (!read(1, u' ', &ops->y)) return false;
      // Text memories 1 to kTextMemoryLast are allowed here, not 0, while the # and & forms of j
      // also accept 0.
      if (!(ops->y >= 1 && ops->y <= kTextMemoryLast)) {
        e_.Fail("JShwTr", head + QLatin1Char('_'));
        return false;
      }
      ops->iy = static_cast<int>(std::nearbyint(ops->y));
      return true;
    case u'R': case u'r':
      return read(1, u',', &ops->y) && j(ops->y, &ops->iy) && read(2, u',', &ops->z) && j(ops->z, &ops->iz) &&
             read(3, u' ', &ops->w) && j(ops->w, &ops->iw);
    case u'S':
      // The length W is optional: a "," after the start announces it.
      return read(1, u',', &ops->y) && j(ops->y, &ops->iy) && read(2, u' ', &ops->z, u',') &&
             (e_.TokenEnd != u',' || read(3, u' ', &ops->w));
    default:
      return true;
  }
}

bool StringCommands::holdsData(char16_t s, int x, const UseOperands& ops) {
  Engine& e = e_;
  // mustHold fails with the number of the memory that lacks data.
  auto mustHold = [&](int n) {
    if (!e.memories().JMem[static_cast<size_t>(n)].isEmpty()) return true;
    e.Fail("JShwTr", noData(n));
    return false;
  };
  // These sub-commands read J(x)'s first character, split it or convert it, so an empty J(x)
  // fails.
  const bool empty = e.memories().JMem[static_cast<size_t>(x)].isEmpty();
  switch (s) {
    case u'F': case u'f': case u'P': case u'p':
      return mustHold(x) && mustHold(ops.iy);
    case u'S':
      return mustHold(ops.iy);
    case u'R': case u'r':
      return mustHold(ops.iy) && mustHold(ops.iz);
    case u'A': case u'J': case u'M': case u'N': case u'U': case u'u':
      if (!empty) return true;
      e.Fail("JShwTr", QStringLiteral("J") + QString::number(x) + QStringLiteral("  Data"));
      return false;
    case u'B': case u'C': case u'D': case u'E': case u'e': case u'L': case u'#': case u'&':
      // Only a note: these go on with the empty text.
      if (empty) e.setStatus(Lbl2, noData(x));
      return true;
    default:
      return true;
  }
}

bool StringCommands::showMemory(char16_t s, int x) {
  Engine& e = e_;
  const QString& jx = e.memories().JMem[static_cast<size_t>(x)];
  // ' prints J(x) in the picture box, " appends it to the data text, ` shows it in Lbl2 and
  // yields, and D makes it the data text named J<x>.TXT.
  switch (s) {
    case u'\'':
      e.run.PrntPtX = 4;
      e.PrntC();
      e.picture().print(jx);
      return true;
    case u'"':
      data_.setDataText(data_.wholeText() + jx);
      return true;
    case u'`':
      e.setStatus(Lbl2, jx);
      e.yield();
      return true;
    case u'C':
      // Only "Cb" copies to the clipboard; a plain C is left for measureMemory, which pushes the
      // length.
      if (e.ch(e.run.PgPt + 1) != u'b') return false;
      e.run.PgPt += 1;
      e.view().setClipboardText(jx);
      return true;
    case u'D':
      data_.setDataText(jx);
      data_.setFileName(QStringLiteral("J%1.TXT").arg(x));
      return true;
    default:
      return false;
  }
}

bool StringCommands::measureMemory(char16_t s, int x, const UseOperands& ops) {
  Engine& e = e_;
  const QString& jx = e.memories().JMem[static_cast<size_t>(x)];
  const QString& jy = e.memories().JMem[static_cast<size_t>(ops.iy)];
  // The upper-case letters compare without regard to case.
  const Qt::CaseSensitivity cs = (s == u'F' || s == u'P' || s == u'E') ? Qt::CaseInsensitive : Qt::CaseSensitive;
  switch (s) {
    case u'A': {
      // A character without an ANSI code pushes 63, the code of '?'.
      const int code = AnsiCode(jx[0].unicode());
      e.PushX(code < 0 ? '?' : code);
      return true;
    }
    case u'U': e.PushX(jx[0].unicode()); return true;
    // B pushes the ANSI byte length, C the UTF-16 length, and L the number of CR LF line breaks.
    case u'B': e.PushX(static_cast<double>(ToAnsi(jx).size())); return true;
    case u'C': e.PushX(static_cast<double>(jx.size())); return true;
    case u'L': e.PushX(static_cast<double>(jx.count(kCrLf))); return true;
    // E pushes 0 when the texts are equal and 1 otherwise.
    case u'E': case u'e': e.PushX(QString::compare(jx, jy, cs) == 0 ? 0 : 1); return true;
    // F counts non-overlapping occurrences of J(y) in J(x).
    case u'F': case u'f': e.PushX(static_cast<double>(countApart(jx, jy, cs))); return true;
    // P pushes the 1-based position of J(y) in J(x), or 0 when it is absent.
    case u'P': case u'p': e.PushX(static_cast<double>(jx.indexOf(jy, 0, cs) + 1)); return true;
    default: return false;
  }
}

bool StringCommands::storeMemory(char16_t s, int x, const UseOperands& ops) {
  Engine& e = e_;
  auto& J = e.memories().JMem;
  const QString& jx = J[static_cast<size_t>(x)];
  switch (s) {
    case u'R': case u'r': {
      // Every occurrence of J(z) in a copy of J(y) is replaced by J(w), and the result goes into
      // J(x); upper-case R ignores case.
      const Qt::CaseSensitivity cs = s == u'R' ? Qt::CaseInsensitive : Qt::CaseSensitive;
      J[static_cast<size_t>(x)] =
          QString(J[static_cast<size_t>(ops.iy)]).replace(J[static_cast<size_t>(ops.iz)], J[static_cast<size_t>(ops.iw)], cs);
      return true;
    }
    case u'S': {
      const QString& src = J[static_cast<size_t>(ops.iy)];
      // Compared as doubles first: a start of 1E19 is past the end, not a
      // number to cast.
      const double start = std::max(1.0, std::nearbyint(ops.z));
      if (!(start <= static_cast<double>(src.size()))) {
        e.Fail("JShwTr", QStringLiteral("JS   Start Position Incorrect"));
        return true;
      }
      const qsizetype from = static_cast<qsizetype>(start);
      // A length below 1 after rounding takes the rest of the text. Start 2 with length 3 on
      // "abcdef" gives "bcd".
      const double length = std::nearbyint(ops.w);
      J[static_cast<size_t>(x)] = length >= 1 ? src.mid(from - 1, SaturatedInt<qsizetype>(length)) : src.mid(from - 1);
      return true;
    }
    case u'M': case u'N': {
      double v;
      // CmNTr reports its own fault, and the memory stays unchanged.
      if (!CmNTr(jx, &v)) return true;
      if (s == u'N') {
        e.memories().NMem[static_cast<size_t>(ops.iy)] = v;
        return true;
      }
      // M memories hold int32_t, so the value is range-checked before it is rounded.
      if (!(v >= -2147483648.0 && v <= 2147483647.0)) {
        e.Fail("JShwTr", QStringLiteral("J"), ErrKind::TmpMEr);
        return true;
      }
      e.memories().MMem[static_cast<size_t>(ops.iy)] = static_cast<int32_t>(std::nearbyint(v));
      return true;
    }
    case u'#':
      // # replaces text memory y with J(x) and names it M<y>MJ.TXT; & appends J(x) and keeps the
      // name.
      e.memories().TxtMText[static_cast<size_t>(ops.iy)] = jx;
      e.memories().TxtMName[static_cast<size_t>(ops.iy)] = QStringLiteral("M%1MJ.TXT").arg(ops.iy);
      return true;
    case u'&':
      e.memories().TxtMText[static_cast<size_t>(ops.iy)] += jx;
      return true;
    default:
      return false;
  }
}

namespace {

// The fields of a text for the splitting commands.
class Fields {
 public:
  // Each next() returns the text up to the following separator and moves past it. The last field
  // runs to the end and sets done_, so n separators give n+1 fields and an empty text gives one
  // empty field.
  Fields(const QString& text, char16_t kind) : text_(text), kind_(kind) {}
  bool atEnd() const { return done_; }
  QString next() {
    const bool lines = kind_ == u'L';
    // L splits at CR; c, C and u split at a comma; any other kind splits at a blank.
    const QChar sep = lines ? QLatin1Char('\r') : (kind_ == u'c' || kind_ == u'C' || kind_ == u'u') ? QLatin1Char(',') : QLatin1Char(' ');
    qsizetype p = pos_;
    // C and S skip line-break characters at the start of each field, so "a,\r\nb" gives "a" and
    // "b".
    if (kind_ == u'C' || kind_ == u'S')
      while (p < text_.size() && (text_[p] == QLatin1Char('\r') || text_[p] == QLatin1Char('\n'))) ++p;
    qsizetype end = text_.indexOf(sep, p);
    if (end < 0) {
      end = text_.size();
      done_ = true;
    }
    QString field = text_.mid(p, end - p);
    pos_ = end + 1;
    // L drops the CR and LF characters left in each line.
    if (lines) field.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    return field;
  }

 private:
  // Held by value, so storing into the split memory itself does not change the fields still to
  // come.
  const QString text_;
  char16_t kind_;
  qsizetype pos_ = 0;
  bool done_ = false;
};

}  // namespace

void StringCommands::splitToJ(int x) {
  Engine& e = e_;
  // JJ<k> n1,n2,n3 stores the fields from number n1 on into J(n2) to J(n3).
  e.run.PgPt += 1;
  const char16_t k = e.ch(e.run.PgPt);
  const QString head = QStringLiteral("JJ") + QChar(k);
  double n1, n2, n3;
  int first, last;
  if (!operand("JJRc", placeText(head, 1), u',', &n1) || !operand("JJRc", placeText(head, 2), u',', &n2) ||
      !operand("JJRc", placeText(head, 3), u' ', &n3))
    return;
  if (!checkRange("JJRc", "JJ", n2, Memories::kJLast, ErrKind::JEr, &first) ||
      !checkRange("JJRc", "JJ", n3, Memories::kJLast, ErrKind::JEr, &last))
    return;
  if (last < first) return e.Fail("JJRc", QStringLiteral("JJ  Start Memory  >  End Memory"));
  if (k != u'c' && k != u'C' && k != u's' && k != u'S' && k != u'L')
    return e.Fail("JJRc", QStringLiteral("JJ_  (") + QChar(k) + QLatin1Char(')'));
  splitFields(x, k, n1, first, last,
              [&e](int target, const QString& field) { e.memories().JMem[static_cast<size_t>(target)] = field; });
}

// Splits J(x) into fields and hands the kept ones to store, one memory after
// another from first on; X and Y tell how it ended.
void StringCommands::splitFields(int x, char16_t kind, double keepFrom, int first, int last,
                                 const std::function<void(int, const QString&)>& store) {
  Engine& e = e_;
  // X is set to 0 at the start. For "a b c" with fields from 1 into J5 to J6, b fills J6 while c
  // remains, so X is 0 and Y the old X. With J5 to J7 all three fit, so Y is 0 and X is 7.
  const double oldX = e.regs.X();
  e.PushX(0);
  Fields fields(e.memories().JMem[static_cast<size_t>(x)], kind);
  // Fields before the first kept one are dropped; one beyond any count
  // keeps none.
  const int64_t keep = SaturatedInt<int64_t>(std::nearbyint(keepFrom));
  int target = first;
  for (int64_t number = 1;; ++number) {
    const QString field = fields.next();
    if (number >= keep) {
      store(target, field);
      // Filling the last memory while fields remain stops the split here.
      if (target == last && !fields.atEnd()) {
        e.regs.X() = 0;
        e.regs.Y() = oldX;
        return;
      }
      ++target;
    }
    if (fields.atEnd()) break;
  }
  // When no field was kept, X is first - 1.
  e.regs.Y() = 0;
  e.regs.X() = target - 1;
  e.regs.XInt() = target - 1;
}

void StringCommands::splitToNumbers(int x) {
  Engine& e = e_;
  // The letter k and the memory letter t are read ahead, and PgPt moves past both before the
  // operands.
  const char16_t k = e.ch(e.run.PgPt + 1);
  const char16_t t = e.ch(e.run.PgPt + 2);
  e.run.PgPt += 2;
  const QString head = QStringLiteral("Ju") + QChar(k);
  double n1, n2, n3;
  if (!operand("JURc", placeText(head, 1), u',', &n1) || !operand("JURc", placeText(head, 2), u',', &n2)) return;
  if (t != u'M' && t != u'N')
    return e.Fail("JURc", QStringLiteral("J") + QChar(k) + QStringLiteral("_  (") + QChar(t) + QLatin1Char(')'));
  if (!operand("JURc", placeText(head, 3), u' ', &n3)) return;
  if (k != u'S' && k != u'C') return e.Fail("JURc", QStringLiteral("JU_  (") + QChar(k) + QLatin1Char(')'));
  const int lastCell = t == u'M' ? Memories::kMLast : Memories::kNLast;
  const ErrKind kind = t == u'M' ? ErrKind::MEr : ErrKind::NEr;
  int first, last;
  if (!checkRange("JURc", "JU", n2, lastCell, kind, &first) || !checkRange("JURc", "JU", n3, lastCell, kind, &last)) return;
  if (last < first) return e.Fail("JURc", QStringLiteral("JU  Start Memory  >  End Memory"));
  splitFields(x, k, n1, first, last, [&e, t](int target, const QString& field) {
    // A field without a number stores 0. An M memory gets the value rounded, with the overflow
    // fault outside int32_t.
    const double v = leadingValue(field);
    if (t == u'M') e.memories().MMem[static_cast<size_t>(target)] = int32Rounded(v);
    else e.memories().NMem[static_cast<size_t>(target)] = v;
  });
}

// ---------------------------------------------------------------------------
// j

void StringCommands::jRcTr() {
  Engine& e = e_;
  int x;
  // X names the J memory to record into.
  if (!checkJ("jRcTr", "j", e.regs.X(), &x)) return;
  e.run.PgPt += 1;
  const char16_t s = e.ch(e.run.PgPt);
  if (recordLiteral(x, s)) return;
  if (s == u'+') return joinMemories(x);
  recordConverted(x, s);
}

bool StringCommands::takePlus() {
  // A "+" right after a literal sub-command is consumed and makes storeJ append instead of
  // replace.
  if (e_.ch(e_.run.PgPt + 1) != u'+') return false;
  e_.run.PgPt += 1;
  return true;
}

void StringCommands::storeJ(int x, const QString& text, bool append) {
  QString& target = e_.memories().JMem[static_cast<size_t>(x)];
  // An append grows the memory in place: a program that builds a long text
  // piece by piece takes time in proportion to its length.
  if (append) target += text;
  else target = text;
}

bool StringCommands::recordLiteral(int x, char16_t s) {
  Engine& e = e_;
  // A one-character sub-command and the one after it give one text: "RL", "SJ", "Sc".
  auto followedBy = [&e](char16_t c) {
    if (e.ch(e.run.PgPt + 1) != c) return false;
    e.run.PgPt += 1;
    return true;
  };
  switch (s) {
    case u';':
      // ; and [ store their token only when it was read; [ may be followed by "+" to append.
      if (e.ChrTrL(1, false, EndRule::NotedEmpty)) storeJ(x, e.TokenText, false);
      return true;
    case u'[':
      if (e.ChrTr1(1, false, u']', LineRule::InToken, EndRule::NotedEmpty)) storeJ(x, e.TokenText, takePlus());
      return true;
    case u']': storeJ(x, QStringLiteral("]"), takePlus()); return true;
    case u'L': storeJ(x, QStringLiteral("\n"), takePlus()); return true;
    case u'R': {
      // R gives CR, or CR LF when an L follows; S with J or c after it gives those texts, and S
      // alone gives a blank.
      const QString text = followedBy(u'L') ? kCrLf : QStringLiteral("\r");
      storeJ(x, text, takePlus());
      return true;
    }
    case u'T': storeJ(x, QStringLiteral("\t"), takePlus()); return true;
    case u'S': {
      const QString text = followedBy(u'J') ? QStringLiteral("  ") : followedBy(u'c') ? QStringLiteral(";") : QStringLiteral(" ");
      storeJ(x, text, takePlus());
      return true;
    }
    case u'D': {
      const bool append = takePlus();
      // D and Cb build the whole new text, with the old J(x) first when "+" follows. cut is
      // applied to the result, so for J(10) and up the appended text is bounded too.
      storeJ(x, cut((append ? e.memories().JMem[static_cast<size_t>(x)] : QString()) + data_.wholeText(), x), false);
      return true;
    }
    case u'C': {
      if (!followedBy(u'b')) {
        e.Fail("jRcTr", QStringLiteral("jC_ "));
        return true;
      }
      const bool append = takePlus();
      storeJ(x, cut((append ? e.memories().JMem[static_cast<size_t>(x)] : QString()) + e.view().clipboardText(), x), false);
      return true;
    }
    case u'Z': storeJ(x, QString(), false); return true;
    default: return false;
  }
}

void StringCommands::joinMemories(int x) {
  Engine& e = e_;
  const QString head = QStringLiteral("j+");
  auto fault = [&head](int place) { return placeText(head, place) + QLatin1Char(' '); };
  // Y ends at ","; Z and W at a blank or at a "," that announces one more.
  int parts[4];
  int count = 0;
  double v;
  // j+ joins up to four memories in order into J(x). The text is built before storing, so x may be
  // one of them.
  if (!operand("jRcTr", fault(1), u',', &v) || !checkJ("jRcTr", "j", v, &parts[count++])) return;
  for (int place = 2; place <= 4; ++place) {
    const bool more = place < 4;
    if (!operand("jRcTr", fault(place), u' ', &v, true, more ? u',' : char16_t(0)) ||
        !checkJ("jRcTr", "j", v, &parts[count++]))
      return;
    // A blank after an operand ends the list, and the fourth operand always ends it.
    if (!more || e.TokenEnd != u',') break;
  }
  QString text;
  for (int i = 0; i < count; ++i) text += e.memories().JMem[static_cast<size_t>(parts[i])];
  storeJ(x, cut(text, x), false);
}

bool StringCommands::checkConvertedOperand(char16_t s, double y, int* iy) {
  switch (s) {
    case u'=': case u'A': case u'a': case u'b': case u'd': case u'H': case u'h': case u'J': case u'j':
    case u'K': case u't': case u'U': case u'u': case u'1': case u'2':
      return checkJ("jRcTr", "j", y, iy);
    case u'N':
      return checkRange("jRcTr", "j", y, Memories::kNLast, ErrKind::NEr, iy);
    case u'M':
      return checkRange("jRcTr", "j", y, Memories::kMLast, ErrKind::MEr, iy);
    case u'#': case u'&':
      if (y >= 0 && y <= kTextMemoryLast) return true;
      e_.Fail("jRcTr", QStringLiteral("j") + QChar(s) + QLatin1Char('_'));
      return false;
    default:
      return true;
  }
}

void StringCommands::recordConverted(int x, char16_t s) {
  Engine& e = e_;
  // One operand Y, ended by a blank.
  double y;
  // Y is read without the digit check.
  if (!operand("jRcTr", QString(), u' ', &y, false)) return;
  // Commands without a range check of their own meet an unchecked index as
  // a subscript fault below.
  int iy = SaturatedInt<int>(std::nearbyint(y));
  if (!checkConvertedOperand(s, y, &iy)) return;
  // jText and nValue raise the subscript fault for an index outside J or N. They cover
  // sub-commands that checkConvertedOperand leaves unchecked, such as B, W and O.
  auto jText = [&](int n) -> const QString& {
    if (n < 0 || n > Memories::kJLast) throw Fault{kFaultSubscript};
    return e.memories().JMem[static_cast<size_t>(n)];
  };
  auto nValue = [&](int n) {
    if (n < 0 || n > Memories::kNLast) throw Fault{kFaultSubscript};
    return e.memories().NMem[static_cast<size_t>(n)];
  };
  switch (s) {
    // M and N store the memory's value as text, N in the NumText form.
    case u'M': return storeJ(x, QString::number(e.memories().MMem[static_cast<size_t>(iy)]), false);
    case u'N': return storeJ(x, NumText(e.memories().NMem[static_cast<size_t>(iy)]), false);
    case u'=': return storeJ(x, cut(jText(iy), x), false);
    case u'A': case u'a': case u'U': case u'u': return recordHex(x, s, iy);
    case u'b': {
      const double v = nValue(iy);
      // b takes the truncated N value as 32-bit binary text, and fails outside int32_t.
      if (!(v >= -2147483648.0 && v <= 2147483647.0)) return e.Fail("ABinTr", QStringLiteral("X @b"), ErrKind::TmpMEr);
      return storeJ(x, BinaryText(static_cast<int32_t>(std::trunc(v))), false);
    }
    case u'd': return storeJ(x, DegreeText(nValue(iy)), false);
    case u't': return storeJ(x, TimeText(nValue(iy)), false);
    // h rounds the N value and raises the overflow fault outside int32_t.
    case u'h': return storeJ(x, HexText(int32Rounded(nValue(iy))), false);
    case u'B': return storeJ(x, ToHalfWidth(jText(iy)), false);
    case u'W': return storeJ(x, ToFullWidth(jText(iy)), false);
    case u'K': return storeJ(x, ToKatakana(jText(iy)), false);
    case u'H': return storeJ(x, ToHiragana(jText(iy)), false);
    case u'J': return storeJ(x, jText(iy).toUpper(), false);
    case u'j': return storeJ(x, jText(iy).toLower(), false);
    case u'O': return storeJ(x, ToWordCapitals(jText(iy)), false);
    case u'#': case u'&': {
      const QString& memory = e.memories().TxtMText[static_cast<size_t>(iy)];
      // An empty text memory is only noted in Lbl2: # then empties J(x), and & leaves it as it
      // was, subject to cut.
      if (memory.isEmpty()) e.setStatus(Lbl2, QStringLiteral("TxtM%1 None Data").arg(iy));
      return storeJ(x, cut(s == u'&' ? e.memories().JMem[static_cast<size_t>(x)] + memory : memory, x), false);
    }
    default:
      return e.Fail("jRcTr", QStringLiteral("j_ "));
  }
}

void StringCommands::recordHex(int x, char16_t s, int y) {
  const QString& src = e_.memories().JMem[static_cast<size_t>(y)];
  // An empty source memory is only noted, and J(x) stays unchanged.
  if (src.isEmpty()) return e_.setStatus(Lbl2, noData(y));
  switch (s) {
    case u'A': return storeJ(x, AnsiHex(src), false);
    case u'a': return storeJ(x, FromAnsiHex(src), false);
    case u'U': return storeJ(x, Utf16Hex(src), false);
    default: return storeJ(x, FromUtf16Hex(src), false);   // "u"
  }
}

// ---------------------------------------------------------------------------
// U

void StringCommands::URc() {
  Engine& e = e_;
  int label;
  // X names a label from 0 to 10000, whose place must lie inside the program and past its first
  // position.
  if (!checkRange("URc", "U", e.regs.X(), 10000, ErrKind::LEr, &label)) return;
  const int at = e.run.LblTbl[static_cast<size_t>(label)];
  if (!(at > 1 && at < e.run.PgLen)) return e.Fail("URc", QStringLiteral("U  Lbl"));
  // U reads a number, a memory letter and a second number. Upper-case letters take both numbers as
  // memory indices; lower-case letters take them as the N memories that hold the indices.
  if (!e.NmbrTr(1, NumberSyntax::Signed)) return;
  const double a = e.NumVal;
  e.run.PgPt += 1;
  const char16_t t = e.ch(e.run.PgPt);
  if (t != u'M' && t != u'N' && t != u'X' && t != u'm' && t != u'n' && t != u'x') return e.Fail("URc", QStringLiteral("U__"));
  if (!e.NmbrTr(1, NumberSyntax::Signed)) return;
  const double b = e.NumVal;
  const int end = e.run.PgPt;
  // Subtracting 32 makes a lower-case letter upper case: 'n' becomes 'N'.
  const char16_t memory = t >= u'a' ? static_cast<char16_t>(t - 32) : t;
  const int last = memory == u'M' ? Memories::kMLast : memory == u'N' ? Memories::kNLast : Memories::kXLast;
  const ErrKind kind = memory == u'M' ? ErrKind::MEr : memory == u'N' ? ErrKind::NEr : ErrKind::XEr;
  int from, to;
  if (t == memory) {
    if (!checkRange("URc", "U", a, last, kind, &from) || !checkRange("URc", "U", b, last, kind, &to)) return;
  } else {
    int na, nb;
    if (!checkRange("URc", "U", a, Memories::kNLast, ErrKind::NEr, &na) ||
        !checkRange("URc", "U", b, Memories::kNLast, ErrKind::NEr, &nb))
      return;
    if (!checkRange("URc", "U", e.memories().NMem[static_cast<size_t>(na)], last, kind, &from) ||
        !checkRange("URc", "U", e.memories().NMem[static_cast<size_t>(nb)], last, kind, &to))
      return;
  }
  // Numbers are read from the label on, one per memory from from to to.
  e.run.PgPt = at;
  for (int i = from;; ++i) {
    if (!e.NTrInt()) {
      // A NoNum of 1 is reported as running past the text's end; any other case stops without a
      // further report here.
      if (e.NoNum == 1) e.Fail("URc", QStringLiteral("U  Text MostRear  Over"));
      return;
    }
    const size_t k = static_cast<size_t>(i);
    if (i > last) throw Fault{kFaultSubscript};
    if (memory == u'M') e.memories().MMem[k] = int32Rounded(e.NumVal);
    else if (memory == u'N') e.memories().NMem[k] = e.NumVal;
    else e.memories().XMem[k] = e.NumVal;
    // When from is above to, only memory from is filled: from 5 to 3 reads a single number into
    // memory 5.
    if (i >= to) break;
  }
  // Only after the last memory is filled does the program position return to just past the
  // command.
  e.run.PgPt = end;
}

}  // namespace zepta
