#include "base/library.h"
#include "shell/app/faces.h"
#include "shell/app/headless.h"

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

// The faces without a window: the first of these options on the command line
// picks one, which reads the whole command line itself.
struct HeadlessFace {
  const char* option;
  int (*run)(const QStringList& args);
};
constexpr HeadlessFace kHeadlessFaces[] = {
    {"--run", zepta::RunHeadless},
    {"--show-settings", zepta::ShowSettings},
    {"--print", zepta::PrintHeadless},
    {"--db", runDatabaseFace},
};

constexpr const char* kUsage =
    "usage: zepta [FILE]                  the main window, opening FILE if given\n"
    "       zepta --run FILE [options]    a program run without a window\n"
    "       zepta --show-settings [--ini FILE] [--set KEY=VALUE]...\n"
    "       zepta --print FILE --to OUT.pdf [--ini FILE] [--set KEY=VALUE]...\n"
    "                                     print FILE as the print window would, into a PDF\n"
    "       zepta --db SOURCE --tables | --fields TABLE | --sql STATEMENT\n"
    "                         | --search TABLE FIELD EXPRESSION\n"
    "                                     a data file or odbc:DSN, results as CSV\n"
    "       zepta --help | --version\n"
    "\n"
    "FILE opens by its kind: a text (TXT, RTF, INI, any other extension) in the\n"
    "calculation text box, a picture (BMP, JPG, GIF) in the added picture box,\n"
    "media (WAV, AVI, MP3, MP4, ...) with the media player, a data file (MDB,\n"
    "CSV, XLS, DB, DBF) in the database window. A final digit 0-5 and \"#\" sets\n"
    "the window state; a final \"*\" runs the text with the native engine.\n"
    "\n"
    "--run FILE options (FILE may be - for standard input):\n"
    "  --native            run as F12 does, in the native engine libnkv.so\n"
    "  --ini FILE          the settings file to read (default: built-in settings)\n"
    "  --set KEY=VALUE     a setting, as the settings file would give it\n"
    "  --cursor N          the cursor position before the start\n"
    "  --resume N          resume after a halt, at most N times\n"
    "  --wait SECONDS      keep the event loop running after the run\n"
    "  --picture PNG       save the picture box to PNG after the run\n"
    "  --picture-size WxH  the picture box's size in pixels\n"
    "  --state             print registers, memories and labels after the run\n"
    "Exit status: 0 ended or halted, 1 stopped with an error report, 2 usage or file error.\n";

const HeadlessFace* headlessFace(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    for (const HeadlessFace& face : kHeadlessFaces) {
      if (std::strcmp(argv[i], face.option) == 0) return &face;
    }
  }
  return nullptr;
}

// An option of the window's command line that is none of ours; Qt's own
// options begin with a single "-".
const char* unknownOption(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--", 2) == 0) return argv[i];
  }
  return nullptr;
}

bool asked(int argc, char** argv, const char* option) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], option) == 0) return true;
  }
  return false;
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
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (asked(argc, argv, "--version")) {
    std::printf("zepta %s\n", ZEPTA_VERSION);
    return 0;
  }

  if (const HeadlessFace* face = headlessFace(argc, argv)) {
    prepareHeadless();
    auto* app = new QGuiApplication(argc, argv);
    const int status = face->run(app->arguments().mid(1));
    // A face has written and closed everything when it returns. Tearing the
    // application down would only cost time: the platform's font database
    // reads the whole font configuration in order to release it.
    std::fflush(nullptr);
    std::_Exit(status);
  }
  if (const char* option = unknownOption(argc, argv)) {
    std::fprintf(stderr, "zepta: unknown option %s\n%s", option, kUsage);
    return 2;
  }

  return runWindow(&argc, argv);
}
