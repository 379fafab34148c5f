/*
 * Builds the main window's widgets, wires them to the workbench, and keeps the widgets in step
 * with the engine's models. The constructor makes the labels first, then the boxes, then the parts
 * that need both. Only after that does it add the menus, load the settings and show the first
 * state. User actions go through act, which runs the action, brings the run menus in step and then
 * calls refresh. Refresh copies the engine's label texts and the data box's text to the widgets
 * only when their version counters have moved since the last copy.
 */
#include "shell/mainwindow/fmain.h"

#include "base/fault.h"
#include "shell/database/fdatabase.h"
#include "shell/search/cursoraids.h"
#include "shell/mainwindow/graphcontrol.h"
#include "shell/mainwindow/picturecontrol.h"
#include "shell/mainwindow/printcontrol.h"
#include "shell/mainwindow/serialcontrol.h"
#include "shell/search/fsearch.h"
#include "shell/widgets/messagelabel.h"
#include "shell/widgets/windowlayout.h"
#include "shell/workbench/settingsfile.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace zepta {

namespace {

// A filter of the form "Name|patterns|Name|patterns|" as the file dialog takes it.
QString dialogFilter(const QString& filter) {
  // Example: "Pictures|*.bmp;*.png|All|*.*|" splits into four parts (the trailing empty one is
  // skipped) and becomes "Pictures (*.bmp *.png);;All (*.*)".
  const QStringList parts = filter.split(QLatin1Char('|'), Qt::SkipEmptyParts);
  QStringList out;
  // Steps over name/pattern pairs; a last name with no patterns after it is dropped because i + 1
  // must stay in range.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    out << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  // ";;" is the separator between filters in a Qt file dialog filter string.
  return out.join(QStringLiteral(";;"));
}

}  // namespace

FMain::FMain(const QString& settingsPath) {
  setObjectName(QStringLiteral("FMain"));
  setWindowTitle(QStringLiteral("ZEPTA"));
  // The workbench comes first because every build step below passes *bench_ on or reads its
  // members.
  bench_ = std::make_unique<Workbench>(*this);

  auto* central = new QWidget(this);
  buildLabels(central);
  // buildBoxes needs topBar_'s layout and Lbl6 to Lbl9 from buildLabels, and buildParts needs
  // text_ and search_ from buildBoxes, so this order is fixed.
  buildBoxes(central);
  setCentralWidget(central);
  buildParts(central);

  applyLabelMetrics();
  buildMenus();
  // An application-wide filter lets the window's eventFilter see events sent to every widget, not
  // only its own.
  qApp->installEventFilter(this);
  resize(960, 720);

  bench_->settingsPath = settingsPath;
  // settingsPath must be set before INILoad reads the settings, and the text box look and window
  // state below depend on what it loaded.
  INILoad(*bench_);
  applyTextBoxSettings();
  if (!settingsPath.isEmpty()) TmpDrtest(*bench_);
  rebuildRecentFiles();
  syncRunMenus();
  // The window's first size and state come from WndSt of the loaded working settings.
  setWindowSize(bench_->working.WndSt);
  refresh();
}

// Removes the application-wide filter so no event reaches a window that is being destroyed.
FMain::~FMain() { qApp->removeEventFilter(this); }

// The status labels: Lbl1 ... Lbl4 placed by the window state's formulas,
// the short marks in a row of their own over the boxes, and the End button.
void FMain::buildLabels(QWidget* central) {
  // The controls are placed by the window state's formulas (layOut), not by
  // a layout manager; only the row of top labels flows by itself.
  topBar_ = new QWidget(central);
  topBar_->setObjectName(QStringLiteral("TopLabels"));
  // labels_[i] is named kNames[i], so the order here must follow the Label values used as indexes
  // everywhere else.
  static const char* const kNames[kLabelCount] = {"Lbl1", "Lbl2", "Lbl3", "Lbl4", "Lbl5", "Lbl6", "Lbl7",
                                                   "Lbl8", "Lbl9", "Lbl10", "Lbl11", "Lbl12", "LPgMssg"};
  for (int i = 0; i < kLabelCount; ++i) {
    // Lbl1 ... Lbl4 take messages of any length, the top labels short marks.
    labels_[i] = i >= Lbl5 ? new QLabel(topBar_) : new MessageLabel(central);
    labels_[i]->setObjectName(QString::fromLatin1(kNames[i]));
    labels_[i]->setTextFormat(Qt::PlainText);
  }
  auto* top = new QHBoxLayout(topBar_);
  top->setContentsMargins(0, 0, 0, 0);
  // The row order differs from the index order: LPgMssg is shown right after Lbl5.
  for (Label l : {Lbl5, LPgMssg, Lbl6, Lbl7, Lbl8, Lbl9, Lbl10, Lbl11, Lbl12}) top->addWidget(labels_[l]);
  top->addStretch();
  auto* end = new QPushButton(QStringLiteral("End"), central);
  end->setObjectName(QStringLiteral("BEnd"));
  // Closing through the End button goes through closeEvent, which stops any run first.
  connect(end, &QPushButton::clicked, this, &QWidget::close);
  BEnd_ = end;
  // These labels react to clicks through the window's eventFilter, for example Ctrl+click on Lbl10
  // to Lbl12 as their tooltips say.
  labels_[LPgMssg]->installEventFilter(this);
  for (Label l : {Lbl10, Lbl11, Lbl12}) labels_[l]->installEventFilter(this);
  labels_[Lbl10]->setToolTip(QStringLiteral(" Ctrl + LeftClick -->  Tm  OFF "));
  labels_[Lbl11]->setToolTip(QStringLiteral(" Ctrl + LeftClick -->  Tw  OFF "));
  labels_[Lbl12]->setToolTip(QStringLiteral(" Ctrl + LeftClick -->  Td  OFF "));
}

