#include "shell/database/fdatabase.h"

#include "base/codepage.h"
#include "base/safefile.h"
#include "base/settings.h"
#include "database/csvtext.h"
#include "database/dberror.h"
#include "database/fieldtypes.h"
#include "database/gridcopy.h"
#include "database/structure.h"
#include "base/canvas.h"
#include "shell/database/roundtrip.h"
#include "shell/workbench/workbench.h"

#include <QActionGroup>
#include <QApplication>
#include <QBrush>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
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
#include <QSqlRecord>
#include <QStatusBar>
#include <QTableView>

#include <climits>
#include <optional>
#include <set>

namespace zepta {

namespace {

// Colour 14 of the 16-colour palette: the error message's background.
const char kErrorStyle[] = "background-color: #FFFF00";

struct ModeRow {
  FDtBs::Mode mode;
  const char* caption;
  const char* prompt;
};

const ModeRow kModes[] = {
    {FDtBs::Mode::CharacterSearch, "Character Search", "Character  ( OR( | )<14 ,  AND( ; )<14  )"},
    {FDtBs::Mode::FieldSearch, "Field Search", "ColumnNo. [ >,  <,  =,  >=,  <=,  <>,  I,  N,  B  or  'Character' ]"},
    {FDtBs::Mode::Sql, "SQL", "SQL Sentence"},
    {FDtBs::Mode::RecordChange, "RecordChange", "DataをChange"},
    {FDtBs::Mode::LongTextChange, "LongTextChange", "EnterKey"},
    {FDtBs::Mode::BinaryChange, "BinaryChange", "FieldName , Row(MainKeyColumn Position) , 0--3(BnryM)"},
    {FDtBs::Mode::RowAdd, "RowAdd", "Number or Character"},
    {FDtBs::Mode::RowDelete, "RowDelete", "EnterKey"},
    {FDtBs::Mode::ColumnAdd, "ColumnAdd", "Field Name , DataType"},
    {FDtBs::Mode::ColumnDelete, "ColumnDelete", "EnterKey"},
    {FDtBs::Mode::NRowAdd, "NRowAdd", "X , N"},
    {FDtBs::Mode::TableAdd, "TableAdd", "TableName （ColumnName1 DataType ， ColumnName2 DataType）"},
    {FDtBs::Mode::ViewDelete, "VIEW Delete", "EnterKey"},
    {FDtBs::Mode::TableDelete, "TableDelete", "EnterKey"},
    {FDtBs::Mode::MdbCopy, "MDB Copy", "Copy Destination Path(*.DB), NewTableName, Former Path, Former TableName"},
    {FDtBs::Mode::TextCopy, "Text Copy", "Copy Destination Path(*.DB), NewTableName, Text File Path"},
    {FDtBs::Mode::ExcelCopy, "Excel Copy", "Copy Destination Path(*.DB), NewTableName, Excel File Path, SheetName"},
    {FDtBs::Mode::MainKeySet, "MainKeySet", "MainKeyName"},
    {FDtBs::Mode::OuterKeySet, "OuterKeySet", "KeyName , OuterTableName , OuterFieldName"},
    {FDtBs::Mode::MainKeyCancel, "MainKeyCancel", "EnterKey"},
    {FDtBs::Mode::OuterKeyCancel, "OuterKeyCancel", "EnterKey"},
    {FDtBs::Mode::CheckCancel, "CHECKCancel", "EnterKey"},
    {FDtBs::Mode::FileMake, "File Make", "DataBaseFile Path"},
};

const ModeRow& rowOf(FDtBs::Mode mode) {
  for (const ModeRow& r : kModes)
    if (r.mode == mode) return r;
  return kModes[0];
}

struct PromptRow {
  FDtBs::PromptMode mode;
  const char* prompt;
};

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

// The kinds of files a grid cell may name, as FileKind gives them.
constexpr int kKindRtf = 2, kKindOtherText = 10, kKindBmp = -1, kKindJpg = -11, kKindGif = -12, kKindWav = -2,
              kKindAvi = -3, kKindWma = -21, kKindMpa = -22, kKindMp3 = -31, kKindMp4 = -32, kKindMpg = -33;

// How each kind is shown, inside the workbench and in outer display.
struct FileUseRow {
  int kind;
  std::optional<FDtBs::DataFileUse> inner, outer;
};

constexpr auto kText = FDtBs::DataFileUse::Text, kPicture = FDtBs::DataFileUse::Picture,
               kPlay = FDtBs::DataFileUse::Play, kOuterPlay = FDtBs::DataFileUse::OuterPlay;

const FileUseRow kFileUses[] = {
    {kKindText, kText, kText},         {kKindRtf, kText, kText},         {kKindOtherText, kText, kText},
    {kKindIni, kText, kText},          {kKindBmp, kPicture, kPicture},   {kKindJpg, kPicture, kPicture},
    {kKindGif, kPicture, kPicture},    {kKindWav, kPlay, kOuterPlay},    {kKindWma, kPlay, kOuterPlay},
    {kKindMpa, kPlay, kOuterPlay},     {kKindAvi, std::nullopt, kOuterPlay}, {kKindMp3, std::nullopt, kOuterPlay},
    {kKindMp4, std::nullopt, kOuterPlay}, {kKindMpg, std::nullopt, kOuterPlay},
};

std::optional<FDtBs::DataFileUse> dataFileUse(int kind, bool outer) {
  for (const FileUseRow& row : kFileUses)
    if (row.kind == kind) return outer ? row.outer : row.inner;
  return std::nullopt;
}

// A value typed for a field: numbers for numeric fields (empty is 0).
QVariant typedValue(const QString& text, int type) {
  if (!IsNumericType(type)) return text;
  if (text.trimmed().isEmpty()) return 0;
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  if (!ok) throw DbError{text + QStringLiteral("  Number  Incorrect")};
  return v;
}

}  // namespace

FDtBs::FDtBs(Workbench& bench, QWidget* parent) : QMainWindow(parent), bench_(bench) {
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
  CmbSrch_->setEditable(true);
  CmbSrch_->setInsertPolicy(QComboBox::NoInsert);
  TInputDtBs_ = new QLineEdit(central);
  TInputDtBs_->hide();
  DBGrd_ = new QTableView(central);
  model_ = new QSqlQueryModel(this);
  DBGrd_->setModel(model_);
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
  // "#DBSet" in a program applies the new string here too.
  if (const SettingNames::Text* previous = bench_.engine.settingNames.text(QStringLiteral("DBSet"))) {
    bench_.engine.settingNames.addText(QStringLiteral("DBSet"), [this, set = *previous](const QString& value) {
      set(value);
      applySettings();
    });
  }
  connect(CmbTblVw_, &QComboBox::activated, this, [this] { openTable(CmbTblVw_->currentText()); });
  connect(CmbFldVw_, &QComboBox::activated, this, [this] { openField(CmbFldVw_->currentText()); });
  connect(CmbSrch_->lineEdit(), &QLineEdit::returnPressed, this, &FDtBs::runCommandBox);
  connect(TInputDtBs_, &QLineEdit::returnPressed, this, &FDtBs::runPromptBox);
  DBGrd_->viewport()->installEventFilter(this);
  DBGrd_->installEventFilter(this);
  TInputDtBs_->installEventFilter(this);
  playback_ = std::make_unique<GridPlayback>(*this, bench_);
  roundTrip_ = std::make_unique<zepta::RoundTrip>(*playback_, bench_.engine.run.EscStpSw);
  roundTrip_->failed = [this](const QString& text) {
    report(text);
    playback_->setLabel(Lbl2, text);
  };
  buildMenus();
  setMode(Mode::CharacterSearch);
  applySettings();
}

FDtBs::~FDtBs() {
  // The model's query belongs to the source's connection: it goes first.
  model_->clear();
}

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
  std::map<QString, QMenu*> menus;
  for (const Item& item : items) {
    QMenu*& menu = menus[QString::fromUtf8(item.menu)];
    if (!menu) menu = menuBar()->addMenu(QString::fromUtf8(item.menu));
    QAction* a = menu->addAction(QString::fromUtf8(item.caption));
    a->setShortcut(item.keys);
    connect(a, &QAction::triggered, this, item.action);
  }
  buildSettingMenus();
}

