#pragma once
// Where a print job goes: the system's printer or a PDF file. The printer
// module (libzepta_printer.so, Qt PrintSupport) makes the printers; it is
// loaded when a job first opens a printer, so that a workbench that never
// prints never loads Qt PrintSupport and the widgets under it.

#include "print/paper.h"

#include <QString>

#include <memory>

class QPaintDevice;

namespace zepta {

// What a job asks of its printer.
struct PrinterRequest {
  QString printerName;   // the system printer; used when pdfFile is empty
  QString pdfFile;       // a PDF file to write instead
  DriverCodes codes;
  QString docName;       // the job's name in the printer's queue
};

// An open printer: what the job paints on, page by page.
class PrinterDevice {
 public:
  virtual ~PrinterDevice() = default;
  virtual QPaintDevice& device() = 0;
  virtual bool newPage() = 0;
  // Discards the job (before the painting ends).
  virtual void abort() = 0;
};

class Printers {
 public:
  virtual ~Printers() = default;
  // The system's default printer; empty when there is none.
  virtual QString defaultPrinter() = 0;
  // A printer set up as asked; null, with the refusal, when the driver
  // codes are not taken.
  virtual std::unique_ptr<PrinterDevice> open(const PrinterRequest& request, QString* refusal) = 0;
};

// The printers of the module; null when it does not load, *error then says why.
Printers* LoadPrinters(QString* error);

// The module's entry: its printers, which live as long as the process.
using PrintersEntry = Printers* (*)();
constexpr const char* kPrinterModuleFile = "libzepta_printer.so";
constexpr const char* kPrinterModuleEntry = "ZeptaPrinters";

}  // namespace zepta
