#include "database/gridcopy.h"

#include "database/csvtext.h"
#include "database/dberror.h"

#include <QHash>

#include <cmath>

namespace zepta {

namespace {

constexpr int kMaxJoinColumns = 1001;
constexpr double kMinFactor = 0.1, kMaxFactor = 10000, kFactorScale = 10000;   // four decimals
constexpr double kMinWidth = 10, kMaxWidth = 100000;   // twips
const QString kCrLf = QStringLiteral("\r\n");

// CR as the grid writes it between rows; a CR LF inside a cell stays.
QString crToCrLf(const QString& text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n')) out += u'\n';
  }
  return out;
}

int wholeNumber(const QString& field, const QString& emptyMessage) {
  const QString t = field.trimmed();
  if (t.isEmpty()) throw DbError{emptyMessage};
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok) throw DbError{t + QStringLiteral("  Number Incorrect")};
  return static_cast<int>(std::min(std::fabs(std::round(v)), 2147483647.0));
}

}  // namespace

std::vector<QStringList> GridPasteCells(const QString& text) {
  QString rows = text;
  rows.replace(kCrLf, QStringLiteral("\r")).replace(u'\n', u'\r');
  if (rows.endsWith(u'\r')) rows.chop(1);
  std::vector<QStringList> out;
  if (rows.isEmpty()) return out;
  for (const QString& row : rows.split(u'\r')) out.push_back(row.split(u'\t'));
  return out;
}

std::vector<int> ColumnWidths(const QString& input, int unit) {
  std::vector<int> out;
  for (const QString& typed : input.split(u'/')) {
    const QString t = typed.trimmed();
    bool ok = t.isEmpty();
    const double v = ok ? 0 : t.toDouble(&ok);
    if (!ok) throw DbError{t + QStringLiteral("  Number Incorrect")};
    const double factor = std::clamp(std::round(std::fabs(v) * kFactorScale) / kFactorScale, kMinFactor, kMaxFactor);
    out.push_back(static_cast<int>(std::clamp(std::round(unit * factor), kMinWidth, kMaxWidth)));
  }
  return out;
}

QString GridCopyText(const std::vector<QStringList>& rows) {
  QStringList lines;
  for (const QStringList& row : rows) lines << row.join(u'\t');
  return lines.join(u'\r');
}

QString TreatCopy(const QString& text, CopyTreatment treatment) {
  if (treatment == CopyTreatment::None) return text;
  QString out = crToCrLf(text);
  if (treatment == CopyTreatment::Csv) out.replace(u'\t', u',');
  return out;
}

namespace {

// A text ends with a line end: the converted text ends with one too.
bool endsLine(const QString& text) { return text.endsWith(u'\r') || text.endsWith(u'\n'); }

}  // namespace

// The grid's rows as CSV lines: a cell is quoted where it needs it, so a
// comma or quote in a cell stays in its cell. CR LF LF counts as one line
// end.
QString GridToCsvForm(const QString& text) {
  const QString rows = QString(text).replace(QStringLiteral("\r\n\n"), QStringLiteral("\r"));
  QString csv = WriteCsv(GridPasteCells(rows), kCrLf);
  if (!endsLine(rows) && !csv.isEmpty()) csv.chop(kCrLf.size());
  return csv;
}

// CSV lines as the grid's rows: quoted fields are read whole, so their
// commas stay in the cell.
QString CsvToGridForm(const QString& text) {
  QStringList lines;
  for (const QStringList& row : ParseCsv(text)) lines << row.join(u'\t');
  return lines.join(u'\r') + (endsLine(text) && !lines.isEmpty() ? QStringLiteral("\r") : QString());
}

ColumnJob ParseColumnJob(const QString& input, int recordCount, bool join) {
  if (!input.contains(u',')) throw DbError{join ? QStringLiteral("None [ , ]") : QStringLiteral("None [ , ] ")};
  const QStringList parts = input.split(u',');
  // start, end, the source columns (one when counting), the target
  constexpr qsizetype kCountParts = 4;
  if (parts.size() < kCountParts || (!join && parts.size() > kCountParts)) throw DbError{QStringLiteral("None [ , ]")};
  ColumnJob job;
  job.start = std::max(1, wholeNumber(parts[0], QStringLiteral(",   None Character")));
  const QString end = parts[1].trimmed();
  if (end.isEmpty()) throw DbError{QStringLiteral(",    None Character")};
  if (end.startsWith(u'E', Qt::CaseInsensitive)) job.end = recordCount;
  else if (end.startsWith(u'-')) job.end = recordCount - wholeNumber(end.mid(1), QStringLiteral(",    None Character"));
  else job.end = wholeNumber(end, QStringLiteral(",    None Character"));
  job.end = std::min(job.end, recordCount);
  for (qsizetype i = 2; i + 1 < parts.size() && job.columns.size() < kMaxJoinColumns; ++i)
    job.columns.push_back(wholeNumber(parts[i], QStringLiteral(",   None Character")));
  job.target = wholeNumber(parts.back(), QStringLiteral("None Character"));
  return job;
}

std::vector<int> CountEqualValues(const QStringList& values) {
  QHash<QString, int> counts;
  for (const QString& v : values) ++counts[v];
  std::vector<int> out;
  for (const QString& v : values) out.push_back(v.isEmpty() ? 0 : counts.value(v));
  return out;
}

QString JoinValues(const QStringList& values) {
  QString out;
  for (const QString& v : values) {
    out += v.isEmpty() ? QStringLiteral("0") : v;
    if (values.size() > 1) out += QStringLiteral("  ");
  }
  return out;
}

}  // namespace zepta
