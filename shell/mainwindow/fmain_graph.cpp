// The main window's graph controls: the Graph and Picture menus, the mouse
// over the picture box, the coordinate boxes and the graph keys. What they
// do is PositionDisplay's; this file only connects widgets to it.

#include "shell/mainwindow/fmain.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>

namespace zepta {

namespace {

// The width of each of the three coordinate boxes, which are stacked right to left along the
// bottom right of TFX.
constexpr int kCoordinateBoxWidth = 80;   // pixels

}  // namespace

void FMain::buildGraphMenus() {
  PositionDisplay& pos = bench_->position;
  // Each action gets an object name so triggerAction can find it, and runs through act so menus
  // and labels refresh afterwards.
  auto add = [this](QMenu* menu, const char* caption, const char* name, std::function<void()> f) {
    QAction* a = menu->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, [this, f] { act(f); });
  };
  QMenu* graph = menuBar()->addMenu(QStringLiteral("&Graph"));
  graph->setObjectName(QStringLiteral("TtlGrf"));
  add(graph, "Position   Display ON (&P)   PctrBx Shift+Click", "GrfPtON", [&pos] { pos.GrfPtON(); });
  add(graph, "Position   Display OFF (&E)  PctrBx Shift+Click", "GrfPtOFF", [&pos] { pos.GrfPtOFF(); });
  graph->addSeparator();
  add(graph, "  XY Coordinate  (&2)  Alt+F11", "GrfXYSet", [this] { showCoordinateBoxes(2); });
  add(graph, "XYZ Coordinate  (&3)  Alt+F12", "GrfXYZSet", [this] { showCoordinateBoxes(3); });
  add(graph, "Coordinate Input   OFF (&X)  Alt+F10", "GrfPtTxtOFF", [&pos] { pos.GrfPtTxtOFF(); });
  graph->addSeparator();
  add(graph, "Sinx  (&1)", "Grf1Shw", [&pos] { pos.GrfShw(false); });
  add(graph, "Cosx (&2)", "Grf2Shw", [&pos] { pos.GrfShw(true); });

  QMenu* picture = menuBar()->addMenu(QStringLiteral("Picture(&V)"));
  picture->setObjectName(QStringLiteral("TtlPctr"));
  add(picture, "Graph DrawingLine       (&L)  Alt+Shift+L", "PctrLnSzSrt", [this] { openLineWidths(); });
  add(picture, "Pointer MoveQuantity    (&V) Alt+Shift+V", "PntrMvDf", [this] { openPointerStep(); });
  // The picture part adds its own entries to both menus.
  buildPictureMenus(graph, picture);
}

void FMain::buildFloatingBoxes(QWidget* central) {
  TInput_ = new PromptBox(bench_->engine, central);
  TInput_->acted = [this] { refresh(); };
  TInput_->toCalcText = [this] {
    if (TFX_->isVisible()) TFX_->setFocus();
  };
  static const char* const kTips[3] = {" X軸 ", " Y軸 ", " Z軸 "};
  for (int k = 0; k < 3; ++k) {
    auto* box = new QLineEdit(central);
    box->setObjectName(QStringLiteral("TXYZ%1").arg(k + 1));
    box->setToolTip(QString::fromUtf8(kTips[k]));
    box->setAlignment(Qt::AlignRight);
    box->setFixedWidth(kCoordinateBoxWidth);
    box->hide();
    // Each box reports its index and its new text to the model. syncingBoxes_ keeps texts written
    // by syncGraphWidgets from coming back.
    connect(box, &QLineEdit::textChanged, this, [this, k](const QString& text) {
      if (!syncingBoxes_) act([&] { bench_->position.coordinateChanged(k, text); });
    });
    TXYZ_[static_cast<size_t>(k)] = box;
  }
  const QScreen* screen = QGuiApplication::primaryScreen();
  // The third box fits when the screen is at least 8000 twips high, that is 534 pixels (8000 / 15
  // = 533.3). With no primary screen it is taken to fit.
  bench_->graphs.state.thirdBoxFits = !screen || screen->geometry().height() * 15 >= 8000;
}

