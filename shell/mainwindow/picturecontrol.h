#pragma once
// The picture and media part of the main window: the added picture box
// over the picture box, the picture entries of the Graph and Picture menus,
// the Binary menu with its media entries, their keys and the clipboard.
// What the commands do is the models' (Pictures, BinaryMemories, Media);
// this part connects widgets to them.

#include "graph/pictures.h"
#include "shell/mainwindow/controlhost.h"
#include "shell/widgets/menutable.h"

#include <QObject>

class QKeyEvent;
class QMenu;
class QMenuBar;
class QVideoWidget;

namespace zepta {

class AddedPictureBox;

class PictureControl : public QObject {
 public:
  // Makes the added picture box over the picture box and gives the binary
  // memories their player and outer display.
  explicit PictureControl(ControlHost& host);

  AddedPictureBox* addedBox() const { return BxPctrV_; }

  // The picture entries at the end of the Graph and Picture menus, then the
  // Binary menu.
  void addMenus(QMenu* graph, QMenu* picture, QMenuBar* bar);
  // The picture and media keys; true when taken.
  bool key(const QKeyEvent* key);
  // The added picture box as the model holds it.
  void sync();

 private:
  void addGraphEntries(QMenu* graph);
  void addMemoryEntries(QMenu* graph);
  void addAppearanceEntries(QMenu* graph);
  void addPictureEntries(QMenu* picture);
  void addBinaryMenu(QMenuBar* bar);
  void addMediaMenu(QMenu* binary);
  void openPicture(bool intoAdded);
  void savePicture(WhichBox box);
  void chooseMedia();
  void openMemoryNumber(const QString& instruction, std::function<void(int)> show);
  void ClpBGrfRcTr(WhichBox box);
  void ClpBGrfShw(WhichBox box);
  void showVideo();
  MenuRunner runner();

  ControlHost& host_;
  AddedPictureBox* BxPctrV_ = nullptr;   // owned by the picture box
  QVideoWidget* video_ = nullptr;        // owned by the main window
};

}  // namespace zepta
