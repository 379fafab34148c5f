/*
 * Chooses between a windowless run and the main window. Any --run, --show-settings or --print
 * gives a QGuiApplication on the offscreen platform; otherwise the window opens with the default
 * settings.
 */
#include "shell/fmain.h"
#include "shell/headless.h"
#include "shell/settingsfile.h"

#include <QApplication>
#include <QGuiApplication>

#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
  bool headless = false, showSettings = false, print = false;
  // The mode is chosen before Qt sees the arguments, because the application type must be picked
  // first.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--run") == 0) headless = true;
    if (std::strcmp(argv[i], "--show-settings") == 0) showSettings = true;
    if (std::strcmp(argv[i], "--print") == 0) print = true;
  }
  headless = headless || showSettings || print;

  if (headless) {
    // No window: the picture box draws into memory.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!std::getenv("XDG_RUNTIME_DIR")) {
      // Qt wants a private runtime folder and warns when it has to pick one.
      std::string dir = "/tmp/zepta-runtime-" + std::to_string(getuid());
      mkdir(dir.c_str(), 0700);
      setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    }
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // --print goes before --show-settings, which goes before --run.
    if (print) return zepta::PrintHeadless(args);
    return showSettings ? zepta::ShowSettings(args) : zepta::RunHeadless(args);
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("ZEPTA"));
  zepta::FMain window(zepta::DefaultSettingsPath());
  window.show();
  const QStringList args = app.arguments().mid(1);
  // The arguments are joined with spaces and passed as one.
  if (!args.isEmpty()) window.openCommandLine(args.join(QLatin1Char(' ')));
  return app.exec();
}
