#pragma once
// The input of a structure edit or copy in the command box: fields ended
// by commas (blanks before a field skipped), then a last field.

#include <QStringList>

namespace zepta {

// count fields; the last is the rest of the input. A missing comma throws
// DbError with missingComma.
QStringList CommaFields(const QString& input, int count, const QString& missingComma);

}  // namespace zepta
