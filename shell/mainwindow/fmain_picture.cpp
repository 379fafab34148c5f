// The main window's picture and media controls: the added picture box over
// the picture box, the picture, binary-memory and media menus, their keys,
// the file dialogs and the clipboard. What the commands do is the models'
// (Pictures, BinaryMemories, Media); this file connects widgets to them.

#include "shell/mainwindow/fmain.h"

#include "base/numtext.h"
#include "shell/mainwindow/cursoraids.h"
#include "shell/database/fdatabase.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QVideoWidget>

namespace zepta {

namespace {

// Filters are kept in the pipe form "Name|patterns|Name|patterns|". askOpenFile and askSaveFile
// convert them with dialogFilter only when they show the Qt dialog themselves; the hooks get the
// pipe form as it stands.
const QString kPictureFilter = QStringLiteral("All( *.* )|*.*|BMP, JPG, GIF|*.Bmp;*.Jpg;*.Gif|");
const QString kAllFilter = QStringLiteral("All ( *.* )|*.*|");
const QString kMediaFilter =
    QStringLiteral("WAV, WMA, MPA, AVI, MP3, MP4, MPG|*.Wav;*.Wma;*.Mpa;*.Avi;*.Mp3;*.Mp4;*.Mpg|All( *.* )|*.*|");
// Kinds compared with Media::LastFileKind. A match with kAviKind opens the video window before
// playback. A match with kCdaKind makes the file select refuse the file.
constexpr int kAviKind = -3;
constexpr int kCdaKind = -23;

// A filter of the form "Name|patterns|Name|patterns|" as the file dialog takes it.
QString dialogFilter(const QString& filter) {
  // SkipEmptyParts drops the empty piece after the final '|', so the list alternates name,
  // patterns. For kPictureFilter the result is "All( *.* ) (*.*);;BMP, JPG, GIF (*.Bmp *.Jpg
  // *.Gif)".
  const QStringList parts = filter.split(QLatin1Char('|'), Qt::SkipEmptyParts);
  QStringList out;
  // Names are read in pairs with their patterns. A trailing name that has no patterns after it is
  // dropped.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    out << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  // ";;" is the separator QFileDialog expects between filter entries.
  return out.join(QStringLiteral(";;"));
}

// The keys of the picture and media commands: the action each one triggers.
struct PictureKey {
  Qt::KeyboardModifiers mods;
  int key;
  const char* action;
};
// No key and modifier pair appears twice, so the order of the entries does not change which action
// runs.
const PictureKey kPictureKeys[] = {
    {Qt::ShiftModifier, Qt::Key_F5, "AddPctrOpn"},
    {Qt::ShiftModifier, Qt::Key_F6, "PctrFSvAddPctrBx"},
    {Qt::ShiftModifier, Qt::Key_F7, "PctrOpnCpy"},
    {Qt::ShiftModifier, Qt::Key_F8, "PctrFSvPctrBx"},
    {Qt::NoModifier, Qt::Key_F8, "AddPctrAddTr"},
    {Qt::NoModifier, Qt::Key_F9, "PctrBClr"},
    {Qt::ShiftModifier, Qt::Key_F9, "AddPctrClr"},
    {Qt::AltModifier, Qt::Key_F9, "PctrMmryClr"},
    {Qt::AltModifier, Qt::Key_F8, "PctrINITr"},
    {Qt::AltModifier, Qt::Key_F5, "AddPctrOpnShw"},
    {Qt::AltModifier | Qt::ShiftModifier, Qt::Key_C, "AddPctrShwEx"},
    {Qt::AltModifier | Qt::ShiftModifier, Qt::Key_X, "AddPctrX"},
    {Qt::AltModifier | Qt::ShiftModifier, Qt::Key_M, "AddPctrMvDf"},
    {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_B, "BnryMmryShwTtl"},
    {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_O, "BnryMmryShwOtTtl"},
    {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_F, "MCIFlOpn"},
    {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_P, "MCIPs"},
    {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_S, "MCIStrt"},
    {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_E, "MCIStp"},
};

}  // namespace

// Mouse tracking lets moves reach mouseMoveEvent with no button held. The box stays hidden until
// sync finds an added picture shown.
AddedPictureBox::AddedPictureBox(Pictures& pictures, QWidget* parent) : QWidget(parent), pictures_(pictures) {
  setObjectName(QStringLiteral("BxPctrV"));
  setMouseTracking(true);
  hide();
}

// The widget takes its top-left from state.PctrV and its size from the shown image. The image is
// then drawn unscaled and fills the widget exactly.
void AddedPictureBox::sync() {
  const bool shown = pictures_.addedShown();
  if (shown) {
    setGeometry(QRect(pictures_.state.PctrV, pictures_.BxPctrV.size()));
    update();
  }
  // Geometry is set before visibility, so the box never shows at its old place. raise keeps it
  // above its siblings inside the picture box.
  setVisible(shown);
  if (shown) raise();
}

void AddedPictureBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Drawn at the origin without scaling; sync has already sized the widget to this image.
  p.drawImage(0, 0, pictures_.BxPctrV);
}

