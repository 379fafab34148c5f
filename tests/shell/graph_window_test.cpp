// The main window's graph controls offscreen: menus, the mouse over the
// picture box, the coordinate boxes, the prompt box and the graph keys.

#include "shell/mainwindow/fmain.h"
#include "support/window.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace zepta;

namespace {

// A picture box of 800 x 400 pixels: 100 pixels to the unit of a graph.
struct Window : test::Window {
  // The picture box is made 800 x 400 pixels, so at(0.5, 0.5) is pixel (400, 200) and each quarter
  // of the height is 100 pixels.
  Window() : test::Window({.picture = QSize(800, 400)}) {}
  // Returns a reference into the bench's graph state, so a test can read flags such as GrfPtSw and
  // also set fields directly, as PntrMvDfN is set later.
  GraphState& graph() { return w.bench().graphs.state; }
  // A point of the picture box at a fraction of its width and height.
  QPoint at(double fx, double fy) const {
    // The cast truncates each product toward zero: at(0.75, 0.25) on 800 x 400 gives (600, 100),
    // the point three quarters across and a quarter down.
    return QPoint(static_cast<int>(fx * w.BxPctrF()->width()), static_cast<int>(fy * w.BxPctrF()->height()));
  }
};

}  // namespace

TEST(GraphWindow, MenuCaptions) {
  Window t;
  const struct {
    const char* name;
    const char* caption;
  } items[] = {
      {"GrfPtON", "Position   Display ON (&P)   PctrBx Shift+Click"},
      {"GrfPtOFF", "Position   Display OFF (&E)  PctrBx Shift+Click"},
      {"GrfXYSet", "  XY Coordinate  (&2)  Alt+F11"},
      {"GrfXYZSet", "XYZ Coordinate  (&3)  Alt+F12"},
      {"GrfPtTxtOFF", "Coordinate Input   OFF (&X)  Alt+F10"},
      {"Grf1Shw", "Sinx  (&1)"},
      {"Grf2Shw", "Cosx (&2)"},
      {"PctrLnSzSrt", "Graph DrawingLine       (&L)  Alt+Shift+L"},
      {"PntrMvDf", "Pointer MoveQuantity    (&V) Alt+Shift+V"},
  };
  // Each action is looked up by object name; ASSERT_NE ends the test at the first missing one, and
  // the captions are compared exactly, including runs of spaces and the & mnemonic markers.
  for (const auto& item : items) {
    QAction* a = t.w.findChild<QAction*>(QString::fromLatin1(item.name));
    ASSERT_NE(a, nullptr) << item.name;
    EXPECT_EQ(a->text(), QString::fromLatin1(item.caption));
  }
}

