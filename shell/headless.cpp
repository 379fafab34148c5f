/*
 * Runs a program file without a window and reports on standard output. RunHeadless parses the
 * options, reads the file (or standard input for "-"), builds a Workbench over a MemoryView, loads
 * the settings, then starts the engine, resumes halted runs, waits for armed timers, prints the
 * state and saves the picture, in that order. ShowSettings loads the same settings and prints
 * their sections. Exit status is 2 for usage and file errors, 1 when the run ended in an error,
 * else 0.
 */
#include "shell/headless.h"

#include "base/codepage.h"
#include "base/numtext.h"
#include "shell/memoryview.h"
#include "shell/settingsfile.h"
#include "shell/workbench.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <optional>

namespace zepta {

namespace {

// cursor and resume are never below 0 after parse; wait is in seconds and 0 means no waiting after
// the run.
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
};

// Each line goes out as UTF-8 ending in LF. It is also the picture's line sink, so the picture's
// lines and the state lines share standard output in the order they are written.
void writeOut(const QString& line) {
  QByteArray bytes = line.toUtf8();
  bytes += '\n';
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
}

// Returns 2, the exit status that usage errors share.
int fileError(const QString& message) {
  std::fprintf(stderr, "zepta: %s\n", qPrintable(message));
  return 2;
}

int usage(const QString& message) {
  fileError(message);
  std::fprintf(stderr,
               "usage: zepta --run FILE [--native] [--ini FILE] [--set KEY=VALUE]... [--cursor N]\n"
               "                        [--resume N] [--wait SECONDS] [--picture PNG] [--picture-size WxH] [--state]\n"
               "  --native  run as F12 does, in the native engine libnkv.so\n");
  return 2;
}

// args start after the program name. The value lambda takes the next argument by moving i past it.
// A repeated option keeps its last value, except --set, which collects every value. Example:
// "--picture-size 640x" splits into two parts, but the empty height fails toInt, so parse returns
// an error.
std::optional<Options> parse(const QStringList& args, QString* error) {
  Options o;
  bool haveFile = false;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    auto value = [&]() -> std::optional<QString> {
      if (i + 1 >= args.size()) {
        *error = a + QStringLiteral(" needs a value");
        return std::nullopt;
      }
      return args[++i];
    };
    auto number = [&](int* out) {
      auto v = value();
      if (!v) return false;
      bool ok = false;
      *out = v->toInt(&ok);
      if (!ok || *out < 0) {
        *error = a + QStringLiteral(" needs a number 0 or above: ") + *v;
        return false;
      }
      return true;
    };
    if (a == QLatin1String("--run")) {
      auto v = value();
      if (!v) return std::nullopt;
      o.file = *v;
      haveFile = true;
    } else if (a == QLatin1String("--native")) {
      o.native = true;
    } else if (a == QLatin1String("--ini")) {
      auto v = value();
      if (!v) return std::nullopt;
      o.ini = *v;
    } else if (a == QLatin1String("--set")) {
      auto v = value();
      if (!v) return std::nullopt;
      o.sets << *v;
    } else if (a == QLatin1String("--cursor")) {
      if (!number(&o.cursor)) return std::nullopt;
    } else if (a == QLatin1String("--resume")) {
      if (!number(&o.resume)) return std::nullopt;
    } else if (a == QLatin1String("--picture-size")) {
      auto v = value();
      if (!v) return std::nullopt;
      const QStringList parts = v->split(QLatin1Char('x'));
      bool okW = false, okH = false;
      const int w = parts.value(0).toInt(&okW), h = parts.value(1).toInt(&okH);
      if (parts.size() != 2 || !okW || !okH || w < 10 || h < 10 || w > 10000 || h > 10000) {
        *error = QStringLiteral("--picture-size needs WxH, each 10 to 10000: ") + *v;
        return std::nullopt;
      }
      o.pictureSize = QSize(w, h);
    } else if (a == QLatin1String("--picture")) {
      auto v = value();
      if (!v) return std::nullopt;
      o.picture = *v;
    } else if (a == QLatin1String("--wait")) {
      auto v = value();
      if (!v) return std::nullopt;
      bool ok = false;
      o.wait = v->toDouble(&ok);
      if (!ok || o.wait < 0) {
        *error = QStringLiteral("--wait needs a number of seconds: ") + *v;
        return std::nullopt;
      }
    } else if (a == QLatin1String("--state")) {
      o.state = true;
    } else {
      *error = QStringLiteral("unknown option ") + a;
      return std::nullopt;
    }
  }
  // --run is the only required option.
  if (!haveFile) {
    *error = QStringLiteral("--run needs a FILE");
    return std::nullopt;
  }
  return o;
}

// Texts in the state block: CR, LF and backslash written as escapes.
QString escaped(const QString& s) {
  QString out;
  out.reserve(s.size());
  // Backslash is doubled, so a literal backslash-n in the text comes out as three characters and a
  // real LF as two: "\n".
  for (QChar c : s) {
    if (c == QLatin1Char('\\')) out += QStringLiteral("\\\\");
    else if (c == QLatin1Char('\r')) out += QStringLiteral("\\r");
    else if (c == QLatin1Char('\n')) out += QStringLiteral("\\n");
    else out += c;
  }
  return out;
}

