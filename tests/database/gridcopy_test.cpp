/*
 * Tests the text forms of grid data: splitting pasted text into cells, column widths from factors,
 * CSV parsing and writing, the grid form of tabs and CR with its conversions to and from CSV,
 * column counts and column jobs, and adding and deleting CSV columns in a file through Source.
 * test::failure runs a call that fails and yields its message.
 */
#include "database/csvtext.h"
#include "database/gridcopy.h"
#include "database/source.h"
#include "support/dbfailure.h"
#include "support/files.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zepta {
namespace {

using test::failure;

// A row ends at CR LF, CR or LF; a line end at the very end adds no row, but an empty line before
// it does ("x\r\n\r\n" gives two rows), and empty text gives no rows.
TEST(GridPasteTest, RowsEndAtAnyLineEndAndCellsAtTabs) {
  const std::pair<const char*, std::vector<QStringList>> cases[] = {
      {"a\tb\r\nc\td\r\n", {{"a", "b"}, {"c", "d"}}},
      {"a\tb\rc\td", {{"a", "b"}, {"c", "d"}}},
      {"a\n\tx\n", {{"a"}, {"", "x"}}},
      {"x\r\n\r\n", {{"x"}, {""}}},
      {"", {}},
  };
  for (const auto& [text, rows] : cases) EXPECT_EQ(GridPasteCells(QString::fromLatin1(text)), rows) << text;
}

// Each factor multiplies the base width 500 with its sign dropped, and the result is held between
// 50 and 100000 (1000 gives 100000, 0.05 gives 50); factors split by "/" give one width each, and
// a blank one gives 50.
TEST(ColumnWidthTest, FactorsAndWidthsStayWithinTheirLimits) {
  const std::pair<const char*, std::vector<int>> cases[] = {
      {"2", {1000}},  {"-1.5", {750}},   {"0.05", {50}},   {"1000", {100000}},
      {"1/ /3", {500, 50, 1500}},        {"0.00004", {50}},
  };
  for (const auto& [input, widths] : cases) EXPECT_EQ(ColumnWidths(QString::fromLatin1(input), 500), widths) << input;
  // With base 10, factor 0.5 gives 10 rather than 5.
  EXPECT_EQ(ColumnWidths(QStringLiteral("0.5"), 10), std::vector<int>{10});   // the narrowest column
  EXPECT_EQ(failure([] { ColumnWidths(QStringLiteral("1/x"), 500); }), QStringLiteral("x  Number Incorrect"));
}

// A quoted field may hold commas, doubled quotes and line ends; text after the closing quote is
// joined on ("ab" then cd gives abcd), and a quote left open runs to the end of the text.
TEST(CsvTextTest, RowsAndFieldsAtTheirEdges) {
  const std::pair<const char*, CsvRows> cases[] = {
      {"a,b\r\n1,2", {{"a", "b"}, {"1", "2"}}},
      {"a,\n\n,b\r", {{"a", ""}, {""}, {"", "b"}}},
      {"\"x,\"\"y\"\"\r\nz\",w,", {{"x,\"y\"\r\nz", "w", ""}}},
      {"\"ab\"cd,\"\"\r\n\"open", {{"abcd", ""}, {"open"}}},
      {"", {}},
  };
  for (const auto& [text, rows] : cases) {
    EXPECT_EQ(ParseCsv(QString::fromLatin1(text)), rows) << text;
    if (!rows.empty()) {
      // Writing the parsed rows with CR LF and parsing again must give the same rows.
      EXPECT_EQ(ParseCsv(WriteCsv(rows, QStringLiteral("\r\n"))), rows) << text;
    }
  }
  // A field with a blank at an end is quoted.
  EXPECT_EQ(CsvField(QStringLiteral(" pad")), QStringLiteral("\" pad\""));
}

TEST(GridCopyTest, CopyTreatmentsAndTextMemoryForms) {
  const QString grid = GridCopyText({{QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("c"), QStringLiteral("d\r\ne")}});
  // In the grid form cells are split by tabs and rows by a lone CR, so the CR LF inside a cell
  // stays in the cell.
  EXPECT_EQ(grid, QStringLiteral("a\tb\rc\td\r\ne"));
  EXPECT_EQ(TreatCopy(grid, CopyTreatment::None), grid);
  // LineBreaks turns only the row CRs into CR LF; Csv gives CSV rows.
  EXPECT_EQ(TreatCopy(grid, CopyTreatment::LineBreaks), QStringLiteral("a\tb\r\nc\td\r\ne"));
  EXPECT_EQ(TreatCopy(grid, CopyTreatment::Csv), QStringLiteral("a,b\r\nc,d\r\ne"));
  EXPECT_EQ(GridToCsvForm(QStringLiteral("a\tb\rc\td\r\n\n")), QStringLiteral("a,b\r\nc,d\r\n"));
  EXPECT_EQ(CsvToGridForm(QStringLiteral("a,b\r\nc,d")), QStringLiteral("a\tb\rc\td"));
  // Cells that hold a comma, a quote or blanks at an end are quoted, and
  // come back whole.
  const std::pair<const char*, const char*> forms[] = {
      {"1,5\t\"q\"\r x\t\r", "\"1,5\",\"\"\"q\"\"\"\r\n\" x\",\r\n"},
      {"a\r\rb", "a\r\n\r\nb"},
      {"", ""},
  };
  // Each pair must convert both ways, so the quoting that GridToCsvForm adds is undone exactly by
  // CsvToGridForm.
  for (const auto& [grid, csv] : forms) {
    EXPECT_EQ(GridToCsvForm(QString::fromLatin1(grid)), QString::fromLatin1(csv)) << grid;
    EXPECT_EQ(CsvToGridForm(QString::fromLatin1(csv)), QString::fromLatin1(grid)) << csv;
  }
}

TEST(GridCopyTest, ColumnComputations) {
  // Each value gets the number of times it occurs in the list, and an empty value gets 0.
  EXPECT_EQ(CountEqualValues({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("x"), QString()}),
            (std::vector<int>{2, 1, 2, 0}));
  EXPECT_EQ(JoinValues({QStringLiteral("5"), QString()}), QStringLiteral("5  0  "));
  EXPECT_EQ(JoinValues({QStringLiteral("5")}), QStringLiteral("5"));

  // A job is "start,end,column,target"; E means the last row, here 4.
  ColumnJob job = ParseColumnJob(QStringLiteral("1,E,2,3"), 4, false);
  EXPECT_EQ(job.start, 1);
  EXPECT_EQ(job.end, 4);
  EXPECT_EQ(job.columns, std::vector<int>{2});
  EXPECT_EQ(job.target, 3);
  // A negative end counts back from the last row (4 - 1 gives 3), and an end past the last row is
  // held at 4.
  EXPECT_EQ(ParseColumnJob(QStringLiteral("2,-1,1,4"), 4, false).end, 3);
  EXPECT_EQ(ParseColumnJob(QStringLiteral("1,9,1,4"), 4, false).end, 4);
  // With the flag set, every field between the end and the last field is a source column, so "1,
  // 2, 1, 2, 5" gives columns 1 and 2 and target 5.
  job = ParseColumnJob(QStringLiteral("1, 2, 1, 2, 5"), 4, true);
  EXPECT_EQ(job.columns, (std::vector<int>{1, 2}));
  EXPECT_EQ(job.target, 5);
  const std::pair<const char*, const char*> bad[] = {
      {"1 2 3", "None [ , ] "}, {",E,1,2", ",   None Character"}, {"1,,1,2", ",    None Character"},
      {"1,E,1,", "None Character"}, {"1,E,1,2,3", "None [ , ]"}};
  // Each malformed job fails with the message paired with it.
  for (const auto& [input, message] : bad)
    EXPECT_EQ(failure([&] { ParseColumnJob(QString::fromLatin1(input), 4, false); }).toStdString(), message) << input;
}

TEST(GridCopyTest, CsvColumnsAreAddedAndDeletedAtEitherEnd) {
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath(QStringLiteral("t.csv"));
  test::write(path, "h1,h2\r\n1,\"x\r\ny\"\r\n");
  auto s = Source::Open(OpenRequest{path, 0, true, QString(), false});
  using End = Source::ColumnEnd;
  // Adding a column puts its name at the chosen end of the header and an empty field in each
  // record; the quoted field with a CR LF stays one field.
  s->addCsvColumn(QStringLiteral("id"), End::Front);
  EXPECT_EQ(test::readAll(path), QByteArray("id,h1,h2\r\n,1,\"x\r\ny\"\r\n"));
  s->addCsvColumn(QStringLiteral("last"), End::Rear);
  EXPECT_EQ(test::readAll(path), QByteArray("id,h1,h2,last\r\n,1,\"x\r\ny\",\r\n"));
  // Deleting needs the name of the column at that end, and adding refuses H1 while h1 exists.
  EXPECT_EQ(failure([&] { s->deleteCsvColumn(QStringLiteral("h2"), End::Rear); }), QStringLiteral("ColumnName  Incorrect"));
  EXPECT_EQ(failure([&] { s->addCsvColumn(QStringLiteral("H1"), End::Rear); }), QStringLiteral("ColumnName  Incorrect"));
  s->deleteCsvColumn(QStringLiteral("last"), End::Rear);
  s->deleteCsvColumn(QStringLiteral("id"), End::Front);
  EXPECT_EQ(test::readAll(path), QByteArray("h1,h2\r\n1,\"x\r\ny\"\r\n"));
  // The rebuilt table still takes edits by record.
  s->applyEdits(QStringLiteral("t.csv"), {{RecordEdit::Action::Change, {1}, QStringLiteral("h1"), 2}});
  EXPECT_EQ(test::readAll(path), QByteArray("h1,h2\r\n2,\"x\r\ny\"\r\n"));
}

}  // namespace
}  // namespace zepta
