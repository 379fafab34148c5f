// The memory dump, the dump format setting and the collected data.

#include "support/files.h"
#include "support/session.h"
#include "support/smalldisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

using namespace zepta;
using zepta::test::Session;

namespace {

// A run with a dump format; the collected data without its closing line.
struct Dump {
  // The format is put in the working settings before the run, so the dump of this run uses it.
  explicit Dump(const QString& program, const QString& format) : s(program) {
    s.bench.working.MDtRc = format;
    s.f11();
  }
  QString collected() const {
    QString dt = s.e.run.NkvDt;
    // The closing line holds the seconds of the run: "0.012[Sec]" CR LF.
    qsizetype last = dt.lastIndexOf(QStringLiteral("\r\n"), dt.size() - 3);
    EXPECT_TRUE(dt.endsWith(QStringLiteral("[Sec]\r\n"))) << dt.toStdString();
    return dt.left(last + 2);
  }
  Session s;
};

}  // namespace

TEST(Dump, OneLineOfRightAlignedFields) {
  // N0 is 1.5, N1 is -2 ("~" negates) and N2 is 3; "0P3*N" dumps three cells from cell 0.
  Dump d(QStringLiteral("1.5n0 2~n1 3n2 0P3*N E"), QStringLiteral("N,0,80,20,LS,L,0,Z"));
  EXPECT_EQ(d.s.printed, (QStringList{" 0 1.5", " 1 -2", " 2 3"}));
  // With a field width of 20, each field is a 5-wide index, a 14-wide right-aligned value and a
  // blank: 11 + 3, 12 + 2 and 13 + 1 characters.
  EXPECT_EQ(d.collected(), QStringLiteral("    0") + QString(11, ' ') + "1.5 " + "    1" + QString(12, ' ') + "-2 " +
                               "    2" + QString(13, ' ') + "3 \r\n");
}

TEST(Dump, DigitStringsOfTheMMemory) {
  // Each M cell gives four digits: 12 becomes 0012, then 3456 and 7890.
  const QString program = QStringLiteral("12m1 3456m2 7890m3 1P3*M E");
  const struct {
    const char* format;
    const char* collected;
  } cases[] = {
      {"0,0,80,4,LZ,+,0,Z", "001234567890\r\n"},
      {"0,0,80,4,LZ,*,0,Z", "1234567890\r\n"},
      {"0,0,80,4,LZ,#,3,Z", "123\r\n4567890\r\n"},
      {"0,0,10,4,LZ,#L,3,Z", "123\r\n4567890\r\n"},
      {"0,0,80,4,LZ,#,0,Z", "1234567890\r\n"},
      {"0,0,10,4,LZ,+L,0,Z", "001234567890\r\n"},
      {"0,0,80,4,RS,+,0,Z", "12 34567890\r\n"},
      {"0,0,80,6,LS,+,0,Z", "   12 3456 7890\r\n"},
  };
  for (const auto& c : cases) {
    Dump d(program, QString::fromLatin1(c.format));
    // With "+" the padded digits are joined as "001234567890", "*" drops the first cell's leading
    // zeros, "#" with 3 breaks the line after three characters, and "RS" and "LS" put blanks into
    // the fields.
    EXPECT_EQ(d.collected(), QString::fromLatin1(c.collected)) << c.format;
  }
  // Wrapping: lines of the line width while at least width + 3 characters remain.
  Dump wrap(QStringLiteral("1234m1 5678m2 9012m3 3456m4 7890m5 1P5*M E"), QStringLiteral("0,0,10,4,LZ,+L,0,Z"));
  // 20 digits with a width of 10: after one line of 10, the 10 left are fewer than 13, so they
  // make up the last line whole.
  EXPECT_EQ(wrap.collected(), "1234567890\r\n1234567890\r\n");
}

