#pragma once
// The database window's session: the source it has open, the table and
// field shown, the records of the grid and where the grid's cursor stands,
// the mode of the command box, and the commands run on them. It holds no
// widget and includes none: the window (fdatabase.h) shows what it holds
// and hands it the user's input, the round trip (roundtrip.h) reads the
// files its records name, and the tests drive it alone. The work on a
// source is database/'s; the session ties it to the state of one window.
//
// What it shows it keeps (the three message lines, the lists, the
// records), and each change is announced by a signal, so that the window
// follows it and a test reads it from the getters. Every command catches
// its own refusal: the message line tells it, and nothing was changed.

#include "database/dberror.h"
#include "database/dbset.h"
#include "database/source.h"
#include "engine/state.h"

#include <QItemSelectionModel>
#include <QObject>
#include <QSqlQueryModel>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zepta {

// What the next Enter in the command box runs (the caption of LDBSrch).
enum class CommandMode {
  CharacterSearch, FieldSearch, Sql,
  RecordChange, LongTextChange, BinaryChange, RowAdd, RowDelete, ColumnAdd, ColumnDelete, NRowAdd,
  TableAdd, ViewDelete, TableDelete, MdbCopy, TextCopy, ExcelCopy,
  MainKeySet, OuterKeySet, MainKeyCancel, OuterKeyCancel, CheckCancel,
  FileMake,
};
// The caption of a mode and the prompt it shows.
QString ModeCaption(CommandMode mode);
QString ModePrompt(CommandMode mode);

// How a file named in a grid cell is shown; the main window does it.
enum class DataFileUse { Text, Play, Picture, OuterPlay };

struct CellFile {
  QString path;
  DataFileUse use;
};

// What the session needs of the workbench around it.
class SessionHost {
 public:
  virtual ~SessionHost() = default;
  // The database folder (DtBDr): a name without a folder is taken there.
  virtual QString databaseFolder() const = 0;
  // Text memory 0 gets the table list, 1 is the grid's exchange memory.
  virtual Memories& memories() = 0;
  // The bytes of binary memory n (0..3); empty when it holds none.
  virtual QByteArray binaryMemory(int n) const = 0;
  // The calculation text, which a long-text change stores.
  virtual QString calculationText() const = 0;
  // The main window's data text box: shown in place of the picture box,
  // and a record's value with the file name it would be saved under.
  virtual void setDataTextShown(bool shown) = 0;
  virtual void showDataText(const QString& text, const QString& fileName) = 0;
  virtual void setLabel(Label label, const QString& text) = 0;
};

// The message line (LMssg2): a refusal is shown in the error colour.
struct SessionMessage {
  QString text;
  bool error = false;
};

class DatabaseSession : public QObject {
  Q_OBJECT

 public:
  using Mode = CommandMode;
  // The records in their own order, or sorted by the current column.
  enum class Order { Record, Ascending, Descending };
  // The record steps of the data text box; at either end the record stays.
  enum class Move { First, Previous, Next, Last };
  // The column computations of the prompt box.
  enum class Computation { JoinColumns, CountEqual };

  explicit DatabaseSession(SessionHost& host, QObject* parent = nullptr);
  ~DatabaseSession() override;

  // --- Settings ---------------------------------------------------------
  // Reads DBSet; a fault is reported and the fields before it are kept. A
  // change of the data-change or cursor choice closes the connection.
  void applySettings(const QString& dbset);
  // A choice of the "Data Change" or "Use Condition" menu; a change closes
  // the connection, the next Enter in the table list connects again.
  void chooseSetting(bool DbSettings::*field, bool value);
  // DSN file use: closes the open source; the lists are emptied.
  void setDsnFileUse(bool on);
  const DbSettings& settings() const { return settings_; }

  // --- The source, its tables and fields --------------------------------
  // Opens a data file (kind 0: by its extension) and shows its first table.
  void openFile(const QString& path, int kind = 0);
  // Closes the connection and its records; the chosen file stays chosen.
  void closeConnection();
  // Opens a table / a field ("*" every record, a field the records where
  // it is true) of the open source, connecting again when it was closed.
  void openTable(const QString& table);
  void openField(const QString& field);
  Source* source() const { return source_.get(); }
  const QString& table() const { return table_; }
  const QString& field() const { return field_; }
  const std::vector<FieldInfo>& fields() const { return fields_; }
  // What the table and field lists offer (the field list ends with "*").
  const QStringList& tableNames() const { return tableNames_; }
  const QStringList& fieldChoices() const { return fieldChoices_; }

  // --- The records of the grid ------------------------------------------
  // The grid shows these records and moves this cursor; the record key's
  // columns come first and stay hidden.
  QSqlQueryModel& records() { return records_; }
  const QSqlQueryModel& records() const { return records_; }
  QItemSelectionModel& selection() { return selection_; }
  int keyColumns() const { return keyColumns_; }
  qint64 recordCount() const { return recordCount_; }
  // The field of a grid column; empty for a key column.
  QString columnField(int column) const;
  // The grid fetches records as it scrolls; this fetches the first rows.
  void fetchTo(int rows);
  void sortRecords(Order order);

  // --- The data text box (F7) -------------------------------------------
  void showTextBox(bool on);
  bool textBoxShown() const { return textBox_; }
  void moveRecord(Move move);
  int currentRecord() const { return record_; }

