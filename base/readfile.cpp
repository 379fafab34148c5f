/*
 * Reads whole files under a size limit and turns text files into the CR LF form the text boxes
 * use. ReadFileWhole opens only what OpenRegularFile accepts as a regular file and reads it in
 * chunks. ReadTextFile builds on it and decodes with DecodeTextFile, and TextFileBytes undoes the
 * line-end change for a save.
 */
#include "base/readfile.h"

#include "base/codepage.h"
#include "base/folderfile.h"

#include <QFile>

#include <algorithm>

namespace zepta {

ReadRefusal ReadFileWhole(const QString& path, qint64 limit, QByteArray* bytes) {
  bytes->clear();
  QFile file;
  switch (OpenRegularFile(path, file)) {
    case FileOpen::Missing: return ReadRefusal::Missing;
    case FileOpen::NotRegular: return ReadRefusal::NotRegular;
    case FileOpen::Opened: break;
  }
  if (file.size() > limit) return ReadRefusal::TooLarge;
  // The size may change while the file is read (and files under /proc
  // report none): never read past the limit.
  constexpr qint64 kChunk = 1024 * 1024;
  QByteArray data;
  data.reserve(static_cast<qsizetype>(file.size()));
  for (;;) {
    // Each read asks for at most one byte past the limit, so a file that grew is caught as
    // TooLarge instead of cut short. With a limit of 10 and 10 bytes held, one more byte is asked
    // for.
    const QByteArray chunk = file.read(std::min(kChunk, limit + 1 - data.size()));
    if (chunk.isEmpty()) break;
    data += chunk;
    if (data.size() > limit) return ReadRefusal::TooLarge;
  }
  // An empty chunk means either the end of the file or a failed read; the device's error state
  // tells them apart.
  if (file.error() != QFileDevice::NoError) return ReadRefusal::ReadFailed;
  *bytes = std::move(data);
  return ReadRefusal::None;
}

QString RefusalReason(ReadRefusal refusal, qint64 limit) {
  switch (refusal) {
    case ReadRefusal::None: return QString();
    case ReadRefusal::Missing: return QStringLiteral(" cannot be opened");
    case ReadRefusal::NotRegular: return QStringLiteral(" is not a regular file");
    // Whole MiB by integer division, so kTextFileLimit shows as "32".
    case ReadRefusal::TooLarge: return QStringLiteral(" is larger than %1 MiB").arg(limit / (1024 * 1024));
    case ReadRefusal::ReadFailed: return QStringLiteral(" cannot be read");
  }
  return QString();
}

QString TextFileRefusal(const QString& path, ReadRefusal refusal) {
  if (refusal == ReadRefusal::Missing) return QStringLiteral("None File");
  return QStringLiteral("None File  (") + path + RefusalReason(refusal, kTextFileLimit) + QLatin1Char(')');
}

ReadRefusal ReadTextFile(const QString& path, QString* text, bool* crLf) {
  QByteArray bytes;
  const ReadRefusal refusal = ReadFileWhole(path, kTextFileLimit, &bytes);
  text->clear();
  *crLf = false;
  if (refusal != ReadRefusal::None) return refusal;
  const QString decoded = DecodeTextFile(bytes);
  // Releases the raw bytes before WithCrLf builds a further copy of the text.
  bytes = QByteArray();
  // The first line end decides. A file with no LF, or one whose first character is LF, counts as
  // LF.
  const qsizetype lf = decoded.indexOf(QLatin1Char('\n'));
  *crLf = lf > 0 && decoded[lf - 1] == QLatin1Char('\r');
  *text = WithCrLf(decoded);
  return ReadRefusal::None;
}

QByteArray TextFileBytes(const QString& text, bool crLf) {
  if (crLf) return text.toUtf8();
  return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toUtf8();
}

}  // namespace zepta
