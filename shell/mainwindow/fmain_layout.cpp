// The main window's states and the places of its controls.

#include "shell/mainwindow/fmain.h"
#include "shell/database/fdatabase.h"
#include "shell/print/fprint.h"
#include "shell/mainwindow/graphcontrol.h"
#include "shell/search/fsearch.h"
#include "shell/widgets/windowlayout.h"

#include <QPushButton>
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
    for (QWidget* secondary : {static_cast<QWidget*>(search_), static_cast<QWidget*>(printWindow()),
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

void FMain::noteSecondaryShown(const QObject* window) {
  if (window == nullptr) return;
  if (window == search_) lastSecondary_ = Secondary::Search;
  else if (window == printWindow()) lastSecondary_ = Secondary::Print;
  else if (window == database_.get()) lastSecondary_ = Secondary::Database;
}

// The prompt box at the bottom left of the calculation text box, the
// coordinate boxes at its bottom right.
void FMain::placeFloatingBoxes() {
  if (!TInput_ || !graph_) return;
  const QRect r = TFX_->geometry();
  TInput_->move(r.left(), r.bottom() + 1 - TInput_->height());
  graph_->placeBoxes();
}

}  // namespace zepta
