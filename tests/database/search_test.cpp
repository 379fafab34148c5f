/*
 * Tests how typed search text becomes a parameterised Statement: CharacterSearch builds LIKE terms
 * over one field or all fields, and FieldSearch parses numbered, bracketed conditions. In both,
 * `sql` holds only quoted names and `?` placeholders, while `values` carries the typed text in
 * bind order. The Dialect checks cover the helpers the builders share: wildcard patterns,
 * bracket-name translation and the Postgres LIKE cast. The last test pins the exact failure text
 * for each malformed field-search input.
 */
#include "database/fieldtypes.h"
#include "database/search.h"
#include "support/dbfailure.h"

#include <gtest/gtest.h>

namespace zepta {
namespace {

// The dialect is default-constructed; every expectation below assumes it quotes names with double
// quotes.
const Dialect kSqlite;
const SearchSymbols kSymbols;
const QString kLike = QStringLiteral(" LIKE ? ESCAPE '\\'");

// Lets a braced list of name/type pairs be passed where a vector is expected.
std::vector<SearchField> fields(std::initializer_list<SearchField> list) { return list; }

using test::failure;

TEST(SearchTest, CharacterSearchChainsTermsWithNegationAndBindsThem) {
  const auto name = fields({{QStringLiteral("Name"), kTypeWVarChar}});
  // Field index 0 is "Name". In "abc;~x*", ';' joins terms with AND, '~' negates the next term and
  // '*' becomes '%', so the values bound are "abc" and "x%".
  const Statement st = CharacterSearch(kSqlite, QStringLiteral("T"), name, 0, QStringLiteral("abc;~x*"), kSymbols);
  EXPECT_EQ(st.sql, QStringLiteral("SELECT * FROM \"T\" WHERE ((\"Name\"") + kLike +
                        QStringLiteral(") AND ( NOT \"Name\"") + kLike + QStringLiteral("))"));
  EXPECT_EQ(st.values, (QVariantList{QStringLiteral("abc"), QStringLiteral("x%")}));
}

TEST(SearchTest, CharacterSearchOverAllFieldsLeavesBinaryFieldsOut) {
  const auto ab = fields({{QStringLiteral("A"), kTypeWVarChar}, {QStringLiteral("B"), kTypeLongBinary}});
  // Index -1 searches every field, and "a|b" gives two OR'd terms. Binary field B is dropped, so
  // each term tests only A.
  const Statement st = CharacterSearch(kSqlite, QStringLiteral("T"), ab, -1, QStringLiteral("a|b"), kSymbols);
  EXPECT_EQ(st.sql, QStringLiteral("SELECT * FROM \"T\" WHERE ((\"A\"") + kLike + QStringLiteral(") OR (\"A\"") + kLike +
                        QStringLiteral("))"));
  // Naming the binary field directly fails with its own message, and a list holding only binary
  // fields fails with another.
  EXPECT_EQ(failure([&] { CharacterSearch(kSqlite, QStringLiteral("T"), ab, 1, QStringLiteral("a"), kSymbols); }),
            QStringLiteral("BinaryData  No Search"));
  const auto binary = fields({{QStringLiteral("B"), kTypeLongBinary}});
  EXPECT_EQ(failure([&] { CharacterSearch(kSqlite, QStringLiteral("T"), binary, -1, QStringLiteral("a"), kSymbols); }),
            QStringLiteral("BinaryField Only"));
}

TEST(SearchTest, TypedTextNeverChangesTheStatement) {
  const auto name = fields({{QStringLiteral("Na\"me"), kTypeWVarChar}});
  const QString typed = QStringLiteral("O'Brien [x] 100%_\\");
  // A double quote inside a name is doubled within the quoted name. The typed text reaches only
  // `values`, where "100%_\" becomes "100\%\_\\".
  const Statement st = CharacterSearch(kSqlite, QStringLiteral("T]\"x"), name, 0, typed, kSymbols);
  EXPECT_FALSE(st.sql.contains(QStringLiteral("Brien")));
  EXPECT_TRUE(st.sql.startsWith(QStringLiteral("SELECT * FROM \"T]\"\"x\" WHERE ((\"Na\"\"me\"")));
  EXPECT_EQ(st.values, (QVariantList{QStringLiteral("O'Brien [x] 100\\%\\_\\\\")}));
}

TEST(SearchTest, JetWildcardsAndNamesAreTranslatedInOnePlace) {
  // '*' maps to '%' and '?' to '_'; a literal '%' is escaped.
  EXPECT_EQ(Dialect::pattern(QStringLiteral("a*b?c%")), QStringLiteral("a%b_c\\%"));
  // Bracketed names become double-quoted, but brackets inside a single-quoted literal or a
  // double-quoted name are left alone.
  EXPECT_EQ(kSqlite.translateNames(QStringLiteral("SELECT [a b] FROM [T] WHERE x = '[not]' AND \"[q]\" = 1")),
            QStringLiteral("SELECT \"a b\" FROM \"T\" WHERE x = '[not]' AND \"[q]\" = 1"));
  // The Postgres family casts the column to TEXT before LIKE, so non-text columns can be matched
  // by pattern.
  EXPECT_EQ(Dialect(Dialect::Family::Postgres).like(QStringLiteral("\"n\"")),
            QStringLiteral("CAST(\"n\" AS TEXT)") + kLike);
}

TEST(SearchTest, FieldSearchGroupsConditionsAndBindsValues) {
  const auto three = fields({{QStringLiteral("F1"), kTypeInt}, {QStringLiteral("F2"), kTypeInt}, {QStringLiteral("F3"), kTypeWVarChar}});
  // Field numbers count from 1 (2 is F2). ';' ANDs conditions inside one bracket and '|' ORs the
  // groups. Numbers bind as 64-bit integers (10LL), and quoted text containing '*' becomes the
  // LIKE pattern "x%".
  Statement st = FieldSearch(kSqlite, QStringLiteral("T"), three, QStringLiteral("2[>=10;<20]|3['x*']"), kSymbols);
  EXPECT_EQ(st.sql, QStringLiteral("SELECT * FROM \"T\" WHERE ( (( \"F2\" >= ? ) AND ( \"F2\" < ? )) OR (( \"F3\"") +
                        kLike + QStringLiteral(" )) )"));
  EXPECT_EQ(st.values, (QVariantList{10LL, 20LL, QStringLiteral("x%")}));

  // "B 1 AND 5" becomes BETWEEN and "N 2, 3" becomes NOT IN with one placeholder per item. '~'
  // before a field number wraps its group in NOT, and a doubled quote binds as one quote: "it's".
  st = FieldSearch(kSqlite, QStringLiteral("T"), three, QStringLiteral("1[B 1 AND 5;N 2, 3]|~3[='it''s']"), kSymbols);
  EXPECT_EQ(st.sql, QStringLiteral("SELECT * FROM \"T\" WHERE ( (( \"F1\" BETWEEN ? AND ? ) AND ( \"F1\" NOT IN (?, ?) )) "
                                   "OR ( NOT (( \"F3\" = ? ))) )"));
  EXPECT_EQ(st.values, (QVariantList{1LL, 5LL, 2LL, 3LL, QStringLiteral("it's")}));
}

TEST(SearchTest, FieldSearchFaults) {
  const auto three = fields({{QStringLiteral("F1"), kTypeInt}, {QStringLiteral("F2"), kTypeInt}, {QStringLiteral("F3"), kTypeInt}});
  // Each malformed input is paired with its exact message: a field number of 0 or past the field
  // count, a non-digit, a missing '[', an unknown operator, an unclosed ']', groups not joined by
  // ';' or '|', and BETWEEN without AND.
  const std::pair<const char*, const char*> cases[] = {
      {"0[=1]", "FieldNo.  Incorrect"},
      {"4[=1]", "FieldNo.  Incorrect"},
      {"x[=1]", "None FieldNo."},
      {"2=1", "~ or [None"},
      {"2[?1]", "None   Operator or  '  "},
      {"2[=1", "None ] "},
      {"2[=1][=2]", "] [   None AND( ; ) or None OR( | ) "},
      {"2[=1] 3[=2]", "] [   None AND( ; ) or None OR( | ) "},
      {"1[B 3]", "BETWEEN  None AND"},
  };
  // The input is streamed so a failing case names itself.
  for (const auto& [input, message] : cases)
    EXPECT_EQ(failure([&] { FieldSearch(kSqlite, QStringLiteral("T"), three, QString::fromUtf8(input), kSymbols); })
                  .toStdString(),
              message)
        << input;
}

}  // namespace
}  // namespace zepta
