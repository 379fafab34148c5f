// libzepta_printer.so: the printer module. Qt PrintSupport's QPrinter
// carries print jobs to the system's printer or into a PDF file.

#include "print/printer.h"
#include "print/printercodes.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace zepta {

namespace {

class QtPrinterDevice : public PrinterDevice {
 public:
  // HighResolution makes the printer paint at the printer's own resolution rather than the
  // screen's; ApplyOtherCodes then sets that resolution from the quality code.
  QtPrinterDevice() : printer_(QPrinter::HighResolution) {}
  QPrinter& printer() { return printer_; }
  QPaintDevice& device() override { return printer_; }
  bool newPage() override { return printer_.newPage(); }
  void abort() override { printer_.abort(); }

 private:
  QPrinter printer_;
};

class QtPrinters : public Printers {
 public:
  QString defaultPrinter() override {
    const QPrinterInfo system = QPrinterInfo::defaultPrinter();
    return system.isNull() ? QString() : system.printerName();
  }

  // The output target has to be set before the driver codes, because ApplyOtherCodes checks duplex
  // only when the output format is native. A refused request drops the new printer before any job
  // starts and returns null with *refusal filled; on success *refusal is empty and the document
  // name is set.
  std::unique_ptr<PrinterDevice> open(const PrinterRequest& request, QString* refusal) override {
    auto device = std::make_unique<QtPrinterDevice>();
    QPrinter& printer = device->printer();
    if (request.pdfFile.isEmpty()) {
      printer.setPrinterName(request.printerName);
    } else {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(request.pdfFile);
    }
    *refusal = ApplyDriverCodes(printer, request.codes);
    if (!refusal->isEmpty()) return nullptr;
    printer.setDocName(request.docName);
    return device;
  }
};

}  // namespace

}  // namespace zepta

// C linkage and default visibility let the loader find this function by the plain name
// kPrinterModuleEntry; every call returns the same function-local instance.
extern "C" __attribute__((visibility("default"))) zepta::Printers* ZeptaPrinters() {
  static zepta::QtPrinters printers;
  return &printers;
}
