// libzepta_media.so: the media module. Qt Multimedia plays, pauses and
// stops media for the workbench's media player (shell/mediaplayer.h).

#include "shell/workbench/mediabackend.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QEventLoop>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <memory>

namespace zepta {

namespace {
// A waited play gives the backend this long to open the media, and this
// long beyond its length to end it, so that a stalled backend never holds
// the workbench.
constexpr int kOpenLimitMs = 10000;
constexpr int kEndGraceMs = 5000;

class QtMediaBackend : public QObject, public MediaBackend {
 public:
  explicit QtMediaBackend(std::function<void(const QString&)> status) : status_(std::move(status)) {}

  void play(const QString& path, bool wait) override;
  void pause() override;
  void stop() override;
  bool playing() const override;
  void setVideoOutput(QObject* output) override;
  qint64 lastDuration() const override { return lastDuration_; }
  bool hasSoundDevice() const override { return !QMediaDevices::audioOutputs().isEmpty(); }

 private:
  // The player is made at the first play, so that a probe of the sound
  // device starts no backend.
  void ensurePlayer();
  void waitForEnd();
  void waitForOpen();

  std::function<void(const QString&)> status_;
  std::unique_ptr<QMediaPlayer> player_;
  std::unique_ptr<QAudioOutput> audio_;
  QObject* video_ = nullptr;
  qint64 lastDuration_ = 0;
};

void QtMediaBackend::ensurePlayer() {
  if (player_) return;
  player_ = std::make_unique<QMediaPlayer>();
  // Without a sound device the media is still opened and run, silently.
  if (hasSoundDevice()) {
    audio_ = std::make_unique<QAudioOutput>();
    player_->setAudioOutput(audio_.get());
  }
  if (video_) player_->setVideoOutput(video_);
  QObject::connect(player_.get(), &QMediaPlayer::durationChanged, this, [this](qint64 ms) {
    if (ms > 0) lastDuration_ = ms;
  });
  QObject::connect(player_.get(), &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString& text) {
    status_(QStringLiteral("Media Error  ") + text);
  });
}

void QtMediaBackend::setVideoOutput(QObject* output) {
  video_ = output;
  if (player_) player_->setVideoOutput(output);
}

void QtMediaBackend::play(const QString& path, bool wait) {
  ensurePlayer();
  lastDuration_ = 0;
  player_->stop();
  player_->setSource(QUrl::fromLocalFile(path));
  if (!audio_) {
    // Nothing to play it on: the media is only opened (its length read),
    // and the status says why it is not heard.
    status_(QStringLiteral("None Sound Device  ") + path);
    if (wait) waitForOpen();
    return;
  }
  player_->play();
  if (wait) waitForEnd();
}

void QtMediaBackend::waitForOpen() {
  auto opened = [this] {
    const QMediaPlayer::MediaStatus status = player_->mediaStatus();
    return status != QMediaPlayer::LoadingMedia || player_->error() != QMediaPlayer::NoError;
  };
  if (opened()) return;
  QEventLoop loop;
  QTimer::singleShot(kOpenLimitMs, &loop, &QEventLoop::quit);
  QObject::connect(player_.get(), &QMediaPlayer::mediaStatusChanged, &loop, [&] {
    if (opened()) loop.quit();
  });
  QObject::connect(player_.get(), &QMediaPlayer::errorOccurred, &loop, &QEventLoop::quit);
  loop.exec();
}

// Returns when the media has ended, failed or been stopped, or when the
// backend neither opens nor ends it in time.
void QtMediaBackend::waitForEnd() {
  auto done = [this] {
    const QMediaPlayer::MediaStatus status = player_->mediaStatus();
    return status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia ||
           player_->error() != QMediaPlayer::NoError || player_->playbackState() == QMediaPlayer::StoppedState;
  };
  if (done()) return;
  QEventLoop loop;
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
  auto check = [&] {
    if (done()) loop.quit();
  };
  // Once the length is known, the limit is the length and a grace.
  auto restart = [&](qint64 ms) {
    if (ms > 0) limit.start(static_cast<int>(std::min<qint64>(ms, INT_MAX - kEndGraceMs)) + kEndGraceMs);
  };
  QObject::connect(player_.get(), &QMediaPlayer::mediaStatusChanged, &loop, check);
  QObject::connect(player_.get(), &QMediaPlayer::playbackStateChanged, &loop, check);
  QObject::connect(player_.get(), &QMediaPlayer::errorOccurred, &loop, check);
  QObject::connect(player_.get(), &QMediaPlayer::durationChanged, &loop, restart);
  limit.start(kOpenLimitMs);
  restart(player_->duration());
  loop.exec();
}

void QtMediaBackend::pause() {
  if (player_) player_->pause();
}

bool QtMediaBackend::playing() const { return player_ && player_->playbackState() == QMediaPlayer::PlayingState; }

void QtMediaBackend::stop() {
  if (player_) player_->stop();
}

}  // namespace

}  // namespace zepta

extern "C" __attribute__((visibility("default"))) zepta::MediaBackend* ZeptaMediaBackend(
    std::function<void(const QString&)> status) {
  return new zepta::QtMediaBackend(std::move(status));
}
