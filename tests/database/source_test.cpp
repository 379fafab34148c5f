/*
 * Tests for opening data files through Source with open(), which hands Source::Open a path, a kind
 * and whether changes are allowed. The files covered are SQLite databases made by the Qt SQLite
 * driver, CSV text, hand-built dBase tables, generated workbooks and deliberately damaged or fake
 * files. For each file the tests check the listing of tables, fields and keys, searches, row edits
 * and structure edits. They also check that a refused operation leaves the file and its table as
 * they were, comparing message text from failure() and the bytes on disk. The last tests run the
 * program itself through runZepta and compare its exit status, standard output and standard error.
 */
#include "base/codepage.h"
#include "database/fieldtypes.h"
#include "database/source.h"
#include "support/dbfailure.h"
#include "support/files.h"
#include "support/smalldisk.h"
#include "xlsfixture.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zepta {
namespace {

using test::failure;

// All rows of a statement as text, one string per row, values joined by "|".
QStringList rowsOf(QSqlQuery q, int skip = 0) {
  // Columns before index skip are left out of every row; values are turned to text with CellText,
  // so a blob comes out as hex such as 00FF.
  QStringList out;
  while (q.next()) {
    QStringList row;
    for (int i = skip; i < q.record().count(); ++i) row << CellText(q.value(i));
    out << row.join(u'|');
  }
  return out;
}

std::unique_ptr<Source> open(const QString& path, bool changes = true, int kind = 0) {
  // kind 0 is what every non-dBase case here passes; changes set to false gives the read-only
  // sources the tests expect to refuse edits.
  return Source::Open(OpenRequest{path, kind, changes, QString(), false});
}

// Each test gets its own QTemporaryDir, so files such as list.csv or people.db never carry over
// from one test to the next.
class SourceTest : public testing::Test {
 protected:
  // Resolves a bare file name inside this test's temporary directory; nothing is created by the
  // call.
  QString file(const QString& name) const { return QDir(dir_.path()).filePath(name); }

  // An SQLite file made with the sqlite driver itself.
  QString makeSqlite() {
    // The rows are chosen so that a quote, brackets or percent sign handled as a wildcard would
    // match too much: row 2 shares row 1's text but continues past 100, and row 3 puts X and x
    // where row 1 has the quote, brackets and percent.
    const QString path = file(QStringLiteral("people.db"));
    {
      // A named connection keeps this setup apart from any default connection the code under test
      // may use.
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("maker"));
      db.setDatabaseName(path);
      EXPECT_TRUE(db.open());
      QSqlQuery q(db);
      for (const char* sql : {
               "CREATE TABLE people (id INTEGER PRIMARY KEY, name TEXT NOT NULL, score REAL, pic BLOB)",
               "CREATE TABLE orders (no INTEGER, person INTEGER REFERENCES people(id))",
               "CREATE VIEW good AS SELECT name FROM people WHERE score > 50",
               "INSERT INTO people VALUES (1, 'O''Brien [x] 100%', 75.5, x'00FF')",
               "INSERT INTO people VALUES (2, 'O''Brien [x] 1000', 40, NULL)",
               "INSERT INTO people VALUES (3, 'OXBrien x 100x', 60, NULL)",
               "INSERT INTO people VALUES (4, 'Smith', 90, NULL)",
           })
        EXPECT_TRUE(q.exec(QString::fromLatin1(sql))) << sql << q.lastError().text().toStdString();
    }
    // Only runs after the inner block has destroyed db and q; Qt warns about removing a connection
    // that is still in use otherwise.
    QSqlDatabase::removeDatabase(QStringLiteral("maker"));
    return path;
  }

  QTemporaryDir dir_;
};

// The file is given as SQLite but the expected connection string names the Paradox driver, which
// shows that .db files are reported under that driver.
TEST_F(SourceTest, SqliteListsTablesFieldsTypesAndKeys) {
  auto s = open(makeSqlite());
  EXPECT_EQ(s->kind(), kKindDb);
  std::vector<QString> tables;
  for (const TableInfo& t : s->tables()) tables.push_back(t.name + QLatin1Char(' ') + t.type);
  EXPECT_EQ(tables, (std::vector<QString>{QStringLiteral("people TABLE"), QStringLiteral("orders TABLE"),
                                          QStringLiteral("good VIEW")}));
  std::vector<std::pair<QString, int>> fields;
  for (const FieldInfo& f : s->fields(QStringLiteral("people"))) fields.emplace_back(f.name, f.type);
  EXPECT_EQ(fields, (std::vector<std::pair<QString, int>>{{QStringLiteral("id"), kTypeInt},
                                                          {QStringLiteral("name"), kTypeWVarChar},
                                                          {QStringLiteral("score"), kTypeDouble},
                                                          {QStringLiteral("pic"), kTypeLongBinary}}));
  const auto keys = s->keys(QStringLiteral("orders"));
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].type, QStringLiteral("FOREIGN KEY"));
  EXPECT_EQ(keys[0].column, QStringLiteral("person"));
  // For people the first key reported is the id primary key.
  EXPECT_EQ(s->keys(QStringLiteral("people"))[0].column, QStringLiteral("id"));
  EXPECT_EQ(s->connectionString(),
            QStringLiteral("Provider=MSDASQL;DRIVER={Microsoft Paradox Driver (*.db )};DATABASE=") + s->path());
}

