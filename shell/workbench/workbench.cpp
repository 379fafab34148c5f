/*
 * Builds the workbench's object graph and gives the engine its control words. The constructor
 * points the engine's seams at the owned subsystems, wires the picture-box callbacks, registers
 * each subsystem's words and applies the picture settings. Window words are added only by
 * attachWindow, so a headless run has just reserved names for V0, CP, CJ and CG, which a timer
 * refuses. The initialize words copy chosen fields from initial to working and reapply them, and
 * the two font helpers convert between QFont and the settings' name, size and attribute digits.
 */
#include "shell/workbench/workbench.h"

#include "shell/workbench/keywordhelp.h"
#include "shell/workbench/sendkeys.h"

#include "base/numtext.h"
#include "graph/words.h"
#include "print/words.h"
#include "serial/words.h"
#include "text/words.h"

#include <QFont>
#include <QProcess>

#include <algorithm>
#include <cmath>

namespace zepta {

// The one place where the layers are wired together: the engine gets its
// subsystems, and each subsystem gives the engine its words from its own
// folder.
Workbench::Workbench(HostView& view) : picture(kPictureSize), engine(view, picture, data, working, initial) {
  // Members are built in header order, so initial, working, picture and data exist before engine
  // is constructed with them.
  engine.seams.strings = &strings;
  engine.seams.graph = &graphs;
  engine.seams.timers = &timers;
  engine.seams.serial = &serial;
  engine.seams.window = this;
  serial.setMemories(this);
  wirePictures();
  RegisterTimerWords(engine.words, timers);
  RegisterPictureWords(engine.words, engine.fileWords, engine.labels, pictures, binaries, media,
                       PictureWordHooks{[this] { PctrINITr(); }, [this] { applyWindowCode(); }});
  RegisterSerialWords(engine.words, engine.settingNames, serial);
  RegisterPrintSettings(engine.settingNames, printing, working, engine.mem, engine.labels);
  registerWorkbenchWords();
  applyPictureSettings();
}

// How the picture boxes reach media, the print preview and the canvas.
void Workbench::wirePictures() {
  media.player = &mediaPlayer;
  position.pictureData = [this](bool ctrl) { return pictures.rightClick(ctrl); };
  pictures.printCopy = [this](int source) {
    // Preview source 4 gives the print preview image, 5 the picture box image; any other source
    // gives a null QImage.
    constexpr int kPreviewDrawing = 4, kPreviewPicture = 5;
    if (source == kPreviewDrawing) return printing.previewImage();
    return source == kPreviewPicture ? picture.image() : QImage();
  };
  binaries.display.picture = [this](const QString& path) { pictures.AddPctrShwFile(path); };
  // A media file shown from a binary memory is chosen and played at once; the int argument is
  // ignored.
  binaries.display.media = [this](const QString& path, int) {
    media.choose(path);
    media.MCIPlay(false);
  };
  binaries.display.outer = [this](const QString& path) { startMediaPlayer(path); };
}

// The words of the workbench itself: keys sent to the desktop and the
// window, with or without a window.
void Workbench::registerWorkbenchWords() {
  addWord("SK", [this](const QString& word) {
    // SK does nothing with an empty SndKy; on success it yields to the engine, otherwise the word
    // is reported as not supported.
    if (working.SndKy.isEmpty()) return;
    if (SendKeys(working.SndKy)) return engine.yield();
    engine.NotSupported(word);
  });
  addWord("TC", [this](const QString&) {
    // TC fails while a program runs and does nothing without a window.
    if (engine.programRunning()) return engine.Fail("CntrlTr", QStringLiteral("Invalid [Program in Process]"));
    if (window_) window_->clearCalcText();
  });
  // The window state: without a window it is only recorded, for "@W".
  for (char d = '0'; d <= '5'; ++d) {
    // Sd records mode d - '0' in WndSt even with no window, e.g. "S3" records 3.
    engine.words.add(ControlWord{QStringLiteral("S") + QLatin1Char(d), WordMatch::Exact,
                                 [this, d](const QString&) { setWindowSizeMode(d - '0'); }});
  }
  // Without a window its words are not available, but a timer refuses the
  // ones that it always refuses.
  for (const char* word : {"V0", "CP", "CJ", "CG"})
    engine.words.reserve(QString::fromLatin1(word), WordMatch::Exact, InTimer::Refused);
}

void Workbench::setWindowSizeMode(int mode) {
  working.WndSt = mode;
  if (window_) window_->setWindowSize(mode);
}

void Workbench::applyWindowCode() {
  // A negative fileWindowCode leaves the window-size mode as it is.
  if (engine.fileWindowCode >= 0) setWindowSizeMode(engine.fileWindowCode);
}

void Workbench::PctrINITr() {
  // Only these six picture font and colour fields are reset; every other working value is kept.
  working.PFnNm = initial.PFnNm;
  working.PFnSz = initial.PFnSz;
  working.PFnOt = initial.PFnOt;
  working.PFClr = initial.PFClr;
  working.PBClr = initial.PBClr;
  working.PLClr = initial.PLClr;
  applyPictureSettings();
  pictures.PctrBClr();
  // Lbl4 shows the size through NumText and the fore colour in upper-case hex, e.g. 65535 as FFFF.
  engine.setStatus(Lbl4, QStringLiteral("  PFnSz=") + NumText(working.PFnSz) + QStringLiteral("  PFClr=") +
                              QString::number(working.PFClr, 16).toUpper());
  engine.setStatus(Lbl2, QStringLiteral("PctrBx (XY AxisColor, BackColor, Font)  Initialize"));
}

void Workbench::startMediaPlayer(const QString& path) {
  const std::optional<ExternalProgram> player = SplitProgramPath(working.MdPyP);
  // An MdPyP that SplitProgramPath cannot split is reported as "MdPyP  None".
  if (!player) return engine.setStatus(Lbl2, QStringLiteral("MdPyP  None"));
  // The file path goes after the player's own arguments.
  const QStringList arguments = QStringList(player->arguments) << path;
  // A test's startProgram replaces QProcess::startDetached, which starts the program without a
  // shell.
  const bool started = startProgram ? startProgram(player->program, arguments) : QProcess::startDetached(player->program, arguments);
  if (!started) engine.setStatus(Lbl2, QStringLiteral("None File  ") + player->program);
}


void Workbench::addWord(const char* text, std::function<void(const QString&)> handler, InTimer timer) {
  // Every workbench word matches exactly; the default InTimer::Allowed lets a timer run it.
  engine.words.add(ControlWord{QString::fromLatin1(text), WordMatch::Exact, std::move(handler), timer});
}

void Workbench::attachWindow(MainWindowPort& window) {
  window_ = &window;
  // The window words call through window_ without a null check, so the window must stay alive
  // while they can run.
  registerWindowWords();
}

void Workbench::registerWindowWords() {
  addWord("E", [this](const QString&) { window_->endApplication(); });
  // Hidden for X seconds (0.1 ... 10000), then shown again.
  addWord("V0", [this](const QString&) { window_->hideFor(std::clamp(engine.regs.X(), 0.1, 10000.0)); }, InTimer::Refused);
  addWord("V1", [this](const QString&) { window_->showAgain(); });
  addWord("TI", [this](const QString&) {
    // TI restores the five text-box font and colour fields and has the window reapply them.
    working.TFnNm = initial.TFnNm;
    working.TFnSz = initial.TFnSz;
    working.TFnOt = initial.TFnOt;
    working.TFClr = initial.TFClr;
    working.TBClr = initial.TBClr;
    window_->applyTextBoxSettings();
    engine.setStatus(Lbl2, QStringLiteral("TxtBx(CharacterColor, BackColor, Font)  Initialize"));
  });
  auto cursor = [this](const QString& word) { window_->cursorWord(word, engine.regs.X()); };
  // The moves by X refuse to run from a timer; the moves to a recorded position may.
  for (const char* word : {"CP", "CJ", "CG"}) addWord(word, cursor, InTimer::Refused);
  // CJ0 to CG9 share the cursor handler, which passes the word itself with X, and may run from a
  // timer.
  for (char d = '0'; d <= '9'; ++d) {
    engine.words.add(ControlWord{QStringLiteral("CJ") + QLatin1Char(d), WordMatch::Exact, cursor});
    engine.words.add(ControlWord{QStringLiteral("CG") + QLatin1Char(d), WordMatch::Exact, cursor});
  }
}

void Workbench::appearanceChanged() {
  applyPictureSettings();
  if (window_) window_->applyTextBoxSettings();
}

// False without a window.
bool Workbench::loadCalcText(const QString& path) { return window_ && window_->loadCalcText(path); }

QByteArray Workbench::binaryMemory(int n, QString* name) {
  // Memory n not held gives empty bytes and leaves *name untouched; otherwise name must be
  // non-null.
  if (!binaries.holds(n)) return QByteArray();
  *name = binaries.state.BnryMName[static_cast<size_t>(n)];
  return binaries.data(n);
}

bool Workbench::recordPicture(bool added) {
  return pictures.PctrBnryMRc(added ? 2 : 1, 0);
}

void Workbench::applyPictureSettings() {
  picture.setFont(SettingsFont(working.PFnNm, working.PFnSz, working.PFnOt));
  picture.setForeColor(working.PFClr);
  picture.setBackColor(working.PBClr);
}

QFont SettingsFont(const QString& name, double size, int attributes) {
  // The size is rounded to whole points and kept at least 1, e.g. 0.4 gives 1 and 10.5 gives 11.
  QFont font(name, std::max(1, static_cast<int>(std::lround(size))));
  // The style hint lets a family the desktop lacks fall back to a sans-serif face.
  font.setStyleHint(QFont::SansSerif);
  // Entries 0 to 3 of FontAttributes' result set bold, italic, underline and strike-out.
  const auto on = Settings::FontAttributes(attributes);
  font.setBold(on[0]);
  font.setItalic(on[1]);
  font.setUnderline(on[2]);
  font.setStrikeOut(on[3]);
  return font;
}

int SettingsFontAttributes(const QFont& font) {
  // Each flag takes one decimal digit, e.g. bold with underline gives 1010.
  return 1000 * font.bold() + 100 * font.italic() + 10 * font.underline() + font.strikeOut();
}

}  // namespace zepta
