#pragma once
// What the run loop needs of each subsystem, one small interface each. The
// shell hands the engine the subsystems it has when it wires the workbench;
// a seam left empty means the subsystem is not there (its letters are
// unknown commands, its hooks do nothing).

#include <QString>

#include <cstdint>

namespace zepta {

// The string commands (text/strings).
class StringSeam {
 public:
  virtual ~StringSeam() = default;
  // The command of "J", "j" or "U" standing at PgPt.
  virtual void StringTr() = 0;
};

// Graph plotting (graph/).
class GraphSeam {
 public:
  virtual ~GraphSeam() = default;
  // The "g" command standing at PgPt.
  virtual void GrphTr() = 0;
  // A graph return code of the native engine: plots, colours, segment frames.
  virtual void DllGrphTr(int32_t code) = 0;
};

// The timers a program arms with "T" (text/timers).
class TimerSeam {
 public:
  virtual ~TimerSeam() = default;
  // The "T" command standing at PgPt.
  virtual void TimerTr() = 0;
  // The interval timer is armed.
  virtual bool timer2Enabled() const = 0;
  // A forced stop switches the interval timer off (the others stay armed).
  virtual void intervalOff() = 0;
  // A halt by a key pauses the interval timer; the resume gives it the time it had left.
  virtual void pauseInterval() = 0;
  virtual void resumeInterval() = 0;
  // An error report switches every timer off, without a word.
  virtual void disarmAll() = 0;
};

// The serial line.
class SerialSeam {
 public:
  virtual ~SerialSeam() = default;
  // The link is closed by an emergency stop and by Program Initialize.
  virtual void closeLink() = 0;
};

// The windows around the engine: the main window, or the headless runner.
class WindowSeam {
 public:
  virtual ~WindowSeam() = default;
  // A "#" setting changed fonts or colours: the windows apply them.
  virtual void appearanceChanged() = 0;
  // Loads a file into the calculation text box; false when it cannot.
  virtual bool loadCalcText(const QString& path) = 0;
};

struct Seams {
  StringSeam* strings = nullptr;
  GraphSeam* graph = nullptr;
  TimerSeam* timers = nullptr;
  SerialSeam* serial = nullptr;
  WindowSeam* window = nullptr;
};

}  // namespace zepta
