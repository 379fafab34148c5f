/*
 * FSrch is the search and replace dialog of the calculation text box. It also keeps the search
 * state shown in the main window's labels Lbl5 to Lbl9, LCrMv and LSrRrArLmt. FndChPg prepares the
 * entered text, takes one TextSearch step over the whole CR LF text and sets the caret on the hit.
 * RplcTr and RplcAllTr replace at the caret or throughout. Once CrPtSrTr is set, the same entry is
 * read as a number and CrPtSrch moves the caret instead. One event filter on the dialog, its
 * controls and the main labels routes keys, in this order, through the Alt texts, the window key
 * rows and the combo keys, and routes the label clicks; showState rewrites the labels and check
 * boxes from the state after each change.
 */
#include "shell/search/fsearch.h"

#include "base/numtext.h"
#include "shell/widgets/historylist.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextCursor>

namespace zepta {

namespace {

// What a history key did, in the window's message line.
QString historyMessage(HistoryAction action, bool searches, const SearchHistory& history) {
  switch (action) {
    case HistoryAction::TakeClipboard:
      // After taking the clipboard, the message gives how many entries the list now holds.
      return QString::number(history.entries().size()) + QStringLiteral("Item Record    ( ItemNumber <= 150 )");
    case HistoryAction::CopyToClipboard:
      return searches ? QStringLiteral("Search List  Copy to  ClirpBoard Copy") : QStringLiteral("ReplaceList   Copy to Clipboard");
    case HistoryAction::Clear: return searches ? QStringLiteral("SearchList  Delete") : QStringLiteral("ReplaceList  Delete");
  }
  // Reached only for an action value outside the three cases.
  return QString();
}

constexpr double kLabelHeightsAboveBottom = 1.5;   // the window's bottom edge above the main window's

// The box keeps line ends as LF alone, so every CR LF becomes LF. A lone CR stays as it is.
QString toBox(const QString& text) { return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

QString areaCaption(SearchArea a) {
  switch (a) {
    case SearchArea::Front: return QStringLiteral("Front Area");
    case SearchArea::Rear: return QStringLiteral("Rear Area");
    case SearchArea::All: break;
  }
  // All is also the caption for any value outside the three cases.
  return QStringLiteral("All Area");
}

QString unitCaption(const QString& unit) {
  if (unit == QLatin1String("G")) return QStringLiteral("RowNm");
  if (unit == QLatin1String("R")) return QStringLiteral("ClmnNm");
  // Any unit other than G or R shows the character caption.
  return QStringLiteral("ChrctrNm");
}

}  // namespace

FSrch::FSrch(Workbench& bench, TextControl& text, QPlainTextEdit& tfx, QWidget* main)
    : QDialog(main), bench_(bench), text_(text), tfx_(tfx) {
  setObjectName(QStringLiteral("FSrch"));
  // Both labels are children of the main window, so they stay visible while the dialog is hidden.
  LSrRrArLmt = new QLabel(main);
  LSrRrArLmt->setObjectName(QStringLiteral("LSrRrArLmt"));
  LCrMv = new QLabel(main);
  LCrMv->setObjectName(QStringLiteral("LCrMv"));
  for (QLabel* l : {LSrRrArLmt, LCrMv}) l->installEventFilter(this);
  build();
  messageBox = [this](const QString& title, const QString& t) { QMessageBox::information(this, title, t); };
  // A new text resets the counts and turns the labels off. showState then clears Lbl5, so Ovrwrt
  // is written back when overwrite mode is on.
  text_.newText = [this] {
    state.resetCounts();
    state.FndSrch = 0;
    labelsOff();
    if (overwriteOn && overwriteOn()) bench_.engine.labels.set(Lbl5, QStringLiteral("Ovrwrt"));
    done();
  };
}

void FSrch::build() {
  setWindowTitle(QStringLiteral("Search"));
  auto* grid = new QGridLayout(this);
  Lbl1 = new QLabel(QStringLiteral("Search  (&1)"), this);
  Lbl2 = new QLabel(QStringLiteral("Replace (&2)"), this);
  CmbFnd = new QComboBox(this);
  CmbRplc = new QComboBox(this);
  CmbFnd->setObjectName(QStringLiteral("CmbFnd"));
  CmbRplc->setObjectName(QStringLiteral("CmbRplc"));
  for (QComboBox* box : {CmbFnd, CmbRplc}) {
    // Enter adds no item to an editable combo; its list is filled only from the history through
    // fillList.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(320);
    box->installEventFilter(this);
    // Keys go to the combo's line edit, so the filter sits on both.
    box->lineEdit()->installEventFilter(this);
  }
  Lbl1->setBuddy(CmbFnd);
  Lbl2->setBuddy(CmbRplc);
  Lbl1->installEventFilter(this);
  // The order matches kAreas below: box 0 is All, box 1 Front, box 2 Rear.
  const char* areaNames[3] = {"AllArea", "Front Area", "Rear Area"};
  for (int i = 0; i < 3; ++i) {
    CFND[i] = new QCheckBox(QString::fromLatin1(areaNames[i]), this);
    CFND[i]->setObjectName(QStringLiteral("CFND%1").arg(i + 1));
  }
  CFnd4 = new QCheckBox(QStringLiteral("large , small    Distinct"), this);
  CFnd5 = new QCheckBox(QStringLiteral("large , small    Same"), this);
  BFnd = new QPushButton(QStringLiteral("Next Search "), this);
  BRplc1R = new QPushButton(QStringLiteral("Replace"), this);
  BCncl = new QPushButton(QStringLiteral("cancel"), this);
  LMssg = new QLabel(this);
  LMssg->setObjectName(QStringLiteral("LMssg"));
  LMsg2 = new QLabel(this);
  for (QWidget* w : std::initializer_list<QWidget*>{CFND[0], CFND[1], CFND[2], CFnd4, CFnd5, BFnd, BRplc1R, BCncl})
    w->installEventFilter(this);
  // Without auto-default, Enter in a combo does not also press a button.
  for (QPushButton* b : {BFnd, BRplc1R, BCncl}) b->setAutoDefault(false);
  LMssg->installEventFilter(this);
  BRplc1R->setToolTip(QStringLiteral(" Alt+Shift+A  -->  All Replace"));
  Lbl1->setToolTip(QStringLiteral(" CodeSearch  RightClick"));
  setToolTip(QStringLiteral("Ctrl+S  ->  Search <-> Replace"));
  installEventFilter(this);   // the window sees keys before its controls

  grid->addWidget(Lbl1, 0, 0);
  grid->addWidget(CmbFnd, 0, 1, 1, 3);
  grid->addWidget(Lbl2, 1, 0);
  grid->addWidget(CmbRplc, 1, 1, 1, 3);
  for (int i = 0; i < 3; ++i) grid->addWidget(CFND[i], 2, i + 1);
  grid->addWidget(CFnd4, 3, 1);
  grid->addWidget(CFnd5, 3, 2);
  grid->addWidget(BFnd, 4, 1);
  grid->addWidget(BRplc1R, 4, 2);
  grid->addWidget(BCncl, 4, 3);
  grid->addWidget(LMssg, 5, 0, 1, 4);
  grid->addWidget(LMsg2, 6, 0, 1, 4);

  for (int i = 0; i < 3; ++i) {
    static const SearchArea kAreas[3] = {SearchArea::All, SearchArea::Front, SearchArea::Rear};
    connect(CFND[i], &QCheckBox::clicked, this, [this, i] { setArea(kAreas[i]); });
  }
  connect(CFnd4, &QCheckBox::clicked, this, [this] { setCase(CaseMode::Distinct); });
  connect(CFnd5, &QCheckBox::clicked, this, [this] { setCase(CaseMode::Same); });
  connect(BFnd, &QPushButton::clicked, this, [this] { FndChPg(); });
  connect(BRplc1R, &QPushButton::clicked, this, [this] {
    remember(CmbFnd, state.searches, CmbFnd->currentText());
    remember(CmbRplc, state.replaces, CmbRplc->currentText());
    RplcTr();
  });
  connect(BCncl, &QPushButton::clicked, this, [this] { cancel(); });
  // A changed search text starts a new cycle.
  connect(CmbFnd, &QComboBox::editTextChanged, this, [this] {
    // Text set by fillList or setReplaceMode keeps the running cycle.
    if (syncing_) return;
    state.FndCnt = 0;
    LMssg->clear();
  });
  showState();
}

void FSrch::message(const QString& text) { LMssg->setText(text); }

QString FSrch::foldedWhole() {
  // The state is told the current length on every read of the whole text.
  QString whole = text_.wholeText();
  state.followLength(whole.size());
  return whole;
}

void FSrch::remember(QComboBox* box, SearchHistory& history, const QString& text) {
  history.add(text);
  fillList(box, history);
}

void FSrch::fillList(QComboBox* box, const SearchHistory& history) {
  // The guard keeps clear and refill from resetting FndCnt, and the typed text is put back after
  // the list is refilled.
  syncing_ = true;
  const QString current = box->currentText();
  box->clear();
  box->addItems(history.entries());
  box->setEditText(current);
  syncing_ = false;
}

// ---------------------------------------------------------------------------
// Modes and labels

void FSrch::openSearch() {
  // FSrchEnbl lets F3 in the text box repeat a search.
  FSrchEnbl = true;
  setReplaceMode(false);
}

void FSrch::openReplace() {
  Engine& e = bench_.engine;
  // Replace mode opens only when the menu action is accepted, and StartBusy is then cleared.
  if (!e.BeginMenuAction(false)) return done();
  e.run.StartBusy = 0;
  FSrchEnbl = true;
  setReplaceMode(true);
}

void FSrch::setReplaceMode(bool on) {
  // The replace row and its button show only in replace mode.
  for (QWidget* w : std::initializer_list<QWidget*>{Lbl2, CmbRplc, BRplc1R}) w->setVisible(on);
  state.RplcON = on ? ReplaceMode::On : ReplaceMode::Off;
  setWindowTitle(on ? QStringLiteral("Replace")
                    : state.SrchSw == SearchKind::Code ? QStringLiteral("CodeSearch") : QStringLiteral("Search"));
  if (!SrchLblShwSw) labelsOn();
  bench_.engine.labels.set(zepta::Lbl2, on ? QStringLiteral("Replace Mode --> Ctrl + R")
                                           : QStringLiteral("F3 --> Search ( CalculateWindow )"));
  // Only a hidden window takes new search text: the selection, or else the word at the caret.
  // Paragraph separators become CR LF to match the whole text.
  if (isHidden()) {
    // The search text is what stands at the caret.
    const QTextCursor c = tfx_.textCursor();
    const QString atCaret = c.hasSelection() ? c.selectedText().replace(QChar(0x2029), QStringLiteral("\r\n"))
                                             : WordAtCaret(tfx_.toPlainText(), c.position());
    syncing_ = true;
    CmbFnd->setEditText(atCaret);
    syncing_ = false;
    remember(CmbFnd, state.searches, atCaret);
    state.FndCnt = 0;
    state.CrPtSrTr = MoveInput::None;
    bench_.engine.labels.set(zepta::Lbl4, QString());
    show();
    raise();
    activateWindow();
    CmbFnd->setFocus();
    // The cursor goes to the end of the text without selecting it.
    CmbFnd->lineEdit()->end(false);
  }
  showState();
  done();
}

void FSrch::watchMainLabels(QLabel* lbl6, QLabel* lbl7, QLabel* lbl8, QLabel* lbl9) {
  mainLbl6_ = lbl6;
  mainLbl7_ = lbl7;
  mainLbl8_ = lbl8;
  mainLbl9_ = lbl9;
  for (QLabel* l : {lbl6, lbl7, lbl8, lbl9}) l->installEventFilter(this);
}

void FSrch::labelsOn() {
  SrchLblShwSw = true;
  // A cancelled replace mode comes back as on when the labels return.
  if (state.RplcON == ReplaceMode::Cancelled) state.RplcON = ReplaceMode::On;
  showState();
}

void FSrch::labelsOff() {
  SrchLblShwSw = false;
  showState();
}

void FSrch::showState() {
  StatusLabels& labels = bench_.engine.labels;
  const bool on = SrchLblShwSw;
  const QString rearLimit = QString::number(state.SrRrArLmtChN);
  // A label is set only when its text differs, so an unchanged state rewrites nothing.
  auto set = [&labels](Label l, const QString& s) {
    if (labels[l] != s) labels.set(l, s);
  };
  set(Lbl5, on && overwriteOn && overwriteOn() ? QStringLiteral("Ovrwrt") : QString());
  set(Lbl6, on ? QString::number(state.ChNCrPt) : QString());
  set(Lbl7, on ? areaCaption(state.ChNZPM) : QString());
  set(Lbl8, on ? (state.caseInsensitive() ? QStringLiteral("Same Chrctr") : QStringLiteral("Distinct Chrctr")) : QString());
  set(Lbl9, on && state.RplcON == ReplaceMode::On ? QStringLiteral("Replace") : QString());
  LCrMv->setText(on ? unitCaption(bench_.working.CrsMv) : QString());
  LSrRrArLmt->setText(on ? rearLimit : QString());
  // The boxes expect All as 0, Front as -1 and Rear as 1, so at most one is checked.
  for (int i = 0; i < 3; ++i) CFND[i]->setChecked(static_cast<int>(state.ChNZPM) == (i == 0 ? 0 : i == 1 ? -1 : 1));
  CFnd4->setChecked(!state.caseInsensitive());
  CFnd5->setChecked(state.caseInsensitive());
}

void FSrch::setArea(SearchArea area) {
  state.ChNZPM = area;
  // A new area starts a new cycle.
  state.FndCnt = 0;
  showState();
  done();
}

void FSrch::setCase(CaseMode mode) {
  state.StrCmpSw = mode;
  state.FndCnt = 0;
  showState();
  done();
}

void FSrch::cancel() {
  labelsOff();
  // Replace mode is marked cancelled rather than off, so labelsOn can restore it.
  if (state.RplcON == ReplaceMode::On) state.RplcON = ReplaceMode::Cancelled;
  LMssg->clear();
  // Lbl2 to Lbl4 are cleared along with the dialog's message.
  for (Label l : {zepta::Lbl2, Lbl3, Lbl4}) bench_.engine.labels.set(l, QString());
  hide();
  tfx_.setFocus();
  done();
}

void FSrch::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  placeOverMain();
}

void FSrch::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (isVisible()) placeOverMain();
}

