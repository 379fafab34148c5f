// A job sent to the system's default printer: a private CUPS scheduler with
// a cups-pdf queue, started by the test fixture, writes it as a PDF file
// into the home folder of the user who printed.

#include "print/job.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPrinterInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>

#include <pwd.h>
#include <unistd.h>

namespace zepta {
namespace {

// Where cups-pdf puts the files of the user running the test.
QDir cupsPdfFolder() {
  const passwd* pw = getpwuid(getuid());
  return QDir(QString::fromLocal8Bit(pw ? pw->pw_dir : "/root") + QStringLiteral("/PDF"));
}

TEST(PrintThroughCups, TheDefaultPrinterReceivesTheJob) {
  // The fixture's scheduler, not the machine's.
  setenv("CUPS_SERVER", ZEPTA_CUPS_SERVER, 1);
  ASSERT_EQ(QPrinterInfo::defaultPrinter().printerName(), QStringLiteral("ZeptaPDF"));
  const QString token = QStringLiteral("zepta-cups-%1").arg(QCoreApplication::applicationPid());
  Settings s;
  PrintJob job(s);
  PrintInputs in;
  in.text = QStringLiteral("printed through CUPS\r\n") + token;
  in.textFileName = token + QStringLiteral(".txt");
  ASSERT_FALSE(job.PprSzTr(in).failed) << job.message().toStdString();
  ASSERT_TRUE(job.Start(in)) << job.message().toStdString();
  ASSERT_TRUE(job.Text());
  ASSERT_TRUE(job.SendEnd()) << job.message().toStdString();
  EXPECT_EQ(job.destination(), QStringLiteral("ZeptaPDF"));

  // The file shows up while cups-pdf still writes it: it is read once
  // pdfinfo can read it whole.
  QString found;
  bool complete = false;
  QElapsedTimer waited;
  waited.start();
  while (!complete && waited.elapsed() < 60000) {
    for (const QString& name : cupsPdfFolder().entryList({QStringLiteral("*.pdf")}, QDir::Files))
      if (name.contains(token)) found = cupsPdfFolder().filePath(name);
    if (!found.isEmpty()) {
      QProcess info;
      info.start(QStringLiteral("pdfinfo"), {found});
      info.waitForFinished(60000);
      complete = info.exitCode() == 0;
    }
    if (!complete) QThread::msleep(200);
  }
  ASSERT_TRUE(complete) << "no finished PDF in " << cupsPdfFolder().path().toStdString();
  // cups-pdf rebuilds the PDF from PostScript without text encodings, so
  // the page is checked by its pixels: ink where the first row stands (29 mm
  // down, 15 mm in), none in the empty half below.
  QProcess render;
  const QString png = QDir::temp().filePath(token);
  render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50.8"), QStringLiteral("-png"),
                                            QStringLiteral("-singlefile"), found, png});
  render.waitForFinished(60000);
  const QImage page(png + QStringLiteral(".png"));
  QFile::remove(png + QStringLiteral(".png"));
  QFile::remove(found);
  ASSERT_EQ(page.width(), 420);   // A4 at 2 pixels a mm
  const auto inked = [&](int x0, int y0, int x1, int y1) {
    for (int y = y0 * 2; y < y1 * 2; ++y)
      for (int x = x0 * 2; x < x1 * 2; ++x)
        if (page.pixelColor(x, y).lightness() < 200) return true;
    return false;
  };
  EXPECT_TRUE(inked(15, 29, 60, 33));
  EXPECT_FALSE(inked(15, 150, 195, 250));
  EXPECT_FALSE(inked(0, 40, 14, 250));
}

}  // namespace
}  // namespace zepta
