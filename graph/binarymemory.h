#pragma once
// The binary memories: whole files kept as bytes, read from disk, saved,
// copied and shown again through a temporary file of the right kind.

#include "engine/engine.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace zepta {

struct BinaryMemoryState {
  static constexpr int kSlots = 9;        // bookkeeping 0..8
  static constexpr int kLastMemory = 7;   // memories 0..7
  static constexpr int kLastUser = 3;     // 0..3 belong to the user
  static constexpr int kScratch = 4;      // display scratch
  static constexpr int kAddedRecord = 6;  // the added picture's change record

  std::array<int16_t, kSlots> BnryMSw{};   // 1 while the memory holds data
  std::array<QString, kSlots> BnryMName;   // where the data came from or went to
  std::array<double, kSlots> BnryMLen{};   // bytes
  // The file's bytes, unchanged. Shared, never copied, between memories.
  std::array<QByteArray, kSlots> BnryMData;
  QString BnryDir;     // folder of the open dialog
  int BnryOuter = 0;   // 0 inner display, 1 outer display
  int BnryMNo = 0;     // memory being shown
  int BnryMShwVX = 0;  // 1 while a temporary file is being reset
};

// Where a memory's content goes when it is shown.
struct BinaryDisplay {
  std::function<void(const QString& path)> picture;      // into the added picture box
  std::function<void(const QString& path, int kind)> media;  // played inside the workbench
  std::function<void(const QString& path)> outer;        // the external player
};

class BinaryMemories {
 public:
  BinaryMemories(Engine& engine, const Settings& settings);

  BinaryMemoryState state;
  BinaryDisplay display;

  // Reads a file into memory n; false (with its status text) when it cannot.
  bool BnryFOpnTr(int n, const QString& path);
  // Writes memory n to a file, whole or not at all.
  bool BnryFSvTr(int n, const QString& path);
  // The save of a menu or a program: "None Data" for an empty memory.
  bool BnryMSv(int n, const QString& path);
  // Memory k gets memory 0's bytes, length and name.
  void BnryM0Cpy(int k);
  // Memory k emptied ("BM1C".."BM3C").
  void clearOne(int k);
  // Memories 0..7 emptied.
  void BnryMINI();
  // Memory BnryMNo written to its temporary display file; the file's path,
  // or empty when the kind has none or the file could not be written.
  QString BnryM4Cpy();
  // Shows memory n (0..3) inside the workbench or by the external player.
  void BnryMmryShw(int n, bool outer);

  // The temporary display file of a file kind; empty for a kind without one.
  QString temporaryFile(int kind) const;
  bool holds(int n) const { return state.BnryMSw[static_cast<size_t>(n)] != 0; }
  const QByteArray& data(int n) const { return state.BnryMData[static_cast<size_t>(n)]; }

 private:
  void status(Label l, const QString& text) { e_.setStatus(l, text); }

  Engine& e_;
  const Settings& settings_;
};

// The number of the memory a display command takes from the typed value:
// |v| rounded, above 3 counting as 3; -1 for 4, which is ignored.
int DisplayMemoryNumber(double v);

}  // namespace zepta
