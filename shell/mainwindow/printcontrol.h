#pragma once
// The print part of the main window: the File menu's entries that open the
// print window, what a print step reads of the main window, the preview in
// the added picture box and the per-row font check.

#include "print/job.h"
#include "shell/mainwindow/controlhost.h"

#include <QImage>
#include <QObject>

#include <memory>

class QMenu;

namespace zepta {

class FPrnt;
struct MainWindowView;

class PrintControl : public QObject {
 public:
  explicit PrintControl(ControlHost& host);
  ~PrintControl() override;

  // The print window, once a menu entry opened it.
  FPrnt* window() const { return FPrnt_.get(); }
  // The print window's entries of the File menu.
  void addMenu(QMenu* file);

 private:
  // Shows the print window, made at its first showing; check: the layout
  // check runs on the text as it is now.
  void show(bool check);
  void makeWindow();
  PrintInputs printInputs();
  PictureData printPicture(PictureSource source);
  MainWindowView printWindowView();
  void showPrintPreview(const QImage& page);
  void FntChngVrfy();

  ControlHost& host_;
  std::unique_ptr<FPrnt> FPrnt_;
};

}  // namespace zepta
