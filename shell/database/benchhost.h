#pragma once
// The database session's host in the program: the workbench's folder,
// memories, calculation text, data text box and labels.

#include "shell/database/session.h"
#include "shell/workbench/workbench.h"

namespace zepta {

class BenchHost : public SessionHost {
 public:
  explicit BenchHost(Workbench& bench) : bench_(bench) {}

  QString databaseFolder() const override { return bench_.working.DtBDr; }
  Memories& memories() override { return bench_.engine.mem; }
  QByteArray binaryMemory(int n) const override {
    return bench_.binaries.holds(n) ? bench_.binaries.data(n) : QByteArray();
  }
  QString calculationText() const override { return bench_.engine.view().calcText(); }
  void setDataTextShown(bool shown) override { bench_.data.setShown(shown); }
  void showDataText(const QString& text, const QString& fileName) override {
    bench_.data.setDataText(text);
    bench_.data.setFileName(fileName);
  }
  void setLabel(Label label, const QString& text) override { bench_.engine.labels.set(label, text); }

 private:
  Workbench& bench_;
};

}  // namespace zepta
