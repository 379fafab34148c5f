// Binary memories: files kept byte for byte, saved, copied, cleared and
// shown again by their kind; the media commands and their state.

#include "support/session.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zepta::test {
namespace {

QByteArray randomBytes(qsizetype n) {
  QByteArray bytes(n, Qt::Uninitialized);
  QRandomGenerator gen(15);
  for (char& c : bytes) c = static_cast<char>(gen.bounded(256));
  return bytes;
}

class BinaryTest : public testing::Test {
 protected:
  BinaryTest() { s.bench.working.TmpDr = dir.path(); }

  QString file(const char* name, const QByteArray& bytes) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
  }
  // Runs a program with J1 and J2 naming files.
  void run(const QString& program, const QString& j1, const QString& j2 = QString()) {
    s.view.text = program;
    s.e.mem.JMem[1] = j1;
    s.e.mem.JMem[2] = j2;
    s.printed.clear();
    s.f11();
  }
  BinaryMemories& bm() { return s.bench.binaries; }

  QTemporaryDir dir;
  Session s;
};

TEST_F(BinaryTest, ReadSaveCopyAndClearAreByteExact) {
  const QByteArray bytes = randomBytes(3 * 1024 * 1024 + 17);
  const QString in = file("in.dat", bytes), out = dir.filePath("out.dat");
  run(QStringLiteral("%JFL1B2 %JFS2B2 "), in, out);
  EXPECT_EQ(s.end(), "PgEnd") << s.e.mem.TxtMText[0].toStdString();
  EXPECT_EQ(s.X(), 1);
  EXPECT_EQ(bm().state.BnryMLen[2], bytes.size());
  EXPECT_EQ(bm().data(2), bytes);
  EXPECT_EQ(read(out), bytes);
  EXPECT_EQ(s.e.labels[Lbl2], QStringLiteral("[BnryM2] ") + out + QStringLiteral("  Save"));
  EXPECT_EQ(bm().state.BnryMName[2], out);

  // A copy shares the bytes: nothing is copied byte by byte.
  run(QStringLiteral("%JFL1B0 "), in);
  for (int k = 1; k <= 3; ++k) bm().BnryM0Cpy(k);
  EXPECT_EQ(bm().data(3).constData(), bm().data(0).constData());
  EXPECT_EQ(bm().state.BnryMName[1], in);

  run(QStringLiteral("%BM1C "), QString());
  EXPECT_EQ(s.e.labels[Lbl2], "BnryM1 Clear");
  EXPECT_FALSE(bm().holds(1));
  EXPECT_TRUE(bm().state.BnryMName[1].isEmpty());
  EXPECT_EQ(bm().data(0), bytes);   // the others keep theirs
  run(QStringLiteral("%BMC "), QString());
  EXPECT_EQ(s.e.labels[Lbl2], "BinaryMemory (BnryM0~3)  Clear");
  for (int k = 0; k <= BinaryMemoryState::kLastMemory; ++k) EXPECT_FALSE(bm().holds(k)) << k;
  bm().BnryM0Cpy(1);
  EXPECT_EQ(s.e.labels[Lbl2], "BnryM0  None Data");
}

TEST_F(BinaryTest, FailuresLeaveXZeroAndTheFileAlone) {
  const QString kept = file("kept.dat", "old content");
  struct Case {
    const char* program;
    QString j1, j2;
    const char* status;
  };
  const Case cases[] = {
      {"%JFL1B0 ", dir.filePath("missing.dat"), {}, "None File"},
      {"%JFL1B0 ", dir.path(), {}, "None File"},   // a folder is no file
      {"%JFS1B3 ", kept, {}, "BnryM3 None Data"},
      {"%JFL2B1 %JFS1B1 ", dir.filePath("no/such/folder/x.dat"), file("zero.dat", {}), "BnryM1 None Data"},
  };
  for (const Case& c : cases) {
    run(QString::fromLatin1(c.program), c.j1, c.j2);
    EXPECT_EQ(s.end(), "PgEnd") << c.program;
    EXPECT_EQ(s.X(), 0) << c.program;
    EXPECT_EQ(s.e.labels[Lbl2], c.status) << c.program;
  }
  EXPECT_EQ(read(kept), "old content");
  // A save into a folder that does not exist writes nothing anywhere.
  run(QStringLiteral("%JFL1B0 %JFS2B0 "), kept, dir.filePath("none/out.dat"));
  EXPECT_EQ(s.X(), 0);
  EXPECT_EQ(s.e.labels[Lbl2], "None File");
  EXPECT_FALSE(QFile::exists(dir.filePath("none")));
  run(QStringLiteral("%JFL1B4 "), kept);
  EXPECT_EQ(s.printed.value(0), " %JFL_");
}

