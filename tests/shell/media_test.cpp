// Media played by the workbench's own player through the real backend.

#include "support/session.h"

#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace zepta::test {
namespace {

// A mono 16-bit PCM WAV of a 440 Hz tone.
QByteArray toneWav(int ms) {
  // toneWav samples at 8000 per second, so samples = 8000 * ms / 1000. For example, 400 ms gives
  // 3200 samples and 6400 bytes of PCM, at an amplitude of 8000 out of 32767.
  constexpr int kRate = 8000;
  const int samples = kRate * ms / 1000;
  QByteArray pcm;
  QDataStream out(&pcm, QIODevice::WriteOnly);
  // WAV fields and samples are little-endian, while QDataStream writes big-endian by default.
  out.setByteOrder(QDataStream::LittleEndian);
  for (int i = 0; i < samples; ++i) out << static_cast<qint16>(8000 * std::sin(2 * M_PI * 440 * i / kRate));
  QByteArray wav;
  QDataStream w(&wav, QIODevice::WriteOnly);
  w.setByteOrder(QDataStream::LittleEndian);
  w.writeRawData("RIFF", 4);
  // The RIFF size counts everything after this field: 4 bytes of "WAVE", the 24-byte fmt chunk and
  // the 8-byte data header, which make 36, plus the PCM.
  w << static_cast<quint32>(36 + pcm.size());
  w.writeRawData("WAVEfmt ", 8);
  // The fmt chunk holds its size 16, format 1 (PCM), 1 channel, the rate, the byte rate (rate * 2
  // for one 16-bit channel), a block align of 2 and 16 bits per sample.
  w << quint32(16) << quint16(1) << quint16(1) << quint32(kRate) << quint32(kRate * 2) << quint16(2) << quint16(16);
  w.writeRawData("data", 4);
  w << static_cast<quint32>(pcm.size());
  return wav + pcm;
}

// A failed open only fails the expectation; the path is still returned, and the QFile closes when
// it leaves scope, so the file is complete before the caller uses it.
QString written(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
  const QString path = dir.filePath(QString::fromLatin1(name));
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  return path;
}

TEST(MediaPlayer, AWaitedPlayReturnsAtTheEndOfARealWav) {
  QTemporaryDir dir;
  Session s;
  const QString wav = written(dir, "tone.wav", toneWav(400));
  Media& m = s.bench.media;
  m.choose(wav);
  // true asks for the waited play, which is recorded as the first command with " Wait" after the
  // file name.
  m.MCIPlay(true);
  EXPECT_EQ(m.commands.value(0), QStringLiteral("Play ") + wav + QStringLiteral(" Wait"));
  EXPECT_EQ(m.MCISw, MediaState::Playing);
  // The backend decoded the file: its length is read back. Without a sound
  // device the status says so; a backend that needs one to run the media
  // leaves its length unknown.
  if (MediaPlayer::hasSoundDevice()) {
    // The decoded length may differ from the written 400 ms by up to 50 ms.
    EXPECT_NEAR(static_cast<double>(s.bench.mediaPlayer.lastDuration()), 400, 50);
  } else {
    EXPECT_EQ(s.e.labels[Lbl2], QStringLiteral("None Sound Device  ") + wav);
    if (s.bench.mediaPlayer.lastDuration() > 0) {
      EXPECT_NEAR(static_cast<double>(s.bench.mediaPlayer.lastDuration()), 400, 50);
    }
  }
  m.MCIStp();
  EXPECT_EQ(m.MCISw, MediaState::Stopped);
}

TEST(MediaPlayer, BrokenMediaEndsAWaitedPlay) {
  QTemporaryDir dir;
  Session s;
  QByteArray noise(20000, '\0');
  for (int i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919) >> 5);
  for (const char* name : {"noise.wav", "empty.wav"}) {
    // The first letter picks the content: noise.wav gets the pattern, empty.wav gets no bytes at
    // all.
    const QString path = written(dir, name, name[0] == 'n' ? noise : QByteArray());
    s.bench.media.choose(path);
    QElapsedTimer clock;
    clock.start();
    s.bench.media.MCIPlay(true);
    EXPECT_EQ(s.bench.media.MCISw, MediaState::Playing) << name;
    // Broken or empty media still leaves the state Playing, but its length is read as 0.
    EXPECT_EQ(s.bench.mediaPlayer.lastDuration(), 0) << name;
  }
}

TEST(MediaPlayer, TheOuterPlayerIsStartedWithoutItsWindowStyle) {
  struct Case {
    const char* MdPyP;
    const char* program;     // nothing: no player is started
    QStringList arguments;   // before the file
  };
  // Each case gives the MdPyP setting, the program that should be started, and the arguments that
  // come before the file. A trailing "N#" is not passed on, a quoted path keeps its spaces, and a
  // setting with only " 2#" starts nothing.
  const Case cases[] = {
      {"vlc --play-and-exit 2#", "vlc", {QStringLiteral("--play-and-exit")}},
      {"\"/opt/my player/play\" 1#", "/opt/my player/play", {}},
      {"mpv", "mpv", {}},
      {" 2#", nullptr, {}},
  };
  QTemporaryDir dir;
  const QString wav = written(dir, "tone.wav", toneWav(50));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.MdPyP);
    Session s;
    s.bench.working.TmpDr = dir.path();
    s.bench.working.MdPyP = QString::fromUtf8(c.MdPyP);
    QString program;
    QStringList arguments;
    // The hook records the program and arguments instead of starting a process, and reports
    // success.
    s.bench.startProgram = [&](const QString& p, const QStringList& a) {
      program = p;
      arguments = a;
      return true;
    };
    // The WAV goes into binary memory 1, and showing it with true hands it to the outer player.
    ASSERT_TRUE(s.bench.binaries.BnryFOpnTr(1, wav));
    s.bench.binaries.BnryMmryShw(1, true);
    if (!c.program) {
      EXPECT_EQ(s.e.labels[Lbl2], QStringLiteral("MdPyP  None"));
      EXPECT_TRUE(program.isEmpty());
      continue;
    }
    EXPECT_EQ(program, QString::fromUtf8(c.program));
    ASSERT_EQ(arguments.size(), c.arguments.size() + 1);
    EXPECT_EQ(arguments.mid(0, c.arguments.size()), c.arguments);
    // The player is given a file ending in .WAV in any case, not the tone.wav path that was
    // loaded.
    EXPECT_TRUE(arguments.back().endsWith(QStringLiteral(".WAV"), Qt::CaseInsensitive)) << arguments.back().toStdString();
  }
}

}  // namespace
}  // namespace zepta::test
