// The main window's serial controls: the Communicate menu, its keys, the
// "BnryQ" prompt and the window side of the link (dialogs, the calculation
// text box, pictures and media). What they do is SerialLink's.

#include "shell/mainwindow/fmain.h"

#include "base/codepage.h"
#include "shell/workbench/settingsfile.h"

#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenuBar>

namespace zepta {

namespace {

// A filter as the link writes it ("All ( *.* )|*.*|") for the file dialog.
QString dialogFilter(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'), Qt::SkipEmptyParts);
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    out << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')');
  return out.join(QStringLiteral(";;"));
}

// The link's keys read again from the settings file into their initial
// values. A file that cannot be read leaves the values read at start.
void rereadLinkSettings(Workbench& bench) {
  const std::optional<QByteArray> bytes = ReadSettingsFile(bench.settingsPath);
  if (!bytes || bytes->isEmpty()) return;
  Settings read;
  ReadSettings(DecodeTextFile(*bytes), read);
  CopyLinkSettings(read, bench.initial);
}

class WindowSide : public SerialWindowPort {
 public:
  WindowSide(FMain& window) : w_(window) {}
  void setCalcText(const QString& text, const QString& fileName) override {
    TextControl& t = w_.text();
    t.model.setWhole(text);
    t.TextFileName = fileName;
    t.showPage();
    w_.setCalcCursor(0);
    w_.bench().engine.run.TFXChng = 0;
  }
  QString calcFileName() override { return w_.text().TextFileName; }
  QString chooseOpenFile(const QString& filter, const QString& folder) override {
    return QFileDialog::getOpenFileName(&w_, QString(), folder, dialogFilter(filter));
  }
  // A received picture goes into the added picture box, a received sound
  // or video to the built-in player. A received file is never handed to
  // the desktop's opener, which would start whatever the other station
  // chose to send.
  void showAddedPicture(const QString& path) override {
    w_.bench().pictures.AddPctrShwFile(path);
    w_.refresh();
  }
  void playMedia(const QString& path) override { w_.bench().binaries.display.media(path, FileKind(path)); }

 private:
  FMain& w_;
};

}  // namespace

void FMain::buildSerialMenu(QMenu* settings) {
  SerialLink& link = bench_->serial;
  serialWindow_ = std::make_unique<WindowSide>(*this);
  link.setWindow(serialWindow_.get());
  struct Item {
    const char* caption;
    const char* name;
    QKeySequence keys;
    std::function<void()> action;
    bool separatorAfter = false;
  };
  const Item items[] = {
      {"Receive Start  (RS-232C) (&S)  ( Send  Alt+S, Alt+B )", "CmmAtCnRcvRSMdTr", {}, [&link] { link.CmmcStrt(StartMode::RS232C); }, true},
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
      {"ATA   Send to Modem  (&A)", "CmmMdmATr", {}, [&link] { link.CmmMdmA(); }, true},
      {"Convert   TextFile(DBCS)    &T)    BTxtTmp.TXT", "CmmBBFTF", {}, [this] { convertFile(true); }},
      {"Convert   BinaryFile(DBCS) (&B)", "CmmBTFBF", {}, [this] { convertFile(false); }, true},
      {"Receive Data   Record (&K)", "CmmcRcvRcTr", {}, [&link] { link.CmmcRcvRc(); }},
      {"Data Receive   ReOpen  (&R)", "CmmRcvDtMdRStTr", {}, [&link] { link.CmmcStrt(StartMode::ReOpen); }},
      {"Data Receive   Stop (&Z)   Shift+Ctrl+0", "CmmRcvStp", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_0),
       [&link] { link.CmmRcvStp(); }},
      {"Line OFF  (&X)     ( \"Line OFF\" Send  &  End )", "CmmMdmLnOff", {}, [&link] { link.LineOff(); }},
      {"Cmmunicate End   (&E)  Shift+Ctrl+Space", "CmmEndTr", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Space),
       [&link] { link.CmmEnd(); }},
  };
  QMenu* menu = menuBar()->addMenu(QStringLiteral("Cmmunicate(&R)"));
  menu->setObjectName(QStringLiteral("TtlRS232C"));
  for (const Item& item : items) {
    QAction* a = menu->addAction(QString::fromUtf8(item.caption));
    a->setObjectName(QString::fromLatin1(item.name));
    a->setShortcut(item.keys);
    connect(a, &QAction::triggered, this, [this, f = item.action] { act(f); });
    if (item.separatorAfter) menu->addSeparator();
  }
  QAction* init = settings->addAction(QStringLiteral("RS-232C  Initialize (&C)"));
  init->setObjectName(QStringLiteral("RS232CINI"));
  // Refused while a program runs or another settings command is under way.
  connect(init, &QAction::triggered, this, [this, &link] {
    Engine& e = bench_->engine;
    act([&] {
      if (!e.BeginMenuAction(false)) return;
      rereadLinkSettings(*bench_);
      link.INICmmc();
      if (link.CmmStINI0(ApplyMode::Both)) e.labels.set(Lbl2, QStringLiteral("RS-232C Initialize"));
      e.run.StartBusy = 0;
    });
  });
}