TEST(GraphWindow, MouseOverThePictureBox) {
  Window t;
  PictureBox* box = t.w.BxPctrF();
  // Off: moves and clicks show nothing, the pointer stays the default one.
  QTest::mouseMove(box, t.at(0.75, 0.25));
  EXPECT_EQ(t.lbl(Lbl3), QString());
  EXPECT_EQ(box->cursor().shape(), Qt::ArrowCursor);

  // Shift+click turns position display on: GrfPtSw goes from 0 to 2, focus moves to the
  // calculation text, and Lbl2 shows both axis lengths.
  QTest::mouseClick(box, Qt::LeftButton, Qt::ShiftModifier, t.at(0.5, 0.5));
  EXPECT_EQ(t.graph().GrfPtSw, 2);
  EXPECT_TRUE(t.w.TFX()->hasFocus());
  EXPECT_EQ(t.lbl(Lbl2), QStringLiteral("X = 1   Y = 1"));

  // The box's centre is the origin; y grows upwards in the labels.
  QTest::mouseMove(box, t.at(0.5, 0.5));
  EXPECT_EQ(t.lbl(Lbl3), QStringLiteral("0   0"));
  EXPECT_EQ(box->cursor().shape(), Qt::CrossCursor);
  // at(0.5, 0.25) is (400, 100), 100 pixels above the centre, so the label reads y = 1 with x
  // still 0.
  QTest::mouseMove(box, t.at(0.5, 0.25));
  EXPECT_EQ(t.lbl(Lbl3), QStringLiteral("0   1"));

  // A plain click at (400, 300), 100 pixels below the centre, reports y = -1 in Lbl4, and focus
  // stays with the calculation text.
  QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, t.at(0.5, 0.75));
  EXPECT_TRUE(t.lbl(Lbl4).startsWith(QStringLiteral("0  -1    Picture Dffrnc = 20")));
  EXPECT_TRUE(t.lbl(Lbl2).endsWith(QStringLiteral("Pointer Movement Quantity = 10")));
  EXPECT_TRUE(t.w.TFX()->hasFocus());

  // Ctrl+click marks the point: its x and y printed beside it.
  QTest::mouseClick(box, Qt::LeftButton, Qt::ControlModifier, t.at(0.5, 0.25));
  // Collects the text of every item printed onto the picture, in order, so the Ctrl+click at (400,
  // 100) must have printed exactly x then y.
  QStringList printed;
  for (const auto& l : t.w.bench().picture.lines()) printed << l.text;
  EXPECT_EQ(printed, (QStringList{" 0 ", " 1 "}));

  // A right click without Ctrl and one with Ctrl show different Lbl2 texts, and neither takes
  // focus from the calculation text.
  QTest::mouseClick(box, Qt::RightButton, Qt::NoModifier, t.at(0.5, 0.5));
  EXPECT_EQ(t.lbl(Lbl2), QStringLiteral("None FileData"));
  QTest::mouseClick(box, Qt::RightButton, Qt::ControlModifier, t.at(0.5, 0.5));
  EXPECT_EQ(t.lbl(Lbl2), QStringLiteral("PictureBox"));
  EXPECT_TRUE(t.w.TFX()->hasFocus());

  // A second Shift+click turns the display off again: GrfPtSw is back to 0, the pointer is the
  // arrow again and Lbl2 is emptied.
  QTest::mouseClick(box, Qt::LeftButton, Qt::ShiftModifier, t.at(0.5, 0.5));
  EXPECT_EQ(t.graph().GrfPtSw, 0);
  EXPECT_EQ(box->cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(t.lbl(Lbl2), QString());
}

TEST(GraphWindow, MiddleDragScrollsTheCalculationTextSideways) {
  Window t;
  // 2000 characters give the horizontal scroll bar room, and starting it at half its maximum
  // leaves room to move in both directions.
  t.w.TFX()->setPlainText(QString(2000, QLatin1Char('7')));
  QScrollBar* bar = t.w.TFX()->horizontalScrollBar();
  bar->setValue(bar->maximum() / 2);
  const int start = bar->value();
  PictureBox* box = t.w.BxPctrF();
  QTest::mousePress(box, Qt::MiddleButton, Qt::NoModifier, QPoint(300, 100));
  // Two moves, to 10 and then 20 pixels right of the press, scroll the text right; moving back to
  // 10 must scroll it left again from that point.
  QTest::mouseMove(box, QPoint(310, 100));
  QTest::mouseMove(box, QPoint(320, 100));
  EXPECT_GT(bar->value(), start);
  const int right = bar->value();
  QTest::mouseMove(box, QPoint(310, 100));
  EXPECT_LT(bar->value(), right);
  // The middle button is released so the drag does not stay held when the window is destroyed.
  QTest::mouseRelease(box, Qt::MiddleButton, Qt::NoModifier, QPoint(310, 100));
}

