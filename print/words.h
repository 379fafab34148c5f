#pragma once
// The print settings a program changes with "#": "#PrFSE" and "#PrFnt" fill
// the print font table from the calculation text box's current font,
// "#PrOut" names the PDF file every print job goes to.

#include "engine/controlwords.h"
#include "engine/state.h"

namespace zepta {

class PrintJob;
struct Settings;

void RegisterPrintSettings(SettingNames& settings, PrintJob& printing, Settings& working, const Memories& memories,
                           StatusLabels& labels);

}  // namespace zepta
