// What the link writes, reads and removes in its temporary folder when the
// folder, the peer or the chosen file is hostile: links planted under the
// names a peer sends, a full disk, user files whose names look temporary,
// pipes and devices offered as files.

#include "pty.h"
#include "support/files.h"
#include "support/session.h"
#include "support/smalldisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace zepta {
namespace {

using test::waitFor;

const QByteArray kSub(1, '\x1a');

bool isLink(const QString& path) { return QFileInfo(path).isSymLink(); }

// A temporary folder and a folder outside it whose files must never change.
struct Folders {
  QTemporaryDir temp, outside;
  QString in(const QString& name) const { return QDir(temp.path()).filePath(name); }
  QString out(const QString& name) const { return QDir(outside.path()).filePath(name); }
  // A link at name in the temporary folder: to a file outside holding
  // "keep", or (dangling) to a name outside that does not exist.
  void plant(const QString& name, bool dangling) {
    const QString target = out(name + (dangling ? QStringLiteral(".new") : QStringLiteral(".victim")));
    if (!dangling) test::write(target, "keep");
    ASSERT_TRUE(QFile::link(target, in(name)));
  }
  // Nothing outside was written or made.
  void expectOutsideUntouched(const QString& name) const {
    EXPECT_FALSE(QFileInfo::exists(out(name + QStringLiteral(".new")))) << name.toStdString();
    const QString victim = out(name + QStringLiteral(".victim"));
    if (QFileInfo::exists(victim)) {
      EXPECT_EQ(test::readAll(victim), QByteArray("keep")) << name.toStdString();
    }
  }
};

// Runs a control word on the file named in J memory 5.
void runWord(test::Session& s, const char* word, const QString& file) {
  s.e.mem.JMem[5] = file;
  s.view.text = QStringLiteral("5%") + QLatin1String(word) + QLatin1Char(' ');
  s.f11();
}

TEST(SerialFolder, ConversionsReplaceALinkAndNeverWriteThroughIt) {
  struct Case {
    const char* word;
    const char* name;      // the file the conversion writes, a link beforehand
    QByteArray input;
    QByteArray written;
  };
  const Case cases[] = {
      {"CBF", "abc.bin", "|BF|_60_414243Z|*|\r\n|abc.bin|_3B", "ABC"},
      {"CBF", "BFTmp.Bnr", "|BF|_60_414243Z|*|\r\n|.|_3B", "ABC"},
      {"CTF", "BTxtTmp.TXT", "ABC", "|BF|_60_414243Z|*|\r\n|source.txt|_3B"},
  };
  for (const Case& c : cases) {
    for (bool dangling : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (dangling ? " dangling" : ""));
      Folders f;
      test::Session s;
      s.bench.working.TmpDr = f.temp.path();
      const QString name = QString::fromLatin1(c.name);
      f.plant(name, dangling);
      test::write(f.out(QStringLiteral("source.txt")), c.input);
      runWord(s, c.word, f.out(QStringLiteral("source.txt")));
      f.expectOutsideUntouched(name);
      EXPECT_FALSE(isLink(f.in(name)));
      EXPECT_EQ(test::readAll(f.in(name)), c.written);
    }
  }
}

// A workbench listening on the near end of a socat pair, its temporary
// folder with links planted in it.
struct Listener {
  test::PtyPair pty;
  Folders f;
  test::Session s;

  explicit Listener(const char* cmcnt) {
    s.bench.working.CmDev[1] = pty.near();
    s.bench.working.CmSet = QStringLiteral("1,32500,32500,0,19200,N,8,1");
    s.bench.working.CmCnt = QString::fromLatin1(cmcnt);
    s.bench.working.TmpDr = f.temp.path();
  }
  void start() {
    ASSERT_TRUE(pty.ready());
    ASSERT_TRUE(pty.openPeer());
    s.bench.serial.CmmcStrt(StartMode::RS232C);
    ASSERT_EQ(s.bench.serial.CmcON, SerialLink::kStarted);
  }
  bool recorded() {
    return waitFor([&] { return s.e.labels[Lbl4].endsWith(QStringLiteral(" Record")) || s.e.labels[Lbl2] == QLatin1String("None File"); });
  }
};

