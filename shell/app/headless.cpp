#include "shell/app/headless.h"

#include "shell/app/options.h"

#include "base/codepage.h"
#include "base/fault.h"
#include "base/numtext.h"
#include "base/readfile.h"
#include "shell/workbench/memoryview.h"
#include "shell/workbench/settingsfile.h"
#include "shell/workbench/workbench.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <new>
#include <optional>

namespace zepta {

namespace {

// The largest program text the runner reads. The text box pages a text of
// any length, but a run keeps the text several times over (the whole text,
// the program text, per-character tables, and in the host the decoded
// commands): 30 MB of text take a host run about 340-360 MB, a native run
// about 225 MB.
constexpr qint64 kMaxInputBytes = kTextFileLimit;
constexpr qint64 kReadChunk = 1024 * 1024;
// Long texts of the state block are escaped and written a piece at a time,
// never copied whole.
constexpr qsizetype kWriteChunk = 64 * 1024;

struct Options {
  QString file;
  bool native = false;
  std::optional<QString> ini;
  QStringList sets;
  int cursor = 0;
  int resume = 0;
  QString picture;
  QSize pictureSize = Workbench::kPictureSize;
  bool state = false;
  double wait = 0;
  QString choose;   // the answer of every open-file dialog of the run
};

// The serial link's window without a window: received text for the
// calculation text box replaces the program text, the open-file dialog
// answers with --choose, pictures and media are left alone.
class HeadlessSerialWindow : public SerialWindowPort {
 public:
  HeadlessSerialWindow(MemoryView& view, const QString& choose) : view_(view), choose_(choose) {}
  void setCalcText(const QString& text, const QString& fileName) override {
    view_.text = text;
    fileName_ = fileName;
  }
  QString calcFileName() override { return fileName_; }
  QString chooseOpenFile(const QString&, const QString&) override { return choose_; }
  void showAddedPicture(const QString&) override {}
  void playMedia(const QString&) override {}

