#pragma once
// The serial part of the main window: the Communicate menu, its keys, the
// "BnryQ" prompt and the window side of the link (dialogs, the calculation
// text box, pictures and media). What they do is SerialLink's.

#include "serial/link.h"
#include "shell/mainwindow/controlhost.h"
#include "shell/widgets/menutable.h"

#include <QObject>

#include <memory>

class QMenu;
class QMenuBar;

namespace zepta {

class SerialControl : public QObject {
 public:
  // Gives the link its window side, which lives as long as this part.
  explicit SerialControl(ControlHost& host);
  ~SerialControl() override;

  // The Communicate menu, and "RS-232C  Initialize" at the end of the
  // settings menu.
  void addMenus(QMenuBar* bar, QMenu* settings);
  // Alt+S, Alt+B, Alt+M send; Alt+R re-opens; Alt+Q opens the "BnryQ" prompt.
  bool key(const QKeyEvent* key);

 private:
  // The encoding and decoding of a chosen file from the menu.
  void convertFile(bool encode);
  void initialize();
  void openBinaryQuery();
  void send(SendKind what);

  ControlHost& host_;
  std::unique_ptr<SerialWindowPort> windowSide_;

  static const KeyRow<SerialControl> kKeys[];
};

}  // namespace zepta
