#pragma once
// CSV text (RFC 4180): fields separated by commas, a field in double quotes
// may hold commas, line breaks and doubled quotes.

#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

namespace zepta {

using CsvRows = std::vector<QStringList>;

// The rows of a text; CR LF, LF and CR end a row outside quotes. A final
// line end does not start another row.
CsvRows ParseCsv(const QString& text);

// The same rows as views into the text, so that a large file is not copied
// field by field; a quoted field that held doubled quotes or text after its
// closing quote is kept in store, which must live as long as the views.
// unpairedLine, when given, gets the line (from 1) where the first quoted
// field opens whose quote is never closed or is followed by more text than
// a comma or a line end; 0 when every quote pairs.
using CsvViews = std::vector<std::vector<QStringView>>;
CsvViews ParseCsvViews(const QString& text, std::deque<QString>& store, qsizetype* unpairedLine = nullptr);

// One field as written: quoted when it holds a comma, a quote, a line break
// or blanks at either end.
QString CsvField(const QString& value);

// The rows as text, each row ended by lineEnd.
QString WriteCsv(const CsvRows& rows, const QString& lineEnd);

}  // namespace zepta
