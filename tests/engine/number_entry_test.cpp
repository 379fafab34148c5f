// Number entry through whole runs: X, Y, XInt and how the run ended.

#include "support/session.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <ios>

using zepta::test::Session;

namespace {

// One row of the table: the program text, the X, Y and XInt expected after a single f11 run, and
// the name Session::end() gives for how the run stopped. Rows that enter only one number expect Y
// to be 0.1, the same value the blank-program test below prints for an untouched X.
struct Case {
  const char* program;
  double x;
  double y;
  int xint;
  const char* end;
};

// The same bits: a value one ulp off is a failure (a tolerance would let
// the rounding cases below pass with a wrong last bit).
testing::AssertionResult SameBits(double actual, double expected) {
  // std::bit_cast compares the raw 64-bit patterns, so 0.0 and -0.0 count as different, and a
  // result one ulp away fails the check.
  if (std::bit_cast<uint64_t>(actual) == std::bit_cast<uint64_t>(expected)) return testing::AssertionSuccess();
  // std::hexfloat prints the exact mantissa and exponent, so a miss in the last bit shows up in
  // the failure message.
  return testing::AssertionFailure() << std::hexfloat << actual << " is not " << expected;
}

}  // namespace

TEST(NumberEntry, Table) {
  // In rows such as -7.9 and "0.1 123.456", XInt is X truncated toward zero (-7, 123). Hex entries
  // give XInt the 32 bits read as signed: h80000000 gives -2147483648 and hFFFFFFFF gives -1.
  // Wider values leave XInt as it was: 0 from the start for 1.79E308 and 123456789012, and 5 after
  // "5 h123456789". The row 9007199254740993 is 2^53+1, halfway between two doubles, so it rounds
  // to the even neighbour 9007199254740992.
  const Case cases[] = {
      {"2 3", 3, 2, 3, "PgEnd"},
      {"1.5.7", 1.5, 0.1, 1, "PgEnd"},
      {"2E3", 2000, 0.1, 2000, "PgEnd"},
      {"2E+3", 2000, 0.1, 2000, "PgEnd"},
      {"2E-3", 0.002, 0.1, 0, "PgEnd"},
      {"2E", 2, 0.1, 2, "E"},
      {"7 2Ex 9", 2, 7, 2, "E"},
      {"2.5E-308", 2.5e-308, 0.1, 0, "PgEnd"},
      {"1E-307", 1e-307, 0.1, 0, "PgEnd"},
      {"1.79E308", 1.79e308, 0.1, 0, "PgEnd"},   // out of range: XInt keeps its value
      {"hFF", 255, 0.1, 255, "PgEnd"},
      {"h80000000", 2147483648.0, 0.1, -2147483647 - 1, "PgEnd"},
      {"hFFFFFFFF", 4294967295.0, 0.1, -1, "PgEnd"},
      {"h100000000", 4294967296.0, 0.1, 0, "PgEnd"},
      {"5 h123456789", 4886718345.0, 5, 5, "PgEnd"},
      {"b1011", 11, 0.1, 11, "PgEnd"},
      {"b2", 2, 0, 2, "PgEnd"},
      {"4 b", 0, 4, 0, "PgEnd"},
      {"-7.9", -7.9, 0.1, -7, "PgEnd"},
      {"5 .25", 5.25, 5, 0, "PgEnd"},
      {"5 .", 5, 5, 5, "PgEnd"},
      {"3-5", -5, 3, -5, "PgEnd"},
      {"12:E k", 12, 0.1, 12, "PgEnd"},
      {"4;k", 4, 0.1, 4, "PgEnd"},
      {"4;k\rj\r\n6", 6, 4, 6, "PgEnd"},
      {":L12 5 :Q 6", 6, 5, 6, "PgEnd"},
      {"1 _ 2", 2, 1, 2, "PgEnd"},
      {"123456789012", 123456789012.0, 0.1, 0, "PgEnd"},
      // Correct rounding on both the short and the long way of reading.
      {"0.1 123.456", 123.456, 0.1, 123, "PgEnd"},
      {"00.000000000000000000001", 1e-21, 0.1, 0, "PgEnd"},
      {"9007199254740993", 9007199254740992.0, 0.1, 0, "PgEnd"},
      {"1234567890.123456789", 1234567890.123456789, 0.1, 1234567890, "PgEnd"},
      {"-0.30000000000000004", -0.30000000000000004, 0.1, 0, "PgEnd"},
  };
  // Each row builds its own Session, so nothing carries over from one row to the next. The program
  // text is streamed into each failure so the failing row can be found.
  for (const Case& c : cases) {
    Session s(QString::fromUtf8(c.program));
    s.f11();
    EXPECT_TRUE(SameBits(s.X(), c.x)) << c.program;
    EXPECT_TRUE(SameBits(s.Y(), c.y)) << c.program;
    EXPECT_EQ(s.XInt(), c.xint) << c.program;
    EXPECT_EQ(s.end(), QString::fromLatin1(c.end)) << c.program;
  }
}