void FDtBs::applySettings() {
  const DbSettings before = settings_;
  const std::optional<QString> problem = ApplyDBSet(bench_.working.DBSet, settings_);
  // The fields before a bad one are kept, so they may have changed too.
  if (settings_.changesAllowed != before.changesAllowed || settings_.clientCursor != before.clientCursor)
    closeConnection();
  markSettings();
  if (problem) return report(*problem);
  message(settings_.line());
}

void FDtBs::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
    hide();
    if (parentWidget()) parentWidget()->activateWindow();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

// A round trip through the grid's files ends with the window.
void FDtBs::closeEvent(QCloseEvent* event) {
  roundTrip_->end();
  QMainWindow::closeEvent(event);
}

void FDtBs::message(const QString& text) {
  LMssg2_->setStyleSheet(QString());
  LMssg2_->setText(text);
}

// The window's error reporter: the message in the error colour; the
// operation that raised it has changed nothing.
void FDtBs::report(const QString& text) {
  LMssg2_->setStyleSheet(QLatin1String(kErrorStyle));
  LMssg2_->setText(text);
}

template <typename F>
void FDtBs::guarded(F&& work) {
  try {
    work();
  } catch (const DbError& e) {
    report(e.message);
  }
}

void FDtBs::openFileDialog() {
  const QString path = chooseFile();
  if (!path.isEmpty()) openFile(path);
}

void FDtBs::setDsnFileUse(bool on) {
  settings_.useDsnFile = on;
  closeConnection();
  table_.clear();
  CmbTblVw_->clear();
  CmbFldVw_->clear();
  message(settings_.line());
}

void FDtBs::openDsnFile(const QString& path) { openFile(QStringLiteral("odbc:FILEDSN=") + path, kKindServer); }

void FDtBs::openFile(const QString& path, int kind) {
  guarded([&] {
    closeConnection();
    table_.clear();
    CmbTblVw_->clear();
    CmbFldVw_->clear();
    LMssg3_->setText(path);
    if (kind == 0 && FileKind(path) == kKindDbf) kind = askDBase() ? kKindDBase : kKindFoxPro;
    chosen_ = OpenRequest{path, kind, settings_.changesAllowed, bench_.working.DtBDr, settings_.useDsnFile};
    source_ = Source::Open(chosen_);
    statusBar()->showMessage(source_->connectionString());
    readTables();
  });
}

// The table list: into the table box and text memory 0; the table opened
// before is opened again while it is there, else the first.
void FDtBs::readTables() {
  const std::vector<TableInfo> tables = source_->tables();
  tableList_.clear();
  CmbTblVw_->clear();
  QString next = tables.empty() ? QString() : tables.front().name;
  for (const TableInfo& t : tables) {
    if (t.name == table_) next = t.name;
    CmbTblVw_->addItem(t.name);
    tableList_ += QStringLiteral("\r\n") + t.name + QStringLiteral("  (") + t.type + QLatin1Char(')');
  }
  LMssg1_->setText(QStringLiteral(" %1Tbl  ").arg(tables.size()));
  bench_.engine.mem.TxtMText[0] = tableList_;
  bench_.engine.mem.TxtMName[0] = QStringLiteral("M0Tbl.TXT");
  if (tables.empty()) return report(QStringLiteral("None Table"));
  CmbTblVw_->setCurrentText(next);
  openTable(next);
}

void FDtBs::openTable(const QString& table) {
  guarded([&] {
    reconnect();
    table_ = table;
    fields_ = source_->fields(table);
    CmbFldVw_->clear();
    QString shown;
    for (const FieldInfo& f : fields_) {
      CmbFldVw_->addItem(f.name);
      shown += QStringLiteral("\r\n%1(%2)   %3").arg(f.name).arg(f.size).arg(FieldTypeText(f.type));
    }
    CmbFldVw_->addItem(QStringLiteral("*"));
    CmbFldVw_->setCurrentText(QStringLiteral("*"));
    QStringList keyLines;
    for (const KeyInfo& k : source_->keys(table))
      keyLines << k.type + QStringLiteral("   T=") + k.table + QStringLiteral("  F=") + k.column + QStringLiteral("  K=") + k.name;
    LMssg3_->setText(keyLines.isEmpty() ? source_->path() : keyLines.front());
    bench_.engine.mem.TxtMText[0] = tableList_ + shown + (keyLines.isEmpty() ? QString() : QStringLiteral("\r\n") + keyLines.join(QStringLiteral("\r\n")));
    bench_.engine.mem.TxtMName[0] = QStringLiteral("M0Fld.TXT");
    if (fields_.empty()) throw DbError{QStringLiteral("None Field")};
    openField(QStringLiteral("*"));
  });
}

// "*" shows every record; a field shows the records where it is true.
void FDtBs::openField(const QString& field) {
  guarded([&] {
    if (!source_ || table_.isEmpty()) throw DbError{QStringLiteral("DataBase  No Open")};
    field_ = field;
    const Dialect& d = source_->dialect();
    Statement st{QStringLiteral("SELECT * FROM ") + d.name(table_), {}};
    if (field != QLatin1String("*")) st.sql += QStringLiteral(" WHERE ") + d.name(field);
    display(st, true);
  });
}

// Shows a statement's records; the grid fetches them as it scrolls.
void FDtBs::display(const Statement& st, bool keyed) {
  target_.reset();   // the records shown are others now
  shown_ = st;
  shownKeyed_ = keyed;
  const Statement shown = keyed ? source_->keyed(st, table_) : st;
  keyColumns_ = keyed && shown.sql != st.sql ? static_cast<int>(source_->recordKey(table_).size()) : 0;
  model_->setQuery(source_->select(shown, false));
  for (int c = 0; c < model_->columnCount(); ++c) DBGrd_->setColumnHidden(c, c < keyColumns_);
  showRecordCount(source_->count(st));
  if (recordCount_ == 0) message(QStringLiteral("None Record"));
  record_ = 1;
  if (textBox_) showRecordValue();
}

void FDtBs::sortRecords(Order order) {
  guarded([&] {
    // The server cursor never sorts: said first, open or not.
    if (!settings_.clientCursor) throw DbError{QStringLiteral("Client  Set")};
    if (!source_ || shown_.sql.isEmpty()) throw DbError{QStringLiteral("DataBase  No Open")};
    const Statement unsorted = shown_;
    const bool keyed = shownKeyed_;
    const QModelIndex cell = DBGrd_->currentIndex();
    const QString field = cell.isValid() && cell.column() >= keyColumns_ ? columnField(cell.column()) : field_;
    Statement sorted = unsorted;
    if (order != Order::Record) {
      if (field.isEmpty() || field == QLatin1String("*")) throw DbError{QStringLiteral("Field  No Select")};
      sorted.sql += QStringLiteral(" ORDER BY ") + source_->dialect().name(field) +
                    (order == Order::Descending ? QStringLiteral(" DESC") : QString());
    }
    display(sorted, keyed);
    shown_ = unsorted;
    DBGrd_->setCurrentIndex(model_->index(0, std::max(cell.column(), keyColumns_)));
  });
}

