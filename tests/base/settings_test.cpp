// The settings file: reading every kind of key, the checks, writing back.

#include "base/codepage.h"
#include "base/settings.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zepta;

namespace {

// Runs ReadSettings on the text into a fresh Settings and copies the problems out only when the
// caller asks for them.
Settings read(const QString& text, SettingsProblems* problems = nullptr) {
  Settings s;
  SettingsProblems p = ReadSettings(text, s);
  if (problems) *problems = p;
  return s;
}

}  // namespace

TEST(Settings, EmptyFileGivesDefaults) {
  SettingsProblems p;
  // Section headers with no keys leave every field at its default, so the written sections equal
  // those of a default Settings.
  Settings s = read(QStringLiteral("\r\n[Main]\r\n[Comment]"), &p);
  EXPECT_EQ(SettingsSections(s), SettingsSections(Settings()));
  EXPECT_TRUE(p.unknownKey.isEmpty());
  EXPECT_TRUE(p.colourError.isEmpty());
  EXPECT_EQ(s.OtCnt, 500);
  EXPECT_EQ(s.MDtRc, "MN,0,80,D,RS,L,0,Z");
  EXPECT_EQ(s.PBClr, 0x8F8F8Fu);
}

// Each line is read on its own and the written sections are searched for the key's line;
// out-of-range values are clamped or replaced: TxtEx 500 rises to 1000, "abc" for OtCnt gives 1
// while " 250xyz" keeps 250, an unknown CrsMv letter falls back to J, and "&H00FF00&" is written
// as FF00.
TEST(Settings, ChecksAndClamps) {
  const struct {
    const char* line;
    const char* key;
    const char* expected;
  } cases[] = {
      {"TxtEx=500", "TxtEx", "1000"},       {"TxtEx=40000", "TxtEx", "30000"},  {"OtCnt=0", "OtCnt", "1"},
      {"OtCnt=abc", "OtCnt", "1"},          {"OtCnt= 250xyz", "OtCnt", "250"},  {"TmDfT=-5", "TmDfT", "10"},
      {"TdDfT=99999", "TdDfT", "65530"},    {"ScrGX=-20", "ScrGX", "10"},       {"XYPtM=0", "XYPtM", "1"},
      {"EndCr=7", "EndCr", "2"},            {"CrsMv=G", "CrsMv", "G"},          {"CrsMv=x", "CrsMv", "J"},
      {"ScrMd=2.5", "ScrMd", "2.5"},        {"ScrMd=7.1", "ScrMd", "5.2"},      {"ScrMd=-0.995", "ScrMd", "0.99"},
      {"SmlSz=0.1", "SmlSz", "0.2"},        {"TPSz0=-0.5", "TPSz0", "0.5"},     {"TPVSA=-20", "TPVSA", "-15"},
      {"WndXY=9", "WndXY", "5"},            {"TFnOt=1010", "TFnOt", "1010"},    {"TFnOt=2000", "TFnOt", "0"},
      {"PXYSz=-3", "PXYSz", "3"},           {"CmTxE=", "CmTxE", "*TxtEnd*"},    {"CmHOf=", "CmHOf", ""},
      {"CmcBT=0123456789", "CmcBT", "0123456789"}, {"CmcBT=12", "CmcBT", "7350981426"},
      {"PrUDf=-40", "PrUDf", "-25"},        {"PrSDf=-4", "PrSDf", "4"},         {"PrEDf=-30", "PrEDf", "-10"},
      {"PrnDv=3", "PrnDv", "1"},            {"PrEPg=0", "PrEPg", "E"},          {"PrEPg=", "PrEPg", "E"},
      {"PrBth=3", "PrBth", "0"},            {"PrDrc=0", "PrDrc", "1"},          {"PrClM=5", "PrClM", "2"},
      {"PrPcP=4", "PrPcP", "1"},            {"PrSUH=0", "PrSUH", "200"},        {"PrSCH=0", "PrSCH", "200"},
      {"PrSCW=-80", "PrSCW", "80"},         {"PFClr=&H00FF00&", "PFClr", "FF00"}, {"PFClr=ff", "PFClr", "FF"},
      {"SndKy=%{TAB}", "SndKy", "%{TAB}"},
  };
  // Searching for "\n" before the key makes the match start at a line, so a key whose name ends
  // another key's name cannot match by accident.
  for (const auto& c : cases) {
    const QString sections = SettingsSections(read(QString::fromLatin1(c.line)));
    const QString wanted = QString::fromLatin1(c.key) + QLatin1Char('=') + QString::fromLatin1(c.expected) + "\r\n";
    EXPECT_TRUE(sections.contains(QStringLiteral("\n") + wanted)) << c.line;
  }
  // FontAttributes reads the four decimal digits as flags, so 1010 gives true, false, true, false;
  // 2000 gives no flags, and the reader also turns TFnOt=2000 into 0.
  EXPECT_EQ(Settings::FontAttributes(1010), (std::array<bool, 4>{true, false, true, false}));
  EXPECT_EQ(Settings::FontAttributes(2000), (std::array<bool, 4>{false, false, false, false}));
}

