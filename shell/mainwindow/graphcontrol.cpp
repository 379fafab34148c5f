/*
 * Connects the graph widgets of the main window to the workbench's position display and graph
 * state. The constructor builds three hidden coordinate line edits, and their edits flow into the
 * model through the host's act. sync copies the model back onto those boxes and onto the picture
 * box cursor, and syncingBoxes_ keeps that copy from echoing back into the model. Menu rows, the
 * key table and pictureMouse all end in PositionDisplay calls or in the prompt box, mostly wrapped
 * in host_.act. placeBoxes lays out only the boxes that are shown, so sync calls it after it
 * changes their visibility.
 */
#include "shell/mainwindow/graphcontrol.h"

#include "shell/mainwindow/pictureboxes.h"
#include "shell/widgets/prompt.h"
#include "shell/workbench/workbench.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>

namespace zepta {

namespace {

// Fixed width of each coordinate box; placeBoxes steps left by this much per shown box.
constexpr int kCoordinateBoxWidth = 80;   // pixels

}  // namespace

GraphControl::GraphControl(ControlHost& host, QWidget* central) : host_(host) {
  // Tooltips for the three boxes, in box order 0 to 2.
  static const char* const kTips[3] = {" X軸 ", " Y軸 ", " Z軸 "};
  for (int k = 0; k < 3; ++k) {
    auto* box = new QLineEdit(central);
    // Object names run from 1 to 3 while k runs from 0 to 2, so box 0 is named TXYZ1.
    box->setObjectName(QStringLiteral("TXYZ%1").arg(k + 1));
    box->setToolTip(QString::fromUtf8(kTips[k]));
    box->setAlignment(Qt::AlignRight);
    box->setFixedWidth(kCoordinateBoxWidth);
    box->hide();
    // k is captured by value so each box reports its own index; syncingBoxes_ drops the
    // textChanged signals that sync itself causes with setText.
    connect(box, &QLineEdit::textChanged, this, [this, k](const QString& text) {
      if (!syncingBoxes_) host_.act([&] { host_.bench().position.coordinateChanged(k, text); });
    });
    TXYZ_[static_cast<size_t>(k)] = box;
  }
  const QScreen* screen = QGuiApplication::primaryScreen();
  // With no primary screen the third box counts as fitting. Otherwise the height must be at least
  // 534 pixels: 534 * 15 = 8010 passes, while 533 * 15 = 7995 fails.
  host_.bench().graphs.state.thirdBoxFits = !screen || screen->geometry().height() * 15 >= 8000;
}

GraphControl::Menus GraphControl::addMenus(QMenuBar* bar) {
  PositionDisplay& pos = host_.bench().position;
  // Every entry of both menus runs inside host_.act.
  const MenuRunner act = [this](const std::function<void()>& f) { host_.act(f); };
  QMenu* graph = bar->addMenu(QStringLiteral("&Graph"));
  graph->setObjectName(QStringLiteral("TtlGrf"));
  AddMenuRows(graph,
              {
                  {"Position   Display ON (&P)   PctrBx Shift+Click", "GrfPtON", {}, [&pos] { pos.GrfPtON(); }},
                  {"Position   Display OFF (&E)  PctrBx Shift+Click", "GrfPtOFF", {}, [&pos] { pos.GrfPtOFF(); }},
                  kMenuSeparator,
                  {"  XY Coordinate  (&2)  Alt+F11", "GrfXYSet", {}, [this] { showCoordinateBoxes(2); }},
                  {"XYZ Coordinate  (&3)  Alt+F12", "GrfXYZSet", {}, [this] { showCoordinateBoxes(3); }},
                  {"Coordinate Input   OFF (&X)  Alt+F10", "GrfPtTxtOFF", {}, [&pos] { pos.GrfPtTxtOFF(); }},
                  kMenuSeparator,
                  {"Sinx  (&1)", "Grf1Shw", {}, [&pos] { pos.GrfShw(false); }},
                  {"Cosx (&2)", "Grf2Shw", {}, [&pos] { pos.GrfShw(true); }},
              },
              act);
  QMenu* picture = bar->addMenu(QStringLiteral("Picture(&V)"));
  picture->setObjectName(QStringLiteral("TtlPctr"));
  AddMenuRows(picture,
              {
                  {"Graph DrawingLine       (&L)  Alt+Shift+L", "PctrLnSzSrt", {}, [this] { openLineWidths(); }},
                  {"Pointer MoveQuantity    (&V) Alt+Shift+V", "PntrMvDf", {}, [this] { openPointerStep(); }},
              },
              act);
  // The menus are returned so more entries can be appended to the same Graph and Picture menus.
  return {graph, picture};
}

// Shown boxes are packed right to left against the calculation box's right edge and bottom-aligned
// with it; hidden boxes take no space. With r.right() at 499 and all three shown, box 2 starts at
// 420, box 1 at 340 and box 0 at 260.
void GraphControl::placeBoxes() {
  const QRect r = host_.calcBox()->geometry();
  int x = r.right() + 1;
  for (int k = 2; k >= 0; --k) {
    QLineEdit* box = TXYZ_[static_cast<size_t>(k)];
    if (box->isHidden()) continue;
    x -= box->width();
    box->move(x, r.bottom() + 1 - box->height());
    // raise keeps each box above the calculation text box it overlaps.
    box->raise();
  }
}

void GraphControl::sync() {
  const GraphState& s = host_.bench().graphs.state;
  // crossShown_ starts at -1, which never equals 0 or 1, so the first sync always sets or clears
  // the cursor.
  if (int(s.crossHair) != crossShown_) {
    crossShown_ = s.crossHair;
    if (s.crossHair) host_.pictureBox()->setCursor(Qt::CrossCursor);
    else host_.pictureBox()->unsetCursor();
  }
  syncingBoxes_ = true;
  for (int k = 0; k < 3; ++k) {
    QLineEdit* box = TXYZ_[static_cast<size_t>(k)];
    // setText runs only on a real difference, which leaves the caret and selection alone in a box
    // the user is typing in.
    if (box->text() != s.TXYZ[static_cast<size_t>(k)]) box->setText(s.TXYZ[static_cast<size_t>(k)]);
  }
  syncingBoxes_ = false;
  // Folds the text-input switch and the fit flag into one key, so visibility and placement are
  // redone only when either changes. A switch of 1 with fits true gives 3; shownBoxes_ starts at
  // -1, so the first sync always lays the boxes out.
  const int shown = s.GrfPSwTxt * 2 + s.thirdBoxFits;
  if (shown == shownBoxes_) return;
  shownBoxes_ = shown;
  for (int k = 0; k < 3; ++k) TXYZ_[static_cast<size_t>(k)]->setVisible(s.boxShown(k));
  placeBoxes();
}

void GraphControl::showCoordinateBoxes(int count) {
  PositionDisplay& pos = host_.bench().position;
  // Any count other than 3 selects the two-box XY mode.
  if (count == 3) pos.GrfXYZSet();
  else pos.GrfXYSet();
  host_.refresh();
  // Focusing and selecting happen after the refresh, so typing replaces the whole text of the
  // first box.
  TXYZ_[0]->setFocus();
  TXYZ_[0]->selectAll();
}

void GraphControl::openLineWidths() {
  Workbench& bench = host_.bench();
  Engine& e = bench.engine;
  // Changing line widths is refused while a program runs unhalted; both status labels say why, and
  // no prompt opens.
  if (e.programRunning() && !e.halted()) {
    e.labels.set(Lbl2, QStringLiteral("Program End Need"));
    e.labels.set(Lbl4, QStringLiteral("Program End Need"));
    return;
  }
  const QString instruction = QStringLiteral("Draw Line Size  [XY Axis , Graph] ( OFF -->  EscKey )");
  // The prompt is pre-filled with the current widths, and the accepted text goes to PctrLnSzSrt
  // unparsed.
  PromptMode mode{QStringLiteral("PctrLn"), 750, instruction, instruction,
                  [&bench](const QString& text, double) { bench.position.PctrLnSzSrt(text); }, nullptr};
  host_.prompt()->open(std::move(mode), bench.position.lineWidthsText());
}

void GraphControl::openPointerStep() {
  Workbench& bench = host_.bench();
  const QString instruction = QStringLiteral("Pointer Movement Quantity   ( OFF -->  EscKey )");
  // The handler ignores the text and uses only the parsed number; it fills both handler slots of
  // the mode.
  auto apply = [&bench](const QString&, double value) { bench.position.PntrMvDf(value); };
  PromptMode mode{QStringLiteral("PntrMvDf"), 750, instruction, instruction, apply, apply};
  host_.prompt()->open(std::move(mode), QString::number(bench.graphs.state.PntrMvDfN));
}

bool GraphControl::pictureMouse(QEvent* event) {
  const QEvent::Type type = event->type();
  // Only moves and presses are handled; every other event is passed on untouched.
  if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress) return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  PositionDisplay& pos = host_.bench().position;
  QPlainTextEdit* tfx = host_.calcBox();
  const QPointF at = mouse->position();
  if (type == QEvent::MouseMove) {
    if (mouse->buttons() & Qt::MiddleButton) {
      // Dragging with the middle button scrolls the calculation text sideways.
      const int x = static_cast<int>(at.x()) & 0xFFFF;
      // Each move event scrolls three average character widths in the drag's direction, however
      // far the mouse went. middleX_ at -1 marks the first move of a drag, which only records x.
      if (middleX_ >= 0 && x != middleX_) {
        QScrollBar* bar = tfx->horizontalScrollBar();
        const int columns = 3 * tfx->fontMetrics().averageCharWidth();
        bar->setValue(bar->value() + (x < middleX_ ? -columns : columns));
      }
      middleX_ = x;
    }
    host_.act([&] { pos.mouseMove(at); });
    // Moves return false, so the picture box still receives them.
    return false;
  }
  // A press ends any middle-button drag, so the next drag starts with no previous x.
  middleX_ = -1;
  const Qt::KeyboardModifiers mods = mouse->modifiers();
  host_.act([&] {
    if (mouse->button() == Qt::RightButton) {
      pos.rightClick(mods & Qt::ControlModifier);
    } else if (mouse->button() == Qt::LeftButton) {
      // For the left button, Shift takes precedence over Ctrl; the middle button and other buttons
      // only reach the focus change below.
      if (mods & Qt::ShiftModifier) pos.shiftClick();
      else if (mods & Qt::ControlModifier) pos.markPoint(at);
      else pos.leftClick(at);
    }
  });
  // The press is consumed, and focus goes back to the calculation text box when it is visible.
  if (tfx->isVisible()) tfx->setFocus();
  return true;
}

