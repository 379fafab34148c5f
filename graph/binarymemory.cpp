/*
 * Keeps whole files as bytes in numbered memories and moves them between disk, memory and the
 * displays. A read fills a memory only after the whole file arrived, and a save writes one memory
 * out. Memory 0 can be copied into another, and memories can be emptied one by one or all at once.
 * Showing a memory sets BnryMNo, has BnryM4Cpy write its bytes to a temporary file chosen by the
 * kind of the memory's name, mirrored in the scratch slot during the write, and then sends that
 * file to the data text box, the picture callback, the media callback or the outer player.
 */
#include "graph/binarymemory.h"

#include "base/codepage.h"
#include "base/fault.h"
#include "base/safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cmath>
#include <new>

namespace zepta {

namespace {

// A file is read in pieces of this size straight into the memory's bytes.
constexpr qint64 kReadPiece = 64 * 1024 * 1024;
// BnryM4Cpy waits this long after naming the scratch file and before writing it.
constexpr unsigned long kSettleMs = 100;   // pause after a temporary file is named

// The temporary display files by file kind.
struct TemporaryKind {
  int kind;
  const char* file;
};
// A kind from FileKind finds its temporary file name here, placed in TmpDr; a kind not listed has
// no display file and cannot be shown.
constexpr TemporaryKind kTemporaryFiles[] = {
    {1, "BnryTemp.TXT"},   {11, "BnryTemp.INI"},  {101, "BnryTemp.CSV"}, {-1, "BnryTemp.BMP"},
    {-2, "BnryTemp.WAV"},  {-3, "BnryTemp.AVI"},  {-11, "BnryTemp.JPG"}, {-12, "BnryTemp.GIF"},
    {-21, "BnryTemp.WMA"}, {-22, "BnryTemp.MPA"}, {-31, "BnryTemp.MP3"}, {-32, "BnryTemp.MP4"},
    {-33, "BnryTemp.MPG"},
};

// How a memory of a kind is shown.
enum class Shown { Text, Picture, Media, OuterOnly };

// Text kinds go to the data text box and picture kinds to the picture callback; -31 to -33 go only
// to the outer player, and any other kind is treated as media.
Shown shownAs(int kind) {
  switch (kind) {
    case 1: case 11: case 101: return Shown::Text;
    case -1: case -11: case -12: return Shown::Picture;
    case -31: case -32: case -33: return Shown::OuterOnly;
    default: return Shown::Media;   // WAV, AVI, WMA, MPA
  }
}

// Example: "a/b/c.txt" gives "a/b". A path with no slash, or with its only slash first, gives an
// empty folder, which leaves BnryDir as it was.
QString folderOf(const QString& path) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  return slash > 0 ? path.left(slash) : QString();
}

// The buffer is sized up front and filled in pieces of at most 64 MiB; a read that returns 0 or
// fails stops the loop, and ok is false unless every byte arrived.
QByteArray readWhole(QFile& file, bool* ok) {
  const qint64 size = file.size();
  QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
  qint64 at = 0;
  while (at < size) {
    const qint64 got = file.read(bytes.data() + at, std::min(kReadPiece, size - at));
    if (got <= 0) break;
    at += got;
  }
  *ok = at == size;
  return bytes;
}

}  // namespace

// Example: -2.6 rounds to 3 and gives memory 3; 4.4 rounds to 4, the scratch, and gives -1; 9,
// infinity and NaN all give 3.
int DisplayMemoryNumber(double v) {
  const double n = std::nearbyint(std::fabs(v));
  if (n == BinaryMemoryState::kScratch) return -1;
  return n > BinaryMemoryState::kLastUser || !std::isfinite(n) ? BinaryMemoryState::kLastUser : static_cast<int>(n);
}

BinaryMemories::BinaryMemories(Engine& engine, const Settings& settings) : e_(engine), settings_(settings) {
  state.BnryDir = settings.DtFDr;
}

