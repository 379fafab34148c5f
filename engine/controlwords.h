#pragma once
// The table of control words, the words a program writes after "%" and a
// timer executes, and the table of "#" settings. Each row names a word, how the word matches it and its
// handler. The engine registers its own words; every subsystem registers
// its words when the shell wires the workbench, so the engine never needs
// to know the subsystems.

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace zepta {

enum class WordMatch {
  Exact,    // the word is the row's text
  Prefix,   // the word starts with the row's text; the handler reads the rest
};

enum class InTimer {
  Allowed,   // a timer may execute the word
  Refused,   // a timer refuses to be armed with the word
};

struct ControlWord {
  QString text;
  WordMatch match = WordMatch::Exact;
  // Runs the word, which it receives whole. Empty for a reserved word: a
  // word of a subsystem that is not available, answered like an unknown word
  // but kept from being taken by a shorter prefix row.
  std::function<void(const QString& word)> handler;
  InTimer timer = InTimer::Allowed;
};

class ControlWords {
 public:
  // Adds a row; a row with the same text and match is replaced.
  void add(ControlWord row);
  // A word that only reserves its place (see ControlWord::handler).
  void reserve(const QString& text, WordMatch match, InTimer timer = InTimer::Allowed);
  // The row a word runs: its exact row, else its longest prefix row; null
  // when there is none.
  const ControlWord* find(const QString& word) const;
  // The text of every row, exact and prefix rows alike, in no set order.
  QStringList texts() const;

 private:
  QHash<QString, ControlWord> exact_;
  std::vector<ControlWord> prefixes_;   // longest text first
};

// The "#" settings by their five-letter names: a numeric setting takes X, a
// text setting the text written after its name.
class SettingNames {
 public:
  using Numeric = std::function<void(double x)>;
  using Text = std::function<void(const QString& value)>;
  // Adds a name, or replaces the handler of a name already there.
  void addNumeric(const QString& name, Numeric set) { numeric_.insert(name, std::move(set)); }
  void addText(const QString& name, Text set) { text_.insert(name, std::move(set)); }
  // The handler of a name; null when the name is not a setting of that kind.
  const Numeric* numeric(const QString& name) const { return find(numeric_, name); }
  const Text* text(const QString& name) const { return find(text_, name); }

 private:
  template <typename Handler>
  static const Handler* find(const QHash<QString, Handler>& table, const QString& name) {
    auto it = table.constFind(name);
    return it == table.constEnd() ? nullptr : &*it;
  }
  QHash<QString, Numeric> numeric_;
  QHash<QString, Text> text_;
};

// The file words that subsystems add to the engine's "J" words, each by its
// head ("JFL", "JFS", "J*S") and type suffix ("Pc", "B0"; none after "J*S").
// The handler gets the cleaned file name and returns the status text of a
// failure ("None File"), empty on success.
class FileWords {
 public:
  using Handler = std::function<QString(const QString& name)>;
  // Adds a word, or replaces the handler of a word already there.
  void add(const QString& head, const QString& suffix, Handler run) { rows_.insert(head + suffix, std::move(run)); }
  // The handler of a word; null when no subsystem added it.
  const Handler* find(const QString& head, const QString& suffix) const {
    auto it = rows_.constFind(head + suffix);
    return it == rows_.constEnd() ? nullptr : &*it;
  }

 private:
  QHash<QString, Handler> rows_;   // by head and suffix written together
};

}  // namespace zepta
