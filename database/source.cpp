#include "database/source.h"

#include "base/codepage.h"
#include "base/safefile.h"
#include "base/settings.h"
#include "database/csvtext.h"
#include "database/dberror.h"
#include "database/dbf.h"
#include "database/fieldtypes.h"
#include "database/xls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlRecord>

#include <sqlite3.h>

#include <atomic>

namespace zepta {

namespace {

const QByteArray kSqliteMagic("SQLite format 3\0", 16);
const QByteArray kUtf8Bom("\xEF\xBB\xBF");
const char kMdbDriver[] = "MDBTools";

[[noreturn]] void fail(const QString& message) { throw DbError{message}; }
[[noreturn]] void failWith(const QSqlError& e) { fail(e.text().trimmed()); }

QString nextConnectionName() {
  static std::atomic<int> counter{0};
  return QStringLiteral("zepta-db-%1").arg(++counter);
}

// "key=value" pairs separated by blanks or semicolons.
std::map<QString, QString> pairsOf(const QString& text) {
  std::map<QString, QString> out;
  for (const QString& part : text.split(QRegularExpression(QStringLiteral("[ ;]+")), Qt::SkipEmptyParts)) {
    const qsizetype eq = part.indexOf(u'=');
    if (eq > 0) out[part.left(eq).toLower()] = part.mid(eq + 1);
  }
  return out;
}

// The column type a CSV column's values all fit, so that numbers compare as
// numbers; a value that would not be written back exactly keeps it text.
enum class CsvType { Integer, Real, Text };

// An integer written as it would be written back: no sign but a leading
// minus, no leading zeros.
bool isCanonicalInteger(QStringView v) {
  const qsizetype digits = v.startsWith(u'-') ? 1 : 0;
  if (v.size() == digits || v[digits] == u'+') return false;
  return !(v[digits] == u'0' && (v.size() > digits + 1 || digits == 1));
}

CsvType csvTypeOf(const CsvViews& rows, size_t column) {
  CsvType type = CsvType::Integer;
  bool any = false;
  for (size_t r = 1; r < rows.size() && type != CsvType::Text; ++r) {
    const QStringView v = column < rows[r].size() ? rows[r][column] : QStringView();
    if (v.isEmpty()) continue;
    any = true;
    bool ok = false;
    (void)v.toLongLong(&ok);
    if (ok && isCanonicalInteger(v)) continue;
    const double real = v.toDouble(&ok);
    type = ok && CellText(real) == v ? CsvType::Real : CsvType::Text;
  }
  return any ? type : CsvType::Text;
}

// Binds one CSV value as its column's type; an empty number is Null.
int bindCsv(sqlite3_stmt* st, int index, QStringView v, CsvType type) {
  static const char16_t kEmpty[] = u"";
  if (type == CsvType::Text)
    return sqlite3_bind_text16(st, index, v.isEmpty() ? kEmpty : v.utf16(), static_cast<int>(v.size() * 2),
                               SQLITE_STATIC);
  if (v.isEmpty()) return sqlite3_bind_null(st, index);
  return type == CsvType::Integer ? sqlite3_bind_int64(st, index, v.toLongLong())
                                  : sqlite3_bind_double(st, index, v.toDouble());
}

// The header names: an empty name and a repeated one get a name of their own.
QStringList columnNames(const std::vector<QStringView>& header, size_t width) {
  QStringList names;
  for (size_t i = 0; i < width; ++i) {
    QString name = i < header.size() ? header[i].toString() : QString();
    if (name.isEmpty() || names.contains(name, Qt::CaseInsensitive)) name = QStringLiteral("F%1").arg(i + 1);
    names << name;
  }
  return names;
}

bool encodable(const QString& text) {
  for (QChar c : text)
    if (AnsiCode(c.unicode()) < 0) return false;
  return true;
}

// The keys of one section of an ODBC ini file as a connection string.
QString sectionConnection(QSettings& ini, const QString& group) {
  ini.beginGroup(group);
  QStringList parts;
  for (const QString& key : ini.childKeys()) {
    const QVariant v = ini.value(key);
    const QString value = v.metaType().id() == QMetaType::QStringList ? v.toStringList().join(u',') : v.toString();
    parts << (key.compare(QLatin1String("Driver"), Qt::CaseInsensitive) == 0 ? QStringLiteral("DRIVER={%1}").arg(value)
                                                                             : key + QLatin1Char('=') + value);
  }
  ini.endGroup();
  return parts.join(u';');
}

// The keys of a named ODBC data source from the driver manager's files (the
// user's, then the system's), as a connection string. The driver manager's
// own lookup by name fails through Qt's ODBC driver here, while a
// connection string with the driver works. A name in no file is left to
// the driver manager, which reports it.
QString odbcConnectionOf(const QString& name) {
  const QString sysFolder = qEnvironmentVariable("ODBCSYSINI", QStringLiteral("/etc"));
  const QString files[] = {qEnvironmentVariable("ODBCINI"), QDir::home().filePath(QStringLiteral(".odbc.ini")),
                           QDir(sysFolder).filePath(QStringLiteral("odbc.ini"))};
  for (const QString& file : files) {
    if (file.isEmpty() || !QFileInfo(file).isFile()) continue;
    QSettings ini(file, QSettings::IniFormat);
    if (ini.childGroups().contains(name)) return sectionConnection(ini, name);
  }
  return QStringLiteral("DSN=") + name;
}

// A DSN file: its section "ODBC" as a connection string, read here for the
// same reason as the named sources above.
QString dsnFileConnection(const QString& path) {
  if (!QFileInfo(path).isFile()) fail(QStringLiteral("None File  ") + path);
  QSettings ini(path, QSettings::IniFormat);
  for (const QString& group : ini.childGroups())
    if (group.compare(QLatin1String("ODBC"), Qt::CaseInsensitive) == 0) return sectionConnection(ini, group);
  fail(QStringLiteral("DSN File  None [ODBC]  ") + path);
}

// The SQLite library's handle under a connection of Qt's SQLite driver.
sqlite3* sqliteHandle(const QSqlDatabase& db) {
  const QVariant handle = db.driver()->handle();
  if (qstrcmp(handle.typeName(), "sqlite3*") != 0) fail(QStringLiteral("SQLite  No Handle"));
  return *static_cast<sqlite3* const*>(handle.data());
}

// An SQLite connection without data changes opens no other file: ATTACH
// would create one, and VACUUM INTO writes its copy through an ATTACH, so
// both are refused here, as is the loading of library code.
int refuseOtherFiles(void*, int action, const char*, const char* function, const char*, const char*) {
  if (action == SQLITE_ATTACH || action == SQLITE_DETACH) return SQLITE_DENY;
  if (action == SQLITE_FUNCTION && function && qstricmp(function, "load_extension") == 0) return SQLITE_DENY;
  return SQLITE_OK;
}

}  // namespace

QString CellText(const QVariant& value) {
  if (value.isNull()) return QString();
  switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QByteArray: return QString::fromLatin1(value.toByteArray().toHex().toUpper());
    default: return value.toString();
  }
}

