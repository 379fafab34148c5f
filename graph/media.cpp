/*
 * Keeps the chosen media file and its kind, turns the menu's Play, Pause and Stop into command
 * strings, and hands each string to the player when one is attached. choose must run first: the
 * menu actions test LastFileKind and MediaFile before anything else. MCISw guards repeats, so a
 * second Play while starting, or a Pause or Stop already in effect, returns without a new command.
 */
#include "graph/media.h"

#include "base/settings.h"

#include <QFileInfo>

namespace zepta {

namespace {
constexpr int kAviKind = -3;
constexpr qsizetype kLogLength = 100;   // command strings kept
}  // namespace

// The four kinds the header names; the menu actions refuse any other kind with a status text.
bool Media::playsInside(int kind) { return kind == -2 || kind == kAviKind || kind == -21 || kind == -22; }

void Media::choose(const QString& path) {
  MediaFile = path;
  LastFileKind = FileKind(QFileInfo(path).fileName());
}

void Media::execute(const QString& command) {
  commands << command;
  // The log holds the last 100 strings, so the 101st drops the oldest. Strings are logged even
  // when no player is attached.
  if (commands.size() > kLogLength) commands.removeFirst();
  if (!player) return;
  // The verb, then the path; " Wait" may follow the path of a play.
  if (command.startsWith(QLatin1String("Play "))) {
    const bool wait = command.endsWith(QLatin1String(" Wait"));
    QString path = command.mid(5);
    // "Play a.wav Wait": mid(5) leaves "a.wav Wait", and chop(5) leaves "a.wav".
    if (wait) path.chop(5);
    player->play(path, wait);
  } else if (command.startsWith(QLatin1String("Pause "))) {
    player->pause();
  } else if (command.startsWith(QLatin1String("Stop "))) {
    player->stop();
  }
}

void Media::MCIPlay(bool wait) {
  if (MediaFile.isEmpty()) return;
  e_.setStatus(Lbl2, QString::number(QFileInfo(MediaFile).size()) + QStringLiteral("[B]  ") + MediaFile);
  // The size line is shown first, so a repeated play while starting still updates it but sends no
  // second command.
  if (MCISw == MediaState::Starting) return;
  MCISw = MediaState::Starting;
  e_.setStatus(Lbl4, MediaFile + QStringLiteral("  Play"));
  execute(QStringLiteral("Play ") + MediaFile + (wait ? QStringLiteral(" Wait") : QString()));
  // A waited play has ended by now; the state still says what was asked.
  MCISw = MediaState::Playing;
  e_.yield();
}

void Media::MCIStrt() {
  if (!playsInside(LastFileKind)) return e_.setStatus(Lbl2, QStringLiteral("Non Play File Type"));
  MCIPlay(false);
}

void Media::MCIPs() {
  if (!playsInside(LastFileKind)) return e_.setStatus(Lbl2, QStringLiteral("Non Process File Type"));
  if (MediaFile.isEmpty()) return;
  // Pause acts only from Starting or Playing.
  if (MCISw == MediaState::Closed || MCISw == MediaState::Paused || MCISw == MediaState::Stopped) return;
  MCISw = MediaState::Paused;
  execute(QStringLiteral("Pause ") + MediaFile);
  e_.setStatus(Lbl4, MediaFile + QStringLiteral("  HLT(Code)"));
}

void Media::MCIStp() {
  if (!playsInside(LastFileKind)) return e_.setStatus(Lbl2, QStringLiteral("Non Process File Type"));
  if (MediaFile.isEmpty() || MCISw == MediaState::Stopped) return;
  MCISw = MediaState::Stopped;
  execute(QStringLiteral("Stop ") + MediaFile);
  e_.setStatus(Lbl4, MediaFile + QStringLiteral("  Stop"));
}

}  // namespace zepta
