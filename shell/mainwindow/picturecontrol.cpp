/*
 * Builds the picture, binary memory and media menus and their key table. It also wires the added
 * picture box and the media callbacks to the workbench. Menu entries run through runner, which
 * hands each one to host_.menuCommand. key maps shortcuts onto those same entries by object name
 * through triggerAction. Alt+arrow keys are handled directly when an added picture is shown. File,
 * colour and font choices come from the host's dialogs, and a cancelled dialog usually just clears
 * status label 4 or returns. Results of actions go to the status labels Lbl2 and Lbl4.
 */
#include "shell/mainwindow/picturecontrol.h"

#include "base/numtext.h"
#include "shell/database/fdatabase.h"
#include "shell/mainwindow/pictureboxes.h"
#include "shell/widgets/prompt.h"
#include "shell/workbench/workbench.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QVideoWidget>

#include <algorithm>
#include <iterator>

namespace zepta {

namespace {

// Dialog filters alternate caption and pattern, each terminated by a bar; they are passed to the
// host's file dialogs.
const QString kPictureFilter = QStringLiteral("All( *.* )|*.*|BMP, JPG, GIF|*.Bmp;*.Jpg;*.Gif|");
const QString kAllFilter = QStringLiteral("All ( *.* )|*.*|");
const QString kMediaFilter =
    QStringLiteral("WAV, WMA, MPA, AVI, MP3, MP4, MPG|*.Wav;*.Wma;*.Mpa;*.Avi;*.Mp3;*.Mp4;*.Mpg|All( *.* )|*.*|");
// The AVI kind triggers the video window, and the CDA kind is refused when media is chosen.
constexpr int kAviKind = -3;
constexpr int kCdaKind = -23;
// Kinds of media that are kept in binary memory 0 when chosen.
constexpr int kRecordedMediaKinds[] = {-31, -32, -33};

// The keys of the picture and media commands: the menu entry each one triggers.
struct PictureKey {
  Qt::KeyboardModifiers mods;
  int key;
  const char* action;
};
// Each action string must equal the object name of a menu entry built below, or triggerAction
// finds nothing. Shift+F8 and plain F8 reach different entries, so the modifiers must match
// exactly.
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

// "  PFnSz=<size>  <key>=<colour in hexadecimal>", the picture font's report.
QString FontReport(const Settings& w, const char* key, uint32_t colour) {
  // The colour is written in upper-case hexadecimal without a prefix; 65280 appears as FF00.
  return QStringLiteral("  PFnSz=") + NumText(w.PFnSz) + QStringLiteral("  ") + QLatin1String(key) + QLatin1Char('=') +
         QString::number(colour, 16).toUpper();
}

}  // namespace

PictureControl::PictureControl(ControlHost& host) : host_(host) {
  Workbench& bench = host_.bench();
  Pictures& p = bench.pictures;
  // The added box is a child of the picture box, so its geometry is in the picture box's pixel
  // coordinates.
  BxPctrV_ = new AddedPictureBox(p, host_.pictureBox());
  // Ctrl+right-click and a plain right-click pass different codes to PctrClrDt.
  BxPctrV_->rightClicked = [this, &p](bool ctrl) { host_.act([&] { p.PctrClrDt(ctrl ? 20 : 21); }); };
  // The position display over the added box gives the box's own pixel
  // position, y upwards.
  BxPctrV_->leftClicked = [this, &bench](QPointF at, bool shift) {
    PositionDisplay& pos = bench.position;
    host_.act([&] {
      // A Shift+click always goes through. Other clicks, like plain moves, reach XYPtSw only while
      // GrfPtSw is non-zero; a click passes 3 and a move passes 1.
      if (shift) pos.shiftClick();
      else if (pos.state().GrfPtSw != 0) pos.XYPtSw(at.x(), -at.y(), 3);
    });
  };
  BxPctrV_->moved = [this, &bench](QPointF at) {
    PositionDisplay& pos = bench.position;
    if (pos.state().GrfPtSw != 0) host_.act([&] { pos.XYPtSw(at.x(), -at.y(), 1); });
  };
  bench.binaries.display.media = [this, &bench](const QString& path, int kind) {
    // The video window is shown before the file is chosen and played, so an AVI has an output
    // ready.
    if (kind == kAviKind) showVideo();
    bench.media.choose(path);
    bench.media.MCIPlay(false);
  };
  // The external player comes up over the workbench: the database window
  // and the main window step aside (minimised; the window state is kept).
  bench.binaries.display.outer = [this, &bench](const QString& path) {
    // The database window is minimised only when the host has one.
    if (FDtBs* database = host_.database()) database->showMinimized();
    host_.mainWindow()->showMinimized();
    bench.startMediaPlayer(path);
  };
}

// Every entry is refused while a program runs or another command is under way.
MenuRunner PictureControl::runner() {
  return [this](const std::function<void()>& f) { host_.menuCommand(f); };
}

void PictureControl::addMenus(QMenu* graph, QMenu* picture, QMenuBar* bar) {
  // Graph entries are appended after those GraphControl added; the Binary menu is added to the bar
  // last.
  addGraphEntries(graph);
  addPictureEntries(picture);
  addBinaryMenu(bar);
}

void PictureControl::addGraphEntries(QMenu* graph) {
  Workbench& bench = host_.bench();
  Pictures& p = bench.pictures;
  // The entries land in this order: file open and save, the memory entries, a separator, the
  // appearance entries, then the clipboard and clearing entries.
  AddMenuRows(graph,
              {
                  kMenuSeparator,
                  {"File Display [ AddPctrBx ] (&O)", "AddPctrOpn", {}, [this] { openPicture(true); }},
                  {"File Display [ PctrBx ] (&7)", "PctrOpnCpy", {}, [this] { openPicture(false); }},
                  {"Picture Save [ AddPctrBx ] (&S)", "PctrFSvAddPctrBx", {}, [this] { savePicture(WhichBox::Added); }},
                  {"Picture Save [ PctrBx ] (&8)", "PctrFSvPctrBx", {}, [this] { savePicture(WhichBox::Main); }},
                  kMenuSeparator,
              },
              runner());
  addMemoryEntries(graph);
  graph->addSeparator();
  addAppearanceEntries(graph);
  AddMenuRows(
      graph,
      {
          kMenuSeparator,
          {"Clipboard Record [ PctrBx ]", "ClpBGrfRcImg", {}, [this] { ClpBGrfRcTr(WhichBox::Main); }},
          {"Clipboard Record [ AddPctrBx ]", "ClpBGrfRcPctr", {}, [this] { ClpBGrfRcTr(WhichBox::Added); }},
          {"Clipboard Display [ PctrBx ]", "ClpBGrfShwPctrBx", {}, [this] { ClpBGrfShw(WhichBox::Main); }},
          {"Clipboard Display [ AddPctrBx ]", "ClpBGrfShwAddPctrBx", {}, [this] { ClpBGrfShw(WhichBox::Added); }},
          kMenuSeparator,
          {"Add FileData   ReDisplay (&3)             Alt+F5", "AddPctrOpnShw", {}, [&p] { p.AddPctrOpnShw(); }},
          {"Add Picture Box   Clear (&0)", "AddPctrClr", {}, [&p] { p.AddPctrClr(); }},
          {"Picture Box   Clear (&Z)", "PctrBClr", {}, [&p] { p.PctrBClr(); }},
          {"Picture Memory   Clear (&D)                Alt+F9", "PctrMmryClr", {}, [&p] { p.PctrMmryClr(); }},
          {"PictureBox  Initialize (&G)   Alt+F8", "PctrINITr", {}, [&bench] { bench.PctrINITr(); }},
      },
      runner());
}

// The picture boxes recorded into and shown from the binary memories.
void PictureControl::addMemoryEntries(QMenu* graph) {
  Workbench& bench = host_.bench();
  Pictures& p = bench.pictures;
  // The first loop covers memories 1 to kLastUser; memory 0 has no entries here.
  for (int n = 1; n <= BinaryMemoryState::kLastUser; ++n)
    AddMenuRow(graph, {QStringLiteral("PctrBx   BnryM%1 (&%1)").arg(n), QStringLiteral("BnryMRcPctrBxM%1").arg(n), {},
                       [&p, n] { p.PctrBnryMRc(1, n); }},
               runner());
  // The added-box entries take mnemonic n + 3, so memory 1 gets &4.
  for (int n = 1; n <= BinaryMemoryState::kLastUser; ++n)
    AddMenuRow(graph, {QStringLiteral("AddPctrBx   BnryM%1 (&%2)").arg(n).arg(n + 3), QStringLiteral("BnryMRcAddPctrBxM%1").arg(n),
                       {}, [&p, n] { p.PctrBnryMRc(2, n); }},
               runner());
  AddMenuRows(graph,
              {
                  {"PctrBx Data Display [ AddPctrBx ]  (&Q)", "PctrBxShwAddPctrBx", {}, [&p] { p.showMainInAdded(); }},
                  {"MemoryData Display [ AddPctrBx ]  (&M)", "AddPctrMmryShw", {},
                   [this, &p] {
                     // The memory number prompt passes the chosen number to the added box display.
                     openMemoryNumber(QStringLiteral("BnryM Data    AddPctrBx Display  ( OFF -->  EscKey )"),
                                      [&p](int n) { p.PctrBnryMShwAddPctrBx(n); });
                   }},
                  {"MemoryData Display [ PctrBx ]  (&N)", "PctrMmryShw", {},
                   [this, &p] {
                     openMemoryNumber(QStringLiteral("BnryM Data   PctrBx Display  ( OFF -->  EscKey )"),
                                      [&p](int n) { p.PctrBnryMShwPctrBx(n); });
                   }},
                  {"AddPctrBx Change  Record (&X)", "AddPctrChngRc", {}, [&p] { p.AddPctrChngRc(); }},
                  {"AddPctrBxData Add [ PctrBx ] (&A)", "AddPctrAddTr", {}, [&p] { p.AddPctrAddTr(); }},
              },
              runner());
}

// The picture box's font, drawing colour, background and axis colour chosen
// in dialogs; a cancelled dialog changes nothing.
void PictureControl::addAppearanceEntries(QMenu* graph) {
  Workbench& bench = host_.bench();
  Settings& w = bench.working;
  StatusLabels& labels = bench.engine.labels;
  AddMenuRows(graph,
              {
                  {"Font ,  Type ,  Size (&F)", "PctrFont", {},
                   [this, &bench, &w, &labels] {
                     // The dialog starts from the stored font name, size and attributes.
                     const std::optional<QFont> f = host_.askFont(SettingsFont(w.PFnNm, w.PFnSz, w.PFnOt));
                     if (!f) return;
                     w.PFnNm = f->family();
                     // The stored size is kept when the chosen font has no point size, for example
                     // a pixel-sized font whose pointSizeF is -1.
                     if (f->pointSizeF() > 0) w.PFnSz = f->pointSizeF();
                     w.PFnOt = SettingsFontAttributes(*f);
                     bench.applyPictureSettings();
                     // Label 2 is cleared and label 4 shows the new size and colour.
                     labels.set(Lbl2, QString());
                     labels.set(Lbl4, FontReport(w, "PFClr", w.PFClr));
                   }},
                  {"Font Collar (&C)", "PctrFntColor", {},
                   [this, &bench, &w, &labels] {
                     const std::optional<QColor> c = host_.askColour(ColorFromRef(w.PFClr));
                     if (!c) return;
                     w.PFClr = RefFromColor(*c);
                     bench.applyPictureSettings();
                     labels.set(Lbl2, QString());
                     labels.set(Lbl4, FontReport(w, "PFClr", w.PFClr));
                   }},
                  {"Background Colla ,   XY Aaxis  Colla (&B)", "PctrBkColor", {},
                   [this, &bench, &w, &labels] {
                     // Two dialogs run in turn. The background is stored, applied and reported
                     // before the axis dialog opens, so cancelling the axis dialog keeps the new
                     // background.
                     const std::optional<QColor> back = host_.askColour(ColorFromRef(w.PBClr));
                     if (!back) return;
                     w.PBClr = RefFromColor(*back);
                     bench.applyPictureSettings();
                     labels.set(Lbl4, FontReport(w, "PBClr", w.PBClr));
                     const std::optional<QColor> axis = host_.askColour(ColorFromRef(w.PLClr));
                     if (!axis) return;
                     w.PLClr = RefFromColor(*axis);
                     // The axis colour is added to the end of the background report already in
                     // label 4.
                     labels.set(Lbl4, labels[Lbl4] + QStringLiteral("  PLClr=") + QString::number(w.PLClr, 16).toUpper());
                   }},
              },
              runner());
}

void PictureControl::addPictureEntries(QMenu* picture) {
  Workbench& bench = host_.bench();
  Pictures& p = bench.pictures;
  PromptBox* prompt = host_.prompt();
  AddMenuRows(
      picture,
      {
          {"Picture UpDownLeftRight Cut  (&P)   Alt+Shift+C", "AddPctrShwEx", {},
           [prompt, &p] {
             // The instruction string is decoded from UTF-8 because it holds non-ASCII text.
             const QString instruction = QString::fromUtf8("Picture領域Delete  [Left,Down,Up,Right] ( OFF -->  EscKey )");
             const CutMargins& m = p.state.margins;
             // The prompt is pre-filled with the current margins, joined by commas in the order
             // left, down, up, right; the accepted text goes to cut unparsed.
             prompt->open(PromptMode{QStringLiteral("AddPctrShwEx"), 4000, instruction, instruction,
                                     [&p](const QString& text, double) { p.cut(text); }, nullptr},
                          NumText(m.left) + QLatin1Char(',') + NumText(m.down) + QLatin1Char(',') + NumText(m.up) +
                              QLatin1Char(',') + NumText(m.right));
           }},
          {"HighPixel Picture ReducedMagnify (&X)   Alt+Shift+X", "AddPctrX", {},
           [prompt, &p, &bench] {
             const QString instruction = QStringLiteral("ReducedMagnify   ( OFF -->  EscKey )");
             prompt->open(PromptMode{QStringLiteral("AddPctrX"), 750, instruction, instruction,
                                     [&p](const QString& text, double) { p.magnify(text.trimmed().toDouble()); }, nullptr},
                          NumText(bench.graphs.state.PctrTrDX));
           }},
          {"Picture MoveQuantity  (&M)   Alt+Shift+M", "AddPctrMvDf", {},
           [prompt, &p, &bench] {
             const QString instruction = QStringLiteral("Picture Movement Quantity   ( OFF -->  EscKey )");
             // The move step is parsed the same way, so text that is not a number sets a step of
             // 0.
             prompt->open(PromptMode{QStringLiteral("AddPctrMvDf"), 750, instruction, instruction,
                                     [&p](const QString& text, double) { p.setMoveStep(text.trimmed().toDouble()); },
                                     nullptr},
                          QString::number(bench.graphs.state.PctrMvDfPs));
           }},
      },
      runner());
}

void PictureControl::openPicture(bool intoAdded) {
  Workbench& bench = host_.bench();
  Pictures& p = bench.pictures;
  const QString path = host_.askOpenFile(p.state.PctrDir, kPictureFilter);
  // A cancelled dialog clears label 4 and opens nothing.
  if (path.isEmpty()) return bench.engine.labels.set(Lbl4, QString());
  if (intoAdded) p.AddPctrOpnTr(path);
  else p.PctrFOpn(path);
}

void PictureControl::savePicture(WhichBox box) {
  Workbench& bench = host_.bench();
  Pictures& p = bench.pictures;
  StatusLabels& labels = bench.engine.labels;
  const QString& file = box == WhichBox::Main ? p.state.PctrFile : p.state.AddPctrFile;
  // Saving the added box is refused when no added file is recorded or its visibility state is
  // kAddedNone; the main box needs neither.
  if (box == WhichBox::Added && (file.isEmpty() || p.state.BxPctrVVsbl == kAddedNone))
    return labels.set(Lbl2, QStringLiteral("None AddPicture Data"));
  // A stored name containing a slash is used as the dialog start; a bare name such as a.bmp starts
  // in PctrBoxFDr instead.
  const QString start = file.contains(QLatin1Char('/')) ? file : p.state.PctrBoxFDr;
  const QString path = host_.askSaveFile(start, kAllFilter);
  if (path.isEmpty()) return labels.set(Lbl4, QString());
  p.PctrFSv(box, path);
}

void PictureControl::addBinaryMenu(QMenuBar* bar) {
  Workbench& bench = host_.bench();
  BinaryMemories& bm = bench.binaries;
  StatusLabels& labels = bench.engine.labels;
  QMenu* binary = bar->addMenu(QStringLiteral("Binary(&U)"));
  binary->setObjectName(QStringLiteral("TtlBnry"));
  QMenu* record = binary->addMenu(QStringLiteral("BinaryFile MemoryRecord (&B)"));
  QMenu* save = binary->addMenu(QStringLiteral("BinaryMemory  Save (&R)"));
  // The record and save submenus include memory 0, unlike the other loops, which start at 1.
  for (int n = 0; n <= BinaryMemoryState::kLastUser; ++n) {
    const QString caption = QStringLiteral("BnryM%1 (&%1)").arg(n);
    AddMenuRow(record, {caption, QStringLiteral("BnryFM%1Opn").arg(n), {}, [this, &bm, &labels, n] {
                          const QString path = host_.askOpenFile(bm.state.BnryDir, kAllFilter);
                          if (path.isEmpty()) return labels.set(Lbl4, QString());
                          bm.BnryFOpnTr(n, path);
                        }},
               runner());
    AddMenuRow(save, {caption, QStringLiteral("BnryFM%1Sv").arg(n), {}, [this, &bench, &bm, &labels, n] {
                        // Saving an empty memory is refused before any dialog opens.
                        if (bm.state.BnryMLen[size_t(n)] == 0)
                          return labels.set(Lbl2, QStringLiteral("BnryM%1 None Data").arg(n));
                        const QString& name = bm.state.BnryMName[size_t(n)];
                        const QString start =
                            name.isEmpty() ? QDir(bench.working.DtFDr).filePath(QStringLiteral("BnryM%1.Bnr").arg(n)) : name;
                        const QString path = host_.askSaveFile(start, kAllFilter);
                        if (path.isEmpty()) return labels.set(Lbl4, QString());
                        bm.BnryMSv(n, path);
                      }},
               runner());
  }
  // The copy entries cover memories 1 to kLastUser and use the memory number as mnemonic.
  for (int k = 1; k <= BinaryMemoryState::kLastUser; ++k)
    AddMenuRow(binary, {QStringLiteral("BnryM%1 Copy (&%1)").arg(k), QStringLiteral("BnryM0CpyM%1").arg(k), {},
                        [&bm, k] { bm.BnryM0Cpy(k); }},
               runner());
  AddMenuRows(binary,
              {
                  {"BinaryMemory(0--3)  InnerDisplay (&I)      Shift+Ctrl+B", "BnryMmryShwTtl", {},
                   [this, &bm] {
                     // The inner and outer display entries differ only in the flag passed to
                     // BnryMmryShw.
                     openMemoryNumber(QString::fromUtf8("BnryM Dataを内部Display  ( OFF -->  EscKey )"),
                                      [&bm](int n) { bm.BnryMmryShw(n, false); });
                   }},
                  {"BinaryMemory(0--3)  OuterDisplay(&O)     Shift+Ctrl+O", "BnryMmryShwOtTtl", {},
                   [this, &bm] {
                     openMemoryNumber(QStringLiteral("BnryM Data  OuterDisplay  ( OFF -->  EscKey )"),
                                      [&bm](int n) { bm.BnryMmryShw(n, true); });
                   }},
                  {"BinaryMemory ( BnryM 0--3 )     Clear  (&B)", "BnryMINITr", {}, [&bm] { bm.BnryMINI(); }},
              },
              runner());
  addMediaMenu(binary);
}

void PictureControl::addMediaMenu(QMenu* binary) {
  Media& media = host_.bench().media;
  QMenu* menu = binary->addMenu(QStringLiteral("*.WAV, *.WMA, *.AVI(~XP)        (&M)"));
  AddMenuRows(menu,
              {
                  {"FileSelect ( BnryM0 Record )  (&F)  Shift+Ctrl+F", "MCIFlOpn", {}, [this] { chooseMedia(); }},
                  {"Pause( WAV , WMA , AVI )    (&P)  Shift+Ctrl+P", "MCIPs", {}, [&media] { media.MCIPs(); }},
                  {"Play( InnerMediaPlayer ) (&S)  Shift+Ctrl+S", "MCIStrt", {},
                   [this, &media] {
                     // Play opens the video window first when the last chosen file was an AVI.
                     if (media.LastFileKind == kAviKind) showVideo();
                     media.MCIStrt();
                   }},
                  {"Stop                                 (&E)  Shift+Ctrl+E", "MCIStp", {}, [&media] { media.MCIStp(); }},
              },
              runner());
}

// A media file chosen for the player; a sound or video that plays inside
// is also recorded into binary memory 0.
void PictureControl::chooseMedia() {
  Workbench& bench = host_.bench();
  Pictures& p = bench.pictures;
  Media& media = bench.media;
  StatusLabels& labels = bench.engine.labels;
  const QString path = host_.askOpenFile(p.state.PctrDir, kMediaFilter);
  // A cancelled dialog clears label 4 and leaves the current media and folder as they were.
  if (path.isEmpty()) return labels.set(Lbl4, QString());
  media.choose(path);
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  // The folder is remembered only when a slash comes after the first character, so a path such as
  // /a.wav leaves PctrDir unchanged.
  if (slash > 0) p.state.PctrDir = path.left(slash);
  labels.set(Lbl2, QString::number(QFileInfo(path).size()) + QStringLiteral("[B]"));
  labels.set(Lbl4, path);
  // A CDA file is still handed to the media player, but it replaces the size report and is not
  // recorded.
  if (media.LastFileKind == kCdaKind) return labels.set(Lbl2, QStringLiteral("Non Process FileType"));
  const int kind = media.LastFileKind;
  // Kinds that play inside, and the listed kinds, are loaded into memory 0; its name is set to the
  // bare file name.
  if (Media::playsInside(kind) || std::ranges::find(kRecordedMediaKinds, kind) != std::end(kRecordedMediaKinds)) {
    bench.binaries.BnryFOpnTr(0, path);
    bench.binaries.state.BnryMName[0] = QFileInfo(path).fileName();
  }
}

// The video of an AVI plays in a window of its own.
void PictureControl::showVideo() {
  // The video widget is created and attached to the media player once, on first need. Later calls
  // only show it again.
  if (!video_) {
    video_ = new QVideoWidget(host_.mainWindow());
    // Parented to the main window but shown as a separate top-level window; it starts at 640 by
    // 480.
    video_->setWindowFlag(Qt::Window);
    video_->setObjectName(QStringLiteral("MediaVideo"));
    video_->resize(640, 480);
    host_.bench().mediaPlayer.setVideoOutput(video_);
  }
  video_->show();
}

void PictureControl::openMemoryNumber(const QString& instruction, std::function<void(int)> show) {
  host_.prompt()->open(PromptMode{QStringLiteral("BnryMNo"), 750, instruction, instruction,
                                  [show](const QString&, double value) {
                                    // The show callback is copied into the handler. The prompt's
                                    // value goes through DisplayMemoryNumber, and a negative
                                    // result means nothing is shown.
                                    if (const int n = DisplayMemoryNumber(value); n >= 0) show(n);
                                  },
                                  nullptr},
                       QStringLiteral("0"));
}

void PictureControl::ClpBGrfRcTr(WhichBox box) {
  Workbench& bench = host_.bench();
  Pictures& p = bench.pictures;
  const QImage image = p.boxImage(box);
  // The added box is refused when no added file is recorded or its image is null; the main box is
  // copied as it is.
  if (box == WhichBox::Added && (p.state.AddPctrFile.isEmpty() || image.isNull()))
    return bench.engine.labels.set(Lbl2, QStringLiteral("None Picture File Data"));
  QClipboard* clipboard = QGuiApplication::clipboard();
  // The clipboard is cleared before the image is set, so no earlier formats remain beside it.
  clipboard->clear();
  clipboard->setImage(image);
  bench.engine.labels.set(Lbl2, box == WhichBox::Main ? QStringLiteral("PctrBx   Clipboard Copy")
                                                      : QStringLiteral("AddPctrBx   Clipboard Copy"));
}

void PictureControl::ClpBGrfShw(WhichBox box) {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  // A text on the clipboard, or no picture, does nothing.
  if (!data || data->hasText() || !data->hasImage()) return;
  const QImage image = qvariant_cast<QImage>(data->imageData());
  // An image that fails to convert is also ignored.
  if (image.isNull()) return;
  // The main box gets pasteMain, and the added box gets showImage.
  if (box == WhichBox::Main) host_.bench().pictures.pasteMain(image);
  else host_.bench().pictures.showImage(image);
}

bool PictureControl::key(const QKeyEvent* key) {
  const Qt::KeyboardModifiers mods = HeldModifiers(key);
  const int k = key->key();
  // Alt with an arrow moves a shown added picture.
  Pictures& p = host_.bench().pictures;
  // Alt with an arrow moves the added picture only when it is shown, one unit along one axis. Alt
  // with any other key falls through to the table.
  if (mods == Qt::AltModifier && p.addedShown()) {
    const int dx = k == Qt::Key_Left ? -1 : k == Qt::Key_Right ? 1 : 0;
    const int dy = k == Qt::Key_Up ? -1 : k == Qt::Key_Down ? 1 : 0;
    // This check lets Alt+F5, Alt+F8 and Alt+F9 reach the table rows below.
    if (dx != 0 || dy != 0) {
      host_.act([&] { p.moveBy(dx, dy); });
      return true;
    }
  }
  for (const PictureKey& row : kPictureKeys) {
    // The first row whose modifiers and key both match exactly triggers its menu entry.
    if (row.mods != mods || row.key != k) continue;
    host_.triggerAction(QString::fromLatin1(row.action));
    return true;
  }
  return false;
}

// Only the added box needs syncing here; its position and visibility come from the picture state.
void PictureControl::sync() { BxPctrV_->sync(); }

}  // namespace zepta
