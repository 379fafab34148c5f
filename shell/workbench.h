#pragma once
// The workbench: owner of every layer's state, wired together once.

#include "base/canvas.h"
#include "base/settings.h"
#include "engine/engine.h"
#include "graph/graph.h"
#include "graph/position.h"
#include "text/datatext.h"
#include "text/strings.h"
#include "text/timers.h"

#include <QFont>

namespace zepta {

class Workbench {
 public:
  // The picture box of the headless runner and of a new window.
  static constexpr QSize kPictureSize{800, 400};

  explicit Workbench(HostView& view);

  QString settingsPath;  // the settings file in use; empty: built-in defaults only
  Settings initial;    // as read from the settings file
  Settings working;    // as changed by menus and programs
  Canvas picture;
  DataTextBox data{working};
  Engine engine;
  StringCommands strings{engine, data, working};
  Graphs graphs{engine, data, working};
  PositionDisplay position{engine, graphs, working};
  Timers timers{engine, working};

  // Applies the working settings to the picture box (font, colours).
  void applyPictureSettings();
};

// A font as the settings name it: name, size in points and the TFnOt/PFnOt
// attribute digits. A name the desktop does not have falls back to its
// sans-serif font.
QFont SettingsFont(const QString& name, double size, int attributes);

}  // namespace zepta
