#include "shell/workbench/workbench.h"

#include "shell/workbench/keywordhelp.h"
#include "shell/workbench/sendkeys.h"

#include "base/numtext.h"

#include <QFont>
#include <QProcess>

#include <algorithm>
#include <cmath>

namespace zepta {

// The one place where the layers are wired together: the engine gets its
// subsystems and every subsystem's control words.
Workbench::Workbench(HostView& view) : picture(kPictureSize), engine(view, picture, data, working, initial) {
  engine.seams.strings = &strings;
  engine.seams.graph = &graphs;
  engine.seams.timers = &timers;
  engine.seams.serial = &serial;
  engine.seams.window = this;
  serial.setMemories(this);
  addWord("TdOF", [this](const QString&) { timers.Tmr4OFF(); });
  addWord("TwOF", [this](const QString&) { timers.Tmr3OFF(); });
  addWord("SK", [this](const QString& word) {
    if (working.SndKy.isEmpty()) return;
    if (SendKeys(working.SndKy)) return engine.yield();
    engine.NotSupported(word);
  });
  addWord("TC", [this](const QString&) {
    if (engine.run.active()) return engine.Fail("CntrlTr", QStringLiteral("Invalid [Program in Process]"));
    if (window_) window_->clearCalcText();
  });
  // The window state: without a window it is only recorded, for "@W".
  for (char d = '0'; d <= '5'; ++d) {
    engine.words.add(ControlWord{QStringLiteral("S") + QLatin1Char(d), WordMatch::Exact,
                                 [this, d](const QString&) { setWindowSizeMode(d - '0'); }});
  }
  // Without a window its words are not available, but a timer refuses the
  // ones that it always refuses.
  for (const char* word : {"V0", "CP", "CJ", "CG"})
    engine.words.reserve(QString::fromLatin1(word), WordMatch::Exact, InTimer::Refused);
  registerPictureWords();
  registerSerialWords();
  registerPrintSettings();
  applyPictureSettings();
}

void Workbench::registerPictureWords() {
  media.player = &mediaPlayer;
  position.pictureData = [this](bool ctrl) { return pictures.rightClick(ctrl); };
  pictures.printCopy = [this](int source) {
    constexpr int kPreviewDrawing = 4, kPreviewPicture = 5;
    if (source == kPreviewDrawing) return printing.previewImage();
    return source == kPreviewPicture ? picture.image() : QImage();
  };
  binaries.display.picture = [this](const QString& path) {
    pictures.AddPctrShwFile(path);
  };
  binaries.display.media = [this](const QString& path, int) {
    media.choose(path);
    media.MCIPlay(false);
  };
  binaries.display.outer = [this](const QString& path) { startMediaPlayer(path); };

  addWord("PC", [this](const QString&) { pictures.clearMain(); });
  addWord("AC", [this](const QString&) { pictures.AddPctrClr(); });
  addWord("PMC", [this](const QString&) { pictures.PctrMmryClr(); });
  addWord("PI", [this](const QString&) { PctrINITr(); });
  addWord("BMC", [this](const QString&) { binaries.BnryMINI(); });
  for (int k = 1; k <= BinaryMemoryState::kLastUser; ++k)
    engine.words.add(ControlWord{QStringLiteral("BM%1C").arg(k), WordMatch::Exact, [this, k](const QString&) { binaries.clearOne(k); }});
  addWord("*S", [this](const QString&) { media.MCIPlay(false); });
  addWord("*E", [this](const QString&) { media.MCIStp(); });
  addWord("*P", [this](const QString&) { media.MCIPs(); });

  // The file words of pictures and binary memories: a failure's text, empty on success.
  auto& words = engine.fileWords;
  words.insert(QStringLiteral("JFLPc"), [this](const QString& name) {
    applyWindowCode();
    QString failure = pictures.PctrFOpn(name);
    if (failure.isEmpty()) engine.labels.set(Lbl4, name);
    return failure;
  });
  words.insert(QStringLiteral("JFLAP"), [this](const QString& name) {
    applyWindowCode();
    QString failure = pictures.AddPctrOpnTr(name);
    if (failure.isEmpty()) engine.labels.set(Lbl4, name);
    return failure;
  });
  for (int k = 0; k <= BinaryMemoryState::kLastUser; ++k) {
    words.insert(QStringLiteral("JFLB%1").arg(k), [this, k](const QString& name) {
      return binaries.BnryFOpnTr(k, name) ? QString() : engine.labels[Lbl2];
    });
    words.insert(QStringLiteral("JFSB%1").arg(k), [this, k](const QString& name) {
      if (name.isEmpty()) return QStringLiteral("None File");
      return binaries.BnryMSv(k, name) ? QString() : engine.labels[Lbl2];
    });
  }
  words.insert(QStringLiteral("J*S"), [this](const QString& name) {
    media.choose(name);
    media.MCIPlay(false);
    applyWindowCode();
    return QString();
  });
}

void Workbench::setWindowSizeMode(int mode) {
  working.WndSt = mode;
  if (window_) window_->setWindowSize(mode);
}

void Workbench::applyWindowCode() {
  if (engine.fileWindowCode >= 0) setWindowSizeMode(engine.fileWindowCode);
}

void Workbench::PctrINITr() {
  working.PFnNm = initial.PFnNm;
  working.PFnSz = initial.PFnSz;
  working.PFnOt = initial.PFnOt;
  working.PFClr = initial.PFClr;
  working.PBClr = initial.PBClr;
  working.PLClr = initial.PLClr;
  applyPictureSettings();
  pictures.PctrBClr();
  engine.labels.set(Lbl4, QStringLiteral("  PFnSz=") + NumText(working.PFnSz) + QStringLiteral("  PFClr=") +
                              QString::number(working.PFClr, 16).toUpper());
  engine.labels.set(Lbl2, QStringLiteral("PctrBx (XY AxisColor, BackColor, Font)  Initialize"));
}

void Workbench::startMediaPlayer(const QString& path) {
  const std::optional<ExternalProgram> player = SplitProgramPath(working.MdPyP);
  if (!player) return engine.labels.set(Lbl2, QStringLiteral("MdPyP  None"));
  const QStringList arguments = QStringList(player->arguments) << path;
  const bool started = startProgram ? startProgram(player->program, arguments) : QProcess::startDetached(player->program, arguments);
  if (!started) engine.labels.set(Lbl2, QStringLiteral("None File  ") + player->program);
}


// "#PrFSE" and "#PrFnt" fill the print font table from the calculation text
// box's current font; "#PrOut" names the PDF file every print job goes to.
void Workbench::registerPrintSettings() {
  auto currentFont = [this] { return PrintFont{working.TFnNm, working.TFClr, working.TFnSz, working.TFnOt}; };
  engine.settingNames.addNumeric(QStringLiteral("PrFSE"), [this, currentFont](double x) {
    printing.fonts.PrFSE(std::nearbyint(x), engine.mem.MMem[0], currentFont());
  });
  engine.settingNames.addNumeric(QStringLiteral("PrFnt"), [this, currentFont](double x) {
    if (printing.fonts.PrFnt(std::nearbyint(x), currentFont())) engine.labels.set(Lbl2, QStringLiteral("Font Set"));
    else engine.labels.set(Lbl2, QStringLiteral(" #PrFSE, #PrFnt  Execute"));
  });
  engine.settingNames.addText(QStringLiteral("PrOut"), [this](const QString& value) {
    working.PrOut = value;
    engine.labels.set(Lbl2, QStringLiteral("PrOut = ") + value);
  });
}

void Workbench::addWord(const char* text, std::function<void(const QString&)> handler, InTimer timer) {
  engine.words.add(ControlWord{QString::fromLatin1(text), WordMatch::Exact, std::move(handler), timer});
}

void Workbench::attachWindow(MainWindowPort& window) {
  window_ = &window;
  registerWindowWords();
}

void Workbench::registerWindowWords() {
  addWord("E", [this](const QString&) { window_->endApplication(); });
  // Hidden for X seconds (0.1 ... 10000), then shown again.
  addWord("V0", [this](const QString&) { window_->hideFor(std::clamp(engine.regs.X(), 0.1, 10000.0)); }, InTimer::Refused);
  addWord("V1", [this](const QString&) { window_->showAgain(); });
  addWord("TI", [this](const QString&) {
    working.TFnNm = initial.TFnNm;
    working.TFnSz = initial.TFnSz;
    working.TFnOt = initial.TFnOt;
    working.TFClr = initial.TFClr;
    working.TBClr = initial.TBClr;
    window_->applyTextBoxSettings();
    engine.labels.set(Lbl2, QStringLiteral("TxtBx(CharacterColor, BackColor, Font)  Initialize"));
  });
  auto cursor = [this](const QString& word) { window_->cursorWord(word, engine.regs.X()); };
  // The moves by X refuse to run from a timer; the moves to a recorded position may.
  for (const char* word : {"CP", "CJ", "CG"}) addWord(word, cursor, InTimer::Refused);
  for (char d = '0'; d <= '9'; ++d) {
    engine.words.add(ControlWord{QStringLiteral("CJ") + QLatin1Char(d), WordMatch::Exact, cursor});
    engine.words.add(ControlWord{QStringLiteral("CG") + QLatin1Char(d), WordMatch::Exact, cursor});
  }
}

void Workbench::registerSerialWords() {
  SerialLink& link = serial;
  struct SerialWord {
    const char* text;
    std::function<void()> run;
  };
  const SerialWord rows[] = {
      {"CTS", [&link] { link.CmmcSndSt(QStringLiteral("T")); }},
      {"CBS", [&link] { link.CmmcSndSt(QStringLiteral("B")); }},
      {"MCS", [&link] { link.CmmcSndSt(QStringLiteral("MdmSndC")); }},
      {"CR", [&link] { link.CmmcStrt(StartMode::RS232C); }},
      {"MRC", [&link] { link.CmmcStrt(StartMode::ModemCommand); }},
      {"MRD", [&link] { link.CmmcStrt(StartMode::ModemData); }},
      {"CRJ", [&link] { link.setModemJReceive(true); }},
      {"CR0", [&link] { link.setModemJReceive(false); }},
      {"CRK", [&link] { link.CmmcRcvRc(); }},
      {"CE", [&link] { link.CmmEnd(); }},
      {"MA", [&link] { link.CmmMdmA(); }},
      {"MCM", [&link] { link.CmmMdmCmnd(); }},
      {"MDM", [&link] { link.CmmMdmDt(); }},
      {"MH0", [&link] { link.CmmMdmH0(); }},
      {"MH1", [&link] { link.CmmMdmH1(); }},
      {"CI", [&link] { link.CI(); }},
  };
  for (const SerialWord& w : rows) addWord(w.text, [run = w.run](const QString&) { run(); });
  addWord("CBF", [&link](const QString& word) { link.CBF(word); });
  addWord("CTF", [&link](const QString& word) { link.CTF(word); });
  // The wait takes the rest of the word as the engine's reserved row does.
  engine.words.add(ControlWord{QStringLiteral("CRT"), WordMatch::Prefix, [&link](const QString&) { link.CmmcRcvHLTOff(); },
                               InTimer::Refused});
  engine.settingNames.addText(QStringLiteral("CmSet"), [&link](const QString& v) { link.setCmSet(v); });
  engine.settingNames.addText(QStringLiteral("CmCnt"), [&link](const QString& v) { link.setCmCnt(v); });
  engine.settingNames.addText(QStringLiteral("CmcBT"), [&link](const QString& v) { link.setCmcBT(v); });
  // The device of port X: 3#CmDev[/dev/ttyUSB0].
  engine.settingNames.addText(QStringLiteral("CmDev"), [this](const QString& v) {
    const double n = std::nearbyint(engine.regs.X());
    if (!(n >= 1 && n < static_cast<double>(working.CmDev.size())))
      return engine.Fail("SetTmpCh", QStringLiteral("#"), ErrKind::AEr);
    working.CmDev[static_cast<size_t>(n)] = v;
    engine.labels.set(Lbl2, QStringLiteral("CmDev%1=").arg(n) + v);
  });
}

void Workbench::appearanceChanged() {
  applyPictureSettings();
  if (window_) window_->applyTextBoxSettings();
}

bool Workbench::loadCalcText(const QString& path) { return window_ && window_->loadCalcText(path); }

QByteArray Workbench::binaryMemory(int n, QString* name) {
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
  QFont font(name, std::max(1, static_cast<int>(std::lround(size))));
  font.setStyleHint(QFont::SansSerif);
  const auto on = Settings::FontAttributes(attributes);
  font.setBold(on[0]);
  font.setItalic(on[1]);
  font.setUnderline(on[2]);
  font.setStrikeOut(on[3]);
  return font;
}

int SettingsFontAttributes(const QFont& font) {
  return 1000 * font.bold() + 100 * font.italic() + 10 * font.underline() + font.strikeOut();
}

}  // namespace zepta
