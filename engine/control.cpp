// Control words ("%"), settings changed by a program ("#"), and the date and
// time ("$").

#include "base/codepage.h"
#include "base/convert.h"
#include "base/fault.h"
#include "base/numtext.h"
#include "base/readfile.h"
#include "base/safefile.h"
#include "engine/engine.h"
#include "native/nkv_abi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cmath>

namespace zepta {

namespace {

const QString kNotSupported = QStringLiteral("  Not supported on this system");

// A file reference as the user wrote it: blanks and quotes removed at both
// ends, then a window code "d#" and a trailing "*".
QString cleanName(QString name, int* windowCode = nullptr) {
  auto trim = [&name] {
    while (!name.isEmpty() && (name[0] == QLatin1Char(' ') || name[0] == QLatin1Char('"') || name[0] == QLatin1Char('\'')))
      name.remove(0, 1);
    while (!name.isEmpty() && (name.back() == QLatin1Char(' ') || name.back() == QLatin1Char('"') || name.back() == QLatin1Char('\'')))
      name.chop(1);
  };
  trim();
  int code = -10;
  if (name.size() >= 2 && name.back() == QLatin1Char('#')) {
    const QChar d = name[name.size() - 2];
    code = d >= QLatin1Char('0') && d <= QLatin1Char('5') ? d.digitValue() : 0;
    name.chop(2);
  }
  if (name.endsWith(QLatin1Char('*'))) name.chop(1);
  trim();
  if (windowCode) *windowCode = code;
  return name;
}

}  // namespace

// ---------------------------------------------------------------------------
// "%"

void Engine::CntrlTr() {
  if (!ChrTr2(1, false, u' ', u',', LineRule::EndsToken, EndRule::Required)) return;
  // The terminator is read again by the main loop.
  run.PgPt -= 1;
  CntrlWord(TokenText);
}

void Engine::CntrlWord(const QString& word) {
  if (run.StopCode == kFaultCancel) run.StopCode = 0;
  run.EscStpSw = 0;
  const ControlWord* row = words.find(word);
  if (!row || !row->handler) return Fail("CntrlTr", QStringLiteral("%_"));
  row->handler(word);
}

namespace {

// The digit a word ends with ("DM2" -> 2).
size_t lastDigit(const QString& word) { return static_cast<size_t>(word.back().digitValue()); }

void setStatus(Engine& e, const QString& text) { e.labels.set(Lbl2, text); }

// "A" n, "AN" k: starts entry n of the application list.
void startApplication(Engine& e, const QString& word) {
  double n;
  if (word.startsWith(QLatin1String("AN")) && word.size() > 2 && word[2].isDigit()) {
    const double cell = word.mid(2).toDouble();
    if (!(cell >= 0 && cell <= Memories::kNLast)) return e.Fail("CntrlTr", QStringLiteral("%"), ErrKind::NEr);
    n = std::nearbyint(e.mem.NMem[static_cast<size_t>(std::nearbyint(cell))]);
  } else if (word.size() > 1 && word[1].isDigit()) {
    n = word.mid(1).toDouble();
  } else {
    return e.Fail("CntrlTr", QStringLiteral("%A_"));
  }
  if (!(n >= 0 && n <= 1000)) return e.Fail("CntrlTr", QStringLiteral("%"), ErrKind::AEr);
  const QString entry = e.settings().ExctF[static_cast<size_t>(std::nearbyint(n))];
  setStatus(e, entry);
  e.APLVTr(entry);
}

void clearJMemory(Engine& e, const QString&) {
  e.mem.JMem.clear();
  setStatus(e, QStringLiteral("J Memory  Clear"));
}

void clipboardToData(Engine& e, const QString&) {
  e.data().setDataText(e.view().clipboardText());
  e.data().setFileName(QStringLiteral("Clpbrd.TXT"));
  setStatus(e, QStringLiteral("[Clipboard]      DtTxtBx Copy"));
}

void clipboardAddedToData(Engine& e, const QString&) {
  e.data().setDataText(e.data().wholeText() + e.view().clipboardText());
  setStatus(e, QStringLiteral("[Clipboard]     DtTxtBx Add"));
}

void dataToClipboard(Engine& e, const QString&) {
  e.view().setClipboardText(e.data().wholeText());
  setStatus(e, QStringLiteral("[DtTxtBx]     Copy to Clipboard"));
}

// "DM0".."DM3"
void textMemoryToData(Engine& e, const QString& word) {
  const size_t k = lastDigit(word);
  e.data().setDataText(e.mem.TxtMText[k]);
  e.data().setFileName(e.mem.TxtMName[k]);
  e.data().setShown(true);
  e.labels.set(Lbl4, e.mem.TxtMName[k] + QStringLiteral(" (DtTxtBx)"));
  setStatus(e, QStringLiteral("[TxtM%1]  DtTxtBx  Copy").arg(k));
}

// "M1D".."M3D" and "M1C".."M3C" copy the data text or the clipboard into a
// text memory; the lower-case "m" forms append.
void toTextMemory(Engine& e, const QString& word) {
  const size_t n = static_cast<size_t>(word[1].digitValue());
  const bool add = word[0] == QLatin1Char('m');
  const bool fromData = word[2] == QLatin1Char('D');
  const QString text = fromData ? e.data().wholeText() : e.view().clipboardText();
  if (add) {
    e.mem.TxtMText[n] += text;
    return setStatus(e, fromData ? QStringLiteral("[DtTxtBx]  TxtM%1  Add").arg(n)
                                 : QStringLiteral("[Clipboard]  TxtM%1 Add").arg(n));
  }
  e.mem.TxtMText[n] = text;
  e.mem.TxtMName[n] = fromData ? QStringLiteral("DtTxtBxCpy.TXT") : QStringLiteral("ClpbrdCpy.TXT");
  setStatus(e, fromData ? QStringLiteral("[DtTxtBx]  TxtM%1  Copy").arg(n) : QStringLiteral("[Clipboard]  TxtM%1 Copy").arg(n));
}

// "CM0".."CM3"
void textMemoryToClipboard(Engine& e, const QString& word) {
  const size_t k = lastDigit(word);
  e.view().setClipboardText(e.mem.TxtMText[k]);
  setStatus(e, QStringLiteral("[TxtM%1]    Clipboard Copy").arg(k));
}

// "TM1C".."TM3C"
void clearTextMemory(Engine& e, const QString& word) {
  const size_t n = static_cast<size_t>(word[2].digitValue());
  e.mem.TxtMText[n].clear();
  e.mem.TxtMName[n].clear();
  setStatus(e, QStringLiteral("TxtM%1 Clear").arg(n));
}

void clearTextMemories(Engine& e, const QString&) {
  for (size_t n = 0; n < e.mem.TxtMText.size(); ++n) {
    e.mem.TxtMText[n].clear();
    e.mem.TxtMName[n].clear();
  }
  setStatus(e, QStringLiteral("TextMemory (TxtM0 ~ 3)  Clear"));
}

void collectedDataToData(Engine& e, const QString&) { e.data().setDataText(e.run.NkvDt); }
void hideDataBox(Engine& e, const QString&) { e.data().setShown(false); }
void showDataBox(Engine& e, const QString&) { e.data().setShown(true); }
void clearDataBox(Engine& e, const QString&) { e.data().setDataText(QString()); }
void clearPictureBox(Engine& e, const QString&) { e.picture().clear(); }
void clearM(Engine& e, const QString&) { e.ClearM(); }
void clearN(Engine& e, const QString&) { e.ClearN(); }

// The native engine's X memory goes with the host's.
void clearX(Engine& e, const QString&) {
  std::fill(e.native.EXMem.begin(), e.native.EXMem.end(), 0);
  e.ClearX();
}

void clearAllMemories(Engine& e, const QString&) {
  std::fill(e.native.EXMem.begin(), e.native.EXMem.end(), 0);
  e.MmryINI();
}

// Ending the desktop session is not done on this system.
void endSession(Engine& e, const QString& word) { e.NotSupported(word); }

using WordHandler = void (*)(Engine&, const QString&);

struct EngineWord {
  const char* text;
  WordMatch match;
  WordHandler handler;
};

// The words of the engine itself; the other subsystems register theirs
// when the shell wires the workbench.
constexpr EngineWord kEngineWords[] = {
    {"A", WordMatch::Prefix, startApplication},
    {"JC", WordMatch::Exact, clearJMemory},
    {"J", WordMatch::Prefix, [](Engine& e, const QString& word) { e.CntrlJ(word); }},
    {"DCb", WordMatch::Exact, clipboardToData},
    {"dCb", WordMatch::Exact, clipboardAddedToData},
    {"CbD", WordMatch::Exact, dataToClipboard},
    {"DM0", WordMatch::Exact, textMemoryToData},
    {"DM1", WordMatch::Exact, textMemoryToData},
    {"DM2", WordMatch::Exact, textMemoryToData},
    {"DM3", WordMatch::Exact, textMemoryToData},
    {"M1D", WordMatch::Exact, toTextMemory},
    {"M2D", WordMatch::Exact, toTextMemory},
    {"M3D", WordMatch::Exact, toTextMemory},
    {"m1D", WordMatch::Exact, toTextMemory},
    {"m2D", WordMatch::Exact, toTextMemory},
    {"m3D", WordMatch::Exact, toTextMemory},
    {"M1C", WordMatch::Exact, toTextMemory},
    {"M2C", WordMatch::Exact, toTextMemory},
    {"M3C", WordMatch::Exact, toTextMemory},
    {"m1C", WordMatch::Exact, toTextMemory},
    {"m2C", WordMatch::Exact, toTextMemory},
    {"m3C", WordMatch::Exact, toTextMemory},
    {"CM0", WordMatch::Exact, textMemoryToClipboard},
    {"CM1", WordMatch::Exact, textMemoryToClipboard},
    {"CM2", WordMatch::Exact, textMemoryToClipboard},
    {"CM3", WordMatch::Exact, textMemoryToClipboard},
    {"TM1C", WordMatch::Exact, clearTextMemory},
    {"TM2C", WordMatch::Exact, clearTextMemory},
    {"TM3C", WordMatch::Exact, clearTextMemory},
    {"TMC", WordMatch::Exact, clearTextMemories},
    {"DD", WordMatch::Exact, collectedDataToData},
    {"D0", WordMatch::Exact, hideDataBox},
    {"D1", WordMatch::Exact, showDataBox},
    {"DC", WordMatch::Exact, clearDataBox},
    {"PC", WordMatch::Exact, clearPictureBox},
    {"MC", WordMatch::Exact, clearM},
    {"NC", WordMatch::Exact, clearN},
    {"XC", WordMatch::Exact, clearX},
    {"MNXJC", WordMatch::Exact, clearAllMemories},
    {"WLO", WordMatch::Exact, endSession},
    {"WSD", WordMatch::Exact, endSession},
    {"WRB", WordMatch::Exact, endSession},
    {"WPO", WordMatch::Exact, endSession},
    {"WPE", WordMatch::Exact, endSession},
};

}  // namespace

void Engine::registerEngineWords() {
  registerNumericSettings();
  registerTextSettings();
  for (const EngineWord& w : kEngineWords)
    words.add(ControlWord{QString::fromLatin1(w.text), w.match, [this, h = w.handler](const QString& word) { h(*this, word); }});
}

void Engine::NotSupported(const QString& word) {
  regs.X() = 0;
  regs.EngStat[nkv::kStatEntryMode] = nkv::kModeNewX;
  labels.set(Lbl2, word + kNotSupported);
}

void Engine::APLVTr(const QString& entry) {
  int code = -10;
  const QString command = cleanName(entry, &code);
  QStringList arguments = QProcess::splitCommand(command);
  if (arguments.isEmpty()) return;
  // Started directly, never through a shell: no text of a memory or of the
  // list can become a command of its own.
  const QString program = arguments.takeFirst();
  if (!QProcess::startDetached(program, arguments)) labels.set(Lbl2, QStringLiteral("None File  ") + program);
}

// ---------------------------------------------------------------------------
// File and folder words: "J" + two letters + a string memory number.

namespace {

// What a file word works on: the file or folder named by its string memory,
// the source of a copy or rename (named by the string memory that NMem[0]
// points at) and the type suffix of "JFS" and "JFL".
struct FileWordNames {
  QString name, source, suffix;
};

// A missing file or an unusable folder does not stop the run: X = 0 tells
// the program.
void noFile(Engine& e, bool folder) {
  e.regs.X() = 0;
  e.regs.EngStat[nkv::kStatEntryMode] = nkv::kModeNewX;
  e.labels.set(Lbl2, folder ? QStringLiteral("None Directory") : QStringLiteral("None File"));
}

void failFileWord(Engine& e, const QString& text, ErrKind kind = ErrKind::ErMsg) {
  e.regs.X() = 0;
  e.Fail("CntrlJ", text, kind);
}

// A file word a subsystem added; false when there is none for the head and suffix.
bool subsystemFileWord(Engine& e, const QString& head, const QString& suffix, const QString& name) {
  const FileWords::Handler* run = e.fileWords.find(head, suffix);
  if (!run) return false;
  if (const QString failure = (*run)(name); !failure.isEmpty()) {
    e.regs.X() = 0;
    e.regs.EngStat[nkv::kStatEntryMode] = nkv::kModeNewX;
    e.labels.set(Lbl2, failure);
  }
  return true;
}

// "JFB": Y = 1, X = the file's length in bytes.
void fileLength(Engine& e, const FileWordNames& f) {
  const QFileInfo info(f.name);
  if (!info.isFile()) return noFile(e, false);
  e.regs.Y() = 1;
  e.regs.X() = static_cast<double>(info.size());
  e.labels.set(Lbl4, QString::number(info.size()) + QStringLiteral("[B]"));
}

// "J**": shows the file's length and name.
void fileShow(Engine& e, const FileWordNames& f) {
  const QFileInfo info(f.name);
  if (!info.isFile()) return noFile(e, false);
  e.labels.set(Lbl2, QString::number(info.size()) + QStringLiteral("[B]  ") + f.name);
  e.labels.set(Lbl4, f.name);
}

// "J*S": shows the file, then plays it as media.
void fileShowPlay(Engine& e, const FileWordNames& f) {
  fileShow(e, f);
  if (e.regs.X() != 0) subsystemFileWord(e, QStringLiteral("J*S"), QString(), f.name);
}

// "JFC": copied beside the target first, so that a failed copy leaves the
// target as it was.
void fileCopy(Engine& e, const FileWordNames& f) {
  const QString temporary = f.name + QStringLiteral(".zepta-copy");
  QFile::remove(temporary);
  if (!QFileInfo(f.source).isFile() || !QFile::copy(f.source, temporary)) return noFile(e, false);
  QFile::remove(f.name);
  if (!QFile::rename(temporary, f.name)) {
    QFile::remove(temporary);
    return noFile(e, false);
  }
  e.labels.set(Lbl2, f.source + QStringLiteral("     ") + f.name + QStringLiteral(" Copy  (OverWrite)"));
}

// "JFN": never over an existing file.
void fileRename(Engine& e, const FileWordNames& f) {
  if (!QFileInfo(f.source).isFile() || QFileInfo::exists(f.name) || !QFile::rename(f.source, f.name)) return noFile(e, false);
  e.labels.set(Lbl2, QStringLiteral("FileName ") + f.name + QStringLiteral("   Convert"));
}

// "JFD"
void fileDelete(Engine& e, const FileWordNames& f) {
  if (!QFileInfo(f.name).isFile() || !QFile::remove(f.name)) return noFile(e, false);
  e.labels.set(Lbl2, f.name + QStringLiteral(" Delete"));
}

// "JDN": never over an existing folder or file.
void folderRename(Engine& e, const FileWordNames& f) {
  if (!QFileInfo(f.source).isDir() || QFileInfo::exists(f.name) || !QDir().rename(f.source, f.name)) return noFile(e, true);
  e.labels.set(Lbl2, QStringLiteral("DirectoryName  ") + f.name + QStringLiteral("   Convert"));
}

// "JRD": only an empty folder is removed, so nothing the user did not name goes with it.
void folderRemove(Engine& e, const FileWordNames& f) {
  if (!QFileInfo(f.name).isDir() || !QDir().rmdir(f.name)) return noFile(e, true);
  e.labels.set(Lbl2, f.name + QStringLiteral(" Delete"));
}

// "JMD"
void folderMake(Engine& e, const FileWordNames& f) {
  if (!QDir().mkdir(f.name)) return noFile(e, true);
  e.labels.set(Lbl2, f.name + QStringLiteral(" Make"));
}

// The text memory a "T" suffix names ("T0".."T3"), from the lowest digit
// allowed; -1 for another suffix.
int textMemorySuffix(const QString& suffix, int lowest) {
  if (suffix.size() != 2 || suffix[0] != QLatin1Char('T')) return -1;
  const int k = suffix[1].digitValue();
  return k >= lowest && k <= 3 ? k : -1;
}

// "JFS" n "DT" / "T0".."T3": saves the data text or a text memory.
// An empty text is refused as the menu refuses it: the file stays as it was.
void fileSave(Engine& e, const FileWordNames& f) {
  QString text, source, empty;
  if (f.suffix == QLatin1String("DT")) {
    text = e.data().wholeText();
    source = e.data().fileName();
    empty = QStringLiteral("DtTxtBx None Character");
  } else if (const int k = textMemorySuffix(f.suffix, 0); k >= 0) {
    text = e.mem.TxtMText[static_cast<size_t>(k)];
    source = e.mem.TxtMName[static_cast<size_t>(k)];
    empty = QStringLiteral("TxtM%1 None Character").arg(k);
  } else if (subsystemFileWord(e, QStringLiteral("JFS"), f.suffix, f.name)) {
    return;
  } else {
    return failFileWord(e, QStringLiteral("%JFS_"));
  }
  if (text.isEmpty()) {
    noFile(e, false);
    return e.labels.set(Lbl2, empty);
  }
  const bool crLf = e.crLfFiles.value(source, false);
  if (f.name.isEmpty() || !WriteFileSafely(f.name, TextFileBytes(text, crLf))) return noFile(e, false);
  e.crLfFiles[f.name] = crLf;
  e.labels.set(Lbl2, f.name + QStringLiteral(" Save"));
}

// "JFL" n "Tx"/"TE" (the calculation text box, only while no program runs),
// "DT" (the data text box), "T1".."T3" (a text memory).
void fileLoad(Engine& e, const FileWordNames& f) {
  if (f.suffix == QLatin1String("Tx") || f.suffix == QLatin1String("TE")) {
    if (e.run.PgON != ProgramOn::Idle) return failFileWord(e, QStringLiteral("Invalid [Program in Process]"));
    if (!e.seams.window || !e.seams.window->loadCalcText(f.name)) return noFile(e, false);
    return;
  }
  const bool toData = f.suffix == QLatin1String("DT");
  const int memory = textMemorySuffix(f.suffix, 1);
  if (!toData && memory < 0) {
    if (subsystemFileWord(e, QStringLiteral("JFL"), f.suffix, f.name)) return;
    return failFileWord(e, QStringLiteral("%JFL_"));
  }
  QString text;
  bool crLf = false;
  if (const ReadRefusal refusal = ReadTextFile(f.name, &text, &crLf); refusal != ReadRefusal::None) {
    noFile(e, false);
    return e.labels.set(Lbl2, TextFileRefusal(f.name, refusal));
  }
  e.crLfFiles[f.name] = crLf;
  if (toData) {
    e.data().setDataText(text);
    e.data().setFileName(f.name);
  } else {
    e.mem.TxtMText[static_cast<size_t>(memory)] = text;
    e.mem.TxtMName[static_cast<size_t>(memory)] = f.name;
  }
}

// The string memory a file word's operand names: digits n, or "N" k for the
// memory that NMem[k] holds. False after an error report.
bool fileWordMemory(Engine& e, const QString& operand, size_t* memory) {
  double n;
  bool ok = false;
  if (operand.startsWith(QLatin1Char('N'))) {
    const double cell = operand.mid(1).toDouble(&ok);
    if (!ok || !(cell >= 0 && cell <= Memories::kNLast)) {
      failFileWord(e, QStringLiteral("%"), ErrKind::NEr);
      return false;
    }
    n = std::nearbyint(e.mem.NMem[static_cast<size_t>(std::nearbyint(cell))]);
  } else {
    n = operand.toDouble(&ok);
    if (!ok || operand.isEmpty() || !operand[0].isDigit()) {
      failFileWord(e, QStringLiteral("%J_"));
      return false;
    }
  }
  if (!(n >= 0 && n <= Memories::kJLast)) {
    failFileWord(e, QStringLiteral("%"), ErrKind::JEr);
    return false;
  }
  *memory = static_cast<size_t>(n);
  return true;
}

struct FileWord {
  const char* head;
  bool folder;   // its failure is "None Directory"
  bool typed;    // the word ends with a two-character type suffix
  void (*run)(Engine&, const FileWordNames&);
};

constexpr FileWord kFileWords[] = {
    {"JFB", false, false, fileLength},  {"J**", false, false, fileShow},  {"J*S", false, false, fileShowPlay},  {"JFC", false, false, fileCopy},
    {"JFN", false, false, fileRename},  {"JFD", false, false, fileDelete}, {"JDN", true, false, folderRename},
    {"JRD", true, false, folderRemove}, {"JMD", true, false, folderMake},  {"JFS", false, true, fileSave},
    {"JFL", false, true, fileLoad},
};

const FileWord* findFileWord(const QString& head) {
  for (const FileWord& w : kFileWords)
    if (head == QLatin1String(w.head)) return &w;
  return nullptr;
}

}  // namespace

void Engine::CntrlJ(const QString& word) {
  regs.X() = 1;
  regs.EngStat[nkv::kStatEntryMode] = nkv::kModeNewX;
  const FileWord* fileWord = findFileWord(word.left(3));
  FileWordNames names;
  QString operand = word.mid(3);
  if (fileWord && fileWord->typed) {
    names.suffix = operand.right(2);
    operand.chop(2);
  }
  size_t memory;
  if (!fileWordMemory(*this, operand, &memory)) return;
  names.name = cleanName(mem.JMem[memory], &fileWindowCode);
  const double sourceCell = std::nearbyint(mem.NMem[0]);
  if (sourceCell >= 0 && sourceCell <= Memories::kJLast) names.source = cleanName(mem.JMem[static_cast<size_t>(sourceCell)]);
  labels.set(Lbl2, names.name);
  if (!fileWord) return failFileWord(*this, QStringLiteral("%J_"));
  // A save checks its suffix before its name.
  if (names.name.isEmpty() && fileWord->run != fileSave) return noFile(*this, fileWord->folder);
  fileWord->run(*this, names);
}

// ---------------------------------------------------------------------------
// "#"

void Engine::SetTmp() {
  const QString name = QString(reinterpret_cast<const QChar*>(run.PgTxt.data() + run.PgPt), 5);
  run.PgPt += 5;
  if (const SettingNames::Numeric* set = settingNames.numeric(name)) return (*set)(regs.X());
  SetTmpCh(name);
}

// A text setting: the value is ";" and the rest of the line, "[" text "]",
// or "J" n, the text of a string memory.
void Engine::SetTmpCh(const QString& name) {
  int p = run.PgPt + 1;
  while (ch(p) == u' ') ++p;
  QString value;
  const char16_t form = ch(p);
  run.PgPt = p;
  if (form == u';') {
    if (!ChrTrL(1, false, EndRule::NotedEmpty)) return;
    value = TokenText;
  } else if (form == u'[') {
    if (!ChrTr1(1, false, u']', LineRule::InToken, EndRule::NotedEmpty)) return;
    value = TokenText;
  } else if (form == u'J') {
    if (!NmbrTr(1, NumberSyntax::Signed)) return;
    const double n = NumVal;
    if (!(n >= 0 && n <= Memories::kJLast)) return Fail("SetTmpCh", QStringLiteral("#"), ErrKind::JEr);
    value = mem.JMem[static_cast<size_t>(std::nearbyint(n))];
    if (value.isEmpty()) return Fail("SetTmpCh", QStringLiteral("#   J%1 None Character").arg(std::nearbyint(n)));
  } else {
    return Fail("SetTmpCh", QStringLiteral("#_"));
  }
  // Keystrokes may begin with blanks; every other value starts at its first character.
  if (name != QLatin1String("SndKy"))
    while (value.startsWith(QLatin1Char(' '))) value.remove(0, 1);
  const SettingNames::Text* set = settingNames.text(name);
  if (!set) {
    run.PgPt = p - 1;
    return Fail("SetTmpCh", QStringLiteral("#_"));
  }
  (*set)(value);
}

namespace {

void showSetting(Engine& e, const char* key, const QString& value) {
  e.labels.set(Lbl2, QLatin1String(key) + QStringLiteral(" = ") + value);
}

// I: X rounded to an integer.
double rounded(double x) { return std::nearbyint(x); }

// A colour: the magnitude of I, at most FFFFFF.
bool setColour(Engine& e, uint32_t& field, const char* key, double x) {
  const double v = std::fabs(rounded(x));
  if (v > 0xFFFFFF) {
    e.Fail("SetTmp", QStringLiteral("16MColor(0~FFFF) "));
    return false;
  }
  field = static_cast<uint32_t>(v);
  showSetting(e, key, QString::number(field, 16).toUpper());
  e.AppearanceChanged();
  return true;
}

template <typename Field>
void setNumber(Engine& e, Field& field, const char* key, double value) {
  field = static_cast<Field>(value);
  showSetting(e, key, NumText(value));
}

// A timer period: the magnitude of I in 10..65530 ms.
double timerPeriod(double x) { return std::clamp(std::fabs(rounded(x)), 10.0, 65530.0); }

// A switch: I other than 0 is on.
int onOff(double x) { return rounded(x) != 0 ? 1 : 0; }

}  // namespace

void Engine::registerNumericSettings() {
  Settings& s = settings_;
  auto add = [this](const char* name, std::function<void(double x)> set) {
    settingNames.addNumeric(QString::fromLatin1(name), std::move(set));
  };
  add("PgStP", [this](double x) { SetPgStP(onOff(x)); });
  add("OtCnt", [this, &s](double x) {
    setNumber(*this, s.OtCnt, "OtCnt", std::clamp(rounded(x), 1.0, 100000.0));
    regs.IReg[nkv::kIRegStepBlock] = s.OtCnt;
  });
  add("TxtEx", [this, &s](double x) {
    setNumber(*this, s.TxtEx, "TxtEx", std::clamp(rounded(x), 1000.0, 30000.0));
    data_.setDataText(data_.wholeText());   // the data text is cut again at the new size
  });
  add("ScrGX", [this, &s](double x) { setNumber(*this, s.ScrGX, "ScrGX", std::clamp(x, 0.1, 10.0)); });
  add("ScrGY", [this, &s](double x) { setNumber(*this, s.ScrGY, "ScrGY", std::clamp(x, 0.1, 10.0)); });
  add("TFClr", [this, &s](double x) { setColour(*this, s.TFClr, "TFClr", x); });
  add("TBClr", [this, &s](double x) { setColour(*this, s.TBClr, "TBClr", x); });
  add("PFClr", [this, &s](double x) {
    if (setColour(*this, s.PFClr, "PFClr", x)) picture_.setForeColor(s.PFClr);
  });
  add("PBClr", [this, &s](double x) { setColour(*this, s.PBClr, "PBClr", x); });
  add("PLClr", [this, &s](double x) { setColour(*this, s.PLClr, "PLClr", x); });
  add("TFnSz", [this, &s](double x) {
    setNumber(*this, s.TFnSz, "TFnSz", x);
    AppearanceChanged();
  });
  add("PFnSz", [this, &s](double x) {
    setNumber(*this, s.PFnSz, "PFnSz", x);
    AppearanceChanged();
  });
  // Attribute digits above 1111 count as none.
  auto attributes = [](double x) {
    const double code = std::fabs(rounded(x));
    return code < 1112 ? code : 0.0;
  };
  add("TFnOt", [this, &s, attributes](double x) {
    setNumber(*this, s.TFnOt, "TFnOt", attributes(x));
    AppearanceChanged();
  });
  add("PFnOt", [this, &s, attributes](double x) {
    setNumber(*this, s.PFnOt, "PFnOt", attributes(x));
    AppearanceChanged();
  });
  add("PXYSz", [this, &s](double x) { setNumber(*this, s.PXYSz, "PXYSz", std::clamp(rounded(x), 1.0, 1000.0)); });
  add("PGrSz", [this, &s](double x) { setNumber(*this, s.PGrSz, "PGrSz", std::clamp(rounded(x), 1.0, 1000.0)); });
  add("TmDfT", [this, &s](double x) { setNumber(*this, s.TmDfT, "TmDfT", timerPeriod(x)); });
  add("TdDfT", [this, &s](double x) { setNumber(*this, s.TdDfT, "TdDfT", timerPeriod(x)); });
  add("TwDfT", [this, &s](double x) { setNumber(*this, s.TwDfT, "TwDfT", timerPeriod(x)); });
  add("XYPtM", [this, &s](double x) {
    if (rounded(x) > 15) return Fail("SetTmp", QStringLiteral("PositionDisplay  digit => 15"));
    setNumber(*this, s.XYPtM, "XYPtM", std::max(rounded(x), 1.0));
  });
  add("XYPtC", [this, &s](double x) {
    if (rounded(x) > 15) return Fail("SetTmp", QStringLiteral("PositionDisplay  15digit"));
    setNumber(*this, s.XYPtC, "XYPtC", std::max(rounded(x), 1.0));
  });
  add("HltCr", [this, &s](double x) {
    s.HltCr = onOff(x);
    labels.set(Lbl2, s.HltCr ? QStringLiteral("HltCr = HLTPosition") : QStringLiteral("HltCr = No Control"));
  });
  add("EndCr", [this, &s](double x) {
    const double i = rounded(x);
    s.EndCr = i == 0 ? 0 : i == 1 ? 1 : 2;
    static const char* const kTexts[] = {"EndCr = No Control", "EndCr = StartPosition", "EndCr=EndPosition"};
    labels.set(Lbl2, QString::fromLatin1(kTexts[s.EndCr]));
  });
  add("NkvRc", [this, &s](double x) {
    s.NkvRc = onOff(x);
    labels.set(Lbl2, s.NkvRc ? QStringLiteral("NkvRc=1") : QStringLiteral("NkvRc=0"));
  });
  add("PctrR", [this, &s](double x) {
    s.PctrR = onOff(x);
    labels.set(Lbl2, s.PctrR ? QStringLiteral("PctrR=1") : QStringLiteral("PctrR=0"));
  });
  // The recorded cursor positions CrsJ0..CrsJ9, CrsG0.., CrsR0..
  for (auto [prefix, list] : {std::pair{"CrsJ", &s.CrsJ}, std::pair{"CrsG", &s.CrsG}, std::pair{"CrsR", &s.CrsR}}) {
    for (size_t d = 0; d < list->size(); ++d)
      settingNames.addNumeric(QLatin1String(prefix) + QString::number(d),
                              [list, d](double x) { (*list)[d] = SaturatedInt<int>(rounded(x)); });
  }
}

void Engine::registerTextSettings() {
  Settings& s = settings_;
  auto add = [this](const char* name, std::function<void(const QString& value)> set) {
    settingNames.addText(QString::fromLatin1(name), std::move(set));
  };
  static const std::pair<const char*, QString Settings::*> kPlainTexts[] = {
      {"TxFDr", &Settings::TxFDr}, {"PrgDr", &Settings::PrgDr}, {"DtFDr", &Settings::DtFDr},
      {"DtBDr", &Settings::DtBDr}, {"SndKy", &Settings::SndKy}, {"CmSet", &Settings::CmSet},
      {"CmCnt", &Settings::CmCnt}, {"CmHOf", &Settings::CmHOf}, {"ATMCM", &Settings::ATMCM},
      {"ATMDM", &Settings::ATMDM}, {"DBSet", &Settings::DBSet}, {"CmcBT", &Settings::CmcBT},
  };
  for (const auto& [key, field] : kPlainTexts)
    add(key, [this, &s, key = key, field = field](const QString& value) {
      s.*field = value;
      showSetting(*this, key, value);
    });
  for (const auto& [key, field] : {std::pair{"TFnNm", &Settings::TFnNm}, std::pair{"PFnNm", &Settings::PFnNm}})
    add(key, [this, &s, key = key, field = field](const QString& value) {
      s.*field = value;
      showSetting(*this, key, value);
      AppearanceChanged();
    });
  // The dump format is checked when it is set, not at the next dump.
  add("MDtRc", [this, &s](const QString& value) {
    if (!MDtRcTr(value)) return;
    s.MDtRc = value;
    showSetting(*this, "MDtRc", value);
  });
  add("CmTxE", [this, &s](const QString& value) {
    if (value.isEmpty()) return;
    s.CmTxE = value;
    showSetting(*this, "CmTxE", value);
  });
  add("TmpDr", [this, &s](const QString& value) {
    s.TmpDr = value;
    showSetting(*this, "TmpDr", value);
    // The folder is tried at once: an unusable one is a file fault of the run.
    QFile probe(QDir(s.TmpDr).filePath(QStringLiteral("Tmp.TXT")));
    if (!probe.open(QIODevice::WriteOnly)) throw Fault{kFaultPathNotFound};
    probe.write("Tmp");
    probe.close();
    probe.remove();
  });
  add("CrsMv", [this, &s](const QString& value) {
    s.CrsMv = value == QLatin1String("G") || value == QLatin1String("R") ? value : QStringLiteral("J");
    labels.set(Lbl2, s.CrsMv == QLatin1String("G")   ? QStringLiteral("CrsMv = RowNumber(Text MostFront  Critera)")
                     : s.CrsMv == QLatin1String("R") ? QStringLiteral("CrsMv = ColumnNumber(Row MostFront  Critera)")
                                                     : QStringLiteral("CrsMv = ChrctrNumber(Text MostFront  Critera)"));
  });
  // Entry I of the application list, I = X rounded.
  add("ExctF", [this, &s](const QString& value) {
    const double i = rounded(regs.X());
    if (!(i >= 0 && i <= 1000)) return Fail("SetTmpCh", QStringLiteral("#"), ErrKind::AEr);
    s.ExctF[static_cast<size_t>(i)] = value;
    labels.set(Lbl2, QStringLiteral("ExctF%1=").arg(i) + value);
  });
}

// ---------------------------------------------------------------------------
// "$"

void Engine::DateTr() {
  run.PgPt += 1;
  const char16_t c = ch(run.PgPt);
  const QDateTime now = clock ? clock() : QDateTime::currentDateTime();
  int v;
  switch (c) {
    case u's': v = now.time().second(); break;
    case u'm': v = now.time().minute(); break;
    case u'h': v = now.time().hour(); break;
    case u'W': v = now.date().dayOfWeek() % 7 + 1; break;   // 1 = Sunday ... 7 = Saturday
    case u'D': v = now.date().day(); break;
    case u'M': v = now.date().month(); break;
    case u'Y': v = now.date().year(); break;
    default: return Fail("DateTr", QStringLiteral("$_"));
  }
  regs.XInt() = v;
  regs.Y() = regs.X();
  regs.X() = v;
}

}  // namespace zepta
