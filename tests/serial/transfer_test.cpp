// The transfer encodings, checked against frames written out by hand.

#include "serial/receivedkind.h"
#include "serial/transfer.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace zepta {
namespace {

// A fresh decoder decodes the whole text in one call. end receives how decoding stopped, and bad,
// when given, receives the character that stopped it.
QByteArray decodeAll(const QByteArray& text, HexEnd* end, const Cipher* cipher = nullptr, char* bad = nullptr) {
  HexDecoder d(cipher);
  QByteArray out;
  *end = d.decode(text.constData(), static_cast<size_t>(text.size()), out);
  if (bad) *bad = d.bad();
  return out;
}

// A header is the kind between bars, followed by the count's first digit and its exponent as one
// character.
TEST(TransferHeader, SizeDigitAndExponent) {
  struct Case {
    const char* kind;
    double count;
    const char* header;
  };
  // The exponent comes from logarithms, so exact powers of ten fall just short: 1e6 shows 5, and
  // 1e15 shows E (14) rather than F. Exponents past 9 continue with letters, so 2e16 shows G for
  // 16. The first digit stays the count's own: 99 gives 9 and 1, and 6 gives 6 and 0.
  const Case cases[] = {
      {"BF", 24690, "|BF|_24_"},       // a 12345-byte file as digits
      {"TM", 5, "|TM|_50_"},
      {"TM", 1000, "|TM|_12_"},        // ln 1000 / ln 10 falls just short of 3
      {"BF", 1000000, "|BF|_15_"},
      {"BF", 6, "|BF|_60_"},
      {"TF", 99, "|TF|_91_"},
      {"BF", 1e15, "|BF|_1E_"},
      {"BF", 2e16, "|BF|_2G_"},
  };
  for (const Case& c : cases) EXPECT_EQ(TransferHeader(c.kind, c.count), QByteArray(c.header)) << c.count;
}

// The frame is made of the header, the upper-case hex digits, the "Z|*|" mark, CRLF, the bare file
// name between bars, and the byte count followed by B. Three bytes make 6 digits, so the header
// reads "60".
TEST(EncodeTransfer, ThreeLettersAsWrittenOnTheWire) {
  EXPECT_EQ(EncodeTransfer("ABC", "BF", QStringLiteral("/data/in/abc.txt"), nullptr),
            QByteArray("|BF|_60_414243Z|*|\r\n|abc.txt|_3B"));
  // No name: a single blank stands in its place.
  EXPECT_EQ(EncodeTransfer(QByteArray("\n\xff", 2), "BM", QString(), nullptr), QByteArray("|BM|_40_0AFFZ|*|\r\n| |_2B"));
}

TEST(Cipher, DigitsThroughTheTableLettersThroughTheFixedPermutation) {
  QString problem;
  const auto c = Cipher::FromTable(QStringLiteral("7350981426"), &problem);
  ASSERT_TRUE(c);
  // Digit d becomes the (d+1)-th character of the table; A..F become D F A E B C.
  EXPECT_EQ(c->encipher('0'), '7');
  EXPECT_EQ(c->encipher('9'), '6');
  EXPECT_EQ(c->encipher('A'), 'D');
  EXPECT_EQ(c->encipher('F'), 'C');
  // The inverse table: position c holds the digit that is enciphered as c.
  EXPECT_EQ(c->CmcTB(), QStringLiteral("3681729054"));
  // Under the cipher, the digits of bytes 0A and 9F become 7, D, 6 and C. The header and the
  // trailer stay plain.
  EXPECT_EQ(EncodeTransfer(QByteArray("\x0a\x9f", 2), "QF", QStringLiteral("q.bin"), &*c),
            QByteArray("|QF|_40_7D6CZ|*|\r\n|q.bin|_2B"));
  // decipher must undo encipher for each of the 16 hex digits.
  for (int v = 0; v < 16; ++v) {
    const char h = "0123456789ABCDEF"[v];
    EXPECT_EQ(c->decipher(c->encipher(h)), h);
  }
}

// A table of the wrong length is refused as "Few" or "Many". A table with a repeated digit is
// refused by naming the digit it lacks: "7550981426" has no 3.
TEST(Cipher, BadTablesAreRefusedWithTheirReason) {
  const std::pair<const char*, const char*> cases[] = {
      {"735098142", "NumberChrctr Few"},
      {"73509814261", "NumberChrctr Many"},
      {"7550981426", "3 None"},
      {"", "NumberChrctr Few"},
  };
  for (const auto& [table, message] : cases) {
    QString problem;
    EXPECT_FALSE(Cipher::FromTable(QString::fromLatin1(table), &problem)) << table;
    EXPECT_EQ(problem, QString::fromUtf8(message)) << table;
  }
}

// Decoding stops at the first character that is not a digit. With "414Z", the pair "41" gives A,
// and then "4Z" stops inside a pair.
TEST(HexDecoder, EndsAsTheDataDemands) {
  struct Case {
    const char* text;
    const char* bytes;
    HexEnd end;
  };
  const Case cases[] = {
      {"414243", "ABC", HexEnd::Boundary},
      {"4142Z|*|", "AB", HexEnd::Trailer},
      {"41424", "AB", HexEnd::OddDigit},
      {"414Z", "A", HexEnd::TrailerInPair},
      {"41g2", "A", HexEnd::BadCharacter},
      {"4a", "", HexEnd::BadCharacter},     // lower case is no digit
      {"", "", HexEnd::Boundary},
  };
  for (const Case& c : cases) {
    HexEnd end;
    EXPECT_EQ(decodeAll(c.text, &end), QByteArray(c.bytes)) << c.text;
    EXPECT_EQ(end, c.end) << c.text;
  }
  HexEnd end;
  char bad = 0;
  decodeAll("41g2", &end, nullptr, &bad);
  EXPECT_EQ(bad, 'g');
}

// An odd digit left over from one call is held by the decoder. It pairs with the first digit of
// the next call, so "414" then "243Z" give 41, 42 and 43.
TEST(HexDecoder, APairSplitAcrossBlocksIsCompleted) {
  HexDecoder d;
  QByteArray out;
  EXPECT_EQ(d.decode("414", 3, out), HexEnd::OddDigit);
  EXPECT_EQ(d.decode("243Z", 4, out), HexEnd::Trailer);
  EXPECT_EQ(out, QByteArray("ABC"));
}

// The data is 70000 bytes. The first 256 are every byte value in order, and the rest come from a
// fixed seed. Encoding writes exactly two characters per byte into the presized text.
TEST(HexDecoder, RoundTripOfEveryByteValuePlainAndEnciphered) {
  QString problem;
  const auto c = Cipher::FromTable(QStringLiteral("0918273645"), &problem);
  QByteArray data;
  std::mt19937 rng(7);
  for (int i = 0; i < 70000; ++i) data += static_cast<char>(i < 256 ? i : static_cast<int>(rng() & 255));
  for (const Cipher* cipher : {static_cast<const Cipher*>(nullptr), &*c}) {
    QByteArray text(2 * data.size(), '\0');
    EncodeHex(reinterpret_cast<const uint8_t*>(data.constData()), static_cast<size_t>(data.size()), text.data(), cipher);
    HexEnd end;
    EXPECT_EQ(decodeAll(text, &end, cipher), data);
    // A text that ends on a whole pair reports Boundary, not Trailer.
    EXPECT_EQ(end, HexEnd::Boundary);
  }
}

// TrailerInfoOf takes what follows the mark and its CRLF, and it returns empty when no mark is
// present.
TEST(Trailer, InformationNameAndCountFromTheEndOfATransfer) {
  const QByteArray text = "|BF|_60_414243Z|*|\r\n|abc.txt|_3B";
  const QByteArray info = TrailerInfoOf(text);
  EXPECT_EQ(info, QByteArray("|abc.txt|_3B"));
  EXPECT_EQ(TrailerName(info), QStringLiteral("abc.txt"));
  EXPECT_EQ(TrailerCount(info), 3);
  EXPECT_EQ(TrailerInfoOf("|BF|_60_414243"), QByteArray());
  EXPECT_EQ(TrailerInfoOf("4142z|*|\r\n|a|_2B"), QByteArray("|a|_2B"));   // the mark in any case
  // The name "." and a 101-character name are both refused with an empty name.
  EXPECT_EQ(TrailerName("|.|_3B"), QString());
  EXPECT_EQ(TrailerName("|" + QByteArray(101, 'x') + "|_3B"), QString());
  // A count that is not a number gives no value at all rather than zero.
  EXPECT_EQ(TrailerCount("|abc|_xB"), std::nullopt);
}

TEST(Trailer, CountDifferenceTakesAnyAnnouncedCount) {
  struct Case {
    qint64 length, announced, difference;
  };
  // A negative announced count behaves like its magnitude: 4 with -2 gives 2, just as 4 with 2
  // does. At the limits of qint64, the expected results are the minimum plus the length.
  const Case cases[] = {
      {4, 2, 2},
      {4, -2, 2},
      {0, 5, -5},
      {3, std::numeric_limits<qint64>::max(), 3 - std::numeric_limits<qint64>::max()},
      {3, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::min() + 3},
      {0, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::min()},
  };
  for (const Case& c : cases) EXPECT_EQ(CountDifference(c.length, c.announced), c.difference) << c.announced;
}

// Only a plain name survives. Paths, dot names, device names with or without an extension, a drive
// prefix and control characters all give empty. Surrounding blanks are trimmed, and full-width and
// non-Latin letters pass through.
TEST(BareReceivedName, APeerCannotNameAnythingOutsideTheFolder) {
  const std::pair<const char*, const char*> cases[] = {
      {"data.bin", "data.bin"},   {"../x", ""},           {"/etc/passwd", ""},   {"a/b", ""},
      {"..", ""},                 {".", ""},              {"..\\..\\x", ""},     {"C:x", ""},
      {".bashrc", ""},            {"CON", ""},            {"com1.txt", ""},      {"LPT9", ""},
      {"a\nb", ""},               {" spaced.txt ", "spaced.txt"},
      {"Ｒｅｃｖ受信.txt", "Ｒｅｃｖ受信.txt"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(BareReceivedName(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
  EXPECT_EQ(BareReceivedName(QString(101, QLatin1Char('a'))), QString());
}

TEST(Kinds, TemporaryNamesByKind) {
  // A temporary name is the kind's letters, then "Tmp.", then an extension that depends on the
  // kind.
  EXPECT_EQ(TemporaryName("SF"), QStringLiteral("SFTmp.WAV"));
  EXPECT_EQ(TemporaryName("QM"), QStringLiteral("QMTmp.Bnr"));
  EXPECT_TRUE(IsBinaryKind("VF"));
  EXPECT_FALSE(IsBinaryKind("TF"));
  EXPECT_FALSE(IsBinaryKind("SM"));
}

// The letters of a header name one kind each, and the kind gives its
// letters back for the status labels and the decoder.
TEST(Kinds, ReceivedKindsByTheirLetters) {
  // Every entry of kRcvKindNames must round-trip: its letters parse to its kind, and the kind
  // gives the same letters back.
  for (const RcvKindName& n : kRcvKindNames) {
    EXPECT_EQ(ParseRcvKind(n.letters), n.kind) << n.letters;
    EXPECT_EQ(RcvKindLetters(n.kind), QByteArray(n.letters));
  }
  // Lower case, a trailing blank, unknown letters, and extra letters after a known kind all give
  // None.
  for (const char* unknown : {"ZZ", "tf", "T ", "MdmJX"}) EXPECT_EQ(ParseRcvKind(unknown), RcvKind::None) << unknown;
  // What the header announces: a file or a memory, never the kinds of plain text.
  EXPECT_TRUE(IsAnnouncedFileKind(ParseRcvKind("TF")));
  EXPECT_TRUE(IsAnnouncedFileKind(ParseRcvKind("VM")));
  // TM and MdmJ parse as known kinds, yet neither is an announced file kind.
  EXPECT_FALSE(IsAnnouncedFileKind(ParseRcvKind("TM")));
  EXPECT_FALSE(IsAnnouncedFileKind(ParseRcvKind("MdmJ")));
}

}  // namespace
}  // namespace zepta
