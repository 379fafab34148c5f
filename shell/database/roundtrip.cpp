/*
 * Parses the round trip's prompt line into a plan and runs the round trip as a timer-driven state
 * machine over grid rows. RoundTrip asks its port to show each row and sets the labels, then
 * either polls playback every 200 ms before the row's time begins or starts that time at once;
 * each timeout moves to the next row, the next pass or the end. GridPlayback is the port: it
 * fetches the session's records up to the row, takes the file named in its column and shows it
 * through the session, or in the waiting outer mode starts the outer player as its own process to
 * see when it ends.
 */
#include "shell/database/roundtrip.h"

#include "base/numtext.h"
#include "database/dberror.h"
#include "shell/workbench/keywordhelp.h"
#include "shell/workbench/workbench.h"

#include <cmath>
#include <limits>

namespace zepta {

const char kRoundTripPrompt[] = "[ EndRow,  TimesNumber,  Tm[s], Mode(t,e,T,E) ] ＋ EnterKey";
const char kRoundTripDefault[] = "3,3,3,t";

namespace {

constexpr int kDefaultTimes = 1;
constexpr double kDefaultSeconds = 3;
// The longest time one file is shown; a day keeps the wait within a timer's range.
constexpr double kMaxSeconds = 86400;
constexpr int kMsPerSecond = 1000;
// How often the end of playback is looked for while waiting for it.
constexpr int kPlayPollMs = 200;

enum Field { kEndRow, kTimes, kSeconds, kMode };

struct ModeLetter {
  QChar letter;
  RoundTripMode mode;
};

const ModeLetter kModeLetters[] = {
    {u't', RoundTripMode::Inner},
    {u'e', RoundTripMode::InnerWait},
    {u'T', RoundTripMode::Outer},
    {u'E', RoundTripMode::OuterWait},
};

// A field's number; empty gives fallback, anything but a finite number the message.
double fieldNumber(const QStringList& fields, Field f, double fallback, const char* problem) {
  // A field past the last comma counts as empty, so "5" alone gives end row 5 and defaults for the
  // rest.
  const QString text = f < fields.size() ? fields[f].trimmed() : QString();
  if (text.isEmpty()) return fallback;
  bool ok = false;
  const double v = text.toDouble(&ok);
  if (!ok || !std::isfinite(v)) throw DbError{QString::fromUtf8(problem)};
  // A sign is dropped: "-4" reads as 4.
  return std::abs(v);
}

// A whole number of rows or passes, held within int's range.
int wholeNumber(double v) {
  // Rounds half away from zero and caps at int's maximum: 2.5 gives 3, 1e12 gives the maximum.
  return static_cast<int>(std::min(std::round(v), static_cast<double>(std::numeric_limits<int>::max())));
}

}  // namespace

RoundTripPlan ParseRoundTrip(const QString& input) {
  const QStringList fields = input.split(u',');
  RoundTripPlan plan;
  plan.endRow = wholeNumber(fieldNumber(fields, kEndRow, 0, "EndRow  Incorrect"));
  plan.times = wholeNumber(fieldNumber(fields, kTimes, kDefaultTimes, "TimesNumber  Incorrect"));
  // Zero passes, typed or rounded from 0.4, become one pass.
  if (plan.times == 0) plan.times = kDefaultTimes;
  // The cap keeps the wait in int milliseconds: 86400 s is 86,400,000 ms.
  plan.seconds = std::min(fieldNumber(fields, kSeconds, kDefaultSeconds, "Tm[s]  Incorrect"), kMaxSeconds);
  const QString mode = kMode < fields.size() ? fields[kMode].trimmed() : QString();
  // The mode must be exactly one of the four letters, case included; "te" or "x" throws.
  if (mode.isEmpty()) return plan;
  for (const ModeLetter& m : kModeLetters)
    if (mode == m.letter) {
      plan.mode = m.mode;
      return plan;
    }
  throw DbError{QStringLiteral("t or e or T or E   Select")};
}

RoundTrip::RoundTrip(RoundTripPort& port, EngineDoor& door) : port_(port), door_(door) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &RoundTrip::timeUp);
  // The single-shot timer makes each step wait for exactly one timeout.
  wait = [this](int ms) { timer_.start(ms); };
}

void RoundTrip::start(const RoundTripPlan& plan, int firstRow, int lastRow) {
  // A timeout still pending from an earlier run would otherwise step the new one.
  cancelWait();
  plan_ = plan;
  firstRow_ = firstRow;
  lastRow_ = lastRow;
  row_ = firstRow;
  pass_ = 1;
  shown_ = 0;
  // An Esc left from before would hold the new run at its first timeout.
  door_.clearStopRequest();
  showRow();
}

void RoundTrip::showRow() {
  QString path;
  try {
    path = port_.showRow(row_, plan_);
  } catch (const DbError& e) {
    // No wait is started, and Idle makes any later timeUp return at once.
    state_ = State::Idle;
    if (failed) failed(e.message);
    return;
  }
  ++shown_;
  port_.setLabel(Lbl3, QStringLiteral("Tm = ") + NumText(plan_.seconds) + QStringLiteral(" [s]") +
                           QStringLiteral("  SetNumber[%1]").arg(shown_));
  port_.setLabel(Lbl2, path + QStringLiteral("   Row  %1   time  %2").arg(row_).arg(pass_));
  port_.setLabel(Lbl1, QString::number(row_));
  // Playback is polled only in the waiting modes and only while something plays; a picture in mode
  // e starts its time at once.
  if (plan_.waitsForEnd() && port_.playing()) {
    state_ = State::AwaitingEnd;
    wait(kPlayPollMs);
  } else {
    startTime();
  }
}

