#pragma once
// The one-line prompt box TInput. A command opens it in a mode with a preset
// text and an instruction in Lbl2; Enter (or the Ctrl key) runs the mode's
// action and leaves the box open with its text selected for another value;
// Esc closes it. Modes are plain values, so each command brings its own.

#include "engine/engine.h"

#include <QLineEdit>

#include <functional>

class QKeyEvent;

namespace zepta {

struct PromptMode {
  QString name;              // TInputSw
  int widthTwips = 750;
  QString instruction;       // Lbl2 on opening
  QString hint;              // Lbl2 while the mouse is over the box
  // Enter with a non-empty text.
  std::function<void(const QString& text, double InputDX)> enter;
  // Applied at every change that leaves the text non-empty, when set.
  std::function<void(const QString& text, double InputDX)> change;
  // A key of the mode's own (true: taken), before the box's keys.
  std::function<bool(QLineEdit& box, QKeyEvent* key)> key = {};
};

class PromptBox : public QLineEdit {
 public:
  PromptBox(Engine& engine, QWidget* parent);

  void open(PromptMode mode, const QString& preset);
  // Esc: hides the box, the calculation text box gets the focus, Lbl2 is cleared.
  void dismiss();
  bool isOpen() const { return !mode_.name.isEmpty(); }
  const QString& TInputSw() const { return mode_.name; }
  // The absolute value of the number the text starts with.
  double InputDX = 0;

  // Called after every action of the box, so the window shows its labels.
  std::function<void()> acted;
  // Gives the calculation text box the focus (Tab, Esc).
  std::function<void()> toCalcText;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  void accept();
  void done() {
    if (acted) acted();
  }

  Engine& e_;
  PromptMode mode_;
};

}  // namespace zepta
