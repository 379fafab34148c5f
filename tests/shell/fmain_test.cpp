// The main window driven by keys, offscreen.

#include "shell/mainwindow/fmain.h"
#include "shell/database/fdatabase.h"
#include "shell/print/fprint.h"
#include "shell/search/fsearch.h"
#include "shell/widgets/windowlayout.h"
#include "support/window.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionMenuItem>
#include <QTest>
#include <QTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>

#include <gtest/gtest.h>

using namespace zepta;

namespace {

// Collects the text of each line in the picture box in drawing order, so that a test can compare
// what a run printed.
QStringList shownLines(FMain& w) {
  QStringList out;
  for (const Canvas::Line& l : w.bench().picture.lines()) out << l.text;
  return out;
}

}  // namespace

TEST(FMain, TypeRunHaltResumeAndError) {
  test::Window t;
  ASSERT_TRUE(t.shown);
  FMain& w = t.w;

  QTest::keyClicks(w.TFX(), QStringLiteral("1,2"));
  QTest::keyClick(w.TFX(), Qt::Key_F11);
  // The comma halts the run after 1. The caret is left at position 1, just before the comma, and
  // Lbl3 names the halt.
  EXPECT_EQ(w.label(Lbl2)->text(), QStringLiteral("1  1  ReOpen --> F11, F12"));
  EXPECT_TRUE(w.label(Lbl3)->text().startsWith(QStringLiteral("HLT 2  ")));
  EXPECT_EQ(w.TFX()->textCursor().position(), 1);

  QTest::keyClick(w.TFX(), Qt::Key_F11);
  EXPECT_TRUE(w.label(Lbl3)->text().startsWith(QStringLiteral("PgEnd (VB)  ")));
  EXPECT_TRUE(w.label(Lbl3)->text().endsWith(QStringLiteral("VB3")));
  // After the resume, the picture box holds only the value printed after the halt.
  EXPECT_EQ(shownLines(w), QStringList{" 2 "});

  // A new program on two lines with an unknown character: the report, and
  // the cursor in front of the character. (Ctrl+A is the return to the
  // caret of the last text exchange, so the old text is selected by keys.)
  QTest::keyClick(w.TFX(), Qt::Key_End, Qt::ControlModifier);
  // Ctrl+Shift+Home selects from the end back to the start, so typing "3" replaces the whole old
  // text.
  QTest::keyClick(w.TFX(), Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::keyClicks(w.TFX(), QStringLiteral("3"));
  QTest::keyClick(w.TFX(), Qt::Key_Return);
  QTest::keyClicks(w.TFX(), QStringLiteral("4 k"));
  QTest::keyClick(w.TFX(), Qt::Key_F11);
  // The error run adds its two lines below the earlier output. ErPt is 1-based over the text with
  // CRLF line ends: "3\r\n4 k" puts the k sixth. The caret, by contrast, counts a single newline.
  EXPECT_EQ(shownLines(w), (QStringList{" 2 ", " k [006B] (6B)   Non Code", "ErPt=6  [EXE]"}));
  EXPECT_EQ(w.TFX()->textCursor().position(), 4);   // "3\n4 |k"

  // The next F11 clears the picture box first.
  QTest::keyClick(w.TFX(), Qt::Key_End);
  // Backspace removes the "k", so this run ends cleanly.
  QTest::keyClick(w.TFX(), Qt::Key_Backspace);
  QTest::keyClick(w.TFX(), Qt::Key_F11);
  EXPECT_EQ(shownLines(w), QStringList{" 4 "});
  EXPECT_EQ(w.TFX()->textCursor().position(), 4);   // end position after "4 "
}

TEST(FMain, MenusAndKeys) {
  test::Window t;
  ASSERT_TRUE(t.shown);
  FMain& w = t.w;
  QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(w.label(Lbl2)->text(), QStringLiteral("CursorPosition Start"));
  EXPECT_EQ(w.label(LPgMssg)->text(), QStringLiteral("CrsSt"));
  QTest::mouseClick(w.label(LPgMssg), Qt::LeftButton);
  // Clicking the label that Ctrl+S filled brings the text box to the front, and Lbl2 says so.
  EXPECT_EQ(w.label(Lbl2)->text(), QStringLiteral("Text MostFront  Start"));

  QAction* ini = w.findChild<QAction*>(QStringLiteral("PrgrmINI"));
  ASSERT_NE(ini, nullptr);
  ini->trigger();
  EXPECT_EQ(w.label(Lbl2)->text(), QStringLiteral("Program Initialize"));

  QTest::keyClick(&w, Qt::Key_Escape);
  // Escape leaves Lbl2 empty.
  EXPECT_EQ(w.label(Lbl2)->text(), QString());

  QTest::keyClick(&w, Qt::Key_Space, Qt::ControlModifier | Qt::AltModifier);
  // Ctrl+Alt+Space stops the process and prints the same stop message that Ctrl+Alt+End stores in
  // TxtMText[0].
  EXPECT_EQ(shownLines(w), QStringList{"ZEPTA.EXE  ProcessStop"});
}

// Alt, Alt+Shift and Alt+Ctrl with letters that have no action must type nothing into either text
// box.
TEST(FMain, AltKeysWithoutAnActionTypeNothing) {
  test::Window t;
  ASSERT_TRUE(t.shown);
  FMain& w = t.w;
  const Qt::Key letters[] = {Qt::Key_W, Qt::Key_Q, Qt::Key_Z, Qt::Key_N, Qt::Key_K, Qt::Key_A, Qt::Key_J,
                             Qt::Key_L, Qt::Key_C, Qt::Key_B, Qt::Key_S, Qt::Key_M, Qt::Key_5};
  const Qt::KeyboardModifiers combinations[] = {Qt::AltModifier, Qt::AltModifier | Qt::ShiftModifier,
                                                Qt::AltModifier | Qt::ControlModifier};
  for (QPlainTextEdit* box : {w.TFX(), w.BxTxD()}) {
    // BxTxD stays hidden after a run until it is shown, and a hidden widget cannot take focus.
    box->setVisible(true);
    box->setFocus();
    box->clear();
    QTest::keyClicks(box, QStringLiteral("12"));
    for (Qt::KeyboardModifiers mods : combinations)
      for (Qt::Key key : letters) QTest::keyClick(box, key, mods);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("12")) << box->objectName().toStdString();
  }

  // Alt with a menu title's letter still opens that menu.
  w.TFX()->setFocus();
  QMenu* file = w.menuBar()->actions().front()->menu();
  // Alt+F opens the first menu of the bar and still types nothing.
  QTest::keyClick(w.TFX(), Qt::Key_F, Qt::AltModifier);
  EXPECT_TRUE(file->isVisible());
  file->close();
  EXPECT_EQ(w.TFX()->toPlainText(), QStringLiteral("12"));
}

