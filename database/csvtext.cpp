#include "database/csvtext.h"

namespace zepta {

CsvRows ParseCsv(const QString& text) {
  CsvRows rows;
  QStringList row;
  const qsizetype n = text.size();
  qsizetype i = 0;
  auto endRow = [&] {
    const qsizetype width = row.size();
    rows.push_back(std::move(row));
    row = QStringList();
    row.reserve(width);
  };
  while (i < n) {
    // One field: quoted, read character by character; plain, taken whole.
    QString field;
    if (text[i] == u'"') {
      // Up to each quote in one piece; a doubled quote stands for one.
      for (++i;;) {
        qsizetype quote = text.indexOf(u'"', i);
        if (quote < 0) quote = n;
        field += QStringView(text).mid(i, quote - i);
        i = quote + 1;
        if (i >= n || text[i] != u'"') break;
        field += u'"';
        ++i;
      }
    }
    const qsizetype start = i;
    while (i < n && text[i] != u',' && text[i] != u'\r' && text[i] != u'\n') ++i;
    field += QStringView(text).mid(start, i - start);   // text after a closing quote is kept
    row << field;
    if (i >= n) break;
    if (text[i] == u',') {
      ++i;
      if (i >= n) row << QString();
      continue;
    }
    if (text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
    ++i;
    endRow();
  }
  if (!row.isEmpty()) endRow();
  return rows;
}

QString CsvField(const QString& value) {
  const bool quote = value.contains(u',') || value.contains(u'"') || value.contains(u'\r') || value.contains(u'\n') ||
                     value.startsWith(u' ') || value.endsWith(u' ');
  if (!quote) return value;
  return QLatin1Char('"') + QString(value).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString WriteCsv(const CsvRows& rows, const QString& lineEnd) {
  QString out;
  for (const QStringList& row : rows) {
    for (qsizetype i = 0; i < row.size(); ++i) {
      if (i > 0) out += u',';
      out += CsvField(row[i]);
    }
    out += lineEnd;
  }
  return out;
}

}  // namespace zepta