void AddedPictureBox::mousePressEvent(QMouseEvent* event) {
  // Each callback is optional and skipped while it is empty. A right click reports whether Ctrl
  // was held; a left click reports the position and whether Shift was held.
  if (event->button() == Qt::RightButton && rightClicked) rightClicked(event->modifiers() & Qt::ControlModifier);
  if (event->button() == Qt::LeftButton && leftClicked) leftClicked(event->position(), event->modifiers() & Qt::ShiftModifier);
}

void AddedPictureBox::mouseMoveEvent(QMouseEvent* event) {
  // Called on every move because mouse tracking is on, not only while dragging.
  if (moved) moved(event->position());
}

// A command refused while a program runs or another command is under way.
void FMain::pictureCommand(const std::function<void()>& f) {
  // StartBusy is cleared after f returns, including when f returns early, for example after a
  // cancelled dialog. If BeginMenuAction refuses, f never runs and StartBusy is left untouched.
  Engine& e = bench_->engine;
  act([&] {
    if (!e.BeginMenuAction(false)) return;
    f();
    e.run.StartBusy = 0;
  });
}

QString FMain::askOpenFile(const QString& folder, const QString& filter) {
  // When the chooseOpenFile hook is set it answers in place of the dialog. An empty string means
  // nothing was chosen, the same as a cancelled dialog.
  if (chooseOpenFile) return chooseOpenFile(folder, filter);
  return QFileDialog::getOpenFileName(this, QString(), folder, dialogFilter(filter));
}

QString FMain::askSaveFile(const QString& start, const QString& filter) {
  // start is passed as the dialog's initial path, so it may name a file as well as a folder.
  if (chooseSaveFile) return chooseSaveFile(start, filter);
  return QFileDialog::getSaveFileName(this, QString(), start, dialogFilter(filter));
}