void FDtBs::showTextBox(bool on) {
  textBox_ = on;
  DBGrd_->setVisible(!on);
  bench_.data.setShown(on);
  record_ = 1;
  if (on) showRecordValue();
}

void FDtBs::moveRecord(Move move) {
  guarded([&] {
    if (!source_ || table_.isEmpty()) throw DbError{QStringLiteral("DataBase  No Open")};
    if (recordCount_ == 0) throw DbError{QStringLiteral("None Record")};
    const int last = static_cast<int>(recordCount_);
    switch (move) {
      case Move::First: record_ = 1; break;
      case Move::Previous: record_ = std::max(1, record_ - 1); break;
      case Move::Next: record_ = std::min(last, record_ + 1); break;
      case Move::Last: record_ = last; break;
    }
    showRecordValue();
  });
}

// The current record's value of the chosen field ("*": the first field)
// into the data text box, a long text into text memory 0 too.
void FDtBs::showRecordValue() {
  if (!source_ || fields_.empty() || recordCount_ == 0) return;
  auto chosen = std::find_if(fields_.begin(), fields_.end(), [this](const FieldInfo& x) { return x.name == field_; });
  const FieldInfo& f = chosen == fields_.end() ? fields_.front() : *chosen;
  fetchTo(record_);
  const QString value = CellText(model_->record(record_ - 1).value(f.name));
  const QString number = QString::number(record_);
  bench_.data.setDataText(value);
  bench_.data.setFileName(QStringLiteral("DB_") + f.name + number + QStringLiteral(".TXT"));
  bench_.engine.labels.set(Lbl2, number + QLatin1Char(' ') + f.name);
  if (IsLongTextType(f.type)) {
    bench_.engine.mem.TxtMText[0] = value;
    bench_.engine.mem.TxtMName[0] = f.name + number;
    message(QStringLiteral("TxtM0 ") + f.name + number + QStringLiteral(" Record"));
  }
}

void FDtBs::showRecordCount(qint64 count) {
  recordCount_ = count;
  LMssg1_->setText(QStringLiteral(" %1Tbl  %2Fld  %3Rcr   ")
                       .arg(CmbTblVw_->count())
                       .arg(fields_.size())
                       .arg(count));
}

void FDtBs::setMode(Mode mode) {
  mode_ = mode;
  target_.reset();
  LDBSrch_->setText(QString::fromUtf8(rowOf(mode).caption));
  message(QString::fromUtf8(rowOf(mode).prompt));
  if (mode == Mode::Sql && CmbSrch_->currentText().isEmpty() && !table_.isEmpty())
    CmbSrch_->setEditText(QStringLiteral("SELECT * FROM [") + table_ + QStringLiteral("] WHERE"));
  if (mode == Mode::FieldSearch && CmbSrch_->currentText().isEmpty()) CmbSrch_->setEditText(QStringLiteral("[]"));
  CmbSrch_->setFocus();
  guarded([&] { prepareEdit(); });
}

// The field an edit works on: the grid column's when a cell is selected,
// else the field list's ("*": none).
QString FDtBs::editField() const {
  const QModelIndex cell = DBGrd_->currentIndex();
  if (!textBox_ && cell.isValid() && cell.column() >= keyColumns_) return columnField(cell.column());
  return field_ == QLatin1String("*") ? QString() : field_;
}

// What an edit puts into the command box before its Enter: the column or
// table it would delete, the field in its prompt.
void FDtBs::prepareEdit() {
  const QString field = editField();
  switch (mode_) {
    case Mode::ColumnDelete:
      if (field.isEmpty()) throw DbError{QStringLiteral("Field  No Select")};
      return CmbSrch_->setEditText(field);
    case Mode::RecordChange:
    case Mode::LongTextChange:
    case Mode::RowAdd: return prepareRecordEdit();
    case Mode::NRowAdd:
      if (field.isEmpty()) return;
      return message(QStringLiteral("[ ") + field + QStringLiteral(" ]    ") + QString::fromUtf8(rowOf(mode_).prompt));
    case Mode::MainKeySet:
    case Mode::OuterKeySet:
    case Mode::MainKeyCancel:
    case Mode::OuterKeyCancel:
    case Mode::CheckCancel: return prepareKeyEdit(field);
    case Mode::ViewDelete:
    case Mode::TableDelete: {
      if (!source_ || table_.isEmpty()) return;
      const QString wanted = mode_ == Mode::ViewDelete ? QStringLiteral("VIEW") : QStringLiteral("TABLE");
      for (const TableInfo& t : source_->tables()) {
        if (t.name != table_) continue;
        if (t.type != wanted)
          throw DbError{(mode_ == Mode::ViewDelete ? QStringLiteral("None VIEW  (") : QStringLiteral("None Table  (")) +
                        t.type + QLatin1Char(')')};
        return CmbSrch_->setEditText(t.name);
      }
      return;
    }
    default: return;
  }
}

void FDtBs::rememberCommand(const QString& text) {
  if (text == QLatin1String(" ")) return;
  history_.add(text);
  fillHistory();
}

// The box's list from the history; the typed text stays.
void FDtBs::fillHistory() {
  const QString current = CmbSrch_->currentText();
  CmbSrch_->clear();
  CmbSrch_->addItems(history_.entries());
  CmbSrch_->setEditText(current);
}

// Clipboard lines are taken as the grid writes rows: each ends at a CR.
void FDtBs::historyList(HistoryAction action) {
  const int taken = RunHistoryAction(action, history_, bench_.engine.view(), SearchHistory::LineEnd::Cr);
  fillHistory();
  switch (action) {
    case HistoryAction::TakeClipboard:
      if (taken > 0)
        message(QString::number(history_.entries().size()) + QStringLiteral("Item Record    ( ItemNumber <= 150 )"));
      return;
    case HistoryAction::CopyToClipboard:
      if (!history_.entries().isEmpty()) message(QStringLiteral("List Data   Copy to Clipboard"));
      return;
    case HistoryAction::Clear: return message(QStringLiteral("SearchList  Delete"));
  }
}

void FDtBs::runCommandBox() {
  const QString text = CmbSrch_->currentText();
  rememberCommand(text);
  guarded([&] {
    if (mode_ == Mode::FileMake) return makeFile();
    if (!source_ || table_.isEmpty()) throw DbError{QStringLiteral("DataBase  No Open")};
    switch (mode_) {
      case Mode::CharacterSearch:
      case Mode::FieldSearch: return search();
      case Mode::Sql: return runSql();
      case Mode::RecordChange:
      case Mode::LongTextChange:
      case Mode::RowAdd:
      case Mode::RowDelete: return editRecords();
      case Mode::BinaryChange: return binaryChange();
      case Mode::MdbCopy:
      case Mode::TextCopy:
      case Mode::ExcelCopy: return copyTable();
      default: return structureEdit();
    }
  });
}

