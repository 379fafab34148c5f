#pragma once
// The editor aids of the calculation text box: the cursor display in Lbl1
// with its two markers, the cursor records, moves to a typed character,
// row or page, overwrite mode, the clicks on the message columns, the row
// comparison with the data text and the two reshaping tools.

#include "shell/search/fsearch.h"
#include "shell/widgets/prompt.h"
#include "shell/widgets/textcontrol.h"
#include "shell/workbench/workbench.h"
#include "text/editoraids.h"
#include "text/reshape.h"

#include <QLabel>
#include <QObject>
#include <QPlainTextEdit>

#include <functional>
#include <optional>

class QMenu;
class QKeyEvent;

namespace zepta {

class CursorAids : public QObject {
 public:
  // lbl1, lbl2: the main window's message columns; lbl5 its overwrite label.
  CursorAids(Workbench& bench, TextControl& text, QPlainTextEdit& tfx, FSrch& search, QLabel* lbl1, QLabel* lbl2,
             QLabel* lbl5);

  // Cursor position as of the last refresh.
  qsizetype CrsrTxtPt = 1;
  int CrsrPtLine = 1;
  int CrsrPLnBytN = 1;
  int InsrtKy = 0;                 // overwrite mode
  QString L1Cptn, L2Cptn;          // the serial summaries the message columns can show
  RowComparison comparison;
  QString CVSFldMvVS;              // the last column pair entered
  bool CVSFMvSw = false;           // a column move is running
  QLabel* LSrX = nullptr;          // column marker above the box
  QLabel* LSrY = nullptr;          // row marker left of the box

  // Shows a message box; replaceable for tests.
  std::function<void(const QString& text)> messageBox;
  // Called after every action, so that the window shows its labels.
  std::function<void()> acted;
  // Lays the main window out again in a window state.
  std::function<void(int state)> layOutWindow;
  QString LblMssgBx;   // the text of the last label summary (Alt+click in the box)

  // The data text box, over which the middle button scrolls the calculation
  // text box sideways.
  void watchDataBox(QPlainTextEdit& box);

  // The cursor refresh: position, row, column, Lbl1 and the markers.
  void refresh();
  // Keys of the calculation text box; true when taken.
  bool calcTextKey(QKeyEvent* key);
  // Keys of the main window anywhere (Alt+J, Alt+L, Alt+A, Alt+C, Alt+N).
  bool windowKey(QKeyEvent* key);

  void backToExchangeCaret();   // Ctrl+A
  void record(int n);     // Alt+n
  void returnTo(int n);   // Ctrl+n
  void cycleUnit();       // Alt+C, a click on LCrMv
  void toggleOverwrite();

  void openCharacterMove();
  void openRowMove();
  void openPageMove();
  void openLineBreaking();
  void openRecordPrompt();
  void openColumnMove();
  void openSizeAdjust();   // Shift+Ctrl+click on Lbl1

  void CmprsnTr();        // start a comparison
  void CmprsnNext();      // its next step, or a new start
  void InptCRLFPtPg(double width);
  void CVSFldMvTr(const QString& pair);

  // The Edit menu: search, replace, moves and the three tools.
  void addMenu(QMenu* edit);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void placeMarkers();
  void clickLbl1(Qt::KeyboardModifiers mods);
  void clickLbl2(Qt::KeyboardModifiers mods);
  bool boxMouse(QObject* watched, QEvent* event);
  bool calcTextClick(Qt::KeyboardModifiers mods);
  void middleDrag(bool calcText, QPoint at);
  // Runs f as a menu action: refused while a program runs, ignored while busy.
  bool menuAction(const std::function<void()>& f);
  void printLines(const QStringList& lines);
  void done() {
    if (acted) acted();
  }

  Workbench& bench_;
  TextControl& text_;
  QPlainTextEdit& tfx_;
  FSrch& search_;
  QLabel* lbl1_;
  QLabel* lbl2_;
  QLabel* lbl5_;
  PageRows rows_;
  bool lbl1ShowsCursor_ = true;
  int lbl2Step_ = 0;
  bool refreshing_ = false;
  QWidget* dataViewport_ = nullptr;
  // The pointer at the last middle-button move over each box.
  std::optional<int> dragY_, dragX_;
};

}  // namespace zepta
