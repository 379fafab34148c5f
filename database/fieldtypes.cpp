/*
 * Translates type numbers into display texts, maps a Qt field's value type to a type number, and
 * sorts type numbers into groups through three tests on the header's constants. Both lookups scan
 * a small table linearly and return the first matching row.
 */
#include "database/fieldtypes.h"

#include <QMetaType>

namespace zepta {

namespace {

struct TypeText {
  int type;
  const char* text;
};

// Every type number occurs in only one row, so a lookup finds at most one text. The rows follow no
// numeric order, which the linear scan does not need.
const TypeText kTypes[] = {
    {20, "BigIntType  8Byte Sign Integer"},
    {128, "BinaryType  FixedBinary"},
    {11, "BITType (BitType) LogicType"},
    {8, "BSTRType  NullEnd UnicodeCharacter"},
    {129, "Char(n)Type  FixedCharacter"},
    {6, "CURRENCYType (MoneyType) CurrencyType"},
    {7, "DATETIMEType (DatetimeType) Date"},
    {133, "DBDateType (yyyymmdd)"},
    {134, "DBTimeType (hhmmss)"},
    {135, "DBTimeStampType ( yyyymmddhhmmss & 1/Bilion )"},
    {14, "DecimalType"},
    {5, "DOUBLEType (FloatType) Double"},
    {0, "EmptyType  Non Designate"},
    {10, "ErrorType  32bit  ErrorCode"},
    {72, "GUIDType  Proper Global dentifier"},
    {9, "IDispatchType  OLEObject  IDispatchInterface  Pointer"},
    {3, "LONGType (IntType) 4Byte Sign Integer"},
    {13, "IUnknownType  OLEObject   IUnknownInterface  Pointer"},
    {205, "LONGBINARYType (ImageType)  LongVariableBinary"},
    {201, "LONGTEXTType (TextType)  LongCharacter"},
    {203, "LONGTEXTType (TextType)  NullEnd UnicodeLongCharacter"},
    {131, "NumericType"},
    {4, "SINGLEType (Float(24)Type) Single"},
    {2, "SHORTType (SmallIntType) 2Byte Sign Integer"},
    {16, "BYTEType (TinyIntType) 1Byte Sign Integer"},
    {21, "UnsignedBigIntType  8Byte NonSign Integer"},
    {19, "UnsignedIntType  4ByteNonSign Integer"},
    {18, "UnsignedSmallIntType  2Byte NonSign Integer"},
    {17, "UnsignedTinyIntType  1Byte NonSign Integer"},
    {132, "UserDefinedType  UserDefinition Variable"},
    {204, "VarBinary(n)Type  VariableBinary"},
    {200, "VarChar(n)Type (Text(n)Type)  VariableCharacter"},
    {12, "VariantType"},
    {202, "VarChar(n)Type (Text(n)Type)  NullEnd UnicodeVariableCharacter"},
    {130, "Char(n)Type  Null End  Unicode FixedCharacter"},
};

// The driver's value types and the type numbers they stand for.
struct MetaTypeRow {
  int metaType;
  int type;
};

// Both signed and plain char map to the tiny integer type, and a string value maps to the wide
// variable character type. A value type not listed here gets 0 from FieldTypeOf.
const MetaTypeRow kMetaTypes[] = {
    {QMetaType::Bool, kTypeBool},        {QMetaType::SChar, kTypeTinyInt},   {QMetaType::Char, kTypeTinyInt},
    {QMetaType::UChar, kTypeUTinyInt},   {QMetaType::Short, kTypeSmallInt}, {QMetaType::UShort, kTypeUSmallInt},
    {QMetaType::Int, kTypeInt},          {QMetaType::UInt, kTypeUInt},       {QMetaType::LongLong, kTypeBigInt},
    {QMetaType::ULongLong, kTypeUBigInt}, {QMetaType::Float, kTypeSingle},   {QMetaType::Double, kTypeDouble},
    {QMetaType::QDate, kTypeDate},       {QMetaType::QTime, kTypeTime},     {QMetaType::QDateTime, kTypeTimeStamp},
    {QMetaType::QByteArray, kTypeLongBinary}, {QMetaType::QString, kTypeWVarChar},
};

}  // namespace

QString FieldTypeText(int type) {
  for (const TypeText& row : kTypes)
    if (row.type == type) return QString::fromLatin1(row.text);
  // A number without a row comes back as its decimal digits: 999 gives "999".
  return QString::number(type);
}

int FieldTypeOf(const QSqlField& field) {
  // The id compares directly with the QMetaType::Type enumerators stored as int in each row.
  const int id = field.metaType().id();
  for (const MetaTypeRow& row : kMetaTypes)
    if (row.metaType == id) return row.type;
  // 0 also has its own row in kTypes, so an unmapped field still shows a text.
  return 0;
}

bool IsBinaryType(int type) { return type == kTypeBinary || type == kTypeVarBinary || type == kTypeLongBinary; }
bool IsLongTextType(int type) { return type == kTypeLongText || type == kTypeWLongText; }
bool IsNumericType(int type) {
  // The ranges are 2 to 5 and 16 to 21, so 19 counts while 6, 11 and 131 do not. A caller that
  // also wants numeric or bool checks those separately.
  return (type >= kTypeSmallInt && type <= kTypeDouble) || (type >= kTypeTinyInt && type <= kTypeUBigInt);
}

}  // namespace zepta
