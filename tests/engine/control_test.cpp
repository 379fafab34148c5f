// Control words, settings changed by programs, date and time.

#include "support/files.h"
#include "support/session.h"
#include "support/smalldisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zepta;
using zepta::test::Session;

TEST(Control, MemoryTextAndClipboardWords) {
  // Each memory gets a value, then its clear word runs; all three cells read back zero and the
  // status label names the last clear, the X memory's.
  Session s(QStringLiteral("1m1 2n2 3x3 %MC %NC %XC\r\n"));
  s.f11();
  // When the run stops short of its end, the message shows memory text 0, where the run's report
  // lands.
  EXPECT_EQ(s.end(), "PgEnd") << s.e.mem.TxtMText[0].toStdString();
  EXPECT_EQ(s.e.mem.MMem[1], 0);
  EXPECT_EQ(s.e.mem.NMem[2], 0);
  EXPECT_EQ(s.e.mem.XMem[3], 0);
  EXPECT_EQ(s.e.labels[Lbl2], "X Memory  Clear");

  // The clipboard starts as "clip" and memory text 2 as "two". Afterwards the data box holds the
  // clipboard's text, memory text 1 holds it twice, the clipboard gets memory text 1 back, and
  // memory text 2 is cleared, which is also the last status.
  Session t(QStringLiteral("%DCb %M1D %m1D %CM1 %TM2C "));
  t.view.clipboard = QStringLiteral("clip");
  t.e.mem.TxtMText[2] = QStringLiteral("two");
  t.f11();
  EXPECT_EQ(t.bench.data.wholeText(), "clip");
  EXPECT_EQ(t.e.mem.TxtMText[1], "clipclip");
  EXPECT_EQ(t.view.clipboard, "clipclip");
  EXPECT_TRUE(t.e.mem.TxtMText[2].isEmpty());
  EXPECT_EQ(t.e.labels[Lbl2], "TxtM2 Clear");
}

// Each program stops at its bad word; only the first printed line, the report with its exact
// spacing, is compared.
TEST(Control, Errors) {
  const struct {
    const char* program;
    const char* report;
  } cases[] = {
      {"%mc ", " %_"},
      {"%MC", " Space or ,None"},   // the word must end before the text does
      {"% 1", " Space or ,None Character"},
      {"%A1001 ", " %  Extent Over   XN  0 <= N <= 1000"},
      {"%Ax ", " %A_"},
      {"%CP ", " %_"},    // a word of the window, with no window
      {"%TC ", " Invalid [Program in Process]"},
      {"%JQQ1 ", " %J_"},
      {"%JFS1Q9 ", " %JFS_"},
      {"%JFD22001 ", " %  Extent Over   JX  0 <= X <= 22000"},
      {"#OtC", " #_"},
      {"5#NoKey[x]", " #_"},
      {"5#TFClr 16777216#TFClr", " 16MColor(0~FFFF) "},
      {"16#XYPtM", " PositionDisplay  digit => 15"},
      {"1001#ExctF[x]", " #  Extent Over   XN  0 <= N <= 1000"},
      {"#SndKyJ9", " #   J9 None Character"},
      {"$x", " $_"},
  };
  for (const auto& c : cases) {
    Session s(QString::fromLatin1(c.program));
    s.f11();
    // value(0) gives an empty string when nothing was printed, so a program that reports nothing
    // fails the comparison instead of indexing past the list.
    EXPECT_EQ(s.printed.value(0), QString::fromUtf8(c.report)) << c.program;
  }
}

