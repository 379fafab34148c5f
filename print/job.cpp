/*
 * Runs one print or preview job over a PageSurface, a QPainter on the printer's device or on a
 * preview image that takes coordinates in millimetres. Start or Preview check the layout, open the
 * target, set the text font and draw the header. Text, SelectLine and Picture then add content at
 * the surface's currentY, and SendEnd draws the footer and ends the document. A PDF target is
 * written to a .part file and renamed when the document ends, while Cancel aborts, removes that
 * file and returns to Idle. A finished preview waits in PreviewDone until PreviewEnd prints its
 * print area or drops it.
 */
#include "print/job.h"

#include "base/canvas.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLocale>

#include <cmath>
#include <cstdio>
#include <utility>

namespace zepta {

namespace {

// The preview draws at the picture box's scale: 56.7 twips per mm, 15 twips per pixel.
constexpr double kTwipsPerMm = 56.7;
constexpr double kMmPerInch = 25.4;
constexpr uint32_t kBlack = 0;
// Setting values compared below: PrClM 1 prints black only, PrnDv 2 prints two columns, PrDrc
// takes the two orientations, and PrPDf 2 puts two pages on a sheet.
constexpr int kBlackAndWhite = 1;
constexpr int kTwoColumns = 2;
constexpr int kLandscape = 2;
constexpr int kPortrait = 1;
constexpr int kTwoPagesASheet = 2;   // PrPDf
constexpr qsizetype kShownLineChars = 50;

// The contents of a header or footer field.
enum FieldContent { kNone = 0, kFileName = 1, kPageNumber = 2, kDate = 3 };

QString baseName(const QString& path) {
  const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  return path.mid(slash + 1);
}

// A size of 0 or less becomes 1 point, since QFont ignores non-positive sizes; the four
// FontAttributes flags are read as bold, italic, underline and strike-out.
QFont fontOf(const QString& name, double points, int attributes) {
  QFont font(name);
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(points > 0 ? points : 1);
  const auto on = Settings::FontAttributes(attributes);
  font.setBold(on[0]);
  font.setItalic(on[1]);
  font.setUnderline(on[2]);
  font.setStrikeOut(on[3]);
  return font;
}

// The text a page shows where the text had a tab.
QString shown(QString row) { return row.replace(QLatin1Char('\t'), QString(kTabUnits, QLatin1Char(' '))); }

// The trimmed text must parse whole as a double and be finite, so a box with no number, infinity
// or NaN is rejected.
bool isNumber(const QString& box) {
  bool ok = false;
  const double v = box.trimmed().toDouble(&ok);
  return ok && std::isfinite(v);
}

}  // namespace

// Depends on the order of the JobState enumerators: every state declared from PreviewOpen on
// counts as a preview.
bool IsPreview(JobState s) { return s >= JobState::PreviewOpen; }

QString PictureSourceCaption(PictureSource source) {
  switch (source) {
    case PictureSource::PictureFile: return QStringLiteral("PctrBxFile");
    case PictureSource::PictureBox: return QStringLiteral("PctrBx");
    case PictureSource::AddedBox: break;
  }
  return QStringLiteral("AddPctrBx");
}

PictureSource NextPictureSource(PictureSource source) {
  switch (source) {
    case PictureSource::PictureFile: return PictureSource::PictureBox;
    case PictureSource::PictureBox: return PictureSource::AddedBox;
    case PictureSource::AddedBox: break;
  }
  return PictureSource::PictureFile;
}

// The sheet is the page turned a quarter, and each page is scaled to fit half of it and centred
// there. A4 portrait, 210 by 297 mm, gives a 297 by 210 sheet cut side by side into 148.5 by 210
// halves; the scale is min(148.5/210, 210/297) ≈ 0.707, the centring offset is about 0, and the
// second origin is (148.5, 0).
SheetLayout TwoPagesASheet(double pageWidth, double pageHeight) {
  SheetLayout sheet;
  sheet.width = pageHeight;
  sheet.height = pageWidth;
  const bool sideBySide = sheet.width >= sheet.height;
  const QSizeF half = sideBySide ? QSizeF(sheet.width / 2, sheet.height) : QSizeF(sheet.width, sheet.height / 2);
  sheet.scale = std::min(half.width() / pageWidth, half.height() / pageHeight);
  const QPointF centring((half.width() - pageWidth * sheet.scale) / 2, (half.height() - pageHeight * sheet.scale) / 2);
  sheet.origins[0] = centring;
  sheet.origins[1] = centring + (sideBySide ? QPointF(half.width(), 0) : QPointF(0, half.height()));
  return sheet;
}

// ---- the drawing surface

PageSurface::PageSurface(QPaintDevice& device, double widthMm)
    : painter_(&device), pixelsPerMm_(device.width() / widthMm) {
  painter_.setRenderHint(QPainter::Antialiasing);
  painter_.setRenderHint(QPainter::TextAntialiasing);
}

// SendEnd and PreviewEnd reset surface_ to end the document; ending the painter here is what
// finishes the printed output or the drawing on the preview image.
PageSurface::~PageSurface() {
  if (painter_.isActive()) painter_.end();
}

// QTransform scales a point before translating it, so origin is in sheet millimetres while later
// coordinates stay in page millimetres shrunk by scale; the transform holds until the next
// placePage.
void PageSurface::placePage(QPointF origin, double scale) {
  painter_.setWorldTransform(QTransform::fromTranslate(toPixels(origin.x()), toPixels(origin.y())).scale(scale, scale));
}

void PageSurface::setFont(const QFont& font) { painter_.setFont(font); }

void PageSurface::setColour(uint32_t colorref) { painter_.setPen(ColorFromRef(colorref)); }

// y is the top of the text line; the font's ascent, measured at the device's resolution, puts the
// baseline below it.
void PageSurface::text(double x, double y, const QString& text) {
  const QFontMetricsF fm(painter_.font(), painter_.device());
  painter_.drawText(QPointF(toPixels(x), toPixels(y) + fm.ascent()), text);
}

double PageSurface::textWidth(const QString& text) const {
  return QFontMetricsF(painter_.font(), painter_.device()).horizontalAdvance(text) / pixelsPerMm_;
}

double PageSurface::lineHeight() const { return QFontMetricsF(painter_.font(), painter_.device()).height() / pixelsPerMm_; }

void PageSurface::image(double x, double y, double w, double h, const QImage& image) {
  painter_.drawImage(QRectF(toPixels(x), toPixels(y), toPixels(w), toPixels(h)), image);
}

// ---- the job

PrintJob::PrintJob(Settings& working) : s_(working) { INIPrnt(); }

// Cancel runs first, so an open job is aborted before the defaults replace its paper and boxes;
// the new Layout also clears the failed flag.
void PrintJob::INIPrnt() {
  Cancel();
  PrntrPprSz = kA4;
  PrntrQlty = -3;
  PrvwBkClr = PaletteColor(15);
  pictureSource = PictureSource::AddedBox;
  boxes = BoxesFromSettings(s_, zepta::PaperSz(PrntrPprSz, s_));
  layout_ = Layout{};
}

PrintJob::~PrintJob() { Cancel(); }

Paper PrintJob::PaperSz() {
  const Paper paper = zepta::PaperSz(PrntrPprSz, s_);
  boxes.TPSz1 = QString::number(paper.height);
  boxes.TPSz2 = QString::number(paper.width);
  return paper;
}

// Sets the names the header and footer show; an empty in.picture leaves both picture names empty.
// With withText the print text is the selection if there is one, else the whole text, with CRLF
// turned into CR and every other LF dropped, so rows end at CR alone.
void PrintJob::FNameTxtPctr(const PrintInputs& in, bool withText) {
  PrFNameTxBx_ = baseName(in.textFileName);
  PictureData file = in.picture ? in.picture(PictureSource::PictureFile) : PictureData{};
  PictureData added = in.picture ? in.picture(PictureSource::AddedBox) : PictureData{};
  PrFNamePcBx_ = baseName(file.file);
  PrFNameAdPcBx_ = baseName(added.file);
  switch (pictureSource) {
    case PictureSource::PictureFile: PrFName_ = PrFNamePcBx_; break;
    case PictureSource::PictureBox:
      PrFName_ = file.file.isEmpty() ? QStringLiteral("[ PctrBx.BMP ]") : QStringLiteral("[ ") + PrFNamePcBx_ + QStringLiteral(" ]");
      break;
    case PictureSource::AddedBox: PrFName_ = PrFNameAdPcBx_; break;
  }
  if (!withText) return;
  PrTxt_ = in.selection.isEmpty() ? in.text : in.selection;
  PrTxt_.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
  PrTxt_.remove(QLatin1Char('\n'));
  if (s_.PrnDv == kTwoColumns) PrTxt_.replace(QLatin1Char('\t'), QStringLiteral("  "));
}

// Rebuilt from the boxes, settings and print text on every call; its message and failed flag then
// decide prepare.
const Layout& PrintJob::PprSzTr(const PrintInputs& in) {
  FNameTxtPctr(in, true);
  layout_ = zepta::PprSzTr(boxes, s_, PrTxt_, s_.TFnSz, PrFNameTxBx_);
  message_ = layout_.message;
  return layout_;
}

bool PrintJob::refuse(const QString& text) {
  message_ = text;
  return false;
}

bool PrintJob::openPrinter() {
  QString loadError;
  Printers* printers = LoadPrinters(&loadError);
  if (!printers) return refuse(QStringLiteral("Printer Error  ") + loadError);
  PrinterRequest request;
  // pdfOverride wins over PrOut. When both are empty and there is no default system printer, a PDF
  // in TmpDr named by the current local time to the second is used, so a job with no printer still
  // has a target.
  QString pdf = pdfOverride.isEmpty() ? s_.PrOut : pdfOverride;
  const QString system = printers->defaultPrinter();
  if (pdf.isEmpty() && system.isEmpty())
    pdf = QDir(s_.TmpDr).filePath(QStringLiteral("Print-") +
                                  QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
                                  QStringLiteral(".pdf"));
  if (pdf.isEmpty()) {
    request.printerName = system;
    destination_ = system;
  } else {
    const QFileInfo target(pdf);
    if (!target.absoluteDir().exists()) return refuse(QStringLiteral("Folder None  [ ") + target.absolutePath() + QStringLiteral(" ]"));
    destination_ = target.absoluteFilePath();
    // Written beside the target and renamed at the end, so that a
    // cancelled or failed job leaves no half-printed file under its name.
    partFile_ = target.absoluteDir().filePath(QStringLiteral(".") + target.fileName() + QStringLiteral(".part"));
    request.pdfFile = partFile_;
  }
  DriverCodes& codes = request.codes;
  codes.paper = PrntrPprSz;
  const Paper paper = zepta::PaperSz(PrntrPprSz, s_);
  // With PrDrc equal to kLandscape, the layout's width is sent as the paper height and its height
  // as the width.
  codes.width = s_.PrDrc == 2 ? layout_.PprSzY : layout_.PprSzX;
  codes.height = s_.PrDrc == 2 ? layout_.PprSzX : layout_.PprSzY;
  // The boxes may hold another size than the table's; the boxes win.
  if (paper.width != codes.width || paper.height != codes.height) codes.paper = kUserDefinedSize;
  codes.orientation = s_.PrDrc;
  // Two pages a sheet turn the paper: the pages stand side by side on it.
  if (twoPagesASheet()) codes.orientation = s_.PrDrc == kLandscape ? kPortrait : kLandscape;
  codes.duplex = s_.PrBth;
  codes.quality = PrntrQlty;
  codes.colour = s_.PrClM;
  request.docName = PrFNameTxBx_.isEmpty() ? QStringLiteral("ZEPTA") : PrFNameTxBx_;
  QString refusal;
  printer_ = printers->open(request, &refusal);
  if (!printer_) return refuse(refusal);
  const SheetLayout sheet = TwoPagesASheet(layout_.PprSzX, layout_.PprSzY);
  // With two pages a sheet the surface spans the whole sheet, whose width is the page height, and
  // placePage maps each page into its half.
  surface_ = std::make_unique<PageSurface>(printer_->device(), twoPagesASheet() ? sheet.width : layout_.PprSzX);
  if (!surface_->active()) {
    surface_.reset();
    return refuse(QStringLiteral("Printer Error  ") + destination_);
  }
  pageOnSheet_ = 0;
  if (twoPagesASheet()) surface_->placePage(sheet.origins[0], sheet.scale);
  return true;
}

bool PrintJob::openPreview() {
  // The preview is drawn at 56.7 / kTwipsPerPixel pixels per mm; at 15 twips a pixel that is 3.78,
  // so a 210 mm width gives lround(793.8) = 794 pixels.
  const QSize pixels(static_cast<int>(std::lround(layout_.PprSzX * kTwipsPerMm / kTwipsPerPixel)),
                     static_cast<int>(std::lround(layout_.PprSzY * kTwipsPerMm / kTwipsPerPixel)));
  preview_ = QImage(pixels.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  // The same scale as dots per metre, 3780 at 15 twips a pixel, gives the image about 96 dpi,
  // which its font metrics use to size text.
  const int dotsPerMeter = static_cast<int>(std::lround(1000 * kTwipsPerMm / kTwipsPerPixel));
  preview_.setDotsPerMeterX(dotsPerMeter);
  preview_.setDotsPerMeterY(dotsPerMeter);
  preview_.fill(ColorFromRef(PrvwBkClr));
  surface_ = std::make_unique<PageSurface>(preview_, layout_.PprSzX);
  return surface_->active();
}

void PrintJob::applyFont() {
  surface_->setFont(fontOf(s_.TFnNm, s_.TFnSz, s_.TFnOt));
  surface_->setColour(s_.PrClM == kBlackAndWhite ? kBlack : s_.TFClr);
}

// layout_.failed stays set after a failed check until PrntEndTr or INIPrnt clears it, so prepare
// keeps refusing until then. A target that fails to open drops printer_.
bool PrintJob::prepare(const PrintInputs& in, bool preview) {
  // Refused while the last layout check failed; the check runs again on
  // the text as it is now.
  if (layout_.failed) return refuse(preview ? QStringLiteral("SizeSet  Incorrect") : QStringLiteral("SizeSet Incorrect"));
  if (PprSzTr(in).failed) return false;
  if (!(preview ? openPreview() : openPrinter())) {
    printer_.reset();
    return false;
  }
  applyFont();
  PrntPgNmbr_ = layout_.PrntPgNmbr;
  pagesPrinted_ = 0;
  footerOnSheet_ = false;
  return true;
}

bool PrintJob::Start(const PrintInputs& in) {
  if (state_ != JobState::Idle) return false;
  if (!prepare(in, false)) return false;
  state_ = JobState::Open;
  StPrnt();
  message_ = QStringLiteral("Start");
  return true;
}

bool PrintJob::Preview(const PrintInputs& in) {
  if (state_ != JobState::Idle) return false;
  if (!prepare(in, true)) return false;
  state_ = JobState::PreviewText;
  StPrnt();
  message_ = QStringLiteral("Picture DataChange   F2Key");
  return true;
}

// Draws nothing when all three fields are kNone. The left field starts at the margin and the right
// field ends at PprSzX - PrRSp; the middle field is centred between them and rounded to 0.1 mm:
// with PrStDX 20, PprSzX 210, PrRSp 15 and a 30 mm text, x = 20 + (210 - 20 - 15 - 30) / 2 = 92.5.
void PrintJob::headerLine(double y, int left, int middle, int right) {
  if (left == kNone && middle == kNone && right == kNone) return;
  const auto item = [this](int code) -> QString {
    switch (code) {
      case kFileName: return PrFName_;
      case kPageNumber: return QString::number(PrntPgNmbr_);
      case kDate: return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
      default: return {};
    }
  };
  const auto tenth = [](double v) { return std::round(v * 10) / 10; };
  const Layout& L = layout_;
  const QString l = item(left), m = item(middle), r = item(right);
  surface_->text(L.PrStDX, y, l);
  surface_->text(tenth(L.PrStDX + (L.PprSzX - L.PrStDX - s_.PrRSp - surface_->textWidth(m)) / 2), y, m);
  surface_->text(tenth(L.PprSzX - s_.PrRSp - surface_->textWidth(r)), y, r);
}

void PrintJob::StPrnt() {
  if (!PrFNameTxBx_.isEmpty()) PrFName_ = PrFNameTxBx_;
  headerLine(layout_.PrStDY, s_.PrPUL, s_.PrPUC, s_.PrPUR);
  // Content starts one font height plus the PrSDf interval below the header.
  surface_->currentY = layout_.PrStDY + layout_.FntHght + s_.PrSDf;
}

void PrintJob::EndPrnt() {
  // The footer names the text file only when no picture file name is known, and sits one font
  // height plus PrDSp above the bottom edge.
  if (PrFNamePcBx_.isEmpty() && PrFNameAdPcBx_.isEmpty()) PrFName_ = PrFNameTxBx_;
  headerLine(layout_.PprSzY - s_.PrDSp - layout_.FntHght, s_.PrPDL, s_.PrPDC, s_.PrPDR);
  footerOnSheet_ = true;
}

bool PrintJob::twoPagesASheet() const { return s_.PrPDf == kTwoPagesASheet; }

// The next page of a text run: the second half of the sheet when two pages
// share one and the first is done, else a new sheet.
bool PrintJob::newSheet() {
  // A new page has no footer yet. With two pages a sheet, pageOnSheet_ alternates between 0 and 1
  // and a physical page starts only when it returns to 0: pages 1 and 2 share the first sheet and
  // page 3 starts the second.
  footerOnSheet_ = false;
  if (!twoPagesASheet()) return printer_->newPage();
  const SheetLayout sheet = TwoPagesASheet(layout_.PprSzX, layout_.PprSzY);
  pageOnSheet_ = 1 - pageOnSheet_;
  if (pageOnSheet_ == 0 && !printer_->newPage()) return false;
  surface_->placePage(sheet.origins[pageOnSheet_], sheet.scale);
  return true;
}

// A composed page: the margin blanks stand for the print area's left edge,
// and a right column starts where its number field and its rows' width put it.
void PrintJob::drawPage(const ComposedPage& page, const PageSetup& setup) {
  const Layout& L = layout_;
  // space is the print height left after the PrSDf and PrEDf intervals. With 240 mm and 60 page
  // lines the pitch is 4 mm even for a 5 mm font line, while a 3 mm font line keeps 3 mm.
  const double space = L.PrntYEx - s_.PrSDf - s_.PrEDf;
  // The rows of a page fill the space between the intervals, never spaced
  // wider than the font's own lines.
  const double pitch = std::min(surface_->lineHeight(), space / setup.pageLines);
  const int numberField = setup.lineStep ? kNumberField : 0;
  const double rightX = L.PrStDX + (numberField + setup.rowUnits + kColumnGap) * L.FntWdth;
  for (qsizetype i = 0; i < page.rows.size(); ++i) {
    const QString& row = page.rows[i];
    const qsizetype split = page.rightStart[i] < 0 ? row.size() : page.rightStart[i];
    surface_->text(L.PrStDX, surface_->currentY, shown(row.mid(setup.marginBlanks, split - setup.marginBlanks)));
    if (split < row.size()) surface_->text(rightX, surface_->currentY, shown(row.mid(split)));
    surface_->currentY += pitch;
  }
}

bool PrintJob::TxtPrntTr() {
  const Layout& L = layout_;
  PageSetup setup;
  // The margin in characters plus one, rounded to hundredths before the floor so that 7.9999
  // counts as 8: PrStDX 20 with FntWdth 2.5 gives 9, and 20 / 3 = 6.67 gives 7.
  setup.marginBlanks = static_cast<int>(std::floor(std::nearbyint(L.PrStDX / L.FntWdth * 100) / 100)) + 1;
  setup.twoColumns = s_.PrnDv == kTwoColumns;
  setup.rowUnits = (setup.twoColumns ? L.LineChrN2Dv : L.LineChrN) - (L.PrLNo != 0 ? kNumberField : 0);
  setup.pageLines = L.PageLineN;
  setup.lineStep = L.PrLNo;
  setup.firstPage = L.PrPgNm1;
  setup.lastPage = L.PrPgNm2;
  PageBuilder builder(PrTxt_, setup);
  while (auto page = builder.next()) {
    // The first page of a run goes on at the current page and currentY with no header, since
    // Adding only turns into LaterPages; every later page opens with a header.
    if (state_ == JobState::LaterPages) StPrnt();
    else if (state_ == JobState::Adding) state_ = JobState::LaterPages;
    drawPage(*page, setup);
    if (IsPreview(state_)) return true;   // a preview shows one page
    EndPrnt();
    ++pagesPrinted_;
    if (pageDone) pageDone(page->number);
    // Stopping before newSheet keeps an empty page from following the last one.
    if (builder.finished()) break;
    if (!newSheet()) return refuse(QStringLiteral("Printer Error  ") + destination_);
    // Raised after the new sheet, so the next header shows the next page number.
    ++PrntPgNmbr_;
  }
  return true;
}

// A start row given in TPctrY: true when the target's current y was moved
// there or the box is empty.
bool PrintJob::startY(const QString& box) {
  // An empty box leaves currentY where it is. A value counts from PrStDY with its sign dropped,
  // and one font line plus PrDSp must still fit below it.
  if (box.trimmed().isEmpty()) return true;
  if (!isNumber(box)) return refuse(NotNumberMessage(QStringLiteral("TPctrY")));
  const double y = layout_.PrStDY + std::fabs(box.trimmed().toDouble());
  if (layout_.PprSzY < y + layout_.FntHght + s_.PrDSp) return refuse(QStringLiteral("None Space   Print Area"));
  surface_->currentY = y;
  return true;
}

bool PrintJob::Text() {
  if (state_ == JobState::Idle || state_ == JobState::PreviewDone) return false;
  if (!startY(boxes.TPctrY)) return false;
  state_ = IsPreview(state_) ? JobState::PreviewText : JobState::Adding;
  if (!TxtPrntTr()) {
    // Cancel overwrites message_, so the failure is saved and put back afterwards.
    const QString failure = message_;
    Cancel();
    return refuse(failure);
  }
  message_ = QStringLiteral("TextData Send");
  return true;
}

bool PrintJob::SelectLine(const PrintInputs& in) {
  if (state_ == JobState::Idle || state_ == JobState::PreviewDone) return false;
  state_ = IsPreview(state_) ? JobState::PreviewText : JobState::Adding;
  if (fonts.state() == RowFonts::On) return VrblFntLTxt(in);
  // The line runs from the clamped caret to the next CR; with no CR after it the call fails and
  // message_ stays as it was.
  const qsizetype from = std::clamp<qsizetype>(in.caret, 0, in.text.size());
  const qsizetype cr = in.text.indexOf(QLatin1Char('\r'), from);
  if (cr < 0) return false;
  QString line = in.text.mid(from, cr - from);
  line.remove(QLatin1Char('\n'));
  message_ = line.left(kShownLineChars);
  if (!startY(boxes.TPctrY)) return false;
  if (surface_->currentY > layout_.PrntYEx) return refuse(QStringLiteral("None Space   Print Area"));
  surface_->text(layout_.PrStDX, surface_->currentY, shown(line));
  // One empty row follows the line.
  surface_->currentY += 2 * surface_->lineHeight();
  message_ = QStringLiteral("RowData Send");
  return true;
}

bool PrintJob::VrblFntLTxt(const PrintInputs& in) {
  // Rows are numbered from 1, one for each CR; a row with no CR after it is not drawn, and drawing
  // stops once currentY passes PrntYEx. A row whose table lookup is null keeps whichever font was
  // set last, and an empty row is drawn as one space.
  if (fonts.state() == RowFonts::NotSet) return refuse(QStringLiteral(" #PrFSE，#PrFnt  Execute"));
  QString text = in.text;
  text.remove(QLatin1Char('\n'));
  qsizetype from = 0;
  qint64 number = 0;
  for (qsizetype cr = text.indexOf(QLatin1Char('\r')); cr >= 0; cr = text.indexOf(QLatin1Char('\r'), from)) {
    if (surface_->currentY > layout_.PrntYEx) break;
    ++number;
    if (const PrintFont* f = fonts.forLine(number)) {
      surface_->setFont(fontOf(f->name, f->size, f->attributes));
      surface_->setColour(s_.PrClM == kBlackAndWhite ? kBlack : f->colour);
    }
    const QString line = text.mid(from, cr - from);
    surface_->text(layout_.PrStDX, surface_->currentY, line.isEmpty() ? QStringLiteral(" ") : shown(line));
    surface_->currentY += surface_->lineHeight();
    from = cr + 1;
  }
  // The text box's own font is left as it was; the next content prints in it.
  applyFont();
  message_ = QStringLiteral("Font ChangeData Send");
  return true;
}

bool PrintJob::Picture(const PrintInputs& in) {
  if (state_ == JobState::Idle || state_ == JobState::PreviewDone) return false;
  FNameTxtPctr(in, false);
  const PictureData data = in.picture ? in.picture(pictureSource) : PictureData{};
  if (pictureSource == PictureSource::PictureFile && !data.loaded) return refuse(QStringLiteral("None  PctrBxFile Data"));
  if (pictureSource == PictureSource::AddedBox && !data.loaded) return refuse(QStringLiteral("None  AddPctrBx Data"));
  if (data.image.isNull()) return refuse(QStringLiteral("None  PctrBx Data"));
  const Layout& L = layout_;
  // Size in mm from pixels and dots per metre: 800 pixels at 3780 dots per metre is 800 × 1000 /
  // 3780 ≈ 211.6 mm.
  const double w = data.image.width() * 1000.0 / data.image.dotsPerMeterX();
  const double h = data.image.height() * 1000.0 / data.image.dotsPerMeterY();
  // These first checks put the picture at the margins' corner; the chosen x and y are checked
  // again below.
  if (L.PrStDX + w + s_.PrRSp > L.PprSzX) return refuse(QStringLiteral("Right Area  Over"));
  if (L.PrStDY + h + s_.PrDSp > L.PprSzY) return refuse(QStringLiteral("Down Area Over"));
  double x = L.PrStDX;
  // A TPctrX value is an offset from the left margin with its sign dropped. With the box empty,
  // PrPcP 1 centres the picture between the margins, PrPcP 2 sets it against the right margin, and
  // any other value leaves it at the left margin.
  if (!boxes.TPctrX.trimmed().isEmpty()) {
    if (!isNumber(boxes.TPctrX)) return refuse(NotNumberMessage(QStringLiteral("TPctrX")));
    x = L.PrStDX + std::fabs(boxes.TPctrX.trimmed().toDouble());
  } else if (s_.PrPcP == 1) {
    x = L.PrStDX + (L.PprSzX - L.PrStDX - s_.PrRSp - w) / 2;
  } else if (s_.PrPcP == 2) {
    x = L.PprSzX - s_.PrRSp - w;
  }
  if (x + w + s_.PrRSp > L.PprSzX) return refuse(QStringLiteral("Right Area  Over"));
  double y = surface_->currentY;
  if (!boxes.TPctrY.trimmed().isEmpty()) {
    if (!isNumber(boxes.TPctrY)) return refuse(NotNumberMessage(QStringLiteral("TPctrY")));
    y = L.PrStDY + std::fabs(boxes.TPctrY.trimmed().toDouble());
  }
  if (y + h + s_.PrDSp > L.PprSzY) return refuse(QStringLiteral("None Space"));
  state_ = IsPreview(state_) ? JobState::PreviewPicture : JobState::Adding;
  surface_->image(x, y, w, h, data.image);
  surface_->currentY = y + L.FntHght + h;
  message_ = QStringLiteral("Picture Data Send");
  return true;
}

// The end of a printed job names where it went: the PDF file, or the printer.
QString PrintJob::sentMessage() const {
  const QString sent = QStringLiteral("Send End");
  return destination_.isEmpty() ? sent : sent + QStringLiteral("  ") + destination_;
}

// Renames the finished PDF to its name; empty on success, else the message.
QString PrintJob::finishFile() {
  if (partFile_.isEmpty()) return {};
  // partFile_ is cleared first, so a later Cancel does not try to remove the file again.
  const QString part = std::exchange(partFile_, QString());
  if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(destination_).constData()) != 0) {
    QFile::remove(part);
    return QStringLiteral("Printer Error  ") + destination_;
  }
  return {};
}

