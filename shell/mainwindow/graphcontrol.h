#pragma once
// The graph part of the main window: the Graph and Picture menus' graph
// entries, the mouse over the picture box, the coordinate boxes and the
// graph keys. What they do is PositionDisplay's; this part only connects
// widgets to it.

#include "shell/mainwindow/controlhost.h"
#include "shell/widgets/menutable.h"

#include <QObject>

#include <array>

class QEvent;
class QLineEdit;
class QMenu;
class QMenuBar;

namespace zepta {

class GraphControl : public QObject {
 public:
  // Makes the coordinate boxes TXYZ1-3 over the bottom of the calculation
  // text box, hidden until a command shows them.
  GraphControl(ControlHost& host, QWidget* central);

  QLineEdit* coordinateBox(int k) const { return TXYZ_[static_cast<size_t>(k)]; }

  // The Graph and Picture menus with their graph entries; the picture part
  // adds its own entries to both.
  struct Menus {
    QMenu* graph;
    QMenu* picture;
  };
  Menus addMenus(QMenuBar* bar);

  // The model's pointer and coordinate boxes onto the widgets.
  void sync();
  // The shown coordinate boxes at the bottom right of the calculation text box.
  void placeBoxes();
  // The mouse over the picture box; true when the event is taken.
  bool pictureMouse(QEvent* event);
  // The graph keys; true when taken.
  bool key(const QKeyEvent* key);

 private:
  void showCoordinateBoxes(int count);
  void openLineWidths();
  void openPointerStep();
  bool nextBoxKey(const QKeyEvent* key);
  // Alt+Shift+arrows: the mouse pointer by the pointer step.
  static void movePointer(int dx, int dy);
  int step() const;

  ControlHost& host_;
  std::array<QLineEdit*, 3> TXYZ_{};
  bool syncingBoxes_ = false;
  int shownBoxes_ = -1;
  int crossShown_ = -1;
  int middleX_ = -1;   // last x of a middle-button drag over the picture box

  static const KeyRow<GraphControl> kKeys[];
};

}  // namespace zepta
