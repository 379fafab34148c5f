#include "shell/database/session.h"

#include "base/codepage.h"
#include "base/settings.h"
#include "database/dberror.h"
#include "database/fieldtypes.h"

#include <QSqlRecord>

#include <algorithm>

namespace zepta {

namespace {

struct ModeRow {
  CommandMode mode;
  const char* caption;
  const char* prompt;
};

const ModeRow kModes[] = {
    {CommandMode::CharacterSearch, "Character Search", "Character  ( OR( | )<14 ,  AND( ; )<14  )"},
    {CommandMode::FieldSearch, "Field Search", "ColumnNo. [ >,  <,  =,  >=,  <=,  <>,  I,  N,  B  or  'Character' ]"},
    {CommandMode::Sql, "SQL", "SQL Sentence"},
    {CommandMode::RecordChange, "RecordChange", "DataをChange"},
    {CommandMode::LongTextChange, "LongTextChange", "EnterKey"},
    {CommandMode::BinaryChange, "BinaryChange", "FieldName , Row(MainKeyColumn Position) , 0--3(BnryM)"},
    {CommandMode::RowAdd, "RowAdd", "Number or Character"},
    {CommandMode::RowDelete, "RowDelete", "EnterKey"},
    {CommandMode::ColumnAdd, "ColumnAdd", "Field Name , DataType"},
    {CommandMode::ColumnDelete, "ColumnDelete", "EnterKey"},
    {CommandMode::NRowAdd, "NRowAdd", "X , N"},
    {CommandMode::TableAdd, "TableAdd", "TableName （ColumnName1 DataType ， ColumnName2 DataType）"},
    {CommandMode::ViewDelete, "VIEW Delete", "EnterKey"},
    {CommandMode::TableDelete, "TableDelete", "EnterKey"},
    {CommandMode::MdbCopy, "MDB Copy", "Copy Destination Path(*.DB), NewTableName, Former Path, Former TableName"},
    {CommandMode::TextCopy, "Text Copy", "Copy Destination Path(*.DB), NewTableName, Text File Path"},
    {CommandMode::ExcelCopy, "Excel Copy", "Copy Destination Path(*.DB), NewTableName, Excel File Path, SheetName"},
    {CommandMode::MainKeySet, "MainKeySet", "MainKeyName"},
    {CommandMode::OuterKeySet, "OuterKeySet", "KeyName , OuterTableName , OuterFieldName"},
    {CommandMode::MainKeyCancel, "MainKeyCancel", "EnterKey"},
    {CommandMode::OuterKeyCancel, "OuterKeyCancel", "EnterKey"},
    {CommandMode::CheckCancel, "CHECKCancel", "EnterKey"},
    {CommandMode::FileMake, "File Make", "DataBaseFile Path"},
};

const ModeRow& rowOf(CommandMode mode) {
  for (const ModeRow& r : kModes)
    if (r.mode == mode) return r;
  return kModes[0];
}

const QString kEveryField = QStringLiteral("*");

}  // namespace

QString ModeCaption(CommandMode mode) { return QString::fromUtf8(rowOf(mode).caption); }
QString ModePrompt(CommandMode mode) { return QString::fromUtf8(rowOf(mode).prompt); }

DatabaseSession::DatabaseSession(SessionHost& host, QObject* parent) : QObject(parent), host_(host) {}

DatabaseSession::~DatabaseSession() { records_.clear(); }

void DatabaseSession::tell(const QString& text) {
  message_ = {text, false};
  emit messageChanged();
}

// A refusal: the operation that raised it has changed nothing.
void DatabaseSession::report(const QString& text) {
  message_ = {text, true};
  emit messageChanged();
}

void DatabaseSession::setCounts(const QString& text) {
  counts_ = text;
  emit countsChanged();
}

void DatabaseSession::setNote(const QString& text) {
  note_ = text;
  emit noteChanged();
}

void DatabaseSession::setFieldChoices(const QStringList& choices) {
  fieldChoices_ = choices;
  emit fieldsChanged();
}

// ---------------------------------------------------------------------------
// Settings. Data changes map to the connection: without them a source is
// opened read-only (an SQLite file with the driver's read-only flag, a
// server in a read-only session) and every edit is refused. The cursor
// place maps to how the records are read: the client keeps the result (a
// scrollable query whose rows the driver holds here) and may sort it; with
// the server choice the records are left in the source's order and sorting
// is refused.

void DatabaseSession::applySettings(const QString& dbset) {
  const DbSettings before = settings_;
  const std::optional<QString> problem = ApplyDBSet(dbset, settings_);
  // The fields before a bad one are kept, so they may have changed too.
  if (settings_.changesAllowed != before.changesAllowed || settings_.clientCursor != before.clientCursor)
    closeConnection();
  emit settingsChanged();
  if (problem) return report(*problem);
  tell(settings_.line());
}

void DatabaseSession::chooseSetting(bool DbSettings::*field, bool value) {
  if (settings_.*field != value) {
    settings_.*field = value;
    closeConnection();
  }
  emit settingsChanged();
  tell(settings_.line());
}

void DatabaseSession::setDsnFileUse(bool on) {
  settings_.useDsnFile = on;
  closeConnection();
  clearLists();
  tell(settings_.line());
}

// Another source to come: no table is chosen and the lists are empty.
void DatabaseSession::clearLists() {
  table_.clear();
  tableNames_.clear();
  emit tablesChanged();
  setFieldChoices({});
}

// ---------------------------------------------------------------------------
// The source.

void DatabaseSession::openSource(const OpenRequest& request) {
  source_ = Source::Open(request);
  emit connected(source_->connectionString());
}

void DatabaseSession::openFile(const QString& path, int kind) {
  guarded([&] {
    closeConnection();
    clearLists();
    setNote(path);
    if (kind == 0 && FileKind(path) == kKindDbf) kind = askDBase() ? kKindDBase : kKindFoxPro;
    chosen_ = OpenRequest{path, kind, settings_.changesAllowed, host_.databaseFolder(), settings_.useDsnFile};
    openSource(chosen_);
    readTables();
  });
}

// The records and the lists are emptied as far as they came from the
// connection; the table list stays so that its Enter connects again.
void DatabaseSession::closeConnection() {
  if (!source_) return;
  // The model lets go of the connection's driver first: clearing a model
  // later makes its new empty query with the driver it last had.
  records_.clear();
  records_.setQuery(QSqlQuery(QSqlDatabase()));
  source_.reset();
  shown_ = Statement();
  shownKeyed_ = false;
  keyColumns_ = 0;
  recordCount_ = 0;
  record_ = 1;
  fields_.clear();
  field_ = kEveryField;
  setFieldChoices({kEveryField});
  setNote(chosen_.ref);
}

// The chosen file connected again, with the settings of now.
void DatabaseSession::reconnect() {
  if (source_) return;
  if (chosen_.ref.isEmpty()) throw DbError{QStringLiteral("DataBase  No Open")};
  chosen_.changesAllowed = settings_.changesAllowed;
  chosen_.useDsn = settings_.useDsnFile;
  openSource(chosen_);
}

void DatabaseSession::requireOpen() const {
  if (!source_ || table_.isEmpty()) throw DbError{QStringLiteral("DataBase  No Open")};
}

// The table list: into the table list and text memory 0; the table opened
// before is opened again while it is there, else the first.
void DatabaseSession::readTables() {
  const std::vector<TableInfo> tables = source_->tables();
  tableList_.clear();
  tableNames_.clear();
  QString next = tables.empty() ? QString() : tables.front().name;
  for (const TableInfo& t : tables) {
    if (t.name == table_) next = t.name;
    tableNames_ << t.name;
    tableList_ += QStringLiteral("\r\n") + t.name + QStringLiteral("  (") + t.type + QLatin1Char(')');
  }
  setCounts(QStringLiteral(" %1Tbl  ").arg(tables.size()));
  Memories& m = host_.memories();
  m.TxtMText[0] = tableList_;
  m.TxtMName[0] = QStringLiteral("M0Tbl.TXT");
  if (tables.empty()) {
    emit tablesChanged();
    return report(QStringLiteral("None Table"));
  }
  table_ = next;   // the list shows it before it is opened
  emit tablesChanged();
  openTable(next);
}

void DatabaseSession::openTable(const QString& table) {
  guarded([&] {
    reconnect();
    showTable(table);
  });
}

// The fields into the field list, the table's keys into the key line and
// text memory 0 with the table list, then every record.
void DatabaseSession::showTable(const QString& table) {
  table_ = table;
  fields_ = source_->fields(table);
  QStringList choices;
  QString shown;
  for (const FieldInfo& f : fields_) {
    choices << f.name;
    shown += QStringLiteral("\r\n%1(%2)   %3").arg(f.name).arg(f.size).arg(FieldTypeText(f.type));
  }
  setFieldChoices(choices << kEveryField);
  QStringList keyLines;
  for (const KeyInfo& k : source_->keys(table))
    keyLines << k.type + QStringLiteral("   T=") + k.table + QStringLiteral("  F=") + k.column + QStringLiteral("  K=") + k.name;
  setNote(keyLines.isEmpty() ? source_->path() : keyLines.front());
  Memories& m = host_.memories();
  m.TxtMText[0] = tableList_ + shown + (keyLines.isEmpty() ? QString() : QStringLiteral("\r\n") + keyLines.join(QStringLiteral("\r\n")));
  m.TxtMName[0] = QStringLiteral("M0Fld.TXT");
  if (fields_.empty()) throw DbError{QStringLiteral("None Field")};
  openField(kEveryField);
}

void DatabaseSession::openField(const QString& field) {
  guarded([&] {
    requireOpen();
    field_ = field;
    const Dialect& d = source_->dialect();
    Statement st{QStringLiteral("SELECT * FROM ") + d.name(table_), {}};
    if (field != kEveryField) st.sql += QStringLiteral(" WHERE ") + d.name(field);
    display(st, true);
  });
}

// ---------------------------------------------------------------------------
// The records.

// Shows a statement's records; the grid fetches them as it scrolls.
void DatabaseSession::display(const Statement& st, bool keyed) {
  target_.reset();   // the records shown are others now
  shown_ = st;
  shownKeyed_ = keyed;
  const Statement shown = keyed ? source_->keyed(st, table_) : st;
  keyColumns_ = keyed && shown.sql != st.sql ? static_cast<int>(source_->recordKey(table_).size()) : 0;
  records_.setQuery(source_->select(shown, false));
  emit recordsShown();
  showRecordCount(source_->count(st));
  if (recordCount_ == 0) tell(QStringLiteral("None Record"));
  record_ = 1;
  if (textBox_) showRecordValue();
}

void DatabaseSession::showRecordCount(qint64 count) {
  recordCount_ = count;
  setCounts(QStringLiteral(" %1Tbl  %2Fld  %3Rcr   ").arg(tableNames_.size()).arg(fields_.size()).arg(count));
}

QString DatabaseSession::columnField(int column) const {
  return column >= keyColumns_ ? records_.record().fieldName(column) : QString();
}

void DatabaseSession::fetchTo(int rows) {
  while (records_.rowCount() < rows && records_.canFetchMore()) records_.fetchMore();
}

QVariantList DatabaseSession::keyOf(int row) const {
  QVariantList key;
  const QSqlRecord r = records_.record(row);
  for (int i = 0; i < keyColumns_; ++i) key << r.value(i);
  return key;
}

int DatabaseSession::fieldType(const QString& field) const {
  const auto f = std::find_if(fields_.begin(), fields_.end(), [&](const FieldInfo& x) { return x.name == field; });
  return f == fields_.end() ? 0 : f->type;
}

void DatabaseSession::sortRecords(Order order) {
  guarded([&] {
    // The server cursor never sorts: said first, open or not.
    if (!settings_.clientCursor) throw DbError{QStringLiteral("Client  Set")};
    if (!source_ || shown_.sql.isEmpty()) throw DbError{QStringLiteral("DataBase  No Open")};
    const Statement unsorted = shown_;
    const QModelIndex cell = selection_.currentIndex();
    const QString field = cell.isValid() && cell.column() >= keyColumns_ ? columnField(cell.column()) : field_;
    Statement sorted = unsorted;
    if (order != Order::Record) {
      if (field.isEmpty() || field == kEveryField) throw DbError{QStringLiteral("Field  No Select")};
      sorted.sql += QStringLiteral(" ORDER BY ") + source_->dialect().name(field) +
                    (order == Order::Descending ? QStringLiteral(" DESC") : QString());
    }
    display(sorted, shownKeyed_);
    shown_ = unsorted;
    selection_.setCurrentIndex(records_.index(0, std::max(cell.column(), keyColumns_)),
                               QItemSelectionModel::ClearAndSelect);
  });
}

// ---------------------------------------------------------------------------
// The data text box.

void DatabaseSession::showTextBox(bool on) {
  textBox_ = on;
  host_.setDataTextShown(on);
  record_ = 1;
  if (on) showRecordValue();
}

void DatabaseSession::moveRecord(Move move) {
  guarded([&] {
    requireOpen();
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
void DatabaseSession::showRecordValue() {
  if (!source_ || fields_.empty() || recordCount_ == 0) return;
  auto chosen = std::find_if(fields_.begin(), fields_.end(), [this](const FieldInfo& x) { return x.name == field_; });
  const FieldInfo& f = chosen == fields_.end() ? fields_.front() : *chosen;
  fetchTo(record_);
  const QString value = CellText(records_.record(record_ - 1).value(f.name));
  const QString number = QString::number(record_);
  host_.showDataText(value, QStringLiteral("DB_") + f.name + number + QStringLiteral(".TXT"));
  host_.setLabel(Lbl2, number + QLatin1Char(' ') + f.name);
  if (IsLongTextType(f.type)) {
    Memories& m = host_.memories();
    m.TxtMText[0] = value;
    m.TxtMName[0] = f.name + number;
    tell(QStringLiteral("TxtM0 ") + f.name + number + QStringLiteral(" Record"));
  }
}

// ---------------------------------------------------------------------------
// The command box's mode, and what an edit prepares before its Enter: the
// column or table it would delete, the value it changes, the field in its
// prompt.

void DatabaseSession::setMode(Mode mode, const QString& typed) {
  mode_ = mode;
  target_.reset();
  emit modeChanged();
  tell(ModePrompt(mode));
  if (mode == Mode::Sql && typed.isEmpty() && !table_.isEmpty())
    proposeCommand(QStringLiteral("SELECT * FROM [") + table_ + QStringLiteral("] WHERE"));
  if (mode == Mode::FieldSearch && typed.isEmpty()) proposeCommand(QStringLiteral("[]"));
  guarded([&] { prepareEdit(); });
}

// The field an edit works on: the grid column's when a cell is selected,
// else the field list's ("*": none).
QString DatabaseSession::editField() const {
  const QModelIndex cell = selection_.currentIndex();
  if (!textBox_ && cell.isValid() && cell.column() >= keyColumns_) return columnField(cell.column());
  return field_ == kEveryField ? QString() : field_;
}

void DatabaseSession::prepareEdit() {
  const QString field = editField();
  switch (mode_) {
    case Mode::ColumnDelete:
      if (field.isEmpty()) throw DbError{QStringLiteral("Field  No Select")};
      return proposeCommand(field);
    case Mode::RecordChange:
    case Mode::LongTextChange:
    case Mode::RowAdd: return prepareRecordEdit();
    case Mode::NRowAdd:
      if (field.isEmpty()) return;
      return tell(QStringLiteral("[ ") + field + QStringLiteral(" ]    ") + ModePrompt(mode_));
    case Mode::MainKeySet:
    case Mode::OuterKeySet:
    case Mode::MainKeyCancel:
    case Mode::OuterKeyCancel:
    case Mode::CheckCancel: return prepareKeyEdit(field);
    case Mode::ViewDelete:
    case Mode::TableDelete: return prepareTableDelete();
    default: return;
  }
}

void DatabaseSession::requireChanges() const {
  if (!source_->changeable())
    throw DbError{source_->kind() && !KindRow(source_->kind()).writable ? QStringLiteral("Data   No Change File")
                                                                         : QStringLiteral("DataChange Set")};
}

// A record edit names its record and field when it is chosen: a change
// starts from the value it changes (a long text over the box's length
// leaves the box empty), a row add names the field it fills.
void DatabaseSession::prepareRecordEdit() {
  requireOpen();
  requireChanges();
  if (fields_.empty()) throw DbError{QStringLiteral("None Field")};
  const QModelIndex cell = selection_.currentIndex();
  const bool inGrid = !textBox_ && cell.isValid() && cell.column() >= keyColumns_;
  EditTarget t;
  t.field = editField();
  if (mode_ == Mode::RowAdd && t.field.isEmpty()) t.field = fields_.front().name;
  t.type = fieldType(t.field);
  if (mode_ != Mode::RowAdd) {
    if (recordCount_ == 0) throw DbError{QStringLiteral("None Record")};
    if (keyColumns_ == 0 || t.field.isEmpty() || (!textBox_ && !inGrid))
      throw DbError{textBox_ ? QStringLiteral("Field  No Select") : QStringLiteral("Cell  No Select")};
    if (mode_ == Mode::RecordChange && IsBinaryType(t.type))
      throw DbError{QStringLiteral("BinaryType Change by [BinaryDataChange]")};
    t.row = textBox_ ? record_ - 1 : cell.row();
    fetchTo(t.row + 1);
    t.key = keyOf(t.row);
    const QString value = CellText(records_.record(t.row).value(t.field));
    constexpr qsizetype kCommandBoxBytes = 253;
    const bool fits = !IsLongTextType(t.type) || ToAnsi(value).size() <= kCommandBoxBytes;
    proposeCommand(mode_ == Mode::RecordChange && fits ? value : QString());
  }
  tell(QStringLiteral("[ ") + t.field + QStringLiteral(" ]    ") + ModePrompt(mode_));
  target_ = std::move(t);
}

// A key set names its field in the prompt and is refused when the table
// has such a key; a release puts the key's name into the command box.
void DatabaseSession::prepareKeyEdit(const QString& field) {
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
    return tell((mode_ == Mode::MainKeySet ? QStringLiteral("[ ") + field + QStringLiteral(" ]  ")
                                           : QLatin1Char('[') + field + QStringLiteral("]  ")) +
                ModePrompt(mode_));
  }
  if (name.isEmpty()) throw DbError{QStringLiteral("Key  No Set")};
  if (name == QLatin1String("NoName")) throw DbError{QStringLiteral("None KeyName")};
  proposeCommand(name);
}

// A deletion names the open table when it is of the kind deleted.
void DatabaseSession::prepareTableDelete() {
  if (!source_ || table_.isEmpty()) return;
  const bool view = mode_ == Mode::ViewDelete;
  for (const TableInfo& t : source_->tables()) {
    if (t.name != table_) continue;
    if (t.type != (view ? QStringLiteral("VIEW") : QStringLiteral("TABLE")))
      throw DbError{(view ? QStringLiteral("None VIEW  (") : QStringLiteral("None Table  (")) + t.type + QLatin1Char(')')};
    return proposeCommand(t.name);
  }
}

}  // namespace zepta