TEST_F(SourceTest, SearchTextWithQuotesBracketsAndPercentFindsItself) {
  auto s = open(makeSqlite());
  const std::vector<SearchField> fields{{QStringLiteral("id"), kTypeInt}, {QStringLiteral("name"), kTypeWVarChar},
                                        {QStringLiteral("score"), kTypeDouble}, {QStringLiteral("pic"), kTypeLongBinary}};
  // The index 1 picks fields[1], name, for the search; the text must match only itself, so none of
  // its quote, brackets or percent sign may act as a wildcard.
  const Statement st =
      CharacterSearch(s->dialect(), QStringLiteral("people"), fields, 1, QStringLiteral("O'Brien [x] 100%"), {});
  EXPECT_EQ(rowsOf(s->select(st)), QStringList{QStringLiteral("1|O'Brien [x] 100%|75.5|00FF")});
  // count runs the same statement as select and must agree with it.
  EXPECT_EQ(s->count(st), 1);
  // The typed wildcards still work; a NOT term and an OR term on every field.
  EXPECT_EQ(rowsOf(s->select(CharacterSearch(s->dialect(), QStringLiteral("people"), fields, -1,
                                             QStringLiteral("O*;~*%|smi?h"), {}))),
            (QStringList{QStringLiteral("2|O'Brien [x] 1000|40|"), QStringLiteral("3|OXBrien x 100x|60|"),
                         QStringLiteral("4|Smith|90|")}));
  // Field 3, counted from 1, is score: 75.5 and 60 fall in [50, 80), while 40 and 90 are out, so
  // rows 1 and 3 remain.
  EXPECT_EQ(rowsOf(s->select(FieldSearch(s->dialect(), QStringLiteral("people"), fields,
                                         QStringLiteral("3[>=50;<80]"), {}))),
            (QStringList{QStringLiteral("1|O'Brien [x] 100%|75.5|00FF"), QStringLiteral("3|OXBrien x 100x|60|")}));
}

TEST_F(SourceTest, FilesThatCannotBeOpenedAreRefusedWithTheirMessage) {
  // The file has a .db name but holds only text, so opening it must fail on its content rather
  // than its extension.
  test::write(file(QStringLiteral("fake.db")), "not a database at all");
  test::write(file(QStringLiteral("a.ini")), "[x]");
  test::write(file(QStringLiteral("a.xls")), "not a workbook");
  // No Access file can be made here: the path is tried up to the mdbtools
  // ODBC driver, which refuses a file that is not one.
  test::write(file(QStringLiteral("fake.mdb")), "not an access file");
  // missing.csv is never written, so that case reaches the message for a file that is not there.
  const std::pair<QString, const char*> cases[] = {
      {file(QStringLiteral("fake.mdb")), "Unable to connect"},
      {file(QStringLiteral("fake.db")), "Non Process File"},
      {file(QStringLiteral("a.ini")), "Non Process File"},
      {file(QStringLiteral("a.xls")), "Non Process File  (XLS"},
      {file(QStringLiteral("missing.csv")), "None File"},
  };
  // Each message only has to appear in the failure text, so anything added before or after it
  // still passes.
  for (const auto& [path, message] : cases)
    EXPECT_TRUE(failure([&] { open(path); }).contains(QString::fromLatin1(message))) << path.toStdString();
}

TEST_F(SourceTest, EditsOfOneActionAreKeptTogetherOrNotAtAll) {
  auto s = open(makeSqlite());
  using A = RecordEdit::Action;
  const QString people = QStringLiteral("people");
  // Three actions in one call: id 4 is renamed, a new row is added with only name set, and id 2 is
  // deleted. Read back by id, this gives ids 1, 3, 4 and the new row last.
  s->applyEdits(people, {{A::Change, {4}, QStringLiteral("name"), QStringLiteral("Jones")},
                         {A::Add, {}, QStringLiteral("name"), QStringLiteral("New")},
                         {A::Delete, {2}, {}, {}}});
  EXPECT_EQ(rowsOf(s->select({QStringLiteral("SELECT name FROM people ORDER BY id"), {}})),
            (QStringList{QStringLiteral("O'Brien [x] 100%"), QStringLiteral("OXBrien x 100x"),
                         QStringLiteral("Jones"), QStringLiteral("New")}));
  // The second edit breaks NOT NULL: the first is taken back.
  const QString message = failure([&] {
    // The change to id 1 succeeds on its own, so it is only undone if the batch is rolled back as
    // a whole.
    s->applyEdits(people, {{A::Change, {1}, QStringLiteral("name"), QStringLiteral("Kept?")},
                           {A::Change, {3}, QStringLiteral("name"), QVariant()}});
  });
  EXPECT_TRUE(message.contains(QStringLiteral("NOT NULL"))) << message.toStdString();
  // Row 1 still has its old name, so the failing batch did not keep its first change.
  EXPECT_EQ(rowsOf(s->select({QStringLiteral("SELECT name FROM people WHERE id = 1"), {}})),
            QStringList{QStringLiteral("O'Brien [x] 100%")});
}

TEST_F(SourceTest, ReadOnlySourcesRefuseEdits) {
  const QString db = makeSqlite();
  auto locked = open(db, false);
  const std::vector<RecordEdit> edit{{RecordEdit::Action::Add, {}, QStringLiteral("name"), QStringLiteral("x")}};
  // The source itself refuses the edit with its own message, before anything reaches the file.
  EXPECT_EQ(failure([&] { locked->applyEdits(QStringLiteral("people"), edit); }), QStringLiteral("DataChange Set"));
  // A statement typed against a locked file is refused by the file itself.
  EXPECT_NE(failure([&] { locked->execute(QStringLiteral("DELETE FROM people")); }), QStringLiteral("(no error)"));
  // A new source that allows changes still finds all four rows, so neither refused call changed
  // the file.
  EXPECT_EQ(open(db)->count({QStringLiteral("SELECT * FROM people"), {}}), 4);
}

