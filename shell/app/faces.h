#pragma once
// The faces of the program that live in modules, opened only when the
// command line asks for them: the main window (Qt Widgets, with the
// multimedia widgets, PrintSupport and Sql under its windows) and the
// database face `--db` (Qt Sql). The program itself holds the headless
// runner and links Qt Core and Gui alone.

#include <QStringList>

namespace zepta {

// The main window's event loop, as `zepta [FILE]` starts it; the exit status.
using WindowEntry = int (*)(int* argc, char** argv);
constexpr const char* kWindowModuleFile = "libzepta_window.so";
constexpr const char* kWindowModuleEntry = "ZeptaWindow";

// zepta --db ...: the arguments after the program's name; the exit status.
using DatabaseFaceEntry = int (*)(const QStringList& args);
constexpr const char* kDatabaseModuleFile = "libzepta_db.so";
constexpr const char* kDatabaseModuleEntry = "ZeptaDatabaseFace";

}  // namespace zepta