// The slot number is checked before the file is touched, and the file is read into a local buffer,
// so a failed read or a bad_alloc leaves the memory's previous contents in place.
bool BinaryMemories::BnryFOpnTr(int n, const QString& path) {
  if (n < 0 || n > BinaryMemoryState::kLastMemory) {
    e_.Fail("BnryFOpn", QStringLiteral("Memory No. 0 ~ 7 "), ErrKind::ErMsgNPg);
    return false;
  }
  QFile file(path);
  const QFileInfo info(path);
  // The size and path show before the open; when the open fails, "None File" replaces them.
  status(Lbl2, QString::number(info.size()) + QStringLiteral("[B]  ") + path);
  if (!info.isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
    status(Lbl2, QStringLiteral("None File"));
    return false;
  }
  e_.view().setPointer(Pointer::Hourglass);
  bool ok = false;
  QByteArray bytes;
  try {
    bytes = readWhole(file, &ok);
  } catch (const std::bad_alloc&) {
    // A file larger than the memory the machine can give: the memory keeps what it held.
    e_.view().setPointer(Pointer::Default);
    status(Lbl2, FaultDescription(kFaultOutOfMemory) + QStringLiteral("  ") + path);
    return false;
  }
  e_.view().setPointer(Pointer::Default);
  if (!ok) {
    status(Lbl2, QStringLiteral("None File"));
    return false;
  }
  // Length, bytes and flag are set together only after a complete read. The name and BnryDir
  // follow, so the next open dialog starts in this file's folder.
  const auto k = static_cast<size_t>(n);
  state.BnryMLen[k] = static_cast<double>(bytes.size());
  state.BnryMData[k] = std::move(bytes);
  state.BnryMSw[k] = 1;
  status(Lbl4, path + QStringLiteral(" (BnryM%1)").arg(n));
  state.BnryMName[k] = path;
  if (const QString folder = folderOf(path); !folder.isEmpty()) state.BnryDir = folder;
  return true;
}

// n is used as an index without a check, so callers pass a slot in range. A failed write keeps the
// memory's name and BnryDir.
bool BinaryMemories::BnryFSvTr(int n, const QString& path) {
  const auto k = static_cast<size_t>(n);
  if (!WriteFileSafely(path, state.BnryMData[k])) {
    status(Lbl2, QStringLiteral("None File"));
    return false;
  }
  state.BnryMName[k] = path;
  if (const QString folder = folderOf(path); !folder.isEmpty()) state.BnryDir = folder;
  status(Lbl2, QStringLiteral("[BnryM%1] ").arg(n) + path + QStringLiteral("  Save"));
  return true;
}

bool BinaryMemories::BnryMSv(int n, const QString& path) {
  // An empty memory is refused before any file is opened or written.
  if (state.BnryMLen[static_cast<size_t>(n)] == 0) {
    status(Lbl2, QStringLiteral("BnryM%1 None Data").arg(n));
    return false;
  }
  return BnryFSvTr(n, path);
}

// Memory 0 must hold data, otherwise memory k is left as it was. The QByteArray assignment shares
// memory 0's buffer instead of copying its bytes.
void BinaryMemories::BnryM0Cpy(int k) {
  if (!holds(0)) return status(Lbl2, QStringLiteral("BnryM0  None Data"));
  const auto to = static_cast<size_t>(k);
  state.BnryMData[to] = state.BnryMData[0];
  state.BnryMLen[to] = state.BnryMLen[0];
  state.BnryMName[to] = state.BnryMName[0];
  state.BnryMSw[to] = 1;
}

void BinaryMemories::clearOne(int k) {
  const auto n = static_cast<size_t>(k);
  state.BnryMData[n] = QByteArray();
  state.BnryMLen[n] = 0;
  state.BnryMSw[n] = 0;
  state.BnryMName[n].clear();
  status(Lbl2, QStringLiteral("BnryM%1 Clear").arg(k));
}