// A text of only blanks and CRLFs still prints X as " .1 " when the text runs out. A run that
// stops at an "E" prints nothing and leaves the cursor at the E's 0-based position: 2 in both "5 E
// 6" and "25E". In "25E" the E directly after the digits stops the run and is not read as an
// exponent.
TEST(NumberEntry, EndOfTextPrintsXButTheEndMarkDoesNot) {
  Session blank(QStringLiteral("  \r\n \r\n"));
  blank.f11();
  EXPECT_EQ(blank.printed, QStringList{" .1 "});
  Session mark(QStringLiteral("5 E 6"));
  mark.f11();
  EXPECT_TRUE(mark.printed.isEmpty());
  EXPECT_EQ(mark.X(), 5);
  EXPECT_EQ(mark.view.cursor, 2);   // in front of the "E"
  Session numberMark(QStringLiteral("25E"));
  numberMark.f11();
  EXPECT_TRUE(numberMark.printed.isEmpty());
  EXPECT_EQ(numberMark.view.cursor, 2);
}

// Both an empty text and one that begins with ":E" produce no output. Both leave Lbl3 as an empty
// string and PgON at Idle.
TEST(NumberEntry, EmptyProgramRunsNothing) {
  for (const char* text : {"", ":E 5"}) {
    Session s(QString::fromLatin1(text));
    s.f11();
    EXPECT_TRUE(s.printed.isEmpty()) << text;
    EXPECT_EQ(s.e.labels[zepta::Lbl3], QString()) << text;
    EXPECT_EQ(s.e.run.PgON, zepta::ProgramOn::Idle);
  }
}

TEST(NumberEntry, SignedIntegerReaderSkipsToItsNumber) {
  Session s;
  s.e.run.PgTxt = u"ab;x-1\r\n-12y";
  s.e.run.PgLen = static_cast<int>(s.e.run.PgTxt.size());
  s.e.run.PgPt = 1;
  // PgPt counts from 1. The ";" causes the rest of its line to be passed over, including "-1", and
  // the reader picks up -12 after the CRLF.
  ASSERT_TRUE(s.e.NTrInt());
  EXPECT_EQ(s.e.NumVal, -12);
  EXPECT_EQ(s.e.run.PgPt, 12);   // one past the number, on "y"
  EXPECT_EQ(s.e.NextCh, u'y');
  // 13 is one past PgLen. With nothing left to read, NTrInt returns false and sets NoNum to 1.
  s.e.run.PgPt = 13;
  EXPECT_FALSE(s.e.NTrInt());
  EXPECT_EQ(s.e.NoNum, 1);
}

TEST(NumberEntry, BlankSkipperLeavesTheNextCharacter) {
  Session s;
  s.e.run.PgTxt = u"T   x";
  s.e.run.PgLen = 5;
  s.e.run.PgPt = 1;
  // Starting from PgPt 1, the reader moves past the "T" and the three blanks. It stops at 5, the
  // 1-based place of "x", and leaves that character in NextCh.
  s.e.SpTr(1);
  EXPECT_EQ(s.e.run.PgPt, 5);
  EXPECT_EQ(s.e.NextCh, u'x');
}
