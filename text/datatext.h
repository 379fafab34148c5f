#pragma once
// The data text box: the first part of the data text shown in the box, the
// rest kept in the overflow store, never more than TxtEx characters shown.

#include "base/settings.h"
#include "engine/host.h"

#include <cstdint>

namespace zepta {

class DataTextBox : public DataTextPort {
 public:
  explicit DataTextBox(const Settings& settings) : settings_(settings) {}

  QString DataText;       // the whole text last given to the box
  QString box;            // what the box shows
  QString DataOvf;        // what it does not show
  QString DataFileName;
  bool shown = false;
  uint64_t version = 0;   // bumped by every change a view must show

  // Cuts DataText into the box text and the overflow store, at a line end
  // within the last 200 characters before the capacity when there is one.
  void DTxt32Rc();

  // The user edited the box.
  void boxEdited(const QString& text) { box = text; }

  QString boxText() const override { return box; }
  QString overflow() const override { return DataOvf; }
  int capacity() const override { return settings_.TxtEx; }
  void setBoxText(const QString& text) override;
  void appendOverflow(const QString& text) override;
  void setDataText(const QString& text) override;
  void setFileName(const QString& name) override { DataFileName = name; }
  QString fileName() const override { return DataFileName; }
  void setShown(bool s) override;

 private:
  const Settings& settings_;
};

}  // namespace zepta
