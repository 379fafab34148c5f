// The transfer encodings beside xxd on the same data: megabytes of source
// bytes per second for encoding to hexadecimal digits and decoding them back,
// plain and enciphered; and the send loop's own cost per piece, measured
// with a port that takes every piece at once, so that what remains is the
// workbench's share of a send.
//
// Each figure is the best of several runs, so that a busy machine does not
// inflate it.

#include "serial/transfer.h"
#include "shell/workbench/memoryview.h"
#include "shell/workbench/workbench.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>

namespace {

constexpr int kRuns = 5;
constexpr qsizetype kBytes = 32 * 1024 * 1024;
constexpr qsizetype kSendBytes = 10 * 1024 * 1024;
constexpr double kMB = 1e6;

template <typename F>
double bestSeconds(F&& f) {
  double best = 1e300;
  for (int i = 0; i < kRuns; ++i) {
    QElapsedTimer clock;
    clock.start();
    f();
    best = std::min(best, static_cast<double>(clock.nsecsElapsed()) * 1e-9);
  }
  return best;
}

// xxd on a file, output to a file; negative when xxd is missing.
double xxdSeconds(const QStringList& args, const QString& in, const QString& out) {
  return bestSeconds([&] {
    QProcess p;
    p.setStandardInputFile(in);
    p.setStandardOutputFile(out);
    p.start(QStringLiteral("xxd"), args);
    if (!p.waitForFinished(-1) || p.exitCode() != 0) std::fprintf(stderr, "xxd failed\n");
  });
}

class InstantPort : public zepta::SerialPort {
 public:
  bool open(const QString&, const zepta::LineSettings&, QString*) override { return open_ = true; }
  void close() override { open_ = false; }
  bool isOpen() const override { return open_; }
  qint64 bytesAvailable() override { return 0; }
  QByteArray readAll() override { return {}; }
  void write(const QByteArray&) override { ++pieces; }
  qint64 bytesToWrite() override { return 0; }
  void discardOutput() override {}
  void setDtr(bool) override {}
  void setRts(bool) override {}
  bool dsrHolding() override { return true; }
  bool ctsHolding() override { return true; }
  bool cdHolding() override { return true; }
  bool reportsLines() override { return true; }
  int pieces = 0;

 private:
  bool open_ = false;
};

class Chooser : public zepta::SerialWindowPort {
 public:
  explicit Chooser(QString file) : file_(std::move(file)) {}
  void setCalcText(const QString&, const QString&) override {}
  QString calcFileName() override { return {}; }
  QString chooseOpenFile(const QString&, const QString&) override { return file_; }
  void showAddedPicture(const QString&) override {}
  void playMedia(const QString&) override {}

 private:
  QString file_;
};

void row(const char* what, double seconds, qsizetype bytes) {
  std::printf("%-34s %8.1f MB/s\n", what, static_cast<double>(bytes) / kMB / seconds);
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QTemporaryDir dir;
  QByteArray data(kBytes, '\0');
  std::mt19937 rng(7);
  for (char& c : data) c = static_cast<char>(rng() & 0xFF);
  const QString binary = dir.filePath(QStringLiteral("data.bin")), hex = dir.filePath(QStringLiteral("data.hex")),
                back = dir.filePath(QStringLiteral("back.bin"));
  QFile f(binary);
  if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size()) return 1;
  f.close();

  QString problem;
  const auto cipher = zepta::Cipher::FromTable(QStringLiteral("7350981426"), &problem);
  QByteArray text(2 * data.size(), '\0');
  QByteArray decoded;
  std::printf("%lld MB of random bytes, best of %d runs\n", static_cast<long long>(kBytes / (1024 * 1024)), kRuns);
  for (const zepta::Cipher* c : {static_cast<const zepta::Cipher*>(nullptr), &*cipher}) {
    const double enc = bestSeconds([&] {
      zepta::EncodeHex(reinterpret_cast<const uint8_t*>(data.constData()), static_cast<size_t>(data.size()), text.data(), c);
    });
    const double dec = bestSeconds([&] {
      decoded.clear();
      zepta::HexDecoder d(c);
      d.decode(text.constData(), static_cast<size_t>(text.size()), decoded);
    });
    if (decoded != data) std::fprintf(stderr, "round trip differs\n");
    row(c ? "encode, enciphered" : "encode", enc, kBytes);
    row(c ? "decode, enciphered" : "decode", dec, kBytes);
  }
  row("xxd -p", xxdSeconds({QStringLiteral("-p")}, binary, hex), kBytes);
  row("xxd -r -p", xxdSeconds({QStringLiteral("-r"), QStringLiteral("-p")}, hex, back), kBytes);

  // The send loop: a 10 MB file in pieces of 32500 characters.
  const QString sendFile = dir.filePath(QStringLiteral("send.bin"));
  QFile s(sendFile);
  if (!s.open(QIODevice::WriteOnly) || s.write(data.left(kSendBytes)) != kSendBytes) return 1;
  s.close();
  zepta::MemoryView view;
  zepta::Workbench bench(view);
  bench.working.TmpDr = dir.path();
  bench.working.CmSet = QStringLiteral("1,32500,32500,0,19200,N,8,1");
  bench.working.CmCnt = QStringLiteral("d,1000,0,0,T,BF,32500,N,E");
  auto* port = new InstantPort;
  bench.serial.setPort(std::unique_ptr<zepta::SerialPort>(port));
  Chooser chooser(sendFile);
  bench.serial.setWindow(&chooser);
  bench.serial.CmmcStrt(zepta::StartMode::RS232C);
  // The encoding of the file is timed apart, so that the loop's share shows.
  const double encodeFile = bestSeconds([&] { bench.serial.CmmcBDtBFTF(sendFile, sendFile, "BF"); });
  // Decoding it back, as a reception or "CBF" does, into the temporary folder.
  const QString encoded = dir.filePath(QStringLiteral("encoded.txt"));
  QFile::remove(encoded);
  QFile::copy(dir.filePath(QStringLiteral("BTxtTmp.TXT")), encoded);
  const double decodeFile = bestSeconds([&] { bench.serial.CmmcBDtTFBF(encoded, zepta::DecodeMode::Menu); });
  double whole = 1e300;
  int pieces = 0;
  for (int i = 0; i < kRuns; ++i) {
    port->pieces = 0;
    QElapsedTimer clock;
    clock.start();
    bench.serial.CmmcSndSt(zepta::SendKind::Binary);
    whole = std::min(whole, static_cast<double>(clock.nsecsElapsed()) * 1e-9);
    pieces = port->pieces;
  }
  // The send ends with the pause of 100 ms the link keeps after the last piece.
  const double loop = std::max(0.0, whole - encodeFile - 0.1);
  std::printf("10 MB send, encoding               %8.3f s\n", encodeFile);
  std::printf("10 MB file, decoding back          %8.3f s\n", decodeFile);
  std::printf("10 MB send, loop (%d pieces)      %8.3f s, %.1f us per piece\n", pieces, loop, loop / pieces * 1e6);
  return 0;
}
