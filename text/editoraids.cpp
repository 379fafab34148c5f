/*
 * Handles caret and row arithmetic for the calculation text box. Byte columns count a character as
 * two when its code in the system code page is above 0xFF, and ColumnCaret turns a column back
 * into a caret on the same row. RowStart finds a row's start in the whole text by counting CRs.
 * The cursor display string is built from these values. PageRows caches the first row number of
 * the shown page and recounts it only when the layout counter of CalcText changes.
 */
#include "text/editoraids.h"

#include "base/codepage.h"

#include <algorithm>
#include <cmath>

namespace zepta {

namespace {

constexpr int kRecordCount = 10;

int bytesOf(QChar c) { return AnsiCode(c.unicode()) > 0xFF ? 2 : 1; }

bool isLineBreak(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

// The start of the row that holds caret: after the previous LF, or 0.
qsizetype rowStartBefore(QStringView page, qsizetype caret) {
  const qsizetype lf = page.left(caret).lastIndexOf(QLatin1Char('\n'));
  return lf < 0 ? 0 : lf + 1;
}

}  // namespace

int ByteColumn(QStringView page, qsizetype caret) {
  caret = std::clamp<qsizetype>(caret, 0, page.size());
  const qsizetype start = rowStartBefore(page, caret);
  int bytes = 0;
  for (QChar c : page.mid(start, caret - start)) bytes += bytesOf(c);
  // The + 1 makes the column 1-based. A row "aあ" with the caret after both characters gives 1 + 2
  // + 1 = 4.
  return bytes + 1;
}

qsizetype ColumnCaret(QStringView page, qsizetype caret, int v) {
  caret = std::clamp<qsizetype>(caret, 0, page.size());
  v = std::max(v, 1);
  qsizetype at = rowStartBefore(page, caret);
  int bytes = 0;
  while (at < page.size() && !isLineBreak(page[at])) {
    bytes += bytesOf(page[at]);
    // For the row "aあb" and v = 2, the bytes reach 3 at "あ", so the caret lands before it (index
    // 1).
    if (bytes >= v) return at;
    ++at;
  }
  return at;
}

int RecordIndex(double InputDX) {
  if (InputDX > kRecordCount - 1) return 1;
  // Example: 2.5 gives 2 and 3.5 gives 4; 12 gives 1.
  return static_cast<int>(std::nearbyint(InputDX));   // the default rounding takes a half to the even neighbour
}

qsizetype RowStart(QStringView whole, double r) {
  if (whole.isEmpty() || !(r > 1)) return 0;
  // The row count is capped at the text length, so a huge r cannot run past the loop.
  const qsizetype rows = static_cast<qsizetype>(std::min<double>(r, static_cast<double>(whole.size())));
  qsizetype crs = 0, i = 0;
  for (; i < whole.size() && crs < rows - 1; ++i) {
    if (whole[i] != QLatin1Char('\r')) continue;
    ++crs;
    if (i + 1 < whole.size() && whole[i + 1] == QLatin1Char('\n')) ++i;
  }
  // For "x\r\ny" with r = 2, the CR LF is skipped and the result is 3, the position of "y".
  return crs == rows - 1 ? i : whole.size() - 1;
}

QString CursorDisplayText(qsizetype character, int row, int column, int pageNo, int pageCount, bool changed) {
  QString s = QStringLiteral("%1[Chrctr]  %2[Row]  %3[Column]  %4/%5[P]")
                  .arg(character)
                  .arg(row)
                  .arg(column)
                  .arg(pageNo > 0 ? pageNo : 1)
                  .arg(pageCount);
  if (changed) s += QStringLiteral("  Changed ");
  return s;
}

int PageRows::CrsrTxtStLnN(const CalcText& text) {
  if (layout_ != text.layouts) {
    layout_ = text.layouts;
    // Page 1 and unpaged text start at row 1. Later pages add the CR LF pairs in FrontText.
    first_ = text.PageNo < 2 ? 1 : 1 + static_cast<int>(text.FrontText.count(QStringLiteral("\r\n")));
  }
  return first_;
}

}  // namespace zepta
