#pragma once
// Comparing the calculation text with the data text row by row, breaking a
// text into rows of a fixed width, and moving a column of comma-separated
// rows.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>

namespace zepta {

// The rows of two texts compared step by step. Each step runs to the next
// pair of rows that differ, or to the end of the shorter text.
class RowComparison {
 public:
  enum class Start { Started, FirstEmpty, SecondEmpty };
  // Takes both texts; a last row without a line break is compared too.
  Start start(const QString& a, const QString& b);

  struct Step {
    bool differs = false;   // false: the comparison ended
    double row = 0;         // the differing row (1-based)
    QStringList lines;      // what the picture box prints, a line each
  };
  Step step();
  bool CmprsnSw = false;    // a differing row was shown; the next step goes on

 private:
  // The next row of text from pos: false when the text ends first.
  static bool nextRow(const QString& text, qsizetype& pos, QStringView* row);

  QString a_, b_;
  qsizetype pa_ = 0, pb_ = 0;
  double row_ = 1;
};

// The data row as the comparison prints it: "Tab", "Space" for one to three
// blanks, "None Character" when empty, the row itself otherwise.
QString ComparedRowForm(QStringView row);

// The text without its line breaks, cut into rows of width characters joined
// by CR LF. Nothing when width is below 1 or above the text's length.
std::optional<QString> BreakIntoRows(QStringView whole, qsizetype width);

// The two column numbers of "c,d": each the absolute value of the number,
// rounded to a whole number.
struct ColumnPair {
  int from = 0, to = 0;
};
ColumnPair ReadColumnPair(const QString& text);

// Moves field from of every comma-separated row to the place of field to.
// Rows without a comma stay; every row ends with CR LF afterwards. A row
// with too few fields stops the move: the text is not changed and overAt
// is the whole-text position of that row's end.
struct ColumnMove {
  bool ok = false;
  QString text;
  qsizetype overAt = 0;
};
ColumnMove MoveColumn(QStringView whole, int from, int to, const std::function<void()>& afterRow = {});

}  // namespace zepta
