// The search window and the editor aids of the main window, driven by keys
// and clicks, offscreen.

#include "shell/search/cursoraids.h"
#include "shell/mainwindow/fmain.h"
#include "shell/search/fsearch.h"
#include "support/window.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace zepta;

namespace {

struct Window : test::Window {
  Window() {
    w.bench().working.TxtEx = 1000;
    w.aids().messageBox = [this](const QString& t) { boxes << t; };
  }
  void setText(const QString& whole) {
    w.text().model.setWhole(whole);
    w.text().showPage();
    caret(0);
  }
  // The search window as the active window, as when the user works in it.
  void activateSearch() {
    search().activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&search()));
  }
  void caret(int wholePos) { w.text().setWholeCursor(wholePos); }
  QString whole() { return w.text().wholeText(); }
  QString label(Label l) {
    w.refresh();
    return w.label(l)->text();
  }
  FSrch& search() { return w.search(); }
  void typeSearch(const QString& text) {
    search().CmbFnd->setEditText(text);
    search().CmbFnd->setFocus();
  }
  void key(QWidget* to, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(to, k, m); }

  QStringList boxes;
};

// A text of numbered rows "row 0000" with CR LF, long enough to be paged.
QString rows(int n) {
  QString t;
  for (int i = 0; i < n; ++i) t += QStringLiteral("row %1\r\n").arg(i, 4, 10, QLatin1Char('0'));
  return t;
}

}  // namespace

