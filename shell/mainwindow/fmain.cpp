#include "shell/mainwindow/fmain.h"

#include "shell/print/fprint.h"
#include "shell/widgets/windowlayout.h"

#include "base/codepage.h"
#include "base/numtext.h"
#include "base/fault.h"
#include "shell/workbench/keywordhelp.h"
#include "shell/database/fdatabase.h"
#include "shell/database/roundtrip.h"
#include "shell/mainwindow/cursoraids.h"
#include "shell/search/fsearch.h"
#include "shell/widgets/messagelabel.h"
#include "shell/workbench/settingsfile.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QDir>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QFile>

namespace zepta {

// ---------------------------------------------------------------------------
// Picture box

PictureBox::PictureBox(Canvas& canvas, QWidget* parent) : QWidget(parent), canvas_(canvas) {
  setMinimumSize(200, 100);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::refresh() {
  if (canvas_.changes() == shown_) return;
  shown_ = canvas_.changes();
  update();
}

void PictureBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, canvas_.image());
}

void PictureBox::resizeEvent(QResizeEvent*) { canvas_.resize(size()); }

// ---------------------------------------------------------------------------
// Main window

FMain::FMain(const QString& settingsPath) {
  setObjectName(QStringLiteral("FMain"));
  setWindowTitle(QStringLiteral("ZEPTA"));
  bench_ = std::make_unique<Workbench>(*this);

  auto* central = new QWidget(this);
  // The controls are placed by the window state's formulas (layOut), not by
  // a layout manager; only the row of top labels flows by itself.
  topBar_ = new QWidget(central);
  topBar_->setObjectName(QStringLiteral("TopLabels"));

  static const char* const kNames[kLabelCount] = {"Lbl1", "Lbl2", "Lbl3", "Lbl4", "Lbl5", "Lbl6", "Lbl7",
                                                   "Lbl8", "Lbl9", "Lbl10", "Lbl11", "Lbl12", "LPgMssg"};
  for (int i = 0; i < kLabelCount; ++i) {
    // Lbl1 ... Lbl4 take messages of any length, the top labels short marks.
    labels_[i] = i >= Lbl5 ? new QLabel(topBar_) : new MessageLabel(central);
    labels_[i]->setObjectName(QString::fromLatin1(kNames[i]));
    labels_[i]->setTextFormat(Qt::PlainText);
  }
  auto* top = new QHBoxLayout(topBar_);
  top->setContentsMargins(0, 0, 0, 0);
  for (Label l : {Lbl5, LPgMssg, Lbl6, Lbl7, Lbl8, Lbl9, Lbl10, Lbl11, Lbl12}) top->addWidget(labels_[l]);
  top->addStretch();
  auto* end = new QPushButton(QStringLiteral("End"), central);
  end->setObjectName(QStringLiteral("BEnd"));
  connect(end, &QPushButton::clicked, this, &QWidget::close);
  BEnd_ = end;
  labels_[LPgMssg]->installEventFilter(this);
  for (Label l : {Lbl10, Lbl11, Lbl12}) labels_[l]->installEventFilter(this);
  labels_[Lbl10]->setToolTip(QStringLiteral(" Ctrl + LeftClick -->  Tm  OFF "));
  labels_[Lbl11]->setToolTip(QStringLiteral(" Ctrl + LeftClick -->  Tw  OFF "));
  labels_[Lbl12]->setToolTip(QStringLiteral(" Ctrl + LeftClick -->  Td  OFF "));

  TFX_ = new QPlainTextEdit(central);
  TFX_->setObjectName(QStringLiteral("TFX"));
  TFX_->setLineWrapMode(QPlainTextEdit::NoWrap);
  connect(TFX_, &QPlainTextEdit::textChanged, this, [this] { bench_->engine.TextChanged(); });
  text_ = std::make_unique<TextControl>(*TFX_, *bench_);
  text_->chooseFile = [this](bool save, const QString& folder, const QString& name) {
    const QString start = QDir(folder).filePath(name);
    const QString filter = QStringLiteral("All ( *.* ) (*);;TXT, INI, CSV (*.txt *.ini *.csv *.TXT *.INI *.CSV)");
    return save ? QFileDialog::getSaveFileName(this, QString(), start, filter)
                : QFileDialog::getOpenFileName(this, QString(), start, filter);
  };
  text_->confirmEmptySave = [this] {
    return QMessageBox::question(this, QStringLiteral("ZEPTA"), QStringLiteral("TextBox   None Data  --> Save "),
                                 QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
  };
  text_->recentFilesChanged = [this] { rebuildRecentFiles(); };
  text_->prompt = [this](PromptMode mode, const QString& preset) { TInput_->open(std::move(mode), preset); };
  text_->acted = [this] { refresh(); };
  search_ = new FSrch(*bench_, *text_, *TFX_, this);
  search_->acted = [this] { refresh(); };
  top->insertWidget(top->indexOf(labels_[Lbl9]) + 1, search_->LSrRrArLmt);
  top->insertWidget(top->indexOf(labels_[Lbl9]) + 1, search_->LCrMv);
  search_->watchMainLabels(labels_[Lbl6], labels_[Lbl7], labels_[Lbl8], labels_[Lbl9]);
  bench_->attachWindow(*this);
  showAgain_.setSingleShot(true);
  connect(&showAgain_, &QTimer::timeout, this, [this] { show(); });

  BxPctrF_ = new PictureBox(bench_->picture, central);
  BxPctrF_->setObjectName(QStringLiteral("BxPctrF"));
  BxPctrF_->setMouseTracking(true);
  // The data text box takes the picture box's place when it is shown.
  BxTxD_ = new QPlainTextEdit(central);
  BxTxD_->setObjectName(QStringLiteral("BxTxD"));
  BxTxD_->setLineWrapMode(QPlainTextEdit::NoWrap);
  BxTxD_->hide();
  connect(BxTxD_, &QPlainTextEdit::textChanged, this, [this] {
    if (!syncingData_) bench_->data.boxEdited(BxTxD_->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
  });

  setCentralWidget(central);
  buildFloatingBoxes(central);
  aids_ = new CursorAids(*bench_, *text_, *TFX_, *search_, labels_[Lbl1], labels_[Lbl2], labels_[Lbl5]);
  aids_->setParent(this);
  aids_->acted = [this] { refresh(); };
  aids_->layOutWindow = [this](int state) { setWindowSize(state); };
  aids_->watchDataBox(*BxTxD_);
  search_->mainAction = [this](const QString& name) {
    if (auto* a = findChild<QAction*>(name)) a->trigger();
  };
  search_->iconState = [this] { setWindowSize(static_cast<int>(WindowState::Icon)); };

  applyLabelMetrics();
  buildMenus();
  qApp->installEventFilter(this);
  resize(960, 720);

  bench_->settingsPath = settingsPath;
  INILoad(*bench_);
  applyTextBoxSettings();
  if (!settingsPath.isEmpty()) TmpDrtest(*bench_);
  rebuildRecentFiles();
  syncRunMenus();
  setWindowSize(bench_->working.WndSt);
  refresh();
}

template <typename F>
void FMain::settingsCommand(F&& f) {
  Engine& e = bench_->engine;
  act([&] {
    if (!e.BeginMenuAction(false)) return;
    f();
    e.run.StartBusy = 0;
  });
}

// The text boxes' font and colours chosen in dialogs; a cancelled dialog
// changes nothing and shows nothing.
void FMain::addAppearanceMenus(QMenu* text, QMenu* initial) {
  if (!chooseFont) {
    chooseFont = [this](const QFont& current) -> std::optional<QFont> {
      bool ok = false;
      const QFont f = QFontDialog::getFont(&ok, current, this);
      return ok ? std::optional<QFont>(f) : std::nullopt;
    };
  }
  if (!chooseColour) {
    chooseColour = [this](const QColor& current) -> std::optional<QColor> {
      const QColor c = QColorDialog::getColor(current, this);
      return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
    };
  }
  text->addSeparator();
  auto add = [this](QMenu* menu, const char* caption, const char* name, std::function<void()> f) {
    QAction* a = menu->addAction(QString::fromLatin1(caption));
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, [this, f] { act(f); });
  };
  auto sizeAndColour = [this](const char* key, uint32_t colour) {
    return QStringLiteral("  TFnSz=") + NumText(bench_->working.TFnSz) + QStringLiteral("  ") + QLatin1String(key) +
           QStringLiteral("=") + QString::number(colour, 16).toUpper();
  };
  add(text, "Font ,  Type ,  Size (&F)", "TxtFnt", [this, sizeAndColour] {
    Settings& w = bench_->working;
    const std::optional<QFont> f = chooseFont(TFX_->font());
    if (!f) return;
    w.TFnNm = f->family();
    w.TFnSz = f->pointSizeF() > 0 ? f->pointSizeF() : w.TFnSz;
    w.TFnOt = SettingsFontAttributes(*f);
    applyTextBoxSettings();
    bench_->engine.labels.set(Lbl2, sizeAndColour("TFClr", w.TFClr));
  });
  add(text, "Font Collar (&C)", "TxtFntClr", [this, sizeAndColour] {
    Settings& w = bench_->working;
    const std::optional<QColor> c = chooseColour(ColorFromRef(w.TFClr));
    if (!c) return;
    w.TFClr = RefFromColor(*c);
    applyTextBoxSettings();
    bench_->engine.labels.set(Lbl2, sizeAndColour("TFClr", w.TFClr));
  });
  add(text, "Background Collar (&B)", "TxtBkClr", [this, sizeAndColour] {
    Settings& w = bench_->working;
    const std::optional<QColor> c = chooseColour(Qt::white);
    if (!c) return;
    w.TBClr = RefFromColor(*c);
    applyTextBoxSettings();
    bench_->engine.labels.set(Lbl2, sizeAndColour("TBClr", w.TBClr));
  });
  add(initial, "TextBox  Initialize (&X)", "TxtINITr", [this] { bench_->engine.CntrlWord(QStringLiteral("TI")); });
}

// Label heights and font sizes follow the screen: small screens get
// smaller labels. Sizes are reckoned in twips, 15 to the pixel.
void FMain::applyLabelMetrics() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double h = (screen ? screen->geometry().height() : 768) * 15.0;
  double factor = 0.018;
  int points = 10;
  if (h < 10500) {
    factor = 0.02;
    points = 9;
  } else if (h > 15000) {
    factor = 0.0155;
    points = 11;
  }
  const int height = std::max(1, static_cast<int>(std::lround(h * factor / 15)));
  for (QLabel* label : labels_) {
    QFont f = label->font();
    f.setPointSize(points);
    label->setFont(f);
  }
  // The top labels flow in a row of this height; every other control,
  // the End button among them, is placed by layOut.
  for (int l = Lbl5; l < kLabelCount; ++l) labels_[l]->setFixedHeight(height);
}

