#pragma once
// The database window: one data source at a time, its tables and fields,
// records in a grid that fetches them as it scrolls, the command box for
// searches, SQL statements and record edits, grid copies, CSV columns and
// column computations. The work is done by database/; this is its face.

#include "database/dbset.h"
#include "database/source.h"
#include "shell/widgets/historylist.h"
#include "text/search.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QMouseEvent;
class QSqlQueryModel;
class QTableView;

namespace zepta {

class GridPlayback;
class RoundTrip;
class Workbench;

class FDtBs : public QMainWindow {
  Q_OBJECT

 public:
  // What the next Enter in the command box runs (the caption of LDBSrch).
  enum class Mode {
    CharacterSearch, FieldSearch, Sql,
    RecordChange, LongTextChange, BinaryChange, RowAdd, RowDelete, ColumnAdd, ColumnDelete, NRowAdd,
    TableAdd, ViewDelete, TableDelete, MdbCopy, TextCopy, ExcelCopy,
    MainKeySet, OuterKeySet, MainKeyCancel, OuterKeyCancel, CheckCancel,
    FileMake,
  };
  // What the next Enter in the prompt box runs.
  enum class PromptMode { None, CsvAddFront, CsvAddRear, CsvDeleteFront, CsvDeleteRear, JoinColumns, CountEqual, ColumnWidth, RoundTrip };
  // How a file named in a grid cell is shown; the main window does it.
  enum class DataFileUse { Text, Play, Picture, OuterPlay };

  FDtBs(Workbench& bench, QWidget* parent = nullptr);
  ~FDtBs() override;

  // Reads DBSet; a fault is reported and the fields before it are kept. A
  // change of the data-change or cursor choice closes the connection.
  void applySettings();
  // The "Data Change" and "Use Condition" choices: fields 1 and 3 of DBSet.
  // A change closes the connection; the next Enter in the table list
  // connects again with the new choice.
  void setChangesAllowed(bool on);
  void setClientCursor(bool on);
  // Closes the connection and its recordsets; the chosen file stays chosen.
  void closeConnection();
  // Opens a data file (kind 0: by its extension) and shows its first table.
  void openFile(const QString& path, int kind = 0);
  // DSN file use: "Use" shows the DSN-file connection strings and closes
  // the open source; a DSN file picked connects through ODBC.
  void setDsnFileUse(bool on);
  void openDsnFile(const QString& path);
  // Opens a table / a field ("*" every field) of the open source.
  void openTable(const QString& table);
  void openField(const QString& field);
  void setMode(Mode mode);
  // Enter in the command box and in the prompt box.
  void runCommandBox();
  void setPromptMode(PromptMode mode);
  void runPromptBox();
  // Column widths: factors typed into the prompt box, or the first cell of
  // the grid's last row holding a "/" list.
  void setColumnWidths(const QString& factors);
  void setWidthsFromLastRow();
  // The file named in a grid cell handed to the main window; inner or
  // outer display of media.
  void showCellFile(const QModelIndex& cell, bool outer);
  struct CellFile {
    QString path;
    DataFileUse use;
  };
  // The file a grid cell names and how it is shown; DbError when the cell
  // names none that can be shown.
  CellFile cellFile(const QModelIndex& cell, bool outer) const;
  // The round trip through the files of the selected cell's column, while
  // one is under way or held (the main window's keys stop, resume and end it).
  zepta::RoundTrip* roundTrip() const { return roundTrip_.get(); }
  GridPlayback* playback() const { return playback_.get(); }
  // Grid copies: to the clipboard, into or onto text memory 1, into a CSV file.
  // The records in their own order, or sorted by the grid's current column.
  enum class Order { Record, Ascending, Descending };
  void sortRecords(Order order);
  // F7 shows one field of one record in the data text box, F8 the grid.
  void showTextBox(bool on);
  enum class Move { First, Previous, Next, Last };
  // The record buttons: at either end the current record stays.
  void moveRecord(Move move);
  int currentRecord() const { return record_; }
  void copyToClipboard();
  void copyToMemory(bool append);
  // Text memory 1 from the grid's form to CSV form, or back.
  void changeMemoryForm(bool toCsv);
  void saveSelectionCsv(const QString& path);
  // Cells of the clipboard or of text memory 1 into the grid's selection
  // and its records, all in one transaction.
  void pasteIntoGrid(bool fromMemory);
  // The command box's history list and the clipboard (Shift+F5, Shift+F6,
  // Shift+F9).
  void historyList(HistoryAction action);
  const SearchHistory& history() const { return history_; }

