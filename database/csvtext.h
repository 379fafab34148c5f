#pragma once
// CSV text (RFC 4180): fields separated by commas, a field in double quotes
// may hold commas, line breaks and doubled quotes.

#include <QString>
#include <QStringList>

#include <vector>

namespace zepta {

using CsvRows = std::vector<QStringList>;

// The rows of a text; CR LF, LF and CR end a row outside quotes. A final
// line end does not start another row.
CsvRows ParseCsv(const QString& text);

// One field as written: quoted when it holds a comma, a quote, a line break
// or blanks at either end.
QString CsvField(const QString& value);

// The rows as text, each row ended by lineEnd.
QString WriteCsv(const CsvRows& rows, const QString& lineEnd);

}  // namespace zepta
