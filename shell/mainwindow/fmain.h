#pragma once
// The main window: calculation text box, picture box, status labels and the
// Program menu. It shows the engine's models and forwards the user's keys.

#include "engine/host.h"
#include "shell/widgets/prompt.h"
#include "shell/widgets/textcontrol.h"
#include "shell/workbench/workbench.h"

#include <QLabel>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTimer>

#include <array>
#include <functional>
#include <optional>
#include <memory>

class QAction;
class QActionGroup;
class QPushButton;
class QVideoWidget;

namespace zepta {

class FPrnt;
struct MainWindowView;
class FDtBs;
class CursorAids;
class FSrch;

// Shows a canvas; its size is the canvas's pixel size.
class PictureBox : public QWidget {
 public:
  PictureBox(Canvas& canvas, QWidget* parent);
  void refresh();

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  Canvas& canvas_;
  uint64_t shown_ = ~uint64_t(0);
};

// The added picture box: shows the added picture where it stands over the
// picture box.
class AddedPictureBox : public QWidget {
 public:
  AddedPictureBox(Pictures& pictures, QWidget* parent);
  void sync();
  std::function<void(bool ctrl)> rightClicked;
  std::function<void(QPointF at, bool shift)> leftClicked;
  std::function<void(QPointF at)> moved;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  Pictures& pictures_;
};

class FMain : public QMainWindow, public HostView, public MainWindowPort {
  Q_OBJECT

 public:
  // settingsPath: the settings file to read and write; empty for built-in
  // defaults only (nothing is written).
  explicit FMain(const QString& settingsPath = QString());

  // Opens the file named on the command line, with its "#" and "*" suffixes.
  void openCommandLine(const QString& argument);
  // Ctrl+D: shows the database window (refused while a program runs); a
  // data file given opens in it at once.
  void DtBsTr(const QString& file = QString());
  FDtBs* database() const { return database_.get(); }
  ~FMain() override;

  Workbench& bench() { return *bench_; }
  QPlainTextEdit* TFX() const { return TFX_; }
  QLabel* label(Label l) const { return labels_[l]; }
  PictureBox* BxPctrF() const { return BxPctrF_; }
  FPrnt* printWindow() const { return FPrnt_.get(); }
  QPlainTextEdit* BxTxD() const { return BxTxD_; }
  PromptBox* TInput() const { return TInput_; }
  QLineEdit* TXYZ(int k) const { return TXYZ_[static_cast<size_t>(k)]; }
  TextControl& text() { return *text_; }
  FSrch& search() { return *search_; }
  CursorAids& aids() { return *aids_; }
  // The font and colour dialogs; replaceable for tests. Empty: cancelled.
  std::function<std::optional<QFont>(const QFont&)> chooseFont;
  std::function<std::optional<QColor>(const QColor&)> chooseColour;
  // Starts an external program without a shell; replaceable for tests.
  std::function<bool(const QString& program, const QStringList& arguments)> startProgram;
  // The open and save dialogs of pictures, binary memories and media;
  // replaceable for tests. Empty: cancelled.
  std::function<QString(const QString& start, const QString& filter)> chooseOpenFile;
  std::function<QString(const QString& start, const QString& filter)> chooseSaveFile;
  AddedPictureBox* BxPctrV() const { return BxPctrV_; }

