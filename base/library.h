#pragma once
// Libraries of the workbench that are opened at run time rather than bound
// at start-up: the native engine, and the modules that hold the parts of Qt
// a run seldom needs (media, the serial port, the printer, the windows, the
// databases). A headless run then loads only what it uses, and a missing
// library is a reported fault, never a failed start.

#include <QString>

namespace zepta {

// Opens fileName from the program's folder, then from the folder named by
// the environment variable folderVariable, then through the loader's usual
// search. nullptr when it does not load; *error then holds the loader's
// message (that of a file which exists but does not load wins over "not
// found" from the search).
void* OpenBesideProgram(const QString& fileName, const char* folderVariable, QString* error);

// The loader's message of its last failure.
QString LoaderError();

// A module: a library of this project with one entry function, opened at
// the first use and kept open for the life of the process (it holds Qt
// objects and plug-ins that must not outlive their code).
class Module {
 public:
  // The folder searched after the program's own; lets a program that is
  // not installed beside the modules (tests, benchmarks) find them.
  static constexpr const char* kFolderVariable = "ZEPTA_MODULE_DIR";

  Module(const char* fileName, const char* entryName) : fileName_(fileName), entryName_(entryName) {}
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  // The entry function as type F, opening the module on first use. nullptr
  // when the module or its entry is missing; error() then says why, with
  // the module's file name. A failure is not remembered: the next use
  // looks again.
  template <class F>
  F entry() {
    return reinterpret_cast<F>(resolve());
  }
  const QString& error() const { return error_; }

 private:
  void* resolve();

  const char* fileName_;
  const char* entryName_;
  void* entry_ = nullptr;
  QString error_;
};

}  // namespace zepta
