// The main window's keys and clicks: its key map as tables, the keys that
// stop a run, the clicks on the status labels, the stopwatch and the Ctrl
// mark. The parts' keys come in between, in the order the window asks them.

#include "shell/mainwindow/fmain.h"

#include "base/numtext.h"
#include "shell/database/fdatabase.h"
#include "shell/database/roundtrip.h"
#include "shell/search/cursoraids.h"
#include "shell/mainwindow/graphcontrol.h"
#include "shell/mainwindow/picturecontrol.h"
#include "shell/mainwindow/serialcontrol.h"
#include "shell/search/fsearch.h"
#include "shell/widgets/windowlayout.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

namespace zepta {

namespace {

constexpr int kStopwatchTickMs = 1000;
QString StopwatchText(qint64 ms) { return QString::number(ms / 1000) + QStringLiteral("[Sec]"); }

constexpr Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kAltShift = Qt::AltModifier | Qt::ShiftModifier;

bool dataBoxShown(const FMain& w) { return w.BxTxD()->isVisible(); }

}  // namespace

const KeyRow<FMain> FMain::kStopKeys[] = {
    {Qt::ControlModifier | Qt::AltModifier, Qt::Key_Space, [](FMain& w) { w.act([&w] { w.bench_->engine.EmergencyStop(); }); }},
    {Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier, kAnyKey,
     [](FMain& w) { w.act([&w] { w.bench_->engine.ForcedStopKey(); }); }},
    {Qt::NoModifier, Qt::Key_Escape, [](FMain& w) { w.escapeKey(); }},
};

// Ctrl+Shift+F4 ... F9 give the window states in the keys' order; Alt+W
// the reduced window in the standard proportions; Alt+arrows scroll the
// text box (a shown added picture has taken them before), Ctrl+Up/Down a
// line of the data text box; F2 the secondary windows.
const KeyRow<FMain> FMain::kWindowKeys[] = {
    {kAltShift, Qt::Key_Z, [](FMain& w) { w.act([&w] { w.bench_->timers.AllOff(); }); }},
    {Qt::AltModifier, Qt::Key_D, [](FMain& w) { w.toggleDataBox(); }},
    {kCtrlShift, Qt::Key_F4, [](FMain& w) { w.setStateKey(5); }},
    {kCtrlShift, Qt::Key_F5, [](FMain& w) { w.setStateKey(0); }},
    {kCtrlShift, Qt::Key_F6, [](FMain& w) { w.setStateKey(2); }},
    {kCtrlShift, Qt::Key_F7, [](FMain& w) { w.setStateKey(3); }},
    {kCtrlShift, Qt::Key_F8, [](FMain& w) { w.setStateKey(4); }},
    {kCtrlShift, Qt::Key_F9, [](FMain& w) { w.setStateKey(1); }},
    {Qt::AltModifier, Qt::Key_W,
     [](FMain& w) {
       w.act([&w] {
         w.bench_->working.WndXY = Settings{}.WndXY;
         w.setWindowSize(static_cast<int>(WindowState::Reduced));
       });
     }},
    {Qt::AltModifier, Qt::Key_Up, [](FMain& w) { w.scrollCalcText(0, -1); }},
    {Qt::AltModifier, Qt::Key_Down, [](FMain& w) { w.scrollCalcText(0, 1); }},
    {Qt::AltModifier, Qt::Key_Left, [](FMain& w) { w.scrollCalcText(-1, 0); }},
    {Qt::AltModifier, Qt::Key_Right, [](FMain& w) { w.scrollCalcText(1, 0); }},
    {Qt::ControlModifier, Qt::Key_Up, [](FMain& w) { w.scrollDataBox(-1); }, dataBoxShown},
    {Qt::ControlModifier, Qt::Key_Down, [](FMain& w) { w.scrollDataBox(1); }, dataBoxShown},
    {Qt::NoModifier, Qt::Key_F2, [](FMain& w) { w.showSecondary(Qt::NoModifier); }},
    {Qt::ShiftModifier, Qt::Key_F2, [](FMain& w) { w.showSecondary(Qt::ShiftModifier); }},
    {Qt::ControlModifier, Qt::Key_F2, [](FMain& w) { w.showSecondary(Qt::ControlModifier); }},
    {kCtrlShift, Qt::Key_F2, [](FMain& w) { w.showSecondary(Qt::ControlModifier); }},
    {Qt::AltModifier, Qt::Key_Z, [](FMain& w) { w.startStopwatch(); }},
    {Qt::ControlModifier, Qt::Key_Return, [](FMain& w) { w.ctrlMarked_ = true; }},
    {Qt::ControlModifier, Qt::Key_Enter, [](FMain& w) { w.ctrlMarked_ = true; }},
    {Qt::ControlModifier, Qt::Key_S,
     [](FMain& w) {
       Engine& e = w.bench_->engine;
       w.act([&] { e.SetPgStP(w.bench_->working.PgStP == 1 ? 0 : 1); });
     }},
};

bool FMain::eventFilter(QObject* watched, QEvent* event) {
  applyCtrlMark(watched, event);
  switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Move:
      if (watched == centralWidget() && event->type() == QEvent::Resize) layOut();
      if (watched == TFX_) placeFloatingBoxes();
      break;
    case QEvent::Show: noteSecondaryShown(watched); break;
    case QEvent::KeyPress:
      if (windowKey(watched, static_cast<QKeyEvent*>(event))) return true;
      break;
    default: break;
  }
  if (labelClick(watched, event)) return true;
  if (watched == BxPctrF_ && graph_->pictureMouse(event)) return true;
  return QMainWindow::eventFilter(watched, event);
}

