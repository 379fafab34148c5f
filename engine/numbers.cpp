// Number readers: decimal, hexadecimal, binary and signed-integer entry.

#include "base/fault.h"
#include "engine/engine.h"

#include <charconv>
#include <cmath>
#include <string>

namespace zepta {

namespace {

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The 32-bit image of an unsigned value read as hexadecimal or binary.
void setXIntUnsigned(int32_t& xint, double v) {
  if (v <= 2147483647.0) xint = static_cast<int32_t>(v);
  else if (v <= 4294967296.0) xint = static_cast<int32_t>(static_cast<int64_t>(v - 4294967296.0));
}

}  // namespace

bool Engine::NmbrTr(int ps, NumberSyntax syntax) {
  endMarkAt_ = 0;
  if (ps == 1) run.PgPt += 1;
  while (ch(run.PgPt) == u' ') run.PgPt += 1;
  const int start = run.PgPt;
  const char16_t first = ch(start);
  auto fail = [this](const QString& text, ErrKind kind) {
    err.ErrText = text;
    err.ErrProc = QStringLiteral("NmbrTr");
    ErrEXE(kind);
    return false;
  };
  if (syntax == NumberSyntax::Signed) {
    if (!isDigit(first) && first != u'+' && first != u'-' && first != u'.') {
      if (first == u'E') {
        run.EEnd = 1;
        return false;
      }
      return fail(QStringLiteral("None NumberChrctr"), ErrKind::ErMsg);
    }
  } else if (!isDigit(first)) {
    return fail(QStringLiteral("None NumberChrctr"), ErrKind::ErMsg);
  }

  // Scan to the last character of the number. Digits of the value (up to
  // the exponent or a second point) are gathered on the way.
  bool digits = isDigit(first);
  int expAt = 0;    // position of the exponent's "E"
  int points = first == u'.' ? 1 : 0;
  int64_t mantissaDigits = digits ? first - u'0' : 0;
  int significant = digits && first != u'0' ? 1 : 0;
  int fraction = 0;
  int p = start + 1;
  int last;
  for (;;) {
    char16_t c = ch(p);
    if (isDigit(c)) {
      if (expAt == 0) {
        digits = true;
        if (points < 2) {
          if (significant > 0 || c != u'0') {
            if (++significant <= 18) mantissaDigits = mantissaDigits * 10 + (c - u'0');
          }
          if (points == 1) ++fraction;
        }
      }
      ++p;
      continue;
    }
    if (c == u'.' && syntax == NumberSyntax::Signed) {
      ++points;
      ++p;
      continue;
    }
    if (c == u'E') {
      char16_t c1 = ch(p + 1);
      if (isDigit(c1)) {
        if (expAt == 0) expAt = p;
        p += 2;
        continue;
      }
      if (c1 == u'+' || c1 == u'-') {
        if (isDigit(ch(p + 2))) {
          if (expAt == 0) expAt = p;
          p += 3;
          continue;
        }
        return fail(QStringLiteral("E+_,  E-_"), ErrKind::ErMsg);
      }
      // The end mark: the number stops in front of it; the "E" and the
      // character after it are consumed.
      last = p - 1;
      run.PgPt = p + 1;
      run.EEnd = 1;
      endMarkAt_ = p;
      break;
    }
    last = p - 1;
    run.PgPt = last;
    break;
  }
  NextCh = ch(last + 1);
  if (!digits && expAt == 0) return fail(QString(), ErrKind::ErMsg);

  // Few digits and no exponent: the integer of the digits divided by an
  // exact power of ten is the correctly rounded value.
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (expAt == 0 && significant <= 15 && fraction <= 22) {
    double v = static_cast<double>(mantissaDigits) / kPow10[fraction];
    NumVal = first == u'-' ? -v : v;
    return true;
  }

  // The number text in ASCII; "." is always the decimal point.
  char local[64];
  std::string longText;
  const int len = last - start + 1;
  char* text = local;
  if (len >= static_cast<int>(sizeof local)) {
    longText.resize(static_cast<size_t>(len) + 1);
    text = longText.data();
  }
  int n = 0;
  int mantissaLen = -1;
  bool pointSeen = false;
  for (int i = start; i <= last; ++i) {
    char16_t c = ch(i);
    if (i == expAt) mantissaLen = n;
    if (c == u'.' && expAt == 0) {
      // The value stops at a second point.
      if (pointSeen) break;
      pointSeen = true;
    }
    text[n++] = static_cast<char>(c);
  }
  if (mantissaLen < 0) mantissaLen = n;
  const char* begin = text;
  if (*begin == '+') ++begin;

  double mantissa = 0;
  if (expAt != 0 && mantissaLen < n) {
    std::from_chars(begin, text + mantissaLen, mantissa);
    // Exponent range: the double range with the bounds users are told.
    int64_t e = 0;
    int i = mantissaLen + 1;
    bool neg = false;
    if (text[i] == '+' || text[i] == '-') neg = text[i++] == '-';
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) e = std::min<int64_t>(e * 10 + (text[i] - '0'), 100000);
    if (neg) e = -e;
    double m = std::fabs(mantissa);
    bool ok = (e > -308 && e < 308) || (e == -308 && m >= 2.23) || (e == 308 && m <= 1.79);
    if (!ok) return fail(QStringLiteral("E  "), ErrKind::tmpMVBEr);
  }

