/*
 * Tests ApplyDBSet, which reads a comma-separated DBSet string into DbSettings field by field and
 * returns a message for the first bad field, or nothing when all fields are good, and checks the
 * summary that DbSettings::line gives.
 */
#include "database/dbset.h"

#include <gtest/gtest.h>

namespace zepta {
namespace {

struct BadCase {
  const char* text;
  const char* message;
};

// Messages name the field by its number from 1: the third is a letter code, and the sixth, the
// column width, must lie in 1..10000; the last three symbols must differ from each other and may
// not be "[" or ",".
TEST(DbSetTest, FaultsNameTheirFieldOrClash) {
  const BadCase cases[] = {
      {"1,0,C,0,1,500,;,;,~", "AND , OR  Same"},
      {"1,0,C,0,1,500,;,|,,", " [ , ]  No Use"},
      {"1,0,C,0,1,500,;,|,;", "AND , NOT  Same"},
      {"1,0,C,0,1,500,;,|,|", "OR , NOT   Same"},
      {"1,0,C,0,1,500,[,|,~", " [ , ]  No Use"},
      {"1,0,X,0,1,500,;,|,~", "DBSet   Incorrect Set 3"},
      {"1,0,C", "DBSet   None ,  3"},
      {"1,0,C,0,1,0,;,|,~", "DBSet   Incorrect Set 6"},
      {"1,0,C,0,1,10001,;,|,~", "DBSet   Incorrect Set 6"},
      {"1,0,C,X,1,500,;,|,~", "DBSet   Incorrect Set 4"},
      {"1,0,C,0,1,500,,|,~", "DBSet   Incorrect Set 7"},
  };
  for (const BadCase& c : cases) {
    DbSettings s;
    EXPECT_EQ(ApplyDBSet(QString::fromLatin1(c.text), s).value_or(QStringLiteral("(none)")).toStdString(), c.message)
        << c.text;
  }
}

// Blanks around fields are skipped, and a symbol field longer than one character keeps only its
// first character ("AB" gives A).
TEST(DbSetTest, GoodStringSetsEveryFieldAndKeepsFirstSymbolCharacter) {
  DbSettings s;
  EXPECT_FALSE(ApplyDBSet(QStringLiteral(" 0, 1, S, CSV, 0, 10000, AB, |x, ! rest"), s));
  EXPECT_FALSE(s.changesAllowed);
  EXPECT_TRUE(s.preferOdbc);
  EXPECT_FALSE(s.clientCursor);
  EXPECT_EQ(s.copy, CopyTreatment::Csv);
  EXPECT_FALSE(s.confirmPaste);
  EXPECT_EQ(s.columnWidth, 10000);
  EXPECT_EQ(s.andSymbol, u'A');
  EXPECT_EQ(s.orSymbol, u'|');
  EXPECT_EQ(s.notSymbol, u'!');
  EXPECT_EQ(s.line(), QStringLiteral("ODBC      Server  CSV     A   |   !"));
}

// Fields are applied in order up to the first bad one; that field and every field after it keep
// their earlier values.
TEST(DbSetTest, FieldsAfterABadOneKeepTheirValues) {
  DbSettings s;
  s.columnWidth = 700;
  ASSERT_TRUE(ApplyDBSet(QStringLiteral("0,1,X,L,0,900,a,b,c"), s));
  EXPECT_FALSE(s.changesAllowed);   // before the bad field: applied
  EXPECT_TRUE(s.preferOdbc);
  EXPECT_TRUE(s.clientCursor);      // the bad field and the rest: unchanged
  EXPECT_EQ(s.copy, CopyTreatment::None);
  EXPECT_EQ(s.columnWidth, 700);
  EXPECT_EQ(s.andSymbol, u';');
}

}  // namespace
}  // namespace zepta
