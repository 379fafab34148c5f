#pragma once
// The print window's boxes and the layout check that turns them, the
// paper and the text into rows per page and characters per row.

#include "base/settings.h"
#include "print/paper.h"

#include <QString>

namespace zepta {

// The texts of the print window's setting boxes.
struct PrintBoxes {
  QString TUSp, TDSp, TLSp, TRSp;   // margins, mm
  QString TUDf, TLDf;               // the printer's own offsets, mm
  QString TSDf, TEDf;               // front and rear interval, mm
  QString TPagS, TPagE;             // first and last page ("E" the end)
  QString TStPgNmbr;                // number of the first printed page
  QString TLNo;                     // line-number step
  QString TPSz1, TPSz2;             // paper height and width in portrait (swapped in landscape)
  QString TPctrX, TPctrY;           // start of a picture or a text from the margins; empty automatic
};

// The boxes as the window fills them from the settings and a paper.
PrintBoxes BoxesFromSettings(const Settings& s, const Paper& paper);

// Every figure of a layout check (mm and counts).
struct Layout {
  double PprSzX = 0, PprSzY = 0;     // paper after orientation
  double PrStDX = 0, PrStDY = 0;     // origin of the print area
  double PrntXEx = 0, PrntYEx = 0;   // print-area width and height
  double FntHght = 0, FntWdth = 0;   // row height, half-width character width
  int PageLineN = 0;                 // rows per page
  int LineChrN = 0;                  // half-width characters per row
  int LineChrN2Dv = 0;               // per column in two-column printing
  int PrPgNm1 = 1, PrPgNm2 = -1;     // first and last page; -1 the end
  int PrntPgNmbr = 1;                // number printed on the first page
  int PrLNo = 0;                     // line-number step
  qint64 lines = 0;                  // lines of the text
  qint64 TxtHght = 0;                // estimated rows
  qint64 PrPgNmAl = 0;               // estimated pages in one column
  qint64 estimate = 0;               // estimated pages as the window shows them
  bool failed = true;                // PprSzErSw
  QString message;                   // LMssgPr after the check
  QString pageEstimate;              // LblPgA
  QString summary;                   // LMssgPrCptn
};

// A box that is not a number stops a check with this message.
QString NotNumberMessage(const QString& box);

// PaperSet: reads the boxes into the settings (margins, corrections,
// intervals, orientation) and into the layout (paper, page range, start
// number, line step). False, with layout.message set, for a box that is not
// a number.
bool PaperSet(const PrintBoxes& boxes, Settings& s, Layout& layout);

// The font figures of a text box font of `points`: row height and
// half-width character width in mm.
double RowHeight(double points);
double CharWidth(double points);

// PprSzTr: the layout check. `text` is PrTxt (CR line ends), `points` the
// calculation text box's font size, `textName` the text's file name.
Layout PprSzTr(const PrintBoxes& boxes, Settings& s, const QString& text, double points, const QString& textName);

// Estimated rows of a text at `rowUnits` half-width characters per row.
qint64 EstimatedRows(const QString& text, int rowUnits);

}  // namespace zepta
