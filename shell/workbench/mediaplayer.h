#pragma once
// The media player of the workbench: the media module carries out the play,
// pause and stop commands with Qt Multimedia. The module is loaded and its
// player made at the first play, so that a workbench that never plays never
// starts the media backend; a module that cannot be loaded is reported in
// the status label.

#include "engine/engine.h"
#include "graph/media.h"
#include "shell/workbench/mediabackend.h"

#include <QObject>

#include <memory>

namespace zepta {

class MediaPlayer : public MediaPlayerPort {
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
  qint64 lastDuration() const;
  // Whether the machine has a sound output (false without the media module).
  static bool hasSoundDevice();

 private:
  // The backend, made at the first play; null (and the fault reported)
  // when the module does not load.
  MediaBackend* backend();

  Engine& e_;
  std::unique_ptr<MediaBackend> backend_;
  QObject* video_ = nullptr;
};

}  // namespace zepta
