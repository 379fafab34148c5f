// The link against a real pseudo-terminal pair: the peer on the far end
// sends frames written out by hand and checks what the workbench sends.

#include "pty.h"
#include "support/files.h"
#include "support/session.h"

#include <QImage>

#include <gtest/gtest.h>

#include <random>

namespace zepta {
namespace {

using test::PtyPair;
using test::waitFor;

// SUB, which closes a frame under the E ending and ends a reception.
const QByteArray kSub(1, '\x1a');

// A workbench whose port 1 is the near end of a socat pair, polling every
// 10 ms, its temporary folder a fresh one.
struct Station {
  PtyPair pty;
  QTemporaryDir temp;
  test::Session s;
  SerialLink& link = s.bench.serial;

  // The default destination is a lowercase d, which appends to the data text.
  explicit Station(const char* cmcnt = "d,10,0,0,T,BF,100,N,E") {
    s.bench.working.CmDev[1] = pty.near();
    s.bench.working.CmSet = QStringLiteral("1,32500,32500,0,19200,N,8,1");
    s.bench.working.CmCnt = QString::fromLatin1(cmcnt);
    s.bench.working.TmpDr = temp.path();
  }
  // Starts listening and swallows the start frame at the peer.
  void start() {
    ASSERT_TRUE(pty.ready());
    ASSERT_TRUE(pty.openPeer());
    link.CmmcStrt(StartMode::RS232C);
    ASSERT_EQ(link.CmcON, SerialLink::kStarted) << s.e.err.ErrText.toStdString();
    ASSERT_TRUE(pty.peerAwait("\r\nReceive Start\r\n" + kSub));
    // From here on, peerRead holds only what the test itself makes the link send.
    pty.clearReceived();
  }
  QString tempFile(const QString& name) const { return QDir(temp.path()).filePath(name); }
  // Listening again means back to polling with no reception kind underway, the state the link
  // reaches after each complete reception.
  bool listening() const { return link.CmcRcvMd == RcvMd::Polling && link.CmcRcvDtSrt == RcvKind::None; }
};

TEST(SerialReception, TextIntoEachDestination) {
  using Stored = std::function<QString(test::Session&)>;
  struct Case {
    const char* destination;
    const char* record;   // Lbl4 after the reception; empty: the receive file's path
    Stored stored;
    const char* expected;
  };
  // Lowercase d and j and the + prefix keep the old contents and add to them, while the others
  // replace them. j1.2E1 names J memory 12 under the J-number rules, and F writes RcvF.TXT in the
  // temporary folder.
  const Case cases[] = {
      {"d", "DtTxtBx [ + ] Record", [](test::Session& s) { return s.bench.data.wholeText(); }, "old Hello, station"},
      {"D", "DtTxtBx Record", [](test::Session& s) { return s.bench.data.wholeText(); }, "Hello, station"},
      {"#2", "TxtMmry2( TxtM2.TXT ) Record", [](test::Session& s) { return s.e.mem.TxtMText[2] + s.e.mem.TxtMName[2]; },
       "Hello, stationTxtM2.TXT"},
      {"+3", "TxtMmry3( TxtM3.TXT ) [ + ] Record", [](test::Session& s) { return s.e.mem.TxtMText[3]; }, "old Hello, station"},
      {"J7", "J7 Record", [](test::Session& s) { return s.e.mem.JMem[7]; }, "Hello, station"},
      {"j1.2E1", "j1.2E1 Record", [](test::Session& s) { return s.e.mem.JMem[12]; }, "old Hello, station"},
      {"F", "", [](test::Session& s) { return QString::fromUtf8(test::readAll(QDir(s.bench.working.TmpDr).filePath(QStringLiteral("RcvF.TXT")))); },
       "Hello, station"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.destination);
    Station st((QByteArray(c.destination) + ",10,0,0,T,BF,100,N,E").constData());
    // Seeds "old " wherever an appending destination would keep it, so append and replace give
    // different results.
    st.s.e.mem.JMem[12] = QStringLiteral("old ");
    st.s.e.mem.TxtMText[3] = QStringLiteral("old ");
    st.s.bench.data.setDataText(QStringLiteral("old "));
    st.start();
    ASSERT_TRUE(st.pty.peerWrite("Hello, station" + kSub));
    // Reception completes asynchronously on the polling timer, so the test waits for the record
    // label.
    ASSERT_TRUE(waitFor([&] { return st.s.e.labels[Lbl4].endsWith(QStringLiteral(" Record")); }));
    EXPECT_EQ(c.stored(st.s), QString::fromUtf8(c.expected));
    // For F the record label holds the receive file's path instead of a fixed text.
    const QString record = *c.record ? QString::fromUtf8(c.record) : st.tempFile(QStringLiteral("RcvF.TXT")) + QStringLiteral(" Record");
    EXPECT_EQ(st.s.e.labels[Lbl4], record);
    EXPECT_TRUE(waitFor([&] { return st.listening(); }));   // and listening again
  }
}

TEST(SerialReception, TextEndsAndLimits) {
  struct Case {
    const char* cmcnt;
    QByteArray wire;
    const char* stored;
  };
  // With field 3 set to 1 the end-of-text marker ends the text and what follows is dropped. Field
  // 4 caps the stored characters, so 1234567 keeps 12345. The SUB case splits its literal because
  // a hex escape would otherwise swallow the D, E and F after it.
  const Case cases[] = {
      {"D,10,1,0,T,BF,100,N,E", "12*TxtEnd*34", "12"},          // end-of-text marker
      {"D,10,0,5,T,BF,100,N,E", "1234567", "12345"},            // receive text limit
      {"D,10,0,0,T,BF,100,N,E", "ABC\x1a" "DEF", "ABC"},
      {"D,10,0,0,T,BF,100,N,E", "|TM|_50_Hello" + kSub, "Hello"},   // text with a header
      {"D,10,0,0,T,BF,100,N,E", "A|_xyz0123456789" + kSub, "A|_xyz0123456789"},   // no header
      {"D,10,0,0,T,BF,100,N,E", "\x82\xa0\x82\xa2 kana" + kSub, "あい kana"},     // the code page
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cmcnt);
    Station st(c.cmcnt);
    st.start();
    ASSERT_TRUE(st.pty.peerWrite(c.wire));
    // Every case uses destination D, so the data text alone holds the result.
    ASSERT_TRUE(waitFor([&] { return st.s.e.labels[Lbl4] == QLatin1String("DtTxtBx Record"); }));
    EXPECT_EQ(st.s.bench.data.wholeText(), QString::fromUtf8(c.stored));
  }
}

TEST(SerialReception, HeaderAnnouncesItsSize) {
  Station st("D,10,0,0,T,BF,100,N,E");
  st.start();
  // Only part of the body has arrived, yet Lbl2 already shows the size the header announced: its
  // 50 reads as 5 characters, matching Hello.
  ASSERT_TRUE(st.pty.peerWrite("|TM|_50_Hel"));
  ASSERT_TRUE(waitFor([&] { return st.s.e.labels[Lbl2] == QLatin1String("TM  5[Chrctr](K=1000, M=1000K)"); }));
  ASSERT_TRUE(st.pty.peerWrite("lo" + kSub));
  ASSERT_TRUE(waitFor([&] { return st.s.e.labels[Lbl4] == QLatin1String("DtTxtBx Record"); }));
  EXPECT_EQ(st.s.bench.data.wholeText(), QStringLiteral("Hello"));
}

TEST(SerialReception, EncodedFileIsDecodedUnderItsBareName) {
  struct Case {
    QByteArray wire;
    const char* file;
    QByteArray bytes;
  };
  // Bodies are pairs of hex digits, 414243 giving ABC, and the trailer gives the file name and the
  // byte count.
  const Case cases[] = {
      {"|BF|_60_414243Z|*|\r\n|abc.bin|_3B" + kSub, "abc.bin", "ABC"},
      // A name with folder parts falls back to the kind's temporary name.
      {"|BF|_40_0AFFZ|*|\r\n|../../evil.bin|_2B" + kSub, "BFTmp.Bnr", QByteArray("\n\xff", 2)},
      {"|SF|_40_0001Z|*|\r\n|/etc/passwd|_2B" + kSub, "SFTmp.WAV", QByteArray("\0\1", 2)},
      // The trailer announces 2 bytes, 4 came: cut to the count.
      {"|BF|_80_41424344Z|*|\r\n|cut.bin|_2B" + kSub, "cut.bin", "AB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Station st;
    st.start();
    ASSERT_TRUE(st.pty.peerWrite(c.wire));
    ASSERT_TRUE(waitFor([&] { return st.s.e.labels[Lbl4].endsWith(QStringLiteral(" Record")); }));
    EXPECT_EQ(test::readAll(st.tempFile(QString::fromLatin1(c.file))), c.bytes);
    // No case may write anything above the temporary folder.
    EXPECT_FALSE(QFileInfo::exists(QDir(st.temp.path()).filePath(QStringLiteral("../evil.bin"))));
  }
}

TEST(SerialReception, TextFileWithTrailer) {
  Station st;
  st.start();
  // The trailer mark straddles two pieces; the file holds neither part of it.
  ASSERT_TRUE(st.pty.peerWrite("|TF|_91_line one\r\nline two\r\nZ|"));
  ASSERT_TRUE(waitFor([&] { return st.link.CmcRcvDtSrt == RcvKind::TextFile; }));
  ASSERT_TRUE(st.pty.peerWrite("*|\r\n|notes.txt|_20B" + kSub));
  ASSERT_TRUE(waitFor([&] { return st.s.e.labels[Lbl4].endsWith(QStringLiteral(" Record")); }));
  EXPECT_EQ(test::readAll(st.tempFile(QStringLiteral("notes.txt"))), QByteArray("line one\r\nline two\r\n"));
}

TEST(SerialReception, NoiseAndBrokenFramesLeaveTheReceptionUsable) {
  Station st("D,10,0,0,T,BF,100,N,E");
  st.start();
  // A binary frame without trailer is abandoned; a reception starting with SUB stores nothing.
  ASSERT_TRUE(st.pty.peerWrite("|BF|_60_414243" + kSub));
  // Lbl2 names the trailer mark that never came.
  ASSERT_TRUE(waitFor([&] { return st.s.e.labels[Lbl2] == QLatin1String("None Z|*| "); }));
  ASSERT_TRUE(waitFor([&] { return st.listening(); }));
  ASSERT_TRUE(st.pty.peerWrite(kSub + "ignored"));
  ASSERT_TRUE(waitFor([&] { return st.s.e.labels[Lbl2] == QLatin1String("None ReceiveData"); }));
  ASSERT_TRUE(waitFor([&] { return st.listening(); }));
  // Bad digits are reported, nothing crashes, and the next text still arrives.
  ASSERT_TRUE(st.pty.peerWrite("|BF|_60_41g243Z|*|\r\n|bad.bin|_3B" + kSub));
  ASSERT_TRUE(waitFor([&] { return st.s.printed.contains(QStringLiteral("ErrorData 67[H]")); }));
  ASSERT_TRUE(waitFor([&] { return st.listening(); }));
  // Cleared so that the wait below sees only the record of the next text.
  st.s.e.labels.set(Lbl4, QString());
  ASSERT_TRUE(st.pty.peerWrite("after" + kSub));
  ASSERT_TRUE(waitFor([&] { return st.s.e.labels[Lbl4] == QLatin1String("DtTxtBx Record"); }));
  EXPECT_EQ(st.s.bench.data.wholeText(), QStringLiteral("after"));
}

TEST(SerialReception, MarkerReleasesAHaltedProgram) {
  Station st("D,10,0,0,T,BF,100,N,E");
  st.s.view.text = QStringLiteral("%CR ,7");
  st.s.bench.working.TmDfT = 10;
  // No start() here: the peer is opened first and the program's own start sends the frame awaited
  // below.
  ASSERT_TRUE(st.pty.openPeer());
  st.s.f11();
  ASSERT_EQ(st.s.e.run.HaltReason, Halt::VBCode);
  ASSERT_TRUE(st.pty.peerAwait("Receive Start"));
  // Without the marker the program keeps waiting.
  ASSERT_TRUE(st.pty.peerWrite("no marker" + kSub));
  ASSERT_TRUE(waitFor([&] { return st.s.bench.data.wholeText() == QLatin1String("no marker") && st.listening(); }));
  EXPECT_EQ(st.s.e.run.HaltReason, Halt::VBCode);
  // *hltoff* inside a received text releases the halted program, which then runs to the end and
  // leaves 7 in X.
  ASSERT_TRUE(st.pty.peerWrite("go *hltoff*" + kSub));
  ASSERT_TRUE(waitFor([&] { return st.s.e.run.PgON == ProgramOn::Idle; }));
  EXPECT_EQ(st.s.X(), 7);
}

TEST(SerialReception, WaitWithATimeLimitGivesUp) {
  Station st("D,10,0,0,T,BF,100,N,E");
  // The peer sends nothing, so the program passes its time-limited wait, still reaches 7, and Lbl4
  // reports that nothing was received.
  st.s.view.text = QStringLiteral("%CR 0.2%CRT ,7");
  st.s.bench.working.TmDfT = 10;
  ASSERT_TRUE(st.pty.openPeer());
  st.s.f11();
  ASSERT_TRUE(waitFor([&] { return st.s.e.run.PgON == ProgramOn::Idle; }));
  EXPECT_EQ(st.s.X(), 7);
  EXPECT_EQ(st.s.e.labels[Lbl4], QStringLiteral("None Receive"));
}

TEST(SerialLinkControl, BadDevicesAreReportedWithTheirReason) {
  test::Session s;
  QTemporaryDir temp;
  test::write(QDir(temp.path()).filePath(QStringLiteral("plain")), "x");
  // A path that does not exist and a regular file: neither of them opens as a serial port.
  const QString devices[] = {QDir(temp.path()).filePath(QStringLiteral("missing")),
                             QDir(temp.path()).filePath(QStringLiteral("plain"))};
  for (const QString& device : devices) {
    s.bench.working.CmDev[1] = device;
    s.bench.working.CmSet = QStringLiteral("1,32500,32500,0,19200,N,8,1");
    s.bench.serial.CmmcStrt(StartMode::RS232C);
    EXPECT_EQ(s.bench.serial.CmcON, 0);
    // The message begins with the path, so the failing device can be identified.
    EXPECT_TRUE(s.e.labels[Lbl2].startsWith(device)) << s.e.labels[Lbl2].toStdString();
  }
  // Port 4 without a CmDev is /dev/ttyS3.
  EXPECT_EQ(s.bench.serial.deviceOf(4), QStringLiteral("/dev/ttyS3"));
}

TEST(SerialLinkControl, WordsAndSettingsOfAProgram) {
  PtyPair pty;
  ASSERT_TRUE(pty.ready());
  ASSERT_TRUE(pty.openPeer());
  // The program sets the device, the line settings at 9600 and the control string, then starts the
  // link. Its modem word after an RS-232C start is refused, as Lbl2 shows.
  test::Session s(QStringLiteral("1#CmDev[") + pty.near() + QStringLiteral("] #CmSet[1,32500,32500,0,9600,N,8,1] ") +
                  QStringLiteral("#CmCnt[D,10,0,0,T,BF,100,N,E] %CR %MA "));
  s.f11();
  EXPECT_EQ(s.bench.serial.CmcON, SerialLink::kStarted) << s.e.err.ErrText.toStdString();
  EXPECT_EQ(s.e.labels[Lbl2], QStringLiteral("No ModemCommunication"));
  // statusText writes the port as COM1 and echoes the other fields as they were set.
  EXPECT_EQ(s.bench.serial.portSettings.statusText(), QStringLiteral("COM1,32500,32500,0,9600,N,8,1"));
  EXPECT_EQ(s.bench.serial.control.statusText(), QStringLiteral("D,10,0,0,T,BF,100,N,E"));
  s.e.labels.set(Lbl2, QString());
  // A second field of 5 is below the accepted range, so the setting is reported with field 2's
  // message.
  s.view.text = QStringLiteral("#CmCnt[D,5,0,0,T,BF,100,N,E]");
  s.f11();
  EXPECT_TRUE(s.printed.join(QLatin1Char('\n')).contains(QStringLiteral("CmCnt のSet Incorrect 2"))) << s.printed.join(QLatin1Char('|')).toStdString();
  s.view.text = QStringLiteral("%CE ");
  // Ending the link resets CmcON to 0 and reports the end in Lbl2.
  s.f11();
  EXPECT_EQ(s.bench.serial.CmcON, 0);
  EXPECT_EQ(s.e.labels[Lbl2], QStringLiteral("RS-232C End"));
}

TEST(SerialSending, TextFramesWithEachEnd) {
  struct Case {
    const char* cmcnt;
    QByteArray wire;
  };
  // Field 8 set to T adds the |TM| header, and field 9 picks the ending: E a SUB, N nothing, T the
  // *TxtEnd* marker, TE the marker followed by a SUB.
  const Case cases[] = {
      {"D,10,0,0,D,BF,100,N,E", "hello" + kSub},
      {"D,10,0,0,D,BF,100,N,N", "hello"},
      {"D,10,0,0,D,BF,100,N,T", "hello*TxtEnd*"},
      {"D,10,0,0,D,BF,100,N,TE", "hello*TxtEnd*" + kSub},
      {"D,10,0,0,D,BF,100,T,E", "|TM|_50_hello" + kSub},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cmcnt);
    Station st(c.cmcnt);
    st.s.bench.data.setDataText(QStringLiteral("hello"));
    st.start();
    st.link.CmmcSndSt(SendKind::Text);
    // peerAwait finds the frame, the size wait lets any late bytes arrive, and the exact compare
    // then proves nothing follows it.
    EXPECT_TRUE(st.pty.peerAwait(c.wire));
    EXPECT_TRUE(waitFor([&] { return st.pty.peerRead().size() >= c.wire.size(); }));
    EXPECT_EQ(st.pty.peerRead(), c.wire);
    EXPECT_EQ(st.link.CmcSndSw, 0);
  }
}

TEST(SerialSending, ThousandCharacterHeaderAndPieces) {
  Station st("D,10,0,0,D,BF,100,T,E");
  const QString text(1000, QLatin1Char('x'));
  st.s.bench.data.setDataText(text);
  st.start();
  st.link.CmmcSndSt(SendKind::Text);
  // 1000 characters sent in pieces of 100 arrive as one unbroken body after the header.
  const QByteArray wire = "|TM|_12_" + text.toLatin1() + kSub;
  EXPECT_TRUE(waitFor([&] { return st.pty.peerRead().size() >= wire.size(); }));
  EXPECT_EQ(st.pty.peerRead(), wire);
}

TEST(SerialSending, EncipheredTextRoundTripBetweenTwoWorkbenches) {
  // Station a sends the data text enciphered; station b deciphers it into its data text.
  Station a("D,10,0,0,D,QD,100,N,E");
  test::Session b;
  b.bench.working.CmDev[1] = a.pty.far();
  b.bench.working.CmSet = QStringLiteral("1,32500,32500,0,19200,N,8,1");
  b.bench.working.CmCnt = QStringLiteral("D,10,0,0,T,BF,100,N,E");
  QTemporaryDir bTemp;
  b.bench.working.TmpDr = bTemp.path();
  // Set before b starts, so b already has it set when a's frame arrives.
  b.bench.serial.CmcRcvQSw = 1;
  ASSERT_TRUE(a.pty.ready());
  // b starts first so it is already polling when a's start frame and the send reach the far end.
  b.bench.serial.CmmcStrt(StartMode::RS232C);
  a.link.CmmcStrt(StartMode::RS232C);
  const QString secret = QStringLiteral("秘密 0123456789 ABCDEF\r\n");
  a.s.bench.data.setDataText(secret);
  a.link.CmmcSndSt(SendKind::Binary);
  // The secret mixes non-Latin characters, digits and CRLF, so the round trip has to keep both the
  // encoding and the line ends.
  ASSERT_TRUE(waitFor([&] { return b.bench.data.wholeText() == secret; }))
      << b.bench.data.wholeText().toStdString() << " / " << b.e.labels[Lbl2].toStdString();
}

TEST(SerialSending, BinaryMemoryGoesOutAsAnEncodedFrame) {
  Station st("D,10,0,0,T,B2,100,N,E");
  const QString source = st.tempFile(QStringLiteral("abc.bin"));
  test::write(source, "ABC");
  // Loads the file into binary memory 2, the memory that B2 in field 6 names as the source.
  ASSERT_TRUE(st.s.bench.binaries.BnryFOpnTr(2, source));
  st.start();
  st.link.CmmcSndSt(SendKind::Binary);
  // BM marks a binary memory. The body is ABC in hex, and the trailer carries the bare name and
  // the 3 bytes.
  const QByteArray wire = "|BM|_60_414243Z|*|\r\n|abc.bin|_3B" + kSub;
  EXPECT_TRUE(waitFor([&] { return st.pty.peerRead().size() >= wire.size(); }));
  EXPECT_EQ(st.pty.peerRead(), wire);
  // Lbl4 reports the path of the file the memory was loaded from.
  EXPECT_EQ(st.s.e.labels[Lbl4], source + QStringLiteral(" のData Send"));
  // The scratch copy of the memory is gone.
  EXPECT_FALSE(QFileInfo::exists(st.tempFile(QStringLiteral("CmSndTmp.Bnr"))));
}

TEST(SerialSending, NothingToSendFromMemoriesAndPictures) {
  struct Case {
    const char* cmcnt;
    const char* message;
  };
  // Memory 3 holds nothing and no picture is displayed, so each case is refused before anything is
  // written.
  const Case cases[] = {
      {"D,10,0,0,T,B3,100,N,E", "Send Data  None Record"},
      {"D,10,0,0,T,p,100,N,E", "AddPicture  None Display"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cmcnt);
    Station st(c.cmcnt);
    st.start();
    st.link.CmmcSndSt(SendKind::Binary);
    EXPECT_EQ(st.s.e.labels[Lbl2], QLatin1String(c.message));
    EXPECT_EQ(st.link.CmcSndSw, 0);
    // Gives any stray bytes time to reach the peer before checking that none came.
    QThread::msleep(50);
    EXPECT_TRUE(st.pty.peerRead().isEmpty());
  }
}

// Station a sends from its binary memories or picture box; station b
// receives on the far end of the same pair.
struct TwoStations {
  Station a;
  test::Session b;
  QTemporaryDir bTemp;