  // Shows the engine's labels and picture as they are now.
  void refresh();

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

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void buildMenus();
  // Places the controls by the window state's formulas.
  void layOut();
  bool windowSizeKey(const QKeyEvent* key, Qt::KeyboardModifiers mods);
  // The print window's entries of the File menu.
  void addPrintMenu(QMenu* file);
  PrintInputs printInputs();
  PictureData printPicture(PictureSource source);
  MainWindowView printWindowView();
  void showPrintPreview(const QImage& page);
  void FntChngVrfy();
  void rebuildRecentFiles();
  void applyLabelMetrics();
  void addAppearanceMenus(QMenu* text, QMenu* initial);
  void openTextFile(const QString& path);
  // A file named in the database window's grid, shown as its kind asks.
  void showDataFile(const QString& path, int use);
  void editSettingsFile();
  // F1: the manual at the section of the word at the cursor; Shift+F1: its contents.
  void keywordHelp();
  void openManual(const QString& anchor, const char* noBrowserMessage);
  // Runs a settings command unless a program is running or another one is under way.
  template <typename F>
  void settingsCommand(F&& f);
  void syncRunMenus();
  void buildGraphMenus();
  void buildSerialMenu(QMenu* settings);
  void convertFile(bool encode);
  bool serialKey(QKeyEvent* key, Qt::KeyboardModifiers mods);
  void buildFloatingBoxes(QWidget* central);
  // The prompt box and the coordinate boxes float over the bottom of TFX.
  void placeFloatingBoxes();
  void syncGraphWidgets();
  bool pictureMouse(QEvent* event);
  bool graphKey(QKeyEvent* key, Qt::KeyboardModifiers mods);
  bool altTypesNothing(QObject* watched, const QKeyEvent* key, Qt::KeyboardModifiers mods) const;
  bool secondaryStopKey(QObject* watched, const QKeyEvent* key);
  bool roundTripKey(QObject* watched, const QKeyEvent* key);
  void buildPictureMenus(QMenu* graph, QMenu* picture);
  void buildBinaryMenus();
  void addPictureAppearance(QMenu* graph);
  void pictureCommand(const std::function<void()>& f);
  bool pictureKey(QKeyEvent* key, Qt::KeyboardModifiers mods);
  void syncPictureWidgets();
  // A click on Lbl4 steps through the file and picture information; Alt+click
  // shows the caption in a message box.
  bool lbl4Click(QEvent* event);
  QString askOpenFile(const QString& folder, const QString& filter);
  QString askSaveFile(const QString& start, const QString& filter);
  void openMemoryNumber(const QString& instruction, std::function<void(int)> show);
  void ClpBGrfRcTr(WhichBox box);
  void ClpBGrfShw(WhichBox box);
  void showVideo();
  void openLineWidths();
  void openPointerStep();
  void showCoordinateBoxes(int count);
  template <typename F>
  void act(F&& f) {
    f();
    syncRunMenus();
    refresh();
  }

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
  void noteSecondaryShown(const QObject* window);
  bool secondaryWindowKey(const QKeyEvent* key, Qt::KeyboardModifiers mods);
  // Alt+Z the stopwatch, Ctrl+Enter the Ctrl mark.
  bool markKey(const QKeyEvent* key, Qt::KeyboardModifiers mods);
  // Lbl3 shows the whole seconds since Alt+Z until another message takes it.
  void tickStopwatch();
  QTimer stopwatchTick_;
  QElapsedTimer stopwatchStart_;
  QString stopwatchShown_;
  // Ctrl+Enter: the next mouse click in this window counts as made with Ctrl
  // held, for a mouse or pen used without a keyboard hand free.
  bool ctrlMarked_ = false;
  void applyCtrlMark(QObject* watched, QEvent* event);
  std::unique_ptr<FDtBs> database_;
  QPlainTextEdit* TFX_ = nullptr;
  PictureBox* BxPctrF_ = nullptr;
  AddedPictureBox* BxPctrV_ = nullptr;
  QVideoWidget* video_ = nullptr;
  QPlainTextEdit* BxTxD_ = nullptr;
  uint64_t dataShown_ = ~uint64_t(0);
  bool syncingData_ = false;
  std::array<QLabel*, kLabelCount> labels_{};
  uint64_t labelsShown_ = ~uint64_t(0);
  std::array<std::array<QAction*, 3>, 4> runSettingActions_{};
  std::unique_ptr<TextControl> text_;
  std::unique_ptr<SerialWindowPort> serialWindow_;
  FSrch* search_ = nullptr;        // owned by the window
  CursorAids* aids_ = nullptr;     // owned by the window
  QMenu* fileMenu_ = nullptr;
  QAction* recentAnchor_ = nullptr;
  QTimer showAgain_;
  QList<QAction*> recentActions_;
  PromptBox* TInput_ = nullptr;
  std::array<QLineEdit*, 3> TXYZ_{};
  bool syncingBoxes_ = false;
  int shownBoxes_ = -1;
  int crossShown_ = -1;
  int middleX_ = -1;   // last x of a middle-button drag over the picture box
  int lbl4Step_ = 0;       // the entry of the Lbl4 cycle a click shows next
  QString L4Cptn_;         // the caption Lbl4 had when its cycle began
  QString lbl4Shown_;      // the text the cycle put there last
  std::unique_ptr<FPrnt> FPrnt_;
};

}  // namespace zepta
