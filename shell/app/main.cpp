#include "base/library.h"
#include "shell/app/faces.h"
#include "shell/app/headless.h"
#include "shell/app/options.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A module that does not load is reported as a file the program needs and
// does not find.
int missingModule(const zepta::Module& module) {
  std::fprintf(stderr, "zepta: %s\n", qPrintable(module.error()));
  return 2;
}

int runDatabaseFace(const QStringList& args) {
  static zepta::Module module(zepta::kDatabaseModuleFile, zepta::kDatabaseModuleEntry);
  const auto face = module.entry<zepta::DatabaseFaceEntry>();
  return face ? face(args) : missingModule(module);
}

int runWindow(int* argc, char** argv) {
  static zepta::Module module(zepta::kWindowModuleFile, zepta::kWindowModuleEntry);
  const auto window = module.entry<zepta::WindowEntry>();
  return window ? window(argc, argv) : missingModule(module);
}

// The faces without a window, each picked by its option (shell/app/options.h);
// a face reads the whole command line itself.
struct HeadlessFace {
  zepta::Face face;
  int (*run)(const QStringList& args);
};
constexpr HeadlessFace kHeadlessFaces[] = {
    {zepta::Face::Run, zepta::RunHeadless},
    {zepta::Face::ShowSettings, zepta::ShowSettings},
    {zepta::Face::Print, zepta::PrintHeadless},
    {zepta::Face::Database, runDatabaseFace},
};

const HeadlessFace* headlessFace(zepta::Face face) {
  for (const HeadlessFace& f : kHeadlessFaces) {
    if (f.face == face) return &f;
  }
  return nullptr;
}

bool asked(int argc, char** argv, const char* option) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], option) == 0) return true;
  }
  return false;
}

QStringList arguments(int argc, char** argv) {
  QStringList args;
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  return args;
}

void prepareHeadless() {
  // No window: the picture box draws into memory.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (!std::getenv("XDG_RUNTIME_DIR")) {
    // Qt wants a private runtime folder and warns when it has to pick one.
    std::string dir = "/tmp/zepta-runtime-" + std::to_string(getuid());
    mkdir(dir.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (asked(argc, argv, "--help") || asked(argc, argv, "-h")) {
    std::fputs(qPrintable(zepta::UsageText()), stdout);
    return 0;
  }
  if (asked(argc, argv, "--version")) {
    std::printf("zepta %s\n", ZEPTA_VERSION);
    return 0;
  }

  const QStringList args = arguments(argc, argv);
  const zepta::Face face = zepta::FaceOf(args);
  if (const HeadlessFace* headless = headlessFace(face)) {
    prepareHeadless();
    auto* app = new QGuiApplication(argc, argv);
    const int status = headless->run(app->arguments().mid(1));
    // A face has written and closed everything when it returns. Tearing the
    // application down would only cost time: the platform's font database
    // reads the whole font configuration in order to release it.
    std::fflush(nullptr);
    std::_Exit(status);
  }
  QString error;
  if (!zepta::CommandLine::Parse(args, face, &error)) {
    std::fprintf(stderr, "zepta: %s\n%s", qPrintable(error), qPrintable(zepta::UsageText()));
    return 2;
  }

  return runWindow(&argc, argv);
}
