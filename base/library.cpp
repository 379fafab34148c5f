#include "base/library.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace zepta {

namespace {

// The folder the libraries are installed in. Before the application object
// exists its folder is not known to Qt; the kernel's link to the running
// program always is.
QString executableFolder() { return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath(); }

}  // namespace

QString LoaderError() {
  const char* e = dlerror();
  return e ? QString::fromLocal8Bit(e) : QStringLiteral("unknown loader error");
}

void* OpenBesideProgram(const QString& fileName, const char* folderVariable, QString* error) {
  QStringList folders{executableFolder()};
  const QString extra = qEnvironmentVariable(folderVariable);
  if (!extra.isEmpty()) folders << extra;
  QString firstFault;
  for (const QString& folder : folders) {
    const QString path = QDir(folder).filePath(fileName);
    if (!QFileInfo::exists(path)) continue;
    if (void* h = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL)) return h;
    if (firstFault.isEmpty()) firstFault = LoaderError();
  }
  if (void* h = dlopen(QFile::encodeName(fileName).constData(), RTLD_NOW | RTLD_LOCAL)) return h;
  *error = firstFault.isEmpty() ? LoaderError() : firstFault;
  return nullptr;
}

void* Module::resolve() {
  if (entry_) return entry_;
  error_.clear();
  const QString name = QString::fromLatin1(fileName_);
  void* handle = OpenBesideProgram(name, kFolderVariable, &error_);
  if (!handle) return nullptr;
  dlerror();
  entry_ = dlsym(handle, entryName_);
  if (!entry_) {
    error_ = LoaderError();
    dlclose(handle);
  }
  return entry_;
}

}  // namespace zepta