bool PrintJob::SendEnd() {
  if (state_ == JobState::Idle || state_ == JobState::PreviewDone) return false;
  if (!footerOnSheet_) EndPrnt();
  if (IsPreview(state_)) {
    // Ending the painter keeps the preview image as drawn, and the job stays open in PreviewDone.
    surface_.reset();
    state_ = JobState::PreviewDone;
    message_ = QStringLiteral("Picture Movement   F2 Key, Alt +  [ Lft Dwn Up Rght ] .") +
               QStringLiteral("    MovementQuantity Set [ 1 ~ 100 Pixel ]");
    return true;
  }
  surface_.reset();   // ends the document
  // The rename comes after the document has ended, so the PDF appears under its name only when it
  // is complete.
  const QString failure = finishFile();
  printer_.reset();
  PrntEndTr();
  if (!failure.isEmpty()) return refuse(failure);
  message_ = sentMessage();
  return true;
}

QImage PrintJob::previewArea() const {
  // Outside PreviewDone the result is a null image; otherwise it is the area inside the margins,
  // at the preview's pixels per millimetre.
  if (state_ != JobState::PreviewDone) return {};
  const Layout& L = layout_;
  const double w = L.PprSzX - L.PrStDX - s_.PrRSp, h = L.PprSzY - L.PrStDY - s_.PrDSp;
  const double pixelsPerMm = kTwipsPerMm / kTwipsPerPixel;
  return preview_.copy(QRectF(L.PrStDX * pixelsPerMm, L.PrStDY * pixelsPerMm, w * pixelsPerMm, h * pixelsPerMm).toRect());
}

