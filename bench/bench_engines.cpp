// The two engines side by side: nanoseconds per command of the same programs
// under F11 (host interpreter, doubles) and F12 (native engine, extended
// precision, step block OtCnt = 500 as the settings file's default), and the
// time of one "V*" of two 1000-limb numbers, which only the native engine has.
//
// Each figure is the best of several runs, so that a busy machine does not
// inflate it.

#include "shell/workbench/memoryview.h"
#include "shell/workbench/workbench.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

constexpr int kRuns = 5;

struct Run {
  double seconds;
  double commands;
};

// One run of program; nothing when it does not end normally.
std::optional<Run> runOnce(const QString& program, bool native) {
  zepta::MemoryView view;
  view.text = program;
  zepta::Workbench bench(view);
  zepta::Engine& e = bench.engine;
  QElapsedTimer clock;
  clock.start();
  native ? e.StartDLL() : e.StartVB();
  const double seconds = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
  if (e.run.lastEnd != zepta::EndKind::PgEnd) return std::nullopt;
  const double commands = native ? e.regs.IReg[9] + e.regs.Reg[10] : e.run.StepCnt + e.run.StepSum;
  return Run{seconds, commands};
}

std::optional<Run> best(const QString& program, bool native) {
  std::optional<Run> fastest;
  for (int i = 0; i < kRuns; ++i) {
    const std::optional<Run> r = runOnce(program, native);
    if (!r) return std::nullopt;
    if (!fastest || r->seconds < fastest->seconds) fastest = r;
  }
  return fastest;
}

void printCell(const std::optional<Run>& r) {
  if (r) std::printf("  %9.2f ns", r->seconds * 1e9 / r->commands);
  else std::printf("  %12s", "fails");
}

// Two 1000-limb numbers of nines, M2000 and M4000, and count products of them
// into M7000.
QString longProducts(int count) {
  return QStringLiteral(
             "1000m50\r\n"
             "0m1 1000m2 3000m3\r\n"
             ":L1 1000 LM1I_ MI2 MI3 99999999 mM2 mM3 G1 _\r\n"
             "2000m51 4000m52 3001m54 7000m53\r\n"
             "0n2 :L2 %1 LN2I_ V* G2 _\r\n")
      .arg(count);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // libnkv.so is in the build tree, not beside this program.
  setenv("ZEPTA_NKV_DIR", ZEPTA_NKV_DIR, 0);
  QGuiApplication app(argc, argv);

  const struct {
    const char* name;
    const char* program;
  } loops[] = {
      {"counting loop", "0n1 10000000 :L1 LN1I_ G1 _"},
      {"sine loop", "0n1 1000000 :L1 1000000 LN1I_ 0.7s G1 _"},
      {"memory store/recall loop",
       "0n1 1000000 :L1 1000000 LN1I_ N1 n2 N2 x3 X3 m4 M4 G1 _"},
  };
  std::printf("%-28s  %12s  %12s  %s\n", "per command", "host (F11)", "native (F12)", "ratio");
  for (const auto& l : loops) {
    const QString program = QString::fromLatin1(l.program);
    const std::optional<Run> host = best(program, false), native = best(program, true);
    std::printf("%-28s", l.name);
    printCell(host);
    printCell(native);
    if (host && native)
      std::printf("  %5.2f", (host->seconds / host->commands) / (native->seconds / native->commands));
    std::printf("\n");
  }

  // The products' own time: runs with and without them, the difference
  // divided by their number.
  constexpr int kProducts = 20;
  const std::optional<Run> with = best(longProducts(kProducts), true);
  const std::optional<Run> without = best(longProducts(0), true);
  std::printf("%-28s  %12s", "V* of two 1000-limb numbers", "-");
  if (with && without)
    std::printf("  %9.0f ns\n", (with->seconds - without->seconds) * 1e9 / kProducts);
  else
    std::printf("  %12s\n", "fails");
  return with && without ? 0 : 1;
}
