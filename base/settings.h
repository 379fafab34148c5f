#pragma once
// The settings file NKV.INI: every key with its default and check, the
// scanner that reads the file and the writer that lays the sections out.

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

namespace zepta {

// The folder of the program: the default of every folder setting but the
// temporary one.
QString ProgramFolder();
// The folder of temporary files when the settings name none: the program's
// folder when it is writable (a build tree, a portable install), else the
// user's cache folder ~/.cache/zepta, made when needed.
QString DefaultTemporaryFolder();
QString TemporaryFolderFor(const QString& programFolder);

struct Settings {
  Settings();

  // [Main]
  QString TxFDr;   // folder of the text files of the File menu
  QString PrgDr;   // folder of program texts
  QString DtFDr;   // folder of picture and media files
  QString DtBDr;   // folder of database files
  QString TmpDr;   // folder of temporary files
  QString HlpBP = QStringLiteral("xdg-open 2#");   // browser that shows the manual
  QString MdPyP = QStringLiteral("xdg-open");      // external media player
  QString EdtrP = QStringLiteral("xdg-open 2#");   // external text editor
  QString INIEP = QStringLiteral("xdg-open 2#");   // external editor of the settings file
  QString DBSet = QStringLiteral("1,0,C,0,1,500,;,|,~");          // database window settings
  QString MDtRc = QStringLiteral("MN,0,80,D,RS,L,0,Z");           // memory dump format, eight fields
  QString CmSet = QStringLiteral("3,32500,32500,2,19200,N,8,1");  // serial port settings
  QString CmCnt = QStringLiteral("d,1000,0,0,T,BF,100,N,E");      // serial transfer control
  QString CmTxE = QStringLiteral("*TxtEnd*");   // end-of-text marker on the serial line
  QString CmHOf = QStringLiteral("*HLTOff*");   // serial marker that releases a halted program
  QString CmcBT = QStringLiteral("7350981426"); // digit table of the enciphered transfer
  QString ATMCM = QStringLiteral("+++");        // modem escape to command mode
  QString ATMDM = QStringLiteral("ATO0");       // modem return to data mode
  int TxtEx = 20100;   // characters a text box keeps (1000..30000)
  int INIEd = 1;       // the settings file is edited in: 0 the external editor, 1 the text box
  int TbStp = 32;      // tab stop of the calculation text box, dialog units
  int OtCnt = 500;     // commands per step block (1..100000)
  int PgStP = 0;       // a run starts at: 0 the text's start, 1 the cursor
  int HltCr = 1;       // cursor after a halt: 0 left alone, 1 at the halt
  int EndCr = 2;       // cursor after a run: 0 left alone, 1 start, 2 end
  QString CrsMv = QStringLiteral("J");   // unit of cursor moves: J characters, G rows, R columns
  int NkvRc = 0;       // 1: X goes to the clipboard at the end of a run
  QString SndKy;       // keystrokes "%SK" sends to the active window
  // Periods in ms of the interval, date and weekday timers (10..65530).
  int TmDfT = 100, TdDfT = 1000, TwDfT = 1000;
  int PctrR = 1;       // 1: the picture box keeps its drawing for repaints
  double ScrGX = 1, ScrGY = 1;   // graph scale factors (0.1..10)
  int XYPtM = 3, XYPtC = 2;      // digits of the mouse and cursor position displays

