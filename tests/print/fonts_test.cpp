// Per-row fonts: the table a program fills, and the lines printed with it.

#include "print/job.h"
#include "shell/workbench/memoryview.h"
#include "shell/workbench/workbench.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zepta {
namespace {

// Runs a command-line PDF tool on a file and returns its standard output decoded as UTF-8. For
// pdftotext it adds -layout and a trailing "-" so the text goes to standard output. Any other
// tool, such as pdffonts, gets only the file path. It waits up to 60 s, and a missing tool gives
// an empty string, so the callers' contains checks fail.
QString pdfText(const QString& pdf, const char* tool = "pdftotext") {
  QProcess p;
  QStringList args;
  if (QLatin1String(tool) == QLatin1String("pdftotext")) args << QStringLiteral("-layout");
  args << pdf;
  if (QLatin1String(tool) == QLatin1String("pdftotext")) args << QStringLiteral("-");
  p.start(QString::fromLatin1(tool), args);
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The table starts empty: PrFnt is refused until PrFSE has sized it, and toggle then reports that
// no set exists.
TEST(PrintFontTable, SizeFirstRowAndEntriesAreHeldToTheirRanges) {
  PrintFontTable t;
  const PrintFont base{QStringLiteral("Base"), 0x00FF00, 10, 0};
  const PrintFont big{QStringLiteral("Big"), 0x0000FF, 20, 1000};
  EXPECT_FALSE(t.PrFnt(1, big));   // nothing before PrFSE
  EXPECT_EQ(t.toggle().message, QStringLiteral("Font No Set"));
  // The row count 1e9 is held to 50,000 and the start -5 to row 1, so rows 1 to 50,000 are covered
  // and row 50,001 is outside.
  t.PrFSE(1e9, -5, base);          // 50,000 rows from row 1
  EXPECT_TRUE(t.PrFnt(1e9, big));  // entry 50,000
  EXPECT_EQ(t.forLine(50000)->name, QStringLiteral("Big"));
  EXPECT_EQ(t.forLine(49999)->name, QStringLiteral("Base"));   // colour 0 stands for entry 0
  EXPECT_EQ(t.forLine(50001), nullptr);
  EXPECT_EQ(t.forLine(0), nullptr);
  // A second PrFSE replaces the whole table: 3 rows from row 2 cover rows 2 to 4 and nothing
  // before them.
  t.PrFSE(3, 2, base);
  EXPECT_EQ(t.forLine(1), nullptr);
  EXPECT_NE(t.forLine(2), nullptr);
  // Once a table exists, toggle alternates. The first call switches off and names ordinary row
  // printing. The next call returns the caption to Set ON.
  EXPECT_EQ(t.caption(), QStringLiteral("Set ON"));
  EXPECT_EQ(t.toggle().message, QStringLiteral("Set OFF  [ Ordinary 1 RowPrint ]"));
  EXPECT_EQ(t.toggle().caption, QStringLiteral("Set ON"));
}

// A program run by the engine fills the same table the print job reads, and it marks the state On
// and label 2 as set.
TEST(PrintFontTable, ProgramsFillItWithHashSettings) {
  MemoryView view;
  view.text = QStringLiteral("2m0 3#PrFSE 20#TFnSz 2#PrFnt");
  Workbench bench(view);
  bench.engine.StartVB();
  const PrintFontTable& t = bench.printing.fonts;
  EXPECT_EQ(t.state(), RowFonts::On);
  EXPECT_EQ(bench.engine.labels[Lbl2], QStringLiteral("Font Set"));
  EXPECT_EQ(t.forLine(1), nullptr);   // rows from M0 = 2
  ASSERT_NE(t.forLine(2), nullptr);
  // Row 2 carries the size 20 set by TFnSz before PrFnt, while row 3 keeps the base size 10.
  EXPECT_EQ(t.forLine(2)->size, 20);
  EXPECT_EQ(t.forLine(3)->size, 10);
}

TEST(PrintJobPdf, SelectLineWithRowFontsPrintsEachLineInItsFont) {
  QTemporaryDir dir;
  Settings s;
  s.PrPUL = s.PrPUC = s.PrPUR = s.PrPDC = 0;
  PrintJob job(s);
  job.pdfOverride = dir.filePath(QStringLiteral("fonts.pdf"));
  PrintInputs in;
  in.text = QStringLiteral("plain\r\nmono\r\n\r\nlast without CR");
  // The table starts at row 2 with one entry taken from the settings' text font, and PrFnt then
  // gives that row the mono font.
  job.fonts.PrFSE(2, 1, PrintFont{s.TFnNm, s.TFClr, s.TFnSz, s.TFnOt});
  job.fonts.PrFnt(2, PrintFont{QStringLiteral("DejaVu Sans Mono"), 0x0000FF, 14, 1000});
  ASSERT_FALSE(job.PprSzTr(in).failed);
  ASSERT_TRUE(job.Start(in));
  ASSERT_TRUE(job.SelectLine(in));
  // With a font table present, SelectLine reports a font change rather than plain row data.
  EXPECT_EQ(job.message(), QStringLiteral("Font ChangeData Send"));
  ASSERT_TRUE(job.SendEnd());
  const QString text = pdfText(job.destination());
  EXPECT_TRUE(text.contains(QStringLiteral("plain")));
  EXPECT_TRUE(text.contains(QStringLiteral("mono")));
  // The final line has no CR after it, so it is not printed.
  EXPECT_FALSE(text.contains(QStringLiteral("last without CR")));
  // pdffonts lists the embedded fonts. The fourth PrintFont field, 1000, comes out as the Bold
  // face.
  EXPECT_TRUE(pdfText(job.destination(), "pdffonts").contains(QStringLiteral("DejaVuSansMono-Bold")));
}

TEST(PrintJobPdf, SelectLinePrintsTheCaretLineOrNothing) {
  QTemporaryDir dir;
  Settings s;
  PrintJob job(s);
  job.pdfOverride = dir.filePath(QStringLiteral("line.pdf"));
  PrintInputs in;
  in.text = QStringLiteral("first\r\nsecond line\r\nlast");
  ASSERT_FALSE(job.PprSzTr(in).failed);
  ASSERT_TRUE(job.Start(in));
  in.caret = static_cast<int>(in.text.indexOf(QStringLiteral("last")));
  EXPECT_FALSE(job.SelectLine(in));   // no CR after the caret
  // Index 7 falls just after "first\r\n", at the start of "second line", which ends with a CR and
  // so prints.
  in.caret = 7;
  ASSERT_TRUE(job.SelectLine(in));
  EXPECT_EQ(job.message(), QStringLiteral("RowData Send"));
  ASSERT_TRUE(job.SendEnd());
  const QString text = pdfText(job.destination());
  EXPECT_TRUE(text.contains(QStringLiteral("second line")));
  EXPECT_FALSE(text.contains(QStringLiteral("last")));
}

// The system's own texts and many users' rows are Japanese: the glyphs of a
// printed row must reach the page, so a font that has them must be there.
TEST(PrintJobPdf, JapaneseRowsPrintTheirGlyphs) {
  QTemporaryDir dir;
  Settings s;
  s.PrPUL = s.PrPUC = s.PrPUR = s.PrPDC = 0;
  PrintJob job(s);
  job.pdfOverride = dir.filePath(QStringLiteral("japanese.pdf"));
  PrintInputs in;
  in.text = QStringLiteral("計算結果  DataをChange\r\n");
  ASSERT_FALSE(job.PprSzTr(in).failed);
  ASSERT_TRUE(job.Start(in));
  ASSERT_TRUE(job.SelectLine(in));
  ASSERT_TRUE(job.SendEnd());
  const QString text = pdfText(job.destination());
  // On failure the extracted text is printed, so a missing glyph can be seen.
  EXPECT_TRUE(text.contains(QStringLiteral("計算結果"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("DataをChange"))) << text.toStdString();
}

TEST(LayoutCheck, AFiveMegabyteTextIsChecked) {
  Settings s;
  PrintJob job(s);
  PrintInputs in;
  // 52,428 characters repeated 100 times make 5,242,800 characters, with no CR anywhere.
  in.text = QString(5 * 1024 * 1024 / 100, QLatin1Char('x')).repeated(100);
  const Layout& L = job.PprSzTr(in);
  EXPECT_FALSE(L.failed);
  // Traced: 2 × 5,242,800 = 10,485,600 units over 84 gives ceil 124,829.
  EXPECT_EQ(L.TxtHght, (2 * in.text.size() + 83) / 84);   // one line, two units a character
  // Traced: 124,829 over 63 rows a page gives ceil 1,982.
  EXPECT_EQ(L.estimate, (L.TxtHght + 62) / 63);
}

}  // namespace
}  // namespace zepta