std::unique_ptr<Source> Source::Open(const OpenRequest& request) {
  std::unique_ptr<Source> s(new Source);
  s->connectionName_ = nextConnectionName();
  s->changesAllowed_ = request.changesAllowed;
  if (request.ref.startsWith(QLatin1String("odbc:")) || request.ref.startsWith(QLatin1String("pgsql:")))
    s->openServer(request.ref);
  else
    s->openFile(request);
  if (!s->changeable() && s->db_.driverName() == QLatin1String("QSQLITE"))
    sqlite3_set_authorizer(sqliteHandle(s->db_), refuseOtherFiles, nullptr);
  return s;
}

void Source::CreateFile(const QString& path) {
  if (path.trimmed().isEmpty()) fail(QStringLiteral("None Character ( FileName )"));
  if (FileKind(path) != kKindDb) fail(QStringLiteral("*.DB でない"));
  if (QFileInfo::exists(path)) fail(QStringLiteral("File  Already  ") + path);
  const QString name = nextConnectionName();
  QString error;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    // Opening creates the file; a schema version written makes it a
    // database file at once.
    if (!db.open()) {
      error = db.lastError().text();
    } else {
      QSqlQuery q(db);
      if (!q.exec(QStringLiteral("PRAGMA user_version = 1"))) error = q.lastError().text();
    }
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
  if (error.isEmpty()) return;
  QFile::remove(path);
  fail(error.trimmed());
}

Source::~Source() {
  db_.close();
  db_ = QSqlDatabase();
  QSqlDatabase::removeDatabase(connectionName_);
}

