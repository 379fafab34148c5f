#pragma once
// What the subsystems around the engine (text, graph, serial, the windows)
// may do to it beyond their own seams: show a status text, ask a long
// operation to stop and poll that request, see and switch whether a program
// runs, and reach the memories. They go through this door rather than into
// the run state, so the run state can change behind it.

#include "engine/state.h"

#include <QString>

namespace zepta {

// The request a long operation polls (a send, a conversion, a wait, a
// database round trip), held in the run state as EscStpSw.
enum class StopRequest {
  None = 0,
  // Esc was pressed: the operation stops at its next poll and clears it.
  Esc = 1,
  // The serial decoder refused a file that is not binary data text; it has
  // reported the stop itself, and the reception it came from is dropped
  // without a report of its own.
  DecoderRefused = 2,
};

class EngineDoor {
 public:
  virtual ~EngineDoor() = default;

  // --- status texts ---------------------------------------------------------
  virtual void setStatus(Label label, const QString& text) = 0;
  virtual const QString& status(Label label) const = 0;

  // --- the stop request of long operations -----------------------------------
  virtual StopRequest stopRequest() const = 0;
  virtual void setStopRequest(StopRequest request) = 0;
  bool escPressed() const { return stopRequest() == StopRequest::Esc; }
  void clearStopRequest() { setStopRequest(StopRequest::None); }
  // Lets the windows handle their events, Esc among them (at most every
  // few milliseconds); a long operation calls it before each poll.
  virtual void yield() = 0;

  // --- whether a program runs -------------------------------------------------
  virtual ProgramOn programOn() const = 0;
  // The timers mark a run as theirs and give the run back when they end.
  virtual void setProgramOn(ProgramOn on) = 0;
  bool programIdle() const { return programOn() == ProgramOn::Idle; }
  // A run is under way (also while it is halted), not only its timers.
  bool programRunning() const {
    const ProgramOn on = programOn();
    return on == ProgramOn::Running || on == ProgramOn::RunningWithTimers;
  }

  // The run is halted, by its code or by a key.
  virtual bool halted() const = 0;
  // Stops the run at once, as Ctrl+Shift+Alt does.
  virtual void stopProgram() = 0;
  // The run is halted by its own halt command (of the host or the native
  // engine): a timer or a reception may release it, a key halt they leave.
  virtual bool haltedByCode() const = 0;
  // Resumes the halted run.
  virtual void resumeHalt() = 0;

  // --- the memories -----------------------------------------------------------
  virtual Memories& memories() = 0;
};

}  // namespace zepta