// A key pressed anywhere in the application, in the order the window asks:
// the keys that stop a run in the secondary windows, the text box's own,
// the editor aids', the stop keys, the graph's, the picture's, the window's
// own and the serial line's.
bool FMain::windowKey(QObject* watched, QKeyEvent* key) {
  if (secondaryStopKey(watched, key) || roundTripKey(watched, key)) return true;
  if (!isActiveWindow()) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  // The search window has keys of its own.
  if (widget && widget->window() == search_) return false;
  if ((watched == TFX_ && (text_->pageKey(key) || aids_->calcTextKey(key))) ||
      (isAncestorOf(widget) && aids_->windowKey(key))) {
    refresh();
    return true;
  }
  return RunKeyRows(kStopKeys, *this, key) || graph_->key(key) || picture_->key(key) ||
         RunKeyRows(kWindowKeys, *this, key) || serial_->key(key) || altTypesNothing(watched, key);
}

// Esc in the prompt box closes it; with no program running it closes it
// anywhere. A send or a conversion of the serial link reads Esc without a
// program.
void FMain::escapeKey() {
  Engine& e = bench_->engine;
  if (TInput_->isVisible() && (QApplication::focusWidget() == TInput_ || e.programIdle())) TInput_->dismiss();
  if (bench_->serial.busy()) e.setStopRequest(StopRequest::Esc);
  act([&] { e.EscKey(); });
}

void FMain::toggleDataBox() {
  act([&] { bench_->data.setShown(!bench_->data.shown); });
  (bench_->data.shown ? static_cast<QWidget*>(BxTxD_) : TFX_)->setFocus();
}

void FMain::setStateKey(int state) {
  act([&] { setWindowSize(state); });
}

// The text box a line up or down, or two columns left or right.
void FMain::scrollCalcText(int dx, int dy) {
  QScrollBar* bar = dy != 0 ? TFX_->verticalScrollBar() : TFX_->horizontalScrollBar();
  const int step = dy != 0 ? dy * bar->singleStep() : dx * 2 * TFX_->fontMetrics().averageCharWidth();
  bar->setValue(bar->value() + step);
}

