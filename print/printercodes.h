#pragma once
// The one table that turns the driver codes for paper, orientation, duplex,
// quality and colour into Qt's printer values, and back. Only what drives a
// printer needs it: the printer module and the print window.

#include "print/paper.h"

#include <QPrinter>
#include <QString>

namespace zepta {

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

}  // namespace zepta
