// Printed pages checked on the PDF files the jobs write, read back with the
// poppler tools: text as laid out, word boxes, and rendered pixels.

#include "print/job.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace zepta {
namespace {

constexpr double kPointsPerMm = 72 / 25.4;
constexpr double kHalfMm = 0.5;

// Returns the program's standard output decoded as UTF-8, waiting up to 120 s; standard error is
// not returned. If status is given, it gets the exit code, or -1 when the process did not exit
// normally, so a crash never reads as success.
QString run(const QString& program, const QStringList& args, int* status = nullptr) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(120000);
  if (status) *status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The lines of one page of a PDF as pdftotext lays them out, blanks trimmed.
QStringList pageLines(const QString& pdf, int page) {
  // -layout keeps text that shares a row on one line, so two columns come out as "line1 line64";
  // -f and -l limit the output to the one page, and "-" writes it to standard output.
  const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                                                         QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
  QStringList lines;
  // Blank lines are dropped and runs of spaces shrink to one, so tests compare words in order
  // rather than exact spacing: "  line1      line64 " becomes "line1 line64".
  for (const QString& line : text.split(QLatin1Char('\n')))
    if (!line.trimmed().isEmpty()) lines << line.trimmed().replace(QRegularExpression(QStringLiteral(" +")), QStringLiteral(" "));
  return lines;
}

// One word of pdftotext -bbox output, with its top-left corner measured in mm from the page's
// top-left corner.
struct Word {
  QString text;
  double xMin, yMin;   // mm
};

// The words of a PDF, or of one page of it.
std::vector<Word> words(const QString& pdf, int page = 0) {
  // A page of 0 or less passes no -f/-l, so words from every page come back in one list.
  QStringList args{QStringLiteral("-bbox")};
  if (page > 0) args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
  const QString html = run(QStringLiteral("pdftotext"), args << pdf << QStringLiteral("-"));
  // Matches each word element in the bbox HTML; capture 1 is xMin, 2 is yMin, 3 is the text up to
  // the next '<'. Static, so it is built once.
  static const QRegularExpression word(QStringLiteral("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)<"));
  std::vector<Word> out;
  for (auto m = word.globalMatch(html); m.hasNext();) {
    const auto w = m.next();
    // Points become mm: an xMin of 42.52 points gives 42.52 / 2.835 = 15.0 mm.
    out.push_back({w.captured(3), w.captured(1).toDouble() / kPointsPerMm, w.captured(2).toDouble() / kPointsPerMm});
  }
  return out;
}

// Returns the first word whose text matches exactly, or null. The pointer points into all, so it
// is valid only while that vector lives unchanged.
const Word* find(const std::vector<Word>& all, const QString& text) {
  for (const Word& w : all)
    if (w.text == text) return &w;
  return nullptr;
}

// zepta --print on a text file in a fresh folder.
struct HeadlessPrint {
  // Declared before pdf because members are built in declaration order and pdf's initializer asks
  // dir for a path.
  QTemporaryDir dir;
  QString pdf = dir.filePath(QStringLiteral("out.pdf"));
  int status = -1;
  QString output;
  // Writes text as UTF-8 to page.txt, runs the program with --print on it, and passes each entry
  // of sets as its own --set. It stores the exit code and both output streams.
  HeadlessPrint(const QString& text, const QStringList& sets = {}, const QString& to = {}) {
    QFile f(dir.filePath(QStringLiteral("page.txt")));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
    f.close();
    // An empty to sends the PDF to out.pdf in this folder; the refusal test passes a path in
    // another folder.
    QStringList args{QStringLiteral("--print"), f.fileName(), QStringLiteral("--to"), to.isEmpty() ? pdf : to};
    for (const QString& s : sets) args << QStringLiteral("--set") << s;
    QProcess p;
    p.start(QStringLiteral(ZEPTA_EXE), args);
    p.waitForFinished(120000);
    status = p.exitCode();
    // Standard output comes first, so startsWith checks see the beginning of what the program
    // printed there.
    output = QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
  }
};

// Lines "line1" to "lineN", each ending in CRLF: numberedLines(2) is "line1\r\nline2\r\n".
QString numberedLines(int count) {
  QString text;
  for (int i = 1; i <= count; ++i) text += QStringLiteral("line%1\r\n").arg(i);
  return text;
}

TEST(PrintToPdf, FiguresHeaderFooterAndMarginsOnThePage) {
  HeadlessPrint p(QStringLiteral("Hello world\r\nsecond"), {QStringLiteral("PrPUL=1"), QStringLiteral("PrPUC=0"),
                                                            QStringLiteral("PrPUR=2"), QStringLiteral("PrPDC=1")});
  ASSERT_EQ(p.status, 0) << p.output.toStdString();
  // Before anything else, the program reports the page geometry it will use: 63 rows a page and
  // one page for this text.
  EXPECT_TRUE(p.output.startsWith(QStringLiteral("PageLineN=63\nLineChrN=84\nLineChrN2Dv=40\nPages=1\n")))
      << p.output.toStdString();
  const auto all = words(p.pdf);
  const Word* header = find(all, QStringLiteral("page.txt"));
  const Word* first = find(all, QStringLiteral("Hello"));
  ASSERT_TRUE(header && first);
  // The header's top-left corner sits at the 15 mm left and top margins.
  EXPECT_NEAR(header->xMin, 15, kHalfMm);
  EXPECT_NEAR(header->yMin, 15, kHalfMm);
  EXPECT_NEAR(first->xMin, 15, kHalfMm);
  EXPECT_NEAR(first->yMin, 15 + 4 + 10, kHalfMm);   // top margin, a row, the front interval
  // The footer's middle field: the file name again, its top a row above the lower margin.
  double footerY = 0;
  // "page.txt" appears twice, in the header and in the footer, so the largest yMin is the
  // footer's: 297 - 20 - 4 = 273 mm.
  for (const Word& w : all)
    if (w.text == QStringLiteral("page.txt")) footerY = std::max(footerY, w.yMin);
  EXPECT_NEAR(footerY, 297 - 20 - 4, kHalfMm);
  const QStringList lines = pageLines(p.pdf, 1);
  ASSERT_GE(lines.size(), 4);
  // The header's two fields share one row, so the layout gives the file name and then the page
  // number.
  EXPECT_EQ(lines[0], QStringLiteral("page.txt 1"));
  EXPECT_EQ(lines[1], QStringLiteral("Hello world"));
  EXPECT_EQ(lines[2], QStringLiteral("second"));
  EXPECT_EQ(lines[3], QStringLiteral("page.txt"));
}

TEST(PrintToPdf, RowsBreakAsThePageBuilderBreaksThem) {
  // A 30 mm wide print area holds 10 half-width units at 10 points.
  const QStringList tenUnits{QStringLiteral("PrRSp=165"), QStringLiteral("PrPUL=0"), QStringLiteral("PrPUC=0"),
                             QStringLiteral("PrPUR=0"), QStringLiteral("PrPDC=0")};
  struct Case {
    const char* what;
    QString text;
    QStringList lines;
  };
  // The first row is always cut at ten units, except where the third case shows otherwise: nine
  // narrow digits use 9 units, and the wide letter still starts on that row, filling it to 11.
  const Case cases[] = {
      {"twelve letters", QStringLiteral("abcdefghijkl"), {QStringLiteral("abcdefghij"), QStringLiteral("kl")}},
      {"wide letters, two units each", QStringLiteral("αβγδεζ"), {QStringLiteral("αβγδε"), QStringLiteral("ζ")}},
      {"nine narrow and a wide one", QStringLiteral("123456789αx"), {QStringLiteral("123456789α"), QStringLiteral("x")}},
  };
  for (const Case& c : cases) {
    // A fresh folder and process for each case, so one case's output cannot feed the next.
    HeadlessPrint p(c.text, tenUnits);
    ASSERT_EQ(p.status, 0) << c.what << p.output.toStdString();
    EXPECT_EQ(pageLines(p.pdf, 1), c.lines) << c.what;
  }
}

TEST(PrintToPdf, LineNumbersGoOnWhileTheirCountRestartsEachPage) {
  HeadlessPrint p(numberedLines(70), {QStringLiteral("PrLNo=5"), QStringLiteral("PrPUL=0"), QStringLiteral("PrPUC=0"),
                                      QStringLiteral("PrPUR=0"), QStringLiteral("PrPDC=0")});
  ASSERT_EQ(p.status, 0) << p.output.toStdString();
  const QStringList one = pageLines(p.pdf, 1), two = pageLines(p.pdf, 2);
  // 70 lines at 63 rows a page leave 7 for page 2.
  ASSERT_EQ(one.size(), 63);
  EXPECT_EQ(one[3], QStringLiteral("line4"));
  // The extracted text shows the number straight before the line's text. With PrLNo=5, only every
  // fifth row gets a number.
  EXPECT_EQ(one[4], QStringLiteral("5line5"));
  EXPECT_EQ(one[59], QStringLiteral("60line60"));
  ASSERT_EQ(two.size(), 7);
  // The number sequence goes on from page 1's last number, 60, to 65, while row counting restarts
  // at the top of the page. So the fifth row of page 2 is line68 (63 + 5), and it is numbered 65.
  EXPECT_EQ(two[4], QStringLiteral("65line68"));
}

TEST(PrintToPdf, TwoColumnsWithOneAndAHalfColumnsOfText) {
  // chopped(2) drops the final CRLF, so the text ends with line95.
  HeadlessPrint p(numberedLines(95).chopped(2), {QStringLiteral("PrnDv=2"), QStringLiteral("PrPUL=0"),
                                                 QStringLiteral("PrPUC=0"), QStringLiteral("PrPUR=0"), QStringLiteral("PrPDC=0")});
  ASSERT_EQ(p.status, 0) << p.output.toStdString();
  const QStringList lines = pageLines(p.pdf, 1);
  // The left column takes line1 to line63 and the right column takes line64 to line95, so only the
  // first 32 rows hold two words.
  ASSERT_EQ(lines.size(), 63);
  EXPECT_EQ(lines[0], QStringLiteral("line1 line64"));
  EXPECT_EQ(lines[31], QStringLiteral("line32 line95"));
  EXPECT_EQ(lines[32], QStringLiteral("line33"));
  EXPECT_EQ(lines[62], QStringLiteral("line63"));
  // The right column starts at the same place on every row.
  const auto all = words(p.pdf);
  // The two words must share their x position to within 0.01 mm.
  EXPECT_NEAR(find(all, QStringLiteral("line64"))->xMin, find(all, QStringLiteral("line95"))->xMin, 0.01);
}

TEST(PrintToPdf, RefusalsWriteNoFileAndExitOne) {
  struct Case {
    const char* what;
    QStringList sets;
    bool missingFolder;
    const char* message;
  };
  const Case cases[] = {
      {"margins larger than the paper", {QStringLiteral("PrLSp=300")}, false, "MarginSet"},
      {"a last page before the first", {QStringLiteral("PrEPg=0.2")}, false, "MostRear Page < MostFront Page"},
      {"an output folder that is missing", {}, true, "Folder None"},
  };
  for (const Case& c : cases) {
    HeadlessPrint probe(QString(), {});   // a folder to name a missing one in
    // The no/such folders do not exist under the probe's folder. The other cases pass an empty to,
    // which writes to p's own out.pdf.
    const QString to = c.missingFolder ? probe.dir.filePath(QStringLiteral("no/such/out.pdf")) : QString();
    HeadlessPrint p(QStringLiteral("text"), c.sets, to);
    EXPECT_EQ(p.status, 1) << c.what;
    EXPECT_TRUE(p.output.contains(QLatin1String(c.message))) << c.what << ": " << p.output.toStdString();
    EXPECT_FALSE(QFile::exists(p.pdf)) << c.what;
    // Only the input file may remain: no PDF, and no hidden or partial file, even when the output
    // was aimed at another folder.
    EXPECT_EQ(QDir(p.dir.path()).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(',')), QStringLiteral("page.txt"))
        << c.what;
  }
}

