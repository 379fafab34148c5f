#pragma once
// Field types: the type numbers of the field list and their texts.

#include <QSqlField>
#include <QString>

namespace zepta {

constexpr int kTypeSmallInt = 2, kTypeInt = 3, kTypeSingle = 4, kTypeDouble = 5, kTypeBool = 11, kTypeTinyInt = 16,
              kTypeBigInt = 20, kTypeUBigInt = 21, kTypeUInt = 19, kTypeUSmallInt = 18, kTypeUTinyInt = 17,
              kTypeBstr = 8, kTypeBinary = 128, kTypeChar = 129, kTypeWChar = 130, kTypeNumeric = 131, kTypeDate = 133, kTypeTime = 134,
              kTypeTimeStamp = 135, kTypeVarChar = 200, kTypeLongText = 201, kTypeWVarChar = 202,
              kTypeWLongText = 203, kTypeVarBinary = 204, kTypeLongBinary = 205;

// The text of a type number; a number not in the table is shown as the number.
QString FieldTypeText(int type);

// The type number of a field as the driver describes it.
int FieldTypeOf(const QSqlField& field);

bool IsBinaryType(int type);
bool IsLongTextType(int type);
bool IsNumericType(int type);

}  // namespace zepta