void FMain::buildPictureMenus(QMenu* graph, QMenu* picture) {
  Pictures& p = bench_->pictures;
  // The added box is a child of BxPctrF_, which owns and deletes it. syncPictureWidgets checks
  // BxPctrV_ because it is null until this runs.
  BxPctrV_ = new AddedPictureBox(p, BxPctrF_);
  // Ctrl with a right click passes 20 to PctrClrDt, and a plain right click passes 21.
  BxPctrV_->rightClicked = [this, &p](bool ctrl) { act([&] { p.PctrClrDt(ctrl ? 20 : 21); }); };
  // The position display over the added box gives the box's own pixel
  // position, y upwards.
  BxPctrV_->leftClicked = [this](QPointF at, bool shift) {
    PositionDisplay& pos = bench_->position;
    act([&] {
      if (shift) pos.shiftClick();
      else if (pos.state().GrfPtSw != 0) pos.XYPtSw(at.x(), -at.y(), 3);
    });
  };
  // A move reports mode 1 and a left click reports mode 3. Both are reported only while GrfPtSw is
  // nonzero.
  BxPctrV_->moved = [this](QPointF at) {
    PositionDisplay& pos = bench_->position;
    if (pos.state().GrfPtSw != 0) act([&] { pos.XYPtSw(at.x(), -at.y(), 1); });
  };
  // Every action is routed through pictureCommand and named, so the key table and findChild can
  // reach it by that name.
  auto add = [this](QMenu* menu, const char* caption, const char* name, std::function<void()> f) {
    QAction* a = menu->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, [this, f] { pictureCommand(f); });
  };
  Engine& e = bench_->engine;
  graph->addSeparator();
  add(graph, "File Display [ AddPctrBx ] (&O)", "AddPctrOpn", [this, &p, &e] {
    const QString path = askOpenFile(p.state.PctrDir, kPictureFilter);
    // A cancelled dialog gives an empty path. Lbl4 is cleared and nothing is opened.
    if (path.isEmpty()) return e.labels.set(Lbl4, QString());
    p.AddPctrOpnTr(path);
  });
  add(graph, "File Display [ PctrBx ] (&7)", "PctrOpnCpy", [this, &p, &e] {
    const QString path = askOpenFile(p.state.PctrDir, kPictureFilter);
    if (path.isEmpty()) return e.labels.set(Lbl4, QString());
    p.PctrFOpn(path);
  });
  // The added box can be saved only when it has a file name and its visibility is not kAddedNone.
  // The dialog starts at the file itself when its name holds a '/', otherwise at PctrBoxFDr. For
  // example, "pic.bmp" starts in PctrBoxFDr, while "/tmp/pic.bmp" starts at that path.
  auto save = [this, &p, &e](WhichBox box) {
    const QString& file = box == WhichBox::Main ? p.state.PctrFile : p.state.AddPctrFile;
    if (box == WhichBox::Added && (file.isEmpty() || p.state.BxPctrVVsbl == kAddedNone))
      return e.labels.set(Lbl2, QStringLiteral("None AddPicture Data"));
    const QString start = file.contains(QLatin1Char('/')) ? file : p.state.PctrBoxFDr;
    const QString path = askSaveFile(start, kAllFilter);
    if (path.isEmpty()) return e.labels.set(Lbl4, QString());
    p.PctrFSv(box, path);
  };
  add(graph, "Picture Save [ AddPctrBx ] (&S)", "PctrFSvAddPctrBx", [save] { save(WhichBox::Added); });
  add(graph, "Picture Save [ PctrBx ] (&8)", "PctrFSvPctrBx", [save] { save(WhichBox::Main); });
  graph->addSeparator();
  // Source 1 records the picture box and source 2 the added box into memory n. The main entries
  // use &n as accelerator and the added entries &(n+3); with kLastUser 3 these give 1–3 and 4–6.
  for (int n = 1; n <= BinaryMemoryState::kLastUser; ++n) {
    // The QByteArrays live through the add call, which turns them into QStrings at once.
    const QByteArray caption = QStringLiteral("PctrBx   BnryM%1 (&%1)").arg(n).toUtf8();
    const QByteArray name = QStringLiteral("BnryMRcPctrBxM%1").arg(n).toLatin1();
    add(graph, caption.constData(), name.constData(), [&p, n] { p.PctrBnryMRc(1, n); });
  }
  for (int n = 1; n <= BinaryMemoryState::kLastUser; ++n) {
    const QByteArray caption = QStringLiteral("AddPctrBx   BnryM%1 (&%2)").arg(n).arg(n + 3).toUtf8();
    const QByteArray name = QStringLiteral("BnryMRcAddPctrBxM%1").arg(n).toLatin1();
    add(graph, caption.constData(), name.constData(), [&p, n] { p.PctrBnryMRc(2, n); });
  }
  add(graph, "PctrBx Data Display [ AddPctrBx ]  (&Q)", "PctrBxShwAddPctrBx", [&p] { p.showMainInAdded(); });
  // The prompt's number goes through openMemoryNumber, which calls the display only for a number
  // DisplayMemoryNumber accepts.
  add(graph, "MemoryData Display [ AddPctrBx ]  (&M)", "AddPctrMmryShw", [this] {
    openMemoryNumber(QStringLiteral("BnryM Data    AddPctrBx Display  ( OFF -->  EscKey )"),
                     [this](int n) { bench_->pictures.PctrBnryMShwAddPctrBx(n); });
  });
  add(graph, "MemoryData Display [ PctrBx ]  (&N)", "PctrMmryShw", [this] {
    openMemoryNumber(QStringLiteral("BnryM Data   PctrBx Display  ( OFF -->  EscKey )"),
                     [this](int n) { bench_->pictures.PctrBnryMShwPctrBx(n); });
  });
  add(graph, "AddPctrBx Change  Record (&X)", "AddPctrChngRc", [&p] { p.AddPctrChngRc(); });
  add(graph, "AddPctrBxData Add [ PctrBx ] (&A)", "AddPctrAddTr", [&p] { p.AddPctrAddTr(); });
  graph->addSeparator();
  addPictureAppearance(graph);
  graph->addSeparator();
  add(graph, "Clipboard Record [ PctrBx ]", "ClpBGrfRcImg", [this] { ClpBGrfRcTr(WhichBox::Main); });
  add(graph, "Clipboard Record [ AddPctrBx ]", "ClpBGrfRcPctr", [this] { ClpBGrfRcTr(WhichBox::Added); });
  add(graph, "Clipboard Display [ PctrBx ]", "ClpBGrfShwPctrBx", [this] { ClpBGrfShw(WhichBox::Main); });
  add(graph, "Clipboard Display [ AddPctrBx ]", "ClpBGrfShwAddPctrBx", [this] { ClpBGrfShw(WhichBox::Added); });
  graph->addSeparator();
  // The key text in this caption is not a shortcut; Alt+F5 reaches the action through kPictureKeys
  // and pictureKey.
  add(graph, "Add FileData   ReDisplay (&3)             Alt+F5", "AddPctrOpnShw", [&p] { p.AddPctrOpnShw(); });
  add(graph, "Add Picture Box   Clear (&0)", "AddPctrClr", [&p] { p.AddPctrClr(); });
  add(graph, "Picture Box   Clear (&Z)", "PctrBClr", [&p] { p.PctrBClr(); });
  add(graph, "Picture Memory   Clear (&D)                Alt+F9", "PctrMmryClr", [&p] { p.PctrMmryClr(); });
  add(graph, "PictureBox  Initialize (&G)   Alt+F8", "PctrINITr", [this] { bench_->PctrINITr(); });

  add(picture, "Picture UpDownLeftRight Cut  (&P)   Alt+Shift+C", "AddPctrShwEx", [this, &p] {
    const QString instruction = QString::fromUtf8("Picture領域Delete  [Left,Down,Up,Right] ( OFF -->  EscKey )");
    // The prompt is prefilled with the current margins in the order left, down, up, right, as the
    // instruction lists them. cut receives the edited text whole.
    const CutMargins& m = p.state.margins;
    TInput_->open(PromptMode{QStringLiteral("AddPctrShwEx"), 4000, instruction, instruction,
                             [&p](const QString& text, double) { p.cut(text); }, nullptr},
                  NumText(m.left) + QLatin1Char(',') + NumText(m.down) + QLatin1Char(',') + NumText(m.up) +
                      QLatin1Char(',') + NumText(m.right));
  });
  add(picture, "HighPixel Picture ReducedMagnify (&X)   Alt+Shift+X", "AddPctrX", [this, &p] {
    const QString instruction = QStringLiteral("ReducedMagnify   ( OFF -->  EscKey )");
    TInput_->open(PromptMode{QStringLiteral("AddPctrX"), 750, instruction, instruction,
                             [&p](const QString& text, double) { p.magnify(text.trimmed().toDouble()); }, nullptr},
                  NumText(bench_->graphs.state.PctrTrDX));
  });
  // The current step is shown with QString::number rather than NumText.
  add(picture, "Picture MoveQuantity  (&M)   Alt+Shift+M", "AddPctrMvDf", [this, &p] {
    const QString instruction = QStringLiteral("Picture Movement Quantity   ( OFF -->  EscKey )");
    TInput_->open(PromptMode{QStringLiteral("AddPctrMvDf"), 750, instruction, instruction,
                             [&p](const QString& text, double) { p.setMoveStep(text.trimmed().toDouble()); }, nullptr},
                  QString::number(bench_->graphs.state.PctrMvDfPs));
  });
  buildBinaryMenus();
}

