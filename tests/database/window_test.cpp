/*
 * Drives the database window of the main window through its public methods and through mouse and
 * key events sent to its widgets. Each test then checks the grid model, the message labels, the
 * search history, the clipboard, the text memories and the files on disk. The fixture gives every
 * test a fresh temporary folder, a shown main window and an open database window. Most tests build
 * a small SQLite file with makeSqlite and open it with openFile. They choose a grid cell with
 * select, then run a mode and its text through enter, or a prompt through runPromptBox. Stored
 * results are read back by opening the file again through Source, so the checks see what reached
 * the file and not only what the grid shows.
 */
#include "database/fieldtypes.h"
#include "database/source.h"
#include "shell/database/fdatabase.h"
#include "shell/mainwindow/fmain.h"
#include "support/files.h"
#include "xlsfixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zepta {
namespace {

// Fixture shared by every test. Members are destroyed in reverse order, so main_ closes before
// dir_ removes the files it may still hold open.
class WindowTest : public testing::Test {
 protected:
  // The main window is shown before the menu action is triggered, because the assertion below
  // needs the database window to be visible. A failed ASSERT ends the test before any use of a
  // null db_.
  void SetUp() override {
    main_.show();
    main_.findChild<QAction*>(QStringLiteral("DtBsTr"))->trigger();
    db_ = main_.database();
    ASSERT_TRUE(db_ && db_->isVisible());
  }
  // Absolute path of a name inside this test's temporary folder.
  QString file(const QString& name) const { return QDir(dir_.path()).filePath(name); }

  // Writes big.db with one table t(name, v, n) of `rows` records. name cycles r0, r1, r2 by i % 3,
  // v is i and n is NULL. For rows = 5 that gives v 0..4 and names r0 r1 r2 r0 r1.
  QString makeSqlite(int rows) {
    const QString path = file(QStringLiteral("big.db"));
    {
      // A named connection, so the default connection and any connection the window makes are not
      // replaced.
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("maker"));
      db.setDatabaseName(path);
      db.open();
      QSqlQuery q(db);
      q.exec(QStringLiteral("CREATE TABLE t (name TEXT, v INTEGER, n INTEGER)"));
      // One transaction around all the inserts, so a 5000-record file is written in one commit.
      db.transaction();
      q.prepare(QStringLiteral("INSERT INTO t VALUES (?, ?, NULL)"));
      for (int i = 0; i < rows; ++i) {
        q.bindValue(0, QStringLiteral("r%1").arg(i % 3));
        q.bindValue(1, i);
        q.exec();
      }
      db.commit();
    }
    // Runs after the scope above has closed, so no QSqlDatabase copy is left alive.
    QSqlDatabase::removeDatabase(QStringLiteral("maker"));
    return path;
  }

  // Acts like typing a command: the mode is set first, because setMode may itself fill the box
  // (ColumnDelete puts in the current field name). The typed text therefore wins over that.
  void enter(FDtBs::Mode mode, const QString& text) {
    db_->setMode(mode);
    db_->CmbSrch()->setEditText(text);
    db_->runCommandBox();
  }
  // The current index is set to the top-left cell because commands such as sorting or a record
  // change act on the current cell. ClearAndSelect then drops any earlier selection before the
  // rectangle is selected.
  void select(int top, int left, int bottom, int right) {
    QAbstractItemModel* m = db_->model();
    db_->DBGrd()->setCurrentIndex(m->index(top, left));
    db_->DBGrd()->selectionModel()->select(QItemSelection(m->index(top, left), m->index(bottom, right)),
                                           QItemSelectionModel::ClearAndSelect);
  }

  // The folder every file of the test is written to.
  QTemporaryDir dir_;
  FMain main_;
  // Taken from main_ in SetUp; it stays null only if the ASSERT there fails.
  FDtBs* db_ = nullptr;
};

// Opening twice must reuse the window. A large table is fetched in parts, and each search mode
// replaces the grid's records.
TEST_F(WindowTest, CtrlDOpensOnceAndTheGridFetchesOnDemand) {
  // A second trigger of the action that SetUp already used.
  main_.findChild<QAction*>(QStringLiteral("DtBsTr"))->trigger();
  EXPECT_EQ(main_.bench().engine.labels[Lbl2], QStringLiteral("F2  or  Ctrl + F2"));

  // 5000 records are more than the grid fetches at first, hence the rowCount check below.
  db_->openFile(makeSqlite(5000));
  EXPECT_EQ(db_->CmbTblVw()->currentText(), QStringLiteral("t"));
  EXPECT_EQ(db_->CmbFldVw()->count(), 4);   // three fields and "*"
  EXPECT_TRUE(db_->LMssg1()->text().contains(QStringLiteral("5000Rcr")));
  EXPECT_LT(db_->model()->rowCount(), 5000);
  EXPECT_TRUE(db_->DBGrd()->isColumnHidden(0));   // the record key
  // The field list of the opened table goes into text memory 0.
  EXPECT_EQ(main_.bench().engine.mem.TxtMName[0], QStringLiteral("M0Fld.TXT"));
  db_->openTable(QStringLiteral("t"));   // opened again: the text is made anew, not added to
  // One header line for the table, then one line per field. Both INTEGER fields show the same type
  // text.
  EXPECT_EQ(main_.bench().engine.mem.TxtMText[0],
            QStringLiteral("\r\nt  (TABLE)\r\nname(0)   %1\r\nv(0)   %2\r\nn(0)   %2")
                .arg(FieldTypeText(kTypeWVarChar), FieldTypeText(kTypeInt)));
  // Only v 4998 and 4999 pass, so there are 2 rows. The statement's result has no record key, so
  // column 0 holds v and is shown.
  enter(FDtBs::Mode::Sql, QStringLiteral("SELECT v FROM [t] WHERE v > 4997"));
  EXPECT_EQ(db_->model()->rowCount(), 2);
  EXPECT_FALSE(db_->DBGrd()->isColumnHidden(0));

  // Field 2 is v. With ';' as the AND symbol, v 10, 11 and 12 pass, which gives 3 rows.
  enter(FDtBs::Mode::FieldSearch, QStringLiteral("2[>=10;<13]"));
  EXPECT_EQ(db_->model()->rowCount(), 3);
  // Among i = 0..4999, the records with i % 3 == 1 are 1, 4, …, 4999, which is (4999 - 1) / 3 + 1
  // = 1667.
  enter(FDtBs::Mode::CharacterSearch, QStringLiteral("r1"));
  EXPECT_TRUE(db_->LMssg1()->text().contains(QStringLiteral("1667Rcr")));
  // There is no field 9, so the search is refused. The refused text is still kept in the history.
  enter(FDtBs::Mode::FieldSearch, QStringLiteral("9[=1]"));
  EXPECT_EQ(db_->LMssg2()->text(), QStringLiteral("FieldNo.  Incorrect"));
  EXPECT_EQ(db_->CmbSrch()->itemText(0), QStringLiteral("9[=1]"));   // the history, newest first
}

