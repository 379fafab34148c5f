// Row comparison, fixed-width rows and the column move.

#include "text/reshape.h"

#include <gtest/gtest.h>

using namespace zepta;

namespace {

// Steps the comparison until a step reports no difference and gathers the lines of every step, the
// final one included. When rows is given, it collects the row of each differing step. The guard of
// 100 steps ends a comparison that never stops differing.
QStringList runToEnd(RowComparison& c, QList<double>* rows = nullptr) {
  QStringList printed;
  for (int guard = 0; guard < 100; ++guard) {
    const RowComparison::Step s = c.step();
    printed << s.lines;
    if (!s.differs) break;
    if (rows) *rows << s.row;
  }
  return printed;
}

}  // namespace

TEST(RowComparison, EqualAndShorterTexts) {
  const struct {
    const char* a;
    const char* b;
    const char* end;
  } cases[] = {
      {"a\r\nb\r\nc", "a\r\nb\r\nc", "Compare End 3Row  Same"},
      {"a\r\nb\r\nc", "a\r\nb", "Compare End 2Row  Same"},   // rows only the longer text has are not reported
      {"a\r\nb", "a\r\nb\r\nc", "Compare End 2Row  Same"},
  };
  for (const auto& c : cases) {
    RowComparison cmp;
    // Only a Started comparison is run to its end, so a refused start fails here rather than in
    // runToEnd.
    ASSERT_EQ(cmp.start(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), RowComparison::Start::Started);
    EXPECT_EQ(runToEnd(cmp), QStringList{QString::fromLatin1(c.end)}) << c.a;
    // Once the end step is reached, CmprsnSw is expected to be false.
    EXPECT_FALSE(cmp.CmprsnSw);
  }
}

TEST(RowComparison, DifferingRowsStepByStep) {
  RowComparison cmp;
  // Rows 2, 4, 5 and 6 differ: b against a tab, d against two spaces, e against an empty row, and
  // f against four spaces. After the DataTextBox header, each difference prints a blank line, the
  // row number and the second text's row, so tab, spaces and empty rows show by name while other
  // text shows as it stands.
  cmp.start(QStringLiteral("a\r\nb\r\nc\r\nd\r\ne\r\nf"), QStringLiteral("a\r\n\t\r\nc\r\n  \r\n\r\n    "));
  QList<double> rows;
  const QStringList printed = runToEnd(cmp, &rows);
  EXPECT_EQ(rows, (QList<double>{2, 4, 5, 6}));
  EXPECT_EQ(printed, (QStringList{"DataTextBox", "", "2Row", "Tab", "", "4Row", "Space", "", "5Row", "None Character",
                                  "", "6Row", "    ", "", "Compare End [6Row]"}));
}

TEST(RowComparison, EmptySides) {
  RowComparison cmp;
  EXPECT_EQ(cmp.start(QString(), QStringLiteral("x")), RowComparison::Start::FirstEmpty);
  EXPECT_EQ(cmp.start(QStringLiteral("x"), QString()), RowComparison::Start::SecondEmpty);
}

TEST(Reshape, BreakIntoRows) {
  const struct {
    const char* text;
    qsizetype width;
    const char* result;   // nullptr: left unchanged
  } cases[] = {
      {"abcdefg", 3, "abc\r\ndef\r\ng"},
      {"ab\r\ncd\nefg", 3, "abc\r\ndef\r\ng"},   // existing line breaks go first
      {"abcdefg", 7, "abcdefg"},
      {"abcdefg", 8, nullptr},
      {"abcdefg", 0, nullptr},                   // a width of 0 would never advance
      {"", 1, nullptr},
  };
  for (const auto& c : cases) {
    // No value means the text stays as it is. That is the case for an empty text, a width of 0, or
    // a width beyond the text's length. Existing CR and LF are dropped before cutting, so
    // "ab\r\ncd\nefg" at 3 becomes abc, def, g.
    const std::optional<QString> r = BreakIntoRows(QString::fromLatin1(c.text), c.width);
    ASSERT_EQ(r.has_value(), c.result != nullptr) << c.text << " " << c.width;
    if (r) {
      EXPECT_EQ(*r, QString::fromLatin1(c.result));
    }
  }
}

TEST(Reshape, ReadColumnPair) {
  const struct {
    const char* text;
    int from, to;
  } cases[] = {{"1,3", 1, 3}, {"  2,1 rest", 2, 1}, {"-2.6,4", 3, 4}, {"3", 3, 0}, {"x,2", 0, 2}, {"1,\r5", 1, 0}};
  // The cases show the reading rules. Leading spaces and text after the second number are ignored.
  // A negative fraction such as -2.6 gives 3. A missing or unreadable number gives 0, and a CR
  // right after the comma leaves the second number at 0.
  for (const auto& c : cases) {
    const ColumnPair p = ReadColumnPair(QString::fromLatin1(c.text));
    EXPECT_EQ(p.from, c.from) << c.text;
    EXPECT_EQ(p.to, c.to) << c.text;
  }
}

TEST(Reshape, MoveColumn) {
  const struct {
    const char* text;
    int from, to;
    const char* result;
  } cases[] = {
      {"a,b,c,d", 1, 3, "b,c,a,d\r\n"},
      {"a,b,c,d", 3, 1, "c,a,b,d\r\n"},
      {"a,b\r\nno comma\r\nc,d\r\n", 2, 1, "b,a\r\nno comma\r\nd,c\r\n"},
      {"a,b\rc,d", 1, 2, "b,a\r\nd,c\r\n"},   // a CR alone becomes CR LF
      {"a,b,", 3, 1, ",a,b\r\n"},              // an empty last field is a field
      {"", 1, 2, "\r\n"},
      {"a,b,c", 2, 2, "a,b,c"},                // the same column: nothing changes
  };
  for (const auto& c : cases) {
    // The field at from is taken out and put back at to. For "a,b,c,d" from 1 to 3, a leaves to
    // give b,c,d and is inserted third: b,c,a,d. Every row of the result ends in CR LF, and rows
    // without a comma stay unchanged.
    const ColumnMove m = MoveColumn(QString::fromLatin1(c.text), c.from, c.to);
    ASSERT_TRUE(m.ok) << c.text;
    EXPECT_EQ(m.text, QString::fromLatin1(c.result)) << c.text;
  }
}

TEST(Reshape, MoveColumnStopsAtARowWithTooFewFields) {
  int rowsDone = 0;
  // The callback runs once for each row that is finished. The second row has only two fields, so
  // the move stops there after one row. The row "a,b,c\r\n" takes 7 characters, which puts the
  // second row's LF at 1-based position 12.
  const ColumnMove m = MoveColumn(u"a,b,c\r\na,b\r\nx,y,z", 3, 1, [&] { ++rowsDone; });
  EXPECT_FALSE(m.ok);
  EXPECT_EQ(m.overAt, 12);   // the LF that ends the second row
  EXPECT_EQ(rowsDone, 1);
  EXPECT_EQ(MoveColumn(u"a,b", 3, 1).overAt, 3 + 3);        // last row without a line break
  EXPECT_EQ(MoveColumn(u"a,b,c\ra,b", 1, 3).overAt, 3 + 9);
  EXPECT_EQ(MoveColumn(u"a,b\r", 1, 3).overAt, 4);          // a CR alone ends the row
}
