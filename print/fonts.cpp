/*
 * Holds one font per printed line. PrFSE sizes the table, sets entry 0 to the current font and
 * turns the switch On; PrFnt overwrites one entry; forLine looks a line up and uses entry 0 for
 * any entry of colour 0. toggle changes the switch only after a PrFSE has set it.
 */
#include "print/fonts.h"

#include "base/convert.h"

#include <algorithm>
#include <cmath>

namespace zepta {

namespace {
// Rounds to nearest before clamping: heldTo(60000.4, 1, 50000) gives 50000, and heldTo(0.3, 1,
// 50000) gives 1.
int heldTo(double v, int lo, int hi) { return std::clamp(SaturatedInt<int>(std::nearbyint(v)), lo, hi); }
}  // namespace

void PrintFontTable::PrFSE(double size, double firstRow, const PrintFont& current) {
  lastRow_ = heldTo(size, 1, kMaxFontRows);
  firstRow_ = std::max(1, SaturatedInt<int>(firstRow));
  // One slot more than the rows, so that line n is entry n and entry 0 is the fallback; every
  // other entry starts with colour 0.
  entries_.assign(static_cast<size_t>(lastRow_) + 1, PrintFont{});
  entries_[0] = current;
  state_ = RowFonts::On;
}

bool PrintFontTable::PrFnt(double index, const PrintFont& current) {
  if (entries_.empty()) return false;
  entries_[static_cast<size_t>(heldTo(index, 0, lastRow_))] = current;
  return true;
}

const PrintFont* PrintFontTable::forLine(qint64 line) const {
  if (entries_.empty() || line < firstRow_ || line > lastRow_) return nullptr;
  const PrintFont& entry = entries_[static_cast<size_t>(line)];
  return entry.colour == 0 ? &entries_[0] : &entry;
}

QString PrintFontTable::caption() const {
  switch (state_) {
    case RowFonts::On: return QStringLiteral("Set ON");
    case RowFonts::Off: return QStringLiteral("Set OFF");
    case RowFonts::NotSet: break;
  }
  return QStringLiteral("No Set");
}

PrintFontTable::Toggle PrintFontTable::toggle() {
  switch (state_) {
    case RowFonts::NotSet: return {caption(), QStringLiteral("Font No Set")};
    case RowFonts::On:
      state_ = RowFonts::Off;
      return {caption(), QStringLiteral("Set OFF  [ Ordinary 1 RowPrint ]")};
    case RowFonts::Off:
      state_ = RowFonts::On;
      return {caption(), QStringLiteral("Set ON  [ Designate Row Font    Change Print ]")};
  }
  return {caption(), {}};
}

}  // namespace zepta
