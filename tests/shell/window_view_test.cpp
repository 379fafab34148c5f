// What the main window shows a user, offscreen: the letters of its menus
// and the keys of its entries, the position markers, the message labels of
// a small window, the page and change marks, and where the search window
// stands.

#include "shell/search/cursoraids.h"
#include "shell/mainwindow/fmain.h"
#include "shell/search/fsearch.h"
#include "shell/widgets/messagelabel.h"
#include "support/window.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QStyleOptionMenuItem>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <functional>

#include <gtest/gtest.h>

using namespace zepta;

namespace {

// A menu entry as the menu draws it: its caption and, after a tab, the keys shown.
struct Peek : QMenu {
  static QString shown(QMenu* m, const QAction* a) {
    QStyleOptionMenuItem option;
    (m->*(&Peek::initStyleOption))(&option, a);
    return option.text;
  }
};

struct Shown : test::Window {
  Shown() : test::Window({.activate = false}) {}
  // A rectangle of a widget in the coordinates of the text box's parent.
  QRect inArea(const QWidget* widget, QRect r) const { return r.translated(widget->mapTo(w.TFX()->parentWidget(), QPoint(0, 0))); }
  void caret(int pos) {
    QTextCursor c = w.TFX()->textCursor();
    c.setPosition(pos);
    w.TFX()->setTextCursor(c);
  }
};

}  // namespace

// Alt and a menu title's letter open that menu: every title has a letter,
// and no two share one.
TEST(MainWindowView, EveryMenuTitleHasALetterOfItsOwn) {
  FMain w;
  QMap<QKeySequence, QString> titles;
  for (const QAction* title : w.menuBar()->actions()) {
    const QKeySequence letter = QKeySequence::mnemonic(title->text());
    EXPECT_FALSE(letter.isEmpty()) << title->text().toStdString();
    if (letter.isEmpty()) continue;
    EXPECT_FALSE(titles.contains(letter)) << title->text().toStdString() << " and " << titles.value(letter).toStdString();
    titles.insert(letter, title->text());
  }
}

// Every entry of the Edit menu shows its keys, in its caption or beside it.
TEST(MainWindowView, EditMenuEntriesShowTheirKeys) {
  FMain w;
  QMenu* edit = nullptr;
  for (const QAction* title : w.menuBar()->actions())
    if (QString(title->text()).remove(QLatin1Char('&')) == QLatin1String("Edit")) edit = title->menu();
  ASSERT_NE(edit, nullptr);
  for (const QAction* a : edit->actions()) {
    if (a->shortcut().isEmpty()) continue;
    const QString shown = Peek::shown(edit, a);
    EXPECT_TRUE(shown.contains(a->shortcut().toString(QKeySequence::NativeText))) << shown.toStdString();
  }
}

// The row marker stands left of the caret's row and the column marker above
// the caret, covering neither the text nor the labels along the top.
TEST(MainWindowView, PositionMarkersCoverNeitherTextNorTopLabels) {
  Shown t;
  QPlainTextEdit* box = t.w.TFX();
  QTest::keyClick(box, Qt::Key_Insert);
  ASSERT_EQ(t.w.label(Lbl5)->text(), QStringLiteral("Ovrwrt"));
  box->setPlainText(QStringLiteral("abc\ndef"));
  t.caret(4);   // the start of the second row
  const QRect caret = t.inArea(box->viewport(), box->cursorRect());
  const QRect firstRow = t.inArea(box->viewport(), box->cursorRect(QTextCursor(box->document())));
  const QLabel* row = t.w.aids().LSrY;
  const QLabel* column = t.w.aids().LSrX;
  ASSERT_TRUE(row->isVisible() && column->isVisible());
  EXPECT_LT(row->geometry().right(), caret.left());
  EXPECT_NEAR(row->geometry().center().y(), caret.center().y(), 2);
  EXPECT_LT(column->geometry().bottom(), firstRow.top());
  EXPECT_NEAR(column->geometry().center().x(), caret.left(), 2);
  for (const QLabel* top : t.w.findChild<QWidget*>(QStringLiteral("TopLabels"))->findChildren<QLabel*>()) {
    if (!top->isVisible() || top->text().isEmpty()) continue;
    EXPECT_FALSE(t.inArea(top, top->rect()).intersects(column->geometry())) << top->objectName().toStdString();
  }
}

