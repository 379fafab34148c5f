#include "base/safefile.h"

#include <QSaveFile>

namespace zepta {

bool WriteFileSafely(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
  // A short count is not an error to the device: write the rest until the
  // bytes are all out or the device refuses any more.
  qsizetype done = 0;
  while (done < bytes.size()) {
    const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
    if (n <= 0) {
      file.cancelWriting();
      return false;
    }
    done += n;
  }
  return file.commit();
}

}  // namespace zepta
