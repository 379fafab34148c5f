/*
 * Turns Shift+F5, F6 and F9 into history actions, then runs an action on a history list through
 * the host view's clipboard.
 */
#include "shell/widgets/historylist.h"

#include "engine/host.h"

namespace zepta {

std::optional<HistoryAction> HistoryActionOfKey(int key, Qt::KeyboardModifiers modifiers) {
  // Shift must be the only modifier, so Ctrl+Shift+F5 is no action.
  if (modifiers != Qt::ShiftModifier) return std::nullopt;
  switch (key) {
    case Qt::Key_F5: return HistoryAction::TakeClipboard;
    case Qt::Key_F6: return HistoryAction::CopyToClipboard;
    case Qt::Key_F9: return HistoryAction::Clear;
    default: return std::nullopt;
  }
}

int RunHistoryAction(HistoryAction action, SearchHistory& history, HostView& view, SearchHistory::LineEnd lineEnd) {
  switch (action) {
    case HistoryAction::TakeClipboard: {
      const auto before = history.entries().size();
      // The count before adding is subtracted so that only the newly added entries are reported.
      return history.addLines(view.clipboardText(), lineEnd) - static_cast<int>(before);
    }
    case HistoryAction::CopyToClipboard:
      if (!history.entries().isEmpty()) view.setClipboardText(history.joined());
      return 0;
    case HistoryAction::Clear: history.clear(); return 0;
  }
  // Reached only by a value outside the three enumerators.
  return 0;
}

}  // namespace zepta
