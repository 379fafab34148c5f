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

// The leading number of a text as the platform reads it: blanks anywhere are
// passed over, the first character that does not fit ends it, no number is 0.
double leadingValue(const QString& text) {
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
    if (s.size() > 400) break;
  }
  const char* b = s.c_str();
  if (*b == '+') ++b;
  double v = 0;
  auto r = std::from_chars(b, s.c_str() + s.size(), v);
  if (r.ec == std::errc::result_out_of_range && std::fabs(v) > 1) throw Fault{kFaultOverflow};
  return r.ec == std::errc() ? v : 0;
}

// The message of an operand that does not start with a digit: the command
// and one "_" for each place, "J" "S" "__" for the second operand of "JS".
QString placeText(const QString& head, int place) { return head + QString(place, QLatin1Char('_')); }

// The occurrences of part in text found from the left, none overlapping
// another (QString::count counts overlapping ones).
qsizetype countApart(const QString& text, const QString& part, Qt::CaseSensitivity cs) {
  qsizetype n = 0;
  for (qsizetype at = text.indexOf(part, 0, cs); at >= 0; at = text.indexOf(part, at + part.size(), cs)) ++n;
  return n;
}

bool isHex(QChar c) { return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F')); }

QString hex(int v, int width) { return QStringLiteral("%1").arg(v, width, 16, QLatin1Char('0')).toUpper(); }

int32_t int32Rounded(double v) {
  const std::optional<int32_t> r = ToInt<int32_t>(std::nearbyint(v));
  if (!r) throw Fault{kFaultOverflow};
  return *r;
}

QString transliterate(const QString& text, const char* id) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Transliterator> t(
      icu::Transliterator::createInstance(icu::UnicodeString(id), UTRANS_FORWARD, status));
  if (U_FAILURE(status) || !t) return text;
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
  u.toTitle(nullptr);
  return QString(reinterpret_cast<const QChar*>(u.getBuffer()), u.length());
}

void StringCommands::dispatch() {
  switch (e_.run.PgCh) {
    case u'J': JShwTr(); return;
    case u'j': jRcTr(); return;
    default: URc(); return;
  }
}

bool StringCommands::checkRange(const char* proc, const char* name, double v, int last, ErrKind kind, int* index) {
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
  const char* lineRule = terminator == u' ' ? "Sr" : "Er";
  const bool read = terminator2 ? e_.ChrTr2(1, false, terminator, terminator2, "Sr", "ED")
                                : e_.ChrTr1(1, false, terminator, lineRule, "ED");
  if (!read) return false;
  const QString& t = e_.TokenText;
  if (t.startsWith(QLatin1Char('N'))) {
    int k;
    if (!checkRange(proc, proc[0] == 'J' ? "J" : "j", leadingValue(t.mid(1)), Memories::kNLast, ErrKind::NEr, &k))
      return false;
    *value = e_.mem.NMem[static_cast<size_t>(k)];
    return true;
  }
  if (digitCheck && !t[0].isDigit()) {
    e_.Fail(proc, fault);
    return false;
  }
  *value = leadingValue(t);
  return true;
}