// The calculation text box with its text side and search window, the
// picture box and the data text box that takes its place when shown.
void FMain::buildBoxes(QWidget* central) {
  TFX_ = new QPlainTextEdit(central);
  TFX_->setObjectName(QStringLiteral("TFX"));
  TFX_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Every edit of the calculation text is reported to the engine, including edits made by code.
  connect(TFX_, &QPlainTextEdit::textChanged, this, [this] { bench_->engine.TextChanged(); });
  text_ = std::make_unique<TextControl>(*TFX_, *bench_);
  text_->chooseFile = [this](bool save, const QString& folder, const QString& name) {
    // The dialog starts at the given name inside the given folder.
    const QString start = QDir(folder).filePath(name);
    const QString filter = QStringLiteral("All ( *.* ) (*);;TXT, INI, CSV (*.txt *.ini *.csv *.TXT *.INI *.CSV)");
    return save ? QFileDialog::getSaveFileName(this, QString(), start, filter)
                : QFileDialog::getOpenFileName(this, QString(), start, filter);
  };
  text_->confirmEmptySave = [this] {
    // True only when the user answers Ok; closing the box counts as Cancel.
    return QMessageBox::question(this, QStringLiteral("ZEPTA"), QStringLiteral("TextBox   None Data  --> Save "),
                                 QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
  };
  text_->recentFilesChanged = [this] { rebuildRecentFiles(); };
  // TInput_ is made later, in buildParts; this lambda reads it only when it is called.
  text_->prompt = [this](PromptMode mode, const QString& preset) { TInput_->open(std::move(mode), preset); };
  text_->acted = [this] { refresh(); };
  search_ = new FSrch(*bench_, *text_, *TFX_, this);
  search_->acted = [this] { refresh(); };
  // The static_cast holds because buildLabels gave topBar_ a QHBoxLayout.
  auto* top = static_cast<QHBoxLayout*>(topBar_->layout());
  // Both labels go right after Lbl9, and the second insertion lands in front of the first, so the
  // row reads Lbl9, LCrMv, LSrRrArLmt.
  top->insertWidget(top->indexOf(labels_[Lbl9]) + 1, search_->LSrRrArLmt);
  top->insertWidget(top->indexOf(labels_[Lbl9]) + 1, search_->LCrMv);
  search_->watchMainLabels(labels_[Lbl6], labels_[Lbl7], labels_[Lbl8], labels_[Lbl9]);
  bench_->attachWindow(*this);
  // A single-shot timer, so a hideFor delay shows the window once.
  showAgain_.setSingleShot(true);
  connect(&showAgain_, &QTimer::timeout, this, [this] { show(); });

  BxPctrF_ = new PictureBox(bench_->picture, central);
  BxPctrF_->setObjectName(QStringLiteral("BxPctrF"));
  BxPctrF_->setMouseTracking(true);
  // The data text box takes the picture box's place when it is shown.
  BxTxD_ = new QPlainTextEdit(central);
  BxTxD_->setObjectName(QStringLiteral("BxTxD"));
  BxTxD_->setLineWrapMode(QPlainTextEdit::NoWrap);
  BxTxD_->hide();
  connect(BxTxD_, &QPlainTextEdit::textChanged, this, [this] {
    // The model keeps CRLF line ends and the box shows LF. syncingData_ stops refresh's own
    // setPlainText from being sent back as a user edit.
    if (!syncingData_) bench_->data.boxEdited(BxTxD_->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
  });
}

// The prompt box, the editor aids and the parts, which float over the boxes
// or own menus of their own.
void FMain::buildParts(QWidget* central) {
  TInput_ = new PromptBox(bench_->engine, central);
  TInput_->acted = [this] { refresh(); };
  TInput_->toCalcText = [this] {
    if (TFX_->isVisible()) TFX_->setFocus();
  };
  graph_ = std::make_unique<GraphControl>(*this, central);
  aids_ = new CursorAids(*bench_, *text_, *TFX_, *search_, labels_[Lbl1], labels_[Lbl2], labels_[Lbl5]);
  // Parenting aids_ to the window makes the window delete it.
  aids_->setParent(this);
  aids_->acted = [this] { refresh(); };
  aids_->layOutWindow = [this](int state) { setWindowSize(state); };
  aids_->watchDataBox(*BxTxD_);
  search_->mainAction = [this](const QString& name) { triggerAction(name); };
  search_->iconState = [this] { setWindowSize(static_cast<int>(WindowState::Icon)); };
  picture_ = std::make_unique<PictureControl>(*this);
  serial_ = std::make_unique<SerialControl>(*this);
  print_ = std::make_unique<PrintControl>(*this);
  chooseFont = [this](const QFont& current) -> std::optional<QFont> {
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, current, this);
    // Cancelling the dialog leaves ok false, and the result is then empty.
    return ok ? std::optional<QFont>(f) : std::nullopt;
  };
  chooseColour = [this](const QColor& current) -> std::optional<QColor> {
    // QColorDialog returns an invalid colour when cancelled, which becomes an empty result.
    const QColor c = QColorDialog::getColor(current, this);
    return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
  };
}

AddedPictureBox* FMain::BxPctrV() const { return picture_->addedBox(); }
QLineEdit* FMain::TXYZ(int k) const { return graph_->coordinateBox(k); }
// Returns nullptr until the print part exists.
FPrnt* FMain::printWindow() const { return print_ ? print_->window() : nullptr; }

void FMain::act(const std::function<void()>& f) {
  // Menus and labels are synced after f so they show whatever state f changed; this holds even
  // when f returns early.
  f();
  syncRunMenus();
  refresh();
}

void FMain::menuCommand(const std::function<void()>& f) {
  Engine& e = bench_->engine;
  act([&] {
    // If the engine refuses the menu action, f does not run and StartBusy is not reset, but act
    // still syncs and refreshes.
    if (!e.BeginMenuAction(false)) return;
    f();
    e.run.StartBusy = 0;
  });
}

void FMain::triggerAction(const QString& name) {
  // Looks the action up by object name among the window's children; an unknown name does nothing.
  if (auto* a = findChild<QAction*>(name)) a->trigger();
}

QString FMain::askOpenFile(const QString& folder, const QString& filter) {
  // A test hook set in chooseOpenFile takes the place of the dialog and gets the filter
  // unconverted.
  if (chooseOpenFile) return chooseOpenFile(folder, filter);
  return QFileDialog::getOpenFileName(this, QString(), folder, dialogFilter(filter));
}

QString FMain::askSaveFile(const QString& start, const QString& filter) {
  if (chooseSaveFile) return chooseSaveFile(start, filter);
  return QFileDialog::getSaveFileName(this, QString(), start, dialogFilter(filter));
}

std::optional<QFont> FMain::askFont(const QFont& current) { return chooseFont ? chooseFont(current) : std::nullopt; }

std::optional<QColor> FMain::askColour(const QColor& current) {
  return chooseColour ? chooseColour(current) : std::nullopt;
}

// Label heights and font sizes follow the screen: small screens get
// smaller labels. Sizes are reckoned in twips, 15 to the pixel.
void FMain::applyLabelMetrics() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen a 768-pixel height is assumed. Heights are in twips, 15 per pixel.
  const double h = (screen ? screen->geometry().height() : 768) * 15.0;
  double factor = 0.018;
  int points = 10;
  // Example: a 1080-pixel screen gives h = 16200, above 15000, so factor is 0.0155 and text is 11
  // points. A 768-pixel screen gives 11520, which gets the middle values.
  if (h < 10500) {
    factor = 0.02;
    points = 9;
  } else if (h > 15000) {
    factor = 0.0155;
    points = 11;
  }
  // For 16200 × 0.0155 / 15 = 16.74 this rounds to 17 pixels; the result is never below 1.
  const int height = std::max(1, static_cast<int>(std::lround(h * factor / 15)));
  for (QLabel* label : labels_) {
    QFont f = label->font();
    f.setPointSize(points);
    label->setFont(f);
  }
  // The top labels flow in a row of this height; every other control,
  // the End button among them, is placed by layOut.
  for (int l = Lbl5; l < kLabelCount; ++l) labels_[l]->setFixedHeight(height);
}

