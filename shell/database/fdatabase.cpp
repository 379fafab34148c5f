/*
 * Gives a database session a main window: the DatabaseSession does the work, and FDtBs builds the
 * widgets, turns menu choices, combo boxes, the command box and a hidden prompt box into session
 * calls, and redraws labels, lists and the grid from the session's signals. Most menu items put
 * the session in a Mode, to be finished in the command box; others open the prompt box in a
 * PromptMode, and runPromptBox sends its text to the matching call. The grid's mouse and keys come
 * through one event filter. GridPlayback and RoundTrip, built on the same session and workbench,
 * run the round trip down a grid column.
 */
#include "shell/database/fdatabase.h"

#include "base/canvas.h"
#include "database/gridcopy.h"
#include "shell/database/benchhost.h"
#include "shell/database/roundtrip.h"
#include "shell/workbench/workbench.h"

#include <QActionGroup>
#include <QApplication>
#include <QBrush>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSqlQueryModel>
#include <QStatusBar>
#include <QTableView>

#include <climits>

namespace zepta {

namespace {

// Colour 14 of the 16-colour palette: the error message's background.
const char kErrorStyle[] = "background-color: #FFFF00";

// Pairs a prompt mode with the text told to the user when the prompt box opens for it.
struct PromptRow {
  FDtBs::PromptMode mode;
  const char* prompt;
};

// setPromptMode scans this table for the mode; a mode with no row, such as None, tells nothing.
const PromptRow kPrompts[] = {
    {FDtBs::PromptMode::CsvAddFront, "MostFront  ColumnName＋EnterKey"},
    {FDtBs::PromptMode::CsvAddRear, "MostRear  ColumnName＋EnterKey"},
    {FDtBs::PromptMode::CsvDeleteFront, "MostFront  ColumnName＋EnterKey"},
    {FDtBs::PromptMode::CsvDeleteRear, "MostRear  ColumnName＋EnterKey"},
    {FDtBs::PromptMode::JoinColumns, "StartRow, EndRow, ColumnNo1, ColumnNo2, ColumnNo3…, RecordColumn ＋ EnterKey"},
    {FDtBs::PromptMode::CountEqual, "StartRow, EndRow, ColumnNo, 記録Column ＋ EnterKey"},
    {FDtBs::PromptMode::ColumnWidth, "Column幅＋EnterKey"},
    {FDtBs::PromptMode::RoundTrip, kRoundTripPrompt},
};

// A middle-button drag scrolls the grid ten rows for any vertical move and
// a column for a sideways move of more than this.
constexpr int kDragRows = 10, kDragColumnPixels = 4;

// Work of the window's own that may be refused: the session tells it.
template <typename F>
void guarded(DatabaseSession& session, F&& work) {
  // A DbError thrown inside work becomes the session's reported message instead of leaving the Qt
  // slot; any other exception passes through.
  try {
    work();
  } catch (const DbError& e) {
    session.report(e.message);
  }
}

}  // namespace

// session_ is built on *host_, so host_ must already hold its BenchHost when session_ is made.
FDtBs::FDtBs(Workbench& bench, QWidget* parent)
    : QMainWindow(parent),
      bench_(bench),
      host_(std::make_unique<BenchHost>(bench)),
      session_(std::make_unique<DatabaseSession>(*host_)) {
  setWindowTitle(QStringLiteral("DataBase"));
  auto* central = new QWidget(this);
  auto* grid = new QGridLayout(central);
  LMssg1_ = new QLabel(QStringLiteral("XTbl  XFld  XRcr  R(FNmb)  FNmb  RNmb  XB"), central);
  LMssg2_ = new QLabel(central);
  LMssg3_ = new QLabel(QStringLiteral("KyTbl  PKyFld  FKyFld  ChckFld"), central);
  LDBSrch_ = new QLabel(central);
  CmbTblVw_ = new QComboBox(central);
  CmbFldVw_ = new QComboBox(central);
  CmbSrch_ = new QComboBox(central);
  // NoInsert keeps Qt from adding typed text to the list on Enter; the list comes only from
  // history_, through fillHistory.
  CmbSrch_->setEditable(true);
  CmbSrch_->setInsertPolicy(QComboBox::NoInsert);
  TInputDtBs_ = new QLineEdit(central);
  // The prompt box starts hidden; gridLeftClick reads its being shown as "a prompt is open".
  TInputDtBs_->hide();
  DBGrd_ = new QTableView(central);
  // The grid shows the session's own model and selection model, so the session's selection text
  // and the grid's selection are one and the same.
  DBGrd_->setModel(&session_->records());
  DBGrd_->setSelectionModel(&session_->selection());
  // Column widths go down to 10 twips, below the header's usual minimum.
  DBGrd_->horizontalHeader()->setMinimumSectionSize(1);
  grid->addWidget(new QLabel(QStringLiteral(" Table (&1)"), central), 0, 0);
  grid->addWidget(CmbTblVw_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Field (&2)"), central), 0, 2);
  grid->addWidget(CmbFldVw_, 0, 3);
  grid->addWidget(LDBSrch_, 1, 0);
  grid->addWidget(CmbSrch_, 1, 1, 1, 3);
  grid->addWidget(LMssg1_, 2, 0, 1, 4);
  grid->addWidget(LMssg2_, 3, 0, 1, 4);
  grid->addWidget(LMssg3_, 4, 0, 1, 4);
  grid->addWidget(TInputDtBs_, 5, 0, 1, 4);
  grid->addWidget(DBGrd_, 6, 0, 1, 4);
  setCentralWidget(central);
  // The dialogs are reached through these replaceable members and never called directly, so tests
  // can give their own answers.
  chooseFile = [this] {
    return QFileDialog::getOpenFileName(this, QString(), bench_.working.DtBDr,
                                        QStringLiteral("All( *.* ) (*);;MDB, XLS, DBF, CSV, TXT (*.mdb *.xls *.dbf *.csv *.txt *.db)"));
  };
  chooseDsnFile = [this] {
    return QFileDialog::getOpenFileName(this, QString(), bench_.working.DtBDr, QStringLiteral("DSN (*.dsn);;All( *.* ) (*)"));
  };
  askDBase = [this] {
    return QMessageBox::question(this, windowTitle(), QStringLiteral("dBaseならYes,FoxProならNo")) == QMessageBox::Yes;
  };
  confirmPaste = [this] {
    return QMessageBox::question(this, windowTitle(), QStringLiteral(" & FileRecord"),
                                 QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
  };
  // The session asks through the window's questions, which tests replace.
  session_->askDBase = [this] { return askDBase(); };
  session_->confirmPaste = [this] { return confirmPaste(); };
  // "#DBSet" in a program applies the new string here too.
  if (const SettingNames::Text* previous = bench_.engine.settingNames.text(QStringLiteral("DBSet"))) {
    bench_.engine.settingNames.addText(QStringLiteral("DBSet"), [this, set = *previous](const QString& value) {
      set(value);
      applySettings();
    });
  }
  // activated fires only on a user's choice, so the refills in showTables and showFields, which
  // use setCurrentText, never reopen a table or field.
  connect(CmbTblVw_, &QComboBox::activated, this, [this] { openTable(CmbTblVw_->currentText()); });
  connect(CmbFldVw_, &QComboBox::activated, this, [this] { openField(CmbFldVw_->currentText()); });
  connect(CmbSrch_->lineEdit(), &QLineEdit::returnPressed, this, &FDtBs::runCommandBox);
  connect(TInputDtBs_, &QLineEdit::returnPressed, this, &FDtBs::runPromptBox);
  // The viewport gets the grid's mouse events, the view its keys, and the prompt box's keys feed
  // promptKey.
  DBGrd_->viewport()->installEventFilter(this);
  DBGrd_->installEventFilter(this);
  TInputDtBs_->installEventFilter(this);
  // playback_ must exist before roundTrip_, which is built on it.
  playback_ = std::make_unique<GridPlayback>(*session_, bench_);
  playback_->labelsChanged = [this] { emit mainLabelsChanged(); };
  roundTrip_ = std::make_unique<zepta::RoundTrip>(*playback_, bench_.engine);
  // A failed round trip shows its text both as the session's message and on the label Lbl2 through
  // the playback.
  roundTrip_->failed = [this](const QString& text) {
    session_->report(text);
    playback_->setLabel(Lbl2, text);
  };
  // Signals are connected before setMode and applySettings so that the mode caption and messages
  // they cause already reach the labels.
  observeSession();
  buildMenus();
  setMode(Mode::CharacterSearch);
  applySettings();
}

// The grid lets go of the session's records before the session goes.
FDtBs::~FDtBs() { DBGrd_->setModel(nullptr); }

// The window follows what the session shows.
void FDtBs::observeSession() {
  // Each session signal refreshes one widget; none of these handlers calls back into the session
  // to change it.
  DatabaseSession* s = session_.get();
  connect(s, &DatabaseSession::countsChanged, this, [this] { LMssg1_->setText(session_->counts()); });
  connect(s, &DatabaseSession::messageChanged, this, &FDtBs::showMessage);
  connect(s, &DatabaseSession::noteChanged, this, [this] { LMssg3_->setText(session_->note()); });
  connect(s, &DatabaseSession::tablesChanged, this, &FDtBs::showTables);
  connect(s, &DatabaseSession::fieldsChanged, this, &FDtBs::showFields);
  connect(s, &DatabaseSession::recordsShown, this, &FDtBs::showRecords);
  connect(s, &DatabaseSession::modeChanged, this, [this] { LDBSrch_->setText(ModeCaption(session_->mode())); });
  // Text the session proposes replaces what is in the command box, without running it.
  connect(s, &DatabaseSession::commandTextProposed, CmbSrch_, &QComboBox::setEditText);
  connect(s, &DatabaseSession::connected, this, [this](const QString& text) { statusBar()->showMessage(text); });
  connect(s, &DatabaseSession::settingsChanged, this, &FDtBs::markSettings);
  connect(s, &DatabaseSession::dataFileShown, this, &FDtBs::dataFileShown);
}

// A refusal in the error colour.
void FDtBs::showMessage() {
  // Only an error message gets the error background; any other clears the style sheet.
  const SessionMessage& m = session_->message();
  LMssg2_->setStyleSheet(m.error ? QLatin1String(kErrorStyle) : QString());
  LMssg2_->setText(m.text);
}

void FDtBs::showTables() {
  CmbTblVw_->clear();
  CmbTblVw_->addItems(session_->tableNames());
  // After clear and addItems the first name is current; for this non-editable box setCurrentText
  // changes it only when the session's table is among the names.
  if (!session_->tableNames().isEmpty()) CmbTblVw_->setCurrentText(session_->table());
}

// A new list stands on "*", every field.
void FDtBs::showFields() {
  CmbFldVw_->clear();
  CmbFldVw_->addItems(session_->fieldChoices());
  // A field list is always shown standing on "*", whatever field was open before.
  if (!session_->fieldChoices().isEmpty()) CmbFldVw_->setCurrentText(QStringLiteral("*"));
}

// The record key's columns stay hidden.
void FDtBs::showRecords() {
  // The first keyColumns columns are hidden and the rest shown: with 2 key columns and 5 columns,
  // 0 and 1 are hidden and 2 to 4 shown.
  for (int c = 0; c < session_->records().columnCount(); ++c) DBGrd_->setColumnHidden(c, c < session_->keyColumns());
}

// Every menu item is a row of this table; menus appear on the bar in the order their names first
// occur in it.
void FDtBs::buildMenus() {
  struct Item {
    const char* menu;
    const char* caption;
    QKeySequence keys;
    std::function<void()> action;
  };
  const Item items[] = {
      {"File (&F)", "DataFile Open  (&O)", QKeySequence(Qt::Key_F5), [this] { openFileDialog(); }},
      {"File (&F)", "Create DataFile   ( *.DB )  (&F)", QKeySequence(), [this] { setMode(Mode::FileMake); }},
      {"File (&F)", "Exit  (&X)", QKeySequence(), [this] { close(); }},
      {"Search (&S)", "Character Search  (&S)", QKeySequence(Qt::CTRL | Qt::Key_S), [this] { setMode(Mode::CharacterSearch); }},
      {"Search (&S)", "Field Search  (&F)", QKeySequence(Qt::CTRL | Qt::Key_F), [this] { setMode(Mode::FieldSearch); }},
      {"Search (&S)", "SQL (&Q)", QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { setMode(Mode::Sql); }},
      {"DSNFile (&N)", "Non Use  (&0)", QKeySequence(), [this] { setDsnFileUse(false); }},
      {"DSNFile (&N)", "Use  (&1)", QKeySequence(), [this] { setDsnFileUse(true); }},
      {"DSNFile (&N)", "DSNFile  Open  (&D)", QKeySequence(), [this] {
         const QString path = chooseDsnFile();
         if (!path.isEmpty()) openDsnFile(path);
       }},
      {"View (&V)", "DtTxtBox  (&T)", QKeySequence(Qt::Key_F7), [this] { showTextBox(true); }},
      {"View (&V)", "Diagram  (&G)", QKeySequence(Qt::Key_F8), [this] { showTextBox(false); }},
      {"View (&V)", "Most Front (&F)", QKeySequence(Qt::ALT | Qt::Key_Home), [this] { moveRecord(Move::First); }},
      {"View (&V)", "Back (&B)", QKeySequence(Qt::ALT | Qt::Key_Left), [this] { moveRecord(Move::Previous); }},
      {"View (&V)", "Next (&N)", QKeySequence(Qt::ALT | Qt::Key_Right), [this] { moveRecord(Move::Next); }},
      {"View (&V)", "Most Rear (&R)", QKeySequence(Qt::ALT | Qt::Key_End), [this] { moveRecord(Move::Last); }},
      {"View (&V)", "DataFile  RoundTrip Display  (&P)", QKeySequence(), [this] {
         TInputDtBs_->setText(QString::fromUtf8(kRoundTripDefault));
         setPromptMode(PromptMode::RoundTrip);
       }},
      {"Sort (&O)", "Sorting  (Record)  (&0)", QKeySequence(), [this] { sortRecords(Order::Record); }},
      {"Sort (&O)", "Sorting  (Ascend)  (&1)", QKeySequence(), [this] { sortRecords(Order::Ascending); }},
      {"Sort (&O)", "Sorting  (Descend)  (&2)", QKeySequence(), [this] { sortRecords(Order::Descending); }},
      {"Edit (&E)", "Record  Change (&E)", QKeySequence(Qt::CTRL | Qt::Key_E), [this] { setMode(Mode::RecordChange); }},
      {"Edit (&E)", "Row Add (&A)", QKeySequence(Qt::CTRL | Qt::Key_A), [this] { setMode(Mode::RowAdd); }},
      {"Edit (&E)", "Row  Delete (&D)", QKeySequence(Qt::CTRL | Qt::Key_D), [this] { setMode(Mode::RowDelete); }},
      {"Edit (&E)", "LongTextData  Change (&L) ", QKeySequence(Qt::CTRL | Qt::Key_L), [this] { setMode(Mode::LongTextChange); }},
      {"Edit (&E)", "BinaryData  Change (&B) ", QKeySequence(Qt::CTRL | Qt::Key_B), [this] { setMode(Mode::BinaryChange); }},
      {"Edit (&E)", "Column  Add (&P)", QKeySequence(Qt::CTRL | Qt::Key_P), [this] { setMode(Mode::ColumnAdd); }},
      {"Edit (&E)", "Column  Delete (&M)", QKeySequence(Qt::CTRL | Qt::Key_M), [this] { setMode(Mode::ColumnDelete); }},
      {"Edit (&E)", "N Row  Add (&N)", QKeySequence(Qt::CTRL | Qt::Key_N), [this] { setMode(Mode::NRowAdd); }},
      {"Table Edit (&T)", "Table  Add  (&A)", QKeySequence(), [this] { setMode(Mode::TableAdd); }},
      {"Table Edit (&T)", "MainKey  Set  (&P)", QKeySequence(), [this] { setMode(Mode::MainKeySet); }},
      {"Table Edit (&T)", "OuterKey  Set (&F)", QKeySequence(), [this] { setMode(Mode::OuterKeySet); }},
      {"Table Edit (&T)", "MainKey  Release  (&Z)", QKeySequence(), [this] { setMode(Mode::MainKeyCancel); }},
      {"Table Edit (&T)", "OuterKey  Release  (&X)", QKeySequence(), [this] { setMode(Mode::OuterKeyCancel); }},
      {"Table Edit (&T)", "CHECK  Release  (&K)", QKeySequence(), [this] { setMode(Mode::CheckCancel); }},
      {"Table Edit (&T)", "VIEW  Delete  (&V)", QKeySequence(), [this] { setMode(Mode::ViewDelete); }},
      {"Table Edit (&T)", "Table  Delete (&D)", QKeySequence(), [this] { setMode(Mode::TableDelete); }},
      {"Table Edit (&T)", "MDB File     Copy to Table  (&M)", QKeySequence(), [this] { setMode(Mode::MdbCopy); }},
      {"Table Edit (&T)", "Text File      Copy to Table  (&T)", QKeySequence(), [this] { setMode(Mode::TextCopy); }},
      {"Table Edit (&T)", "EXCEL File   Copy to Table  (&E)", QKeySequence(), [this] { setMode(Mode::ExcelCopy); }},
      {"Copy (&C)", "Diagram Data   Copy to ClpBrd  (&C)        Ctrl+C", QKeySequence(Qt::CTRL | Qt::Key_C), [this] { copyToClipboard(); }},
      {"Copy (&C)", "Diagram Data   Copy to TxtM1  (&C)   Ctrl+Shift+C", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), [this] { copyToMemory(false); }},
      {"Copy (&C)", "ClpBrd Data   Copy to Diagram  (&V)                 Ctrl+V", QKeySequence(Qt::CTRL | Qt::Key_V), [this] { pasteIntoGrid(false); }},
      {"Copy (&C)", "TxtM1 Data   Copy to Diagram  (&V)   Ctrl+Shift+V", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V), [this] { pasteIntoGrid(true); }},
      {"Copy (&C)", "Diagram Data   Add  to  TxtM1  (&P)   Ctrl+Shift+P", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), [this] { copyToMemory(true); }},
      {"Copy (&C)", "TxtM1 Data   Change( CSV Type )  (&S)", QKeySequence(), [this] { changeMemoryForm(true); }},
      {"Copy (&C)", "TxtM1 Data   Change( Diagram Type )  (&G)", QKeySequence(), [this] { changeMemoryForm(false); }},
      {"Copy (&C)", "ClpBrd Data   Record to List  (&K)", QKeySequence(Qt::SHIFT | Qt::Key_F5), [this] { historyList(HistoryAction::TakeClipboard); }},
      {"Copy (&C)", "List   Copy to ClpBrd  (&C)", QKeySequence(Qt::SHIFT | Qt::Key_F6), [this] { historyList(HistoryAction::CopyToClipboard); }},
      {"Copy (&C)", "List  Delete (&D)", QKeySequence(Qt::SHIFT | Qt::Key_F9), [this] { historyList(HistoryAction::Clear); }},
      {"Copy (&C)", "Diagram Select Data  Save to CSVFile (&S)", QKeySequence(Qt::Key_F6), [this] {
         const QString path = QFileDialog::getSaveFileName(this, QString(), bench_.working.DtBDr, QStringLiteral("CSV (*.csv)"));
         if (!path.isEmpty()) saveSelectionCsv(path);
       }},
      {"Column (&L)", "Diagram Column Width  [ Each Se t]   ( Ctrl+Space )", QKeySequence(Qt::CTRL | Qt::Key_Space), [this] { setPromptMode(PromptMode::ColumnWidth); }},
      {"Column (&L)", "Diagram Column Width  [ Last Row Data  All Set ]  ( Ctr+G )", QKeySequence(Qt::CTRL | Qt::Key_G), [this] { setWidthsFromLastRow(); }},
      {"Column (&L)", "CSVFile Column  Add to MostFront", QKeySequence(Qt::Key_F11), [this] { setPromptMode(PromptMode::CsvAddFront); }},
      {"Column (&L)", "CSVFile Column  Add to MostRear", QKeySequence(Qt::Key_F12), [this] { setPromptMode(PromptMode::CsvAddRear); }},
      {"Column (&L)", "CSVFile  Delete to MostFront Column(NonData)", QKeySequence(Qt::SHIFT | Qt::Key_F11), [this] { setPromptMode(PromptMode::CsvDeleteFront); }},
      {"Column (&L)", "CSVFile  Delete to MostRear  Column(NonData)", QKeySequence(Qt::SHIFT | Qt::Key_F12), [this] { setPromptMode(PromptMode::CsvDeleteRear); }},
      {"Column (&L)", "EachRow ColumnData Joint   Record to Distinct Column  (&J)", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T), [this] { setPromptMode(PromptMode::JoinColumns); }},
      {"Column (&L)", "Column  Inner SameData Number  Record to Distinct Column  (&S)", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), [this] { setPromptMode(PromptMode::CountEqual); }},
  };
  // The map only finds a menu already made for a name; the bar's order comes from the table, not
  // from the map's sorting.
  std::map<QString, QMenu*> menus;
  for (const Item& item : items) {
    // The reference into the map lets the first item of a menu create it and later items reuse it.
    QMenu*& menu = menus[QString::fromUtf8(item.menu)];
    if (!menu) menu = menuBar()->addMenu(QString::fromUtf8(item.menu));
    QAction* a = menu->addAction(QString::fromUtf8(item.caption));
    // An empty QKeySequence leaves the action without a shortcut.
    a->setShortcut(item.keys);
    connect(a, &QAction::triggered, this, item.action);
  }
  // Built last, so "Setting" is the rightmost menu.
  buildSettingMenus();
}


