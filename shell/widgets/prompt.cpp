/*
 * Drives the one-line prompt box. open() installs a mode, sizes and shows the box with its preset
 * selected, and puts the mode's instruction in Lbl2; dismiss() hides the box and resets the mode.
 * A key goes first to the mode's own handler; after that, Enter and Esc belong to the box. Every
 * action ends in done(), so the window refreshes its labels.
 */
#include "shell/widgets/prompt.h"

#include "base/numtext.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <cmath>

namespace zepta {

PromptBox::PromptBox(Engine& engine, QWidget* parent) : QLineEdit(parent), e_(engine) {
  setObjectName(QStringLiteral("TInput"));
  setToolTip(QStringLiteral(" Tabキーで計算ウィンドウ  Escキーでキャンセル "));
  QPalette p = palette();
  p.setColor(QPalette::Text, Qt::blue);
  p.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xE0));
  setPalette(p);
  hide();
  connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (text.isEmpty()) return;
    // InputDX is updated before change runs, so the handler sees the new value; a text starting
    // "-2.5" gives 2.5.
    InputDX = std::fabs(LeadingNumber(text));
    if (mode_.change) {
      mode_.change(text, InputDX);
      done();
    }
  });
}

void PromptBox::open(PromptMode mode, const QString& preset) {
  mode_ = std::move(mode);
  // The width is divided by 15: 750 twips gives 50 pixels, and any width under 15 still gives 1.
  setFixedWidth(std::max(1, mode_.widthTwips / 15));
  setText(preset);
  show();
  raise();
  selectAll();
  setFocus();
  e_.labels.set(Lbl2, mode_.instruction);
  done();
}

void PromptBox::dismiss() {
  hide();
  // An empty mode has an empty name, so isOpen() turns false and hovering no longer sets the hint.
  mode_ = PromptMode{};
  if (toCalcText) toCalcText();
  e_.labels.set(Lbl2, QString());
  done();
}

void PromptBox::accept() {
  // Accepting ends a halted run as any menu action does; a program that is
  // running is left alone.
  if (!(e_.programRunning() && !e_.halted())) {
    e_.setProgramOn(ProgramOn::Idle);
    e_.run.StopCode = 0;
  }
  if (!text().isEmpty() && mode_.enter) mode_.enter(text(), InputDX);
  selectAll();
  done();
}

void PromptBox::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Control:
      accept();
      return;
    case Qt::Key_Escape:
      dismiss();
      return;
    default:
      if (mode_.key && mode_.key(*this, event)) {
        done();
        return;
      }
      QLineEdit::keyPressEvent(event);
  }
}

// Tab never moves the focus to the next widget; the focus goes to the calculation text box only
// when toCalcText is set.
bool PromptBox::focusNextPrevChild(bool) {
  if (toCalcText) toCalcText();
  return true;
}

void PromptBox::mousePressEvent(QMouseEvent* event) {
  QLineEdit::mousePressEvent(event);
  if (event->button() == Qt::LeftButton) selectAll();
}

void PromptBox::enterEvent(QEnterEvent* event) {
  QLineEdit::enterEvent(event);
  if (!isOpen()) return;
  e_.labels.set(Lbl2, mode_.hint);
  done();
}

}  // namespace zepta