void Source::openServer(const QString& ref) {
  kind_ = kKindServer;
  path_ = ref;
  connectionString_ = ref;
  if (ref.startsWith(QLatin1String("odbc:"))) {
    const QString rest = ref.mid(5);
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), connectionName_);
    static const QLatin1String kFileDsn("FILEDSN=");
    db_.setDatabaseName(rest.startsWith(kFileDsn, Qt::CaseInsensitive) ? dsnFileConnection(rest.mid(kFileDsn.size()))
                        : rest.contains(u'=')                         ? rest
                                                                      : odbcConnectionOf(rest));
    dialect_ = Dialect(Dialect::Family::Odbc);
  } else {
    auto pairs = pairsOf(ref.mid(6));
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName_);
    db_.setHostName(pairs[QStringLiteral("host")]);
    if (!pairs[QStringLiteral("port")].isEmpty()) db_.setPort(pairs[QStringLiteral("port")].toInt());
    db_.setDatabaseName(pairs[QStringLiteral("dbname")]);
    db_.setUserName(pairs[QStringLiteral("user")]);
    db_.setPassword(pairs[QStringLiteral("password")]);
    dialect_ = Dialect(Dialect::Family::Postgres);
  }
  // Without data changes the source itself refuses them, so that a typed
  // SQL statement cannot change it either: ODBC's read-only access mode,
  // which some drivers ignore, and the standard's read-only session, which
  // PostgreSQL keeps whichever driver reaches it. An ODBC source that knows
  // neither stays guarded by the window's own refusals only.
  const bool odbc = dialect_.family() == Dialect::Family::Odbc;
  if (!changesAllowed_ && odbc) db_.setConnectOptions(QStringLiteral("SQL_ATTR_ACCESS_MODE=SQL_MODE_READ_ONLY"));
  if (!db_.open()) failWith(db_.lastError());
  if (!changesAllowed_) {
    QSqlQuery q(db_);
    if (!q.exec(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY")) && !odbc) failWith(q.lastError());
  }
}

void Source::openFile(const OpenRequest& request) {
  path_ = QFileInfo(request.ref).absoluteFilePath();
  kind_ = request.kind ? request.kind : FileKind(path_);
  const SourceKind& row = KindRow(kind_);
  if (row.backend == Backend::Refused) fail(QStringLiteral("Non Process File"));
  if (!QFileInfo(path_).isFile()) fail(QStringLiteral("None File"));
  connectionString_ = ConnectionString(kind_, path_, request.dbFolder, request.useDsn);
  switch (row.backend) {
    case Backend::Sqlite: {
      QFile f(path_);
      if (!f.open(QIODevice::ReadOnly)) fail(QStringLiteral("File  No Open"));
      const QByteArray head = f.read(kSqliteMagic.size());
      if (!head.isEmpty() && head != kSqliteMagic) fail(QStringLiteral("Non Process File"));
      db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
      db_.setDatabaseName(path_);
      if (!changesAllowed_) db_.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
      if (!db_.open()) failWith(db_.lastError());
      return checkSqliteFile();
    }
    case Backend::Csv: return loadCsv();
    case Backend::Dbf: return loadDbf();
    case Backend::Xls: return loadXls();
    case Backend::MdbOdbc:
      db_ = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), connectionName_);
      db_.setDatabaseName(QStringLiteral("DRIVER={%1};DBQ=%2").arg(QLatin1String(kMdbDriver), path_));
      dialect_ = Dialect(Dialect::Family::Odbc);
      if (!db_.open()) failWith(db_.lastError());
      return;
    default: fail(QStringLiteral("Non Process File"));
  }
}

// SQLite reads a file only when a statement needs it: the whole schema read
// now shows a damaged or foreign file as such, not as an empty database.
void Source::checkSqliteFile() {
  QSqlQuery q(db_);
  q.setForwardOnly(true);
  if (q.exec(QStringLiteral("SELECT name, sql FROM sqlite_master")))
    while (q.next()) {
    }
  if (q.lastError().isValid())
    fail(QStringLiteral("Non Process File  (") + q.lastError().databaseText().trimmed() + QLatin1Char(')'));
}

void Source::openMemory() {
  db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
  db_.setDatabaseName(QStringLiteral(":memory:"));
  if (!db_.open()) failWith(db_.lastError());
}

