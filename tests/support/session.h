#pragma once
// A workbench over the in-memory windows, with the picture-box lines
// collected as the headless runner prints them.

#include "shell/workbench/memoryview.h"
#include "shell/workbench/workbench.h"

#include <QStringList>

namespace zepta::test {

struct Session {
  MemoryView view;
  Workbench bench{view};
  Engine& e = bench.engine;
  QStringList printed;

  explicit Session(const QString& program = QString()) {
    view.text = program;
    bench.picture.setLineSink([this](const QString& line) { printed << line; });
  }
  // F11 as the user presses it.
  Session& f11() {
    e.StartVB();
    return *this;
  }
  double X() const { return e.regs.Reg[0]; }
  double Y() const { return e.regs.Reg[1]; }
  int XInt() const { return e.regs.IReg[0]; }
  QString end() const { return EndKindName(e.run.lastEnd); }
};

}  // namespace zepta::test
