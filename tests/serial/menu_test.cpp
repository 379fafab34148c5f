// The Communicate menu and the serial keys of the main window, offscreen.

#include "pty.h"
#include "shell/mainwindow/fmain.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace zepta {
namespace {

// The near end of the pseudo-terminal goes into CmDev[1], and CmSet is a setting whose first field
// is 1. The far end is opened before the window exists, so everything the workbench sends can be
// read back through peerAwait.
TEST(SerialMenu, MenuItemsKeysAndTheCipherPrompt) {
  test::PtyPair pty;
  ASSERT_TRUE(pty.ready());
  ASSERT_TRUE(pty.openPeer());
  FMain w;
  w.bench().working.CmDev[1] = pty.near();
  w.bench().working.CmSet = QStringLiteral("1,32500,32500,0,19200,N,8,1");
  w.show();
  w.activateWindow();
  // QTest delivers keys to the focused widget, so the window must be active before Alt+S and Alt+Q
  // are clicked.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  // findChild returns null for an unknown object name, so the entries this test later triggers are
  // asserted first.
  auto item = [&w](const char* name) { return w.findChild<QAction*>(QString::fromLatin1(name)); };
  ASSERT_TRUE(item("CmmAtCnRcvRSMdTr"));
  // The caption is compared character for character, including its spacing and the ampersand
  // mnemonics.
  EXPECT_EQ(item("CmmMdmLnOff")->text(), QStringLiteral("Line OFF  (&X)     ( \"Line OFF\" Send  &  End )"));
  EXPECT_EQ(item("CmmRcvStp")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_0));
  ASSERT_TRUE(item("RS232CINI"));

  // Triggering this entry starts reception on the link. Both the status label and the far station
  // then see "Receive Start", which the workbench sends itself.
  item("CmmAtCnRcvRSMdTr")->trigger();
  EXPECT_EQ(w.label(Lbl2)->text(), QStringLiteral("Receive Start(RS-232C)"));
  // peerAwait keeps reading the far end and runs the event loop until the text appears, for at
  // most kWaitMs.
  EXPECT_TRUE(pty.peerAwait("Receive Start"));
  // Alt+S sends the calculation text, the default text source.
  QTest::keyClicks(w.TFX(), QStringLiteral("abc"));
  QTest::keyClick(w.TFX(), Qt::Key_S, Qt::AltModifier);
  // The far station receives the three typed characters followed by the byte 0x1a, all in one
  // stream.
  EXPECT_TRUE(pty.peerAwait(QByteArray("abc\x1a")));

  // Alt+Q: the enciphered commands need "[" first.
  QTest::keyClick(w.TFX(), Qt::Key_Q, Qt::AltModifier);
  // Alt+Q opens the prompt box in the "BnryQ" mode, and what is typed next is handled by that
  // mode.
  ASSERT_EQ(w.TInput()->TInputSw(), QStringLiteral("BnryQ"));
  QTest::keyClicks(w.TInput(), QStringLiteral("QON"));
  QTest::keyClick(w.TInput(), Qt::Key_Return);
  // Without "[" given first, "QON" only reports that the cipher is not prepared, and it switches
  // nothing.
  EXPECT_EQ(w.label(Lbl2)->text(), QStringLiteral("CryptoCommunication Pprepare   Non ON"));
  // The prompt box keeps its text after Return, so it is cleared before each new entry.
  w.TInput()->clear();
  QTest::keyClicks(w.TInput(), QStringLiteral("["));
  QTest::keyClick(w.TInput(), Qt::Key_Return);
  w.TInput()->clear();
  QTest::keyClicks(w.TInput(), QStringLiteral("QON"));
  QTest::keyClick(w.TInput(), Qt::Key_Return);
  // Once "[" has been entered, the same "QON" is accepted. The label changes and CmcRcvQSw becomes
  // 1.
  EXPECT_EQ(w.label(Lbl2)->text(), QStringLiteral("Original Data Convert"));
  EXPECT_EQ(w.bench().serial.CmcRcvQSw, 1);

  // Ending through the menu shows "RS-232C End" and puts CmcON back to 0.
  item("CmmEndTr")->trigger();
  EXPECT_EQ(w.label(Lbl2)->text(), QStringLiteral("RS-232C End"));
  EXPECT_EQ(w.bench().serial.CmcON, 0);
}