// The control words of programs that concern the window.
void FMain::clearCalcText() { text_->TxtBxClr(); }
void FMain::cursorWord(const QString& word, double x) { text_->cursorWord(word, x); }
void FMain::endApplication() { QTimer::singleShot(0, this, &QWidget::close); }

void FMain::hideFor(double seconds) {
  hide();
  showAgain_.start(static_cast<int>(seconds * 1000));
}

void FMain::showAgain() {
  showAgain_.stop();
  show();
}

bool FMain::loadCalcText(const QString& path) { return text_->TxtFOpnTr(path); }

// Font and colours of the two text boxes, as the settings give them.
void FMain::applyTextBoxSettings() {
  const Settings& w = bench_->working;
  const QFont font = SettingsFont(w.TFnNm, w.TFnSz, w.TFnOt);
  for (QPlainTextEdit* box : {TFX_, BxTxD_}) {
    if (!box) continue;
    box->setFont(font);
    QPalette p = box->palette();
    p.setColor(QPalette::Text, ColorFromRef(w.TFClr));
    p.setColor(QPalette::Base, ColorFromRef(w.TBClr));
    box->setPalette(p);
  }
}

void FMain::rebuildRecentFiles() {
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
      if (kind == QLatin1Char('T')) openTextFile(path);
    });
    fileMenu_->insertAction(before, a);
    recentActions_ << a;
  }
}

