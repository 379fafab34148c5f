/*
 * Number texts for the commands. formatGeneral builds the 15-digit general form in a stack buffer;
 * NumText returns it as is, PictureNumText re-pads it, and the degree and time texts are assembled
 * from NumText pieces. BinaryText is built from HexText's digits. RoundSig, ShortestText and
 * LeadingNumber stand alone, and no function keeps state between calls.
 */
#include "base/numtext.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace zepta {

namespace {

// Writes the general form into buf (ASCII) and returns its length.
int formatGeneral(double v, char* buf) {
  // NaN and the infinities take fixed words before to_chars is reached. Negative zero compares
  // equal to 0, so it prints as "0".
  if (std::isnan(v)) { std::memcpy(buf, "NaN", 3); return 3; }
  if (std::isinf(v)) {
    if (v < 0) { std::memcpy(buf, "-Inf", 4); return 4; }
    std::memcpy(buf, "Inf", 3); return 3;
  }
  if (v == 0) { buf[0] = '0'; return 1; }

  // 15 significant digits, correctly rounded: d.dddddddddddddde±x
  char sci[40];
  // A precision of 14 after the point gives 15 significant digits, so digits[16] always has room.
  // Rounding happens here, and the exponent read back already includes any carry:
  // 9.999999999999999 becomes 1.00000000000000e+01.
  auto r = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific, 14);
  const char* p = sci;
  const char* end = r.ptr;
  bool neg = false;
  if (*p == '-') { neg = true; ++p; }
  char digits[16];
  int nd = 0;
  for (; p < end && *p != 'e'; ++p)
    if (*p != '.') digits[nd++] = *p;
  int exp10 = 0;
  const char* e = p + 1;
  if (e < end && *e == '+') ++e;
  std::from_chars(e, end, exp10);
  while (nd > 1 && digits[nd - 1] == '0') --nd;

  int n = 0;
  if (neg) buf[n++] = '-';
  // Fixed notation covers exponents -4 to 14. For 12.5 the digits are 125 and exp10 is 1, giving
  // "12" and then ".5". For 0.00015 the digits are 15 and exp10 is -4, giving "0.", three zeros,
  // then "15".
  if (exp10 >= -4 && exp10 < 15) {
    if (exp10 >= 0) {
      for (int i = 0; i <= exp10; ++i) buf[n++] = i < nd ? digits[i] : '0';
      if (nd > exp10 + 1) {
        buf[n++] = '.';
        for (int i = exp10 + 1; i < nd; ++i) buf[n++] = digits[i];
      }
    } else {
      buf[n++] = '0';
      buf[n++] = '.';
      for (int i = 0; i < -exp10 - 1; ++i) buf[n++] = '0';
      for (int i = 0; i < nd; ++i) buf[n++] = digits[i];
    }
  } else {
    buf[n++] = digits[0];
    if (nd > 1) {
      buf[n++] = '.';
      for (int i = 1; i < nd; ++i) buf[n++] = digits[i];
    }
    buf[n++] = 'E';
    buf[n++] = exp10 < 0 ? '-' : '+';
    const int magnitude = exp10 < 0 ? -exp10 : exp10;
    if (magnitude < 10) buf[n++] = '0';
    n += static_cast<int>(std::to_chars(buf + n, buf + n + 4, magnitude).ptr - (buf + n));
  }
  return n;
}

}  // namespace

QString NumText(double v) {
  char buf[48];
  return QString::fromLatin1(buf, formatGeneral(v, buf));
}

QString PictureNumText(double v) {
  char buf[48];
  int n = formatGeneral(v, buf);
  QString out;
  out.reserve(n + 2);
  int i = 0;
  // -0.5 becomes "-.5 " and 0.25 becomes " .25 ". A lone "0" keeps its digit, because the point
  // test needs two characters after the sign.
  if (buf[0] == '-') { out += QLatin1Char('-'); i = 1; }
  else out += QLatin1Char(' ');
  if (n - i > 1 && buf[i] == '0' && buf[i + 1] == '.') ++i;
  out += QLatin1String(buf + i, n - i);
  out += QLatin1Char(' ');
  return out;
}

// Scales v so that n digits lie before the point. For 1234.5 with n 4, k is 3 and scale is 1, and
// the .5 rounds up to 1235. For -0.0456 with n 2, scale is 0.001 and c is -45.6, giving -46 times
// the scale, -0.046. Zero returns unchanged, since its logarithm has no value.
double RoundSig(double v, int n) {
  if (v == 0) return v;
  int k = static_cast<int>(std::floor(std::log(std::fabs(v)) / std::log(10.0)));
  double scale = std::pow(10.0, k - n + 1);
  double c = v / scale;
  double f = std::trunc(c);
  if (std::fabs(c - f) - 0.5 >= 0) f = f < 0 ? f - 1 : f + 1;
  return f * scale;
}

