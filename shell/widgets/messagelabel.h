#pragma once
// A label for messages of any length, as the status labels of the main
// window and the message lines of the print window show them.

#include <QLabel>

namespace zepta {

// A text too long for the label shows its start and its end with an
// ellipsis between them, and the whole text comes up on hover; text()
// keeps the whole text. A text that fits is shown as a plain label shows it.
class MessageLabel : public QLabel {
 public:
  explicit MessageLabel(const QString& text = QString(), QWidget* parent = nullptr);
  explicit MessageLabel(QWidget* parent) : MessageLabel(QString(), parent) {}

  // What the label shows of its text at its present width.
  QString shownText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  bool cut() const { return shownText() != text(); }
};

}  // namespace zepta