void FDtBs::search() {
  const QString input = CmbSrch_->currentText();
  if (input.isEmpty()) throw DbError{QStringLiteral("None Character")};
  std::vector<SearchField> fields;
  int chosen = -1;
  for (const FieldInfo& f : fields_) {
    if (f.name == field_) chosen = static_cast<int>(fields.size());
    fields.push_back({f.name, f.type});
  }
  const SearchSymbols symbols{settings_.andSymbol, settings_.orSymbol, settings_.notSymbol};
  const Dialect& d = source_->dialect();
  display(mode_ == Mode::FieldSearch ? FieldSearch(d, table_, fields, input, symbols)
                                  : CharacterSearch(d, table_, fields, chosen, input, symbols),
       true);
  LMssg1_->setText(LMssg1_->text() + QStringLiteral("%1R( %2R)").arg(recordCount_).arg(model_->rowCount()));
}

// A statement as typed: a query shows its result, anything else its count
// of changed records and the table again.
void FDtBs::runSql() {
  const QString sql = CmbSrch_->currentText();
  if (sql.trimmed().isEmpty()) throw DbError{QStringLiteral("None Character")};
  model_->clear();
  QSqlQuery q = source_->execute(sql, false);
  if (q.isSelect()) {
    keyColumns_ = 0;
    shown_ = Statement();
    model_->setQuery(std::move(q));
    for (int c = 0; c < model_->columnCount(); ++c) DBGrd_->setColumnHidden(c, false);
    return message(QStringLiteral("SQL  Exct"));
  }
  const int changed = q.numRowsAffected();
  readTables();
  message(QStringLiteral("SQL  Exct  %1Row").arg(changed));
}

QVariantList FDtBs::keyOf(int row) const {
  QVariantList key;
  const QSqlRecord r = model_->record(row);
  for (int i = 0; i < keyColumns_; ++i) key << r.value(i);
  return key;
}

QString FDtBs::columnField(int column) const {
  return column >= keyColumns_ ? model_->record().fieldName(column) : QString();
}

void FDtBs::requireChanges() const {
  if (!source_->changeable())
    throw DbError{source_->kind() && !KindRow(source_->kind()).writable ? QStringLiteral("Data   No Change File")
                                                                         : QStringLiteral("DataChange Set")};
}

// A record edit names its record and field when it is chosen: a change
// starts from the value it changes (a long text over the box's length
// leaves the box empty), a row add names the field it fills.
void FDtBs::prepareRecordEdit() {
  if (!source_ || table_.isEmpty()) throw DbError{QStringLiteral("DataBase  No Open")};
  requireChanges();
  if (fields_.empty()) throw DbError{QStringLiteral("None Field")};
  const QModelIndex cell = DBGrd_->currentIndex();
  const bool inGrid = !textBox_ && cell.isValid() && cell.column() >= keyColumns_;
  EditTarget t;
  t.field = editField();
  if (mode_ == Mode::RowAdd && t.field.isEmpty()) t.field = fields_.front().name;
  for (const FieldInfo& f : fields_)
    if (f.name == t.field) t.type = f.type;
  if (mode_ != Mode::RowAdd) {
    if (recordCount_ == 0) throw DbError{QStringLiteral("None Record")};
    if (keyColumns_ == 0 || t.field.isEmpty() || (!textBox_ && !inGrid))
      throw DbError{textBox_ ? QStringLiteral("Field  No Select") : QStringLiteral("Cell  No Select")};
    if (mode_ == Mode::RecordChange && IsBinaryType(t.type))
      throw DbError{QStringLiteral("BinaryType Change by [BinaryDataChange]")};
    t.row = textBox_ ? record_ - 1 : cell.row();
    fetchTo(t.row + 1);
    t.key = keyOf(t.row);
    const QString value = CellText(model_->record(t.row).value(t.field));
    constexpr qsizetype kCommandBoxBytes = 253;
    const bool fits = !IsLongTextType(t.type) || ToAnsi(value).size() <= kCommandBoxBytes;
    CmbSrch_->setEditText(mode_ == Mode::RecordChange && fits ? value : QString());
  }
  message(QStringLiteral("[ ") + t.field + QStringLiteral(" ]    ") + QString::fromUtf8(rowOf(mode_).prompt));
  target_ = std::move(t);
}

// The record edits: one value, a new row, or the selected rows deleted;
// all of one Enter in one transaction.
void FDtBs::editRecords() {
  const QModelIndex cell = DBGrd_->currentIndex();
  requireChanges();
  const bool deleting = mode_ == Mode::RowDelete;
  if (deleting ? !cell.isValid() || keyColumns_ == 0 : !target_) throw DbError{QStringLiteral("Cell  No Select")};
  const EditTarget t = deleting ? EditTarget{{}, cell.row(), columnField(cell.column()), 0} : *target_;
  std::vector<RecordEdit> edits;
  const QString input = CmbSrch_->currentText();
  using A = RecordEdit::Action;
  if (mode_ == Mode::RecordChange) edits.push_back({A::Change, t.key, t.field, typedValue(input, t.type)});
  if (mode_ == Mode::LongTextChange) edits.push_back({A::Change, t.key, t.field, bench_.engine.view().calcText()});
  if (mode_ == Mode::RowAdd) edits.push_back({A::Add, {}, t.field, typedValue(input, t.type)});
  if (deleting) {
    std::set<int> rows;
    for (const QModelIndex& i : DBGrd_->selectionModel()->selectedIndexes()) rows.insert(i.row());
    rows.insert(cell.row());
    for (int r : rows) edits.push_back({A::Delete, keyOf(r), {}, {}});
  }
  source_->applyEdits(table_, edits);
  openField(field_);
  // A change stays on the value it changed; an add or a deletion on the cell.
  const bool change = mode_ == Mode::RecordChange || mode_ == Mode::LongTextChange;
  const int row = change ? t.row : cell.row();
  fetchTo(row + 1);
  DBGrd_->setCurrentIndex(model_->index(std::min(row, model_->rowCount() - 1),
                                        change ? model_->record().indexOf(t.field) : cell.column()));
  LMssg3_->setText(QStringLiteral(" [ %1 ]  %2").arg(t.field, QString::fromUtf8(rowOf(mode_).caption)));
  CmbSrch_->setEditText(QString());
}

// A key set names its field in the prompt and is refused when the table
// has such a key; a release puts the key's name into the command box.
void FDtBs::prepareKeyEdit(const QString& field) {
  if (!source_ || table_.isEmpty()) return;
  const bool set = mode_ == Mode::MainKeySet || mode_ == Mode::OuterKeySet;
  const QString type = mode_ == Mode::MainKeySet || mode_ == Mode::MainKeyCancel ? QStringLiteral("PRIMARY KEY")
                       : mode_ == Mode::CheckCancel                           ? QStringLiteral("CHECK")
                                                                              : QStringLiteral("FOREIGN KEY");
  QString name;
  for (const KeyInfo& k : source_->keys(table_))
    if (k.type == type) name = k.name;
  if (set) {
    if (!name.trimmed().isEmpty()) throw DbError{QStringLiteral("Already   Key Set")};
    if (field.isEmpty()) throw DbError{QStringLiteral("Field  No Select")};
    return message((mode_ == Mode::MainKeySet ? QStringLiteral("[ ") + field + QStringLiteral(" ]  ")
                                              : QLatin1Char('[') + field + QStringLiteral("]  ")) +
                   QString::fromUtf8(rowOf(mode_).prompt));
  }
  if (name.isEmpty()) throw DbError{QStringLiteral("Key  No Set")};
  if (name == QLatin1String("NoName")) throw DbError{QStringLiteral("None KeyName")};
  CmbSrch_->setEditText(name);
}