void FSrch::placeOverMain() {
  if (QWidget* main = parentWidget()) {
    const QRect g = main->frameGeometry();
    const int labelHeight = LSrRrArLmt->height();
    // The dialog is centred over the main window, with its bottom 1.5 label heights above the main
    // window's bottom. A bottom of 800, labels 20 high and a dialog 200 high give y = 800 - 30 -
    // 200 = 570.
    move(g.x() + (g.width() - frameGeometry().width()) / 2,
         g.bottom() - static_cast<int>(kLabelHeightsAboveBottom * labelHeight) - frameGeometry().height());
  }
}

bool FSrch::event(QEvent* event) {
  const bool mainMinimised = parentWidget() && parentWidget()->isMinimized();
  // When the main window is minimised, losing activation hides the dialog too.
  if (event->type() == QEvent::WindowActivate) activated();
  else if (event->type() == QEvent::WindowDeactivate && mainMinimised) hide();
  return QDialog::event(event);
}

// A minimised main window takes the search window with it. While the window
// serves as the input of a cursor move its labels stay as they are.
void FSrch::activated() {
  if (parentWidget() && parentWidget()->isMinimized()) {
    hide();
    return;
  }
  placeOverMain();
  raise();
  // Called for its effect on the state; the text is not used here.
  foldedWhole();
  // While the dialog serves as a move input, its labels stay as they are.
  if (state.CrPtSrTr == MoveInput::None) showState();
  done();
}