// A job in this process, as the print window runs it.
struct WindowJob {
  QTemporaryDir dir;
  QString pdf = dir.filePath(QStringLiteral("job.pdf"));
  // Declared before job, so it is fully built when job is constructed from it.
  Settings s;
  PrintJob job{s};
  PrintInputs in;
  WindowJob() {
    // Writes the job's PDF to job.pdf in the temporary folder.
    job.pdfOverride = pdf;
    // All six header and footer fields are cleared, so pages hold only body text unless a test
    // sets one.
    s.PrPUL = s.PrPUC = s.PrPUR = s.PrPDL = s.PrPDC = s.PrPDR = 0;
  }
};

TEST(PrintJobPdf, PageRangeStartsAtThirdPageWithTheStartNumber) {
  WindowJob w;
  w.s.PrPUL = 2;
  w.in.text = numberedLines(300);
  w.job.boxes.TPagS = QStringLiteral("3");
  w.job.boxes.TPagE = QStringLiteral("4");
  w.job.boxes.TStPgNmbr = QStringLiteral("7");
  // Each PrintJob test calls the steps in this order: PprSzTr, Start, Text or Picture, then
  // SendEnd. message() gives the text of a refusal.
  ASSERT_FALSE(w.job.PprSzTr(w.in).failed) << w.job.message().toStdString();
  ASSERT_TRUE(w.job.Start(w.in));
  ASSERT_TRUE(w.job.Text());
  ASSERT_TRUE(w.job.SendEnd()) << w.job.message().toStdString();
  // With these boxes, pages 3 and 4 are printed and numbered 7 and 8. Page 4 starts at 3 × 63 + 1
  // = line190.
  EXPECT_EQ(w.job.pagesPrinted(), 2);
  const QStringList first = pageLines(w.pdf, 1), second = pageLines(w.pdf, 2);
  ASSERT_FALSE(first.isEmpty());
  EXPECT_EQ(first[0], QStringLiteral("7"));
  EXPECT_EQ(first[1], QStringLiteral("line127"));   // two pages of 63 rows discarded
  EXPECT_EQ(second[0], QStringLiteral("8"));
  EXPECT_EQ(second[1], QStringLiteral("line190"));
}