 private:
  MemoryView& view_;
  QString choose_;
  QString fileName_;
};

void writeOut(const QString& line) {
  QByteArray bytes = line.toUtf8();
  bytes += '\n';
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
}

int fileError(const QString& message) {
  std::fprintf(stderr, "zepta: %s\n", qPrintable(message));
  return 2;
}

int usage(const QString& message) {
  fileError(message);
  std::fputs(qPrintable(UsageText()), stderr);
  return 2;
}

std::optional<QString> givenIni(const CommandLine& line) {
  if (!line.has("--ini")) return std::nullopt;
  return line.value("--ini");
}

// A whole number 0 or above, for --cursor and --resume.
bool count(const CommandLine& line, const char* option, int* out, QString* error) {
  if (!line.has(option)) return true;
  const QString v = line.value(option);
  bool ok = false;
  *out = v.toInt(&ok);
  if (ok && *out >= 0) return true;
  *error = QLatin1StringView(option) + QStringLiteral(" needs a number 0 or above: ") + v;
  return false;
}

bool pictureSize(const CommandLine& line, QSize* out, QString* error) {
  if (!line.has("--picture-size")) return true;
  const QString v = line.value("--picture-size");
  const QStringList parts = v.split(QLatin1Char('x'));
  bool okW = false, okH = false;
  const int w = parts.value(0).toInt(&okW), h = parts.value(1).toInt(&okH);
  if (parts.size() != 2 || !okW || !okH || w < 10 || h < 10 || w > 10000 || h > 10000) {
    *error = QStringLiteral("--picture-size needs WxH, each 10 to 10000: ") + v;
    return false;
  }
  *out = QSize(w, h);
  return true;
}

bool waitSeconds(const CommandLine& line, double* out, QString* error) {
  if (!line.has("--wait")) return true;
  const QString v = line.value("--wait");
  bool ok = false;
  *out = v.toDouble(&ok);
  if (ok && *out >= 0) return true;
  *error = QStringLiteral("--wait needs a number of seconds: ") + v;
  return false;
}

std::optional<Options> parse(const QStringList& args, QString* error) {
  const std::optional<CommandLine> line = CommandLine::Parse(args, Face::Run, error);
  if (!line) return std::nullopt;
  Options o;
  o.file = line->value("--run");
  o.native = line->has("--native");
  o.ini = givenIni(*line);
  o.sets = line->values("--set");
  o.picture = line->value("--picture");
  o.choose = line->value("--choose");
  o.state = line->has("--state");
  if (!count(*line, "--cursor", &o.cursor, error) || !count(*line, "--resume", &o.resume, error) ||
      !pictureSize(*line, &o.pictureSize, error) || !waitSeconds(*line, &o.wait, error))
    return std::nullopt;
  return o;
}

// A state line with a text: CR, LF and backslash written as escapes.
void writeText(const QString& name, QStringView text) {
  std::fputs(qPrintable(name), stdout);
  QString piece;
  for (qsizetype at = 0, n = 0; at < text.size(); at += n) {
    n = std::min(kWriteChunk, text.size() - at);
    if (at + n < text.size() && text[at + n - 1].isHighSurrogate()) ++n;   // a pair stays whole
    piece.clear();
    for (QChar c : text.mid(at, n)) {
      if (c == QLatin1Char('\\')) piece += QStringLiteral("\\\\");
      else if (c == QLatin1Char('\r')) piece += QStringLiteral("\\r");
      else if (c == QLatin1Char('\n')) piece += QStringLiteral("\\n");
      else piece += c;
    }
    const QByteArray bytes = piece.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
  }
  std::fputc('\n', stdout);
}

void printState(const Workbench& bench, const MemoryView& view) {
  const Engine& e = bench.engine;
  const Registers& r = e.regs;
  writeOut(QStringLiteral("X=") + NumText(r.Reg[nkv::kRegX]));
  writeOut(QStringLiteral("Y=") + NumText(r.Reg[nkv::kRegY]));
  writeOut(QStringLiteral("Xr=") + ShortestText(r.Reg[nkv::kRegX]));
  writeOut(QStringLiteral("Yr=") + ShortestText(r.Reg[nkv::kRegY]));
  writeOut(QStringLiteral("XInt=") + QString::number(r.IReg[nkv::kIRegXInt]));
  for (Label l : {Lbl1, Lbl2, Lbl3, Lbl4})
    writeText(QStringLiteral("Lbl%1=").arg(int(l) + 1), e.labels[l]);
  writeOut(QStringLiteral("Cursor=") + QString::number(view.cursor));
  writeOut(QStringLiteral("End=") + EndKindName(e.run.lastEnd));
  const Memories& m = e.mem;
  for (int k = 0; k <= Memories::kMLast; ++k)
    if (m.MMem[k] != 0) writeOut(QStringLiteral("M[%1]=%2").arg(k).arg(m.MMem[k]));
  for (int k = 0; k <= Memories::kNLast; ++k)
    if (m.NMem[k] != 0) writeOut(QStringLiteral("N[%1]=").arg(k) + NumText(m.NMem[k]));
  for (int k = 0; k <= Memories::kXLast; ++k)
    if (m.XMem[k] != 0) writeOut(QStringLiteral("XM[%1]=").arg(k) + NumText(m.XMem[k]));
  for (size_t k = 0; k < r.IReg.size(); ++k)
    if (r.IReg[k] != 0) writeOut(QStringLiteral("IReg[%1]=%2").arg(k).arg(r.IReg[k]));
  for (int k = 0; k <= Memories::kJLast; ++k)
    if (!m.JMem[k].isEmpty()) writeText(QStringLiteral("J[%1]=").arg(k), m.JMem[k]);
  for (int k = 0; k < 4; ++k) {
    if (m.TxtMText[k].isEmpty()) continue;
    writeText(QStringLiteral("TxtM[%1]=").arg(k), m.TxtMText[k]);
    writeText(QStringLiteral("TxtMName[%1]=").arg(k), m.TxtMName[k]);
  }
  writeText(QStringLiteral("Data="), bench.data.wholeText());
  writeText(QStringLiteral("Collected="), e.run.NkvDt);
}

// Settings as the file and the --set lines give them; 0 or the exit status.
int loadSettings(Workbench& bench, const std::optional<QString>& ini, const QStringList& sets) {
  for (const QString& s : sets) {
    const qsizetype eq = s.indexOf(QLatin1Char('='));
    if (eq <= 0) return usage(QStringLiteral("--set needs KEY=VALUE: ") + s);
    Settings probe;
    QString problem;
    if (!SetSetting(probe, s.left(eq), s.mid(eq + 1), &problem)) return usage(QStringLiteral("--set ") + s + QStringLiteral(": ") + problem);
  }
  if (ini) {
    // The settings file is read whole: a FIFO or a device is refused here,
    // as a file error of the runner.
    const QFileInfo info(*ini);
    if (info.exists() && !info.isFile()) return fileError(*ini + RefusalReason(ReadRefusal::NotRegular, kTextFileLimit));
    if (info.exists() && info.size() > kTextFileLimit) return fileError(*ini + RefusalReason(ReadRefusal::TooLarge, kTextFileLimit));
    bench.settingsPath = *ini;
  }
  INILoad(bench, sets);
  return 0;
}

}  // namespace

int ShowSettings(const QStringList& args) {
  QString error;
  const std::optional<CommandLine> line = CommandLine::Parse(args, Face::ShowSettings, &error);
  if (!line) return usage(error);
  const std::optional<QString> ini = givenIni(*line);
  const QStringList sets = line->values("--set");
  MemoryView view;
  Workbench bench(view);
  if (int status = loadSettings(bench, ini, sets)) return status;
  const QByteArray sections = SettingsSections(bench.working).toUtf8();
  std::fwrite(sections.constData(), 1, static_cast<size_t>(sections.size()), stdout);
  return bench.engine.run.lastEnd == EndKind::Error ? 1 : 0;
}

namespace {

// The program text: a regular file, or standard input for "-", each at most
// kMaxInputBytes. Empty and an error text when it cannot be read.
std::optional<QByteArray> readProgram(const QString& name, QString* error) {
  QFile in;
  if (name == QLatin1String("-")) {
    if (!in.open(stdin, QIODevice::ReadOnly)) {
      *error = QStringLiteral("cannot read standard input");
      return std::nullopt;
    }
  } else {
    QByteArray bytes;
    const ReadRefusal refusal = ReadFileWhole(name, kMaxInputBytes, &bytes);
    if (refusal == ReadRefusal::None) return bytes;
    if (refusal == ReadRefusal::Missing) {
      in.setFileName(name);
      in.open(QIODevice::ReadOnly);
      *error = QStringLiteral("cannot open %1: %2").arg(name, in.errorString());
    } else {
      *error = name + RefusalReason(refusal, kMaxInputBytes);
    }
    return std::nullopt;
  }
  QByteArray bytes;
  while (bytes.size() <= kMaxInputBytes) {
    const QByteArray chunk = in.read(std::min(kReadChunk, kMaxInputBytes + 1 - bytes.size()));
    if (chunk.isEmpty()) break;
    bytes += chunk;
  }
  if (bytes.size() > kMaxInputBytes) {
    const QString what = name == QLatin1String("-") ? QStringLiteral("standard input") : name;
    *error = QStringLiteral("%1 is larger than %2 MiB").arg(what).arg(kMaxInputBytes / (1024 * 1024));
    return std::nullopt;
  }
  return bytes;
}

// The print window's Start, Text and Send End into a PDF file.
int printHeadless(const QStringList& args) {
  QString error;
  const std::optional<CommandLine> line = CommandLine::Parse(args, Face::Print, &error);
  if (!line) return usage(error);
  const QString file = line->value("--print"), out = line->value("--to");
  const std::optional<QString> ini = givenIni(*line);
  const QStringList sets = line->values("--set");
  if (file.isEmpty() || out.isEmpty()) return usage(QStringLiteral("--print needs a FILE and --to OUT.pdf"));
  const std::optional<QByteArray> bytes = readProgram(file, &error);
  if (!bytes) return fileError(error);

  MemoryView view;
  view.text = WithCrLf(DecodeTextFile(*bytes));
  Workbench bench(view);
  if (int status = loadSettings(bench, ini, sets)) return status;
  PrintJob& job = bench.printing;
  job.INIPrnt();
  job.pdfOverride = out;
  PrintInputs in;
  in.text = view.text;
  in.textFileName = file;
  const Layout& layout = job.PprSzTr(in);
  if (!layout.failed) {
    writeOut(QStringLiteral("PageLineN=") + QString::number(layout.PageLineN));
    writeOut(QStringLiteral("LineChrN=") + QString::number(layout.LineChrN));
    writeOut(QStringLiteral("LineChrN2Dv=") + QString::number(layout.LineChrN2Dv));
    writeOut(QStringLiteral("Pages=") + QString::number(layout.estimate));
  }
  const bool done = !layout.failed && job.Start(in) && job.Text() && job.SendEnd();
  if (!done) {
    const QString message = job.message();
    job.Cancel();
    std::fflush(stdout);
    std::fprintf(stderr, "zepta: %s\n", qPrintable(message));
    return 1;
  }
  writeOut(QStringLiteral("Printed=") + QString::number(job.pagesPrinted()));
  std::fflush(stdout);
  return 0;
}

int runHeadless(const QStringList& args) {
  QString error;
  std::optional<Options> opt = parse(args, &error);
  if (!opt) return usage(error);
  const std::optional<QByteArray> bytes = readProgram(opt->file, &error);
  if (!bytes) return fileError(error);

  MemoryView view;
  view.text = WithCrLf(DecodeTextFile(*bytes));
  Workbench bench(view);
  bench.picture.resize(opt->pictureSize);
  bench.picture.setLineSink(writeOut);
  if (int status = loadSettings(bench, opt->ini, opt->sets)) return status;
  view.setCalcCursor(opt->cursor);
  HeadlessSerialWindow serialWindow(view, opt->choose);
  bench.serial.setWindow(&serialWindow);

  Engine& e = bench.engine;
  // F11 or F12; a halted run resumes in the engine that halted, whichever key.
  const auto start = opt->native ? &Engine::StartDLL : &Engine::StartVB;
  (e.*start)();
  for (int i = 0; i < opt->resume && !e.programIdle() && e.halted(); ++i) (e.*start)();

  // Armed timers and a started serial link go on after the run: let them
  // fire and receive, up to the time given.
  QElapsedTimer waited;
  waited.start();
  auto busy = [&bench] { return bench.timers.anyArmed() || bench.serial.CmcON == SerialLink::kStarted; };
  while (opt->wait > 0 && busy() && static_cast<double>(waited.elapsed()) < opt->wait * 1000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  if (opt->state) printState(bench, view);
  std::fflush(stdout);
  if (!opt->picture.isEmpty() && !bench.picture.save(opt->picture)) {
    std::fprintf(stderr, "zepta: cannot write %s\n", qPrintable(opt->picture));
    return 2;
  }
  return e.run.lastEnd == EndKind::Error ? 1 : 0;
}

}  // namespace

int RunHeadless(const QStringList& args) {
  try {
    return runHeadless(args);
  } catch (const std::bad_alloc&) {
    // Memory ran out outside the engine, which reports its own: the same
    // words, and the status of a run that stopped with an error.
    std::fflush(stdout);
    std::fprintf(stderr, "zepta: %s\n", qPrintable(FaultDescription(kFaultOutOfMemory)));
    return 1;
  }
}

int PrintHeadless(const QStringList& args) { return printHeadless(args); }

}  // namespace zepta