// ---------------------------------------------------------------------------
// Searching and replacing

bool FSrch::FndChPg(const QString* handed) {
  // A step already running, for example one re-entered through cursorRefresh, makes this call
  // return false at once.
  if (FndChTrSw) return false;
  const bool move = state.CrPtSrTr != MoveInput::None;
  QString entered = handed ? *handed : CmbFnd->currentText();
  // A hidden dialog in move mode repeats the last move number, whatever the box holds.
  if (move && isHidden()) entered = NumText(state.lastMove());
  if (!SrchLblShwSw) labelsOn();
  // An empty entry returns false, so F3 callers leave the dialog open.
  if (entered.isEmpty()) {
    CmbFnd->setFocus();
    done();
    return false;
  }
  remember(CmbFnd, state.searches, entered);
  const QString whole = foldedWhole();
  // An empty text returns true, so F3 callers hide the dialog.
  if (whole.isEmpty()) {
    message(QStringLiteral("TextBox   None Character"));
    done();
    return true;
  }
  if (move) {
    CrPtSrch(LeadingNumber(entered));
    done();
    return true;
  }
  QString fault;
  // A failed prepare shows its fault and takes no step.
  if (!state.prepare(entered, &fault)) {
    message(fault);
    done();
    return false;
  }
  FndChTrSw = true;
  // In replace mode the replace text is remembered with each step.
  if (state.RplcON == ReplaceMode::On) remember(CmbRplc, state.replaces, CmbRplc->currentText());
  const int caret = text_.wholeCursor();
  const TextSearch::Step step = state.step(whole);
  StatusLabels& labels = bench_.engine.labels;
  labels.set(zepta::Lbl2, step.position);
  labels.set(Lbl4, step.length);
  // The summary goes to Lbl3 only when the step wrapped or found nothing.
  if (step.wrapped || !step.hit) labels.set(Lbl3, step.summary);
  message(step.position);
  // The hit is one-based. A miss puts the caret back at the place it held before the step.
  text_.setWholeCursor(step.hit ? static_cast<int>(step.hit - 1) : caret);
  // A repeat by F3 leaves the scroll as it is.
  if (step.hit && !SrchF3) caretLineToTop();
  showState();
  if (cursorRefresh) cursorRefresh();
  FndChTrSw = false;
  done();
  return true;
}