void FMain::openTextFile(const QString& path) {
  act([&] {
    Engine& e = bench_->engine;
    if (e.run.PgON != ProgramOn::Idle) {
      e.labels.set(Lbl2, QStringLiteral("Program End Need"));
      e.labels.set(Lbl4, QStringLiteral("Program End Need"));
      return;
    }
    text_->TxtFOpnTr(path);
  });
}

void FMain::openCommandLine(const QString& argument) {
  Engine& e = bench_->engine;
  e.labels.set(Lbl3, argument);
  QString ref = argument;
  while (!ref.isEmpty() && (ref[0].unicode() <= 34 || ref[0] == QLatin1Char('\''))) ref.remove(0, 1);
  while (!ref.isEmpty() && (ref.back() == QLatin1Char('"') || ref.back() == QLatin1Char('\''))) ref.chop(1);
  int state = -10;
  bool run = false;
  if (ref.size() >= 2 && ref.back() == QLatin1Char('#') && ref[ref.size() - 2] >= QLatin1Char('0') &&
      ref[ref.size() - 2] <= QLatin1Char('5')) {
    state = ref[ref.size() - 2].digitValue();
    ref.chop(2);
  } else if (ref.endsWith(QLatin1Char('*'))) {
    run = true;
    ref.chop(1);
  }
  ref = ref.trimmed();
  const int kind = FileKind(ref);
  if (kind == 1 || kind == 2 || kind == 10 || kind == 11) {
    openTextFile(ref);
    if (state < 0) state = run ? 0 : 4;
    // Started once the window is up, as if the user pressed F12.
    if (run) QTimer::singleShot(0, this, [this] { act([this] { bench_->engine.StartDLL(); }); });
  } else if (kind >= 100 && kind <= 104) {
    DtBsTr(ref);
  } else {
    e.labels.set(Lbl2, QStringLiteral("%1  This kind of file (%2) does not open yet").arg(ref).arg(kind));
  }
  if (state >= 2 && state <= 4) setWindowState(Qt::WindowMaximized);
  else if (state == 1) setWindowState(Qt::WindowMinimized);
  refresh();
}

