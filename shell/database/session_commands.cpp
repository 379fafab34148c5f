// The commands of the command box: searches, statements, record edits,
// structure edits, table copies and new files. Each is refused whole or
// done whole: the record edits of one Enter go in one transaction.

#include "shell/database/session.h"

#include "base/settings.h"
#include "database/dberror.h"
#include "database/fieldtypes.h"
#include "database/structure.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlRecord>

#include <cmath>
#include <set>

namespace zepta {

// A numeric field's text is trimmed and read as a double, so " 12.5 " gives 12.5 and a blank gives
// 0. Text that is not a number is refused and quoted in the message. A field of any other type
// gets the text exactly as typed, spaces included.
QVariant DatabaseSession::typedValue(const QString& text, int type) {
  if (!IsNumericType(type)) return text;
  if (text.trimmed().isEmpty()) return 0;
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  if (!ok) throw DbError{text + QStringLiteral("  Number  Incorrect")};
  return v;
}

// A name without a folder is taken in the database folder.
QString DatabaseSession::inDatabaseFolder(const QString& path) const {
  // An empty path stays empty and an absolute path is kept as it is. Any relative path is joined
  // to the database folder, so "a.db" and "sub/a.db" both land under it.
  return path.isEmpty() || QFileInfo(path).isAbsolute() ? path : QDir(host_.databaseFolder()).filePath(path);
}

// File making is checked before requireOpen, so a new file can be made with no source open; every
// other mode needs one. All remaining modes fall to structureEdit. A DbError thrown at any depth
// is caught by guarded and shown as the refusal.
void DatabaseSession::runCommand(const QString& input) {
  guarded([&] {
    if (mode_ == Mode::FileMake) return makeFile(input);
    requireOpen();
    switch (mode_) {
      case Mode::CharacterSearch:
      case Mode::FieldSearch: return search(input);
      case Mode::Sql: return runSql(input);
      case Mode::RecordChange:
      case Mode::LongTextChange:
      case Mode::RowAdd:
      case Mode::RowDelete: return editRecords(input);
      case Mode::BinaryChange: return binaryChange(input);
      case Mode::MdbCopy:
      case Mode::TextCopy:
      case Mode::ExcelCopy: return copyTable(input);
      default: return structureEdit(input);
    }
  });
}

// An empty search is refused before any statement is built.
void DatabaseSession::search(const QString& input) {
  if (input.isEmpty()) throw DbError{QStringLiteral("None Character")};
  std::vector<SearchField> fields;
  int chosen = -1;
  for (const FieldInfo& f : fields_) {
    // chosen is the position of the shown field in the list built here. It stays -1 when field_
    // names none of fields_, as with "*".
    if (f.name == field_) chosen = static_cast<int>(fields.size());
    fields.push_back({f.name, f.type});
  }
  const SearchSymbols symbols{settings_.andSymbol, settings_.orSymbol, settings_.notSymbol};
  const Dialect& d = source_->dialect();
  // Both searches are displayed keyed, so their record-key columns lead and stay hidden like a
  // table's.
  display(mode_ == Mode::FieldSearch ? FieldSearch(d, table_, fields, input, symbols)
                                     : CharacterSearch(d, table_, fields, chosen, input, symbols),
          true);
  // Appends to whatever counts_ holds after display. It adds the records found and the rows the
  // model has fetched so far; with 120 found and 50 fetched it appends "120R( 50R)".
  setCounts(counts_ + QStringLiteral("%1R( %2R)").arg(recordCount_).arg(records_.rowCount()));
}

// A statement as typed: a query shows its result, anything else its count
// of changed records and the table again.
void DatabaseSession::runSql(const QString& sql) {
  if (sql.trimmed().isEmpty()) throw DbError{QStringLiteral("None Character")};
  // The grid's old result is dropped before the statement runs, so after a failing statement the
  // grid stays empty.
  records_.clear();
  QSqlQuery q = source_->execute(sql, false);
  // A query's result has no record key in front, so no column is hidden and shown_ is emptied.
  if (q.isSelect()) {
    keyColumns_ = 0;
    shown_ = Statement();
    records_.setQuery(std::move(q));
    emit recordsShown();
    return tell(QStringLiteral("SQL  Exct"));
  }
  // Any other statement shows only its count of affected rows. The table list is read again
  // because the statement may have changed tables.
  const int changed = q.numRowsAffected();
  readTables();
  tell(QStringLiteral("SQL  Exct  %1Row").arg(changed));
}

// The record edits: one value, a new row, or the selected rows deleted;
// all of one Enter in one transaction.
void DatabaseSession::editRecords(const QString& input) {
  const QModelIndex cell = selection_.currentIndex();
  requireChanges();
  const bool deleting = mode_ == Mode::RowDelete;
  // A deletion needs a current cell and record-key columns to name its rows. A change or add needs
  // the target that prepareEdit stored.
  if (deleting ? !cell.isValid() || keyColumns_ == 0 : !target_) throw DbError{QStringLiteral("Cell  No Select")};
  // For a deletion the target is built from the cursor. Its field is empty when the cursor stands
  // in a key column.
  const EditTarget t = deleting ? EditTarget{{}, cell.row(), columnField(cell.column()), 0} : *target_;
  std::vector<RecordEdit> edits;
  using A = RecordEdit::Action;
  if (mode_ == Mode::RecordChange) edits.push_back({A::Change, t.key, t.field, typedValue(input, t.type)});
  if (mode_ == Mode::LongTextChange) edits.push_back({A::Change, t.key, t.field, host_.calculationText()});
  if (mode_ == Mode::RowAdd) edits.push_back({A::Add, {}, t.field, typedValue(input, t.type)});
  // Each selected cell gives its row once, and the cursor's row is added. Cells in rows 2, 2 and 5
  // with the cursor on row 7 give three deletions, for rows 2, 5 and 7. Their keys are read before
  // applyEdits, while those rows are still in the model.
  if (deleting) {
    std::set<int> rows;
    for (const QModelIndex& i : selection_.selectedIndexes()) rows.insert(i.row());
    rows.insert(cell.row());
    for (int r : rows) edits.push_back({A::Delete, keyOf(r), {}, {}});
  }
  source_->applyEdits(table_, edits);
  // Reloads the grid with the same field, so it shows the edit's result.
  openField(field_);
  // A change stays on the value it changed; an add or a deletion on the cell.
  const bool change = mode_ == Mode::RecordChange || mode_ == Mode::LongTextChange;
  // A change goes back to the row the edit was prepared on and to its field's column, even if the
  // cursor has moved since. An add or deletion goes back to the cursor's cell.
  const int row = change ? t.row : cell.row();
  // Fetches enough rows for the chosen row to exist in the model. The min keeps the cursor inside
  // a grid shortened by a deletion: deleting row 9 of 10 leaves 9 rows, so the cursor goes to row
  // 8.
  fetchTo(row + 1);
  selection_.setCurrentIndex(records_.index(std::min(row, records_.rowCount() - 1),
                                            change ? records_.record().indexOf(t.field) : cell.column()),
                             QItemSelectionModel::ClearAndSelect);
  setNote(QStringLiteral(" [ %1 ]  %2").arg(t.field, ModeCaption(mode_)));
  proposeCommand(QString());
}

// The structure edits: the records let go of their query first, the table
// list is read again after the edit.
void DatabaseSession::structureEdit(const QString& input) {
  // An empty input and an input of spaces only are refused with different messages.
  if (input.isEmpty()) throw DbError{QStringLiteral("None Character")};
  if (input.trimmed().isEmpty()) throw DbError{QStringLiteral("None Character (Space)")};
  // The edit's field is taken while the grid still holds its records; the clear follows.
  const QString field = editField();
  records_.clear();
  QString done;
  const auto requireField = [&] {
    if (field.isEmpty()) throw DbError{QStringLiteral("Field  No Select")};
  };
  switch (mode_) {
    case Mode::ColumnAdd: {
      // The input must be "name, type"; CommaFields refuses it without the comma.
      const QStringList f = CommaFields(input, 2, QStringLiteral("None [ , ]"));
      source_->addColumn(table_, f[0], f[1]);
      done = QStringLiteral(" Field ") + f[0] + QStringLiteral(" をAdd");
      // After a column is added or deleted the grid returns to every record, since the shown field
      // may be gone.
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
      // The new table becomes the current one under the name the source gives back.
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
      requireField();
      source_->setPrimaryKey(table_, input, field);
      done = QLatin1Char(' ') + field + QStringLiteral(" MainKey  Set");
      break;
    case Mode::OuterKeySet:
      requireField();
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
  // These steps run only when the edit succeeded. The command box is emptied, the table list is
  // read again and the note says what was done.
  proposeCommand(QString());
  readTables();
  setNote(done);
}

// "X , N": N records numbered from X (rounded) in the edit's field.
QString DatabaseSession::addNumberedRows(const QString& input, const QString& field) {
  // Example: "10 , 3" adds rows numbered 10, 11 and 12. N is the first word of the second field,
  // so "3 rows" counts as 3. X and X+N-1 are rounded separately, so "1.6 , 2" gives 2 and 3, and
  // "1 , 2.5" gives 1 to 3, since 3.5 rounds to 4 and 2.5 would round to 3. N at or below 0 is
  // refused.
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
void DatabaseSession::copyTable(const QString& input) {
  if (input.trimmed().isEmpty()) throw DbError{QStringLiteral("None Character")};
  const bool text = mode_ == Mode::TextCopy, excel = mode_ == Mode::ExcelCopy;
  // A text copy takes three fields, since the text file is its own table. The other copies take
  // four.
  const QStringList f = CommaFields(input, text ? 3 : 4,
                                    mode_ == Mode::MdbCopy ? QStringLiteral("None [ , ]") : QStringLiteral("None [ , ] "));
  if (f[0].isEmpty()) throw DbError{QStringLiteral("None Path")};
  if (f[1].isEmpty()) throw DbError{QStringLiteral("None NewTableName")};
  if (f[2].isEmpty())
    throw DbError{text ? QStringLiteral("None TextFileName")
                       : excel ? QStringLiteral("None ExcelFileのPath") : QStringLiteral("None Path")};
  if (!text && f[3].isEmpty()) throw DbError{excel ? QStringLiteral("None SheetName") : QStringLiteral("None TableName")};
  const QString target = inDatabaseFolder(f[0]), from = inDatabaseFolder(f[2]);
  // The target must be of the database kind, whatever the source file is.
  if (FileKind(target) != kKindDb) throw DbError{QStringLiteral("*.DB でない")};
  // A text file's table is its file name with the extension. A sheet gets its "$" added, so
  // "Sheet1" becomes "Sheet1$".
  QString table = text ? QFileInfo(from).fileName() : f[3];
  if (excel && !table.endsWith(u'$')) table += u'$';
  // A DBF source is opened as dBase without asking. Any other file's kind comes from its
  // extension.
  const int fromKind = FileKind(from) == kKindDbf ? kKindDBase : 0;
  auto source = Source::Open(OpenRequest{from, fromKind, false, host_.databaseFolder(), false});
  // When the target is the file open now, the copy goes through the open source after the grid
  // releases its records, and the table list is read again. Any other target is opened separately
  // with the current change setting.
  const bool here = source_ && QFileInfo(target) == QFileInfo(source_->path());
  if (here) records_.clear();
  auto into = here ? nullptr : Source::Open(OpenRequest{target, 0, settings_.changesAllowed, host_.databaseFolder(), false});
  (here ? *source_ : *into).copyTable(f[1], *source, table);
  proposeCommand(QString());
  if (here) readTables();
  tell(QStringLiteral("Table( ") + f[1] + QStringLiteral(" )  Copy"));
}

// "field, row, memory": the record at that position of the whole table
// gets the bytes of binary memory 0..3.
void DatabaseSession::binaryChange(const QString& input) {
  // Example: "Photo, 3, 2" gives binary memory 2 to the third record of the whole table, counted
  // from 1. The records the grid happens to show do not matter. The memory is checked before the
  // row.
  const QStringList f = CommaFields(input, 3, QStringLiteral("None [ , ]"));
  if (f[0].isEmpty()) throw DbError{QStringLiteral("None ColumnName")};
  if (f[1].isEmpty()) throw DbError{QStringLiteral("None Row")};
  if (f[2].isEmpty()) throw DbError{QStringLiteral("None Memory No.")};
  bool okRow = false, okMemory = false;
  const int row = f[1].toInt(&okRow), memory = f[2].toInt(&okMemory);
  if (!okMemory || memory < 0 || memory > 3) throw DbError{QStringLiteral("BnryM0--3")};
  const QByteArray bytes = host_.binaryMemory(memory);
  if (bytes.isEmpty()) throw DbError{QStringLiteral("BnryM%1  None Data").arg(memory)};
  auto field = std::find_if(fields_.begin(), fields_.end(), [&](const FieldInfo& x) { return x.name == f[0]; });
  if (field == fields_.end() || !IsBinaryType(field->type)) throw DbError{QStringLiteral("Field   Non BinaryType")};
  const Statement whole{QStringLiteral("SELECT * FROM ") + source_->dialect().name(table_), {}};
  const qint64 records = source_->count(whole);
  if (records == 0) throw DbError{QStringLiteral("None Record")};
  if (!okRow || row < 1 || row > records) throw DbError{QStringLiteral("not real Row")};
  // The first keys columns of the keyed query's row are taken as that record's key. A table
  // without a record key is refused.
  const int keys = static_cast<int>(source_->recordKey(table_).size());
  QSqlQuery q = source_->select(source_->keyed(whole, table_), false);
  if (keys == 0 || !q.seek(row - 1)) throw DbError{QStringLiteral("MainKey  None")};
  QVariantList key;
  for (int i = 0; i < keys; ++i) key << q.value(i);
  // The query is finished and the grid cleared before the edit is written.
  q.finish();
  records_.clear();
  source_->applyEdits(table_, {{RecordEdit::Action::Change, key, f[0], bytes}});
  openField(field_);
  setNote(QStringLiteral(" %1Row(AllRow Position)  Data   BnryM%2  Change").arg(row).arg(memory));
  proposeCommand(QString());
}

// A new, empty database file; a name without a folder goes into the
// database folder. The open source stays open.
void DatabaseSession::makeFile(const QString& input) {
  // The input is trimmed first, so "new.db" becomes a file named that in the database folder. The
  // note shows the resolved path.
  const QString path = inDatabaseFolder(input.trimmed());
  Source::CreateFile(path);
  setNote(path + QStringLiteral(" Make"));
  proposeCommand(QString());
}

}  // namespace zepta