// A subsystem adds its words to the table; the engine runs them without
// knowing the subsystem.
TEST(Control, WordsComeFromTheTable) {
  // X is 7 when "ZZ" runs and 8 for every word after it, which shows when each handler ran.
  Session s(QStringLiteral("7 %ZZ 8 %ZQ5 %ZQ %Z9 "));
  QStringList ran;
  // The handler reads X at the moment the engine calls it, so each entry pairs the matched text
  // with the X of that step.
  auto record = [&](const QString& word) {
    ran << word + QLatin1Char('=') + QString::number(s.X());
  };
  s.e.words.add(ControlWord{QStringLiteral("ZZ"), WordMatch::Exact, record});
  // "Z" is registered before "ZQ", yet "ZQ5" goes to "ZQ": the longest matching prefix wins
  // whatever the order of registration.
  s.e.words.add(ControlWord{QStringLiteral("Z"), WordMatch::Prefix, record});
  s.e.words.add(ControlWord{QStringLiteral("ZQ"), WordMatch::Prefix, record});
  s.f11();
  EXPECT_EQ(s.end(), "PgEnd") << s.e.mem.TxtMText[0].toStdString();
  // An exact row, the longest prefix row, a prefix row that is the whole word, the shorter prefix.
  EXPECT_EQ(ran, (QStringList{"ZZ=7", "ZQ5=8", "ZQ=8", "Z9=8"}));

  // A subsystem's "#" settings come from the same kind of table.
  Session set(QStringLiteral("42#ZzNum #ZzTxt[ value] "));
  double number = 0;
  QString text;
  // The numeric handler gets the number written before the setting's name, 42 here.
  set.e.settingNames.addNumeric(QStringLiteral("ZzNum"), [&](double x) { number = x; });
  set.e.settingNames.addText(QStringLiteral("ZzTxt"), [&](const QString& v) { text = v; });
  set.f11();
  EXPECT_EQ(set.end(), "PgEnd") << set.e.mem.TxtMText[0].toStdString();
  EXPECT_EQ(number, 42);
  // The bracketed text was " value"; the blank after "[" does not reach the text handler.
  EXPECT_EQ(text, "value");

  // A word that was never registered, and a reserved word (the window's,
  // without a window), are unknown: the report points at the word's last
  // character.
  for (const char* program : {"1 %NoSuchWord 2", "1 %CP 2"}) {
    Session u(QString::fromLatin1(program));
    u.f11();
    // For "1 %NoSuchWord 2" the last blank is at index 13, and the word's last character is at
    // index 12, which is position 13 counted from 1. ErPt therefore counts from 1 and equals the
    // index of the blank that follows the word.
    const int last = static_cast<int>(QString::fromLatin1(program).lastIndexOf(QLatin1Char(' ')));
    EXPECT_EQ(u.printed, (QStringList{" %_", QStringLiteral("ErPt=%1  [EXE]").arg(last)})) << program;
  }
}

TEST(Control, Settings) {
  // Only some of these settings are checked; 0#NkvRc and 1#HltCr just have to run without a
  // report.
  Session s(QStringLiteral("25#OtCnt 0#NkvRc 1#HltCr 7#EndCr 2.5#ScrGX 20#ScrGY 255#PFClr 5#PGrSz 99#TmDfT"));
  s.f11();
  const Settings& w = s.bench.working;
  EXPECT_EQ(w.OtCnt, 25);
  EXPECT_EQ(s.e.regs.IReg[8], 25);
  // 7 given for EndCr reads back as 2, and 20 for ScrGY as 10, while ScrGX keeps its fraction 2.5.
  EXPECT_EQ(w.EndCr, 2);
  EXPECT_EQ(w.ScrGX, 2.5);
  EXPECT_EQ(w.ScrGY, 10);
  EXPECT_EQ(w.PFClr, 255u);
  EXPECT_EQ(w.TmDfT, 99);
  // The status label shows the last setting of the program with its value.
  EXPECT_EQ(s.e.labels[Lbl2], "TmDfT = 99");

  // A step block of 0 reads back as 1, and 500 given for TxtEx reads back as 1000.
  Session zero(QStringLiteral("0#OtCnt 500#TxtEx"));
  zero.f11();
  EXPECT_EQ(zero.bench.working.OtCnt, 1);
  EXPECT_EQ(zero.bench.working.TxtEx, 1000);

  // Three ways of giving text: between brackets, after ";" up to the CR LF, and, for CrsMv, from J
  // memory 1, which is set to "G" below.
  Session text(QStringLiteral("#MDtRc[N,0,80,20,LS,L,0,Z] 5#ExctF[notepad]  #SndKy;  {TAB}\r\n#CrsMvJ1 E"));
  text.e.mem.JMem[1] = QStringLiteral("G");
  text.f11();
  EXPECT_EQ(text.bench.working.MDtRc, "N,0,80,20,LS,L,0,Z");
  EXPECT_EQ(text.bench.working.ExctF[5], "notepad");
  EXPECT_EQ(text.bench.working.SndKy, "  {TAB}");   // blanks kept for the keystrokes only
  EXPECT_EQ(text.bench.working.CrsMv, "G");
  // The label names the last setting, CrsMv, with its described meaning.
  EXPECT_EQ(text.e.labels[Lbl2], "CrsMv = RowNumber(Text MostFront  Critera)");

  // Program Initialize brings back the file's values.
  s.e.PgINI();
  // Session s ran with 25 and 99 above, so these values come from the settings file, not from the
  // run.
  EXPECT_EQ(s.bench.working.OtCnt, 500);
  EXPECT_EQ(s.bench.working.TmDfT, 100);
}