TEST(PrintJobPdf, APictureLandsWhereItsPositionPutsIt) {
  WindowJob w;
  w.s.PrPcP = 0;   // left
  QImage red(100, 50, QImage::Format_RGB32);   // 96 dpi: 26.5 x 13.2 mm
  red.fill(Qt::red);
  // 3780 dots a metre is about 96 dpi, so 100 × 50 pixels print as 100 / 3.78 = 26.5 mm by 50 /
  // 3.78 = 13.2 mm.
  red.setDotsPerMeterX(3780);
  red.setDotsPerMeterY(3780);
  w.job.pictureSource = PictureSource::PictureBox;
  // The callback ignores which source is asked for and always hands back the red image.
  w.in.picture = [&](PictureSource) { return PictureData{red, QString(), true}; };
  w.in.text = QStringLiteral("x");
  ASSERT_FALSE(w.job.PprSzTr(w.in).failed);
  ASSERT_TRUE(w.job.Start(w.in));
  ASSERT_TRUE(w.job.Picture(w.in)) << w.job.message().toStdString();
  ASSERT_TRUE(w.job.SendEnd());
  // 50.8 dpi is 50.8 / 25.4 = 2 pixels a mm. -singlefile names the image page.png, with no page
  // number added.
  run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50.8"), QStringLiteral("-png"), QStringLiteral("-singlefile"), w.pdf,
                                   w.dir.filePath(QStringLiteral("page"))});
  const QImage page(w.dir.filePath(QStringLiteral("page.png")));   // 2 pixels a mm
  // 210 mm A4 width at 2 pixels a mm.
  ASSERT_EQ(page.width(), 420);
  // Samples the pixel at a position in mm. Strong red counts as red, and anything with both red
  // and green above 200 counts as white, so edge shading does not break the colour comparisons.
  const auto at = [&](double xMm, double yMm) {
    const QColor c = page.pixelColor(int(xMm * 2), int(yMm * 2));
    return c.red() > 200 && c.green() < 60 ? QColor(Qt::red) : c.green() > 200 && c.red() > 200 ? QColor(Qt::white) : c;
  };
  // Left edge at the left margin, top 4 + 10 mm below the top margin.
  EXPECT_EQ(at(16, 30), QColor(Qt::red));
  // (41, 41.5) mm lies just inside the far corner of the picture, which starts at (15, 29) and
  // spans 26.5 × 13.2 mm.
  EXPECT_EQ(at(15 + 26, 29 + 12.5), QColor(Qt::red));
  // These four points sit just outside the picture's edges: left of 15, above 29, right of 41.5
  // and below 42.2 mm.
  EXPECT_EQ(at(14, 35), QColor(Qt::white));
  EXPECT_EQ(at(20, 28), QColor(Qt::white));
  EXPECT_EQ(at(15 + 27, 35), QColor(Qt::white));
  EXPECT_EQ(at(20, 29 + 14), QColor(Qt::white));

  // Wider than the print area: refused before anything is painted.
  WindowJob wide;
  const QImage big = red.scaled(800, 50);
  wide.job.pictureSource = PictureSource::PictureBox;
  wide.in.picture = [&](PictureSource) { return PictureData{big, QString(), true}; };
  ASSERT_FALSE(wide.job.PprSzTr(wide.in).failed);
  ASSERT_TRUE(wide.job.Start(wide.in));
  EXPECT_FALSE(wide.job.Picture(wide.in));
  EXPECT_EQ(wide.job.message(), QStringLiteral("Right Area  Over"));
  // After the refusal the job is still Open, and Cancel ends it without leaving a file.
  EXPECT_EQ(wide.job.state(), JobState::Open);
  wide.job.Cancel();
  EXPECT_FALSE(QFile::exists(wide.pdf));
}

