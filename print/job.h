#pragma once
// The print job: Start (or Preview) opens it and prints the first header;
// Text, Select 1 Line and Picture add content at the current position; Send
// End closes it; Cancel discards it. The printer page and the preview image
// are drawn by the same code, so that they cannot differ.

#include "base/settings.h"
#include "print/fonts.h"
#include "print/layout.h"
#include "print/pages.h"
#include "print/paper.h"
#include "print/printer.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

#include <functional>
#include <memory>

namespace zepta {

// PrntPrvwSw.
enum class JobState {
  Idle = 0,
  Open = 1,            // printer job open, nothing added yet
  Adding = 2,          // content is being added to the current page
  LaterPages = 3,      // a text run is past its first page: each page gets a header
  PreviewOpen = 10,
  PreviewText = 11,
  PreviewPicture = 12,
  PreviewDone = 13,    // the preview drawing is finished
};

bool IsPreview(JobState s);

// Where a picture comes from (the LPctrDt caption).
enum class PictureSource { PictureFile, PictureBox, AddedBox };
QString PictureSourceCaption(PictureSource source);
PictureSource NextPictureSource(PictureSource source);

// A picture as its box holds it; `loaded` false when the box has no file.
struct PictureData {
  QImage image;
  QString file;   // full name of the loaded file, empty without one
  bool loaded = false;
};

// What the job reads of the workbench at each step.
struct PrintInputs {
  QString text;                 // the calculation text, CR LF line ends
  QString selection;            // the selected part of it, empty without one
  int caret = 0;                // 0-based caret position in `text`
  QString textFileName;         // TextFileName
  std::function<PictureData(PictureSource)> picture;
};

// Two pages on one sheet (every-second-page printing): the paper turned,
// the pages side by side across its longer side, each scaled down to fit
// its half and centred in it.
struct SheetLayout {
  double width = 0, height = 0;   // the sheet as it lies, mm
  double scale = 1;               // of each page
  QPointF origins[2];             // each page's top-left corner on the sheet, mm
};
SheetLayout TwoPagesASheet(double pageWidth, double pageHeight);

// The surface a job draws on: a printer or the preview image, in mm from
// the paper's top-left corner.
class PageSurface {
 public:
  PageSurface(QPaintDevice& device, double widthMm);
  ~PageSurface();
  // Everything drawn from now on lands on a page whose top-left corner is
  // at `origin` (mm) on the device, at `scale`.
  void placePage(QPointF origin, double scale);
  bool active() const { return painter_.isActive(); }
  void setFont(const QFont& font);
  void setColour(uint32_t colorref);
  // Prints at (x, y), the top left of the text.
  void text(double x, double y, const QString& text);
  double textWidth(const QString& text) const;
  double lineHeight() const;
  void image(double x, double y, double w, double h, const QImage& image);
  QPainter& painter() { return painter_; }

  double currentY = 0;

 private:
  double toPixels(double mm) const { return mm * pixelsPerMm_; }
  QPainter painter_;
  double pixelsPerMm_;
};

class PrintJob {
 public:
  explicit PrintJob(Settings& working);
  ~PrintJob();
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  // The window's settings beyond the settings file.
  PrintBoxes boxes;
  int PrntrPprSz = kA4;
  int PrntrQlty = -3;
  PictureSource pictureSource = PictureSource::AddedBox;
  uint32_t PrvwBkClr = 0xFFFFFF;
  PrintFontTable fonts;
  // Where a job goes: empty for the default printer (or, without one, a
  // PDF file in the temporary folder); a path for that PDF file.
  QString pdfOverride;

  JobState state() const { return state_; }
  const Layout& layout() const { return layout_; }
  const QString& message() const { return message_; }
  // The file the last job wrote, or the printer it went to.
  const QString& destination() const { return destination_; }
  QString PrFName() const { return PrFName_; }
  int pagesPrinted() const { return pagesPrinted_; }

  // INIPrnt: the boxes and the driver fields from the settings, as when the
  // window loads and after the settings are loaded; any job is discarded.
  void INIPrnt();
  // The paper of PrntrPprSz, its size put into the size boxes.
  Paper PaperSz();
  // FNameTxtPctr with the text: PrTxt from the inputs, then the layout check.
  const Layout& PprSzTr(const PrintInputs& in);

  // The job's steps; each returns false when it was refused (message() says why).
  bool Start(const PrintInputs& in);
  bool Preview(const PrintInputs& in);
  bool Text();
  bool SelectLine(const PrintInputs& in);
  bool Picture(const PrintInputs& in);
  bool SendEnd();
  // Preview End: the print area of the finished preview, printed when
  // `print` (the user's Yes), else discarded.
  bool PreviewEnd(bool print);
  void Cancel();

  // The finished preview drawing (after Send End in a preview), and its
  // print area: the drawing inside the margins, what Preview End prints.
  const QImage& previewImage() const { return preview_; }
  QImage previewArea() const;
  // Called once per finished page of a text run (the benchmark and the
  // window's progress use it); the page is released after it.
  std::function<void(int pageNumber)> pageDone;

 private:
  void FNameTxtPctr(const PrintInputs& in, bool withText);
  bool prepare(const PrintInputs& in, bool preview);
  bool openPrinter();
  bool openPreview();
  void applyFont();
  void StPrnt();
  void EndPrnt();
  void headerLine(double y, int left, int middle, int right);
  bool newSheet();
  bool twoPagesASheet() const;
  void drawPage(const ComposedPage& page, const PageSetup& setup);
  bool TxtPrntTr();
  bool VrblFntLTxt(const PrintInputs& in);
  bool startY(const QString& box);
  bool refuse(const QString& text);
  void PrntEndTr();
  QString finishFile();
  QString sentMessage() const;

  Settings& s_;
  JobState state_ = JobState::Idle;
  Layout layout_;
  QString message_;
  QString PrTxt_;
  QString PrFName_, PrFNameTxBx_, PrFNamePcBx_, PrFNameAdPcBx_;
  int PrntPgNmbr_ = 1;
  bool footerOnSheet_ = false;
  int pageOnSheet_ = 0;   // 0 the sheet's first page, 1 its second
  int pagesPrinted_ = 0;
  QString destination_;
  QString partFile_;   // the PDF being written, renamed to the destination at the end
  std::unique_ptr<PrinterDevice> printer_;
  QImage preview_;
  std::unique_ptr<PageSurface> surface_;
};

}  // namespace zepta