void FMain::scrollDataBox(int dy) {
  QScrollBar* bar = BxTxD_->verticalScrollBar();
  bar->setValue(bar->value() + dy * bar->singleStep());
}

// F2 the secondary window used last; Shift+F2 the search window; Ctrl+F2
// and Ctrl+Shift+F2 the database window, restored to its full size. Alt+F2
// is the print window's menu entry.
void FMain::showSecondary(Qt::KeyboardModifiers mods) {
  const bool idle = bench_->engine.programIdle();
  auto bringUp = [](QWidget* w) {
    w->show();
    w->raise();
    w->activateWindow();
  };
  if (mods == Qt::ShiftModifier) {
    // A window left in replace mode comes back with replace on, which a
    // running program may not have; plain search is allowed during a run.
    if (search_->state.RplcON == ReplaceMode::Off) search_->openSearch();
    else if (idle) search_->openReplace();
    else bringUp(search_);
  } else if (mods == Qt::ControlModifier) {
    if (idle && database_) {
      database_->showMaximized();
      bringUp(database_.get());
    }
  } else {
    switch (lastSecondary_) {
      case Secondary::Search: bringUp(search_); break;
      case Secondary::Print: triggerAction(QStringLiteral("FlPrntWndwShw")); break;
      case Secondary::Database:
        if (database_) bringUp(database_.get());
        break;
      case Secondary::None: break;
    }
  }
}

void FMain::startStopwatch() {
  stopwatchStart_.start();
  stopwatchShown_ = StopwatchText(0);
  act([&] { bench_->engine.labels.set(Lbl3, stopwatchShown_); });
  if (!stopwatchTick_.isActive()) {
    connect(&stopwatchTick_, &QTimer::timeout, this, &FMain::tickStopwatch, Qt::UniqueConnection);
    stopwatchTick_.start(kStopwatchTickMs);
  }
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

bool FMain::labelClick(QObject* watched, QEvent* event) {
  if (watched == labels_[Lbl4]) return lbl4Click(event);
  if (event->type() != QEvent::MouseButtonPress) return false;
  if (watched == labels_[LPgMssg]) {
    act([&] { bench_->engine.SetPgStP(bench_->working.PgStP == 1 ? 0 : 1); });
    return true;
  }
  for (Label l : {Lbl10, Lbl11, Lbl12})
    if (watched == labels_[l]) return timerLabelClick(l, static_cast<QMouseEvent*>(event));
  return false;
}

// The timer labels: Ctrl+click switches the timer off; a click shows its message.
bool FMain::timerLabelClick(Label l, const QMouseEvent* mouse) {
  if (mouse->button() != Qt::LeftButton || labels_[l]->text().isEmpty()) return true;
  Timers& t = bench_->timers;
  StatusLabels& labels = bench_->engine.labels;
  const bool off = mouse->modifiers() & Qt::ControlModifier;
  act([&] {
    if (l == Lbl10) {
      if (off) t.Tmr2OFF();
      else if ((t.countdownShown = !t.countdownShown) == false) labels.set(Lbl2, QString());
    } else if (l == Lbl11) {
      if (off) t.Tmr3OFF();
      else labels.set(Lbl2, t.T3Mssg);
    } else {
      if (off) t.Tmr4OFF();
      else labels.set(Lbl2, t.T4Mssg);
    }
  });
  return true;
}

bool FMain::lbl4Click(QEvent* event) {
  if (event->type() != QEvent::MouseButtonPress) return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::LeftButton) return false;
  StatusLabels& labels = bench_->engine.labels;
  if (mouse->modifiers() & Qt::AltModifier) {
    const QString t = labels[Lbl4];
    aids_->messageBox(t.isEmpty() ? QStringLiteral("MessageColumn (DownRight)") : t);
    return true;
  }
  // A text that the cycle did not put there starts a new cycle and is kept
  // as its last entry.
  if (labels[Lbl4] != lbl4Shown_) {
    L4Cptn_ = labels[Lbl4];
    lbl4Step_ = 0;
  }
  const Workbench& b = *bench_;
  const SerialLink& link = b.serial;
  const PictureState& p = b.pictures.state;
  auto suffixed = [](const QString& name, const char* suffix) { return name.isEmpty() ? name : name + QLatin1String(suffix); };
  const QString entries[] = {
      link.CmcON == SerialLink::kStarted ? link.control.statusText() : QString(),
      p.PctrFile + QStringLiteral("  PFnSz=") + NumText(b.working.PFnSz) + QStringLiteral("  PFClr=") +
          QString::number(b.working.PFClr, 16).toUpper(),
      suffixed(p.AddPctrFile, " (AddPctrBx)"),
      suffixed(b.data.DataFileName, " (DtTxtBx)"),
      b.media.MediaFile,
      L4Cptn_,
  };
  constexpr int kEntries = static_cast<int>(std::size(entries));
  for (int tried = 0; tried < kEntries; ++tried) {
    const int at = lbl4Step_;
    lbl4Step_ = (lbl4Step_ + 1) % kEntries;
    if (entries[at].isEmpty()) continue;
    act([&] { labels.set(Lbl4, lbl4Shown_ = entries[at]); });
    break;
  }
  return true;
}

