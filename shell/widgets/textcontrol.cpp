/*
 * Connects the calculation text box to its paged text model, the data text box and the text
 * memories. It opens and saves files, moves the caret by character, row or page, swaps texts
 * between the boxes, and builds the File and Text menu entries. The box shows one page with "\n"
 * line ends while the model holds "\r\n", so steps that read the box first copy it into model.page
 * through fromBox, and steps that change the model redraw through showPage. Menu handlers run
 * through action(), and the window's callbacks (prompt, chooseFile, newText, cursorDisplay and
 * others) are skipped when unset.
 */
#include "shell/widgets/textcontrol.h"

#include "shell/widgets/menutable.h"

#include "base/codepage.h"
#include "base/numtext.h"
#include "base/readfile.h"
#include "base/safefile.h"
#include "shell/workbench/keywordhelp.h"
#include "shell/workbench/settingsfile.h"
#include "text/editoraids.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QProcess>
#include <QTextCursor>

#include <algorithm>
#include <cmath>

namespace zepta {

namespace {

// The limit counts the QString units of the decoded text and is checked only in TxtFOpnTr.
constexpr qsizetype kTxtM0Copy = 1000000;   // longer texts are not copied to TxtM0

// toBox turns "a\r\nb" into "a\nb"; fromBox turns every "\n" back into "\r\n", so a text read from
// the box always has CR LF line ends.
QString toBox(const QString& text) { return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
QString fromBox(const QString& text) { return QString(text).replace(QLatin1Char('\n'), QStringLiteral("\r\n")); }

}  // namespace

// The file dialogs for texts and for memories start in the working settings' TxFDr and DtFDr
// folders.
TextControl::TextControl(QPlainTextEdit& tfx, Workbench& bench)
    : model(bench.working), tfx_(tfx), bench_(bench) {
  textFolder_ = bench.working.TxFDr;
  memoryFolder_ = bench.working.DtFDr;
}

// The box's present contents replace the current page before fold(), so the whole text reflects
// what the box shows.
QString TextControl::wholeText() {
  model.page = fromBox(tfx_.toPlainText());
  model.fold();
  return model.WholeText;
}

// A box position counts each line end as one character, so adding the count of "\n" before the
// caret gives the position in the CR LF page; a caret after "ab\ncd" (5) becomes 6. The model's
// positions here are 1-based, hence the +1 and -1.
int TextControl::wholeCursor() const {
  const QString plain = tfx_.toPlainText();
  const int pos = tfx_.textCursor().position();
  const int inPage = pos + static_cast<int>(QStringView(plain).left(pos).count(QLatin1Char('\n')));
  return static_cast<int>(model.wholePosition(inPage + 1) - 1);
}

// pos is a 0-based caret in the whole text. On a paged text, bringIntoView takes it 1-based and
// returns the caret within the page, possibly after switching pages; the box is redrawn only when
// PageNo changed.
void TextControl::setWholeCursor(int pos) {
  model.page = fromBox(tfx_.toPlainText());
  const int pageBefore = model.PageNo;
  qsizetype caret = model.PageNo <= 0 ? pos : model.bringIntoView(qsizetype(pos) + 1);
  if (model.PageNo != pageBefore) showPage();
  // The caret counts CR LF as two; the box holds "\n" alone.
  const QString& page = model.page;
  caret = std::clamp<qsizetype>(caret, 0, page.size());
  // For caret 6 in the page "ab\r\ncd", one CR LF lies before it, giving box position 5, the end
  // of "ab\ncd".
  const int boxPos = static_cast<int>(caret - QStringView(page).left(caret).count(QStringLiteral("\r\n")));
  QTextCursor c = tfx_.textCursor();
  c.setPosition(std::clamp(boxPos, 0, static_cast<int>(tfx_.toPlainText().size())));
  tfx_.setTextCursor(c);
}

// TFXChng is saved and restored around setPlainText, so displaying a page leaves the change flag
// as it was.
void TextControl::showPage() {
  const int changed = bench_.engine.run.TFXChng;
  tfx_.setPlainText(toBox(model.page));
  bench_.engine.run.TFXChng = changed;
  if (cursorDisplay) cursorDisplay();
}

// With paging before or after, the new page is drawn whole; otherwise the text is replaced inside
// one edit block, so one undo step in the box takes back the whole replacement.
void TextControl::replaceWhole(const QString& text) {
  const int pageBefore = model.PageNo;
  model.WholeText = text;
  model.Txt32KRc(1);
  if (pageBefore > 0 || model.PageNo > 0) {
    showPage();
    return;
  }
  QTextCursor c(tfx_.document());
  c.beginEditBlock();
  c.select(QTextCursor::Document);
  c.insertText(toBox(model.page));
  c.endEditBlock();
}

// Takes only Alt with PageUp, PageDown, Home or End (Shift allowed, Ctrl not), passing 0 to 3 in
// that order to the model.
bool TextControl::pageKey(QKeyEvent* key) {
  const auto mods = key->modifiers() & (Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier);
  if (!(mods & Qt::AltModifier) || (mods & Qt::ControlModifier)) return false;
  int which;
  switch (key->key()) {
    case Qt::Key_PageUp: which = 0; break;
    case Qt::Key_PageDown: which = 1; break;
    case Qt::Key_Home: which = 2; break;
    case Qt::Key_End: which = 3; break;
    default: return false;
  }
  const bool atEnd = mods & Qt::ShiftModifier;
  model.page = fromBox(tfx_.toPlainText());
  // When the model shows another page, the caret goes to its start, or with Shift to its end. When
  // it does not, Shift leaves the caret where it is, while plain Alt still moves it to the start.
  if (model.showPage(which)) showPage();
  else if (atEnd) return true;
  QTextCursor c = tfx_.textCursor();
  c.movePosition(atEnd ? QTextCursor::End : QTextCursor::Start);
  tfx_.setTextCursor(c);
  return true;
}

// f runs only when BeginMenuAction, given !refuseWhileHalted, lets the action begin; StartBusy is
// cleared afterwards. acted is called either way, so the window refreshes even after a refusal.
void TextControl::action(const std::function<void()>& f, bool refuseWhileHalted) {
  Engine& e = bench_.engine;
  if (e.BeginMenuAction(!refuseWhileHalted)) {
    f();
    e.run.StartBusy = 0;
  }
  if (acted) acted();
}

QString TextControl::folderOf(const QString& path) const { return QFileInfo(path).absolutePath(); }

// On a refusal, Lbl2 gets the reason, *ok is false and an empty text comes back. On success, the
// file's CR LF flag is kept in crLfFiles under its path for later saves.
QString TextControl::readText(const QString& path, bool* ok) {
  QString text;
  bool crLf = false;
  const ReadRefusal refusal = ReadTextFile(path, &text, &crLf);
  *ok = refusal == ReadRefusal::None;
  if (!*ok) {
    bench_.engine.labels.set(Lbl2, TextFileRefusal(path, refusal));
    return QString();
  }
  bench_.engine.crLfFiles[path] = crLf;
  return text;
}

// The file is replaced whole or not at all: a failed save leaves the old
// file as it was and says so.
bool TextControl::writeText(const QString& path, const QString& text, const QString& source) {
  // The line ends follow the file the text came from; an empty or unknown source counts as no CR
  // LF, and the new path takes the flag only after a successful write.
  QHash<QString, bool>& crLfFiles = bench_.engine.crLfFiles;
  const bool crLf = crLfFiles.value(source, false);
  const bool ok = WriteFileSafely(path, TextFileBytes(text, crLf));
  if (ok) crLfFiles[path] = crLf;
  if (!ok) bench_.engine.labels.set(Lbl2, QStringLiteral("None File  (") + path + QStringLiteral(" is unchanged)"));
  return ok;
}

// Loads a file as the whole text and makes it the current file, its folder the text folder and the
// first recent entry of kind T. A text within kTxtM0Copy also goes to TxtM0. TFXChng is cleared
// last, after the redraw and the caret move, so the loaded text counts as unchanged.
bool TextControl::TxtFOpnTr(const QString& path) {
  Engine& e = bench_.engine;
  bool ok;
  const QString text = readText(path, &ok);
  if (!ok) return false;
  model.setWhole(text);
  TextFileName = path;
  textFolder_ = folderOf(path);
  e.labels.set(Lbl2, path);
  if (text.size() <= kTxtM0Copy) {
    e.mem.TxtMText[0] = text;
    e.mem.TxtMName[0] = path;
  }
  showPage();
  addRecentFile(path, QLatin1Char('T'));
  e.labels.set(Lbl1, QString());
  QTextCursor c = tfx_.textCursor();
  c.setPosition(0);
  tfx_.setTextCursor(c);
  e.run.TFXChng = 0;
  if (newText) newText();
  return true;
}

// An empty text is saved only when confirmEmptySave is unset or agrees. The old TextFileName is
// the line-end source, so saving under a new name keeps the opened file's line ends.
bool TextControl::TxtFSvTr(const QString& path) {
  const QString text = wholeText();
  if (text.isEmpty() && confirmEmptySave && !confirmEmptySave()) return false;
  if (!writeText(path, text, TextFileName)) return false;
  TextFileName = path;
  textFolder_ = folderOf(path);
  bench_.engine.labels.set(Lbl2, QStringLiteral("Save ") + path);
  bench_.engine.run.TFXChng = 0;
  if (cursorDisplay) cursorDisplay();
  return true;
}

// Lbl2 shows the file's size in bytes, as the file system reports it after reading.
bool TextControl::TxtFOpnD(const QString& path) {
  bool ok;
  const QString text = readText(path, &ok);
  if (!ok) return false;
  bench_.data.setDataText(text);
  bench_.data.setFileName(path);
  bench_.engine.labels.set(Lbl2, QString::number(QFileInfo(path).size()) + QStringLiteral("[B]"));
  bench_.engine.labels.set(Lbl4, path + QStringLiteral(" (DtTxtBx)"));
  return true;
}

// The data box is saved with the line ends of the file it was loaded from.
bool TextControl::TxtFSvD(const QString& path) {
  if (!writeText(path, bench_.data.wholeText(), bench_.data.DataFileName)) return false;
  bench_.engine.labels.set(Lbl2, QStringLiteral("[DtTxtBx] ") + path + QStringLiteral(" Save"));
  return true;
}

// The menus call this for memories 1 to 3; TxtM0 is filled when a text file is opened.
bool TextControl::TxtFMOpnTr(const QString& path, int n) {
  bool ok;
  const QString text = readText(path, &ok);
  if (!ok) return false;
  Engine& e = bench_.engine;
  e.mem.TxtMText[static_cast<size_t>(n)] = text;
  e.mem.TxtMName[static_cast<size_t>(n)] = path;
  memoryFolder_ = folderOf(path);
  e.labels.set(Lbl2, QString::number(QFileInfo(path).size()) + QStringLiteral("[B]"));
  e.labels.set(Lbl4, path + QStringLiteral(" (TxtM%1)").arg(n));
  return true;
}

// An empty memory is refused before any file is touched. After a save, the memory's name becomes
// the new path, so the next save suggests that folder.
bool TextControl::TxtFMSvTr(const QString& path, int n) {
  Engine& e = bench_.engine;
  if (e.mem.TxtMText[static_cast<size_t>(n)].isEmpty()) {
    e.labels.set(Lbl2, QStringLiteral("TxtM%1 None Character").arg(n));
    return false;
  }
  if (!writeText(path, e.mem.TxtMText[static_cast<size_t>(n)], e.mem.TxtMName[static_cast<size_t>(n)])) return false;
  e.mem.TxtMName[static_cast<size_t>(n)] = path;
  memoryFolder_ = folderOf(path);
  e.labels.set(Lbl2, QStringLiteral("[TxtM%1] ").arg(n) + path + QStringLiteral(" Save"));
  return true;
}

// Clears the whole text, the file name and labels 1 to 3; the memories and the data box are left
// as they are.
void TextControl::TxtBxClr() {
  model.clear();
  showPage();
  TextFileName.clear();
  for (Label l : {Lbl1, Lbl2, Lbl3}) bench_.engine.labels.set(l, QString());
  if (newText) newText();
}

// An unnamed text is recorded under the name TmpN.TXT, for example Tmp2.TXT for n = 2. The box and
// its file name stay as they are.
void TextControl::MRcTxt(int n) {
  Engine& e = bench_.engine;
  const QString name = TextFileName.isEmpty() ? QStringLiteral("Tmp%1.TXT").arg(n) : TextFileName;
  e.mem.TxtMText[static_cast<size_t>(n)] = wholeText();
  e.mem.TxtMName[static_cast<size_t>(n)] = name;
  e.labels.set(Lbl2, QStringLiteral("TxtM%1 = ").arg(n) + name);
}

// The memory becomes the whole text under the memory's name and is marked unchanged, as an opened
// file is.
void TextControl::MShwTxt(int n) {
  Engine& e = bench_.engine;
  model.setWhole(e.mem.TxtMText[static_cast<size_t>(n)]);
  TextFileName = e.mem.TxtMName[static_cast<size_t>(n)];
  showPage();
  e.run.TFXChng = 0;
  if (cursorDisplay) cursorDisplay();
  e.labels.set(Lbl2, TextFileName + QStringLiteral("  ( TxtM%1 )").arg(n));
  if (newText) newText();
}

// Unlike MShwTxt, this also makes the data box shown.
void TextControl::MShwDTxt(int n) {
  Engine& e = bench_.engine;
  bench_.data.setDataText(e.mem.TxtMText[static_cast<size_t>(n)]);
  bench_.data.setFileName(e.mem.TxtMName[static_cast<size_t>(n)]);
  bench_.data.setShown(true);
  e.labels.set(Lbl4, e.mem.TxtMName[static_cast<size_t>(n)] + QStringLiteral(" (DtTxtBx)"));
  e.labels.set(Lbl2, QStringLiteral("[TxtM%1]  DtTxtBx  Copy").arg(n));
}

// asked is a 1-based character number. Zero, negative or NaN becomes 1, a fraction is cut, and
// numbers past the end stop at the last character: on a 10-character text, 25 gives caret 9, and
// on an empty text any number gives caret 0. Lbl3 shows the number as asked.
void TextControl::characterMove(double asked) {
  if (!(asked > 0)) asked = 1;
  const QString& whole = wholeText();
  qsizetype n = whole.isEmpty() ? 1 : static_cast<qsizetype>(std::min(asked, static_cast<double>(whole.size())));
  n = std::max<qsizetype>(n, 1);
  setWholeCursor(static_cast<int>(n - 1));
  bench_.engine.labels.set(Lbl3, QStringLiteral("[ChrctrNumber]  ") + NumText(asked));
}

// RowStart's result is used as the 0-based caret in the whole text; numbers that are not positive
// become row 1.
void TextControl::rowMove(double asked) {
  if (!(asked > 0)) asked = 1;
  setWholeCursor(static_cast<int>(RowStart(wholeText(), asked)));
  bench_.engine.labels.set(Lbl3, QStringLiteral("[RowNumber]  ") + NumText(asked));
}

// Only a paged text moves. asked is rounded to the nearest page (to even on a tie) and capped at
// PageCount, so 2.6 gives page 3 and 9 gives 5 of 5. The box goes into the page before the model
// repages.
void TextControl::pageMove(double asked) {
  if (!(asked > 0) || model.PageNo < 1) return;
  model.page = fromBox(tfx_.toPlainText());
  model.PageNo = static_cast<int>(std::min<double>(std::nearbyint(asked), model.PageCount));
  model.Txt32KRc();
  showPage();
}

// CP, CJ and CG move by the number x. A three-letter word such as CJ2 or CG2 moves to the value
// kept in CrsJ[2] or CrsG[2] and names it in Lbl2. Any other word returns false and changes
// nothing.
bool TextControl::cursorWord(const QString& word, double x) {
  if (word == QLatin1String("CP")) {
    pageMove(x);
  } else if (word == QLatin1String("CJ")) {
    characterMove(x);
  } else if (word == QLatin1String("CG")) {
    rowMove(x);
  } else if (word.size() == 3 && (word.startsWith(QLatin1String("CJ")) || word.startsWith(QLatin1String("CG"))) &&
             word[2].isDigit()) {
    const int d = word[2].digitValue();
    const bool rows = word[1] == QLatin1Char('G');
    const int v = (rows ? bench_.working.CrsG : bench_.working.CrsJ)[static_cast<size_t>(d)];
    const QString label = rows ? QStringLiteral("RowNumber  %1 ( M%2 )") : QStringLiteral("ChrctrNumber  %1 ( M%2 )");
    bench_.engine.labels.set(Lbl2, label.arg(v).arg(d));
    if (rows) {
      rowMove(v);
    } else {
      const qsizetype len = wholeText().size();
      // The stored character number is clamped to 1 through the text's length and made 0-based; a
      // stored 0 gives caret 0.
      setWholeCursor(static_cast<int>(std::clamp<qsizetype>(v, 1, std::max<qsizetype>(len, 1)) - 1));
    }
  } else {
    return false;
  }
  return true;
}

void TextControl::FilePathList(const QString& pattern) {
  const qsizetype slash = pattern.lastIndexOf(QLatin1Char('/'));
  QString folder = slash >= 0 ? pattern.left(slash + 1) : textFolder_;
  if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  const QString names = pattern.mid(slash + 1);
  Engine& e = bench_.engine;
  const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
  if (!dir.exists()) {
    e.labels.set(Lbl2, folder + QStringLiteral(" None Directory"));
    return;
  }
  // Hidden and system files are listed too, in the directory's own order. When nothing matches,
  // the box and its name stay as they were and no message is shown.
  const QStringList found = dir.entryList({names}, QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
  if (found.isEmpty()) return;
  QStringList paths;
  for (const QString& name : found) paths << folder + name;
  model.WholeText = paths.join(QStringLiteral("\r\n"));
  TextFileName = QStringLiteral("FilePathList.TXT");
  model.Txt32KRc(1);
  showPage();
  e.labels.set(Lbl2, folder);
}

namespace {

// The number typed into a memory prompt: rounded, at most 3.
int typedMemory(double InputDX) { return static_cast<int>(std::min(3.0, std::nearbyint(InputDX))); }

}  // namespace

// The prompt opens preset to "0". Each Enter shows memory n, the typed value rounded and capped at
// 3 (InputDX is already non-negative), so 2.4 gives 2 and 7 gives 3. The data box is filled
// directly, and the text box through action() with the halt refusal.
void TextControl::openMemoryDisplay(bool dataBox) {
  if (!prompt) return;
  const QString instruction = dataBox ? QStringLiteral("DtTxBx  <--  TxtM  0 ~ 3 , EnterKey ( OFF -->  EscKey )")
                                      : QStringLiteral("TxtBx  <--  TxtM  0 ~ 3 , EnterKey ( OFF -->  EscKey )");
  PromptMode mode;
  mode.name = dataBox ? QStringLiteral("MDTxtShw") : QStringLiteral("MTxtShw");
  mode.widthTwips = 750;
  mode.instruction = mode.hint = instruction;
  mode.enter = [this, dataBox](const QString&, double InputDX) {
    const int n = typedMemory(InputDX);
    if (dataBox) {
      MShwDTxt(n);
      return;
    }
    // The box keeps the focus, so that another memory can be shown.
    action([this, n] { MShwTxt(n); }, true);
  };
  prompt(std::move(mode), QStringLiteral("0"));
}

// The width in twips is the box's pixel width times 15 halved, so the prompt is half as wide as
// the text box. The preset joins the text folder (or the home folder) with "*", listing every file
// there.
void TextControl::openFilePathList() {
  if (!prompt) return;
  PromptMode mode;
  mode.name = QStringLiteral("FPthLst");
  mode.widthTwips = tfx_.width() * 15 / 2;
  mode.instruction = mode.hint = QStringLiteral("FilePath  EnterKey");
  mode.enter = [this](const QString& text, double) { action([this, text] { FilePathList(text); }, true); };
  const QString folder = textFolder_.isEmpty() ? QDir::homePath() : textFolder_;
  prompt(std::move(mode), QDir(folder).filePath(QStringLiteral("*")));
}

// TxtM0's text and name are copied to memory n; an empty TxtM0 is refused and memory n is left as
// it was.
void TextControl::TxtM0Cpy(int n) {
  Engine& e = bench_.engine;
  if (e.mem.TxtMText[0].isEmpty()) {
    e.labels.set(Lbl2, QStringLiteral("TxtM0  None Data"));
    return;
  }
  e.mem.TxtMText[static_cast<size_t>(n)] = e.mem.TxtMText[0];
  e.mem.TxtMName[static_cast<size_t>(n)] = e.mem.TxtMName[0];
  e.labels.set(Lbl2, QStringLiteral("TxtM%1 = TxtM0").arg(n));
}

void TextControl::ClpbCpyM(int n) {
  bench_.engine.view().setClipboardText(bench_.engine.mem.TxtMText[static_cast<size_t>(n)]);
  bench_.engine.labels.set(Lbl2, QStringLiteral("[TxtM%1]    Clipboard Copy").arg(n));
}

// With add, the clipboard is appended and the memory's name is kept; otherwise the clipboard
// replaces the text and the name becomes ClpbrdCpy.TXT.
void TextControl::MCpyClpb(int n, bool add) {
  Engine& e = bench_.engine;
  const QString clip = e.view().clipboardText();
  if (add) {
    e.mem.TxtMText[static_cast<size_t>(n)] += clip;
    e.labels.set(Lbl2, QStringLiteral("[Clipboard]  TxtM%1 Add").arg(n));
  } else {
    e.mem.TxtMText[static_cast<size_t>(n)] = clip;
    e.mem.TxtMName[static_cast<size_t>(n)] = QStringLiteral("ClpbrdCpy.TXT");
    e.labels.set(Lbl2, QStringLiteral("[Clipboard]  TxtM%1 Copy").arg(n));
  }
}

// Swaps the whole texts and file names of the two boxes. All four values are read before either
// box is set, since each setter overwrites what the other side still needs. exchangeCarets gets
// the 1-based caret from before the swap, and the new text counts as unchanged.
void TextControl::TextExchange() {
  DataTextBox& data = bench_.data;
  exchangeCarets.moveOn(wholeCursor() + 1);
  const QString calc = wholeText();
  const QString dataText = data.wholeText();
  const QString dataName = data.DataFileName;
  data.setDataText(calc);
  data.setFileName(TextFileName);
  model.setWhole(dataText);
  TextFileName = dataName;
  showPage();
  bench_.engine.labels.set(Lbl2, TextFileName);
  bench_.engine.labels.set(Lbl4, data.DataFileName);
  bench_.engine.run.TFXChng = 0;
  if (cursorDisplay) cursorDisplay();
  if (newText) newText();
}

// An empty EdtrP setting, or one SplitProgramPath rejects, stops here with a message. A text
// without an existing file is first written to EdtrTemp.TXT in TmpDr; with no source, the CR LF
// flag counts as false. When set, startProgram takes the place of QProcess::startDetached.
void TextControl::OuterEditor() {
  Engine& e = bench_.engine;
  const std::optional<ExternalProgram> editor = SplitProgramPath(bench_.working.EdtrP);
  if (!editor) {
    e.labels.set(Lbl2, QStringLiteral("None EditorPath"));
    return;
  }
  QString file = TextFileName;
  if (file.isEmpty() || !QFileInfo(file).isFile()) {
    file = QDir(bench_.working.TmpDr).filePath(QStringLiteral("EdtrTemp.TXT"));
    if (!writeText(file, wholeText(), QString())) return;
  }
  // Started directly with the file as one argument: no shell reads the name.
  const QStringList arguments = QStringList(editor->arguments) << file;
  const bool started = startProgram ? startProgram(editor->program, arguments)
                                    : QProcess::startDetached(editor->program, arguments);
  if (!started) e.labels.set(Lbl2, QStringLiteral("None File"));
}

// Reads the recent-file list from the [File] section of the settings file. A missing or empty
// file, or text without that section, leaves the list as it was. The whole settings text is
// parsed, but only its files are taken; a section problem in Lbl2 overwrites the empty-list
// message.
void TextControl::InitializeFileList() {
  Engine& e = bench_.engine;
  const std::optional<QByteArray> bytes = ReadSettingsFile(bench_.settingsPath);
  if (!bytes || bytes->isEmpty()) {
    e.labels.set(Lbl2, QStringLiteral("[File]   None Section"));
    return;
  }
  const QString text = DecodeTextFile(*bytes);
  if (!text.contains(QStringLiteral("[File]"), Qt::CaseInsensitive)) {
    e.labels.set(Lbl2, QStringLiteral("[File]   None Section"));
    return;
  }
  Settings read;
  const SettingsProblems problems = ReadSettings(text, read);
  bench_.working.files = read.files;
  if (read.files.isEmpty()) e.labels.set(Lbl2, QStringLiteral("[File] Section None Data"));
  if (!problems.fileSection.isEmpty()) e.labels.set(Lbl2, problems.fileSection);
  if (recentFilesChanged) recentFilesChanged();
}

void TextControl::DeleteFileList() {
  bench_.working.files.clear();
  if (recentFilesChanged) recentFilesChanged();
}

// Each entry reads "i path  k": index, space, path, two spaces, kind letter, as "0 /a.txt  T".
// With at most ten entries, the index is one digit, so the path runs from character 2 to three
// before the end. Entries shorter than 5 characters are dropped, and the same path and kind moves
// to the front instead of repeating.
void TextControl::addRecentFile(const QString& path, QChar kind) {
  QStringList& files = bench_.working.files;
  QStringList paths;
  QList<QChar> kinds;
  for (const QString& caption : files) {
    if (caption.size() < 5) continue;
    paths << caption.mid(2, caption.size() - 5);
    kinds << caption.back();
  }
  for (int i = 0; i < paths.size(); ++i) {
    if (paths[i] == path && kinds[i] == kind) {
      paths.removeAt(i);
      kinds.removeAt(i);
      break;
    }
  }
  paths.prepend(path);
  kinds.prepend(kind);
  files.clear();
  for (int i = 0; i < paths.size() && i < 10; ++i)
    files << QStringLiteral("%1 %2  %3").arg(i).arg(paths[i]).arg(kinds[i]);
  if (recentFilesChanged) recentFilesChanged();
}

// A menu entry of the text box; some are refused while a program is halted.
struct TextControl::Row {
  MenuRow entry;
  bool refusedWhileHalted = false;
};

// Each row goes before the action before (null appends) with a runner that calls action() with or
// without the halt refusal.
void TextControl::addRows(QMenu* menu, std::initializer_list<Row> rows, QAction* before) {
  const MenuRunner plain = [this](const std::function<void()>& f) { action(f); };
  const MenuRunner refusing = [this](const std::function<void()>& f) { action(f, true); };
  for (const Row& r : rows) AddMenuRow(menu, r.entry, r.refusedWhileHalted ? refusing : plain, before);
}

// Without chooseFile, every ask yields an empty path, which each caller takes as cancel.
QString TextControl::askFile(bool save, const QString& folder, const QString& name) {
  return chooseFile ? chooseFile(save, folder, name) : QString();
}

// The dialog starts in the current file's folder with its name, or in the text folder with no
// name.
void TextControl::saveTextAs() {
  const QString path = askFile(true, TextFileName.isEmpty() ? textFolder_ : folderOf(TextFileName),
                               QFileInfo(TextFileName).fileName());
  if (!path.isEmpty()) TxtFSvTr(path);
}

void TextControl::addMenus(QMenu* file, QMenu* text) {
  addFileEntries(file);
  addTextEntries(text);
}

// The text box's entries at the head of the File menu. A caption that names
// its own keys ends in a tab, which keeps the menu from adding the
// shortcut's text a second time.
void TextControl::addFileEntries(QMenu* file) {
  // Both tables go before the menu's first action, so the entries head the File menu in table
  // order; on an empty menu value(0) is null and the entries are appended.
  QAction* first = file->actions().value(0);
  addRows(file, {
      {{"TextFile Display [TxFDr]  (&O)", "TxtFlOpn", QKeySequence(Qt::Key_F5), [this] {
          const QString path = askFile(false, textFolder_, QString());
          if (!path.isEmpty()) TxtFOpnTr(path);
        }}, true},
      {{"Text Save (Name) (&A)", "TxtFlSvNm", {}, [this] { saveTextAs(); }}},
      {{"Text Save (Ovrwrt) (&S)", "TxtFlSvOw", {}, [this] {
          // Without a current file name, the overwrite is refused with a message in Lbl2.
          if (TextFileName.isEmpty()) return bench_.engine.labels.set(Lbl2, QStringLiteral("None FileName"));
          TxtFSvTr(TextFileName);
        }}},
  }, first);
  addMemoryFileMenus(file, first);
  addRows(file, {
      {{"TextBox Clear (&C)", "TxtBxClr", {}, [this] { TxtBxClr(); }}, true},
      {{"FilePath List TxtBx Display        (&D)  Shift+Ctr+L\t", "FlPthLst",
        QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_L), [this] { openFilePathList(); }}},
      {{"InitializeFile FileList (&I)", "FlLstINI", {}, [this] { InitializeFileList(); }}},
      {{"FileList Delete (&Z)", "FlLstDlt", {}, [this] { DeleteFileList(); }}},
      {kMenuSeparator},
  }, first);
}

// Text memories recorded from files and saved to files, one entry each.
void TextControl::addMemoryFileMenus(QMenu* menu, QAction* before) {
  // MemoryRecord gets TxtM1 to TxtM3 only, while TextMemory Save gets TxtM0 to TxtM3; TxtM0 is
  // filled when a text file is opened.
  auto* memoryRecord = new QMenu(QStringLiteral("TextFile MemoryRecord"), menu);
  auto* memorySave = new QMenu(QStringLiteral("TextMemory Save"), menu);
  menu->insertMenu(before, memoryRecord);
  menu->insertMenu(before, memorySave);
  for (int n = 0; n <= 3; ++n) {
    if (n > 0) {
      addRows(memoryRecord, {{{QStringLiteral("TxtM%1").arg(n), QString(), {}, [this, n] {
                               const QString path = askFile(false, memoryFolder_, QString());
                               if (!path.isEmpty()) TxtFMOpnTr(path, n);
                             }}}});
    }
    addRows(memorySave, {{{QStringLiteral("TxtM%1").arg(n), QString(), {}, [this, n] {
                           const QString& name = bench_.engine.mem.TxtMName[static_cast<size_t>(n)];
                           // A memory named with a "/" suggests its own folder and file name;
                           // other memories start in PrgDr, and an unnamed one suggests TxtMn.TXT.
                           const QString folder = name.contains(QLatin1Char('/')) ? folderOf(name) : bench_.working.PrgDr;
                           const QString path = askFile(true, folder,
                               name.isEmpty() ? QStringLiteral("TxtM%1.TXT").arg(n) : QFileInfo(name).fileName());
                           if (!path.isEmpty()) TxtFMSvTr(path, n);
                         }}}});
  }
}

// The Record and Copy submenus are added where they stand and filled in the loop that follows, so
// their places are fixed before their rows exist.
void TextControl::addTextEntries(QMenu* text) {
  addRows(text, {
      {{"TextFile Display [PrgDr]  (&O)", "PrgFlOpn", QKeySequence(Qt::Key_F7), [this] {
          const QString path = askFile(false, bench_.working.PrgDr, QString());
          if (!path.isEmpty()) TxtFOpnTr(path);
        }}, true},
      {{"Text S (&S)", "TxtFlSv", QKeySequence(Qt::Key_F6), [this] { saveTextAs(); }}},
      {kMenuSeparator},
  });
  QMenu* record = text->addMenu(QStringLiteral("Memory Text( TxBx ) Record"));
  addRows(text, {
      {{"TextBox Memory Display", "MTxtShw", QKeySequence(Qt::CTRL | Qt::Key_T), [this] { openMemoryDisplay(false); }}},
      {{"DtTxBx Memory Display", "MDTxtShw", {}, [this] { openMemoryDisplay(true); }}},
  });
  QMenu* copy0 = text->addMenu(QStringLiteral("TxtM0  Copy"));
  for (int n = 1; n <= 3; ++n) {
    addRows(record, {{{QStringLiteral("TxtM%1").arg(n), QString(), {}, [this, n] { MRcTxt(n); }}}});
    addRows(copy0, {{{QStringLiteral("TxtM%1 Copy").arg(n), QString(), {}, [this, n] { TxtM0Cpy(n); }}}});
  }
  addRows(text, {
      {kMenuSeparator},
      {{"ClipBoard   TxBx AllPage   Record (&P)", "ClpbTxBx", {}, [this] {
          bench_.engine.view().setClipboardText(wholeText());
          bench_.engine.labels.set(Lbl2, QStringLiteral("TxBx   Clipboard Copy"));
        }}},
      {{"TextBox   ClipBoard Data   Record (&B)", "TxBxClpb", {}, [this] {
          // The clipboard becomes the whole text under the name Clpbrd.TXT and is repaged before
          // it is shown.
          model.WholeText = bench_.engine.view().clipboardText();
          TextFileName = QStringLiteral("Clpbrd.TXT");
          model.Txt32KRc(1);
          showPage();
          bench_.engine.labels.set(Lbl2, QStringLiteral("Clipboard    TxBx Copy"));
        }}, true},
      {{"Text Change ( DtTxBx , TxtBx ) (&X)    Alt+X\t", "TxtChng", QKeySequence(Qt::ALT | Qt::Key_X),
        [this] { TextExchange(); }}, true},
      {{"Edit ( Text Editor ) (&E)", "OuterEdtr", {}, [this] { OuterEditor(); }}, true},
      {{"DtTxBx Clear (&Z)   DtTxBx  Shift+Ctrl+Click", "DtTxBxClr", {}, [this] {
          bench_.data.setDataText(QString());
          bench_.data.setFileName(QString());
          // Lbl2 reports the clear only while the data box is hidden.
          if (!bench_.data.shown) bench_.engine.labels.set(Lbl2, QStringLiteral("DtTxtBx Clear"));
        }}},
  });
}

}  // namespace zepta
