// Files read whole: only regular files within their limit, and never a wait
// on a FIFO.

#include "base/readfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zepta;

TEST(ReadFile, OnlyRegularFilesWithinTheLimit) {
  QTemporaryDir dir;
  const QString fifo = dir.filePath(QStringLiteral("fifo"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString small = dir.filePath(QStringLiteral("small.txt"));
  {
    QFile f(small);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("0123456789");
  }
  const QString link = dir.filePath(QStringLiteral("link"));
  ASSERT_TRUE(QFile::link(small, link));
  struct Case {
    QString path;
    qint64 limit;
    ReadRefusal refusal;
  };
  const Case cases[] = {
      {small, 10, ReadRefusal::None},
      {link, 10, ReadRefusal::None},   // the user's own link to a file is fine
      {small, 9, ReadRefusal::TooLarge},
      {dir.filePath(QStringLiteral("none")), 10, ReadRefusal::Missing},
      {QString(), 10, ReadRefusal::Missing},
      {dir.path(), 10, ReadRefusal::NotRegular},
      {fifo, 10, ReadRefusal::NotRegular},   // no writer: would block a plain open
      {QStringLiteral("/dev/zero"), kTextFileLimit, ReadRefusal::NotRegular},
  };
  for (const Case& c : cases) {
    QByteArray bytes("old");
    EXPECT_EQ(ReadFileWhole(c.path, c.limit, &bytes), c.refusal) << c.path.toStdString();
    EXPECT_EQ(bytes, c.refusal == ReadRefusal::None ? QByteArray("0123456789") : QByteArray()) << c.path.toStdString();
  }
  EXPECT_EQ(RefusalReason(ReadRefusal::TooLarge, kTextFileLimit), QStringLiteral(" is larger than 32 MiB"));
}

TEST(ReadFile, AFileThatGrowsPastItsSizeIsStillHeldToTheLimit) {
  // Files under /proc report no size but have content: read to the end.
  QByteArray bytes;
  ASSERT_EQ(ReadFileWhole(QStringLiteral("/proc/self/status"), kTextFileLimit, &bytes), ReadRefusal::None);
  EXPECT_TRUE(bytes.startsWith("Name:"));
  EXPECT_EQ(ReadFileWhole(QStringLiteral("/proc/self/status"), 10, &bytes), ReadRefusal::TooLarge);
}
