// The main window's states and the places of its controls.

#include "shell/mainwindow/fmain.h"
#include "shell/database/fdatabase.h"
#include "shell/print/fprint.h"
#include "shell/search/fsearch.h"
#include "shell/widgets/windowlayout.h"

#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QScreen>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <cmath>

namespace zepta {

namespace {

QRect toPixels(const QRectF& twips) {
  return {static_cast<int>(std::lround(twips.x() / kTwipsPerPixel)),
          static_cast<int>(std::lround(twips.y() / kTwipsPerPixel)),
          std::max(0, static_cast<int>(std::lround(twips.width() / kTwipsPerPixel))),
          std::max(0, static_cast<int>(std::lround(twips.height() / kTwipsPerPixel)))};
}

WindowState toState(int state) { return static_cast<WindowState>(std::clamp(state, 0, kWindowStates - 1)); }

// Ctrl+Shift+F4 ... F9: the states in the keys' order.
constexpr int kStateKeys[] = {5, 0, 2, 3, 4, 1};

}  // namespace

void FMain::layOut() {
  QWidget* client = centralWidget();
  const QScreen* s = screen();
  if (!client || !s || !BEnd_) return;
  const QSizeF screenTwips = QSizeF(s->geometry().size()) * kTwipsPerPixel;
  // The window's outer height, and where its client area (below the title
  // and the menu bar) begins.
  const QRect outer = frameGeometry();
  const double clientTop = (outer.height() - client->height()) * kTwipsPerPixel;
  WindowState state = toState(bench_->working.WndSt);
  if (state == WindowState::Icon) state = toState(lastComputed_);
  const WindowLayout l =
      LayOutWindow(state, bench_->working, screenTwips, QSizeF(outer.size()) * kTwipsPerPixel,
                   clientTop);

  TFX_->setGeometry(toPixels(l.TFX));
  BxPctrF_->setGeometry(toPixels(l.picture));
  BxTxD_->setGeometry(toPixels(l.picture));
  for (int k = 0; k < 4; ++k) labels_[Lbl1 + k]->setGeometry(toPixels(l.Lbl[static_cast<size_t>(k)]));
  BEnd_->setGeometry(toPixels(l.end));
  topBar_->setGeometry(toPixels(QRectF(l.topLabelsLeft, 0, l.end.left() - l.topLabelsLeft, l.labels.height)));
  for (QLabel* label : labels_) {
    if (label->font().pointSize() == l.labels.fontPoints) continue;
    QFont f = label->font();
    f.setPointSize(l.labels.fontPoints);
    label->setFont(f);
  }
  placeFloatingBoxes();
}

// The state's window: minimised, maximised, or a computed size centred on
// the screen; then the controls by the state's formulas.
void FMain::setWindowSize(int requested) {
  const WindowState state = toState(requested);
  Settings& w = bench_->working;
  w.WndSt = static_cast<int>(state);
  settingState_ = true;
  if (state == WindowState::Icon) {
    // The search, print and database windows go with the main window.
    for (QWidget* secondary : {static_cast<QWidget*>(search_), static_cast<QWidget*>(FPrnt_.get()),
                               static_cast<QWidget*>(database_.get())}) {
      if (secondary) secondary->hide();
    }
    showMinimized();
  } else if (IsMaximised(state)) {
    lastMaximised_ = w.WndSt;
    showMaximized();
  } else {
    lastComputed_ = w.WndSt;
    if (isMaximized() || isMinimized()) showNormal();
    if (const QScreen* s = screen()) {
      const QRect screenRect = s->geometry();
      const QRect r = toPixels(ComputedWindowRect(state, w, QSizeF(screenRect.size()) * kTwipsPerPixel));
      // The computed size is the outer size; the frame's share is the window system's.
      const QSize frame = frameGeometry().size() - size();
      resize(r.size() - frame);
      move(screenRect.topLeft() + r.topLeft());
    }
  }
  settingState_ = false;
  layOut();
}

// A window maximised or restored by the window system's own buttons takes
// the state remembered for that kind.
void FMain::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || settingState_) return;
  const WindowState state = toState(bench_->working.WndSt);
  if (isMaximized() && !IsMaximised(state)) {
    bench_->working.WndSt = lastMaximised_;
    layOut();
  } else if (!isMaximized() && !isMinimized() && !IsComputedSize(state)) {
    bench_->working.WndSt = lastComputed_;
    layOut();
  }
}