TEST(SerialFolder, ReceptionsReplaceALinkAndNeverWriteThroughIt) {
  struct Case {
    const char* cmcnt;
    const char* link;     // planted in the temporary folder
    QByteArray wire;
    const char* stored;   // the file that must hold the data
    QByteArray bytes;
  };
  const Case cases[] = {
      {"D,10,0,0,T,BF,100,N,E", "abc.bin", "|BF|_60_414243Z|*|\r\n|abc.bin|_3B" + kSub, "abc.bin", "ABC"},
      {"D,10,0,0,T,BF,100,N,E", "notes.txt", "|TF|_51_line\nZ|*|\r\n|notes.txt|_5B" + kSub, "notes.txt", "line\n"},
      {"F,10,0,0,T,BF,100,N,E", "RcvF.TXT", "plain text" + kSub, "RcvF.TXT", "plain text"},
      {"f,10,0,0,T,BF,100,N,E", "RcvF.TXT", "more text" + kSub, "RcvF.TXT", "more text"},
      // The link's own receive file.
      {"D,10,0,0,T,BF,100,N,E", "RcvTmp.TXT", "|BF|_60_414243Z|*|\r\n|x.bin|_3B" + kSub, "x.bin", "ABC"},
  };
  for (const Case& c : cases) {
    for (bool dangling : {false, true}) {
      SCOPED_TRACE(std::string(c.cmcnt) + " " + c.link + (dangling ? " dangling" : ""));
      Listener l(c.cmcnt);
      const QString link = QString::fromLatin1(c.link);
      l.f.plant(link, dangling);
      l.start();
      ASSERT_TRUE(l.pty.peerWrite(c.wire));
      ASSERT_TRUE(l.recorded());
      l.f.expectOutsideUntouched(link);
      const QString stored = l.f.in(QString::fromLatin1(c.stored));
      EXPECT_FALSE(isLink(stored));
      EXPECT_EQ(test::readAll(stored), c.bytes);
    }
  }
}

TEST(SerialFolder, EndRemovesOnlyTheLinksOwnWorkingFiles) {
  Folders f;
  test::Session s(QStringLiteral("%CE "));
  s.bench.working.TmpDr = f.temp.path();
  const char* const users[] = {"notes.tmp.txt", "TMP-report.txt", "attmpt.pdf", "received.Tmp.bin", "RcvF.TXT"};
  const char* const own[] = {"BTxtTmp.TXT", "RcvTmp.TXT", "BFTmp.Bnr", "SFTmp.WAV", "TFTmp.TXT", "CmSndTmp.Bnr"};
  for (const char* name : users) test::write(f.in(QString::fromLatin1(name)), "mine");
  for (const char* name : own) test::write(f.in(QString::fromLatin1(name)), "scratch");
  // A link under an own name goes, its target stays.
  QFile::remove(f.in(QStringLiteral("BFTmp.Bnr")));
  f.plant(QStringLiteral("BFTmp.Bnr"), false);
  s.f11();
  EXPECT_EQ(s.e.labels[Lbl2], QStringLiteral("RS-232C End"));
  for (const char* name : users) EXPECT_EQ(test::readAll(f.in(QString::fromLatin1(name))), QByteArray("mine")) << name;
  for (const char* name : own) EXPECT_FALSE(QFileInfo(f.in(QString::fromLatin1(name))).exists() || isLink(f.in(QString::fromLatin1(name)))) << name;
  f.expectOutsideUntouched(QStringLiteral("BFTmp.Bnr"));
}

TEST(SerialFolder, AFullDiskDuringAReceptionLeavesNoPartialFile) {
  struct Case {
    QByteArray header;
    QByteArray trailer;
  };
  const Case cases[] = {
      {"|BF|_26_", "Z|*|\r\n|big.bin|_100000B"},
      {"|TF|_16_", "Z|*|\r\n|big.txt|_200000B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header.constData());
    test::SmallDisk disk(64 * 1024);
    Listener l("D,10,0,0,T,BF,100,N,E");
    l.s.bench.working.TmpDr = disk.path(QString());
    l.start();
    ASSERT_TRUE(l.pty.peerWrite(c.header + QByteArray(200000, '4') + c.trailer + kSub));
    ASSERT_TRUE(waitFor([&] { return l.s.e.labels[Lbl2] == QLatin1String("None File") && l.s.bench.serial.CmcRcvMd == RcvMd::Stopped; }));
    EXPECT_FALSE(QFileInfo::exists(disk.path(QStringLiteral("RcvTmp.TXT"))));
    EXPECT_TRUE(QDir(disk.path(QString())).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty())
        << QDir(disk.path(QString())).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' ')).toStdString();
  }
}

}  // namespace
}  // namespace zepta