// The picture box's font, drawing colour, background and axis colour chosen
// in dialogs; a cancelled dialog changes nothing.
void FMain::addPictureAppearance(QMenu* graph) {
  auto add = [this, graph](const char* caption, const char* name, std::function<void()> f) {
    QAction* a = graph->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, [this, f] { pictureCommand(f); });
  };
  Settings& w = bench_->working;
  StatusLabels& labels = bench_->engine.labels;
  // Builds the Lbl4 text "  PFnSz=<size>  <key>=<colour in upper-case hex>"; a colour 0xff00 shows
  // as "FF00".
  auto sizeAnd = [&w](const char* key, uint32_t colour) {
    return QStringLiteral("  PFnSz=") + NumText(w.PFnSz) + QStringLiteral("  ") + QLatin1String(key) + QLatin1Char('=') +
           QString::number(colour, 16).toUpper();
  };
  add("Font ,  Type ,  Size (&F)", "PctrFont", [this, &w, &labels, sizeAnd] {
    const std::optional<QFont> f = chooseFont(SettingsFont(w.PFnNm, w.PFnSz, w.PFnOt));
    // A cancelled font dialog gives no value and leaves every setting as it was.
    if (!f) return;
    w.PFnNm = f->family();
    // pointSizeF is -1 for a font sized in pixels, so the old PFnSz is kept in that case.
    if (f->pointSizeF() > 0) w.PFnSz = f->pointSizeF();
    w.PFnOt = SettingsFontAttributes(*f);
    bench_->applyPictureSettings();
    labels.set(Lbl2, QString());
    labels.set(Lbl4, sizeAnd("PFClr", w.PFClr));
  });
  add("Font Collar (&C)", "PctrFntColor", [this, &w, &labels, sizeAnd] {
    const std::optional<QColor> c = chooseColour(ColorFromRef(w.PFClr));
    if (!c) return;
    w.PFClr = RefFromColor(*c);
    bench_->applyPictureSettings();
    labels.set(Lbl2, QString());
    labels.set(Lbl4, sizeAnd("PFClr", w.PFClr));
  });
  // Two dialogs in turn. The background is stored and applied before the axis colour is asked, so
  // cancelling the second dialog keeps the new background.
  add("Background Colla ,   XY Aaxis  Colla (&B)", "PctrBkColor", [this, &w, &labels, sizeAnd] {
    const std::optional<QColor> back = chooseColour(ColorFromRef(w.PBClr));
    if (!back) return;
    w.PBClr = RefFromColor(*back);
    bench_->applyPictureSettings();
    labels.set(Lbl4, sizeAnd("PBClr", w.PBClr));
    const std::optional<QColor> axis = chooseColour(ColorFromRef(w.PLClr));
    if (!axis) return;
    w.PLClr = RefFromColor(*axis);
    // The axis colour is appended to the background text already in Lbl4.
    labels.set(Lbl4, labels[Lbl4] + QStringLiteral("  PLClr=") + QString::number(w.PLClr, 16).toUpper());
  });
}

