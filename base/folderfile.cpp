/*
 * Writes, appends, truncates and opens files by name inside one folder with raw POSIX calls.
 * FolderFileWriter writes into a scratch file made by mkostemp in the same folder and on commit
 * syncs, closes and renames it over the name; failure or cancel unlinks the scratch. The one-shot
 * helpers open with O_NOFOLLOW and check with fstat that the name is a regular file before
 * touching it. A writer needs open, then writes or truncates, then commit or cancel.
 */
#include "base/folderfile.h"

#include <QDir>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zepta {

namespace {

constexpr char kScratchPattern[] = "/.zepta-XXXXXX";

mode_t creationMask() {
  // umask can only be read by setting it, so it is set to 0 and put back at once; the static keeps
  // the result after the first call.
  static const mode_t mask = [] {
    const mode_t m = umask(0);
    umask(m);
    return m;
  }();
  return mask;
}

// A bare name: no folder part, not "." or "..".
bool isBareName(const QString& name) {
  return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") && name != QLatin1String("..");
}

// Writes all of data to fd; false on any shortfall (a full disk, a size limit).
bool writeAll(int fd, const char* data, qint64 n) {
  while (n > 0) {
    const ssize_t done = ::write(fd, data, static_cast<size_t>(n));
    if (done < 0 && errno == EINTR) continue;
    // A return of 0 counts as failure too, so the loop cannot spin without progress.
    if (done <= 0) return false;
    data += done;
    n -= done;
  }
  return true;
}

}  // namespace

FolderFileWriter::FolderFileWriter(const QString& folder, const QString& name) : folder_(folder), name_(name) {}

FolderFileWriter::~FolderFileWriter() { cancel(); }

QString FolderFileWriter::path() const { return QDir(folder_).filePath(name_); }

bool FolderFileWriter::open() {
  // Drops any earlier scratch file before making a new one.
  cancel();
  if (!isBareName(name_)) return false;
  // mkstemp makes a new file with O_EXCL: it never opens a link or an
  // existing file.
  scratch_ = QFile::encodeName(folder_) + kScratchPattern;
  fd_ = mkostemp(scratch_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    scratch_.clear();
    return false;
  }
  // mkostemp creates the file for its owner only; this gives it the mode an ordinary create with
  // 0666 would have.
  fchmod(fd_, 0666 & ~creationMask());
  written_ = 0;
  return true;
}

bool FolderFileWriter::write(const char* data, qint64 n) {
  if (fd_ < 0) return false;
  if (!writeAll(fd_, data, n)) {
    cancel();
    return false;
  }
  written_ += n;
  return true;
}

bool FolderFileWriter::truncate(qint64 size) {
  if (fd_ < 0 || size > written_) return false;
  // lseek puts the offset back at the cut so the next write continues there instead of leaving a
  // hole.
  if (ftruncate(fd_, size) != 0 || lseek(fd_, size, SEEK_SET) != size) {
    cancel();
    return false;
  }
  written_ = size;
  return true;
}

bool FolderFileWriter::commit() {
  if (fd_ < 0) return false;
  // The data is flushed to disk before the rename, so the name never points at bytes not yet
  // written out.
  const bool synced = fdatasync(fd_) == 0;
  const bool closed = ::close(fd_) == 0;
  // Cleared here so a later cancel() does not close the descriptor a second time.
  fd_ = -1;
  // rename replaces whatever entry stands at the name, a link included,
  // without following it.
  if (!synced || !closed || std::rename(scratch_.constData(), QFile::encodeName(path()).constData()) != 0) {
    ::unlink(scratch_.constData());
    scratch_.clear();
    return false;
  }
  scratch_.clear();
  return true;
}

void FolderFileWriter::cancel() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!scratch_.isEmpty()) ::unlink(scratch_.constData());
  scratch_.clear();
}

bool WriteFolderFile(const QString& folder, const QString& name, const QByteArray& bytes) {
  FolderFileWriter out(folder, name);
  return out.open() && out.write(bytes) && out.commit();
}

bool AppendFolderFile(const QString& folder, const QString& name, const QByteArray& bytes) {
  if (!isBareName(name)) return false;
  // O_NOFOLLOW refuses a link at the name; O_NONBLOCK keeps a pipe from
  // holding the open until a reader comes.
  const int fd = ::open(QFile::encodeName(QDir(folder).filePath(name)).constData(),
                        O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  struct stat st{};
  const bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && writeAll(fd, bytes.constData(), bytes.size());
  // Fails when the close fails, even if every write succeeded.
  return ::close(fd) == 0 && ok;
}

bool TruncateFolderFile(const QString& folder, const QString& name, qint64 size) {
  if (!isBareName(name)) return false;
  const int fd = ::open(QFile::encodeName(QDir(folder).filePath(name)).constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st{};
  const bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ftruncate(fd, size) == 0;
  return ::close(fd) == 0 && ok;
}

FileOpen OpenRegularFile(const QString& path, QFile& file, Links links) {
  const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0);
  const int fd = ::open(QFile::encodeName(path).constData(), flags);
  // O_NOFOLLOW makes a link at the name fail with ELOOP, reported as NotRegular; every other open
  // failure counts as Missing.
  if (fd < 0) return errno == ELOOP ? FileOpen::NotRegular : FileOpen::Missing;
  struct stat st{};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return FileOpen::NotRegular;
  }
  // Once the file is known to be regular, blocking reads are restored.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // On success the QFile owns fd and closes it; on failure it is closed here.
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return FileOpen::Missing;
  }
  return FileOpen::Opened;
}

}  // namespace zepta