// The sort keeps the current search, uses the column of the current cell, and is refused when
// DBSet chooses the server cursor.
TEST_F(WindowTest, SortingFollowsTheCurrentColumnAndNeedsTheClientCursor) {
  db_->openFile(makeSqlite(5));
  // v < 4 keeps the records with v 0, 1, 2 and 3.
  enter(FDtBs::Mode::FieldSearch, QStringLiteral("2[<4]"));
  select(0, 2, 0, 2);   // column v
  // Descending on v puts 3 first.
  db_->sortRecords(FDtBs::Order::Descending);
  EXPECT_EQ(db_->model()->rowCount(), 4);   // still the search's records
  EXPECT_EQ(db_->model()->data(db_->model()->index(0, 2)).toInt(), 3);
  // Record order restores the order of the file, so v 0 comes first.
  db_->sortRecords(FDtBs::Order::Record);
  EXPECT_EQ(db_->model()->data(db_->model()->index(0, 2)).toInt(), 0);
  // The third item S chooses the server side, under which sortRecords below is refused.
  main_.bench().working.DBSet = QStringLiteral("1,0,S,0,1,500,;,|,~");
  db_->applySettings();
  db_->sortRecords(FDtBs::Order::Ascending);
  EXPECT_EQ(db_->LMssg2()->text(), QStringLiteral("Client  Set"));
}

// In the text box, Previous at the first record and Next at the last leave the record unchanged.
TEST_F(WindowTest, TextBoxDisplayStepsThroughTheRecordsAndStopsAtTheEnds) {
  db_->openFile(makeSqlite(3));
  db_->openField(QStringLiteral("v"));   // the records where v is true: 1 and 2
  // The text box takes the grid's place.
  db_->showTextBox(true);
  EXPECT_FALSE(db_->DBGrd()->isVisible());
  const DataTextBox& data = main_.bench().data;
  EXPECT_EQ(data.DataText, QStringLiteral("1"));
  // The file name is made from the field name and the record number.
  EXPECT_EQ(data.DataFileName, QStringLiteral("DB_v1.TXT"));
  // Previous at record 1 stays at 1, Next goes to 2, Next at the end stays at 2, then First gives
  // 1 and Last gives 2.
  const std::pair<FDtBs::Move, int> steps[] = {{FDtBs::Move::Previous, 1}, {FDtBs::Move::Next, 2},
                                               {FDtBs::Move::Next, 2},     {FDtBs::Move::First, 1},
                                               {FDtBs::Move::Last, 2}};
  for (const auto& [move, record] : steps) {
    db_->moveRecord(move);
    EXPECT_EQ(db_->currentRecord(), record);
  }
  EXPECT_EQ(data.DataText, QStringLiteral("2"));
  // The label names the record and the field.
  EXPECT_EQ(main_.bench().engine.labels[Lbl2], QStringLiteral("2 v"));
  db_->showTextBox(false);
  EXPECT_TRUE(db_->DBGrd()->isVisible());
}

// Entering the same text again adds no entry. Past 150 entries the oldest one is dropped.
TEST_F(WindowTest, SearchHistoryKeepsOneEntryPerTextAndAtMost150) {
  db_->openFile(makeSqlite(3));
  enter(FDtBs::Mode::CharacterSearch, QStringLiteral("same"));
  enter(FDtBs::Mode::CharacterSearch, QStringLiteral("same"));
  EXPECT_EQ(db_->CmbSrch()->count(), 1);
  // 150 new texts after "same" would make 151 entries, so the oldest is removed.
  for (int i = 1; i <= 150; ++i) enter(FDtBs::Mode::CharacterSearch, QStringLiteral("t%1").arg(i));
  EXPECT_EQ(db_->CmbSrch()->count(), 150);
  EXPECT_EQ(db_->CmbSrch()->itemText(0), QStringLiteral("t150"));
  EXPECT_EQ(db_->CmbSrch()->itemText(149), QStringLiteral("t1"));   // "same", the oldest, is gone
}

// The same selection is copied in the grid's default form and in CSV form, to the clipboard, to
// text memory 1 and to a file.
TEST_F(WindowTest, GridCopiesGoToClipboardTextMemoryAndFile) {
  db_->openFile(makeSqlite(3));
  // Records 1 and 2, fields name and v.
  select(0, 1, 1, 2);
  db_->copyToClipboard();
  // Default form: a tab between cells and a bare \r between rows.
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("r0\t0\rr1\t1"));
  // false replaces memory 1. true then appends the copy after a \r\n, so the text appears twice.
  db_->copyToMemory(false);
  db_->copyToMemory(true);
  EXPECT_EQ(main_.bench().engine.mem.TxtMText[1], QStringLiteral("r0\t0\rr1\t1\r\nr0\t0\rr1\t1"));
  EXPECT_EQ(main_.bench().engine.mem.TxtMName[1], QStringLiteral("M1DB.TXT"));
  db_->copyToMemory(false);
  // true turns the memory text into CSV form, with commas and a \r\n line end. false below turns
  // it back.
  db_->changeMemoryForm(true);
  EXPECT_EQ(main_.bench().engine.mem.TxtMText[1], QStringLiteral("r0,0\r\nr1,1"));
  EXPECT_EQ(db_->LMssg2()->text(), QStringLiteral("TxtM1 Data    CSVType Change"));
  db_->changeMemoryForm(false);
  EXPECT_EQ(main_.bench().engine.mem.TxtMText[1], QStringLiteral("r0\t0\rr1\t1"));
  EXPECT_EQ(db_->LMssg2()->text(), QStringLiteral("TxtM1 Data    Diagram Type Change"));
  // The fourth item CSV makes clipboard copies use the CSV form.
  main_.bench().working.DBSet = QStringLiteral("1,0,C,CSV,1,500,;,|,~");
  db_->applySettings();
  db_->copyToClipboard();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("r0,0\r\nr1,1"));
  // The file gets a header line of field names, then the selected rows, each line ended by \r\n.
  db_->saveSelectionCsv(file(QStringLiteral("out.csv")));
  EXPECT_EQ(test::readAll(file(QStringLiteral("out.csv"))), QByteArray("name,v,n\r\nr0,0\r\nr1,1\r\n"));
}

