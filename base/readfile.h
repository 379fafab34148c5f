#pragma once
// Every file the program reads whole comes through here. A name may point at
// anything: only a regular file of at most a stated size is read, so that a
// FIFO cannot hang the program and a device such as /dev/zero cannot fill
// the memory.

#include <QByteArray>
#include <QString>

namespace zepta {

// Text files (programs, text boxes, text memories, the settings file) are
// read up to this size.
inline constexpr qint64 kTextFileLimit = 32 * 1024 * 1024;

enum class ReadRefusal {
  None,         // read
  Missing,      // no such file, or it cannot be opened
  NotRegular,   // a folder, FIFO, device or socket
  TooLarge,     // over the limit
  ReadFailed,   // the read itself failed
};

// Reads the regular file at path, of at most limit bytes, into *bytes.
ReadRefusal ReadFileWhole(const QString& path, qint64 limit, QByteArray* bytes);

// What a refusal says after the file's name: " is not a regular file" ...
QString RefusalReason(ReadRefusal refusal, qint64 limit);

// The status a refused text file shows: "None File", with the reason when
// the file is there but not one to read ("None File  (name is not a
// regular file)").
QString TextFileRefusal(const QString& path, ReadRefusal refusal);

// A text file read whole (at most kTextFileLimit bytes): UTF-8, or
// Windows-31J when not valid UTF-8, with its line ends made CR LF as the
// text boxes keep them. *crLf tells whether the file's own lines ended in
// CR LF (its first line end decides), so a save can give them back.
ReadRefusal ReadTextFile(const QString& path, QString* text, bool* crLf);

// The bytes a text is saved as: UTF-8, its CR LF line ends kept or made LF.
QByteArray TextFileBytes(const QString& text, bool crLf);

}  // namespace zepta
