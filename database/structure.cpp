// The structure edits of a source: columns, tables, views, numbered rows
// and table copies. Every name the user gives is quoted; the one part of a
// statement that cannot be bound or quoted, a column type, is checked
// against the form a type may take.

#include "database/dberror.h"
#include "database/fieldtypes.h"
#include "database/source.h"
#include "database/structure.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>

namespace zepta {

namespace {

// Every rejection in this file throws DbError with the given message, so no code after a call to
// fail runs.
[[noreturn]] void fail(const QString& message) { throw DbError{message}; }

// Words and blanks, then at most one size: "VARCHAR(20)", "NUMERIC(8, 2)",
// "INTEGER NOT NULL".
bool isColumnType(const QString& type) {
  // The form is built once. It admits only letters, digits, underscores and blanks, plus one
  // bracketed size of one or two integers. So "TEXT DEFAULT 'x'" is refused at the quote, and
  // "NUMERIC(8, 2, 1)" is refused at the third number.
  static const QRegularExpression form(
      QStringLiteral(R"(^[A-Za-z_][A-Za-z0-9_ ]*(\(\s*\d+\s*(,\s*\d+\s*)?\))?[A-Za-z0-9_ ]*$)"));
  return form.match(type).hasMatch();
}

// A name that can be quoted and read back: not empty, without a NUL
// character and without a double quote (Qt's SQLite driver drops double
// quotes from the column names it reports, so such a column could not be
// named again).
QString checkedName(const QString& name, const char* emptyMessage) {
  // The name is trimmed before it is checked, so the name returned and used in SQL never has
  // blanks at its ends.
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) fail(QString::fromUtf8(emptyMessage));
  if (trimmed.contains(QChar(0)) || trimmed.contains(u'"')) fail(trimmed + QStringLiteral("  Name  Incorrect"));
  return trimmed;
}

// A name as typed, or written in brackets when it holds blanks.
QString unbracketed(const QString& name) {
  const QString t = name.trimmed();
  // "[first name]" gives "first name". "[]" gives an empty name, which checkedName then refuses.
  return t.startsWith(u'[') && t.endsWith(u']') ? t.mid(1, t.size() - 2) : t;
}

// The field types N rows may number: integers, doubles and short texts.
bool isNumberable(int type) {
  static const int kTypes[] = {kTypeSmallInt, kTypeInt, kTypeDouble, kTypeUSmallInt, kTypeUInt, kTypeBigInt,
                               kTypeChar, kTypeWChar, kTypeVarChar, kTypeWVarChar};
  // A linear search over the ten accepted type codes.
  return std::find(std::begin(kTypes), std::end(kTypes), type) != std::end(kTypes);
}

bool isTextType(int type) {
  // addRows uses this test to bind its numbers as strings for text fields.
  return type == kTypeChar || type == kTypeWChar || type == kTypeVarChar || type == kTypeWVarChar;
}

// The column type of a copied field in the target.
QString copiedType(int type) {
  // Binary types are tested first, and then the real types, so a double becomes REAL whatever
  // IsNumericType says of it. Any type in none of these groups becomes TEXT.
  if (IsBinaryType(type)) return QStringLiteral("BLOB");
  if (type == kTypeDouble || type == kTypeSingle || type == kTypeNumeric) return QStringLiteral("REAL");
  if (IsNumericType(type) || type == kTypeBool) return QStringLiteral("INTEGER");
  return QStringLiteral("TEXT");
}

}  // namespace

// The first count - 1 fields end at commas, and the last field keeps the rest, commas included.
// With count 3, "a, b, c, d" gives "a", "b" and "c, d". With count 1 or less, the whole trimmed
// input is one field.
QStringList CommaFields(const QString& input, int count, const QString& missingComma) {
  QStringList out;
  qsizetype at = 0;
  for (int i = 0; i + 1 < count; ++i) {
    const qsizetype comma = input.indexOf(u',', at);
    if (comma < 0) fail(missingComma);
    out << input.mid(at, comma - at).trimmed();
    at = comma + 1;
  }
  out << input.mid(at).trimmed();
  return out;
}

// All the input is checked before requireChangeable, so bad input is reported whatever the state
// of the source. The type goes into the statement as written, because only the form check guards
// it.
void Source::addColumn(const QString& table, const QString& name, const QString& type) {
  if (table.isEmpty()) fail(QStringLiteral("TableName  Select"));
  const QString column = checkedName(unbracketed(name), "not real ColumnName");
  const QString t = type.trimmed();
  if (t.isEmpty()) fail(QStringLiteral("Non DataType"));
  if (!isColumnType(t)) fail(t + QStringLiteral("  DataType  Incorrect"));
  requireChangeable();
  // A CSV source adds the column at its end and does not use the table name.
  if (KindRow(kind_).backend == Backend::Csv) return addCsvColumn(column, ColumnEnd::Rear);
  runEach({{QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(dialect_.name(table), dialect_.name(column), t), {}}});
}

