#pragma once
// Every file the program writes goes through here: a file is replaced whole
// or not at all. A full disk or a file-size limit makes a write fall short
// without an error of its own, so every write and the final commit are
// checked; on any shortfall the new file is dropped and the old one stays
// exactly as it was.

#include <QByteArray>
#include <QString>

namespace zepta {

// Writes bytes to path. False when anything fell short; then nothing at
// path has changed.
bool WriteFileSafely(const QString& path, const QByteArray& bytes);

}  // namespace zepta
