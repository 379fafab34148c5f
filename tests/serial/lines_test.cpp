// The line logic of sending: pieces, the other side's DSR and CTS, Esc.
// A port double records every write and drops lines on cue.

#include "support/files.h"
#include "support/session.h"

#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace zepta {
namespace {

// Port double for SerialLink: open always succeeds, reads yield nothing, DSR and CTS come from the
// public dsr and cts flags, and every write is kept whole so a test can compare the exact pieces
// the link sent.
class LinePort : public SerialPort {
 public:
  bool open(const QString&, const LineSettings&, QString*) override { return open_ = true; }
  void close() override { open_ = false; }
  bool isOpen() const override { return open_; }
  qint64 bytesAvailable() override { return 0; }
  QByteArray readAll() override { return {}; }
  // The piece is stored before onWrite runs, so a hook fired at count n already sees the nth piece
  // in writes; with slowLine the bytes also wait in queued until flush moves them onto the line.
  void write(const QByteArray& bytes) override {
    if (slowLine) queued += bytes;
    writes.push_back(bytes);
    if (onWrite) onWrite(static_cast<int>(writes.size()));
  }
  qint64 bytesToWrite() override { return 0; }
  // Counting calls lets a test prove that pending output was dropped; clearing queued does to the
  // slow line what a device discard does to its queue.
  void discardOutput() override {
    ++discards;
    queued.clear();
  }
  // With a slow line, written bytes wait in the device's queue and each
  // flush puts a few of them on the line, as a real line at its speed.
  void flush() override {
    // Example: 200000 queued bytes take 49 flushes, 48 of 4096 bytes and a last one of 3392.
    const qsizetype n = std::min<qsizetype>(kLineStep, queued.size());
    onLine += queued.left(n);
    queued.remove(0, n);
  }
  qint64 queuedOutput() override { return queued.size(); }
  void setDtr(bool) override {}
  void setRts(bool) override {}
  bool dsrHolding() override { return dsr; }
  bool ctsHolding() override { return cts; }
  bool cdHolding() override { return true; }
  bool reportsLines() override { return true; }

  std::vector<QByteArray> writes;
  // Called after each write with the number of writes so far; tests use it to drop DSR or raise
  // Esc at a chosen piece.
  std::function<void(int count)> onWrite;
  bool dsr = true, cts = true;
  int discards = 0;
  static constexpr qsizetype kLineStep = 4096;
  bool slowLine = false;
  QByteArray queued, onLine;

 private:
  bool open_ = false;
};

class ChosenFile : public SerialWindowPort {
 public:
  void setCalcText(const QString&, const QString&) override {}
  QString calcFileName() override { return {}; }
  QString chooseOpenFile(const QString&, const QString&) override { return file; }
  void showAddedPicture(const QString&) override {}
  void playMedia(const QString&) override {}
  QString file;
};

struct Bench {
  test::Session s;
  SerialLink& link = s.bench.serial;
  // The link takes ownership of this port in the constructor; the raw pointer stays so the test
  // can steer and inspect it.
  LinePort* port = new LinePort;
  ChosenFile window;
  QTemporaryDir temp;