QString ShortestText(double v) {
  char buf[40];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return QString::fromLatin1(buf, static_cast<int>(r.ptr - buf));
}

double LeadingNumber(const QString& text) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  auto digitAt = [&](qsizetype k) { return k < n && text[k] >= QLatin1Char('0') && text[k] <= QLatin1Char('9'); };
  while (i < n && text[i] == QLatin1Char(' ')) ++i;
  const qsizetype start = i;
  if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) ++i;
  const qsizetype mantissa = i;
  while (digitAt(i)) ++i;
  if (i < n && text[i] == QLatin1Char('.')) ++i;
  while (digitAt(i)) ++i;
  // A sign alone, or a lone point, has no digits and gives 0. "+.5" and "5." pass this test.
  if (i == mantissa || (i == mantissa + 1 && text[mantissa] == QLatin1Char('.'))) return 0;
  // An exponent counts only when digits follow its letter.
  if (i < n && (text[i] == QLatin1Char('E') || text[i] == QLatin1Char('e'))) {
    // "3e" and "3e+" stop before the letter and read as 3, while "2.5e3x" reads as 2500.
    qsizetype k = i + 1;
    if (k < n && (text[k] == QLatin1Char('+') || text[k] == QLatin1Char('-'))) ++k;
    if (digitAt(k)) {
      while (digitAt(k)) ++k;
      i = k;
    }
  }
  bool ok = false;
  const double v = text.mid(start, i - start).toDouble(&ok);
  return ok ? v : 0;
}

}  // namespace zepta

namespace zepta {

namespace {

// Splits v into a signed whole part d and, from the absolute fraction, minutes, seconds and eight
// digits of fractional seconds. 12.5 gives d 12, m 30, s 0 and u 0.
QString sexagesimal(double v, bool degrees, bool* tooLarge) {
  if (tooLarge) *tooLarge = false;
  if (std::fabs(v) > 1E50) {
    if (tooLarge) *tooLarge = true;
    return degrees ? QStringLiteral(" hour min sec ") : QStringLiteral("h m s");
  }
  double d = std::trunc(v);
  double f = std::fabs(v - d) * 60;
  double m = std::trunc(f);
  f = (f - m) * 60;
  double s = std::trunc(f);
  double u = std::nearbyint((f - s) * 100000000);
  // Rounding u can reach a full second, and the carries then run upward. 100000000 becomes a
  // second, 60 seconds become a minute, and 60 minutes add one to d away from zero.
  if (u == 100000000) {
    u = 0;
    s += 1;
  }
  if (s == 60) {
    s = 0;
    m += 1;
  }
  if (m == 60) {
    m = 0;
    d += v < 0 ? -1 : 1;
  }
  QString head = NumText(d);
  // trunc of -0.5 is a negative zero, which NumText prints as "0", so the sign is put back by
  // hand.
  if (d == 0 && v < 0) head = QStringLiteral("-0");
  QString text = head.rightJustified(5, QLatin1Char(' '));
  text += degrees ? QStringLiteral("゜") : QStringLiteral("h ");
  if (m < 10) text += QLatin1Char(' ');
  text += NumText(m);
  text += degrees ? QStringLiteral("′") : QStringLiteral("m ");
  if (s < 10) text += QLatin1Char(' ');
  text += NumText(s);
  text += QLatin1Char('.');
  text += QString::number(static_cast<qint64>(u)).rightJustified(8, QLatin1Char('0'));
  text += degrees ? QStringLiteral("″") : QStringLiteral("s");
  return text;
}

}  // namespace

QString DegreeText(double v, bool* tooLarge) { return sexagesimal(v, true, tooLarge); }
QString TimeText(double v, bool* tooLarge) { return sexagesimal(v, false, tooLarge); }

}  // namespace zepta

namespace zepta {

QString HexText(int32_t v) { return QString::number(static_cast<uint32_t>(v), 16).toUpper(); }

QString BinaryText(int32_t v) {
  static const char* const kNibbles[16] = {"0000", "0001", "0010", "0011", "0100", "0101", "0110", "0111",
                                           "1000", "1001", "1010", "1011", "1100", "1101", "1110", "1111"};
  QString text;
  // Each hexadecimal digit picks its four-bit group from the table, with 'A' to 'F' mapping to 10
  // to 15. So 255 gives "11111111", and -1 gives thirty-two ones.
  for (QChar h : HexText(v)) text += QLatin1String(kNibbles[h.isDigit() ? h.digitValue() : h.unicode() - u'A' + 10]);
  return text;
}

}  // namespace zepta
