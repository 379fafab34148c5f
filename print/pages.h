#pragma once
// The page builder: cuts the text to print into rows of half-width units
// and rows into pages, with the left-margin blanks, line numbers, one or two
// columns and the page range. Pages come one at a time, so that a long text
// is never held as pages all at once.

#include <QString>
#include <QStringList>

#include <optional>

namespace zepta {

struct PageSetup {
  int rowUnits = 84;        // PrntLnChrN: half-width units per row (or per column)
  int pageLines = 63;       // PageLineN: rows per page (per column)
  int marginBlanks = 8;     // PrLftSpChrNm
  int lineStep = 0;         // PrLNo: every lineStep-th row numbered; 0 none
  bool twoColumns = false;
  int firstPage = 1;        // PrPgNm1: pages before it are composed and discarded
  int lastPage = -1;        // PrPgNm2: -1 to the end
};

// Width of the number field in front of each row when numbering is on.
constexpr int kNumberField = 7;
// Blanks that part the two columns beyond the width a left row leaves.
constexpr int kColumnGap = 4;
// Width a tab counts in one column.
constexpr int kTabUnits = 5;

// Half-width units of one character: 2 for a wide one.
int CharUnits(char32_t c);

struct ComposedPage {
  int number = 0;            // PageNmbr
  QStringList rows;          // each row as printed: margin blanks, number field, text (and right column)
  // Where the right column starts in a row (in characters of the row), -1
  // for a one-column page; a row shorter than this has no right part.
  QList<qsizetype> rightStart;
  QString text() const;      // the rows joined by CR LF
};

class PageBuilder {
 public:
  PageBuilder(QString text, const PageSetup& setup);

  // The next page to print; nothing when the run is over.
  std::optional<ComposedPage> next();
  bool finished() const { return done_; }

 private:
  struct Row {
    QString text;
    int units = 0;
  };
  Row composeRow();
  QString prefix();
  ComposedPage composeOneColumn();
  ComposedPage composeTwoColumns();

  QString text_;
  PageSetup setup_;
  qsizetype at_ = 0;          // PrChrCnt: next character to examine, 0-based
  bool used_ = false;         // the whole text is composed
  bool done_ = false;
  int pageNumber_ = 1;        // PageNmbr
  int sinceNumber_ = 0;       // PrntLC0
  qint64 nextNumber_ = 0;     // PrntLC3
};

}  // namespace zepta
