// Files are replaced whole or not at all, also on a full disk.

#include "base/canvas.h"
#include "base/safefile.h"

#include <QDir>

#include <gtest/gtest.h>

#include "support/files.h"
#include "support/smalldisk.h"

using namespace zepta;
using test::readAll;

namespace {

constexpr long kRoom = 64 * 1024;
const QByteArray kOriginal(3000, 'o');

}  // namespace

TEST(SafeFile, FullDiskKeepsTheOldFile) {
  test::SmallDisk disk(kRoom);
  const QString path = disk.path(QStringLiteral("keep.txt"));
  ASSERT_TRUE(WriteFileSafely(path, kOriginal));
  EXPECT_FALSE(WriteFileSafely(path, QByteArray(300000, 'n')));
  EXPECT_EQ(readAll(path), kOriginal);
  EXPECT_EQ(QDir(disk.path(QString())).entryList(QDir::Files), QStringList{"keep.txt"});   // no leftover
  // A new file that does not fit is not left behind half written.
  EXPECT_FALSE(WriteFileSafely(disk.path(QStringLiteral("new.txt")), QByteArray(300000, 'n')));
  EXPECT_FALSE(QFile::exists(disk.path(QStringLiteral("new.txt"))));
  // What fits is written.
  ASSERT_TRUE(WriteFileSafely(path, "short"));
  EXPECT_EQ(readAll(path), "short");
}

TEST(SafeFile, PictureOnAFullDisk) {
  test::SmallDisk disk(kRoom);
  const QString path = disk.path(QStringLiteral("p.png"));
  test::write(path, kOriginal);
  // Noise does not compress: far larger than the room.
  Canvas c(QSize(400, 400));
  c.setScale(0, 0, 400, 400);
  quint32 v = 1;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 400; ++x) c.point(x + 0.5, y + 0.5, (v = v * 1664525u + 1013904223u) >> 8);
  EXPECT_FALSE(c.save(path));
  EXPECT_EQ(readAll(path), kOriginal);
}