TEST(Dump, IndexStylesAndCommaTables) {
  Dump mn(QStringLiteral("5m0 6m1 0P2*M E"), QStringLiteral("MN,0,80,10,LZ,L,0,Z"));
  EXPECT_EQ(mn.s.printed, (QStringList{" M0 5", " M1 6"}));
  // The MN style writes the index as "M0" in both the printed lines and the collected fields.
  EXPECT_EQ(mn.collected(), "   M0 005    M1 006 \r\n");
  Dump eq(QStringLiteral("5m0 0P1*M E"), QStringLiteral("MN=,0,80,12,LS,L,0,Z"));
  EXPECT_EQ(eq.s.printed, QStringList{" M0=5"});
  EXPECT_EQ(eq.collected(), "   M0 =   5 \r\n");
  // The cell holds -5; the minus comes before the zeros of the 9-wide field, as "-05".
  Dump negative(QStringLiteral("5~= m0 0P1*M E"), QStringLiteral("N,0,80,9,LZ,+,0,Z"));
  EXPECT_EQ(negative.collected(), "    0 -05\r\n");

  // A comma table restarts the collected data with its header line.
  Dump table(QStringLiteral("5m0 6m1 0P2*M 0P2*M E"), QStringLiteral("N,CC,80,10,LS,L,0,Z"));
  // The program dumps twice, yet only one row follows the header line "F1", so the second table
  // replaced the first.
  EXPECT_EQ(table.collected(), "F1\r\n    0,  5,    1,  6 \r\n");
}

TEST(Dump, KindsOfCells) {
  Dump text(QStringLiteral("1P3*t E"), QStringLiteral("MN,0,80,D,RS,L,0,Z"));
  // "t" dumps characters of the program text as four hex digits from position 1: 0031, 0050 and
  // 0033 are "1", "P" and "3".
  EXPECT_EQ(text.s.printed, (QStringList{" t1 0031", " t2 0050", " t3 0033"}));
  Dump degrees(QStringLiteral("1.5n0 0P1*N E"), QStringLiteral("0,D,80,D,RS,L,0,Z"));
  // 1.5 shown in degrees is 1 degree 30 minutes.
  EXPECT_EQ(degrees.s.printed, QStringList{"     1゜30′ 0.00000000″"});
  Dump labels(QStringLiteral(":L2 2P1*l E"), QStringLiteral("MN=,0,80,D,RS,L,0,Z"));
  EXPECT_EQ(labels.s.printed, QStringList{" L2=4"});
  Dump strings(QStringLiteral("3P1*J E"), QStringLiteral("N,0,80,D,RS,L,0,Z"));
  EXPECT_EQ(strings.s.printed, QStringList{" 3 "});
  Dump part(QStringLiteral("2P3*S E"), QStringLiteral("N,0,80,D,RS,L,0,Z"));
  // Three characters from position 2 of "2P3*S E" are "P3*".
  EXPECT_EQ(part.s.printed, QStringList{"P3*"});
  Dump extended(QStringLiteral("0P1*X E"), QStringLiteral("0,0,80,D,RS,L,0,Z"));
  // A zero in the extended memory prints as 20 digits.
  EXPECT_EQ(extended.s.printed, QStringList{" 00000000000000000000"});
}

TEST(Dump, ApplicationList) {
  // Entries set by "#ExctF" and those of the settings file are one list.
  Dump d(QStringLiteral("5#ExctF[notepad] 4P2*A E"), QStringLiteral("MN,0,80,D,RS,L,0,Z"));
  // A4 was never set and prints empty; A5 was set by the program just before the dump.
  EXPECT_EQ(d.s.printed, (QStringList{" A4 ", " A5 notepad"}));
  Session file(QStringLiteral("3P1*A E"));
  file.bench.working.ExctF[3] = QStringLiteral("editor");
  file.f11();
  EXPECT_EQ(file.printed, QStringList{" A3 editor"});
}