  double v = 0;
  auto r = std::from_chars(begin, text + n, v);
  if (r.ec == std::errc::result_out_of_range) {
    // Too large for a double is a fault; too small is zero.
    int intDigits = 0;
    for (const char* q = begin; q < text + mantissaLen && *q != '.'; ++q)
      if (*q >= '1' && *q <= '9') intDigits = static_cast<int>(text + mantissaLen - q);
    if (intDigits > 300 || (expAt != 0 && mantissa != 0 && std::fabs(mantissa) >= 1)) throw Fault{kFaultOverflow};
    v = 0;
  }
  NumVal = v;
  return true;
}

bool Engine::readOperand() {
  int p = run.PgPt + 1;
  double v = 0;
  int digits = 0;
  for (char16_t c = ch(p); isDigit(c) && digits < 15; c = ch(++p), ++digits) v = v * 10 + (c - u'0');
  const char16_t after = ch(p);
  if (digits == 0 || after == u'.' || after == u'E' || isDigit(after)) return NmbrTr(1, NumberSyntax::Signed);
  endMarkAt_ = 0;
  run.PgPt = p - 1;
  NextCh = after;
  NumVal = v;
  return true;
}

bool Engine::readPlainCell(int64_t* cell) {
  // Nine digits always fit and need no rounding; anything longer or followed
  // by a point or an exponent goes through the number reader.
  constexpr int kMaxDigits = 9;
  int p = run.PgPt + 1;
  int64_t n = 0;
  for (; isDigit(ch(p)); ++p) {
    if (p - run.PgPt > kMaxDigits) return false;
    n = n * 10 + (ch(p) - u'0');
  }
  const char16_t after = ch(p);
  if (p == run.PgPt + 1 || after == u'.' || after == u'E') return false;
  endMarkAt_ = 0;
  run.PgPt = p - 1;
  NextCh = after;
  *cell = n;
  return true;
}

void Engine::NTrH() {
  double v = 0;
  for (;;) {
    char16_t c = ch(run.PgPt);
    if (isDigit(c)) v = v * 16 + (c - u'0');
    else if (c >= u'A' && c <= u'F') v = v * 16 + (c - u'A' + 10);
    else break;
    run.PgPt += 1;
  }
  run.PgPt -= 1;
  NextCh = ch(run.PgPt + 1);
  regs.X() = v;
  setXIntUnsigned(regs.XInt(), v);
}

void Engine::BinA() {
  double v = 0;
  while (ch(run.PgPt + 1) == u'0' || ch(run.PgPt + 1) == u'1') {
    v = v * 2 + (ch(run.PgPt + 1) - u'0');
    run.PgPt += 1;
  }
  NextCh = ch(run.PgPt + 1);
  regs.X() = v;
  setXIntUnsigned(regs.XInt(), v);
}

bool Engine::NTrInt() {
  NoNum = 0;
  int p = run.PgPt;
  for (;;) {
    if (p > run.PgLen) {
      NoNum = 1;
      return false;
    }
    char16_t c = ch(p);
    if (isDigit(c) || c == u'+' || c == u'-' || c == u'.') break;
    if (c == u';') {
      while (p <= run.PgLen && ch(p) != u'\r') ++p;
      continue;
    }
    ++p;
  }
  const int start = p;
  while (isDigit(ch(p + 1))) ++p;
  run.PgPt = p + 1;
  NextCh = ch(p + 1);
  if (p == start && !isDigit(ch(start))) {
    err.ErrText.clear();
    err.ErrProc = QStringLiteral("NTrInt");
    ErrEXE(ErrKind::ErMsg);
    return false;
  }
  char text[64];
  std::string longText;
  char* buf = text;
  if (p - start + 2 > static_cast<int>(sizeof text)) {
    longText.resize(static_cast<size_t>(p - start) + 2);
    buf = longText.data();
  }
  int n = 0;
  for (int i = start; i <= p; ++i) buf[n++] = static_cast<char>(ch(i));
  const char* b = buf;
  if (*b == '+') ++b;
  double v = 0;
  std::from_chars(b, buf + n, v);
  NumVal = v;
  return true;
}

void Engine::SpTr(int ps) {
  if (ps == 1) run.PgPt += 1;
  while (ch(run.PgPt) == u' ') run.PgPt += 1;
  NextCh = ch(run.PgPt);
}

}  // namespace zepta
