#pragma once
// What the media module (libzepta_media.so) gives the workbench's media
// player: Qt Multimedia behind a small interface, so that a workbench that
// never plays never loads Qt Multimedia and the audio and network libraries
// under it.

#include <QString>

#include <functional>

class QObject;

namespace zepta {

class MediaBackend {
 public:
  virtual ~MediaBackend() = default;
  // Starts the file; with wait, returns when it has ended or failed.
  virtual void play(const QString& path, bool wait) = 0;
  virtual void pause() = 0;
  virtual void stop() = 0;
  virtual bool playing() const = 0;
  // Where video is shown (a QVideoWidget); null: none.
  virtual void setVideoOutput(QObject* output) = 0;
  // The length of the last media played, ms; 0 when it was not known.
  virtual qint64 lastDuration() const = 0;
  virtual bool hasSoundDevice() const = 0;
};

// The module's entry: a new backend, which reports what the user should
// read in the status label through `status`.
using MediaBackendEntry = MediaBackend* (*)(std::function<void(const QString&)> status);
constexpr const char* kMediaModuleFile = "libzepta_media.so";
constexpr const char* kMediaModuleEntry = "ZeptaMediaBackend";

}  // namespace zepta
