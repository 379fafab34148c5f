/*
 * Connects the serial link to the main window. The constructor gives the link a WindowSide, owned
 * here, which the link calls back to replace the calculation text, ask for a file, show a received
 * picture or play received media. addMenus builds the Communicate menu: each of its entries calls
 * the link through host_.act. The initialize entry goes into the settings menu through
 * host_.menuCommand instead. key runs the Alt rows of kKeys, which send, re-open reception or open
 * the BnryQ prompt. convertFile and initialize check or reread state before they hand over to the
 * link.
 */
#include "shell/mainwindow/serialcontrol.h"

#include "base/codepage.h"
#include "shell/widgets/prompt.h"
#include "shell/widgets/textcontrol.h"
#include "shell/workbench/settingsfile.h"
#include "shell/workbench/workbench.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QMenuBar>

namespace zepta {

namespace {

// The link's keys read again from the settings file into their initial
// values. A file that cannot be read leaves the values read at start.
void rereadLinkSettings(Workbench& bench) {
  const std::optional<QByteArray> bytes = ReadSettingsFile(bench.settingsPath);
  // An empty file returns here as well, so nothing is parsed and bench.initial is left exactly as
  // it was.
  if (!bytes || bytes->isEmpty()) return;
  Settings read;
  // The raw bytes go through the text-file decoder before parsing, and are parsed into a fresh
  // Settings rather than into the workbench's own.
  ReadSettings(DecodeTextFile(*bytes), read);
  // Only the link's keys are copied, and only into the initial values; they reach the port when
  // initialize goes on to call the link.
  CopyLinkSettings(read, bench.initial);
}

// The link's window side: each override forwards to the host's text box, its open-file dialog, the
// picture model or the binary memories' media display.
class WindowSide : public SerialWindowPort {
 public:
  explicit WindowSide(ControlHost& host) : host_(host) {}
  // The whole text is set before showPage, so the page drawn is the received text. The caret is
  // put at position 0 only after that.
  void setCalcText(const QString& text, const QString& fileName) override {
    TextControl& t = host_.text();
    t.model.setWhole(text);
    t.TextFileName = fileName;
    t.showPage();
    t.setWholeCursor(0);
    host_.bench().engine.run.TFXChng = 0;
  }
  QString calcFileName() override { return host_.text().TextFileName; }
  QString chooseOpenFile(const QString& filter, const QString& folder) override {
    // The link passes filter then folder, while askOpenFile takes folder then filter, so the
    // arguments are swapped here.
    return host_.askOpenFile(folder, filter);
  }
  // A received picture goes into the added picture box, a received sound
  // or video to the built-in player. A received file is never handed to
  // the desktop's opener, which would start whatever the other station
  // chose to send.
  void showAddedPicture(const QString& path) override {
    // The model loads the file. refresh then brings the widgets in line with it.
    host_.bench().pictures.AddPctrShwFile(path);
    host_.refresh();
  }
  // FileKind derives the media kind from the path, and both are handed on to the display.
  void playMedia(const QString& path) override { host_.bench().binaries.display.media(path, FileKind(path)); }

 private:
  ControlHost& host_;
};

}  // namespace

// windowSide_ is made in the initialiser list, so the pointer given to setWindow already points at
// a live object. It is destroyed together with this object.
SerialControl::SerialControl(ControlHost& host) : host_(host), windowSide_(std::make_unique<WindowSide>(host)) {
  host_.bench().serial.setWindow(windowSide_.get());
}

SerialControl::~SerialControl() = default;

void SerialControl::addMenus(QMenuBar* bar, QMenu* settings) {
  SerialLink& link = host_.bench().serial;
  QMenu* menu = bar->addMenu(QStringLiteral("Cmmunicate(&R)"));
  menu->setObjectName(QStringLiteral("TtlRS232C"));
  // Every Communicate entry runs through host_.act. The lambdas hold the link by reference, and
  // the link lives in the workbench rather than in this object.
  AddMenuRows(
      menu,
      {
          {"Receive Start  (RS-232C) (&S)  ( Send  Alt+S, Alt+B )", "CmmAtCnRcvRSMdTr", {},
           [&link] { link.CmmcStrt(StartMode::RS232C); }},
          kMenuSeparator,
          {"Receive Start  ( CommandMode )  (&M)     ( Send  Alt+M ) ", "CmmAtCnRcvCmndMdTr", {},
           [&link] { link.CmmcStrt(StartMode::ModemCommand); }},
          {"Receive Start  ( DataMode )  (&G)     ( Send  Alt+S , Alt+B )", "CmmAtCnRcvDtMdTr", {},
           [&link] { link.CmmcStrt(StartMode::ModemData); }},
          {"+++    Send to Modem  (&C)     Shift+Ctrl+C", "CmmMdmCmdTr", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C),
           [&link] { link.CmmMdmCmnd(); }},
          {"ATO0  Send to Modem  (&D)    Shift+Ctrl+D", "CmmMdmDtTr", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D),
           [&link] { link.CmmMdmDt(); }},
          {"ATH1  Send to Modem  (&1)", "CmmMdmH1Tr", {}, [&link] { link.CmmMdmH1(); }},
          {"ATH0  Send to Modem  (&0)", "CmmMdmH0Tr", {}, [&link] { link.CmmMdmH0(); }},
          {"ATA   Send to Modem  (&A)", "CmmMdmATr", {}, [&link] { link.CmmMdmA(); }},
          kMenuSeparator,
          {"Convert   TextFile(DBCS)    &T)    BTxtTmp.TXT", "CmmBBFTF", {}, [this] { convertFile(true); }},
          {"Convert   BinaryFile(DBCS) (&B)", "CmmBTFBF", {}, [this] { convertFile(false); }},
          kMenuSeparator,
          {"Receive Data   Record (&K)", "CmmcRcvRcTr", {}, [&link] { link.CmmcRcvRc(); }},
          {"Data Receive   ReOpen  (&R)", "CmmRcvDtMdRStTr", {}, [&link] { link.CmmcStrt(StartMode::ReOpen); }},
          {"Data Receive   Stop (&Z)   Shift+Ctrl+0", "CmmRcvStp", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_0),
           [&link] { link.CmmRcvStp(); }},
          {"Line OFF  (&X)     ( \"Line OFF\" Send  &  End )", "CmmMdmLnOff", {}, [&link] { link.LineOff(); }},
          {"Cmmunicate End   (&E)  Shift+Ctrl+Space", "CmmEndTr", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Space),
           [&link] { link.CmmEnd(); }},
      },
      [this](const std::function<void()>& f) { host_.act(f); });
  // Unlike the Communicate entries, the initialize entry runs through host_.menuCommand.
  AddMenuRow(settings, {"RS-232C  Initialize (&C)", "RS232CINI", {}, [this] { initialize(); }},
             [this](const std::function<void()>& f) { host_.menuCommand(f); });
}