QString StringCommands::cut(const QString& text, int target) const {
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
  if (!first.isDigit() && first != QLatin1Char('+') && first != QLatin1Char('-') && first != QLatin1Char('.')) {
    e_.Fail("CmNTr", QStringLiteral("NumberChrctrでない [") + first + QLatin1Char(']'));
    return false;
  }
  const qsizetype start = i++;
  bool digits = first.isDigit();
  while (i < text.size()) {
    const QChar c = text[i];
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
  if (!checkJ("JShwTr", "J", e.regs.X(), &x)) return;
  e.run.PgPt += 1;
  const char16_t s = e.ch(e.run.PgPt);
  const QString head = QStringLiteral("J") + QChar(s);
  auto& J = e.mem.JMem;
  double y = 0, z = 0, w = 0;
  int iy = 0, iz = 0, iw = 0;
  switch (s) {
    case u'F': case u'f': case u'P': case u'p': case u'E': case u'e':
      if (!operand("JShwTr", placeText(head, 1), u' ', &y) || !checkJ("JShwTr", "J", y, &iy)) return;
      break;
    case u'M':
      if (!operand("JShwTr", placeText(head, 1), u' ', &y) || !checkRange("JShwTr", "J", y, Memories::kMLast, ErrKind::MEr, &iy)) return;
      break;
    case u'N':
      if (!operand("JShwTr", placeText(head, 1), u' ', &y) || !checkRange("JShwTr", "J", y, Memories::kNLast, ErrKind::NEr, &iy)) return;
      break;
    case u'#': case u'&':
      if (!operand("JShwTr", placeText(head, 1), u' ', &y)) return;
      if (!(y >= 1 && y <= 3)) return e.Fail("JShwTr", head + QLatin1Char('_'));
      iy = static_cast<int>(std::nearbyint(y));
      break;
    case u'R': case u'r':
      if (!operand("JShwTr", placeText(head, 1), u',', &y) || !checkJ("JShwTr", "J", y, &iy)) return;
      if (!operand("JShwTr", placeText(head, 2), u',', &z) || !checkJ("JShwTr", "J", z, &iz)) return;
      if (!operand("JShwTr", placeText(head, 3), u' ', &w) || !checkJ("JShwTr", "J", w, &iw)) return;
      break;
    case u'S':
      if (!operand("JShwTr", placeText(head, 1), u',', &y) || !checkJ("JShwTr", "J", y, &iy)) return;
      if (!operand("JShwTr", placeText(head, 2), u' ', &z, true, u',')) return;
      if (e.TokenEnd == u',' && !operand("JShwTr", placeText(head, 3), u' ', &w)) return;
      break;
    default:
      break;
  }

  // Memories that must hold data.
  const QString& jx = J[static_cast<size_t>(x)];
  auto mustHold = [&](int n) {
    if (!J[static_cast<size_t>(n)].isEmpty()) return true;
    e.Fail("JShwTr", noData(n));
    return false;
  };
  switch (s) {
    case u'F': case u'f': case u'P': case u'p':
      if (!mustHold(x) || !mustHold(iy)) return;
      break;
    case u'S':
      if (!mustHold(iy)) return;
      break;
    case u'R': case u'r':
      if (!mustHold(iy) || !mustHold(iz)) return;
      break;
    case u'A': case u'J': case u'M': case u'N': case u'U': case u'u':
      if (jx.isEmpty()) return e.Fail("JShwTr", QStringLiteral("J") + QString::number(x) + QStringLiteral("  Data"));
      break;
    case u'B': case u'C': case u'D': case u'E': case u'e': case u'L': case u'#': case u'&':
      if (jx.isEmpty()) e.labels.set(Lbl2, noData(x));
      break;
    default:
      break;
  }

  const Qt::CaseSensitivity cs = (s == u'F' || s == u'P' || s == u'R' || s == u'E') ? Qt::CaseInsensitive : Qt::CaseSensitive;
  switch (s) {
    case u'\'':
      e.run.PrntPtX = 4;
      e.PrntC();
      e.picture().print(jx);
      return;
    case u'"':
      data_.setDataText(data_.wholeText() + jx);
      return;
    case u'`':
      e.labels.set(Lbl2, jx);
      e.yield();
      return;
    case u'A': {
      int code = AnsiCode(jx[0].unicode());
      e.PushX(code < 0 ? '?' : code);
      return;
    }
    case u'U':
      e.PushX(jx[0].unicode());
      return;
    case u'B':
      e.PushX(static_cast<double>(ToAnsi(jx).size()));
      return;
    case u'C':
      if (e.ch(e.run.PgPt + 1) == u'b') {
        e.run.PgPt += 1;
        e.view().setClipboardText(jx);
        return;
      }
      e.PushX(static_cast<double>(jx.size()));
      return;
    case u'D':
      data_.setDataText(jx);
      data_.setFileName(QStringLiteral("J%1.TXT").arg(x));
      return;
    case u'L':
      e.PushX(static_cast<double>(jx.count(kCrLf)));
      return;
    case u'E': case u'e':
      e.PushX(QString::compare(jx, J[static_cast<size_t>(iy)], cs) == 0 ? 0 : 1);
      return;
    case u'F': case u'f':
      e.PushX(static_cast<double>(countApart(jx, J[static_cast<size_t>(iy)], cs)));
      return;
    case u'P': case u'p':
      e.PushX(static_cast<double>(jx.indexOf(J[static_cast<size_t>(iy)], 0, cs) + 1));
      return;
    case u'R': case u'r':
      J[static_cast<size_t>(x)] = QString(J[static_cast<size_t>(iy)]).replace(J[static_cast<size_t>(iz)], J[static_cast<size_t>(iw)], cs);
      return;
    case u'S': {
      const QString& src = J[static_cast<size_t>(iy)];
      // Compared as doubles first: a start of 1E19 is past the end, not a
      // number to cast.
      const double start = std::max(1.0, std::nearbyint(z));
      if (!(start <= static_cast<double>(src.size())))
        return e.Fail("JShwTr", QStringLiteral("JS   Start Position Incorrect"));
      const qsizetype from = static_cast<qsizetype>(start);
      const double length = std::nearbyint(w);
      J[static_cast<size_t>(x)] = length >= 1 ? src.mid(from - 1, SaturatedInt<qsizetype>(length)) : src.mid(from - 1);
      return;
    }
    case u'M': case u'N': {
      double v;
      if (!CmNTr(jx, &v)) return;
      if (s == u'N') {
        e.mem.NMem[static_cast<size_t>(iy)] = v;
        return;
      }
      if (!(v >= -2147483648.0 && v <= 2147483647.0)) return e.Fail("JShwTr", QStringLiteral("J"), ErrKind::TmpMEr);
      e.mem.MMem[static_cast<size_t>(iy)] = static_cast<int32_t>(std::nearbyint(v));
      return;
    }
    case u'#':
      e.mem.TxtMText[static_cast<size_t>(iy)] = jx;
      e.mem.TxtMName[static_cast<size_t>(iy)] = QStringLiteral("M%1MJ.TXT").arg(iy);
      return;
    case u'&':
      e.mem.TxtMText[static_cast<size_t>(iy)] += jx;
      return;
    case u'J':
      splitToJ(x);
      return;
    case u'u':
      splitToNumbers(x);
      return;
    default:
      e.Fail("JShwTr", QStringLiteral("J_ "));
      return;
  }
}

namespace {

// The fields of a text for the splitting commands.
class Fields {
 public:
  Fields(const QString& text, char16_t kind) : text_(text), kind_(kind) {}
  bool atEnd() const { return done_; }
  QString next() {
    const bool lines = kind_ == u'L';
    const QChar sep = lines ? QLatin1Char('\r') : (kind_ == u'c' || kind_ == u'C' || kind_ == u'u') ? QLatin1Char(',') : QLatin1Char(' ');
    qsizetype p = pos_;
    if (kind_ == u'C' || kind_ == u'S')
      while (p < text_.size() && (text_[p] == QLatin1Char('\r') || text_[p] == QLatin1Char('\n'))) ++p;
    qsizetype end = text_.indexOf(sep, p);
    if (end < 0) {
      end = text_.size();
      done_ = true;
    }
    QString field = text_.mid(p, end - p);
    pos_ = end + 1;
    if (lines) field.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    return field;
  }

 private:
  const QString text_;
  char16_t kind_;
  qsizetype pos_ = 0;
  bool done_ = false;
};

}  // namespace

void StringCommands::splitToJ(int x) {
  Engine& e = e_;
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
              [&e](int target, const QString& field) { e.mem.JMem[static_cast<size_t>(target)] = field; });
}

