#pragma once
// The main window: calculation text box, picture box, status labels and the
// Program menu. It shows the engine's models and forwards the user's keys;
// the graph, picture, serial and print parts each own their menus and keys
// and reach the window through ControlHost.

#include "engine/host.h"
#include "shell/mainwindow/controlhost.h"
#include "shell/mainwindow/pictureboxes.h"
#include "shell/widgets/menutable.h"
#include "shell/widgets/prompt.h"
#include "shell/widgets/textcontrol.h"
#include "shell/workbench/workbench.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QPushButton;

namespace zepta {

class CursorAids;
class FDtBs;
class FPrnt;
class FSrch;
class GraphControl;
class PictureControl;
class PrintControl;
class SerialControl;

class FMain : public QMainWindow, public HostView, public MainWindowPort, public ControlHost {
  Q_OBJECT

 public:
  // settingsPath: the settings file to read and write; empty for built-in
  // defaults only (nothing is written).
  explicit FMain(const QString& settingsPath = QString());
  ~FMain() override;

  // Opens the file named on the command line, with its "#" and "*" suffixes.
  void openCommandLine(const QString& argument);
  // Ctrl+D: shows the database window (refused while a program runs); a
  // data file given opens in it at once.
  void DtBsTr(const QString& file = QString());

  Workbench& bench() override { return *bench_; }
  QPlainTextEdit* TFX() const { return TFX_; }
  QLabel* label(Label l) const override { return labels_[l]; }
  PictureBox* BxPctrF() const { return BxPctrF_; }
  AddedPictureBox* BxPctrV() const;
  QPlainTextEdit* BxTxD() const { return BxTxD_; }
  PromptBox* TInput() const { return TInput_; }
  QLineEdit* TXYZ(int k) const;
  TextControl& text() override { return *text_; }
  FSrch& search() { return *search_; }
  CursorAids& aids() { return *aids_; }
  FPrnt* printWindow() const;
  FDtBs* database() const override { return database_.get(); }

  // The font and colour dialogs; replaceable for tests. Empty: cancelled.
  std::function<std::optional<QFont>(const QFont&)> chooseFont;
  std::function<std::optional<QColor>(const QColor&)> chooseColour;
  // Starts an external program without a shell; replaceable for tests.
  std::function<bool(const QString& program, const QStringList& arguments)> startProgram;
  // The open and save dialogs of pictures, binary memories, media and the
  // serial line's conversions; replaceable for tests. Empty: cancelled.
  std::function<QString(const QString& start, const QString& filter)> chooseOpenFile;
  std::function<QString(const QString& start, const QString& filter)> chooseSaveFile;

  // Shows the engine's labels and picture as they are now.
  void refresh() override;

  // HostView
  QString calcText() override;
  int calcCursor() override;
  void setCalcCursor(int pos) override;
  bool calcTextVisible() override { return TFX_->isVisible(); }
  void focusCalcText() override { TFX_->setFocus(); }
  bool minimized() override { return isMinimized(); }
  void showMainWindow() override;
  void processEvents() override;
  void setPointer(Pointer p) override;
  void setClipboardText(const QString& text) override;
  QString clipboardText() override;

  // MainWindowPort
  void clearCalcText() override;
  void cursorWord(const QString& word, double x) override;
  void endApplication() override;
  void hideFor(double seconds) override;
  void showAgain() override;
  void applyTextBoxSettings() override;
  bool loadCalcText(const QString& path) override;
  void setWindowSize(int state) override;

  // ControlHost
  QWidget* mainWindow() override { return this; }
  QPlainTextEdit* calcBox() override { return TFX_; }
  PictureBox* pictureBox() override { return BxPctrF_; }
  PromptBox* prompt() override { return TInput_; }
  void act(const std::function<void()>& f) override;
  void menuCommand(const std::function<void()>& f) override;
  void triggerAction(const QString& name) override;
  QString askOpenFile(const QString& folder, const QString& filter) override;
  QString askSaveFile(const QString& start, const QString& filter) override;
  std::optional<QFont> askFont(const QFont& current) override;
  std::optional<QColor> askColour(const QColor& current) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void buildLabels(QWidget* central);
  void buildBoxes(QWidget* central);
  void buildParts(QWidget* central);
  void applyLabelMetrics();
  void openTextFile(const QString& path);
  // A file named in the database window's grid, shown as its kind asks.
  void showDataFile(const QString& path, int use);