  // [Window]
  int WndSt = 0;        // window state at start: 0 and 5 normal, 2..4 maximised
  double WndXY = 0.75;  // height-to-width ratio of the reduced window
  double ScrMd = 0.55;  // standard window size
  double SmlSz = 0.4;   // reduced window size
  // Share of the text box in the reduced, standard, maximum, picture-maximum
  // and text-maximum layouts.
  double TPSzS = 0.4, TPSz0 = 0.4, TPSzL = 0.4, TPSzP = 0.15, TPSzT = 0.85;
  // Text/picture size adjustment of the variable and of the maximum window.
  double TPVSA = 3.8, TPMSA = 4.2;
  // Font names are kept as the file writes them; "Sans Serif" is the
  // desktop's default sans-serif font.
  QString TFnNm = QStringLiteral("Sans Serif");   // font of the text boxes
  double TFnSz = 10;                              // its size in points
  int TFnOt = 0;                                  // its attributes, see FontAttributes
  uint32_t TFClr = 0xFF0000, TBClr = 0xFFFFFF;    // text and background colours of the text boxes
  QString PFnNm = QStringLiteral("Sans Serif");   // font of the picture box
  double PFnSz = 10;
  int PFnOt = 0;
  // Drawing, background and axis colours of the picture box.
  uint32_t PFClr = 0xFF0000, PBClr = 0x8F8F8F, PLClr = 0xD0D0D0;
  int PXYSz = 1, PGrSz = 1;   // line widths of the axes and of graphs, pixels

  // [Printer]
  double PrUSp = 15, PrDSp = 20, PrRSp = 15, PrLSp = 15;   // upper, lower, right, left margins, mm
  double PrUDf = 0, PrLDf = 0;   // the printer's own offsets added to the upper and left margins, mm
  double PrSDf = 10;             // gap between the header and the first row, mm
  double PrEDf = 10;             // space kept free above the footer, mm
  int PrnDv = 1;                 // text columns, 1 or 2
  int PrLNo = 0;                 // every PrLNo-th row is numbered; 0 none
  QString PrEPg = QStringLiteral("E");   // last page to print, "E" the end
  int PrPDf = 1;                 // a new sheet after every page (1) or every second (2)
  int PrBth = 0;                 // duplex: 0 one-sided, 1 about the width, 2 about the height
  int PrDrc = 1;                 // 1 portrait, 2 landscape
  int PrClM = 2;                 // 1 black and white, 2 colour
  int PrPcP = 1;                 // picture position: 0 left, 1 middle, 2 right
  // Header (U) and footer (D) fields left, centre, right: 0 none, 1 file
  // name, 2 page number, 3 date.
  int PrPUL = 2, PrPUC = 1, PrPUR = 3, PrPDL = 0, PrPDC = 2, PrPDR = 0;
  // Height and width of the user-defined and of the custom paper size, mm.
  double PrSUH = 200, PrSUW = 100, PrSCH = 300, PrSCW = 150;
  QString PrOut;                 // a PDF file that takes every print job; empty: the system's printer

  // Path macros %0 ... %9, cursor records, application list, recent files
  std::array<QString, 10> macros;
  std::array<int, 10> CrsJ{}, CrsG{}, CrsR{};
  std::vector<QString> ExctF = std::vector<QString>(1001);
  // Device of serial port n (1..16); empty: /dev/ttyS(n-1).
  std::array<QString, 17> CmDev;
  QStringList files;

  // The four font attributes of a TFnOt/PFnOt value: bold, italic,
  // underline, strikethrough.
  static std::array<bool, 4> FontAttributes(int value);
};

// An ExctF command line after its macros are put in is at most this long
// (the longest command line a program can be started with on the platform
// the settings file comes from).
inline constexpr qsizetype kMaxExpandedLength = 32767;

// What reading a settings file found wrong.
struct SettingsProblems {
  // "NKV.INI  " and the last unknown key, or an ExctF line too long once
  // its macros are put in (the line is left out, the reading goes on)
  QString unknownKey;
  QString colourError;    // a bad colour stops the reading
  QString fileSection;    // a malformed [File] section
};

// Reads the text of a settings file into s (defaults first). Returns the
// problems; the keys read before a bad colour are kept.
SettingsProblems ReadSettings(const QString& text, Settings& s);

// Sets one key as a line "KEY=VALUE" of the file would. Returns false for a
// key that is not a setting or a value it refuses (the problem text is put
// into *problem).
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