FMain::~FMain() { qApp->removeEventFilter(this); }

void FMain::DtBsTr(const QString& file) {
  Engine& e = bench_->engine;
  if (e.run.PgON != ProgramOn::Idle) {
    e.labels.set(Lbl2, QStringLiteral("Program End Need"));
    e.labels.set(Lbl4, QStringLiteral("Program End Need"));
    return refresh();
  }
  if (database_ && database_->isVisible() && file.isEmpty()) {
    e.labels.set(Lbl2, QStringLiteral("F2  or  Ctrl + F2"));
    return refresh();
  }
  if (!database_) {
    database_ = std::make_unique<FDtBs>(*bench_, this);
    connect(database_.get(), &FDtBs::dataFileShown, this,
            [this](const QString& path, FDtBs::DataFileUse use) { showDataFile(path, static_cast<int>(use)); });
    connect(database_.get(), &FDtBs::mainLabelsChanged, this, &FMain::refresh);
  }
  database_->setWindowFlag(Qt::Window);
  database_->applySettings();
  database_->show();
  database_->activateWindow();
  if (!file.isEmpty()) database_->openFile(file);
}

void FMain::showDataFile(const QString& path, int use) {
  using U = FDtBs::DataFileUse;
  switch (static_cast<U>(use)) {
    case U::Text: openTextFile(path); break;
    case U::Play:
      bench_->media.choose(path);
      bench_->media.MCIPlay(false);
      break;
    case U::Picture: pictureCommand([this, path] { bench_->pictures.AddPctrOpnTr(path); }); break;
    case U::OuterPlay: bench_->startMediaPlayer(path); break;
  }
  refresh();
}