std::vector<QString> fieldNames(const Source& s, const QString& table) {
  std::vector<QString> out;
  for (const FieldInfo& f : s.fields(table)) out.push_back(f.name);
  return out;
}

// Every refused call below names its table or column with text that would run a second statement
// if it were pasted into SQL unchecked.
TEST_F(SourceTest, StructureEditsQuoteNamesAndRefuseTypesThatAreNotTypes) {
  auto s = open(makeSqlite());
  const QString people = QStringLiteral("people"), odd = QStringLiteral("it's [odd]");
  // The name holds a quote and brackets, and it has to survive being quoted as an identifier.
  s->addColumn(people, odd, QStringLiteral("VARCHAR(20)"));
  // Outer brackets are removed from the name that is stored, so the field reads back as price tag.
  s->addColumn(people, QStringLiteral("[price tag]"), QStringLiteral("NUMERIC(8, 2)"));
  EXPECT_EQ(fieldNames(*s, people).back(), QStringLiteral("price tag"));
  const std::pair<std::function<void()>, const char*> refused[] = {
      {[&] { s->addColumn(people, QStringLiteral("x"), QStringLiteral("TEXT); DROP TABLE orders; --")); },
       "TEXT); DROP TABLE orders; --  DataType  Incorrect"},
      {[&] { s->addColumn(people, QStringLiteral("x"), QString()); }, "Non DataType"},
      {[&] { s->addColumn(people, QStringLiteral(" "), QStringLiteral("TEXT")); }, "not real ColumnName"},
      {[&] { s->addTable(QStringLiteral("t (\"a\" TEXT)")); }, "\"a\"  Name  Incorrect"},
      {[&] { s->deleteColumn(people, QStringLiteral("nothing")); }, "nothing  ColumnName  Incorrect"},
      {[&] { s->addTable(QStringLiteral("t (a TEXT DEFAULT (1); DROP TABLE people)")); }, "DataType  Incorrect"},
      {[&] { s->addTable(QStringLiteral("t a TEXT")); }, "TableName （ColumnName1 DataType ， ColumnName2 DataType）"},
      {[&] { s->addRows(people, QStringLiteral("pic"), 1, 2); }, "DataType [Integer(2B,4B), RealNumber(8B), Text(1--255B)]"},
      {[&] { s->addRows(people, QStringLiteral("id"), 1, 0); }, "0 < N"},
      {[&] { s->setPrimaryKey(QStringLiteral("orders"), QStringLiteral("pk"), QStringLiteral("no")); },
       "SQLite  Key  Set on TableAdd  ( PRIMARY KEY , REFERENCES )"},
      {[&] { s->setForeignKey(QStringLiteral("orders"), QStringLiteral("no"), QStringLiteral("fk, people")); }, "None [ , ]"},
  };
  // failure(edit) is called a second time only to print the message if the check fails; the call
  // is refused both times, so running it again changes nothing.
  for (const auto& [edit, message] : refused)
    EXPECT_TRUE(failure(edit).endsWith(QString::fromUtf8(message))) << failure(edit).toStdString();
  // Still three tables, so the DROP TABLE hidden in the refused texts did not run.
  EXPECT_EQ(s->tables().size(), 3u);

  s->deleteColumn(people, odd);
  // Four original columns plus the two added make six; deleting the odd one leaves 5.
  EXPECT_EQ(fieldNames(*s, people).size(), 5u);
  // addTable returns the name without its brackets, and that name is used as is in the calls
  // below.
  EXPECT_EQ(s->addTable(QStringLiteral("[new one] (id INTEGER PRIMARY KEY, [a b] VARCHAR(5), n INTEGER)")),
            QStringLiteral("new one"));
  // Judging by the rows expected below, the arguments are a start value and a row count. Starting
  // at 5 for 3 rows fills "a b" with 5, 6 and 7 in new rows 1 to 3.
  s->addRows(QStringLiteral("new one"), QStringLiteral("a b"), 5, 3);
  // Starting at -1 for 2 rows gives -1 and 0 in new rows 4 and 5; "a b" is left empty in them.
  s->addRows(QStringLiteral("new one"), QStringLiteral("n"), -1, 2);
  // The brackets are turned into double quotes, which SQLite takes as identifier quotes.
  EXPECT_EQ(rowsOf(s->select({QStringLiteral("SELECT * FROM [new one] ORDER BY id").replace(u'[', u'"').replace(u']', u'"'), {}})),
            (QStringList{QStringLiteral("1|5|"), QStringLiteral("2|6|"), QStringLiteral("3|7|"), QStringLiteral("4||-1"),
                         QStringLiteral("5||0")}));
  // A numbered row that breaks the key takes the rows before it back.
  s->addRows(QStringLiteral("new one"), QStringLiteral("id"), 9, 2);
  // Starting at 6 for 5 rows would give ids 6 to 10, but 9 is taken already; 6, 7 and 8 are taken
  // back with it.
  EXPECT_NE(failure([&] { s->addRows(QStringLiteral("new one"), QStringLiteral("id"), 6, 5); }),
            QStringLiteral("(no error)"));
  // 5 rows, plus 9 and 10, make 7; none of the failed batch remains.
  EXPECT_EQ(s->count({QStringLiteral("SELECT * FROM \"new one\""), {}}), 7);
  // The view is deleted before orders, and the remaining tables keep their listing order.
  s->deleteView(QStringLiteral("good"));
  s->deleteTable(QStringLiteral("orders"));
  std::vector<QString> tables;
  for (const TableInfo& t : s->tables()) tables.push_back(t.name);
  EXPECT_EQ(tables, (std::vector<QString>{QStringLiteral("people"), QStringLiteral("new one")}));
}

