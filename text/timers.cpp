/*
 * Runs the program's "T" timer commands: an interval timer counted from register X, a weekday
 * timer and a date timer, each polled by its own QTimer. TimerTr parses the command after PgPt,
 * stores the due time or the day and clock time plus the label or control word, and arms the
 * matching timer. Each tick handler waits until its moment has come and the program state allows
 * it, then switches its timer off and hands the stored action to TmrTr. The OFF methods clear the
 * timer's label and status texts and move ProgramOn back toward Running or Idle.
 */
#include "text/timers.h"

#include "base/numtext.h"

#include <chrono>
#include <cmath>

namespace zepta {

namespace {

// A steady clock is unaffected by changes to the wall clock, so interval due times stay valid.
int64_t steadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

Timers::Timers(Engine& engine, const Settings& settings) : e_(engine), door_(engine), settings_(settings) {
  // All due-time arithmetic goes through ticks, so another millisecond source can be swapped in.
  ticks = steadyMs;
  connect(&timer2_, &QTimer::timeout, this, [this] { tick2(); });
  connect(&timer3_, &QTimer::timeout, this, [this] { tick3(); });
  connect(&timer4_, &QTimer::timeout, this, [this] { tick4(); });
}

void Timers::intervalOff() {
  if (timer2_.isActive()) Tmr2OFF();
}

void Timers::pauseInterval() {
  // Stores the milliseconds still left so the halt does not count. Example: TmDue 50000 at tick
  // 42000 leaves 8000; resumed at tick 90000, TmDue becomes 98000.
  TmrScHltTm = TmDue - double(ticks());
  door_.setStatus(Lbl10, QStringLiteral("HLT"));
  timer2_.stop();
}

void Timers::resumeInterval() {
  door_.setStatus(Lbl10, QStringLiteral("Tm"));
  TmDue = double(ticks()) + TmrScHltTm;
  timer2_.start(settings_.TmDfT);
}

void Timers::disarmAll() {
  timer2_.stop();
  timer3_.stop();
  timer4_.stop();
}

// TmrErr = 1 makes TimerTr, tick3 and tick4 return at once until tick2 clears it.
bool Timers::fail(const QString& text) {
  e_.run.TmrErr = 1;
  e_.Fail("TimerTr", text);
  return false;
}

// "hh:mm": the hour up to ":", the minute right after it.
bool Timers::readHourMinute(int* hour, int* minute) {
  // The hour is the text before ':'; a fraction inside the range passes the check and is truncated
  // by the casts below.
  if (!e_.ChrTr1(1, true, u':', LineRule::Error, EndRule::Required)) return false;
  const double h = e_.TokenText.trimmed().toDouble();
  if (!(h >= 0 && h <= 23)) return fail(QStringLiteral("hour  0 ~ 23"));
  if (!e_.NmbrTr(1, NumberSyntax::Signed)) return false;
  const double m = e_.NumVal;
  if (!(m >= 0 && m <= 59)) return fail(QStringLiteral("minute  0 ~ 59"));
  *hour = static_cast<int>(h);
  *minute = static_cast<int>(m);
  return true;
}

void Timers::TimerTr() {
  Engine& e = e_;
  // A failed timer command blocks any further timer command until TmrErr is cleared.
  if (e.run.TmrErr == 1) return;
  door_.setProgramOn(ProgramOn::RunningWithTimers);
  TmSecs = std::fabs(e.regs.X());
  // Due time in milliseconds, with the sign of X dropped. Example: X = -3 gives now + 3010.
  TmDue = double(ticks()) + TmSecs * 1000 + 10;
  const int position = e.run.PgPt;
  e.run.PgPt += 1;
  const char16_t kind = e.ch(e.run.PgPt);
  const bool weekday = kind == u'W' || kind == u'w';
  const bool date = kind == u'D' || kind == u'd';
  char16_t target = kind;
  if (weekday) {
    TwChN = position;
    // An uppercase W or D fires at or after the set time on the right day; lowercase fires only
    // during the exact minute (see tick3 and tick4).
    Tmrw0 = kind == u'W';
    e.SpTr(1);
    const char16_t d = e.ch(e.run.PgPt);
    // 0 means every day; 1 to 7 are Sunday to Saturday, matching the numbering in tick3.
    if (d < u'0' || d > u'7') return (void)fail(QStringLiteral("day of week  0 ~ 7"));
    TwDay = d - u'0';
    if (!readHourMinute(&TwHour, &TwMin)) return;
  } else if (date) {
    TdChN = position;
    Tmrd0 = kind == u'D';
    if (!e.ChrTr1(1, true, u'/', LineRule::Error, EndRule::Required)) return;
    const double month = e.TokenText.trimmed().toDouble();
    if (!(month >= 1 && month <= 12)) return (void)fail(QStringLiteral("month 1 ~ 12"));
    if (!e.NmbrTr(1, NumberSyntax::Signed)) return;
    const double day = e.NumVal;
    if (!(day >= 1 && day <= 31)) return (void)fail(QStringLiteral("day 1 ~ 31"));
    TdMonth = static_cast<int>(month);
    TdDay = static_cast<int>(day);
    if (!readHourMinute(&TdHour, &TdMin)) return;
  } else {
    TmChN = position;
  }
  if (weekday || date) {
    e.SpTr(1);
    target = e.ch(e.run.PgPt);
  }

  // With "*", even a weekday or date form arms only the interval timer, as a halt release.
  if (target == u'*') {
    if (e.ch(e.run.PgPt + 1) != u',') return (void)fail(QStringLiteral("T*_  ( , Need)"));
    e.run.Tmr2Sw = IntervalUse::HaltRelease;
    armInterval(QStringLiteral("*"));
    return;
  }
  if (target != u'%') return (void)fail(weekday || date ? QStringLiteral("Td(w)_ _  %_") : QStringLiteral("T_"));

  // The action word runs up to a space or a comma.
  if (!e.ChrTr2(1, false, u' ', u',', LineRule::EndsToken, EndRule::Required)) return;
  const QString word = e.TokenText;
  e.run.PgPt -= 1;   // the terminator is read by the main loop
  const QString action = QStringLiteral("%") + word;
  door_.setStatus(Lbl2, action);
  if (word.startsWith(QLatin1Char('G'))) {
    // "%G" n jumps to label n, rounded; it must lie in 0 to 10000 and exist in LblTbl, and it is
    // stored in the label slot of the timer being armed.
    const double n = std::nearbyint(word.mid(1).toDouble());
    if (n > 10000 || n < 0) {
      e.run.TmrErr = 1;
      return e.Fail("TimerTr", QStringLiteral("G"), ErrKind::LEr);
    }
    if (e.run.LblTbl[static_cast<size_t>(n)] == 0) return (void)fail(QStringLiteral(" None :L"));
    (weekday ? e.run.PgStCnT3 : date ? e.run.PgStCnT4 : e.run.PgStCnT2) = static_cast<int>(n);
  }
  // Control words marked Refused for timers are rejected before any timer starts.
  if (const ControlWord* row = e.words.find(word); row && row->timer == InTimer::Refused)
    return (void)fail(action + QStringLiteral(" Invalid [in Timer]"));

  if (weekday || date) {
    QString message;
    if (weekday) {
      // Indexed by TwDay, so index 0 is the every-day case.
      static const char* const kDays[] = {"everyday ", "Sunday ", "Monday ", "Tuesday ", "Wednesday ",
                                          "Thursday ", "Friday ", "Saturday "};
      T3TmrOnNm = action;
      message = QLatin1String(kDays[TwDay]) + QString::number(TwHour) + QStringLiteral("hour ") +
                QString::number(TwMin) + QStringLiteral("minute ") + action + QStringLiteral(" ON");
      T3Mssg = message;
      // Weekday and date timers only poll; the due check happens inside each tick.
      timer3_.start(settings_.TwDfT);
      door_.setStatus(Lbl11, QStringLiteral("T") + QChar(kind));
    } else {
      T4TmrOnNm = action;
      message = QString::number(TdMonth) + QStringLiteral(" month ") + QString::number(TdDay) + QStringLiteral(" day ") +
                QString::number(TdHour) + QStringLiteral("hour ") + QString::number(TdMin) + QStringLiteral("minute ") +
                action + QStringLiteral(" ON");
      T4Mssg = message;
      timer4_.start(settings_.TdDfT);
      door_.setStatus(Lbl12, QStringLiteral("T") + QChar(kind));
    }
    door_.setStatus(Lbl4, QStringLiteral("Alt + Shift + Z  -->  All Timer OFF"));
    door_.setStatus(Lbl2, message);
    return;
  }
  e.run.Tmr2Sw = IntervalUse::ControlWord;
  armInterval(action);
}

bool Timers::armInterval(const QString& action) {
  Engine& e = e_;
  T2Mssg.clear();
  // Intervals under 5 s get no message and no countdown.
  if (TmSecs >= 5) {
    if (TmSecs > 2147483) return fail(QStringLiteral("0 <= DffrncT <= 2147483 [Sec]"));
    T2Mssg = action == QLatin1String("*")
                 ? QStringLiteral("Program ") + NumText(e.regs.X()) + QStringLiteral("[s] HLT(Code)")
                 : NumText(TmSecs) + QStringLiteral("[s] ") + action + QStringLiteral("   ON");
  }
  T2TmrOnNm = action;
  door_.setStatus(Lbl10, QStringLiteral("Tm"));
  if (!T2Mssg.isEmpty()) door_.setStatus(Lbl2, T2Mssg);
  countdownShown = true;
  timer2_.start(settings_.TmDfT);
  return true;
}

void Timers::tick2() {
  Engine& e = e_;
  // Milliseconds left; the countdown shows whole seconds, truncated toward zero.
  const double left = TmDue - double(ticks());
  if (countdownShown && !T2Mssg.isEmpty())
    door_.setStatus(Lbl2, T2Mssg + QStringLiteral("   ") + QString::number(static_cast<int64_t>(left / 1000)) + QStringLiteral("[Sec]"));
  const IntervalUse use = e.run.Tmr2Sw;
  // An interval waits while a program runs and no use is set, and a control-word interval waits
  // until a run with timers has ended.
  if ((!door_.programIdle() && use == IntervalUse::None) ||
      (use == IntervalUse::ControlWord && door_.programOn() == ProgramOn::RunningWithTimers))
    return;
  // A run halted by a key waits for the user.
  if (door_.halted() && !door_.haltedByCode()) return;
  if (left > 0) return;
  // The label is read before Tmr2OFF, which resets PgStCnT2 to -1, and is put back afterwards for
  // TmrTr.
  e.run.PgStCntrl = e.run.PgStCnT2;
  const int label = e.run.PgStCnT2;
  Tmr2OFF();
  e.run.TmrErr = 0;
  e.run.PgStCntrl = label;
  TmrTr(T2TmrOnNm);
}

void Timers::tick3() {
  Engine& e = e_;
  if (e.run.TmrErr == 1) return;
  const QDateTime t = now();
  // Qt counts Monday = 1 to Sunday = 7; %7+1 maps Sunday 7 to 1, Monday 1 to 2 and Saturday 6 to
  // 7.
  const int weekday = t.date().dayOfWeek() % 7 + 1;   // 1 = Sunday ... 7 = Saturday
  if (TwDay != 0 && TwDay != weekday) return;
  const int h = t.time().hour(), m = t.time().minute();
  // Example: set for 8:30, at 9:05 the uppercase form fires while the lowercase form waits for the
  // next 8:30.
  const bool due = Tmrw0 ? (h > TwHour || (h == TwHour && m >= TwMin)) : (h == TwHour && m == TwMin);
  if (!due) return;
  // While a program runs with timers, the action waits unless that program halted itself by code.
  if (door_.programOn() == ProgramOn::RunningWithTimers && !door_.haltedByCode()) return;
  // Read before Tmr3OFF resets PgStCnT3 to -1.
  const int label = e.run.PgStCnT3;
  Tmr3OFF();
  e.run.PgStCntrl = label;
  TmrTr(T3TmrOnNm);
}

void Timers::tick4() {
  Engine& e = e_;
  if (e.run.TmrErr == 1) return;
  const QDateTime t = now();
  // Month and day must both match; the year is not checked.
  if (t.date().month() != TdMonth || t.date().day() != TdDay) return;
  const int h = t.time().hour(), m = t.time().minute();
  const bool due = Tmrd0 ? (h > TdHour || (h == TdHour && m >= TdMin)) : (h == TdHour && m == TdMin);
  if (!due) return;
  if (door_.programOn() == ProgramOn::RunningWithTimers && !door_.haltedByCode()) return;
  // Read before Tmr4OFF resets PgStCnT4 to -1.
  const int label = e.run.PgStCnT4;
  Tmr4OFF();
  e.run.PgStCntrl = label;
  TmrTr(T4TmrOnNm);
}

void Timers::TmrTr(const QString& action) {
  Engine& e = e_;
  const int label = e.run.PgStCntrl;
  // PgStCntrl is used once, then reset to -1.
  e.run.PgStCntrl = -1;
  if (action.startsWith(QLatin1String("%G"))) {
    if (label >= 0) e.TimerStart(label);
    return;
  }
  if (action.startsWith(QLatin1Char('%'))) {
    e.CntrlWord(action.mid(1));
    // A control word that sets a stop code ends the action without yielding or resuming.
    if (e.run.StopCode != 0) return;
  } else if (action != QLatin1String("*")) {
    e.run.TmrErr = 1;
    e.Fail("TmrTr", QStringLiteral("_  T_"));
    return;
  }
  // For "*" and for control words, a run halted by code continues after the UI has had its turn.
  door_.yield();
  if (door_.haltedByCode()) door_.resumeHalt();
}

void Timers::Tmr2OFF() {
  Engine& e = e_;
  timer2_.stop();
  e.run.PgStCnT2 = -1;
  T2Mssg.clear();
  door_.setStatus(Lbl10, QString());
  // Same 5 s threshold as armInterval, so short intervals leave the status lines untouched.
  if (TmSecs >= 5) {
    door_.setStatus(Lbl2, QStringLiteral("Tm OFF"));
    door_.setStatus(Lbl4, QString());
  }
  // A run that continues keeps Tmr2Sw; otherwise the interval use is cleared.
  if (door_.programOn() == ProgramOn::RunningWithTimers) {
    door_.setProgramOn(ProgramOn::Running);
  } else {
    e.run.Tmr2Sw = IntervalUse::None;
    if (door_.programOn() == ProgramOn::TimersAfterRun) door_.setProgramOn(ProgramOn::Idle);
  }
}

void Timers::Tmr3OFF() {
  Engine& e = e_;
  timer3_.stop();
  e.run.PgStCnT3 = -1;
  T3Mssg.clear();
  door_.setStatus(Lbl11, QString());
  door_.setStatus(Lbl2, QStringLiteral("WeekTimer OFF"));
  door_.setStatus(Lbl4, QString());
  giveRunBack();
}

void Timers::Tmr4OFF() {
  Engine& e = e_;
  timer4_.stop();
  e.run.PgStCnT4 = -1;
  T4Mssg.clear();
  door_.setStatus(Lbl12, QString());
  door_.setStatus(Lbl2, QStringLiteral("DateTimer OFF"));
  door_.setStatus(Lbl4, QString());
  giveRunBack();
}

void Timers::giveRunBack() {
  // Called after the weekday or date timer stops, so the program leaves the timer states of
  // ProgramOn.
  if (door_.programOn() == ProgramOn::RunningWithTimers) door_.setProgramOn(ProgramOn::Running);
  else if (door_.programOn() == ProgramOn::TimersAfterRun) door_.setProgramOn(ProgramOn::Idle);
}

void Timers::AllOff() {
  Tmr2OFF();
  Tmr3OFF();
  Tmr4OFF();
  e_.view().showMainWindow();
  // Each OFF method writes its own message to Lbl2; this one is set last so it is the one shown.
  door_.setStatus(Lbl2, QStringLiteral("All Timer OFF"));
}

}  // namespace zepta
