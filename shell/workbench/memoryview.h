#pragma once
// The windows of a headless run, held in memory: used by the headless
// runner, the tests and the benchmarks.

#include "engine/host.h"

#include <QCoreApplication>

#include <algorithm>
#include <functional>

namespace zepta {

class MemoryView : public HostView {
 public:
  QString text;       // the calculation text, CR LF line ends
  int cursor = 0;
  QString clipboard;
  int eventRounds = 0;
  std::function<void()> onEvents;   // what the user does while events run

  QString calcText() override { return text; }
  int calcCursor() override { return cursor; }
  void setCalcCursor(int pos) override { cursor = std::clamp(pos, 0, static_cast<int>(text.size())); }
  void processEvents() override {
    ++eventRounds;
    if (onEvents) onEvents();
    QCoreApplication::processEvents();
  }
  void setClipboardText(const QString& t) override { clipboard = t; }
  QString clipboardText() override { return clipboard; }
};

}  // namespace zepta