TEST_F(SourceTest, TablesCopyFromOtherSourcesAndReadOnlySourcesRefuseStructureEdits) {
  const QString csv = file(QStringLiteral("list.csv"));
  // The quoted "a, b" checks that a comma inside quotes stays part of one value when the table is
  // copied.
  test::write(csv, "name,n\r\n\"a, b\",1\r\nc,2.5\r\n");
  const QString db = makeSqlite();
  auto from = open(csv, false);
  auto s = open(db);
  // The CSV source's only table takes the file's name, list.csv.
  s->copyTable(QStringLiteral("copied"), *from, QStringLiteral("list.csv"));
  // Copying from the same source keeps the blob of row 1, so one row of the copy has pic set.
  s->copyTable(QStringLiteral("people 2"), *s, QStringLiteral("people"));
  EXPECT_EQ(rowsOf(s->select({QStringLiteral("SELECT * FROM copied"), {}})),
            (QStringList{QStringLiteral("a, b|1"), QStringLiteral("c|2.5")}));
  EXPECT_EQ(s->count({QStringLiteral("SELECT * FROM \"people 2\" WHERE pic IS NOT NULL"), {}}), 1);
  // A name taken already: nothing is made.
  EXPECT_NE(failure([&] { s->copyTable(QStringLiteral("copied"), *from, QStringLiteral("list.csv")); }),
            QStringLiteral("(no error)"));
  // Still 2 rows, so the refused copy neither replaced nor added to the existing table.
  EXPECT_EQ(s->count({QStringLiteral("SELECT * FROM copied"), {}}), 2);

  auto locked = open(db, false);
  EXPECT_EQ(failure([&] { locked->addTable(QStringLiteral("t (a TEXT)")); }), QStringLiteral("DataChange Set"));
  EXPECT_EQ(failure([&] { locked->deleteTable(QStringLiteral("people")); }), QStringLiteral("DataChange Set"));
  EXPECT_EQ(failure([&] { from->addColumn(QStringLiteral("list.csv"), QStringLiteral("x"), QStringLiteral("TEXT")); }),
            QStringLiteral("DataChange Set"));
  // The CSV source here allows changes, but it holds one table only, so a copied table has nowhere
  // to go.
  EXPECT_EQ(failure([&] { open(csv)->copyTable(QStringLiteral("x"), *s, QStringLiteral("people")); }),
            QStringLiteral("CSV File  One Table Only"));
  // None of the refused calls above wrote to the CSV file; its bytes are the ones written at the
  // start.
  EXPECT_EQ(test::readAll(csv), QByteArray("name,n\r\n\"a, b\",1\r\nc,2.5\r\n"));
  // A CSV file's own columns are added and deleted in the file.
  auto editable = open(csv);
  editable->addColumn(QStringLiteral("list.csv"), QStringLiteral("note"), QStringLiteral("TEXT"));
  editable->deleteColumn(QStringLiteral("list.csv"), QStringLiteral("name"));
  // Deleting name and adding note rewrites every line; the new column is empty in each old row.
  EXPECT_EQ(test::readAll(csv), QByteArray("n,note\r\n1,\r\n2.5,\r\n"));
}

TEST_F(SourceTest, CsvKeepsQuotesLineBreaksAndWindows31JThroughAnEdit) {
  const QString path = file(QStringLiteral("list.csv"));
  // One value holds a comma, one a CRLF inside quotes and one doubled quotes; all three must
  // survive reading and writing back.
  const QString text = QStringLiteral("name,note,n\r\n\"山田, 太郎\",\"line1\r\nline2\",7\r\nplain,\"say \"\"hi\"\"\",12\r\n");
  // The file is written through ToAnsi, and the expected failure below names Windows-31J as the
  // encoding in use.
  test::write(path, ToAnsi(text));
  auto s = open(path);
  const QString table = QStringLiteral("list.csv");
  ASSERT_EQ(s->tables().size(), 1u);
  EXPECT_EQ(s->tables()[0].name, table);
  // Column n holds only 7 and 12, so it is typed as a whole number.
  EXPECT_EQ(s->fields(table)[2].type, kTypeBigInt);
  EXPECT_EQ(rowsOf(s->select({QStringLiteral("SELECT * FROM [list.csv]").replace(u'[', u'"').replace(u']', u'"'), {}})),
            (QStringList{QStringLiteral("山田, 太郎|line1\r\nline2|7"), QStringLiteral("plain|say \"hi\"|12")}));
  // Numbers compare as numbers: 7 < 10 although "7" > "10".
  const std::vector<SearchField> fields{{QStringLiteral("name"), kTypeWVarChar}, {QStringLiteral("note"), kTypeWVarChar},
                                        {QStringLiteral("n"), kTypeBigInt}};
  // Field 3 is n: only 7 is below 10, since 12 is not, which gives a count of 1.
  EXPECT_EQ(s->count(FieldSearch(s->dialect(), table, fields, QStringLiteral("3[<10]"), {})), 1);

  // Row 2 gets a new name, and the added row has only note set. Because that note holds a comma,
  // it has to be quoted when the file is written.
  s->applyEdits(table, {{RecordEdit::Action::Change, {2}, QStringLiteral("name"), QStringLiteral("鈴木")},
                        {RecordEdit::Action::Add, {}, QStringLiteral("note"), QStringLiteral("a,b")}});
  // The untouched first row keeps its quoting and line break, and the added row's empty name and n
  // come out as empty fields.
  EXPECT_EQ(FromAnsi(test::readAll(path)),
            QStringLiteral("name,note,n\r\n\"山田, 太郎\",\"line1\r\nline2\",7\r\n鈴木,\"say \"\"hi\"\"\",12\r\n,\"a,b\",\r\n"));
  // A character Windows-31J cannot hold is refused, and nothing changes.
  const QByteArray before = test::readAll(path);
  EXPECT_EQ(failure([&] {
              s->applyEdits(table, {{RecordEdit::Action::Change, {1}, QStringLiteral("name"), QStringLiteral("😀")}});
            }),
            QStringLiteral("Windows-31J  None Character"));
  // The refused edit wrote nothing at all: the file is byte for byte what it was before.
  EXPECT_EQ(test::readAll(path), before);
}

