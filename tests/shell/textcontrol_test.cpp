// Text files in and out of the boxes and memories, and the paged box.

#include "base/codepage.h"
#include "shell/workbench/memoryview.h"
#include "shell/widgets/textcontrol.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/files.h"
#include "support/smalldisk.h"

using namespace zepta;

namespace {

using test::readAll;
using test::write;

// A calculation box with its TextControl over a fresh bench and temporary folder. TxtEx 20100 is
// the page length the page checks below count with.
struct Texts {
  Texts() { bench.working.TxtEx = 20100; }
  MemoryView view;
  Workbench bench{view};
  QPlainTextEdit box;
  // This member is declared after box and bench because it is built from them, and members are
  // constructed in declaration order.
  TextControl text{box, bench};
  QTemporaryDir dir;
  QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

}  // namespace

TEST(TextControl, LargeFilePagesEditsAndSavesWithoutLoss) {
  Texts t;
  QByteArray bytes;
  // Numbered lines with CR LF ends fill 5 MiB. At 5242880 characters and 20100 per page, that is
  // about 260 pages, well over the 200 checked.
  for (int i = 0; bytes.size() < 5 * 1024 * 1024; ++i) bytes += "line " + QByteArray::number(i) + " of a long text\r\n";
  write(t.path("big.txt"), bytes);
  ASSERT_TRUE(t.text.TxtFOpnTr(t.path("big.txt")));
  EXPECT_GT(t.text.model.PageCount, 200);
  EXPECT_EQ(t.text.model.PageNo, 1);
  EXPECT_LE(t.box.toPlainText().size(), 20100);
  EXPECT_TRUE(t.bench.engine.mem.TxtMText[0].isEmpty());   // too long for text memory 0

  // Page 3, an edit at its start, save, reopen.
  QKeyEvent next(QEvent::KeyPress, Qt::Key_PageDown, Qt::AltModifier);
  // Alt+PageDown turns one page each time, taking page 1 to page 3, and pageKey must report each
  // key as handled.
  ASSERT_TRUE(t.text.pageKey(&next));
  ASSERT_TRUE(t.text.pageKey(&next));
  EXPECT_EQ(t.text.model.PageNo, 3);
  // FrontText is the text ahead of the shown page, so its size is the offset of page 3 in the
  // whole text. Because every byte is ASCII, it is also the offset in the file.
  const qsizetype pageStart = t.text.model.FrontText.size();
  QTextCursor c = t.box.textCursor();
  c.setPosition(0);
  c.insertText(QStringLiteral("EDIT"));
  ASSERT_TRUE(t.text.TxtFSvTr(t.path("saved.txt")));
  QByteArray expected = bytes;
  // Only the edited page changes: the saved file must be the old bytes with EDIT inserted at that
  // offset.
  expected.insert(pageStart, "EDIT");
  EXPECT_EQ(readAll(t.path("saved.txt")), expected);
  Texts again;
  ASSERT_TRUE(again.text.TxtFOpnTr(t.path("saved.txt")));
  EXPECT_EQ(again.text.wholeText().toUtf8(), expected);

  // A whole-text position lands on the right page.
  t.text.setWholeCursor(static_cast<int>(pageStart + 2 * 20100 + 7));
  EXPECT_EQ(t.text.wholeCursor(), pageStart + 2 * 20100 + 7);
}

TEST(TextControl, JapaneseTextFromTheOldCodePage) {
  Texts t;
  const QString japanese = QStringLiteral("日本語テキスト ｶﾀｶﾅ 全角／半角\r\n二行目");
  // ToAnsi writes the text in the old code page. Opening must decode it back, and saving writes
  // UTF-8.
  write(t.path("sjis.txt"), ToAnsi(japanese));
  ASSERT_TRUE(t.text.TxtFOpnTr(t.path("sjis.txt")));
  EXPECT_EQ(t.text.wholeText(), japanese);
  ASSERT_TRUE(t.text.TxtFSvTr(t.path("utf8.txt")));
  EXPECT_EQ(readAll(t.path("utf8.txt")), japanese.toUtf8());

  // Through the code-page hexadecimal commands and back.
  MemoryView view;
  view.text = QStringLiteral("2jA1 3ja2 ");
  Workbench bench(view);
  bench.engine.mem.JMem[1] = japanese;
  // StartVB runs the program in view.text, after which memory 3 must hold the same text as memory
  // 1.
  bench.engine.StartVB();
  EXPECT_EQ(bench.engine.mem.JMem[3], japanese);
}

TEST(TextControl, BadFilesLoseNothing) {
  Texts t;
  t.text.model.setWhole(QStringLiteral("kept"));
  t.text.showPage();
  EXPECT_FALSE(t.text.TxtFOpnTr(t.path("missing.txt")));
  EXPECT_EQ(t.bench.engine.labels[Lbl2], "None File");
  EXPECT_EQ(t.text.wholeText(), "kept");

  // Six bytes, including a NUL and high bytes; each one becomes one character of the text.
  QByteArray binary("a\0b\x80\xff\x81", 6);
  write(t.path("binary.bin"), binary);
  ASSERT_TRUE(t.text.TxtFOpnTr(t.path("binary.bin")));
  EXPECT_EQ(t.text.wholeText().size(), 6);

  write(t.path("old.txt"), "old content");
  t.text.model.setWhole(QStringLiteral("new"));
  t.text.showPage();
  // The folder does not exist, so the save fails and old.txt keeps its bytes.
  EXPECT_FALSE(t.text.TxtFSvTr(t.path("no-such-folder/old.txt")));
  EXPECT_TRUE(t.bench.engine.labels[Lbl2].startsWith(QStringLiteral("None File")));
  EXPECT_EQ(readAll(t.path("old.txt")), "old content");

  // An empty text is saved only when the user says so.
  t.text.TxtBxClr();
  bool asked = false;
  // The comma expression records that the question was asked, then refuses. A later true answer
  // lets the empty text overwrite the file.
  t.text.confirmEmptySave = [&] { return asked = true, false; };
  EXPECT_FALSE(t.text.TxtFSvTr(t.path("old.txt")));
  EXPECT_TRUE(asked);
  EXPECT_EQ(readAll(t.path("old.txt")), "old content");
  t.text.confirmEmptySave = [] { return true; };
  EXPECT_TRUE(t.text.TxtFSvTr(t.path("old.txt")));
  EXPECT_EQ(readAll(t.path("old.txt")), "");
}

TEST(TextControl, MemoriesAndRecentFiles) {
  Texts t;
  t.text.model.setWhole(QStringLiteral("a\r\nb"));
  t.text.showPage();
  // MRcTxt stores the whole text in memory 2 under the name Tmp2.TXT; MShwDTxt then shows that
  // memory in the data box.
  t.text.MRcTxt(2);
  EXPECT_EQ(t.bench.engine.mem.TxtMText[2], "a\r\nb");
  EXPECT_EQ(t.bench.engine.mem.TxtMName[2], "Tmp2.TXT");
  EXPECT_EQ(t.bench.engine.labels[Lbl2], "TxtM2 = Tmp2.TXT");
  t.text.MShwDTxt(2);
  EXPECT_EQ(t.bench.data.wholeText(), "a\r\nb");
  EXPECT_TRUE(t.bench.data.shown);

  write(t.path("one.txt"), "1");
  write(t.path("two.txt"), "2");
  t.text.TxtFOpnTr(t.path("one.txt"));
  t.text.TxtFOpnTr(t.path("two.txt"));
  // Reopening one.txt adds no second entry. Each entry is the index, the path, two spaces and T,
  // and memory 0 holds the last short text opened.
  t.text.TxtFOpnTr(t.path("one.txt"));
  EXPECT_EQ(t.bench.working.files, (QStringList{"0 " + t.path("one.txt") + "  T", "1 " + t.path("two.txt") + "  T"}));
  EXPECT_EQ(t.bench.engine.mem.TxtMText[0], "1");

  ASSERT_TRUE(t.text.TxtFMOpnTr(t.path("two.txt"), 3));
  EXPECT_EQ(t.bench.engine.mem.TxtMText[3], "2");
  ASSERT_TRUE(t.text.TxtFMSvTr(t.path("m3.txt"), 3));
  EXPECT_EQ(readAll(t.path("m3.txt")), "2");
  EXPECT_FALSE(t.text.TxtFMSvTr(t.path("m1.txt"), 1));
  EXPECT_EQ(t.bench.engine.labels[Lbl2], "TxtM1 None Character");

  t.bench.data.setDataText(QStringLiteral("data"));
  t.text.TextExchange();
  EXPECT_EQ(t.text.wholeText(), "data");
  EXPECT_EQ(t.bench.data.wholeText(), "1");
}

TEST(TextControl, OuterEditorAndFileList) {
  Texts t;
  QString program;
  QStringList arguments;
  // This replaces starting a process: it records the program and its arguments, then reports
  // success.
  t.text.startProgram = [&](const QString& p, const QStringList& a) {
    program = p;
    arguments = a;
    return true;
  };
  t.bench.working.TmpDr = t.dir.path();
  // The first word is the program. The word 2# is replaced by the file the text is written to,
  // which is EdtrTemp.TXT in TmpDr while the text has no file of its own. Once the text comes from
  // a file, that file's path is passed instead.
  t.bench.working.EdtrP = QStringLiteral("myeditor --new 2#");
  t.text.model.setWhole(QStringLiteral("unsaved; text"));
  t.text.showPage();
  t.text.OuterEditor();
  EXPECT_EQ(program, "myeditor");
  EXPECT_EQ(arguments, (QStringList{"--new", t.path("EdtrTemp.TXT")}));
  EXPECT_EQ(readAll(t.path("EdtrTemp.TXT")), "unsaved; text");
  write(t.path("named.txt"), "x");
  ASSERT_TRUE(t.text.TxtFOpnTr(t.path("named.txt")));
  t.text.OuterEditor();
  EXPECT_EQ(arguments.last(), t.path("named.txt"));
  t.bench.working.EdtrP.clear();
  t.text.OuterEditor();
  EXPECT_EQ(t.bench.engine.labels[Lbl2], "None EditorPath");

  t.text.DeleteFileList();
  EXPECT_TRUE(t.bench.working.files.isEmpty());
  write(t.path("NKV.INI"), "[Main]\r\n[File]\r\nFile0=0 /a.txt  T\r\n[Comment]\r\n");
  t.bench.settingsPath = t.path("NKV.INI");
  // InitializeFileList reads the list from the [File] section; when that section is missing, it
  // reports so on Lbl2.
  t.text.InitializeFileList();
  EXPECT_EQ(t.bench.working.files, QStringList{"0 /a.txt  T"});
  write(t.path("NKV.INI"), "[Main]\r\n[Comment]\r\n");
  t.text.InitializeFileList();
  EXPECT_EQ(t.bench.engine.labels[Lbl2], "[File]   None Section");
}

TEST(TextControl, FilePathList) {
  Texts t;
  const QString folder = t.path("list/");
  // d.txt is a folder, so it matches *.txt but must not be listed.
  ASSERT_TRUE(QDir().mkpath(folder + "d.txt"));   // a folder is not listed
  write(folder + "a.txt", "1");
  // A name with spaces, a semicolon and $( ) is listed exactly as it stands.
  write(folder + "b c; $(x).txt", "2");
  write(folder + "e.dat", "3");
  t.text.model.setWhole(QStringLiteral("kept"));
  t.text.showPage();

  t.text.FilePathList(folder + "*.zzz");   // no match: nothing happens
  EXPECT_EQ(t.text.wholeText(), "kept");
  t.text.FilePathList(t.path("missing/*.txt"));
  EXPECT_EQ(t.text.wholeText(), "kept");
  EXPECT_EQ(t.bench.engine.labels[Lbl2], t.path("missing/") + " None Directory");

  t.text.FilePathList(folder + "*.txt");
  QStringList lines = t.text.wholeText().split(QStringLiteral("\r\n"));
  lines.sort();
  EXPECT_EQ(lines, (QStringList{folder + "a.txt", folder + "b c; $(x).txt"}));
  // The lines are joined with CR LF and the last one has no line end; the text takes the name
  // FilePathList.TXT.
  EXPECT_FALSE(t.text.wholeText().endsWith(QStringLiteral("\r\n")));
  EXPECT_EQ(t.text.TextFileName, "FilePathList.TXT");
  EXPECT_EQ(t.bench.engine.labels[Lbl2], folder);
}

TEST(TextControl, SavesOnAFullDiskKeepTheOldFile) {
  Texts t;
  // 64 KiB of room cannot hold 300000 characters, so each of the three saves below must fail and
  // leave the old bytes in place.
  test::SmallDisk disk(64 * 1024);
  const QString path = disk.path(QStringLiteral("kept.txt"));
  write(path, "old");
  const QString big(300000, QLatin1Char('n'));
  t.text.model.setWhole(big);
  t.text.showPage();
  EXPECT_FALSE(t.text.TxtFSvTr(path));
  t.bench.data.setDataText(big);
  EXPECT_FALSE(t.text.TxtFSvD(path));
  t.bench.engine.mem.TxtMText[1] = big;
  EXPECT_FALSE(t.text.TxtFMSvTr(path, 1));
  EXPECT_TRUE(t.bench.engine.labels[Lbl2].startsWith(QStringLiteral("None File")));
  EXPECT_EQ(readAll(path), "old");
}

// Each file keeps its own line ends through open and save, in the
// calculation box, the data box and a text memory; a text from no file is
// saved with LF.
TEST(TextControl, FilesKeepTheirLineEnds) {
  // The four files cover LF only, CR LF with a final line end, no line end at all, and UTF-8 text
  // with LF.
  const QByteArray kFiles[] = {"a\nb\n\nc", "a\r\nb\r\n\r\nc\r\n", "one line", "日本\n語\n"};
  for (const QByteArray& bytes : kFiles) {
    SCOPED_TRACE(bytes.toStdString());
    Texts t;
    write(t.path("in.txt"), bytes);
    ASSERT_TRUE(t.text.TxtFOpnTr(t.path("in.txt")));
    // Inside the control every line end is CR LF. The pattern finds any LF that follows a
    // character other than CR.
    EXPECT_FALSE(t.text.wholeText().contains(QRegularExpression(QStringLiteral("[^\\r]\\n"))));   // CR LF inside
    ASSERT_TRUE(t.text.TxtFSvTr(t.path("box.txt")));
    EXPECT_EQ(readAll(t.path("box.txt")), bytes);
    ASSERT_TRUE(t.text.TxtFOpnD(t.path("in.txt")));
    ASSERT_TRUE(t.text.TxtFSvD(t.path("data.txt")));
    EXPECT_EQ(readAll(t.path("data.txt")), bytes);
    ASSERT_TRUE(t.text.TxtFMOpnTr(t.path("in.txt"), 2));
    ASSERT_TRUE(t.text.TxtFMSvTr(t.path("memory.txt"), 2));
    EXPECT_EQ(readAll(t.path("memory.txt")), bytes);
  }
  Texts t;
  t.text.model.setWhole(QStringLiteral("typed\r\ntext\r\n"));
  t.text.showPage();
  // Typed text has no file to take line ends from, so its CR LF ends become LF when it is saved.
  ASSERT_TRUE(t.text.TxtFSvTr(t.path("new.txt")));
  EXPECT_EQ(readAll(t.path("new.txt")), "typed\ntext\n");
}
