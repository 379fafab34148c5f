#pragma once
// The kinds of data source the database window opens: one row each, with
// how the source is read here and the connection string the window shows.

#include <QString>

namespace zepta {

// Kind numbers beyond the file kinds: a DBF file is read as dBase or FoxPro.
constexpr int kKindText = 1, kKindIni = 11, kKindMdb = 100, kKindCsv = 101, kKindXls = 102, kKindDb = 103,
              kKindDbf = 104, kKindDBase = 105, kKindFoxPro = 106;
// A source that is not a file: an ODBC data source or a server.
constexpr int kKindServer = 200;

// How a kind is read.
enum class Backend {
  Sqlite,     // an SQLite database file
  Csv,        // our CSV reader over an in-memory SQLite table, written back
  Dbf,        // our dBase reader into an in-memory table
  Xls,        // Excel workbooks through FreeXL, one in-memory table a sheet
  MdbOdbc,    // Access files through the mdbtools ODBC driver
  Server,     // ODBC data sources and servers, through their Qt driver
  Refused,    // "Non Process File"
};

struct SourceKind {
  int kind;
  Backend backend;
  bool writable;            // edits can be kept
  const char* odbcDriver;   // the driver named in the connection string
  const char* dsnFile;      // the DSN file of the database folder
};

// The row of a kind; the refused row for a kind not in the table.
const SourceKind& KindRow(int kind);

// The window's connection string: DSN use (always for Excel), Jet for an
// Access file without DSN, ODBC otherwise.
QString ConnectionString(int kind, const QString& path, const QString& dbFolder, bool useDsn);

}  // namespace zepta
