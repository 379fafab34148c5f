/*
 * Holds the text reshaping steps. RowComparison walks two texts row by row: start copies both with
 * an end mark, and each call of step reports the next differing row or, when either text runs out,
 * a closing line. CmprsnSw records whether a difference was already reported in this comparison;
 * it decides whether the "DataTextBox" header is printed and which closing form is used.
 * BreakIntoRows re-cuts a text into rows of fixed width. ReadColumnPair and MoveColumn move one
 * comma field within every row.
 */
#include "text/reshape.h"

#include "base/convert.h"
#include "base/numtext.h"

#include <cmath>

namespace zepta {

namespace {

constexpr int kBlankRowMax = 3;   // a data row of up to this many blanks prints as "Space"

const QString kCrLf = QStringLiteral("\r\n");

int columnNumber(const QString& text) {
  // The leading number's absolute value is rounded to a whole number and passed through
  // SaturatedInt, so "-2.6" gives 3.
  return SaturatedInt<int>(std::nearbyint(std::fabs(LeadingNumber(text))));
}

}  // namespace

// ---------------------------------------------------------------------------
// Row comparison

RowComparison::Start RowComparison::start(const QString& a, const QString& b) {
  // The flag is reset here so the header is printed again for a new comparison.
  CmprsnSw = false;
  if (a.isEmpty()) return Start::FirstEmpty;
  if (b.isEmpty()) return Start::SecondEmpty;
  // The end mark makes a last row without a line break a row of its own.
  a_ = a + kCrLf + QLatin1Char('E');
  b_ = b + kCrLf + QLatin1Char('E');
  pa_ = pb_ = 0;
  row_ = 1;
  return Start::Started;
}

// A row ends at a CR, and an LF right after it is skipped. The end mark "E" has no CR after it, so
// it is never returned as a row.
bool RowComparison::nextRow(const QString& text, qsizetype& pos, QStringView* row) {
  const qsizetype cr = text.indexOf(QLatin1Char('\r'), pos);
  if (cr < 0) return false;
  *row = QStringView(text).mid(pos, cr - pos);
  pos = cr + 1;
  if (pos < text.size() && text[pos] == QLatin1Char('\n')) ++pos;
  return true;
}

QString ComparedRowForm(QStringView row) {
  if (row.isEmpty()) return QStringLiteral("None Character");
  if (row == u"\t") return QStringLiteral("Tab");
  // Up to three blanks print as "Space", while four blanks print as they are.
  if (row.size() <= kBlankRowMax && row.count(QLatin1Char(' ')) == row.size()) return QStringLiteral("Space");
  return row.toString();
}

RowComparison::Step RowComparison::step() {
  Step out;
  QStringView a, b;
  while (nextRow(a_, pa_, &a) && nextRow(b_, pb_, &b)) {
    if (a == b) {
      row_ += 1;
      continue;
    }
    out.differs = true;
    out.row = row_;
    if (!CmprsnSw) out.lines << QStringLiteral("DataTextBox");
    // Only the row of the second text is printed.
    out.lines << QString() << NumText(row_) + QStringLiteral("Row") << ComparedRowForm(b);
    CmprsnSw = true;
    row_ += 1;
    return out;
  }
  // For two texts "a\r\nb" that are the same, row_ reaches 3 and the line reads "Compare End 2Row
  // Same".
  const QString rows = NumText(row_ - 1);
  if (CmprsnSw) out.lines << QString() << QStringLiteral("Compare End [") + rows + QStringLiteral("Row]");
  else out.lines << QStringLiteral("Compare End ") + rows + QStringLiteral("Row  Same");
  CmprsnSw = false;
  return out;
}

// ---------------------------------------------------------------------------
// Fixed-width rows

std::optional<QString> BreakIntoRows(QStringView whole, qsizetype width) {
  QString text = whole.toString();
  text.remove(QLatin1Char('\n'));
  text.remove(QLatin1Char('\r'));
  // The width is checked against the text without line breaks. "abcde" with width 2 gives
  // "ab\r\ncd\r\ne", and width 6 gives nullopt.
  if (width < 1 || width > text.size()) return std::nullopt;
  QString out;
  out.reserve(text.size() + (text.size() / width + 1) * 2);
  for (qsizetype at = 0; at < text.size(); at += width) {
    if (at > 0) out += kCrLf;
    out += QStringView(text).mid(at, width);
  }
  return out;
}

// ---------------------------------------------------------------------------
// Column move

ColumnPair ReadColumnPair(const QString& text) {
  ColumnPair p;
  const qsizetype comma = text.indexOf(QLatin1Char(','));
  p.from = columnNumber(text.left(comma < 0 ? text.size() : comma).trimmed());
  // Without a comma, to stays at its default.
  if (comma < 0) return p;
  QString rest = text.mid(comma + 1);
  for (qsizetype i = 0; i < rest.size(); ++i) {
    // The second number ends at the first blank or CR.
    if (rest[i] == QLatin1Char(' ') || rest[i] == QLatin1Char('\r')) {
      rest.truncate(i);
      break;
    }
  }
  p.to = columnNumber(rest);
  return p;
}

ColumnMove MoveColumn(QStringView whole, int from, int to, const std::function<void()>& afterRow) {
  ColumnMove out;
  // Moving a column onto itself returns the text unchanged, line breaks included.
  if (from == to) {
    out.ok = true;
    out.text = whole.toString();
    return out;
  }
  QString result;
  result.reserve(whole.size() + whole.size() / 8 + 2);
  qsizetype pos = 0;
  do {
    const qsizetype cr = whole.indexOf(QLatin1Char('\r'), pos);
    const QStringView row = whole.mid(pos, cr < 0 ? whole.size() - pos : cr - pos);
    // The row's end: its LF, or its CR alone (1-based); past the text for a last row.
    qsizetype rowEnd = whole.size() + 3;
    if (cr >= 0) {
      const bool lf = cr + 1 < whole.size() && whole[cr + 1] == QLatin1Char('\n');
      rowEnd = lf ? cr + 2 : cr + 1;
      pos = lf ? cr + 2 : cr + 1;
    } else {
      pos = whole.size();
    }
    if (!row.contains(QLatin1Char(','))) {
      result += row;
    } else {
      QList<QStringView> fields = row.split(QLatin1Char(','));
      // A row with too few fields stops the whole move, and overAt gives that row's end.
      if (from > fields.size() || to > fields.size()) {
        out.overAt = rowEnd;
        return out;
      }
      // Example: "a,b,c" with from 1 and to 3 becomes "b,c,a".
      const QStringView moved = fields.takeAt(from - 1);
      fields.insert(to - 1, moved);
      for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0) result += QLatin1Char(',');
        result += fields[i];
      }
    }
    // Every row, the last one too, ends with CR LF, even if it had a lone CR or no break. An empty
    // text gives "\r\n".
    result += kCrLf;
    if (afterRow) afterRow();
  } while (pos < whole.size());
  out.ok = true;
  out.text = std::move(result);
  return out;
}

}  // namespace zepta
