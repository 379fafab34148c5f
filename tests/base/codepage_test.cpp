#include "base/codepage.h"

#include <gtest/gtest.h>

using namespace zepta;

TEST(CodePage, CodesOfCharacters) {
  EXPECT_EQ(AnsiCode(u'x'), 0x78);
  EXPECT_EQ(AnsiCode(u'あ'), 0x82A0);
  EXPECT_EQ(AnsiCode(u'ｱ'), 0xB1);       // half-width katakana: one byte
  EXPECT_EQ(AnsiCode(u'\u00E9'), -1);    // no code in the code page
  EXPECT_EQ(AnsiCode(0xD83D), -1);       // half of a surrogate pair
}

TEST(CodePage, RoundTripOfJapaneseText) {
  const QString text = QStringLiteral("日本語ｶﾀｶﾅ abc ～");
  QByteArray bytes = ToAnsi(text);
  EXPECT_EQ(bytes.left(2), QByteArray("\x93\xfa"));
  EXPECT_EQ(FromAnsi(bytes), text);
  EXPECT_EQ(ToAnsi(QStringLiteral("a😀b")), QByteArray("a?b"));
}

TEST(CodePage, TextFilesAreUtf8OrWindows31J) {
  EXPECT_EQ(DecodeTextFile(QByteArray("\xEF\xBB\xBF\xE3\x81\x82")), QStringLiteral("あ"));
  EXPECT_EQ(DecodeTextFile(QByteArray("\x82\xA0 1")), QStringLiteral("あ 1"));
  // Neither UTF-8 nor Windows-31J: every byte still gives a character.
  QString broken = DecodeTextFile(QByteArray("\x80\xFF\x81", 3));
  EXPECT_EQ(broken.size(), 3);
}

TEST(CodePage, LineEndsBecomeCrLf) {
  EXPECT_EQ(WithCrLf(QStringLiteral("a\nb\r\nc\rd")), QStringLiteral("a\r\nb\r\nc\rd"));
}

TEST(CodePage, HexadecimalCodes) {
  EXPECT_EQ(AnsiHex(QStringLiteral("Aあ\u00E9")), "4182A03F");
  EXPECT_EQ(Utf16Hex(QStringLiteral("Aあ")), "00413042");
  const struct {
    const char* hex;
    const char* text;
  } pairs[] = {
      {"4142", "AB"},
      {"4G", "?"},
      {"41A", "A?"},        // a short last pair
      {"82A0", "あ"},
      {"82A082", "あ"},     // a lead byte at the end is dropped
      {"82G141", "？?A"},   // a lead byte before an invalid pair; that pair is read anew
      {"4142a0", "AB?"},    // lower-case digits are not hexadecimal digits
  };
  for (const auto& p : pairs) EXPECT_EQ(FromAnsiHex(QString::fromLatin1(p.hex)), QString::fromUtf8(p.text)) << p.hex;
  EXPECT_EQ(FromUtf16Hex(QStringLiteral("8A9E0041")), QStringLiteral("\u8A9EA"));
  EXPECT_EQ(FromUtf16Hex(QStringLiteral("00410G41004")), QStringLiteral("A??"));
}