TEST_F(SourceTest, CsvEditThatCannotBeWrittenLeavesFileAndTableUnharmed) {
  // The value added below is 5000 characters, more than the 4096 this disk is given, so the write
  // must fail part way.
  test::SmallDisk disk(4096);
  const QString path = disk.path(QStringLiteral("small.csv"));
  QByteArray original = "a,b\r\n";
  // Rows 0 to 9 take 7 bytes each and rows 10 to 99 take 8, so with the 5-byte header the file is
  // 795 bytes.
  for (int i = 0; i < 100; ++i) original += QByteArray::number(i) + ",row\r\n";
  test::write(path, original);
  auto s = open(path);
  const QString message = failure([&] {
    s->applyEdits(QStringLiteral("small.csv"),
                  {{RecordEdit::Action::Add, {}, QStringLiteral("b"), QString(5000, u'x')}});
  });
  EXPECT_TRUE(message.startsWith(QStringLiteral("File  Write Error"))) << message.toStdString();
  // The failed write must not leave the file cut short or half rewritten.
  EXPECT_EQ(test::readAll(path), original);
  // The table held in the source also went back to its 100 rows, not just the file.
  EXPECT_EQ(s->count({QStringLiteral("SELECT * FROM \"small.csv\""), {}}), 100);
}

struct ZeptaRun {
  int status;
  QString out, err;
};

// Runs the built program, whose path ZEPTA_EXE supplies, with up to 60 seconds to finish. Both
// output streams are read as UTF-8.
ZeptaRun runZepta(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral(ZEPTA_EXE), args);
  EXPECT_TRUE(p.waitForFinished(60000));
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// A dBase III table written from the format: a 32-byte header, one 32-byte
// descriptor per field, 0x0D, then the records with their deleted flag.
QByteArray makeDbf() {
  struct Field {
    const char* name;
    char type;
    int length, decimals;
  };
  const Field fields[] = {{"NAME", 'C', 10, 0}, {"QTY", 'N', 5, 0}, {"PRICE", 'N', 8, 2}, {"OK", 'L', 1, 0},
                          {"DAY", 'D', 8, 0}};
  // The deleted flag, then each field: texts left-aligned, numbers right-aligned.
  const std::vector<std::vector<const char*>> records = {{" ", "Apple", "3", "1.50", "T", "20240131"},
                                                         {"*", "Gone", "1", "0.00", "F", "20240101"},
                                                         {" ", "梨", "12", "10.25", "?", ""}};
  // The deleted flag plus the five widths, 10, 5, 8, 1 and 8, make 33 bytes.
  const int recordLength = 1 + 10 + 5 + 8 + 1 + 8;
  // One 32-byte descriptor per field plus the 0x0D end mark: 32 + 160 + 1 = 193.
  const int headerLength = 32 + 32 * 5 + 1;
  QByteArray b(32, '\0');
  b[0] = 0x03;
  // The record count: three records, one of which is flagged deleted.
  b[4] = 3;
  // The header length is stored low byte first; here 193 fits in the low byte and the high byte is
  // 0.
  b[8] = static_cast<char>(headerLength & 0xFF);
  b[9] = static_cast<char>(headerLength >> 8);
  b[10] = static_cast<char>(recordLength);
  for (const Field& f : fields) {
    QByteArray d(32, '\0');
    d.replace(0, static_cast<qsizetype>(strlen(f.name)), f.name);
    d[11] = f.type;
    // Only the name, type, width and decimals are set; every other byte of the descriptor stays
    // zero.
    d[16] = static_cast<char>(f.length);
    d[17] = static_cast<char>(f.decimals);
    b += d;
  }
  b += '\x0D';
  for (const auto& r : records) {
    b += r[0];
    for (size_t i = 0; i < std::size(fields); ++i) {
      const QByteArray v = ToAnsi(QString::fromUtf8(r[i + 1]));
      // The pad is worked out from the encoded bytes rather than characters, so a character that
      // takes more than one byte leaves less padding.
      const QByteArray pad(fields[i].length - v.size(), ' ');
      b += fields[i].type == 'N' ? pad + v : v + pad;
    }
  }
  // Written after the last record, following the records' 33 bytes each.
  b += '\x1A';
  return b;
}

