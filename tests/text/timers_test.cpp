// The timers, driven by an injected clock and tick count instead of waiting.

#include "support/session.h"

#include <gtest/gtest.h>

using namespace zepta;
using zepta::test::Session;

namespace {

// Replaces the tick source and the clock of a Session with two fields, so that a test moves time
// by adding to `ms` or setting `now` and then calls tick2, tick3 or tick4 itself instead of
// waiting. The lambdas capture `this` and read the fields each time they are called, so later
// changes are seen. The tests cover an interval timer that starts a run at a label, a halt
// released after a time, control words that wait for a running program, weekday and date timers,
// error reports, switching timers off, and an Esc halt that pauses the interval timer.
struct Clocked : Session {
  explicit Clocked(const QString& program) : Session(program) {
    bench.timers.ticks = [this] { return ms; };
    e.clock = [this] { return now; };
  }
  // Milliseconds returned by the tick source. Tests only add to it.
  int64_t ms = 1000000;
  QDateTime now = QDateTime(QDate(2026, 12, 12), QTime(10, 30));   // a Saturday morning
};

}  // namespace

TEST(Timers, IntervalStartsARunAtALabel) {
  // A 3-second interval that jumps to :L1 when due. At 2000 ms it has not fired; at 3011 ms it
  // has, printing 7 and disarming.
  Clocked s(QStringLiteral("3 T%G1 E :L1 7"));
  s.f11();
  EXPECT_EQ(s.end(), "E");
  EXPECT_EQ(s.e.run.PgON, zepta::ProgramOn::TimersAfterRun);   // ended, with a timer armed
  EXPECT_TRUE(s.bench.timers.timer2Enabled());
  EXPECT_EQ(s.e.labels[Lbl10], "Tm");
  EXPECT_TRUE(s.e.labels[Lbl2] == "%G1");   // below five seconds there is no message
  s.ms += 2000;
  s.bench.timers.tick2();
  EXPECT_TRUE(s.printed.isEmpty());
  s.ms += 1011;
  s.bench.timers.tick2();
  EXPECT_EQ(s.printed, QStringList{" 7 "});
  EXPECT_FALSE(s.bench.timers.anyArmed());
  EXPECT_EQ(s.e.run.PgON, zepta::ProgramOn::Idle);
}

TEST(Timers, HaltReleasedAfterTheTime) {
  // "T*," halts for 0.5 s. A tick 600 ms later releases the halt, and the program goes on to push
  // 5.
  Clocked s(QStringLiteral("0.5 T*, 5"));
  s.f11();
  EXPECT_EQ(s.end(), "HLT");
  s.ms += 600;
  s.bench.timers.tick2();
  EXPECT_EQ(s.end(), "PgEnd");
  EXPECT_EQ(s.X(), 5);
}

TEST(Timers, ControlWordWaitsForTheRunToEnd) {
  // 1-second timer with the M-clear control word. The event hook advances 5 s and ticks once while
  // the program is still running.
  Clocked s(QStringLiteral("1 T%MC 1m4"));
  s.e.mem.MMem[4] = 0;
  bool ticked = false;
  s.view.onEvents = [&] {
    if (ticked) return;
    ticked = true;
    s.ms += 5000;
    s.bench.timers.tick2();   // due, but the program still runs
  };
  s.f11();
  // 1m4 has run after the due tick, so the clear was held back. The next tick, with no run going,
  // applies it.
  EXPECT_EQ(s.e.mem.MMem[4], 1);
  s.bench.timers.tick2();
  EXPECT_EQ(s.e.mem.MMem[4], 0);
  EXPECT_EQ(s.e.labels[Lbl2], "M Memory  Clear");
}

TEST(Timers, WeekdayAndDate) {
  // TW0 means every day: the tick at 10:30 does nothing, and the tick at 23:59 runs :L2.
  Clocked every(QStringLiteral("TW0 23:59 %G2 E :L2 9"));
  every.f11();
  EXPECT_EQ(every.e.labels[Lbl2], "everyday 23hour 59minute %G2 ON");
  EXPECT_EQ(every.e.labels[Lbl11], "TW");
  every.bench.timers.tick3();
  EXPECT_TRUE(every.printed.isEmpty());
  every.now = QDateTime(QDate(2026, 12, 12), QTime(23, 59));
  every.bench.timers.tick3();
  EXPECT_EQ(every.printed, QStringList{" 9 "});

  // Armed at 10:30 for 09:00 of today's weekday (7, Saturday): "TW" fires at
  // its next tick, "Tw" waits for 09:00 exactly.
  Clocked reached(QStringLiteral("TW7 9:00 %MC E"));
  reached.e.mem.MMem[1] = 5;
  reached.f11();
  reached.bench.timers.tick3();
  EXPECT_EQ(reached.e.mem.MMem[1], 0);
  Clocked exact(QStringLiteral("Tw7 9:00 %MC E"));
  exact.e.mem.MMem[1] = 5;
  exact.f11();
  exact.bench.timers.tick3();
  EXPECT_EQ(exact.e.mem.MMem[1], 5);

  // A date timer for 12/12 at 10:00, checked at 10:30 on that date, clears N1 at its first tick.
  Clocked date(QStringLiteral("TD12/12 10:00 %NC E"));
  date.e.mem.NMem[1] = 5;
  date.f11();
  EXPECT_EQ(date.e.labels[Lbl2], "12 month 12 day 10hour 0minute %NC ON");
  date.bench.timers.tick4();
  EXPECT_EQ(date.e.mem.NMem[1], 0);
}

