/*
 * Registers three setting names with closures that hold references to the print job, the working
 * settings, the memories and the status labels, so all of these must outlive the registration. A
 * numeric value is rounded to the nearest integer before it reaches the font table, and both font
 * words take the current font from the working settings at the time of the call.
 */
#include "print/words.h"

#include "base/settings.h"
#include "print/job.h"

#include <cmath>

namespace zepta {

void RegisterPrintSettings(SettingNames& settings, PrintJob& printing, Settings& working, const Memories& memories,
                           StatusLabels& labels) {
  auto currentFont = [&working] { return PrintFont{working.TFnNm, working.TFClr, working.TFnSz, working.TFnOt}; };
  // The table's first row is M0.
  settings.addNumeric(QStringLiteral("PrFSE"), [&printing, &memories, currentFont](double x) {
    printing.fonts.PrFSE(std::nearbyint(x), memories.MMem[0], currentFont());
  });
  settings.addNumeric(QStringLiteral("PrFnt"), [&printing, &labels, currentFont](double x) {
    if (printing.fonts.PrFnt(std::nearbyint(x), currentFont())) labels.set(Lbl2, QStringLiteral("Font Set"));
    else labels.set(Lbl2, QStringLiteral(" #PrFSE, #PrFnt  Execute"));
  });
  settings.addText(QStringLiteral("PrOut"), [&working, &labels](const QString& value) {
    working.PrOut = value;
    labels.set(Lbl2, QStringLiteral("PrOut = ") + value);
  });
}

}  // namespace zepta