// A message too long for its label in the reduced window shows its start and
// its end, and the whole of it on hover.
TEST(MainWindowView, LongMessagesShowTheirEndsAndTheWholeOnHover) {
  Shown t;
  QTest::keyClick(t.w.TFX(), Qt::Key_F4, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_EQ(t.w.bench().working.WndSt, 5);
  QTest::keyClicks(t.w.TFX(), QStringLiteral("12345 67890"));
  QString path = QStringLiteral("/home/someone");
  for (int i = 0; i < 12; ++i) path += QStringLiteral("/folder%1").arg(i);
  path += QStringLiteral("/NKV.INI");
  t.w.bench().engine.labels.set(Lbl2, QStringLiteral("ZEPTA  Version 1   NKV.INI: ") + path);
  t.w.refresh();
  const struct {
    Label label;
    const char* start;
    const char* end;
  } cases[] = {{Lbl1, "12[Chrctr]", "Changed"}, {Lbl2, "ZEPTA", "NKV.INI"}};
  for (const auto& c : cases) {
    auto* label = dynamic_cast<MessageLabel*>(t.w.label(c.label));
    ASSERT_NE(label, nullptr);
    const QString whole = t.w.bench().engine.labels[c.label];
    EXPECT_EQ(label->text(), whole);
    ASSERT_GT(label->fontMetrics().horizontalAdvance(whole), label->contentsRect().width()) << whole.toStdString();
    const QString shown = label->shownText();
    EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width());
    EXPECT_TRUE(shown.startsWith(QLatin1String(c.start))) << shown.toStdString();
    EXPECT_TRUE(shown.trimmed().endsWith(QLatin1String(c.end))) << shown.toStdString();
    const QPoint at = label->rect().center();
    QHelpEvent hover(QEvent::ToolTip, at, label->mapToGlobal(at));
    QApplication::sendEvent(label, &hover);
    EXPECT_EQ(QToolTip::text(), whole);
    QToolTip::hideText();
  }
}

// Saving the text, or a text exchanged or shown in its place, takes the
// "Changed" mark away at once.
TEST(MainWindowView, TheChangedMarkGoesWhenTheTextIsSavedOrReplaced) {
  QTemporaryDir dir;
  Shown t;
  t.w.text().chooseFile = [&](bool, const QString&, const QString&) { return dir.filePath(QStringLiteral("saved.txt")); };
  const struct {
    const char* way;
    std::function<void()> act;
  } cases[] = {
      {"save", [&] { t.w.findChild<QAction*>(QStringLiteral("TxtFlSvNm"))->trigger(); }},
      {"exchange", [&] { QTest::keyClick(t.w.TFX(), Qt::Key_X, Qt::AltModifier); }},
      {"memory display", [&] { t.w.text().MShwTxt(1); }},
  };
  for (const auto& c : cases) {
    QTest::keyClicks(t.w.TFX(), QStringLiteral("1 2"));
    ASSERT_TRUE(t.w.label(Lbl1)->text().endsWith(QStringLiteral("  Changed "))) << c.way;
    c.act();
    t.w.refresh();
    EXPECT_FALSE(t.w.label(Lbl1)->text().contains(QStringLiteral("Changed"))) << c.way;
  }
}

// An empty text, here the empty data text exchanged in with Alt+X, is one
// page, also while it is typed into.
TEST(MainWindowView, AnEmptyTextExchangedInIsOnePage) {
  Shown t;
  QTest::keyClicks(t.w.TFX(), QStringLiteral("1 2"));
  QTest::keyClick(t.w.TFX(), Qt::Key_X, Qt::AltModifier);
  ASSERT_TRUE(t.w.TFX()->toPlainText().isEmpty());
  EXPECT_TRUE(t.w.label(Lbl1)->text().endsWith(QStringLiteral("  1/1[P]"))) << t.w.label(Lbl1)->text().toStdString();
  QTest::keyClicks(t.w.TFX(), QStringLiteral("3"));
  EXPECT_TRUE(t.w.label(Lbl1)->text().contains(QStringLiteral("  1/1[P]"))) << t.w.label(Lbl1)->text().toStdString();
}

// Replace mode makes the search window taller; it stays as far above the
// main window's bottom as before.
TEST(MainWindowView, ReplaceModeKeepsTheSearchWindowAboveTheMainWindowsBottom) {
  Shown t;
  FSrch& search = t.w.search();
  search.openSearch();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&search));
  const auto gap = [&] { return t.w.frameGeometry().bottom() - search.frameGeometry().bottom(); };
  const int searchHeight = search.frameGeometry().height();
  const int searchGap = gap();
  EXPECT_GT(searchGap, 0);
  search.openReplace();
  QApplication::processEvents();
  ASSERT_GT(search.frameGeometry().height(), searchHeight);
  EXPECT_EQ(gap(), searchGap);
}
