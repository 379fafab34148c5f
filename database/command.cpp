#include "database/command.h"

#include "database/csvtext.h"
#include "database/dberror.h"
#include "database/dbset.h"
#include "database/fieldtypes.h"
#include "database/source.h"

#include <QSqlError>
#include <QSqlRecord>

#include <functional>
#include <optional>

namespace zepta {

namespace {

const char kUsage[] =
    "usage: zepta --db SOURCE (--tables | --fields TABLE | --sql STATEMENT | --search TABLE FIELD EXPRESSION)\n"
    "             [--dbset SETTINGS]\n"
    "  SOURCE: a .db, .csv, .txt, .dbf or .mdb file, odbc:DSN, or pgsql:host=H port=P dbname=D user=U\n"
    "  FIELD: a field name, or * for every field\n";

class CsvOut {
 public:
  explicit CsvOut(std::FILE* out) : out_(out) {}
  void row(const QStringList& values) {
    const QByteArray line = WriteCsv({values}, QStringLiteral("\r\n")).toUtf8();
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), out_);
  }

 private:
  std::FILE* out_;
};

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

struct Request {
  QString source, action, table, field, text, dbset;
};

std::optional<Request> parse(const QStringList& args, QString* error) {
  Request r;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    auto take = [&](int n) -> bool {
      if (i + n >= args.size()) {
        *error = a + QStringLiteral(" needs %1 value(s)").arg(n);
        return false;
      }
      return true;
    };
    if (a == QLatin1String("--db") || a == QLatin1String("--dbset")) {
      if (!take(1)) return std::nullopt;
      (a == QLatin1String("--db") ? r.source : r.dbset) = args[++i];
    } else if (a == QLatin1String("--tables")) {
      r.action = a;
    } else if (a == QLatin1String("--fields") || a == QLatin1String("--sql")) {
      if (!take(1)) return std::nullopt;
      r.action = a;
      (a == QLatin1String("--fields") ? r.table : r.text) = args[++i];
    } else if (a == QLatin1String("--search")) {
      if (!take(3)) return std::nullopt;
      r.action = a;
      r.table = args[++i];
      r.field = args[++i];
      r.text = args[++i];
    } else {
      *error = QStringLiteral("unknown option ") + a;
      return std::nullopt;
    }
  }
  if (r.source.isEmpty() || r.action.isEmpty()) {
    *error = QStringLiteral("--db SOURCE and one action are needed");
    return std::nullopt;
  }
  return r;
}

void listTables(Source& s, CsvOut& out) {
  out.row({QStringLiteral("TABLE_NAME"), QStringLiteral("TABLE_TYPE")});
  for (const TableInfo& t : s.tables()) out.row({t.name, t.type});
}

void listFields(Source& s, const QString& table, CsvOut& out) {
  const std::vector<FieldInfo> fields = s.fields(table);
  if (fields.empty()) throw DbError{table + QStringLiteral("   No Open ( EnterKey )")};
  const std::vector<KeyInfo> keys = s.keys(table);
  out.row({QStringLiteral("FIELD_NAME"), QStringLiteral("SIZE"), QStringLiteral("TYPE"), QStringLiteral("TYPE_TEXT"),
           QStringLiteral("KEY")});
  for (const FieldInfo& f : fields) {
    QStringList kinds;
    for (const KeyInfo& k : keys)
      if (k.column == f.name) kinds << k.type;
    out.row({f.name, QString::number(f.size), QString::number(f.type), FieldTypeText(f.type),
             kinds.join(QLatin1Char(' '))});
  }
}

void search(Source& s, const Request& r, const DbSettings& set, CsvOut& out) {
  if (r.text.isEmpty()) throw DbError{QStringLiteral("None Character")};
  std::vector<SearchField> fields;
  int chosen = -1;
  for (const FieldInfo& f : s.fields(r.table)) {
    if (f.name == r.field) chosen = static_cast<int>(fields.size());
    fields.push_back({f.name, f.type});
  }
  if (fields.empty()) throw DbError{r.table + QStringLiteral("   No Open ( EnterKey )")};
  if (chosen < 0 && r.field != QLatin1String("*")) throw DbError{r.field + QStringLiteral("   No Open ( EnterKey )")};
  const SearchSymbols symbols{set.andSymbol, set.orSymbol, set.notSymbol};
  QSqlQuery q = s.select(CharacterSearch(s.dialect(), r.table, fields, chosen, r.text, symbols));
  printQuery(q, out);
}

int run(const Request& r, std::FILE* out) {
  DbSettings set;
  if (!r.dbset.isEmpty())
    if (auto problem = ApplyDBSet(r.dbset, set)) throw DbError{*problem};
  std::unique_ptr<Source> source = Source::Open(OpenRequest{r.source, 0, set.changesAllowed, QString(), false});
  CsvOut csv(out);
  if (r.action == QLatin1String("--tables")) listTables(*source, csv);
  else if (r.action == QLatin1String("--fields")) listFields(*source, r.table, csv);
  else if (r.action == QLatin1String("--search")) search(*source, r, set, csv);
  else {
    if (r.text.trimmed().isEmpty()) throw DbError{QStringLiteral("None Character")};
    QSqlQuery q = source->execute(r.text);
    if (q.isSelect()) {
      printQuery(q, csv);
    } else {
      csv.row({QStringLiteral("ROWS_AFFECTED")});
      csv.row({QString::number(q.numRowsAffected())});
    }
  }
  return 0;
}

}  // namespace

int RunDatabaseCommand(const QStringList& args, std::FILE* out, std::FILE* err) {
  QString error;
  const std::optional<Request> request = parse(args, &error);
  if (!request) {
    std::fprintf(err, "zepta: %s\n%s", qPrintable(error), kUsage);
    return 1;
  }
  try {
    return run(*request, out);
  } catch (const DbError& e) {
    std::fprintf(err, "zepta: %s\n", e.message.toUtf8().constData());
    return 1;
  }
}

}  // namespace zepta
