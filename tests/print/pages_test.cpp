/*
 * Tests PageBuilder, which cuts a text into rows measured in half-width units and groups them into
 * numbered pages. Each call to next returns one composed page until the text or the page range
 * runs out. Setups come from narrow, which fixes the row width and page length with no margin
 * blanks. The cases cover character widths, CR and LF handling, margin blanks with line numbers,
 * page ranges, two columns and a very large text.
 */
#include "print/pages.h"

#include <gtest/gtest.h>

#include <vector>

namespace zepta {
namespace {

// marginBlanks is zeroed so that rows hold only their text, unless a test sets blanks itself.
PageSetup narrow(int rowUnits = 10, int pageLines = 63) {
  PageSetup s;
  s.rowUnits = rowUnits;
  s.pageLines = pageLines;
  s.marginBlanks = 0;
  return s;
}

// Calls next until it returns nothing and copies every page out.
std::vector<ComposedPage> allPages(const QString& text, const PageSetup& setup) {
  std::vector<ComposedPage> pages;
  PageBuilder builder(text, setup);
  while (auto page = builder.next()) pages.push_back(*page);
  return pages;
}

TEST(PageBuilder, RowsBreakAtTheirWidthInHalfWidthUnits) {
  struct Case {
    const char* what;
    QString text;
    QStringList rows;
  };
  const Case cases[] = {
      {"short text without CR", QStringLiteral("abc"), {QStringLiteral("abc")}},
      {"twelve letters", QStringLiteral("abcdefghijkl"), {QStringLiteral("abcdefghij"), QStringLiteral("kl")}},
      {"five full-width characters fill a row", QStringLiteral("ＡＢＣＤＥＦ"), {QStringLiteral("ＡＢＣＤＥ"), QStringLiteral("Ｆ")}},
      {"a wide last character makes 11 units", QStringLiteral("123456789Ａx"), {QStringLiteral("123456789Ａ"), QStringLiteral("x")}},
      {"half-width katakana count one", QStringLiteral("ｱｲｳｴｵｶｷｸｹｺｻ"), {QStringLiteral("ｱｲｳｴｵｶｷｸｹｺ"), QStringLiteral("ｻ")}},
      {"Latin-1 letters count two", QStringLiteral("éééééé"), {QStringLiteral("ééééé"), QStringLiteral("é")}},
      {"CR ends a row, LF after it passed over", QStringLiteral("ab\r\ncd\re"), {QStringLiteral("ab"), QStringLiteral("cd"), QStringLiteral("e")}},
      {"a CR at the end leaves no empty row", QStringLiteral("ab\r"), {QStringLiteral("ab")}},
      {"a tab counts five and takes the next character", QStringLiteral("\tab\rcdefgh"), {QStringLiteral("\tab"), QStringLiteral("cdefgh")}},
      {"a character outside the basic plane is one wide character", QStringLiteral("123456789\U0001F600x"),
       {QStringLiteral("123456789\U0001F600"), QStringLiteral("x")}},
  };
  // Ten units a row: ASCII and half-width katakana count one unit, full-width and Latin-1 letters
  // count two, and a tab counts five. A wide character starting at unit 9 stays on its row, making
  // it 11 units long.
  for (const Case& c : cases) {
    const auto pages = allPages(c.text, narrow());
    ASSERT_EQ(pages.size(), 1u) << c.what;
    EXPECT_EQ(pages[0].rows, c.rows) << c.what;
  }
}

TEST(PageBuilder, MarginBlanksAndLineNumbersGoOnAcrossPages) {
  PageSetup s = narrow(10, 12);
  s.marginBlanks = 3;
  s.lineStep = 5;
  QString text;
  for (int i = 1; i <= 20; ++i) text += QStringLiteral("r%1\r").arg(i);
  const auto pages = allPages(text, s);
  ASSERT_EQ(pages.size(), 2u);
  // Each row starts with 3 blanks and a 7-character field. The field is right-aligned and filled
  // only every 5th row, so "5" and "10" sit against the text.
  EXPECT_EQ(pages[0].rows[0], QStringLiteral("          r1"));   // 3 blanks, a blank number field
  EXPECT_EQ(pages[0].rows[4], QStringLiteral("         5r5"));
  EXPECT_EQ(pages[0].rows[9], QStringLiteral("        10r10"));
  // The count of rows restarts on page 2, the numbers go on: its 5th row is 15.
  EXPECT_EQ(pages[1].rows[3], QStringLiteral("          r16"));
  EXPECT_EQ(pages[1].rows[4], QStringLiteral("        15r17"));
}

TEST(PageBuilder, PageRangeDiscardsEarlyPagesAndStopsAtTheLast) {
  // Two rows a page: page 3 holds rows 5 and 6, page 4 holds 7 and 8, and rows 9 to 11 are never
  // composed.
  PageSetup s = narrow(10, 2);
  s.firstPage = 3;
  s.lastPage = 4;
  const auto pages = allPages(QStringLiteral("1\r2\r3\r4\r5\r6\r7\r8\r9\r10\r11"), s);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].number, 3);
  EXPECT_EQ(pages[0].rows, (QStringList{QStringLiteral("5"), QStringLiteral("6")}));
  EXPECT_EQ(pages[1].rows, (QStringList{QStringLiteral("7"), QStringLiteral("8")}));
}

TEST(PageBuilder, AFirstPageBeyondTheTextPrintsNothing) {
  PageSetup s = narrow(10, 2);
  s.firstPage = 5;
  // Three rows make only 2 pages, so a first page of 5 yields no page at all.
  EXPECT_TRUE(allPages(QStringLiteral("1\r2\r3"), s).empty());
}

TEST(PageBuilder, TwoColumnsWithOneAndAHalfColumnsOfText) {
  PageSetup s = narrow(4, 4);
  s.twoColumns = true;
  s.marginBlanks = 2;
  const auto pages = allPages(QStringLiteral("a\rbb\rc\rd\re\rf"), s);
  ASSERT_EQ(pages.size(), 1u);
  const ComposedPage& p = pages[0];
  // A left row: margin, text, then (units - width + 4) blanks; the right
  // column ends early and the last rows keep only their left part.
  EXPECT_EQ(p.rows, (QStringList{QStringLiteral("  a       e"), QStringLiteral("  bb      f"),
                                 QStringLiteral("  c       "), QStringLiteral("  d       ")}));
  // The right column starts at index 10, which is 2 margin blanks plus 4 units plus 4 blanks. It
  // is -1 where a row has no right part.
  EXPECT_EQ(p.rightStart, (QList<qsizetype>{10, 10, -1, -1}));
}

TEST(PageBuilder, AHugeTextComesOutPageByPage) {
  QString text;
  // 100,000 rows, each narrower than the 84-unit width, at 63 rows a page give ceil 1,588 pages.
  for (int i = 0; i < 100000; ++i) text += QStringLiteral("row of text\r");
  PageBuilder builder(text, narrow(84, 63));
  int pages = 0;
  while (builder.next()) ++pages;
  EXPECT_EQ(pages, (100000 + 62) / 63);
}

}  // namespace
}  // namespace zepta
