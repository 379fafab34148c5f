/*
 * Turns a word from the editor into an anchor of the manual and builds the manual's file URL for
 * it. HelpWordAt picks the word at the cursor, HelpAnchor sends it through a fixed order of lookup
 * tables in which the first match wins, and HelpAnchors lists every anchor those tables can yield.
 * SplitProgramPath splits a program path from the settings into a program, its arguments and a
 * window style, and ManualUrl with ManualFolder places the manual beside the program.
 */
#include "shell/workbench/keywordhelp.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QUrl>

#include <algorithm>
#include <cstring>

namespace zepta {

namespace {

// The anchor for an empty word and for any word no table knows; it is also the first entry of
// HelpAnchors.
constexpr const char* kStart = "TitlSt";
// Shared by the characters and letters that are no command; letterAnchor gives it for K, O, W and
// Y in either case.
constexpr const char* kUnused = "TitlOWUnuse";

// The single-character commands of the language, by their first character.
struct CharacterTopic {
  const char* characters;
  const char* anchor;
};
// characterAnchor searches these rows in order and the first row holding the character wins, so
// "." and every digit give "CodeNmbr".
constexpr CharacterTopic kCharacterTopics[] = {
    {"0123456789.", "CodeNmbr"},  {"+-*/=", "CodePMXD"},     {">", "CodeIntN"},
    {"[]()~|!^", "CodeBracket"},  {":,;", "CodeLabel"},      {"'\"`", "CodeShw"},
    {"%", "CodeCntrl"},           {"@", "CodeChangeShw"},    {"$", "CodeTime"},
    {"#", "CodeTmpChange"},       {"_", "CodeZ"},            {"?&\\<{}", kUnused},
};

// Letters that are no command.
constexpr char kUnusedLower[] = "kowy";
constexpr char kUnusedUpper[] = "KOWY";

// Settings keys by the manual's group of them; the printer's keys follow.
struct KeyGroup {
  const char* anchor;
  std::initializer_list<const char*> keys;
};
// keyAnchor compares keys exactly and with case; a key is looked up here before the printer keys.
const KeyGroup kKeyGroups[] = {
    {"TitlIMain", {"TxFDr", "PrgDr", "DtFDr", "DtBDr", "TmpDr"}},
    {"TitlIMP", {"EdtrP", "HlpBP", "INIEP", "MdPyP"}},
    {"TitlIMNKV", {"OtCnt", "PgStP", "HltCr", "EndCr", "CrsMv", "NkvRc"}},
    {"TitlIMTm", {"TmDfT", "TdDfT", "TwDfT"}},
    {"TitlIMGrf", {"PctrR", "ScrGX", "ScrGY", "XYPtM", "XYPtC"}},
    {"TitlIWindow", {"WndSt", "WndXY"}},
    {"TitlIWScrMd", {"ScrMd", "SmlSz", "TPSzS", "TPSz0", "TPSzL", "TPSzP", "TPSzT", "TPVSA", "TPMSA"}},
    {"TitlIWTF", {"TFnNm", "TFnSz", "TFnOt", "TFClr", "TBClr"}},
    {"TitlIWPF", {"PFnNm", "PFnSz", "PFnOt", "PFClr", "PBClr", "PLClr", "PXYSz", "PGrSz"}},
    {"TitlIMRS232C", {"CmSet", "CmCnt", "CmTxE", "CmHOf", "ATMCM", "ATMDM", "CmDev", "RS"}},
    {"TitlIMDBSet", {"DBSet"}},
    {"TitlIMMDtRc", {"MDtRc"}},
    {"TitlIMSndKy", {"SndKy"}},
    {"TitlIMTxtEx", {"TxtEx", "TbStp", "INIEd"}},
    {"TitlIExctF", {"ExctF"}},
    {"TitlICrsJ", {"CrsJ"}},
    {"TitlICrsG", {"CrsG"}},
    {"TitlICrsR", {"CrsR"}},
    {"TitlIFile", {"File"}},
    {"TitlIComment", {"Comment"}},
    {"PrtclrQ", {"CmcBT"}},
};
// Every printer key shares this one anchor, unlike the groups above.
constexpr const char* kPrinterGroup = "TitlIPrinter";
constexpr const char* kPrinterKeys[] = {
    "PrUSp", "PrDSp", "PrRSp", "PrLSp", "PrUDf", "PrLDf", "PrSDf", "PrEDf", "PrnDv", "PrLNo", "PrEPg", "PrPDf",
    "PrBth", "PrDrc", "PrClM", "PrPcP", "PrPUL", "PrPUC", "PrPUR", "PrPDL", "PrPDC", "PrPDR", "PrSUH", "PrSUW",
    "PrSCH", "PrSCW", "PrOut"};

// Words that name parts of the system: "TitlOW" and the section's word.
struct NameTopic {
  const char* section;
  std::initializer_list<const char*> words;
};
// The anchor is "TitlOW" followed by the section, so several words share one: "Mouse" and
// "Pointer" both give "TitlOWPointer"; a word in kOwnNames instead gives "TitlOW" followed by the
// word itself, as "CPU" gives "TitlOWCPU".
const NameTopic kNameTopics[] = {
    {"Cursor", {"Cursor", "Caret"}},
    {"Compiler", {"Compiler"}},
    {"Dflt", {"Dflt", "Default"}},
    {"OLE", {"OLE", "ActiveX"}},
    {"Interpreter", {"Interpreter"}},
    {"PrFnt", {"PrFnt", "PrFSE"}},
    {"Pointer", {"Pointer", "Mouse", "MousePointer", "MouseCursor"}},
    {"FP", {"FullPath", "Drive", "Directory", "Folder"}},
    {"Sw", {"Switch"}},
    {"ASC2", {"ASC"}},
    {"tmp", {"tmp"}},
};
// Names that are their own section, after "TitlOW": a few general computing
// terms, then the system's own names.
constexpr const char* kOwnNames[] = {
    "Bit",     "Byte",   "CPU",     "OS",      "AddPctrBx", "ANSI",   "BnryM",    "BnryM0", "CD",
    "Ch",      "NkvDr",  "ClpBrd",  "COM",     "CTS",       "DBCS",   "DBTxtBx",  "DLL",    "DSR",
    "DTR",     "DtTxtBx", "EOF",    "FldTxtBx", "HLT",      "InptBx", "MsgClm",   "OCX",    "PctrBx",
    "RplcTxtBx", "RTS",  "SQL",     "SrchTxtBx", "TblTxtBx", "Tmp",   "TxtBx",    "TxtM",   "TxtM0",
    "Unicode", "ZEPTA"};

// Topic words of the manual's chapters.
struct TopicWords {
  const char* anchor;
  std::initializer_list<const char*> words;
};
// The only table compared without case, but a word whose first character is a lowercase ASCII
// letter never reaches it: "display" gives "CodeD", while "Display" gives "CodeShw".
const TopicWords kTopicWords[] = {
    {"TitlINI", {"Initialize"}},
    {"TitlPCEnv", {"Operating environment"}},
    {"TitlIns", {"Installation"}},
    {"TitlOmitWord", {"Abbreviation"}},
    {"TitlOth", {"Other"}},
    {"TitlSCK", {"Shortcut keys"}},
    {"CodeIntN", {"Integer", "IntegerProcess"}},
    {"CodeShw", {"Display"}},
    {"CodeChangeShw", {"Convert", "ConvertDisplay"}},
    {"CodeCntrl", {"Control"}},
    {"CodeTime", {"Date", "CurrentDate"}},
    {"CodeTmpChange", {"Change"}},
    {"PrtclrTxtBx", {"Text", "TextBoxBox"}},
    {"PrtclrPctrBx", {"Picture", "PictureBox"}},
    {"PrtclrFind", {"Search", "Replace"}},
    {"PrtclrPrint", {"Print"}},
    {"PrtclrScrMd", {"Size", "CalculateWindow"}},
    {"PrtclrSndKy", {"KeyCode", "SndKy"}},
    {"PrtclrMDtRc", {"Record", "Data", "RecordMethod"}},
    {"PrtclrBnryM", {"BinaryMemory", "BinaryMem", "BinMemory", "BinMem"}},
    {"PrtclrExctF", {"ExecuteFile", "Boot", "CommandLine"}},
    {"PrtclrRS232C",
     {"Communication", "CommunicationSet", "Modem", "Send", "Receive", "Crypt", "Telephone", "CrossCable"}},
    {"PrtclrDBSet", {"DataBase"}},
    {"PrtclrDBF", {"DataBaseFile"}},
};

// Only ASCII letters count, so an accented first letter skips the letter rules and goes on to the
// tables.
bool isAsciiLower(QChar c) { return c >= QLatin1Char('a') && c <= QLatin1Char('z'); }
bool isAsciiUpper(QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); }

// Upper-cases first, so 'a' and 'A' both give "CodeA"; called only with ASCII letters, so the
// narrowing to char keeps the letter.
QString letterAnchor(QChar letter) {
  const char c = static_cast<char>(letter.toUpper().unicode());
  if (std::find(std::begin(kUnusedUpper), std::end(kUnusedUpper), c) != std::end(kUnusedUpper)) {
    return QLatin1String(kUnused);
  }
  return QStringLiteral("Code") + QChar(QLatin1Char(c));
}

// The check below 128 stops a wider character from being narrowed into a char that could match a
// row.
std::optional<QString> characterAnchor(QChar first) {
  for (const CharacterTopic& t : kCharacterTopics) {
    if (first.unicode() < 128 && std::strchr(t.characters, static_cast<char>(first.unicode())) != nullptr) {
      return QLatin1String(t.anchor);
    }
  }
  return std::nullopt;
}

std::optional<QString> keyAnchor(const QString& word) {
  for (const KeyGroup& g : kKeyGroups) {
    for (const char* k : g.keys) {
      if (word == QLatin1String(k)) return QLatin1String(g.anchor);
    }
  }
  for (const char* k : kPrinterKeys) {
    if (word == QLatin1String(k)) return QLatin1String(kPrinterGroup);
  }
  return std::nullopt;
}

std::optional<QString> nameAnchor(const QString& word) {
  for (const NameTopic& t : kNameTopics) {
    for (const char* w : t.words) {
      if (word == QLatin1String(w)) return QStringLiteral("TitlOW") + QLatin1String(t.section);
    }
  }
  for (const char* w : kOwnNames) {
    if (word == QLatin1String(w)) return QStringLiteral("TitlOW") + word;
  }
  return std::nullopt;
}

std::optional<QString> topicAnchor(const QString& word) {
  for (const TopicWords& t : kTopicWords) {
    for (const char* w : t.words) {
      if (word.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) return QLatin1String(t.anchor);
    }
  }
  return std::nullopt;
}

}  // namespace

