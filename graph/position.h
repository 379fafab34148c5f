#pragma once
// The position display over the picture box and the Graph menu around it:
// mouse positions in the labels, point marks, the coordinate input boxes,
// line widths, the pointer step and the two demonstration graphs. The window
// forwards its mouse and keys here; nothing here touches a widget.

#include "graph/graph.h"

#include <QPointF>

#include <functional>

namespace zepta {

class PositionDisplay {
 public:
  PositionDisplay(Engine& engine, Graphs& graphs, Settings& working)
      : e_(engine), graphs_(graphs), working_(working) {}

  GraphState& state() { return graphs_.state; }

  // A pixel of the picture box in the units of its current scale.
  QPointF toScale(QPointF pixel) const;

  void GrfPtON() { graphs_.GrfPtON(); }
  void GrfPtOFF();
  // The mouse over the picture box, at a pixel position.
  void mouseMove(QPointF pixel);
  void leftClick(QPointF pixel);
  void shiftClick();
  void markPoint(QPointF pixel);
  void rightClick(bool ctrl);
  // The picture data of a right click; false when the box shows no picture.
  std::function<bool(bool ctrl)> pictureData;

  // Shows position (x, y) of the box's scale; m: 1 mouse, 2 click, 3 added box.
  void XYPtSw(double x, double y, int m);
  // Rounds v to n significant digits, halves away from zero; n above 15
  // stops with an error report and gives false.
  bool PctrN45(double& v, int n);

  // Coordinate input boxes.
  void GrfXYSet() { showBoxes(2); }
  void GrfXYZSet() { showBoxes(3); }
  void GrfPtTxtOFF() { state().GrfPSwTxt = 0; }
  void coordinateChanged(int box, const QString& text);

  // The line-width prompt: its preset text and its Enter.
  QString lineWidthsText() const;
  void PctrLnSzSrt(const QString& text);
  // The pointer-step prompt: applied at every change and at Enter.
  void PntrMvDf(double value);

  // The demonstration graphs: sine, or with cosine true cosine.
  void GrfShw(bool cosine);

 private:
  void showBoxes(int count);
  bool runOn() const { return e_.programRunning(); }
  Canvas& box() { return e_.picture(); }

  Engine& e_;
  Graphs& graphs_;
  Settings& working_;
};

}  // namespace zepta
