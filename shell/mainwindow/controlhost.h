#pragma once
// The main window as its parts see it. The graph, picture, serial and print
// parts each own their menus, keys and state, and reach the window only
// through this: the workbench, the boxes, the labels, the dialogs and the
// window's placement.

#include "engine/state.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QWidget;

namespace zepta {

class FDtBs;
class PictureBox;
class PromptBox;
class TextControl;
class Workbench;

class ControlHost {
 public:
  virtual ~ControlHost() = default;

  virtual Workbench& bench() = 0;
  // The main window itself: the parent of the parts' dialogs and windows.
  virtual QWidget* mainWindow() = 0;
  virtual QPlainTextEdit* calcBox() = 0;
  virtual TextControl& text() = 0;
  virtual PictureBox* pictureBox() = 0;
  virtual PromptBox* prompt() = 0;
  virtual QLabel* label(Label l) const = 0;
  // The database window, when it was opened.
  virtual FDtBs* database() const = 0;

  // Runs a command of the window: f, then the run menus and the labels
  // shown as they are now.
  virtual void act(const std::function<void()>& f) = 0;
  // Runs f as act does, unless a program runs or another command is
  // under way (refused with the engine's message).
  virtual void menuCommand(const std::function<void()>& f) = 0;
  // Shows the models as they are now.
  virtual void refresh() = 0;
  // Runs a menu entry of the window by its object name.
  virtual void triggerAction(const QString& name) = 0;

  // The open and save dialogs of the parts; a filter is written
  // "Name|patterns|Name|patterns|". Empty: cancelled.
  virtual QString askOpenFile(const QString& folder, const QString& filter) = 0;
  virtual QString askSaveFile(const QString& start, const QString& filter) = 0;
  // The font and colour dialogs. Empty: cancelled.
  virtual std::optional<QFont> askFont(const QFont& current) = 0;
  virtual std::optional<QColor> askColour(const QColor& current) = 0;

  // The window in a window state (0-5), laid out by its formulas.
  virtual void setWindowSize(int state) = 0;
  // Font and colours of the two text boxes, as the settings give them.
  virtual void applyTextBoxSettings() = 0;
};

}  // namespace zepta