// Binds one value to a statement of the SQLite library.
static int bindValue(sqlite3_stmt* st, int index, const QVariant& v) {
  if (v.isNull()) return sqlite3_bind_null(st, index);
  switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong: return sqlite3_bind_int64(st, index, v.toLongLong());
    case QMetaType::Double: return sqlite3_bind_double(st, index, v.toDouble());
    default: {
      const QString text = v.toString();
      return sqlite3_bind_text16(st, index, text.utf16(), static_cast<int>(text.size() * 2), SQLITE_TRANSIENT);
    }
  }
}

// Creates a table in memory and fills it in one transaction. The records
// go straight to the SQLite library under the connection: a file of a
// million lines loads in seconds, not in the minutes of one driver call per
// value.
static void fillTable(QSqlDatabase& db, const Dialect& d, const QString& table, const QStringList& columns,
                      const QStringList& sqlTypes, const std::function<bool(sqlite3_stmt*)>& bindNext) {
  QStringList defs, marks;
  for (qsizetype i = 0; i < columns.size(); ++i) {
    defs << d.name(columns[i]) + QLatin1Char(' ') + sqlTypes[i];
    marks << QStringLiteral("?");
  }
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(d.name(table), defs.join(QStringLiteral(", ")))))
    failWith(q.lastError());
  sqlite3* lite = sqliteHandle(db);
  const QByteArray insert =
      QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(d.name(table), marks.join(QStringLiteral(", "))).toUtf8();
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(lite, insert.constData(), -1, &st, nullptr) != SQLITE_OK)
    fail(QString::fromUtf8(sqlite3_errmsg(lite)));
  db.transaction();
  int rc = SQLITE_DONE;
  while (rc == SQLITE_DONE && bindNext(st)) {
    rc = sqlite3_step(st);
    sqlite3_reset(st);
  }
  const QString error = QString::fromUtf8(sqlite3_errmsg(lite));
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) {
    db.rollback();
    fail(error);
  }
  db.commit();
}

void Source::loadCsv() {
  QFile f(path_);
  if (!f.open(QIODevice::ReadOnly)) fail(QStringLiteral("File  No Open"));
  const QByteArray bytes = f.readAll();
  // UTF-8 when the bytes are valid UTF-8 (a byte-order mark dropped),
  // Windows-31J otherwise, as text files are read; decoded once.
  csvBom_ = bytes.startsWith(kUtf8Bom);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8(QByteArrayView(bytes).sliced(csvBom_ ? kUtf8Bom.size() : 0));
  csvUtf8_ = !utf8.hasError();
  if (!csvUtf8_) text = FromAnsi(bytes);
  csvLineEnd_ = text.contains(QLatin1String("\r\n")) || !text.contains(u'\n') ? QStringLiteral("\r\n")
                                                                              : QStringLiteral("\n");
  std::deque<QString> store;
  qsizetype unpaired = 0;
  const CsvViews rows = ParseCsvViews(text, store, &unpaired);
  // A quote out of its pair runs the records after it together: such a file
  // is not read, so that no edit ever writes it back.
  if (unpaired > 0) fail(QStringLiteral("Non Process File  (\"  Line %1)").arg(unpaired));
  if (rows.empty()) fail(QStringLiteral("None Field"));
  size_t width = 0;
  for (const auto& r : rows) width = std::max(width, r.size());
  const QStringList names = columnNames(rows[0], width);
  std::vector<CsvType> types;
  QStringList sqlTypes;
  std::vector<FieldInfo> declared;
  static const char* const kSqlType[] = {"INTEGER", "REAL", "TEXT"};
  static const int kFieldType[] = {kTypeBigInt, kTypeDouble, kTypeWVarChar};
  for (size_t c = 0; c < width; ++c) {
    types.push_back(csvTypeOf(rows, c));
    const auto t = static_cast<size_t>(types.back());
    sqlTypes << QLatin1String(kSqlType[t]);
    declared.push_back(FieldInfo{names[static_cast<qsizetype>(c)], 0, kFieldType[t]});
  }
  const QString table = QFileInfo(path_).fileName();
  declared_[table] = declared;
  openMemory();
  size_t next = 1;
  fillTable(db_, dialect_, table, names, sqlTypes, [&](sqlite3_stmt* st) {
    if (next >= rows.size()) return false;
    const auto& r = rows[next++];
    for (size_t c = 0; c < width; ++c)
      bindCsv(st, static_cast<int>(c + 1), c < r.size() ? r[c] : QStringView(), types[c]);
    return true;
  });
}

