/*
 * Opens the printer module on the first call and hands back what its entry function returns.
 */
#include "print/printer.h"

#include "base/library.h"

namespace zepta {

Printers* LoadPrinters(QString* error) {
  static Module module(kPrinterModuleFile, kPrinterModuleEntry);
  const auto printers = module.entry<PrintersEntry>();
  if (!printers) {
    *error = module.error();
    return nullptr;
  }
  return printers();
}

}  // namespace zepta