// The encoding and decoding of a chosen file from the menu.
void FMain::convertFile(bool encode) {
  Engine& e = bench_->engine;
  if (!e.BeginMenuAction(true)) return refresh();
  SerialLink& link = bench_->serial;
  const QString file = encode ? QFileDialog::getOpenFileName(this, QString(), bench_->working.DtFDr)
                              : QFileDialog::getOpenFileName(this, QString(), bench_->working.TmpDr,
                                                             QStringLiteral("Text (*.TXT *.txt);;All (*)"));
  if (!file.isEmpty()) {
    const QString own = QFileInfo(file).absoluteFilePath();
    e.run.EscStpSw = 0;
    if (QFileInfo(file).size() == 0) {
      e.labels.set(Lbl2, QStringLiteral("None DataRecord"));
    } else if (own == QFileInfo(link.tempPath(QStringLiteral("BTxtTmp.TXT"))).absoluteFilePath() ||
               own == QFileInfo(link.tempPath(QStringLiteral("QTTmp.TXT"))).absoluteFilePath()) {
      e.labels.set(Lbl2, QStringLiteral("Error   FileName Same"));
    } else if (encode) {
      link.CmmcBDtBFTF(file, file, "BF");
    } else {
      link.CmcRcvDtSrt.clear();
      link.CmmcBDtTFBF(file, DecodeMode::Menu);
    }
    e.run.EscStpSw = 0;
  }
  e.run.StartBusy = 0;
  refresh();
}

// Alt+S, Alt+B, Alt+M send; Alt+R re-opens; Alt+Q opens the "BnryQ" prompt.
bool FMain::serialKey(QKeyEvent* key, Qt::KeyboardModifiers mods) {
  if (mods != Qt::AltModifier) return false;
  SerialLink& link = bench_->serial;
  switch (key->key()) {
    case Qt::Key_S: act([&] { link.CmmcSndSt(QStringLiteral("T")); }); return true;
    case Qt::Key_B: act([&] { link.CmmcSndSt(QStringLiteral("B")); }); return true;
    case Qt::Key_M: act([&] { link.CmmcSndSt(QStringLiteral("MdmSndC")); }); return true;
    case Qt::Key_R: act([&] { link.CmmcStrt(StartMode::ReOpen); }); return true;
    case Qt::Key_Q: {
      PromptMode mode;
      mode.name = QStringLiteral("BnryQ");
      mode.enter = [this, &link](const QString& text, double) { act([&] { link.BnryQ(text.trimmed()); }); };
      TInput_->open(std::move(mode), QString());
      return true;
    }
    default: return false;
  }
}

}  // namespace zepta
