// Search and editor aids on a 5 MB calculation text: counting every hit of
// one character, replacing 100,000 hits at once, and the cursor display
// after a caret move on a paged text.

#include "shell/search/cursoraids.h"
#include "shell/mainwindow/fmain.h"
#include "text/search.h"

#include <QApplication>
#include <QTextCursor>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr qsizetype kTextSize = 5 * 1024 * 1024;

// Rows of 50 characters with CR LF; every row holds hits "x" of its own.
QString longText(int hitsPerRow) {
  QString row(48, QLatin1Char('.'));
  for (int i = 0; i < hitsPerRow; ++i) row[i * 4] = QLatin1Char('x');
  row += QStringLiteral("\r\n");
  QString text;
  text.reserve(kTextSize + row.size());
  while (text.size() < kTextSize) text += row;
  return text;
}

void BM_CountOneCharacter(benchmark::State& state) {
  const QString text = longText(10);   // about a million hits
  zepta::TextSearch search;
  QString message;
  search.prepare(QStringLiteral("x"), &message);
  search.StrCmpSw = state.range(0) ? zepta::CaseMode::Same : zepta::CaseMode::Distinct;
  qsizetype hits = 0;
  for (auto _ : state) benchmark::DoNotOptimize(hits = search.count(text, &message));
  state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_CountOneCharacter)->ArgName("same_case")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ReplaceAll100000(benchmark::State& state) {
  const QString text = longText(1).replace(QStringLiteral("x"), QStringLiteral("."));
  QString withHits = text;
  // 100,000 hits spread evenly.
  const qsizetype step = withHits.size() / 100000;
  for (qsizetype i = 0; i < 100000; ++i) withHits[i * step] = QLatin1Char('x');
  zepta::TextSearch search;
  QString message;
  search.prepare(QStringLiteral("x"), &message);
  qsizetype n = 0;
  for (auto _ : state) {
    QString whole = withHits;
    n = search.replaceAll(whole, QStringLiteral("yz"), &message);
    benchmark::DoNotOptimize(whole);
  }
  state.counters["replaced"] = static_cast<double>(n);
}
BENCHMARK(BM_ReplaceAll100000)->Unit(benchmark::kMillisecond);

// One caret move and the cursor display that follows it, on page 100 of a
// paged 5 MB text.
void BM_CursorDisplayAfterMove(benchmark::State& state) {
  zepta::FMain w;
  w.text().model.setWhole(longText(1));
  w.text().setWholeCursor(100 * 20100);
  QPlainTextEdit* tfx = w.TFX();
  const int end = static_cast<int>(tfx->toPlainText().size());
  int pos = 0;
  for (auto _ : state) {
    QTextCursor c = tfx->textCursor();
    pos = (pos + 997) % end;
    c.setPosition(pos);
    tfx->setTextCursor(c);   // the display follows through the caret signal
  }
  state.counters["page"] = w.text().model.PageNo;
}
BENCHMARK(BM_CursorDisplayAfterMove)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