void FSrch::repeatStep() {
  // SrchF3 is set only for this call. It keeps FndChPg from scrolling the hit's line to the top.
  SrchF3 = true;
  const bool ran = FSrchEnbl && FndChPg();
  SrchF3 = false;
  if (ran) hide();
}

void FSrch::InptCrMvJPg(double asked) {
  state.CrPtSrTr = MoveInput::Character;
  CrPtSrch(asked);
}

void FSrch::InptCrMvLPg(double asked) {
  state.CrPtSrTr = MoveInput::Row;
  CrPtSrch(asked);
}

// The move of the kind noted last; a number of 0 or below moves to 1.
void FSrch::CrPtSrch(double asked) {
  // The negated test also sends NaN to 1.
  if (!(asked > 0)) asked = 1;
  // The number is noted as the last move, for a hidden dialog to repeat.
  state.noteMove(asked);
  if (state.CrPtSrTr == MoveInput::Row) text_.rowMove(asked);
  else text_.characterMove(asked);
  caretLineToTop();
  if (cursorRefresh) cursorRefresh();
}

void FSrch::caretLineToTop() {
  // Without line wrapping the box scrolls by whole lines, one a block.
  tfx_.verticalScrollBar()->setValue(tfx_.textCursor().blockNumber());
}

void FSrch::countHits() {
  LMssg->clear();
  const QString entered = CmbFnd->currentText();
  remember(CmbFnd, state.searches, entered);
  QString text;
  // An empty or unprepared entry only shows the fault text, which is empty for an empty entry.
  if (entered.isEmpty() || !state.prepare(entered, &text)) return message(text);
  state.count(foldedWhole(), &text);
  message(text);
}