// The order of the steps decides which table wins. Only the first character is tested against the
// command characters, so "3sin" gives "CodeNmbr" whatever follows.
QString HelpAnchor(const QString& raw) {
  const QString word = raw.trimmed();
  if (word.isEmpty()) return QLatin1String(kStart);
  const QChar first = word.front();
  if (std::optional<QString> a = characterAnchor(first)) return *a;
  // A lowercase start always means the command letter, even for a longer word: "sin" gives
  // "CodeS".
  if (isAsciiLower(first)) {
    // "tmp" is the name of the temporary memories, not the command t.
    if (word == QLatin1String("tmp")) return QStringLiteral("TitlOWtmp");
    return letterAnchor(first);
  }
  // Settings keys come before the single-letter rule, so a lone uppercase letter only gives a
  // letter anchor when it is not a key, as "E" gives "CodeE".
  if (std::optional<QString> a = keyAnchor(word)) return *a;
  if (word.size() == 1 && isAsciiUpper(first)) return letterAnchor(first);
  if (std::optional<QString> a = nameAnchor(word)) return *a;
  if (std::optional<QString> a = topicAnchor(word)) return *a;
  // A word found nowhere, such as "Xyz", falls back to the start.
  return QLatin1String(kStart);
}

// The fixed anchors come first, then each table in order; removeDuplicates keeps the first copy,
// so "CodeIntN" (from the characters and the topics) and kUnused (from K, O, W and Y) appear once.
QStringList HelpAnchors() {
  QStringList all{QLatin1String(kStart), QLatin1String(kUnused), QLatin1String(kPrinterGroup)};
  for (const CharacterTopic& t : kCharacterTopics) all << QLatin1String(t.anchor);
  for (char c = 'A'; c <= 'Z'; ++c) all << letterAnchor(QLatin1Char(c));
  for (const KeyGroup& g : kKeyGroups) all << QLatin1String(g.anchor);
  for (const NameTopic& t : kNameTopics) all << QStringLiteral("TitlOW") + QLatin1String(t.section);
  for (const char* w : kOwnNames) all << QStringLiteral("TitlOW") + QLatin1String(w);
  for (const TopicWords& t : kTopicWords) all << QLatin1String(t.anchor);
  all.removeDuplicates();
  return all;
}