  // Menus (fmain_menus.cpp).
  void buildMenus();
  void addFileMenu();
  void addProgramMenu();
  void addRunSettingMenus(QMenu* program);
  QMenu* addSettingsMenu();
  void addHelpMenu();
  void addAppearanceMenus(QMenu* text, QMenu* initial);
  void rebuildRecentFiles();
  void syncRunMenus();
  // F1: the manual at the section of the word at the cursor; Shift+F1: its contents.
  void keywordHelp();
  void openManual(const QString& anchor, const char* noBrowserMessage);
  void editSettingsFile();

  // Keys and clicks (fmain_keys.cpp).
  bool windowKey(QObject* watched, QKeyEvent* key);
  // The timer labels, the program-start label and Lbl4; true when taken.
  bool labelClick(QObject* watched, QEvent* event);
  bool timerLabelClick(Label l, const QMouseEvent* mouse);
  // A click on Lbl4 steps through the file and picture information; Alt+click
  // shows the caption in a message box.
  bool lbl4Click(QEvent* event);
  bool altTypesNothing(QObject* watched, const QKeyEvent* key) const;
  bool secondaryStopKey(QObject* watched, const QKeyEvent* key);
  bool roundTripKey(QObject* watched, const QKeyEvent* key);
  void escapeKey();
  void toggleDataBox();
  void setStateKey(int state);
  void scrollCalcText(int dx, int dy);
  void scrollDataBox(int dy);
  void showSecondary(Qt::KeyboardModifiers mods);
  void startStopwatch();
  // Lbl3 shows the whole seconds since Alt+Z until another message takes it.
  void tickStopwatch();
  // Ctrl+Enter: the next mouse click in this window counts as made with Ctrl
  // held, for a mouse or pen used without a keyboard hand free.
  void applyCtrlMark(QObject* watched, QEvent* event);
  // The keys that stop a run, before every other key of the window.
  static const KeyRow<FMain> kStopKeys[];
  // The window's own keys, after the graph and picture keys.
  static const KeyRow<FMain> kWindowKeys[];

  // Places and states (fmain_layout.cpp).
  // Places the controls by the window state's formulas.
  void layOut();
  // The prompt box and the coordinate boxes float over the bottom of TFX.
  void placeFloatingBoxes();
  void noteSecondaryShown(const QObject* window);

  std::unique_ptr<Workbench> bench_;
  QWidget* topBar_ = nullptr;
  QPushButton* BEnd_ = nullptr;
  // The state to go back to from the other kind: the last maximised state
  // (2-4) and the last state of a computed size (0 or 5).
  int lastMaximised_ = 2;
  int lastComputed_ = 0;
  bool settingState_ = false;   // the window's own change, not the user's
  // The secondary window shown last, which F2 shows again.
  enum class Secondary { None, Search, Print, Database };
  Secondary lastSecondary_ = Secondary::None;
  QTimer stopwatchTick_;
  QElapsedTimer stopwatchStart_;
  QString stopwatchShown_;
  bool ctrlMarked_ = false;
  QPlainTextEdit* TFX_ = nullptr;
  PictureBox* BxPctrF_ = nullptr;
  QPlainTextEdit* BxTxD_ = nullptr;
  uint64_t dataShown_ = ~uint64_t(0);
  bool syncingData_ = false;
  std::array<QLabel*, kLabelCount> labels_{};
  uint64_t labelsShown_ = ~uint64_t(0);
  std::array<std::array<QAction*, 3>, 4> runSettingActions_{};
  std::unique_ptr<TextControl> text_;
  FSrch* search_ = nullptr;        // owned by the window
  CursorAids* aids_ = nullptr;     // owned by the window
  QMenu* fileMenu_ = nullptr;
  QAction* recentAnchor_ = nullptr;
  QTimer showAgain_;
  QList<QAction*> recentActions_;
  PromptBox* TInput_ = nullptr;
  int lbl4Step_ = 0;       // the entry of the Lbl4 cycle a click shows next
  QString L4Cptn_;         // the caption Lbl4 had when its cycle began
  QString lbl4Shown_;      // the text the cycle put there last
  std::unique_ptr<FDtBs> database_;
  // The parts: made before the menus, gone before the workbench they were given.
  std::unique_ptr<GraphControl> graph_;
  std::unique_ptr<PictureControl> picture_;
  std::unique_ptr<SerialControl> serial_;
  std::unique_ptr<PrintControl> print_;
};

}  // namespace zepta