TEST(SearchWindow, OpensOnTheWordAtTheCaretAndStepsAcrossPages) {
  Window t;
  QString text = rows(400);
  text.replace(QStringLiteral("row 0010"), QStringLiteral("find 0010"));
  text.replace(QStringLiteral("row 0350"), QStringLiteral("find 0350"));
  t.setText(text);
  ASSERT_GT(t.w.text().model.PageCount, 2);
  t.caret(static_cast<int>(text.indexOf(QStringLiteral("find"))));
  t.key(t.w.TFX(), Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(t.search().isVisible());
  EXPECT_EQ(t.search().CmbFnd->currentText(), QStringLiteral("find"));
  EXPECT_EQ(t.search().windowTitle(), QStringLiteral("Search"));
  EXPECT_EQ(t.label(Lbl7), QStringLiteral("All Area"));

  // F3 in the window: the first hit, and the window hides.
  t.key(t.search().CmbFnd, Qt::Key_F3);
  EXPECT_FALSE(t.search().isVisible());
  const qsizetype first = text.indexOf(QStringLiteral("find")) + 1;
  EXPECT_EQ(t.label(Lbl2), QStringLiteral("%1    1 Pieces Search").arg(first));
  EXPECT_EQ(t.w.text().wholeCursor(), first - 1);

  // F3 in the text box: the hit on a later page shows that page.
  t.activate();
  t.key(t.w.TFX(), Qt::Key_F3);
  const qsizetype second = text.indexOf(QStringLiteral("find 0350")) + 1;
  EXPECT_EQ(t.label(Lbl2), QStringLiteral("%1    2 Pieces Search").arg(second));
  EXPECT_GT(t.w.text().model.PageNo, 1);
  EXPECT_EQ(t.w.text().wholeCursor(), second - 1);
  EXPECT_TRUE(t.label(Lbl1).startsWith(QStringLiteral("%1[Chrctr]  351[Row]  1[Column]  ").arg(second)));

  // The cycle ends: a summary, and the first hit again with the count 1.
  t.key(t.w.TFX(), Qt::Key_F3);
  EXPECT_EQ(t.label(Lbl3), QStringLiteral("%1    合計 2 Pieces Search   [4] find").arg(second));
  EXPECT_EQ(t.label(Lbl2), QStringLiteral("%1    1 Pieces Search").arg(first));
  EXPECT_EQ(t.w.text().model.PageNo, 1);
}

TEST(SearchWindow, KeysChangeAreaCaseAndBase) {
  Window t;
  t.setText(QStringLiteral("Abc abc ABC abc"));
  t.key(t.w.TFX(), Qt::Key_F, Qt::ControlModifier);
  t.activate();
  t.caret(4);
  t.key(t.w.TFX(), Qt::Key_K, Qt::AltModifier);          // base at the caret
  EXPECT_EQ(t.label(Lbl6), QStringLiteral("5"));
  t.key(t.w.TFX(), Qt::Key_F3, Qt::ControlModifier);     // all -> front
  EXPECT_EQ(t.label(Lbl7), QStringLiteral("Front Area"));
  t.key(t.w.TFX(), Qt::Key_F3, Qt::ControlModifier);     // front -> rear
  EXPECT_EQ(t.label(Lbl7), QStringLiteral("Rear Area"));
  t.key(t.w.TFX(), Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(t.label(Lbl8), QStringLiteral("Same Chrctr"));

  // Counting in the rear area, case-insensitive: three from the base on.
  t.search().show();
  t.activateSearch();
  t.typeSearch(QStringLiteral("abc"));
  t.key(t.search().CmbFnd, Qt::Key_F5);
  EXPECT_EQ(t.search().LMssg->text(), QStringLiteral("abc    3 Pieces"));
  t.key(t.search().CmbFnd, Qt::Key_F3, Qt::ShiftModifier);   // back to distinct
  t.key(t.search().CmbFnd, Qt::Key_F5);
  EXPECT_EQ(t.search().LMssg->text(), QStringLiteral("abc    2 Pieces"));
  // The mouse over the base position shows what is searched for.
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(t.w.label(Lbl6), &enter);
  EXPECT_EQ(t.label(Lbl4), QStringLiteral(" Search(3[Chrctr]) abc"));

  // Esc cancels: labels off, window hidden.
  t.key(t.search().CmbFnd, Qt::Key_Escape);
  EXPECT_FALSE(t.search().isVisible());
  EXPECT_TRUE(t.label(Lbl7).isEmpty());

  // Clicks on the labels: a hidden label set only comes back; then each acts.
  t.activate();
  QTest::mouseClick(t.w.label(Lbl7), Qt::LeftButton);
  EXPECT_EQ(t.label(Lbl7), QStringLiteral("Rear Area"));
  QTest::mouseClick(t.w.label(Lbl7), Qt::LeftButton);
  EXPECT_EQ(t.label(Lbl7), QStringLiteral("All Area"));
  QTest::mouseClick(t.w.label(Lbl8), Qt::LeftButton);
  EXPECT_EQ(t.label(Lbl8), QStringLiteral("Same Chrctr"));
  QTest::mouseClick(t.w.label(Lbl6), Qt::RightButton);
  EXPECT_EQ(t.label(Lbl6), QStringLiteral("1"));
  t.caret(8);
  QTest::mouseClick(t.search().LSrRrArLmt, Qt::LeftButton);
  EXPECT_EQ(t.search().LSrRrArLmt->text(), QStringLiteral("9"));
  EXPECT_TRUE(t.search().state.SrRrArLmtSw);
  QTest::mouseClick(t.search().LSrRrArLmt, Qt::RightButton);
  EXPECT_EQ(t.search().LSrRrArLmt->text(), QStringLiteral("15"));   // follows the length again
}

TEST(SearchWindow, ActivationFollowsTheEditedText) {
  Window t;
  t.setText(QStringLiteral("abc"));
  t.key(t.w.TFX(), Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(t.search().LSrRrArLmt->text(), QStringLiteral("3"));
  // Typing in the main window; the window, activated again, shows the
  // rear limit that follows the text's length.
  t.activate();
  QTest::keyClicks(t.w.TFX(), QStringLiteral("12345"));
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(&t.search(), &activate);
  EXPECT_EQ(t.search().LSrRrArLmt->text(), QStringLiteral("8"));
  // Not while it serves as the input of a cursor move.
  t.w.search().InptCrMvJPg(2);
  QTest::keyClicks(t.w.TFX(), QStringLiteral("6"));
  QApplication::sendEvent(&t.search(), &activate);
  EXPECT_EQ(t.search().LSrRrArLmt->text(), QStringLiteral("8"));
  // A minimised main window hides it.
  t.w.showMinimized();
  QApplication::sendEvent(&t.search(), &activate);
  EXPECT_FALSE(t.search().isVisible());
}

TEST(SearchWindow, NewTextStartsTheSearchAfresh) {
  Window t;
  // F3 before the window was ever opened does nothing.
  t.setText(QStringLiteral("ab ab"));
  t.key(t.w.TFX(), Qt::Key_F3);
  EXPECT_TRUE(t.label(Lbl2).isEmpty());

  t.key(t.w.TFX(), Qt::Key_F, Qt::ControlModifier);
  t.activate();
  t.key(t.w.TFX(), Qt::Key_F3);
  t.key(t.w.TFX(), Qt::Key_Insert);
  EXPECT_EQ(t.search().state.FndCnt, 1);
  t.w.text().TxtBxClr();
  EXPECT_EQ(t.search().state.FndCnt, 0);
  EXPECT_TRUE(t.label(Lbl7).isEmpty());
  EXPECT_EQ(t.label(Lbl5), QStringLiteral("Ovrwrt"));
  // An empty text: the step says so and changes nothing.
  t.search().CmbFnd->setEditText(QStringLiteral("ab"));
  EXPECT_TRUE(t.search().FndChPg());
  EXPECT_EQ(t.search().LMssg->text(), QStringLiteral("TextBox   None Character"));
}

TEST(SearchWindow, CodeSearchAndBadCodes) {
  Window t;
  t.setText(QStringLiteral("xyAB"));
  t.key(t.w.TFX(), Qt::Key_F, Qt::ControlModifier);
  QMouseEvent right(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(t.search().Lbl1, &right);
  EXPECT_EQ(t.search().windowTitle(), QStringLiteral("CodeSearch"));
  t.typeSearch(QStringLiteral("00410042"));
  EXPECT_TRUE(t.search().FndChPg());
  EXPECT_EQ(t.w.text().wholeCursor(), 2);
  t.typeSearch(QStringLiteral("4Z"));
  t.search().FndChPg();
  EXPECT_EQ(t.search().LMssg->text(), kCodeSearchDigitsOnly);
  EXPECT_EQ(t.whole(), QStringLiteral("xyAB"));

  // A click on the message column shows it whole; Alt+click is ignored.
  QStringList shown;
  t.search().messageBox = [&shown](const QString&, const QString& text) { shown << text; };
  QTest::mouseClick(t.search().LMssg, Qt::LeftButton, Qt::AltModifier);
  QTest::mouseClick(t.search().LMssg, Qt::LeftButton);
  EXPECT_EQ(shown, QStringList{kCodeSearchDigitsOnly});
}

TEST(SearchWindow, ReplaceAtTheCaretAndReplaceAll) {
  Window t;
  t.setText(QStringLiteral("one two one two"));
  t.key(t.w.TFX(), Qt::Key_H, Qt::ControlModifier);
  ASSERT_TRUE(t.search().isVisible());
  EXPECT_EQ(t.search().windowTitle(), QStringLiteral("Replace"));
  t.typeSearch(QStringLiteral("one"));
  t.search().CmbRplc->setEditText(QStringLiteral("1"));
  t.activate();

  // F4 on a different text changes nothing; on a hit it replaces.
  t.caret(4);
  t.key(t.w.TFX(), Qt::Key_F4);
  EXPECT_EQ(t.whole(), QStringLiteral("one two one two"));
  t.caret(8);
  t.key(t.w.TFX(), Qt::Key_F4);
  EXPECT_EQ(t.whole(), QStringLiteral("one two 1 two"));
  EXPECT_EQ(t.label(Lbl3).section(QStringLiteral("    "), 1), QStringLiteral("1 Pieces Replace  one"));

  // Replace-all with a text that holds the searched one: one pass, and one undo step.
  t.search().show();
  t.search().CmbRplc->setEditText(QStringLiteral("one one"));
  t.key(t.search().CmbFnd, Qt::Key_A, Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_EQ(t.whole(), QStringLiteral("one one two 1 two"));
  EXPECT_EQ(t.search().LMssg->text(), QStringLiteral("AllArea ( 1--13 ) Replace    one"));
  EXPECT_EQ(t.w.bench().engine.run.TFXChng, 1);
  t.w.TFX()->undo();
  EXPECT_EQ(t.whole(), QStringLiteral("one two 1 two"));
}

TEST(SearchWindow, ReplaceAllOnAPagedTextKeepsEveryPage) {
  Window t;
  const QString text = rows(2000);   // several pages
  t.setText(text);
  t.key(t.w.TFX(), Qt::Key_H, Qt::ControlModifier);
  t.typeSearch(QStringLiteral("row"));
  t.search().CmbRplc->setEditText(QStringLiteral("R"));
  t.key(t.search().CmbFnd, Qt::Key_A, Qt::AltModifier | Qt::ShiftModifier);
  QString expected = text;
  expected.replace(QStringLiteral("row"), QStringLiteral("R"));
  EXPECT_EQ(t.whole(), expected);
  EXPECT_LE(t.w.TFX()->toPlainText().size(), 1000);

  // Alt+Shift+E puts the replace text before every line break.
  t.setText(QStringLiteral("a\r\nb"));
  t.search().CmbRplc->setEditText(QStringLiteral(";"));
  t.key(t.search().CmbFnd, Qt::Key_E, Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_EQ(t.whole(), QStringLiteral("a;\r\nb"));
}

TEST(SearchWindow, HistoryKeysOfTheComboBox) {
  Window t;
  t.key(t.w.TFX(), Qt::Key_F, Qt::ControlModifier);
  QApplication::clipboard()->setText(QStringLiteral("alpha\r\nbeta\r\ngamma"));
  t.key(t.search().CmbFnd, Qt::Key_F5, Qt::ShiftModifier);
  EXPECT_EQ(t.search().state.searches.entries(), QStringList({QStringLiteral("beta"), QStringLiteral("alpha")}));
  t.typeSearch(QStringLiteral("beta"));
  t.key(t.search().CmbFnd, Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(t.search().state.searches.entries(), QStringList({QStringLiteral("alpha")}));
  EXPECT_EQ(t.search().LMssg->text(), QStringLiteral("beta  Delete from List"));
  t.key(t.search().CmbFnd, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_TRUE(t.search().CmbFnd->currentText().isEmpty());
  t.key(t.search().CmbFnd, Qt::Key_F9, Qt::ShiftModifier);
  EXPECT_TRUE(t.search().state.searches.entries().isEmpty());
}

TEST(EditorAids, CursorDisplayCountsBytesRowsAndPages) {
  Window t;
  t.setText(QStringLiteral("a\u3042b\r\nxy"));
  EXPECT_EQ(t.label(Lbl1), QStringLiteral("1[Chrctr]  1[Row]  1[Column]  1/1[P]"));
  t.caret(2);
  EXPECT_EQ(t.label(Lbl1), QStringLiteral("3[Chrctr]  1[Row]  4[Column]  1/1[P]"));
  t.caret(6);
  EXPECT_EQ(t.label(Lbl1), QStringLiteral("7[Chrctr]  2[Row]  2[Column]  1/1[P]"));
  QTest::keyClicks(t.w.TFX(), QStringLiteral("z"));
  EXPECT_EQ(t.label(Lbl1), QStringLiteral("8[Chrctr]  2[Row]  3[Column]  1/1[P]  Changed "));
  // Ctrl+click on Lbl1 takes the change mark away.
  QTest::mouseClick(t.w.label(Lbl1), Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(t.label(Lbl1), QStringLiteral("8[Chrctr]  2[Row]  3[Column]  1/1[P]"));

  // Page 2: the character number and row count what lies before the page.
  const QString text = rows(300);
  t.setText(text);
  t.w.text().setWholeCursor(static_cast<int>(text.indexOf(QStringLiteral("row 0200"))));
  EXPECT_TRUE(t.label(Lbl1).startsWith(QStringLiteral("%1[Chrctr]  201[Row]  1[Column]  ").arg(text.indexOf(QStringLiteral("row 0200")) + 1)));
  EXPECT_TRUE(t.w.aids().LSrX->isVisible());
}

TEST(EditorAids, CursorRecordsByUnit) {
  Window t;
  t.setText(QStringLiteral("abcdef\r\nghijklmnop\r\nq"));
  t.caret(10);   // row 2, column 3
  t.key(t.w.TFX(), Qt::Key_3, Qt::AltModifier);
  EXPECT_EQ(t.label(Lbl2), QStringLiteral("ChrctrNumber  M3 = 11"));
  t.caret(0);
  t.key(t.w.TFX(), Qt::Key_3, Qt::ControlModifier);
  EXPECT_EQ(t.w.text().wholeCursor(), 10);
  EXPECT_EQ(t.label(Lbl2), QStringLiteral("ChrctrNumber  11 ( M3 )"));

  t.key(t.w.TFX(), Qt::Key_C, Qt::AltModifier);   // unit: rows
  EXPECT_EQ(t.label(Lbl2), QStringLiteral("RowNumber(Text MostFront Critera)"));
  t.key(t.w.TFX(), Qt::Key_4, Qt::AltModifier);
  EXPECT_EQ(t.w.bench().working.CrsG[4], 2);
  t.caret(0);
  t.key(t.w.TFX(), Qt::Key_4, Qt::ControlModifier);
  EXPECT_EQ(t.w.text().wholeCursor(), 8);

  t.key(t.w.TFX(), Qt::Key_C, Qt::AltModifier);   // unit: columns
  t.caret(10);
  t.key(t.w.TFX(), Qt::Key_5, Qt::AltModifier);
  EXPECT_EQ(t.w.bench().working.CrsR[5], 3);
  t.w.bench().working.CrsR[6] = 40;
  t.key(t.w.TFX(), Qt::Key_6, Qt::ControlModifier);   // beyond the row: its end
  EXPECT_EQ(t.w.text().wholeCursor(), 18);

  // The record prompt: 12 records into 1, 3.5 into 4.
  QTest::mouseClick(t.w.label(Lbl1), Qt::LeftButton, Qt::ShiftModifier);
  ASSERT_EQ(t.w.TInput()->TInputSw(), QStringLiteral("CrsrPtRc"));
  for (const auto& [typed, index] : {std::pair{"12", 1}, std::pair{"3.5", 4}}) {
    t.w.TInput()->setText(QString::fromLatin1(typed));
    t.key(t.w.TInput(), Qt::Key_Return);
    EXPECT_TRUE(t.label(Lbl2).startsWith(QStringLiteral("ColumnNumber  M%1 = ").arg(index))) << typed;
  }
}

TEST(EditorAids, OverwriteModeReplacesButInsertsAtTheEnd) {
  Window t;
  t.setText(QStringLiteral("abc"));
  t.key(t.w.TFX(), Qt::Key_Insert);
  EXPECT_EQ(t.label(Lbl5), QStringLiteral("Ovrwrt"));
  QTest::keyClicks(t.w.TFX(), QStringLiteral("XY"));
  EXPECT_EQ(t.whole(), QStringLiteral("XYc"));
  QTest::keyClicks(t.w.TFX(), QStringLiteral("ZW"));
  EXPECT_EQ(t.whole(), QStringLiteral("XYZW"));
  t.key(t.w.TFX(), Qt::Key_Insert);
  EXPECT_TRUE(t.label(Lbl5).isEmpty());
  t.caret(0);
  QTest::keyClicks(t.w.TFX(), QStringLiteral("-"));
  EXPECT_EQ(t.whole(), QStringLiteral("-XYZW"));
}

TEST(EditorAids, MovePromptsByRowAndPage) {
  Window t;
  const QString text = rows(400);
  t.setText(text);
  t.key(t.w.TFX(), Qt::Key_L, Qt::AltModifier);
  PromptBox* box = t.w.TInput();
  ASSERT_EQ(box->TInputSw(), QStringLiteral("CrMvG"));
  box->setText(QStringLiteral("5"));
  t.key(box, Qt::Key_Down);
  EXPECT_EQ(box->text(), QStringLiteral("15"));
  t.key(box, Qt::Key_Up);
  t.key(box, Qt::Key_Up);
  EXPECT_EQ(box->text(), QStringLiteral("1"));
  box->setText(QStringLiteral("300"));
  t.key(box, Qt::Key_Return);
  EXPECT_EQ(t.w.text().wholeCursor(), text.indexOf(QStringLiteral("row 0299")));
  EXPECT_EQ(t.label(Lbl3), QStringLiteral("[RowNumber]  300"));

  t.activate();
  t.key(t.w.TFX(), Qt::Key_A, Qt::AltModifier);
  ASSERT_EQ(box->TInputSw(), QStringLiteral("CrMvP"));
  t.key(box, Qt::Key_Home);
  EXPECT_EQ(t.w.text().model.PageNo, 1);
  t.key(box, Qt::Key_PageUp);   // page 1 stays
  EXPECT_EQ(t.w.text().model.PageNo, 1);
  t.key(box, Qt::Key_End);
  const int last = t.w.text().model.PageCount;
  EXPECT_EQ(t.w.text().model.PageNo, last);
  t.key(box, Qt::Key_PageDown);   // the last page stays
  EXPECT_EQ(t.w.text().model.PageNo, last);
  EXPECT_EQ(box->text(), QString::number(last));
}

TEST(EditorAids, RowComparisonThroughTheMenuKeys) {
  Window t;
  t.setText(QStringLiteral("a\r\nb\r\nc\r\nd"));
  t.w.bench().data.setDataText(QStringLiteral("a\r\nB\r\nc\r\n"));
  t.key(t.w.TFX(), Qt::Key_L, Qt::ControlModifier);
  QStringList shown;
  for (const Canvas::Line& l : t.w.bench().picture.lines()) shown << l.text;
  EXPECT_EQ(shown, QStringList({"DataTextBox", "", "2Row", "B"}));
  EXPECT_EQ(t.w.text().wholeCursor(), 3);
  t.key(t.w.TFX(), Qt::Key_N, Qt::AltModifier);
  t.key(t.w.TFX(), Qt::Key_N, Qt::AltModifier);
  shown.clear();
  for (const Canvas::Line& l : t.w.bench().picture.lines()) shown << l.text;
  EXPECT_EQ(shown.mid(4), QStringList({"", "4Row", "None Character", "", "Compare End [4Row]"}));

  // An empty data text: the report, nothing compared.
  t.w.bench().data.setDataText(QString());
  t.key(t.w.TFX(), Qt::Key_L, Qt::ControlModifier);
  EXPECT_TRUE(t.w.bench().engine.mem.TxtMText[0].contains(QStringLiteral("DataTextBox None Data")));
}

TEST(EditorAids, LineBreakingAndColumnMovePrompts) {
  Window t;
  t.setText(QStringLiteral("abc\r\ndefg"));
  const int changed = t.w.bench().engine.run.TFXChng;
  t.w.aids().openLineBreaking();
  PromptBox* box = t.w.TInput();
  ASSERT_EQ(box->TInputSw(), QStringLiteral("CRLFPt"));
  box->setText(QStringLiteral("3"));
  t.key(box, Qt::Key_Return);
  EXPECT_EQ(t.whole(), QStringLiteral("abc\r\ndef\r\ng"));
  EXPECT_EQ(t.w.bench().engine.run.TFXChng, changed);
  box->setText(QStringLiteral("0"));
  t.key(box, Qt::Key_Return);
  EXPECT_EQ(t.whole(), QStringLiteral("abc\r\ndef\r\ng"));

  t.setText(QStringLiteral("a,b,c\r\nx,y"));
  t.w.aids().openColumnMove();
  ASSERT_EQ(box->TInputSw(), QStringLiteral("CVSFldMv"));
  box->setText(QStringLiteral("0,2"));
  t.key(box, Qt::Key_Return);
  EXPECT_EQ(t.label(Lbl2), QStringLiteral("0 < Column順位 "));
  box->setText(QStringLiteral("3,1"));
  t.key(box, Qt::Key_Return);
  EXPECT_EQ(t.label(Lbl2), QStringLiteral("Movement     ColumnNumber Over%1").arg(10 + 3));
  EXPECT_EQ(t.whole(), QStringLiteral("a,b,c\r\nx,y"));
  box->setText(QStringLiteral("2,1"));
  t.key(box, Qt::Key_Return);
  EXPECT_EQ(t.whole(), QStringLiteral("b,a,c\r\ny,x\r\n"));
  EXPECT_EQ(t.label(Lbl2), QStringLiteral("Column Move End"));
  EXPECT_EQ(t.w.aids().CVSFldMvVS, QStringLiteral("2,1"));
}

TEST(SearchWindow, ControlKeysReachTheSettingsAndTheIconState) {
  Window t;
  t.key(t.w.TFX(), Qt::Key_F, Qt::ControlModifier);
  t.activateSearch();
  t.typeSearch(QStringLiteral("abc"));
  // Ctrl+I edits the settings file: without one the window says so.
  t.key(t.search().CmbFnd, Qt::Key_I, Qt::ControlModifier);
  EXPECT_EQ(t.label(Lbl2), QStringLiteral("None NKV.INI"));
  // Ctrl+N reads the settings again: the changed unit goes back.
  t.w.bench().working.CrsMv = QStringLiteral("R");
  t.key(t.search().CmbFnd, Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(t.w.bench().working.CrsMv, QStringLiteral("J"));
  EXPECT_EQ(t.search().LCrMv->text(), QStringLiteral("ChrctrNm"));
  EXPECT_EQ(t.search().CmbFnd->currentText(), QStringLiteral("abc"));
  // Ctrl+F9: the window goes, the main window takes its icon state.
  t.key(t.search().CmbFnd, Qt::Key_F9, Qt::ControlModifier);
  EXPECT_FALSE(t.search().isVisible());
  EXPECT_EQ(t.w.bench().working.WndSt, 1);
  EXPECT_TRUE(t.w.isMinimized());
}

TEST(SearchWindow, TakesTheNumberOfTheLastCursorMove) {
  Window t;
  const QString text = rows(60);
  t.setText(text);
  t.key(t.w.TFX(), Qt::Key_F, Qt::ControlModifier);
  t.activate();
  // A character move by the prompt: the window's next step is such a move.
  t.key(t.w.TFX(), Qt::Key_J, Qt::AltModifier);
  PromptBox* box = t.w.TInput();
  ASSERT_EQ(box->TInputSw(), QStringLiteral("CrMvJ"));
  box->setText(QStringLiteral("25"));
  t.key(box, Qt::Key_Return);
  EXPECT_EQ(t.w.text().wholeCursor(), 24);
  t.activateSearch();
  t.typeSearch(QStringLiteral("101"));
  t.key(t.search().CmbFnd, Qt::Key_Return);
  EXPECT_EQ(t.w.text().wholeCursor(), 100);
  EXPECT_EQ(t.label(Lbl3), QStringLiteral("[ChrctrNumber]  101"));
  EXPECT_EQ(t.whole(), text);

  // Hidden, the window repeats the last number on F3; a row move the same.
  t.key(t.search().CmbFnd, Qt::Key_F2);
  t.activate();
  t.caret(0);
  t.key(t.w.TFX(), Qt::Key_F3);
  EXPECT_EQ(t.w.text().wholeCursor(), 100);
  t.key(t.w.TFX(), Qt::Key_L, Qt::AltModifier);
  box->setText(QStringLiteral("41"));
  t.key(box, Qt::Key_Return);
  t.activate();
  t.caret(0);
  t.key(t.w.TFX(), Qt::Key_F3);
  EXPECT_EQ(t.w.text().wholeCursor(), text.indexOf(QStringLiteral("row 0040")));
  EXPECT_EQ(t.label(Lbl3), QStringLiteral("[RowNumber]  41"));

  // Opening the window again makes it search.
  t.caret(static_cast<int>(text.indexOf(QStringLiteral("row 0007"))));
  t.key(t.w.TFX(), Qt::Key_F, Qt::ControlModifier);
  t.typeSearch(QStringLiteral("0012"));
  t.key(t.search().CmbFnd, Qt::Key_Return);
  EXPECT_EQ(t.w.text().wholeCursor(), text.indexOf(QStringLiteral("0012")));
}

TEST(SearchWindow, AHitsLineComesToTheTopUnlessF3RepeatsTheSearch) {
  Window t;
  const QString text = rows(80);
  t.setText(text);
  QScrollBar* bar = t.w.TFX()->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 45);
  t.key(t.w.TFX(), Qt::Key_F, Qt::ControlModifier);
  t.typeSearch(QStringLiteral("row 004"));
  t.key(t.search().CmbFnd, Qt::Key_Return);
  EXPECT_EQ(t.w.text().wholeCursor(), text.indexOf(QStringLiteral("row 0040")));
  EXPECT_EQ(bar->value(), 40);
  // F3 in the box: the next hit, row 41, is in view already; the view stays.
  t.activate();
  t.key(t.w.TFX(), Qt::Key_F3);
  EXPECT_EQ(t.w.text().wholeCursor(), text.indexOf(QStringLiteral("row 0041")));
  EXPECT_EQ(bar->value(), 40);
  // A move to a row puts that row at the top too.
  t.w.search().InptCrMvLPg(12);
  EXPECT_EQ(bar->value(), 11);
}

TEST(EditorAids, CtrlAReturnsToTheCaretOfTheTextExchangedOut) {
  Window t;
  const QString calc = rows(300);   // paged
  t.setText(calc);
  // No exchange yet: the start of the text.
  t.caret(30);
  t.key(t.w.TFX(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(t.w.text().wholeCursor(), 0);
  EXPECT_FALSE(t.w.TFX()->textCursor().hasSelection());

  t.w.bench().data.setDataText(QStringLiteral("data\r\nrows"));
  const int onPage2 = static_cast<int>(calc.indexOf(QStringLiteral("row 0150")));
  t.caret(onPage2);
  ASSERT_EQ(t.w.text().model.PageNo, 2);
  t.key(t.w.TFX(), Qt::Key_X, Qt::AltModifier);
  EXPECT_EQ(t.whole(), QStringLiteral("data\r\nrows"));
  t.caret(3);
  t.key(t.w.TFX(), Qt::Key_X, Qt::AltModifier);
  ASSERT_EQ(t.whole(), calc);
  t.caret(0);
  t.key(t.w.TFX(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(t.w.text().wholeCursor(), onPage2);
  EXPECT_EQ(t.w.text().model.PageNo, 2);
  EXPECT_TRUE(t.label(Lbl1).startsWith(QStringLiteral("%1[Chrctr]  151[Row]").arg(onPage2 + 1)));
}

TEST(EditorAids, ClicksAndTheMiddleButtonOnTheTextBoxes) {
  Window t;
  QString text = rows(80);
  text.prepend(QString(300, QLatin1Char('w')) + QStringLiteral("\r\n"));
  t.setText(text);
  t.w.search().labelsOn();
  t.key(t.w.TFX(), Qt::Key_Insert);
  QWidget* view = t.w.TFX()->viewport();

  // Alt+click: the mode labels in one box, each followed by two blanks.
  QTest::mouseClick(view, Qt::LeftButton, Qt::AltModifier, QPoint(20, 20));
  const QString expected = QStringLiteral("Ovrwrt  1  All Area  Distinct Chrctr    ChrctrNm        ") + t.label(LPgMssg);
  EXPECT_EQ(t.boxes, QStringList{expected});
  EXPECT_EQ(t.w.aids().LblMssgBx, expected);

  // The middle button: five lines a move, by the direction of the move;
  // it pastes nothing.
  QApplication::clipboard()->setText(QStringLiteral("pasted"));
  QApplication::clipboard()->setText(QStringLiteral("pasted"), QClipboard::Selection);
  auto middle = [](QWidget* to, QEvent::Type type, QPoint at) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::MiddleButton;
    QMouseEvent e(type, QPointF(at), to->mapToGlobal(QPointF(at)), button, Qt::MiddleButton, Qt::NoModifier);
    QApplication::sendEvent(to, &e);
  };
  QScrollBar* bar = t.w.TFX()->verticalScrollBar();
  bar->setValue(10);
  middle(view, QEvent::MouseButtonPress, QPoint(30, 50));
  const struct {
    int y, value;
  } moves[] = {{50, 10}, {60, 15}, {60, 15}, {70, 20}, {40, 15}};
  for (const auto& m : moves) {
    middle(view, QEvent::MouseMove, QPoint(30, m.y));
    EXPECT_EQ(bar->value(), m.value) << m.y;
  }
  middle(view, QEvent::MouseButtonRelease, QPoint(30, 40));
  EXPECT_EQ(t.whole(), text);

  // Over the data box it scrolls the calculation text box sideways.
  t.w.bench().data.setShown(true);
  t.w.refresh();
  QWidget* data = t.w.BxTxD()->viewport();
  QScrollBar* side = t.w.TFX()->horizontalScrollBar();
  side->setValue(0);
  const int step = 3 * t.w.TFX()->fontMetrics().averageCharWidth();
  middle(data, QEvent::MouseButtonPress, QPoint(10, 10));
  middle(data, QEvent::MouseMove, QPoint(10, 10));
  middle(data, QEvent::MouseMove, QPoint(40, 10));
  EXPECT_EQ(side->value(), step);
  middle(data, QEvent::MouseMove, QPoint(20, 10));
  EXPECT_EQ(side->value(), 0);
  EXPECT_EQ(bar->value(), 15);

  // Shift+Ctrl+click empties the data box; a plain click does not.
  t.w.bench().data.setDataText(QStringLiteral("kept"));
  t.w.refresh();
  QTest::mouseClick(data, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(t.w.bench().data.wholeText(), QStringLiteral("kept"));
  QTest::mouseClick(data, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, QPoint(5, 5));
  EXPECT_TRUE(t.w.bench().data.wholeText().isEmpty());
}

TEST(EditorAids, ShiftCtrlClicksAdjustTheWindowLayout) {
  Window t;
  std::vector<int> laidOut;
  t.w.aids().layOutWindow = [&laidOut](int state) { laidOut.push_back(state); };
  Settings& s = t.w.bench().working;
  PromptBox* box = t.w.TInput();

  // A computed-size state adjusts TPVSA, a maximised one TPMSA; both clamped.
  s.WndSt = 5;
  QTest::mouseClick(t.w.label(Lbl1), Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
  ASSERT_EQ(box->TInputSw(), QStringLiteral("SzVrTPAj"));
  EXPECT_EQ(t.label(Lbl2), QStringLiteral("-15 <= TPVSA <= 15"));
  for (const auto& [typed, value] : {std::pair{"-20", -15.0}, std::pair{"4.5", 4.5}}) {
    box->setText(QString::fromLatin1(typed));
    t.key(box, Qt::Key_Return);
    EXPECT_EQ(s.TPVSA, value) << typed;
  }
  s.WndSt = 3;
  QTest::mouseClick(t.w.label(Lbl1), Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
  ASSERT_EQ(box->TInputSw(), QStringLiteral("SzMxTPAj"));
  box->setText(QStringLiteral("7"));
  t.key(box, Qt::Key_Return);
  EXPECT_EQ(s.TPMSA, 7);
  EXPECT_EQ(laidOut, (std::vector<int>{0, 0, 2}));

  // Shift+Ctrl+click in the text box: the layout of the state as it is.
  t.setText(QStringLiteral("abc"));
  QTest::mouseClick(t.w.TFX()->viewport(), Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, QPoint(5, 5));
  EXPECT_EQ(laidOut.back(), 3);
  EXPECT_FALSE(t.w.TFX()->textCursor().hasSelection());
}

TEST(EditorAids, ClicksOnLbl2CycleSerialStatusFileAndSummary) {
  Window t;
  t.w.text().TextFileName = QStringLiteral("/tmp/a.txt");
  auto click = [&t] {
    QTest::mouseClick(t.w.label(Lbl2), Qt::LeftButton);
    return t.label(Lbl2);
  };
  // The link is off; then the file, size and colour; without a summary the
  // cycle starts again.
  EXPECT_EQ(click(), QStringLiteral("RS-232C OFF"));
  EXPECT_TRUE(click().startsWith(QStringLiteral("/tmp/a.txt  TFnSz=")));
  EXPECT_EQ(click(), QStringLiteral("RS-232C OFF"));
  click();
  // A started link shows its own status; then the byte-count summary.
  t.w.bench().serial.CmcON = SerialLink::kStarted;
  t.w.bench().serial.status = QStringLiteral("Receive Start");
  t.w.aids().L2Cptn = QStringLiteral("120[B]");
  EXPECT_EQ(click(), QStringLiteral("120[B]"));
  EXPECT_EQ(click(), QStringLiteral("Receive Start"));
  // Alt+click shows the column in a box.
  QTest::mouseClick(t.w.label(Lbl2), Qt::LeftButton, Qt::AltModifier);
  EXPECT_EQ(t.boxes, QStringList{"Receive Start"});
  t.w.bench().serial.CmcON = 0;
}

// The Alt keys put line ends and tabs into the search text, after it,
// before it or in its place; Alt+X exchanges the two texts in replace mode
// only, and leaves the search text's box its key otherwise.
TEST(SearchWindow, AltKeysEditTheSearchText) {
  Window t;
  t.setText(QStringLiteral("a b"));
  t.key(t.w.TFX(), Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(t.search().isVisible());
  const struct {
    Qt::Key key;
    const char* after;
    const char* message;
  } kCases[] = {
      {Qt::Key_C, "ab\r", "CarriageReturn Code  (CR)  Add"},
      {Qt::Key_L, "ab\n", "LF Code  (LF)   Add"},
      {Qt::Key_T, "ab\t", "Tab  Add"},
      {Qt::Key_R, "ab\r\n", "CRLF(CR+LF)  Add"},
      {Qt::Key_F, "\r\nab", "CRLF(CR+LF)＋Character"},
      {Qt::Key_K, "\r\n", "CRLF(CR+LF)"},
      {Qt::Key_V, "\r\r", "CR＋CR"},
      {Qt::Key_W, "\n\n", "LF＋LF"},
  };
  for (const auto& c : kCases) {
    t.typeSearch(QStringLiteral("ab"));
    t.key(t.search().CmbFnd, c.key, Qt::AltModifier);
    EXPECT_EQ(t.search().CmbFnd->currentText(), QString::fromLatin1(c.after)) << c.message;
    EXPECT_EQ(t.search().LMssg->text(), QString::fromUtf8(c.message));
  }

  t.typeSearch(QStringLiteral("ab"));
  t.search().CmbRplc->setEditText(QStringLiteral("cd"));
  t.key(t.search().CmbFnd, Qt::Key_X, Qt::AltModifier);
  EXPECT_TRUE(t.search().CmbFnd->currentText().startsWith(QStringLiteral("ab")));
  EXPECT_EQ(t.search().CmbRplc->currentText(), QStringLiteral("cd"));
  t.key(t.search().CmbFnd, Qt::Key_S, Qt::ControlModifier);   // replace mode
  ASSERT_EQ(t.search().state.RplcON, ReplaceMode::On);
  t.typeSearch(QStringLiteral("ab"));
  t.search().CmbRplc->setEditText(QStringLiteral("cd"));
  t.key(t.search().CmbFnd, Qt::Key_X, Qt::AltModifier);
  EXPECT_EQ(t.search().CmbFnd->currentText(), QStringLiteral("cd"));
  EXPECT_EQ(t.search().CmbRplc->currentText(), QStringLiteral("ab"));
}