// The link's settings read again from the file and applied to the port.
void SerialControl::initialize() {
  Workbench& bench = host_.bench();
  // The order matters: the file is reread first, then INICmmc, then CmmStINI0 applies the values
  // to the port. The status label is set only when that last call reports success.
  rereadLinkSettings(bench);
  bench.serial.INICmmc();
  if (bench.serial.CmmStINI0(ApplyMode::Both)) bench.engine.labels.set(Lbl2, QStringLiteral("RS-232C Initialize"));
}

void SerialControl::convertFile(bool encode) {
  Workbench& bench = host_.bench();
  Engine& e = bench.engine;
  // When BeginMenuAction refuses, the window is only refreshed. StartBusy is then left untouched.
  if (!e.BeginMenuAction(true)) return host_.refresh();
  SerialLink& link = bench.serial;
  // Encoding opens from the data folder with no filter. Decoding opens from the temp folder and
  // offers text files first.
  const QString file = encode ? host_.askOpenFile(bench.working.DtFDr, QString())
                              : host_.askOpenFile(bench.working.TmpDr, QStringLiteral("Text|*.TXT;*.txt|All|*|"));
  if (!file.isEmpty()) {
    // The chosen path is made absolute so that it can be compared with the absolute paths of the
    // link's own temporary files.
    const QString own = QFileInfo(file).absoluteFilePath();
    // A stop request is cleared before the conversion and again after it, so neither an earlier
    // request nor one left over reaches what runs next.
    e.clearStopRequest();
    // A zero-length file stops here with a message, before any name check or conversion.
    if (QFileInfo(file).size() == 0) {
      e.labels.set(Lbl2, QStringLiteral("None DataRecord"));
    } else if (own == QFileInfo(link.tempPath(QStringLiteral("BTxtTmp.TXT"))).absoluteFilePath() ||
               own == QFileInfo(link.tempPath(QStringLiteral("QTTmp.TXT"))).absoluteFilePath()) {
      e.labels.set(Lbl2, QStringLiteral("Error   FileName Same"));
    } else if (encode) {
      // Encoding passes the chosen file as both of its file arguments, with the "BF" tag.
      link.CmmcBDtBFTF(file, file, "BF");
    } else {
      // Decoding first resets the receive kind to None, then asks for the Menu decode mode.
      link.CmcRcvDtSrt = RcvKind::None;
      link.CmmcBDtTFBF(file, DecodeMode::Menu);
    }
    e.clearStopRequest();
  }
  // StartBusy is cleared on every path that passed BeginMenuAction, including a dialog that was
  // cancelled.
  e.run.StartBusy = 0;
  host_.refresh();
}

void SerialControl::openBinaryQuery() {
  PromptMode mode;
  mode.name = QStringLiteral("BnryQ");
  // The entered text is trimmed before it reaches BnryQ. The prompt's number argument is ignored.
  mode.enter = [this](const QString& text, double) { host_.act([&] { host_.bench().serial.BnryQ(text.trimmed()); }); };
  host_.prompt()->open(std::move(mode), QString());
}

// Sends the calculation text, a binary file or the modem command.
void SerialControl::send(SendKind what) {
  // A send runs through host_.act, just as the menu entries do.
  host_.act([this, what] { host_.bench().serial.CmmcSndSt(what); });
}

// Alt+R does the same as the Data Receive ReOpen entry of the menu.
const KeyRow<SerialControl> SerialControl::kKeys[] = {
    {Qt::AltModifier, Qt::Key_S, [](SerialControl& c) { c.send(SendKind::Text); }},
    {Qt::AltModifier, Qt::Key_B, [](SerialControl& c) { c.send(SendKind::Binary); }},
    {Qt::AltModifier, Qt::Key_M, [](SerialControl& c) { c.send(SendKind::ModemCommand); }},
    {Qt::AltModifier, Qt::Key_R,
     [](SerialControl& c) { c.host_.act([&c] { c.host_.bench().serial.CmmcStrt(StartMode::ReOpen); }); }},
    {Qt::AltModifier, Qt::Key_Q, [](SerialControl& c) { c.openBinaryQuery(); }},
};

// RunKeyRows matches the event against kKeys and returns true when a row took it.
bool SerialControl::key(const QKeyEvent* key) { return RunKeyRows(kKeys, *this, key); }

}  // namespace zepta