void Source::loadDbf() {
  QFile f(path_);
  if (!f.open(QIODevice::ReadOnly)) fail(QStringLiteral("File  No Open"));
  const DbfTable t = ReadDbf(f.readAll());
  QStringList names, sqlTypes;
  std::vector<FieldInfo> declared;
  for (const DbfField& field : t.fields) {
    names << field.name;
    const bool number = IsNumericType(field.type) || field.type == kTypeNumeric || field.type == kTypeBool;
    sqlTypes << (number ? (field.type == kTypeInt || field.type == kTypeBool ? QStringLiteral("INTEGER")
                                                                                 : QStringLiteral("REAL"))
                        : QStringLiteral("TEXT"));
    declared.push_back(FieldInfo{field.name, field.length, field.type});
  }
  const QString table = QFileInfo(path_).completeBaseName();
  declared_[table] = declared;
  openMemory();
  size_t next = 0;
  fillTable(db_, dialect_, table, names, sqlTypes, [&](sqlite3_stmt* st) {
    if (next >= t.records.size()) return false;
    const auto& record = t.records[next++];
    for (size_t c = 0; c < record.size(); ++c) bindValue(st, static_cast<int>(c + 1), record[c]);
    return true;
  });
}

// A workbook: one table a sheet, named as the sheet with "$" after it as
// Excel's own driver names them, the first row giving the column names. A
// column whose cells below it are all numbers is a number column; any
// other keeps its cells as text.
void Source::loadXls() {
  const std::vector<XlsSheet> sheets = ReadXls(path_);
  openMemory();
  for (const XlsSheet& sheet : sheets) {
    std::vector<QString> headerTexts;
    if (!sheet.rows.empty())
      for (const QVariant& v : sheet.rows.front()) headerTexts.push_back(CellText(v));
    const std::vector<QStringView> header(headerTexts.begin(), headerTexts.end());
    const size_t width = std::max<size_t>(1, header.size());
    const QStringList names = columnNames(header, width);
    QStringList sqlTypes;
    std::vector<FieldInfo> declared;
    std::vector<bool> numeric(width, true);
    for (size_t r = 1; r < sheet.rows.size(); ++r)
      for (size_t c = 0; c < width && c < sheet.rows[r].size(); ++c) {
        const QVariant& v = sheet.rows[r][c];
        if (!v.isNull() && v.metaType().id() == QMetaType::QString) numeric[c] = false;
      }
    for (size_t c = 0; c < width; ++c) {
      sqlTypes << (numeric[c] ? QStringLiteral("REAL") : QStringLiteral("TEXT"));
      declared.push_back(FieldInfo{names[static_cast<qsizetype>(c)], 0, numeric[c] ? kTypeDouble : kTypeWVarChar});
    }
    const QString table = sheet.name + QLatin1Char('$');
    declared_[table] = declared;
    size_t next = 1;
    fillTable(db_, dialect_, table, names, sqlTypes, [&](sqlite3_stmt* st) {
      if (next >= sheet.rows.size()) return false;
      const auto& row = sheet.rows[next++];
      for (size_t c = 0; c < width; ++c) {
        const QVariant v = c < row.size() ? row[c] : QVariant();
        bindValue(st, static_cast<int>(c + 1), numeric[c] || v.isNull() ? v : QVariant(CellText(v)));
      }
      return true;
    });
  }
}

// The columns of a table as a query sees them (a driver's own lookup would
// read a dot in a file name as a schema).
QSqlRecord Source::recordOf(const QString& table) const {
  QSqlQuery q(db_);
  if (!q.exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(dialect_.name(table)))) return {};
  return q.record();
}

bool Source::changeable() const { return changesAllowed_ && KindRow(kind_).writable; }

std::vector<TableInfo> Source::tables() const {
  std::vector<TableInfo> out;
  for (const QString& t : db_.tables(QSql::Tables))
    if (!t.startsWith(QLatin1String("sqlite_"))) out.push_back({t, QStringLiteral("TABLE")});
  for (const QString& v : db_.tables(QSql::Views)) out.push_back({v, QStringLiteral("VIEW")});
  return out;
}

std::vector<FieldInfo> Source::fields(const QString& table) const {
  if (auto it = declared_.find(table); it != declared_.end()) return it->second;
  std::vector<FieldInfo> out;
  const QSqlRecord record = recordOf(table);
  for (int i = 0; i < record.count(); ++i) {
    const QSqlField f = record.field(i);
    out.push_back(FieldInfo{f.name(), std::max(0, f.length()), FieldTypeOf(f)});
  }
  return out;
}