// The structure edits: the grid lets go of its query first, the table
// list is read again after the edit.
void FDtBs::structureEdit() {
  const QString input = CmbSrch_->currentText();
  if (input.isEmpty()) throw DbError{QStringLiteral("None Character")};
  if (input.trimmed().isEmpty()) throw DbError{QStringLiteral("None Character (Space)")};
  const QString field = editField();
  model_->clear();
  QString done;
  switch (mode_) {
    case Mode::ColumnAdd: {
      const QStringList f = CommaFields(input, 2, QStringLiteral("None [ , ]"));
      source_->addColumn(table_, f[0], f[1]);
      done = QStringLiteral(" Field ") + f[0] + QStringLiteral(" をAdd");
      field_ = QStringLiteral("*");
      break;
    }
    case Mode::ColumnDelete:
      source_->deleteColumn(table_, input);
      done = QLatin1Char(' ') + input.trimmed() + QStringLiteral(" Delete");
      field_ = QStringLiteral("*");
      break;
    case Mode::NRowAdd: done = addNumberedRows(input, field); break;
    case Mode::TableAdd:
      table_ = source_->addTable(input);
      done = QStringLiteral(" Table ") + input.trimmed() + QStringLiteral(" をAdd");
      break;
    case Mode::ViewDelete:
      source_->deleteView(input);
      done = QLatin1Char(' ') + input.trimmed() + QStringLiteral("  Delete");
      break;
    case Mode::TableDelete:
      source_->deleteTable(input);
      done = QLatin1Char(' ') + input.trimmed() + QStringLiteral(" Delete");
      break;
    case Mode::MainKeySet:
      if (field.isEmpty()) throw DbError{QStringLiteral("Field  No Select")};
      source_->setPrimaryKey(table_, input, field);
      done = QLatin1Char(' ') + field + QStringLiteral(" MainKey  Set");
      break;
    case Mode::OuterKeySet:
      if (field.isEmpty()) throw DbError{QStringLiteral("Field  No Select")};
      source_->setForeignKey(table_, field, input);
      done = QLatin1Char(' ') + field + QStringLiteral(" OuterKey  Set");
      break;
    case Mode::MainKeyCancel:
    case Mode::OuterKeyCancel:
    case Mode::CheckCancel:
      source_->dropConstraint(table_, input);
      done = QStringLiteral(" KeyCancel");
      break;
    default: return;
  }
  CmbSrch_->setEditText(QString());
  readTables();
  LMssg3_->setText(done);
}

// "X , N": N records numbered from X (rounded) in the edit's field.
QString FDtBs::addNumberedRows(const QString& input, const QString& field) {
  if (field.isEmpty()) throw DbError{QStringLiteral("Field  No Select")};
  const QStringList f = CommaFields(input, 2, QStringLiteral("None [ , ] "));
  if (f[0].isEmpty()) throw DbError{QStringLiteral("None X ")};
  const QString count = f[1].section(u' ', 0, 0, QString::SectionSkipEmpty);
  if (count.isEmpty()) throw DbError{QStringLiteral("None N ")};
  bool okX = false, okN = false;
  const double x = f[0].toDouble(&okX), n = count.toDouble(&okN);
  if (!okX) throw DbError{f[0] + QStringLiteral("  Number  Incorrect")};
  if (!okN) throw DbError{count + QStringLiteral("  Number  Incorrect")};
  const qint64 first = std::llround(x), last = std::llround(x + n - 1);
  if (n <= 0 || last < first) throw DbError{QStringLiteral("0 < N")};
  source_->addRows(table_, field, first, last - first + 1);
  return field + QStringLiteral("Field   ") + count + QStringLiteral("RowAdd");
}

// A table of another file copied into a database file as a new table:
// "target, new table, source file, source table" (a text file is its own
// table, a sheet of a workbook is named with or without its "$").
void FDtBs::copyTable() {
  const QString input = CmbSrch_->currentText();
  if (input.trimmed().isEmpty()) throw DbError{QStringLiteral("None Character")};
  const bool text = mode_ == Mode::TextCopy;
  const QStringList f = CommaFields(input, text ? 3 : 4,
                                    mode_ == Mode::MdbCopy ? QStringLiteral("None [ , ]") : QStringLiteral("None [ , ] "));
  if (f[0].isEmpty()) throw DbError{QStringLiteral("None Path")};
  if (f[1].isEmpty()) throw DbError{QStringLiteral("None NewTableName")};
  if (f[2].isEmpty())
    throw DbError{text ? QStringLiteral("None TextFileName")
                       : mode_ == Mode::ExcelCopy ? QStringLiteral("None ExcelFileのPath") : QStringLiteral("None Path")};
  if (!text && f[3].isEmpty())
    throw DbError{mode_ == Mode::ExcelCopy ? QStringLiteral("None SheetName") : QStringLiteral("None TableName")};
  const auto inFolder = [this](const QString& p) {
    return QFileInfo(p).isAbsolute() ? p : QDir(bench_.working.DtBDr).filePath(p);
  };
  const QString target = inFolder(f[0]), from = inFolder(f[2]);
  if (FileKind(target) != kKindDb) throw DbError{QStringLiteral("*.DB でない")};
  QString table = text ? QFileInfo(from).fileName() : f[3];
  if (mode_ == Mode::ExcelCopy && !table.endsWith(u'$')) table += u'$';
  const int fromKind = FileKind(from) == kKindDbf ? kKindDBase : 0;
  auto source = Source::Open(OpenRequest{from, fromKind, false, bench_.working.DtBDr, false});
  const bool here = source_ && QFileInfo(target) == QFileInfo(source_->path());
  if (here) model_->clear();
  auto into = here ? nullptr : Source::Open(OpenRequest{target, 0, settings_.changesAllowed, bench_.working.DtBDr, false});
  (here ? *source_ : *into).copyTable(f[1], *source, table);
  CmbSrch_->setEditText(QString());
  if (here) readTables();
  message(QStringLiteral("Table( ") + f[1] + QStringLiteral(" )  Copy"));
}

// "field, row, memory": the record at that position of the whole table
// gets the bytes of binary memory 0..3.
void FDtBs::binaryChange() {
  const QStringList f = CommaFields(CmbSrch_->currentText(), 3, QStringLiteral("None [ , ]"));
  if (f[0].isEmpty()) throw DbError{QStringLiteral("None ColumnName")};
  if (f[1].isEmpty()) throw DbError{QStringLiteral("None Row")};
  if (f[2].isEmpty()) throw DbError{QStringLiteral("None Memory No.")};
  bool okRow = false, okMemory = false;
  const int row = f[1].toInt(&okRow), memory = f[2].toInt(&okMemory);
  if (!okMemory || memory < 0 || memory > 3) throw DbError{QStringLiteral("BnryM0--3")};
  if (!bench_.binaries.holds(memory) || bench_.binaries.data(memory).isEmpty())
    throw DbError{QStringLiteral("BnryM%1  None Data").arg(memory)};
  auto field = std::find_if(fields_.begin(), fields_.end(), [&](const FieldInfo& x) { return x.name == f[0]; });
  if (field == fields_.end() || !IsBinaryType(field->type)) throw DbError{QStringLiteral("Field   Non BinaryType")};
  const Statement whole{QStringLiteral("SELECT * FROM ") + source_->dialect().name(table_), {}};
  const qint64 records = source_->count(whole);
  if (records == 0) throw DbError{QStringLiteral("None Record")};
  if (!okRow || row < 1 || row > records) throw DbError{QStringLiteral("not real Row")};
  const int keys = static_cast<int>(source_->recordKey(table_).size());
  QSqlQuery q = source_->select(source_->keyed(whole, table_), false);
  if (keys == 0 || !q.seek(row - 1)) throw DbError{QStringLiteral("MainKey  None")};
  QVariantList key;
  for (int i = 0; i < keys; ++i) key << q.value(i);
  q.finish();
  model_->clear();
  source_->applyEdits(table_, {{RecordEdit::Action::Change, key, f[0], bench_.binaries.data(memory)}});
  openField(field_);
  LMssg3_->setText(QStringLiteral(" %1Row(AllRow Position)  Data   BnryM%2  Change").arg(row).arg(memory));
  CmbSrch_->setEditText(QString());
}

