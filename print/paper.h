#pragma once
// Paper sizes by the printer driver's codes, the two cycles the print window
// steps through, and Qt's page sizes of the codes (print/printercodes.h
// gives them to a printer).

#include "base/settings.h"

#include <QPageLayout>
#include <QPageSize>
#include <QString>

namespace zepta {

constexpr int kA4 = 9;
constexpr int kUserDefinedSize = 256;

struct Paper {
  QString name;
  double width = 0, height = 0;   // mm, portrait; 0 x 0 for a size the table cannot give
};

// The name and size of a paper code; user-defined and custom sizes come
// from the settings.
Paper PaperSz(int code, const Settings& s);

enum class PaperCycle { Standard, Other };
enum class Step { Forward, Backward };
// The code after `code` in a cycle; a code outside the cycle goes to the
// cycle's first code.
int NextPaperCode(int code, PaperCycle cycle, Step step);

// The driver codes of a job.
struct DriverCodes {
  int paper = kA4;        // PrntrPprSz
  double width = 210;     // paper size in mm, portrait
  double height = 297;
  int orientation = 1;    // PrDrc: 1 portrait, 2 landscape
  int duplex = 0;         // PrBth: 0 one-sided, 1 about the width, 2 about the height
  int quality = -3;       // PrntrQlty: -1 .. -4, or dots per inch
  int colour = 2;         // PrClM: 1 black and white, 2 colour
};

// Qt's page size of the codes: the table's size, or the codes' width and
// height for a size Qt does not name.
QPageSize PaperPageSize(const DriverCodes& codes);
// The code of a Qt page size; kUserDefinedSize for a size the table lacks.
int PaperCodeOf(const QPageSize& size);

// "Quality 3 " for the driver levels, "600[dpi]" for a resolution.
QString QualityCaption(int quality);

}  // namespace zepta