bool PrintJob::PreviewEnd(bool print) {
  if (state_ != JobState::PreviewDone) return false;
  if (!print) {
    Cancel();
    return true;
  }
  const Layout& L = layout_;
  const double w = L.PprSzX - L.PrStDX - s_.PrRSp, h = L.PprSzY - L.PrStDY - s_.PrDSp;
  const QImage area = previewArea();
  if (!openPrinter()) {
    const QString failure = message_;
    Cancel();
    return refuse(failure);
  }
  // The saved print area is drawn at the margins, with their sign dropped, and stretched to w by h
  // mm.
  surface_->image(std::fabs(L.PrStDX), std::fabs(L.PrStDY), w, h, area);
  surface_.reset();   // ends the document
  const QString failure = finishFile();
  printer_.reset();
  PrntEndTr();
  if (!failure.isEmpty()) return refuse(failure);
  message_ = sentMessage();
  return true;
}

void PrintJob::Cancel() {
  if (state_ == JobState::Idle) return;
  // Aborts only when a document was opened, that is, when both printer and surface exist.
  if (printer_ && surface_) printer_->abort();
  surface_.reset();
  printer_.reset();
  if (!partFile_.isEmpty()) QFile::remove(std::exchange(partFile_, QString()));
  PrntEndTr();
  message_ = QStringLiteral("PrintData Clear");
}

void PrintJob::PrntEndTr() {
  state_ = JobState::Idle;
  // Clearing the failed flag lets the next prepare run the layout check again.
  layout_.failed = false;
}

}  // namespace zepta