// X and Y appear twice, as NumText and as ShortestText. Memories and registers are printed only
// when nonzero or non-empty, so a missing key means zero or empty.
void printState(const Workbench& bench, const MemoryView& view) {
  const Engine& e = bench.engine;
  const Registers& r = e.regs;
  writeOut(QStringLiteral("X=") + NumText(r.Reg[0]));
  writeOut(QStringLiteral("Y=") + NumText(r.Reg[1]));
  writeOut(QStringLiteral("Xr=") + ShortestText(r.Reg[0]));
  writeOut(QStringLiteral("Yr=") + ShortestText(r.Reg[1]));
  writeOut(QStringLiteral("XInt=") + QString::number(r.IReg[0]));
  for (Label l : {Lbl1, Lbl2, Lbl3, Lbl4})
    writeOut(QStringLiteral("Lbl%1=").arg(int(l) + 1) + escaped(e.labels[l]));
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
    if (!m.JMem[k].isEmpty()) writeOut(QStringLiteral("J[%1]=").arg(k) + escaped(m.JMem[k]));
  // Only text memories 0 to 3 are printed; a name is printed only when its text is not empty.
  for (int k = 0; k < 4; ++k) {
    if (m.TxtMText[k].isEmpty()) continue;
    writeOut(QStringLiteral("TxtM[%1]=").arg(k) + escaped(m.TxtMText[k]));
    writeOut(QStringLiteral("TxtMName[%1]=").arg(k) + escaped(m.TxtMName[k]));
  }
  writeOut(QStringLiteral("Data=") + escaped(bench.data.wholeText()));
  writeOut(QStringLiteral("Collected=") + escaped(e.run.NkvDt));
}

// Settings as the file and the --set lines give them; 0 or the exit status.
int loadSettings(Workbench& bench, const std::optional<QString>& ini, const QStringList& sets) {
  // Each --set is first tried on a throwaway Settings, so a bad key or value stops with usage
  // before the settings file is read. Because eq <= 0 is refused, "5" (no '=') and "=5" (empty
  // key) are both refused.
  for (const QString& s : sets) {
    const qsizetype eq = s.indexOf(QLatin1Char('='));
    if (eq <= 0) return usage(QStringLiteral("--set needs KEY=VALUE: ") + s);
    Settings probe;
    QString problem;
    if (!SetSetting(probe, s.left(eq), s.mid(eq + 1), &problem)) return usage(QStringLiteral("--set ") + s + QStringLiteral(": ") + problem);
  }
  if (ini) bench.settingsPath = *ini;
  INILoad(bench, sets);
  return 0;
}

}  // namespace

// Only --ini and --set with a following value are taken. A trailing --ini with no value falls
// through to "unknown option".
int ShowSettings(const QStringList& args) {
  std::optional<QString> ini;
  QStringList sets;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == QLatin1String("--show-settings")) continue;
    if ((a == QLatin1String("--ini") || a == QLatin1String("--set")) && i + 1 < args.size()) {
      if (a == QLatin1String("--ini")) ini = args[++i];
      else sets << args[++i];
      continue;
    }
    return usage(QStringLiteral("unknown option ") + a);
  }
  MemoryView view;
  Workbench bench(view);
  if (int status = loadSettings(bench, ini, sets)) return status;
  const QByteArray sections = SettingsSections(bench.working).toUtf8();
  std::fwrite(sections.constData(), 1, static_cast<size_t>(sections.size()), stdout);
  // Returns 1 when loading the settings left the engine's last end at Error.
  return bench.engine.run.lastEnd == EndKind::Error ? 1 : 0;
}

int RunHeadless(const QStringList& args) {
  QString error;
  std::optional<Options> opt = parse(args, &error);
  if (!opt) return usage(error);
  QByteArray bytes;
  if (opt->file == QLatin1String("-")) {
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) return fileError(QStringLiteral("cannot read standard input"));
    bytes = in.readAll();
  } else {
    QFile in(opt->file);
    if (!in.open(QIODevice::ReadOnly)) return fileError(QStringLiteral("cannot open %1: %2").arg(opt->file, in.errorString()));
    bytes = in.readAll();
  }

  MemoryView view;
  // The decoded file, with CRLF line ends, becomes the calculation text the engine reads.
  view.text = WithCrLf(DecodeTextFile(bytes));
  Workbench bench(view);
  bench.picture.resize(opt->pictureSize);
  bench.picture.setLineSink(writeOut);
  if (int status = loadSettings(bench, opt->ini, opt->sets)) return status;
  // The cursor is set after the settings are loaded.
  view.setCalcCursor(opt->cursor);

  Engine& e = bench.engine;
  // F11 or F12; a halted run resumes in the engine that halted, whichever key.
  const auto start = opt->native ? &Engine::StartDLL : &Engine::StartVB;
  (e.*start)();
  // --resume N starts again at most N times, and only while a program is still on and halted.
  // Example: with --resume 2, a program that halts three times is started three times and stays
  // halted.
  for (int i = 0; i < opt->resume && e.run.PgON != ProgramOn::Idle && e.run.HaltReason != Halt::None; ++i) (e.*start)();

  // Armed timers go on after the run: let them fire, up to the time given.
  QElapsedTimer waited;
  waited.start();
  // Events are processed in waits of up to 50 ms until no timer is armed or the time is up; --wait
  // 1.5 allows 1500 ms.
  while (opt->wait > 0 && bench.timers.anyArmed() && waited.elapsed() < opt->wait * 1000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  if (opt->state) printState(bench, view);
  // The flush puts the state lines out before any picture-write error reaches stderr.
  std::fflush(stdout);
  if (!opt->picture.isEmpty() && !bench.picture.save(opt->picture)) {
    std::fprintf(stderr, "zepta: cannot write %s\n", qPrintable(opt->picture));
    return 2;
  }
  return e.run.lastEnd == EndKind::Error ? 1 : 0;
}

}  // namespace zepta
