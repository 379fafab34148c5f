// The session's work on the grid's cells: the prompt box's column work,
// copies out of the grid and pastes into it, and the files the cells name.

#include "shell/database/session.h"

#include "base/safefile.h"
#include "base/settings.h"
#include "database/csvtext.h"
#include "database/fieldtypes.h"
#include "database/gridcopy.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlRecord>

#include <algorithm>

namespace zepta {

namespace {

// The kinds of files a grid cell may name, as FileKind gives them.
constexpr int kKindRtf = 2, kKindOtherText = 10, kKindBmp = -1, kKindJpg = -11, kKindGif = -12, kKindWav = -2,
              kKindAvi = -3, kKindWma = -21, kKindMpa = -22, kKindMp3 = -31, kKindMp4 = -32, kKindMpg = -33;

// How each kind is shown, inside the workbench and in outer display.
struct FileUseRow {
  int kind;
  std::optional<DataFileUse> inner, outer;
};

constexpr auto kText = DataFileUse::Text, kPicture = DataFileUse::Picture, kPlay = DataFileUse::Play,
               kOuterPlay = DataFileUse::OuterPlay;

const FileUseRow kFileUses[] = {
    {kKindText, kText, kText},         {kKindRtf, kText, kText},         {kKindOtherText, kText, kText},
    {kKindIni, kText, kText},          {kKindBmp, kPicture, kPicture},   {kKindJpg, kPicture, kPicture},
    {kKindGif, kPicture, kPicture},    {kKindWav, kPlay, kOuterPlay},    {kKindWma, kPlay, kOuterPlay},
    {kKindMpa, kPlay, kOuterPlay},     {kKindAvi, std::nullopt, kOuterPlay}, {kKindMp3, std::nullopt, kOuterPlay},
    {kKindMp4, std::nullopt, kOuterPlay}, {kKindMpg, std::nullopt, kOuterPlay},
};

std::optional<DataFileUse> dataFileUse(int kind, bool outer) {
  for (const FileUseRow& row : kFileUses)
    if (row.kind == kind) return outer ? row.outer : row.inner;
  return std::nullopt;
}

}  // namespace

bool DatabaseSession::csvColumn(bool add, Source::ColumnEnd end, const QString& name) {
  return guarded([&] {
    requireOpen();
    records_.clear();
    if (add) source_->addCsvColumn(name.trimmed(), end);
    else source_->deleteCsvColumn(name.trimmed(), end);
    openTable(table_);
    const bool front = end == Source::ColumnEnd::Front;
    tell(QString(front ? QStringLiteral("MostFront ") : QStringLiteral("MostRear")) +
         (add ? QStringLiteral("  Column Add ") : QStringLiteral("Column  Delete  ")) + source_->path() +
         QStringLiteral("  OverWrite Complet"));
  });
}

// Counting equal values or joining columns: the values of the rows are
// read from the records, the results written into the target column.
bool DatabaseSession::computeColumn(Computation computation, const QString& input) {
  return guarded([&] {
    requireOpen();
    const bool join = computation == Computation::JoinColumns;
    const ColumnJob job = ParseColumnJob(input, static_cast<int>(recordCount_), join);
    const int visible = records_.columnCount() - keyColumns_;
    for (int c : job.columns)
      if (c < 1 || c > visible) throw DbError{QStringLiteral("FieldNo.  Incorrect")};
    if (job.target < 1 || job.target > visible) throw DbError{QStringLiteral("FieldNo.  Incorrect")};
    if (keyColumns_ == 0) throw DbError{QStringLiteral("Cell  No Select")};
    fetchTo(job.end);
    const QString target = columnField(keyColumns_ + job.target - 1);
    const auto cell = [&](int row, int column) { return CellText(records_.record(row).value(keyColumns_ + column - 1)); };
    QStringList column;
    for (int r = job.start - 1; r < job.end; ++r) column << cell(r, job.columns.front());
    const std::vector<int> counts = CountEqualValues(column);
    std::vector<RecordEdit> edits;
    for (int r = job.start - 1; r < job.end; ++r) {
      QVariant value;
      if (join) {
        QStringList values;
        for (int c : job.columns) values << cell(r, c);
        value = JoinValues(values);
      } else {
        value = counts[static_cast<size_t>(r - job.start + 1)];
      }
      edits.push_back({RecordEdit::Action::Change, keyOf(r), target, value});
    }
    source_->applyEdits(table_, edits);
    openField(field_);
  });
}

// ---------------------------------------------------------------------------
// Copies.

std::vector<QStringList> DatabaseSession::selectedCells() const {
  QModelIndexList cells = selection_.selectedIndexes();
  std::sort(cells.begin(), cells.end(), [](const QModelIndex& a, const QModelIndex& b) {
    return a.row() != b.row() ? a.row() < b.row() : a.column() < b.column();
  });
  std::vector<QStringList> rows;
  int lastRow = -1;
  for (const QModelIndex& i : cells) {
    if (i.column() < keyColumns_) continue;
    if (i.row() != lastRow) rows.emplace_back(), lastRow = i.row();
    rows.back() << CellText(records_.data(i, Qt::EditRole));
  }
  return rows;
}

QString DatabaseSession::selectionText() const { return TreatCopy(GridCopyText(selectedCells()), settings_.copy); }

void DatabaseSession::copyToMemory(bool append) {
  const QString text = selectionText();
  Memories& m = host_.memories();
  m.TxtMText[1] = append ? m.TxtMText[1] + QStringLiteral("\r\n") + text : text;
  m.TxtMName[1] = QStringLiteral("M1DB.TXT");
  tell(append ? QStringLiteral("TxtM1   DiagramData  Add")
              : QStringLiteral("DiagramのData  TxtM1  Copy  ( M1DB.TXT )") +
                    (text.isEmpty() ? QStringLiteral("   ( None Data )") : QString()));
}

// Text memory 1, the grid's exchange memory, between the grid's form and
// CSV form.
void DatabaseSession::changeMemoryForm(bool toCsv) {
  QString& text = host_.memories().TxtMText[1];
  text = toCsv ? GridToCsvForm(text) : CsvToGridForm(text);
  tell(toCsv ? QStringLiteral("TxtM1 Data    CSVType Change") : QStringLiteral("TxtM1 Data    Diagram Type Change"));
}

// The selection as a CSV file with the field names as its header. Cells
// are quoted where they need it, so a comma or line break in a cell stays
// inside its cell.
void DatabaseSession::saveSelectionCsv(const QString& path) {
  std::vector<QStringList> rows = selectedCells();
  if (rows.empty()) return report(QStringLiteral("None Data"));
  QStringList header;
  for (const FieldInfo& f : fields_) header << f.name;
  rows.insert(rows.begin(), header);
  if (!WriteFileSafely(path, WriteCsv(rows, QStringLiteral("\r\n")).toUtf8()))
    return report(QStringLiteral("File  Write Error  ") + path);
  tell(QStringLiteral("Diagram Data   Select ") + path + QStringLiteral(" Save"));
}

// ---------------------------------------------------------------------------
// Pastes: the cells from the selection's top-left cell on, within the
// records and columns there are; one value a field cannot take and none
// is written.

void DatabaseSession::pasteFromClipboard(const QString& clipboard) { paste(clipboard, false); }
void DatabaseSession::pasteFromMemory() { paste(host_.memories().TxtMText[1], true); }

void DatabaseSession::paste(const QString& text, bool fromMemory) {
  guarded([&] {
    requireOpen();
    requireChanges();
    const std::vector<QStringList> rows = GridPasteCells(text);
    if (rows.empty()) throw DbError{QStringLiteral("None Data")};
    QModelIndex corner = selection_.currentIndex();
    for (const QModelIndex& i : selection_.selectedIndexes())
      if (i.row() < corner.row() || (i.row() == corner.row() && i.column() < corner.column()) || !corner.isValid())
        corner = i;
    if (!corner.isValid() || keyColumns_ == 0 || corner.column() < keyColumns_)
      throw DbError{QStringLiteral("Cell  No Select")};
    const QString done = fromMemory ? QStringLiteral("TxtM1から Diagram  Copy") : QStringLiteral("Diagram   Copy from Clipboard");
    if (settings_.confirmPaste && !confirmPaste()) return tell(done);
    fetchTo(corner.row() + static_cast<int>(rows.size()));
    std::vector<RecordEdit> edits;
    for (size_t r = 0; r < rows.size(); ++r) {
      const int row = corner.row() + static_cast<int>(r);
      if (row >= records_.rowCount()) break;   // cells below the last record are left out
      for (qsizetype c = 0; c < rows[r].size(); ++c) {
        const int column = corner.column() + static_cast<int>(c);
        if (column >= records_.columnCount()) break;
        const QString field = columnField(column);
        const int type = fieldType(field);
        if (IsBinaryType(type)) throw DbError{QStringLiteral("BinaryType Change by [BinaryDataChange]")};
        edits.push_back({RecordEdit::Action::Change, keyOf(row), field, typedValue(rows[r][c], type)});
      }
    }
    source_->applyEdits(table_, edits);
    display(shown_, shownKeyed_);
    fetchTo(corner.row() + 1);
    selection_.setCurrentIndex(records_.index(corner.row(), corner.column()), QItemSelectionModel::ClearAndSelect);
    tell(done + QStringLiteral("  ( & FileRecord )"));
  });
}

// ---------------------------------------------------------------------------
// Files named in cells.

void DatabaseSession::showCellFile(const QModelIndex& cell, bool outer) {
  guarded([&] { showFile(cellFile(cell, outer)); });
}

CellFile DatabaseSession::cellFile(const QModelIndex& cell, bool outer) const {
  if (!cell.isValid()) throw DbError{QStringLiteral("Cell  No Select")};
  const QString name = CellText(records_.data(cell, Qt::EditRole)).trimmed();
  if (name.isEmpty()) throw DbError{QStringLiteral("None FileName")};
  const std::optional<DataFileUse> use = dataFileUse(FileKind(name), outer);
  if (!use) throw DbError{QStringLiteral("Non Process File Type")};
  // A name without a folder is next to the data file.
  const QString folder = source_ && source_->kind() != kKindServer ? QFileInfo(source_->path()).absolutePath()
                                                                   : host_.databaseFolder();
  return {QFileInfo(name).isAbsolute() ? name : QDir(folder).filePath(name), *use};
}

}  // namespace zepta