TEST(Settings, ScannerRules) {
  SettingsProblems p;
  // "%2=E" defines a macro that later values expand ("%2:\DB" gives "E:\DB"), a line of blanks
  // then ";" is a comment, key names must match in case so "txfdr" is unknown, and indexed keys
  // such as CrsG3 and ExctF7 fill array slots.
  Settings s = read(QStringLiteral("%2=E\r\n[Main]\r\nDtBDr=%2:\\DB\r\n  ; OtCnt=7\r\n[Window]\r\nOtCnt=9\r\n"
                                   "txfdr=x\r\nCrsG3=42\r\nExctF7=%2 run\r\nExctF5000=last\r\n"
                                   "[Comment]\r\nOtCnt=11\r\nnonsense=1\r\n"),
                    &p);
  EXPECT_EQ(s.DtBDr, "E:\\DB");
  EXPECT_EQ(s.OtCnt, 9);   // keys count wherever they stand; comments and the [Comment] part do not
  // Only txfdr is reported, with the file name before it; "nonsense" lies in the [Comment] part
  // and is not reported.
  EXPECT_EQ(p.unknownKey, "NKV.INI  txfdr");
  EXPECT_EQ(s.CrsG[3], 42);
  EXPECT_EQ(s.ExctF[7], "E run");
  // ExctF5000 lands in slot 1000.
  EXPECT_EQ(s.ExctF[1000], "last");
}

TEST(Settings, MacrosNamedManyTimesAreHeldToTheLongestCommandLine) {
  // 1 MB of macro named 4000 times would expand to 4 GB.
  const QString big(1000000, QLatin1Char('m'));
  SettingsProblems p;
  // ExctF1 would expand to 4000 copies of a million characters and ExctF2 to a million and two,
  // both past kMaxExpandedLength; ExctF3 expands to kMaxExpandedLength - 2 characters plus " x",
  // exactly the bound.
  Settings s = read(QStringLiteral("%0=") + big + QStringLiteral("\r\nExctF1=") + QStringLiteral("%0").repeated(4000) +
                        QStringLiteral("\r\nExctF2=%0 x\r\n%1=") + QString(kMaxExpandedLength - 2, QLatin1Char('k')) +
                        QStringLiteral("\r\nExctF3=%1 x\r\nOtCnt=7\r\n"),
                    &p);
  // The report names ExctF2 and the bound 32767.
  EXPECT_EQ(p.unknownKey, "NKV.INI  ExctF2  Length Over  ( <= 32767 )");
  EXPECT_TRUE(s.ExctF[1].isEmpty());
  EXPECT_TRUE(s.ExctF[2].isEmpty());
  EXPECT_EQ(s.ExctF[3].size(), kMaxExpandedLength);   // exactly at the bound: kept
  EXPECT_EQ(s.OtCnt, 7);                              // the reading went on
}

TEST(Settings, BadColoursStopTheReading) {
  SettingsProblems p;
  // OtCnt before the bad colour is applied, but TxtEx=2000 after it is not: TxtEx keeps 20100
  // instead of becoming 2000.
  Settings s = read(QStringLiteral("OtCnt=7\r\nPFClr=GG\r\nTxtEx=2000\r\n"), &p);
  EXPECT_EQ(p.colourError, "Collar Set Character   &, H, 0~9, A~F except  [GG]");
  EXPECT_EQ(s.OtCnt, 7);
  EXPECT_EQ(s.TxtEx, 20100);
  // A colour value above FFFFFF gives the other message.
  read(QStringLiteral("PLClr=1000000"), &p);
  EXPECT_EQ(p.colourError, "16MColor(0~FFFF)  [1000000]");
}

TEST(Settings, RecentFiles) {
  SettingsProblems p;
  // Each recent file must be a digit, a blank and a path, numbered in order from File0.
  Settings s = read(QStringLiteral("[File]\r\nFile0=0 /a.txt\r\nFile1=1 /b.txt\r\n"), &p);
  EXPECT_EQ(s.files, (QStringList{"0 /a.txt", "1 /b.txt"}));
  EXPECT_TRUE(p.fileSection.isEmpty());
  // A value without the leading digit fails the format check, and a list that starts at File1
  // fails the order check.
  read(QStringLiteral("File0=x.txt"), &p);
  EXPECT_EQ(p.fileSection, "[File] Section  書式  Incorrect");
  read(QStringLiteral("File1=1 /b.txt"), &p);
  EXPECT_EQ(p.fileSection, "[File] Section  順序  Incorrect");
}