// The session reads its settings from the workbench's DBSet string, so this runs at start and
// again after every "#DBSet".
void FDtBs::applySettings() { session_->applySettings(bench_.working.DBSet); }

void FDtBs::keyPressEvent(QKeyEvent* event) {
  // F2 alone hides the window rather than closing it, so closeEvent does not run and a round trip
  // goes on; the parent window takes the focus.
  if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
    hide();
    if (parentWidget()) parentWidget()->activateWindow();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

// A round trip through the grid's files ends with the window.
void FDtBs::closeEvent(QCloseEvent* event) {
  // Ends any round trip before the window closes.
  roundTrip_->end();
  QMainWindow::closeEvent(event);
}

void FDtBs::openFileDialog() {
  const QString path = chooseFile();
  if (!path.isEmpty()) openFile(path);
}

void FDtBs::setDsnFileUse(bool on) { session_->setDsnFileUse(on); }
// A DSN file is opened as an ODBC connection string with the server kind, through the same
// openFile as data files.
void FDtBs::openDsnFile(const QString& path) { openFile(QStringLiteral("odbc:FILEDSN=") + path, kKindServer); }
void FDtBs::openFile(const QString& path, int kind) { session_->openFile(path, kind); }
void FDtBs::closeConnection() { session_->closeConnection(); }
void FDtBs::openTable(const QString& table) { session_->openTable(table); }
void FDtBs::openField(const QString& field) { session_->openField(field); }
// Both settings go through chooseSetting with a pointer to the DbSettings member, the same call
// the Setting menu makes.
void FDtBs::setChangesAllowed(bool on) { session_->chooseSetting(&DbSettings::changesAllowed, on); }
void FDtBs::setClientCursor(bool on) { session_->chooseSetting(&DbSettings::clientCursor, on); }

void FDtBs::showTextBox(bool on) {
  // The grid is hidden while the text box is shown; the column-width commands refuse a hidden
  // grid.
  DBGrd_->setVisible(!on);
  session_->showTextBox(on);
}

void FDtBs::setMode(Mode mode) {
  // A mode is finished in the command box, so it takes the focus and the session gets whatever
  // text it holds now.
  CmbSrch_->setFocus();
  session_->setMode(mode, CmbSrch_->currentText());
}

void FDtBs::runCommandBox() {
  const QString text = CmbSrch_->currentText();
  // The command enters the history before it runs, so a refused command can still be chosen again
  // from the list.
  rememberCommand(text);
  session_->runCommand(text);
}

void FDtBs::rememberCommand(const QString& text) {
  // A single space is never remembered.
  if (text == QLatin1String(" ")) return;
  history_.add(text);
  fillHistory();
}

// The box's list from the history; the typed text stays.
void FDtBs::fillHistory() {
  // clear() empties an editable box's text too, so the typed text is saved and put back after the
  // list is refilled.
  const QString current = CmbSrch_->currentText();
  CmbSrch_->clear();
  CmbSrch_->addItems(history_.entries());
  CmbSrch_->setEditText(current);
}

// Clipboard lines are taken as the grid writes rows: each ends at a CR.
void FDtBs::historyList(HistoryAction action) {
  // Rows taken from the clipboard are split at CR, as the grid ends its rows; the result counts
  // the entries taken.
  const int taken = RunHistoryAction(action, history_, bench_.engine.view(), SearchHistory::LineEnd::Cr);
  fillHistory();
  switch (action) {
    case HistoryAction::TakeClipboard:
      if (taken > 0)
        session_->tell(QString::number(history_.entries().size()) + QStringLiteral("Item Record    ( ItemNumber <= 150 )"));
      return;
    case HistoryAction::CopyToClipboard:
      if (!history_.entries().isEmpty()) session_->tell(QStringLiteral("List Data   Copy to Clipboard"));
      return;
    case HistoryAction::Clear: return session_->tell(QStringLiteral("SearchList  Delete"));
  }
}

void FDtBs::setPromptMode(PromptMode mode) {
  // prompt_ decides what runPromptBox does with the next Enter.
  prompt_ = mode;
  for (const PromptRow& r : kPrompts)
    if (r.mode == mode) session_->tell(QString::fromUtf8(r.prompt));
  TInputDtBs_->show();
  // Selecting all lets new typing replace the last input.
  TInputDtBs_->selectAll();
  TInputDtBs_->setFocus();
}

// The box goes when its work is done; a refusal keeps it for another try.
void FDtBs::runPromptBox() {
  const QString input = TInputDtBs_->text();
  // Enter on an empty box does nothing and the box stays.
  if (input.isEmpty()) return;
  TInputDtBs_->selectAll();
  using End = Source::ColumnEnd;
  using C = DatabaseSession::Computation;
  bool done = false;
  switch (prompt_) {
    // These two return at once: the column-width box never hides, so several widths can be set in
    // a row, and startRoundTrip hides the box itself once its checks pass.
    case PromptMode::ColumnWidth: return setColumnWidths(input);
    case PromptMode::RoundTrip: return startRoundTrip();
    case PromptMode::CsvAddFront: done = session_->csvColumn(true, End::Front, input); break;
    case PromptMode::CsvAddRear: done = session_->csvColumn(true, End::Rear, input); break;
    case PromptMode::CsvDeleteFront: done = session_->csvColumn(false, End::Front, input); break;
    case PromptMode::CsvDeleteRear: done = session_->csvColumn(false, End::Rear, input); break;
    case PromptMode::JoinColumns: done = session_->computeColumn(C::JoinColumns, input); break;
    case PromptMode::CountEqual: done = session_->computeColumn(C::CountEqual, input); break;
    case PromptMode::None:
      // With no prompt chosen, Enter only checks that a table is open and closes the box if it is.
      done = session_->source() && !session_->table().isEmpty();
      if (!done) session_->report(QStringLiteral("DataBase  No Open"));
      break;
  }
  if (done) TInputDtBs_->hide();
}

// One factor sets the current column; a "/" list the columns from the
// first on.
void FDtBs::setColumnWidths(const QString& factors) {
  guarded(*session_, [&] {
    const int keys = session_->keyColumns(), columns = model()->columnCount();
    // Refused when the grid is hidden or shows no column besides the hidden key columns.
    if (!DBGrd_->isVisible() || columns <= keys) throw DbError{QStringLiteral("Diagram  None Display")};
    // The division below by kTwipsPerPixel turns each width into pixels for the view.
    const std::vector<int> widths = ColumnWidths(factors, session_->settings().columnWidth);
    const bool list = factors.contains(u'/');
    // The current column is never below the first shown one, so a hidden key column is never
    // sized.
    const int current = std::max(DBGrd_->currentIndex().column(), keys);
    for (size_t i = 0; i < widths.size(); ++i) {
      // With keys 2 and "a/b/c", the widths go to columns 2, 3 and 4; without a "/", every width
      // goes to the current column.
      const int column = list ? keys + static_cast<int>(i) : current;
      // Widths past the last column are dropped: keys 2, 4 columns and three widths set only
      // columns 2 and 3.
      if (column >= columns) break;
      DBGrd_->setColumnWidth(column, static_cast<int>(std::lround(widths[i] / kTwipsPerPixel)));
    }
  });
}

void FDtBs::setWidthsFromLastRow() {
  QSqlQueryModel* records = model();
  if (!DBGrd_->isVisible() || records->rowCount() == 0) return session_->report(QStringLiteral("Diagram  None Display"));
  // Fetches every record so the model's last row is the table's last record and not the last one
  // fetched so far.
  session_->fetchTo(static_cast<int>(session_->recordCount()));
  const int last = records->rowCount() - 1;
  for (int c = session_->keyColumns(); c < records->columnCount(); ++c) {
    const QString text = CellText(records->data(records->index(last, c), Qt::EditRole));
    // The first shown cell of the last row holding a "/" is used as the width list; when none
    // does, nothing is changed or told.
    if (text.contains(u'/')) return setColumnWidths(text);
  }
}

void FDtBs::showCellFile(const QModelIndex& cell, bool outer) { session_->showCellFile(cell, outer); }

// The round trip from the selected cell down its column: the main window
// comes to the front and this window steps aside while it runs.
void FDtBs::startRoundTrip() {
  guarded(*session_, [&] {
    // Only one round trip may run at a time.
    if (roundTrip_->active()) throw DbError{QStringLiteral("RoundTrip  Process Now")};
    // Clears an earlier stop request so it cannot end the new run at once.
    bench_.engine.clearStopRequest();
    const RoundTripPlan plan = ParseRoundTrip(TInputDtBs_->text());
    const QModelIndex cell = DBGrd_->currentIndex();
    // The selected cell must lie in a shown column of an open source.
    if (!session_->source() || !cell.isValid() || cell.column() < session_->keyColumns())
      throw DbError{QStringLiteral("Cell  No Select")};
    // Grid rows count from 0 and the plan's rows from 1: a selected row index of 4 gives firstRow
    // 5, so the run starts below the selected cell.
    const int firstRow = cell.row() + 1;
    // The rows are fetched as the round trip reaches them.
    const int records = static_cast<int>(std::min<qint64>(session_->recordCount(), INT_MAX));
    // An endRow of 0 means to the last record; with firstRow 5 and endRow 3, lastRow 3 is refused
    // below.
    const int lastRow = plan.endRow == 0 ? records : std::min(plan.endRow, records);
    if (lastRow < firstRow) throw DbError{QStringLiteral("EndRow  Incorrect")};
    // The prompt box hides only once every check has passed, so a refusal leaves it for another
    // try.
    TInputDtBs_->hide();
    if (QWidget* main = parentWidget()) {
      if (main->isMinimized()) main->showNormal();
      main->raise();
      main->activateWindow();
    }
    showMinimized();
    // The playback works down the selected cell's column.
    playback_->setColumn(cell.column());
    roundTrip_->start(plan, firstRow, lastRow);
  });
}

void FDtBs::copyToClipboard() {
  const QString text = session_->selectionText();
  // An empty selection still sets the clipboard, to empty text, and the message says there was no
  // data.
  QApplication::clipboard()->setText(text);
  session_->tell(QStringLiteral("Diagram Data  Copy to Clipboard") + (text.isEmpty() ? QStringLiteral(" ( None Data )") : QString()));
}

void FDtBs::pasteIntoGrid(bool fromMemory) {
  if (fromMemory) session_->pasteFromMemory();
  else session_->pasteFromClipboard(QApplication::clipboard()->text());
}

bool FDtBs::eventFilter(QObject* watched, QEvent* event) {
  // Presses, double clicks and moves on the viewport go to gridMouse, whose result decides whether
  // the grid still gets them; releases pass through.
  if (watched == DBGrd_->viewport()) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove: return gridMouse(static_cast<QMouseEvent*>(event));
      default: break;
    }
  }
  if (watched == DBGrd_ && event->type() == QEvent::KeyPress) return gridKey(static_cast<QKeyEvent*>(event));
  // promptKey never takes the key, so the prompt box still receives it.
  if (watched == TInputDtBs_ && event->type() == QEvent::KeyPress) promptKey(static_cast<QKeyEvent*>(event));
  return QMainWindow::eventFilter(watched, event);
}

