/*
 * Cuts WholeText into pages of about TxtEx characters. Each page ends just after a CR (with its
 * LF), searched in the last 200 characters before the nominal boundary, or at the boundary itself
 * when none is found. FrontText, page and RearText together always spell WholeText, and fold
 * rebuilds WholeText from them after the page was edited. FrontShift and RearShift record how far
 * a page's start and end moved back from the nominal boundaries; the position arithmetic depends
 * on them. Every layout increments `layouts`, so page caches can tell when it changed.
 */
#include "text/calctext.h"

#include <algorithm>

namespace zepta {

// An empty text is one empty page, as after clearing and at start-up.
int CalcText::computePageCount() const {
  // This is the ceiling of len / ex, and never below 1. With ex = 100, lengths 250, 200 and 0 give
  // 3, 2 and 1.
  const qsizetype len = WholeLen(), ex = settings_.TxtEx;
  return std::max(1, static_cast<int>(len / ex + 1 - (len % ex == 0 ? 1 : 0)));
}

qsizetype CalcText::lineEndBefore(const QString& piece, qsizetype from, qsizetype to) {
  // q is 1-based: piece[q - 1] is the q-th character. The lower bound never drops below 1, even
  // when to is 0 or negative. Example: "ab\r\ncd" searched from 5 finds the CR at q = 3, takes in
  // the LF and returns 4, the length of "ab\r\n".
  for (qsizetype q = std::min<qsizetype>(from, piece.size()); q >= std::max<qsizetype>(to, 1); --q) {
    if (piece[q - 1] != QLatin1Char('\r')) continue;
    if (q < piece.size() && piece[q] == QLatin1Char('\n')) ++q;
    return q;
  }
  return 0;
}

void CalcText::Txt32K01Rc() {
  const qsizetype ex = settings_.TxtEx;
  ++layouts;
  PageNo = 1;
  FrontText.clear();
  FrontShift = 0;
  PageCount = computePageCount();
  if (WholeLen() <= ex) {
    page = WholeText;
    RearText.clear();
    RearShift = 0;
    // A text that fits on one page is not paged (0), and an empty one is -1.
    PageNo = WholeLen() == 0 ? -1 : 0;
    return;
  }
  const qsizetype q = lineEndBefore(WholeText, ex, ex - 200);
  const qsizetype cut = q ? q : ex;
  page = WholeText.left(cut);
  RearText = WholeText.mid(cut);
  // RearShift counts the characters of nominal page 1 pushed to the rear. With ex = 1000 and the
  // CR LF at 1-based positions 950 and 951, q = 951 and RearShift = 49.
  RearShift = q ? static_cast<int>(ex - q) : 0;
}

void CalcText::Txt32KRc(int mode) {
  if (mode != 1) fold();
  ++layouts;
  const qsizetype ex = settings_.TxtEx;
  if (PageNo <= 0) PageNo = 1;
  PageCount = computePageCount();
  if (PageNo > PageCount) PageNo = PageCount;
  if (PageNo <= 1) {
    Txt32K01Rc();
    return;
  }
  const int c = PageNo;
  // The piece spans the nominal previous page and this one, so the front boundary is searched
  // around position ex of the piece and the rear boundary around its end.
  const qsizetype pieceStart = ex * (c - 2);   // 0-based start of the piece
  const QString piece = c == PageCount ? WholeText.mid(pieceStart) : WholeText.mid(pieceStart, 2 * ex);
  // The page starts after a line end near the nominal boundary.
  const qsizetype q = lineEndBefore(piece, ex, ex - 200);
  qsizetype start;   // 0-based in piece
  if (q) {
    FrontShift = static_cast<int>(ex - q);
    start = q;
  } else {
    FrontShift = 0;
    start = ex;
  }
  FrontText = WholeText.left(pieceStart + start);
  if (c == PageCount) {
    page = piece.mid(start);
    RearText.clear();
    RearShift = 0;
    return;
  }
  const QString v = piece.mid(start);
  const qsizetype r = lineEndBefore(v, v.size(), v.size() - 200);
  if (r) {
    page = v.left(r);
    RearShift = static_cast<int>(v.size() - r);
    // c * ex - RearShift equals pieceStart + start + r when the piece is 2 * ex long, so RearText
    // starts right after the page.
    RearText = WholeText.mid(c * ex - RearShift);
  } else {
    page = v;
    RearShift = 0;
    RearText = WholeText.mid(c * ex);
  }
}

void CalcText::setWhole(const QString& text) {
  WholeText = text;
  // WholeText is replaced before the layout without a fold, so the shown page does not flow back.
  Txt32K01Rc();
}

void CalcText::clear() {
  WholeText.clear();
  FrontText.clear();
  RearText.clear();
  page.clear();
  PageNo = -1;
  // These values match what a layout of an empty text gives.
  PageCount = 1;
  FrontShift = RearShift = 0;
  ++layouts;
}

qsizetype CalcText::wholePosition(qsizetype i) const {
  // With ex = 1000, page 2 and FrontShift 49, index 1 maps to 1000 - 49 + 1 = 952, the first
  // character after the 951-character FrontText.
  return PageNo <= 0 ? i : settings_.TxtEx * qsizetype(PageNo - 1) - FrontShift + i;
}

qsizetype CalcText::bringIntoView(qsizetype p) {
  if (PageNo <= 0) return std::max<qsizetype>(p - 1, 0);
  fold();
  p = std::clamp<qsizetype>(p, 1, std::max<qsizetype>(WholeLen(), 1));
  const qsizetype ex = settings_.TxtEx;
  // This is the nominal page of p. Mode 1 is passed because the text was folded just above.
  PageNo = static_cast<int>((p + ex - 1) / ex);
  Txt32KRc(1);
  // A page can end before its nominal boundary. If p falls past the page, the next page holds it.
  if (FrontText.size() + page.size() < p && PageNo < PageCount) {
    ++PageNo;
    Txt32KRc(1);
  }
  // With ex = 1000, p = 1000 and page 1 cut at 951, PageNo becomes 2 and the caret is 1000 - 1000
  // + 49 - 1 = 48.
  return std::clamp<qsizetype>(p - ex * (PageNo - 1) + FrontShift - 1, 0, page.size());
}

bool CalcText::showPage(int which) {
  if (PageNo <= 0) return false;
  fold();
  switch (which) {
    case 0: PageNo = std::max(PageNo - 1, 1); break;
    // A move past the last page is clamped back to PageCount by Txt32KRc.
    case 1: PageNo += 1; break;
    case 2: PageNo = 1; break;
    default: PageNo = computePageCount(); break;
  }
  Txt32KRc(1);
  return true;
}

}  // namespace zepta
