#include "database/csvtext.h"

namespace zepta {

CsvRows ParseCsv(const QString& text) {
  CsvRows rows;
  QStringList row;
  QString field;
  bool quoted = false, rowStarted = false;
  auto endField = [&] {
    row << field;
    field.clear();
  };
  auto endRow = [&] {
    endField();
    rows.push_back(row);
    row.clear();
    rowStarted = false;
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (quoted) {
      if (c != u'"') field += c;
      else if (i + 1 < text.size() && text[i + 1] == u'"') field += c, ++i;
      else quoted = false;
      continue;
    }
    rowStarted = true;
    if (c == u'"') quoted = true;
    else if (c == u',') endField();
    else if (c == u'\r' || c == u'\n') {
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      endRow();
    } else field += c;
  }
  if (rowStarted || !field.isEmpty() || !row.isEmpty()) endRow();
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
