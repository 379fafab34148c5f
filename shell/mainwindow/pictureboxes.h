#pragma once
// The picture box and the added picture box over it: widgets that show
// the canvas and the added picture as the models hold them.

#include "base/canvas.h"
#include "graph/pictures.h"

#include <QWidget>

#include <cstdint>
#include <functional>

namespace zepta {

// Shows a canvas; its size is the canvas's pixel size.
class PictureBox : public QWidget {
 public:
  PictureBox(Canvas& canvas, QWidget* parent);
  void refresh();

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  Canvas& canvas_;
  uint64_t shown_ = ~uint64_t(0);
};

// The added picture box: shows the added picture where it stands over the
// picture box.
class AddedPictureBox : public QWidget {
 public:
  AddedPictureBox(Pictures& pictures, QWidget* parent);
  void sync();
  std::function<void(bool ctrl)> rightClicked;
  std::function<void(QPointF at, bool shift)> leftClicked;
  std::function<void(QPointF at)> moved;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  Pictures& pictures_;
};

}  // namespace zepta