// Enter in a coordinate box moves to the next one shown.
bool GraphControl::nextBoxKey(const QKeyEvent* key) {
  for (int i = 0; i < 3; ++i) {
    if (QApplication::focusWidget() != TXYZ_[static_cast<size_t>(i)]) continue;
    // A key other than Enter in a coordinate box returns false, so the other key handlers still
    // see it.
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    int next = (i + 1) % 3;
    // Focus wraps from box 1 to box 0 when box 2 is hidden; from box 2 it always wraps to 0.
    if (next == 2 && TXYZ_[2]->isHidden()) next = 0;
    TXYZ_[static_cast<size_t>(next)]->setFocus();
    TXYZ_[static_cast<size_t>(next)]->selectAll();
    return true;
  }
  return false;
}

// Moves the system cursor relative to its current global position, so the move also applies
// outside the picture box.
void GraphControl::movePointer(int dx, int dy) { QCursor::setPos(QCursor::pos() + QPoint(dx, dy)); }

// Each row pairs an exact modifier set and key with an action; RunKeyRows dispatches on this
// table.
const KeyRow<GraphControl> GraphControl::kKeys[] = {
    {Qt::AltModifier, Qt::Key_F10, [](GraphControl& g) { g.host_.act([&g] { g.host_.bench().position.GrfPtTxtOFF(); }); }},
    {Qt::AltModifier, Qt::Key_F11, [](GraphControl& g) { g.showCoordinateBoxes(2); }},
    {Qt::AltModifier, Qt::Key_F12, [](GraphControl& g) { g.showCoordinateBoxes(3); }},
    {Qt::AltModifier | Qt::ShiftModifier, Qt::Key_O,
     [](GraphControl& g) {
       g.host_.act([&g] { g.host_.bench().position.GrfPtON(); });
       const PictureBox* box = g.host_.pictureBox();
       // After the position display is turned on, the cursor is centred on the picture box in
       // global screen coordinates.
       QCursor::setPos(box->mapToGlobal(box->rect().center()));
     }},
    {Qt::AltModifier | Qt::ShiftModifier, Qt::Key_L, [](GraphControl& g) { g.host_.act([&g] { g.openLineWidths(); }); }},
    {Qt::AltModifier | Qt::ShiftModifier, Qt::Key_V, [](GraphControl& g) { g.host_.act([&g] { g.openPointerStep(); }); }},
    {Qt::AltModifier | Qt::ShiftModifier, Qt::Key_Left, [](GraphControl& g) { movePointer(-g.step(), 0); }},
    {Qt::AltModifier | Qt::ShiftModifier, Qt::Key_Right, [](GraphControl& g) { movePointer(g.step(), 0); }},
    {Qt::AltModifier | Qt::ShiftModifier, Qt::Key_Up, [](GraphControl& g) { movePointer(0, -g.step()); }},
    {Qt::AltModifier | Qt::ShiftModifier, Qt::Key_Down, [](GraphControl& g) { movePointer(0, g.step()); }},
};

// The pointer step comes from the graph state on each call, so a new value from the pointer-step
// prompt takes effect on the next key press.
int GraphControl::step() const { return host_.bench().graphs.state.PntrMvDfN; }

// nextBoxKey runs first, so Enter in a coordinate box never reaches the key table.
bool GraphControl::key(const QKeyEvent* key) { return nextBoxKey(key) || RunKeyRows(kKeys, *this, key); }

}  // namespace zepta