std::vector<KeyInfo> Source::keys(const QString& table) const {
  std::vector<KeyInfo> out;
  if (db_.driverName() != QLatin1String("QSQLITE")) {
    const QSqlIndex primary = db_.primaryIndex(table);
    for (int i = 0; i < primary.count(); ++i)
      out.push_back({QStringLiteral("PRIMARY KEY"), table, primary.fieldName(i),
                     primary.name().isEmpty() ? QStringLiteral("NoName") : primary.name()});
    addForeignKeys(table, out);
    return out;
  }
  QSqlQuery q(db_);
  q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(dialect_.name(table)));
  while (q.next())
    if (q.value(5).toInt() > 0) out.push_back({QStringLiteral("PRIMARY KEY"), table, q.value(1).toString(), QStringLiteral("NoName")});
  q.exec(QStringLiteral("PRAGMA foreign_key_list(%1)").arg(dialect_.name(table)));
  while (q.next())
    out.push_back({QStringLiteral("FOREIGN KEY"), table, q.value(3).toString(), QStringLiteral("NoName")});
  return out;
}

// The outer keys of a server's table from the standard's schema views: a
// name with a dot names its schema, any other is in the connection's
// current schema. A source without those views lists no outer keys.
void Source::addForeignKeys(const QString& table, std::vector<KeyInfo>& out) const {
  if (KindRow(kind_).backend != Backend::Server) return;
  const qsizetype dot = table.indexOf(u'.');
  QSqlQuery q(db_);
  q.setForwardOnly(true);
  const QString sql = QStringLiteral(
      "SELECT kcu.column_name, tc.constraint_name FROM information_schema.table_constraints tc "
      "JOIN information_schema.key_column_usage kcu ON kcu.constraint_schema = tc.constraint_schema "
      "AND kcu.constraint_name = tc.constraint_name AND kcu.table_name = tc.table_name "
      "WHERE tc.constraint_type = 'FOREIGN KEY' AND tc.table_name = ? AND tc.table_schema = %1 "
      "ORDER BY tc.constraint_name, kcu.ordinal_position")
                          .arg(dot < 0 ? QStringLiteral("current_schema()") : QStringLiteral("?"));
  if (!q.prepare(sql)) return;
  q.addBindValue(dot < 0 ? table : table.mid(dot + 1));
  if (dot >= 0) q.addBindValue(table.left(dot));
  if (!q.exec()) return;
  while (q.next())
    out.push_back({QStringLiteral("FOREIGN KEY"), table, q.value(0).toString(), q.value(1).toString()});
}

QStringList Source::recordKey(const QString& table) const {
  if (db_.driverName() == QLatin1String("QSQLITE")) return {QStringLiteral("rowid")};
  QStringList out;
  const QSqlIndex primary = db_.primaryIndex(table);
  for (int i = 0; i < primary.count(); ++i) out << dialect_.name(primary.fieldName(i));
  return out;
}

Statement Source::keyed(const Statement& st, const QString& table) const {
  const QStringList key = recordKey(table);
  const QString star = QStringLiteral("SELECT * ");
  if (key.isEmpty() || !st.sql.startsWith(star)) return st;
  return Statement{QStringLiteral("SELECT ") + key.join(QStringLiteral(", ")) + QStringLiteral(", * ") +
                       st.sql.mid(star.size()),
                   st.values};
}

QSqlQuery Source::select(const Statement& st, bool forwardOnly) const {
  QSqlQuery q(db_);
  q.setForwardOnly(forwardOnly);
  if (!q.prepare(st.sql)) failWith(q.lastError());
  for (qsizetype i = 0; i < st.values.size(); ++i) q.bindValue(static_cast<int>(i), st.values[i]);
  if (!q.exec()) failWith(q.lastError());
  return q;
}

qint64 Source::count(const Statement& st) const {
  QSqlQuery q = select(Statement{QStringLiteral("SELECT COUNT(*) FROM (%1) AS counted").arg(st.sql), st.values});
  return q.next() ? q.value(0).toLongLong() : 0;
}

template <typename F>
void Source::inTransaction(F&& work) {
  // work returns whether it changed the data.
  const bool transaction = db_.driver()->hasFeature(QSqlDriver::Transactions) && db_.transaction();
  try {
    const bool changed = work();
    if (changed && KindRow(kind_).backend == Backend::Csv) writeBack();
  } catch (...) {
    if (transaction) db_.rollback();
    throw;
  }
  if (transaction && !db_.commit()) failWith(db_.lastError());
}

