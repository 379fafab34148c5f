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
  virtual QString clipboardText() { return QString(); }
};

}  // namespace zepta

namespace zepta {

// The data text box as the engine sees it: the box's text followed by its
// overflow store is the whole data text.
class DataTextPort {
 public:
  virtual ~DataTextPort() = default;
  virtual QString boxText() const = 0;
  virtual QString overflow() const = 0;
  virtual int capacity() const = 0;
  virtual void setBoxText(const QString& text) = 0;
  virtual void appendOverflow(const QString& text) = 0;
  // Gives the box a new whole text, cut over box and overflow store.
  virtual void setDataText(const QString& text) = 0;
  virtual void setFileName(const QString& name) = 0;
  virtual QString fileName() const = 0;
  virtual void setShown(bool shown) = 0;
  QString wholeText() const { return boxText() + overflow(); }
};

}  // namespace zepta