TEST(FMain, StaysResponsiveDuringALongRun) {
  test::Window t;
  ASSERT_TRUE(t.shown);
  FMain& w = t.w;
  QString text;
  // 300000 items of "7 " keep the run going long enough that the zero-time timer fires while it is
  // still in progress.
  for (int i = 0; i < 300000; ++i) text += QStringLiteral("7 ");
  w.TFX()->setPlainText(text);
  // A key pressed while the run goes on halts it.
  bool sent = false;
  QTimer::singleShot(0, &w, [&] {
    sent = true;
    QTest::keyClick(&w, Qt::Key_Escape);
  });
  QTest::keyClick(w.TFX(), Qt::Key_F11);
  EXPECT_TRUE(sent);
  // The halt reason shows that the Escape press reached the window while the run was still going.
  EXPECT_EQ(w.bench().engine.run.HaltReason, Halt::FrmKey);
  EXPECT_TRUE(w.label(Lbl2)->text().endsWith(QStringLiteral("ReOpen --> F11, F12")));
  QTest::keyClick(w.TFX(), Qt::Key_F11);
  // Together the two counters come to one step for each of the 300000 items, across the halt and
  // the resume.
  EXPECT_EQ(w.bench().engine.run.StepCnt + w.bench().engine.run.StepSum, 300000);
}

TEST(FMain, ApostrophesFillTheColumnsOfThePictureBox) {
  test::Window t;
  ASSERT_TRUE(t.shown);
  FMain& w = t.w;
  Canvas& box = w.bench().picture;
  const double h = box.textHeight(QStringLiteral("A"));
  // One column holds the box height of 2000, less 1.2 line heights, divided by the line height,
  // plus one line. With h = 200 this gives 8 + 1 = 9 lines per column, so count is 21 and the
  // lines left read 19, 20 and 21.
  const int perColumn = static_cast<int>((2000 - 1.2 * h) / h) + 1;
  const int count = 2 * perColumn + 3;
  w.TFX()->setPlainText(QStringLiteral("0n1 :L1 %1 LN1I_ N1 ' G1 _ E").arg(count));
  QTest::keyClick(w.TFX(), Qt::Key_F11);
  // Both columns were filled, then the box was cleared: three lines remain at the top left.
  const auto& lines = box.lines();
  ASSERT_EQ(static_cast<int>(lines.size()), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(lines[static_cast<size_t>(i)].text, QStringLiteral(" %1 ").arg(2 * perColumn + 1 + i));
    EXPECT_EQ(lines[static_cast<size_t>(i)].x, 0);
    // The remaining lines stack downwards from y = 0, one line height apart, all at x = 0.
    EXPECT_DOUBLE_EQ(lines[static_cast<size_t>(i)].y, i * h);
  }
}

TEST(FMain, DataTextBoxAndDataItems) {
  test::Window t;
  ASSERT_TRUE(t.shown);
  FMain& w = t.w;
  w.bench().working.MDtRc = QStringLiteral("0,0,80,3,LZ,+,0,Z");
  w.TFX()->setPlainText(QStringLiteral("5m0 0P1*M 1.5\" E"));
  QTest::keyClick(w.TFX(), Qt::Key_F11);
  // A run by itself does not show the data box.
  EXPECT_FALSE(w.BxTxD()->isVisible());
  QTest::keyClick(&w, Qt::Key_D, Qt::AltModifier);
  EXPECT_TRUE(w.BxTxD()->isVisible());
  // The data box takes the place of the picture box, and both are laid out on the same rectangle.
  EXPECT_FALSE(w.BxPctrF()->isVisible());
  // The data box lists the items one per line: here the first is empty and the second is 1.5.
  EXPECT_EQ(w.BxTxD()->toPlainText(), QStringLiteral("\n1.5"));

  w.findChild<QAction*>(QStringLiteral("DtDTxtBoxRc"))->trigger();
  EXPECT_TRUE(w.BxTxD()->toPlainText().startsWith(QStringLiteral("005\n")));
  w.findChild<QAction*>(QStringLiteral("DtClpBRc"))->trigger();
  EXPECT_EQ(w.label(Lbl2)->text(), QStringLiteral("Clipboard  Data Record"));
  // The clipboard receives exactly the engine's NkvDt string.
  EXPECT_EQ(QApplication::clipboard()->text(), w.bench().engine.run.NkvDt);

  // What the user types into the box is the box's text.
  w.BxTxD()->setPlainText(QStringLiteral("typed\nlines"));
  // Text typed into the box is read back with CRLF line ends.
  EXPECT_EQ(w.bench().data.wholeText(), QStringLiteral("typed\r\nlines"));
}