void FMain::buildBinaryMenus() {
  BinaryMemories& bm = bench_->binaries;
  Media& media = bench_->media;
  Engine& e = bench_->engine;
  auto add = [this](QMenu* menu, const QString& caption, const QString& name, std::function<void()> f) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, [this, f] { pictureCommand(f); });
  };
  // The Binary menu is added to the menu bar itself. The record, save, copy, display and media
  // entries all hang from it.
  QMenu* binary = menuBar()->addMenu(QStringLiteral("Binary(&U)"));
  binary->setObjectName(QStringLiteral("TtlBnry"));
  QMenu* record = binary->addMenu(QStringLiteral("BinaryFile MemoryRecord (&B)"));
  QMenu* save = binary->addMenu(QStringLiteral("BinaryMemory  Save (&R)"));
  // Record and save cover memory 0 as well; the copy entries below start at 1.
  for (int n = 0; n <= BinaryMemoryState::kLastUser; ++n) {
    const QString caption = QStringLiteral("BnryM%1 (&%1)").arg(n);
    add(record, caption, QStringLiteral("BnryFM%1Opn").arg(n), [this, &bm, &e, n] {
      const QString path = askOpenFile(bm.state.BnryDir, kAllFilter);
      if (path.isEmpty()) return e.labels.set(Lbl4, QString());
      bm.BnryFOpnTr(n, path);
    });
    add(save, caption, QStringLiteral("BnryFM%1Sv").arg(n), [this, &bm, &e, n] {
      // An empty memory is refused. When the memory has no name yet, the save dialog starts at
      // BnryM<n>.Bnr in the data folder DtFDr.
      if (bm.state.BnryMLen[size_t(n)] == 0) return e.labels.set(Lbl2, QStringLiteral("BnryM%1 None Data").arg(n));
      const QString& name = bm.state.BnryMName[size_t(n)];
      const QString start = name.isEmpty() ? QDir(bench_->working.DtFDr).filePath(QStringLiteral("BnryM%1.Bnr").arg(n)) : name;
      const QString path = askSaveFile(start, kAllFilter);
      if (path.isEmpty()) return e.labels.set(Lbl4, QString());
      bm.BnryMSv(n, path);
    });
  }
  // One entry for each user memory 1..kLastUser, each passing its own number to BnryM0Cpy.
  for (int k = 1; k <= BinaryMemoryState::kLastUser; ++k)
    add(binary, QStringLiteral("BnryM%1 Copy (&%1)").arg(k), QStringLiteral("BnryM0CpyM%1").arg(k), [&bm, k] { bm.BnryM0Cpy(k); });
  // Inner and outer display share the number prompt and differ only in the flag passed to
  // BnryMmryShw.
  add(binary, QStringLiteral("BinaryMemory(0--3)  InnerDisplay (&I)      Shift+Ctrl+B"), QStringLiteral("BnryMmryShwTtl"), [this] {
    openMemoryNumber(QString::fromUtf8("BnryM Dataを内部Display  ( OFF -->  EscKey )"),
                     [this](int n) { bench_->binaries.BnryMmryShw(n, false); });
  });
  add(binary, QStringLiteral("BinaryMemory(0--3)  OuterDisplay(&O)     Shift+Ctrl+O"), QStringLiteral("BnryMmryShwOtTtl"), [this] {
    openMemoryNumber(QStringLiteral("BnryM Data  OuterDisplay  ( OFF -->  EscKey )"),
                     [this](int n) { bench_->binaries.BnryMmryShw(n, true); });
  });
  add(binary, QStringLiteral("BinaryMemory ( BnryM 0--3 )     Clear  (&B)"), QStringLiteral("BnryMINITr"), [&bm] { bm.BnryMINI(); });

  QMenu* mediaMenu = binary->addMenu(QStringLiteral("*.WAV, *.WMA, *.AVI(~XP)        (&M)"));
  // The folder of the chosen file becomes PctrDir for the next dialog. Lbl2 shows the size in
  // bytes and Lbl4 shows the path. The kind tested afterwards is read from media after choose.
  add(mediaMenu, QStringLiteral("FileSelect ( BnryM0 Record )  (&F)  Shift+Ctrl+F"), QStringLiteral("MCIFlOpn"), [this, &bm, &media, &e] {
    Pictures& p = bench_->pictures;
    const QString path = askOpenFile(p.state.PctrDir, kMediaFilter);
    if (path.isEmpty()) return e.labels.set(Lbl4, QString());
    media.choose(path);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // slash > 0 leaves PctrDir unchanged for a path whose only slash is at index 0.
    if (slash > 0) p.state.PctrDir = path.left(slash);
    e.labels.set(Lbl2, QString::number(QFileInfo(path).size()) + QStringLiteral("[B]"));
    e.labels.set(Lbl4, path);
    // A CDA kind replaces the size text in Lbl2 and records nothing.
    if (media.LastFileKind == kCdaKind) return e.labels.set(Lbl2, QStringLiteral("Non Process FileType"));
    const int kind = media.LastFileKind;
    // Only kinds that play inside, and kinds -31, -32 and -33, are recorded into memory 0. The
    // memory's name is set to the bare file name, without its folder.
    if (Media::playsInside(kind) || kind == -31 || kind == -32 || kind == -33) {
      bm.BnryFOpnTr(0, path);
      bm.state.BnryMName[0] = QFileInfo(path).fileName();
    }
  });
  add(mediaMenu, QStringLiteral("Pause( WAV , WMA , AVI )    (&P)  Shift+Ctrl+P"), QStringLiteral("MCIPs"), [&media] { media.MCIPs(); });
  add(mediaMenu, QStringLiteral("Play( InnerMediaPlayer ) (&S)  Shift+Ctrl+S"), QStringLiteral("MCIStrt"), [this, &media] {
    // The video window is shown before playback starts, so an AVI has a surface to play on.
    if (media.LastFileKind == kAviKind) showVideo();
    media.MCIStrt();
  });
  add(mediaMenu, QStringLiteral("Stop                                 (&E)  Shift+Ctrl+E"), QStringLiteral("MCIStp"), [&media] { media.MCIStp(); });
  // Memory display and WindowSide::playMedia hand media here. An AVI also gets the video window,
  // then the file is chosen and played with MCIPlay(false).
  bench_->binaries.display.media = [this](const QString& path, int kind) {
    if (kind == kAviKind) showVideo();
    bench_->media.choose(path);
    bench_->media.MCIPlay(false);
  };
  // The external player comes up over the workbench: the database window
  // and the main window step aside (minimised; the window state is kept).
  bench_->binaries.display.outer = [this](const QString& path) {
    // database_ may be null, in which case only the main window is minimised.
    if (database_) database_->showMinimized();
    showMinimized();
    bench_->startMediaPlayer(path);
  };
}

