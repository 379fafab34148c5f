#pragma once
// The table of control words, the words a program writes after "%" and a
// timer executes. Each row names a word, how the word matches it and its
// handler. The engine registers its own words; every subsystem registers
// its words when the shell wires the workbench, so the engine never needs
// to know the subsystems.

#include <QHash>
#include <QString>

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

 private:
  QHash<QString, ControlWord> exact_;
  std::vector<ControlWord> prefixes_;   // longest text first
};

}  // namespace zepta