// A CSV file opens as a table, and every change is checked in the file's bytes.
TEST_F(WindowTest, EditsAndColumnComputationsWriteTheRecords) {
  const QString path = file(QStringLiteral("e.csv"));
  test::write(path, "k,v,c\r\nx,1,\r\ny,2,\r\nx,3,\r\n");
  db_->openFile(path);
  select(1, 2, 1, 2);   // record 2, field v
  // The new value goes only to record 2, field v.
  enter(FDtBs::Mode::RecordChange, QStringLiteral("20"));
  EXPECT_EQ(test::readAll(path), QByteArray("k,v,c\r\nx,1,\r\ny,20,\r\nx,3,\r\n"));
  enter(FDtBs::Mode::RecordChange, QStringLiteral("1e"));   // not a number: nothing written
  EXPECT_EQ(db_->LMssg2()->text(), QStringLiteral("1e  Number  Incorrect"));

  // The prompt's count is written into column c: x occurs twice and y once, giving 2, 1, 2.
  db_->setPromptMode(FDtBs::PromptMode::CountEqual);
  db_->TInputDtBs()->setText(QStringLiteral("1,E,1,3"));
  db_->runPromptBox();
  EXPECT_EQ(test::readAll(path), QByteArray("k,v,c\r\nx,1,2\r\ny,20,1\r\nx,3,2\r\n"));
  // Only record 2 changes: its c becomes its k and v values, each followed by two blanks.
  db_->setPromptMode(FDtBs::PromptMode::JoinColumns);
  db_->TInputDtBs()->setText(QStringLiteral("2,2,1,2,3"));
  db_->runPromptBox();
  // Blanks at either end of a value are kept inside quotes.
  EXPECT_EQ(test::readAll(path), QByteArray("k,v,c\r\nx,1,2\r\ny,20,\"y  20  \"\r\nx,3,2\r\n"));
  // A column id is added at the front, with an empty value in every record.
  db_->setPromptMode(FDtBs::PromptMode::CsvAddFront);
  db_->TInputDtBs()->setText(QStringLiteral("id"));
  db_->runPromptBox();
  EXPECT_TRUE(test::readAll(path).startsWith("id,k,v,c\r\n,x,1,2\r\n"));

  // Records 1 and 2 are selected, so RowDelete removes both and leaves the last one.
  select(0, 1, 1, 1);
  enter(FDtBs::Mode::RowDelete, QString());
  EXPECT_EQ(test::readAll(path), QByteArray("id,k,v,c\r\n,x,3,2\r\n"));
}

// The values of one column of t in record order.
QStringList columnOf(const Source& s, const QString& column) {
  // Each value goes through CellText; a BLOB comes back as hex text, as the pic check below shows.
  QStringList out;
  // Sorted by rowid, so records appear in the order they were written.
  QSqlQuery q = s.select({QStringLiteral("SELECT %1 FROM t ORDER BY rowid").arg(column), {}});
  while (q.next()) out << CellText(q.value(0));
  return out;
}