TEST(Control, TemporaryFolder) {
  QTemporaryDir dir;
  // A folder that exists is taken as written and the run goes on to its end.
  Session good(QStringLiteral("#TmpDr;") + dir.path() + QStringLiteral("\r\n"));
  good.f11();
  EXPECT_EQ(good.bench.working.TmpDr, dir.path());
  EXPECT_EQ(good.end(), "PgEnd");
  // A folder that does not exist is reported, and the working value falls back to the program
  // folder.
  Session bad(QStringLiteral("#TmpDr;") + dir.filePath("missing") + QStringLiteral("\r\n"));
  bad.f11();
  EXPECT_EQ(bad.printed.value(0), " TmpDr Path Incorrect   Dflt Change");
  EXPECT_EQ(bad.bench.working.TmpDr, ProgramFolder());
}

TEST(Control, DateAndTime) {
  Session s(QStringLiteral("$Y $M $D $h $m $s $W"));
  // The injected clock makes every "$" word deterministic.
  s.e.clock = [] { return QDateTime(QDate(2026, 12, 12), QTime(21, 30, 45)); };   // a Saturday
  s.f11();
  // $W ran last and leaves 7 for a Saturday in both X and XInt; Y holds the value read before it,
  // the 45 seconds.
  EXPECT_EQ(s.X(), 7);
  EXPECT_EQ(s.XInt(), 7);
  EXPECT_EQ(s.Y(), 45);
  Session year(QStringLiteral("$Y"));
  year.f11();
  // With no clock set, $Y reads the system date.
  EXPECT_EQ(year.X(), QDate::currentDate().year());
}

