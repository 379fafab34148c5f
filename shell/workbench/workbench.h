#pragma once
// The workbench: owner of every layer's state, wired together once.

#include "base/canvas.h"
#include "base/settings.h"
#include "engine/engine.h"
#include "graph/binarymemory.h"
#include "graph/graph.h"
#include "graph/media.h"
#include "graph/pictures.h"
#include "graph/position.h"
#include "serial/link.h"
#include "shell/workbench/mediaplayer.h"
#include "print/job.h"
#include "text/datatext.h"
#include "text/strings.h"
#include "text/timers.h"

#include <QFont>

namespace zepta {

// What a program's control words need of the main window. The headless
// runner has no window: those words are not available there.
class MainWindowPort {
 public:
  virtual ~MainWindowPort() = default;
  virtual void clearCalcText() = 0;                        // "TC"
  virtual void cursorWord(const QString& word, double x) = 0;   // "CP", "CJ", "CG", "CJ0".."CG9"
  virtual void endApplication() = 0;                       // "E"
  virtual void hideFor(double seconds) = 0;                // "V0"
  virtual void showAgain() = 0;                            // "V1"
  virtual void applyTextBoxSettings() = 0;                 // fonts and colours of the text boxes
  virtual bool loadCalcText(const QString& path) = 0;      // "JFL" n "TE"/"Tx"
  virtual void setWindowSize(int state) = 0;               // "S0".."S5": the window state
};

class Workbench : public WindowSeam, public SerialMemoryPort {
 public:
  // The picture box of the headless runner and of a new window.
  static constexpr QSize kPictureSize{800, 400};

  explicit Workbench(HostView& view);
  Workbench(const Workbench&) = delete;
  Workbench& operator=(const Workbench&) = delete;

  QString settingsPath;  // the settings file in use; empty: built-in defaults only
  Settings initial;    // as read from the settings file
  Settings working;    // as changed by menus and programs
  Canvas picture;
  DataTextBox data{working};
  Engine engine;
  StringCommands strings{engine, data, working};
  Graphs graphs{engine, working};
  PositionDisplay position{engine, graphs, working};
  Timers timers{engine, working};
  BinaryMemories binaries{engine, working};
  Pictures pictures{engine, graphs, binaries, working};
  Media media{engine};
  SerialLink serial{engine, working, initial};
  MediaPlayer mediaPlayer{engine};
  PrintJob printing{working};

  // Gives the window's control words to the engine.
  void attachWindow(MainWindowPort& window);
  // Applies the working settings to the picture box (font, colours).
  void applyPictureSettings();
  // "PctrBx Initialize": the picture settings back to the file's values.
  void PctrINITr();
  // Starts the external media player MdPyP with a file, without a shell.
  // Its window-style suffix ("vlc 2#") is taken off; the player keeps its
  // own window.
  void startMediaPlayer(const QString& path);
  // How external programs are started; replaceable for tests.
  std::function<bool(const QString& program, const QStringList& arguments)> startProgram;

  // WindowSeam
  void appearanceChanged() override;
  bool loadCalcText(const QString& path) override;

  // SerialMemoryPort
  QByteArray binaryMemory(int n, QString* name) override;
  bool recordPicture(bool added) override;
  bool addedPictureShown() override { return pictures.addedShown(); }
  void readIntoMemory0(const QString& path) override { binaries.BnryFOpnTr(0, path); }

 private:
  // The window-size mode 0..5, recorded for "@W" and applied to a window.
  void setWindowSizeMode(int mode);
  // The window code of a file word's name, if it has one, selects the
  // window-size mode.
  void applyWindowCode();
  void addWord(const char* text, std::function<void(const QString&)> handler, InTimer timer = InTimer::Allowed);
  void wirePictures();
  void registerWorkbenchWords();
  void registerWindowWords();

  MainWindowPort* window_ = nullptr;
};

// A font as the settings name it: name, size in points and the TFnOt/PFnOt
// attribute digits. A name the desktop does not have falls back to its
// sans-serif font.
QFont SettingsFont(const QString& name, double size, int attributes);
// The attributes of font in the settings' form (bold 1000, italic 100,
// underline 10, strike-out 1), the reverse of SettingsFont's.
int SettingsFontAttributes(const QFont& font);

}  // namespace zepta