// The grid's mouse: a middle-button drag scrolls, a double click changes
// the record, Ctrl with a button shows the file named in the cell, the
// right button takes the cell's text into the command box.
bool FDtBs::gridMouse(QMouseEvent* event) {
  // The cell is invalid when the pointer is outside every cell.
  const QModelIndex cell = DBGrd_->indexAt(event->position().toPoint());
  if (event->type() == QEvent::MouseMove) {
    // A move without the middle button is left to the grid.
    if (!(event->buttons() & Qt::MiddleButton)) return false;
    const QPoint moved = event->position().toPoint() - dragFrom_;
    if (moved.y() != 0) {
      QScrollBar* bar = DBGrd_->verticalScrollBar();
      // Any vertical move, even one pixel, scrolls ten steps against it: dragging down by 1 pixel
      // lowers the bar by 10 single steps.
      bar->setValue(bar->value() + (moved.y() > 0 ? -kDragRows : kDragRows) * bar->singleStep());
    }
    // Sideways, only a move of more than 4 pixels scrolls, by one step.
    if (std::abs(moved.x()) > kDragColumnPixels) {
      QScrollBar* bar = DBGrd_->horizontalScrollBar();
      bar->setValue(bar->value() + (moved.x() > 0 ? -1 : 1) * bar->singleStep());
    }
    // The drag is measured from the last move, not from the press.
    dragFrom_ = event->position().toPoint();
    return true;
  }
  // A middle press or double click only records where a drag starts.
  if (event->button() == Qt::MiddleButton) {
    dragFrom_ = event->position().toPoint();
    return true;
  }
  if (event->type() == QEvent::MouseButtonDblClick && event->button() == Qt::LeftButton && cell.isValid()) {
    DBGrd_->setCurrentIndex(cell);
    setMode(Mode::RecordChange);
    return true;
  }
  // Ctrl with any button shows the cell's file; the right button asks for the outer one.
  if (event->modifiers() & Qt::ControlModifier) {
    DBGrd_->setCurrentIndex(cell);
    showCellFile(cell, event->button() == Qt::RightButton);
    return true;
  }
  // Shift and Alt left clicks go to the grid so it can extend the selection as usual.
  if (event->type() == QEvent::MouseButtonPress && event->button() == Qt::LeftButton &&
      !(event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier)))
    return gridLeftClick(cell);
  // Reached by a right press or double click without Ctrl.
  if (event->button() == Qt::RightButton && cell.isValid()) {
    DBGrd_->setCurrentIndex(cell);
    CmbSrch_->setEditText(CellText(model()->data(cell, Qt::EditRole)));
    CmbSrch_->setFocus();
    return true;
  }
  return false;
}

