// The settings file as the workbench uses it: start-up, the runner's
// options, saving, showing, and bad files.

#include "shell/mainwindow/fmain.h"
#include "shell/workbench/memoryview.h"
#include "shell/workbench/settingsfile.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "support/files.h"
#include "support/smalldisk.h"

using namespace zepta;

namespace {

using test::readAll;
using test::write;

// The exit status and standard output of one run of the built program.
struct Result {
  int status;
  QString out;
};

// Starts the program at ZEPTA_EXE and waits for it to finish. The write channel is closed first,
// so the child meets end of input at once if it reads standard input. A run that outlasts the 60
// second wait fails the test, but its exit code and the output read so far are still returned.
Result runZepta(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral(ZEPTA_EXE), args);
  p.closeWriteChannel();
  EXPECT_TRUE(p.waitForFinished(60000));
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
}

// Each test gets a fresh temporary folder, which is removed with the fixture; path() names a file
// in that folder, NKV.INI unless another name is given.
class SettingsFileTest : public testing::Test {
 protected:
  QString path(const QString& name = QStringLiteral("NKV.INI")) const { return dir_.filePath(name); }
  QTemporaryDir dir_;
};

}  // namespace

TEST_F(SettingsFileTest, MissingFileSaysSoAndIsNotCreated) {
  MemoryView view;
  Workbench bench(view);
  QStringList printed;
  bench.picture.setLineSink([&](const QString& l) { printed << l; });
  bench.settingsPath = path();
  INILoad(bench);
  EXPECT_EQ(printed, (QStringList{"[None NKV.INI]  or  [None InitializeData ]", "Dflt Initialize"}));
  EXPECT_EQ(bench.picture.lines().front().color, PaletteColor(14));
  // Loading only reads. A missing file is reported, and the built-in defaults, OtCnt 500 among
  // them, stay in force.
  EXPECT_FALSE(QFile::exists(path()));
  EXPECT_EQ(bench.working.OtCnt, 500);
}

TEST_F(SettingsFileTest, SettingsDisplayKeepsEveryLineInItsColumn) {
  MemoryView view;
  Workbench bench(view);
  // A folder path this long cannot fit the TxFDr and TmpDr lines into their column unless those
  // lines are cut.
  const QString folder = QStringLiteral("/home/someone/projects/calculations/2026/numbers/zepta");
  bench.working.TxFDr = folder;
  bench.working.TmpDr = folder + QStringLiteral("/tmp");
  SetShw(bench, true);
  // These are the column edges of the settings display. Every line must start at one of the first
  // five edges and end before the next one, so a line at x 800 must fit by 1350. The find stops
  // short of the last edge, so a column it finds always has a column[1].
  const double edges[] = {0, 800, 1350, 1850, 2300, 4000};
  const Canvas& box = bench.picture;
  int cut = 0;
  for (const Canvas::Line& line : box.lines()) {
    const double* column = std::find(std::begin(edges), std::end(edges) - 1, line.x);
    ASSERT_NE(column, std::end(edges) - 1) << line.text.toStdString();
    EXPECT_LE(line.x + box.textWidth(line.text), column[1]) << line.text.toStdString();
    // A cut value keeps its end, which names the folder or file.
    for (const auto& [key, value] : {std::pair{QStringLiteral("TxFDr="), folder},
                                     std::pair{QStringLiteral("TmpDr="), bench.working.TmpDr}}) {
      if (!line.text.startsWith(key)) continue;
      ++cut;
      // A cut line holds the key, one marker character, then the kept end of the value, so the
      // kept part starts at key.size() + 1.
      const QString kept = line.text.mid(key.size() + 1);
      EXPECT_EQ(line.text.at(key.size()), QChar(0x2026)) << line.text.toStdString();
      EXPECT_TRUE(!kept.isEmpty() && value.endsWith(kept)) << line.text.toStdString();
    }
  }
  EXPECT_EQ(cut, 2);

  SetShw(bench, false);
  // With the display off, the settings text in the data box still holds the folder in full,
  // between CR LF line ends.
  EXPECT_TRUE(bench.data.wholeText().contains(QStringLiteral("\r\nTxFDr=") + folder + QStringLiteral("\r\n")));
}