TEST_F(SourceTest, DbfReaderReadsFieldsAndSkipsDeletedRecords) {
  const QString path = file(QStringLiteral("stock.dbf"));
  test::write(path, makeDbf());
  // dBase must be asked for by its kind; the other tests pass 0.
  auto s = open(path, true, kKindDBase);
  ASSERT_EQ(s->tables().size(), 1u);
  EXPECT_EQ(s->tables()[0].name, QStringLiteral("stock"));
  std::vector<std::pair<QString, int>> fields;
  for (const FieldInfo& f : s->fields(QStringLiteral("stock"))) fields.emplace_back(f.name, f.type);
  EXPECT_EQ(fields, (std::vector<std::pair<QString, int>>{{QStringLiteral("NAME"), kTypeChar},
                                                          {QStringLiteral("QTY"), kTypeInt},
                                                          {QStringLiteral("PRICE"), kTypeNumeric},
                                                          {QStringLiteral("OK"), kTypeBool},
                                                          {QStringLiteral("DAY"), kTypeDate}}));
  // The * record is skipped. The stored text is turned into typed values: 1.50 becomes 1.5, T
  // becomes 1, ? and the blank date become empty, and 20240131 becomes a date.
  EXPECT_EQ(rowsOf(s->select({QStringLiteral("SELECT * FROM stock"), {}})),
            (QStringList{QStringLiteral("Apple|3|1.5|1|2024-01-31"), QStringLiteral("梨|12|10.25||")}));
  // The file is refused for changes even though this source was opened with changes allowed.
  EXPECT_EQ(failure([&] { s->applyEdits(QStringLiteral("stock"), {{RecordEdit::Action::Delete, {1}, {}, {}}}); }),
            QStringLiteral("Data   No Change File"));
  EXPECT_EQ(failure([&] { s->execute(QStringLiteral("DELETE FROM stock")); }), QStringLiteral("Data   No Change File"));
  EXPECT_EQ(s->count({QStringLiteral("SELECT * FROM stock"), {}}), 2);
  EXPECT_EQ(s->connectionString(),
            QStringLiteral("Provider=MSDASQL;DRIVER={Microsoft dBase Driver (*.dbf)};DATABASE=") + s->path());

  QByteArray cut = makeDbf();
  // 5 is far below the 33 bytes the five fields take, so the header contradicts itself.
  cut[10] = 5;   // a record length that the fields do not add up to
  test::write(path, cut);
  EXPECT_EQ(failure([&] { open(path); }), QStringLiteral("Non Process File  (DBF Header)"));
}

// Fields of no width add up to any record length and would make every
// byte of the file a record of thousands of values: such a header is refused.
TEST_F(SourceTest, DbfHeaderWithFieldsOfNoWidthIsRefused) {
  // Every descriptor leaves its width at zero. The fields then add up to 0, never to the record
  // length of 1, and each of the 100 one-byte records would otherwise be read as 1900 values.
  constexpr int kFields = 1900, kRecords = 100, kRecordLength = 1;
  // 32 + 32 × 1900 + 1 = 60833, stored as low byte 161 and high byte 237.
  const int headerLength = 32 + 32 * kFields + 1;
  QByteArray b(32, '\0');
  b[0] = 0x03;
  b[4] = static_cast<char>(kRecords);
  b[8] = static_cast<char>(headerLength & 0xFF);
  b[9] = static_cast<char>(headerLength >> 8);
  b[10] = kRecordLength;
  for (int i = 0; i < kFields; ++i) {
    QByteArray d(32, '\0');
    d.replace(0, 1, "F");
    d[11] = 'C';
    b += d;
  }
  // The data is exactly the 100 one-byte records the header promises, so the refusal can come only
  // from the field widths.
  b += '\x0D' + QByteArray(kRecords * kRecordLength, ' ');
  const QString path = file(QStringLiteral("wide.dbf"));
  test::write(path, b);
  EXPECT_EQ(failure([&] { open(path, true, kKindDBase); }), QStringLiteral("Non Process File  (DBF Header)"));
}

// Without data changes a typed statement creates no file: not the copy of
// VACUUM INTO, not the database ATTACH would make, on a locked SQLite file
// and on the tables read into memory alike.
TEST_F(SourceTest, ReadOnlySourcesOpenNoOtherFile) {
  const QString csv = file(QStringLiteral("list.csv")), dbf = file(QStringLiteral("stock.dbf"));
  test::write(csv, "a,b\r\n1,2\r\n");
  test::write(dbf, makeDbf());
  // The SQLite file is locked, while the CSV and dBase sources hold their tables in memory.
  const std::pair<QString, int> sources[] = {{makeSqlite(), 0}, {csv, 0}, {dbf, kKindDBase}};
  const char* const statements[] = {"VACUUM INTO '%1'", "ATTACH DATABASE '%1' AS other"};
  int made = 0;
  for (const auto& [path, kind] : sources) {
    auto locked = open(path, false, kind);
    for (const char* statement : statements) {
      // Each attempt gets its own target name, made1 to made6, so a file one statement creates
      // cannot hide what another did.
      const QString target = file(QStringLiteral("made%1.db").arg(++made));
      EXPECT_NE(failure([&] { locked->execute(QString::fromLatin1(statement).arg(target)); }), QStringLiteral("(no error)"))
          << statement << " on " << path.toStdString();
      EXPECT_FALSE(QFileInfo::exists(target)) << statement << " on " << path.toStdString();
    }
    // A plain SELECT still works, so the refusals came from the statements and not from a source
    // that is unusable.
    EXPECT_FALSE(rowsOf(locked->execute(QStringLiteral("SELECT * FROM [%1]").arg(locked->tables().at(0).name))).isEmpty());
  }
}