// The grid's keys: Enter changes the record, F4 opens the column's field.
bool FDtBs::gridKey(QKeyEvent* event) {
  // Keys with any modifier are left to the grid.
  if (event->modifiers() != Qt::NoModifier) return false;
  const QModelIndex cell = DBGrd_->currentIndex();
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: setMode(Mode::RecordChange); return true;
    case Qt::Key_F4:
      // F4 on no cell or on a key column is left to the grid.
      if (!cell.isValid() || cell.column() < session_->keyColumns()) return false;
      // setCurrentText does not fire activated, so the field is opened here explicitly.
      CmbFldVw_->setCurrentText(session_->columnField(cell.column()));
      openField(session_->columnField(cell.column()));
      return true;
    default: return false;
  }
}

// ---------------------------------------------------------------------------
// The "Data Change" and "Use Condition" menus: one submenu a setting, its
// choices exclusive and marked as the session's settings are.

namespace {

// name becomes the action's object name, by which markSettings finds it again.
struct SettingChoice {
  const char* name;
  const char* menu;
  const char* caption;
  bool DbSettings::*field;
  bool value;
};

// Two choices a setting, in one submenu, one true and one false.
const SettingChoice kSettingChoices[] = {
    {"DtBsVrN", "Data Change (&C)", "No   (&0)", &DbSettings::changesAllowed, false},
    {"DtBsVr", "Data Change (&C)", "Yes  (&1)", &DbSettings::changesAllowed, true},
    {"DBClnt", "Use Condition  (&U)", "Client  (&C)", &DbSettings::clientCursor, true},
    {"DBSrvr", "Use Condition  (&U)", "Server  (&S)", &DbSettings::clientCursor, false},
};

}  // namespace

