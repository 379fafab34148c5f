// Interpreter speed: nanoseconds per command of whole runs, in the host
// interpreter (F11) and in the native engine driven by the host loop (F12);
// the cost of plotting points beyond the interpreter.

#include "shell/workbench/memoryview.h"
#include "shell/workbench/workbench.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// A program of n short numbers separated by blanks and line breaks.
QString shortNumbers(int n) {
  QString text;
  text.reserve(n * 2);
  static const char* const kNumbers[] = {"1", "23", "4.5", "6", "78", "9", "-3", "0.5"};
  for (int i = 0; i < n; ++i) {
    text += QLatin1String(kNumbers[i % 8]);
    text += (i % 16 == 15) ? QLatin1String("\r\n") : QLatin1String(" ");
  }
  return text;
}

void runProgram(benchmark::State& state, const QString& program) {
  zepta::MemoryView view;
  view.text = program;
  zepta::Workbench bench(view);
  double commands = 0;
  for (auto _ : state) {
    bench.engine.StartVB();
    commands += bench.engine.run.StepCnt + bench.engine.run.StepSum;
  }
  state.counters["ns_per_command"] =
      benchmark::Counter(commands, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The same with F12; state.range(0) is the step block OtCnt. The counters
// also give the share of the run spent in the host's yields per block.
void runNative(benchmark::State& state, const QString& program) {
  zepta::MemoryView view;
  view.text = program;
  zepta::Workbench bench(view);
  bench.working.OtCnt = static_cast<int>(state.range(0));
  zepta::Engine& e = bench.engine;
  double commands = 0, yields = 0;
  for (auto _ : state) {
    const uint64_t before = e.yieldCount();
    e.StartDLL();
    if (e.run.lastEnd != zepta::EndKind::PgEnd) {
      state.SkipWithError("the native run did not end normally (is libnkv.so built?)");
      return;
    }
    commands += e.regs.IReg[9] + e.regs.Reg[10];
    yields += static_cast<double>(e.yieldCount() - before);
  }
  state.counters["ns_per_command"] =
      benchmark::Counter(commands, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["yields"] = benchmark::Counter(yields, benchmark::Counter::kAvgIterations);
}

void BM_ShortNumbers(benchmark::State& state) { runProgram(state, shortNumbers(1000000)); }
BENCHMARK(BM_ShortNumbers)->Unit(benchmark::kMillisecond);

// Ten million turns of the counting loop: two commands a turn.
void BM_CountingLoop(benchmark::State& state) {
  runProgram(state, QStringLiteral("0n1 10000000 :L1 LN1I_ G1 _"));
}
BENCHMARK(BM_CountingLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CountingLoopNative(benchmark::State& state) {
  runNative(state, QStringLiteral("0n1 10000000 :L1 LN1I_ G1 _"));
}
BENCHMARK(BM_CountingLoopNative)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(500)->Arg(100000);

// Ten to the sixth plane points drawn by a program, against the same loop
// with a graph command that draws nothing ("gz") and with no graph command:
// the differences per turn are what a point costs beyond the interpreter.
QString pointLoop(int64_t body) {
  static const char* const kBodies[] = {"", "gz", "gP"};
  return QStringLiteral("1gLx 1gLy gS 0.5gx 0.5gy 0n1 1000000 :L1 %1 LN1I_ G1 _ gE")
      .arg(QLatin1String(kBodies[body]));
}

void perTurn(benchmark::State& state) {
  state.counters["per_turn"] = benchmark::Counter(1e6, benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}

void BM_PointLoop(benchmark::State& state) {
  runProgram(state, pointLoop(state.range(0)));
  perTurn(state);
}
BENCHMARK(BM_PointLoop)->ArgName("none_gz_gP")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PointLoopNative(benchmark::State& state) {
  runNative(state, pointLoop(state.range(1)));
  perTurn(state);
}
BENCHMARK(BM_PointLoopNative)
    ->ArgNames({"OtCnt", "none_gz_gP"})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Args({100000, 2})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A dump of n M cells of 1000 characters each, joined and wrapped into lines
// of 1000: the time per cell stays flat as n grows.
void BM_WrappedDump(benchmark::State& state) {
  runProgram(state, QStringLiteral("#MDtRc[0,0,1000,1000,LZ,+L,0,Z] 1 P%1*M").arg(state.range(0)));
  state.counters["per_cell"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                  benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}
BENCHMARK(BM_WrappedDump)->Arg(3000)->Arg(24000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The cost of one yield of the host loop: what a step block pays besides
// the engine's own work.
void BM_Yield(benchmark::State& state) {
  zepta::MemoryView view;
  zepta::Workbench bench(view);
  for (auto _ : state) bench.engine.yield();
}
BENCHMARK(BM_Yield);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // libnkv.so is in the build tree, not beside this program.
  setenv("ZEPTA_NKV_DIR", ZEPTA_NKV_DIR, 0);
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
