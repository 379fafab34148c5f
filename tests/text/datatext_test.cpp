#include "text/datatext.h"

#include <gtest/gtest.h>

using namespace zepta;

TEST(DataTextBox, CutsAtALineEndBeforeTheCapacity) {
  Settings s;
  s.TxtEx = 1000;
  DataTextBox d(s);
  d.setDataText(QString(1050, QLatin1Char('a')));
  EXPECT_EQ(d.box.size(), 1000);   // no line end near the boundary: cut exactly there
  EXPECT_EQ(d.DataOvf.size(), 50);

  QString text(1050, QLatin1Char('b'));
  text[990 - 1] = QLatin1Char('\r');   // a CR at position TxtEx - 10
  d.setDataText(text);
  EXPECT_EQ(d.box.size(), 989);
  EXPECT_TRUE(d.DataOvf.startsWith(QLatin1Char('\r')));
  EXPECT_EQ(d.wholeText(), text);

  text[700 - 1] = QLatin1Char('\r');   // a CR further back than 200 characters does not count
  text[990 - 1] = QLatin1Char('b');
  d.setDataText(text);
  EXPECT_EQ(d.box.size(), 1000);

  d.setDataText(QStringLiteral("short"));
  EXPECT_EQ(d.box, "short");
  EXPECT_TRUE(d.DataOvf.isEmpty());
}
