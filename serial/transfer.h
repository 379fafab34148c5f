#pragma once
// Binary data as it crosses the serial line: the transfer header, every
// byte as two hexadecimal digits (optionally enciphered), and the trailer
// that carries the file name and the byte count. Pure functions over bytes;
// the callers do the files, the messages and the yields.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace zepta {

inline constexpr char kFrameEnd = 26;             // SUB ends every frame
inline constexpr char kTrailerMark[] = "Z|*|";    // starts the trailer
inline constexpr int kHeaderLength = 8;           // "|BF|_14_"

// The link's own working files in the temporary folder.
inline constexpr char kEncoderOutput[] = "BTxtTmp.TXT";    // what an encoding writes
inline constexpr char kReceiveFile[] = "RcvTmp.TXT";       // a file reception as it arrives
inline constexpr char kReceivedTextFile[] = "TFTmp.TXT";   // a received text file without a usable name
inline constexpr char kMemoryScratch[] = "CmSndTmp.Bnr";   // a binary memory or picture on its way out
inline constexpr char kCipherScratch[] = "CmSndTmpQ.TXT";  // a text on its way out enciphered

// Every file the link itself writes in the temporary folder under a fixed
// name (the decoded kinds' temporary names included). Ending the link
// removes these and nothing else.
QStringList LinkTemporaryNames();

// The size exponent of a header: the integer part of ln(count) / ln(10) as
// one character, 0-9, A-F, G for 16 or more.
char SizeExponent(double count);

// "|" kind "|_" first digit of count, exponent "_".
QByteArray TransferHeader(const QByteArray& kind, double count);

// What follows the trailer mark: CR LF "|" name "|_" bytes "B". The name
// loses its folder; an empty name is a single blank.
QByteArray TrailerInfo(const QString& name, qint64 bytes);

// The digit table of the enciphered kinds with its inverse, and the fixed
// permutation of the six letters.
class Cipher {
 public:
  // Enciphered form of A, B, C, D, E, F. A peer that deciphers our data
  // needs it, so it is documented in the README and never changes.
  static constexpr char kLetters[] = "DFAEBC";

  // Builds the cipher from a CmcBT table. Nothing, with the message in
  // *problem, when the table is not ten distinct digits.
  static std::optional<Cipher> FromTable(const QString& table, QString* problem);

  QString CmcTB() const;   // the inverse table: position c holds the digit enciphered as c
  char encipher(char hexDigit) const;
  char decipher(char hexDigit) const;

 private:
  std::array<char, 16> forward_{};   // nibble value -> enciphered character
  std::array<char, 16> inverse_{};   // nibble value of an enciphered character -> plain character
};

// Writes 2 * n upper-case hexadecimal digits for n bytes (enciphered when a
// cipher is given) to out.
void EncodeHex(const uint8_t* src, size_t n, char* out, const Cipher* cipher);

// How a run of digits ended (the decode state of the reception).
enum class HexEnd {
  Boundary = 1,       // the text ended at a pair boundary
  OddDigit = 4,       // the text ended inside a pair; the next block completes it
  TrailerInPair = 5,  // "Z" as the second digit of a pair
  BadCharacter = 6,   // a character that is no digit
  Trailer = 100,      // "Z" as the first digit of a pair: the trailer begins
};

// Turns digits back into bytes, block after block.
class HexDecoder {
 public:
  explicit HexDecoder(const Cipher* cipher = nullptr);
  // Appends the bytes of text to out. After BadCharacter, bad() is the
  // character that stopped it.
  HexEnd decode(const char* text, size_t n, QByteArray& out);
  char bad() const { return bad_; }

 private:
  std::array<int8_t, 256> value_{};   // digit character -> nibble; kNoDigit, kTrailerDigit
  std::vector<int16_t> pair_;         // two digit characters as they lie in memory -> byte, or -1
  int pending_ = -1;                  // the first digit of a pair split across blocks
  char bad_ = 0;
};

// A whole encoded text: header, digits, trailer mark and information.
QByteArray EncodeTransfer(const QByteArray& data, const QByteArray& kind, const QString& name,
                          const Cipher* cipher);

// The output's length less the magnitude of the count a trailer announced.
// Any 64-bit count is taken, the most negative one too, whose magnitude has
// no signed form.
qint64 CountDifference(qint64 length, qint64 announced);

// The trailer information of an encoded text read from a file: in its last
// 150 characters, from the first trailer mark (any case) on, then from the
// first "|" at or after the fifth character on; empty when there is none.
QByteArray TrailerInfoOf(const QByteArray& text);

// The name a trailer information carries: from its second character up to
// the first "|_"; empty when there is none or it is not usable.
QString TrailerName(const QByteArray& info);

// The byte count a trailer information announces (between the first "_"
// and the first "B" after it); nothing when there is none.
std::optional<qint64> TrailerCount(const QByteArray& info);

// A name received from the other station, if it may be used as a bare file
// name inside the temporary folder: no folder parts, no "." or "..", no
// control characters, no device names, at most 100 characters. Empty when
// refused.
QString BareReceivedName(const QString& name);

// The eight binary kinds an encoded text may carry, and the temporary name
// a decoded file of each kind gets when the trailer names none.
bool IsBinaryKind(const QByteArray& kind);
bool IsEncipheredKind(const QByteArray& kind);
QString TemporaryName(const QByteArray& kind);

}  // namespace zepta
