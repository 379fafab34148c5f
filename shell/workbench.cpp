#include "shell/workbench.h"

#include "shell/sendkeys.h"

#include <QFont>

#include <algorithm>
#include <cmath>

namespace zepta {

// The one place where the layers are wired together: the engine gets its
// subsystems and every subsystem's control words.
Workbench::Workbench(HostView& view) : picture(kPictureSize), engine(view, picture, data, working, initial) {
  engine.seams.strings = &strings;
  engine.seams.graph = &graphs;
  engine.seams.timers = &timers;
  engine.seams.window = this;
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
  // Without a window its words are not available, but a timer refuses the
  // ones that it always refuses.
  for (const char* word : {"V0", "CP", "CJ", "CG"})
    engine.words.reserve(QString::fromLatin1(word), WordMatch::Exact, InTimer::Refused);
  registerPrintSettings();
  applyPictureSettings();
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

void Workbench::appearanceChanged() {
  applyPictureSettings();
  if (window_) window_->applyTextBoxSettings();
}

bool Workbench::loadCalcText(const QString& path) { return window_ && window_->loadCalcText(path); }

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

}  // namespace zepta
