// Keyword help: words to the manual's anchors, and the manual holding every
// anchor the help can give.

#include "shell/workbench/keywordhelp.h"

#include <QFile>
#include <QSet>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace zepta;

TEST(KeywordHelp, WordsGiveTheirSections) {
  const struct {
    const char* word;
    const char* anchor;
  } cases[] = {
      {"7", "CodeNmbr"},         {".5", "CodeNmbr"},          {"-", "CodePMXD"},
      {"=", "CodePMXD"},         {">", "CodeIntN"},           {"^", "CodeBracket"},
      {";", "CodeLabel"},        {"`", "CodeShw"},            {"\"", "CodeShw"},
      {"%", "CodeCntrl"},        {"@", "CodeChangeShw"},      {"$", "CodeTime"},
      {"#", "CodeTmpChange"},    {"_", "CodeZ"},              {"?", "TitlOWUnuse"},
      {"{", "TitlOWUnuse"},      {"\\", "TitlOWUnuse"},       {"s", "CodeS"},
      {"sin", "CodeS"},          {"k", "TitlOWUnuse"},        {"y", "TitlOWUnuse"},
      {"t", "CodeT"},            {"tmp", "TitlOWtmp"},        {"G", "CodeG"},
      {"W", "TitlOWUnuse"},      {"TxFDr", "TitlIMain"},      {"HlpBP", "TitlIMP"},
      {"OtCnt", "TitlIMNKV"},    {"TdDfT", "TitlIMTm"},       {"XYPtC", "TitlIMGrf"},
      {"WndXY", "TitlIWindow"},  {"TPSz0", "TitlIWScrMd"},    {"TBClr", "TitlIWTF"},
      {"PGrSz", "TitlIWPF"},     {"CmSet", "TitlIMRS232C"},   {"RS", "TitlIMRS232C"},
      {"DBSet", "TitlIMDBSet"},  {"MDtRc", "TitlIMMDtRc"},    {"SndKy", "TitlIMSndKy"},
      {"TbStp", "TitlIMTxtEx"},  {"PrLNo", "TitlIPrinter"},   {"PrOut", "TitlIPrinter"},
      {"ExctF", "TitlIExctF"},   {"CrsG", "TitlICrsG"},       {"File", "TitlIFile"},
      {"Comment", "TitlIComment"}, {"CmcBT", "PrtclrQ"},      {"Caret", "TitlOWCursor"},
      {"Default", "TitlOWDflt"}, {"ActiveX", "TitlOWOLE"},    {"PrFSE", "TitlOWPrFnt"},
      {"MouseCursor", "TitlOWPointer"}, {"Folder", "TitlOWFP"}, {"Switch", "TitlOWSw"},
      {"ASC", "TitlOWASC2"},     {"BnryM0", "TitlOWBnryM0"},  {"DtTxtBx", "TitlOWDtTxtBx"},
      {"ZEPTA", "TitlOWZEPTA"},  {"Initialize", "TitlINI"},   {"Operating environment", "TitlPCEnv"},
      {"Shortcut keys", "TitlSCK"}, {"IntegerProcess", "CodeIntN"}, {"CurrentDate", "CodeTime"},
      {"Change", "CodeTmpChange"}, {"TextBoxBox", "PrtclrTxtBx"}, {"Replace", "PrtclrFind"},
      {"CalculateWindow", "PrtclrScrMd"}, {"KeyCode", "PrtclrSndKy"}, {"Data", "PrtclrMDtRc"},
      {"BinaryMemory", "PrtclrBnryM"}, {"Boot", "PrtclrExctF"}, {"CrossCable", "PrtclrRS232C"},
      {"DataBase", "PrtclrDBSet"}, {"DataBaseFile", "PrtclrDBF"}, {"Elsewhere", "TitlSt"},
      {"", "TitlSt"},            {"  ", "TitlSt"},
  };
  for (const auto& c : cases) {
    // An unknown word, the empty string and blanks all give TitlSt; single symbols, short names
    // and multi-word phrases are each looked up as a whole word, and on failure the word is
    // printed.
    EXPECT_EQ(HelpAnchor(QString::fromUtf8(c.word)), QLatin1String(c.anchor)) << c.word;
  }
}