// Structure commands change the file, and the table and field lists are rebuilt after each one.
TEST_F(WindowTest, StructureEditsRunFromTheCommandBoxAndTheListsFollow) {
  db_->openFile(makeSqlite(2));
  // Name and type are separated by a comma; blanks around it are allowed. The field list grows
  // from 4 to 5 entries, "*" included.
  enter(FDtBs::Mode::ColumnAdd, QStringLiteral("pic , BLOB"));
  EXPECT_EQ(db_->LMssg3()->text(), QStringLiteral(" Field pic をAdd"));
  EXPECT_EQ(db_->CmbFldVw()->count(), 5);
  EXPECT_EQ(db_->CmbTblVw()->currentText(), QStringLiteral("t"));

  select(0, 2, 0, 2);   // column v
  // Two new records are added, with v 5 and 6. An empty style sheet means the message was not
  // marked as an error, and its text is printed if the check fails.
  enter(FDtBs::Mode::NRowAdd, QStringLiteral("4.6 , 2"));
  EXPECT_EQ(db_->LMssg2()->styleSheet(), QString()) << db_->LMssg2()->text().toStdString();
  EXPECT_EQ(columnOf(*db_->source(), QStringLiteral("v")), (QStringList{"0", "1", "5", "6"}));
  select(0, 2, 0, 2);
  // Without the comma-separated second part the command is refused.
  enter(FDtBs::Mode::NRowAdd, QStringLiteral("4"));
  EXPECT_EQ(db_->LMssg2()->text(), QStringLiteral("None [ , ] "));

  // Binary memory 1 gets two bytes and its switch is set, so it can be written to a field.
  main_.bench().binaries.state.BnryMData[1] = QByteArray("\x01\x02", 2);
  main_.bench().binaries.state.BnryMSw[1] = 1;
  // Memory 4 is out of range and is refused, with a message naming memories 0 to 3.
  enter(FDtBs::Mode::BinaryChange, QStringLiteral("pic,2,4"));
  EXPECT_EQ(db_->LMssg2()->text(), QStringLiteral("BnryM0--3"));
  // v is not a binary field, so it is refused.
  enter(FDtBs::Mode::BinaryChange, QStringLiteral("v,2,1"));
  EXPECT_EQ(db_->LMssg2()->text(), QStringLiteral("Field   Non BinaryType"));
  // Record 2's pic gets the bytes 01 02; the other records stay empty.
  enter(FDtBs::Mode::BinaryChange, QStringLiteral("pic,2,1"));
  EXPECT_EQ(columnOf(*db_->source(), QStringLiteral("pic")), (QStringList{"", "0102", "", ""}));

  // A long text: the whole calculation text goes into the field.
  main_.TFX()->setPlainText(QStringLiteral("line 1\nline 2"));
  // Record 2, field name. The calculation text's \n line ends are stored as \r\n.
  select(1, 1, 1, 1);
  enter(FDtBs::Mode::LongTextChange, QString());
  EXPECT_EQ(columnOf(*db_->source(), QStringLiteral("name"))[1], QStringLiteral("line 1\r\nline 2"));

  // Choosing ColumnDelete fills the box with the current field's name, and running it removes n.
  select(0, 3, 0, 3);   // column n
  db_->setMode(FDtBs::Mode::ColumnDelete);
  EXPECT_EQ(db_->CmbSrch()->currentText(), QStringLiteral("n"));
  db_->runCommandBox();
  EXPECT_EQ(db_->CmbFldVw()->count(), 4);

  // Table t has no key, so cancelling a key is refused at once.
  db_->setMode(FDtBs::Mode::MainKeyCancel);
  EXPECT_EQ(db_->LMssg2()->text(), QStringLiteral("Key  No Set"));
  // The bracketed name keeps its blank. The new table becomes the current one.
  enter(FDtBs::Mode::TableAdd, QStringLiteral("[two words] (a TEXT PRIMARY KEY, b INTEGER)"));
  EXPECT_EQ(db_->CmbTblVw()->currentText(), QStringLiteral("two words"));
  // The new table already has a primary key, so neither setting a key nor cancelling one by name
  // goes ahead.
  const std::pair<FDtBs::Mode, const char*> keyModes[] = {{FDtBs::Mode::MainKeySet, "Already   Key Set"},
                                                          {FDtBs::Mode::MainKeyCancel, "None KeyName"}};
  for (const auto& [mode, text] : keyModes) {
    db_->setMode(mode);
    EXPECT_EQ(db_->LMssg2()->text(), QString::fromUtf8(text));
  }
  // The file has no views to delete.
  db_->setMode(FDtBs::Mode::ViewDelete);
  EXPECT_EQ(db_->LMssg2()->text(), QStringLiteral("None VIEW  (TABLE)"));
  // TableDelete fills the box with the current table's name. After the delete only t is left.
  db_->setMode(FDtBs::Mode::TableDelete);
  EXPECT_EQ(db_->CmbSrch()->currentText(), QStringLiteral("two words"));
  db_->runCommandBox();
  EXPECT_EQ(db_->CmbTblVw()->count(), 1);
  EXPECT_EQ(db_->LMssg3()->text(), QStringLiteral(" two words Delete"));
}

// A CSV table and an Excel sheet become new tables of the open file. A command missing its sheet,
// or one whose target is not a .db file, is refused.
TEST_F(WindowTest, TablesOfTextAndExcelFilesCopyIntoTheOpenDatabase) {
  const QString db = makeSqlite(1);
  // The file names in the commands below are looked up in this folder.
  main_.bench().working.DtBDr = dir_.path();
  test::write(file(QStringLiteral("list.csv")), "a,b\r\nx,1\r\n");
  ASSERT_TRUE(testing_xls::WriteXls(file(QStringLiteral("book.xls")),
                                    {{QStringLiteral("S1"), {{QStringLiteral("k")}, {2.0}, {3.0}}}}));
  db_->openFile(db);
  // The items are the database file, the new table and the text file.
  enter(FDtBs::Mode::TextCopy, QStringLiteral("big.db, fromtext, list.csv"));
  EXPECT_EQ(db_->LMssg2()->text(), QStringLiteral("Table( fromtext )  Copy"));
  // Sheet S1 has a header k and the values 2 and 3, so only one row passes k > 2. The tables are
  // then t, fromtext and fromsheet.
  enter(FDtBs::Mode::ExcelCopy, QStringLiteral("big.db, fromsheet, book.xls, S1"));
  EXPECT_EQ(db_->CmbTblVw()->count(), 3);
  EXPECT_EQ(db_->source()->count({QStringLiteral("SELECT * FROM fromsheet WHERE k > 2"), {}}), 1);
  // With no sheet named, the command is refused.
  enter(FDtBs::Mode::ExcelCopy, QStringLiteral("big.db, x, book.xls"));
  EXPECT_EQ(db_->LMssg2()->text(), QStringLiteral("None [ , ] "));
  // The target must be a .db file.
  enter(FDtBs::Mode::MdbCopy, QStringLiteral("list.csv, x, big.db, t"));
  EXPECT_EQ(db_->LMssg2()->text(), QStringLiteral("*.DB でない"));
}

