// The database window's work at size, beside the sqlite3 program doing the
// same on the same file: the first screen of a table of 1,000,000 records
// and a scroll into it, a search on an indexed field, 100,000 records copied
// as CSV, and a 50 MB CSV file opened. Each figure is the best of a few
// runs. The sqlite3 figures include the start of that program.

#include "database/csvtext.h"
#include "database/gridcopy.h"
#include "database/search.h"
#include "database/source.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using namespace zepta;

// Each figure is the fastest of this many runs, and the sqlite3 figures go through the same
// best(), so both columns are measured the same way.
constexpr int kRuns = 3;
constexpr int kRecords = 1000000;
constexpr int kScreenRows = 40;
// The sqlite3 side reads the same record with OFFSET 99999, because record 100,000 is at index
// 99999.
constexpr int kScrollTo = 100000;
constexpr int kCopyRows = 100000;
constexpr qint64 kCsvBytes = 50LL * 1024 * 1024;

// Runs work kRuns times and returns the smallest wall time in seconds (nanoseconds times 1e-9);
// the start value 1e30 makes the first run always replace it.
double best(const std::function<void()>& work) {
  double fastest = 1e30;
  for (int i = 0; i < kRuns; ++i) {
    QElapsedTimer clock;
    clock.start();
    work();
    fastest = std::min(fastest, static_cast<double>(clock.nsecsElapsed()) * 1e-9);
  }
  return fastest;
}

// The time of one sqlite3 run; a negative figure when it is not installed.
double sqlite3(const QString& file, const QStringList& args, const QByteArray& input = QByteArray()) {
  // The whole process is timed from start to exit, so the start of sqlite3 is part of the figure;
  // closing the write channel after the input lets sqlite3 reach the end of its input and quit,
  // and waitForFinished(-1) waits with no time limit.
  return best([&] {
    QProcess p;
    p.start(QStringLiteral("sqlite3"), QStringList{file} + args);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(-1);
    p.readAllStandardOutput();
  });
}

// A connection of its own name keeps this work apart from other connections; the inserts share one
// transaction, and the index on v is built after them for the indexed search below.
void makeTable(const QString& path) {
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("maker"));
  db.setDatabaseName(path);
  db.open();
  QSqlQuery q(db);
  q.exec(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, v INTEGER, note TEXT)"));
  db.transaction();
  q.prepare(QStringLiteral("INSERT INTO t (name, v, note) VALUES (?, ?, ?)"));
  for (int i = 0; i < kRecords; ++i) {
    q.bindValue(0, QStringLiteral("name %1").arg(i % 1000));
    q.bindValue(1, i);
    q.bindValue(2, QStringLiteral("a note, with a comma"));
    q.exec();
  }
  db.commit();
  q.exec(QStringLiteral("CREATE INDEX tv ON t (v)"));
  // The query and the database handle are let go before removeDatabase, so that no live handle
  // still uses the "maker" connection when it is removed.
  q = QSqlQuery();
  db.close();
  db = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("maker"));
}

void makeCsv(const QString& path) {
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write("id,name,v,note\r\n");
  // Rows are added until the file reaches kCsvBytes, so it ends at or just past 50 MB; the note is
  // quoted because it holds a comma.
  for (qint64 i = 0; f.size() < kCsvBytes; ++i)
    f.write(QStringLiteral("%1,name %2,%3,\"a note, with a comma\"\r\n").arg(i).arg(i % 1000).arg(i * 7).toUtf8());
}

// The columns are the zepta time, the sqlite3 time and the goal, all in seconds.
void row(const char* what, double ours, double theirs, double goal) {
  std::printf("%-34s %10.3f s %12.3f s %9.2f s\n", what, ours, theirs, goal);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  const QString db = dir.filePath(QStringLiteral("big.db")), csv = dir.filePath(QStringLiteral("big.csv"));
  std::printf("making a table of %d records and a CSV file of %lld MB ...\n", kRecords, kCsvBytes >> 20);
  makeTable(db);
  makeCsv(csv);
  std::printf("%-34s %12s %14s %11s\n", "", "zepta", "sqlite3", "goal");

  // The file is opened again on every run, so opening is part of the figure; 40 rows of column 1
  // are read, matching LIMIT 40 on the sqlite3 side.
  const double firstScreen = best([&] {
    auto s = Source::Open(OpenRequest{db, 0, true, QString(), false});
    QSqlQueryModel model;
    model.setQuery(s->select(s->keyed({QStringLiteral("SELECT * FROM \"t\""), {}}, QStringLiteral("t")), false));
    for (int r = 0; r < kScreenRows; ++r) model.data(model.index(r, 1));
    s->count({QStringLiteral("SELECT * FROM \"t\""), {}});
    model.clear();
  });
  row("open, first screen, record count", firstScreen,
      sqlite3(db, {QStringLiteral("SELECT * FROM t LIMIT 40; SELECT COUNT(*) FROM t;")}), 1.0);

  // One source serves the scroll, search and copy figures and is released before the CSV file is
  // opened.
  auto source = Source::Open(OpenRequest{db, 0, true, QString(), false});
  const double scroll = best([&] {
    QSqlQueryModel model;
    model.setQuery(source->select({QStringLiteral("SELECT * FROM \"t\""), {}}, false));
    while (model.rowCount() < kScrollTo && model.canFetchMore()) model.fetchMore();
    model.data(model.index(kScrollTo - 1, 1));
  });
  row("scroll to record 100,000", scroll, sqlite3(db, {QStringLiteral("SELECT * FROM t LIMIT 1 OFFSET 99999")}), 1.0);

  const std::vector<SearchField> fields{{QStringLiteral("id"), 3}, {QStringLiteral("name"), 202},
                                        {QStringLiteral("v"), 3}, {QStringLiteral("note"), 202}};
  const double search = best([&] {
    const Statement st = FieldSearch(source->dialect(), QStringLiteral("t"), fields, QStringLiteral("3[=500000]"), {});
    // The matches are both stepped through and counted.
    QSqlQuery q = source->select(st);
    while (q.next()) q.value(0);
    source->count(st);
  });
  row("search on an indexed field", search, sqlite3(db, {QStringLiteral("SELECT * FROM t WHERE v = 500000")}), 0.1);

  const double copy = best([&] {
    QSqlQuery q = source->select({QStringLiteral("SELECT * FROM \"t\" LIMIT %1").arg(kCopyRows), {}});
    std::vector<QStringList> rows;
    while (q.next()) {
      QStringList cells;
      // Every cell is made text first, and then the rows are joined and treated as CSV; sqlite3 is
      // given -csv for the same output.
      for (int i = 0; i < q.record().count(); ++i) cells << CellText(q.value(i));
      rows.push_back(std::move(cells));
    }
    TreatCopy(GridCopyText(rows), CopyTreatment::Csv);
  });
  row("100,000 records copied as CSV", copy,
      sqlite3(db, {QStringLiteral("-csv"), QStringLiteral("SELECT * FROM t LIMIT 100000")}), 2.0);
  source.reset();

  // The sqlite3 figure for this row imports the CSV into an in-memory database, with the commands
  // fed on standard input.
  const double openCsv = best([&] { Source::Open(OpenRequest{csv, 0, true, QString(), false}); });
  row("50 MB CSV file opened", openCsv,
      sqlite3(QStringLiteral(":memory:"), {}, (QStringLiteral(".mode csv\n.import ") + csv + QStringLiteral(" t\n")).toUtf8()),
      5.0);
  return 0;
}