TEST(Dump, FormatCheckedWhenSet) {
  const struct {
    const char* program;
    QStringList lines;
  } cases[] = {
      {"#MDtRc[MN,0,80] 7", {" MDtRc  None ,3", ""}},
      {"#MDtRc[MN,0,80,D,RS,L,0,Q] 7", {" MDtRc Set   Incorrect 8", ""}},
  };
  for (const auto& c : cases) {
    Session s(QString::fromLatin1(c.program));
    s.f11();
    EXPECT_EQ(s.printed, c.lines) << c.program;
    // A format refused when set stops the run before "7".
    EXPECT_EQ(s.end(), "Error") << c.program;
    EXPECT_NE(s.X(), 7) << c.program;
    // The working format stays the one that works.
    EXPECT_EQ(s.bench.working.MDtRc, "MN,0,80,D,RS,L,0,Z") << c.program;
  }
}

TEST(Dump, Errors) {
  const struct {
    const char* program;
    const char* format;
    QStringList lines;
  } cases[] = {
      {"0P0*N", "N,0,80,D,RS,L,0,Z", {" PX*N  1 <= X  Extent Over   NX  0 <= X <= 2050", "ErPt=5  [EXE]"}},
      {"1~P1*M", "N,0,80,D,RS,L,0,Z", {" X P*M  0 <= XM  Extent Over", "ErPt=6  [EXE]"}},
      {"24001P1*M", "N,0,80,D,RS,L,0,Z", {" _P *M  Extent Over", "ErPt=9  [EXE]"}},
      {"24000P2*M", "N,0,80,D,RS,L,0,Z", {" P_*M  Extent Over", "ErPt=9  [EXE]"}},
      {"0P10002*l", "N,0,80,D,RS,L,0,Z", {" P_*  Extent Over  :LX  0 <= X <= 10000", "ErPt=9  [EXE]"}},
      {"0P1*t", "N,0,80,D,RS,L,0,Z", {" _P*t  Extent Over", "ErPt=5  [EXE]"}},
      {"0P1*Q", "N,0,80,D,RS,L,0,Z", {" P_ _ _", "ErPt=5  [EXE]"}},
      {"0P9*S", "N,0,80,D,RS,L,0,Z", {" _P*S  Extent Over", "ErPt=5  [EXE]"}},
      {"1P9*S", "N,0,80,D,RS,L,0,Z", {" P_*S  Extent Over", "ErPt=5  [EXE]"}},
      {"0P1*N", "N,0,80", {" MDtRc  None ,3", ""}},
      {"0P1*N", "N,0,80,\r\n20,LS,L,0,Z", {" MDtRc  None ,4", ""}},
      {"0P1*N", "Q,0,80,20,LS,L,0,Z", {" MDtRc Set   Incorrect 1", ""}},
      {"0P1*N", "N,X,80,20,LS,L,0,Z", {" MDtRc Set   Incorrect 2", ""}},
      {"0P1*N", "N,0,wide,20,LS,L,0,Z", {" MDtRc Set   Incorrect 3", ""}},
      {"0P1*N", "N,0,80,x,LS,L,0,Z", {" MDtRc Set   Incorrect 4", ""}},
      {"0P1*N", "N,0,80,20,CC,L,0,Z", {" MDtRc Set   Incorrect 5", ""}},
      {"0P1*N", "N,0,80,20,LS,-,0,Z", {" MDtRc Set   Incorrect 6", ""}},
      {"0P1*N", "N,0,80,20,LS,L,n,Z", {" MDtRc Set   Incorrect 7", ""}},
      {"0P1*N", "N,0,80,20,LS,L,0,Q", {" MDtRc Set   Incorrect 8", ""}},
  };
  for (const auto& c : cases) {
    Session s(QString::fromLatin1(c.program));
    s.bench.working.MDtRc = QString::fromLatin1(c.format);
    s.f11();
    EXPECT_EQ(s.printed, c.lines) << c.program << " " << c.format;
  }
}