// The control words of programs that concern the window.
void FMain::clearCalcText() { text_->TxtBxClr(); }
void FMain::cursorWord(const QString& word, double x) { text_->cursorWord(word, x); }
// A zero-delay single shot closes the window only after control returns to the event loop, so the
// caller can finish first.
void FMain::endApplication() { QTimer::singleShot(0, this, &QWidget::close); }

void FMain::hideFor(double seconds) {
  hide();
  // Seconds become whole milliseconds, for example 1.5 gives 1500. Restarting the timer replaces
  // any earlier delay.
  showAgain_.start(static_cast<int>(seconds * 1000));
}

void FMain::showAgain() {
  // Stopping the pending timer keeps it from showing the window a second time.
  showAgain_.stop();
  show();
}

bool FMain::loadCalcText(const QString& path) { return text_->TxtFOpnTr(path); }

// Font and colours of the two text boxes, as the settings give them.
void FMain::applyTextBoxSettings() {
  const Settings& w = bench_->working;
  const QFont font = SettingsFont(w.TFnNm, w.TFnSz, w.TFnOt);
  for (QPlainTextEdit* box : {TFX_, BxTxD_}) {
    if (!box) continue;
    box->setFont(font);
    QPalette p = box->palette();
    // TFClr colours the text and TBClr the background, alike for both boxes.
    p.setColor(QPalette::Text, ColorFromRef(w.TFClr));
    p.setColor(QPalette::Base, ColorFromRef(w.TBClr));
    box->setPalette(p);
  }
}

