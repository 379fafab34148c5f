/*
 * Reads the print window's setting boxes into the settings and a Layout, then turns the paper, the
 * margins, the font size and the text into rows per page, characters per row and an estimated page
 * count. PaperSet parses each box with boxNumber or boxInteger, writing margins, offsets and
 * intervals into Settings through kNumberBoxes, and the page range, start number, line step and
 * oriented paper size into the Layout. PprSzTr runs PaperSet, checks the range, paper and margins,
 * then derives the font figures and the estimate. Every stop returns the Layout with failed set
 * and its message; success clears failed and shows the summary.
 */
#include "print/layout.h"

#include "base/convert.h"
#include "base/numtext.h"

#include <cmath>
#include <optional>

namespace zepta {

namespace {

const QString kEnd = QStringLiteral("E");

// Rounds to `digits` decimals, ties to even as the layout figures always have.
double roundTo(double v, int digits) {
  // Ties go to even in the default rounding mode, e.g. roundTo(0.125, 2) scales to 12.5, which
  // rounds to 12, giving 0.12.
  const double scale = std::pow(10.0, digits);
  return std::nearbyint(v * scale) / scale;
}

std::optional<double> boxNumber(const QString& text) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  // Text that does not parse, and infinity or NaN, count as not a number.
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<int> boxInteger(const QString& text) {
  const auto v = boxNumber(text);
  if (!v) return std::nullopt;
  return ToInt<int>(std::nearbyint(*v));
}

// Ties a box to its settings field; `absolute` drops the sign, so margins and TSDf are kept as
// sizes while TUDf, TLDf and TEDf keep theirs.
struct NumberBox {
  const QString PrintBoxes::*box;
  const char* name;
  double Settings::*field;
  bool absolute;
};

const NumberBox kNumberBoxes[] = {
    {&PrintBoxes::TUSp, "TUSp", &Settings::PrUSp, true}, {&PrintBoxes::TDSp, "TDSp", &Settings::PrDSp, true},
    {&PrintBoxes::TRSp, "TRSp", &Settings::PrRSp, true}, {&PrintBoxes::TLSp, "TLSp", &Settings::PrLSp, true},
    {&PrintBoxes::TSDf, "TSDf", &Settings::PrSDf, true}, {&PrintBoxes::TUDf, "TUDf", &Settings::PrUDf, false},
    {&PrintBoxes::TLDf, "TLDf", &Settings::PrLDf, false}, {&PrintBoxes::TEDf, "TEDf", &Settings::PrEDf, false},
};

bool fail(Layout& layout, const QString& message) {
  layout.message = message;
  layout.failed = true;
  return false;
}

// The check as it stopped, with its message.
Layout stopped(Layout& layout, const QString& message) {
  fail(layout, message);
  return layout;
}

}  // namespace

QString NotNumberMessage(const QString& box) { return QStringLiteral("SetError  [ ") + box + QStringLiteral(" ]"); }

PrintBoxes BoxesFromSettings(const Settings& s, const Paper& paper) {
  PrintBoxes b;
  b.TUSp = ShortestText(s.PrUSp);
  b.TDSp = ShortestText(s.PrDSp);
  b.TLSp = ShortestText(s.PrLSp);
  b.TRSp = ShortestText(s.PrRSp);
  b.TUDf = ShortestText(s.PrUDf);
  b.TLDf = ShortestText(s.PrLDf);
  b.TSDf = ShortestText(s.PrSDf);
  b.TEDf = ShortestText(s.PrEDf);
  b.TLNo = QString::number(s.PrLNo);
  b.TPagE = s.PrEPg;
  b.TPagS = QStringLiteral("1");
  b.TStPgNmbr = QStringLiteral("1");
  b.TPSz1 = ShortestText(paper.height);
  b.TPSz2 = ShortestText(paper.width);
  return b;
}

bool PaperSet(const PrintBoxes& boxes, Settings& s, Layout& layout) {
  // The table's order decides which bad box is reported first; fields written before it keep their
  // new values.
  for (const NumberBox& n : kNumberBoxes) {
    const auto v = boxNumber(boxes.*n.box);
    if (!v) return fail(layout, NotNumberMessage(QString::fromLatin1(n.name)));
    s.*n.field = n.absolute ? std::fabs(*v) : *v;
  }
  s.PrEPg = boxes.TPagE.trimmed();
  const auto first = boxInteger(boxes.TPagS);
  if (!first) return fail(layout, NotNumberMessage(QStringLiteral("TPagS")));
  layout.PrPgNm1 = *first;
  // "E" in any case means "to the end" (-1); any other text must be an integer.
  if (s.PrEPg.compare(kEnd, Qt::CaseInsensitive) == 0) {
    layout.PrPgNm2 = -1;
  } else {
    const auto last = boxInteger(boxes.TPagE);
    if (!last) return fail(layout, NotNumberMessage(QStringLiteral("TPagE")));
    layout.PrPgNm2 = *last;
  }
  const auto start = boxInteger(boxes.TStPgNmbr);
  if (!start) return fail(layout, NotNumberMessage(QStringLiteral("TStPgNmbr")));
  layout.PrntPgNmbr = *start;
  const auto step = boxInteger(boxes.TLNo);
  // The minimum int is refused because std::abs of it cannot be represented.
  if (!step || *step == std::numeric_limits<int>::min()) return fail(layout, NotNumberMessage(QStringLiteral("TLNo")));
  s.PrLNo = layout.PrLNo = std::abs(*step);
  const auto size1 = boxNumber(boxes.TPSz1), size2 = boxNumber(boxes.TPSz2);
  if (!size1) return fail(layout, NotNumberMessage(QStringLiteral("TPSz1")));
  if (!size2) return fail(layout, NotNumberMessage(QStringLiteral("TPSz2")));
  // With boxes 297 and 210, PrDrc 2 gives X 297 and Y 210; any other PrDrc becomes 1, giving X 210
  // and Y 297.
  if (s.PrDrc == 2) {
    layout.PprSzX = std::fabs(*size1);
    layout.PprSzY = std::fabs(*size2);
  } else {
    s.PrDrc = 1;
    layout.PprSzY = std::fabs(*size1);
    layout.PprSzX = std::fabs(*size2);
  }
  // Any column mode other than 1 becomes 2.
  if (s.PrClM != 1) s.PrClM = 2;
  return true;
}

// At 10 points: 50 × 0.01 + 3.5 = 4.0 mm; CharWidth then gives 0.72 + 4 × √0.1 ≈ 1.98 mm.
double RowHeight(double points) { return 50 * (points / 100) * (points / 100) + 0.35 * points; }

double CharWidth(double points) { return 0.18 * RowHeight(points) + 4 * std::sqrt(points / 100); }

qint64 EstimatedRows(const QString& text, int rowUnits) {
  qint64 rows = 0;
  qsizetype from = 0;
  // Every character counts as two units, rounded up to whole rows, at least one row a line; with
  // 10 units, "abcdefg\rxy" gives 2 + 1 = 3 rows.
  const auto rowsOf = [rowUnits](qint64 units) { return std::max<qint64>(1, (units + rowUnits - 1) / rowUnits); };
  for (;;) {
    const qsizetype cr = text.indexOf(QLatin1Char('\r'), from);
    if (cr < 0) break;
    if (cr == from) {
      // A CR at the start of the rest counts as a line of one character and
      // takes the character after it along.
      rows += rowsOf(2);
      from = cr + 2;
    } else {
      rows += rowsOf(2 * static_cast<qint64>(cr - from));
      from = cr + 1;
    }
    if (from >= text.size()) break;
  }
  // The rest after the last CR counts as a line of its own length.
  return rows + (from < text.size() ? rowsOf(2 * static_cast<qint64>(text.size() - from)) : 1);
}

Layout PprSzTr(const PrintBoxes& boxes, Settings& s, const QString& text, double points, const QString& textName) {
  Layout L;
  if (!PaperSet(boxes, s, L)) return L;
  if (L.PrPgNm1 <= 0) return stopped(L, QStringLiteral("1 >1 "));
  if (L.PrPgNm2 != -1 && L.PrPgNm2 < L.PrPgNm1) return stopped(L, QStringLiteral("MostRear Page < MostFront Page"));
  if (L.PprSzX * L.PprSzY == 0) return stopped(L, QStringLiteral("FormSize"));
  // The print area starts after the margin plus the printer's offset on each side.
  L.PrStDY = s.PrUSp + s.PrUDf;
  L.PrStDX = s.PrLSp + s.PrLDf;
  L.PrntXEx = L.PprSzX - L.PrStDX - s.PrRSp;
  L.PrntYEx = L.PprSzY - L.PrStDY - s.PrDSp;
  if (L.PrntXEx <= 0 || L.PrntYEx <= 0) return stopped(L, QStringLiteral("MarginSet"));
  const double rowSpace = L.PrntYEx - s.PrSDf - s.PrEDf;
  if (rowSpace < 0) return stopped(L, QStringLiteral("None Space   Print Area"));
  if (text.isEmpty()) L.message = QStringLiteral("Text    None Character");

  L.FntHght = RowHeight(points);
  L.FntWdth = CharWidth(points);
  if (!(L.FntHght > 0) || !(L.FntWdth > 0)) return stopped(L, QStringLiteral("FontSize"));
  // Rounding to 3 decimals before the ceiling keeps a quotient just above a whole number from
  // gaining a row; 250 mm at 4 mm gives 62.5, so 63 + 2 = 65 rows.
  const auto rows = ToInt<int>(std::ceil(roundTo(rowSpace / L.FntHght, 3)) + 2);
  const auto chars = ToInt<int>(roundTo(L.PrntXEx / L.FntWdth, 2));
  if (!rows || !chars) return stopped(L, QStringLiteral("MarginSet"));
  L.PageLineN = std::max(1, *rows);
  // Five units are held back and the count made even: 90 becomes 85, then 84, and each column gets
  // 84 / 2 − 2 = 40.
  L.LineChrN = *chars - 5;
  if (L.LineChrN % 2 != 0) L.LineChrN -= 1;
  // A row must hold a character, and in two columns a column must.
  if (L.LineChrN < 2 || (s.PrnDv == 2 && L.LineChrN / 2 - 2 < 1)) return stopped(L, QStringLiteral("MarginSet"));
  L.LineChrN2Dv = L.LineChrN / 2 - 2;

  L.lines = text.count(QLatin1Char('\r')) + 1;
  // LineChrN is at least 2 here, so EstimatedRows never divides by zero.
  L.TxtHght = EstimatedRows(text, L.LineChrN);
  L.PrPgNmAl = (L.TxtHght + L.PageLineN - 1) / L.PageLineN;
  L.estimate = L.PrPgNmAl;
  if (s.PrnDv == 2) {
    const double d = (s.PrSDf + s.PrEDf) / L.FntHght;
    // Two columns fit about two pages' rows on one page: 10 pages at 65 rows with no intervals
    // give ⌈10 × 67 / 132⌉ = 6.
    L.estimate = static_cast<qint64>(
        std::ceil(static_cast<double>(L.PrPgNmAl) * (L.PageLineN + d + 2) / (2.0 * L.PageLineN + d + 2)));
  }
  L.pageEstimate = QStringLiteral("AllPageNumber ≒ ") + QString::number(L.estimate) + QStringLiteral(" [P]    ") +
                   QString::number(L.lines) + QStringLiteral(" Row  ( ") + QString::number(L.TxtHght) +
                   QStringLiteral(" )");
  if (L.estimate < L.PrPgNm1) return stopped(L, QStringLiteral("AllPageNumber < MostFront Page"));
  L.summary = QStringLiteral("1Page = ") + QString::number(L.PageLineN) + QStringLiteral(" Row     1Row = ") +
              QString::number(L.LineChrN) + QStringLiteral(" Character( HalfSize Character )        ") + textName;
  L.message = L.summary;
  L.failed = false;
  return L;
}

}  // namespace zepta