TEST(Control, FilesAndFolders) {
  QTemporaryDir dir;
  {
    QFile f(dir.filePath("a.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("hello");
  }
  // This text is replaced below; the run uses the view's text set there.
  Session s(QStringLiteral("1n0 %JFB1 `"));
  // J1 holds a.txt's path wrapped in a quote and blanks; the file is still found, since it ends up
  // renamed.
  s.e.mem.JMem[1] = QStringLiteral(" \"") + dir.filePath("a.txt") + QStringLiteral("\" ");
  s.e.mem.JMem[2] = dir.filePath("b.txt");
  s.e.mem.JMem[3] = dir.filePath("sub");
  s.e.mem.JMem[4] = dir.filePath("missing.txt");
  s.e.mem.JMem[5] = dir.filePath("it's; rm -rf \"$HOME\" *.txt");
  // Rename, create, make a folder, save memory text 0, delete a missing file, then load the
  // renamed file into memory text 2.
  s.view.text = QStringLiteral("1n0 %JFB1 %JFC2 %JMD3 %JFS2T0 %JFD4 %JFN5 %JFL5T2 ");
  s.e.mem.TxtMText[0] = QStringLiteral("memory text");
  s.f11();
  EXPECT_EQ(s.end(), "PgEnd") << s.e.mem.TxtMText[0].toStdString();
  EXPECT_TRUE(QFileInfo(dir.filePath("sub")).isDir());
  QFile b(dir.filePath("b.txt"));
  ASSERT_TRUE(b.open(QIODevice::ReadOnly));
  EXPECT_EQ(b.readAll(), "memory text");
  EXPECT_FALSE(QFile::exists(dir.filePath("a.txt")));   // renamed
  // A name full of shell characters is only ever that name: the rename made it, the load read it.
  EXPECT_TRUE(QFile::exists(dir.filePath("it's; rm -rf \"$HOME\" *.txt")));
  EXPECT_EQ(s.e.mem.TxtMText[2], "hello");
  // Two regular files remain: b.txt and the renamed one. The folder "sub" is not counted, and
  // deleting missing.txt created nothing.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);

  // Deleting a file that does not exist sets X to 0 and the status, and the run still reaches its
  // end.
  Session missing(QStringLiteral("%JFD1 "));
  missing.e.mem.JMem[1] = dir.filePath("nothing.txt");
  missing.f11();
  EXPECT_EQ(missing.X(), 0);
  EXPECT_EQ(missing.e.labels[Lbl2], "None File");
  EXPECT_EQ(missing.end(), "PgEnd");
  Session longName(QStringLiteral("%JFB1 "));
  // A 4000-character name cannot be a file name; the word fails the same way instead of stopping
  // the run.
  longName.e.mem.JMem[1] = dir.filePath(QString(4000, QLatin1Char('n')));
  longName.f11();
  EXPECT_EQ(longName.X(), 0);
  EXPECT_EQ(longName.e.labels[Lbl2], "None File");
}

TEST(Control, SessionWordsThatDoNothingHere) {
  // The 5 in X is overwritten with 0 and the run continues to its end.
  Session s(QStringLiteral("5 %WSD "));
  s.f11();
  EXPECT_EQ(s.X(), 0);
  EXPECT_EQ(s.e.labels[Lbl2], "WSD  Not supported on this system");
  EXPECT_EQ(s.end(), "PgEnd");
}

// "A" and "AN" start an entry of the application list as a program with its
// arguments; shell syntax in an entry is only ever text.
TEST(Control, StartsApplicationsWithoutAShell) {
  QTemporaryDir dir;
  const QString marker = dir.filePath(QStringLiteral("started"));
  const QString injected = dir.filePath(QStringLiteral("injected"));
  // N7 holds 2, so "%AN7" starts entry 2 after "%A1" starts entry 1.
  Session s(QStringLiteral("2n7 %A1 %AN7 "));
  s.bench.working.ExctF[1] = QStringLiteral("\"touch ") + marker + QStringLiteral("\"");
  // Split into arguments on blanks, touch gets "<dir>/a$(touch" and "<injected>)", so three files
  // appear: the marker and those two.
  s.bench.working.ExctF[2] =
      QStringLiteral("touch ") + dir.filePath(QStringLiteral("a$(touch ")) + injected + QStringLiteral(")");
  s.f11();
  EXPECT_EQ(s.end(), "PgEnd");
  // The status shows the text of the entry started last.
  EXPECT_EQ(s.e.labels[Lbl2], s.bench.working.ExctF[2]);
  // The started programs run on their own, so this waits up to five seconds for the three expected
  // files.
  for (int waited = 0; waited < 5000 && QDir(dir.path()).entryList(QDir::Files).size() < 3; waited += 20)
    QThread::msleep(20);
  EXPECT_TRUE(QFile::exists(marker));
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("a$(touch"))));
  EXPECT_FALSE(QFile::exists(injected));

  Session missing(QStringLiteral("%A3 "));
  // A program that does not exist is reported in the status, and the run still ends normally.
  missing.bench.working.ExctF[3] = dir.filePath(QStringLiteral("no-such-program"));
  missing.f11();
  EXPECT_EQ(missing.end(), "PgEnd");
  EXPECT_TRUE(missing.e.labels[Lbl2].startsWith(QStringLiteral("None File"))) << missing.e.labels[Lbl2].toStdString();
}