TEST_F(SettingsFileTest, ProblemsAreReportedAndKnownKeysStillApply) {
  // One unknown key sits between two known ones: the load reports it and still applies the rest.
  write(path(), "[Main]\r\nOtCnt=25\r\nBogus=1\r\nPgStP=1\r\n[Comment]\r\n");
  MemoryView view;
  Workbench bench(view);
  bench.settingsPath = path();
  INILoad(bench);
  EXPECT_EQ(bench.picture.lines().front().text, " NKV.INI  Bogus");
  EXPECT_EQ(bench.working.OtCnt, 25);
  EXPECT_EQ(bench.engine.labels[LPgMssg], "CrsSt");

  write(path(), "[Main]\r\nPFClr=xyz\r\n");
  INILoad(bench);
  // A report without a program position: its line, then the empty line of the report's end.
  auto report = [&] { return bench.picture.lines().at(bench.picture.lines().size() - 2).text; };
  EXPECT_EQ(report(), " Collar Set Character   &, H, 0~9, A~F except  [xyz]");

  // A folder where the file should be: it cannot be read, the defaults stay.
  QDir(dir_.path()).mkdir(QStringLiteral("folder.ini"));
  bench.settingsPath = path(QStringLiteral("folder.ini"));
  INILoad(bench);
  EXPECT_EQ(report(), " Path Incorrect");
  // OtCnt was 25 after the first load. Finding 500 here means the loads that followed began again
  // from the defaults.
  EXPECT_EQ(bench.working.OtCnt, 500);
}

TEST_F(SettingsFileTest, SaveKeepsTheUserPartsAndFailsSafely) {
  // The lines before [Main], and everything from [Comment] on, must survive the save byte for
  // byte, even though the tail looks like key=value and the first line holds %1.
  const QByteArray mine = "%1=/data\r\n; keep me\r\n";
  const QByteArray tail = "[Comment]\r\nfree text, OtCnt=1\r\n";
  write(path(), mine + "[Main]\r\nOtCnt=25\r\n" + tail);
  MemoryView view;
  Workbench bench(view);
  bench.settingsPath = path();
  INILoad(bench);
  bench.working.HltCr = 0;
  ASSERT_TRUE(SetRc(bench));
  EXPECT_EQ(bench.engine.labels[Lbl2], "CurrentSet   INIFile Record");
  const QByteArray saved = readAll(path());
  EXPECT_TRUE(saved.startsWith(mine + "[Main]\r\n"));
  EXPECT_TRUE(saved.endsWith(tail));
  EXPECT_TRUE(saved.contains("\r\nOtCnt=25\r\n"));
  EXPECT_TRUE(saved.contains("\r\nHltCr=0\r\n"));

  // A file that cannot be written: the message, and the old file as it was.
  bench.settingsPath = dir_.filePath("NKV.INI/inside");
  // This path runs through the existing NKV.INI as if that file were a folder, so the write cannot
  // happen.
  EXPECT_FALSE(SetRc(bench));
  EXPECT_EQ(bench.engine.labels[Lbl2], "None NKV.INI");
  EXPECT_EQ(readAll(path()), saved);
}

TEST_F(SettingsFileTest, SaveOnAFullDiskKeepsTheOldFile) {
  // Room for the old file, not for the old file with the settings added.
  test::SmallDisk disk(60500);
  const QString ini = disk.path(QStringLiteral("NKV.INI"));
  // The old file is 8 + 11 + 60000 + 2 = 60021 bytes, which leaves under 500 bytes of the 60500
  // for the settings the save adds.
  const QByteArray old = "[Main]\r\n[Comment]\r\n" + QByteArray(60000, 'c') + "\r\n";
  write(ini, old);
  MemoryView view;
  Workbench bench(view);
  bench.settingsPath = ini;
  INILoad(bench);
  EXPECT_FALSE(SetRc(bench));
  EXPECT_EQ(bench.engine.labels[Lbl2], "None NKV.INI");
  EXPECT_EQ(readAll(ini), old);
}

