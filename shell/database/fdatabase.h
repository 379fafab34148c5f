#pragma once
// The database window: one data source at a time, its tables and fields,
// records in a grid that fetches them as it scrolls, the command box for
// searches, SQL statements and record edits, grid copies, CSV columns and
// column computations. The session (session.h) holds the source, the
// records and the commands; this window shows it and hands it the input
// of its menus, boxes, keys and mouse. The window owns the session and the
// round trip (roundtrip.h) through the files of its records, and depends
// on both; neither knows the window.

#include "database/dbset.h"
#include "database/source.h"
#include "shell/database/session.h"
#include "shell/widgets/historylist.h"
#include "text/search.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QMouseEvent;
class QSqlQueryModel;
class QTableView;

namespace zepta {

class BenchHost;
class GridPlayback;
class RoundTrip;
class Workbench;

class FDtBs : public QMainWindow {
  Q_OBJECT

 public:
  // What the next Enter in the command box runs (the caption of LDBSrch).
  using Mode = CommandMode;
  // What the next Enter in the prompt box runs.
  enum class PromptMode { None, CsvAddFront, CsvAddRear, CsvDeleteFront, CsvDeleteRear, JoinColumns, CountEqual, ColumnWidth, RoundTrip };
  // How a file named in a grid cell is shown; the main window does it.
  using DataFileUse = zepta::DataFileUse;
  using CellFile = zepta::CellFile;
  using Order = DatabaseSession::Order;
  using Move = DatabaseSession::Move;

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
  // The file a grid cell names and how it is shown; DbError when the cell
  // names none that can be shown.
  CellFile cellFile(const QModelIndex& cell, bool outer) const { return session_->cellFile(cell, outer); }
  // The round trip through the files of the selected cell's column, while
  // one is under way or held (the main window's keys stop, resume and end it).
  zepta::RoundTrip* roundTrip() const { return roundTrip_.get(); }
  GridPlayback* playback() const { return playback_.get(); }
  // The records in their own order, or sorted by the grid's current column.
  void sortRecords(Order order) { session_->sortRecords(order); }
  // F7 shows one field of one record in the data text box, F8 the grid.
  void showTextBox(bool on);
  // The record buttons: at either end the current record stays.
  void moveRecord(Move move) { session_->moveRecord(move); }
  int currentRecord() const { return session_->currentRecord(); }
  // Grid copies: to the clipboard, into or onto text memory 1, into a CSV file.
  void copyToClipboard();
  void copyToMemory(bool append) { session_->copyToMemory(append); }
  // Text memory 1 from the grid's form to CSV form, or back.
  void changeMemoryForm(bool toCsv) { session_->changeMemoryForm(toCsv); }
  void saveSelectionCsv(const QString& path) { session_->saveSelectionCsv(path); }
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
  QSqlQueryModel* model() const { return &session_->records(); }
  QLabel* LMssg1() const { return LMssg1_; }
  QLabel* LMssg2() const { return LMssg2_; }
  QLabel* LMssg3() const { return LMssg3_; }
  QLabel* LDBSrch() const { return LDBSrch_; }
  Source* source() const { return session_->source(); }
  const DbSettings& settings() const { return session_->settings(); }
  DatabaseSession& session() const { return *session_; }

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
  void observeSession();
  void markSettings();
  void showMessage();
  void showTables();
  void showFields();
  void showRecords();
  void openFileDialog();
  void startRoundTrip();
  bool gridMouse(QMouseEvent* event);
  bool gridKey(QKeyEvent* event);
  bool gridLeftClick(const QModelIndex& cell);
  void checkOpened();
  void markColumn(int column);
  void promptKey(const QKeyEvent* event);
  void rememberCommand(const QString& text);
  void fillHistory();

  Workbench& bench_;
  std::unique_ptr<BenchHost> host_;
  std::unique_ptr<DatabaseSession> session_;
  SearchHistory history_{false};   // the command box's list, newest first
  PromptMode prompt_ = PromptMode::None;
  int markedColumn_ = -1;   // the column marked in its header for the prompt box
  QPoint dragFrom_;   // where the middle button last scrolled the grid from
  QComboBox *CmbTblVw_ = nullptr, *CmbFldVw_ = nullptr, *CmbSrch_ = nullptr;
  QLineEdit* TInputDtBs_ = nullptr;
  QTableView* DBGrd_ = nullptr;
  QLabel *LMssg1_ = nullptr, *LMssg2_ = nullptr, *LMssg3_ = nullptr, *LDBSrch_ = nullptr;
  std::unique_ptr<GridPlayback> playback_;
  std::unique_ptr<zepta::RoundTrip> roundTrip_;
};

}  // namespace zepta
