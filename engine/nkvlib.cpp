/*
 * Binds the native engine library at first use. entry() opens the file and resolves "SbDl" once,
 * then caches both. setFileName drops the binding, and the destructor closes the handle.
 */
#include "engine/nkvlib.h"

#include "base/library.h"

#include <dlfcn.h>

namespace zepta {

NkvLibrary::~NkvLibrary() {
  if (handle_) dlclose(handle_);
}

void NkvLibrary::setFileName(const QString& name) {
  if (handle_) dlclose(handle_);
  handle_ = nullptr;
  sbdl_ = nullptr;
  fileName_ = name;
}

void* NkvLibrary::open() { return OpenBesideProgram(fileName_, kFolderVariable, &error_); }

nkv::SbDlFunction NkvLibrary::entry() {
  if (sbdl_) return sbdl_;
  error_.clear();
  if (!handle_) handle_ = open();
  if (!handle_) return nullptr;
  // dlerror() clears any earlier loader error, so LoaderError describes only this dlsym.
  dlerror();
  sbdl_ = reinterpret_cast<nkv::SbDlFunction>(dlsym(handle_, "SbDl"));
  if (!sbdl_) {
    error_ = LoaderError();
    dlclose(handle_);
    handle_ = nullptr;
  }
  return sbdl_;
}

}  // namespace zepta
