#pragma once
// The search window FSrch: finds and replaces in the whole calculation
// text, hit by hit or all at once, and keeps the search labels of the main
// window (base position, area, case mode, replace mode, rear limit).

#include "shell/widgets/menutable.h"
#include "shell/widgets/textcontrol.h"
#include "shell/workbench/workbench.h"
#include "text/search.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <functional>

namespace zepta {

class FSrch : public QDialog {
 public:
  // main: the main window; its labels LSrRrArLmt and LCrMv are made here
  // and placed by the main window.
  FSrch(Workbench& bench, TextControl& text, QPlainTextEdit& tfx, QWidget* main);

  TextSearch state;
  bool FSrchEnbl = false;       // search or replace was opened once; F3 works from then on
  bool SrchLblShwSw = false;    // the search labels are shown

  QComboBox* CmbFnd = nullptr;
  QComboBox* CmbRplc = nullptr;
  QCheckBox* CFND[3] = {};      // all, front, rear area
  QCheckBox* CFnd4 = nullptr;   // case distinct
  QCheckBox* CFnd5 = nullptr;   // case same
  QPushButton* BFnd = nullptr;
  QPushButton* BRplc1R = nullptr;
  QPushButton* BCncl = nullptr;
  QLabel* Lbl1 = nullptr;       // "Search  (&1)"; a right click toggles code search
  QLabel* Lbl2 = nullptr;
  QLabel* LMssg = nullptr;
  QLabel* LMsg2 = nullptr;
  QLabel* LSrRrArLmt = nullptr;   // main window: the rear limit
  QLabel* LCrMv = nullptr;        // main window: the cursor-move unit

  // The overwrite mode and the cursor refresh of the main window.
  std::function<bool()> overwriteOn;
  std::function<void()> cursorRefresh;
  // Called after every action, so that the main window shows its labels.
  std::function<void()> acted;
  // Shows a message box; replaceable for tests.
  std::function<void(const QString& title, const QString& text)> messageBox;
  // Runs a menu entry of the main window by its name (the settings keys).
  std::function<void(const QString& name)> mainAction;
  // Minimises the main window (its icon state).
  std::function<void()> iconState;

  // Ctrl+F and Ctrl+H.
  void openSearch();
  void openReplace();
  // One search step (F3, Enter, the button); false when it did not run.
  // After a cursor move the step is the next such move, with the number in
  // the search box, or the last number when the window is hidden.
  bool FndChPg(const QString* handed = nullptr);
  // F3 in the calculation text box: a step that keeps the box's view
  // where it can; the window hides when the step ran.
  void repeatStep();
  // Moves to a character or row number (the move prompts, Ctrl+B/E/K, the
  // row comparison); the next step of the window is a move of that kind.
  void InptCrMvJPg(double asked);
  void InptCrMvLPg(double asked);
  // Scrolls the calculation text box so that the caret's line is its top
  // line, as far as the box scrolls.
  void caretLineToTop();
  // F5: the hits of the area.
  void countHits();
  // F4: the hit at the caret replaced.
  void RplcTr();
  // Alt+Shift+A, E, S: every hit of the area replaced.
  enum class ReplaceAll { Plain, BeforeLineBreaks, AfterLineBreaks };
  void RplcAllTr(ReplaceAll kind);
  // "cancel" and Esc.
  void cancel();

  // The main window's labels that act on clicks: base, area, case, replace.
  void watchMainLabels(QLabel* lbl6, QLabel* lbl7, QLabel* lbl8, QLabel* lbl9);

  void labelsOn();
  void labelsOff();
  // The keys of the calculation text box that belong to searching.
  bool calcTextKey(QKeyEvent* key);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // Grown or shrunk (replace mode shows two more rows): placed again, so
  // that its bottom keeps its distance to the main window's.
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void build();
  // Centred over the main window, its bottom a little above the main window's.
  void placeOverMain();
  // Each activation: placed again, the text folded, the labels refreshed.
  void activated();
  void setReplaceMode(bool on);
  void setArea(SearchArea area);
  void setCase(CaseMode mode);
  void showState();
  void message(const QString& text);
  bool comboKey(QComboBox* box, QKeyEvent* key);
  // Alt+C, L, T, R, F, K, V, W: line ends and tabs put into the search text.
  bool altTextKey(const QKeyEvent* key);
  // Alt+X in replace mode: the search and replace texts exchanged.
  void swapTexts();
  void toggleCase();
  void toggleReplaceLabel();
  bool ownShortcut(QObject* watched, QKeyEvent* key);
  static const KeyRow<FSrch> kWindowKeys[];
  bool labelClick(QObject* watched, QMouseEvent* mouse);
  void remember(QComboBox* box, SearchHistory& history, const QString& text);
  void CrPtSrch(double asked);
  void fillList(QComboBox* box, const SearchHistory& history);
  // The folded whole text; the rear limit follows its length unless fixed.
  QString foldedWhole();
  qsizetype wholeLen() { return foldedWhole().size(); }
  void done() {
    if (acted) acted();
  }

  Workbench& bench_;
  TextControl& text_;
  QPlainTextEdit& tfx_;
  QLabel* mainLbl6_ = nullptr;
  QLabel* mainLbl7_ = nullptr;
  QLabel* mainLbl8_ = nullptr;
  QLabel* mainLbl9_ = nullptr;
  bool FndChTrSw = false;   // a step is running
  bool SrchF3 = false;      // the step is a repeat by F3: the view stays
  bool syncing_ = false;
};

}  // namespace zepta
