#pragma once
// Menus and key maps written as tables, one row per entry or key, and the
// small functions that build a menu from its rows and find the row of a key.

#include <QKeyEvent>
#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>
#include <initializer_list>

class QAction;
class QMenu;

namespace zepta {

// One menu entry; a row without a caption is a separator.
struct MenuRow {
  QString caption;     // UTF-8; "&" marks the access letter
  QString name;        // the action's object name, by which the settings keys and other windows trigger it
  QKeySequence keys;   // the shortcut; empty for none
  std::function<void()> run;
};

inline const MenuRow kMenuSeparator{};

// Runs a row's handler the way its window runs menu commands (a refusal
// while a program runs, the refresh after).
using MenuRunner = std::function<void(const std::function<void()>& run)>;

// Adds the rows to the menu in their order, at its end or before the entry
// before; returns the actions of the entries (separators left out), in order.
QList<QAction*> AddMenuRows(QMenu* menu, std::initializer_list<MenuRow> rows, const MenuRunner& runner);
QAction* AddMenuRow(QMenu* menu, const MenuRow& row, const MenuRunner& runner, QAction* before = nullptr);

// The modifiers a key map tells apart: Ctrl, Shift and Alt (not the keypad
// or the meta key).
inline Qt::KeyboardModifiers HeldModifiers(const QKeyEvent* key) {
  return key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
}

// The key of a row that takes every key held with its modifiers.
constexpr int kAnyKey = 0;

// One key of a window's key map: exactly these modifiers held, this key,
// and what it does.
template <typename Target>
struct KeyRow {
  Qt::KeyboardModifiers mods;
  int key;
  void (*run)(Target&);
  // When set, the key is taken only while this holds; otherwise it goes on
  // to whoever comes next.
  bool (*applies)(const Target&) = nullptr;
};

// Runs the first row that takes the key; false when none does.
template <typename Target, typename Rows>
bool RunKeyRows(const Rows& rows, Target& target, const QKeyEvent* key) {
  const Qt::KeyboardModifiers held = HeldModifiers(key);
  for (const KeyRow<Target>& row : rows) {
    if (row.mods != held || (row.key != kAnyKey && row.key != key->key())) continue;
    if (row.applies && !row.applies(target)) continue;
    row.run(target);
    return true;
  }
  return false;
}

}  // namespace zepta
