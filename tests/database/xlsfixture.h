#pragma once
// Writes a small Excel workbook of the binary format for the tests: a
// compound file with one "Workbook" stream holding BIFF8 records (the
// workbook globals with sheet names and shared strings, then one substream
// per sheet with its cells). Text cells go through the shared-string
// table, numbers are NUMBER records.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QVariant>

#include <vector>

namespace zepta::testing_xls {

struct Sheet {
  QString name;
  std::vector<std::vector<QVariant>> rows;   // a QString or a double; Null leaves the cell empty
};

namespace detail {

constexpr int kSector = 512;
constexpr int kMiniStreamCutoff = 4096;
constexpr quint32 kEndOfChain = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSector = 0xFFFFFFFD, kNoStream = 0xFFFFFFFF;

inline void put16(QByteArray& b, quint32 v) {
  b.append(static_cast<char>(v & 0xFF)).append(static_cast<char>(v >> 8 & 0xFF));
}
inline void put32(QByteArray& b, quint32 v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
inline void putUtf16(QByteArray& b, const QString& s) {
  for (QChar c : s) put16(b, c.unicode());
}
inline QByteArray record(quint16 type, const QByteArray& body) {
  QByteArray r;
  put16(r, type);
  put16(r, static_cast<quint32>(body.size()));
  return r + body;
}
inline QByteArray bof(quint16 kind) {
  QByteArray b;
  for (quint32 v : {0x0600u, static_cast<quint32>(kind), 0x0DBBu, 0x07CCu}) put16(b, v);
  put32(b, 0);
  put32(b, 0x06);
  return record(0x0809, b);
}
inline QByteArray eof() { return record(0x000A, {}); }

inline QByteArray sheetStream(const Sheet& s, QStringList& strings) {
  QByteArray out = bof(0x0010);
  quint32 width = 0;
  for (const auto& row : s.rows) width = std::max(width, static_cast<quint32>(row.size()));
  QByteArray dim;
  put32(dim, 0);
  put32(dim, static_cast<quint32>(s.rows.size()));
  put16(dim, 0);
  put16(dim, width);
  put16(dim, 0);
  out += record(0x0200, dim);
  for (size_t r = 0; r < s.rows.size(); ++r)
    for (size_t c = 0; c < s.rows[r].size(); ++c) {
      const QVariant& v = s.rows[r][c];
      if (v.isNull()) continue;
      QByteArray cell;
      put16(cell, static_cast<quint32>(r));
      put16(cell, static_cast<quint32>(c));
      put16(cell, 0);   // the default cell format
      if (v.metaType().id() == QMetaType::QString) {
        put32(cell, static_cast<quint32>(strings.size()));
        strings << v.toString();
        out += record(0x00FD, cell);
      } else {
        const double d = v.toDouble();
        quint64 bits = 0;
        memcpy(&bits, &d, sizeof d);
        put32(cell, static_cast<quint32>(bits));
        put32(cell, static_cast<quint32>(bits >> 32));
        out += record(0x0203, cell);
      }
    }
  return out + eof();
}

inline QByteArray workbookStream(const std::vector<Sheet>& sheets) {
  QStringList strings;
  std::vector<QByteArray> bodies;
  for (const Sheet& s : sheets) bodies.push_back(sheetStream(s, strings));
  QByteArray sst;
  put32(sst, static_cast<quint32>(strings.size()));
  put32(sst, static_cast<quint32>(strings.size()));
  for (const QString& s : strings) {
    put16(sst, static_cast<quint32>(s.size()));
    sst.append('\x01');   // UTF-16 characters
    putUtf16(sst, s);
  }
  QByteArray codepage;
  put16(codepage, 1200);   // UTF-16
  // The sheets' offsets are known once the globals' length is: a first
  // pass with zero offsets measures it.
  auto globals = [&](quint32 first) {
    QByteArray g = bof(0x0005) + record(0x0042, codepage);
    quint32 at = first;
    for (size_t i = 0; i < sheets.size(); ++i) {
      QByteArray bs;
      put32(bs, at);
      bs.append('\0').append('\0');
      bs.append(static_cast<char>(sheets[i].name.size())).append('\x01');
      putUtf16(bs, sheets[i].name);
      g += record(0x0085, bs);
      at += static_cast<quint32>(bodies[i].size());
    }
    return g + record(0x00FC, sst) + eof();
  };
  QByteArray out = globals(static_cast<quint32>(globals(0).size()));
  for (const QByteArray& b : bodies) out += b;
  return out;
}

inline QByteArray directoryEntry(const QString& name, quint8 type, quint32 child, quint32 start, quint32 size) {
  QByteArray e;
  if (!name.isEmpty()) {
    putUtf16(e, name);
    put16(e, 0);
  }
  const int nameBytes = static_cast<int>(e.size());
  e.append(64 - e.size(), '\0');
  put16(e, static_cast<quint32>(nameBytes));
  e.append(static_cast<char>(type)).append('\x01');   // black in the tree
  put32(e, kNoStream);
  put32(e, kNoStream);
  put32(e, child);
  e.append(16 + 4 + 8 + 8, '\0');   // class, state bits, times
  put32(e, start);
  put32(e, size);
  put32(e, 0);
  return e;
}

}  // namespace detail

// The compound file: sector 0 the allocation table, sector 1 the
// directory, the workbook stream from sector 2 on. The stream is padded to
// the size that keeps it out of the small-stream area.
inline QByteArray XlsBytes(const std::vector<Sheet>& sheets) {
  using namespace detail;
  QByteArray stream = workbookStream(sheets);
  if (stream.size() < kMiniStreamCutoff) stream.append(kMiniStreamCutoff - stream.size(), '\0');
  const quint32 streamSectors = static_cast<quint32>((stream.size() + kSector - 1) / kSector);
  QByteArray header("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  header.append(16, '\0');
  for (quint32 v : {0x003Eu, 0x0003u, 0xFFFEu, 9u, 6u}) put16(header, v);
  header.append(6, '\0');
  for (quint32 v : {0u, 1u, 1u, 0u, static_cast<quint32>(kMiniStreamCutoff), kEndOfChain, 0u, kEndOfChain, 0u})
    put32(header, v);
  put32(header, 0);   // the allocation table's sector
  while (header.size() < kSector) put32(header, kFree);
  QByteArray fat;
  put32(fat, kFatSector);
  put32(fat, kEndOfChain);
  for (quint32 i = 0; i < streamSectors; ++i) put32(fat, i + 1 == streamSectors ? kEndOfChain : 3 + i);
  while (fat.size() < kSector) put32(fat, kFree);
  QByteArray dir = directoryEntry(QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0) +
                   directoryEntry(QStringLiteral("Workbook"), 2, kNoStream, 2, static_cast<quint32>(stream.size()));
  while (dir.size() < kSector) dir += directoryEntry(QString(), 0, kNoStream, 0, 0);
  stream.append(static_cast<int>(streamSectors) * kSector - stream.size(), '\0');
  return header + fat + dir + stream;
}

inline bool WriteXls(const QString& path, const std::vector<Sheet>& sheets) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(XlsBytes(sheets)) >= 0;
}

}  // namespace zepta::testing_xls
