/*
 * Builds and runs the print window. Its setting boxes, clickable caption labels and buttons are
 * made from tables and found by object name in three maps. Each job button goes through step: step
 * reads the boxes into the job first, then shows the job's message, captions and button states.
 * noteJobChange calls the main window's previewStarted and previewEnded hooks when a preview
 * begins or ends. A label click cycles a value in bench_.working or in the job, and the keys
 * repeat those clicks. Activation places the window over the main window and rechecks the page
 * count; losing activation writes the boxes into the settings. Every child made by build is
 * filtered for hover hints, keys and focus moves.
 */
#include "shell/print/fprint.h"

#include "base/canvas.h"
#include "base/fault.h"
#include "base/numtext.h"
#include "print/printercodes.h"
#include "shell/workbench/workbench.h"

#include <QCloseEvent>
#include <QColorDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QScrollArea>

namespace zepta {

namespace {

// A setting box: its object name, and the caption of the label placed above it.
struct BoxRow {
  const char* name;
  const char* caption;
};
// The setting boxes in their grid order.
const BoxRow kBoxes[] = {
    {"TUSp", "Up [mm]"},          {"TDSp", "Down [mm]"},       {"TLSp", "Left [mm]"},     {"TRSp", "Right [mm]"},
    {"TUDf", "UpError"},          {"TLDf", "LeftError"},       {"TSDf", "RowHead"},       {"TEDf", "RowEnd"},
    {"TPagS", "Page"},            {"TPagE", "~"},              {"TStPgNmbr", "StartNo."}, {"TLNo", "RowNo."},
    {"TPSz1", ""},                {"TPSz2", ""},               {"TPctrX", "X [mm]"},      {"TPctrY", "Y [mm]"},
};

// A button's object name and caption; the & marks the Alt mnemonic of the caption.
struct ButtonRow {
  const char* name;
  const char* caption;
};
// Buttons are laid out four to a grid row, from row 20, in this order.
const ButtonRow kButtons[] = {
    {"BPrntSt", "Start (&S)"},        {"BPrntPrvw", "Preview (&V)"},   {"BPrntTxt", "Text (&T)"},
    {"BPrntPctr", "Picture (&P)"},    {"BLnPrnt", "Select 1 Line (&L)"}, {"BPrntEnd", "Send End (&Z)"},
    {"BPrvwEnd", "Preview End (&X)"}, {"BCncl", "Cancel"},             {"BEnd", "Exit (&E)"},
    {"BFPrDrvrSet", "Driver Data"},   {"BFPrDrvrSend", "Send to Driver"},
};

// The header (U) and footer (D) field labels, in their Shift+F1 ... F6 order.
const char* const kFieldLabels[] = {"LUL", "LUC", "LUR", "LDL", "LDC", "LDR"};
// The Settings field that each header or footer label cycles, index for index with kFieldLabels.
int Settings::*const kFieldCodes[] = {&Settings::PrPUL, &Settings::PrPUC, &Settings::PrPUR,
                                      &Settings::PrPDL, &Settings::PrPDC, &Settings::PrPDR};

// A focus move is a from box, a key and a to box. focusKey uses the first row that matches.
struct FocusMove {
  const char* from;
  int key;
  const char* to;
};
// Enter, Up and Down move between the boxes.
const FocusMove kFocusMoves[] = {
    {"TUSp", Qt::Key_Return, "TLSp"}, {"TUSp", Qt::Key_Up, "TLSp"},    {"TUSp", Qt::Key_Down, "TDSp"},
    {"TLSp", Qt::Key_Return, "TRSp"}, {"TLSp", Qt::Key_Up, "TRSp"},    {"TLSp", Qt::Key_Down, "TPctrX"},
    {"TRSp", Qt::Key_Return, "TDSp"}, {"TRSp", Qt::Key_Up, "TDSp"},    {"TRSp", Qt::Key_Down, "TPctrX"},
    {"TDSp", Qt::Key_Return, "TUSp"}, {"TDSp", Qt::Key_Up, "TUSp"},    {"TDSp", Qt::Key_Down, "TPctrX"},
    {"TPagS", Qt::Key_Return, "TPagE"}, {"TPagS", Qt::Key_Up, "TPagE"}, {"TPagS", Qt::Key_Down, "TPagE"},
    {"TPagE", Qt::Key_Return, "TStPgNmbr"}, {"TPagE", Qt::Key_Down, "TStPgNmbr"}, {"TPagE", Qt::Key_Up, "TPagS"},
    {"TStPgNmbr", Qt::Key_Return, "TLNo"}, {"TStPgNmbr", Qt::Key_Down, "TLNo"}, {"TStPgNmbr", Qt::Key_Up, "TPagE"},
    {"TLNo", Qt::Key_Return, "TPagS"}, {"TLNo", Qt::Key_Down, "TPagS"}, {"TLNo", Qt::Key_Up, "TStPgNmbr"},
    {"TPSz1", Qt::Key_Return, "TPSz2"}, {"TPSz1", Qt::Key_Up, "TPSz2"}, {"TPSz1", Qt::Key_Down, "TPSz2"},
    {"TPSz2", Qt::Key_Return, "TPSz1"}, {"TPSz2", Qt::Key_Up, "TPSz1"}, {"TPSz2", Qt::Key_Down, "TPSz1"},
    {"TUDf", Qt::Key_Return, "TLDf"}, {"TUDf", Qt::Key_Up, "TLDf"},    {"TUDf", Qt::Key_Down, "TLDf"},
    {"TLDf", Qt::Key_Return, "TUDf"}, {"TLDf", Qt::Key_Up, "TUDf"},    {"TLDf", Qt::Key_Down, "TUDf"},
    {"TSDf", Qt::Key_Return, "TEDf"}, {"TSDf", Qt::Key_Up, "TEDf"},    {"TSDf", Qt::Key_Down, "TEDf"},
    {"TEDf", Qt::Key_Return, "TSDf"}, {"TEDf", Qt::Key_Up, "TSDf"},    {"TEDf", Qt::Key_Down, "TSDf"},
    {"TPctrX", Qt::Key_Return, "TPctrY"}, {"TPctrX", Qt::Key_Up, "TPctrY"}, {"TPctrX", Qt::Key_Down, "TPctrY"},
    {"TPctrY", Qt::Key_Return, "TPctrX"}, {"TPctrY", Qt::Key_Up, "TPctrX"}, {"TPctrY", Qt::Key_Down, "TPctrX"},
};

// The key and info texts shown in the two hint labels when the mouse enters the control; an empty
// text clears its label.
struct Hint {
  const char* control;
  const char* key;
  const char* info;
};
// A control that is missing from this table leaves the last hint shown as it was.
const Hint kHints[] = {
    {"LUL", "Shift + F1", ""}, {"LUC", "Shift + F2", ""}, {"LUR", "Shift + F3", ""},
    {"LDL", "Shift + F4", ""}, {"LDC", "Shift + F5", ""}, {"LDR", "Shift + F6", ""},
    {"LPrPgDf", "Shift + F7", ""}, {"LPrDv", "Shift + F8", "2 Column Print = 1/2 CRLF ,  2Column Print."},
    {"LPrntDplx", "Ctrl + F5", "0 one side (1)   1 width rotate  (2)   2 height rotate (3)"},
    {"LPrntQuality", "Ctrl + F6", ""}, {"LPSz1", "Ctrl + X", ""}, {"LPSz2", "Ctrl + X", ""},
    {"LPSzName", "F4 , Ctrl+F4", "FormSet [A4 ~ B5]    LeftClick , RightClick"},
    {"LPSzNameOthr", "F3 , Ctrl+F3", "FormSet [Definition ~ Eenvelope]    LeftClick , RightClick"},
    {"LClrMd", "F9", ""}, {"LPctrPt", "F11", ""}, {"LPctrDt", "F12", ""},
    {"BFPrDrvrSet", "F5", " Send Driver after , DriverSoft Set  Effect , PrintWindow ReBoot"},
    {"BCncl", "Ctrl＋Shift", ""},
    {"LUDf", "", "Printer Proper   UpMargin Error [mm]"},
    {"LLDf", "", "Printer Proper   Left Margin Error [mm]"},
    {"LSDf", "", "RowHead Interval Ajust  [ 0 ~ Ｎ  mm ]  Ｎ < (FormSize - Margin)"},
    {"LEDf", "", "RowEnd Interval Ajust  [ -10 ~ Ｎ  mm ]  Ｎ < ( FormSize－Margin )"},
    {"LPctrX", "", " Picture  XPosition"},
    {"LPctrY", "", " Picture ，TextRow  YPosition ( No Input   Print Order )"},
    {"LLnNmbr", "", "  All Page Number   None Reflect for RowNo. Increase 0    None Print  RowNo.  "},
    {"LFntLn", "", "No Set = [ Font No Set  Ordinary 1 RowPrint ]1Page Designate Row  Change Font ProcessData Print. PrFSE, PrFnt  Execute , "},
    {"LINISet", "", "Current Set Number"}, {"LDrvrSzNm", "", "Set Number"},
    {"LPrvwBkClrSet", "", "Form Back Collar  for  Preview Print"},
    {"BPrntPctr", "", "Picture Data"},
    {"BPrntSt", "", "Start Click  , Text , Picture , EachRow , Send End "},
    {"BPrntPrvw", "", "Preview Click , EachButton   [ AddPctrBx   First Page Confirmation , Data   Record to BnryM0 ]"},
    {"BPrntTxt", "", "TextData"},
    {"BLnPrnt", "", "Select 1 Line by Cursor"},
    {"BPrntEnd", "", "Data Send to Printer    End｡"},
    {"BFPrDrvrSend", "F6  [ F7, F8 ]", "Printer None Registration or SetError      FormSize F8 , Other F7 "},
    {"LblPgA", "", "AllPageNumber Confirmation , Click Need "},
};

// The controls disabled while a job runs. Each name is looked up as a box, then as a button, then
// as a label. TPctrX and TPctrY are not in the list, so they stay enabled during a job.
const char* const kSettingControls[] = {"TUSp", "TDSp", "TLSp", "TRSp", "TUDf", "TLDf", "TSDf", "TEDf", "TPagS",
                                        "TPagE", "TStPgNmbr", "TLNo", "TPSz1", "TPSz2", "LPrDv", "LPrPgDf",
                                        "LPrntDplx", "LPrntQuality", "LClrMd", "LPSz1", "LPSzName", "LPSzNameOthr",
                                        "BFPrDrvrSet", "BFPrDrvrSend"};

// The trailing spaces are trimmed off where the caption is joined into the driver message.
QString duplexCaption(int code) { return QStringLiteral("Bothfaces %1  ").arg(code); }

// The print window's bottom stands this many status-label heights above the
// main window's bottom.
constexpr double kLabelsAboveBottom = 1.5;

}  // namespace

// The caption of a header or footer field code: 1 is file name, 2 page number, 3 date, and
// anything else None. clickField keeps the codes within 0 to 3.
QString LblSlct(int code) {
  switch (code) {
    case 1: return QStringLiteral("FileName");
    case 2: return QStringLiteral("PageNumber");
    case 3: return QStringLiteral("Date");
    default: return QStringLiteral("None");
  }
}

// The window is centred across the main frame. Its bottom stands 1.5 label heights above the main
// frame's bottom. Example: main y 100, height 600, own height 300, label height 20 gives y = 100 +
// 600 − 300 − 30 = 370.
QPoint PrintWindowPlace(const QRect& main, const QSize& own, int labelHeight) {
  return {main.x() + (main.width() - own.width()) / 2,
          main.y() + main.height() - own.height() - static_cast<int>(std::lround(kLabelsAboveBottom * labelHeight))};
}

void ClickLabel::mousePressEvent(QMouseEvent* event) {
  // The handler gets the button and the modifiers before the base class sees the event. A label
  // with no handler behaves as a plain QLabel.
  if (pressed) pressed(event->button(), event->modifiers());
  QLabel::mousePressEvent(event);
}

// A tool window with only a title and a close button. inputs_ is called at each step, so the job
// always reads the text as it is at that moment.
FPrnt::FPrnt(Workbench& bench, std::function<PrintInputs()> inputs, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      bench_(bench), job_(bench.printing), inputs_(std::move(inputs)) {
  setObjectName(QStringLiteral("FPrnt"));
  setWindowTitle(QStringLiteral("Print"));
  // build runs before INIPrnt, because INIPrnt writes boxes and captions into widgets that must
  // already exist.
  build();
  INIPrnt();
}

ClickLabel* FPrnt::addLabel(const char* name, const QString& caption) {
  auto* l = new ClickLabel(caption, this);
  l->setObjectName(QString::fromLatin1(name));
  // The label is registered under its object name. A second label with the same name would replace
  // the entry in the map.
  labels_[l->objectName()] = l;
  return l;
}

// These lookups use at(), so a name that is not in the map throws std::out_of_range.
QLineEdit* FPrnt::box(const char* name) const { return boxes_.at(QString::fromLatin1(name)); }
QPushButton* FPrnt::button(const char* name) const { return buttons_.at(QString::fromLatin1(name)); }
ClickLabel* FPrnt::label(const char* name) const { return labels_.at(QString::fromLatin1(name)); }

void FPrnt::build() {
  auto* grid = new QGridLayout(this);
  buildBoxes(grid);
  buildLabels(grid);
  buildButtons(grid);
  // The filter is installed after all three builders have run, so it covers every widget they
  // made. Widgets added later are not filtered.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

void FPrnt::buildBoxes(QGridLayout* grid) {
  int i = 0;
  for (const BoxRow& row : kBoxes) {
    const QString name = QString::fromLatin1(row.name);
    // The caption label of a box is named after it: TUDf's is LUDf.
    ClickLabel* caption = addLabel(("L" + name.mid(1)).toLatin1().constData(), QString::fromUtf8(row.caption));
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    boxes_[name] = edit;
    // Box i has its caption at grid row i/4*2 and the box itself one row below, in column i%4. For
    // example, TPagS (i = 8) has its caption on row 4 and its box on row 5, column 0. The sixteen
    // boxes fill rows 0 to 7.
    grid->addWidget(caption, i / 4 * 2, i % 4);
    grid->addWidget(edit, i / 4 * 2 + 1, i % 4);
    ++i;
  }
  // The texts of LPSz1 and LPSz2 come from syncCaptions (Height or Width); only their colours are
  // set here.
  label("LPSz1")->setStyleSheet(QStringLiteral("color: blue"));
  label("LPSz2")->setStyleSheet(QStringLiteral("color: darkblue"));
  // The row-number caption is made as LLNo and renamed to LLnNmbr, the name its hint row uses. It
  // stays in labels_ under both names, so either lookup finds it.
  label("LLNo")->setObjectName(QStringLiteral("LLnNmbr"));
  labels_[QStringLiteral("LLnNmbr")] = labels_.at(QStringLiteral("LLNo"));
}

void FPrnt::buildLabels(QGridLayout* grid) {
  const auto place = [&](ClickLabel* l, int row, int column, int span = 1) { grid->addWidget(l, row, column, 1, span); };
  // The labels start at row 8, just below the box rows.
  int row = 8;
  place(addLabel("LPrDv", {}), row, 0);
  place(addLabel("LPrPgDf", {}), row, 1);
  place(addLabel("LPrntDplx", {}), row, 2);
  place(addLabel("LPrntQuality", {}), row, 3);
  ++row;
  place(addLabel("LClrMd", {}), row, 0);
  place(addLabel("LPctrPt", {}), row, 1);
  place(addLabel("LPctrDt", {}), row, 2);
  place(addLabel("LFntLn", {}), row, 3);
  ++row;
  // Fields 0 to 2 go on this row and fields 3 to 5 on the next, in columns 0 to 2. For example,
  // LDC (f = 4) goes to the next row, column 1.
  for (int f = 0; f < 6; ++f) place(addLabel(kFieldLabels[f], {}), row + f / 3, f % 3);
  row += 2;
  place(addLabel("LPSzName", QStringLiteral("A4, A5, A6, B4, B5")), row, 0);
  place(addLabel("LPSzNameOthr", QStringLiteral("Definition, Postcard, Envelope")), row, 1);
  place(addLabel("LDrvrSzNm", {}), row, 2);
  place(addLabel("LINISet", QStringLiteral("Record to INIFile")), row, 3);
  ++row;
  place(addLabel("LPrvwBkClrSet", QStringLiteral("Back Collar")), row, 0);
  place(addLabel("LPcNm", {}), row, 1);
  place(addLabel("LblPgA", {}), row, 2, 2);
  ++row;
  place(addLabel("LMssgPr", {}), row, 0, 4);
  ++row;
  place(addLabel("LMvMssgKy", {}), row, 0);
  place(addLabel("LMvMssgInf", {}), row, 1, 3);
  // Messages, hints and names of any length take the width the window has
  // and never widen it.
  for (const char* name : {"LMssgPr", "LMvMssgKy", "LMvMssgInf", "LPcNm"})
    label(name)->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

  // 2 becomes 1 and anything else becomes 2. The page estimate is run again after the change.
  label("LPrDv")->pressed = [this](auto, auto) {
    bench_.working.PrnDv = bench_.working.PrnDv == 2 ? 1 : 2;
    syncCaptions();
    PprSzTr();
  };
  // 2 becomes 1 and anything else becomes 2, the same toggle as the column count.
  label("LPrPgDf")->pressed = [this](auto, auto) {
    bench_.working.PrPDf = bench_.working.PrPDf == 2 ? 1 : 2;
    syncCaptions();
  };
  label("LPrntDplx")->pressed = [this](auto, auto) {
    int& d = bench_.working.PrBth;
    // The cycle is 0→1, 1→2, 2→0; any other value becomes 1.
    d = d >= 0 && d <= 1 ? d + 1 : d == 2 ? 0 : 1;
    readBoxes();
    syncCaptions();
  };
  label("LPrntQuality")->pressed = [this](auto, auto) {
    // The cycle is −1→−2→−3→−4→−1; any value outside −4 to −1 becomes −1.
    job_.PrntrQlty = job_.PrntrQlty <= -1 && job_.PrntrQlty > -4 ? job_.PrntrQlty - 1 : -1;
    syncCaptions();
  };
  label("LClrMd")->pressed = [this](auto, auto) {
    // 1 becomes 2 and anything else becomes 1.
    bench_.working.PrClM = bench_.working.PrClM == 1 ? 2 : 1;
    readBoxes();
    syncCaptions();
  };
  label("LPctrPt")->pressed = [this](auto, auto) {
    // The cycle is 0→1→2→0.
    bench_.working.PrPcP = (bench_.working.PrPcP + 1) % 3;
    syncCaptions();
  };
  label("LPctrDt")->pressed = [this](auto, auto) {
    job_.pictureSource = NextPictureSource(job_.pictureSource);
    syncCaptions();
  };
  for (int f = 0; f < 6; ++f) label(kFieldLabels[f])->pressed = [this, f](auto, auto) { clickField(f); };
  label("LPSz1")->pressed = [this](auto, auto) { toggleOrientation(); };
  // A left click steps forward through the standard sizes and a right click steps backward. F4 and
  // Ctrl+F4 reach this handler too.
  label("LPSzName")->pressed = [this](Qt::MouseButton b, auto) {
    stepPaper(PaperCycle::Standard, b == Qt::RightButton ? Step::Backward : Step::Forward);
  };
  label("LPSzNameOthr")->pressed = [this](Qt::MouseButton b, auto) {
    stepPaper(PaperCycle::Other, b == Qt::RightButton ? Step::Backward : Step::Forward);
  };
  label("LINISet")->pressed = [this](auto, auto) {
    // The settings are recorded only when every box parses as a number and a recordSettings hook
    // is set.
    if (PaperSet() && recordSettings) recordSettings();
  };
  label("LFntLn")->pressed = [this](auto, auto) {
    const auto t = job_.fonts.toggle();
    label("LFntLn")->setText(t.caption);
    say(t.message);
  };
  label("LPrvwBkClrSet")->pressed = [this](auto, auto) {
    // The dialog opens on the current colour. A cancelled dialog returns an invalid colour, which
    // keeps the old one. The message then shows the new reference in upper-case hexadecimal.
    const QColor c = QColorDialog::getColor(ColorFromRef(job_.PrvwBkClr), this);
    if (!c.isValid()) return;
    job_.PrvwBkClr = RefFromColor(c);
    label("LPrvwBkClrSet")->setStyleSheet(QStringLiteral("background: %1").arg(c.name()));
    say(QString::number(job_.PrvwBkClr, 16).toUpper());
  };
  label("LblPgA")->pressed = [this](auto, auto) { PprSzTr(); };
  label("LMssgPr")->pressed = [this](Qt::MouseButton b, Qt::KeyboardModifiers mods) {
    // Only Alt with the left button opens the message in a box, so a message cut off by the
    // label's Ignored width can be read in full. An empty message shows a placeholder.
    if (b != Qt::LeftButton || !(mods & Qt::AltModifier)) return;
    const QString text = label("LMssgPr")->text();
    QMessageBox::information(this, QStringLiteral(" "), text.isEmpty() ? QStringLiteral("MessageColumn") : text);
  };
}

void FPrnt::buildButtons(QGridLayout* grid) {
  int i = 0;
  for (const ButtonRow& row : kButtons) {
    auto* b = new QPushButton(QString::fromLatin1(row.caption), this);
    b->setObjectName(QString::fromLatin1(row.name));
    buttons_[b->objectName()] = b;
    grid->addWidget(b, 20 + i / 4, i % 4);
    ++i;
  }
  const auto on = [this](const char* name, std::function<bool()> action) {
    // Every button wired through on runs its action inside step. The action's bool is not used by
    // step.
    connect(button(name), &QPushButton::clicked, this, [this, action] { step(action); });
  };
  on("BPrntSt", [this] { return job_.Start(inputs_()); });
  on("BPrntPrvw", [this] { return job_.Preview(inputs_()); });
  on("BPrntTxt", [this] { return job_.Text(); });
  on("BPrntPctr", [this] { return job_.Picture(inputs_()); });
  on("BLnPrnt", [this] { return job_.SelectLine(inputs_()); });
  on("BPrntEnd", [this] {
    // Whether a preview was running is read before SendEnd, because SendEnd changes the job state.
    // The page is shown only for a preview.
    const bool preview = IsPreview(job_.state());
    if (!job_.SendEnd()) return false;
    if (preview && showPreview) showPreview(job_.previewImage());
    return true;
  });
  on("BPrvwEnd", [this] {
    // The print area is handed over first. Then the askPrintPreview hook, or a Yes/No box when no
    // hook is set, decides whether the preview is also printed.
    if (showPrintArea) showPrintArea(job_.previewArea());
    say(QStringLiteral("AddPctrBx is Preview Data"));
    const bool print = askPrintPreview ? askPrintPreview()
                                       : QMessageBox::question(this, QStringLiteral(" "),
                                                               QStringLiteral("  Print(Yes),   No Print(No)\r\n\r\n")) ==
                                             QMessageBox::Yes;
    return job_.PreviewEnd(print);
  });
  on("BCncl", [this] {
    job_.Cancel();
    say(QStringLiteral("PrintData Clear"));
    return true;
  });
  // Exit closes the window, and closeEvent then cancels the job.
  connect(button("BEnd"), &QPushButton::clicked, this, &QWidget::close);
  on("BFPrDrvrSet", [this] {
    // The default printer's codes are read into the settings and the job, then shown and checked
    // against the page layout.
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // With no default printer the message is shown and the comma expression returns false.
    if (info.isNull()) return say(QStringLiteral("484Printer None Registration  ")), false;
    QPrinter printer(info);
    const DriverCodes codes = ReadDriverCodes(printer);
    bench_.working.PrClM = codes.colour;
    bench_.working.PrDrc = codes.orientation;
    bench_.working.PrBth = codes.duplex;
    job_.PrntrQlty = codes.quality;
    job_.PrntrPprSz = codes.paper;
    syncCaptions();
    PprSzTr();
    return true;
  });
  // Send to Driver does not go through step; sendToDriver reports on its own.
  connect(button("BFPrDrvrSend"), &QPushButton::clicked, this, [this] { sendToDriver(DriverPart::All); });
}

void FPrnt::INIPrnt() {
  const JobState before = job_.state();
  // A reset can end a preview. noteJobChange then lets the main window take its picture back.
  job_.INIPrnt();
  noteJobChange(before);
  writeBoxes();
  syncCaptions();
  syncButtons();
}

DriverCodes FPrnt::driverCodes() const {
  const Settings& s = bench_.working;
  // The paper's width and height are looked up from the paper code and the working settings.
  const Paper paper = zepta::PaperSz(job_.PrntrPprSz, s);
  DriverCodes codes;
  codes.paper = job_.PrntrPprSz;
  codes.width = paper.width;
  codes.height = paper.height;
  codes.orientation = s.PrDrc;
  codes.duplex = s.PrBth;
  codes.quality = job_.PrntrQlty;
  codes.colour = s.PrClM;
  return codes;
}

// The codes are tried on the default printer; the message line names what
// was taken, or the refusal. Not while a job holds the settings.
void FPrnt::sendToDriver(DriverPart part) {
  // The disabled button also serves as the job check: syncButtons disables it outside the idle
  // state, so F6 to F8 do nothing then.
  if (!button("BFPrDrvrSend")->isEnabled()) return;
  readBoxes();
  const DriverCodes codes = driverCodes();
  QPrinter probe;
  QStringList sent;
  // Paper sends only the paper code, Other sends everything but the paper, and All sends both. The
  // first refusal stops the send and is shown. The paper name is prepended so that it comes first
  // in the message.
  if (part != DriverPart::Paper) {
    if (const QString refused = ApplyOtherCodes(probe, codes); !refused.isEmpty()) return say(refused);
    sent << label("LClrMd")->text() << QStringLiteral("Direction %1").arg(codes.orientation)
         << duplexCaption(codes.duplex).trimmed() << QualityCaption(codes.quality).trimmed();
  }
  if (part != DriverPart::Other) {
    if (const QString refused = ApplyPaperCode(probe, codes); !refused.isEmpty()) return say(refused);
    sent.prepend(zepta::PaperSz(codes.paper, bench_.working).name);
  }
  say(QStringLiteral("[ ") + sent.join(QStringLiteral("  ")) + QStringLiteral(" ]"));
}

// The boxes into the settings, so that a settings record keeps them; false
// (with the message shown) for a box that is not a number.
bool FPrnt::PaperSet() {
  readBoxes();
  Layout read;
  // On failure, read.message names the box that is not a number.
  if (zepta::PaperSet(job_.boxes, bench_.working, read)) return true;
  say(read.message);
  return false;
}

// The window comes to the front: it follows a minimised main window away,
// checks a changed text, and stands over the main window's lower part.
void FPrnt::FPrnt_Activate() {
  const MainWindowView main = mainView ? mainView() : MainWindowView{};
  if (main.minimised) return hide();
  // A check in the middle of a job would change the text the job prints:
  // it waits for the job's end.
  if (textChanged_ && job_.state() == JobState::Idle) {
    textChanged_ = false;
    // The estimate runs only when the main window reports that the text is short enough. Otherwise
    // the label says the text is longer than one page, without counting pages.
    if (main.textFitsCheck) PprSzTr();
    else label("LblPgA")->setText(QStringLiteral("AllPage Number = [ ]    Text > 1Page"));
  }
  if (main.frame.isValid()) {
    QPoint at = PrintWindowPlace(main.frame, frameGeometry().size(), main.labelHeight);
    // Never above the screen's top, where the title bar could not be reached.
    if (const QScreen* s = screen()) at.setY(std::max(at.y(), s->availableGeometry().top()));
    move(at);
  }
  raise();
  QPushButton* previewEnd = button("BPrvwEnd");
  // Focus goes to Preview End only when a finished preview is waiting on it.
  if (previewEnd->isEnabled() && previewEnd->isVisible()) previewEnd->setFocus();
}

// The window loses the focus: it goes with a minimised main window, and
// outside a job the boxes reach the settings.
void FPrnt::leave() {
  // The main window's view is asked for again at each loss of focus.
  if (mainView && mainView().minimised) hide();
  if (job_.state() == JobState::Idle) {
    readBoxes();
    Layout read;
    // The outcome is not shown here. The message about a box that is not a number appears on a
    // Record to INIFile click.
    zepta::PaperSet(job_.boxes, bench_.working, read);
  }
}

// Ctrl+Alt+End: a running program stops, the job is discarded, and the
// stop is reported as a fault of this window's keys.
void FPrnt::stopByKey() {
  Engine& e = bench_.engine;
  // The program is stopped only when one is running. The job is cancelled in either case.
  if (!e.programIdle()) e.stopProgram();
  const JobState before = job_.state();
  job_.Cancel();
  noteJobChange(before);
  say(job_.message());
  syncButtons();
  e.StopKey(QStringLiteral("FPrnt_KeyDown"));
  if (mainChanged) mainChanged();
}

void FPrnt::writeBoxes() {
  for (const BoxRow& row : kBoxes) {
    const QString name = QString::fromLatin1(row.name);
    const PrintBoxes& b = job_.boxes;
    // Each box finds its PrintBoxes member by matching its name against kFields.
    const QString PrintBoxes::*field = nullptr;
    static const std::pair<const char*, const QString PrintBoxes::*> kFields[] = {
        {"TUSp", &PrintBoxes::TUSp}, {"TDSp", &PrintBoxes::TDSp}, {"TLSp", &PrintBoxes::TLSp},
        {"TRSp", &PrintBoxes::TRSp}, {"TUDf", &PrintBoxes::TUDf}, {"TLDf", &PrintBoxes::TLDf},
        {"TSDf", &PrintBoxes::TSDf}, {"TEDf", &PrintBoxes::TEDf}, {"TPagS", &PrintBoxes::TPagS},
        {"TPagE", &PrintBoxes::TPagE}, {"TStPgNmbr", &PrintBoxes::TStPgNmbr}, {"TLNo", &PrintBoxes::TLNo},
        {"TPSz1", &PrintBoxes::TPSz1}, {"TPSz2", &PrintBoxes::TPSz2}, {"TPctrX", &PrintBoxes::TPctrX},
        {"TPctrY", &PrintBoxes::TPctrY}};
    for (const auto& [n, f] : kFields)
      if (name == QLatin1String(n)) field = f;
    boxes_.at(name)->setText(b.*field);
  }
}

void FPrnt::readBoxes() {
  // Every box's text is copied into job_.boxes. This runs before each step, each estimate and each
  // write into the settings, so the job sees what is typed.
  PrintBoxes& b = job_.boxes;
  b.TUSp = box("TUSp")->text();
  b.TDSp = box("TDSp")->text();
  b.TLSp = box("TLSp")->text();
  b.TRSp = box("TRSp")->text();
  b.TUDf = box("TUDf")->text();
  b.TLDf = box("TLDf")->text();
  b.TSDf = box("TSDf")->text();
  b.TEDf = box("TEDf")->text();
  b.TPagS = box("TPagS")->text();
  b.TPagE = box("TPagE")->text();
  b.TStPgNmbr = box("TStPgNmbr")->text();
  b.TLNo = box("TLNo")->text();
  b.TPSz1 = box("TPSz1")->text();
  b.TPSz2 = box("TPSz2")->text();
  b.TPctrX = box("TPctrX")->text();
  b.TPctrY = box("TPctrY")->text();
}

void FPrnt::syncCaptions() {
  const Settings& s = bench_.working;
  label("LPrDv")->setText(s.PrnDv == 2 ? QStringLiteral("2 Column Print") : QStringLiteral("1 Column Print"));
  label("LPrPgDf")->setText(s.PrPDf == 2 ? QStringLiteral("Every 2 pages") : QStringLiteral("Every 1 page"));
  label("LPrntDplx")->setText(duplexCaption(s.PrBth));
  label("LPrntQuality")->setText(QualityCaption(job_.PrntrQlty));
  const bool mono = s.PrClM == 1;
  label("LClrMd")->setText(mono ? QStringLiteral("black and white") : QStringLiteral("Collar"));
  label("LClrMd")->setStyleSheet(mono ? QStringLiteral("color: black") : QStringLiteral("color: cyan"));
  static const char* const kPositions[] = {"Pctr Left", "Pctr Middle", "Pctr Right"};
  // The value is clamped, so a position below 0 shows as Left and one above 2 as Right.
  label("LPctrPt")->setText(QString::fromLatin1(kPositions[std::clamp(s.PrPcP, 0, 2)]));
  label("LPctrDt")->setText(PictureSourceCaption(job_.pictureSource));
  for (int f = 0; f < 6; ++f) label(kFieldLabels[f])->setText(LblSlct(s.*kFieldCodes[f]));
  // Orientation 2 swaps the captions, so the first size box reads Width and the second Height.
  const bool landscape = s.PrDrc == 2;
  label("LPSz1")->setText(landscape ? QStringLiteral("Width") : QStringLiteral("Height"));
  label("LPSz2")->setText(landscape ? QStringLiteral("Height") : QStringLiteral("Width"));
  const Paper paper = zepta::PaperSz(job_.PrntrPprSz, s);
  label("LDrvrSzNm")->setText(paper.name + QStringLiteral(" (") + QString::number(job_.PrntrPprSz) + QLatin1Char(')'));
  label("LFntLn")->setText(job_.fonts.caption());
  label("LPcNm")->setText(job_.PrFName());
}

// Before a job only Start, Preview, Cancel, Exit and the driver buttons
// work; during one the content buttons do and the settings rest.
void FPrnt::syncButtons() {
  const JobState st = job_.state();
  const bool idle = st == JobState::Idle;
  // Content can be added in any non-idle state except PreviewDone.
  const bool adding = !idle && st != JobState::PreviewDone;
  button("BPrntSt")->setEnabled(idle);
  button("BPrntPrvw")->setEnabled(idle);
  for (const char* b : {"BPrntTxt", "BPrntPctr", "BLnPrnt"}) button(b)->setEnabled(adding);
  button("BPrntEnd")->setEnabled(adding);
  button("BPrvwEnd")->setEnabled(st == JobState::PreviewDone);
  for (const char* name : kSettingControls) {
    // A name is tried as a box, then as a button, and otherwise as a label.
    QWidget* w = boxes_.count(QString::fromLatin1(name)) ? static_cast<QWidget*>(box(name))
                 : buttons_.count(QString::fromLatin1(name)) ? static_cast<QWidget*>(button(name))
                                                             : static_cast<QWidget*>(label(name));
    w->setEnabled(idle);
  }
}

// A preview borrows the added picture box: the main window keeps what the
// box held when a preview opens and gives it back when the preview is over.
void FPrnt::noteJobChange(JobState before) {
  const JobState after = job_.state();
  // The hooks fire only when the state crosses into or out of a preview. Steps inside a preview do
  // not keep the box's picture again.
  if (!IsPreview(before) && IsPreview(after) && previewStarted) previewStarted();
  if (IsPreview(before) && !IsPreview(after) && previewEnded) previewEnded();
}

void FPrnt::say(const QString& message) { label("LMssgPr")->setText(message); }

// One job step: the boxes are read first, the outcome shown after.
void FPrnt::step(const std::function<bool()>& action) {
  // The boxes are read before the action, so it sees what is typed in them.
  readBoxes();
  const JobState before = job_.state();
  action();
  noteJobChange(before);
  say(job_.message());
  syncCaptions();
  syncButtons();
  // While a job runs, focus moves to the Text button when that button is enabled.
  if (job_.state() != JobState::Idle && button("BPrntTxt")->isEnabled()) button("BPrntTxt")->setFocus();
}

void FPrnt::PprSzTr() {
  readBoxes();
  const Layout& L = job_.PprSzTr(inputs_());
  // The estimate label keeps its old text when the layout brings no estimate. The message is
  // always replaced.
  if (!L.pageEstimate.isEmpty()) label("LblPgA")->setText(L.pageEstimate);
  say(L.message);
  syncCaptions();
}

void FPrnt::stepPaper(PaperCycle cycle, Step direction) {
  job_.PrntrPprSz = NextPaperCode(job_.PrntrPprSz, cycle, direction);
  // PaperSz refreshes TPSz1 and TPSz2 in job_.boxes. They are copied into the boxes first;
  // otherwise the readBoxes inside PprSzTr would bring back the old sizes.
  job_.PaperSz();
  box("TPSz1")->setText(job_.boxes.TPSz1);
  box("TPSz2")->setText(job_.boxes.TPSz2);
  syncCaptions();
  PprSzTr();
}

void FPrnt::toggleOrientation() {
  // 2 becomes 1 and anything else becomes 2. The captions and the estimate follow the change.
  bench_.working.PrDrc = bench_.working.PrDrc == 2 ? 1 : 2;
  syncCaptions();
  PprSzTr();
}

void FPrnt::clickField(int index) {
  int& code = bench_.working.*kFieldCodes[index];
  // The cycle is 0→1→2→3→0; any value outside 0 to 3 becomes 0.
  code = code >= 0 && code < 3 ? code + 1 : 0;
  syncCaptions();
}

bool FPrnt::focusKey(QObject* watched, QKeyEvent* event) {
  // The keypad's Enter is treated as Return, so both move the focus.
  const int k = event->key() == Qt::Key_Enter ? Qt::Key_Return : event->key();
  for (const FocusMove& m : kFocusMoves) {
    if (watched->objectName() != QLatin1String(m.from) || k != m.key) continue;
    QLineEdit* to = box(m.to);
    if (to->isEnabled()) to->setFocus();
    // True is returned on the first matching row even when the target box is disabled, so the key
    // is still taken.
    return true;
  }
  return false;
}

// The window's keys; true when the key was taken.
bool FPrnt::key(QKeyEvent* event) {
  // Only Shift, Ctrl and Alt are compared; other modifiers such as keypad and Meta are masked out.
  const auto mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  const int k = event->key();
  const auto click = [this](const char* name, Qt::MouseButton b = Qt::LeftButton) {
    // A disabled label ignores its key, just as it gets no clicks.
    if (label(name)->isEnabled()) label(name)->pressed(b, Qt::NoModifier);
  };
  // Ctrl+Shift with any key at all clicks Cancel, since the key itself is not checked.
  if (mods == (Qt::ControlModifier | Qt::ShiftModifier)) return button("BCncl")->click(), true;
  if (mods == Qt::AltModifier && k == Qt::Key_F4) return close(), true;
  if (mods == (Qt::ControlModifier | Qt::AltModifier) && k == Qt::Key_End) return stopByKey(), true;
  // Shift+F1 to F6 map to kFieldLabels by offset; for example, Shift+F3 clicks LUR.
  if (mods == Qt::ShiftModifier && k >= Qt::Key_F1 && k <= Qt::Key_F6) return click(kFieldLabels[k - Qt::Key_F1]), true;
  if (mods == Qt::ShiftModifier && k == Qt::Key_F7) return click("LPrPgDf"), true;
  if (mods == Qt::ShiftModifier && k == Qt::Key_F8) return click("LPrDv"), true;
  if (mods == Qt::ControlModifier) {
    switch (k) {
      case Qt::Key_I:
        if (mainAction) mainAction(QStringLiteral("INIF"));
        return true;
      case Qt::Key_N:
        // The settings are read again: the boxes follow them.
        if (mainAction) mainAction(QStringLiteral("INIFNew"));
        INIPrnt();
        return true;
      case Qt::Key_X: return click("LPSz1"), true;
      case Qt::Key_F3: return click("LPSzNameOthr"), true;
      case Qt::Key_F4: return click("LPSzName"), true;
      case Qt::Key_F5: return click("LPrntDplx"), true;
      case Qt::Key_F6: return click("LPrntQuality"), true;
      case Qt::Key_F9:
        // Ctrl+F9 hides this window and asks the main window to minimise.
        hide();
        if (minimiseMain) minimiseMain();
        return true;
      default: return false;
    }
  }
  // Any other modifier combination is not taken and passes on.
  if (mods != Qt::NoModifier) return false;
  switch (k) {
    // F2 without modifiers hides the window; the job is not cancelled.
    case Qt::Key_F2: return hide(), true;
    case Qt::Key_F3: return click("LPSzNameOthr", Qt::RightButton), true;
    case Qt::Key_F4: return click("LPSzName", Qt::RightButton), true;
    case Qt::Key_F5: return button("BFPrDrvrSet")->click(), true;
    case Qt::Key_F6: return sendToDriver(DriverPart::All), true;
    case Qt::Key_F7: return sendToDriver(DriverPart::Other), true;
    case Qt::Key_F8: return sendToDriver(DriverPart::Paper), true;
    case Qt::Key_F9: return click("LClrMd"), true;
    case Qt::Key_F11: return click("LPctrPt"), true;
    case Qt::Key_F12: return click("LPctrDt"), true;
    default: return false;
  }
}

void FPrnt::hover(QObject* watched) {
  // The first hint row naming the control fills both hint labels.
  for (const Hint& h : kHints) {
    if (watched->objectName() != QLatin1String(h.control)) continue;
    label("LMvMssgKy")->setText(QString::fromUtf8(h.key));
    label("LMvMssgInf")->setText(QString::fromUtf8(h.info));
    return;
  }
}

bool FPrnt::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Enter) hover(watched);
  if (event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    // The window's keys are tried first. Focus moves are tried only for keys pressed with no
    // modifier.
    if (key(k)) return true;
    if (k->modifiers() == Qt::NoModifier && focusKey(watched, k)) return true;
  }
  return QWidget::eventFilter(watched, event);
}

void FPrnt::keyPressEvent(QKeyEvent* event) {
  // Keys that reach the window itself, rather than a child, use the same key table.
  if (!key(event)) QWidget::keyPressEvent(event);
}

void FPrnt::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::ActivationChange) return;
  // Becoming active runs FPrnt_Activate; any other activation change runs leave.
  if (isActiveWindow()) FPrnt_Activate();
  else leave();
}

void FPrnt::closeEvent(QCloseEvent* event) {
  const JobState before = job_.state();
  // Closing cancels the job. noteJobChange gives the added box back when a preview was open, and
  // the boxes are read so their values stay in the job.
  job_.Cancel();
  noteJobChange(before);
  readBoxes();
  syncButtons();
  QWidget::closeEvent(event);
}

}  // namespace zepta