void FMain::placeFloatingBoxes() {
  // Returns before the prompt box exists, because layout can run earlier.
  if (!TInput_) return;
  const QRect r = TFX_->geometry();
  // QRect::bottom is top + height - 1, so bottom + 1 - height lines the prompt box's bottom up
  // with TFX's bottom, at its left edge.
  TInput_->move(r.left(), r.bottom() + 1 - TInput_->height());
  int x = r.right() + 1;
  // Works right to left and skips hidden boxes. With the third box hidden, the second ends at
  // TFX's right edge and the first sits 80 pixels further left.
  for (int k = 2; k >= 0; --k) {
    QLineEdit* box = TXYZ_[static_cast<size_t>(k)];
    if (box->isHidden()) continue;
    x -= box->width();
    box->move(x, r.bottom() + 1 - box->height());
    // Raised so the box stays above TFX, which it overlaps.
    box->raise();
  }
}

// The model's pointer and coordinate boxes onto the widgets.
void FMain::syncGraphWidgets() {
  const GraphState& s = bench_->graphs.state;
  // The pointer changes only when the cross-hair state differs from the one last applied.
  if (int(s.crossHair) != crossShown_) {
    crossShown_ = s.crossHair;
    if (s.crossHair) BxPctrF_->setCursor(Qt::CrossCursor);
    else BxPctrF_->unsetCursor();
  }
  syncingBoxes_ = true;
  for (int k = 0; k < 3; ++k) {
    QLineEdit* box = TXYZ_[static_cast<size_t>(k)];
    if (box->text() != s.TXYZ[static_cast<size_t>(k)]) box->setText(s.TXYZ[static_cast<size_t>(k)]);
  }
  syncingBoxes_ = false;
  // Packs both values into one key. For example, GrfPSwTxt 1 with the third box fitting gives 3;
  // when the key is unchanged, visibility and placement are left alone.
  const int shown = s.GrfPSwTxt * 2 + s.thirdBoxFits;
  if (shown == shownBoxes_) return;
  shownBoxes_ = shown;
  for (int k = 0; k < 3; ++k) TXYZ_[static_cast<size_t>(k)]->setVisible(s.boxShown(k));
  placeFloatingBoxes();
}

void FMain::showCoordinateBoxes(int count) {
  PositionDisplay& pos = bench_->position;
  // A count of 3 sets the XYZ boxes; any other count sets the XY ones.
  if (count == 3) pos.GrfXYZSet();
  else pos.GrfXYSet();
  // Refresh runs before focus moves, so the model's change reaches the widgets first.
  refresh();
  TXYZ_[0]->setFocus();
  TXYZ_[0]->selectAll();
}

void FMain::openLineWidths() {
  Engine& e = bench_->engine;
  // Refused only while a program runs and no halt reason is set; a halted program lets the prompt
  // open.
  if ((e.run.PgON == ProgramOn::Running || e.run.PgON == ProgramOn::RunningWithTimers) && e.run.HaltReason == Halt::None) {
    e.labels.set(Lbl2, QStringLiteral("Program End Need"));
    e.labels.set(Lbl4, QStringLiteral("Program End Need"));
    return;
  }
  const QString instruction = QStringLiteral("Draw Line Size  [XY Axis , Graph] ( OFF -->  EscKey )");
  PromptMode mode{QStringLiteral("PctrLn"), 750, instruction, instruction,
                  [this](const QString& text, double) { bench_->position.PctrLnSzSrt(text); }, nullptr};
  TInput_->open(std::move(mode), bench_->position.lineWidthsText());
}

void FMain::openPointerStep() {
  const QString instruction = QStringLiteral("Pointer Movement Quantity   ( OFF -->  EscKey )");
  auto apply = [this](const QString&, double value) { bench_->position.PntrMvDf(value); };
  // Both callbacks use the numeric value and ignore the text.
  PromptMode mode{QStringLiteral("PntrMvDf"), 750, instruction, instruction, apply, apply};
  TInput_->open(std::move(mode), QString::number(bench_->graphs.state.PntrMvDfN));
}

