/*
 * Reads CSV as views into the text and writes rows back with quoting. ParseCsvViews walks the text
 * once, handing quoted fields to quotedField and scanning plain ones up to a comma or line end;
 * only fields whose value is not a plain slice of the text are copied into store. ParseCsv turns
 * the views into owned strings, and CsvField with WriteCsv go the other way.
 */
#include "database/csvtext.h"

namespace zepta {

namespace {

// A quoted field from its opening quote at i; i ends after the field.
// paired: the field's closing quote came, with nothing but a comma or a
// line end after it.
QStringView quotedField(const QString& text, qsizetype& i, std::deque<QString>& store, bool& paired) {
  const qsizetype n = text.size();
  const qsizetype start = ++i;
  QString copy;
  bool copied = false;
  QStringView field;
  while (true) {
    qsizetype quote = text.indexOf(u'"', i);
    // A quote that never closes makes the rest of the text, line ends included, one field.
    if (quote < 0) quote = n;
    // A doubled quote appends the text up to and including its first quote and skips the second.
    // For "a""b" in quotes: the first pass copies a and one quote, i moves past the pair, the next
    // pass adds b, giving a"b.
    if (quote + 1 < n && text[quote + 1] == u'"') {   // a doubled quote stands for one
      copy += QStringView(text).mid(i, quote + 1 - i);
      copied = true;
      i = quote + 2;
      continue;
    }
    if (copied) copy += QStringView(text).mid(i, quote - i);
    else field = QStringView(text).mid(start, quote - start);
    paired = quote < n;
    i = std::min(quote + 1, n);
    break;
  }
  // Text after the closing quote up to the next comma or line end is added to the field and makes
  // it unpaired: "ab"c followed by a comma reads as abc.
  const qsizetype rest = i;   // text after the closing quote is kept
  while (i < n && text[i] != u',' && text[i] != u'\r' && text[i] != u'\n') ++i;
  paired = paired && i == rest;
  if (i > rest) {
    if (!copied) copy = field.toString();
    copy += QStringView(text).mid(rest, i - rest);
    copied = true;
  }
  // An unchanged field stays a view into text; a copy goes into the deque, whose strings stay in
  // place as more are pushed, so earlier views into them remain valid.
  if (!copied) return field;
  store.push_back(std::move(copy));
  return store.back();
}

// The line, from 1, that holds position at; CR LF, LF and CR end a line.
qsizetype lineAt(const QString& text, qsizetype at) {
  // CR counts as a line end only when no LF follows, so CR LF counts once. The walk is linear in
  // at, and runs only for the first unpaired field.
  qsizetype line = 1;
  for (qsizetype i = 0; i < at; ++i)
    if (text[i] == u'\n' || (text[i] == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n'))) ++line;
  return line;
}

}  // namespace

CsvViews ParseCsvViews(const QString& text, std::deque<QString>& store, qsizetype* unpairedLine) {
  if (unpairedLine) *unpairedLine = 0;
  CsvViews rows;
  std::vector<QStringView> row;
  const qsizetype n = text.size();
  qsizetype i = 0;
  // The next row reserves the previous row's width, since rows mostly have the same number of
  // fields.
  auto endRow = [&] {
    const size_t width = row.size();
    rows.push_back(std::move(row));
    row = {};
    row.reserve(width);
  };
  while (i < n) {
    if (text[i] == u'"') {
      const qsizetype opening = i;
      bool paired = true;
      row.push_back(quotedField(text, i, store, paired));
      if (!paired && unpairedLine && *unpairedLine == 0) *unpairedLine = lineAt(text, opening);
    } else {
      const qsizetype start = i;
      while (i < n && text[i] != u',' && text[i] != u'\r' && text[i] != u'\n') ++i;
      row.push_back(QStringView(text).mid(start, i - start));
    }
    // Text that ends inside a row leaves that row open; it is pushed after the loop.
    if (i >= n) break;
    if (text[i] == u',') {
      ++i;
      // A comma at the very end adds an empty last field, so a comma after a gives two fields;
      // before a line end, the plain scan below adds the empty field instead.
      if (i >= n) row.push_back(QStringView());
      continue;
    }
    if (text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
    ++i;
    endRow();
  }
  // A final line end leaves row empty, so it adds no row; empty text gives no rows at all.
  if (!row.empty()) endRow();
  return rows;
}

CsvRows ParseCsv(const QString& text) {
  std::deque<QString> store;
  CsvRows rows;
  for (const auto& views : ParseCsvViews(text, store)) {
    QStringList row;
    for (QStringView v : views) row << v.toString();
    rows.push_back(std::move(row));
  }
  return rows;
}

QString CsvField(const QString& value) {
  const bool quote = value.contains(u',') || value.contains(u'"') || value.contains(u'\r') || value.contains(u'\n') ||
                     value.startsWith(u' ') || value.endsWith(u' ');
  if (!quote) return value;
  // Quotes inside are doubled, so the text say "hi" is written as "say ""hi""" in outer quotes.
  return QLatin1Char('"') + QString(value).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Every row, the last included, ends with lineEnd; an empty row writes only lineEnd.
QString WriteCsv(const CsvRows& rows, const QString& lineEnd) {
  QString out;
  for (const QStringList& row : rows) {
    for (qsizetype i = 0; i < row.size(); ++i) {
      if (i > 0) out += u',';
      out += CsvField(row[i]);
    }
    out += lineEnd;
  }
  return out;
}

}  // namespace zepta
