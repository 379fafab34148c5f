// The live server: a PostgreSQL cluster started for the run by pg_start.sh
// (the ctest fixture "postgres"), reached through QPSQL and through ODBC
// with a DSN this test writes.

#include "database/dberror.h"
#include "database/fieldtypes.h"
#include "database/source.h"
#include "support/files.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace zepta {
namespace {

// An empty port means the fixture wrote no cluster, and each test asserts on that before
// connecting.
struct Cluster {
  QString port;
};

Cluster cluster() {
  // ZEPTA_PG_STATE names an INI file, and its PGPORT key holds the server's port.
  QSettings state(QStringLiteral(ZEPTA_PG_STATE), QSettings::IniFormat);
  return {state.value(QStringLiteral("PGPORT")).toString()};
}

// Each row becomes its cells' CellText joined by '|', so results compare as plain string lists.
QStringList rowsOf(QSqlQuery q) {
  QStringList out;
  while (q.next()) {
    QStringList row;
    for (int i = 0; i < q.record().count(); ++i) row << CellText(q.value(i));
    out << row.join(u'|');
  }
  return out;
}

// Creates the table, searches it and edits it through one connection.
void steps(Source& s, const QString& table) {
  // Dropping first lets a run start clean after an interrupted one. Bracketed names depend on the
  // source translating them into the server's quoting, since these table names contain spaces.
  s.execute(QStringLiteral("DROP TABLE IF EXISTS [%1]").arg(table));
  s.execute(QStringLiteral("CREATE TABLE [%1] (id INTEGER PRIMARY KEY, name VARCHAR(40) NOT NULL, pay INTEGER)").arg(table));
  using A = RecordEdit::Action;
  // Rows 1 and 2 share a quote, brackets and '%' and differ only after "100", so the exact search
  // must treat those characters literally.
  s.execute(QStringLiteral("INSERT INTO [%1] VALUES (1, 'O''Brien [x] 100%', 300), (2, 'O''Brien [x] 1000', 200), "
                           "(3, 'Smith', 100)").arg(table));
  bool listed = false;
  for (const TableInfo& t : s.tables()) listed = listed || t.name == table;
  EXPECT_TRUE(listed);
  std::vector<SearchField> fields;
  // Field types come from the server's own description; the first field, id, must be reported as
  // numeric.
  for (const FieldInfo& f : s.fields(table)) fields.push_back({f.name, f.type});
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_TRUE(IsNumericType(fields[0].type)) << fields[0].type;
  // The record key comes back as quoted column names.
  EXPECT_EQ(s.recordKey(table), QStringList{QStringLiteral("\"id\"")});

  // Field 1 is "name". The '%' must match itself, so row 2's "1000" is not found.
  const Statement exact = CharacterSearch(s.dialect(), table, fields, 1, QStringLiteral("O'Brien [x] 100%"), {});
  EXPECT_EQ(rowsOf(s.select(exact)), QStringList{QStringLiteral("1|O'Brien [x] 100%|300")});
  // "2*" becomes the pattern '2%' over all fields. Only row 2 matches, through its id 2 and pay
  // 200; on Postgres the numbers are cast to text first.
  const Statement any = CharacterSearch(s.dialect(), table, fields, -1, QStringLiteral("2*"), {});
  EXPECT_EQ(rowsOf(s.select(any)), QStringList{QStringLiteral("2|O'Brien [x] 1000|200")});
  // Field 3 is "pay", and >150 matches 300 and 200.
  EXPECT_EQ(s.count(FieldSearch(s.dialect(), table, fields, QStringLiteral("3[>150]"), {})), 2);

  // Each edit names the record by its key values: row 3's pay becomes 150 and row 2 is deleted.
  s.applyEdits(table, {{A::Change, {3}, QStringLiteral("pay"), 150}, {A::Delete, {2}, {}, {}}});
  // A failing edit takes the whole action back.
  EXPECT_THROW(s.applyEdits(table, {{A::Change, {1}, QStringLiteral("pay"), 1}, {A::Change, {3}, QStringLiteral("name"), QVariant()}}),
               DbError);
  // dialect().name quotes the table for raw SQL.
  EXPECT_EQ(rowsOf(s.select({QStringLiteral("SELECT id, pay FROM %1 ORDER BY id").arg(s.dialect().name(table)), {}})),
            (QStringList{QStringLiteral("1|300"), QStringLiteral("3|150")}));
  s.execute(QStringLiteral("DROP TABLE [%1]").arg(table));
}

// A DbError is turned into a test failure carrying its message. The third OpenRequest field is
// true here, which allows data changes.
void exercise(const QString& ref, const QString& table) {
  try {
    auto s = Source::Open(OpenRequest{ref, 0, true, QString(), false});
    steps(*s, table);
  } catch (const DbError& e) {
    ADD_FAILURE() << e.message.toStdString();
  }
}

TEST(ServerTest, PostgresThroughItsOwnDriver) {
  const Cluster c = cluster();
  ASSERT_FALSE(c.port.isEmpty()) << "the postgres fixture did not start a cluster";
  // After the "pgsql:" prefix comes a libpq-style connection string.
  exercise(QStringLiteral("pgsql:host=127.0.0.1 port=%1 dbname=postgres user=zepta").arg(c.port),
           QStringLiteral("staff psql"));
}

TEST(ServerTest, PostgresThroughOdbcWithAWrittenDsn) {
  const Cluster c = cluster();
  ASSERT_FALSE(c.port.isEmpty()) << "the postgres fixture did not start a cluster";
  QTemporaryDir dir;
  // The driver manager's file of user data sources.
  const QString ini = QDir(dir.path()).filePath(QStringLiteral("odbc.ini"));
  // Defines a user DSN "zepta_test" that points the installed PostgreSQL Unicode ODBC driver at
  // the fixture's port.
  test::write(ini, QStringLiteral("[zepta_test]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\nPort=%1\n"
                                  "Database=postgres\nUsername=zepta\n")
                       .arg(c.port)
                       .toUtf8());
  // Set before opening, so the driver manager finds the DSN in this file. The variable stays set
  // for the rest of the process.
  setenv("ODBCINI", QFile::encodeName(ini).constData(), 1);
  exercise(QStringLiteral("odbc:zepta_test"), QStringLiteral("staff odbc"));
}

TEST(ServerTest, KeysAreSetAndReleasedByName) {
  const Cluster c = cluster();
  ASSERT_FALSE(c.port.isEmpty()) << "the postgres fixture did not start a cluster";
  try {
    auto s = Source::Open(OpenRequest{QStringLiteral("pgsql:host=127.0.0.1 port=%1 dbname=postgres user=zepta").arg(c.port),
                                      0, true, QString(), false});
    // The child is listed first, so a foreign key left by a failed run cannot block dropping the
    // parent.
    s->execute(QStringLiteral("DROP TABLE IF EXISTS [key child], [key parent]"));
    s->execute(QStringLiteral("CREATE TABLE [key parent] (id INTEGER NOT NULL)"));
    s->execute(QStringLiteral("CREATE TABLE [key child] (parent INTEGER)"));
    const QString parent = QStringLiteral("key parent"), child = QStringLiteral("key child");
    EXPECT_TRUE(s->recordKey(parent).isEmpty());
    // The arguments are table, constraint name and column. The apostrophe in the name checks
    // quoting.
    s->setPrimaryKey(parent, QStringLiteral("parent's key"), QStringLiteral("id"));
    EXPECT_EQ(s->recordKey(parent), QStringList{QStringLiteral("\"id\"")});
    EXPECT_EQ(s->keys(parent).at(0).name, QStringLiteral("parent's key"));
    // The third argument reads as constraint name, referenced table and referenced column,
    // separated by commas.
    s->setForeignKey(child, QStringLiteral("parent"), QStringLiteral("to parent, [key parent], id"));
    s->execute(QStringLiteral("INSERT INTO [key parent] VALUES (1)"));
    // No parent has id 2, so the foreign key refuses the row.
    EXPECT_THROW(s->execute(QStringLiteral("INSERT INTO [key child] VALUES (2)")), DbError);
    // Dropping the constraint by name lets the same insert through.
    s->dropConstraint(child, QStringLiteral("to parent"));
    s->execute(QStringLiteral("INSERT INTO [key child] VALUES (2)"));
    s->dropConstraint(parent, QStringLiteral("parent's key"));
    EXPECT_TRUE(s->recordKey(parent).isEmpty());
    s->execute(QStringLiteral("DROP TABLE [key child], [key parent]"));
  } catch (const DbError& e) {
    ADD_FAILURE() << e.message.toStdString();
  }
}

TEST(ServerTest, PostgresThroughOdbcWithADsnFile) {
  const Cluster c = cluster();
  ASSERT_FALSE(c.port.isEmpty()) << "the postgres fixture did not start a cluster";
  QTemporaryDir dir;
  const QString dsn = QDir(dir.path()).filePath(QStringLiteral("server.dsn"));
  // A file DSN keeps its settings under an [ODBC] section, written here with CRLF line ends.
  test::write(dsn, QStringLiteral("[ODBC]\r\nDRIVER=PostgreSQL Unicode\r\nSERVERNAME=127.0.0.1\r\nPORT=%1\r\n"
                                  "DATABASE=postgres\r\nUSERNAME=zepta\r\n")
                       .arg(c.port)
                       .toUtf8());
  exercise(QStringLiteral("odbc:FILEDSN=") + dsn, QStringLiteral("staff dsn file"));
  try {
    // Reaching the next line means the missing file opened; otherwise the message must start with
    // the given text.
    Source::Open(OpenRequest{QStringLiteral("odbc:FILEDSN=") + dir.filePath(QStringLiteral("none.dsn")), 0, true, {}, false});
    ADD_FAILURE() << "a missing DSN file opened";
  } catch (const DbError& e) {
    EXPECT_TRUE(e.message.startsWith(QStringLiteral("None File  "))) << e.message.toStdString();
  }
}

// Outer keys are listed beside the main key, through either driver; a
// source opened without data changes refuses them at the server too.
TEST(ServerTest, OuterKeysAreListedAndReadOnlySessionsRefuseChanges) {
  const Cluster c = cluster();
  ASSERT_FALSE(c.port.isEmpty()) << "the postgres fixture did not start a cluster";
  const QString pg = QStringLiteral("pgsql:host=127.0.0.1 port=%1 dbname=postgres user=zepta").arg(c.port);
  QTemporaryDir dir;
  const QString dsn = QDir(dir.path()).filePath(QStringLiteral("server.dsn"));
  test::write(dsn, QStringLiteral("[ODBC]\r\nDRIVER=PostgreSQL Unicode\r\nSERVERNAME=127.0.0.1\r\nPORT=%1\r\n"
                                  "DATABASE=postgres\r\nUSERNAME=zepta\r\n")
                       .arg(c.port)
                       .toUtf8());
  try {
    auto s = Source::Open(OpenRequest{pg, 0, true, QString(), false});
    s->execute(QStringLiteral("DROP TABLE IF EXISTS [fk child], [fk parent]"));
    s->execute(QStringLiteral("CREATE TABLE [fk parent] (id INTEGER PRIMARY KEY)"));
    s->execute(QStringLiteral("CREATE TABLE [fk child] (n INTEGER, parent INTEGER CONSTRAINT [to parent] "
                              "REFERENCES [fk parent] (id))"));
    s->execute(QStringLiteral("INSERT INTO [fk parent] VALUES (1)"));
    const QString child = QStringLiteral("fk child");
    // Each driver gets a fresh connection and must report the constraint that `s` created, with
    // its type, column and name.
    for (const QString& ref : {pg, QStringLiteral("odbc:FILEDSN=") + dsn}) {
      auto other = Source::Open(OpenRequest{ref, 0, true, QString(), false});
      const std::vector<KeyInfo> keys = other->keys(child);
      ASSERT_EQ(keys.size(), 1u) << ref.toStdString();
      EXPECT_EQ(keys[0].type, QStringLiteral("FOREIGN KEY"));
      EXPECT_EQ(keys[0].column, QStringLiteral("parent"));
      EXPECT_EQ(keys[0].name, QStringLiteral("to parent"));
      EXPECT_EQ(other->keys(QStringLiteral("fk parent")).at(0).type, QStringLiteral("PRIMARY KEY"));
    }
    // A typed statement cannot turn its transaction read-write, neither in
    // one text nor over several; a query still shows its rows.
    const char* const attempts[][2] = {
        {"INSERT INTO [fk parent] VALUES (2)", nullptr},
        {"BEGIN READ WRITE; INSERT INTO [fk parent] VALUES (3); COMMIT", nullptr},
        {"COMMIT; BEGIN READ WRITE; INSERT INTO [fk parent] VALUES (4); COMMIT", nullptr},
        {"BEGIN READ WRITE", "INSERT INTO [fk parent] VALUES (5)"},
        {"SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE", "INSERT INTO [fk parent] VALUES (6)"},
        {"SET default_transaction_read_only = off", "INSERT INTO [fk parent] VALUES (7)"},
    };
    for (const QString& ref : {pg, QStringLiteral("odbc:FILEDSN=") + dsn}) {
      // With the third field false, the source is opened without data changes.
      auto readOnly = Source::Open(OpenRequest{ref, 0, false, QString(), false});
      for (const auto& typed : attempts) {
        for (const char* sql : typed) {
          // A null second entry means the attempt is a single text.
          if (!sql) continue;
          try {
            // Errors are swallowed; the only question is whether any row arrives.
            readOnly->execute(QString::fromLatin1(sql));
          } catch (const DbError&) {
          }
        }
        // Counting through the writable connection `s` catches a row committed by any connection;
        // only row 1 may exist.
        EXPECT_EQ(s->count({QStringLiteral("SELECT * FROM \"fk parent\""), {}}), 1) << ref.toStdString() << ": " << typed[0];
      }
      // After every attempt, a plain insert must still be refused.
      EXPECT_THROW(readOnly->execute(QStringLiteral("INSERT INTO [fk parent] VALUES (2)")), DbError) << ref.toStdString();
      // Queries still return rows, and a trailing semicolon is accepted.
      EXPECT_EQ(rowsOf(readOnly->execute(QStringLiteral("SELECT id FROM [fk parent];"))), QStringList{QStringLiteral("1")})
          << ref.toStdString();
    }
    s->execute(QStringLiteral("DROP TABLE [fk child], [fk parent]"));
  } catch (const DbError& e) {
    ADD_FAILURE() << e.message.toStdString();
  }
}

}  // namespace
}  // namespace zepta