void FMain::buildMenus() {
  Engine& e = bench_->engine;
  fileMenu_ = menuBar()->addMenu(QStringLiteral("&File"));
  QAction* dtbs = fileMenu_->addAction(QStringLiteral("DataBase (&D)"));
  dtbs->setObjectName(QStringLiteral("DtBsTr"));
  dtbs->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  connect(dtbs, &QAction::triggered, this, [this] { DtBsTr(); });
  recentAnchor_ = fileMenu_->addSeparator();
  addPrintMenu(fileMenu_);
  QAction* quit = fileMenu_->addAction(QStringLiteral("End (&X)"));
  connect(quit, &QAction::triggered, this, &QWidget::close);

  QMenu* program = menuBar()->addMenu(QStringLiteral("&Program"));
  QAction* start = program->addAction(QStringLiteral("Calculation Start   [VB] (&V)"));
  start->setObjectName(QStringLiteral("NkvStVB"));
  start->setShortcut(Qt::Key_F11);
  connect(start, &QAction::triggered, this, [this, &e] { act([&] { e.StartVB(); }); });
  QAction* native = program->addAction(QStringLiteral("Calculation Start   [DLL] (&D)"));
  native->setObjectName(QStringLiteral("NkvStDll"));
  native->setShortcut(Qt::Key_F12);
  connect(native, &QAction::triggered, this, [this, &e] { act([&] { e.StartDLL(); }); });
  program->addSeparator();
  const struct {
    const char* caption;
    const char* name;
    void (Engine::*action)();
  } dataItems[] = {
      {"Data  File Save [ P* ] (&F)", "DtFlRc", &Engine::DtFlRc_Click},
      {"Data   ClipBoard Record (&C)", "DtClpBRc", &Engine::DtClpBRc_Click},
      {"Data   DtTxBx Record (&T)", "DtDTxtBoxRc", &Engine::DtDTxtBoxRc_Click},
  };
  for (const auto& item : dataItems) {
    QAction* a = program->addAction(QString::fromLatin1(item.caption));
    a->setObjectName(QString::fromLatin1(item.name));
    auto action = item.action;
    connect(a, &QAction::triggered, this, [this, &e, action] {
      act([&] {
        (e.*action)();
        if (bench_->data.shown) BxTxD_->setFocus();
      });
    });
  }
  program->addSeparator();

  struct Choice {
    const char* title;
    std::vector<const char*> items;
    std::function<void(int)> apply;
  };
  const Choice choices[4] = {
      {"Start Position (&S)  Ctrl+S", {"Text First Position (&0)", "Cursor Position (&1)"},
       [&e](int v) { e.SetPgStP(v); }},
      {"HLT Time   Cursor Position (&H)", {"NonControl (&0)", "HLTPosition (&1)"}, [&e](int v) { e.SetHltCr(v); }},
      {"End Time   Cursor Position (&E)", {"NonControl (&0)", "Start Position (&1)", "End Position (&2)"},
       [&e](int v) { e.SetEndCr(v); }},
      {"Calculation Result   ClipBoard (&R)", {"NonRecord (&0)", "     Record (&1)"},
       [&e](int v) { e.SetNkvRc(v); }},
  };
  for (int c = 0; c < 4; ++c) {
    QMenu* sub = program->addMenu(QString::fromLatin1(choices[c].title));
    auto* group = new QActionGroup(sub);
    for (int v = 0; v < static_cast<int>(choices[c].items.size()); ++v) {
      QAction* a = sub->addAction(QString::fromLatin1(choices[c].items[static_cast<size_t>(v)]));
      a->setCheckable(true);
      group->addAction(a);
      runSettingActions_[static_cast<size_t>(c)][static_cast<size_t>(v)] = a;
      auto apply = choices[c].apply;
      connect(a, &QAction::triggered, this, [this, apply, v] { act([&] { apply(v); }); });
    }
  }

  buildGraphMenus();

  QMenu* ini = menuBar()->addMenu(QStringLiteral("&InitialSetting"));
  QAction* pgIni = ini->addAction(QStringLiteral("Program Initialize (&P)"));
  pgIni->setObjectName(QStringLiteral("PrgrmINI"));
  connect(pgIni, &QAction::triggered, this, [this, &e] { act([&] { e.PgINI(); }); });
  ini->addSeparator();
  const struct {
    const char* caption;
    const char* name;
    QKeySequence keys;
    std::function<void()> action;
  } settingsItems[] = {
      {"INIFile  Edit (&I)", "INIF", QKeySequence(Qt::CTRL | Qt::Key_I), [this] { editSettingsFile(); }},
      {"Initialize on INIFile  (&N)", "INIFNew", QKeySequence(Qt::CTRL | Qt::Key_N),
       [this] {
         INIFNew(*bench_);
         applyTextBoxSettings();
         rebuildRecentFiles();
       }},
      {"CurrentSet   INIFile Record (&R)", "SetRc", QKeySequence(), [this] { SetRc(*bench_); }},
      {"Setting  Display [ PctrBx ] (&V)", "SetViewPctrBx", QKeySequence(Qt::SHIFT | Qt::Key_F11),
       [this] { SetShw(*bench_, true); }},
      {"Setting  Display [ DtTxtBx ] (&W)", "SetViewDtTxtBx", QKeySequence(Qt::SHIFT | Qt::Key_F12),
       [this] { SetShw(*bench_, false); }},
  };
  for (const auto& item : settingsItems) {
    QAction* a = ini->addAction(QString::fromLatin1(item.caption));
    a->setObjectName(QString::fromLatin1(item.name));
    a->setShortcut(item.keys);
    auto action = item.action;
    connect(a, &QAction::triggered, this, [this, action] { settingsCommand(action); });
  }
  buildSerialMenu(ini);

  QMenu* textMenu = menuBar()->addMenu(QStringLiteral("&Text"));
  text_->addMenus(fileMenu_, textMenu);
  addAppearanceMenus(textMenu, ini);
  aids_->addMenu(menuBar()->addMenu(QStringLiteral("&Edit")));

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  QAction* contents = help->addAction(QStringLiteral("Table of Contents"));
  contents->setObjectName(QStringLiteral("TblCntnts"));
  contents->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1));
  connect(contents, &QAction::triggered, this, [this] { act([this] { openManual(QString(), "None Path for Browser"); }); });
  QAction* keyword = help->addAction(QStringLiteral("Keyword Help"));
  keyword->setObjectName(QStringLiteral("KywrdHlp"));
  keyword->setShortcut(Qt::Key_F1);
  connect(keyword, &QAction::triggered, this, [this] { act([this] { keywordHelp(); }); });
  QAction* info = help->addAction(QStringLiteral("File Information"));
  info->setObjectName(QStringLiteral("FlInfrmtn"));
  connect(info, &QAction::triggered, this, [this, &e] {
    act([&] {
      const QString file = bench_->settingsPath.isEmpty() ? QStringLiteral("none (built-in defaults)") : bench_->settingsPath;
      e.labels.set(Lbl2, QStringLiteral("ZEPTA  Version %1   NKV.INI: %2").arg(QStringLiteral(ZEPTA_VERSION), file));
    });
  });
  syncRunMenus();
}