void FDtBs::buildSettingMenus() {
  QMenu* setting = menuBar()->addMenu(QStringLiteral("Setting (&I)"));
  // One submenu a setting, its choices exclusive.
  std::map<QString, std::pair<QMenu*, QActionGroup*>> submenus;
  for (const SettingChoice& c : kSettingChoices) {
    // The structured binding refers into the map's entry, so the assignments below fill it for
    // later choices.
    auto& [sub, group] = submenus[QString::fromUtf8(c.menu)];
    if (!sub) {
      sub = setting->addMenu(QString::fromUtf8(c.menu));
      // A QActionGroup is exclusive by default, and the submenu owns it.
      group = new QActionGroup(sub);
    }
    QAction* a = sub->addAction(QString::fromUtf8(c.caption));
    a->setObjectName(QString::fromUtf8(c.name));
    a->setCheckable(true);
    group->addAction(a);
    // The lambda keeps its own copies of the member pointer and value.
    connect(a, &QAction::triggered, this, [this, field = c.field, value = c.value] { session_->chooseSetting(field, value); });
  }
  // Marks the choices once at start; after that, settingsChanged does it.
  markSettings();
}


// The check marks follow the settings.
void FDtBs::markSettings() {
  for (const SettingChoice& c : kSettingChoices)
    if (QAction* a = findChild<QAction*>(QString::fromUtf8(c.name))) a->setChecked(session_->settings().*c.field == c.value);
}