TEST(Dump, NotANumberIsOutOfRange) {
  Session s;
  // X holds the first cell and the first argument the count; NaN fails the range check in either
  // place, and each report names the place.
  s.e.regs.X() = std::numeric_limits<double>::quiet_NaN();
  s.e.PrntMDt(1, u'M');
  EXPECT_EQ(s.printed.value(0), " X P*M  0 <= XM  Extent Over");
  s.printed.clear();
  s.e.regs.X() = 0;
  s.e.PrntMDt(std::numeric_limits<double>::quiet_NaN(), u'M');
  EXPECT_EQ(s.printed.value(0), " PX*M  1 <= XM  Extent Over");
}

TEST(Dump, Destinations) {
  const QString program = QStringLiteral("5m0 0P1*M E");
  // A session reused for a second run keeps what the first run left, which the "+" destinations
  // build on.
  auto run = [&](const char* destination, Session& s) {
    s.view.text = program;
    s.bench.working.MDtRc = QStringLiteral("0,0,80,3,LZ,+,0,") + QString::fromLatin1(destination);
    s.f11();
  };
  Session m;
  run("M", m);
  EXPECT_TRUE(m.e.mem.TxtMText[1].startsWith("005\r\n"));
  // "M" replaces memory text 1, names it M1Dt.TXT and sets DtFlSw to 1.
  EXPECT_EQ(m.e.mem.TxtMName[1], "M1Dt.TXT");
  EXPECT_EQ(m.e.labels[Lbl2], "TxtM1   MemoryData Record  M1Dt.TXT");
  EXPECT_EQ(m.e.run.DtFlSw, 1);
  run("M+", m);
  // "M+" appends, so the same record is there twice.
  EXPECT_EQ(m.e.mem.TxtMText[1].count("005\r\n"), 2);
  EXPECT_EQ(m.e.labels[Lbl2], "TxtM1   Add MemoryData");

  Session t;
  t.bench.data.setDataText(QStringLiteral("old"));
  run("T+", t);
  // "T+" appends to the data box's earlier text; "T" below replaces it and names the data file.
  EXPECT_TRUE(t.bench.data.wholeText().startsWith("old005\r\n"));
  EXPECT_EQ(t.e.labels[Lbl2], "DtTxtBx   Add MemoryData");
  run("T", t);
  EXPECT_TRUE(t.bench.data.wholeText().startsWith("005\r\n"));
  EXPECT_EQ(t.bench.data.DataFileName, "NkvMmryDt.TXT");

  Session p;
  run("P", p);
  EXPECT_EQ(p.bench.picture.lines().front().text, "005");

  Session z;
  run("0", z);
  // Destination "0" collects nothing.
  EXPECT_TRUE(z.e.run.NkvDt.isEmpty());
}