  // b keeps the D destination and the fixed line settings; only a's control string varies.
  explicit TwoStations(const char* cmcnt) : a(cmcnt) {
    b.bench.working.CmDev[1] = a.pty.far();
    b.bench.working.CmSet = QStringLiteral("1,32500,32500,0,19200,N,8,1");
    b.bench.working.CmCnt = QStringLiteral("D,10,0,0,T,BF,100,N,E");
    b.bench.working.TmpDr = bTemp.path();
  }
  // b starts first so it is polling before a's start frame is sent.
  void startBoth() {
    ASSERT_TRUE(a.pty.ready());
    b.bench.serial.CmmcStrt(StartMode::RS232C);
    a.link.CmmcStrt(StartMode::RS232C);
    ASSERT_EQ(a.link.CmcON, SerialLink::kStarted);
    ASSERT_EQ(b.bench.serial.CmcON, SerialLink::kStarted);
  }
  // b has recorded a file of its temporary folder (a's start frame, plain
  // text, was recorded before).
  QString bFile(const char* name) const { return QDir(bTemp.path()).filePath(QString::fromLatin1(name)); }
  // b's record label holds the full path in b's temporary folder, so the wait matches on that path
  // rather than the bare name.
  bool received(const char* name) {
    return waitFor([&] { return b.e.labels[Lbl4] == bFile(name) + QStringLiteral(" Record"); });
  }
};

TEST(SerialSending, BinaryMemoryArrivesByteForByteInMemoryZero) {
  TwoStations st("D,10,0,0,T,B1,100,N,E");
  // A fixed seed gives the same 200000 bytes on every run, so a failure repeats.
  std::mt19937 random(15);
  QByteArray bytes(200000, Qt::Uninitialized);
  for (char& c : bytes) c = static_cast<char>(random());
  const QString source = st.a.tempFile(QStringLiteral("noise.dat"));
  test::write(source, bytes);
  ASSERT_TRUE(st.a.s.bench.binaries.BnryFOpnTr(1, source));
  st.startBoth();
  st.a.link.CmmcSndSt(SendKind::Binary);
  ASSERT_TRUE(st.received("noise.dat")) << st.b.e.labels[Lbl2].toStdString();
  const BinaryMemories& m = st.b.bench.binaries;
  // The sender used memory 1, yet the receiver stores the file in its memory 0.
  ASSERT_TRUE(m.holds(0));
  EXPECT_EQ(m.data(0), bytes);
  EXPECT_EQ(m.state.BnryMLen[0], bytes.size());
  // The memory is named after the received file in b's temporary folder.
  EXPECT_EQ(m.state.BnryMName[0], st.bFile("noise.dat"));
}

TEST(SerialSending, PictureBoxIsRecordedAndSent) {
  TwoStations st("D,10,0,0,T,P,100,N,E");
  // A cleared picture box still yields a non-empty image to send, as the check below requires.
  st.a.s.bench.picture.clear();
  st.startBoth();
  st.a.link.CmmcSndSt(SendKind::Binary);
  ASSERT_TRUE(st.received("Pctr1Temp0.BMP")) << st.b.e.labels[Lbl2].toStdString();
  // The picture box went through binary memory 0 of the sender.
  const QByteArray sent = st.a.s.bench.binaries.data(0);
  ASSERT_FALSE(sent.isEmpty());
  EXPECT_EQ(test::readAll(st.bFile("Pctr1Temp0.BMP")), sent);
  QImage image;
  // The bytes decode as an image with the same size as the picture box.
  ASSERT_TRUE(image.loadFromData(sent));
  EXPECT_EQ(image.size(), st.a.s.bench.picture.image().size());
}

}  // namespace
}  // namespace zepta

