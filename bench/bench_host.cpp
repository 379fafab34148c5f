// Host interpreter speed: nanoseconds per command of whole runs.

#include "shell/memoryview.h"
#include "shell/workbench.h"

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

void BM_ShortNumbers(benchmark::State& state) { runProgram(state, shortNumbers(1000000)); }
BENCHMARK(BM_ShortNumbers)->Unit(benchmark::kMillisecond);

// Ten million turns of the classic counting loop: two commands a turn.
void BM_CountingLoop(benchmark::State& state) {
  runProgram(state, QStringLiteral("0n1 10000000 :L1 LN1I_ G1 _"));
}
BENCHMARK(BM_CountingLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