TEST(Control, SaveOnAFullDiskKeepsTheOldFile) {
  // 300000 characters cannot fit on a 64 KiB disk, so the save has to fail.
  test::SmallDisk disk(64 * 1024);
  const QString path = disk.path(QStringLiteral("kept.txt"));
  test::write(path, "old");
  Session s(QStringLiteral("%JFS1T0 "));
  s.e.mem.JMem[1] = path;
  s.e.mem.TxtMText[0] = QString(300000, QLatin1Char('n'));
  s.f11();
  EXPECT_EQ(s.e.labels[Lbl2], "None File");
  EXPECT_EQ(s.X(), 0);
  // After the failed save the file still holds its earlier content.
  EXPECT_EQ(test::readAll(path), "old");
}

TEST(Control, AnEmptyTextIsNotSavedOverAFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("kept.txt"));
  const struct {
    const char* word;
    const char* status;
  } cases[] = {
      {"%JFS1T0 ", "TxtM0 None Character"},
      {"%JFS1T1 ", "TxtM1 None Character"},
      {"%JFS1T3 ", "TxtM3 None Character"},
      {"%JFS1DT ", "DtTxtBx None Character"},
  };
  for (const auto& c : cases) {
    // The file is rewritten for each case, so every case starts from "kept".
    test::write(path, "kept");
    Session s(QString::fromLatin1(c.word));
    s.e.mem.JMem[1] = path;
    s.f11();
    EXPECT_EQ(s.end(), "PgEnd") << c.word;
    EXPECT_EQ(s.X(), 0) << c.word;
    EXPECT_EQ(s.e.labels[Lbl2], c.status) << c.word;
    EXPECT_EQ(test::readAll(path), "kept") << c.word;
  }
}

TEST(Control, TextFilesKeepTheirLineEndsThroughLoadAndSave) {
  QTemporaryDir dir;
  for (const QByteArray& content : {QByteArray("one\ntwo\n"), QByteArray("one\r\ntwo\r\n")}) {
    const QString in = dir.filePath(QStringLiteral("in.txt")), out = dir.filePath(QStringLiteral("out.txt"));
    test::write(in, content);
    // Each content goes through the data box and through memory text 2, loaded from "in" and saved
    // to a file of its own.
    Session s(QStringLiteral("%JFL1DT %JFS2DT %JFL1T2 %JFS3T2 "));
    s.e.mem.JMem[1] = in;
    s.e.mem.JMem[2] = out;
    s.e.mem.JMem[3] = dir.filePath(QStringLiteral("memory.txt"));
    s.f11();
    EXPECT_EQ(s.e.mem.TxtMText[2], "one\r\ntwo\r\n");   // the boxes and memories keep CR LF
    // The saved file has the line ends of the loaded one, LF or CR LF, although the memory held CR
    // LF.
    EXPECT_EQ(test::readAll(out), content);
    EXPECT_EQ(test::readAll(dir.filePath(QStringLiteral("memory.txt"))), content);
  }
}

TEST(Control, TextLoadsReadOnlyRegularFiles) {
  QTemporaryDir dir;
  const QString fifo = dir.filePath(QStringLiteral("fifo"));
  // Opening a FIFO with no writer blocks and /dev/zero never ends, so the test only finishes if
  // none of these names is read.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  for (const QString& name : {fifo, QStringLiteral("/dev/zero"), dir.path()}) {
    for (const char* word : {"%JFL1DT ", "%JFL1T1 "}) {
      Session s(QString::fromLatin1(word));
      s.e.mem.JMem[1] = name;
      s.f11();
      EXPECT_EQ(s.end(), "PgEnd") << word;
      EXPECT_EQ(s.X(), 0) << word;
      EXPECT_EQ(s.e.labels[Lbl2], QStringLiteral("None File  (") + name + QStringLiteral(" is not a regular file)"));
      // Memory text 1 stays empty also when the load was aimed at the data box.
      EXPECT_TRUE(s.e.mem.TxtMText[1].isEmpty());
    }
  }
}
