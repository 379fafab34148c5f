// Binary memories at disk speed: MB/s of reading a file into a memory and of
// saving it again, beside cp of the same file; and the time of loading a
// 4000 x 3000 JPEG into the picture box and painting an added picture.
//
//   bench_binary [FOLDER] [MB]     (default: the temporary folder, 100 MB)

#include "shell/workbench/memoryview.h"
#include "shell/workbench/workbench.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

namespace {

constexpr double kMB = 1024.0 * 1024.0;
constexpr qint64 kPiece = 8 * 1024 * 1024;

bool writeRandomFile(const QString& path, qint64 bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  QByteArray piece(kPiece, Qt::Uninitialized);
  QRandomGenerator gen(7);
  gen.fillRange(reinterpret_cast<quint32*>(piece.data()), piece.size() / 4);
  for (qint64 left = bytes; left > 0; left -= kPiece)
    if (f.write(piece.constData(), std::min(left, kPiece)) < 0) return false;
  return true;
}

double seconds(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e9; }

// CPU seconds of this thread: on a machine shared with other work the wall
// time of a step overstates what the step itself costs.
double cpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// One timed picture step: wall and CPU seconds.
template <typename Step>
void timed(const char* what, Step step) {
  QElapsedTimer t;
  t.start();
  const double cpu = cpuSeconds();
  step();
  std::printf("%-34s %8.3f s  %8.3f s CPU\n", what, seconds(t), cpuSeconds() - cpu);
}

void row(const char* what, double mb, double s) { std::printf("%-34s %8.3f s  %9.1f MB/s\n", what, s, mb / s); }

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QTemporaryDir own;
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : own.path();
  const qint64 megabytes = argc > 2 ? std::atoll(argv[2]) : 100;
  const QString source = QDir(folder).filePath(QStringLiteral("bench_source.bin"));
  const QString saved = QDir(folder).filePath(QStringLiteral("bench_saved.bin"));
  const QString copied = QDir(folder).filePath(QStringLiteral("bench_copied.bin"));
  if (!writeRandomFile(source, megabytes * static_cast<qint64>(kMB))) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(source));
    return 1;
  }
  const double mb = static_cast<double>(megabytes);

  zepta::MemoryView view;
  zepta::Workbench bench(view);
  QElapsedTimer t;
  t.start();
  const bool read = bench.binaries.BnryFOpnTr(0, source);
  row("read into BnryM0", mb, seconds(t));
  t.restart();
  const bool written = bench.binaries.BnryFSvTr(0, saved);
  row("save from BnryM0", mb, seconds(t));
  t.restart();
  QProcess::execute(QStringLiteral("cp"), {source, copied});
  row("cp of the same file", mb, seconds(t));
  if (!read || !written) std::fprintf(stderr, "a read or save failed\n");

  // A photo-like picture: gradients with grain, so that decoding does the
  // work a real photograph asks of it.
  QImage photo(4000, 3000, QImage::Format_RGB32);
  QRandomGenerator grain(11);
  for (int y = 0; y < photo.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
    for (int x = 0; x < photo.width(); ++x) {
      const int g = static_cast<int>(grain.bounded(24));
      line[x] = qRgb((x / 16 + g) & 0xFF, (y / 12 + g) & 0xFF, ((x + y) / 28 + g) & 0xFF);
    }
  }
  const QString jpeg = QDir(folder).filePath(QStringLiteral("bench_photo.jpg"));
  photo.save(jpeg, "JPG");
  timed("4000 x 3000 JPEG decoded alone", [&] { QImage decoded(jpeg); });
  timed("4000 x 3000 JPEG into PctrBx", [&] { bench.pictures.PctrFOpn(jpeg); });
  timed("same JPEG into AddPctrBx", [&] { bench.pictures.AddPctrOpnTr(jpeg); });
  timed("added picture painted (F8)", [&] { bench.pictures.AddPctrAddTr(); });

  for (const QString& path : {source, saved, copied, jpeg}) QFile::remove(path);
  return 0;
}