// The column must match a name from fields(table) exactly, after trimming and unbracketing.
void Source::deleteColumn(const QString& table, const QString& name) {
  const QString column = checkedName(unbracketed(name), "None Character");
  requireChangeable();
  std::vector<FieldInfo> columns = fields(table);
  const auto gone = std::find_if(columns.begin(), columns.end(), [&](const FieldInfo& f) { return f.name == column; });
  if (gone == columns.end()) fail(column + QStringLiteral("  ColumnName  Incorrect"));
  if (KindRow(kind_).backend == Backend::Csv) {
    // A CSV file keeps at least one column, so its only column cannot be removed.
    if (columns.size() < 2) fail(QStringLiteral("None , "));
    columns.erase(gone);
    return rebuildCsvTable(columns);
  }
  // A table's last column goes with its records: no driver drops it otherwise.
  std::vector<Statement> statements;
  if (columns.size() == 1) statements.push_back({QStringLiteral("DELETE FROM %1").arg(dialect_.name(table)), {}});
  statements.push_back(
      {QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(dialect_.name(table), dialect_.name(column)), {}});
  runEach(statements);
}

// The definition is "name (columns)". The name is either bracketed or free of blanks, brackets and
// "(". For example, "people ([first name] TEXT, age INTEGER)" gives table "people" with two
// columns.
QString Source::addTable(const QString& definition) {
  const QString text = definition.trimmed();
  static const QRegularExpression form(QStringLiteral(R"(^(\[[^\]]+\]|[^ (\[]+)\s*\((.*)\)$)"),
                                       QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch m = form.match(text);
  if (text.isEmpty()) fail(QStringLiteral("Space or ( None Character"));
  if (!m.hasMatch()) fail(QStringLiteral("TableName （ColumnName1 DataType ， ColumnName2 DataType）"));
  const QString table = checkedName(unbracketed(m.captured(1)), "None Character");
  QStringList defs;
  static const QRegularExpression column(QStringLiteral(R"(^\s*(\[[^\]]+\]|[^\s\[]+)\s+(.+?)\s*$)"));
  // Each comma-separated part must be a name, either bracketed or without blanks, followed by
  // blanks and a type that passes isColumnType.
  for (const QString& part : m.captured(2).split(u',')) {
    const QRegularExpressionMatch c = column.match(part);
    if (!c.hasMatch()) fail(part.trimmed() + QStringLiteral("  Non DataType"));
    if (!isColumnType(c.captured(2))) fail(c.captured(2) + QStringLiteral("  DataType  Incorrect"));
    defs << dialect_.name(checkedName(unbracketed(c.captured(1)), "not real ColumnName")) + QLatin1Char(' ') +
                c.captured(2);
  }
  // Parsing comes first, so a malformed definition is reported before the source state or a CSV
  // backend is considered.
  requireChangeable();
  if (KindRow(kind_).backend == Backend::Csv) fail(QStringLiteral("CSV File  One Table Only"));
  runEach({{QStringLiteral("CREATE TABLE %1 (%2)").arg(dialect_.name(table), defs.join(QStringLiteral(", "))), {}}});
  // The name is returned trimmed and unbracketed, as it was created.
  return table;
}

void Source::deleteTable(const QString& table) {
  const QString name = checkedName(unbracketed(table), "None Character");
  requireChangeable();
  if (KindRow(kind_).backend == Backend::Csv) fail(QStringLiteral("CSV File  One Table Only"));
  // The two statements run in order: the records go first, then the table.
  runEach({{QStringLiteral("DELETE FROM %1").arg(dialect_.name(name)), {}},
           {QStringLiteral("DROP TABLE %1").arg(dialect_.name(name)), {}}});
}

void Source::deleteView(const QString& view) {
  const QString name = checkedName(unbracketed(view), "None Character");
  requireChangeable();
  runEach({{QStringLiteral("DROP VIEW %1").arg(dialect_.name(name)), {}}});
}

// Inserts count rows, and each row sets only the named field. The values run from first to first +
// count - 1. With first 5 and count 3, the field gets 5, 6 and 7, or "5", "6" and "7" when it is a
// text field.
void Source::addRows(const QString& table, const QString& field, qint64 first, qint64 count) {
  if (count <= 0) fail(QStringLiteral("0 < N"));
  const std::vector<FieldInfo> columns = fields(table);
  const auto f = std::find_if(columns.begin(), columns.end(), [&](const FieldInfo& x) { return x.name == field; });
  if (f == columns.end()) fail(field + QStringLiteral("   No Open ( EnterKey )"));
  // The field must be one of the ten types isNumberable accepts.
  if (!isNumberable(f->type)) fail(QStringLiteral("DataType [Integer(2B,4B), RealNumber(8B), Text(1--255B)]"));
  const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(dialect_.name(table), dialect_.name(field));
  std::vector<Statement> statements;
  for (qint64 i = first; i < first + count; ++i)
    statements.push_back({sql, {isTextType(f->type) ? QVariant(QString::number(i)) : QVariant(i)}});
  runEach(statements);
}

// The whole source table is read into a list of INSERT statements before anything is written. That
// list then runs after the CREATE TABLE in a single runEach call.
void Source::copyTable(const QString& newTable, const Source& from, const QString& fromTable) {
  const QString target = checkedName(unbracketed(newTable), "None NewTableName");
  const QString source = checkedName(unbracketed(fromTable), "None TableName");
  requireChangeable();
  if (KindRow(kind_).backend == Backend::Csv) fail(QStringLiteral("CSV File  One Table Only"));
  const std::vector<FieldInfo> columns = from.fields(source);
  // An empty field list is taken to mean that the source table cannot be copied.
  if (columns.empty()) fail(QStringLiteral("None Table  (") + source + QLatin1Char(')'));
  QStringList defs, names, marks;
  for (const FieldInfo& f : columns) {
    // The new columns keep the source names, quoted by this source's dialect, with types mapped
    // through copiedType.
    defs << dialect_.name(f.name) + QLatin1Char(' ') + copiedType(f.type);
    names << from.dialect().name(f.name);
    marks << QStringLiteral("?");
  }
  std::vector<Statement> statements{
      {QStringLiteral("CREATE TABLE %1 (%2)").arg(dialect_.name(target), defs.join(QStringLiteral(", "))), {}}};
  const QString insert =
      QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(dialect_.name(target), marks.join(QStringLiteral(", ")));
  QSqlQuery rows = from.select(
      {QStringLiteral("SELECT %1 FROM %2").arg(names.join(QStringLiteral(", ")), from.dialect().name(source)), {}});
  while (rows.next()) {
    Statement st{insert, {}};
    for (int i = 0; i < rows.record().count(); ++i) st.values << rows.value(i);
    statements.push_back(std::move(st));
  }
  rows.finish();   // the source may be this one: its read ends before the writes
  runEach(statements);
}

// Keys are constraints added to and dropped from a table; SQLite cannot
// change the constraints of a table it has made.
void Source::refuseKeyEditInSqlite() const {
  // The SQLite driver is recognised by Qt's name for it, "QSQLITE". All three key edits call this
  // after requireChangeable.
  if (db_.driverName() == QLatin1String("QSQLITE"))
    fail(QStringLiteral("SQLite  Key  Set on TableAdd  ( PRIMARY KEY , REFERENCES )"));
}

void Source::setPrimaryKey(const QString& table, const QString& keyName, const QString& column) {
  // Only the key name is trimmed and checked here. The table and column are quoted as given.
  const QString key = checkedName(unbracketed(keyName), "None Character");
  requireChangeable();
  refuseKeyEditInSqlite();
  runEach({{QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 PRIMARY KEY (%3)")
                .arg(dialect_.name(table), dialect_.name(key), dialect_.name(column)),
            {}}});
}

void Source::setForeignKey(const QString& table, const QString& column, const QString& input) {
  // The input is "key, table, column". For example, "fk_owner, people, id" adds constraint
  // fk_owner FOREIGN KEY (column) REFERENCES people (id).
  const QStringList f = CommaFields(input, 3, QStringLiteral("None [ , ]"));
  const QString key = checkedName(unbracketed(f[0]), "not real OuterKeyName");
  const QString other = checkedName(unbracketed(f[1]), "not real OuterTableName");
  const QString otherColumn = checkedName(unbracketed(f[2]), "not real OuterColumnName");
  requireChangeable();
  refuseKeyEditInSqlite();
  runEach({{QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 FOREIGN KEY (%3) REFERENCES %4 (%5)")
                .arg(dialect_.name(table), dialect_.name(key), dialect_.name(column), dialect_.name(other),
                     dialect_.name(otherColumn)),
            {}}});
}

void Source::dropConstraint(const QString& table, const QString& keyName) {
  // Drops any named constraint, including one added by setPrimaryKey or setForeignKey.
  const QString key = checkedName(unbracketed(keyName), "None ConditionName");
  requireChangeable();
  refuseKeyEditInSqlite();
  runEach({{QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(dialect_.name(table), dialect_.name(key)), {}}});
}

}  // namespace zepta
