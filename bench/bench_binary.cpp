// Binary memories at disk speed: MB/s of reading a file into a memory and of
// saving it again, beside cp of the same file; and the time of loading a
// 4000 x 3000 JPEG into the picture box and painting an added picture.
//
//   bench_binary [FOLDER] [MB]     (default: the temporary folder, 100 MB)

#include "shell/memoryview.h"
#include "shell/workbench.h"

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

  QImage photo(4000, 3000, QImage::Format_RGB32);
  photo.fill(qRgb(40, 90, 160));
  const QString jpeg = QDir(folder).filePath(QStringLiteral("bench_photo.jpg"));
  photo.save(jpeg, "JPG");
  t.restart();
  bench.pictures.PctrFOpn(jpeg);
  std::printf("%-34s %8.3f s\n", "4000 x 3000 JPEG into PctrBx", seconds(t));
  bench.pictures.AddPctrOpnTr(jpeg);
  t.restart();
  bench.pictures.AddPctrAddTr();
  std::printf("%-34s %8.3f s\n", "added picture painted (F8)", seconds(t));

  for (const QString& path : {source, saved, copied, jpeg}) QFile::remove(path);
  return 0;
}