  // The file dialog; replaceable for tests. Empty: cancelled.
  std::function<QString()> chooseFile;
  // The file dialog for a DSN file; empty: cancelled.
  std::function<QString()> chooseDsnFile;
  // The question for a DBF file: true dBase, false FoxPro.
  std::function<bool()> askDBase;
  // The question before pasted cells are written: true to write them.
  std::function<bool()> confirmPaste;

  QComboBox* CmbTblVw() const { return CmbTblVw_; }
  QComboBox* CmbFldVw() const { return CmbFldVw_; }
  QComboBox* CmbSrch() const { return CmbSrch_; }
  QLineEdit* TInputDtBs() const { return TInputDtBs_; }
  QTableView* DBGrd() const { return DBGrd_; }
  QSqlQueryModel* model() const { return model_; }
  QLabel* LMssg1() const { return LMssg1_; }
  QLabel* LMssg2() const { return LMssg2_; }
  QLabel* LMssg3() const { return LMssg3_; }
  QLabel* LDBSrch() const { return LDBSrch_; }
  Source* source() const { return source_.get(); }
  const DbSettings& settings() const { return settings_; }

 signals:
  void dataFileShown(const QString& path, zepta::FDtBs::DataFileUse use);
  // The main window's labels were changed from here.
  void mainLabelsChanged();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildMenus();
  void buildSettingMenus();
  void markSettings();
  void chooseSetting(bool DbSettings::*field, bool value);
  void reconnect();
  void openFileDialog();
  void readTables();
  void display(const Statement& st, bool keyed);
  void showRecordCount(qint64 count);
  void report(const QString& message);
  void message(const QString& text);
  template <typename F>
  void guarded(F&& work);
  void search();
  void runSql();
  void editRecords();
  void structureEdit();
  QString addNumberedRows(const QString& input, const QString& field);
  void copyTable();
  void binaryChange();
  void prepareEdit();
  void prepareRecordEdit();
  void prepareKeyEdit(const QString& field);
  void requireChanges() const;
  QString editField() const;
  void csvColumn();
  void makeFile();
  void showRecordValue();
  void columnJob();
  std::vector<QStringList> selectedCells() const;
  QVariantList keyOf(int row) const;
  QString columnField(int column) const;
  void fetchTo(int rows);
  bool gridMouse(QMouseEvent* event);
  bool gridKey(QKeyEvent* event);
  bool gridLeftClick(const QModelIndex& cell);
  void checkOpened();
  void markColumn(int column);
  void promptKey(const QKeyEvent* event);
  void rememberCommand(const QString& text);
  void fillHistory();
  void startRoundTrip();

  Workbench& bench_;
  DbSettings settings_;
  std::unique_ptr<Source> source_;
  OpenRequest chosen_;   // the file chosen last, connected again after a close
  std::vector<FieldInfo> fields_;
  QString table_, field_ = QStringLiteral("*");
  QString tableList_;   // TblVwShw: the tables and their types, one a line
  Statement shown_;      // the statement of the grid, without its order
  bool shownKeyed_ = false;
  int keyColumns_ = 0;   // hidden record-key columns in front of the grid's columns
  qint64 recordCount_ = 0;
  bool textBox_ = false;   // the data text box shows the records instead of the grid
  int record_ = 1;         // the current record of the text-box display, from 1
  Mode mode_ = Mode::CharacterSearch;
  // The value a record edit was prepared for (Ctrl+E, a double click, Enter
  // in the grid): its Enter stores into that record and field only, whatever
  // cell the grid's cursor has moved to since. A row add keeps only its field.
  struct EditTarget {
    QVariantList key;
    int row = 0;
    QString field;
    int type = 0;
  };
  std::optional<EditTarget> target_;
  SearchHistory history_{false};   // the command box's list, newest first
  PromptMode prompt_ = PromptMode::None;
  int markedColumn_ = -1;   // the column marked in its header for the prompt box
  QPoint dragFrom_;   // where the middle button last scrolled the grid from
  QSqlQueryModel* model_ = nullptr;
  QComboBox *CmbTblVw_ = nullptr, *CmbFldVw_ = nullptr, *CmbSrch_ = nullptr;
  QLineEdit* TInputDtBs_ = nullptr;
  QTableView* DBGrd_ = nullptr;
  QLabel *LMssg1_ = nullptr, *LMssg2_ = nullptr, *LMssg3_ = nullptr, *LDBSrch_ = nullptr;
  std::unique_ptr<GridPlayback> playback_;
  std::unique_ptr<zepta::RoundTrip> roundTrip_;
};

}  // namespace zepta
