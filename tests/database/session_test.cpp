// The database session driven alone, as the window drives it: no window,
// no widget, the workbench replaced by a host in memory.

#include "shell/database/session.h"
#include "support/files.h"

#include <QDir>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace zepta {
namespace {

struct MemoryHost : SessionHost {
  QString folder;
  Memories mem;
  std::map<int, QByteArray> binaries;
  QString calculation;
  bool dataShown = false;
  QString dataText, dataFile;
  std::map<Label, QString> labels;

  QString databaseFolder() const override { return folder; }
  Memories& memories() override { return mem; }
  QByteArray binaryMemory(int n) const override { return binaries.count(n) ? binaries.at(n) : QByteArray(); }
  QString calculationText() const override { return calculation; }
  void setDataTextShown(bool shown) override { dataShown = shown; }
  void showDataText(const QString& text, const QString& fileName) override {
    dataText = text;
    dataFile = fileName;
  }
  void setLabel(Label label, const QString& text) override { labels[label] = text; }
};

// The rows of t, "name=v" in record order, read through a connection of
// the test's own.
std::string storedRows(const QString& path) {
  QStringList rows;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
    db.setDatabaseName(path);
    db.open();
    QSqlQuery q(QStringLiteral("SELECT name, v FROM t ORDER BY rowid"), db);
    while (q.next()) rows << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("reader"));
  return rows.join(QLatin1Char(' ')).toStdString();
}

class SessionTest : public testing::Test {
 protected:
  void SetUp() override { host_.folder = dir_.path(); }

  // t (name TEXT, v INTEGER CHECK (v < 100)): (r0, 0), (r1, 1), (r2, 2).
  QString makeTable() {
    const QString path = QDir(dir_.path()).filePath(QStringLiteral("s.db"));
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("maker"));
      db.setDatabaseName(path);
      db.open();
      QSqlQuery q(db);
      EXPECT_TRUE(q.exec(QStringLiteral("CREATE TABLE t (name TEXT, v INTEGER CHECK (v < 100))")));
      EXPECT_TRUE(q.exec(QStringLiteral("INSERT INTO t VALUES ('r0', 0), ('r1', 1), ('r2', 2)")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("maker"));
    return path;
  }

  // The grid's cursor on a record's field, as a click would put it.
  void choose(int row, const QString& field) {
    const int column = session_.records().record().indexOf(field);
    ASSERT_GE(column, session_.keyColumns()) << field.toStdString();
    session_.selection().setCurrentIndex(session_.records().index(row, column), QItemSelectionModel::ClearAndSelect);
  }

  void enter(CommandMode mode, const QString& input) {
    session_.setMode(mode, QString());
    session_.runCommand(input);
  }

  QTemporaryDir dir_;
  MemoryHost host_;
  DatabaseSession session_{host_};
};

TEST_F(SessionTest, OpeningAFileShowsItsTableAndSearchesSelectTheRecords) {
  QSignalSpy tables(&session_, &DatabaseSession::tablesChanged);
  session_.openFile(makeTable());
  ASSERT_NE(session_.source(), nullptr) << session_.message().text.toStdString();
  EXPECT_GE(tables.count(), 1);
  EXPECT_EQ(session_.tableNames(), QStringList{QStringLiteral("t")});
  EXPECT_EQ(session_.fieldChoices(), (QStringList{"name", "v", "*"}));
  EXPECT_EQ(session_.keyColumns(), 1);   // the record key, hidden in front
  EXPECT_EQ(session_.records().rowCount(), 3);
  EXPECT_EQ(host_.mem.TxtMName[0], QStringLiteral("M0Fld.TXT"));

  const struct {
    CommandMode mode;
    const char* input;
    int records;
    const char* counts;
  } cases[] = {
      {CommandMode::CharacterSearch, "r1", 1, " 1Tbl  2Fld  1Rcr   1R( 1R)"},
      {CommandMode::CharacterSearch, "r*", 3, " 1Tbl  2Fld  3Rcr   3R( 3R)"},
      {CommandMode::FieldSearch, "2[>=1]", 2, " 1Tbl  2Fld  2Rcr   2R( 2R)"},
      {CommandMode::Sql, "SELECT v FROM [t] WHERE v = 2", 1, " 1Tbl  2Fld  2Rcr   2R( 2R)"},   // counts stay
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    enter(c.mode, QString::fromUtf8(c.input));
    EXPECT_FALSE(session_.message().error) << session_.message().text.toStdString();
    EXPECT_EQ(session_.records().rowCount(), c.records);
    EXPECT_EQ(session_.counts(), QString::fromUtf8(c.counts));
  }
  EXPECT_EQ(session_.keyColumns(), 0);   // a typed statement's columns are all shown

  enter(CommandMode::FieldSearch, QStringLiteral("9[=1]"));
  EXPECT_EQ(session_.message().text, QStringLiteral("FieldNo.  Incorrect"));
  EXPECT_TRUE(session_.message().error);
}

