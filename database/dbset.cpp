/*
 * Parses the nine-field DBSet string into DbSettings and formats the settings back as a display
 * line. ApplyDBSet takes each field in order from FieldReader and hands it to applyField, which
 * checks and stores it; the first failure returns its message, and fields already applied keep
 * their new values. Fields 8 and 9 are checked against the symbols already stored, so field 7 must
 * be applied before 8 and both before 9.
 */
#include "database/dbset.h"


namespace zepta {

namespace {

constexpr int kFieldCount = 9;
constexpr int kMinColumnWidth = 1, kMaxColumnWidth = 10000;

// The message names the field's number, as DBSet   Incorrect Set 6 for a bad column width.
QString incorrect(int field) { return QStringLiteral("DBSet   Incorrect Set ") + QString::number(field); }

// Reads the fields of the string in turn: blanks before a field are passed
// over; the first eight end at a comma, the last at a blank, a CR or the end.
class FieldReader {
 public:
  explicit FieldReader(const QString& text) : text_(text) {}

  // Fields 1 to 8 run up to the next comma, so a blank before that comma stays in the value, and a
  // value such as a zero followed by a blank fails its check. Field 9 ends at a blank or CR, so
  // anything after it is ignored.
  std::optional<QString> next(int field, QString* error) {
    while (pos_ < text_.size() && text_[pos_] == u' ') ++pos_;
    const qsizetype start = pos_;
    if (field < kFieldCount) {
      const qsizetype comma = text_.indexOf(u',', pos_);
      if (comma < 0) {
        *error = QStringLiteral("DBSet   None ,  ") + QString::number(field);
        return std::nullopt;
      }
      pos_ = comma + 1;
      return text_.mid(start, comma - start);
    }
    while (pos_ < text_.size() && text_[pos_] != u' ' && text_[pos_] != u'\r') ++pos_;
    return text_.mid(start, pos_ - start);
  }

 private:
  // Holds a reference, so the reader must not outlive the string; ApplyDBSet keeps both local.
  const QString& text_;
  qsizetype pos_ = 0;
};

// These characters are refused as search symbols.
bool isReserved(QChar c) { return c == u'[' || c == u']' || c == u','; }

// Checks and stores one field; an empty optional is success.
std::optional<QString> applyField(int field, const QString& v, DbSettings& s) {
  // Only the exact off or on text is accepted; anything else leaves the value unchanged and
  // reports the field.
  auto flag = [&](bool* out, const char* off, const char* on) -> std::optional<QString> {
    if (v == QLatin1String(off)) *out = false;
    else if (v == QLatin1String(on)) *out = true;
    else return incorrect(field);
    return std::nullopt;
  };
  // Only the first character is stored, so a value of && sets &.
  auto symbol = [&](QChar* out) -> std::optional<QString> {
    if (v.isEmpty()) return incorrect(field);
    if (isReserved(v[0])) return QStringLiteral(" [ , ]  No Use");
    *out = v[0];
    return std::nullopt;
  };
  switch (field) {
    case 1: return flag(&s.changesAllowed, "0", "1");
    case 2: return flag(&s.preferOdbc, "0", "1");
    case 3: return flag(&s.clientCursor, "S", "C");
    case 4:
      if (v == QLatin1String("0")) s.copy = CopyTreatment::None;
      else if (v == QLatin1String("L")) s.copy = CopyTreatment::LineBreaks;
      else if (v == QLatin1String("CSV")) s.copy = CopyTreatment::Csv;
      else return incorrect(field);
      return std::nullopt;
    case 5: return flag(&s.confirmPaste, "0", "1");
    case 6: {
      bool ok = false;
      const int width = v.toInt(&ok);
      // The width must read as a whole number from 1 to 10000; 0 or text that is no number is
      // refused.
      if (!ok || width < kMinColumnWidth || width > kMaxColumnWidth) return incorrect(field);
      s.columnWidth = width;
      return std::nullopt;
    }
    case 7: return symbol(&s.andSymbol);
    case 8:
      // OR may not be the same character as AND, and field 9's NOT may be neither.
      if (!v.isEmpty() && v[0] == s.andSymbol) return QStringLiteral("AND , OR  Same");
      return symbol(&s.orSymbol);
    default:
      if (!v.isEmpty() && v[0] == s.andSymbol) return QStringLiteral("AND , NOT  Same");
      if (!v.isEmpty() && v[0] == s.orSymbol) return QStringLiteral("OR , NOT   Same");
      return symbol(&s.notSymbol);
  }
}

}  // namespace

// On success all nine fields are set; useDsnFile is never touched.
std::optional<QString> ApplyDBSet(const QString& text, DbSettings& s) {
  FieldReader reader(text);
  for (int field = 1; field <= kFieldCount; ++field) {
    QString error;
    const std::optional<QString> value = reader.next(field, &error);
    if (!value) return error;
    if (auto problem = applyField(field, *value, s)) return problem;
  }
  return std::nullopt;
}

// Parts are joined with two blanks, and three before each symbol; a flag that is off leaves an
// empty slot, so every part keeps its place. kCopy is indexed in the enum's order None,
// LineBreaks, Csv.
QString DbSettings::line() const {
  static const char* const kCopy[] = {"", "改Row", "CSV"};
  const QString two = QStringLiteral("  "), three = QStringLiteral("   ");
  return (preferOdbc ? QStringLiteral("ODBC") : QStringLiteral("MSJ")) + two +
         (changesAllowed ? QStringLiteral("Change") : QString()) + two + (useDsnFile ? QStringLiteral("DSN") : QString()) +
         two + (clientCursor ? QStringLiteral("Client") : QStringLiteral("Server")) + two +
         QString::fromUtf8(kCopy[static_cast<int>(copy)]) + two + (confirmPaste ? QStringLiteral("Confirmation") : QString()) +
         three + andSymbol + three + orSymbol + three + notSymbol;
}

}  // namespace zepta