// The video of an AVI plays in a window of its own.
void FMain::showVideo() {
  // The window is created once and reused. Qt::Window makes this child a top-level window while
  // FMain still owns it. The player's video output is set only at creation, and 640×480 is just
  // the first size.
  if (!video_) {
    video_ = new QVideoWidget(this);
    video_->setWindowFlag(Qt::Window);
    video_->setObjectName(QStringLiteral("MediaVideo"));
    video_->resize(640, 480);
    bench_->mediaPlayer.setVideoOutput(video_);
  }
  video_->show();
}

void FMain::openMemoryNumber(const QString& instruction, std::function<void(int)> show) {
  // The prompt starts at "0". DisplayMemoryNumber turns the entered value into a memory number,
  // and a negative result shows nothing.
  TInput_->open(PromptMode{QStringLiteral("BnryMNo"), 750, instruction, instruction,
                           [show](const QString&, double value) {
                             if (const int n = DisplayMemoryNumber(value); n >= 0) show(n);
                           },
                           nullptr},
                QStringLiteral("0"));
}

void FMain::ClpBGrfRcTr(WhichBox box) {
  Pictures& p = bench_->pictures;
  const QImage image = p.boxImage(box);
  // Only the added box is checked for a file and an image; the picture box is copied as boxImage
  // gives it.
  if (box == WhichBox::Added && (p.state.AddPctrFile.isEmpty() || image.isNull()))
    return bench_->engine.labels.set(Lbl2, QStringLiteral("None Picture File Data"));
  QClipboard* clipboard = QGuiApplication::clipboard();
  // The clipboard is cleared first so that no earlier format stays beside the new image.
  clipboard->clear();
  clipboard->setImage(image);
  bench_->engine.labels.set(Lbl2, box == WhichBox::Main ? QStringLiteral("PctrBx   Clipboard Copy")
                                                        : QStringLiteral("AddPctrBx   Clipboard Copy"));
}

