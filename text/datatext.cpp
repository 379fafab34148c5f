/*
 * Splits the data text between the box and the overflow store, cutting at the last CR within the
 * 200 characters before TxtEx. Each change increments version so views know to redraw.
 */
#include "text/datatext.h"

namespace zepta {

void DataTextBox::DTxt32Rc() {
  const qsizetype cap = settings_.TxtEx;
  if (DataText.size() <= cap) {
    box = DataText;
    DataOvf.clear();
  } else {
    qsizetype cut = cap;   // characters the box gets
    for (qsizetype q = cap; q >= cap - 200 && q >= 1; --q) {
      if (DataText[q - 1] == QLatin1Char('\r')) {
        // The cut falls before the CR, so the overflow starts with that CR and its LF.
        cut = q - 1;
        break;
      }
    }
    box = DataText.left(cut);
    DataOvf = DataText.mid(cut);
  }
  ++version;
}

void DataTextBox::setBoxText(const QString& text) {
  box = text;
  ++version;
}

void DataTextBox::appendOverflow(const QString& text) {
  DataOvf += text;
  ++version;
}

void DataTextBox::setDataText(const QString& text) {
  DataText = text;
  DTxt32Rc();
}

void DataTextBox::setShown(bool s) {
  shown = s;
  ++version;
}

}  // namespace zepta