// A paste is written either in full or not at all.
TEST_F(WindowTest, PastedCellsGoIntoTheRecordsAllOrNone) {
  db_->openFile(makeSqlite(3));
  bool asked = false;
  // This hook stands in for the question the user is asked. It records that it was asked and
  // answers yes.
  db_->confirmPaste = [&] { return asked = true; };
  select(1, 1, 1, 1);   // name of the second record
  // Only two records lie from record 2 down, so the third line is not written.
  QApplication::clipboard()->setText(QStringLiteral("a\t10\r\nb\t11\r\nbelow the last\t12\r\n"));
  db_->pasteIntoGrid(false);
  EXPECT_TRUE(asked);
  EXPECT_EQ(db_->LMssg2()->text(), QStringLiteral("Diagram   Copy from Clipboard  ( & FileRecord )"));
  EXPECT_EQ(columnOf(*db_->source(), QStringLiteral("name")), (QStringList{"r0", "a", "b"}));
  EXPECT_EQ(columnOf(*db_->source(), QStringLiteral("v")), (QStringList{"0", "10", "11"}));
  // After the paste the cursor stays on record 2.
  EXPECT_EQ(db_->DBGrd()->currentIndex().row(), 1);

  // A value the field cannot take: the cell before it is not written either.
  main_.bench().engine.mem.TxtMText[1] = QStringLiteral("z\tx1");
  select(0, 1, 0, 1);
  // true takes text memory 1 instead of the clipboard.
  db_->pasteIntoGrid(true);
  EXPECT_EQ(db_->LMssg2()->text(), QStringLiteral("x1  Number  Incorrect"));
  EXPECT_EQ(columnOf(*db_->source(), QStringLiteral("name")), (QStringList{"r0", "a", "b"}));

  // When the question is answered no, nothing is written, and the message names the memory source.
  db_->confirmPaste = [] { return false; };
  db_->pasteIntoGrid(true);
  EXPECT_EQ(db_->LMssg2()->text(), QStringLiteral("TxtM1から Diagram  Copy"));
  EXPECT_EQ(columnOf(*db_->source(), QStringLiteral("name")).front(), QStringLiteral("r0"));
  // An empty clipboard is refused with a message.
  QApplication::clipboard()->setText(QString());
  db_->pasteIntoGrid(false);
  EXPECT_EQ(db_->LMssg2()->text(), QStringLiteral("None Data"));
}

// A width is a factor times 500 twips, at 15 twips a pixel, and truncated to whole pixels.
TEST_F(WindowTest, ColumnWidthsTakeFactorsOfTheUnitWidth) {
  db_->openFile(makeSqlite(2));
  select(0, 2, 0, 2);
  db_->setPromptMode(FDtBs::PromptMode::ColumnWidth);
  EXPECT_EQ(db_->LMssg2()->text(), QStringLiteral("Column幅＋EnterKey"));
  db_->TInputDtBs()->setText(QStringLiteral("3"));
  db_->runPromptBox();
  EXPECT_EQ(db_->DBGrd()->columnWidth(2), 100);   // 500 twips × 3 at 15 twips a pixel
  // From column 1: 1 × 500 / 15 = 33.3 gives 33. For column 2, 0.01 is raised to 0.1, and 0.1 ×
  // 500 / 15 = 3.3 gives 3.
  db_->TInputDtBs()->setText(QStringLiteral("1/0.01"));   // from the first shown column on
  db_->runPromptBox();
  EXPECT_EQ(db_->DBGrd()->columnWidth(1), 33);
  EXPECT_EQ(db_->DBGrd()->columnWidth(2), 3);   // the factor is raised to 0.1
  db_->source()->execute(QStringLiteral("UPDATE t SET name = '2/1' WHERE rowid = 2"));
  db_->openTable(QStringLiteral("t"));
  // Takes the factors from the last record's name, "2/1": 2 × 500 / 15 = 66.7 gives 67, and 1 ×
  // 500 / 15 = 33.3 gives 33.
  db_->setWidthsFromLastRow();
  EXPECT_EQ(db_->DBGrd()->columnWidth(1), 67);
  EXPECT_EQ(db_->DBGrd()->columnWidth(2), 33);
}