void FMain::keywordHelp() {
  const QPlainTextEdit* box = BxTxD_->hasFocus() ? BxTxD_ : TFX_;
  const QTextCursor c = box->textCursor();
  const QString word = HelpWordAt(box->toPlainText(), c.position(), c.selectedText());
  openManual(HelpAnchor(word), "None  Browser Path ");
}

// The browser of the settings, started on the manual beside the program. The
// browser's own window style cannot be set from here; its suffix is dropped.
void FMain::openManual(const QString& anchor, const char* noBrowserMessage) {
  Engine& e = bench_->engine;
  const std::optional<ExternalProgram> browser = SplitProgramPath(bench_->working.HlpBP);
  if (!browser) {
    e.labels.set(Lbl2, QLatin1String(noBrowserMessage));
    return;
  }
  const QStringList arguments = QStringList(browser->arguments) << ManualUrl(ManualFolder(), anchor);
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
  showMinimized();
  if (!QProcess::startDetached(editor->program, QStringList(editor->arguments) << path)) {
    e.labels.set(Lbl2, QStringLiteral("None Path for Editor"));
  }
}

void FMain::syncRunMenus() {
  const Settings& s = bench_->working;
  const int values[4] = {s.PgStP, s.HltCr, s.EndCr, s.NkvRc};
  for (size_t c = 0; c < 4; ++c)
    if (QAction* a = runSettingActions_[c][static_cast<size_t>(values[c])]) a->setChecked(true);
}

void FMain::refresh() {
  const StatusLabels& model = bench_->engine.labels;
  if (model.version != labelsShown_) {
    labelsShown_ = model.version;
    for (int i = 0; i < kLabelCount; ++i)
      if (labels_[i]->text() != model.text[i]) labels_[i]->setText(model.text[i]);
  }
  BxPctrF_->refresh();
  syncGraphWidgets();
  syncPictureWidgets();
  const DataTextBox& data = bench_->data;
  if (data.version != dataShown_) {
    dataShown_ = data.version;
    QString shown = data.box;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (BxTxD_->toPlainText() != shown) {
      syncingData_ = true;
      BxTxD_->setPlainText(shown);
      syncingData_ = false;
    }
    BxTxD_->setVisible(data.shown);
    BxPctrF_->setVisible(!data.shown);
  }
}

