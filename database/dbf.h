#pragma once
// A reader of dBase and FoxPro table files: the header with its field
// descriptors and the fixed-length records, deleted ones left out.

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <vector>

namespace zepta {

struct DbfField {
  QString name;
  char kind = 'C';   // C text, N and F numbers, L logical, D date, I integer, others kept as text
  int length = 0;
  int decimals = 0;
  int type = 0;      // the field type number shown in the field list
};

struct DbfTable {
  std::vector<DbfField> fields;
  std::vector<std::vector<QVariant>> records;
};

// Reads a whole file image. Texts are Windows-31J. Throws DbError for a file
// that is not a table of this format.
DbfTable ReadDbf(const QByteArray& bytes);

}  // namespace zepta
