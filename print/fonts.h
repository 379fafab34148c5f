#pragma once
// The print font table that a program fills with "#PrFSE" and "#PrFnt":
// one font per printed line of a per-row font print.

#include <QString>

#include <cstdint>
#include <vector>

namespace zepta {

// One entry: as the calculation text box's font is described.
struct PrintFont {
  QString name = QStringLiteral("0");
  uint32_t colour = 0;   // 0: the entry stands for entry 0
  double size = 0;
  int attributes = 0;    // bold, italic, underline, strikethrough digits
};

// The per-row font switch PrFntSw.
enum class RowFonts { NotSet = 0, On = 1, Off = 2 };

constexpr int kMaxFontRows = 50000;

class PrintFontTable {
 public:
  // "#PrFSE": a table of `size` rows (held to 1 .. 50000) from `firstRow`
  // (at least 1); every entry reset, entry 0 the current font; switch on.
  void PrFSE(double size, double firstRow, const PrintFont& current);
  // "#PrFnt": entry `index` (held to 0 .. the size) = the current font.
  // False before any PrFSE.
  bool PrFnt(double index, const PrintFont& current);

  // The font of 1-based line `line`, or null when the line is outside the
  // table's rows.
  const PrintFont* forLine(qint64 line) const;

  RowFonts state() const { return state_; }
  // A click on the switch label: the label's caption and the message.
  struct Toggle {
    QString caption, message;
  };
  Toggle toggle();
  QString caption() const;

 private:
  RowFonts state_ = RowFonts::NotSet;
  int firstRow_ = 1;
  int lastRow_ = 0;
  std::vector<PrintFont> entries_;
};

}  // namespace zepta
