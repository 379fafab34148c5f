/*
 * Turns the DriverCodes fields into QPrinter settings through small code tables, each searched
 * linearly, and reads a printer's settings back into codes with the same tables. ApplyDriverCodes
 * runs ApplyOtherCodes first, stops at its first refusal and only then sets the paper. A refusal
 * is a text built from a field word and the offending code, and an empty text means every value
 * was taken.
 */
#include "print/printercodes.h"

namespace zepta {

namespace {

// Printer values of the small codes, one row each.
struct DuplexRow { int code; QPrinter::DuplexMode mode; };
const DuplexRow kDuplex[] = {
    {0, QPrinter::DuplexNone}, {1, QPrinter::DuplexLongSide}, {2, QPrinter::DuplexShortSide}};

struct OrientationRow { int code; QPageLayout::Orientation orientation; };
const OrientationRow kOrientations[] = {{1, QPageLayout::Portrait}, {2, QPageLayout::Landscape}};

struct ColourRow { int code; QPrinter::ColorMode mode; };
const ColourRow kColours[] = {{1, QPrinter::GrayScale}, {2, QPrinter::Color}};

// The driver's quality levels -1 (lowest) .. -4 (highest) as resolutions.
struct QualityRow { int code; int dpi; };
// A quality code outside this table is taken as dots per inch itself, so 600 and -3 end at the
// same resolution.
const QualityRow kQualities[] = {{-1, 150}, {-2, 300}, {-3, 600}, {-4, 1200}};

template <typename Row, size_t N>
const Row* findCode(const Row (&table)[N], int code) {
  for (const Row& row : table)
    if (row.code == code) return &row;
  return nullptr;
}

// For example, refusal("Quality", 0) gives "Quality 0  SetError  ".
QString refusal(const char* what, int code) {
  return QString::fromLatin1(what) + QStringLiteral(" ") + QString::number(code) + QStringLiteral("  SetError  ");
}

}  // namespace

QString ApplyOtherCodes(QPrinter& printer, const DriverCodes& codes) {
  const DuplexRow* duplex = findCode(kDuplex, codes.duplex);
  const OrientationRow* orientation = findCode(kOrientations, codes.orientation);
  const ColourRow* colour = findCode(kColours, codes.colour);
  // Every lookup is checked before any setter runs, so a bad duplex, orientation or colour code
  // leaves the printer untouched; the duplex code is reported first.
  if (!duplex) return refusal("Bothfaces", codes.duplex);
  if (!orientation) return refusal("Direction", codes.orientation);
  if (!colour) return refusal("ColorMode", codes.colour);
  const QualityRow* quality = findCode(kQualities, codes.quality);
  const int dpi = quality ? quality->dpi : codes.quality;
  // This catches a quality code that is neither a table level nor a positive resolution, such as
  // -5 or 0, still before the printer is changed.
  if (dpi <= 0) return refusal("Quality", codes.quality);
  printer.setPageOrientation(orientation->orientation);
  printer.setColorMode(colour->mode);
  printer.setDuplex(duplex->mode);
  printer.setResolution(dpi);
  // Duplex is checked for being kept only on a native printer, and when this refusal returns the
  // other settings are already applied.
  if (printer.outputFormat() == QPrinter::NativeFormat && printer.duplex() != duplex->mode)
    return refusal("Bothfaces", codes.duplex);
  return {};
}

QString ApplyPaperCode(QPrinter& printer, const DriverCodes& codes) {
  // Width and height are checked even for a named size, whose QPageSize does not use them.
  if (codes.width <= 0 || codes.height <= 0) return refusal("FormSize", codes.paper);
  if (!printer.setPageSize(PaperPageSize(codes))) return refusal("FormSize", codes.paper);
  // The workbench places everything itself, in mm from the paper's corner.
  printer.setFullPage(true);
  printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  return {};
}

QString ApplyDriverCodes(QPrinter& printer, const DriverCodes& codes) {
  if (QString refused = ApplyOtherCodes(printer, codes); !refused.isEmpty()) return refused;
  return ApplyPaperCode(printer, codes);
}

// Starts from the DriverCodes defaults, so a printer value that no table row matches keeps its
// default; an unlisted colour mode, for instance, stays 2.
DriverCodes ReadDriverCodes(const QPrinter& printer) {
  DriverCodes codes;
  for (const ColourRow& row : kColours)
    if (row.mode == printer.colorMode()) codes.colour = row.code;
  for (const OrientationRow& row : kOrientations)
    if (row.orientation == printer.pageLayout().orientation()) codes.orientation = row.code;
  for (const DuplexRow& row : kDuplex)
    if (row.mode == printer.duplex()) codes.duplex = row.code;
  // A resolution that has a table level reads back as that level, so 300 dpi becomes -2; any other
  // resolution stays as dots per inch.
  codes.quality = printer.resolution();
  for (const QualityRow& row : kQualities)
    if (row.dpi == printer.resolution()) codes.quality = row.code;
  const QPageSize size = printer.pageLayout().pageSize();
  codes.paper = PaperCodeOf(size);
  const QSizeF mm = size.size(QPageSize::Millimeter);
  codes.width = mm.width();
  codes.height = mm.height();
  return codes;
}

}  // namespace zepta
