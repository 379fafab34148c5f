// Pages of the calculation text.

#include "text/calctext.h"

#include <gtest/gtest.h>

using namespace zepta;

namespace {

struct Paged {
  Paged() { settings.TxtEx = 1000; }
  Settings settings;
  CalcText text{settings};
};

}  // namespace

TEST(CalcText, PageCounts) {
  Paged p;
  const struct {
    int length;
    int pageNo;
    int pageCount;
  } cases[] = {{0, -1, 1}, {1, 0, 1}, {1000, 0, 1}, {1001, 1, 2}, {2000, 1, 2}, {2001, 1, 3}};
  for (const auto& c : cases) {
    p.text.setWhole(QString(c.length, QLatin1Char('a')));
    EXPECT_EQ(p.text.PageNo, c.pageNo) << c.length;
    EXPECT_EQ(p.text.PageCount, c.pageCount) << c.length;
  }
}

TEST(CalcText, PagesEndAtLineEnds) {
  Paged p;
  // No line break near the boundary: cut exactly there.
  p.text.setWhole(QString(2500, QLatin1Char('x')));
  EXPECT_EQ(p.text.page.size(), 1000);
  // A CR LF pair straddling the boundary stays on the earlier page.
  QString t = QString(999, QLatin1Char('a')) + QStringLiteral("\r\n") + QString(1500, QLatin1Char('b'));
  p.text.setWhole(t);
  EXPECT_EQ(p.text.page.size(), 1001);
  EXPECT_TRUE(p.text.page.endsWith(QStringLiteral("\r\n")));
  EXPECT_EQ(p.text.RearShift, -1);
  p.text.PageNo = 2;
  p.text.Txt32KRc();
  EXPECT_TRUE(p.text.page.startsWith(QLatin1Char('b')));
  EXPECT_EQ(p.text.FrontText + p.text.page + p.text.RearText, t);
}

TEST(CalcText, EveryPageFoldsBackToTheWholeText) {
  Paged p;
  QString t;
  for (int i = 0; t.size() < 5200; ++i) t += QStringLiteral("line %1 of the text\r\n").arg(i);
  p.text.setWhole(t);
  for (int page = 1; page <= p.text.PageCount + 1; ++page) {
    p.text.PageNo = page;
    p.text.Txt32KRc();
    EXPECT_EQ(p.text.FrontText + p.text.page + p.text.RearText, t) << page;
    EXPECT_LE(p.text.page.size(), 1000 + 201) << page;   // a page starts up to 200 characters early
    EXPECT_EQ(p.text.FrontText.size(), 1000 * (p.text.PageNo - 1) - p.text.FrontShift) << page;
    EXPECT_TRUE(p.text.page.isEmpty() || p.text.page.endsWith(QStringLiteral("\r\n")) || p.text.PageNo == p.text.PageCount)
        << page;
  }
  EXPECT_EQ(p.text.PageNo, p.text.PageCount);   // a page beyond the last shows the last
  // An edit on a page folds into the whole text.
  p.text.PageNo = 3;
  p.text.Txt32KRc();
  p.text.page.prepend(QStringLiteral("NEW"));
  p.text.fold();
  EXPECT_EQ(p.text.WholeText.size(), t.size() + 3);
}

TEST(CalcText, PositionsAcrossPages) {
  Paged p;
  QString t;
  for (int i = 0; t.size() < 3500; ++i) t += QStringLiteral("%1\r\n").arg(i, 6, 10, QLatin1Char('0'));
  p.text.setWhole(t);
  for (qsizetype pos : {qsizetype(1), qsizetype(999), qsizetype(1000), qsizetype(1001), qsizetype(2500), t.size()}) {
    const qsizetype caret = p.text.bringIntoView(pos);
    EXPECT_EQ(p.text.wholePosition(caret + 1), pos) << pos;
    EXPECT_EQ(p.text.page[caret], t[pos - 1]) << pos;
  }
}