TEST(FMain, PagedTextRunsWholeAndShowsTheErrorOnItsPage) {
  QTemporaryDir dir;
  QString text;
  // 600 lines of five characters plus the error line make 3005 characters. With TxtEx at 1000 this
  // gives four pages, each at most 1000 characters.
  for (int i = 0; i < 600; ++i) text += QStringLiteral("1 2\r\n");
  text += QStringLiteral("3 k\r\n");
  {
    QFile f(dir.filePath(QStringLiteral("long.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
  }
  test::Window t;
  ASSERT_TRUE(t.shown);
  FMain& w = t.w;
  w.bench().working.TxtEx = 1000;
  // chooseFile takes the place of the file dialog and returns the path directly.
  w.text().chooseFile = [&](bool, const QString&, const QString&) { return dir.filePath(QStringLiteral("long.txt")); };
  w.findChild<QAction*>(QStringLiteral("TxtFlOpn"))->trigger();
  EXPECT_EQ(w.text().model.PageNo, 1);
  EXPECT_EQ(w.text().model.PageCount, 4);
  EXPECT_LE(w.TFX()->toPlainText().size(), 1000);

  QTest::keyClick(w.TFX(), Qt::Key_F11);
  EXPECT_EQ(w.bench().engine.run.lastEnd, EndKind::Error);
  // The report names the whole-text position; the box shows its page with the caret before the "k".
  EXPECT_EQ(w.bench().picture.lines().at(1).text, QStringLiteral("ErPt=%1  [EXE]").arg(text.size() - 2));
  EXPECT_EQ(w.text().model.PageNo, 4);
  const QString page = w.TFX()->toPlainText();
  EXPECT_EQ(page.at(w.TFX()->textCursor().position()), QLatin1Char('k'));

  // Alt+Home goes back to the first page; the File menu lists the file.
  QTest::keyClick(w.TFX(), Qt::Key_Home, Qt::AltModifier);
  EXPECT_EQ(w.text().model.PageNo, 1);
  // The list of recent files records the entry as "0 ", then the path, then "  T".
  EXPECT_EQ(w.bench().working.files.value(0), "0 " + dir.filePath(QStringLiteral("long.txt")) + "  T");
}

TEST(FMain, ControlWordsOfTheWindow) {
  FMain w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.TFX()->setPlainText(QStringLiteral("255#TFClr 12#TFnSz 1000#TFnOt 0.2%V0 "));
  QTest::keyClick(w.TFX(), Qt::Key_F11);
  // TFClr 255 gives the colour (255, 0, 0), and a TFnOt of 1000 makes the font bold.
  EXPECT_EQ(w.TFX()->palette().color(QPalette::Text), QColor(255, 0, 0));
  EXPECT_EQ(w.TFX()->font().pointSize(), 12);
  EXPECT_TRUE(w.TFX()->font().bold());
  // "0.2%V0" hides the window, and it comes back on its own. QTRY keeps the event loop running for
  // up to 5 seconds while waiting.
  EXPECT_FALSE(w.isVisible());
  QTRY_VERIFY_WITH_TIMEOUT(w.isVisible(), 5000);
  w.TFX()->setPlainText(QStringLiteral("%TI "));
  QTest::keyClick(w.TFX(), Qt::Key_F11);
  EXPECT_EQ(w.label(Lbl2)->text(), QStringLiteral("TxtBx(CharacterColor, BackColor, Font)  Initialize"));
  // "%TI" restores the text box defaults, so the bold font goes.
  EXPECT_FALSE(w.TFX()->font().bold());
}

TEST(FMain, TimerLabelsAndAllTimersOff) {
  test::Window t;
  ASSERT_TRUE(t.shown);
  FMain& w = t.w;
  // The program sets the timer that timer2Enabled reports, shown as "Tm" in Lbl10, and a daily
  // 23:59 timer shown as "TW" in Lbl11.
  w.TFX()->setPlainText(QStringLiteral("20 T%MC TW0 23:59 %NC E"));
  QTest::keyClick(w.TFX(), Qt::Key_F11);
  EXPECT_EQ(w.label(Lbl10)->text(), QStringLiteral("Tm"));
  EXPECT_EQ(w.label(Lbl11)->text(), QStringLiteral("TW"));
  QTest::mouseClick(w.label(Lbl11), Qt::LeftButton);
  EXPECT_EQ(w.label(Lbl2)->text(), QStringLiteral("everyday 23hour 59minute %NC ON"));
  // Ctrl+click on Lbl10 switches that timer off and clears its label. Alt+Shift+Z then disarms
  // every timer.
  QTest::mouseClick(w.label(Lbl10), Qt::LeftButton, Qt::ControlModifier);
  EXPECT_FALSE(w.bench().timers.timer2Enabled());
  EXPECT_EQ(w.label(Lbl10)->text(), QString());
  QTest::keyClick(&w, Qt::Key_Z, Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_FALSE(w.bench().timers.anyArmed());
  EXPECT_EQ(w.label(Lbl2)->text(), QStringLiteral("All Timer OFF"));
}

TEST(FMain, TextBoxFontAndColours) {
  FMain w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QFont chosen(QStringLiteral("Sans Serif"), 14);
  chosen.setItalic(true);
  // chooseFont takes the place of the font dialog. The italic 14-point font goes to both text
  // boxes and sets TFnOt to 100.
  w.chooseFont = [&](const QFont&) { return std::optional<QFont>(chosen); };
  w.findChild<QAction*>(QStringLiteral("TxtFnt"))->trigger();
  EXPECT_EQ(w.bench().working.TFnOt, 100);
  EXPECT_EQ(w.TFX()->font().pointSize(), 14);
  EXPECT_TRUE(w.BxTxD()->font().italic());
  w.chooseColour = [](const QColor&) { return std::optional<QColor>(QColor(0, 128, 0)); };
  w.findChild<QAction*>(QStringLiteral("TxtFntClr"))->trigger();
  // The colour (0, 128, 0) is 0x008000, which is written as "8000".
  EXPECT_EQ(w.label(Lbl2)->text(), QStringLiteral("  TFnSz=14  TFClr=8000"));
  // When the colour dialog is cancelled, the back colour keeps its previous value of 0xFFFFFF.
  w.chooseColour = [](const QColor&) { return std::nullopt; };   // cancelled: nothing changes
  w.findChild<QAction*>(QStringLiteral("TxtBkClr"))->trigger();
  EXPECT_EQ(w.bench().working.TBClr, 0xFFFFFFu);
  w.findChild<QAction*>(QStringLiteral("TxtINITr"))->trigger();
  // TxtINITr resets TFnOt to 0 and removes the italic style.
  EXPECT_EQ(w.bench().working.TFnOt, 0);
  EXPECT_FALSE(w.TFX()->font().italic());
}

// The memory displays and the file-path list ask through the prompt box.
TEST(FMain, MemoryDisplayAndFilePathPrompts) {
  test::Window t;
  ASSERT_TRUE(t.shown);
  FMain& w = t.w;
  Engine& e = w.bench().engine;
  // The memories are filled directly, so the prompt can show TxtM2 and TxtM3 without running a
  // program.
  e.mem.TxtMText[2] = QStringLiteral("two");
  e.mem.TxtMName[2] = QStringLiteral("two.txt");
  e.mem.TxtMText[3] = QStringLiteral("three");

  QTest::keyClick(w.TFX(), Qt::Key_T, Qt::ControlModifier);
  PromptBox* input = w.TInput();
  ASSERT_TRUE(input->isVisible());
  EXPECT_EQ(input->TInputSw(), QStringLiteral("MTxtShw"));
  QTest::keyClicks(input, QStringLiteral("2"));
  QTest::keyClick(input, Qt::Key_Return);
  EXPECT_EQ(w.TFX()->toPlainText(), QStringLiteral("two"));
  EXPECT_EQ(w.label(Lbl2)->text(), QStringLiteral("two.txt  ( TxtM2 )"));
  EXPECT_TRUE(input->hasFocus());   // ready for another memory
  // -7.4 rounds to a magnitude of 7, which is held to 3, so TxtM3 is shown.
  QTest::keyClicks(input, QStringLiteral("-7.4"));   // magnitude rounded, at most 3
  QTest::keyClick(input, Qt::Key_Return);
  EXPECT_EQ(w.TFX()->toPlainText(), QStringLiteral("three"));
  QTest::keyClick(input, Qt::Key_Escape);
  EXPECT_FALSE(input->isVisible());

  // MDTxtShw copies the memory into the data box instead of the calculation text box.
  w.findChild<QAction*>(QStringLiteral("MDTxtShw"))->trigger();
  EXPECT_EQ(input->TInputSw(), QStringLiteral("MDTxtShw"));
  QTest::keyClicks(input, QStringLiteral("2"));
  QTest::keyClick(input, Qt::Key_Return);
  EXPECT_EQ(w.BxTxD()->toPlainText(), QStringLiteral("two"));
  EXPECT_EQ(w.label(Lbl2)->text(), QStringLiteral("[TxtM2]  DtTxtBx  Copy"));
  QTest::keyClick(input, Qt::Key_Escape);

  QTemporaryDir dir;
  QFile f(dir.filePath(QStringLiteral("only.txt")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  w.TFX()->setFocus();
  QTest::keyClick(w.TFX(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(input->TInputSw(), QStringLiteral("FPthLst"));
  EXPECT_EQ(w.label(Lbl2)->text(), QStringLiteral("FilePath  EnterKey"));
  EXPECT_TRUE(input->text().endsWith(QStringLiteral("/*")));
  input->setText(dir.filePath(QStringLiteral("*.txt")));
  QTest::keyClick(input, Qt::Key_Return);
  EXPECT_EQ(w.TFX()->toPlainText(), dir.filePath(QStringLiteral("only.txt")));
  EXPECT_EQ(w.text().TextFileName, QStringLiteral("FilePathList.TXT"));
}

// Programs move the caret of the calculation text box: to a character, a
// row, a page, and to the recorded positions.
TEST(FMain, CursorWords) {
  FMain w;
  w.show();
  // The other settings are recorded positions: "%CJ4" reads CrsJ[4] = 3, and "%CG2" reads CrsG[2]
  // = 2.
  w.bench().working.EndCr = 0;   // the end of a run leaves the caret where it is
  w.bench().working.CrsJ[4] = 3;
  w.bench().working.CrsG[2] = 2;
  const QString rows = QStringLiteral("E\r\nrow two\r\nrow three");
  const int kLast = -1;
  const struct {
    const char* word;
    int caret;          // whole-text position afterwards, 0-based; kLast: before the last character
    bool afterProgram;  // counted from the "E" that follows the word
  } cases[] = {
      {"5 %CJ ", 4, false},  {"-3 %CJ ", 0, false},  {"1E9 %CJ ", kLast, false},
      {"2 %CG ", 3, true},   {"3 %CG ", 12, true},   {"9 %CG ", kLast, false},
      {"%CJ4 ", 2, false},   {"%CG2 ", 3, true},
  };
  for (const auto& c : cases) {
    const QString text = QString::fromLatin1(c.word) + rows;
    w.text().model.setWhole(text);
    w.text().showPage();
    w.bench().engine.StartVB();
    EXPECT_EQ(w.bench().engine.run.lastEnd, EndKind::E) << c.word;
    const int expected = c.caret == kLast ? static_cast<int>(text.size()) - 1
                         : c.afterProgram ? static_cast<int>(std::strlen(c.word)) + c.caret
                                          : c.caret;
    EXPECT_EQ(w.text().wholeCursor(), expected) << c.word;
  }
  // The last case was "%CG2", so Lbl2 names row 2 taken from memory M2.
  EXPECT_EQ(w.bench().engine.labels[Lbl2], QStringLiteral("RowNumber  2 ( M2 )"));

  // Pages: the number is rounded and held to the last page.
  w.bench().working.TxtEx = 1000;
  // At least 3500 characters with TxtEx at 1000 make four or more pages. "2.4 %CP" moves to page
  // 2, and "9 %CJ" then brings page 1 back with the caret at 8.
  QString paged = QStringLiteral("2.4 %CP 9 %CJ E\r\n");
  for (int i = 0; paged.size() < 3500; ++i) paged += QStringLiteral("; filler line %1\r\n").arg(i);
  w.text().model.setWhole(paged);
  w.text().showPage();
  ASSERT_GE(w.text().model.PageCount, 4);
  w.bench().engine.StartVB();
  EXPECT_EQ(w.text().model.PageNo, 1);   // "9 %CJ" brought page 1 back for character 9
  EXPECT_EQ(w.text().wholeCursor(), 8);
  w.text().model.setWhole(QStringLiteral("7 %CP E\r\n") + paged);
  w.text().showPage();
  w.bench().engine.StartVB();
  // Page 7 lies past the end, so it is held to the last page.
  EXPECT_EQ(w.text().model.PageNo, w.text().model.PageCount);
  w.text().model.setWhole(QStringLiteral("2.4 %CP E\r\n") + paged);
  w.text().showPage();
  w.bench().engine.StartVB();
  EXPECT_EQ(w.text().model.PageNo, 2);
}

TEST(FMain, OpenAndSaveShowThePath) {
  QTemporaryDir dir;
  const QString opened = dir.filePath(QStringLiteral("opened.txt"));
  const QString saved = dir.filePath(QStringLiteral("saved.txt"));
  {
    QFile f(opened);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("1 2\n");
  }
  FMain w;
  w.show();
  QString chosen = opened;
  w.text().chooseFile = [&](bool, const QString&, const QString&) { return chosen; };
  w.findChild<QAction*>(QStringLiteral("TxtFlOpn"))->trigger();
  // Opening a file shows its path in Lbl2. Save As shows "Save " before the path and writes the
  // file.
  EXPECT_EQ(w.label(Lbl2)->text(), opened);
  chosen = saved;
  w.findChild<QAction*>(QStringLiteral("TxtFlSvNm"))->trigger();
  EXPECT_EQ(w.label(Lbl2)->text(), QStringLiteral("Save ") + saved);
  EXPECT_TRUE(QFile::exists(saved));
}

// Menu captions that name their keys show them once.
TEST(FMain, CaptionsNamingTheirKeysShowThemOnce) {
  struct Peek : QMenu {
    static QString shown(QMenu* m, const QAction* a) {
      QStyleOptionMenuItem option;
      (m->*(&Peek::initStyleOption))(&option, a);
      return option.text;
    }
  };
  FMain w;
  const struct {
    const char* name;
    const char* caption;
    QKeySequence keys;
  } kCases[] = {
      {"FlPthLst", "FilePath List TxtBx Display        (&D)  Shift+Ctr+L", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_L)},
      {"TxtChng", "Text Change ( DtTxBx , TxtBx ) (&X)    Alt+X", QKeySequence(Qt::ALT | Qt::Key_X)},
  };
  for (const auto& c : kCases) {
    QAction* a = w.findChild<QAction*>(QString::fromLatin1(c.name));
    ASSERT_NE(a, nullptr) << c.name;
    // associatedObjects lists the widgets holding the action, and the menu that contains the entry
    // comes first.
    QMenu* menu = qobject_cast<QMenu*>(a->associatedObjects().value(0));
    ASSERT_NE(menu, nullptr) << c.name;
    EXPECT_EQ(Peek::shown(menu, a).trimmed(), QString::fromLatin1(c.caption));
    EXPECT_EQ(a->shortcut(), c.keys);
  }
}

// F1 starts the browser of the settings on the manual's section of the
// character or word at the cursor; Shift+F1 on its contents.
TEST(FMain, KeywordHelpStartsTheBrowserAtTheSection) {
  FMain w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QStringList started;
  // startProgram takes the place of process start, so the command and its arguments are only
  // recorded.
  w.startProgram = [&](const QString& program, const QStringList& arguments) {
    started = QStringList(program) << arguments;
    return true;
  };
  w.TFX()->setPlainText(QStringLiteral("1>k"));
  const struct {
    int cursor;
    Qt::KeyboardModifiers mods;
    const char* anchor;
  } cases[] = {{1, Qt::NoModifier, "#CodeIntN"}, {2, Qt::NoModifier, "#TitlOWUnuse"}, {0, Qt::ShiftModifier, ""}};
  for (const auto& c : cases) {
    QTextCursor cursor = w.TFX()->textCursor();
    cursor.setPosition(c.cursor);
    w.TFX()->setTextCursor(cursor);
    w.TFX()->setFocus();
    started.clear();
    QTest::keyClick(w.TFX(), Qt::Key_F1, c.mods);
    ASSERT_EQ(started.size(), 2) << c.anchor;
    EXPECT_EQ(started[0], QStringLiteral("xdg-open"));
    EXPECT_TRUE(started[1].startsWith(QStringLiteral("file:///"))) << started[1].toStdString();
    EXPECT_TRUE(started[1].endsWith(QStringLiteral("/ZeptaManual.html") + QLatin1String(c.anchor)))
        << started[1].toStdString();
  }
  w.bench().working.HlpBP.clear();
  started.clear();
  QTest::keyClick(w.TFX(), Qt::Key_F1);
  EXPECT_TRUE(started.isEmpty());
  // With HlpBP empty, nothing is started, and Lbl2 reports the missing browser path. Shift+F1
  // reports it in its own words.
  EXPECT_EQ(w.label(Lbl2)->text(), QStringLiteral("None  Browser Path "));
  QTest::keyClick(w.TFX(), Qt::Key_F1, Qt::ShiftModifier);
  EXPECT_EQ(w.label(Lbl2)->text(), QStringLiteral("None Path for Browser"));
}

// The six window states by their keys, and the controls where the state's
// formulas put them on the screen the window is on.
TEST(FMain, WindowStatesAndTheirGeometry) {
  FMain w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  // The screen size is converted to twips so that it matches the state formulas.
  const QSizeF screen = QSizeF(w.screen()->geometry().size()) * kTwipsPerPixel;
  // The print window is opened so that the Icon state can show it leaving along with the main
  // window.
  w.findChild<QAction*>(QStringLiteral("FlPrntTrSt"))->trigger();
  ASSERT_TRUE(w.printWindow()->isVisible());
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  const struct {
    Qt::Key key;
    int state;
  } cases[] = {{Qt::Key_F4, 5}, {Qt::Key_F6, 2}, {Qt::Key_F5, 0}, {Qt::Key_F7, 3}, {Qt::Key_F8, 4}, {Qt::Key_F9, 1}};
  for (const auto& c : cases) {
    QTest::keyClick(w.TFX(), c.key, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::processEvents();
    const Settings& s = w.bench().working;
    ASSERT_EQ(s.WndSt, c.state);
    const auto state = static_cast<WindowState>(c.state);
    EXPECT_EQ(w.isMinimized(), state == WindowState::Icon) << c.state;
    if (state == WindowState::Icon) {
      EXPECT_FALSE(w.printWindow()->isVisible());   // the secondary windows go with it
      continue;
    }
    EXPECT_EQ(w.isMaximized(), IsMaximised(state)) << c.state;
    if (IsComputedSize(state)) {
      const QRectF r = ComputedWindowRect(state, s, screen);
      // The frame size computed by ComputedWindowRect is checked to within one pixel.
      EXPECT_NEAR(w.frameGeometry().width(), r.width() / kTwipsPerPixel, 1) << c.state;
      EXPECT_NEAR(w.frameGeometry().height(), r.height() / kTwipsPerPixel, 1) << c.state;
    }
    // clientTop is the frame's height minus the central widget's height, in twips.
    const double clientTop = (w.frameGeometry().height() - w.centralWidget()->height()) * kTwipsPerPixel;
    const WindowLayout l = LayOutWindow(state, s, screen, QSizeF(w.frameGeometry().size()) * kTwipsPerPixel, clientTop);
    const auto near = [&](const QWidget* widget, const QRectF& twips) {
      const QRect g = widget->geometry();
      const QRectF expected(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15);
      EXPECT_NEAR(g.x(), expected.x(), 1) << widget->objectName().toStdString() << " state " << c.state;
      EXPECT_NEAR(g.y(), expected.y(), 1) << widget->objectName().toStdString() << " state " << c.state;
      EXPECT_NEAR(g.width(), expected.width(), 1) << widget->objectName().toStdString() << " state " << c.state;
      EXPECT_NEAR(g.height(), expected.height(), 1) << widget->objectName().toStdString() << " state " << c.state;
    };
    near(w.TFX(), l.TFX);
    near(w.BxPctrF(), l.picture);
    // The data box is laid out on the picture box's own rectangle.
    near(w.BxTxD(), l.picture);
    // Lbl1 to Lbl4 are reached by adding k to Lbl1, which relies on consecutive Label values.
    for (int k = 0; k < 4; ++k) near(w.label(static_cast<Label>(Lbl1 + k)), l.Lbl[static_cast<size_t>(k)]);
    near(w.findChild<QWidget*>(QStringLiteral("BEnd")), l.end);
  }
  // The words of a program do the same; without a window "@W" still reads the state.
  w.showNormal();
  // A program sets state 2 with "%S2", and the window is maximised.
  w.TFX()->setPlainText(QStringLiteral("%S2 @W"));
  QTest::keyClick(w.TFX(), Qt::Key_F11);
  EXPECT_EQ(w.bench().working.WndSt, 2);
  EXPECT_TRUE(w.isMaximized());
}

// Alt+W: the reduced window in the standard proportions; Ctrl+Down: the data
// text box a line further.
TEST(FMain, ReducedWindowKeyAndDataBoxScroll) {
  FMain w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.bench().working.WndXY = 0.4;
  QTest::keyClick(w.TFX(), Qt::Key_W, Qt::AltModifier);
  EXPECT_EQ(w.bench().working.WndSt, 5);
  // Alt+W replaces the WndXY of 0.4 with 0.75, and the frame's height-to-width ratio follows it to
  // within 0.01.
  EXPECT_EQ(w.bench().working.WndXY, 0.75);
  EXPECT_NEAR(double(w.frameGeometry().height()) / w.frameGeometry().width(), 0.75, 0.01);

  QTest::keyClick(w.TFX(), Qt::Key_D, Qt::AltModifier);
  ASSERT_TRUE(w.BxTxD()->isVisible());
  QString lines;
  for (int i = 0; i < 200; ++i) lines += QStringLiteral("line %1\n").arg(i);
  w.BxTxD()->setPlainText(lines);
  const int before = w.BxTxD()->verticalScrollBar()->value();
  QTest::keyClick(w.BxTxD(), Qt::Key_Down, Qt::ControlModifier);
  // Ctrl+Down scrolls the data box by exactly one single step.
  EXPECT_EQ(w.BxTxD()->verticalScrollBar()->value(), before + w.BxTxD()->verticalScrollBar()->singleStep());

  // Alt+arrows: the calculation text box a line down and up, two columns
  // right; the caret stays where it was.
  QTest::keyClick(w.TFX(), Qt::Key_D, Qt::AltModifier);
  // Lines of 300 x characters are wider than the box, so there is room to scroll sideways.
  w.TFX()->setPlainText(lines.replace(QLatin1String("line"), QString(300, QLatin1Char('x'))));
  w.TFX()->setFocus();
  QScrollBar* down = w.TFX()->verticalScrollBar();
  QScrollBar* across = w.TFX()->horizontalScrollBar();
  const int caret = w.TFX()->textCursor().position();
  QTest::keyClick(w.TFX(), Qt::Key_Down, Qt::AltModifier);
  QTest::keyClick(w.TFX(), Qt::Key_Down, Qt::AltModifier);
  QTest::keyClick(w.TFX(), Qt::Key_Up, Qt::AltModifier);
  // Two steps down and one up leave the vertical scroll at 1.
  EXPECT_EQ(down->value(), 1);
  QTest::keyClick(w.TFX(), Qt::Key_Right, Qt::AltModifier);
  // One Alt+Right press scrolls two average character widths.
  EXPECT_EQ(across->value(), 2 * w.TFX()->fontMetrics().averageCharWidth());
  EXPECT_EQ(w.TFX()->textCursor().position(), caret);
}

// F2 shows again the secondary window that was shown last.
TEST(FMain, F2ShowsTheSecondaryWindowUsedLast) {
  FMain w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  auto f2 = [&](Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // A shown secondary window can take activation, so the main window is activated again before
    // each F2.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(w.TFX(), Qt::Key_F2, mods);
  };
  QWidget* search = w.findChild<QWidget*>(QStringLiteral("FSrch"));
  ASSERT_NE(search, nullptr);
  // Shift+F2 opens the search window, and plain F2 then shows it again.
  f2(Qt::ShiftModifier);
  EXPECT_TRUE(search->isVisible());
  search->hide();
  f2();
  EXPECT_TRUE(search->isVisible());

  w.findChild<QAction*>(QStringLiteral("FlPrntTrSt"))->trigger();
  search->hide();
  w.printWindow()->hide();
  f2();
  // Once the print window has been opened it becomes the last one used, so F2 shows it and not the
  // search window.
  EXPECT_TRUE(w.printWindow()->isVisible());
  EXPECT_FALSE(search->isVisible());

  // A search window cancelled in replace mode comes back with replace on.
  auto* fsrch = static_cast<FSrch*>(search);
  fsrch->openReplace();
  fsrch->cancel();
  ASSERT_EQ(fsrch->state.RplcON, ReplaceMode::Cancelled);
  f2(Qt::ShiftModifier);
  EXPECT_TRUE(search->isVisible());
  // After openReplace followed by cancel, Shift+F2 reopens the search window with replace On and
  // the title "Replace".
  EXPECT_EQ(fsrch->state.RplcON, ReplaceMode::On);
  EXPECT_EQ(search->windowTitle(), QStringLiteral("Replace"));
}

// Ctrl+Alt+End in the search and database windows stops a running program
// and reports it as a process stop, not as the fault number it travels as.
TEST(FMain, CtrlAltEndInTheSecondaryWindowsStopsTheProgram) {
  FMain w;
  w.show();
  w.findChild<QAction*>(QStringLiteral("DtBsTr"))->trigger();
  ASSERT_NE(w.database(), nullptr);
  QWidget* search = w.findChild<QWidget*>(QStringLiteral("FSrch"));
  static_cast<FSrch*>(search)->openSearch();
  Engine& e = w.bench().engine;
  for (QWidget* window : {search, static_cast<QWidget*>(w.database())}) {
    // Before each key press, the program is marked as running and the stop message is cleared, so
    // each window's press is checked on its own.
    e.mem.TxtMText[0].clear();
    e.run.PgON = ProgramOn::Running;
    QTest::keyClick(window, Qt::Key_End, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(e.run.PgON, ProgramOn::Idle) << window->objectName().toStdString();
    EXPECT_EQ(e.mem.TxtMText[0], QStringLiteral("ZEPTA.EXE  ProcessStop"));
  }
}

// Ctrl+Enter marks the next click as made with Ctrl: here the timer label's
// Ctrl+click, which switches the timer off; the click after it is plain.
TEST(FMain, CtrlEnterMarksTheNextClick) {
  test::Window t;
  ASSERT_TRUE(t.shown);
  FMain& w = t.w;
  w.TFX()->setPlainText(QStringLiteral("20 T%MC E"));
  QTest::keyClick(w.TFX(), Qt::Key_F11);
  ASSERT_TRUE(w.bench().timers.timer2Enabled());
  const QString before = w.TFX()->toPlainText();
  // Ctrl+Return types nothing, and it makes the next click on Lbl10 act as a Ctrl+click, which
  // switches the timer off.
  QTest::keyClick(w.TFX(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(w.TFX()->toPlainText(), before);   // the key types nothing
  QTest::mouseClick(w.label(Lbl10), Qt::LeftButton);
  EXPECT_FALSE(w.bench().timers.timer2Enabled());

  w.TFX()->setPlainText(QStringLiteral("20 T%MC E"));
  QTest::keyClick(w.TFX(), Qt::Key_F11);
  // On a fresh run, a plain click leaves the timer on.
  QTest::mouseClick(w.label(Lbl10), Qt::LeftButton);
  EXPECT_TRUE(w.bench().timers.timer2Enabled());
}

// Alt+Z starts the stopwatch in Lbl3; it counts whole seconds and stops
// when another message takes the label.
TEST(FMain, StopwatchCountsInLbl3) {
  test::Window t;
  ASSERT_TRUE(t.shown);
  FMain& w = t.w;
  QTest::keyClick(w.TFX(), Qt::Key_Z, Qt::AltModifier);
  EXPECT_EQ(w.label(Lbl3)->text(), QStringLiteral("0[Sec]"));
  // "1[Sec]" must appear within 10 seconds.
  QTRY_COMPARE_WITH_TIMEOUT(w.label(Lbl3)->text(), QStringLiteral("1[Sec]"), 10000);
  w.bench().engine.labels.set(Lbl3, QStringLiteral("other"));
  // After another message takes Lbl3, a wait of 1.5 seconds shows that the stopwatch no longer
  // writes there.
  QTest::qWait(1500);
  EXPECT_EQ(w.bench().engine.labels[Lbl3], QStringLiteral("other"));
  // Alt+Z again starts from zero.
  QTest::keyClick(w.TFX(), Qt::Key_Z, Qt::AltModifier);
  EXPECT_EQ(w.label(Lbl3)->text(), QStringLiteral("0[Sec]"));
}

namespace {

// Every action of the menu bar's menus, submenus included, in menu order.
QList<QAction*> menuActions(QMenu* menu) {
  QList<QAction*> out;
  for (QAction* a : menu->actions()) {
    // Submenus are searched recursively and their own entry actions are left out. Separators are
    // skipped.
    if (a->menu()) out += menuActions(a->menu());
    else if (!a->isSeparator()) out << a;
  }
  return out;
}

// The window's menu entries with their handlers taken off: a triggered
// entry only records its name, so that every key can be pressed safely.
struct RecordedEntries {
  explicit RecordedEntries(FMain& w) {
    for (QAction* menuTitle : w.menuBar()->actions()) actions += menuActions(menuTitle->menu());
    for (QAction* a : actions) {
      // Every triggered connection is removed and replaced by one that records the entry's name,
      // so pressing any key runs no handler.
      QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
      QObject::connect(a, &QAction::triggered, a, [this, a] { triggered << a->objectName(); });
    }
  }
  QList<QAction*> actions;
  QStringList triggered;
};

}  // namespace

// Each shortcut of a menu entry, pressed in the calculation text box,
// triggers that entry and no other; no two entries share a shortcut.
TEST(FMain, EveryMenuShortcutTriggersItsEntryAlone) {
  test::Window t;
  ASSERT_TRUE(t.shown);
  FMain& w = t.w;
  RecordedEntries entries(w);
  QMap<QKeySequence, QString> owners;
  int withKeys = 0;
  for (QAction* a : entries.actions) {
    if (a->shortcut().isEmpty()) continue;
    ++withKeys;
    // Each shortcut must belong to one entry only. The first owner of a shortcut is kept for the
    // message.
    EXPECT_FALSE(owners.contains(a->shortcut())) << a->objectName().toStdString() << " and "
                                                 << owners.value(a->shortcut()).toStdString();
    owners.insert(a->shortcut(), a->objectName());
    // Only the first key combination of the sequence is pressed.
    const QKeyCombination keys = a->shortcut()[0];
    entries.triggered.clear();
    w.TFX()->setFocus();
    QTest::keyClick(w.TFX(), keys.key(), keys.keyboardModifiers());
    // The recorded names must be exactly this entry, and only once.
    EXPECT_EQ(entries.triggered.join(QLatin1Char(' ')).toStdString(), a->objectName().toStdString())
        << a->shortcut().toString().toStdString();
  }
  // Requiring at least one entry with keys stops an empty list from passing the test.
  EXPECT_GT(withKeys, 0);
}

// The picture and media keys are no shortcuts of their entries (their
// captions name them), yet each runs its entry.
TEST(FMain, PictureAndMediaKeysTriggerTheirEntries) {
  test::Window t;
  ASSERT_TRUE(t.shown);
  FMain& w = t.w;
  RecordedEntries entries(w);
  const Qt::KeyboardModifiers shift = Qt::ShiftModifier, alt = Qt::AltModifier;
  const Qt::KeyboardModifiers altShift = Qt::AltModifier | Qt::ShiftModifier;
  const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
  const struct {
    Qt::KeyboardModifiers mods;
    Qt::Key key;
    const char* entry;
  } kCases[] = {
      {shift, Qt::Key_F5, "AddPctrOpn"},         {shift, Qt::Key_F6, "PctrFSvAddPctrBx"},
      {shift, Qt::Key_F7, "PctrOpnCpy"},         {shift, Qt::Key_F8, "PctrFSvPctrBx"},
      {Qt::NoModifier, Qt::Key_F8, "AddPctrAddTr"}, {Qt::NoModifier, Qt::Key_F9, "PctrBClr"},
      {shift, Qt::Key_F9, "AddPctrClr"},         {alt, Qt::Key_F9, "PctrMmryClr"},
      {alt, Qt::Key_F8, "PctrINITr"},            {alt, Qt::Key_F5, "AddPctrOpnShw"},
      {altShift, Qt::Key_C, "AddPctrShwEx"},     {altShift, Qt::Key_X, "AddPctrX"},
      {altShift, Qt::Key_M, "AddPctrMvDf"},      {ctrlShift, Qt::Key_B, "BnryMmryShwTtl"},
      {ctrlShift, Qt::Key_O, "BnryMmryShwOtTtl"}, {ctrlShift, Qt::Key_F, "MCIFlOpn"},
      {ctrlShift, Qt::Key_P, "MCIPs"},           {ctrlShift, Qt::Key_S, "MCIStrt"},
      {ctrlShift, Qt::Key_E, "MCIStp"},
  };
  for (const auto& c : kCases) {
    entries.triggered.clear();
    w.TFX()->setFocus();
    QTest::keyClick(w.TFX(), c.key, c.mods);
    // These keys are not shortcuts of the entries, yet pressing one fires its entry's triggered
    // signal, which RecordedEntries records.
    EXPECT_EQ(entries.triggered.join(QLatin1Char(' ')).toStdString(), c.entry);
  }
}
