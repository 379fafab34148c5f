/*
 * Plays media through a backend made by a module that is loaded once per process as a
 * function-local static. backend() makes the backend at the first play, gives it a callback that
 * writes its messages to Lbl2, and hands over any video output set earlier. pause, stop, playing
 * and lastDuration never make the backend, so before a play they do nothing or give false or 0.
 */
#include "shell/workbench/mediaplayer.h"

#include "base/library.h"

namespace zepta {

namespace {

Module& mediaModule() {
  static Module module(kMediaModuleFile, kMediaModuleEntry);
  return module;
}

}  // namespace

MediaPlayer::MediaPlayer(Engine& engine) : e_(engine) {}

MediaPlayer::~MediaPlayer() = default;

bool MediaPlayer::hasSoundDevice() {
  const auto make = mediaModule().entry<MediaBackendEntry>();
  if (!make) return false;
  // A throwaway backend whose messages are dropped; it is destroyed on return.
  const std::unique_ptr<MediaBackend> probe(make([](const QString&) {}));
  return probe->hasSoundDevice();
}

MediaBackend* MediaPlayer::backend() {
  if (backend_) return backend_.get();
  const auto make = mediaModule().entry<MediaBackendEntry>();
  if (!make) {
    e_.setStatus(Lbl2, QStringLiteral("Media Error  ") + mediaModule().error());
    return nullptr;
  }
  backend_.reset(make([this](const QString& text) { e_.setStatus(Lbl2, text); }));
  if (video_) backend_->setVideoOutput(video_);
  return backend_.get();
}

void MediaPlayer::setVideoOutput(QObject* output) {
  video_ = output;
  if (backend_) backend_->setVideoOutput(output);
}

void MediaPlayer::play(const QString& path, bool wait) {
  if (MediaBackend* b = backend()) b->play(path, wait);
}

void MediaPlayer::pause() {
  if (backend_) backend_->pause();
}

void MediaPlayer::stop() {
  if (backend_) backend_->stop();
}

bool MediaPlayer::playing() const { return backend_ && backend_->playing(); }

qint64 MediaPlayer::lastDuration() const { return backend_ ? backend_->lastDuration() : 0; }

}  // namespace zepta