void FSrch::RplcTr() {
  Engine& e = bench_.engine;
  if (!e.BeginMenuAction(false)) return done();
  e.run.StartBusy = 0;
  QString fault;
  const QString entered = CmbFnd->currentText();
  // An entry that does not prepare shows its fault and replaces nothing.
  if (entered.isEmpty() || !state.prepare(entered, &fault)) return message(fault);
  const QString with = CmbRplc->currentText();
  // The candidate: the selection, or as many characters at the caret as the
  // searched text has, counting the box's line end as CR LF.
  QTextCursor c = tfx_.textCursor();
  if (!c.hasSelection()) {
    const QString plain = tfx_.toPlainText();
    qsizetype chars = 0, at = c.position();
    while (chars < state.FndChr.size() && at < plain.size()) chars += plain[at++] == QLatin1Char('\n') ? 2 : 1;
    c.setPosition(static_cast<int>(at), QTextCursor::KeepAnchor);
  }
  const QString candidate = c.selectedText().replace(QChar(0x2029), QStringLiteral("\r\n"));
  // When the candidate does not match, the text stays as it is.
  if (!state.matchesCandidate(candidate)) return done();
  const int start = c.selectionStart();
  // The replacement goes in with LF line ends, and the caret moves to its start.
  c.insertText(toBox(with));
  c.setPosition(start);
  tfx_.setTextCursor(c);
  e.labels.set(Lbl3, state.replaced(with));
  text_.wholeText();
  if (cursorRefresh) cursorRefresh();
  done();
}

void FSrch::RplcAllTr(ReplaceAll kind) {
  // Replace all works only while replace mode is on.
  if (state.RplcON != ReplaceMode::On) return;
  Engine& e = bench_.engine;
  if (!e.BeginMenuAction(false)) return done();
  e.run.StartBusy = 0;
  QString what = CmbFnd->currentText(), with = CmbRplc->currentText();
  remember(CmbFnd, state.searches, what);
  remember(CmbRplc, state.replaces, with);
  const SearchKind kindBefore = state.SrchSw;
  // BeforeLineBreaks replaces each CR with the text plus CR, so "X" turns "a\r\nb" into "aX\r\nb".
  // AfterLineBreaks puts the text after each LF. Both prepare as a text search, and the kind is
  // restored right after.
  if (kind == ReplaceAll::BeforeLineBreaks) {
    what = QStringLiteral("\r");
    with += QLatin1Char('\r');
    state.SrchSw = SearchKind::Text;
  } else if (kind == ReplaceAll::AfterLineBreaks) {
    what = QStringLiteral("\n");
    with.prepend(QLatin1Char('\n'));
    state.SrchSw = SearchKind::Text;
  }
  QString text;
  const bool prepared = !what.isEmpty() && state.prepare(what, &text);
  state.SrchSw = kindBefore;
  if (!prepared) return message(text);
  QString whole = foldedWhole();
  // Only when something was replaced is the whole text swapped, marked changed and the caret set
  // to ChNCrPt.
  if (state.replaceAll(whole, with, &text) > 0) {
    text_.replaceWhole(whole);
    e.run.TFXChng = 1;
    state.followLength(whole.size());
    text_.setWholeCursor(static_cast<int>(state.ChNCrPt - 1));
  }
  message(text);
  CmbFnd->setFocus();
  showState();
  if (cursorRefresh) cursorRefresh();
  done();
}

