// Two headless workbenches exchange a binary file through a socat pair.

#include "pty.h"
#include "support/files.h"

#include <QDirIterator>
#include <QProcess>

#include <gtest/gtest.h>

#include <random>

namespace zepta {
namespace {

using test::PtyPair;
using test::waitFor;

// True once process pid holds device open.
bool holdsOpen(qint64 pid, const QString& device) {
  // Resolves links in the device path, so it can be compared with the fully resolved targets of
  // the process's descriptor links.
  const QString target = QFileInfo(device).canonicalFilePath();
  // Each entry under /proc/<pid>/fd is a link to what that descriptor has open. QDir::System makes
  // the listing include entries whose targets are devices, pipes or sockets.
  QDirIterator it(QStringLiteral("/proc/%1/fd").arg(pid), QDir::System | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    it.next();
    if (QFileInfo(it.filePath()).symLinkTarget() == target) return true;
  }
  return false;
}

// Builds one station's command line. Both stations get the same CmSet, and each gets its own CmCnt
// and temporary folder.
QStringList stationArgs(const QString& program, const QString& device, const QString& temp, const char* cmcnt) {
  return {QStringLiteral("--run"), program,
          QStringLiteral("--set"), QStringLiteral("CmDev1=") + device,
          QStringLiteral("--set"), QStringLiteral("CmSet=1,32500,32500,0,115200,N,8,1"),
          QStringLiteral("--set"), QStringLiteral("CmCnt=") + QLatin1String(cmcnt),
          QStringLiteral("--set"), QStringLiteral("TmpDr=") + temp};
}

TEST(SerialExchange, TwoRunnersMoveAMegabyteByteForByte) {
  PtyPair pty;
  ASSERT_TRUE(pty.ready());
  QTemporaryDir work;
  const QString recvTemp = work.filePath(QStringLiteral("recv")), sendTemp = work.filePath(QStringLiteral("send"));
  QDir().mkpath(recvTemp);
  QDir().mkpath(sendTemp);
  // 1 MiB of bytes drawn from a fixed-seed mt19937, so every run sends the same data; each byte is
  // the low 8 bits of one draw.
  QByteArray data(1024 * 1024, '\0');
  std::mt19937 rng(16);
  for (char& c : data) c = static_cast<char>(rng() & 0xFF);
  const QString source = work.filePath(QStringLiteral("payload.bin"));
  test::write(source, data);
  const QString recvProgram = work.filePath(QStringLiteral("recv.txt")), sendProgram = work.filePath(QStringLiteral("send.txt"));
  // The receiver listens and halts; the file's arrival releases it and it closes the link.
  test::write(recvProgram, "%CR ,%CE ");
  // The sender starts without a start frame (modem data mode) and sends the chosen file.
  test::write(sendProgram, "%MRD %CBS %CE ");

  QProcess receiver, sender;
  receiver.start(QStringLiteral(ZEPTA_EXE),
                 stationArgs(recvProgram, pty.near(), recvTemp, "F,10,0,0,T,BF,32500,N,E") << QStringLiteral("--wait")
                                                                                          << QStringLiteral("300"));
  ASSERT_TRUE(receiver.waitForStarted(test::kWaitMs));
  // The sender starts only after the receiver has the near end of the pair open, so the receiver
  // already holds the link when data arrives.
  ASSERT_TRUE(waitFor([&] { return holdsOpen(receiver.processId(), pty.near()); }));
  sender.start(QStringLiteral(ZEPTA_EXE), stationArgs(sendProgram, pty.far(), sendTemp, "d,10,0,0,T,BF,32500,N,E")
                                              << QStringLiteral("--choose") << source);
  // The sender is waited for first, since the receiver's program ends only after the file has
  // arrived.
  ASSERT_TRUE(sender.waitForFinished(300000));
  EXPECT_EQ(sender.exitCode(), 0) << sender.readAllStandardOutput().toStdString();
  ASSERT_TRUE(receiver.waitForFinished(300000));
  const QString out = QString::fromUtf8(receiver.readAllStandardOutput());
  EXPECT_EQ(receiver.exitCode(), 0) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("ZEnd"))) << out.toStdString();
  // The file arrives in the receiver's temporary folder under the name the sender's file had, and
  // must match byte for byte.
  EXPECT_EQ(test::readAll(QDir(recvTemp).filePath(QStringLiteral("payload.bin"))), data);
}

}  // namespace
}  // namespace zepta
