#include "print/pages.h"

#include <algorithm>

namespace zepta {

int CharUnits(char32_t c) {
  const bool wide = (c >= 0xA0 && c <= 0xFF) || (c >= 0x100 && !(c >= 0xFF60 && c <= 0xFF9F));
  return wide ? 2 : 1;
}

QString ComposedPage::text() const { return rows.join(QStringLiteral("\r\n")); }

PageBuilder::PageBuilder(QString text, const PageSetup& setup)
    : text_(std::move(text)), setup_(setup), nextNumber_(setup.lineStep) {}

// One row from the current position: up to a CR, to the end of the text, or
// until its width reaches the row's units (a wide last character may pass
// them by one).
PageBuilder::Row PageBuilder::composeRow() {
  const qsizetype start = at_;
  const qsizetype size = text_.size();
  int units = 0;
  while (at_ < size) {
    const QChar c = text_[at_];
    if (c == QLatin1Char('\r')) {
      Row row{text_.mid(start, at_ - start), units};
      ++at_;
      if (at_ < size && text_[at_] == QLatin1Char('\n')) ++at_;
      // A CR that ends the text leaves no further row.
      if (at_ >= size) used_ = true;
      return row;
    }
    if (c == QLatin1Char('\t') && !setup_.twoColumns) {
      // A tab counts as its width and takes the character after it along.
      units += kTabUnits;
      at_ = std::min(size, at_ + 2);
    } else if (c.isHighSurrogate() && at_ + 1 < size && text_[at_ + 1].isLowSurrogate()) {
      units += CharUnits(QChar::surrogateToUcs4(c, text_[at_ + 1]));
      at_ += 2;
    } else {
      units += CharUnits(c.unicode());
      ++at_;
    }
    if (units >= setup_.rowUnits) {
      if (at_ >= size) used_ = true;
      return {text_.mid(start, at_ - start), units};
    }
  }
  used_ = true;
  return {text_.mid(start), units};
}

// The number field of a row: every lineStep-th row carries the next number.
QString PageBuilder::prefix() {
  if (setup_.lineStep == 0) return {};
  if (++sinceNumber_ != setup_.lineStep) return QString(kNumberField, QLatin1Char(' '));
  sinceNumber_ = 0;
  const QString number = QString::number(nextNumber_).rightJustified(kNumberField, QLatin1Char(' '));
  nextNumber_ += setup_.lineStep;
  return number;
}

ComposedPage PageBuilder::composeOneColumn() {
  const QString margin(setup_.marginBlanks, QLatin1Char(' '));
  for (;;) {
    ComposedPage page;
    page.number = pageNumber_;
    while (!used_ && page.rows.size() < setup_.pageLines) {
      const Row row = composeRow();
      page.rows << margin + prefix() + row.text;
      page.rightStart << -1;
    }
    if (used_ || pageNumber_ >= setup_.firstPage) return page;
    ++pageNumber_;
  }
}

ComposedPage PageBuilder::composeTwoColumns() {
  const QString margin(setup_.marginBlanks, QLatin1Char(' '));
  for (;;) {
    ComposedPage page;
    page.number = pageNumber_;
    while (!used_ && page.rows.size() < setup_.pageLines) {
      const Row row = composeRow();
      const int pad = std::max(1, setup_.rowUnits - row.units + kColumnGap);
      page.rows << margin + prefix() + row.text + QString(pad, QLatin1Char(' '));
      page.rightStart << -1;
    }
    qsizetype right = 0;
    while (!used_ && right < page.rows.size()) {
      const Row row = composeRow();
      page.rightStart[right] = page.rows[right].size();
      page.rows[right] += prefix() + row.text;
      ++right;
    }
    if (used_ || pageNumber_ >= setup_.firstPage) return page;
    ++pageNumber_;
  }
}

std::optional<ComposedPage> PageBuilder::next() {
  if (done_) return std::nullopt;
  sinceNumber_ = 0;
  ComposedPage page = setup_.twoColumns ? composeTwoColumns() : composeOneColumn();
  if (used_ || (setup_.lastPage > 0 && page.number >= setup_.lastPage)) done_ = true;
  else ++pageNumber_;
  // The text ran out before the first page to print.
  if (page.number < setup_.firstPage) return std::nullopt;
  return page;
}

}  // namespace zepta
