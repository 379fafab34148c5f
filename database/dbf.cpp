#include "database/dbf.h"

#include "base/codepage.h"
#include "database/dberror.h"
#include "database/fieldtypes.h"

#include <QDate>
#include <QRegularExpression>

namespace zepta {

namespace {

constexpr int kHeaderSize = 32, kDescriptorSize = 32, kNameSize = 11;
constexpr char kHeaderEnd = 0x0D, kDeleted = '*';
// Offsets in the header and in a field descriptor.
constexpr int kRecordCountAt = 4, kHeaderLengthAt = 8, kRecordLengthAt = 10;
constexpr int kTypeAt = 11, kLengthAt = 16, kDecimalsAt = 17;

[[noreturn]] void notDbf() { throw DbError{QStringLiteral("Non Process File  (DBF Header)")}; }

uint32_t little(const QByteArray& b, qsizetype at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[at + i]);
  return v;
}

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

QVariant valueOf(const DbfField& f, const QByteArray& raw) {
  const QString text = FromAnsi(raw).trimmed();
  switch (f.kind) {
    case 'N':
    case 'F': {
      if (text.isEmpty()) return {};
      bool ok = false;
      if (f.kind == 'N' && f.decimals == 0) {
        const qlonglong whole = text.toLongLong(&ok);
        if (ok) return whole;
      }
      const double real = text.toDouble(&ok);
      return ok ? QVariant(real) : QVariant();
    }
    case 'L':
      if (text.isEmpty() || text == QLatin1String("?")) return {};
      return QStringLiteral("TtYy").contains(text[0]) ? 1 : 0;
    case 'D': {
      const QDate d = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
      return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant();
    }
    case 'I': return raw.size() == 4 ? QVariant(static_cast<int32_t>(little(raw, 0, 4))) : QVariant();
    default: return FromAnsi(raw).remove(QRegularExpression(QStringLiteral(" +$")));
  }
}

std::vector<DbfField> readFields(const QByteArray& b, qsizetype headerLength) {
  std::vector<DbfField> fields;
  for (qsizetype at = kHeaderSize; at + kDescriptorSize <= headerLength && b[at] != kHeaderEnd; at += kDescriptorSize) {
    DbfField f;
    f.name = FromAnsi(b.mid(at, kNameSize)).section(QChar(0), 0, 0).trimmed();
    f.kind = b[at + kTypeAt];
    f.length = static_cast<uint8_t>(b[at + kLengthAt]);
    f.decimals = static_cast<uint8_t>(b[at + kDecimalsAt]);
    f.type = typeOf(f.kind, f.decimals);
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
  if (headerLength < kHeaderSize + 1 || headerLength > b.size() || recordLength < 1) notDbf();
  DbfTable t;
  t.fields = readFields(b, headerLength);
  qsizetype width = 1;   // the deleted flag
  for (const DbfField& f : t.fields) width += f.length;
  if (t.fields.empty() || width != recordLength) notDbf();
  for (uint32_t r = 0; r < count; ++r) {
    const qsizetype at = headerLength + static_cast<qsizetype>(r) * recordLength;
    if (at + recordLength > b.size()) break;   // a file cut short keeps the records it has
    if (b[at] == kDeleted) continue;
    std::vector<QVariant> record;
    qsizetype pos = at + 1;
    for (const DbfField& f : t.fields) {
      record.push_back(valueOf(f, b.mid(pos, f.length)));
      pos += f.length;
    }
    t.records.push_back(std::move(record));
  }
  return t;
}

}  // namespace zepta