TEST(Dump, DataFile) {
  QTemporaryDir dir;
  Session s(QStringLiteral("5m0 0P1*M E"));
  s.bench.working.TmpDr = dir.path();
  s.bench.working.MDtRc = QStringLiteral("0,0,80,3,LZ,+,0,F");
  s.f11();
  QFile file(dir.filePath("MmDtTmp.TXT"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().startsWith("005\r\n"));
  EXPECT_TRUE(s.e.labels[Lbl2].endsWith("MmDtTmp.TXT   MemoryData Save"));
  // The F destination writes MmDtTmp.TXT in the temporary folder and leaves DtFlSw at 0.
  EXPECT_EQ(s.e.run.DtFlSw, 0);

  // An unusable folder: "None File", the run goes on, the collected data stays.
  Session bad(QStringLiteral("5m0 0P1*M 7"));
  bad.bench.working.TmpDr = dir.filePath("missing/folder");
  // "MF" writes memory text 1 and the file; the memory copy is made although the file fails.
  bad.bench.working.MDtRc = QStringLiteral("0,0,80,3,LZ,+,0,MF");
  bad.f11();
  EXPECT_EQ(bad.e.labels[Lbl2], "None File");
  EXPECT_EQ(bad.end(), "PgEnd");
  EXPECT_EQ(bad.X(), 7);
  EXPECT_TRUE(bad.e.mem.TxtMText[1].startsWith("005"));
}

TEST(Dump, ProgramMenuDataItems) {
  QTemporaryDir dir;
  Session s;
  s.bench.working.TmpDr = dir.path();
  s.e.DtClpBRc_Click();
  // Before any run there is no collected data for the menu items to copy.
  EXPECT_EQ(s.e.labels[Lbl2], "None Data");
  s.view.text = QStringLiteral("5m0 0P1*M E");
  s.bench.working.MDtRc = QStringLiteral("0,0,80,3,LZ,+,0,Z");
  s.f11();
  s.e.DtClpBRc_Click();
  EXPECT_EQ(s.e.labels[Lbl2], "Clipboard  Data Record");
  // The clipboard gets the collected data whole, its closing line included.
  EXPECT_EQ(s.view.clipboard, s.e.run.NkvDt);
  s.e.DtDTxtBoxRc_Click();
  EXPECT_TRUE(s.bench.data.shown);
  EXPECT_EQ(s.bench.data.wholeText(), s.e.run.NkvDt);
  s.e.DtFlRc_Click();
  EXPECT_TRUE(QFile::exists(dir.filePath("MmDtTmp.TXT")));
  // Writing the data file from the menu leaves StartBusy back at 0.
  EXPECT_EQ(s.e.run.StartBusy, 0);
}

TEST(Dump, WrappingYieldsEveryLine) {
  // 100 records of 10 zeros wrapped into lines of 10: 99 lines and the rest.
  Dump d(QStringLiteral("0P100*M E"), QStringLiteral("0,0,10,10,LZ,+L,0,Z"));
  // 1000 zeros in lines of 10: lines are cut while 13 or more remain, so after 99 lines the last
  // 10 form the hundredth.
  EXPECT_EQ(d.collected(), QString(99, 'x').replace(QStringLiteral("x"), QStringLiteral("0000000000\r\n")) +
                               QStringLiteral("0000000000\r\n"));
  // The test requires at least one yield for each of the 100 records and each of the 99 cut lines.
  EXPECT_GE(d.s.e.yieldCount(), 100u + 99u);
}

TEST(Dump, PartOfTheProgramPastItsEnd) {
  // A start at 1E20 lies past the text's end: the dump prints one empty line and the run goes on
  // to "E".
  Dump d(QStringLiteral("1E20 P1*S E"), QStringLiteral("N,0,80,D,RS,L,0,Z"));
  EXPECT_EQ(d.s.printed, QStringList{""});
  EXPECT_EQ(d.s.end(), "E");
}

TEST(Dump, LargeDumpFinishes) {
  // 24001 cells from 0 need a start plus count within the M memory's range, which the error cases
  // show.
  Session s(QStringLiteral("0P24001*M E"));
  s.bench.working.MDtRc = QStringLiteral("N,0,80,D,RS,L,0,Z");
  s.f11();
  EXPECT_EQ(s.end(), "E");
  EXPECT_GT(s.e.yieldCount(), 24000u);
  // Four 20-wide fields fit in 80, so 24001 cells make 6000 full lines, one line with the last
  // cell, and the closing line: 6002 CR LFs.
  EXPECT_EQ(s.e.run.NkvDt.count(QStringLiteral("\r\n")), 24001 / 4 + 1 + 1);
}

TEST(Dump, DataFileOnAFullDiskKeepsTheOldFile) {
  test::SmallDisk disk(64 * 1024);
  const QString path = disk.path(QStringLiteral("MmDtTmp.TXT"));
  test::write(path, "old");
  Session s(QStringLiteral("E"));
  // The data file goes into the small disk's folder, where "old" was written as MmDtTmp.TXT.
  s.bench.working.TmpDr = disk.path(QString());
  s.e.run.NkvDt = QString(300000, QLatin1Char('7'));
  // 300000 characters do not fit in 64 KiB, so the write fails and must leave the old file as it
  // was.
  s.e.DtFlRcTr();
  EXPECT_EQ(s.e.labels[Lbl2], "None File");
  EXPECT_EQ(test::readAll(path), "old");
}
