#pragma once
// Grid cells as text: the grid's copy form (tabs between columns, CR
// between rows), its treatments on the way out, and the column
// computations that write into a column of every row.

#include "database/dbset.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace zepta {

// Rows of cells in the grid's copy form.
QString GridCopyText(const std::vector<QStringList>& rows);
// Text pasted into the grid: rows end at CR LF, CR or LF (a final line end
// starts no row), cells at tabs.
std::vector<QStringList> GridPasteCells(const QString& text);
// The copy form as it leaves the grid: line breaks CR LF, and for CSV commas
// between cells. A cell's own CR LF stays one CR LF.
QString TreatCopy(const QString& text, CopyTreatment treatment);
// Text memory 1 between the grid's form (rows at any line end, cells at
// tabs) and CSV form (RFC 4180 quoting where a cell needs it, CR LF line
// ends). A final line end stays a final line end.
QString GridToCsvForm(const QString& text);
QString CsvToGridForm(const QString& text);

// Grid column widths in twips from a typed factor of the unit width, or
// from factors separated by "/" for the columns from the first on (an
// empty factor is 0). A factor counts by its absolute value rounded to four
// decimals, kept within 0.1..10000; a width within 10..100000 twips.
// Throws DbError for a factor that is not a number.
std::vector<int> ColumnWidths(const QString& input, int unit);

// "start, end, column..., target" of a column computation. Rows and columns
// count from 1; an end "E" is the last record, "-k" k records before it.
struct ColumnJob {
  int start = 1, end = 1;
  std::vector<int> columns;
  int target = 1;
};
// join: any number of source columns; else exactly one. Throws DbError.
ColumnJob ParseColumnJob(const QString& input, int recordCount, bool join);

// For every value, how often it occurs among the values; an empty value 0.
std::vector<int> CountEqualValues(const QStringList& values);
// The values of one row joined: an empty value written "0"; with more than
// one value each is followed by two blanks.
QString JoinValues(const QStringList& values);

}  // namespace zepta