TEST_F(BinaryTest, ShowingAMemoryGoesByItsKind) {
  // A text kind goes to the data text box, read as Windows-31J when it is not UTF-8.
  const QByteArray sjis("\x93\xfa\x96\x7b\r\nline 2", 12);
  run(QStringLiteral("%JFL1B1 "), file("note.TXT", sjis));
  bm().BnryMmryShw(1, false);
  EXPECT_EQ(s.bench.data.wholeText(), QStringLiteral("日本\r\nline 2"));
  EXPECT_EQ(read(dir.filePath("BnryTemp.TXT")), sjis);

  // A kind without a display file.
  run(QStringLiteral("%JFL1B2 "), file("letter.doc", "x"));
  bm().BnryMmryShw(2, false);
  EXPECT_EQ(s.e.labels[Lbl2], QStringLiteral("Non Process File Type  ") + dir.filePath("letter.doc"));

  // An empty file, and an empty memory.
  run(QStringLiteral("%JFL1B3 "), file("empty.wav", {}));
  EXPECT_EQ(bm().state.BnryMLen[3], 0);
  bm().BnryMmryShw(3, false);
  EXPECT_EQ(s.e.labels[Lbl2], "BnryM3  None Data");
  bm().BnryMmryShw(0, true);
  EXPECT_EQ(s.e.labels[Lbl2], "BnryM0 None Data");

  // A picture kind goes into the added picture box.
  const QString png = dir.filePath("p.png");
  QImage image(6, 4, QImage::Format_RGB32);
  image.fill(qRgb(1, 2, 3));
  ASSERT_TRUE(image.save(png));
  const QString jpgName = file("p.jpg", read(png));   // PNG bytes under a JPG name still read
  run(QStringLiteral("%JFL1B0 "), jpgName);
  bm().BnryMmryShw(0, false);
  EXPECT_EQ(s.bench.pictures.state.AddPctrFile, dir.filePath("BnryTemp.JPG"));
  EXPECT_EQ(s.bench.pictures.BxPctrV.size(), QSize(6, 4));
  EXPECT_EQ(s.bench.pictures.state.BxPctrVVsbl, kAddedLoaded);

  // MP3, MP4 and MPG play only in the external player.
  run(QStringLiteral("%JFL1B2 "), file("song.mp3", "ID3"));
  bm().BnryMmryShw(2, false);
  EXPECT_EQ(s.e.labels[Lbl2], "Non Process File Type");

  struct Number {
    double typed;
    int memory;
  };
  for (const Number n : {Number{0, 0}, {-2.4, 2}, {3.5, -1}, {4, -1}, {5, 3}, {1e300, 3}})
    EXPECT_EQ(DisplayMemoryNumber(n.typed), n.memory) << n.typed;
}

// Records what the player was asked.
struct FakePlayer : MediaPlayerPort {
  QStringList calls;
  void play(const QString& path, bool wait) override { calls << (wait ? "wait " : "play ") + path; }
  void pause() override { calls << QStringLiteral("pause"); }
  void stop() override { calls << QStringLiteral("stop"); }
};

TEST_F(BinaryTest, MediaCommandsFollowTheState) {
  FakePlayer player;
  Media& m = s.bench.media;
  m.player = &player;
  m.MCIPlay(false);   // no media file: nothing
  EXPECT_TRUE(m.commands.isEmpty());

  const QString wav = file("tone.wav", "RIFF");
  m.choose(wav);
  EXPECT_EQ(m.LastFileKind, -2);
  m.MCIPs();   // paused before any play: ignored
  EXPECT_EQ(m.MCISw, MediaState::Closed);
  m.MCIStrt();
  EXPECT_EQ(m.MCISw, MediaState::Playing);
  EXPECT_EQ(s.e.labels[Lbl4], wav + QStringLiteral("  Play"));
  m.MCIPs();
  EXPECT_EQ(m.MCISw, MediaState::Paused);
  EXPECT_EQ(s.e.labels[Lbl4], wav + QStringLiteral("  HLT(Code)"));
  m.MCIStp();
  EXPECT_EQ(m.MCISw, MediaState::Stopped);
  EXPECT_EQ(s.e.labels[Lbl4], wav + QStringLiteral("  Stop"));
  m.MCIPs();   // pause after stop: nothing
  m.MCIStp();  // stop after stop: nothing
  m.MCIPlay(true);
  EXPECT_EQ(m.commands, (QStringList{"Play " + wav, "Pause " + wav, "Stop " + wav, "Play " + wav + " Wait"}));
  EXPECT_EQ(player.calls, (QStringList{"play " + wav, "pause", "stop", "wait " + wav}));

  // Kinds the workbench does not play itself.
  m.choose(file("film.mp4", "x"));
  m.MCIStrt();
  EXPECT_EQ(s.e.labels[Lbl2], "Non Play File Type");
  m.MCIStp();
  EXPECT_EQ(s.e.labels[Lbl2], "Non Process File Type");

  // The program's words.
  m.choose(wav);
  s.view.text = QStringLiteral("%*S %*P %*E %*P ");
  s.f11();
  EXPECT_EQ(s.end(), "PgEnd");
  EXPECT_EQ(m.commands.mid(4), (QStringList{"Play " + wav, "Pause " + wav, "Stop " + wav}));
  s.view.text = QStringLiteral("%J*S1 ");
  s.e.mem.JMem[1] = wav;
  s.f11();
  EXPECT_EQ(m.commands.last(), "Play " + wav);
  EXPECT_EQ(s.e.labels[Lbl4], wav + QStringLiteral("  Play"));
}

}  // namespace
}  // namespace zepta::test