// The window's own keys for its size and its boxes: Ctrl+Shift+F4 ... F9
// the states, Alt+W the reduced window in the standard proportions,
// Alt+arrows the text box, Ctrl+Up/Down a line of the data text box.
bool FMain::windowSizeKey(const QKeyEvent* key, Qt::KeyboardModifiers mods) {
  const int k = key->key();
  if (mods == (Qt::ControlModifier | Qt::ShiftModifier) && k >= Qt::Key_F4 && k <= Qt::Key_F9) {
    act([&] { setWindowSize(kStateKeys[k - Qt::Key_F4]); });
    return true;
  }
  if (mods == Qt::AltModifier && k == Qt::Key_W) {
    act([&] {
      bench_->working.WndXY = Settings{}.WndXY;
      setWindowSize(static_cast<int>(WindowState::Reduced));
    });
    return true;
  }
  const bool vertical = k == Qt::Key_Up || k == Qt::Key_Down;
  if (mods == Qt::AltModifier && (vertical || k == Qt::Key_Left || k == Qt::Key_Right)) {
    // The text box a line up or down, or two columns left or right (a
    // shown added picture has taken these keys before).
    const bool back = k == Qt::Key_Up || k == Qt::Key_Left;
    QScrollBar* bar = vertical ? TFX_->verticalScrollBar() : TFX_->horizontalScrollBar();
    const int step = vertical ? bar->singleStep() : 2 * TFX_->fontMetrics().averageCharWidth();
    bar->setValue(bar->value() + (back ? -step : step));
    return true;
  }
  if (mods == Qt::ControlModifier && (k == Qt::Key_Up || k == Qt::Key_Down) && BxTxD_->isVisible()) {
    QScrollBar* bar = BxTxD_->verticalScrollBar();
    bar->setValue(bar->value() + (k == Qt::Key_Down ? 1 : -1) * bar->singleStep());
    return true;
  }
  return false;
}

void FMain::noteSecondaryShown(const QObject* window) {
  if (window == nullptr) return;
  if (window == search_) lastSecondary_ = Secondary::Search;
  else if (window == FPrnt_.get()) lastSecondary_ = Secondary::Print;
  else if (window == database_.get()) lastSecondary_ = Secondary::Database;
}

// F2 the secondary window used last; Shift+F2 the search window; Ctrl+F2
// and Ctrl+Shift+F2 the database window, restored to its full size. Alt+F2
// is the print window's menu entry.
bool FMain::secondaryWindowKey(const QKeyEvent* key, Qt::KeyboardModifiers mods) {
  if (key->key() != Qt::Key_F2) return false;
  const bool idle = bench_->engine.run.PgON == ProgramOn::Idle;
  auto bringUp = [](QWidget* w) {
    w->show();
    w->raise();
    w->activateWindow();
  };
  if (mods == Qt::NoModifier) {
    switch (lastSecondary_) {
      case Secondary::Search: bringUp(search_); break;
      case Secondary::Print:
        if (QAction* a = findChild<QAction*>(QStringLiteral("FlPrntWndwShw"))) a->trigger();
        break;
      case Secondary::Database:
        if (database_) bringUp(database_.get());
        break;
      case Secondary::None: break;
    }
    return true;
  }
  if (mods == Qt::ShiftModifier) {
    // A window left in replace mode comes back with replace on, which a
    // running program may not have; plain search is allowed during a run.
    if (search_->state.RplcON == ReplaceMode::Off) search_->openSearch();
    else if (idle) search_->openReplace();
    else bringUp(search_);
    return true;
  }
  if (mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier)) {
    if (idle && database_) {
      database_->showMaximized();
      bringUp(database_.get());
    }
    return true;
  }
  return false;
}

namespace {
constexpr int kStopwatchTickMs = 1000;
QString StopwatchText(qint64 ms) { return QString::number(ms / 1000) + QStringLiteral("[Sec]"); }
}  // namespace

bool FMain::markKey(const QKeyEvent* key, Qt::KeyboardModifiers mods) {
  const int k = key->key();
  if (mods == Qt::AltModifier && k == Qt::Key_Z) {
    stopwatchStart_.start();
    stopwatchShown_ = StopwatchText(0);
    act([&] { bench_->engine.labels.set(Lbl3, stopwatchShown_); });
    if (!stopwatchTick_.isActive()) {
      connect(&stopwatchTick_, &QTimer::timeout, this, &FMain::tickStopwatch, Qt::UniqueConnection);
      stopwatchTick_.start(kStopwatchTickMs);
    }
    return true;
  }
  if (mods == Qt::ControlModifier && (k == Qt::Key_Return || k == Qt::Key_Enter)) {
    ctrlMarked_ = true;
    return true;
  }
  return false;
}

void FMain::tickStopwatch() {
  StatusLabels& labels = bench_->engine.labels;
  if (labels[Lbl3] != stopwatchShown_) {
    stopwatchTick_.stop();   // another message has taken the label
    return;
  }
  stopwatchShown_ = StopwatchText(stopwatchStart_.elapsed());
  if (labels[Lbl3] != stopwatchShown_) act([&] { labels.set(Lbl3, stopwatchShown_); });
}

// The press, the release and a double click of the marked click all carry
// Ctrl; the mark is used up when the button is released.
void FMain::applyCtrlMark(QObject* watched, QEvent* event) {
  if (!ctrlMarked_) return;
  const QEvent::Type t = event->type();
  if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease && t != QEvent::MouseButtonDblClick) return;
  const auto* widget = qobject_cast<const QWidget*>(watched);
  if (!widget || widget->window() != this) return;
  auto* mouse = static_cast<QMouseEvent*>(event);
  mouse->setModifiers(mouse->modifiers() | Qt::ControlModifier);
  if (t == QEvent::MouseButtonRelease) ctrlMarked_ = false;
}

}  // namespace zepta