// A new, empty database file; a name without a folder goes into the
// database folder. The open source stays open.
void FDtBs::makeFile() {
  const QString typed = CmbSrch_->currentText().trimmed();
  const QString path = typed.isEmpty() || QFileInfo(typed).isAbsolute() ? typed : QDir(bench_.working.DtBDr).filePath(typed);
  Source::CreateFile(path);
  LMssg3_->setText(path + QStringLiteral(" Make"));
  CmbSrch_->setEditText(QString());
}

void FDtBs::setPromptMode(PromptMode mode) {
  prompt_ = mode;
  for (const PromptRow& r : kPrompts)
    if (r.mode == mode) message(QString::fromUtf8(r.prompt));
  TInputDtBs_->show();
  TInputDtBs_->selectAll();
  TInputDtBs_->setFocus();
}

void FDtBs::runPromptBox() {
  if (TInputDtBs_->text().isEmpty()) return;
  TInputDtBs_->selectAll();
  if (prompt_ == PromptMode::ColumnWidth) return setColumnWidths(TInputDtBs_->text());
  if (prompt_ == PromptMode::RoundTrip) return startRoundTrip();
  guarded([&] {
    if (!source_ || table_.isEmpty()) throw DbError{QStringLiteral("DataBase  No Open")};
    if (prompt_ == PromptMode::JoinColumns || prompt_ == PromptMode::CountEqual) columnJob();
    else if (prompt_ != PromptMode::None) csvColumn();
    TInputDtBs_->hide();
  });
}

void FDtBs::csvColumn() {
  const QString name = TInputDtBs_->text().trimmed();
  const bool front = prompt_ == PromptMode::CsvAddFront || prompt_ == PromptMode::CsvDeleteFront;
  const Source::ColumnEnd end = front ? Source::ColumnEnd::Front : Source::ColumnEnd::Rear;
  const bool add = prompt_ == PromptMode::CsvAddFront || prompt_ == PromptMode::CsvAddRear;
  model_->clear();
  if (add) source_->addCsvColumn(name, end);
  else source_->deleteCsvColumn(name, end);
  openTable(table_);
  message(QString(front ? QStringLiteral("MostFront ") : QStringLiteral("MostRear")) +
          (add ? QStringLiteral("  Column Add ") : QStringLiteral("Column  Delete  ")) + source_->path() +
          QStringLiteral("  OverWrite Complet"));
}

// One factor sets the current column; a "/" list the columns from the
// first on.
void FDtBs::setColumnWidths(const QString& factors) {
  guarded([&] {
    if (!DBGrd_->isVisible() || model_->columnCount() <= keyColumns_) throw DbError{QStringLiteral("Diagram  None Display")};
    const std::vector<int> widths = ColumnWidths(factors, settings_.columnWidth);
    const bool list = factors.contains(u'/');
    const int current = std::max(DBGrd_->currentIndex().column(), keyColumns_);
    for (size_t i = 0; i < widths.size(); ++i) {
      const int column = list ? keyColumns_ + static_cast<int>(i) : current;
      if (column >= model_->columnCount()) break;
      DBGrd_->setColumnWidth(column, static_cast<int>(std::lround(widths[i] / kTwipsPerPixel)));
    }
  });
}

void FDtBs::setWidthsFromLastRow() {
  if (!DBGrd_->isVisible() || model_->rowCount() == 0) return report(QStringLiteral("Diagram  None Display"));
  fetchTo(static_cast<int>(recordCount_));
  const int last = model_->rowCount() - 1;
  for (int c = keyColumns_; c < model_->columnCount(); ++c) {
    const QString text = CellText(model_->data(model_->index(last, c), Qt::EditRole));
    if (text.contains(u'/')) return setColumnWidths(text);
  }
}

void FDtBs::showCellFile(const QModelIndex& cell, bool outer) {
  guarded([&] {
    const CellFile file = cellFile(cell, outer);
    emit dataFileShown(file.path, file.use);
  });
}

FDtBs::CellFile FDtBs::cellFile(const QModelIndex& cell, bool outer) const {
  if (!cell.isValid()) throw DbError{QStringLiteral("Cell  No Select")};
  const QString name = CellText(model_->data(cell, Qt::EditRole)).trimmed();
  if (name.isEmpty()) throw DbError{QStringLiteral("None FileName")};
  const std::optional<DataFileUse> use = dataFileUse(FileKind(name), outer);
  if (!use) throw DbError{QStringLiteral("Non Process File Type")};
  // A name without a folder is next to the data file.
  const QString folder = source_ && source_->kind() != kKindServer ? QFileInfo(source_->path()).absolutePath()
                                                                   : bench_.working.DtBDr;
  return {QFileInfo(name).isAbsolute() ? name : QDir(folder).filePath(name), *use};
}

// The round trip from the selected cell down its column: the main window
// comes to the front and this window steps aside while it runs.
void FDtBs::startRoundTrip() {
  guarded([&] {
    if (roundTrip_->active()) throw DbError{QStringLiteral("RoundTrip  Process Now")};
    bench_.engine.run.EscStpSw = 0;
    const RoundTripPlan plan = ParseRoundTrip(TInputDtBs_->text());
    const QModelIndex cell = DBGrd_->currentIndex();
    if (!source_ || !cell.isValid() || cell.column() < keyColumns_) throw DbError{QStringLiteral("Cell  No Select")};
    const int firstRow = cell.row() + 1;
    // The rows are fetched as the round trip reaches them.
    const int records = static_cast<int>(std::min<qint64>(recordCount_, INT_MAX));
    const int lastRow = plan.endRow == 0 ? records : std::min(plan.endRow, records);
    if (lastRow < firstRow) throw DbError{QStringLiteral("EndRow  Incorrect")};
    TInputDtBs_->hide();
    if (QWidget* main = parentWidget()) {
      if (main->isMinimized()) main->showNormal();
      main->raise();
      main->activateWindow();
    }
    showMinimized();
    playback_->setColumn(cell.column());
    roundTrip_->start(plan, firstRow, lastRow);
  });
}

bool FDtBs::eventFilter(QObject* watched, QEvent* event) {
  if (watched == DBGrd_->viewport()) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove: return gridMouse(static_cast<QMouseEvent*>(event));
      default: break;
    }
  }
  if (watched == DBGrd_ && event->type() == QEvent::KeyPress) return gridKey(static_cast<QKeyEvent*>(event));
  if (watched == TInputDtBs_ && event->type() == QEvent::KeyPress) promptKey(static_cast<QKeyEvent*>(event));
  return QMainWindow::eventFilter(watched, event);
}

