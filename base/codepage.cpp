/*
 * Converts between text and Windows-31J code-page bytes or codes, and between text and hexadecimal
 * spellings of either code-page codes or UTF-16 units. Units and strings outside ASCII go through
 * two cached iconv converters, one per direction and per thread. The code-page hex reader rebuilds
 * bytes and hands them to FromAnsi, so it ends in the same lenient byte reader. DecodeTextFile
 * also falls back to FromAnsi when bytes are not valid UTF-8.
 */
#include "base/codepage.h"

#include <iconv.h>

#include <cerrno>

namespace zepta {

namespace {

constexpr const char* kCodePage = "WINDOWS-31J";

// One converter per direction, opened on first use and kept: opening costs
// far more than converting a character.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() { if (ok()) iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts in whole; returns false when some input could not be converted
  // (out then holds what was converted before that point).
  bool convert(const char* in, size_t inLen, char* out, size_t outCap, size_t* outLen) {
    // Resets any shift state left by an earlier call, so each conversion starts fresh on the
    // reused descriptor.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* ip = const_cast<char*>(in);
    char* op = out;
    size_t il = inLen, ol = outCap;
    // One call over the whole input; it returns -1 on an invalid or incomplete sequence or when
    // out fills, and still advances op past whatever it wrote.
    size_t r = iconv(cd_, &ip, &il, &op, &ol);
    *outLen = static_cast<size_t>(op - out);
    return r != static_cast<size_t>(-1);
  }

 private:
  iconv_t cd_;
};

Converter& toAnsi() {
  // Each thread gets its own descriptor, so conversion state is never shared between threads; a
  // failed open stays failed and ok() reports it.
  thread_local Converter c(kCodePage, "UTF-16LE");
  return c;
}

Converter& fromAnsi() {
  thread_local Converter c("UTF-16LE", kCodePage);
  return c;
}

}  // namespace

int AnsiCode(char16_t unit) {
  if (unit < 0x80) return unit;
  if (unit >= 0xD800 && unit <= 0xDFFF) return -1;
  // The unit as two little-endian bytes, matching the UTF-16LE source encoding.
  char in[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
  char out[8];
  size_t n = 0;
  if (!toAnsi().ok() || !toAnsi().convert(in, 2, out, sizeof out, &n) || n == 0) return -1;
  if (n == 1) return static_cast<unsigned char>(out[0]);
  // Two bytes: lead times 256 plus trail, e.g. bytes 0x82 and 0xA0 give 130 * 256 + 160 = 33440.
  return static_cast<unsigned char>(out[0]) * 256 + static_cast<unsigned char>(out[1]);
}

QByteArray ToAnsi(const QString& text) {
  QByteArray out;
  out.reserve(text.size() * 2);
  for (qsizetype i = 0; i < text.size(); ++i) {
    char16_t u = text.at(i).unicode();
    if (u < 0x80) { out += static_cast<char>(u); continue; }
    int code = AnsiCode(u);
    if (code < 0) {
      out += '?';
      // A surrogate pair is one character and gives one "?".
      if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
    } else if (code > 0xFF) {
      out += static_cast<char>(code >> 8);
      out += static_cast<char>(code & 0xFF);
    } else {
      out += static_cast<char>(code);
    }
  }
  return out;
}

QString FromAnsi(const QByteArray& bytes) {
  QString out;
  out.reserve(bytes.size());
  Converter& c = fromAnsi();
  qsizetype i = 0;
  while (i < bytes.size()) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) { out += QChar(b); ++i; continue; }
    // Lead bytes of double-byte characters: 81-9F and E0-FC.
    int len = ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) ? 2 : 1;
    char buf[8];
    size_t n = 0;
    // A lead byte is converted together with the next byte; a lead at the very end, an invalid
    // pair or output shorter than one UTF-16 unit takes the else branch.
    if (i + len <= bytes.size() && c.ok() && c.convert(bytes.constData() + i, len, buf, sizeof buf, &n) && n >= 2) {
      for (size_t k = 0; k + 1 < n; k += 2)
        out += QChar(static_cast<char16_t>(static_cast<unsigned char>(buf[k]) |
                                           (static_cast<unsigned char>(buf[k + 1]) << 8)));
      i += len;
    } else {
      out += QChar(0xFFFD);
      // Only one byte is skipped, so the byte after a failed lead is tried again on its own.
      ++i;
    }
  }
  return out;
}

}  // namespace zepta