// Splits J(x) into fields and hands the kept ones to store, one memory after
// another from first on; X and Y tell how it ended.
void StringCommands::splitFields(int x, char16_t kind, double keepFrom, int first, int last,
                                 const std::function<void(int, const QString&)>& store) {
  Engine& e = e_;
  const double oldX = e.regs.X();
  e.PushX(0);
  Fields fields(e.mem.JMem[static_cast<size_t>(x)], kind);
  // Fields before the first kept one are dropped; one beyond any count
  // keeps none.
  const int64_t keep = SaturatedInt<int64_t>(std::nearbyint(keepFrom));
  int target = first;
  for (int64_t number = 1;; ++number) {
    const QString field = fields.next();
    if (number >= keep) {
      store(target, field);
      if (target == last && !fields.atEnd()) {
        e.regs.X() = 0;
        e.regs.Y() = oldX;
        return;
      }
      ++target;
    }
    if (fields.atEnd()) break;
  }
  e.regs.Y() = 0;
  e.regs.X() = target - 1;
  e.regs.XInt() = target - 1;
}

void StringCommands::splitToNumbers(int x) {
  Engine& e = e_;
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
    const double v = leadingValue(field);
    if (t == u'M') e.mem.MMem[static_cast<size_t>(target)] = int32Rounded(v);
    else e.mem.NMem[static_cast<size_t>(target)] = v;
  });
}