// ---------------------------------------------------------------------------
// The grid's left button and the prompt box's column mark. While the prompt
// box is shown, the clicked column is marked in its header and becomes the
// current column, which the column-width input then sets; the focus stays
// in the prompt box.

namespace {

// Colour 10 of the 16-colour palette.
const QColor kColumnMark(0x00, 0xFF, 0x00);

}  // namespace

bool FDtBs::gridLeftClick(const QModelIndex& cell) {
  // While the prompt box is shown, a left click marks a column instead of selecting.
  const bool prompting = !TInputDtBs_->isHidden();
  if (prompting && cell.isValid()) {
    DBGrd_->setCurrentIndex(cell);
    markColumn(cell.column());
    TInputDtBs_->setFocus();
  }
  checkOpened();
  // Returning true keeps the click from the grid, so the focus stays in the prompt box.
  return prompting;   // otherwise the grid selects as usual
}

// The lists name what the grid shows, or the click reports what is not open.
void FDtBs::checkOpened() {
  auto orName = [](const QComboBox* box, const QString& name) {
    // An empty box names the list itself, "Table" or "Field", in the message.
    return box->currentText().isEmpty() ? name : box->currentText();
  };
  const QString notOpen = QStringLiteral("   No Open ( EnterKey )");
  DatabaseSession& s = *session_;
  // Checks go from the source to the table list to the field list to the grid, and the first one
  // failing is the one reported.
  if (!s.source() || s.table().isEmpty()) return s.report(QStringLiteral("DataBase  No Open"));
  if (CmbTblVw_->currentText() != s.table()) return s.report(orName(CmbTblVw_, QStringLiteral("Table")) + notOpen);
  if (CmbFldVw_->currentText() != s.field()) return s.report(orName(CmbFldVw_, QStringLiteral("Field")) + notOpen);
  if (model()->columnCount() == 0) s.report(QStringLiteral("DataBase  No Open"));
}

