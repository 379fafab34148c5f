/*
 * Widgets that paint images held by the canvas and picture models. PictureBox repaints only when
 * the canvas change count moves, and it hands its size on to the canvas. AddedPictureBox places
 * itself from the picture state on each sync. It forwards its mouse presses and moves to optional
 * callbacks that its owner sets.
 */
#include "shell/mainwindow/pictureboxes.h"

#include <QMouseEvent>
#include <QPainter>

namespace zepta {

PictureBox::PictureBox(Canvas& canvas, QWidget* parent) : QWidget(parent), canvas_(canvas) {
  setMinimumSize(200, 100);
  // Each paint draws the whole canvas image from the origin, so Qt is told not to clear the
  // background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::refresh() {
  // shown_ holds the last change count painted; unchanged canvases cause no update.
  if (canvas_.changes() == shown_) return;
  shown_ = canvas_.changes();
  update();
}

void PictureBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, canvas_.image());
}

// The canvas follows the widget's size, so the next paint draws an image that matches the box.
void PictureBox::resizeEvent(QResizeEvent*) { canvas_.resize(size()); }

AddedPictureBox::AddedPictureBox(Pictures& pictures, QWidget* parent) : QWidget(parent), pictures_(pictures) {
  setObjectName(QStringLiteral("BxPctrV"));
  // Mouse tracking lets moved fire without a button held.
  setMouseTracking(true);
  hide();
}

void AddedPictureBox::sync() {
  const bool shown = pictures_.addedShown();
  if (shown) {
    // The box is placed at the stored top-left position and sized to the added image, so it
    // exactly covers that picture.
    setGeometry(QRect(pictures_.state.PctrV, pictures_.BxPctrV.size()));
    update();
  }
  setVisible(shown);
  // Raised so the added picture stays above its siblings in the picture box.
  if (shown) raise();
}

void AddedPictureBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, pictures_.BxPctrV);
}

void AddedPictureBox::mousePressEvent(QMouseEvent* event) {
  // The callbacks are optional and are each checked before being called; other buttons are
  // ignored.
  if (event->button() == Qt::RightButton && rightClicked) rightClicked(event->modifiers() & Qt::ControlModifier);
  if (event->button() == Qt::LeftButton && leftClicked) leftClicked(event->position(), event->modifiers() & Qt::ShiftModifier);
}

void AddedPictureBox::mouseMoveEvent(QMouseEvent* event) {
  if (moved) moved(event->position());
}

}  // namespace zepta