QSqlQuery Source::execute(const QString& sql, bool forwardOnly) {
  const Backend backend = KindRow(kind_).backend;
  if (backend == Backend::Server && !changesAllowed_) return executeReadOnly(sql);
  QSqlQuery q(db_);
  q.setForwardOnly(forwardOnly);
  const bool inMemory = backend == Backend::Csv || backend == Backend::Dbf || backend == Backend::Xls;
  if (!inMemory) {
    if (!q.exec(dialect_.translateNames(sql))) failWith(q.lastError());
    return q;
  }
  // A table read into memory keeps a change only when it is written back.
  inTransaction([&] {
    if (!q.exec(dialect_.translateNames(sql))) failWith(q.lastError());
    if (q.isSelect()) return false;
    if (!changeable()) fail(QStringLiteral("Data   No Change File"));
    return true;
  });
  return q;
}

// A server without data changes: the typed statement runs inside a
// transaction the program opens, makes read-only (the standard's SET
// TRANSACTION READ ONLY) and always rolls back, so that nothing it does
// outlives it, a transaction of its own included (a second BEGIN changes
// nothing, a COMMIT ends a transaction that changed nothing). It must be a
// single statement: a second one after a COMMIT would run outside. The
// result is read whole before the rollback. A source that cannot open such
// a transaction takes no typed statement.
QSqlQuery Source::executeReadOnly(const QString& sql) {
  QString one = dialect_.translateNames(sql).trimmed();
  while (one.endsWith(u';')) one = one.chopped(1).trimmed();
  if (one.contains(u';')) fail(QStringLiteral("[ ; ]  No Use  ( DataChange Set )"));
  if (!db_.transaction()) fail(QStringLiteral("DataChange Set"));
  const auto rollback = qScopeGuard([this] { db_.rollback(); });
  QSqlQuery readOnly(db_);
  if (!readOnly.exec(QStringLiteral("SET TRANSACTION READ ONLY"))) fail(QStringLiteral("DataChange Set"));
  QSqlQuery q(db_);
  q.setForwardOnly(false);
  if (!q.exec(one)) failWith(q.lastError());
  if (q.isSelect()) q.last();
  q.seek(QSql::BeforeFirstRow);
  return q;
}

void Source::applyEdits(const QString& table, const std::vector<RecordEdit>& edits) {
  if (!KindRow(kind_).writable) fail(QStringLiteral("Data   No Change File"));
  if (!changesAllowed_) fail(QStringLiteral("DataChange Set"));
  const QStringList key = recordKey(table);
  QStringList where;
  for (const QString& k : key) where << k + QStringLiteral(" = ?");
  const QString match = QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
  const QString t = dialect_.name(table);
  inTransaction([&] {
    for (const RecordEdit& e : edits) {
      if (e.action != RecordEdit::Action::Add && (key.isEmpty() || e.key.size() != key.size()))
        fail(QStringLiteral("MainKey  None"));
      Statement st;
      switch (e.action) {
        case RecordEdit::Action::Change:
          st = {QStringLiteral("UPDATE %1 SET %2 = ?").arg(t, dialect_.name(e.field)) + match, {e.value}};
          break;
        case RecordEdit::Action::Add:
          st = {QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(t, dialect_.name(e.field)), {e.value}};
          break;
        case RecordEdit::Action::Delete: st = {QStringLiteral("DELETE FROM %1").arg(t) + match, {}}; break;
      }
      if (e.action != RecordEdit::Action::Add) st.values += e.key;
      QSqlQuery q(db_);
      if (!q.prepare(st.sql)) failWith(q.lastError());
      for (qsizetype i = 0; i < st.values.size(); ++i) q.bindValue(static_cast<int>(i), st.values[i]);
      if (!q.exec()) failWith(q.lastError());
    }
    return true;
  });
}

void Source::requireChangeable() const {
  if (!KindRow(kind_).writable) fail(QStringLiteral("Data   No Change File"));
  if (!changesAllowed_) fail(QStringLiteral("DataChange Set"));
}

