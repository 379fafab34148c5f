#pragma once
// The clipboard keys of a history list, shared by the search window's
// combo boxes and the database window's command box: Shift+F5 takes the
// clipboard's lines into the list, Shift+F6 puts the list on the
// clipboard, Shift+F9 empties it.

#include "text/search.h"

#include <Qt>

#include <optional>

namespace zepta {

class HostView;

enum class HistoryAction { TakeClipboard, CopyToClipboard, Clear };

// The action of a key; none for a key that is not one of the three.
std::optional<HistoryAction> HistoryActionOfKey(int key, Qt::KeyboardModifiers modifiers);

// Runs an action on a history. Returns the number of entries the
// clipboard's lines added (0 for the other actions). An empty list leaves
// the clipboard as it was.
int RunHistoryAction(HistoryAction action, SearchHistory& history, HostView& view,
                     SearchHistory::LineEnd lineEnd = SearchHistory::LineEnd::CrLf);

}  // namespace zepta
