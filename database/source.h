#pragma once
// One open data source of the database window: its tables, fields and keys,
// the statements run on it and the edits made to it. Every kind of source
// is reached through a Qt SQL connection (see kinds.h).

#include "database/kinds.h"
#include "database/search.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <map>
#include <memory>
#include <vector>

namespace zepta {

struct TableInfo {
  QString name;
  QString type;   // "TABLE" or "VIEW"
};

struct FieldInfo {
  QString name;
  int size = 0;   // defined size; 0 when the source does not say
  int type = 0;   // field type number (fieldtypes.h)
};

struct KeyInfo {
  QString type;   // "PRIMARY KEY", "FOREIGN KEY"
  QString table, column, name;
};

struct OpenRequest {
  QString ref;              // a file, "odbc:DSN or connection string", "pgsql:host=... dbname=..."
  int kind = 0;             // 0: by the file's extension; 105/106 for a DBF file read as dBase/FoxPro
  bool changesAllowed = true;
  QString dbFolder;         // where DSN files live
  bool useDsn = false;
};

// One change of a record; a change and a deletion name the record by the
// values of the source's record key (recordKey()).
struct RecordEdit {
  enum class Action { Change, Add, Delete };
  Action action = Action::Change;
  QVariantList key;
  QString field;
  QVariant value;
};

class Source {
 public:
  // Throws DbError with the window's message.
  static std::unique_ptr<Source> Open(const OpenRequest& request);
  // Creates an empty database file: an SQLite file named ".db". A file
  // that is there already is left alone. Throws DbError.
  static void CreateFile(const QString& path);
  ~Source();
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;

  int kind() const { return kind_; }
  const QString& path() const { return path_; }
  // The connection string the window shows.
  const QString& connectionString() const { return connectionString_; }
  const Dialect& dialect() const { return dialect_; }
  // Edits can be kept: the kind allows them and the settings do.
  bool changeable() const;
  QSqlDatabase database() const { return db_; }

  std::vector<TableInfo> tables() const;
  std::vector<FieldInfo> fields(const QString& table) const;
  std::vector<KeyInfo> keys(const QString& table) const;

  // The columns that name a record of the table (quoted); empty when the
  // table has none that edits could use.
  QStringList recordKey(const QString& table) const;
  // The statement with the record key's columns in front of its columns.
  Statement keyed(const Statement& st, const QString& table) const;

  // Runs a statement with its bound values, positioned before the first
  // record; a grid needs a query it can move back in (forwardOnly false).
  // Throws DbError with the driver's text.
  QSqlQuery select(const Statement& st, bool forwardOnly = true) const;
  // The number of records a statement selects.
  qint64 count(const Statement& st) const;
  // A statement as the user typed it; bracketed names are translated. A
  // statement that changes a CSV file's table is written back to the file.
  // Without data changes nothing it does is kept: on a server it must be
  // one statement, and SQLite files open no other file.
  QSqlQuery execute(const QString& sql, bool forwardOnly = true);
  // The edits of one action: all are kept, or none.
  void applyEdits(const QString& table, const std::vector<RecordEdit>& edits);
  // Structure edits, each in one transaction and refused for a source
  // that cannot keep changes. Names are quoted; a column type may hold
  // only words, blanks and one size such as "(10)" or "(8,2)".
  void addColumn(const QString& table, const QString& name, const QString& type);
  void deleteColumn(const QString& table, const QString& name);
  // "name (column type, column type ...)"; returns the new table's name.
  QString addTable(const QString& definition);
  void deleteTable(const QString& table);
  void deleteView(const QString& view);
  // Records numbered first, first + 1, ... in one field, count of them.
  void addRows(const QString& table, const QString& field, qint64 first, qint64 count);
  // A copy of a table of another source as a new table of this one.
  void copyTable(const QString& newTable, const Source& from, const QString& fromTable);
  // Keys: a named primary key on a column, a foreign key of a column
  // ("key name, other table, other column"), a named constraint dropped.
  // An SQLite table keeps the keys it was made with.
  void setPrimaryKey(const QString& table, const QString& keyName, const QString& column);
  void setForeignKey(const QString& table, const QString& column, const QString& input);
  void dropConstraint(const QString& table, const QString& keyName);
  // Adds an empty first or last column to a CSV file, or deletes the first
  // or last column, which must be the one named; the file is rewritten.
  enum class ColumnEnd { Front, Rear };
  void addCsvColumn(const QString& name, ColumnEnd end);
  void deleteCsvColumn(const QString& name, ColumnEnd end);

 private:
  Source() = default;
  void openFile(const OpenRequest& request);
  void openServer(const QString& ref);
  void openMemory();
  void checkSqliteFile();
  QSqlQuery executeReadOnly(const QString& sql);
  void loadCsv();
  void loadDbf();
  void loadXls();
  void writeBack();
  QSqlRecord recordOf(const QString& table) const;
  void addForeignKeys(const QString& table, std::vector<KeyInfo>& out) const;
  QString csvTable() const;
  void rebuildCsvTable(const std::vector<FieldInfo>& columns);
  template <typename F>
  void inTransaction(F&& work);
  void requireChangeable() const;
  void refuseKeyEditInSqlite() const;
  void runEach(const std::vector<Statement>& statements);

  int kind_ = 0;
  bool changesAllowed_ = true;
  QString path_, connectionString_, connectionName_;
  Dialect dialect_;
  QSqlDatabase db_;
  // The fields as the file declares them, for the tables read into memory.
  std::map<QString, std::vector<FieldInfo>> declared_;
  // How a CSV file is written back: its encoding and line end.
  bool csvUtf8_ = true, csvBom_ = false;
  QString csvLineEnd_ = QStringLiteral("\r\n");
};

// A value as the grid and CSV output show it: Null empty, numbers in their
// shortest form, bytes as hexadecimal digits.
QString CellText(const QVariant& value);

}  // namespace zepta