// The grid's mouse: a middle-button drag scrolls, a double click changes
// the record, Ctrl with a button shows the file named in the cell, the
// right button takes the cell's text into the command box.
bool FDtBs::gridMouse(QMouseEvent* event) {
  const QModelIndex cell = DBGrd_->indexAt(event->position().toPoint());
  if (event->type() == QEvent::MouseMove) {
    if (!(event->buttons() & Qt::MiddleButton)) return false;
    const QPoint moved = event->position().toPoint() - dragFrom_;
    if (moved.y() != 0) {
      QScrollBar* bar = DBGrd_->verticalScrollBar();
      bar->setValue(bar->value() + (moved.y() > 0 ? -kDragRows : kDragRows) * bar->singleStep());
    }
    if (std::abs(moved.x()) > kDragColumnPixels) {
      QScrollBar* bar = DBGrd_->horizontalScrollBar();
      bar->setValue(bar->value() + (moved.x() > 0 ? -1 : 1) * bar->singleStep());
    }
    dragFrom_ = event->position().toPoint();
    return true;
  }
  if (event->button() == Qt::MiddleButton) {
    dragFrom_ = event->position().toPoint();
    return true;
  }
  if (event->type() == QEvent::MouseButtonDblClick && event->button() == Qt::LeftButton && cell.isValid()) {
    DBGrd_->setCurrentIndex(cell);
    setMode(Mode::RecordChange);
    return true;
  }
  if (event->modifiers() & Qt::ControlModifier) {
    DBGrd_->setCurrentIndex(cell);
    showCellFile(cell, event->button() == Qt::RightButton);
    return true;
  }
  if (event->type() == QEvent::MouseButtonPress && event->button() == Qt::LeftButton &&
      !(event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier)))
    return gridLeftClick(cell);
  if (event->button() == Qt::RightButton && cell.isValid()) {
    DBGrd_->setCurrentIndex(cell);
    CmbSrch_->setEditText(CellText(model_->data(cell, Qt::EditRole)));
    CmbSrch_->setFocus();
    return true;
  }
  return false;
}

// The grid's keys: Enter changes the record, F4 opens the column's field.
bool FDtBs::gridKey(QKeyEvent* event) {
  if (event->modifiers() != Qt::NoModifier) return false;
  const QModelIndex cell = DBGrd_->currentIndex();
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: setMode(Mode::RecordChange); return true;
    case Qt::Key_F4:
      if (!cell.isValid() || cell.column() < keyColumns_) return false;
      CmbFldVw_->setCurrentText(columnField(cell.column()));
      openField(columnField(cell.column()));
      return true;
    default: return false;
  }
}

void FDtBs::fetchTo(int rows) {
  while (model_->rowCount() < rows && model_->canFetchMore()) model_->fetchMore();
}

// Counting equal values or joining columns: the values of the rows are read
// from the grid, the results written into the target column in one
// transaction.
void FDtBs::columnJob() {
  const bool join = prompt_ == PromptMode::JoinColumns;
  const ColumnJob job = ParseColumnJob(TInputDtBs_->text(), static_cast<int>(recordCount_), join);
  const int visible = model_->columnCount() - keyColumns_;
  for (int c : job.columns)
    if (c < 1 || c > visible) throw DbError{QStringLiteral("FieldNo.  Incorrect")};
  if (job.target < 1 || job.target > visible) throw DbError{QStringLiteral("FieldNo.  Incorrect")};
  if (keyColumns_ == 0) throw DbError{QStringLiteral("Cell  No Select")};
  fetchTo(job.end);
  const QString target = columnField(keyColumns_ + job.target - 1);
  std::vector<RecordEdit> edits;
  QStringList column;
  for (int r = job.start - 1; r < job.end; ++r) column << CellText(model_->record(r).value(keyColumns_ + job.columns.front() - 1));
  const std::vector<int> counts = CountEqualValues(column);
  for (int r = job.start - 1; r < job.end; ++r) {
    QVariant value;
    if (join) {
      QStringList values;
      for (int c : job.columns) values << CellText(model_->record(r).value(keyColumns_ + c - 1));
      value = JoinValues(values);
    } else {
      value = counts[static_cast<size_t>(r - job.start + 1)];
    }
    edits.push_back({RecordEdit::Action::Change, keyOf(r), target, value});
  }
  source_->applyEdits(table_, edits);
  openField(field_);
}

// The selected cells, row by row, in the grid's order of columns.
std::vector<QStringList> FDtBs::selectedCells() const {
  QModelIndexList cells = DBGrd_->selectionModel() ? DBGrd_->selectionModel()->selectedIndexes() : QModelIndexList();
  std::sort(cells.begin(), cells.end(), [](const QModelIndex& a, const QModelIndex& b) {
    return a.row() != b.row() ? a.row() < b.row() : a.column() < b.column();
  });
  std::vector<QStringList> rows;
  int lastRow = -1;
  for (const QModelIndex& i : cells) {
    if (i.column() < keyColumns_) continue;
    if (i.row() != lastRow) rows.emplace_back(), lastRow = i.row();
    rows.back() << CellText(model_->data(i, Qt::EditRole));
  }
  return rows;
}

void FDtBs::copyToClipboard() {
  const QString text = TreatCopy(GridCopyText(selectedCells()), settings_.copy);
  QApplication::clipboard()->setText(text);
  message(QStringLiteral("Diagram Data  Copy to Clipboard") + (text.isEmpty() ? QStringLiteral(" ( None Data )") : QString()));
}

void FDtBs::copyToMemory(bool append) {
  const QString text = TreatCopy(GridCopyText(selectedCells()), settings_.copy);
  Memories& m = bench_.engine.mem;
  m.TxtMText[1] = append ? m.TxtMText[1] + QStringLiteral("\r\n") + text : text;
  m.TxtMName[1] = QStringLiteral("M1DB.TXT");
  message(append ? QStringLiteral("TxtM1   DiagramData  Add")
                 : QStringLiteral("DiagramのData  TxtM1  Copy  ( M1DB.TXT )") +
                       (text.isEmpty() ? QStringLiteral("   ( None Data )") : QString()));
}

// Text memory 1, the grid's exchange memory, between the grid's form and
// CSV form.
void FDtBs::changeMemoryForm(bool toCsv) {
  QString& text = bench_.engine.mem.TxtMText[1];
  text = toCsv ? GridToCsvForm(text) : CsvToGridForm(text);
  message(toCsv ? QStringLiteral("TxtM1 Data    CSVType Change") : QStringLiteral("TxtM1 Data    Diagram Type Change"));
}