TEST(PrintJobPdf, EverySecondPagePutsTwoPagesSideBySideOnATurnedSheet) {
  WindowJob w;
  w.s.PrPUL = 2;   // page numbers in the headers
  w.s.PrPDf = 2;
  w.in.text = numberedLines(150);   // three pages of 63 rows
  ASSERT_FALSE(w.job.PprSzTr(w.in).failed);
  ASSERT_TRUE(w.job.Start(w.in));
  ASSERT_TRUE(w.job.Text());
  ASSERT_TRUE(w.job.SendEnd()) << w.job.message().toStdString();
  EXPECT_EQ(w.job.pagesPrinted(), 3);
  const QString info = run(QStringLiteral("pdfinfo"), {w.pdf});
  // Three pages printed two to a sheet need two sheets.
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages: +2\n")))) << info.toStdString();
  EXPECT_TRUE(info.contains(QStringLiteral("842 x 595 pts"))) << info.toStdString();   // A4 turned

  // A4 pages at 148.5 / 210 of their size, each in its half of the sheet.
  const double scale = 210.0 / 297, right = 297.0 / 2;
  const auto sheet1 = words(w.pdf, 1), sheet2 = words(w.pdf, 2);
  const struct {
    const std::vector<Word>* sheet;
    const char* word;
    double x, y;
  } spots[] = {
      {&sheet1, "1", 15 * scale, 15 * scale},          {&sheet1, "line1", 15 * scale, 29 * scale},
      {&sheet1, "2", right + 15 * scale, 15 * scale},  {&sheet1, "line64", right + 15 * scale, 29 * scale},
      {&sheet2, "3", 15 * scale, 15 * scale},          {&sheet2, "line127", 15 * scale, 29 * scale},
  };
  for (const auto& spot : spots) {
    const Word* found = find(*spot.sheet, QString::fromLatin1(spot.word));
    ASSERT_TRUE(found) << spot.word;
    EXPECT_NEAR(found->xMin, spot.x, kHalfMm) << spot.word;
    EXPECT_NEAR(found->yMin, spot.y, kHalfMm) << spot.word;
  }
  // The third page has the second sheet to itself.
  for (const Word& word : sheet2) EXPECT_LT(word.xMin, right) << word.text.toStdString();
}

TEST(PrintJobPdf, WithoutAPrinterTheJobGoesToAPdfInTheTemporaryFolder) {
  // A scheduler that is not there: the machine has no printer.
  setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);
  ASSERT_TRUE(QPrinterInfo::defaultPrinter().isNull());
  WindowJob w;
  // With no override, the job chooses where its output goes.
  w.job.pdfOverride.clear();
  // The fallback PDF is expected in this folder, as the two checks on destination() below require.
  w.s.TmpDr = w.dir.path();
  w.in.text = QStringLiteral("fallback");
  ASSERT_FALSE(w.job.PprSzTr(w.in).failed);
  ASSERT_TRUE(w.job.Start(w.in)) << w.job.message().toStdString();
  ASSERT_TRUE(w.job.Text());
  ASSERT_TRUE(w.job.SendEnd());
  EXPECT_TRUE(w.job.destination().startsWith(w.dir.path() + QLatin1Char('/')));
  EXPECT_TRUE(w.job.destination().endsWith(QStringLiteral(".pdf")));
  EXPECT_EQ(pageLines(w.job.destination(), 1), QStringList{QStringLiteral("fallback")});
}

}  // namespace
}  // namespace zepta
