/*
 * Finds, reads, writes and displays the workbench settings file. INILoad is the start-up path:
 * ReadSettingsFile tells a missing file (empty bytes) from an unreadable one (nullopt), the text
 * is parsed into bench.initial, extra KEY=VALUE lines override it, and initial is copied to
 * working and applied before any problem is reported. SetRc writes working back, merged into the
 * old file's bytes. SetShw lays the sections out on the picture box or in the data text box, and
 * INIFNew reloads, then probes the temporary folder.
 */
#include "shell/workbench/settingsfile.h"

#include "base/codepage.h"
#include "base/readfile.h"
#include "base/safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace zepta {

namespace {

const QString kFileName = QStringLiteral("NKV.INI");

// Sets the engine's error text and procedure name, then raises an ErMsgNPg error.
void reportNoPosition(Engine& e, const char* proc, const QString& text) {
  e.err.ErrText = text;
  e.err.ErrProc = QString::fromLatin1(proc);
  e.ErrEXE(ErrKind::ErMsgNPg);
}

// The settings that take effect at once: picture box, run settings, label.
void applyWorking(Workbench& bench) {
  bench.applyPictureSettings();
  bench.engine.setStatus(LPgMssg, bench.working.PgStP == 1 ? QStringLiteral("CrsSt") : QString());
  bench.data.DTxt32Rc();
}

}  // namespace

QString DefaultSettingsPath() {
  const QString program = ProgramFolder();
  if (QFileInfo(program).isWritable()) return QDir(program).filePath(kFileName);
  const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return QDir(config).filePath(QStringLiteral("zepta/") + kFileName);
}

std::optional<QByteArray> ReadSettingsFile(const QString& path) {
  // An empty path and a file that does not exist both give empty bytes, which INILoad counts as
  // missing.
  if (path.isEmpty() || !QFileInfo::exists(path)) return QByteArray();
  QByteArray bytes;
  if (ReadFileWhole(path, kTextFileLimit, &bytes) != ReadRefusal::None) return std::nullopt;
  return bytes;
}

void INILoad(Workbench& bench, const QStringList& extra) {
  Engine& e = bench.engine;
  QString text;
  bool missing = true;
  bool unreadable = false;
  if (const std::optional<QByteArray> bytes = ReadSettingsFile(bench.settingsPath)) {
    text = DecodeTextFile(*bytes);
    // A file that exists but is empty is treated like a missing one.
    missing = bytes->isEmpty();
  } else {
    unreadable = true;
  }
  SettingsProblems problems;
  // An unreadable file leaves initial at the defaults; the extra lines are still applied to it.
  if (!unreadable) problems = ReadSettings(text, bench.initial);
  else bench.initial = Settings();
  for (const QString& line : extra) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    QString problem;
    // Lines with no '=' or with it first are skipped; a refused line's problem becomes the colour
    // error unless it names NKV.INI, and a later refusal replaces an earlier one.
    if (eq > 0 && !SetSetting(bench.initial, line.left(eq), line.mid(eq + 1), &problem) && !problem.startsWith(QLatin1String("NKV.INI")))
      problems.colourError = problem;
  }
  // Copied and applied before any report, so even an unreadable file leaves the defaults in
  // effect.
  bench.working = bench.initial;
  applyWorking(bench);
  e.PgStINI();

  if (unreadable) {
    reportNoPosition(e, "INIFOpn", QStringLiteral("Path Incorrect"));
    return;
  }
  if (missing && !bench.settingsPath.isEmpty()) {
    Canvas& box = bench.picture;
    box.clear();
    box.setForeColor(PaletteColor(14));
    box.print(QStringLiteral("[None NKV.INI]  or  [None InitializeData ]"));
    box.print(QStringLiteral("Dflt Initialize"));
    // The notice is printed in palette colour 14, then the fore colour goes back to the working
    // one.
    box.setForeColor(bench.working.PFClr);
  }
  // At most one of the colour error and the unknown key is reported, the colour error first; a
  // [File] problem also goes to Lbl2.
  if (!problems.colourError.isEmpty()) reportNoPosition(e, "INILoad", problems.colourError);
  else if (!problems.unknownKey.isEmpty()) reportNoPosition(e, "INILoad", problems.unknownKey);
  if (!problems.fileSection.isEmpty()) e.setStatus(Lbl2, problems.fileSection);
}

bool SetRc(Workbench& bench) {
  Engine& e = bench.engine;
  if (bench.settingsPath.isEmpty()) {
    e.setStatus(Lbl2, QStringLiteral("None NKV.INI"));
    return false;
  }
  // A missing or unreadable old file gives empty bytes, so nothing of it is kept in the new file.
  const QByteArray old = ReadSettingsFile(bench.settingsPath).value_or(QByteArray());
  // Makes the target folder, such as the zepta configuration subfolder, before writing.
  QDir().mkpath(QFileInfo(bench.settingsPath).absolutePath());
  // The old file is replaced only once the new one is completely written.
  const bool ok = WriteFileSafely(bench.settingsPath, SettingsFile(old, bench.working));
  e.setStatus(Lbl2, ok ? QStringLiteral("CurrentSet   INIFile Record") : QStringLiteral("None NKV.INI"));
  return ok;
}