TEST(GraphWindow, CoordinateBoxes) {
  Window t;
  // Alt+F11 shows only the X and Y boxes; the Z box stays hidden but still carries its tooltip. X
  // gets focus with its "1" selected, so typing replaces it.
  t.key(Qt::Key_F11, Qt::AltModifier);
  QLineEdit* x = t.w.TXYZ(0);
  QLineEdit* y = t.w.TXYZ(1);
  QLineEdit* z = t.w.TXYZ(2);
  EXPECT_TRUE(x->isVisible() && y->isVisible());
  EXPECT_FALSE(z->isVisible());
  EXPECT_EQ(x->toolTip(), QStringLiteral(" X軸 "));
  EXPECT_EQ(z->toolTip(), QStringLiteral(" Z軸 "));
  EXPECT_TRUE(x->hasFocus());
  EXPECT_EQ(x->selectedText(), QStringLiteral("1"));

  // Typing rescales at once; 0 makes both lengths 1.
  QTest::keyClicks(x, QStringLiteral("3"));
  EXPECT_EQ(t.lbl(Lbl2), QStringLiteral("X = 3   Y = 1"));
  // The new X value takes effect on the keystroke, before Return; GrfSpnX is checked through the
  // bench directly rather than through graph().
  EXPECT_DOUBLE_EQ(t.w.bench().graphs.state.GrfSpnX, 12);
  t.key(Qt::Key_Return);
  EXPECT_TRUE(y->hasFocus());
  EXPECT_EQ(y->selectedText(), QStringLiteral("1"));
  // Typing 0 into Y resets both lengths, so the label reads X = 1 as well, not only Y.
  QTest::keyClicks(y, QStringLiteral("0"));
  EXPECT_EQ(t.lbl(Lbl2), QStringLiteral("X = 1   Y = 1"));
  t.key(Qt::Key_Return);
  EXPECT_TRUE(x->hasFocus());   // the third box is hidden

  t.key(Qt::Key_F12, Qt::AltModifier);
  EXPECT_TRUE(z->isVisible());
  EXPECT_EQ(t.graph().GrfPtSw, 3);
  // With Alt+F12 all three boxes show and GrfPtSw becomes 3; Return then cycles Y, Z, X, each time
  // selecting the whole text of the box reached.
  for (QLineEdit* next : {y, z, x}) {
    t.key(Qt::Key_Return);
    EXPECT_TRUE(next->hasFocus()) << next->objectName().toStdString();
    EXPECT_EQ(next->selectedText(), next->text());
  }
  // The boxes sit above the label row, right-aligned over the text box.
  EXPECT_EQ(z->geometry().right(), t.w.TFX()->geometry().right());
  // The X box's right edge lies no further right than the Y box's left edge.
  EXPECT_LT(x->geometry().right(), y->geometry().left() + 1);

  // Alt+F10 hides all three boxes and clears GrfPSwTxt.
  t.key(Qt::Key_F10, Qt::AltModifier);
  EXPECT_FALSE(x->isVisible() || y->isVisible() || z->isVisible());
  EXPECT_EQ(t.graph().GrfPSwTxt, 0);
}

TEST(GraphWindow, PromptBoxForLineWidthsAndPointerStep) {
  Window t;
  PromptBox* input = t.w.TInput();
  EXPECT_FALSE(input->isVisible());
  // Alt+Shift+L opens the prompt box in its "PctrLn" mode, 50 pixels wide, with the current sizes
  // "1,1" selected and a hint in Lbl2.
  t.key(Qt::Key_L, Qt::AltModifier | Qt::ShiftModifier);
  ASSERT_TRUE(input->isVisible());
  EXPECT_EQ(input->TInputSw(), QStringLiteral("PctrLn"));
  EXPECT_TRUE(input->hasFocus());
  EXPECT_EQ(input->selectedText(), QStringLiteral("1,1"));
  EXPECT_EQ(input->width(), 50);
  EXPECT_EQ(t.lbl(Lbl2), QStringLiteral("Draw Line Size  [XY Axis , Graph] ( OFF -->  EscKey )"));

  QTest::keyClicks(input, QStringLiteral("4,6"));
  EXPECT_EQ(t.w.bench().working.PXYSz, 1);   // nothing before Enter
  // Return parses "4,6" into PXYSz and PGrSz and echoes both in Lbl2.
  t.key(Qt::Key_Return);
  EXPECT_EQ(t.w.bench().working.PXYSz, 4);
  EXPECT_EQ(t.w.bench().working.PGrSz, 6);
  EXPECT_EQ(t.lbl(Lbl2), QStringLiteral("PXYSz = 4 ,  PGrSz = 6"));
  // Still open, its text selected for the next value; the Ctrl key accepts too.
  EXPECT_TRUE(input->isVisible());
  EXPECT_EQ(input->selectedText(), QStringLiteral("4,6"));
  QTest::keyClicks(input, QStringLiteral("2,3"));
  // The Control key alone applies "2,3" as Return did; typing had replaced the reselected "4,6".
  t.key(Qt::Key_Control);
  EXPECT_EQ(t.w.bench().working.PGrSz, 3);
  // A click into the box selects its whole text.
  input->deselect();
  QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, QPoint(5, input->height() / 2));
  EXPECT_EQ(input->selectedText(), QStringLiteral("2,3"));

  // Escape hides the box, gives focus back to the calculation text and clears both Lbl2 and the
  // box's mode.
  t.key(Qt::Key_Escape);
  EXPECT_FALSE(input->isVisible());
  EXPECT_TRUE(t.w.TFX()->hasFocus());
  EXPECT_EQ(t.lbl(Lbl2), QString());
  EXPECT_EQ(input->TInputSw(), QString());

  // The pointer step is taken at every change.
  t.trigger("PntrMvDf");
  EXPECT_EQ(input->TInputSw(), QStringLiteral("PntrMvDf"));
  EXPECT_EQ(input->text(), QStringLiteral("10"));
  // "10" must be selected when the box opens, since typing "25" yields exactly 25; it is applied
  // on each keystroke without Return.
  QTest::keyClicks(input, QStringLiteral("25"));
  EXPECT_EQ(t.graph().PntrMvDfN, 25);
  EXPECT_EQ(t.lbl(Lbl2), QStringLiteral("Pointer Movement Quantity = 25 [Pixel]"));
  // Appending 0 makes "250", beyond the 1 to 200 range: the value stays 25 and Lbl2 shows the
  // range instead.
  QTest::keyClicks(input, QStringLiteral("0"));
  EXPECT_EQ(t.graph().PntrMvDfN, 25);
  EXPECT_EQ(t.lbl(Lbl2), QStringLiteral("1 ~ 200 [Pixel]"));
  // Tab goes back to the calculation text, the box stays.
  t.key(Qt::Key_Tab);
  EXPECT_TRUE(t.w.TFX()->hasFocus());
  EXPECT_TRUE(input->isVisible());
  t.key(Qt::Key_Escape);
  EXPECT_FALSE(input->isVisible());
}

