/*
 * Turns the window's two searches into a Statement whose SQL holds only placeholders and quoted
 * names. The typed values are collected in the order their placeholders appear, so positional
 * binding matches them. A Scanner walks the input: CharacterSearch splits it into terms and builds
 * one LIKE chain per field, while FieldSearch reads column groups through groupColumn,
 * groupConditions and condition. Malformed input ends in a DbError.
 */
#include "database/search.h"

#include "database/dberror.h"
#include "database/fieldtypes.h"

#include <QRegularExpression>

#include <array>
#include <optional>

namespace zepta {

namespace {

// Caps the character search at 15 terms, leaving the rest of the input unread, and caps the field
// search's loop at 15 groups.
constexpr int kMaxTerms = 15;
// The same character escapes wildcards in pattern() and is named in like()'s ESCAPE clause, so the
// two must agree.
constexpr QChar kEscape = u'\\';

[[noreturn]] void fail(const QString& message) { throw DbError{message}; }

// The name of a separator in the scanners' messages.
QString separatorName(QChar c) {
  if (c == u' ') return QStringLiteral("Space");
  if (c == u'\u3000') return QStringLiteral("Space(JapanChrctr)");
  if (c == u'\t') return QStringLiteral("Tab");
  if (c == u'&') return QStringLiteral("＆");
  return QString(c);
}

QString separatorNames(std::initializer_list<QChar> separators) {
  QStringList names;
  for (QChar c : separators) names << separatorName(c);
  return names.join(QStringLiteral(" or "));
}

QString joiner(QChar separator, const SearchSymbols& s) {
  return separator == s.andSymbol ? QStringLiteral("AND") : QStringLiteral("OR");
}

// A running position over the input, as the window's term scanners read it.
class Scanner {
 public:
  // Only a reference to the text is kept, so the scanned string must outlive the Scanner.
  explicit Scanner(const QString& text) : text_(text) {}

  bool atEnd() const { return pos_ >= text_.size(); }
  QChar peek() const { return atEnd() ? QChar() : text_[pos_]; }
  void skip() { ++pos_; }
  void skipBlanks() {
    while (!atEnd() && text_[pos_] == u' ') ++pos_;
  }
  bool take(QChar c) {
    if (peek() != c || atEnd()) return false;
    ++pos_;
    return true;
  }
  bool take(const char* word) {
    const QLatin1String w(word);
    if (!QStringView(text_).mid(pos_).startsWith(w)) return false;
    pos_ += w.size();
    return true;
  }
  // The text up to the first of the separators (not taken) or the end; a
  // quoted part is read whole when quotes count.
  QString until(std::initializer_list<QChar> separators, bool quotes = false) {
    const qsizetype start = pos_;
    bool quoted = false;
    for (; !atEnd(); ++pos_) {
      const QChar c = text_[pos_];
      // Each quote toggles, so a doubled quote inside a quoted part keeps it quoted. An unclosed
      // quote runs to the end, where callers report the missing separator.
      if (quotes && c == u'\'') quoted = !quoted;
      if (quoted) continue;
      if (std::find(separators.begin(), separators.end(), c) != separators.end()) break;
    }
    return text_.mid(start, pos_ - start);
  }