#include <QStringDecoder>

namespace zepta {

namespace {

bool isHexDigit(QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'); }

QString hexDigits(unsigned v, int width) { return QStringLiteral("%1").arg(v, width, 16, QLatin1Char('0')).toUpper(); }

// The value of count hexadecimal digits at text[at]; -1 when they are not
// all there or not all upper-case hexadecimal digits.
int hexValue(const QString& text, qsizetype at, int count) {
  // Checks the bound first, so a short last group gives -1 instead of reading past the end.
  if (at + count > text.size()) return -1;
  int v = 0;
  for (qsizetype i = at; i < at + count; ++i) {
    if (!isHexDigit(text[i])) return -1;
    const char16_t c = text[i].unicode();
    v = v * 16 + (c <= u'9' ? c - u'0' : c - u'A' + 10);
  }
  return v;
}

// First bytes of the code page's double-byte characters.
bool isLeadByte(int b) { return (b >= 0x80 && b <= 0x9F) || b >= 0xE0; }

constexpr char kQuestionMark = '?';
const QByteArray kFullWidthQuestionMark("\x81\x48");
constexpr int kPair = 2;
constexpr int kGroup = 4;

}  // namespace

QString AnsiHex(const QString& text) {
  QString out;
  for (QChar c : text) {
    int code = AnsiCode(c.unicode());
    if (code < 0) code = kQuestionMark;
    // E.g. code 0x3F gives "3F" and code 33440 gives "82A0"; each surrogate unit has no code and
    // gives its own "3F".
    out += hexDigits(static_cast<unsigned>(code), code > 0xFF ? kGroup : kPair);
  }
  return out;
}

QString FromAnsiHex(const QString& hex) {
  QByteArray bytes;
  qsizetype i = 0;
  while (i < hex.size()) {
    const int lead = hexValue(hex, i, kPair);
    if (lead < 0) {
      bytes += kQuestionMark;
      i += kPair;
    } else if (!isLeadByte(lead)) {
      bytes += static_cast<char>(lead);
      i += kPair;
    } else if (i + kPair >= hex.size()) {
      break;
    } else if (const int trail = hexValue(hex, i + kPair, kPair); trail < 0) {
      bytes += kFullWidthQuestionMark;
      // Only the lead pair is consumed; the invalid pair is read anew as the next lead.
      i += kPair;
    } else {
      bytes += static_cast<char>(lead);
      bytes += static_cast<char>(trail);
      i += 2 * kPair;
    }
  }
  return FromAnsi(bytes);
}

QString Utf16Hex(const QString& text) {
  QString out;
  for (QChar c : text) out += hexDigits(c.unicode(), kGroup);
  return out;
}

QString FromUtf16Hex(const QString& hex) {
  QString out;
  // E.g. "0041004" gives "A", then the three-digit tail, which hexValue refuses, as "?".
  for (qsizetype i = 0; i < hex.size(); i += kGroup) {
    const int unit = hexValue(hex, i, kGroup);
    out += QChar(unit < 0 ? u'?' : static_cast<char16_t>(unit));
  }
  return out;
}

QString DecodeTextFile(const QByteArray& bytes) {
  QByteArrayView view(bytes);
  // The mark is skipped only for the UTF-8 attempt; the fallback decodes the original bytes, mark
  // included.
  if (view.startsWith("\xEF\xBB\xBF")) view = view.sliced(3);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(view);
  // An invalid byte anywhere sends the whole file to the code page.
  if (!utf8.hasError()) return text;
  return FromAnsi(bytes);
}

QString WithCrLf(const QString& text) {
  // With no line feed there is nothing to change, so the text is returned as it is.
  if (!text.contains(QLatin1Char('\n'))) return text;
  QString out;
  out.reserve(text.size() + text.size() / 16);
  // A default QChar is not CR, so a line feed at the very start gets one; a lone CR is left as it
  // is.
  QChar prev;
  for (QChar c : text) {
    if (c == QLatin1Char('\n') && prev != QLatin1Char('\r')) out += QLatin1Char('\r');
    out += c;
    prev = c;
  }
  return out;
}

}  // namespace zepta