void Source::runEach(const std::vector<Statement>& statements) {
  requireChangeable();
  inTransaction([&] {
    for (const Statement& st : statements) {
      QSqlQuery q(db_);
      // A statement without values runs as it is: PostgreSQL prepares no
      // ALTER, CREATE or DROP.
      if (st.values.isEmpty()) {
        if (!q.exec(st.sql)) failWith(q.lastError());
        continue;
      }
      if (!q.prepare(st.sql)) failWith(q.lastError());
      for (qsizetype i = 0; i < st.values.size(); ++i) q.bindValue(static_cast<int>(i), st.values[i]);
      if (!q.exec()) failWith(q.lastError());
    }
    return true;
  });
}

QString Source::csvTable() const {
  if (KindRow(kind_).backend != Backend::Csv) fail(QStringLiteral("*.CSV, *.TXTでない"));
  return QFileInfo(path_).fileName();
}

// The CSV table with the given columns in their order: kept columns keep
// their values, a new one is empty. The file is rewritten in the same step.
void Source::rebuildCsvTable(const std::vector<FieldInfo>& columns) {
  const QString table = csvTable();
  const QString scratch = QStringLiteral("zepta rebuild");
  const std::vector<FieldInfo> old = fields(table);
  QStringList defs, kept;
  for (const FieldInfo& f : columns) {
    defs << dialect_.name(f.name) + (f.type == kTypeBigInt ? QStringLiteral(" INTEGER")
                                     : f.type == kTypeDouble ? QStringLiteral(" REAL") : QStringLiteral(" TEXT"));
    for (const FieldInfo& o : old)
      if (o.name == f.name) kept << dialect_.name(f.name);
  }
  const QString list = kept.join(QStringLiteral(", "));
  inTransaction([&] {
    QSqlQuery q(db_);
    for (const QString& sql : {QStringLiteral("CREATE TABLE %1 (%2)").arg(dialect_.name(scratch), defs.join(QStringLiteral(", "))),
                               QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 ORDER BY rowid")
                                   .arg(dialect_.name(scratch), list, dialect_.name(table)),
                               QStringLiteral("DROP TABLE %1").arg(dialect_.name(table)),
                               QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(dialect_.name(scratch), dialect_.name(table))})
      if (!q.exec(sql)) failWith(q.lastError());
    return true;
  });
  declared_[table] = columns;
}

void Source::addCsvColumn(const QString& name, ColumnEnd end) {
  std::vector<FieldInfo> columns = fields(csvTable());
  if (name.isEmpty()) fail(QStringLiteral("None Character"));
  for (const FieldInfo& f : columns)
    if (f.name.compare(name, Qt::CaseInsensitive) == 0) fail(QStringLiteral("ColumnName  Incorrect"));
  const FieldInfo added{name, 0, kTypeWVarChar};
  columns.insert(end == ColumnEnd::Front ? columns.begin() : columns.end(), added);
  rebuildCsvTable(columns);
}

void Source::deleteCsvColumn(const QString& name, ColumnEnd end) {
  std::vector<FieldInfo> columns = fields(csvTable());
  if (columns.size() < 2) fail(QStringLiteral("None , "));
  const auto gone = end == ColumnEnd::Front ? columns.begin() : columns.end() - 1;
  if (gone->name != name) fail(QStringLiteral("ColumnName  Incorrect"));
  columns.erase(gone);
  rebuildCsvTable(columns);
}

// The CSV file gets its table back, in the order of its records, in its own
// encoding and line ends. A file that cannot be written stays as it was.
void Source::writeBack() {
  const QString table = QFileInfo(path_).fileName();
  const QSqlRecord record = recordOf(table);
  if (record.isEmpty()) fail(QStringLiteral("None Table  (") + table + QLatin1Char(')'));
  CsvRows rows(1);
  for (int i = 0; i < record.count(); ++i) rows[0] << record.fieldName(i);
  QSqlQuery q(db_);
  q.setForwardOnly(true);
  if (!q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(dialect_.name(table)))) failWith(q.lastError());
  while (q.next()) {
    QStringList row;
    for (int i = 0; i < record.count(); ++i) row << CellText(q.value(i));
    rows.push_back(std::move(row));
  }
  const QString text = WriteCsv(rows, csvLineEnd_);
  QByteArray bytes;
  if (csvUtf8_) bytes = (csvBom_ ? kUtf8Bom : QByteArray()) + text.toUtf8();
  else if (encodable(text)) bytes = ToAnsi(text);
  else fail(QStringLiteral("Windows-31J  None Character"));
  if (!WriteFileSafely(path_, bytes)) fail(QStringLiteral("File  Write Error  ") + path_);
}

}  // namespace zepta
