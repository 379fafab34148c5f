/*
 * Keeps exact rows in a hash and prefix rows in a vector ordered longest text first, so the first
 * prefix that matches is the longest. Lookups try the exact table before any prefix.
 */
#include "engine/controlwords.h"

#include <algorithm>

namespace zepta {

void ControlWords::add(ControlWord row) {
  if (row.match == WordMatch::Exact) {
    exact_.insert(row.text, std::move(row));
    return;
  }
  // A prefix row with the same text is replaced where it stands, keeping the order.
  auto same = std::find_if(prefixes_.begin(), prefixes_.end(), [&](const ControlWord& r) { return r.text == row.text; });
  if (same != prefixes_.end()) {
    *same = std::move(row);
    return;
  }
  // Inserting before the first shorter text keeps the order: adding "AN" to ["A"] gives ["AN",
  // "A"].
  auto at = std::find_if(prefixes_.begin(), prefixes_.end(),
                         [&](const ControlWord& r) { return r.text.size() < row.text.size(); });
  prefixes_.insert(at, std::move(row));
}

void ControlWords::reserve(const QString& text, WordMatch match, InTimer timer) {
  add(ControlWord{text, match, {}, timer});
}

const ControlWord* ControlWords::find(const QString& word) const {
  // An exact row wins over a prefix row, so "JC" is not taken by "J".
  if (auto it = exact_.constFind(word); it != exact_.constEnd()) return &*it;
  for (const ControlWord& row : prefixes_)
    if (word.startsWith(row.text)) return &row;
  return nullptr;
}

QStringList ControlWords::texts() const {
  QStringList all = exact_.keys();
  for (const ControlWord& row : prefixes_) all << row.text;
  return all;
}

}  // namespace zepta
