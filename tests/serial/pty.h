#pragma once
// A pseudo-terminal pair made by socat, and the other station on its far
// end: raw bytes in and out, with waits on conditions, never on fixed sleeps.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <functional>

namespace zepta::test {

// Generous: the machine may be busy with other builds.
inline constexpr int kWaitMs = 60000;

// Runs the event loop until done() holds or the time is up.
inline bool waitFor(const std::function<bool()>& done, int ms = kWaitMs) {
  QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  return true;
}

class PtyPair {
 public:
  PtyPair() {
    a_ = dir_.filePath(QStringLiteral("a"));
    b_ = dir_.filePath(QStringLiteral("b"));
    socat_.start(QStringLiteral("socat"), {QStringLiteral("PTY,raw,echo=0,link=") + a_, QStringLiteral("PTY,raw,echo=0,link=") + b_});
    ready_ = socat_.waitForStarted(kWaitMs) &&
             waitFor([this] { return QFileInfo::exists(a_) && QFileInfo::exists(b_); });
  }
  ~PtyPair() {
    closePeer();
    socat_.terminate();
    if (!socat_.waitForFinished(5000)) socat_.kill();
    socat_.waitForFinished(5000);
  }
  bool ready() const { return ready_; }
  QString near() const { return a_; }   // the workbench's end
  QString far() const { return b_; }    // the peer's end
  QString folder() const { return dir_.path(); }

  // The peer's end, opened raw and non-blocking.
  bool openPeer() {
    fd_ = ::open(b_.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) return false;
    termios t{};
    tcgetattr(fd_, &t);
    cfmakeraw(&t);
    tcsetattr(fd_, TCSANOW, &t);
    return true;
  }
  void closePeer() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  // Writes everything, letting the workbench's event loop run meanwhile.
  bool peerWrite(const QByteArray& bytes) {
    qsizetype done = 0;
    QDeadlineTimer deadline(kWaitMs);
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
      if (n > 0) done += n;
      else QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      if (deadline.hasExpired()) return false;
    }
    return true;
  }
  // What has arrived at the peer so far (appended to received()).
  const QByteArray& peerRead() {
    char buf[65536];
    for (;;) {
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n <= 0) break;
      received_.append(buf, n);
    }
    return received_;
  }
  // Waits until the peer has received what ends with tail (or contains it).
  bool peerAwait(const QByteArray& part) {
    return waitFor([&] { return peerRead().contains(part); });
  }
  void clearReceived() { received_.clear(); }

 private:
  QTemporaryDir dir_;
  QString a_, b_;
  QProcess socat_;
  bool ready_ = false;
  int fd_ = -1;
  QByteArray received_;
};

}  // namespace zepta::test