TEST_F(SettingsFileTest, LargeAndBinaryFilesLoseNothing) {
  // Over 5 MiB of comment lines checks that the section after [Comment] is carried whole through
  // load and save.
  QByteArray big = "[Main]\r\nOtCnt=42\r\n[Comment]\r\n";
  while (big.size() < 5 * 1024 * 1024) big += "comment line of the user, kept as it is\r\n";
  write(path(), big);
  MemoryView view;
  Workbench bench(view);
  bench.settingsPath = path();
  INILoad(bench);
  EXPECT_EQ(bench.working.OtCnt, 42);
  ASSERT_TRUE(SetRc(bench));
  EXPECT_TRUE(readAll(path()).endsWith(big.mid(big.indexOf("[Comment]"))));

  QByteArray binary(4096, '\0');
  // Each byte is i * 37 cut to eight bits. Since 37 is odd, every run of 256 bytes holds each byte
  // value once, NUL included.
  for (int i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i * 37);
  write(path(), binary);
  INILoad(bench);
  ASSERT_TRUE(SetRc(bench));
  Workbench again(view);
  again.settingsPath = path();
  INILoad(again);
  // Saving over a binary file leaves a file that loads to the same settings as the bench that
  // wrote it.
  EXPECT_EQ(SettingsSections(again.working), SettingsSections(bench.working));
}

TEST_F(SettingsFileTest, RunnerOptions) {
  write(path(), "[Main]\r\nPgStP=1\r\nOtCnt=7\r\n[Comment]\r\n");
  // --show-settings prints the settings with the --set change applied; the 500 asked for TxtEx is
  // shown as 1000.
  Result shown = runZepta({"--show-settings", "--ini", path(), "--set", "TxtEx=500"});
  EXPECT_EQ(shown.status, 0);
  EXPECT_TRUE(shown.out.startsWith("[Main]\r\n"));
  EXPECT_TRUE(shown.out.contains("\r\nOtCnt=7\r\n"));
  EXPECT_TRUE(shown.out.contains("\r\nTxtEx=1000\r\n"));
  EXPECT_TRUE(shown.out.endsWith("[File]\r\n"));
  EXPECT_EQ(readAll(path()), "[Main]\r\nPgStP=1\r\nOtCnt=7\r\n[Comment]\r\n");   // nothing written

  write(dir_.filePath("prog.txt"), "1 2 3");
  Result run = runZepta({"--run", dir_.filePath("prog.txt"), "--ini", path(), "--cursor", "2", "--state"});
  EXPECT_TRUE(run.out.contains("\nX=3\nY=2\n"));

  Result missing = runZepta({"--run", dir_.filePath("prog.txt"), "--ini", dir_.filePath("none.ini")});
  // With no settings file, the runner prints the same two lines as the window does, with LF line
  // ends.
  EXPECT_TRUE(missing.out.startsWith("[None NKV.INI]  or  [None InitializeData ]\nDflt Initialize\n"));
  // An unknown key given to --set ends the run with status 2.
  EXPECT_EQ(runZepta({"--show-settings", "--set", "Nope=1"}).status, 2);
}

TEST_F(SettingsFileTest, WindowMenusAndCommandLine) {
  write(path(), "[Main]\r\nEndCr=1\r\n[Comment]\r\n[File]\r\n");
  write(dir_.filePath("prog.txt"), "4 5");
  FMain w(path());
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_EQ(w.bench().working.EndCr, 1);

  w.findChild<QAction*>(QStringLiteral("SetViewDtTxtBx"))->trigger();
  EXPECT_TRUE(w.BxTxD()->isVisible());
  EXPECT_TRUE(w.BxTxD()->toPlainText().startsWith(QStringLiteral("[Main]\n")));

  w.findChild<QAction*>(QStringLiteral("SetViewPctrBx"))->trigger();
  const auto& lines = w.bench().picture.lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().text, "[Window]");
  EXPECT_EQ(lines.front().x, 0);

  w.bench().working.OtCnt = 123;
  w.findChild<QAction*>(QStringLiteral("SetRc"))->trigger();
  EXPECT_TRUE(readAll(path()).contains("\r\nOtCnt=123\r\n"));
  w.bench().working.OtCnt = 5;
  // INIFNew reloads from the file, so the unsaved 5 gives way to the 123 that SetRc wrote.
  w.findChild<QAction*>(QStringLiteral("INIFNew"))->trigger();
  EXPECT_EQ(w.bench().working.OtCnt, 123);
  EXPECT_EQ(w.label(Lbl2)->text(), "Initialize on INIFile");

  w.openCommandLine(QStringLiteral("\"") + dir_.filePath("prog.txt") + QStringLiteral("\""));
  EXPECT_EQ(w.TFX()->toPlainText(), "4 5");
  w.findChild<QAction*>(QStringLiteral("INIF"))->trigger();
  EXPECT_TRUE(w.TFX()->toPlainText().startsWith(QStringLiteral("[Main]\n")));
}