void FMain::openTextFile(const QString& path) {
  act([&] {
    Engine& e = bench_->engine;
    // While a program runs, opening is refused: the refusal is written to both Lbl2 and Lbl4, and
    // act refreshes them.
    if (!e.programIdle()) {
      e.labels.set(Lbl2, QStringLiteral("Program End Need"));
      e.labels.set(Lbl4, QStringLiteral("Program End Need"));
      return;
    }
    text_->TxtFOpnTr(path);
  });
}

void FMain::openCommandLine(const QString& argument) {
  Engine& e = bench_->engine;
  e.labels.set(Lbl3, argument);
  QString ref = argument;
  while (!ref.isEmpty() && (ref[0].unicode() <= 34 || ref[0] == QLatin1Char('\''))) ref.remove(0, 1);
  while (!ref.isEmpty() && (ref.back() == QLatin1Char('"') || ref.back() == QLatin1Char('\''))) ref.chop(1);
  // -10 stands for no window state given; only 0 to 5 can come from a "#" suffix.
  int state = -10;
  bool run = false;
  // Example: "a.txt#3" sets state 3 and leaves "a.txt". "a.txt*" sets run and leaves "a.txt". A
  // "#" after a digit above 5 stays part of the name.
  if (ref.size() >= 2 && ref.back() == QLatin1Char('#') && ref[ref.size() - 2] >= QLatin1Char('0') &&
      ref[ref.size() - 2] <= QLatin1Char('5')) {
    state = ref[ref.size() - 2].digitValue();
    ref.chop(2);
  } else if (ref.endsWith(QLatin1Char('*'))) {
    run = true;
    ref.chop(1);
  }
  ref = ref.trimmed();
  const int kind = FileKind(ref);
  // FileKind's numbers pick the handler: 1, 2, 10 and 11 open as calculation text, and 100 to 104
  // open in the database window.
  if (kind == 1 || kind == 2 || kind == 10 || kind == 11) {
    openTextFile(ref);
    // Without a "#" suffix, a text file gets state 0 when it is to run and state 4 otherwise.
    if (state < 0) state = run ? 0 : 4;
    // Started once the window is up, as if the user pressed F12.
    if (run) QTimer::singleShot(0, this, [this] { act([this] { bench_->engine.StartDLL(); }); });
  } else if (kind >= 100 && kind <= 104) {
    DtBsTr(ref);
  } else {
    e.labels.set(Lbl2, QStringLiteral("%1  This kind of file (%2) does not open yet").arg(ref).arg(kind));
  }
  // States 2 to 4 maximise and 1 minimises; 0, 5 and -10 leave the window state as it is.
  if (state >= 2 && state <= 4) setWindowState(Qt::WindowMaximized);
  else if (state == 1) setWindowState(Qt::WindowMinimized);
  refresh();
}

