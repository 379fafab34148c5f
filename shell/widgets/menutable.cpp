/*
 * Builds menu entries from MenuRow tables. A row without a caption becomes a separator and returns
 * null; any other row becomes an action owned by the menu, whose trigger hands the row's handler
 * to the runner.
 */
#include "shell/widgets/menutable.h"

#include <QAction>
#include <QMenu>

namespace zepta {

QAction* AddMenuRow(QMenu* menu, const MenuRow& row, const MenuRunner& runner, QAction* before) {
  if (row.caption.isEmpty()) {
    menu->insertSeparator(before);
    return nullptr;
  }
  auto* a = new QAction(row.caption, menu);
  menu->insertAction(before, a);
  if (!row.name.isEmpty()) a->setObjectName(row.name);
  a->setShortcut(row.keys);
  // The handler is captured by value, so the row table need not outlive the menu.
  QObject::connect(a, &QAction::triggered, menu, [runner, run = row.run] { runner(run); });
  return a;
}

QList<QAction*> AddMenuRows(QMenu* menu, std::initializer_list<MenuRow> rows, const MenuRunner& runner) {
  QList<QAction*> actions;
  for (const MenuRow& row : rows)
    if (QAction* a = AddMenuRow(menu, row, runner)) actions << a;
  return actions;
}

}  // namespace zepta
