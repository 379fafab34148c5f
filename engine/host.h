#pragma once
// What the engine needs of the windows around it. The main window implements
// this with widgets; the headless runner and the tests in memory.

#include <QString>

namespace zepta {

enum class Pointer { Default, Hourglass, ArrowHourglass };

class HostView {
 public:
  virtual ~HostView() = default;

  // The calculation text box: the whole text with CR LF line ends, and the
  // 0-based cursor position counted in that text.
  virtual QString calcText() = 0;
  virtual int calcCursor() = 0;
  virtual void setCalcCursor(int pos) = 0;
  virtual bool calcTextVisible() { return true; }
  virtual void focusCalcText() {}
  virtual bool minimized() { return false; }
  virtual void showMainWindow() {}

  // Lets the event loop run: repaint, keys, timers.
  virtual void processEvents() = 0;
  virtual void setPointer(Pointer) {}

  // Replaces the clipboard text; raises a Fault when the clipboard refuses.
  virtual void setClipboardText(const QString& text) = 0;
};

}  // namespace zepta
