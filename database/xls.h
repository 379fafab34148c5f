#pragma once
// A reader of Excel workbooks of the binary format (.xls) through FreeXL:
// every worksheet with its cells, read-only.

#include <QString>
#include <QVariant>

#include <vector>

namespace zepta {

struct XlsSheet {
  QString name;
  // The rows of the sheet's used range, each as wide as the range; an empty
  // cell is Null, a number a double or an integer, a date or text a string.
  std::vector<std::vector<QVariant>> rows;
};

// Reads every worksheet of a workbook. Throws DbError for a file FreeXL
// cannot read (not a workbook, protected, broken).
std::vector<XlsSheet> ReadXls(const QString& path);

}  // namespace zepta
