#pragma once
// Paper sizes by the printer driver's codes, the two cycles the print window
// steps through, and the one table that turns the driver codes for paper,
// orientation, duplex, quality and colour into Qt's printer values.

#include "base/settings.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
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

// Sends the codes to a printer. Each returns the refusal (empty when every
// value was taken): a code the table does not know, or a value the printer
// did not keep.
// Every code but the paper size: colour mode, orientation, duplex, quality.
QString ApplyOtherCodes(QPrinter& printer, const DriverCodes& codes);
// The paper size only.
QString ApplyPaperCode(QPrinter& printer, const DriverCodes& codes);
// All of them, the paper size last.
QString ApplyDriverCodes(QPrinter& printer, const DriverCodes& codes);

// The codes a printer holds now (the "Driver Data" read).
DriverCodes ReadDriverCodes(const QPrinter& printer);

// "Quality 3 " for the driver levels, "600[dpi]" for a resolution.
QString QualityCaption(int quality);

}  // namespace zepta