namespace zepta {
namespace {

TEST(SerialModem, AtCommandsAndTheModemsAnswersInJ2) {
  Station st("D,10,0,0,T,BF,100,N,E");
  st.s.bench.working.TmDfT = 10;
  // The first command the program sends, as the peer's first awaited bytes confirm.
  st.s.e.mem.JMem[1] = QStringLiteral("AT&F\r");
  st.s.view.text = QStringLiteral("%MRC %MCS 1%CRT ,%MDM 1%CRT ,%MCM %MH0 9");
  ASSERT_TRUE(st.pty.openPeer());
  st.s.f11();
  ASSERT_TRUE(st.pty.peerAwait("AT&F\r"));
  // The modem's answer is stored whole, CR and LF included, in J memory 2.
  ASSERT_TRUE(st.pty.peerWrite("\r\nOK\r\n"));
  ASSERT_TRUE(waitFor([&] { return st.s.e.mem.JMem[2] == QLatin1String("\r\nOK\r\n"); }));
  ASSERT_TRUE(st.pty.peerAwait("ATO0\r"));
  ASSERT_TRUE(st.pty.peerWrite("\r\nCONNECT 9600\r\n"));
  ASSERT_TRUE(waitFor([&] { return st.s.e.run.PgON == ProgramOn::Idle; }));
  EXPECT_EQ(st.s.e.mem.JMem[2], QStringLiteral("\r\nCONNECT 9600\r\n"));
  EXPECT_EQ(st.s.X(), 9);
  // Before the hang-up command, +++ goes out on the wire, as the full record below shows.
  ASSERT_TRUE(st.pty.peerAwait("AT H0\r"));
  // Nothing of the RS-232C frames goes to a modem.
  EXPECT_EQ(st.pty.peerRead(), QByteArray("AT&F\rATO0\r+++AT H0\r"));
}

TEST(SerialModem, ModemWordsNeedAModemStart) {
  Station st;
  st.start();
  // A modem word after an RS-232C start is refused.
  st.link.CmmMdmH1();
  EXPECT_EQ(st.s.e.labels[Lbl2], QStringLiteral("No ModemCommunication"));
  st.link.CmmcOff();
  st.link.CmmcStrt(StartMode::ModemCommand);
  // After a modem command start, a receive stop is refused as not in data mode, and the reception
  // mode stays at polling.
  st.link.CmmRcvStp();
  EXPECT_EQ(st.s.e.labels[Lbl2], QStringLiteral("Non DataMode"));
  EXPECT_EQ(st.link.CmcRcvMd, RcvMd::Polling);
}

}  // namespace
}  // namespace zepta