  // cmcnt is the CmCnt string under test, and CmSet fixes port 1 and both buffers at 32500. The
  // writes are cleared after the RS232C start, so the start frame never appears in a test's
  // expected writes.
  explicit Bench(const char* cmcnt) {
    link.setPort(std::unique_ptr<SerialPort>(port));
    link.setWindow(&window);
    s.bench.working.CmSet = QStringLiteral("1,32500,32500,0,19200,N,8,1");
    s.bench.working.CmCnt = QString::fromLatin1(cmcnt);
    s.bench.working.TmpDr = temp.path();
    link.CmmcStrt(StartMode::RS232C);
    port->writes.clear();
  }
  QList<QByteArray> writes() const { return QList<QByteArray>(port->writes.begin(), port->writes.end()); }
};

// The frame a given-up send ends with: SUB, the stop message, then SUB again.
const QByteArray kGiveUp = QByteArray(1, '\x1a') + "\r\nSend Stop ( Send Buffer Data Clear )\r\n\x1a";

TEST(SerialLines, TextGoesOutInPiecesOfTheConfiguredSize) {
  // Pieces of 100 with the T ending: 250 characters go out as 100, 100 and 50. The end marker
  // rides in the last write rather than in a write of its own.
  Bench b("D,10,0,0,D,BF,100,N,T");
  const QString text = QString(100, QLatin1Char('a')) + QString(100, QLatin1Char('b')) + QString(50, QLatin1Char('c'));
  b.s.bench.data.setDataText(text);
  b.link.CmmcSndSt(SendKind::Text);
  EXPECT_EQ(b.writes(), (QList<QByteArray>{QByteArray(100, 'a'), QByteArray(100, 'b'), QByteArray(50, 'c') + "*TxtEnd*"}));
  // CmcSndSw is back to 0 once the send is over.
  EXPECT_EQ(b.link.CmcSndSw, 0);
  EXPECT_EQ(b.link.CmcOtBfrCntSw, 1);
}

TEST(SerialLines, TextFileShrinksItsPiecesNearTheEnd) {
  // TF sends a chosen text file framed by a header and a trailer, here in pieces of 10.
  Bench b("D,10,0,0,TF,BF,10,N,E");
  const QString file = QDir(b.temp.path()).filePath(QStringLiteral("t25.txt"));
  test::write(file, "0123456789abcdefghijklmno");
  b.window.file = file;
  b.link.CmmcSndSt(SendKind::Text);
  // The 25-byte file goes out as the header, one piece of 10, then 14 single bytes, then the last
  // byte joined to the trailer, which carries the bare name, the count 25 and the closing SUB: 10
  // + 14 + 1 = 25.
  QList<QByteArray> expected{"|TF|_21_", "0123456789"};
  for (char c : QByteArray("abcdefghijklmn")) expected << QByteArray(1, c);
  expected << "oZ|*|\r\n|t25.txt|_25B\x1a";
  EXPECT_EQ(b.writes(), expected);
}

TEST(SerialLines, NoDsrSendsOnlyTheGiveUpFrame) {
  Bench b("D,10,0,0,D,BF,100,N,E");
  b.s.bench.data.setDataText(QStringLiteral("hello"));
  // DSR is already down before the send starts, so no text is written at all.
  b.port->dsr = false;
  b.link.CmmcSndSt(SendKind::Text);
  EXPECT_EQ(b.writes(), QList<QByteArray>{kGiveUp});
  EXPECT_EQ(b.s.e.labels[Lbl3], QStringLiteral("Object   None Receive    Send Stop"));
  EXPECT_EQ(b.link.CmcSndSw, 0);
}

TEST(SerialLines, DsrLostHalfWayGivesUp) {
  Bench b("D,10,0,0,D,BF,10,N,E");
  b.s.bench.data.setDataText(QString(100, QLatin1Char('x')));
  // DSR drops during the third write; after it the link writes no more text and sends the give-up
  // frame, four writes in all.
  b.port->onWrite = [&](int n) {
    if (n == 3) b.port->dsr = false;
  };
  b.link.CmmcSndSt(SendKind::Text);
  const QList<QByteArray> w = b.writes();
  ASSERT_EQ(w.size(), 4);
  EXPECT_EQ(w.back(), kGiveUp);
  // Pending output is discarded before the link gives up.
  EXPECT_GE(b.port->discards, 1);
}

TEST(SerialLines, WithoutCtsEachPieceWaitsThenGoesOn) {
  Bench b("D,10,0,0,D,BF,10,N,N");
  b.s.bench.data.setDataText(QString(30, QLatin1Char('x')));
  // CTS stays down for the whole send, yet every piece still goes out, in order.
  b.port->cts = false;
  b.link.CmmcSndSt(SendKind::Text);
  EXPECT_EQ(b.writes().join(), QByteArray(30, 'x'));
}

TEST(SerialLines, EscStopsABigFileSend) {
  // Pieces of 32500 from a 5 MiB file, so an Esc raised in the tenth write comes long before the
  // end.
  Bench b("D,10,0,0,D,BF,32500,N,E");
  const QString file = QDir(b.temp.path()).filePath(QStringLiteral("big.bin"));
  test::write(file, QByteArray(5 * 1024 * 1024, '\x5a'));
  b.window.file = file;
  b.port->onWrite = [&](int n) {
    if (n == 10) b.s.e.setStopRequest(StopRequest::Esc);
  };
  b.link.CmmcSndSt(SendKind::Binary);
  // Esc stops the send at the tenth write, and no give-up frame follows it.
  EXPECT_EQ(b.writes().size(), 10);
  EXPECT_EQ(b.s.e.labels[Lbl3], QStringLiteral("Send Stop"));
  EXPECT_EQ(b.link.CmcSndSw, 0);
  // The encoder's output is refused as a source.
  b.window.file = QDir(b.temp.path()).filePath(QStringLiteral("BTxtTmp.TXT"));
  b.port->writes.clear();
  b.link.CmmcSndSt(SendKind::Binary);
  EXPECT_TRUE(b.writes().isEmpty());
  EXPECT_EQ(b.s.e.labels[Lbl2], QStringLiteral("FileName Same"));
}

TEST(SerialLines, RefusalsLeaveTheLinkAsItWas) {
  Bench b("D,10,0,0,D,BF,100,N,E");
  // Each refusal below sets its own message and writes nothing.
  b.link.CmmcSndSt(SendKind::Text);   // empty data text
  EXPECT_EQ(b.s.e.labels[Lbl2], QStringLiteral("Send Data  None Record"));
  b.link.CmmcSndSt(SendKind::Binary);   // the dialog cancelled
  EXPECT_EQ(b.s.e.labels[Lbl3], QStringLiteral("Send Stop"));
  EXPECT_TRUE(b.writes().isEmpty());
  // Once CmmcOff has ended the link, a send is refused with the link-off message.
  b.link.CmmcOff();
  b.link.CmmcSndSt(SendKind::Text);
  EXPECT_EQ(b.s.e.labels[Lbl2], QStringLiteral("RS-232C  Non ON"));
}

TEST(SerialLines, EndingTheLinkLetsTheQueuedBytesGoOut) {
  for (bool esc : {false, true}) {
    SCOPED_TRACE(esc ? "Esc" : "end");
    Bench b("D,10,0,0,D,BF,32500,N,E");
    // With slowLine only flush moves bytes onto the line, so when CmmEnd returns, the queue must
    // either have gone out or have been discarded.
    b.port->slowLine = true;
    const QByteArray text(200000, 'x');
    b.s.bench.data.setDataText(QString::fromLatin1(text));
    b.link.CmmcSndSt(SendKind::Text);
    // None lets the send end normally; Esc asks CmmEnd to stop it.
    b.s.e.setStopRequest(esc ? StopRequest::Esc : StopRequest::None);
    b.link.CmmEnd();
    EXPECT_TRUE(b.port->queued.isEmpty());
    // Esc discards what has not gone yet.
    if (esc) {
      EXPECT_LT(b.port->onLine.size(), text.size());
    } else {
      // The whole text, followed by the SUB of the E ending, reached the line.
      EXPECT_EQ(b.port->onLine, text + '\x1a');
    }
  }
}

TEST(SerialLines, OnlyRegularFilesAreSent) {
  struct Case {
    const char* cmcnt;
    SendKind mode;
  };
  // Both ways of reading a chosen file: TF in field 5 sends it as text, BF in field 6 sends it as
  // binary.
  const Case cases[] = {{"D,10,0,0,TF,BF,100,N,E", SendKind::Text}, {"D,10,0,0,T,BF,100,N,E", SendKind::Binary}};
  for (const Case& c : cases) {
    Bench b(c.cmcnt);
    const QString fifo = QDir(b.temp.path()).filePath(QStringLiteral("pipe"));
    // Under POSIX, opening a FIFO for reading waits for a writer, so this case shows the link
    // refuses the pipe without hanging.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A file that vanished after it was chosen, a pipe nobody writes to, a device without end.
    for (const QString& file : {QDir(b.temp.path()).filePath(QStringLiteral("gone.txt")), fifo, QStringLiteral("/dev/zero")}) {
      SCOPED_TRACE(std::string(c.cmcnt) + " " + file.toStdString());
      b.window.file = file;
      // Lbl2 is cleared first so that each case has to set the message itself and cannot pass on
      // the one before it.
      b.s.e.labels.set(Lbl2, QString());
      b.link.CmmcSndSt(c.mode);
      EXPECT_EQ(b.s.e.labels[Lbl2], QStringLiteral("None File"));
      EXPECT_TRUE(b.writes().isEmpty());
      EXPECT_EQ(b.link.CmcSndSw, 0);
    }
  }
}

}  // namespace
}  // namespace zepta
