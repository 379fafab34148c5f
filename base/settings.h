#pragma once
// The settings file NKV.INI: every key with its default and check, the
// scanner that reads the file and the writer that lays the sections out.

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

namespace zepta {

// The folder of the program: the default of every folder setting.
QString ProgramFolder();

struct Settings {
  Settings();

  // [Main]
  QString TxFDr, PrgDr, DtFDr, DtBDr, TmpDr;
  QString HlpBP = QStringLiteral("xdg-open 2#");
  QString MdPyP = QStringLiteral("xdg-open");
  QString EdtrP = QStringLiteral("xdg-open 2#");
  QString INIEP = QStringLiteral("xdg-open 2#");
  QString DBSet = QStringLiteral("1,0,C,0,1,500,;,|,~");
  QString MDtRc = QStringLiteral("MN,0,80,D,RS,L,0,Z");
  QString CmSet = QStringLiteral("3,32500,32500,2,19200,N,8,1");
  QString CmCnt = QStringLiteral("d,1000,0,0,T,BF,100,N,E");
  QString CmTxE = QStringLiteral("*TxtEnd*");
  QString CmHOf = QStringLiteral("*HLTOff*");
  QString CmcBT = QStringLiteral("7350981426");
  QString ATMCM = QStringLiteral("+++");
  QString ATMDM = QStringLiteral("ATO0");
  int TxtEx = 20100;
  int INIEd = 1;
  int TbStp = 32;
  int OtCnt = 500;
  int PgStP = 0;
  int HltCr = 1;
  int EndCr = 2;
  QString CrsMv = QStringLiteral("J");
  int NkvRc = 0;
  QString SndKy;
  int TmDfT = 100, TdDfT = 1000, TwDfT = 1000;
  int PctrR = 1;
  double ScrGX = 1, ScrGY = 1;
  int XYPtM = 3, XYPtC = 2;

  // [Window]
  int WndSt = 0;
  double WndXY = 0.75;
  double ScrMd = 0.55;
  double SmlSz = 0.4;
  double TPSzS = 0.4, TPSz0 = 0.4, TPSzL = 0.4, TPSzP = 0.15, TPSzT = 0.85;
  double TPVSA = 3.8, TPMSA = 4.2;
  // Font names are kept as the file writes them; "Sans Serif" is the
  // desktop's default sans-serif font.
  QString TFnNm = QStringLiteral("Sans Serif");
  double TFnSz = 10;
  int TFnOt = 0;
  uint32_t TFClr = 0xFF0000, TBClr = 0xFFFFFF;
  QString PFnNm = QStringLiteral("Sans Serif");
  double PFnSz = 10;
  int PFnOt = 0;
  uint32_t PFClr = 0xFF0000, PBClr = 0x8F8F8F, PLClr = 0xD0D0D0;
  int PXYSz = 1, PGrSz = 1;

  // [Printer]
  double PrUSp = 15, PrDSp = 20, PrRSp = 15, PrLSp = 15;
  double PrUDf = 0, PrLDf = 0, PrSDf = 10, PrEDf = 10;
  int PrnDv = 1, PrLNo = 0;
  QString PrEPg = QStringLiteral("E");
  int PrPDf = 1, PrBth = 0, PrDrc = 1, PrClM = 2;
  int PrPcP = 1, PrPUL = 2, PrPUC = 1, PrPUR = 3, PrPDL = 0, PrPDC = 2, PrPDR = 0;
  double PrSUH = 200, PrSUW = 100, PrSCH = 300, PrSCW = 150;

  // Path macros %0 ... %9, cursor records, application list, recent files
  std::array<QString, 10> macros;
  std::array<int, 10> CrsJ{}, CrsG{}, CrsR{};
  std::vector<QString> ExctF = std::vector<QString>(1001);
  QStringList files;

  // The four font attributes of a TFnOt/PFnOt value: bold, italic,
  // underline, strikethrough.
  static std::array<bool, 4> FontAttributes(int value);
};

// What reading a settings file found wrong.
struct SettingsProblems {
  QString unknownKey;     // "NKV.INI  " and the last unknown key
  QString colourError;    // a bad colour stops the reading
  QString fileSection;    // a malformed [File] section
};

// Reads the text of a settings file into s (defaults first). Returns the
// problems; the keys read before a bad colour are kept.
SettingsProblems ReadSettings(const QString& text, Settings& s);

// Sets one key as a line "KEY=VALUE" of the file would. Returns false for a
// key that is not a setting (the problem text is put into *problem).
bool SetSetting(Settings& s, const QString& key, const QString& value, QString* problem = nullptr);

// The sections [Main] ... [File] as the file holds them, CR LF line ends.
QString SettingsSections(const Settings& s);

// The whole new file: what stood before [Main] in the old file, the
// sections, and everything from [Comment] on. Works on bytes so that the
// user's parts stay as they were; the sections are encoded as the old file
// was (UTF-8, or Windows-31J for a file that is not valid UTF-8).
QByteArray SettingsFile(const QByteArray& oldFile, const Settings& s);

// The kind of a file by its extension: -1 BMP ... 104 DBF, -10 none.
int FileKind(const QString& name);

}  // namespace zepta