void FMain::DtBsTr(const QString& file) {
  Engine& e = bench_->engine;
  if (!e.programIdle()) {
    e.labels.set(Lbl2, QStringLiteral("Program End Need"));
    e.labels.set(Lbl4, QStringLiteral("Program End Need"));
    return refresh();
  }
  // Asked again with no file while the window is already shown, it only puts a key hint in Lbl2.
  if (database_ && database_->isVisible() && file.isEmpty()) {
    e.labels.set(Lbl2, QStringLiteral("F2  or  Ctrl + F2"));
    return refresh();
  }
  // The database window is made once, on first use, so its signals are connected only once.
  if (!database_) {
    database_ = std::make_unique<FDtBs>(*bench_, this);
    connect(database_.get(), &FDtBs::dataFileShown, this,
            [this](const QString& path, FDtBs::DataFileUse use) { showDataFile(path, static_cast<int>(use)); });
    connect(database_.get(), &FDtBs::mainLabelsChanged, this, &FMain::refresh);
  }
  // Each call sets the Window flag again so it shows as a top-level window.
  database_->setWindowFlag(Qt::Window);
  database_->applySettings();
  database_->show();
  database_->activateWindow();
  // The file opens after the window is shown, into the existing window.
  if (!file.isEmpty()) database_->openFile(file);
}

void FMain::showDataFile(const QString& path, int use) {
  using U = FDtBs::DataFileUse;
  switch (static_cast<U>(use)) {
    case U::Text: openTextFile(path); break;
    case U::Play:
      bench_->media.choose(path);
      bench_->media.MCIPlay(false);
      break;
    // Pictures go through menuCommand, so the engine can refuse them like a menu action.
    case U::Picture: menuCommand([this, path] { bench_->pictures.AddPctrOpnTr(path); }); break;
    case U::OuterPlay: bench_->startMediaPlayer(path); break;
  }
  refresh();
}

void FMain::refresh() {
  const StatusLabels& model = bench_->engine.labels;
  // labelsShown_ starts at all ones, so the first call copies the labels unless the model's
  // counter holds that value.
  if (model.version != labelsShown_) {
    labelsShown_ = model.version;
    for (int i = 0; i < kLabelCount; ++i)
      if (labels_[i]->text() != model.text[i]) labels_[i]->setText(model.text[i]);
  }
  BxPctrF_->refresh();
  // The parts are made after the boxes, and a refresh may come before them.
  if (graph_) graph_->sync();
  if (picture_) picture_->sync();
  const DataTextBox& dataBox = bench_->data;
  if (dataBox.version != dataShown_) {
    dataShown_ = dataBox.version;
    QString shown = dataBox.box;
    // The model's CRLF line ends become LF for display; edits are converted back in buildBoxes.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (BxTxD_->toPlainText() != shown) {
      syncingData_ = true;
      BxTxD_->setPlainText(shown);
      syncingData_ = false;
    }
    // Which of the data box and the picture box is shown changes only when the data model's
    // version changes.
    BxTxD_->setVisible(dataBox.shown);
    BxPctrF_->setVisible(!dataBox.shown);
  }
}

QString FMain::calcText() { return text_->wholeText(); }

int FMain::calcCursor() { return text_->wholeCursor(); }

void FMain::setCalcCursor(int pos) { text_->setWholeCursor(pos); }

void FMain::showMainWindow() {
  // Only a minimised window is restored; otherwise nothing changes.
  if (isMinimized()) showNormal();
}

void FMain::processEvents() {
  // Labels are brought up to date before pending events are handled, so a long run shows its
  // progress.
  refresh();
  QApplication::processEvents();
}

void FMain::setPointer(Pointer p) {
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  if (p == Pointer::Hourglass) QApplication::setOverrideCursor(Qt::WaitCursor);
  else if (p == Pointer::ArrowHourglass) QApplication::setOverrideCursor(Qt::BusyCursor);
}

void FMain::setClipboardText(const QString& text) {
  QClipboard* clip = QApplication::clipboard();
  // Having no clipboard is reported to the engine as a Fault with kFaultBadCall.
  if (!clip) throw Fault{kFaultBadCall};
  clip->clear();
  clip->setText(text);
}

QString FMain::clipboardText() {
  QClipboard* clip = QApplication::clipboard();
  // Returns an empty string when there is no clipboard.
  return clip ? clip->text() : QString();
}

void FMain::closeEvent(QCloseEvent* event) {
  // A run in progress ends with the window; its loop sees the stop at once.
  bench_->engine.ForcedStopKey();
  // The close is always accepted once the run has been stopped.
  event->accept();
}

}  // namespace zepta
