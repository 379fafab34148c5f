/*
 * Runs one database request without a window: a DBSet string, when given, is applied to the
 * defaults, the source is opened, and the chosen action writes its result as CSV rows to a FILE
 * stream. Every listing, search and statement goes through CsvOut, which writes each row as it
 * comes. Any refusal is thrown as DbError and caught only in RunDatabaseRequest, which prints the
 * message on err and returns 1; success returns 0. Rows written before a failure stay on out.
 */
#include "database/command.h"

#include "database/csvtext.h"
#include "database/dberror.h"
#include "database/dbset.h"
#include "database/fieldtypes.h"
#include "database/source.h"

#include <QSqlError>
#include <QSqlRecord>

#include <optional>

namespace zepta {

namespace {

// Each row goes to the stream as soon as it is made, so a long query is not gathered in memory
// first.
class CsvOut {
 public:
  explicit CsvOut(std::FILE* out) : out_(out) {}
  void row(const QStringList& values) {
    // WriteCsv on a single row adds the quoting a field needs, so a cell holding a,b comes out as
    // "a,b" in quotes, ended by CR LF.
    const QByteArray line = WriteCsv({values}, QStringLiteral("\r\n")).toUtf8();
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), out_);
  }

 private:
  std::FILE* out_;
};

// The header comes from the record's field names, then one row per q.next(). skipColumns drops the
// same leading columns from both, so header and rows stay aligned.
void printQuery(QSqlQuery& q, CsvOut& out, int skipColumns = 0) {
  const QSqlRecord record = q.record();
  QStringList header;
  for (int i = skipColumns; i < record.count(); ++i) header << record.fieldName(i);
  out.row(header);
  while (q.next()) {
    QStringList row;
    for (int i = skipColumns; i < record.count(); ++i) row << CellText(q.value(i));
    out.row(row);
  }
  // A record that cannot be read (a damaged file) ends the rows: an error.
  if (q.lastError().isValid()) throw DbError{q.lastError().text().trimmed()};
}

void listTables(Source& s, CsvOut& out) {
  out.row({QStringLiteral("TABLE_NAME"), QStringLiteral("TABLE_TYPE")});
  for (const TableInfo& t : s.tables()) out.row({t.name, t.type});
}

// A table that reports no fields is taken as one that could not be opened, with the window's
// message.
void listFields(Source& s, const QString& table, CsvOut& out) {
  const std::vector<FieldInfo> fields = s.fields(table);
  if (fields.empty()) throw DbError{table + QStringLiteral("   No Open ( EnterKey )")};
  const std::vector<KeyInfo> keys = s.keys(table);
  out.row({QStringLiteral("FIELD_NAME"), QStringLiteral("SIZE"), QStringLiteral("TYPE"), QStringLiteral("TYPE_TEXT"),
           QStringLiteral("KEY")});
  for (const FieldInfo& f : fields) {
    QStringList kinds;
    // Each key that names this field adds its type to the KEY column, so a field in two keys shows
    // both types separated by a blank; a field in none shows an empty cell.
    for (const KeyInfo& k : keys)
      if (k.column == f.name) kinds << k.type;
    out.row({f.name, QString::number(f.size), QString::number(f.type), FieldTypeText(f.type),
             kinds.join(QLatin1Char(' '))});
  }
}

void search(Source& s, const DatabaseRequest& r, const DbSettings& set, CsvOut& out) {
  if (r.text.isEmpty()) throw DbError{QStringLiteral("None Character")};
  std::vector<SearchField> fields;
  int chosen = -1;
  // chosen records the index of the named field among all fields; it stays -1 when no field
  // matches.
  for (const FieldInfo& f : s.fields(r.table)) {
    if (f.name == r.field) chosen = static_cast<int>(fields.size());
    fields.push_back({f.name, f.type});
  }
  if (fields.empty()) throw DbError{r.table + QStringLiteral("   No Open ( EnterKey )")};
  // A field name that is not in the table is refused, except "*", which goes on with chosen at -1.
  if (chosen < 0 && r.field != QLatin1String("*")) throw DbError{r.field + QStringLiteral("   No Open ( EnterKey )")};
  // The AND, OR and NOT symbols come from fields 7 to 9 of the DBSet string, or from the defaults
  // when none was given.
  const SearchSymbols symbols{set.andSymbol, set.orSymbol, set.notSymbol};
  QSqlQuery q = s.select(CharacterSearch(s.dialect(), r.table, fields, chosen, r.text, symbols));
  printQuery(q, out);
}

void runStatement(Source& s, const QString& statement, CsvOut& out) {
  if (statement.trimmed().isEmpty()) throw DbError{QStringLiteral("None Character")};
  QSqlQuery q = s.execute(statement);
  // A statement that returns rows prints like a search; any other gives a one-column table of the
  // affected row count, which Qt reports as -1 when the driver cannot tell.
  if (q.isSelect()) {
    printQuery(q, out);
  } else {
    out.row({QStringLiteral("ROWS_AFFECTED")});
    out.row({QString::number(q.numRowsAffected())});
  }
}

int run(const DatabaseRequest& r, std::FILE* out) {
  DbSettings set;
  // The settings are applied before the source opens because the changes flag from field 1 goes
  // into the open request; the first bad field stops the run with its message.
  if (!r.dbset.isEmpty())
    if (auto problem = ApplyDBSet(r.dbset, set)) throw DbError{*problem};
  std::unique_ptr<Source> source = Source::Open(OpenRequest{r.source, 0, set.changesAllowed, QString(), false});
  CsvOut csv(out);
  switch (r.action) {
    case DatabaseAction::Tables: listTables(*source, csv); break;
    case DatabaseAction::Fields: listFields(*source, r.table, csv); break;
    case DatabaseAction::Search: search(*source, r, set, csv); break;
    case DatabaseAction::Sql: runStatement(*source, r.text, csv); break;
  }
  return 0;
}

}  // namespace

// Only DbError is caught here; any other exception passes to the caller.
int RunDatabaseRequest(const DatabaseRequest& request, std::FILE* out, std::FILE* err) {
  try {
    return run(request, out);
  } catch (const DbError& e) {
    std::fprintf(err, "zepta: %s\n", e.message.toUtf8().constData());
    return 1;
  }
}

}  // namespace zepta
