#pragma once
// A folder with little room: a file larger than the room cannot be written
// there. As root the test mounts a small tmpfs (a real full disk); otherwise
// a file-size limit on this process (and the programs it starts) stands in
// for it. Either way the folder is gone again when the object is.

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace zepta::test {

class SmallDisk {
 public:
  // room in bytes; the tmpfs rounds it up to whole pages.
  explicit SmallDisk(long room) {
    const QByteArray where = QFile::encodeName(dir_.path());
    const QByteArray size = "size=" + QByteArray::number(static_cast<qlonglong>(room));
    mounted_ = geteuid() == 0 && mount("tmpfs", where.constData(), "tmpfs", MS_NOSUID | MS_NODEV, size.constData()) == 0;
    if (mounted_) return;
    // Writing past the limit raises SIGXFSZ, which would end the process:
    // ignored, the write fails with EFBIG as a full disk fails with ENOSPC.
    oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &oldLimit_);
    rlimit limit = oldLimit_;
    limit.rlim_cur = static_cast<rlim_t>(room);
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  }
  ~SmallDisk() {
    if (mounted_) {
      umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
      return;
    }
    setrlimit(RLIMIT_FSIZE, &oldLimit_);
    std::signal(SIGXFSZ, oldSignal_);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  QString path(const QString& name) const { return QDir(dir_.path()).filePath(name); }
  bool mounted() const { return mounted_; }

 private:
  QTemporaryDir dir_;
  bool mounted_ = false;
  rlimit oldLimit_{};
  void (*oldSignal_)(int) = SIG_DFL;
};

}  // namespace zepta::test