namespace {

// The settings display on the picture box (picture-box units): five columns
// across a box 4000 wide.
constexpr double kDisplayWidth = 4000;
constexpr double kDisplayHeight = 2000;
// Left edges of the five columns; the last column's right edge is kDisplayWidth.
constexpr double kColumnX[] = {0, 800, 1350, 1850, 2300};
constexpr int kColumnCount = 5;
constexpr int kMainColumn = 3;   // [Main] runs on into the last column

double columnRoom(const Canvas& box, int column) {
  // Room runs to the next column's edge less one blank, e.g. column 1 gets 1350 - 800 minus the
  // width of " ".
  const double end = column + 1 < kColumnCount ? kColumnX[column + 1] : kDisplayWidth;
  return end - kColumnX[column] - box.textWidth(QStringLiteral(" "));
}

// A line too wide for its column keeps its key and the end of its value,
// which for a path names the file: "TxFDr=…/zepta/NKV.INI".
QString fitColumn(const Canvas& box, const QString& line, double room) {
  if (box.textWidth(line) <= room) return line;
  const qsizetype eq = line.indexOf(QLatin1Char('='));
  // Key and '=' are kept, then an ellipsis; with no '=', eq is -1 and the whole line is the value.
  // The value loses leading characters, a surrogate pair at a time, until it fits, possibly down
  // to nothing.
  const QString head = line.left(eq + 1) + QChar(0x2026);
  QString value = line.mid(eq + 1);
  while (!value.isEmpty() && box.textWidth(head + value) > room)
    value.remove(0, value.size() > 1 && value.at(0).isHighSurrogate() ? 2 : 1);
  return head + value;
}

}  // namespace

void SetShw(Workbench& bench, bool pictureBox) {
  const QString sections = SettingsSections(bench.working);
  if (!pictureBox) {
    bench.data.setDataText(sections);
    bench.data.setShown(true);
    return;
  }
  // Five columns: [Window], [Printer], the cursor records, then [Main] over two.
  QStringList groups[kColumnCount - 1];
  int column = -1;
  // Lines before the first known header and from [ExctF] to the next known header are dropped
  // while column is -1; unknown headers stay in the current column.
  for (const QString& line : sections.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
    if (line == QLatin1String("[Window]")) column = 0;
    else if (line == QLatin1String("[Printer]")) column = 1;
    else if (line == QLatin1String("[CrPtJ]")) column = 2;
    else if (line == QLatin1String("[Main]")) column = kMainColumn;
    else if (line == QLatin1String("[ExctF]")) column = -1;
    if (column >= 0) groups[column] << line;
  }
  Canvas& box = bench.picture;
  box.clear();
  box.setScale(0, 0, kDisplayWidth, kDisplayHeight);
  const double h = box.textHeight(QStringLiteral("A"));
  for (int g = 0; g < kColumnCount - 1; ++g) {
    int col = g;
    box.currentY = 0;
    for (const QString& line : groups[g]) {
      // Only [Main] wraps, once, into column 4 when the next line would pass the bottom; other
      // groups run on below the box.
      if (box.currentY > kDisplayHeight - h && col == kMainColumn) {
        col = kMainColumn + 1;
        box.currentY = 0;
      }
      box.currentX = kColumnX[col];
      box.print(fitColumn(box, line, columnRoom(box, col)));
    }
  }
  // Resets the print position so later output starts at the top left.
  box.currentX = box.currentY = 0;
}

void INIFNew(Workbench& bench) {
  INILoad(bench);
  TmpDrtest(bench);
  // The status is set only while run.StopCode is still 0.
  if (bench.engine.run.StopCode == 0) bench.engine.setStatus(Lbl2, QStringLiteral("Initialize on INIFile"));
}

void TmpDrtest(Workbench& bench) {
  // Writes a three-byte Tmp.TXT and removes it; the folder passes only if opening, writing and
  // removing all succeed.
  auto probe = [](const QString& folder) {
    QFile file(QDir(folder).filePath(QStringLiteral("Tmp.TXT")));
    if (!file.open(QIODevice::WriteOnly)) return false;
    const bool ok = file.write("Tmp") == 3;
    file.close();
    return file.remove() && ok;
  };
  if (probe(bench.working.TmpDr)) return;
  // Both working and initial take the default folder.
  bench.working.TmpDr = bench.initial.TmpDr = DefaultTemporaryFolder();
  reportNoPosition(bench.engine, "TmpDrtest", QStringLiteral("TmpDr Path Incorrect  Dflt Change"));
}

QStringList PrvsFile(Workbench& bench) { return bench.working.files; }

}  // namespace zepta
