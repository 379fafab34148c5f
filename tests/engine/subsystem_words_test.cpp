// Each subsystem gives the engine its words from its own folder: an engine
// wired with some subsystems and not others, as no workbench wires it.

#include "support/session.h"

#include "graph/words.h"
#include "print/job.h"
#include "print/words.h"
#include "serial/words.h"
#include "shell/workbench/memoryview.h"
#include "text/datatext.h"
#include "text/timers.h"
#include "text/words.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace zepta;

namespace {

// An engine with no subsystem, its picture-box lines collected.
struct BareEngine {
  MemoryView view;
  Canvas picture;
  Settings working, initial;
  DataTextBox data{working};
  Engine e{view, picture, data, working, initial};
  Timers timers{e, working};
  QStringList printed;

  explicit BareEngine(const char* program) {
    view.text = QString::fromLatin1(program);
    picture.setLineSink([this](const QString& line) { printed << line; });
  }
  // The timers, which are what refuses a word a timer cannot run.
  BareEngine& withTimers() {
    e.seams.timers = &timers;
    RegisterTimerWords(e.words, timers);
    return *this;
  }
  QString run() {
    e.StartVB();
    return printed.value(0);
  }
};

}  // namespace

TEST(SubsystemWords, RegisteredOnAnEngineWithoutTheWorkbench) {
  BareEngine timed("TW0 23:59 %NC %TwOF ");
  timed.withTimers().run();
  EXPECT_EQ(EndKindName(timed.e.run.lastEnd), "PgEnd");
  EXPECT_FALSE(timed.timers.anyArmed());

  BareEngine printing("#PrOut[/tmp/out.pdf]");
  PrintJob job(printing.working);
  RegisterPrintSettings(printing.e.settingNames, job, printing.working, printing.e.mem, printing.e.labels);
  printing.run();
  EXPECT_EQ(printing.working.PrOut, "/tmp/out.pdf");
  EXPECT_EQ(printing.e.labels[Lbl2], "PrOut = /tmp/out.pdf");
}

// A subsystem that is not wired keeps the place of its reserved words: a
// timer still refuses the serial line's wait, and the application word "%A"
// does not take the added picture box's "%AC".
TEST(SubsystemWords, ReservedWordsOfAnAbsentSubsystem) {
  const struct {
    const char* program;
    void (*reserve)(ControlWords&);
    const char* report;   // the first line printed
  } cases[] = {
      {"1 T%CRTX ", ReserveSerialWords, " %CRTX Invalid [in Timer]"},
      {"1 T%CRTX ", nullptr, " 1 "},   // armed: the run ends as usual
      {"%AC ", ReservePictureWords, " %_"},
      {"%AC ", nullptr, " %A_"},
  };
  for (const auto& c : cases) {
    BareEngine bare(c.program);
    bare.withTimers();
    if (c.reserve) c.reserve(bare.e.words);
    EXPECT_EQ(bare.run(), QString::fromLatin1(c.report)) << c.program << (c.reserve ? " reserved" : "");
  }
}

// The engine names no word that only a subsystem registers, not even to
// reserve its place.
TEST(SubsystemWords, EngineNamesNoWordOfASubsystem) {
  QFile file(QStringLiteral(ZEPTA_SOURCE_DIR "/engine/control.cpp"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString source = QString::fromUtf8(file.readAll());
  zepta::test::Session wired;
  BareEngine bare("");
  for (const QString& word : wired.e.words.texts()) {
    const ControlWord* own = bare.e.words.find(word);
    if (own && own->text == word && own->handler) continue;   // the engine's own, which a subsystem may replace
    EXPECT_FALSE(source.contains(QLatin1Char('"') + word + QLatin1Char('"'))) << word.toStdString();
  }
}