TEST(GraphWindow, LineWidthsWaitForARunningProgramButNotForAHalt) {
  Window t;
  RunState& run = t.w.bench().engine.run;
  // While a program runs, Alt+Shift+L opens no prompt box and both labels ask for the program to
  // end.
  run.PgON = zepta::ProgramOn::Running;   // running, not halted
  t.key(Qt::Key_L, Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_FALSE(t.w.TInput()->isVisible());
  EXPECT_EQ(t.lbl(Lbl2), QStringLiteral("Program End Need"));
  EXPECT_EQ(t.lbl(Lbl4), QStringLiteral("Program End Need"));
  run.PgON = zepta::ProgramOn::Idle;

  QTest::keyClicks(t.w.TFX(), QStringLiteral("1,2"));
  // With "1,2" typed, F11 must leave the run halted with reason VBCode; the ASSERT guards that
  // premise before the halted case is tried.
  t.key(Qt::Key_F11);
  ASSERT_EQ(run.HaltReason, Halt::VBCode);
  t.key(Qt::Key_L, Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_TRUE(t.w.TInput()->isVisible());
}

TEST(GraphWindow, PointerKeysAndDemonstrations) {
  Window t;
  PictureBox* box = t.w.BxPctrF();
  // Alt+Shift+O turns the position display on and moves the screen pointer to the box centre in
  // global coordinates.
  t.key(Qt::Key_O, Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_EQ(t.graph().GrfPtSw, 2);
  const QPoint centre = box->mapToGlobal(box->rect().center());
  EXPECT_EQ(QCursor::pos(), centre);
  t.graph().PntrMvDfN = 7;
  const struct {
    Qt::Key key;
    QPoint step;
  } moves[] = {{Qt::Key_Left, {-7, 0}}, {Qt::Key_Right, {7, 0}}, {Qt::Key_Up, {0, -7}}, {Qt::Key_Down, {0, 7}}};
  for (const auto& m : moves) {
    const QPoint before = QCursor::pos();
    t.key(m.key, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(QCursor::pos() - before, m.step);
  }

  // Showing the cosine changes the X length to 2 and the Lbl3 text to end in "[Sec]".
  t.trigger("Grf2Shw");
  EXPECT_TRUE(t.lbl(Lbl3).endsWith(QStringLiteral("[Sec]")));
  EXPECT_EQ(t.lbl(Lbl2), QStringLiteral("X = 2   Y = 1"));
  // The cosine's top at x = 0 in light cyan, near the row of y = 1.
  const QImage& image = t.w.bench().picture.image();
  const int column = image.width() / 2;
  const int row = static_cast<int>(image.height() * 0.25);
  bool found = false;
  // Checks the middle column at a quarter of the height, 400 and 100 for an 800 x 400 image, and
  // two rows each side to allow for rounding of the drawn curve.
  for (int r = row - 2; r <= row + 2; ++r) found = found || image.pixelColor(column, r) == ColorFromRef(PaletteColor(11));
  EXPECT_TRUE(found);
}