QString FMain::calcText() { return text_->wholeText(); }

int FMain::calcCursor() { return text_->wholeCursor(); }

void FMain::setCalcCursor(int pos) { text_->setWholeCursor(pos); }

void FMain::showMainWindow() {
  if (isMinimized()) showNormal();
}

void FMain::processEvents() {
  refresh();
  QApplication::processEvents();
}

void FMain::setPointer(Pointer p) {
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  if (p == Pointer::Hourglass) QApplication::setOverrideCursor(Qt::WaitCursor);
  else if (p == Pointer::ArrowHourglass) QApplication::setOverrideCursor(Qt::BusyCursor);
}

void FMain::setClipboardText(const QString& text) {
  QClipboard* clip = QApplication::clipboard();
  if (!clip) throw Fault{kFaultBadCall};
  clip->clear();
  clip->setText(text);
}

QString FMain::clipboardText() {
  QClipboard* clip = QApplication::clipboard();
  return clip ? clip->text() : QString();
}

bool FMain::eventFilter(QObject* watched, QEvent* event) {
  Engine& e = bench_->engine;
  applyCtrlMark(watched, event);
  // The timer labels: Ctrl+click switches the timer off; a click shows its message.
  for (Label l : {Lbl10, Lbl11, Lbl12}) {
    if (watched != labels_[l] || event->type() != QEvent::MouseButtonPress) continue;
    auto* mouse = static_cast<QMouseEvent*>(event);
    Timers& t = bench_->timers;
    if (mouse->button() != Qt::LeftButton || labels_[l]->text().isEmpty()) return true;
    act([&] {
      const bool off = mouse->modifiers() & Qt::ControlModifier;
      if (l == Lbl10) {
        if (off) t.Tmr2OFF();
        else if ((t.countdownShown = !t.countdownShown) == false) e.labels.set(Lbl2, QString());
      } else if (l == Lbl11) {
        if (off) t.Tmr3OFF();
        else e.labels.set(Lbl2, t.T3Mssg);
      } else {
        if (off) t.Tmr4OFF();
        else e.labels.set(Lbl2, t.T4Mssg);
      }
    });
    return true;
  }
  if (watched == centralWidget() && event->type() == QEvent::Resize) layOut();
  if (event->type() == QEvent::Show) noteSecondaryShown(watched);
  if (watched == BxPctrF_ && pictureMouse(event)) return true;
  if (watched == labels_[Lbl4] && lbl4Click(event)) return true;
  if (watched == TFX_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) placeFloatingBoxes();
  if (watched == labels_[LPgMssg] && event->type() == QEvent::MouseButtonPress) {
    act([&] { e.SetPgStP(bench_->working.PgStP == 1 ? 0 : 1); });
    return true;
  }
  if (event->type() == QEvent::KeyPress && secondaryStopKey(watched, static_cast<QKeyEvent*>(event))) return true;
  if (event->type() == QEvent::KeyPress && roundTripKey(watched, static_cast<QKeyEvent*>(event))) return true;
  if (event->type() != QEvent::KeyPress || !isActiveWindow()) return QMainWindow::eventFilter(watched, event);
  // The search window has keys of its own.
  if (auto* w = qobject_cast<QWidget*>(watched); w && w->window() == search_) return QMainWindow::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  if (watched == TFX_ && text_->pageKey(key)) {
    refresh();
    return true;
  }
  if ((watched == TFX_ && aids_->calcTextKey(key)) || (isAncestorOf(qobject_cast<QWidget*>(watched)) && aids_->windowKey(key))) {
    refresh();
    return true;
  }
  const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
  if (mods == (Qt::ControlModifier | Qt::AltModifier) && key->key() == Qt::Key_Space) {
    act([&] { e.EmergencyStop(); });
    return true;
  }
  if (mods == (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) {
    act([&] { e.ForcedStopKey(); });
    return true;
  }
  if (mods == Qt::NoModifier && key->key() == Qt::Key_Escape) {
    // Esc in the prompt box closes it; with no program running it closes it anywhere.
    if (TInput_->isVisible() && (QApplication::focusWidget() == TInput_ || e.run.PgON == ProgramOn::Idle)) TInput_->dismiss();
    // A send or a conversion of the serial link reads Esc without a program.
    if (bench_->serial.busy()) e.run.EscStpSw = 1;
    act([&] { e.EscKey(); });
    return true;
  }
  if (graphKey(key, mods)) return true;
  if (pictureKey(key, mods)) return true;
  if (mods == (Qt::AltModifier | Qt::ShiftModifier) && key->key() == Qt::Key_Z) {
    act([&] { bench_->timers.AllOff(); });
    return true;
  }
  if (mods == Qt::AltModifier && key->key() == Qt::Key_D) {
    act([&] { bench_->data.setShown(!bench_->data.shown); });
    (bench_->data.shown ? static_cast<QWidget*>(BxTxD_) : TFX_)->setFocus();
    return true;
  }
  if (windowSizeKey(key, mods)) return true;
  if (secondaryWindowKey(key, mods)) return true;
  if (markKey(key, mods)) return true;
  if (mods == Qt::ControlModifier && key->key() == Qt::Key_S) {
    act([&] { e.SetPgStP(bench_->working.PgStP == 1 ? 0 : 1); });
    return true;
  }
  if (serialKey(key, mods)) return true;
  if (altTypesNothing(watched, key, mods)) return true;
  return QMainWindow::eventFilter(watched, event);
}

// Ctrl+Alt+End anywhere in the search or database window stops a running
// program; their boxes and grid would otherwise take the key as a move. (The
// print window has the key among its own.)
bool FMain::secondaryStopKey(QObject* watched, const QKeyEvent* key) {
  const auto* widget = qobject_cast<const QWidget*>(watched);
  if (!widget) return false;
  const QWidget* window = widget->window();
  const char* procedure = window == search_ ? "FSrch_KeyDown"
                          : database_ && window == database_.get() ? "FDtBs_KeyDown"
                                                                   : nullptr;
  if (!procedure) return false;
  const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
  if (mods != (Qt::ControlModifier | Qt::AltModifier) || key->key() != Qt::Key_End) return false;
  act([&] { bench_->engine.StopKey(QString::fromLatin1(procedure)); });
  return true;
}

// While the database window's round trip runs or is held, Ctrl+Alt+Shift
// with any key holds it, Ctrl+F12 resumes it and Ctrl+Alt+Space ends it and
// closes the database window; these keys then stop no program.
bool FMain::roundTripKey(QObject* watched, const QKeyEvent* key) {
  RoundTrip* trip = database_ ? database_->roundTrip() : nullptr;
  const auto* widget = qobject_cast<const QWidget*>(watched);
  if (!trip || !trip->active() || !widget || (widget->window() != this && widget->window() != database_.get()))
    return false;
  const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
  if (mods == (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) {
    trip->stop();
  } else if (mods == Qt::ControlModifier && key->key() == Qt::Key_F12) {
    trip->resume();
  } else if (mods == (Qt::ControlModifier | Qt::AltModifier) && key->key() == Qt::Key_Space) {
    trip->end();
    database_->close();
    bench_->engine.labels.set(Lbl2, QStringLiteral("RoundTripProcess End"));
  } else {
    return false;
  }
  refresh();
  return true;
}

// An Alt combination this window has no action for must not reach a text
// box, which would type its letter. Menu titles take their Alt+letter as a
// shortcut before any key press is delivered, so they are not affected;
// menus and other windows, which are windows of their own, keep their keys.
bool FMain::altTypesNothing(QObject* watched, const QKeyEvent* key, Qt::KeyboardModifiers mods) const {
  if (!(mods & Qt::AltModifier) || key->text().isEmpty()) return false;
  const auto* widget = qobject_cast<const QWidget*>(watched);
  return widget && widget->window() == this;
}

void FMain::closeEvent(QCloseEvent* event) {
  // A run in progress ends with the window; its loop sees the stop at once.
  bench_->engine.ForcedStopKey();
  event->accept();
}

}  // namespace zepta