// ---------------------------------------------------------------------------
// j

void StringCommands::jRcTr() {
  Engine& e = e_;
  int x;
  if (!checkJ("jRcTr", "j", e.regs.X(), &x)) return;
  e.run.PgPt += 1;
  const char16_t s = e.ch(e.run.PgPt);
  auto& J = e.mem.JMem;
  auto takePlus = [&e] {
    if (e.ch(e.run.PgPt + 1) != u'+') return false;
    e.run.PgPt += 1;
    return true;
  };
  auto store = [&](const QString& text, bool append) {
    QString& target = J[static_cast<size_t>(x)];
    target = append ? target + text : text;
  };

  switch (s) {
    case u';':
      if (!e.ChrTrL(1, false, "E")) return;
      store(e.TokenText, false);
      return;
    case u'[':
      if (!e.ChrTr1(1, false, u']', "N", "E")) return;
      store(e.TokenText, takePlus());
      return;
    case u']':
      store(QStringLiteral("]"), takePlus());
      return;
    case u'L':
      store(QStringLiteral("\n"), takePlus());
      return;
    case u'R':
      if (e.ch(e.run.PgPt + 1) == u'L') {
        e.run.PgPt += 1;
        store(kCrLf, takePlus());
      } else {
        store(QStringLiteral("\r"), takePlus());
      }
      return;
    case u'T':
      store(QStringLiteral("\t"), takePlus());
      return;
    case u'S': {
      QString text = QStringLiteral(" ");
      if (e.ch(e.run.PgPt + 1) == u'J') {
        e.run.PgPt += 1;
        text = QStringLiteral("  ");
      } else if (e.ch(e.run.PgPt + 1) == u'c') {
        e.run.PgPt += 1;
        text = QStringLiteral(";");
      }
      store(text, takePlus());
      return;
    }
    case u'D': {
      const bool append = takePlus();
      store(cut((append ? J[static_cast<size_t>(x)] : QString()) + data_.wholeText(), x), false);
      return;
    }
    case u'C': {
      if (e.ch(e.run.PgPt + 1) != u'b') return e.Fail("jRcTr", QStringLiteral("jC_ "));
      e.run.PgPt += 1;
      const bool append = takePlus();
      store(cut((append ? J[static_cast<size_t>(x)] : QString()) + e.view().clipboardText(), x), false);
      return;
    }
    case u'Z':
      store(QString(), false);
      return;
    case u'+': {
      double y, z, w = 0, v = 0;
      int iy, iz, iw = -1, iv = -1;
      if (!operand("jRcTr", placeText(QStringLiteral("j+"), 1) + QLatin1Char(' '), u',', &y) || !checkJ("jRcTr", "j", y, &iy)) return;
      if (!operand("jRcTr", placeText(QStringLiteral("j+"), 2) + QLatin1Char(' '), u' ', &z, true, u',') || !checkJ("jRcTr", "j", z, &iz)) return;
      if (e.TokenEnd == u',') {
        if (!operand("jRcTr", placeText(QStringLiteral("j+"), 3) + QLatin1Char(' '), u' ', &w, true, u',') || !checkJ("jRcTr", "j", w, &iw)) return;
        if (e.TokenEnd == u',' && (!operand("jRcTr", placeText(QStringLiteral("j+"), 4) + QLatin1Char(' '), u' ', &v) || !checkJ("jRcTr", "j", v, &iv)))
          return;
      }
      QString text = J[static_cast<size_t>(iy)] + J[static_cast<size_t>(iz)];
      if (iw >= 0) text += J[static_cast<size_t>(iw)];
      if (iv >= 0) text += J[static_cast<size_t>(iv)];
      store(cut(text, x), false);
      return;
    }
    default:
      break;
  }

  // One operand Y, ended by a blank.
  double y;
  if (!operand("jRcTr", QString(), u' ', &y, false)) return;
  int iy = SaturatedInt<int>(std::nearbyint(y));
  switch (s) {
    case u'=': case u'A': case u'a': case u'b': case u'd': case u'H': case u'h': case u'J': case u'j':
    case u'K': case u't': case u'U': case u'u': case u'1': case u'2':
      if (!checkJ("jRcTr", "j", y, &iy)) return;
      break;
    case u'N':
      if (!checkRange("jRcTr", "j", y, Memories::kNLast, ErrKind::NEr, &iy)) return;
      break;
    case u'M':
      if (!checkRange("jRcTr", "j", y, Memories::kMLast, ErrKind::MEr, &iy)) return;
      break;
    case u'#': case u'&':
      if (!(y >= 0 && y <= 3)) return e.Fail("jRcTr", QStringLiteral("j") + QChar(s) + QLatin1Char('_'));
      break;
    default:
      break;
  }
  auto jText = [&](int n) -> const QString& {
    if (n < 0 || n > Memories::kJLast) throw Fault{kFaultSubscript};
    return J[static_cast<size_t>(n)];
  };
  auto nValue = [&](int n) {
    if (n < 0 || n > Memories::kNLast) throw Fault{kFaultSubscript};
    return e.mem.NMem[static_cast<size_t>(n)];
  };
  switch (s) {
    case u'M': store(QString::number(e.mem.MMem[static_cast<size_t>(iy)]), false); return;
    case u'N': store(NumText(e.mem.NMem[static_cast<size_t>(iy)]), false); return;
    case u'=': store(cut(jText(iy), x), false); return;
    case u'A': case u'a': case u'U': case u'u': {
      const QString& src = jText(iy);
      if (src.isEmpty()) {
        e.labels.set(Lbl2, noData(iy));
        return;
      }
      QString out;
      if (s == u'A') {
        for (QChar c : src) {
          int code = AnsiCode(c.unicode());
          if (code < 0) code = '?';
          out += hex(code, code > 0xFF ? 4 : 2);
        }
      } else if (s == u'U') {
        for (QChar c : src) out += hex(c.unicode(), 4);
      } else if (s == u'a') {
        QByteArray bytes;
        qsizetype i = 0;
        while (i + 1 < src.size() || (i < src.size() && false)) {
          const QString pair = src.mid(i, 2);
          if (pair.size() < 2 || !isHex(pair[0]) || !isHex(pair[1])) {
            bytes += '?';
            i += 2;
            continue;
          }
          const int lead = pair.toInt(nullptr, 16);
          if ((lead >= 0x80 && lead <= 0x9F) || lead >= 0xE0) {
            if (i + 2 >= src.size()) break;   // a lead byte with nothing after it is dropped
            const QString trail = src.mid(i + 2, 2);
            if (trail.size() < 2 || !isHex(trail[0]) || !isHex(trail[1])) {
              bytes += "\x81\x48";
              i += 2;
              continue;
            }
            bytes += static_cast<char>(lead);
            bytes += static_cast<char>(trail.toInt(nullptr, 16));
            i += 4;
            continue;
          }
          bytes += static_cast<char>(lead);
          i += 2;
        }
        if (i < src.size() && src.size() % 2 == 1 && i == src.size() - 1) bytes += '?';
        out = FromAnsi(bytes);
      } else {
        for (qsizetype i = 0; i < src.size(); i += 4) {
          const QString group = src.mid(i, 4);
          const bool ok = group.size() == 4 && std::all_of(group.begin(), group.end(), isHex);
          out += QChar(ok ? static_cast<char16_t>(group.toUInt(nullptr, 16)) : u'?');
        }
      }
      store(out, false);
      return;
    }
    case u'b': {
      const double v = nValue(iy);
      if (!(v >= -2147483648.0 && v <= 2147483647.0)) return e.Fail("ABinTr", QStringLiteral("X @b"), ErrKind::TmpMEr);
      store(BinaryText(static_cast<int32_t>(std::trunc(v))), false);
      return;
    }
    case u'd': store(DegreeText(nValue(iy)), false); return;
    case u't': store(TimeText(nValue(iy)), false); return;
    case u'h': store(HexText(int32Rounded(nValue(iy))), false); return;
    case u'B': store(ToHalfWidth(jText(iy)), false); return;
    case u'W': store(ToFullWidth(jText(iy)), false); return;
    case u'K': store(ToKatakana(jText(iy)), false); return;
    case u'H': store(ToHiragana(jText(iy)), false); return;
    case u'J': store(jText(iy).toUpper(), false); return;
    case u'j': store(jText(iy).toLower(), false); return;
    case u'O': store(ToWordCapitals(jText(iy)), false); return;
    case u'#': case u'&': {
      const QString& memory = e.mem.TxtMText[static_cast<size_t>(iy)];
      if (memory.isEmpty()) e.labels.set(Lbl2, QStringLiteral("TxtM%1 None Data").arg(iy));
      store(cut(s == u'&' ? J[static_cast<size_t>(x)] + memory : memory, x), false);
      return;
    }
    default:
      e.Fail("jRcTr", QStringLiteral("j_ "));
      return;
  }
}

