#pragma once
// The round trip through the files named in the database grid: from the
// selected cell down to an end row, as many passes as asked, each file shown
// for a set time. A timer moves it from state to state, so the windows stay
// responsive and the stop keys are heard between the steps.
//
// The round trip reads the files from the database session's records and
// shows them through the session and the workbench; it knows no window.
// The database window owns the session and the round trip and starts it:
// the window depends on both, the round trip on the session only.

#include "engine/door.h"
#include "shell/database/session.h"

#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>

#include <functional>

namespace zepta {

class Workbench;
struct ExternalProgram;

// t: inside, for the time; e: inside, after the end of playback, for the
// time; T and E the same with media in the outer player.
enum class RoundTripMode { Inner, InnerWait, Outer, OuterWait };

struct RoundTripPlan {
  int endRow = 0;   // 0: the grid's last row
  int times = 1;
  double seconds = 3;
  RoundTripMode mode = RoundTripMode::Inner;

  bool outer() const { return mode == RoundTripMode::Outer || mode == RoundTripMode::OuterWait; }
  bool waitsForEnd() const { return mode == RoundTripMode::InnerWait || mode == RoundTripMode::OuterWait; }
};

// The prompt and the text the box starts with.
extern const char kRoundTripPrompt[];
extern const char kRoundTripDefault[];

// Reads "EndRow, TimesNumber, Tm[s], Mode"; an empty or missing field takes
// its default. A bad field throws DbError with the message.
RoundTripPlan ParseRoundTrip(const QString& input);

// What the round trip needs from the windows around it.
class RoundTripPort {
 public:
  virtual ~RoundTripPort() = default;
  // Shows the file named in the round trip's column of a grid row (from 1)
  // and returns its path; an empty cell or a kind that cannot be shown
  // throws DbError with the message.
  virtual QString showRow(int row, const RoundTripPlan& plan) = 0;
  // Whether what the last row started still plays: media inside, or in the
  // waiting outer mode the outer player.
  virtual bool playing() = 0;
  // Stops media still playing inside ("Stop " + file).
  virtual void stopPlaying() = 0;
  // A caption of the main window's labels.
  virtual void setLabel(Label label, const QString& text) = 0;
};

// The database session's side: the files of one column of its records,
// shown through the main window (the session's dataFileShown); the main
// window's labels and media.
class GridPlayback : public RoundTripPort {
 public:
  GridPlayback(DatabaseSession& session, Workbench& bench) : session_(session), bench_(bench) {}
  ~GridPlayback() override;

  // The grid column (from 0) whose cells name the files.
  void setColumn(int column) { column_ = column; }

  QString showRow(int row, const RoundTripPlan& plan) override;
  bool playing() override;
  void stopPlaying() override;
  void setLabel(Label label, const QString& text) override;

  // Whether the media player plays; replaceable for tests.
  std::function<bool()> mediaPlaying;
  // The main window's labels were changed.
  std::function<void()> labelsChanged;

 private:
  void startOuterPlayer(const ExternalProgram& player, const QString& path);
  void endOuterPlayer();

  DatabaseSession& session_;
  Workbench& bench_;
  int column_ = 0;
  enum class Started { Nothing, InnerMedia, WaitedOuterPlayer };
  Started started_ = Started::Nothing;
  QProcess outer_;   // the outer player waited for
};

class RoundTrip : public QObject {
 public:
  enum class State {
    Idle,          // not running
    Showing,       // a file is shown for its time
    AwaitingEnd,   // waiting for the end of playback before the time begins
    Stopped,       // held by the stop key until resumed or ended
  };

  // door: the engine's stop request; Esc holds the round trip at its next
  // step, and the round trip's own stop and resume set and clear it.
  RoundTrip(RoundTripPort& port, EngineDoor& door);

  // Shows rows firstRow..lastRow (from 1) plan.times times.
  void start(const RoundTripPlan& plan, int firstRow, int lastRow);
  void stop();     // Ctrl+Alt+Shift
  void resume();   // Ctrl+F12
  void end();      // Ctrl+Alt+Space
  // The wait is over: the next step.
  void timeUp();

  State state() const { return state_; }
  bool active() const { return state_ != State::Idle; }

  // Starts the wait for the next step; a timer unless a test replaces it.
  std::function<void(int ms)> wait;
  // A row could not be shown; the round trip has ended.
  std::function<void(const QString& message)> failed;

 private:
  void showRow();
  void startTime();
  void nextRow();
  void finish();
  void cancelWait();

  RoundTripPort& port_;
  EngineDoor& door_;
  RoundTripPlan plan_;
  int firstRow_ = 1, lastRow_ = 1;
  int row_ = 1;      // the row shown now
  int pass_ = 1;     // the pass under way, from 1
  int shown_ = 0;    // files shown since the start
  State state_ = State::Idle;
  State heldIn_ = State::Showing;   // the state a resume returns to
  QTimer timer_;
};

}  // namespace zepta