// ---------------------------------------------------------------------------
// Keys and clicks

bool FSrch::calcTextKey(QKeyEvent* key) {
  const Qt::KeyboardModifiers mods = HeldModifiers(key);
  const int k = key->key();
  const qsizetype len = wholeLen();
  if (k == Qt::Key_F3 && mods == Qt::NoModifier) {
    repeatStep();
  } else if (k == Qt::Key_F4 && mods == Qt::NoModifier) {
    if (state.RplcON == ReplaceMode::On) RplcTr();
  } else if (k == Qt::Key_F3 && mods == Qt::ShiftModifier) {
    toggleCase();
  } else if (k == Qt::Key_F3 && mods == Qt::ControlModifier) {
    state.cycleArea();
    showState();
  } else if (k == Qt::Key_R && mods == Qt::ControlModifier) {
    toggleReplaceLabel();
  } else if (k == Qt::Key_O && mods == Qt::ControlModifier) {
    // Ctrl+O starts a new cycle and searches at once.
    state.FndCnt = 0;
    FndChPg();
  } else if (k == Qt::Key_K && mods == Qt::AltModifier) {
    // Alt+K makes the caret, one-based, the search base; Alt+Y fixes the rear limit there.
    state.setBase(text_.wholeCursor() + 1, len);
    showState();
  } else if (k == Qt::Key_Y && mods == Qt::AltModifier) {
    state.fixRearLimit(text_.wholeCursor() + 1, len);
    showState();
  } else {
    return false;
  }
  done();
  return true;
}

bool FSrch::comboKey(QComboBox* box, QKeyEvent* key) {
  const Qt::KeyboardModifiers mods = HeldModifiers(key);
  const int k = key->key();
  SearchHistory& history = box == CmbFnd ? state.searches : state.replaces;
  const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
  // Ctrl+Enter empties the box.
  if (enter && mods == Qt::ControlModifier) {
    box->setEditText(QString());
  } else if (enter) {
    if (box->view()->isVisible()) return false;   // the Enter that closes the list only closes it
    // Enter remembers the text and moves on: from the replace box to the search box, and from the
    // search box to the replace box in replace mode; otherwise it searches.
    remember(box, history, box->currentText());
    if (box == CmbRplc) {
      CmbFnd->setFocus();
    } else if (state.RplcON == ReplaceMode::On) {
      CmbRplc->setFocus();
    } else {
      FndChPg();
      BFnd->setFocus();
    }
  } else if ((k == Qt::Key_Up || k == Qt::Key_Down) && box == CmbFnd && mods == Qt::NoModifier) {
    // Up and Down in the search box start a new cycle and still browse the list.
    state.FndCnt = 0;
    return false;
  } else if (k == Qt::Key_Delete && mods == Qt::ShiftModifier) {
    const QString text = box->currentText();
    // Shift+Delete removes the shown text from the history.
    history.remove(text);
    fillList(box, history);
    message(text + QStringLiteral("  Delete from List"));
  } else if (const std::optional<HistoryAction> action = HistoryActionOfKey(k, mods)) {
    RunHistoryAction(*action, history, bench_.engine.view());
    fillList(box, history);
    message(historyMessage(*action, box == CmbFnd, history));
  } else {
    return false;
  }
  done();
  return true;
}

