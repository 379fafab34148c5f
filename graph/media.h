#pragma once
// Media playback by command strings: "Play " path (" Wait"), "Pause " path,
// "Stop " path. Every string is kept in a log of what was asked and carried
// out by the player the shell provides.

#include "engine/engine.h"

#include <QString>
#include <QStringList>

namespace zepta {

// MCISw: the media state.
enum class MediaState { Closed = 0, Starting = 1, Playing = 2, Paused = 3, Stopped = 10 };

// What carries the commands out: Qt Multimedia in the shell, nothing in a
// bare model.
class MediaPlayerPort {
 public:
  virtual ~MediaPlayerPort() = default;
  // Starts the file; with wait, returns when it has ended or failed.
  virtual void play(const QString& path, bool wait) = 0;
  virtual void pause() = 0;
  virtual void stop() = 0;
};

class Media {
 public:
  explicit Media(Engine& engine) : e_(engine) {}

  QString MediaFile;       // the current media file; empty: none
  int LastFileKind = -10;  // file kind of the last file chosen
  MediaState MCISw = MediaState::Closed;
  QStringList commands;    // the command strings asked for, oldest first
  MediaPlayerPort* player = nullptr;

  // Plays MediaFile; with wait the command returns at the end of the media.
  void MCIPlay(bool wait);
  // The menu's Play, Pause and Stop: only for the kinds played inside.
  void MCIStrt();
  void MCIPs();
  void MCIStp();
  // A media file chosen by its path: MediaFile and LastFileKind.
  void choose(const QString& path);
  // The kinds the workbench plays itself: WAV, AVI, WMA, MPA.
  static bool playsInside(int kind);

 private:
  void execute(const QString& command);

  Engine& e_;
};

}  // namespace zepta