 private:
  const QString& text_;
  qsizetype pos_ = 0;
};

bool isText(int type) {
  return type == kTypeChar || type == kTypeVarChar || type == kTypeWVarChar || IsLongTextType(type) ||
         type == kTypeWChar || type == kTypeBstr;
}

QString quotedField(const Dialect& d, const SearchField& f) { return d.name(f.name); }

QString chainOf(const Dialect& d, const SearchField& field, const QStringList& terms, const std::vector<bool>& negated,
                const QStringList& joiners, QVariantList& values) {
  QString chain;
  for (qsizetype i = 0; i < terms.size(); ++i) {
    if (i > 0) chain += QLatin1Char(' ') + joiners[i - 1] + QLatin1Char(' ');
    chain += QLatin1Char('(') + QString(negated[static_cast<size_t>(i)] ? QStringLiteral(" NOT ") : QString()) +
             d.like(quotedField(d, field), isText(field.type)) + QLatin1Char(')');
    // Every term appends one value, so searching all fields appends the whole term list once per
    // field: 3 terms over 2 fields bind 6 values.
    values << Dialect::pattern(terms[i]);
  }
  return chain;
}

// A value typed in a field search: a quoted text, a #date#, a number, or
// else the text itself.
QVariant literal(const QString& typed) {
  const QString t = typed.trimmed();
  // A quoted value loses its outer quotes and turns doubled quotes into single ones, so 'O''Neil'
  // gives O'Neil.
  if (t.size() >= 2 && t.startsWith(u'\'') && t.endsWith(u'\''))
    return t.mid(1, t.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
  if (t.size() >= 2 && t.startsWith(u'#') && t.endsWith(u'#')) return t.mid(1, t.size() - 2);
  bool ok = false;
  // Whole numbers bind as qlonglong before a double is tried: "12" gives 12, "1.5" gives 1.5.
  const qlonglong whole = t.toLongLong(&ok);
  if (ok) return whole;
  const double real = t.toDouble(&ok);
  if (ok) return real;
  return t;
}

// The values of an IN list: separated by commas outside quotes.
QVariantList listOf(const QString& typed) {
  QVariantList out;
  Scanner s(typed);
  while (true) {
    // Commas inside quotes stay in their value, so 1, 'a,b', 3 gives three values. An empty list
    // still yields one empty text.
    out << literal(s.until({u','}, true));
    if (!s.take(u',')) return out;
  }
}

struct Operator {
  const char* typed;
  const char* sql;
};

// Longest first, so that ">=" is not read as ">".
const Operator kOperators[] = {{">=", ">="}, {"<=", "<="}, {"<>", "<>"}, {"=", "="}, {">", ">"},
                               {"<", "<"},   {"B", "BETWEEN"}, {"I", "IN"}, {"N", "NOT IN"}, {"'", "LIKE"}};

QString condition(const Dialect& d, const QString& field, const Operator& op, const QString& value,
                  QVariantList& values) {
  const QString sql = QLatin1String(op.sql);
  if (sql == QLatin1String("LIKE")) {
    // For the ' operator the value still carries its opening quote, because that operator is only
    // peeked. literal() removes the quote before the wildcards are translated.
    values << Dialect::pattern(literal(value).toString());
    return d.like(field);
  }
  if (sql == QLatin1String("BETWEEN")) {
    static const QRegularExpression kAnd(QStringLiteral("\\s+AND\\s+"), QRegularExpression::CaseInsensitiveOption);
    // The bounds split at AND, case-insensitively between blanks, so "1 and 5" gives 1 and 5.
    // Anything but exactly two parts fails.
    const QStringList bounds = value.split(kAnd);
    if (bounds.size() != 2) fail(QStringLiteral("BETWEEN  None AND"));
    values << literal(bounds[0]) << literal(bounds[1]);
    return field + QStringLiteral(" BETWEEN ? AND ?");
  }
  // Both IN and NOT IN end here, with one placeholder per list value: 1,2,3 gives IN (?, ?, ?).
  if (sql.endsWith(QLatin1String("IN"))) {
    const QVariantList list = listOf(value);
    values += list;
    QStringList marks(list.size(), QStringLiteral("?"));
    return field + QLatin1Char(' ') + sql + QStringLiteral(" (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
  }
  values << literal(value);
  return field + QLatin1Char(' ') + sql + QStringLiteral(" ?");
}

// The column number of a group and whether a NOT symbol negates the group
// (written before or after the number).
std::pair<int, bool> groupColumn(Scanner& s, const SearchSymbols& sym, int fieldCount) {
  s.skipBlanks();
  // The NOT symbol may stand before or after the number, as ~3[ or 3~[, but a number on both sides
  // of it fails.
  QString number = s.until({sym.notSymbol, u'['});
  if (s.atEnd()) fail(separatorNames({sym.notSymbol, u'['}) + QStringLiteral("None"));
  bool negated = false;
  if (s.take(sym.notSymbol)) {
    negated = true;
    s.skipBlanks();
    const QString after = s.until({u'['});
    if (s.atEnd()) fail(QStringLiteral("None [ "));
    if (number.trimmed().isEmpty()) number = after;
    else if (!after.trimmed().isEmpty()) fail(QStringLiteral("None FieldNo."));
  }
  if (number.trimmed().isEmpty()) fail(separatorNames({sym.notSymbol, u'['}) + QStringLiteral(" None Character"));
  s.take(u'[');
  bool ok = false;
  const double n = number.trimmed().toDouble(&ok);
  if (!ok) fail(QStringLiteral("None FieldNo."));
  // The number must be whole and within 1..fieldCount: 2.0 gives 2, while 0 fails. FieldSearch
  // relies on this check to index fields.
  if (n != static_cast<int>(n) || n < 1 || n > fieldCount) fail(QStringLiteral("FieldNo.  Incorrect"));
  return {static_cast<int>(n), negated};
}

// The conditions of one group up to its "]".
QString groupConditions(Scanner& s, const Dialect& d, const QString& field, const SearchSymbols& sym,
                        QVariantList& values) {
  QString group;
  while (true) {
    s.skipBlanks();
    const bool negated = s.take(sym.notSymbol);
    const Operator* op = nullptr;
    for (const Operator& candidate : kOperators) {
      // The ' operator is peeked, not taken, so its quote stays in the value; every other operator
      // is consumed. The table's order tries >= before >.
      if (QLatin1String(candidate.typed) == QLatin1String("'") ? s.peek() == u'\'' : s.take(candidate.typed)) {
        op = &candidate;
        break;
      }
    }
    if (!op) fail(QStringLiteral("None   Operator or  '  "));
    s.skipBlanks();
    // Reading stops at AND, OR or ] outside quotes, so reaching the end means the group was never
    // closed.
    const QString value = s.until({sym.andSymbol, sym.orSymbol, u']'}, true);
    if (s.atEnd()) fail(QStringLiteral("None ] "));
    group += QStringLiteral("( ") + (negated ? QStringLiteral("NOT ") : QString()) +
             condition(d, field, *op, value, values) + QStringLiteral(" )");
    const QChar separator = s.peek();
    s.skip();
    if (separator == u']') return group;
    // For example 3[>=10;<20] gives ( f >= ? ) AND ( f < ? ) with the values 10 and 20, where f is
    // the quoted third field.
    group += QLatin1Char(' ') + joiner(separator, sym) + QLatin1Char(' ');
  }
}

}  // namespace

QString Dialect::name(const QString& name) const {
  // Every family quotes with double quotes and doubles any inside: a"b becomes "a""b".
  return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString Dialect::like(const QString& column, bool text) const {
  QString operand = column;
  if (family_ == Family::Postgres) operand = QStringLiteral("CAST(%1 AS TEXT)").arg(column);
  else if (family_ == Family::Odbc && !text) operand = QStringLiteral("CAST(%1 AS VARCHAR(255))").arg(column);
  return operand + QStringLiteral(" LIKE ? ESCAPE '") + kEscape + QLatin1Char('\'');
}

QString Dialect::translateNames(const QString& sql) const {
  QString out;
  out.reserve(sql.size());
  // A null quote means the scan is outside any literal or quoted name. A doubled quote closes and
  // reopens, so its text is copied unchanged.
  QChar quote;   // the quote of the literal or quoted name being read
  for (qsizetype i = 0; i < sql.size(); ++i) {
    const QChar c = sql[i];
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      out += c;
    } else if (c == u'\'' || c == u'"') {
      quote = c;
      out += c;
    } else if (c == u'[') {
      const qsizetype close = sql.indexOf(u']', i + 1);
      if (close < 0) return out + sql.mid(i);
      out += name(sql.mid(i + 1, close - i - 1));
      // The loop's increment then steps past the closing bracket, so SELECT [my col] FROM t gives
      // SELECT "my col" FROM t.
      i = close;
    } else {
      out += c;
    }
  }
  return out;
}

QString Dialect::pattern(const QString& typed) {
  QString out;
  out.reserve(typed.size());
  for (QChar c : typed) {
    // A literal %, _ or backslash is escaped so it matches only itself: 50%* becomes 50\%%.
    if (c == u'*') out += u'%';
    else if (c == u'?') out += u'_';
    else if (c == u'%' || c == u'_' || c == kEscape) out += kEscape, out += c;
    else out += c;
  }
  return out;
}

Statement CharacterSearch(const Dialect& d, const QString& table, const std::vector<SearchField>& fields, int chosen,
                          const QString& input, const SearchSymbols& sym) {
  QStringList terms, joiners;
  std::vector<bool> negated;
  Scanner s(input);
  while (true) {
    // The NOT symbol counts only directly after the previous separator, before any blank is
    // skipped.
    negated.push_back(s.take(sym.notSymbol));
    s.skipBlanks();
    terms << s.until({sym.andSymbol, sym.orSymbol});
    if (s.atEnd() || terms.size() == kMaxTerms) break;
    joiners << joiner(s.peek(), sym);
    s.skip();
  }
  Statement st;
  QStringList chains;
  if (chosen >= 0) {
    const SearchField& f = fields.at(static_cast<size_t>(chosen));
    if (IsBinaryType(f.type)) fail(QStringLiteral("BinaryData  No Search"));
    chains << chainOf(d, f, terms, negated, joiners, st.values);
  } else {
    for (const SearchField& f : fields)
      if (!IsBinaryType(f.type)) chains << chainOf(d, f, terms, negated, joiners, st.values);
    if (chains.isEmpty()) fail(QStringLiteral("BinaryField Only"));
  }
  // The chains of all fields are ORed, so a row matches when any one field matches the whole term
  // chain.
  st.sql = QStringLiteral("SELECT * FROM ") + d.name(table) + QStringLiteral(" WHERE (") +
           chains.join(QStringLiteral(") OR (")) + QLatin1Char(')');
  return st;
}

Statement FieldSearch(const Dialect& d, const QString& table, const std::vector<SearchField>& fields,
                      const QString& input, const SearchSymbols& sym) {
  Statement st;
  QString where;
  const int fieldCount = static_cast<int>(fields.size());
  Scanner s(input);
  for (int group = 0; group < kMaxTerms; ++group) {
    const auto [column, negated] = groupColumn(s, sym, fieldCount);
    const QString field = d.name(fields[static_cast<size_t>(column - 1)].name);
    const QString conditions = groupConditions(s, d, field, sym, st.values);
    where += negated ? QStringLiteral(" NOT (") + conditions + QLatin1Char(')') : conditions;
    const QString between = s.until({sym.andSymbol, sym.orSymbol, u'['});
    // Groups must be joined by a symbol, with nothing but blanks after the ], so 1[=2]2[=3] fails.
    if (!between.trimmed().isEmpty() || s.peek() == u'[')
      fail(QStringLiteral("] [   None AND( %1 ) or None OR( %2 ) ").arg(sym.andSymbol).arg(sym.orSymbol));
    if (s.atEnd()) break;
    where += QStringLiteral(") ") + joiner(s.peek(), sym) + QStringLiteral(" (");
    s.skip();
  }
  st.sql = QStringLiteral("SELECT * FROM ") + d.name(table) + QStringLiteral(" WHERE ( (") + where + QStringLiteral(") )");
  return st;
}

}  // namespace zepta