// The previous mark gives way to the new one.
void FDtBs::markColumn(int column) {
  // The old mark is cleared only while its column still exists, since the model may have fewer
  // columns after a reload.
  if (markedColumn_ >= 0 && markedColumn_ < model()->columnCount())
    model()->setHeaderData(markedColumn_, Qt::Horizontal, QVariant(), Qt::BackgroundRole);
  markedColumn_ = column;
  // A column of -1 only clears the old mark.
  if (column >= 0) model()->setHeaderData(column, Qt::Horizontal, QBrush(kColumnMark), Qt::BackgroundRole);
}

// Ctrl in the column-width prompt moves the mark and the current column
// to the next column, from the last back to the first. Only the Ctrl key
// itself counts, so that Ctrl with another key moves once.
void FDtBs::promptKey(const QKeyEvent* event) {
  // Only the column-width prompt, and only a first press of Ctrl itself, not a held key's repeats.
  if (prompt_ != PromptMode::ColumnWidth || event->key() != Qt::Key_Control || event->isAutoRepeat()) return;
  const int first = session_->keyColumns(), count = model()->columnCount();
  if (count <= first) return;
  const QModelIndex cell = DBGrd_->currentIndex();
  // With no current cell, from is one before the first shown column, so next is the first shown
  // one.
  const int from = cell.isValid() ? cell.column() : first - 1;
  // With keys 1 and 4 columns: from 1 goes to 2, from 3 wraps to 1, and from key column 0 goes to
  // 1.
  const int next = from + 1 < count && from + 1 >= first ? from + 1 : first;
  // The row stays, or becomes 0 when no cell is current.
  DBGrd_->setCurrentIndex(model()->index(std::max(cell.row(), 0), next));
  markColumn(next);
}

}  // namespace zepta