namespace {

// Texts the Alt keys put into the search text.
struct AltText {
  int key;
  const char* add;
  bool before;     // put before the text
  bool replaces;   // becomes the whole text
  const char* shown;
};
// For search text "ab": Alt+R gives "ab\r\n", Alt+F gives "\r\nab", and Alt+K gives "\r\n" alone.
const AltText kAltTexts[] = {
    {Qt::Key_C, "\r", false, false, "CarriageReturn Code  (CR)  Add"},
    {Qt::Key_L, "\n", false, false, "LF Code  (LF)   Add"},
    {Qt::Key_T, "\t", false, false, "Tab  Add"},
    {Qt::Key_R, "\r\n", false, false, "CRLF(CR+LF)  Add"},
    {Qt::Key_F, "\r\n", true, false, "CRLF(CR+LF)＋Character"},
    {Qt::Key_K, "\r\n", false, true, "CRLF(CR+LF)"},
    {Qt::Key_V, "\r\r", false, true, "CR＋CR"},
    {Qt::Key_W, "\n\n", false, true, "LF＋LF"},
};

}  // namespace

// The window's own keys, wherever the focus is in it.
const KeyRow<FSrch> FSrch::kWindowKeys[] = {
    {Qt::AltModifier, Qt::Key_X, [](FSrch& s) { s.swapTexts(); },
     [](const FSrch& s) { return s.state.RplcON == ReplaceMode::On; }},
    {Qt::AltModifier | Qt::ShiftModifier, Qt::Key_A, [](FSrch& s) { s.RplcAllTr(ReplaceAll::Plain); }},
    {Qt::AltModifier | Qt::ShiftModifier, Qt::Key_E, [](FSrch& s) { s.RplcAllTr(ReplaceAll::BeforeLineBreaks); }},
    {Qt::AltModifier | Qt::ShiftModifier, Qt::Key_S, [](FSrch& s) { s.RplcAllTr(ReplaceAll::AfterLineBreaks); }},
    {Qt::NoModifier, Qt::Key_Escape, [](FSrch& s) { s.cancel(); }},
    {Qt::NoModifier, Qt::Key_F2,
     [](FSrch& s) {
       s.hide();
       s.tfx_.setFocus();
     }},
    {Qt::NoModifier, Qt::Key_F3,
     [](FSrch& s) {
       // F3 hides the dialog only when FndChPg returns true.
       if (s.FndChPg()) s.hide();
     }},
    {Qt::NoModifier, Qt::Key_F5, [](FSrch& s) { s.countHits(); }},
    {Qt::ShiftModifier, Qt::Key_F3, [](FSrch& s) { s.toggleCase(); }},
    {Qt::ControlModifier, Qt::Key_F3,
     [](FSrch& s) {
       s.state.cycleArea();
       s.showState();
       s.done();
     }},
    {Qt::ControlModifier, Qt::Key_R,
     [](FSrch& s) {
       s.toggleReplaceLabel();
       s.done();
     }},
    {Qt::ControlModifier, Qt::Key_S, [](FSrch& s) { s.setReplaceMode(s.state.RplcON != ReplaceMode::On); }},
    {Qt::ControlModifier, Qt::Key_U,
     [](FSrch& s) {
       // Ctrl+U searches for the clipboard text and hides the dialog whatever the result.
       const QString clip = s.bench_.engine.view().clipboardText();
       s.FndChPg(&clip);
       s.hide();
     }},
    {Qt::ControlModifier, Qt::Key_F9,
     [](FSrch& s) {
       s.hide();
       if (s.iconState) s.iconState();
     }},
    {Qt::ControlModifier, Qt::Key_I,
     [](FSrch& s) {
       // The main window's action is named by a string; without the callback nothing happens.
       if (s.mainAction) s.mainAction(QStringLiteral("INIF"));
     }},
    {Qt::ControlModifier, Qt::Key_N,
     [](FSrch& s) {
       if (s.mainAction) s.mainAction(QStringLiteral("INIFNew"));
       s.showState();
     }},
};

void FSrch::swapTexts() {
  const QString f = CmbFnd->currentText();
  CmbFnd->setEditText(CmbRplc->currentText());
  CmbRplc->setEditText(f);
  done();
}

void FSrch::toggleCase() { setCase(state.caseInsensitive() ? CaseMode::Distinct : CaseMode::Same); }

// The replace mark of the labels alone; the window keeps its rows.
void FSrch::toggleReplaceLabel() {
  state.RplcON = state.RplcON == ReplaceMode::On ? ReplaceMode::Off : ReplaceMode::On;
  showState();
}

bool FSrch::altTextKey(const QKeyEvent* key) {
  // Only Alt alone applies, and the first matching row acts.
  if (HeldModifiers(key) != Qt::AltModifier) return false;
  for (const AltText& a : kAltTexts) {
    if (a.key != key->key()) continue;
    const QString add = QString::fromLatin1(a.add);
    const QString now = CmbFnd->currentText();
    CmbFnd->setEditText(a.replaces ? add : a.before ? add + now : now + add);
    message(QString::fromUtf8(a.shown));
    done();
    return true;
  }
  return false;
}

