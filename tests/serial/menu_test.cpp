// The Communicate menu and the serial keys of the main window, offscreen.

#include "pty.h"
#include "shell/fmain.h"

#include <QAction>
#include <QTest>

#include <gtest/gtest.h>

namespace zepta {
namespace {

TEST(SerialMenu, MenuItemsKeysAndTheCipherPrompt) {
  test::PtyPair pty;
  ASSERT_TRUE(pty.ready());
  ASSERT_TRUE(pty.openPeer());
  FMain w;
  w.bench().working.CmDev[1] = pty.near();
  w.bench().working.CmSet = QStringLiteral("1,32500,32500,0,19200,N,8,1");
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  auto item = [&w](const char* name) { return w.findChild<QAction*>(QString::fromLatin1(name)); };
  ASSERT_TRUE(item("CmmAtCnRcvRSMdTr"));
  EXPECT_EQ(item("CmmMdmLnOff")->text(), QStringLiteral("Line OFF  (&X)     ( \"Line OFF\" Send  &  End )"));
  EXPECT_EQ(item("CmmRcvStp")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_0));
  ASSERT_TRUE(item("RS232CINI"));

  item("CmmAtCnRcvRSMdTr")->trigger();
  EXPECT_EQ(w.label(Lbl2)->text(), QStringLiteral("Receive Start(RS-232C)"));
  EXPECT_TRUE(pty.peerAwait("Receive Start"));
  // Alt+S sends the calculation text, the default text source.
  QTest::keyClicks(w.TFX(), QStringLiteral("abc"));
  QTest::keyClick(w.TFX(), Qt::Key_S, Qt::AltModifier);
  EXPECT_TRUE(pty.peerAwait(QByteArray("abc\x1a")));

  // Alt+Q: the enciphered commands need "[" first.
  QTest::keyClick(w.TFX(), Qt::Key_Q, Qt::AltModifier);
  ASSERT_EQ(w.TInput()->TInputSw(), QStringLiteral("BnryQ"));
  QTest::keyClicks(w.TInput(), QStringLiteral("QON"));
  QTest::keyClick(w.TInput(), Qt::Key_Return);
  EXPECT_EQ(w.label(Lbl2)->text(), QStringLiteral("CryptoCommunication Pprepare   Non ON"));
  w.TInput()->clear();
  QTest::keyClicks(w.TInput(), QStringLiteral("["));
  QTest::keyClick(w.TInput(), Qt::Key_Return);
  w.TInput()->clear();
  QTest::keyClicks(w.TInput(), QStringLiteral("QON"));
  QTest::keyClick(w.TInput(), Qt::Key_Return);
  EXPECT_EQ(w.label(Lbl2)->text(), QStringLiteral("Original Data Convert"));
  EXPECT_EQ(w.bench().serial.CmcRcvQSw, 1);

  item("CmmEndTr")->trigger();
  EXPECT_EQ(w.label(Lbl2)->text(), QStringLiteral("RS-232C End"));
  EXPECT_EQ(w.bench().serial.CmcON, 0);
}

}  // namespace
}  // namespace zepta
