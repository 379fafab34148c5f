#include "engine/nkvlib.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace zepta {

namespace {

QString loaderError() {
  const char* e = dlerror();
  return e ? QString::fromLocal8Bit(e) : QStringLiteral("unknown loader error");
}

}  // namespace

NkvLibrary::~NkvLibrary() {
  if (handle_) dlclose(handle_);
}

void NkvLibrary::setFileName(const QString& name) {
  if (handle_) dlclose(handle_);
  handle_ = nullptr;
  sbdl_ = nullptr;
  fileName_ = name;
}

// The program's folder first, then the folder of the variable, then the
// loader's usual search. A file that exists but does not load is the more
// telling fault, so its message wins over "not found" from the search.
void* NkvLibrary::open() {
  QStringList folders;
  if (QCoreApplication::instance()) folders << QCoreApplication::applicationDirPath();
  const QString extra = qEnvironmentVariable(kFolderVariable);
  if (!extra.isEmpty()) folders << extra;
  QString firstFault;
  for (const QString& folder : folders) {
    const QString path = QDir(folder).filePath(fileName_);
    if (!QFileInfo::exists(path)) continue;
    if (void* h = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL)) return h;
    if (firstFault.isEmpty()) firstFault = loaderError();
  }
  if (void* h = dlopen(QFile::encodeName(fileName_).constData(), RTLD_NOW | RTLD_LOCAL)) return h;
  error_ = firstFault.isEmpty() ? loaderError() : firstFault;
  return nullptr;
}

nkv::SbDlFunction NkvLibrary::entry() {
  if (sbdl_) return sbdl_;
  error_.clear();
  if (!handle_) handle_ = open();
  if (!handle_) return nullptr;
  dlerror();
  sbdl_ = reinterpret_cast<nkv::SbDlFunction>(dlsym(handle_, "SbDl"));
  if (!sbdl_) {
    error_ = loaderError();
    dlclose(handle_);
    handle_ = nullptr;
  }
  return sbdl_;
}

}  // namespace zepta
