// Hostile encoded files, plain and enciphered, decoded as the control word
// "CBF" and the cipher prompt's "QTF" decode them: trailers with counts no
// 64-bit number holds, names that climb out of the folder, marks cut in
// half, stray bytes. scripts/sanitize runs this under ASan and UBSan.

#include "support/files.h"
#include "support/session.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iterator>
#include <random>

namespace zepta {
namespace {

constexpr int kFiles = 300;

const QByteArray kPieces[] = {
    "Z|*|", "z|*|", "Z|", "*|", "\r\n", "|", "|_", "_", "B", "b", "-9223372036854775808", "9223372036854775807",
    "-9223372036854775809", "99999999999999999999999", "-1", "0", "+3", " 7 ", ".", "..", "../../x", "/etc/x",
    "CON", "a.bin", QByteArray(150, 'n'), QByteArray(1, '\0'), "\x1a", "\xff\xfe", "\x82\xa0", "41", "4", "G", "Z",
};
const char* const kKinds[] = {"BF", "QF", "BM", "QM", "SF", "TF", "", "|_"};

struct Generator {
  std::mt19937 rng{20261214};
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
  QByteArray next() {
    QByteArray text = "|" + QByteArray(kKinds[below(static_cast<int>(std::size(kKinds)))]) + "|_" + "12_";
    const int digits = below(64);
    for (int i = 0; i < digits; ++i) text += "0123456789ABCDEF"[below(16)];
    const int pieces = below(12);
    for (int i = 0; i < pieces; ++i) text += kPieces[below(static_cast<int>(std::size(kPieces)))];
    return text;
  }
};

TEST(HostileTrailers, DecodeInsideTheFolderWithoutFault) {
  QTemporaryDir root;
  const QString temp = QDir(root.path()).filePath(QStringLiteral("temp"));
  const QString input = QDir(root.path()).filePath(QStringLiteral("in.txt"));
  ASSERT_TRUE(QDir().mkpath(temp));
  test::Session s;
  s.bench.working.TmpDr = temp;
  SerialLink& link = s.bench.serial;
  Generator g;
  for (int n = 0; n < kFiles; ++n) {
    const QByteArray text = g.next();
    SCOPED_TRACE(text.toPercentEncoding().constData());
    test::write(input, text);
    for (DecodeMode mode : {DecodeMode::Menu, DecodeMode::Decipher}) {
      link.CmcRcvDtSrt = RcvKind::None;
      s.e.clearStopRequest();
      if (link.CmmcBDtTFBF(input, mode)) {
        EXPECT_TRUE(link.CmcRcvSN.startsWith(temp + QLatin1Char('/'))) << link.CmcRcvSN.toStdString();
        EXPECT_LE(QFileInfo(link.CmcRcvSN).size(), text.size() / 2);
      }
    }
  }
  // Nothing was made beside the input and the temporary folder.
  QDirIterator it(root.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    const QString path = it.next();
    EXPECT_TRUE(path == input || path == temp) << path.toStdString();
  }
}

}  // namespace
}  // namespace zepta
