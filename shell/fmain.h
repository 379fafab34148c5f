#pragma once
// The main window: calculation text box, picture box, status labels and the
// Program menu. It shows the engine's models and forwards the user's keys.

#include "engine/host.h"
#include "shell/prompt.h"
#include "shell/textcontrol.h"
#include "shell/workbench.h"

#include <QLabel>
#include <QLineEdit>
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

namespace zepta {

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

class FMain : public QMainWindow, public HostView, public MainWindowPort {
  Q_OBJECT

 public:
  // settingsPath: the settings file to read and write; empty for built-in
  // defaults only (nothing is written).
  explicit FMain(const QString& settingsPath = QString());

  // Opens the file named on the command line, with its "#" and "*" suffixes.
  void openCommandLine(const QString& argument);
  ~FMain() override;

  Workbench& bench() { return *bench_; }
  QPlainTextEdit* TFX() const { return TFX_; }
  QLabel* label(Label l) const { return labels_[l]; }
  PictureBox* BxPctrF() const { return BxPctrF_; }
  QPlainTextEdit* BxTxD() const { return BxTxD_; }
  PromptBox* TInput() const { return TInput_; }
  QLineEdit* TXYZ(int k) const { return TXYZ_[static_cast<size_t>(k)]; }
  TextControl& text() { return *text_; }
  FSrch& search() { return *search_; }
  CursorAids& aids() { return *aids_; }
  // The font and colour dialogs; replaceable for tests. Empty: cancelled.
  std::function<std::optional<QFont>(const QFont&)> chooseFont;
  std::function<std::optional<QColor>(const QColor&)> chooseColour;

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

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildMenus();
  void rebuildRecentFiles();
  void applyLabelMetrics(QPushButton* end);
  void addAppearanceMenus(QMenu* text, QMenu* initial);
  void openTextFile(const QString& path);
  void editSettingsFile();
  // Runs a settings command unless a program is running or another one is under way.
  template <typename F>
  void settingsCommand(F&& f);
  void syncRunMenus();
  void buildGraphMenus();
  void buildFloatingBoxes(QWidget* central);
  // The prompt box and the coordinate boxes float over the bottom of TFX.
  void placeFloatingBoxes();
  void syncGraphWidgets();
  bool pictureMouse(QEvent* event);
  bool graphKey(QKeyEvent* key, Qt::KeyboardModifiers mods);
  bool altTypesNothing(QObject* watched, const QKeyEvent* key, Qt::KeyboardModifiers mods) const;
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
  std::array<QLineEdit*, 3> TXYZ_{};
  bool syncingBoxes_ = false;
  int shownBoxes_ = -1;
  int crossShown_ = -1;
  int middleX_ = -1;   // last x of a middle-button drag over the picture box
};

}  // namespace zepta
