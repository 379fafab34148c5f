// The cursor display's numbers and the moves to rows, columns and records.

#include "text/editoraids.h"

#include <gtest/gtest.h>

using namespace zepta;

TEST(CursorNumbers, ByteColumnCountsDoubleByteCharactersTwice) {
  const struct {
    const char16_t* page;
    qsizetype caret;
    int column;
  } cases[] = {
      {u"abc", 0, 1},
      {u"abc", 3, 4},
      {u"a\u3042b", 2, 4},           // a, then a double-byte character
      {u"\uFF71x", 1, 2},            // a half-width katakana is one byte
      {u"xy\r\nab", 5, 2},           // counted from the start of the row
      {u"xy\nab", 3, 1},             // the box's own line ends
  };
  for (const auto& c : cases) EXPECT_EQ(ByteColumn(QStringView(c.page), c.caret), c.column) << c.caret;
}

TEST(CursorNumbers, ColumnReturnStopsBeforeTheCharacterOrAtTheRowEnd) {
  const QString ten = QStringLiteral("row\r\n0123456789\r\nlast");
  const struct {
    QStringView page;
    qsizetype caret;
    int v;
    qsizetype expected;
  } cases[] = {
      {ten, 7, 40, 15},    // short row: before its line break
      {ten, 7, 0, 5},      // below 1 counts as 1: the row start
      {ten, 7, 4, 8},
      {ten, 18, 40, 21},   // last row without a line break: the end of the text
      {u"a\u3042b", 3, 2, 1},   // the first byte of the double-byte character
      {u"a\u3042b", 3, 3, 1},   // its second byte: before it too
      {u"a\u3042b", 3, 4, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(ColumnCaret(c.page, c.caret, c.v), c.expected) << c.v;
}

TEST(CursorNumbers, RecordIndexAndRowStart) {
  const struct {
    double typed;
    int index;
  } records[] = {{12, 1}, {2.5, 2}, {3.5, 4}, {0, 0}, {9, 9}, {9.2, 1}, {0.4, 0}};
  for (const auto& r : records) EXPECT_EQ(RecordIndex(r.typed), r.index) << r.typed;

  const QString text = QStringLiteral("ab\r\ncd\ref\r\n");
  const struct {
    double row;
    qsizetype start;
  } rows[] = {{1, 0}, {0, 0}, {-3, 0}, {2, 4}, {3, 7}, {4, 11}, {100, 10}};
  for (const auto& r : rows) EXPECT_EQ(RowStart(text, r.row), r.start) << r.row;
  EXPECT_EQ(RowStart(u"", 5), 0);
}

TEST(CursorNumbers, DisplayText) {
  EXPECT_EQ(CursorDisplayText(1250, 31, 7, 1, 3, false), QStringLiteral("1250[Chrctr]  31[Row]  7[Column]  1/3[P]"));
  EXPECT_EQ(CursorDisplayText(1, 1, 1, 0, 1, true), QStringLiteral("1[Chrctr]  1[Row]  1[Column]  1/1[P]  Changed "));
  EXPECT_EQ(CursorDisplayText(1, 1, 1, -1, 1, false), QStringLiteral("1[Chrctr]  1[Row]  1[Column]  1/1[P]"));
}

TEST(CursorNumbers, PageRowsCountTheFrontOncePerLayout) {
  Settings settings;
  settings.TxtEx = 1000;
  CalcText text(settings);
  QString whole;
  for (int i = 0; i < 300; ++i) whole += QStringLiteral("row %1\r\n").arg(i, 3, 10, QLatin1Char('0'));
  text.setWhole(whole);
  PageRows rows;
  EXPECT_EQ(rows.CrsrPtLine(text, 4), 5);
  text.PageNo = 2;
  text.Txt32KRc(1);
  const int front = static_cast<int>(text.FrontText.count(QStringLiteral("\r\n")));
  EXPECT_GT(front, 0);
  EXPECT_EQ(rows.CrsrTxtStLnN(text), 1 + front);
  EXPECT_EQ(rows.CrsrPtLine(text, 2), 3 + front);
  // The next layout is seen without being told.
  text.PageNo = 1;
  text.Txt32KRc(1);
  EXPECT_EQ(rows.CrsrTxtStLnN(text), 1);
}
