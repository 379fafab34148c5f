#include "shell/mediaplayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QEventLoop>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <climits>

namespace zepta {

namespace {
// A waited play gives the backend this long to open the media, and this
// long beyond its length to end it, so that a stalled backend never holds
// the workbench.
constexpr int kOpenLimitMs = 10000;
constexpr int kEndGraceMs = 5000;
}  // namespace

MediaPlayer::MediaPlayer(Engine& engine) : e_(engine) {}

MediaPlayer::~MediaPlayer() = default;

bool MediaPlayer::hasSoundDevice() { return !QMediaDevices::audioOutputs().isEmpty(); }

void MediaPlayer::ensurePlayer() {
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
    e_.labels.set(Lbl2, QStringLiteral("Media Error  ") + text);
  });
}

void MediaPlayer::setVideoOutput(QObject* output) {
  video_ = output;
  if (player_) player_->setVideoOutput(output);
}

void MediaPlayer::play(const QString& path, bool wait) {
  ensurePlayer();
  lastDuration_ = 0;
  player_->stop();
  player_->setSource(QUrl::fromLocalFile(path));
  if (!audio_) {
    // Nothing to play it on: the media is only opened (its length read),
    // and the status says why it is not heard.
    e_.labels.set(Lbl2, QStringLiteral("None Sound Device  ") + path);
    if (wait) waitForOpen();
    return;
  }
  player_->play();
  if (wait) waitForEnd();
}

void MediaPlayer::waitForOpen() {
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
void MediaPlayer::waitForEnd() {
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

void MediaPlayer::pause() {
  if (player_) player_->pause();
}

bool MediaPlayer::playing() const { return player_ && player_->playbackState() == QMediaPlayer::PlayingState; }

void MediaPlayer::stop() {
  if (player_) player_->stop();
}

}  // namespace zepta