// A selection that is not blank wins, trimmed. The cursor is clamped into 0 to the text's length,
// so a cursor past the end acts as one at the end.
QString HelpWordAt(const QString& text, int cursor, const QString& selection) {
  if (!selection.trimmed().isEmpty()) return selection.trimmed();
  const auto isWordChar = [](QChar c) { return c.isLetterOrNumber(); };
  qsizetype at = std::clamp<qsizetype>(cursor, 0, text.size());
  // The cursor at a blank or at the end, just behind a word, asks about that word.
  if ((at == text.size() || text[at].isSpace()) && at > 0 && isWordChar(text[at - 1])) --at;
  if (at >= text.size()) return QString();
  // A sign such as "+" is returned alone, while a blank gives an empty word.
  if (!isWordChar(text[at])) return text[at].isSpace() ? QString() : QString(text[at]);
  qsizetype begin = at, end = at;
  while (begin > 0 && isWordChar(text[begin - 1])) --begin;
  while (end < text.size() && isWordChar(text[end])) ++end;
  const QString word = text.mid(begin, end - begin);
  if (!word.front().isDigit()) return word;
  // A word that begins with a digit is a number, perhaps with commands run on
  // after it as compact code writes them ("30sd", "5n3"): on a digit the
  // number's first character decides, on a letter the letters around it.
  if (!text[at].isLetter()) return word.left(1);
  // On a letter the word is the letters joined to it inside the run: "30sd" with the cursor at 2
  // gives "sd", and "5n3" at 1 gives "n".
  qsizetype first = at, last = at + 1;
  while (first > begin && text[first - 1].isLetter()) --first;
  while (last < end && text[last].isLetter()) ++last;
  return text.mid(first, last - first);
}

