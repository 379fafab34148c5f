/*
 * Decodes a dBase or FoxPro table image held in memory. ReadDbf checks the 32-byte header, reads
 * the field descriptors with readFields, and requires their lengths plus the one-byte deleted flag
 * to equal the record length. Each record that is not marked deleted becomes a row of QVariants
 * through valueOf, which picks the decoding by field kind. Every malformed header gives the same
 * DbError through notDbf, and every text passes through FromAnsi.
 */
#include "database/dbf.h"

#include "base/codepage.h"
#include "database/dberror.h"
#include "database/fieldtypes.h"

#include <QDate>
#include <QtEndian>

namespace zepta {

namespace {

constexpr int kHeaderSize = 32, kDescriptorSize = 32, kNameSize = 11;
// kHeaderEnd ends the descriptor list; kDeleted, in a record's first byte, marks a deleted record.
constexpr char kHeaderEnd = 0x0D, kDeleted = '*';
// Offsets in the header and in a field descriptor.
constexpr int kRecordCountAt = 4, kHeaderLengthAt = 8, kRecordLengthAt = 10;
constexpr int kTypeAt = 11, kLengthAt = 16, kDecimalsAt = 17;

[[noreturn]] void notDbf() { throw DbError{QStringLiteral("Non Process File  (DBF Header)")}; }

// Reads bytes little-endian, last byte first: 0x10 then 0x27 with bytes 2 gives 0x2710, that is
// 10000. The caller keeps at plus bytes inside b; ReadDbf checks for the 32 header bytes before
// any call.
uint32_t little(const QByteArray& b, qsizetype at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[at + i]);
  return v;
}

// An N field with decimals counts as numeric, without them as an integer; any kind not listed is
// shown as text.
int typeOf(char kind, int decimals) {
  switch (kind) {
    case 'N': return decimals > 0 ? kTypeNumeric : kTypeInt;
    case 'F': return kTypeDouble;
    case 'L': return kTypeBool;
    case 'D': return kTypeDate;
    case 'I': return kTypeInt;
    default: return kTypeChar;
  }
}

// The text of a value without the blanks that pad it on the right.
QString paddedText(QByteArrayView raw) {
  // Only blanks on the right are dropped; number, logical and date fields trim the rest
  // afterwards.
  qsizetype end = raw.size();
  while (end > 0 && raw[end - 1] == ' ') --end;
  return FromAnsi(raw.first(end).toByteArray());
}

// A date written yyyyMMdd; anything else is no date.
QDate dateOf(const QString& text) {
  // Exactly eight digits are required; a month of 13 still yields an invalid QDate, which valueOf
  // turns into a null value.
  constexpr qsizetype kDateDigits = 8;
  if (text.size() != kDateDigits) return {};
  for (QChar c : text)
    if (!c.isDigit()) return {};
  return QDate(QStringView(text).first(4).toInt(), QStringView(text).sliced(4, 2).toInt(),
               QStringView(text).sliced(6, 2).toInt());
}

QVariant numberOf(const DbfField& f, const QString& text) {
  if (text.isEmpty()) return {};
  bool ok = false;
  // A whole N field is read as a 64-bit integer first, so large values stay exact; text that
  // fails, such as one beyond the qlonglong range, falls back to a double, and text no number
  // reads gives a null value.
  if (f.kind == 'N' && f.decimals == 0) {
    const qlonglong whole = text.toLongLong(&ok);
    if (ok) return whole;
  }
  const double real = text.toDouble(&ok);
  return ok ? QVariant(real) : QVariant();
}

// One value from its bytes in the record; each kind costs one pass over
// them, so that reading stays linear in the file's size.
QVariant valueOf(const DbfField& f, QByteArrayView raw) {
  constexpr qsizetype kIntegerBytes = 4;
  switch (f.kind) {
    case 'I':
      return raw.size() == kIntegerBytes ? QVariant(qFromLittleEndian<int32_t>(raw.data())) : QVariant();
    case 'N':
    case 'F': return numberOf(f, paddedText(raw).trimmed());
    case 'L': {
      const QString text = paddedText(raw).trimmed();
      if (text.isEmpty() || text == QLatin1String("?")) return {};
      // A first character of T, t, Y or y gives 1, any other 0; blank or ? gives a null value.
      return QStringLiteral("TtYy").contains(text[0]) ? 1 : 0;
    }
    case 'D': {
      const QDate d = dateOf(paddedText(raw).trimmed());
      // Dates come out as ISO text yyyy-MM-dd.
      return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant();
    }
    default: return paddedText(raw);
  }
}

std::vector<DbfField> readFields(const QByteArray& b, qsizetype headerLength) {
  std::vector<DbfField> fields;
  // The list ends at the 0x0D byte, or where the next 32-byte descriptor would run past the stated
  // header length.
  for (qsizetype at = kHeaderSize; at + kDescriptorSize <= headerLength && b[at] != kHeaderEnd; at += kDescriptorSize) {
    DbfField f;
    // The name ends at its first NUL byte.
    f.name = FromAnsi(b.mid(at, kNameSize)).section(QChar(0), 0, 0).trimmed();
    f.kind = b[at + kTypeAt];
    f.length = static_cast<uint8_t>(b[at + kLengthAt]);
    f.decimals = static_cast<uint8_t>(b[at + kDecimalsAt]);
    f.type = typeOf(f.kind, f.decimals);
    if (f.length == 0) notDbf();   // a field takes at least one byte of a record
    fields.push_back(f);
  }
  return fields;
}

}  // namespace

DbfTable ReadDbf(const QByteArray& b) {
  if (b.size() < kHeaderSize) notDbf();
  const uint32_t count = little(b, kRecordCountAt, 4);
  const qsizetype headerLength = little(b, kHeaderLengthAt, 2);
  const qsizetype recordLength = little(b, kRecordLengthAt, 2);
  // The header must hold at least the 32 bytes plus its end byte and must fit in the file.
  if (headerLength < kHeaderSize + 1 || headerLength > b.size() || recordLength < 1) notDbf();
  DbfTable t;
  t.fields = readFields(b, headerLength);
  qsizetype width = 1;   // the deleted flag
  for (const DbfField& f : t.fields) width += f.length;
  // With fields of 10 and 8 bytes the record length must be 19.
  if (t.fields.empty() || width != recordLength) notDbf();
  // The record count is believed only as far as the bytes go.
  for (uint32_t r = 0; r < count; ++r) {
    const qsizetype at = headerLength + static_cast<qsizetype>(r) * recordLength;
    if (at + recordLength > b.size()) break;   // a file cut short keeps the records it has
    // Deleted records are skipped, so an index into records is not the record's number in the
    // file.
    if (b[at] == kDeleted) continue;
    std::vector<QVariant> record;
    record.reserve(t.fields.size());
    qsizetype pos = at + 1;
    for (const DbfField& f : t.fields) {
      record.push_back(valueOf(f, QByteArrayView(b).sliced(pos, f.length)));
      pos += f.length;
    }
    t.records.push_back(std::move(record));
  }
  return t;
}

}  // namespace zepta
