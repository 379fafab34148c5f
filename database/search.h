#pragma once
// The window's two searches turned into SQL. What the user typed reaches
// the statement only as bound values; names are quoted for the target.

#include <QChar>
#include <QString>
#include <QVariantList>

#include <vector>

namespace zepta {

// How a target writes names and pattern matches; the one place where the
// bracketed names and the "*" and "?" wildcards users type are translated.
class Dialect {
 public:
  enum class Family { Sqlite, Postgres, Odbc };
  explicit Dialect(Family family = Family::Sqlite) : family_(family) {}
  Family family() const { return family_; }

  // A name as the target quotes it.
  QString name(const QString& name) const;
  // "column LIKE ?" for a quoted column; a column of another type than
  // text is compared as its text where the target needs it.
  QString like(const QString& column, bool text = true) const;
  // A typed statement with its bracketed names quoted for the target;
  // string literals and quoted names stay as they are.
  QString translateNames(const QString& sql) const;
  // A pattern as typed ("*" any text, "?" one character, everything else
  // itself) as the bound value of like().
  static QString pattern(const QString& typed);

 private:
  Family family_;
};

struct Statement {
  QString sql;
  QVariantList values;
};

struct SearchField {
  QString name;
  int type = 0;
};

struct SearchSymbols {
  QChar andSymbol = u';', orSymbol = u'|', notSymbol = u'~';
};

// The character search: up to 15 terms joined by the AND and OR symbols,
// each negated by a NOT symbol in front, matched against one field
// (chosen >= 0) or every field that is not binary (chosen < 0).
Statement CharacterSearch(const Dialect& dialect, const QString& table, const std::vector<SearchField>& fields,
                          int chosen, const QString& input, const SearchSymbols& symbols);

// The field search: groups "n[conditions]" joined by the AND and OR symbols.
Statement FieldSearch(const Dialect& dialect, const QString& table, const std::vector<SearchField>& fields,
                      const QString& input, const SearchSymbols& symbols);

}  // namespace zepta