// The suffix is the last two characters whatever comes before them: "xdg-open 2#" gives style 2,
// "prog2#" gives program "prog" with style 2, and "firefox x#" gives style 0. A lone "#" is too
// short to count as a suffix.
std::optional<ExternalProgram> SplitProgramPath(const QString& path) {
  ExternalProgram p;
  QString command = path.trimmed();
  if (command.size() >= 2 && command.back() == QLatin1Char('#')) {
    // The character before "#" is the style, a digit; any other counts as 0.
    const QChar style = command[command.size() - 2];
    p.windowStyle = style.isDigit() ? style.digitValue() : 0;
    command = command.left(command.size() - 2).trimmed();
  }
  // splitCommand keeps quoted parts together; a path that is blank once the suffix is gone, such
  // as " 3#", yields nullopt.
  QStringList words = QProcess::splitCommand(command);
  if (words.isEmpty()) return std::nullopt;
  p.program = words.takeFirst();
  p.arguments = words;
  return p;
}

// fromLocalFile turns the path into a file URL, and the fully encoded form percent-encodes blanks
// in the folder; an empty anchor leaves the URL without a fragment.
QString ManualUrl(const QString& folder, const QString& anchor) {
  QUrl url = QUrl::fromLocalFile(QDir(folder).filePath(QLatin1String(kManualFileName)));
  if (!anchor.isEmpty()) url.setFragment(anchor);
  return url.toString(QUrl::FullyEncoded);
}

QString ManualFolder() { return QCoreApplication::applicationDirPath(); }

}  // namespace zepta
