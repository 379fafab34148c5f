#pragma once
// The media player of the workbench: Qt Multimedia carries out the play,
// pause and stop commands. The player is made at the first play, so that a
// workbench that never plays never starts the media backend.

#include "engine/engine.h"
#include "graph/media.h"

#include <QObject>

#include <memory>

class QAudioOutput;
class QMediaPlayer;

namespace zepta {

class MediaPlayer : public QObject, public MediaPlayerPort {
 public:
  explicit MediaPlayer(Engine& engine);
  ~MediaPlayer() override;

  void play(const QString& path, bool wait) override;
  void pause() override;
  void stop() override;
  // Whether media is playing now.
  bool playing() const;

  // Where video is shown (a QVideoWidget); null: none.
  void setVideoOutput(QObject* output);
  // The length of the last media played, ms; 0 when it was not known.
  qint64 lastDuration() const { return lastDuration_; }
  // Whether the machine has a sound output.
  static bool hasSoundDevice();

 private:
  void ensurePlayer();
  void waitForEnd();
  void waitForOpen();

  Engine& e_;
  std::unique_ptr<QMediaPlayer> player_;
  std::unique_ptr<QAudioOutput> audio_;
  QObject* video_ = nullptr;
  qint64 lastDuration_ = 0;
};

}  // namespace zepta