// Ctrl with a mouse button on a file name shows or plays that file. A plain right click copies the
// cell into the command box, and a double click starts a record change.
TEST_F(WindowTest, GridMouseShowsNamedFilesChangesRecordsAndFillsTheCommandBox) {
  db_->openFile(makeSqlite(3));
  db_->source()->execute(QStringLiteral("UPDATE t SET name = 'pic.bmp' WHERE rowid = 1"));
  db_->source()->execute(QStringLiteral("UPDATE t SET name = 'song.mp3' WHERE rowid = 2"));
  db_->openTable(QStringLiteral("t"));
  std::vector<std::pair<QString, FDtBs::DataFileUse>> shown;
  // Collects every file the window hands on to be shown, with how it is to be used.
  QObject::connect(db_, &FDtBs::dataFileShown, db_,
                   [&](const QString& path, FDtBs::DataFileUse use) { shown.emplace_back(path, use); });
  QWidget* viewport = db_->DBGrd()->viewport();
  // Sends a press or double click at the centre of a grid cell, as the viewport would receive it.
  auto click = [&](QEvent::Type type, int row, int column, Qt::MouseButton button, Qt::KeyboardModifiers keys) {
    const QPoint at = db_->DBGrd()->visualRect(db_->model()->index(row, column)).center();
    QMouseEvent event(type, at, viewport->mapToGlobal(at), button, button, keys);
    QApplication::sendEvent(viewport, &event);
  };
  click(QEvent::MouseButtonPress, 0, 1, Qt::LeftButton, Qt::ControlModifier);
  // Ctrl with the left button refuses the MP3. Ctrl with the right button, on the next line,
  // passes it on for outside playing.
  click(QEvent::MouseButtonPress, 1, 1, Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(db_->LMssg2()->text(), QStringLiteral("Non Process File Type"));   // an MP3 plays outside only
  click(QEvent::MouseButtonPress, 1, 1, Qt::RightButton, Qt::ControlModifier);
  click(QEvent::MouseButtonPress, 2, 1, Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(db_->LMssg2()->text(), QStringLiteral("Non Process File Type"));   // "r2" names no kind
  // Names are taken relative to the folder of the open database file.
  const QString folder = QFileInfo(db_->source()->path()).absolutePath();
  EXPECT_EQ(shown, (std::vector<std::pair<QString, FDtBs::DataFileUse>>{
                       {QDir(folder).filePath(QStringLiteral("pic.bmp")), FDtBs::DataFileUse::Picture},
                       {QDir(folder).filePath(QStringLiteral("song.mp3")), FDtBs::DataFileUse::OuterPlay}}));

  // The plain right click copies the cell's value, v = 2, into the command box.
  click(QEvent::MouseButtonPress, 2, 2, Qt::RightButton, Qt::NoModifier);
  EXPECT_EQ(db_->CmbSrch()->currentText(), QStringLiteral("2"));
  // The double click switches to RecordChange mode and makes the clicked record current.
  click(QEvent::MouseButtonDblClick, 0, 2, Qt::LeftButton, Qt::NoModifier);
  EXPECT_EQ(db_->LDBSrch()->text(), QStringLiteral("RecordChange"));
  EXPECT_EQ(db_->DBGrd()->currentIndex().row(), 0);
}

// The change starts from the value of the cell it was chosen on and
// stores only into that record and field, whatever the box held before.
TEST_F(WindowTest, RecordChangeStartsFromTheChosenValueAndStoresOnlyThere) {
  // The record change takes its target field and record from where it was chosen. Clicks after
  // that do not move the target, and an Enter with no target stores nothing.
  const QString path = makeSqlite(3);   // t: (r0, 0), (r1, 1), (r2, 2)
  QWidget* viewport = db_->DBGrd()->viewport();
  auto click = [&](QEvent::Type type, int row, int column) {
    const QPoint at = db_->DBGrd()->visualRect(db_->model()->index(row, column)).center();
    QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
  };
  // Finds the menu entry bound to Ctrl+E and triggers it. The test fails if there is none.
  auto ctrlE = [&] {
    for (QAction* a : db_->findChildren<QAction*>())
      if (a->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_E)) return a->trigger();
    ADD_FAILURE() << "no entry for Ctrl+E";
  };
  // Opens the file with a separate Source, so the check reads what is on disk and not what the
  // grid holds.
  auto stored = [&] {
    QStringList rows;
    const auto reader = Source::Open(OpenRequest{path, 0, true, QString(), false});
    QSqlQuery q = reader->select({QStringLiteral("SELECT name, v FROM t ORDER BY rowid"), {}});
    while (q.next()) rows << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString();
    return rows.join(QLatin1Char(' ')).toStdString();
  };
  constexpr int kName = 1, kV = 2;   // grid columns; the record key is column 0
  db_->openFile(path);
  // Only r1 matches, so that record is the grid's single row.
  enter(FDtBs::Mode::CharacterSearch, QStringLiteral("r1"));
  ASSERT_EQ(db_->model()->rowCount(), 1);

  click(QEvent::MouseButtonPress, 0, kV);
  ctrlE();
  // The box starts from the chosen cell's value, 1.
  EXPECT_EQ(db_->CmbSrch()->currentText(), QStringLiteral("1"));
  EXPECT_EQ(db_->LMssg2()->text(), QStringLiteral("[ v ]    DataをChange"));
  db_->CmbSrch()->setEditText(QStringLiteral("5"));
  // The change still goes to v of r1.
  click(QEvent::MouseButtonPress, 0, kName);   // the cursor moves on: the change is v's still
  db_->runCommandBox();
  EXPECT_EQ(stored(), "r0=0 r1=5 r2=2");

  // The edit shows the whole table again.
  click(QEvent::MouseButtonDblClick, 1, kName);
  EXPECT_EQ(db_->CmbSrch()->currentText(), QStringLiteral("r1"));
  EXPECT_EQ(db_->LMssg2()->text(), QStringLiteral("[ name ]    DataをChange"));
  db_->runCommandBox();
  EXPECT_EQ(stored(), "r0=0 r1=5 r2=2");

  // Chosen with no cell: refused, and an Enter after a click stores nothing.
  db_->openTable(QStringLiteral("t"));
  db_->CmbSrch()->setEditText(QStringLiteral("r"));
  ctrlE();
  EXPECT_EQ(db_->LMssg2()->text(), QStringLiteral("Cell  No Select"));
  click(QEvent::MouseButtonPress, 2, kV);
  db_->runCommandBox();
  EXPECT_EQ(db_->LMssg2()->text(), QStringLiteral("Cell  No Select"));
  EXPECT_EQ(stored(), "r0=0 r1=5 r2=2");
}

// Applies DBSet through the settings command and reports the choices it made or its fault.
TEST_F(WindowTest, SettingsCommandReappliesDBSetAndReportsItsFault) {
  // Looks up the callable registered for the setting name DBSet.
  const auto* set = main_.bench().engine.settingNames.text(QStringLiteral("DBSet"));
  ASSERT_TRUE(set);
  (*set)(QStringLiteral("1,1,S,L,0,300,&,/,!"));
  EXPECT_EQ(db_->settings().andSymbol, u'&');
  EXPECT_EQ(db_->LMssg2()->text(), QStringLiteral("ODBC  Change    Server  改Row     &   /   !"));
  (*set)(QStringLiteral("1,0,C,0,1,500,;,;,~"));
  EXPECT_EQ(db_->LMssg2()->text(), QStringLiteral("AND , OR  Same"));
}

// A dBase-format file asks which driver to use, opens through the chosen one, and refuses edits.
TEST_F(WindowTest, DbfFileAsksForItsDriverAndRefusesEdits) {
  // The smallest table: one text field, one record.
  QByteArray dbf(32, '\0');
  dbf[0] = 0x03;
  dbf[4] = 1;
  dbf[8] = 32 + 32 + 1;
  dbf[10] = 1 + 4;
  QByteArray field(32, '\0');
  field.replace(0, 1, "A");
  field[11] = 'C';
  field[16] = 4;
  dbf += field + "\x0D" + " abcd";
  test::write(file(QStringLiteral("one.dbf")), dbf);
  // Answering no to the question leads to the FoxPro driver.
  bool asked = false;
  db_->askDBase = [&] {
    asked = true;
    return false;
  };
  db_->openFile(file(QStringLiteral("one.dbf")));
  EXPECT_TRUE(asked);
  ASSERT_TRUE(db_->source());
  EXPECT_EQ(db_->source()->kind(), kKindFoxPro);
  // The status bar shows the connection string in use.
  EXPECT_EQ(db_->statusBar()->currentMessage(), db_->source()->connectionString());
  EXPECT_TRUE(db_->source()->connectionString().contains(QStringLiteral("FoxPro")));
  select(0, 1, 0, 1);
  enter(FDtBs::Mode::RecordChange, QStringLiteral("x"));
  EXPECT_EQ(db_->LMssg2()->text(), QStringLiteral("Data   No Change File"));
}

// FileMake writes an empty SQLite file into the database folder. It refuses an existing name, a
// non-.db name and an empty name.
TEST_F(WindowTest, CreateDataFileMakesAnEmptyDatabaseInTheDatabaseFolder) {
  main_.bench().working.DtBDr = dir_.path();
  enter(FDtBs::Mode::FileMake, QStringLiteral("new.db"));
  const QString made = file(QStringLiteral("new.db"));
  EXPECT_EQ(db_->LMssg3()->text(), made + QStringLiteral(" Make"));
  // The file starts with the SQLite file header.
  EXPECT_TRUE(test::readAll(made).startsWith("SQLite format 3"));
  EXPECT_TRUE(Source::Open(OpenRequest{made, 0, true, QString(), false})->tables().empty());
  // startsWith is used because the message may carry more text after this prefix.
  const std::pair<const char*, const char*> refused[] = {
      {"new.db", "File  Already  "}, {"x.mdb", "*.DB でない"}, {"", "None Character ( FileName )"}};
  for (const auto& [name, message] : refused) {
    enter(FDtBs::Mode::FileMake, QString::fromLatin1(name));
    EXPECT_TRUE(db_->LMssg2()->text().startsWith(QString::fromUtf8(message))) << name;
  }
}

// With the first DBSet item at 0 the source opens read-only. A record change is refused, and the
// file shows no changed value.
TEST_F(WindowTest, ReadOnlySourceRefusesEdits) {
  const QString db = makeSqlite(2);
  main_.bench().working.DBSet = QStringLiteral("0,0,C,0,1,500,;,|,~");
  db_->applySettings();
  db_->openFile(db);
  select(0, 1, 0, 1);
  enter(FDtBs::Mode::RecordChange, QStringLiteral("changed"));
  EXPECT_EQ(db_->LMssg2()->text(), QStringLiteral("DataChange Set"));
  // The file is read back separately to confirm that nothing was stored.
  EXPECT_EQ(Source::Open(OpenRequest{db, 0, true, QString(), false})->count({QStringLiteral("SELECT * FROM t WHERE name = 'changed'"), {}}), 0);
}

// Menu choices that change the connection close it and move the check mark. Choosing the one
// already in force keeps the connection.
TEST_F(WindowTest, DataChangeAndUseConditionMenusCloseTheConnectionAndMarkTheChoice) {
  const QString db = makeSqlite(2);
  db_->openFile(db);
  auto action = [&](const char* name) { return db_->findChild<QAction*>(QString::fromLatin1(name)); };
  EXPECT_TRUE(action("DtBsVr")->isChecked());
  EXPECT_TRUE(action("DBClnt")->isChecked());

  // The read-only choice closes the source and empties the grid.
  action("DtBsVrN")->trigger();
  EXPECT_TRUE(action("DtBsVrN")->isChecked());
  EXPECT_FALSE(action("DtBsVr")->isChecked());
  EXPECT_EQ(db_->source(), nullptr);   // closed
  EXPECT_EQ(db_->model()->columnCount(), 0);
  EXPECT_FALSE(db_->LMssg2()->text().contains(QStringLiteral("Change")));
  // Enter in the table list connects again, now read-only: neither an edit
  // nor a typed statement changes the file.
  db_->openTable(QStringLiteral("t"));
  ASSERT_NE(db_->source(), nullptr);
  EXPECT_EQ(db_->model()->rowCount(), 2);
  select(0, 1, 0, 1);
  enter(FDtBs::Mode::RecordChange, QStringLiteral("changed"));
  EXPECT_EQ(db_->LMssg2()->text(), QStringLiteral("DataChange Set"));
  // Under read-only the DELETE removes nothing, so both records remain.
  enter(FDtBs::Mode::Sql, QStringLiteral("DELETE FROM [t]"));
  enter(FDtBs::Mode::Sql, QStringLiteral("SELECT * FROM [t]"));
  EXPECT_EQ(db_->model()->rowCount(), 2);

  // Back to changeable: the same edit now reaches the grid.
  action("DtBsVr")->trigger();
  db_->openTable(QStringLiteral("t"));
  select(0, 1, 0, 1);
  enter(FDtBs::Mode::RecordChange, QStringLiteral("changed"));
  EXPECT_EQ(db_->model()->data(db_->model()->index(0, 1)).toString(), QStringLiteral("changed"));

  // The choice already made keeps the connection.
  Source* open = db_->source();
  // Already chosen, so the connection is not closed.
  action("DBClnt")->trigger();
  EXPECT_EQ(db_->source(), open);
  // The server choice closes the connection, and sorting is then refused.
  action("DBSrvr")->trigger();
  EXPECT_EQ(db_->source(), nullptr);
  EXPECT_TRUE(action("DBSrvr")->isChecked());
  EXPECT_TRUE(db_->LMssg2()->text().contains(QStringLiteral("Server")));
  db_->openTable(QStringLiteral("t"));
  select(0, 1, 0, 1);
  db_->sortRecords(FDtBs::Order::Ascending);
  EXPECT_EQ(db_->LMssg2()->text(), QStringLiteral("Client  Set"));

  // DBSet makes the same choices, marks included.
  main_.bench().working.DBSet = QStringLiteral("0,0,C,0,1,500,;,|,~");
  db_->applySettings();
  EXPECT_EQ(db_->source(), nullptr);
  EXPECT_TRUE(action("DtBsVrN")->isChecked());
  EXPECT_TRUE(action("DBClnt")->isChecked());
}

// Shift+F5 takes the clipboard's lines into the history, Shift+F6 gives them back and Shift+F9
// clears it. The list holds at most 150 entries.
TEST_F(WindowTest, HistoryListTakesClipboardLinesAndGivesThemBack) {
  QClipboard* clip = QApplication::clipboard();
  // The menu entry of a key.
  auto press = [&](Qt::Key key) {
    for (QAction* a : db_->findChildren<QAction*>())
      if (a->shortcut() == QKeySequence(Qt::SHIFT | key)) return a->trigger();
    ADD_FAILURE() << "no entry for Shift+" << key;
  };
  clip->setText(QStringLiteral("one\rtwo\r\nthree"));   // the last line has no line end: not taken
  press(Qt::Key_F5);
  // Lines end at \r or \r\n, and the newest line comes first.
  EXPECT_EQ(db_->history().entries(), QStringList({QStringLiteral("two"), QStringLiteral("one")}));
  EXPECT_EQ(db_->CmbSrch()->count(), 2);
  EXPECT_EQ(db_->LMssg2()->text(), QStringLiteral("2Item Record    ( ItemNumber <= 150 )"));

  press(Qt::Key_F6);
  // Each entry is followed by \r\n, newest first.
  EXPECT_EQ(clip->text(), QStringLiteral("two\r\none\r\n"));
  EXPECT_EQ(db_->LMssg2()->text(), QStringLiteral("List Data   Copy to Clipboard"));

  press(Qt::Key_F9);
  EXPECT_TRUE(db_->history().entries().isEmpty());
  EXPECT_EQ(db_->CmbSrch()->count(), 0);
  EXPECT_EQ(db_->LMssg2()->text(), QStringLiteral("SearchList  Delete"));
  press(Qt::Key_F6);   // an empty list leaves the clipboard alone
  EXPECT_EQ(clip->text(), QStringLiteral("two\r\none\r\n"));

  QString many;
  // 200 lines, each ended by \r. Only 150 fit, and line149 ends up first.
  for (int i = 0; i < 200; ++i) many += QStringLiteral("line%1\r").arg(i);
  clip->setText(many);
  db_->historyList(HistoryAction::TakeClipboard);
  EXPECT_EQ(db_->history().entries().size(), 150);
  EXPECT_EQ(db_->history().entries().front(), QStringLiteral("line149"));
  clip->setText(QStringLiteral("more\r"));
  db_->LMssg2()->clear();
  db_->historyList(HistoryAction::TakeClipboard);   // a full list takes nothing and says nothing
  EXPECT_EQ(db_->history().entries().size(), 150);
  EXPECT_TRUE(db_->LMssg2()->text().isEmpty());
}

// In a prompt mode, a click marks its column's header green. Ctrl moves the mark on and wraps past
// the last column. A click on something not shown reports it.
TEST_F(WindowTest, PromptBoxMarksTheClickedColumnAndCtrlMovesTheMark) {
  db_->openFile(makeSqlite(3));   // the hidden record key, then name, v, n
  QWidget* viewport = db_->DBGrd()->viewport();
  auto leftClick = [&](int row, int column) {
    const QPoint at = db_->DBGrd()->visualRect(db_->model()->index(row, column)).center();
    QMouseEvent event(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
  };
  // Columns whose header background is pure green.
  auto marked = [&] {
    std::vector<int> columns;
    for (int c = 0; c < db_->model()->columnCount(); ++c)
      if (db_->model()->headerData(c, Qt::Horizontal, Qt::BackgroundRole).value<QBrush>().color() == QColor(0, 255, 0))
        columns.push_back(c);
    return columns;
  };
  // A Ctrl key press sent to the prompt box.
  auto ctrl = [&] {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    QApplication::sendEvent(db_->TInputDtBs(), &press);
  };

  leftClick(0, 2);   // no prompt box: no mark
  EXPECT_TRUE(marked().empty());
  db_->setPromptMode(FDtBs::PromptMode::ColumnWidth);
  // Marks column 2 and makes it the current column.
  leftClick(1, 2);
  EXPECT_EQ(marked(), std::vector<int>{2});
  EXPECT_EQ(db_->DBGrd()->currentIndex().column(), 2);
  // The mark moves from 2 to 3, and column 2's header goes back to its earlier colour.
  ctrl();
  EXPECT_EQ(marked(), std::vector<int>{3});   // the previous mark restored
  // After column 3 the mark wraps to column 1, passing over the hidden key column 0.
  ctrl();
  EXPECT_EQ(marked(), std::vector<int>{1});   // after the last column the first
  db_->TInputDtBs()->setText(QStringLiteral("2"));
  db_->runPromptBox();
  // The width goes to column 1, where the mark now is: 2 × 500 / 15 = 66.7 gives 67.
  EXPECT_EQ(db_->DBGrd()->columnWidth(1), 67);   // 1000 twips

  // The click reports what the lists name but the grid does not show.
  const std::pair<std::function<void()>, const char*> cases[] = {
      {[&] { db_->CmbFldVw()->setCurrentText(QStringLiteral("v")); }, "v   No Open ( EnterKey )"},
      {[&] {
         db_->CmbTblVw()->addItem(QStringLiteral("other"));
         db_->CmbTblVw()->setCurrentText(QStringLiteral("other"));
       },
       "other   No Open ( EnterKey )"},
      {[&] { db_->findChild<QAction*>(QStringLiteral("DtBsVrN"))->trigger(); }, "DataBase  No Open"},
  };
  // Each change leaves the grid showing something other than what the lists name, or no open
  // database at all.
  for (const auto& [change, text] : cases) {
    change();
    leftClick(0, 1);
    EXPECT_EQ(db_->LMssg2()->text(), QString::fromUtf8(text));
  }
}

// The grid lets go of a closed connection's driver: opening a file that
// fails after one that opened, and closing the window then, is safe.
TEST_F(WindowTest, AFailedOpenAfterAnOpenFileLeavesTheWindowSound) {
  // A good open, then a missing file: the source is closed and reported as missing.
  db_->openFile(makeSqlite(2));
  db_->openFile(file(QStringLiteral("missing.db")));
  EXPECT_EQ(db_->LMssg2()->text(), QStringLiteral("None File"));
  EXPECT_EQ(db_->source(), nullptr);
  // A second failing open, made while no source is open.
  db_->openFile(file(QStringLiteral("missing.db")));
}

}  // namespace
}  // namespace zepta