void FMain::ClpBGrfShw(WhichBox box) {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  // A text on the clipboard, or no picture, does nothing.
  if (!data || data->hasText() || !data->hasImage()) return;
  // qvariant_cast yields a null QImage when the data does not convert, and the null check below
  // then stops.
  const QImage image = qvariant_cast<QImage>(data->imageData());
  if (image.isNull()) return;
  // The picture box gets the image pasted in; the added box shows it.
  if (box == WhichBox::Main) bench_->pictures.pasteMain(image);
  else bench_->pictures.showImage(image);
}

bool FMain::pictureKey(QKeyEvent* key, Qt::KeyboardModifiers mods) {
  const int k = key->key();
  // Alt with an arrow moves a shown added picture.
  if (mods == Qt::AltModifier && bench_->pictures.addedShown()) {
    // Up is -1 because screen y grows downwards. Alt with any key other than an arrow falls
    // through to the table.
    const int dx = k == Qt::Key_Left ? -1 : k == Qt::Key_Right ? 1 : 0;
    const int dy = k == Qt::Key_Up ? -1 : k == Qt::Key_Down ? 1 : 0;
    if (dx != 0 || dy != 0) {
      act([&] { bench_->pictures.moveBy(dx, dy); });
      return true;
    }
  }
  // A matching key returns true even when no action has that name, so the key is consumed either
  // way.
  for (const PictureKey& p : kPictureKeys) {
    if (p.mods != mods || p.key != k) continue;
    // Triggering the action runs it through pictureCommand, so a key faces the same refusal as the
    // menu entry.
    if (QAction* a = findChild<QAction*>(QString::fromLatin1(p.action))) a->trigger();
    return true;
  }
  return false;
}

