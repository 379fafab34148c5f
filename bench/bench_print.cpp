// Printing speed: a text of 1,000 pages printed into a PDF file, in pages
// per second, with the memory the process holds before and after. Pages are
// composed and drawn one at a time, so the memory must not grow with the
// page count. Run by hand: bench_print [PAGES].

#include "print/job.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

namespace {

constexpr int kDefaultPages = 1000;
constexpr int kRowsPerPage = 63;   // A4, 10 points, the default margins

long maxResidentKb() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return use.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The printer module of the build.
  setenv("ZEPTA_MODULE_DIR", ZEPTA_MODULE_DIR, 0);
  QGuiApplication app(argc, argv);
  const int pages = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultPages;

  QString text;
  for (int row = 0; row < pages * kRowsPerPage; ++row)
    text += QStringLiteral("%1  The quick brown fox jumps over the lazy dog, row after row.\r\n").arg(row);

  QTemporaryDir dir;
  zepta::Settings s;
  zepta::PrintJob job(s);
  job.pdfOverride = dir.filePath(QStringLiteral("bench.pdf"));
  zepta::PrintInputs in;
  in.text = text;
  long afterFirstPage = 0;
  job.pageDone = [&](int page) {
    if (page == 1) afterFirstPage = maxResidentKb();
  };

  QElapsedTimer clock;
  clock.start();
  const bool ok = !job.PprSzTr(in).failed && job.Start(in) && job.Text() && job.SendEnd();
  const double seconds = clock.elapsed() / 1000.0;
  if (!ok) {
    std::fprintf(stderr, "bench_print: %s\n", qPrintable(job.message()));
    return 1;
  }
  std::printf("%-28s %10s %12s %16s %16s\n", "job", "pages", "pages/s", "RSS page 1 (kB)", "RSS end (kB)");
  std::printf("%-28s %10d %12.1f %16ld %16ld\n", "text to PDF, one column", job.pagesPrinted(), job.pagesPrinted() / seconds,
              afterFirstPage, maxResidentKb());
  return 0;
}
