#pragma once
// The calculation text box shows one page of the whole text; the text
// before and after the page is kept beside it. Pages end at line ends near
// their nominal boundaries, so that a line is not split between two pages.

#include "base/settings.h"

#include <QString>

#include <cstdint>

namespace zepta {

class CalcText {
 public:
  explicit CalcText(const Settings& settings) : settings_(settings) {}

  QString WholeText;
  QString FrontText;
  QString RearText;
  QString page;            // what the box shows
  int PageNo = -1;         // -1 empty, 0 not paged, 1 ... PageCount
  int PageCount = 1;
  int FrontShift = 0;
  int RearShift = 0;
  uint64_t layouts = 0;    // counts the layouts, so that caches of a page know when it changed

  qsizetype WholeLen() const { return WholeText.size(); }

  // Lays WholeText out from page 1.
  void Txt32K01Rc();
  // Folds the shown page back into WholeText (unless mode is 1), then lays
  // out page PageNo again, clamped to 1 ... PageCount.
  void Txt32KRc(int mode = 0);
  void fold() { WholeText = FrontText + page + RearText; }

  // A new whole text, shown from page 1.
  void setWhole(const QString& text);
  void clear();

  // The 1-based whole position of page index i (1-based).
  qsizetype wholePosition(qsizetype i) const;
  // Shows the page holding whole position p (1-based); returns the 0-based
  // caret position in the page.
  qsizetype bringIntoView(qsizetype p);

  // Page moves of the page keys: previous, next, first, last. False when
  // the text is not paged.
  bool showPage(int which);

 private:
  int computePageCount() const;
  // Searches piece for a CR at positions from..to (1-based, downwards);
  // returns its position with the LF after it taken in, or 0.
  static qsizetype lineEndBefore(const QString& piece, qsizetype from, qsizetype to);

  const Settings& settings_;
};

}  // namespace zepta
