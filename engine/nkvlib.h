#pragma once
// The native engine library, bound at the first native run rather than at
// link time: the workbench must start and run host programs without it.

#include "native/nkv_abi.h"

#include <QString>

#include <utility>

namespace zepta {

class NkvLibrary {
 public:
  static constexpr const char* kFileName = "libnkv.so";
  // A folder searched after the program's own folder; lets a program that is
  // not installed beside the library (tests, benchmarks) find it.
  static constexpr const char* kFolderVariable = "ZEPTA_NKV_DIR";

  explicit NkvLibrary(QString fileName = QString::fromLatin1(kFileName)) : fileName_(std::move(fileName)) {}
  ~NkvLibrary();
  NkvLibrary(const NkvLibrary&) = delete;
  NkvLibrary& operator=(const NkvLibrary&) = delete;

  // The entry point, loading the library on first use. nullptr when the
  // library or its entry point is missing; error() then says why. A failed
  // attempt is not remembered: the next run looks again.
  nkv::SbDlFunction entry();
  const QString& error() const { return error_; }
  // Another library file name; takes effect at the next binding.
  void setFileName(const QString& name);

 private:
  void* open();

  QString fileName_;
  void* handle_ = nullptr;
  nkv::SbDlFunction sbdl_ = nullptr;
  QString error_;
};

}  // namespace zepta