TEST(KeywordHelp, TheWordAtTheCursor) {
  const QString text = QStringLiteral("12.5 sin>A TxFDr  ");
  const struct {
    int cursor;
    const char* word;
  } cases[] = {
      {0, "1"},    {1, "1"},       {2, "."},       // inside a number: its first character
      {5, "sin"},  {7, "sin"},     {8, ">"},       // a character after a word is itself
      {9, "A"},    {12, "TxFDr"},  {16, "TxFDr"},  // a blank after a word: that word
      {17, ""},    {99, ""},
  };
  // Cursor 16 is the first blank after "TxFDr" and still gives that word, cursor 17 is the second
  // blank and gives nothing, and 99, past the end, gives nothing too.
  for (const auto& c : cases) EXPECT_EQ(HelpWordAt(text, c.cursor), QLatin1String(c.word)) << c.cursor;
  // Given a third string, the result is that string with its outer blanks trimmed rather than a
  // word from the text.
  EXPECT_EQ(HelpWordAt(text, 0, QStringLiteral(" Shortcut keys ")), QStringLiteral("Shortcut keys"));
}

// In compact code a command letter follows a number directly: the caret on
// the letter asks about the command, on a digit about the number.
TEST(KeywordHelp, TheCommandAfterANumberInCompactCode) {
  const QString text = QStringLiteral("30sd 5n3");
  const struct {
    int cursor;
    const char* anchor;
  } cases[] = {
      {0, "CodeNmbr"}, {1, "CodeNmbr"}, {2, "CodeS"}, {3, "CodeS"}, {4, "CodeS"},   // 30sd, and the blank after it
      {5, "CodeNmbr"}, {6, "CodeN"},    {7, "CodeNmbr"},                           // 5n3
  };
  // Cursor 3 is on "d" yet still gives CodeS, the command begun by "s"; cursor 7, a digit after
  // "n", is a number again.
  for (const auto& c : cases) EXPECT_EQ(HelpAnchor(HelpWordAt(text, c.cursor)), QLatin1String(c.anchor)) << c.cursor;
}

TEST(KeywordHelp, ProgramPathsAndTheManualUrl) {
  const struct {
    const char* path;
    const char* program;
    const char* arguments;
    int style;
  } cases[] = {
      {"xdg-open 2#", "xdg-open", "", 2},
      {"  firefox --new-window 1# ", "firefox", "--new-window", 1},
      {"\"/opt/my browser/run\" -x", "/opt/my browser/run", "-x", -10},
      {"chromium x#", "chromium", "", 0},
  };
  for (const auto& c : cases) {
    const std::optional<ExternalProgram> p = SplitProgramPath(QString::fromUtf8(c.path));
    ASSERT_TRUE(p) << c.path;
    EXPECT_EQ(p->program, QString::fromUtf8(c.program));
    EXPECT_EQ(p->arguments.join(QLatin1Char(' ')), QString::fromUtf8(c.arguments));
    EXPECT_EQ(p->windowStyle, c.style) << c.path;
  }
  // Blanks and a style token with no program give no result at all.
  EXPECT_FALSE(SplitProgramPath(QStringLiteral("  2#")));
  EXPECT_EQ(ManualUrl(QStringLiteral("/usr/lib/zepta"), QStringLiteral("CodeIntN")),
            QStringLiteral("file:///usr/lib/zepta/ZeptaManual.html#CodeIntN"));
  // An empty anchor leaves the "#" fragment off, and the space in the folder is percent-encoded.
  EXPECT_EQ(ManualUrl(QStringLiteral("/opt/a b"), QString()), QStringLiteral("file:///opt/a%20b/ZeptaManual.html"));
}

// The manual is read as XML: a page that does not parse fails here, and so
// does any anchor the help can give that the page lacks or holds twice.
TEST(KeywordHelp, TheManualHoldsEveryAnchorOnce) {
  // The manual is read from the source tree, so the test checks the page as written, not an
  // installed copy.
  QFile file(QStringLiteral(ZEPTA_SOURCE_DIR "/doc/ZeptaManual.html"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&file);
  QSet<QString> ids;
  QStringList twice;
  while (!xml.atEnd()) {
    // Only start elements are examined, and elements without an id are skipped.
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    const QString id = xml.attributes().value(QLatin1String("id")).toString();
    if (id.isEmpty()) continue;
    // A repeat is recorded before the insert, so every occurrence after the first is listed once.
    if (ids.contains(id)) twice << id;
    ids.insert(id);
  }
  // A parse error stops the test here, since ids gathered up to that point would make the anchor
  // check below incomplete.
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line " << xml.lineNumber();
  EXPECT_TRUE(twice.isEmpty()) << twice.join(QLatin1Char(' ')).toStdString();
  QStringList missing;
  // Every anchor HelpAnchors() reports must be present in the page; all missing ones are listed
  // together in the message.
  for (const QString& anchor : HelpAnchors()) {
    if (!ids.contains(anchor)) missing << anchor;
  }
  EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char(' ')).toStdString();
}