bool FMain::pictureMouse(QEvent* event) {
  const QEvent::Type type = event->type();
  // Other events are not taken, so the picture box still gets them.
  if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress) return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  PositionDisplay& pos = bench_->position;
  const QPointF at = mouse->position();
  if (type == QEvent::MouseMove) {
    if (mouse->buttons() & Qt::MiddleButton) {
      // Dragging with the middle button scrolls the calculation text sideways.
      const int x = static_cast<int>(at.x()) & 0xFFFF;
      // middleX_ is -1 when no drag point is known yet. Each movement scrolls three average
      // character widths left or right, whatever the distance moved.
      if (middleX_ >= 0 && x != middleX_) {
        QScrollBar* bar = TFX_->horizontalScrollBar();
        const int columns = 3 * TFX_->fontMetrics().averageCharWidth();
        bar->setValue(bar->value() + (x < middleX_ ? -columns : columns));
      }
      middleX_ = x;
    }
    // Moves always reach the model; returning false lets the picture box also handle them.
    act([&] { pos.mouseMove(at); });
    return false;
  }
  // A press ends any middle-button drag, so the next drag starts fresh.
  middleX_ = -1;
  const Qt::KeyboardModifiers mods = mouse->modifiers();
  act([&] {
    if (mouse->button() == Qt::RightButton) {
      pos.rightClick(mods & Qt::ControlModifier);
    } else if (mouse->button() == Qt::LeftButton) {
      if (mods & Qt::ShiftModifier) pos.shiftClick();
      else if (mods & Qt::ControlModifier) pos.markPoint(at);
      else pos.leftClick(at);
    }
  });
  if (TFX_->isVisible()) TFX_->setFocus();
  // Presses are consumed here after focus returns to the calculation text.
  return true;
}

bool FMain::graphKey(QKeyEvent* key, Qt::KeyboardModifiers mods) {
  PositionDisplay& pos = bench_->position;
  const int k = key->key();
  // Enter in a coordinate box moves to the next one shown.
  for (int i = 0; i < 3; ++i) {
    if (QApplication::focusWidget() != TXYZ_[static_cast<size_t>(i)]) continue;
    // A key other than Enter in a focused coordinate box leaves the loop and is checked against
    // the keys below.
    if (k != Qt::Key_Return && k != Qt::Key_Enter) break;
    // Focus cycles from box 1 to 2 to 3 and back to 1; with the third box hidden, box 2 goes back
    // to box 1.
    int next = (i + 1) % 3;
    if (next == 2 && TXYZ_[2]->isHidden()) next = 0;
    TXYZ_[static_cast<size_t>(next)]->setFocus();
    TXYZ_[static_cast<size_t>(next)]->selectAll();
    return true;
  }
  if (mods == Qt::AltModifier && (k == Qt::Key_F10 || k == Qt::Key_F11 || k == Qt::Key_F12)) {
    if (k == Qt::Key_F10) act([&] { pos.GrfPtTxtOFF(); });
    else showCoordinateBoxes(k == Qt::Key_F11 ? 2 : 3);
    return true;
  }
  // The keys below need exactly Alt and Shift; any other modifier leaves them to other handlers.
  if (mods != (Qt::AltModifier | Qt::ShiftModifier)) return false;
  // The step in pixels for each arrow key comes from the model's PntrMvDfN.
  const int step = bench_->graphs.state.PntrMvDfN;
  switch (k) {
    case Qt::Key_O:
      act([&] { pos.GrfPtON(); });
      // Turning the display on also moves the mouse pointer to the centre of the picture box.
      QCursor::setPos(BxPctrF_->mapToGlobal(BxPctrF_->rect().center()));
      return true;
    case Qt::Key_L:
      act([&] { openLineWidths(); });
      return true;
    case Qt::Key_V:
      act([&] { openPointerStep(); });
      return true;
    case Qt::Key_Left: QCursor::setPos(QCursor::pos() + QPoint(-step, 0)); return true;
    case Qt::Key_Right: QCursor::setPos(QCursor::pos() + QPoint(step, 0)); return true;
    case Qt::Key_Up: QCursor::setPos(QCursor::pos() + QPoint(0, -step)); return true;
    case Qt::Key_Down: QCursor::setPos(QCursor::pos() + QPoint(0, step)); return true;
    default: return false;
  }
}

}  // namespace zepta