// SQLite opens any file; a damaged one is refused when it is opened, and a
// damaged record ends a listing with an error rather than a short list.
TEST_F(SourceTest, DamagedSqliteFilesAreRefusedNotListedEmpty) {
  const QString good = file(QStringLiteral("good.db"));
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("maker"));
    db.setDatabaseName(good);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    // Fixing the page size makes the byte offsets used below line up with pages.
    q.exec(QStringLiteral("PRAGMA page_size = 4096"));
    q.exec(QStringLiteral("CREATE TABLE t (a INTEGER, b TEXT)"));
    db.transaction();
    // 2000 rows of 50 characters in one transaction give more than 8 pages, as the ASSERT_GT below
    // requires.
    for (int i = 0; i < 2000; ++i) q.exec(QStringLiteral("INSERT INTO t VALUES (%1, '%2')").arg(i).arg(QString(50, u'x')));
    db.commit();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("maker"));
  const QByteArray bytes = test::readAll(good);
  constexpr int kPage = 4096, kHeader = 100;
  ASSERT_GT(bytes.size(), 8 * kPage);
  QByteArray header = bytes, firstPage = bytes, dataPages = bytes;
  // The first 16 bytes are kept, so the file still starts the way an SQLite file does, and only
  // the rest of the 100-byte header is filled with junk.
  header.replace(16, kHeader - 16, QByteArray(kHeader - 16, '\xFF'));
  // Everything in page 1 after the header, where SQLite keeps the schema, is overwritten.
  firstPage.replace(kHeader, kPage - kHeader, QByteArray(kPage - kHeader, '\xCD'));
  // Pages 4 and 5, counted from 1, are overwritten. The header and schema are intact, so the file
  // opens and the damage only shows when rows are read.
  dataPages.replace(3 * kPage, 2 * kPage, QByteArray(2 * kPage, '\xAB'));
  const std::pair<const char*, QByteArray> refused[] = {
      {"cut.db", bytes.left(bytes.size() / 2)}, {"header.db", header}, {"page1.db", firstPage}};
  for (const auto& [name, damaged] : refused) {
    test::write(file(QString::fromLatin1(name)), damaged);
    const ZeptaRun r = runZepta({QStringLiteral("--db"), file(QString::fromLatin1(name)), QStringLiteral("--tables")});
    EXPECT_EQ(r.status, 1) << name;
    // Nothing goes to standard output, so no partial or empty listing is printed before the error.
    EXPECT_TRUE(r.out.isEmpty()) << name;
    EXPECT_TRUE(r.err.contains(QStringLiteral("Non Process File  ("))) << name << r.err.toStdString();
  }
  test::write(file(QStringLiteral("data.db")), dataPages);
  const ZeptaRun r = runZepta({QStringLiteral("--db"), file(QStringLiteral("data.db")), QStringLiteral("--sql"),
                               QStringLiteral("SELECT * FROM t")});
  EXPECT_EQ(r.status, 1);
  // The error reported by SQLite reaches standard error and the run exits with 1, instead of
  // printing the rows that could be read.
  EXPECT_TRUE(r.err.contains(QStringLiteral("malformed"))) << r.err.toStdString();
}

// A quote that never closes would run the rest of the file into one value;
// the file is refused with the quote's line and stays as it was.
TEST_F(SourceTest, CsvWithAnUnpairedQuoteIsRefusedWithItsLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"k,v\r\nx,\"open\r\ny,2\r\nz,3\r\n", "Non Process File  (\"  Line 2)"},
      {"k,v\n\"a\nb\",1\n\"ab\"cd,2\n", "Non Process File  (\"  Line 4)"},
      {"k\r\"x\r", "Non Process File  (\"  Line 2)"},
  };
  for (const auto& [text, message] : cases) {
    const QString path = file(QStringLiteral("q.csv"));
    test::write(path, text);
    EXPECT_EQ(failure([&] { open(path); }), QString::fromUtf8(message)) << text;
    // The refused file is left byte for byte as it was written.
    EXPECT_EQ(test::readAll(path), QByteArray(text));
  }
}

