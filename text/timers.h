#pragma once
// The timers a program arms with "T": an interval timer, a weekday timer and
// a date timer, each firing once to release a halt, start a run at a label
// or execute a control word.

#include "engine/engine.h"
#include "engine/seams.h"

#include <QObject>
#include <QTimer>

#include <functional>

namespace zepta {

class Timers : public QObject, public TimerSeam {
 public:
  Timers(Engine& engine, const Settings& settings);

  // The "T" command standing at PgPt.
  void TimerTr() override;
  void intervalOff() override;
  void pauseInterval() override;
  void resumeInterval() override;
  void disarmAll() override;
  void Tmr2OFF();
  void Tmr3OFF();
  void Tmr4OFF();
  void AllOff();   // Alt+Shift+Z
  bool anyArmed() const { return timer2_.isActive() || timer3_.isActive() || timer4_.isActive(); }
  bool timer2Enabled() const override { return timer2_.isActive(); }

  // One poll of each timer, as their timer controls do.
  void tick2();
  void tick3();
  void tick4();

  // The millisecond tick count; replaceable for tests.
  std::function<int64_t()> ticks;

  // State of the armed timers.
  bool countdownShown = false;
  double TmSecs = 0, TmDue = 0;
  double TmrScHltTm = 0;   // time left when a key halt paused the interval timer
  int TmChN = 0, TwChN = 0, TdChN = 0;
  int Tmrw0 = 0, Tmrd0 = 0;
  int TwDay = 0, TwHour = 0, TwMin = 0;
  int TdMonth = 0, TdDay = 0, TdHour = 0, TdMin = 0;
  QString T2TmrOnNm, T3TmrOnNm, T4TmrOnNm;
  QString T2Mssg, T3Mssg, T4Mssg;

 private:
  bool fail(const QString& text);
  void TmrTr(const QString& action);
  bool readHourMinute(int* hour, int* minute);
  bool armInterval(const QString& action);
  QDateTime now() const { return e_.clock ? e_.clock() : QDateTime::currentDateTime(); }

  // The timers of a run that ended give it back: the run goes on without
  // them, or an ended run is over.
  void giveRunBack();

  Engine& e_;
  EngineDoor& door_;   // the run on and off, its code halts, statuses
  const Settings& settings_;
  QTimer timer2_, timer3_, timer4_;
};

}  // namespace zepta