void FDtBs::pasteIntoGrid(bool fromMemory) {
  guarded([&] {
    if (!source_ || table_.isEmpty()) throw DbError{QStringLiteral("DataBase  No Open")};
    requireChanges();
    const std::vector<QStringList> rows =
        GridPasteCells(fromMemory ? bench_.engine.mem.TxtMText[1] : QApplication::clipboard()->text());
    if (rows.empty()) throw DbError{QStringLiteral("None Data")};
    // The selection's top-left cell, or the current cell.
    QModelIndex corner = DBGrd_->currentIndex();
    for (const QModelIndex& i : DBGrd_->selectionModel()->selectedIndexes())
      if (i.row() < corner.row() || (i.row() == corner.row() && i.column() < corner.column()) || !corner.isValid())
        corner = i;
    if (!corner.isValid() || keyColumns_ == 0 || corner.column() < keyColumns_)
      throw DbError{QStringLiteral("Cell  No Select")};
    const QString done = fromMemory ? QStringLiteral("TxtM1から Diagram  Copy") : QStringLiteral("Diagram   Copy from Clipboard");
    if (settings_.confirmPaste && !confirmPaste()) return message(done);
    fetchTo(corner.row() + static_cast<int>(rows.size()));
    std::vector<RecordEdit> edits;
    for (size_t r = 0; r < rows.size(); ++r) {
      const int row = corner.row() + static_cast<int>(r);
      if (row >= model_->rowCount()) break;   // cells below the last record are left out
      for (qsizetype c = 0; c < rows[r].size(); ++c) {
        const int column = corner.column() + static_cast<int>(c);
        if (column >= model_->columnCount()) break;
        const QString field = columnField(column);
        const auto f = std::find_if(fields_.begin(), fields_.end(), [&](const FieldInfo& x) { return x.name == field; });
        const int type = f == fields_.end() ? 0 : f->type;
        if (IsBinaryType(type)) throw DbError{QStringLiteral("BinaryType Change by [BinaryDataChange]")};
        edits.push_back({RecordEdit::Action::Change, keyOf(row), field, typedValue(rows[r][c], type)});
      }
    }
    source_->applyEdits(table_, edits);
    display(shown_, shownKeyed_);
    fetchTo(corner.row() + 1);
    DBGrd_->setCurrentIndex(model_->index(corner.row(), corner.column()));
    message(done + QStringLiteral("  ( & FileRecord )"));
  });
}

// The selection as a CSV file with the field names as its header. Cells
// are quoted where they need it, so a comma or line break in a cell stays
// inside its cell.
void FDtBs::saveSelectionCsv(const QString& path) {
  std::vector<QStringList> rows = selectedCells();
  if (rows.empty()) return report(QStringLiteral("None Data"));
  QStringList header;
  for (const FieldInfo& f : fields_) header << f.name;
  rows.insert(rows.begin(), header);
  if (!WriteFileSafely(path, WriteCsv(rows, QStringLiteral("\r\n")).toUtf8()))
    return report(QStringLiteral("File  Write Error  ") + path);
  message(QStringLiteral("Diagram Data   Select ") + path + QStringLiteral(" Save"));
}

// ---------------------------------------------------------------------------
// The "Data Change" and "Use Condition" choices. Data changes map to the
// connection: without them a source is opened read-only (an SQLite file
// with the driver's read-only flag, a server in a read-only session) and
// every edit is refused. The cursor place maps to how the records are
// read: the client keeps the result (a scrollable query whose rows the
// driver holds here) and may sort it; with the server choice the records
// are left in the source's order and sorting is refused.

namespace {

struct SettingChoice {
  const char* name;
  const char* menu;
  const char* caption;
  bool DbSettings::*field;
  bool value;
};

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
    auto& [sub, group] = submenus[QString::fromUtf8(c.menu)];
    if (!sub) {
      sub = setting->addMenu(QString::fromUtf8(c.menu));
      group = new QActionGroup(sub);
    }
    QAction* a = sub->addAction(QString::fromUtf8(c.caption));
    a->setObjectName(QString::fromUtf8(c.name));
    a->setCheckable(true);
    group->addAction(a);
    connect(a, &QAction::triggered, this, [this, field = c.field, value = c.value] { chooseSetting(field, value); });
  }
  markSettings();
}

// The check marks follow the settings.
void FDtBs::markSettings() {
  for (const SettingChoice& c : kSettingChoices)
    if (QAction* a = findChild<QAction*>(QString::fromUtf8(c.name))) a->setChecked(settings_.*c.field == c.value);
}

void FDtBs::setChangesAllowed(bool on) { chooseSetting(&DbSettings::changesAllowed, on); }
void FDtBs::setClientCursor(bool on) { chooseSetting(&DbSettings::clientCursor, on); }

void FDtBs::chooseSetting(bool DbSettings::*field, bool value) {
  if (settings_.*field != value) {
    settings_.*field = value;
    closeConnection();
  }
  markSettings();
  message(settings_.line());
}

// The grid and the lists are emptied as far as they came from the
// connection; the table list stays so that its Enter connects again.
void FDtBs::closeConnection() {
  if (!source_) return;
  // The model lets go of the connection's driver first: clearing a model
  // later makes its new empty query with the driver it last had.
  model_->clear();
  model_->setQuery(QSqlQuery(QSqlDatabase()));
  source_.reset();
  shown_ = Statement();
  shownKeyed_ = false;
  keyColumns_ = 0;
  recordCount_ = 0;
  record_ = 1;
  fields_.clear();
  field_ = QStringLiteral("*");
  CmbFldVw_->clear();
  CmbFldVw_->addItem(field_);
  LMssg3_->setText(chosen_.ref);
}

// The chosen file connected again, with the settings of now.
void FDtBs::reconnect() {
  if (source_) return;
  if (chosen_.ref.isEmpty()) throw DbError{QStringLiteral("DataBase  No Open")};
  chosen_.changesAllowed = settings_.changesAllowed;
  chosen_.useDsn = settings_.useDsnFile;
  source_ = Source::Open(chosen_);
  statusBar()->showMessage(source_->connectionString());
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
  const bool prompting = !TInputDtBs_->isHidden();
  if (prompting && cell.isValid()) {
    DBGrd_->setCurrentIndex(cell);
    markColumn(cell.column());
    TInputDtBs_->setFocus();
  }
  checkOpened();
  return prompting;   // otherwise the grid selects as usual
}

// The lists name what the grid shows, or the click reports what is not open.
void FDtBs::checkOpened() {
  auto orName = [](const QComboBox* box, const QString& name) {
    return box->currentText().isEmpty() ? name : box->currentText();
  };
  const QString notOpen = QStringLiteral("   No Open ( EnterKey )");
  if (!source_ || table_.isEmpty()) return report(QStringLiteral("DataBase  No Open"));
  if (CmbTblVw_->currentText() != table_) return report(orName(CmbTblVw_, QStringLiteral("Table")) + notOpen);
  if (CmbFldVw_->currentText() != field_) return report(orName(CmbFldVw_, QStringLiteral("Field")) + notOpen);
  if (model_->columnCount() == 0) report(QStringLiteral("DataBase  No Open"));
}

// The previous mark gives way to the new one.
void FDtBs::markColumn(int column) {
  if (markedColumn_ >= 0 && markedColumn_ < model_->columnCount())
    model_->setHeaderData(markedColumn_, Qt::Horizontal, QVariant(), Qt::BackgroundRole);
  markedColumn_ = column;
  if (column >= 0) model_->setHeaderData(column, Qt::Horizontal, QBrush(kColumnMark), Qt::BackgroundRole);
}

// Ctrl in the column-width prompt moves the mark and the current column
// to the next column, from the last back to the first. Only the Ctrl key
// itself counts, so that Ctrl with another key moves once.
void FDtBs::promptKey(const QKeyEvent* event) {
  if (prompt_ != PromptMode::ColumnWidth || event->key() != Qt::Key_Control || event->isAutoRepeat()) return;
  const int first = keyColumns_, count = model_->columnCount();
  if (count <= first) return;
  const QModelIndex cell = DBGrd_->currentIndex();
  const int from = cell.isValid() ? cell.column() : first - 1;
  const int next = from + 1 < count && from + 1 >= first ? from + 1 : first;
  DBGrd_->setCurrentIndex(model_->index(std::max(cell.row(), 0), next));
  markColumn(next);
}

}  // namespace zepta
