// The main window's own menus, as tables: File, Program, InitialSetting,
// the appearance entries of the Text menu and Help. The parts add theirs
// in between, in the menu bar's order.

#include "shell/mainwindow/fmain.h"

#include "base/numtext.h"
#include "shell/search/cursoraids.h"
#include "shell/mainwindow/graphcontrol.h"
#include "shell/mainwindow/picturecontrol.h"
#include "shell/mainwindow/printcontrol.h"
#include "shell/mainwindow/serialcontrol.h"
#include "shell/workbench/keywordhelp.h"
#include "shell/workbench/settingsfile.h"

#include <QActionGroup>
#include <QMenuBar>
#include <QProcess>

#include <vector>

namespace zepta {

namespace {

// The run settings of the Program menu: one submenu of exclusive choices each.
struct RunChoice {
  const char* title;
  std::vector<const char*> items;
  // Each item's index is the value passed to this setter, so the items must stay in value order:
  // "End Position (&2)" calls SetEndCr(2).
  void (Engine::*apply)(int);
};
// The order of these rows is the first index of runSettingActions_ and must match the order of the
// four values that syncRunMenus reads: PgStP, HltCr, EndCr, NkvRc.
const RunChoice kRunChoices[] = {
    {"Start Position (&S)  Ctrl+S", {"Text First Position (&0)", "Cursor Position (&1)"}, &Engine::SetPgStP},
    {"HLT Time   Cursor Position (&H)", {"NonControl (&0)", "HLTPosition (&1)"}, &Engine::SetHltCr},
    {"End Time   Cursor Position (&E)", {"NonControl (&0)", "Start Position (&1)", "End Position (&2)"}, &Engine::SetEndCr},
    {"Calculation Result   ClipBoard (&R)", {"NonRecord (&0)", "     Record (&1)"}, &Engine::SetNkvRc},
};

}  // namespace

// The calls run in menu-bar order. The settings menu is made before the serial and appearance
// entries so that both can add to it. syncRunMenus comes last because it reads the checkable
// actions that addProgramMenu creates.
void FMain::buildMenus() {
  addFileMenu();
  addProgramMenu();
  const GraphControl::Menus graph = graph_->addMenus(menuBar());
  picture_->addMenus(graph.graph, graph.picture, menuBar());
  QMenu* settings = addSettingsMenu();
  serial_->addMenus(menuBar(), settings);
  QMenu* textMenu = menuBar()->addMenu(QStringLiteral("&Text"));
  text_->addMenus(fileMenu_, textMenu);
  addAppearanceMenus(textMenu, settings);
  aids_->addMenu(menuBar()->addMenu(QStringLiteral("&Edit")));
  addHelpMenu();
  syncRunMenus();
}

void FMain::addFileMenu() {
  fileMenu_ = menuBar()->addMenu(QStringLiteral("&File"));
  // The runner passed here calls the entry's function directly, without act, unlike the Program
  // and Help entries.
  AddMenuRow(fileMenu_, {"DataBase (&D)", "DtBsTr", QKeySequence(Qt::CTRL | Qt::Key_D), [this] { DtBsTr(); }},
             [](const std::function<void()>& f) { f(); });
  // The recent files go before this separator.
  recentAnchor_ = fileMenu_->addSeparator();
  // The print entries land after the recent-files separator and before End, so End stays the last
  // entry of the menu.
  print_->addMenu(fileMenu_);
  AddMenuRow(fileMenu_, {"End (&X)", "", {}, [this] { close(); }}, [](const std::function<void()>& f) { f(); });
}

void FMain::addProgramMenu() {
  Engine& e = bench_->engine;
  QMenu* program = menuBar()->addMenu(QStringLiteral("&Program"));
  // Both Calculation Start entries run through act, and their F11 and F12 shortcuts belong to the
  // menu actions.
  AddMenuRows(program,
              {
                  {"Calculation Start   [VB] (&V)", "NkvStVB", QKeySequence(Qt::Key_F11), [&e] { e.StartVB(); }},
                  {"Calculation Start   [DLL] (&D)", "NkvStDll", QKeySequence(Qt::Key_F12), [&e] { e.StartDLL(); }},
                  kMenuSeparator,
              },
              [this](const std::function<void()>& f) { act(f); });
  // The data records leave the focus in the data text box when it is shown.
  AddMenuRows(program,
              {
                  {"Data  File Save [ P* ] (&F)", "DtFlRc", {}, [&e] { e.DtFlRc_Click(); }},
                  {"Data   ClipBoard Record (&C)", "DtClpBRc", {}, [&e] { e.DtClpBRc_Click(); }},
                  {"Data   DtTxBx Record (&T)", "DtDTxtBoxRc", {}, [&e] { e.DtDTxtBoxRc_Click(); }},
                  kMenuSeparator,
              },
              [this](const std::function<void()>& f) {
                // The focus moves only after the record has run, and only while the data text box
                // is shown; otherwise the focus is left where it was.
                act([&] {
                  f();
                  if (bench_->data.shown) BxTxD_->setFocus();
                });
              });
  addRunSettingMenus(program);
}

void FMain::addRunSettingMenus(QMenu* program) {
  Engine& e = bench_->engine;
  for (size_t c = 0; c < std::size(kRunChoices); ++c) {
    const RunChoice& choice = kRunChoices[c];
    QMenu* sub = program->addMenu(QString::fromLatin1(choice.title));
    auto* group = new QActionGroup(sub);
    for (size_t v = 0; v < choice.items.size(); ++v) {
      QAction* a = sub->addAction(QString::fromLatin1(choice.items[v]));
      a->setCheckable(true);
      group->addAction(a);
      // This stores the action under its choice and its value, and syncRunMenus later checks the
      // one that matches the working settings.
      runSettingActions_[c][v] = a;
      // The index v and the member pointer are captured by value, so each action applies its own
      // item's number through the choice's Engine setter.
      connect(a, &QAction::triggered, this, [this, &e, apply = choice.apply, v] { act([&] { (e.*apply)(int(v)); }); });
    }
  }
}

QMenu* FMain::addSettingsMenu() {
  Engine& e = bench_->engine;
  QMenu* ini = menuBar()->addMenu(QStringLiteral("&InitialSetting"));
  // The runner here is act. The settings-file entries below go through menuCommand instead.
  AddMenuRows(ini, {{"Program Initialize (&P)", "PrgrmINI", {}, [&e] { e.PgINI(); }}, kMenuSeparator},
              [this](const std::function<void()>& f) { act(f); });
  AddMenuRows(ini,
              {
                  {"INIFile  Edit (&I)", "INIF", QKeySequence(Qt::CTRL | Qt::Key_I), [this] { editSettingsFile(); }},
                  {"Initialize on INIFile  (&N)", "INIFNew", QKeySequence(Qt::CTRL | Qt::Key_N),
                   [this] {
                     // The settings are reloaded from the file, so the text boxes' font and
                     // colours and the recent-file entries are built again from the new values.
                     INIFNew(*bench_);
                     applyTextBoxSettings();
                     rebuildRecentFiles();
                   }},
                  {"CurrentSet   INIFile Record (&R)", "SetRc", {}, [this] { SetRc(*bench_); }},
                  {"Setting  Display [ PctrBx ] (&V)", "SetViewPctrBx", QKeySequence(Qt::SHIFT | Qt::Key_F11),
                   [this] { SetShw(*bench_, true); }},
                  {"Setting  Display [ DtTxtBx ] (&W)", "SetViewDtTxtBx", QKeySequence(Qt::SHIFT | Qt::Key_F12),
                   [this] { SetShw(*bench_, false); }},
              },
              [this](const std::function<void()>& f) { menuCommand(f); });
  return ini;
}

// The text boxes' font and colours chosen in dialogs; a cancelled dialog
// changes nothing and shows nothing.
void FMain::addAppearanceMenus(QMenu* text, QMenu* initial) {
  Settings& w = bench_->working;
  // This builds the status text after a change, for example "  TFnSz=12  TFClr=FF00": NumText
  // formats the size and the colour is written in upper-case hex.
  auto report = [&w](const char* key, uint32_t colour) {
    return QStringLiteral("  TFnSz=") + NumText(w.TFnSz) + QStringLiteral("  ") + QLatin1String(key) +
           QStringLiteral("=") + QString::number(colour, 16).toUpper();
  };
  // The field is a pointer to a Settings member. A cancelled dialog returns before anything is
  // written, and a chosen colour is stored through RefFromColor and then applied and reported.
  auto colourChosen = [this, &w, report](uint32_t Settings::*field, const char* key, const QColor& start) {
    const std::optional<QColor> c = askColour(start);
    if (!c) return;
    w.*field = RefFromColor(*c);
    applyTextBoxSettings();
    bench_->engine.labels.set(Lbl2, report(key, w.*field));
  };
  const MenuRunner run = [this](const std::function<void()>& f) { act(f); };
  AddMenuRows(text,
              {
                  kMenuSeparator,
                  {"Font ,  Type ,  Size (&F)", "TxtFnt", {},
                   [this, &w, report] {
                     const std::optional<QFont> f = askFont(TFX_->font());
                     if (!f) return;
                     w.TFnNm = f->family();
                     // Qt gives a font sized in pixels a pointSizeF of -1, so a non-positive value
                     // keeps the previous size.
                     w.TFnSz = f->pointSizeF() > 0 ? f->pointSizeF() : w.TFnSz;
                     w.TFnOt = SettingsFontAttributes(*f);
                     applyTextBoxSettings();
                     // After a font change the report shows the text colour, because the font's
                     // size is reported together with TFClr.
                     bench_->engine.labels.set(Lbl2, report("TFClr", w.TFClr));
                   }},
                  {"Font Collar (&C)", "TxtFntClr", {},
                   [colourChosen, &w] { colourChosen(&Settings::TFClr, "TFClr", ColorFromRef(w.TFClr)); }},
                  {"Background Collar (&B)", "TxtBkClr", {},
                   [colourChosen] { colourChosen(&Settings::TBClr, "TBClr", Qt::white); }},
              },
              run);
  // This entry goes into the InitialSetting menu that buildMenus passes in, and it sends the
  // control word "TI" to the engine inside act.
  AddMenuRow(initial, {"TextBox  Initialize (&X)", "TxtINITr", {}, [this] { bench_->engine.CntrlWord(QStringLiteral("TI")); }},
             run);
}

void FMain::addHelpMenu() {
  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  AddMenuRows(help,
              {
                  {"Table of Contents", "TblCntnts", QKeySequence(Qt::SHIFT | Qt::Key_F1),
                   [this] { openManual(QString(), "None Path for Browser"); }},
                  {"Keyword Help", "KywrdHlp", QKeySequence(Qt::Key_F1), [this] { keywordHelp(); }},
                  {"File Information", "FlInfrmtn", {},
                   [this] {
                     // With no settings path, the label names the built-in defaults in place of a
                     // file.
                     const QString file =
                         bench_->settingsPath.isEmpty() ? QStringLiteral("none (built-in defaults)") : bench_->settingsPath;
                     bench_->engine.labels.set(
                         Lbl2, QStringLiteral("ZEPTA  Version %1   NKV.INI: %2").arg(QStringLiteral(ZEPTA_VERSION), file));
                   }},
              },
              [this](const std::function<void()>& f) { act(f); });
}

void FMain::rebuildRecentFiles() {
  // Each earlier recent-file action is removed and deleted before the list is built again, so
  // repeated calls do not pile up entries.
  for (QAction* a : recentActions_) {
    fileMenu_->removeAction(a);
    delete a;
  }
  recentActions_.clear();
  QAction* before = recentAnchor_;
  for (const QString& caption : bench_->working.files) {
    auto* a = new QAction(caption, fileMenu_);
    // The caption is the entry's digit, a blank, the path, two blanks and
    // the kind letter; a caption of an older form holds the path after the digit.
    const bool lettered = caption.size() > 5 && caption.mid(caption.size() - 3, 2) == QLatin1String("  ");
    const QString path = lettered ? caption.mid(2, caption.size() - 5) : caption.mid(1).trimmed();
    const QChar kind = lettered ? caption.back() : QLatin1Char('T');
    connect(a, &QAction::triggered, this, [this, path, kind] {
      // Only the kind 'T' opens a file; an entry with any other letter does nothing when chosen.
      if (kind == QLatin1Char('T')) openTextFile(path);
    });
    // Every entry is inserted before the separator, so the entries keep the order of the settings'
    // file list.
    fileMenu_->insertAction(before, a);
    recentActions_ << a;
  }
}

void FMain::syncRunMenus() {
  const Settings& s = bench_->working;
  // Each value is used as the item index within its choice. Checking one action lets its
  // QActionGroup uncheck the others.
  const int values[4] = {s.PgStP, s.HltCr, s.EndCr, s.NkvRc};
  for (size_t c = 0; c < 4; ++c)
    if (QAction* a = runSettingActions_[c][static_cast<size_t>(values[c])]) a->setChecked(true);
}

void FMain::keywordHelp() {
  // The word comes from the data text box when it has the focus, and from the calculation text box
  // otherwise. HelpWordAt receives the text, the cursor position and any selection.
  const QPlainTextEdit* box = BxTxD_->hasFocus() ? BxTxD_ : TFX_;
  const QTextCursor c = box->textCursor();
  const QString word = HelpWordAt(box->toPlainText(), c.position(), c.selectedText());
  openManual(HelpAnchor(word), "None  Browser Path ");
}

// The browser of the settings, started on the manual beside the program. The
// browser's own window style cannot be set from here; its suffix is dropped.
void FMain::openManual(const QString& anchor, const char* noBrowserMessage) {
  Engine& e = bench_->engine;
  // When no browser can be split out of HlpBP, the label shows the caller's message and nothing is
  // started.
  const std::optional<ExternalProgram> browser = SplitProgramPath(bench_->working.HlpBP);
  if (!browser) {
    e.labels.set(Lbl2, QLatin1String(noBrowserMessage));
    return;
  }
  const QStringList arguments = QStringList(browser->arguments) << ManualUrl(ManualFolder(), anchor);
  // A startProgram function, when one is set, is used in place of QProcess::startDetached; both
  // report whether the browser started.
  const bool started = startProgram ? startProgram(browser->program, arguments)
                                    : QProcess::startDetached(browser->program, arguments);
  if (!started) e.labels.set(Lbl2, QStringLiteral("None File  ") + browser->program);
}

void FMain::editSettingsFile() {
  Engine& e = bench_->engine;
  const QString path = bench_->settingsPath;
  if (path.isEmpty()) {
    e.labels.set(Lbl2, QStringLiteral("None NKV.INI"));
    return;
  }
  // With INIEd set to 1, the settings file opens in the program's own text box and no external
  // editor is used.
  if (bench_->working.INIEd == 1) {
    openTextFile(path);
    return;
  }
  // The editor's path may end in a window-state digit and "#".
  const std::optional<ExternalProgram> editor = SplitProgramPath(bench_->working.INIEP);
  if (!editor) {
    e.labels.set(Lbl2, QStringLiteral("None Path for Editor"));
    return;
  }
  // The window is minimised before the editor starts. If the start fails it stays minimised and
  // the label reports the failure.
  showMinimized();
  if (!QProcess::startDetached(editor->program, QStringList(editor->arguments) << path)) {
    e.labels.set(Lbl2, QStringLiteral("None Path for Editor"));
  }
}

}  // namespace zepta
