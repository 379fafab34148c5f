#include "base/readfile.h"

#include "base/codepage.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zepta {

namespace {

// Closes the descriptor on every way out.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

ReadRefusal ReadFileWhole(const QString& path, qint64 limit, QByteArray* bytes) {
  bytes->clear();
  // Opened without waiting, so that a FIFO with no writer does not block
  // before it can be looked at; the kind is then checked on the open file,
  // not on the name, which may change in between.
  const QByteArray name = QFile::encodeName(path);
  if (name.isEmpty()) return ReadRefusal::Missing;
  const Descriptor file{::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (file.fd < 0) return ReadRefusal::Missing;
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) return ReadRefusal::ReadFailed;
  if (!S_ISREG(info.st_mode)) return ReadRefusal::NotRegular;
  if (info.st_size > limit) return ReadRefusal::TooLarge;
  // The size may change while the file is read: never read past the limit.
  QByteArray data(static_cast<qsizetype>(info.st_size), Qt::Uninitialized);
  qsizetype done = 0;
  for (;;) {
    if (done == data.size()) {
      if (done > limit) return ReadRefusal::TooLarge;
      data.resize(std::min<qsizetype>(done + 65536, static_cast<qsizetype>(limit) + 1));
      if (done == data.size()) return ReadRefusal::TooLarge;
    }
    const ssize_t n = ::read(file.fd, data.data() + done, static_cast<size_t>(data.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ReadRefusal::ReadFailed;
    if (n == 0) break;
    done += n;
  }
  if (done > limit) return ReadRefusal::TooLarge;
  data.resize(done);
  *bytes = std::move(data);
  return ReadRefusal::None;
}

QString RefusalReason(ReadRefusal refusal, qint64 limit) {
  switch (refusal) {
    case ReadRefusal::None: return QString();
    case ReadRefusal::Missing: return QStringLiteral(" cannot be opened");
    case ReadRefusal::NotRegular: return QStringLiteral(" is not a regular file");
    case ReadRefusal::TooLarge: return QStringLiteral(" is larger than %1 MiB").arg(limit / (1024 * 1024));
    case ReadRefusal::ReadFailed: return QStringLiteral(" cannot be read");
  }
  return QString();
}

ReadRefusal ReadTextFile(const QString& path, QString* text, bool* crLf) {
  QByteArray bytes;
  const ReadRefusal refusal = ReadFileWhole(path, kTextFileLimit, &bytes);
  text->clear();
  *crLf = false;
  if (refusal != ReadRefusal::None) return refusal;
  const QString decoded = DecodeTextFile(bytes);
  bytes = QByteArray();
  const qsizetype lf = decoded.indexOf(QLatin1Char('\n'));
  *crLf = lf > 0 && decoded[lf - 1] == QLatin1Char('\r');
  *text = WithCrLf(decoded);
  return ReadRefusal::None;
}

QByteArray TextFileBytes(const QString& text, bool crLf) {
  if (crLf) return text.toUtf8();
  return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toUtf8();
}

}  // namespace zepta