void RoundTrip::startTime() {
  state_ = State::Showing;
  // 2.5 s becomes 2500 ms.
  wait(static_cast<int>(std::lround(plan_.seconds * kMsPerSecond)));
}

void RoundTrip::timeUp() {
  if (state_ == State::Idle || state_ == State::Stopped) return;
  // The workbench's stop request holds the round trip as the stop key does.
  if (door_.escPressed()) return stop();
  if (state_ == State::AwaitingEnd) {
    if (port_.playing()) wait(kPlayPollMs);
    else startTime();
    return;
  }
  // Inner media is stopped before the next row; in the outer modes the player is left alone.
  if (!plan_.outer() && port_.playing()) port_.stopPlaying();
  nextRow();
}

void RoundTrip::nextRow() {
  // With rows 2 to 3 and two passes the rows shown are 2, 3, 2, 3, then finish reports pass 2.
  if (row_ < lastRow_) {
    ++row_;
  } else if (pass_ < plan_.times) {
    ++pass_;
    row_ = firstRow_;
  } else {
    return finish();
  }
  showRow();
}

void RoundTrip::finish() {
  state_ = State::Idle;
  port_.setLabel(Lbl4, QStringLiteral("RoundTrip TimesNumber[%1]").arg(pass_));
}

void RoundTrip::stop() {
  if (state_ == State::Idle || state_ == State::Stopped) return;
  cancelWait();
  // Showing or AwaitingEnd is kept so that resume knows whether to poll playback again.
  heldIn_ = state_;
  state_ = State::Stopped;
  // The engine's stop request is set to match the held state.
  door_.setStopRequest(StopRequest::Esc);
  port_.setLabel(Lbl2, QStringLiteral("RoundTrip Process Stop"));
}

void RoundTrip::resume() {
  if (state_ != State::Stopped) return;
  door_.clearStopRequest();
  port_.setLabel(Lbl2, QStringLiteral("RoundTrip Process ReOpen"));
  // The file shown when the round trip was held gets its time again.
  if (heldIn_ == State::AwaitingEnd) {
    state_ = State::AwaitingEnd;
    wait(kPlayPollMs);
  } else {
    // The file gets its full time again, not what was left of it.
    startTime();
  }
}

void RoundTrip::end() {
  if (state_ == State::Idle) return;
  cancelWait();
  if (!plan_.outer() && port_.playing()) port_.stopPlaying();
  door_.setStopRequest(StopRequest::Esc);
  port_.setLabel(Lbl2, QStringLiteral("RoundTrip Process  End"));
  finish();
}

void RoundTrip::cancelWait() { timer_.stop(); }

// The outer player started for a waiting round trip ends with the window.
GridPlayback::~GridPlayback() { endOuterPlayer(); }

void GridPlayback::endOuterPlayer() {
  if (outer_.state() == QProcess::NotRunning) return;
  outer_.kill();
  // Waiting lets the process end before the QProcess is reused or destroyed.
  outer_.waitForFinished();
}

QString GridPlayback::showRow(int row, const RoundTripPlan& plan) {
  // Rows count from 1 and model rows from 0; the fetch makes row - 1 exist before its index is
  // taken.
  session_.fetchTo(row);
  const CellFile file = session_.cellFile(session_.records().index(row - 1, column_), plan.outer());
  // started_ tells playing() what to ask about: the media player, the outer process or nothing.
  started_ = file.use == DataFileUse::Play ? Started::InnerMedia : Started::Nothing;
  if (file.use != DataFileUse::OuterPlay) {
    session_.showFile(file);
    return file.path;
  }
  // Without an outer player the round trip ends here rather than pass over
  // every media file unseen.
  const std::optional<ExternalProgram> player = SplitProgramPath(bench_.working.MdPyP);
  if (!player) throw DbError{QStringLiteral("MdPyP  None")};
  // In mode T the file goes to the session as inside; only mode E runs the player here.
  if (plan.mode == RoundTripMode::OuterWait) startOuterPlayer(*player, file.path);
  else session_.showFile(file);
  return file.path;
}

// The waiting outer mode starts the player itself, to see when it ends.
void GridPlayback::startOuterPlayer(const ExternalProgram& player, const QString& path) {
  // A single QProcess is reused, so a player still running is ended first.
  endOuterPlayer();
  outer_.start(player.program, QStringList(player.arguments) << path);
  if (!outer_.waitForStarted()) throw DbError{QStringLiteral("None File  ") + player.program};
  started_ = Started::WaitedOuterPlayer;
}

bool GridPlayback::playing() {
  switch (started_) {
    // The test hook, when set, stands in for the workbench's media player.
    case Started::InnerMedia: return mediaPlaying ? mediaPlaying() : bench_.mediaPlayer.playing();
    case Started::WaitedOuterPlayer: return outer_.state() != QProcess::NotRunning;
    case Started::Nothing: break;
  }
  return false;
}

void GridPlayback::stopPlaying() { bench_.media.MCIStp(); }

void GridPlayback::setLabel(Label label, const QString& text) {
  bench_.engine.labels.set(label, text);
  if (labelsChanged) labelsChanged();
}

}  // namespace zepta