// Empties every slot from 0 to 8, the scratch and record slots included, although the status text
// names only 0 to 3.
void BinaryMemories::BnryMINI() {
  for (size_t n = 0; n < BinaryMemoryState::kSlots; ++n) {
    state.BnryMData[n] = QByteArray();
    state.BnryMLen[n] = 0;
    state.BnryMSw[n] = 0;
    state.BnryMName[n].clear();
  }
  status(Lbl2, QStringLiteral("BinaryMemory (BnryM0~3)  Clear"));
}

QString BinaryMemories::temporaryFile(int kind) const {
  for (const TemporaryKind& t : kTemporaryFiles)
    if (t.kind == kind) return QDir(settings_.TmpDr).filePath(QString::fromLatin1(t.file));
  return QString();
}

// The temporary file comes from the kind of the memory's name, not of its bytes; a name of an
// unlisted kind stops here with the name in the status text.
QString BinaryMemories::BnryM4Cpy() {
  const int n = state.BnryMNo;
  const auto k = static_cast<size_t>(n);
  const QString& name = state.BnryMName[k];
  const QString path = temporaryFile(FileKind(name));
  if (path.isEmpty()) {
    status(Lbl2, QStringLiteral("Non Process File Type  ") + name);
    return QString();
  }
  // The scratch slot gets its name and length before the empty-data check, so an empty memory
  // still leaves them set while its flag goes back to 0.
  constexpr auto scratch = static_cast<size_t>(BinaryMemoryState::kScratch);
  state.BnryMName[scratch] = path;
  status(Lbl2, name);
  state.BnryMLen[scratch] = state.BnryMLen[k];
  QThread::msleep(kSettleMs);
  if (state.BnryMLen[k] == 0) {
    status(Lbl2, QStringLiteral("BnryM%1  None Data").arg(n));
    state.BnryMSw[scratch] = 0;
    return QString();
  }
  // The scratch memory shares the bytes only while the file is written.
  state.BnryMData[scratch] = state.BnryMData[k];
  state.BnryMSw[scratch] = 1;
  // BnryMShwVX is 1 only while the temporary file is being written.
  state.BnryMShwVX = 1;
  const bool written = WriteFileSafely(path, state.BnryMData[scratch]);
  state.BnryMShwVX = 0;
  // Dropping the scratch's reference after the write leaves the source memory the only holder of
  // its bytes.
  state.BnryMData[scratch] = QByteArray();
  if (!written) {
    status(Lbl2, QStringLiteral("None File"));
    return QString();
  }
  return path;
}

// The outer choice is stored first, even for an empty memory. Nothing is shown unless the
// temporary file was written.
void BinaryMemories::BnryMmryShw(int n, bool outer) {
  state.BnryOuter = outer ? 1 : 0;
  if (!holds(n)) return status(Lbl2, QStringLiteral("BnryM%1 None Data").arg(n));
  state.BnryMNo = n;
  const QString path = BnryM4Cpy();
  if (path.isEmpty()) return;
  const int kind = FileKind(path);
  switch (shownAs(kind)) {
    case Shown::Text: {
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly)) return status(Lbl2, QStringLiteral("None File"));
      // The text is decoded, given CRLF line ends and shown in the data text box under the
      // temporary file's path.
      e_.data().setDataText(WithCrLf(DecodeTextFile(file.readAll())));
      e_.data().setFileName(path);
      e_.data().setShown(true);
      return;
    }
    case Shown::Picture:
      // Each display callback may be unset; an unset callback makes the show do nothing.
      if (display.picture) display.picture(path);
      return;
    // An outer-only kind shown inside the workbench is refused; shown outside it falls through to
    // the outer player, as media do.
    case Shown::OuterOnly:
      if (!outer) return status(Lbl2, QStringLiteral("Non Process File Type"));
      [[fallthrough]];
    case Shown::Media:
      if (outer) {
        if (display.outer) display.outer(path);
      } else if (display.media) {
        display.media(path, kind);
      }
      return;
  }
}

}  // namespace zepta
