// libzepta_window.so: the window module, the main window FMain with its
// secondary windows, started by `zepta` without a headless option.

#include "shell/app/faces.h"
#include "shell/mainwindow/fmain.h"
#include "shell/workbench/settingsfile.h"

#include <QApplication>

extern "C" __attribute__((visibility("default"))) int ZeptaWindow(int* argc, char** argv) {
  QApplication app(*argc, argv);
  QApplication::setApplicationName(QStringLiteral("ZEPTA"));
  QApplication::setApplicationVersion(QStringLiteral(ZEPTA_VERSION));
  QApplication::setDesktopFileName(QStringLiteral("zepta"));
  zepta::FMain window(zepta::DefaultSettingsPath());
  window.show();
  const QStringList args = app.arguments().mid(1);
  if (!args.isEmpty()) window.openCommandLine(args.join(QLatin1Char(' ')));
  return app.exec();
}
