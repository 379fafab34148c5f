#include "text/words.h"

#include "text/timers.h"

namespace zepta {

namespace {

struct TimerWord {
  const char* text;
  void (Timers::*run)();
};

constexpr TimerWord kTimerWords[] = {
    {"TdOF", &Timers::Tmr4OFF},   // the date timer off
    {"TwOF", &Timers::Tmr3OFF},   // the weekday timer off
};

}  // namespace

void RegisterTimerWords(ControlWords& words, Timers& timers) {
  for (const TimerWord& w : kTimerWords)
    words.add(ControlWord{QString::fromLatin1(w.text), WordMatch::Exact, [&timers, run = w.run](const QString&) { (timers.*run)(); }});
}

}  // namespace zepta