bool FMain::lbl4Click(QEvent* event) {
  // Returns false for anything but a left press, so those events go on to the label.
  if (event->type() != QEvent::MouseButtonPress) return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::LeftButton) return false;
  StatusLabels& labels = bench_->engine.labels;
  // Alt+click shows the whole Lbl4 text in a message box, or a placeholder when Lbl4 is empty. It
  // does not advance the cycle.
  if (mouse->modifiers() & Qt::AltModifier) {
    const QString t = labels[Lbl4];
    aids_->messageBox(t.isEmpty() ? QStringLiteral("MessageColumn (DownRight)") : t);
    return true;
  }
  // A text that the cycle did not put there starts a new cycle and is kept
  // as its last entry.
  if (labels[Lbl4] != lbl4Shown_) {
    L4Cptn_ = labels[Lbl4];
    lbl4Step_ = 0;
  }
  const Workbench& b = *bench_;
  const SerialLink& link = b.serial;
  const PictureState& p = b.pictures.state;
  // An empty name stays empty instead of getting its suffix, so the cycle skips it.
  auto suffixed = [](const QString& name, const char* suffix) { return name.isEmpty() ? name : name + QLatin1String(suffix); };
  // Entry 1 always has text, since it holds at least the PFnSz part, so a click always sets some
  // text. The serial status appears only while the link is started.
  const QString entries[] = {
      link.CmcON == SerialLink::kStarted ? link.control.statusText() : QString(),
      p.PctrFile + QStringLiteral("  PFnSz=") + NumText(b.working.PFnSz) + QStringLiteral("  PFClr=") +
          QString::number(b.working.PFClr, 16).toUpper(),
      suffixed(p.AddPctrFile, " (AddPctrBx)"),
      suffixed(b.data.DataFileName, " (DtTxtBx)"),
      b.media.MediaFile,
      L4Cptn_,
  };
  constexpr int kEntries = static_cast<int>(std::size(entries));
  // At most one full round is tried. Empty entries advance lbl4Step_ and are skipped. For example,
  // with step 0 and the link not started, entry 0 is skipped, entry 1 is shown, and the step
  // becomes 2.
  for (int tried = 0; tried < kEntries; ++tried) {
    const int at = lbl4Step_;
    lbl4Step_ = (lbl4Step_ + 1) % kEntries;
    if (entries[at].isEmpty()) continue;
    // lbl4Shown_ keeps the shown text, so on the next click the comparison above sees the cycle's
    // own text and continues instead of restarting.
    act([&] { labels.set(Lbl4, lbl4Shown_ = entries[at]); });
    break;
  }
  return true;
}

void FMain::syncPictureWidgets() {
  // BxPctrV_ stays null until buildPictureMenus creates it.
  if (BxPctrV_) BxPctrV_->sync();
}

}  // namespace zepta