// The far station sends a BMP picture framed the way it writes one. The file must land in TmpDr
// under the name given in its trailer, and it must load into the added picture box.
TEST(SerialMenu, AReceivedPictureAppearsInTheAddedPictureBox) {
  test::PtyPair pty;
  ASSERT_TRUE(pty.ready());
  ASSERT_TRUE(pty.openPeer());
  QTemporaryDir temp;
  FMain w;
  w.bench().working.CmDev[1] = pty.near();
  w.bench().working.CmSet = QStringLiteral("1,32500,32500,0,19200,N,8,1");
  w.bench().working.CmCnt = QStringLiteral("D,10,0,0,T,BF,100,N,E");
  w.bench().working.TmpDr = temp.path();
  w.show();
  // Reception is started directly rather than through the menu, so this test does not need an
  // active window.
  w.bench().serial.CmmcStrt(StartMode::RS232C);
  ASSERT_TRUE(pty.peerAwait("Receive Start"));

  // A 6 by 4 red picture is saved as BMP into memory to supply the bytes for the frame. The pixel
  // (5,3) checked later is its bottom-right corner.
  QImage picture(6, 4, QImage::Format_RGB32);
  picture.fill(Qt::red);
  QByteArray bmp;
  QBuffer buffer(&bmp);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(picture.save(&buffer, "BMP"));
  // The frame as the other station writes it: header, digits, trailer.
  const QByteArray digits = bmp.toHex().toUpper();
  const QByteArray count = QByteArray::number(digits.size());
  // The header holds the first digit of the digit count, then how many digits follow it. A count
  // of 480, for example, gives "4" and "2", so the header is "|PF|_42_". The trailer carries the
  // file name and the byte count followed by B, and then the byte 0x1a.
  const QByteArray frame = "|PF|_" + count.left(1) + QByteArray::number(count.size() - 1) + "_" + digits + "Z|*|\r\n|red.bmp|_" + QByteArray::number(bmp.size()) + "B\x1a";
  ASSERT_TRUE(pty.peerWrite(frame));
  // The wait ends when the picture box becomes visible. On a time-out, the status label is printed
  // to show where reception stopped.
  ASSERT_TRUE(test::waitFor([&] { return w.BxPctrV()->isVisible(); })) << w.label(Lbl2)->text().toStdString();
  EXPECT_EQ(w.bench().pictures.state.AddPctrFile, QDir(temp.path()).filePath(QStringLiteral("red.bmp")));
  EXPECT_EQ(w.bench().pictures.BxPctrM.pixelColor(5, 3), QColor(Qt::red));
  // The link is ended while the pseudo-terminal pair and its far end are still open.
  w.bench().serial.CmmEnd();
}

// Initialize must read the link's keys from the INI file again. The file is rewritten after the
// window has read it, and the menu entry has to pick up the new values.
TEST(SerialMenu, InitializeReadsTheLinkSettingsFromTheFileAgain) {
  QTemporaryDir temp;
  const QString ini = QDir(temp.path()).filePath(QStringLiteral("NKV.INI"));
  // Each call truncates the file and writes a [Main] section with CRLF line ends in its place.
  auto writeIni = [&ini](const char* main) {
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("[Main]\r\n") + main);
  };
  writeIni("CmSet=1,32500,32500,0,19200,N,8,1\r\nTxtEx=5000\r\n");
  // Given an INI path, FMain reads its working settings from that file.
  FMain w(ini);
  Settings& working = w.bench().working;
  ASSERT_EQ(working.CmSet, QStringLiteral("1,32500,32500,0,19200,N,8,1"));
  // The file changes while the workbench runs; a program changed the working values.
  writeIni("CmSet=2,32500,32500,0,9600,E,8,1\r\nCmCnt=D,10,0,0,T,B1,100,N,E\r\nCmHOf=*go*\r\nTxtEx=7000\r\n"
           "[CmDev]\r\nCmDev2=/dev/ttyUSB0\r\n");
  // CmTxE is absent from the rewritten file. After Initialize it holds the Settings default, not
  // the value changed here, so a missing link key falls back to the default.
  working.CmTxE = QStringLiteral("*changed*");
  w.findChild<QAction*>(QStringLiteral("RS232CINI"))->trigger();
  EXPECT_EQ(w.label(Lbl2)->text(), QStringLiteral("RS-232C Initialize"));
  EXPECT_EQ(working.CmSet, QStringLiteral("2,32500,32500,0,9600,E,8,1"));
  EXPECT_EQ(working.CmCnt, QStringLiteral("D,10,0,0,T,B1,100,N,E"));
  EXPECT_EQ(working.CmHOf, QStringLiteral("*go*"));
  EXPECT_EQ(working.CmTxE, Settings().CmTxE);
  // Device paths come from their own [CmDev] section, where each key is CmDev followed by the
  // device number.
  EXPECT_EQ(working.CmDev[2], QStringLiteral("/dev/ttyUSB0"));
  // The port settings are rebuilt from the new CmSet: its first field 2 is shown as COM2, and the
  // rest of the string follows unchanged.
  EXPECT_EQ(w.bench().serial.portSettings.statusText(), QStringLiteral("COM2,32500,32500,0,9600,E,8,1"));
  // Only the link's keys are taken again.
  EXPECT_EQ(working.TxtEx, 5000);
}

}  // namespace
}  // namespace zepta