namespace zepta {
namespace {

TEST(SerialReception, TenMegabytesOfNoiseStayWithinTheLimit) {
  constexpr int kLimit = 2000000;
  // Field 4 sets the receive limit to 2000000 characters.
  Station st("D,10,0,2000000,T,BF,100,N,E");
  st.start();
  // Each reception ends at the limit and is stored; the next one goes on.
  int receptions = 0;
  // One line starting with "ReceiveData " is printed per reception, so counting them counts
  // receptions.
  st.s.bench.picture.setLineSink([&](const QString& line) {
    if (line.startsWith(QStringLiteral("ReceiveData "))) ++receptions;
  });
  // 10000000 letters at a limit of 2000000 give at least 5 receptions.
  QByteArray noise(10 * 1000 * 1000, 'a');
  std::mt19937 rng(3);
  for (char& c : noise) c = static_cast<char>('a' + rng() % 26);
  ASSERT_TRUE(st.pty.peerWrite(noise + kSub));
  ASSERT_TRUE(waitFor([&] { return receptions >= 5 && st.listening(); }));
  EXPECT_LE(st.s.bench.data.wholeText().size(), kLimit);
  // A fresh text after the flood replaces the data text, which shows reception still works.
  ASSERT_TRUE(st.pty.peerWrite("after" + kSub));
  ASSERT_TRUE(waitFor([&] { return st.s.bench.data.wholeText() == QLatin1String("after"); }));
}

}  // namespace
}  // namespace zepta