TEST(Settings, RoundTripKeepsTheUserPartsByteForByte) {
  Settings changed;
  changed.TxFDr = QStringLiteral("/home/user/テキスト");
  changed.HlpBP = QStringLiteral("firefox 1#");
  changed.MDtRc = QStringLiteral("N,0,80,20,LS,L,0,Z");
  changed.OtCnt = 77;
  changed.ScrMd = 2.5;
  changed.TPVSA = -3.5;
  changed.TFnOt = 101;
  changed.PLClr = 0x123456;
  changed.PrEPg = QStringLiteral("12");
  changed.PrSCW = 33.5;
  changed.CrsR[9] = 1234;
  changed.ExctF[3] = QStringLiteral("xterm");
  changed.files = QStringList{QStringLiteral("0 /tmp/a.txt")};
  const QByteArray before = "%0=D\r\n; my own notes\r\n";
  const QByteArray after = "[Comment]\r\nanything = at all\r\n\x01\x02 binary\r\nOtCnt=3\r\n";
  const QByteArray old = before + "[Main]\r\nOtCnt=5\r\n" + after;
  // SettingsFile keeps the bytes before [Main] and everything from [Comment] on untouched, and
  // rewrites only the part between them from the changed settings.
  const QByteArray written = SettingsFile(old, changed);
  EXPECT_TRUE(written.startsWith(before + "[Main]\r\n"));
  EXPECT_TRUE(written.endsWith(after));
  Settings back;
  ReadSettings(DecodeTextFile(written), back);
  EXPECT_EQ(SettingsSections(back), SettingsSections(changed));
  // The kept macro line %0=D still defines the macro when the written file is read again.
  EXPECT_EQ(back.macros[0], "D");
  // Every line of the new part ends in CR LF.
  EXPECT_FALSE(written.contains(QByteArray("\n\n")));
  // Equal counts of "\n" and "\r\n" mean no bare LF anywhere in the output.
  EXPECT_EQ(written.count("\n"), written.count("\r\n"));

  // A file in the old code page keeps its code page.
  const QByteArray sjis = QByteArray("; ") + ToAnsi(QStringLiteral("設定")) + "\r\n[Main]\r\n[Comment]\r\n";
  // The old file is in ToAnsi's code page, so the rewritten part is encoded in that code page too.
  const QByteArray rewritten = SettingsFile(sjis, changed);
  EXPECT_TRUE(rewritten.startsWith(QByteArray("; ") + ToAnsi(QStringLiteral("設定"))));
  EXPECT_TRUE(rewritten.contains(ToAnsi(QStringLiteral("TxFDr=/home/user/テキスト"))));
}

// Case matters for some extensions: "bmp", "BMP" and "Bmp" give -1 while "bMp" gives 10; names
// with no usable extension (a leading dot, a trailing dot, none, or a dot only in a folder name)
// give -10, and surrounding quotes are ignored.
TEST(Settings, FileKinds) {
  const struct {
    const char* name;
    int kind;
  } cases[] = {
      {"report.old.txt", 10}, {"photo.bMp", 10}, {"photo.Bmp", -1}, {"photo.BMP", -1}, {"photo.bmp", -1},
      {"a.TXT", 1},           {"a.rtf", 2},       {"NKV.INI", 11},   {"data.Db", 103},  {"x.dbf", 104},
      {"song.mp3", -31},      {"clip.MPG", -33},  {".profile", -10}, {"name.", -10},    {"noext", -10},
      {"/dir.d/file", -10},   {"\"quoted.txt\"", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(FileKind(QString::fromLatin1(c.name)), c.kind) << c.name;
}

// TemporaryFolderFor returns the given folder when it can be written to, and otherwise creates and
// returns a "zepta" folder under XDG_CACHE_HOME, which the test points at a temporary directory
// and clears at the end.
TEST(Settings, TemporaryFilesGoToTheUsersCacheWhenTheProgramFolderIsNotWritable) {
  QTemporaryDir home;
  qputenv("XDG_CACHE_HOME", home.path().toUtf8());
  EXPECT_EQ(TemporaryFolderFor(home.path()), home.path());   // writable: beside the program
  const QString cache = TemporaryFolderFor(home.filePath(QStringLiteral("no/such/folder")));
  EXPECT_EQ(cache, home.filePath(QStringLiteral("zepta")));
  EXPECT_TRUE(QFileInfo(cache).isDir());
  qunsetenv("XDG_CACHE_HOME");
}