  // --- The command box --------------------------------------------------
  // typed: what the box holds; an empty box gets the mode's starting text.
  void setMode(Mode mode, const QString& typed);
  Mode mode() const { return mode_; }
  // Enter in the command box: the mode's command on the input.
  void runCommand(const QString& input);

  // --- The prompt box ---------------------------------------------------
  // Each is false when it was refused, with the message told.
  // An empty first or last column added to a CSV file, or deleted.
  bool csvColumn(bool add, Source::ColumnEnd end, const QString& name);
  // "start, end, columns..., target": the results written into the target
  // column of every row, in one transaction.
  bool computeColumn(Computation computation, const QString& input);

  // --- Grid copies ------------------------------------------------------
  // The selected cells, row by row, in the grid's order of columns.
  std::vector<QStringList> selectedCells() const;
  // The selection in the copy form, treated as DBSet says.
  QString selectionText() const;
  void copyToMemory(bool append);
  // Text memory 1 from the grid's form to CSV form, or back.
  void changeMemoryForm(bool toCsv);
  // Cells into the selection's records, all in one transaction.
  void pasteFromClipboard(const QString& clipboard);
  void pasteFromMemory();
  void saveSelectionCsv(const QString& path);

  // --- Files named in cells ---------------------------------------------
  // The file a cell names and how it is shown; DbError when it names none
  // that can be shown.
  CellFile cellFile(const QModelIndex& cell, bool outer) const;
  void showCellFile(const QModelIndex& cell, bool outer);
  void showFile(const CellFile& file) { emit dataFileShown(file.path, file.use); }

  // --- The message lines ------------------------------------------------
  const QString& counts() const { return counts_; }       // LMssg1
  const SessionMessage& message() const { return message_; }   // LMssg2
  const QString& note() const { return note_; }           // LMssg3
  // A word to the user on the message line, or a refusal.
  void tell(const QString& text);
  void report(const QString& text);

  // The question for a DBF file: true dBase, false FoxPro.
  std::function<bool()> askDBase = [] { return true; };
  // The question before pasted cells are written: true to write them.
  std::function<bool()> confirmPaste = [] { return true; };

 signals:
  void countsChanged();
  void messageChanged();
  void noteChanged();
  void tablesChanged();
  void fieldsChanged();
  // New records or other columns: the grid hides the key columns again.
  void recordsShown();
  void modeChanged();
  // A command puts a text into the command box (an edit's value, a name).
  void commandTextProposed(const QString& text);
  void connected(const QString& connectionString);
  void settingsChanged();
  void dataFileShown(const QString& path, zepta::DataFileUse use);

 private:
  // The record and field a record edit was prepared for (Ctrl+E, a double
  // click, Enter in the grid): its Enter stores there only, wherever the
  // cursor has moved since. A row add keeps only its field.
  struct EditTarget {
    QVariantList key;
    int row = 0;
    QString field;
    int type = 0;
  };

  // Runs work; a refusal is reported and gives false.
  template <typename F>
  bool guarded(F&& work) {
    try {
      work();
      return true;
    } catch (const DbError& e) {
      report(e.message);
      return false;
    }
  }
  void setCounts(const QString& text);
  void setNote(const QString& text);
  void setFieldChoices(const QStringList& choices);
  void clearLists();
  void proposeCommand(const QString& text) { emit commandTextProposed(text); }
  void reconnect();
  void openSource(const OpenRequest& request);
  void readTables();
  void showTable(const QString& table);
  void requireOpen() const;
  void display(const Statement& st, bool keyed);
  void showRecordCount(qint64 count);
  void showRecordValue();
  int fieldType(const QString& field) const;
  QVariantList keyOf(int row) const;
  QString editField() const;
  void requireChanges() const;
  void prepareEdit();
  void prepareRecordEdit();
  void prepareKeyEdit(const QString& field);
  void prepareTableDelete();
  void search(const QString& input);
  void runSql(const QString& sql);
  void editRecords(const QString& input);
  void structureEdit(const QString& input);
  QString addNumberedRows(const QString& input, const QString& field);
  void copyTable(const QString& input);
  void binaryChange(const QString& input);
  void makeFile(const QString& input);
  QString inDatabaseFolder(const QString& path) const;
  void paste(const QString& text, bool fromMemory);
  // A value typed for a field: numbers for numeric fields (empty is 0).
  static QVariant typedValue(const QString& text, int type);

  SessionHost& host_;
  DbSettings settings_;
  std::unique_ptr<Source> source_;
  OpenRequest chosen_;   // the file chosen last, connected again after a close
  std::vector<FieldInfo> fields_;
  QString table_, field_ = QStringLiteral("*");
  QString tableList_;   // TblVwShw: the tables and their types, one a line
  QStringList tableNames_, fieldChoices_;
  Statement shown_;      // the statement of the grid, without its order
  bool shownKeyed_ = false;
  int keyColumns_ = 0;   // hidden record-key columns in front of the grid's columns
  qint64 recordCount_ = 0;
  bool textBox_ = false;   // the data text box shows the records instead of the grid
  int record_ = 1;         // the current record of the text-box display, from 1
  Mode mode_ = Mode::CharacterSearch;
  std::optional<EditTarget> target_;
  QString counts_, note_;
  SessionMessage message_;
  // The model's query belongs to the source's connection: the model is
  // emptied before the source goes (see closeConnection and the destructor).
  QSqlQueryModel records_;
  QItemSelectionModel selection_{&records_};
};

}  // namespace zepta
