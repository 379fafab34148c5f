// The file conversions as the control words "CTF" and "CBF" run them.

#include "support/files.h"
#include "support/session.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace zepta {
namespace {

struct Folder {
  QTemporaryDir dir;
  test::Session s;
  Folder() { s.bench.working.TmpDr = dir.path(); }
  QString path(const char* name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }
  // Names the file in J memory 5 and runs the word on it.
  void run(const char* word, const QString& file) {
    s.e.mem.JMem[5] = file;
    s.view.text = QStringLiteral("5%") + QLatin1String(word) + QLatin1Char(' ');
    s.f11();
  }
  bool printed(const QString& line) const { return s.printed.join(QLatin1Char('\n')).contains(line); }
};

TEST(SerialConvert, CtfEncodesTheNamedFile) {
  Folder f;
  test::write(f.path("abc.txt"), "ABC");
  f.run("CTF", f.path("abc.txt"));
  EXPECT_EQ(test::readAll(f.path("BTxtTmp.TXT")), QByteArray("|BF|_60_414243Z|*|\r\n|abc.txt|_3B"));
  f.run("CTF", f.path("BTxtTmp.TXT"));
  EXPECT_EQ(f.s.e.labels[Lbl2], QStringLiteral("Error   FileName Same"));
  test::write(f.path("empty.txt"), "");
  f.run("CTF", f.path("empty.txt"));
  EXPECT_EQ(f.s.e.labels[Lbl2], QStringLiteral("Data  None Record"));
}

TEST(SerialConvert, CbfDecodesChecksAndTrims) {
  struct Case {
    QByteArray text;
    const char* output;    // file in the temporary folder
    QByteArray bytes;      // its content; empty: not written
    const char* printed;
  };
  const Case cases[] = {
      {"|BF|_80_41424344Z|*|\r\n|cut.bin|_2B", "cut.bin", "AB", "2B  2"},
      {"|BF|_80_41424344Z|*|\r\n|far.bin|_0B", "far.bin", "ABCD", "4B  4"},   // an excess as large as the output is kept
      {"|BF|_60_414243Z|*|\r\n|.|_3B", "BFTmp.Bnr", "ABC", "ZEnd"},
      {"|BF|_50_41424Z|*|\r\n|odd.bin|_2B", "odd.bin", "AB", "Z End  (Data Error)"},
      {"|BF|_50_41424", "BFTmp.Bnr", "AB", "E(Data Error)"},
      {"|BF|_60_41x243Z|*|\r\n|bad.bin|_3B", "bad.bin", "A", "ErrorData 78[H]"},
      {"|QF|_60_414243Z|*|\r\n|q.bin|_3B", "q.bin", "", "BinaryDataTextでない"},
      {"|TM|_60_414243Z|*|\r\n|t.bin|_3B", "t.bin", "", "BinaryDataTextでない"},
      // A count whose magnitude no 64-bit number holds: nothing is trimmed.
      {"|BF|_60_414243Z|*|\r\n|min.bin|_-9223372036854775808B", "min.bin", "ABC", "3B  -9223372036854775805"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.constData());
    Folder f;
    test::write(f.path("in.txt"), c.text);
    f.run("CBF", f.path("in.txt"));
    EXPECT_TRUE(f.printed(QString::fromUtf8(c.printed))) << f.s.printed.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(QFileInfo::exists(f.path(c.output)), !c.bytes.isEmpty());
    EXPECT_EQ(test::readAll(f.path(c.output)), c.bytes);
  }
  // An excess of 101 bytes or more is left alone.
  Folder f;
  test::write(f.path("in.txt"), "|BF|_40_" + QByteArray(206, '4') + "Z|*|\r\n|long.bin|_2B");
  f.run("CBF", f.path("in.txt"));
  EXPECT_EQ(test::readAll(f.path("long.bin")).size(), 103);
}

TEST(SerialConvert, OnlyRegularFilesAreConverted) {
  Folder f;
  const QString fifo = f.path("pipe");
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  for (const char* word : {"CTF", "CBF"}) {
    for (const QString& file : {f.path("gone.txt"), fifo, QStringLiteral("/dev/zero")}) {
      SCOPED_TRACE(std::string(word) + " " + file.toStdString());
      f.s.e.labels.set(Lbl2, QString());
      f.run(word, file);
      EXPECT_EQ(f.s.e.labels[Lbl2], QStringLiteral("None File"));
      EXPECT_FALSE(QFileInfo::exists(f.path("BTxtTmp.TXT")));
    }
  }
}

// The runner converts a 64 MiB file there and back with its data segment
// limited to 64 MiB: only conversions that go through the file in blocks
// fit, as the encoded text alone is twice the file.
TEST(SerialConvert, ALargeFileIsConvertedInBoundedMemory) {
  constexpr qint64 kSize = 64 * 1024 * 1024;
  constexpr rlim_t kDataLimit = 64 * 1024 * 1024;
  QTemporaryDir dir;
  const QString source = dir.filePath(QStringLiteral("source.bin")), temp = dir.filePath(QStringLiteral("temp"));
  ASSERT_TRUE(QDir().mkpath(temp));
  {
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(kSize));   // zeros, without using the disk
  }
  const QString program = dir.filePath(QStringLiteral("p.txt"));
  test::write(program, ("5j;" + source + "\r\n5%CTF 6j;" + QDir(temp).filePath(QStringLiteral("BTxtTmp.TXT")) + "\r\n6%CBF ").toUtf8());
  QProcess run;
  run.setChildProcessModifier([] {
    const rlimit limit{kDataLimit, kDataLimit};
    setrlimit(RLIMIT_DATA, &limit);
  });
  run.start(QStringLiteral(ZEPTA_EXE), {QStringLiteral("--run"), program, QStringLiteral("--set"), QStringLiteral("TmpDr=") + temp});
  ASSERT_TRUE(run.waitForFinished(300000));
  EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardOutput().toStdString();
  const QByteArray frame = "|BF|_16_Z|*|\r\n|source.bin|_67108864B";   // header and trailer around the digits
  EXPECT_EQ(QFileInfo(QDir(temp).filePath(QStringLiteral("BTxtTmp.TXT"))).size(), 2 * kSize + frame.size());
  EXPECT_EQ(test::readAll(QDir(temp).filePath(QStringLiteral("source.bin"))), QByteArray(kSize, '\0'));
}

TEST(SerialConvert, CipherTableSetting) {
  test::Session s(QStringLiteral("#CmcBT[735098142]"));
  s.f11();
  EXPECT_TRUE(s.printed.join(QLatin1Char('\n')).contains(QStringLiteral("NumberChrctr Few")));
  EXPECT_EQ(s.bench.working.CmcBT, s.bench.initial.CmcBT);
  s.view.text = QStringLiteral("#CmcBT[0123456789]");
  s.f11();
  EXPECT_EQ(s.bench.serial.CmcTB, QStringLiteral("0123456789"));
  EXPECT_EQ(s.e.labels[Lbl2], QStringLiteral("CmcBT = 0123456789"));
}

}  // namespace
}  // namespace zepta