TEST_F(SessionTest, ChangesAndDeletionsAreStoredInTheFile) {
  const QString path = makeTable();
  session_.openFile(path);
  QSignalSpy proposed(&session_, &DatabaseSession::commandTextProposed);
  choose(1, QStringLiteral("v"));
  session_.setMode(CommandMode::RecordChange, QString());
  ASSERT_FALSE(proposed.isEmpty());
  EXPECT_EQ(proposed.last().at(0).toString(), QStringLiteral("1"));   // the change starts from the value
  EXPECT_EQ(session_.message().text, QStringLiteral("[ v ]    DataをChange"));
  choose(0, QStringLiteral("name"));   // the cursor moves on: the change is still record 2's v
  session_.runCommand(QStringLiteral("20"));
  EXPECT_FALSE(session_.message().error) << session_.message().text.toStdString();
  EXPECT_EQ(storedRows(path), "r0=0 r1=20 r2=2");
  EXPECT_EQ(session_.note(), QStringLiteral(" [ v ]  RecordChange"));

  // The selected rows and the current one go in one deletion.
  choose(0, QStringLiteral("name"));
  session_.selection().select(session_.records().index(2, 1), QItemSelectionModel::Select);
  enter(CommandMode::RowDelete, QString());
  EXPECT_EQ(storedRows(path), "r1=20");
  EXPECT_EQ(session_.recordCount(), 1);
}

// A refused edit changes nothing in the file and says why, in the error
// colour; a value the source refuses in the middle of a paste takes the
// values before it back with it.
TEST_F(SessionTest, ARefusedEditLeavesTheFileAsItWasAndTellsWhy) {
  const QString path = makeTable();
  const QByteArray before = test::readAll(path);
  const struct {
    const char* name;
    std::function<void(DatabaseSession&)> edit;
    const char* message;   // empty: the driver's own text
  } cases[] = {
      {"not a number",
       [this](DatabaseSession& s) {
         choose(1, QStringLiteral("v"));
         s.setMode(CommandMode::RecordChange, QString());
         s.runCommand(QStringLiteral("1e"));
       },
       "1e  Number  Incorrect"},
      {"no cell chosen",
       [](DatabaseSession& s) {
         s.openTable(QStringLiteral("t"));
         s.setMode(CommandMode::RecordChange, QString());
         s.runCommand(QStringLiteral("5"));
       },
       "Cell  No Select"},
      {"changes not allowed",
       [this](DatabaseSession& s) {
         s.applySettings(QStringLiteral("0,0,C,0,1,500,;,|,~"));
         s.openTable(QStringLiteral("t"));
         choose(1, QStringLiteral("v"));
         s.setMode(CommandMode::RecordChange, QString());
         s.runCommand(QStringLiteral("5"));
       },
       "DataChange Set"},
      {"the second value breaks the table's check",
       [this](DatabaseSession& s) {
         s.applySettings(QStringLiteral("1,0,C,0,0,500,;,|,~"));   // no question before the paste
         s.openTable(QStringLiteral("t"));
         choose(0, QStringLiteral("v"));
         host_.mem.TxtMText[1] = QStringLiteral("50\r\n500");
         s.pasteFromMemory();
       },
       ""},
  };
  session_.openFile(path);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.edit(session_);
    EXPECT_TRUE(session_.message().error);
    if (*c.message) EXPECT_EQ(session_.message().text, QString::fromUtf8(c.message));
    else EXPECT_TRUE(session_.message().text.contains(QStringLiteral("CHECK"))) << session_.message().text.toStdString();
    EXPECT_EQ(storedRows(path), "r0=0 r1=1 r2=2");
    EXPECT_EQ(test::readAll(path), before);
  }
}

}  // namespace
}  // namespace zepta
