// Pictures and binary memories through the headless runner: a picture the
// test writes, loaded by a program and seen in the saved picture box; a file
// kept in a binary memory and saved again byte for byte.

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <functional>

namespace {

struct Outcome {
  int status;
  QString out;
};

Outcome runProgram(const QTemporaryDir& dir, const QByteArray& program, const QStringList& extra = {},
                   const std::function<void()>& inChild = nullptr) {
  const QString path = dir.filePath("prog.txt");
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(program);
  f.close();
  QProcess p;
  if (inChild) p.setChildProcessModifier(inChild);
  p.start(QStringLiteral(ZEPTA_EXE), QStringList{"--run", path, "--state"} + extra);
  EXPECT_TRUE(p.waitForFinished(120000));
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
}

TEST(PictureRunner, ALoadedPictureIsInTheSavedPictureBox) {
  QTemporaryDir dir;
  QImage known(50, 30, QImage::Format_RGB32);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 50; ++x) known.setPixel(x, y, qRgb(x * 4, y * 8, 99));
  const QString picture = dir.filePath("known.bmp");
  ASSERT_TRUE(known.save(picture));
  const QString box = dir.filePath("box.png");
  // "E" ends the run without printing X over the picture.
  const Outcome r = runProgram(dir, "1j;" + picture.toUtf8() + "\r\n%JFL1Pc E", {"--picture", box});
  EXPECT_EQ(r.status, 0) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains("\nLbl4=" + picture + "\n")) << r.out.toStdString();
  const QImage saved(box);
  ASSERT_FALSE(saved.isNull());
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 50; ++x) ASSERT_EQ(saved.pixel(x, y) & 0xFFFFFF, known.pixel(x, y) & 0xFFFFFF) << x << "," << y;
}

TEST(PictureRunner, BinaryMemoryRoundTripAndFailures) {
  QTemporaryDir dir;
  QByteArray bytes(300000, '\0');
  for (int i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 24);
  const QString in = dir.filePath("in.wav"), out = dir.filePath("out.wav");
  {
    QFile f(in);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  const Outcome r = runProgram(dir, "1j;" + in.toUtf8() + "\r\n2j;" + out.toUtf8() +
                                    "\r\n3j;" + dir.filePath("missing.bmp").toUtf8() + "\r\n%JFL1B0 %JFS2B0 %JFL3AP ");
  EXPECT_EQ(r.status, 0) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains("\nX=0\n")) << r.out.toStdString();   // the missing picture
  EXPECT_TRUE(r.out.contains("\nLbl2=None File\n")) << r.out.toStdString();
  QFile saved(out);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), bytes);
}

// A file larger than the memory the process may have: a message, the run
// goes on, the memory keeps what it held.
TEST(PictureRunner, AFileBeyondTheMemoryIsReportedNotFatal) {
  QTemporaryDir dir;
  const QString small = dir.filePath("small.bin"), huge = dir.filePath("huge.bin");
  {
    QFile f(small);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("kept");
    QFile g(huge);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    ASSERT_TRUE(g.resize(qint64(1) << 30));   // sparse: no disk space taken
  }
  const QString out = dir.filePath("out.bin");
  constexpr rlim_t kAddressSpace = rlim_t(600) * 1024 * 1024;
  const Outcome r = runProgram(dir,
                               "1j;" + small.toUtf8() + "\r\n2j;" + huge.toUtf8() + "\r\n3j;" + out.toUtf8() +
                                   "\r\n%JFL1B0 %JFL2B0 %JFS3B0 ",
                               {}, [] {
                                 const rlimit limit{kAddressSpace, kAddressSpace};
                                 setrlimit(RLIMIT_AS, &limit);
                               });
  EXPECT_EQ(r.status, 0) << r.out.toStdString();
  QFile saved(out);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << r.out.toStdString();
  EXPECT_EQ(saved.readAll(), "kept");
}

}  // namespace
