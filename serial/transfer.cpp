/*
 * Turns bytes into the text the serial link sends, and back. That text is a header giving the size
 * of the digit run, then two hexadecimal digits per byte (optionally enciphered by a digit
 * permutation), then a trailer mark with the bare file name and byte count. EncodeTransfer chains
 * TransferHeader, EncodeHex and TrailerInfo. On the receiving side HexDecoder turns digits back
 * into bytes block by block, keeping a split pair in pending_ and stopping at the trailer's Z,
 * while TrailerInfoOf, TrailerName and TrailerCount read the trailer. BareReceivedName screens
 * received names, and a table ties each binary kind to its temporary file name.
 */
#include "serial/transfer.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zepta {

namespace {

// Upper-case digits indexed by nibble. Only indices 0 to 15 are digits, which is why SizeExponent
// maps 16 and up to G.
constexpr char kHexDigits[] = "0123456789ABCDEF";
// Both markers are negative, so one test below zero catches non-digits and Z alike.
constexpr int8_t kNoDigit = -1;
constexpr int8_t kTrailerDigit = -2;
constexpr int kTrailerSearchSpan = 150;   // the trailer stands in the last 150 characters
constexpr int kNameLimit = 100;           // longer received names are dropped

// Upper case only: a lower-case a to f counts as no digit, so encipher and decipher pass it
// unchanged.
int nibbleOf(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Two digits per byte value, enciphered or not, as one table.
std::array<uint16_t, 256> pairTable(const Cipher* cipher) {
  std::array<uint16_t, 256> table{};
  for (int b = 0; b < 256; ++b) {
    // Byte 0xA7 gives A and 7; with a cipher, each of the two goes through encipher.
    char hi = kHexDigits[b >> 4], lo = kHexDigits[b & 15];
    if (cipher) {
      hi = cipher->encipher(hi);
      lo = cipher->encipher(lo);
    }
    const char pair[2] = {hi, lo};
    // The two characters are copied into the entry as they lie in memory, so copying the entry
    // back out yields them in order on any byte order.
    std::memcpy(&table[static_cast<size_t>(b)], pair, 2);
  }
  return table;
}

}  // namespace

// Floor of log10(count): 14000 gives 4.15, so 4. Zero gives minus infinity and a negative count
// gives NaN; both fail e >= 0 and give 0.
char SizeExponent(double count) {
  const double e = std::floor(std::log(count) / std::log(10.0));
  if (!(e >= 0)) return '0';
  if (e >= 16) return 'G';
  return kHexDigits[static_cast<int>(e)];
}

QByteArray TransferHeader(const QByteArray& kind, double count) {
  // Only the first digit and the exponent survive, so the header tells magnitude only. 14000
  // digits of kind BF give "|BF|_14_".
  const QByteArray digits = QByteArray::number(count, 'f', 0);
  return "|" + kind + "|_" + digits.left(1) + SizeExponent(count) + "_";
}

QByteArray TrailerInfo(const QString& name, qint64 bytes) {
  // QFileInfo drops the folder: "/in/data.bin" with 7000 bytes gives CR LF "|data.bin|_7000B".
  QString bare = QFileInfo(name).fileName();
  if (bare.isEmpty()) bare = QStringLiteral(" ");
  return "\r\n|" + bare.toUtf8() + "|_" + QByteArray::number(bytes) + "B";
}

// ---------------------------------------------------------------------------
// Cipher

std::optional<Cipher> Cipher::FromTable(const QString& table, QString* problem) {
  // Exactly ten characters are accepted.
  if (table.size() <= 9) {
    *problem = QStringLiteral("NumberChrctr Few");
    return std::nullopt;
  }
  if (table.size() > 10) {
    *problem = QStringLiteral("NumberChrctr Many");
    return std::nullopt;
  }
  Cipher c;
  // Ten characters that hold all ten digits hold each digit once, so the table is a permutation.
  // Digit d enciphers as table[d]: with "9876543210", 0 becomes 9.
  for (int d = 0; d < 10; ++d) {
    if (!table.contains(QChar(u'0' + d))) {
      *problem = QString::number(d) + QStringLiteral(" None");
      return std::nullopt;
    }
    c.forward_[static_cast<size_t>(d)] = static_cast<char>(table[d].unicode());
  }
  // The six letters always use kLetters, whatever the table.
  for (int l = 0; l < 6; ++l) c.forward_[static_cast<size_t>(10 + l)] = kLetters[l];
  // The inverse is built from the forward table. With "9876543210", inverse_[9] is 0; since A
  // enciphers as D, inverse_[13] is A.
  for (int v = 0; v < 16; ++v) c.inverse_[static_cast<size_t>(nibbleOf(c.forward_[static_cast<size_t>(v)]))] = kHexDigits[v];
  return c;
}

QString Cipher::CmcTB() const {
  QString tb;
  // Only the digit part of the inverse; for "9876543210" it gives the same string back.
  for (int c = 0; c < 10; ++c) tb += QLatin1Char(inverse_[static_cast<size_t>(c)]);
  return tb;
}

// Anything that is not an upper-case hex digit passes unchanged.
char Cipher::encipher(char hexDigit) const {
  const int v = nibbleOf(hexDigit);
  return v < 0 ? hexDigit : forward_[static_cast<size_t>(v)];
}

char Cipher::decipher(char hexDigit) const {
  const int v = nibbleOf(hexDigit);
  return v < 0 ? hexDigit : inverse_[static_cast<size_t>(v)];
}

// ---------------------------------------------------------------------------
// Digits

void EncodeHex(const uint8_t* src, size_t n, char* out, const Cipher* cipher) {
  // The plain table is built once; an enciphered one is built on each call that has a cipher.
  static const std::array<uint16_t, 256> plain = pairTable(nullptr);
  const std::array<uint16_t, 256> enciphered = cipher ? pairTable(cipher) : std::array<uint16_t, 256>{};
  const uint16_t* table = cipher ? enciphered.data() : plain.data();
  // No terminator is written, and out must hold 2 * n characters.
  for (size_t i = 0; i < n; ++i) std::memcpy(out + 2 * i, &table[src[i]], 2);
}

// The table maps characters as they arrive, enciphered or not, straight to nibbles, so decoding
// needs no separate decipher step.
HexDecoder::HexDecoder(const Cipher* cipher) {
  value_.fill(kNoDigit);
  for (int v = 0; v < 16; ++v) {
    const char c = cipher ? cipher->encipher(kHexDigits[v]) : kHexDigits[v];
    value_[static_cast<unsigned char>(c)] = static_cast<int8_t>(v);
  }
  // Z cannot clash with a digit, since enciphered characters are only digits or A to F.
  value_['Z'] = kTrailerDigit;
  // One look-up per pair in the common case; anything else takes the slow path.
  pair_.assign(65536, -1);
  // Keys are the two characters read as one 16-bit value, as in pairTable. Only pairs of two
  // digits get a byte; any pair with Z or another character stays -1.
  for (int a = 0; a < 256; ++a) {
    if (value_[static_cast<size_t>(a)] < 0) continue;
    for (int b = 0; b < 256; ++b) {
      if (value_[static_cast<size_t>(b)] < 0) continue;
      const unsigned char two[2] = {static_cast<unsigned char>(a), static_cast<unsigned char>(b)};
      uint16_t key;
      std::memcpy(&key, two, 2);
      pair_[key] = static_cast<int16_t>(value_[static_cast<size_t>(a)] * 16 + value_[static_cast<size_t>(b)]);
    }
  }
}

// Space for (n + 1) / 2 bytes is added, and finish trims out back to what was written, so the
// bytes before any stop stay in out. Without a cipher: "4AZ|" gives 0x4A and Trailer; "4A5Z" gives
// 0x4A and TrailerInPair. "4A5" gives 0x4A and OddDigit with 5 pending, and a next block starting
// with B adds 0x5B.
HexEnd HexDecoder::decode(const char* text, size_t n, QByteArray& out) {
  const qsizetype start = out.size();
  out.resize(start + static_cast<qsizetype>((n + 1) / 2));
  auto* dst = reinterpret_cast<uint8_t*>(out.data() + start);
  size_t i = 0;
  size_t written = 0;
  HexEnd end = HexEnd::Boundary;
  auto finish = [&](HexEnd e) {
    out.resize(start + static_cast<qsizetype>(written));
    return e;
  };
  // A digit held over from the previous block pairs with this block's first character; an empty
  // block keeps it waiting.
  if (pending_ >= 0) {
    if (n == 0) return finish(HexEnd::OddDigit);
    const int lo = value_[static_cast<unsigned char>(text[0])];
    if (lo == kTrailerDigit) return finish(HexEnd::TrailerInPair);
    if (lo < 0) {
      bad_ = text[0];
      return finish(HexEnd::BadCharacter);
    }
    dst[written++] = static_cast<uint8_t>(pending_ * 16 + lo);
    pending_ = -1;
    i = 1;
  }
  for (; i + 1 < n; i += 2) {
    uint16_t key;
    std::memcpy(&key, text + i, 2);
    const int v = pair_[key];
    if (v >= 0) {
      dst[written++] = static_cast<uint8_t>(v);
      continue;
    }
    const int hi = value_[static_cast<unsigned char>(text[i])];
    const int lo = value_[static_cast<unsigned char>(text[i + 1])];
    if ((hi | lo) >= 0) {
      dst[written++] = static_cast<uint8_t>(hi * 16 + lo);
      continue;
    }
    // Checked in pair order: Z first ends the digits as the trailer, while a bad first character
    // wins over a Z second.
    if (hi == kTrailerDigit) return finish(HexEnd::Trailer);
    if (hi < 0) {
      bad_ = text[i];
      return finish(HexEnd::BadCharacter);
    }
    if (lo == kTrailerDigit) return finish(HexEnd::TrailerInPair);
    bad_ = text[i + 1];
    return finish(HexEnd::BadCharacter);
  }
  if (i < n) {
    const int hi = value_[static_cast<unsigned char>(text[i])];
    if (hi == kTrailerDigit) return finish(HexEnd::Trailer);
    if (hi < 0) {
      bad_ = text[i];
      return finish(HexEnd::BadCharacter);
    }
    // A lone last digit waits in pending_ for the next call.
    pending_ = hi;
    end = HexEnd::OddDigit;
  }
  return finish(end);
}

// The header counts digits, twice the bytes, while the trailer counts bytes: 7000 bytes give
// header count 14000 and trailer "_7000B".
QByteArray EncodeTransfer(const QByteArray& data, const QByteArray& kind, const QString& name, const Cipher* cipher) {
  QByteArray out = TransferHeader(kind, 2.0 * static_cast<double>(data.size()));
  const qsizetype at = out.size();
  out.resize(at + 2 * data.size());
  EncodeHex(reinterpret_cast<const uint8_t*>(data.constData()), static_cast<size_t>(data.size()), out.data() + at, cipher);
  return out + kTrailerMark + TrailerInfo(name, data.size());
}

// ---------------------------------------------------------------------------
// Trailer

QByteArray TrailerInfoOf(const QByteArray& text) {
  // Only the last 150 characters are searched, and the mark is matched in upper case, so z|*|
  // counts too. The search for | starts at position 4 to skip the mark's own bars:
  // "Z|*|\r\n|data.bin|_7000B" yields "|data.bin|_7000B".
  const QByteArray tail = text.right(kTrailerSearchSpan);
  const qsizetype mark = tail.toUpper().indexOf(kTrailerMark);
  if (mark < 0) return {};
  const QByteArray from = tail.mid(mark);
  // Fewer than eight characters from the mark on give nothing.
  if (from.size() < kHeaderLength) return {};
  const qsizetype bar = from.indexOf('|', 4);
  return bar < 0 ? QByteArray() : from.mid(bar);
}

QString TrailerName(const QByteArray& info) {
  // Searching from position 1 skips the leading bar: "|data.bin|_7000B" gives data.bin.
  const qsizetype end = info.indexOf("|_", 1);
  if (end < 1) return {};
  const QString name = QString::fromUtf8(info.mid(1, end - 1));
  // Blank or dot-only names are refused, among them the single blank that TrailerInfo writes for
  // an empty name.
  static const char* const kUnusable[] = {" ", "  ", ".", " .", ". ", " . "};
  if (name.size() > kNameLimit) return {};
  for (const char* u : kUnusable)
    if (name == QLatin1String(u)) return {};
  return name;
}

std::optional<qint64> TrailerCount(const QByteArray& info) {
  // For "|data.bin|_7000B" the digits lie between the _ at 10 and the B at 15, giving 7000. Blanks
  // around them are trimmed, and anything that is not a number gives nothing.
  const qsizetype from = info.indexOf('_');
  if (from < 0) return std::nullopt;
  const qsizetype to = info.indexOf('B', from + 1);
  if (to < 0) return std::nullopt;
  bool ok = false;
  const qint64 n = info.mid(from + 1, to - from - 1).trimmed().toLongLong(&ok);
  return ok ? std::optional<qint64>(n) : std::nullopt;
}

qint64 CountDifference(qint64 length, qint64 announced) {
  // Negating in unsigned arithmetic gives the magnitude even of the most negative count: length
  // 7000 with announced -7000 gives 0.
  const quint64 magnitude = announced < 0 ? 0 - static_cast<quint64>(announced) : static_cast<quint64>(announced);
  return static_cast<qint64>(static_cast<quint64>(length) - magnitude);   // modulo 2^64, as C++20 defines it
}

QString BareReceivedName(const QString& name) {
  // Trimmed first, so " a.txt " becomes a.txt and an all-blank name is refused.
  const QString n = name.trimmed();
  if (n.isEmpty() || n.size() > kNameLimit || n == QLatin1String(".") || n == QLatin1String("..")) return {};
  for (QChar c : n)
    if (c.unicode() < 32 || c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() == 127)
      return {};
  if (n.startsWith(QLatin1Char('.'))) return {};   // no hidden files, no "..x" tricks
  // Names the other station's system reserves for devices.
  const QString stem = n.section(QLatin1Char('.'), 0, 0).toUpper();
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL"};
  for (const char* d : kDevices)
    if (stem == QLatin1String(d)) return {};
  if (stem.size() == 4 && (stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT"))) && stem[3].isDigit())
    return {};
  return n;
}

// ---------------------------------------------------------------------------
// Kinds

namespace {
// A binary kind and the temporary name its decoded file gets.
struct KindRow {
  const char* kind;
  const char* temporaryName;
};
constexpr KindRow kBinaryKinds[] = {
    {"BM", "BMTmp.Bnr"}, {"PM", "PMTmp.Bnr"}, {"QM", "QMTmp.Bnr"}, {"BF", "BFTmp.Bnr"},
    {"PF", "PFTmp.Bnr"}, {"SF", "SFTmp.WAV"}, {"VF", "VFTmp.AVI"}, {"QF", "QFTmp.Bnr"},
};
}  // namespace

// Exact match only: lower-case "bf" is no binary kind.
bool IsBinaryKind(const QByteArray& kind) {
  return std::any_of(std::begin(kBinaryKinds), std::end(kBinaryKinds), [&](const KindRow& r) { return kind == r.kind; });
}

// QM is the kind that binaryPayload gives the QT and QD texts.
bool IsEncipheredKind(const QByteArray& kind) { return kind == "QF" || kind == "QM"; }

// The eight kind names plus the five own names, thirteen in all.
QStringList LinkTemporaryNames() {
  QStringList names;
  for (const KindRow& r : kBinaryKinds) names << QLatin1String(r.temporaryName);
  for (const char* own : {kEncoderOutput, kReceiveFile, kReceivedTextFile, kMemoryScratch, kCipherScratch})
    names << QLatin1String(own);
  return names;
}

// An unknown kind falls back to the name of BF.
QString TemporaryName(const QByteArray& kind) {
  for (const KindRow& r : kBinaryKinds)
    if (kind == r.kind) return QLatin1String(r.temporaryName);
  return QStringLiteral("BFTmp.Bnr");
}

}  // namespace zepta