// ---------------------------------------------------------------------------
// U

void StringCommands::URc() {
  Engine& e = e_;
  int label;
  if (!checkRange("URc", "U", e.regs.X(), 10000, ErrKind::LEr, &label)) return;
  const int at = e.run.LblTbl[static_cast<size_t>(label)];
  if (!(at > 1 && at < e.run.PgLen)) return e.Fail("URc", QStringLiteral("U  Lbl"));
  if (!e.NmbrTr(1, 2)) return;
  const double a = e.NumVal;
  e.run.PgPt += 1;
  const char16_t t = e.ch(e.run.PgPt);
  if (t != u'M' && t != u'N' && t != u'X' && t != u'm' && t != u'n' && t != u'x') return e.Fail("URc", QStringLiteral("U__"));
  if (!e.NmbrTr(1, 2)) return;
  const double b = e.NumVal;
  const int end = e.run.PgPt;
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
    if (!checkRange("URc", "U", e.mem.NMem[static_cast<size_t>(na)], last, kind, &from) ||
        !checkRange("URc", "U", e.mem.NMem[static_cast<size_t>(nb)], last, kind, &to))
      return;
  }
  e.run.PgPt = at;
  for (int i = from;; ++i) {
    if (!e.NTrInt()) {
      if (e.NoNum == 1) e.Fail("URc", QStringLiteral("U  Text MostRear  Over"));
      return;
    }
    const size_t k = static_cast<size_t>(i);
    if (i > last) throw Fault{kFaultSubscript};
    if (memory == u'M') e.mem.MMem[k] = int32Rounded(e.NumVal);
    else if (memory == u'N') e.mem.NMem[k] = e.NumVal;
    else e.mem.XMem[k] = e.NumVal;
    if (i >= to) break;
  }
  e.run.PgPt = end;
}

}  // namespace zepta
