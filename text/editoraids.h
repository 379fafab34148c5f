#pragma once
// The cursor position display of the calculation text box and the cursor
// records: character number, row and byte column of the caret.

#include "text/calctext.h"

#include <QString>
#include <QStringView>

#include <cstdint>

namespace zepta {

// The byte column of a caret (0-based index into the page text): the bytes
// in the system code page from the start of its row to the caret, plus 1.
// Double-byte characters count two.
int ByteColumn(QStringView page, qsizetype caret);

// The caret (0-based) for byte column v on the row that holds caret: before
// the character whose bytes reach v, or at the end of the row (before its
// line break) when the row is shorter.
qsizetype ColumnCaret(QStringView page, qsizetype caret, int v);

// The record index typed into the record prompt: above 9 counts as 1, others
// are rounded to the nearest whole number, a half to the even neighbour.
int RecordIndex(double InputDX);

// The whole-text position (0-based) where row r starts: after the (r - 1)-th
// CR and an LF right behind it; before the last character when the text
// ends first.
qsizetype RowStart(QStringView whole, double r);

// "1250[Chrctr]  31[Row]  7[Column]  1/3[P]" with "  Changed " after it
// when the text was changed.
QString CursorDisplayText(qsizetype character, int row, int column, int pageNo, int pageCount, bool changed);

// The carets of the last two text exchanges (whole-text positions, 1-based).
// Each exchange moves them on: the latest becomes the previous and the caret
// of the text going out becomes the latest. After two exchanges the previous
// one is where the caret stood in the text that is shown again.
struct ExchangeCarets {
  qsizetype previous = 1;   // CrsrTBxDTBx2, where Ctrl+A goes
  qsizetype latest = 1;
  void moveOn(qsizetype caret) {
    previous = latest;
    latest = caret;
  }
};

// The row number of the shown page's first row, counted once per layout:
// a refresh counts only the line breaks of the page before the caret.
class PageRows {
 public:
  int CrsrTxtStLnN(const CalcText& text);
  // The caret's row: the page's first row plus the line breaks (CR LF
  // pairs) of the page before the caret.
  int CrsrPtLine(const CalcText& text, qsizetype breaksBeforeCaret) {
    return CrsrTxtStLnN(text) + static_cast<int>(breaksBeforeCaret);
  }
  void invalidate() { layout_ = UINT64_MAX; }

 private:
  uint64_t layout_ = UINT64_MAX;
  int first_ = 1;
};

}  // namespace zepta