// Ctrl+Alt+End anywhere in the search or database window stops a running
// program; their boxes and grid would otherwise take the key as a move. (The
// print window has the key among its own.)
bool FMain::secondaryStopKey(QObject* watched, const QKeyEvent* key) {
  const auto* widget = qobject_cast<const QWidget*>(watched);
  if (!widget) return false;
  const QWidget* window = widget->window();
  const char* procedure = window == search_ ? "FSrch_KeyDown"
                          : database_ && window == database_.get() ? "FDtBs_KeyDown"
                                                                   : nullptr;
  if (!procedure) return false;
  const Qt::KeyboardModifiers mods = HeldModifiers(key);
  if (mods != (Qt::ControlModifier | Qt::AltModifier) || key->key() != Qt::Key_End) return false;
  act([&] { bench_->engine.StopKey(QString::fromLatin1(procedure)); });
  return true;
}

// While the database window's round trip runs or is held, Ctrl+Alt+Shift
// with any key holds it, Ctrl+F12 resumes it and Ctrl+Alt+Space ends it and
// closes the database window; these keys then stop no program.
bool FMain::roundTripKey(QObject* watched, const QKeyEvent* key) {
  RoundTrip* trip = database_ ? database_->roundTrip() : nullptr;
  const auto* widget = qobject_cast<const QWidget*>(watched);
  if (!trip || !trip->active() || !widget || (widget->window() != this && widget->window() != database_.get()))
    return false;
  const Qt::KeyboardModifiers mods = HeldModifiers(key);
  if (mods == (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) {
    trip->stop();
  } else if (mods == Qt::ControlModifier && key->key() == Qt::Key_F12) {
    trip->resume();
  } else if (mods == (Qt::ControlModifier | Qt::AltModifier) && key->key() == Qt::Key_Space) {
    trip->end();
    database_->close();
    bench_->engine.labels.set(Lbl2, QStringLiteral("RoundTripProcess End"));
  } else {
    return false;
  }
  refresh();
  return true;
}

// An Alt combination this window has no action for must not reach a text
// box, which would type its letter. Menu titles take their Alt+letter as a
// shortcut before any key press is delivered, so they are not affected;
// menus and other windows, which are windows of their own, keep their keys.
bool FMain::altTypesNothing(QObject* watched, const QKeyEvent* key) const {
  if (!(HeldModifiers(key) & Qt::AltModifier) || key->text().isEmpty()) return false;
  const auto* widget = qobject_cast<const QWidget*>(watched);
  return widget && widget->window() == this;
}


}  // namespace zepta