// The window's own keys are not the main window's menu shortcuts.
bool FSrch::ownShortcut(QObject* watched, QKeyEvent* key) {
  // Only keys bound for widgets inside the dialog are claimed.
  if (!isAncestorOf(qobject_cast<QWidget*>(watched))) return false;
  const bool function = key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35;
  const bool digit = key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9;
  // Function keys are always claimed. Other keys are claimed only with Ctrl or Alt, and Ctrl or
  // Alt with a digit is left to the shortcuts.
  if (!function && (!(HeldModifiers(key) & (Qt::ControlModifier | Qt::AltModifier)) || digit)) return false;
  // Accepting the override makes the key arrive as a KeyPress, which this filter then handles.
  key->accept();
  return true;
}

bool FSrch::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    // Every press is handed to labelClick, which returns false for anything it does not handle.
    case QEvent::MouseButtonPress: return labelClick(watched, static_cast<QMouseEvent*>(event));
    case QEvent::Enter:
      // Pointing at Lbl6 shows the searched-text hint in Lbl4.
      if (watched == mainLbl6_) {
        bench_.engine.labels.set(Lbl4, state.searchedHint());
        done();
      } else if (auto* w = qobject_cast<QWidget*>(watched); w && !w->toolTip().isEmpty()) {
        // The one-line hint of the part under the mouse.
        LMsg2->setText(w->toolTip());
      }
      return false;
    case QEvent::ShortcutOverride:
      if (ownShortcut(watched, static_cast<QKeyEvent*>(event))) return true;
      break;
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      // Alt texts and window keys come before the combo keys, whichever widget has focus.
      if (altTextKey(key) || RunKeyRows(kWindowKeys, *this, key)) return true;
      auto* box = watched == CmbFnd || watched == CmbFnd->lineEdit() ? CmbFnd
                  : watched == CmbRplc || watched == CmbRplc->lineEdit() ? CmbRplc
                                                                         : nullptr;
      if (box) return comboKey(box, key);
      break;
    }
    default: break;
  }
  return QDialog::eventFilter(watched, event);
}

bool FSrch::labelClick(QObject* watched, QMouseEvent* mouse) {
  if (watched == Lbl1) {
    // A right click on Lbl1 switches between code and text search and starts a new cycle.
    if (mouse->button() != Qt::RightButton) return false;
    state.SrchSw = state.SrchSw == SearchKind::Code ? SearchKind::Text : SearchKind::Code;
    state.FndCnt = 0;
    setWindowTitle(state.SrchSw == SearchKind::Code ? QStringLiteral("CodeSearch")
                   : state.RplcON == ReplaceMode::On ? QStringLiteral("Replace")
                                                     : QStringLiteral("Search"));
    return true;
  }
  if (watched == LMssg) {
    // Alt+click is ignored; a click shows the whole message.
    if (!(mouse->modifiers() & Qt::AltModifier) && mouse->button() == Qt::LeftButton)
      messageBox(QStringLiteral(" "), LMssg->text().isEmpty() ? QStringLiteral("Message Column (Search)") : LMssg->text());
    return true;
  }
  const bool mainLabel = watched == mainLbl6_ || watched == mainLbl7_ || watched == mainLbl8_ ||
                         watched == mainLbl9_ || watched == LSrRrArLmt;
  // Middle clicks on the main labels pass through.
  if (!mainLabel || mouse->button() == Qt::MiddleButton) return false;
  // While the labels are off, the first click only turns them on.
  if (!SrchLblShwSw) {
    labelsOn();
    done();
    return true;
  }
  const bool right = mouse->button() == Qt::RightButton;
  const qsizetype len = wholeLen();
  if (watched == mainLbl6_) {
    // A right click on Lbl6 resets the counts and the start to 1; a left click makes the caret the
    // base.
    if (right) {
      state.resetCounts();
      state.ChNCrPt = 1;
    } else {
      state.setBase(text_.wholeCursor() + 1, len);
    }
  } else if (watched == mainLbl7_) {
    state.cycleArea();
  } else if (watched == mainLbl8_) {
    state.toggleCase();
  } else if (watched == mainLbl9_) {
    state.RplcON = state.RplcON == ReplaceMode::On ? ReplaceMode::Off : ReplaceMode::On;
  } else if (right) {
    state.unfixRearLimit(len);
  } else {
    state.fixRearLimit(text_.wholeCursor() + 1, len);
  }
  showState();
  done();
  return true;
}

}  // namespace zepta