// Each bad timer program prints the given report and sets TmrErr to 1.
TEST(Timers, Errors) {
  const struct {
    const char* program;
    const char* report;
  } cases[] = {
      {"3000000 T%G1 E :L1", " 0 <= DffrncT <= 2147483 [Sec]"},
      {"1 T* 5", " T*_  ( , Need)"},
      {"1 T%CRTX ", " %CRTX Invalid [in Timer]"},
      {"1 T%V0 ", " %V0 Invalid [in Timer]"},
      {"1 T%G5 ", "  None :L"},
      {"1 T%G10001 ", " G  Extent Over  :LX  0 <= X <= 10000"},
      {"1 Tq", " T_"},
      {"TW8 1:00 %MC ", " day of week  0 ~ 7"},
      {"TW1 24:00 %MC ", " hour  0 ~ 23"},
      {"TW1 1:60 %MC ", " minute  0 ~ 59"},
      {"TD13/1 1:00 %MC ", " month 1 ~ 12"},
      {"TD1/32 1:00 %MC ", " day 1 ~ 31"},
      {"TW1 1:00 q", " Td(w)_ _  %_"},
  };
  for (const auto& c : cases) {
    Clocked s(QString::fromLatin1(c.program));
    s.f11();
    EXPECT_EQ(s.printed.value(0), QString::fromUtf8(c.report)) << c.program;
    EXPECT_EQ(s.e.run.TmrErr, 1) << c.program;
  }
}

TEST(Timers, SwitchingOff) {
  Clocked s(QStringLiteral("9 T%MC TW0 23:59 %NC E"));
  s.f11();
  EXPECT_TRUE(s.bench.timers.anyArmed());
  // AllOff disarms both timers from the one run, writes "All Timer OFF" into label 2 and leaves
  // the program idle.
  s.bench.timers.AllOff();
  EXPECT_FALSE(s.bench.timers.anyArmed());
  EXPECT_EQ(s.e.labels[Lbl2], "All Timer OFF");
  EXPECT_EQ(s.e.run.PgON, zepta::ProgramOn::Idle);

  // A forced stop also turns off the interval timer it armed.
  Clocked forced(QStringLiteral("20 T%MC 1,"));
  forced.f11();
  forced.e.ForcedStopKey();
  EXPECT_FALSE(forced.bench.timers.timer2Enabled());
}

TEST(Timers, AKeyHaltPausesTheIntervalTimer) {
  QString numbers;
  // The 30000 numbers keep the program going while the event hook moves the clock and presses Esc.
  for (int i = 0; i < 30000; ++i) numbers += QStringLiteral("1 ");
  Clocked s(QStringLiteral("10 T%MC ") + numbers + QStringLiteral("7"));
  s.e.mem.MMem[2] = 5;
  bool pressed = false;
  s.view.onEvents = [&] {
    if (pressed) return;
    pressed = true;
    s.ms += 4000;   // 4 of the 10 seconds have passed
    s.e.EscKey();
  };
  s.f11();
  EXPECT_EQ(s.end(), "HLT");
  EXPECT_EQ(s.e.labels[Lbl10], "HLT");
  EXPECT_FALSE(s.bench.timers.timer2Enabled());
  EXPECT_EQ(s.e.run.HaltReason, Halt::VBCode);   // with the timer in use, a key halt is the program's own
  s.ms += 60000;   // a long pause: the timer does not count it
  // Resuming shows "Tm" again in label 10. The 60 s spent halted is not counted toward the 10 s
  // interval.
  s.f11();
  EXPECT_EQ(s.e.labels[Lbl10], "Tm");
  EXPECT_EQ(s.end(), "HLT");
  s.ms += 5000;
  s.bench.timers.tick2();
  EXPECT_EQ(s.e.mem.MMem[2], 5);   // 6 seconds were left
  s.ms += 1100;
  s.bench.timers.tick2();
  EXPECT_EQ(s.e.mem.MMem[2], 0);   // fired, and the program went on to its end
  EXPECT_EQ(s.end(), "PgEnd");
  EXPECT_EQ(s.X(), 7);
}