TEST_F(SourceTest, XlsSheetsAreReadOnlyTablesWithTheirFirstRowAsNames) {
  using testing_xls::Sheet;
  const QString path = file(QStringLiteral("book.xls"));
  const QVariant empty;
  ASSERT_TRUE(testing_xls::WriteXls(
      path, {Sheet{QStringLiteral("名簿"),
                   {{QStringLiteral("name"), QStringLiteral("score"), QStringLiteral("code")},
                    {QStringLiteral("O'Brien [x] 100%"), 75.5, 7.0},
                    {QStringLiteral("佐藤"), empty, QStringLiteral("A-1")},
                    {empty, 3.0, empty}}},
             Sheet{QStringLiteral("Two"), {{QStringLiteral("only")}, {QStringLiteral("x")}}}}));
  auto s = open(path);
  EXPECT_EQ(s->kind(), kKindXls);
  std::vector<QString> tables;
  for (const TableInfo& t : s->tables()) tables.push_back(t.name);
  // Each sheet is listed with a $ after its name.
  EXPECT_EQ(tables, (std::vector<QString>{QStringLiteral("名簿$"), QStringLiteral("Two$")}));
  const QString table = QStringLiteral("名簿$");
  std::vector<std::pair<QString, int>> fields;
  for (const FieldInfo& f : s->fields(table)) fields.emplace_back(f.name, f.type);
  // A column with a text below its name is text; its numbers keep their written form.
  EXPECT_EQ(fields, (std::vector<std::pair<QString, int>>{{QStringLiteral("name"), kTypeWVarChar},
                                                          {QStringLiteral("score"), kTypeDouble},
                                                          {QStringLiteral("code"), kTypeWVarChar}}));
  EXPECT_EQ(rowsOf(s->select({QStringLiteral("SELECT * FROM \"名簿$\""), {}})),
            (QStringList{QStringLiteral("O'Brien [x] 100%|75.5|7"), QStringLiteral("佐藤||A-1"),
                         QStringLiteral("|3|")}));
  const std::vector<SearchField> search{{QStringLiteral("name"), kTypeWVarChar}, {QStringLiteral("score"), kTypeDouble},
                                        {QStringLiteral("code"), kTypeWVarChar}};
  // The index 0 picks name here, its position in search.
  EXPECT_EQ(s->count(CharacterSearch(s->dialect(), table, search, 0, QStringLiteral("O'Brien [x] 100%"), {})), 1);
  // Field 2 is score: 75.5 is not below 10, a blank is not a number, and 3 is, so the count is 1.
  EXPECT_EQ(s->count(FieldSearch(s->dialect(), table, search, QStringLiteral("2[<10]"), {})), 1);
  EXPECT_EQ(failure([&] { s->applyEdits(table, {{RecordEdit::Action::Delete, {1}, {}, {}}}); }),
            QStringLiteral("Data   No Change File"));
  EXPECT_EQ(failure([&] { s->execute(QStringLiteral("DELETE FROM [Two$]")); }), QStringLiteral("Data   No Change File"));
  // Sheet Two still has its one data row under the name row, so the DELETE was refused before it
  // ran.
  EXPECT_EQ(s->count({QStringLiteral("SELECT * FROM \"Two$\""), {}}), 1);
  // A workbook is always named through its DSN file.
  EXPECT_TRUE(s->connectionString().startsWith(QStringLiteral("Provider=MSDASQL;FileDSN=")));
  EXPECT_TRUE(s->connectionString().endsWith(QStringLiteral("Excl.DSN;DATABASE=") + s->path()));
}

TEST_F(SourceTest, HeadlessCommandsPrintCsvAndFailWithTheWindowsMessage) {
  const QString db = makeSqlite();
  struct Case {
    QStringList args;
    const char* out;
  };
  // The output is CSV with CRLF line ends and a header row. The UPDATE comes last, because it
  // changes the scores that the earlier --sql and --search cases depend on.
  const Case cases[] = {
      {{QStringLiteral("--tables")}, "TABLE_NAME,TABLE_TYPE\r\npeople,TABLE\r\norders,TABLE\r\ngood,VIEW\r\n"},
      {{QStringLiteral("--fields"), QStringLiteral("orders")},
       "FIELD_NAME,SIZE,TYPE,TYPE_TEXT,KEY\r\nno,0,3,LONGType (IntType) 4Byte Sign Integer,\r\n"
       "person,0,3,LONGType (IntType) 4Byte Sign Integer,FOREIGN KEY\r\n"},
      {{QStringLiteral("--sql"), QStringLiteral("SELECT id, [name] FROM people WHERE score > 70")},
       "id,name\r\n1,O'Brien [x] 100%\r\n4,Smith\r\n"},
      {{QStringLiteral("--search"), QStringLiteral("people"), QStringLiteral("name"), QStringLiteral("O'Brien [x] 100%")},
       "id,name,score,pic\r\n1,O'Brien [x] 100%,75.5,00FF\r\n"},
      {{QStringLiteral("--search"), QStringLiteral("people"), QStringLiteral("*"), QStringLiteral("s*&!o*"),
        QStringLiteral("--dbset"), QStringLiteral("1,0,C,0,1,500,&,|,!")},
       "id,name,score,pic\r\n4,Smith,90,\r\n"},
      {{QStringLiteral("--sql"), QStringLiteral("UPDATE people SET score = 1 WHERE id > 2")}, "ROWS_AFFECTED\r\n2\r\n"},
  };
  for (const Case& c : cases) {
    const ZeptaRun r = runZepta(QStringList{QStringLiteral("--db"), db} + c.args);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.toStdString(), c.out) << c.args.join(u' ').toStdString();
  }
  const std::pair<QStringList, const char*> failures[] = {
      {{QStringLiteral("--db"), file(QStringLiteral("x.ini")), QStringLiteral("--tables")}, "Non Process File"},
      {{QStringLiteral("--db"), db, QStringLiteral("--sql"), QStringLiteral("SELEKT 1")}, "syntax error"},
      {{QStringLiteral("--db"), db, QStringLiteral("--search"), QStringLiteral("people"), QStringLiteral("*"),
        QStringLiteral("x"), QStringLiteral("--dbset"), QStringLiteral("1,0,C,0,1,500,;,;,~")},
       "AND , OR  Same"},
      {{QStringLiteral("--db"), db, QStringLiteral("--fields"), QStringLiteral("nothing")}, "nothing   No Open"},
  };
  for (const auto& [args, message] : failures) {
    const ZeptaRun r = runZepta(args);
    // Every failure exits with 1, prints nothing to standard output and puts its message on
    // standard error.
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(message))) << r.err.toStdString();
  }
}

}  // namespace
}  // namespace zepta
