#pragma once
// A host for the native engine as the workbench drives it: arrays of the
// interface's sizes, a program image with its spare bytes, and a loop that
// answers code 10 by calling again.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "nkv_abi.h"

namespace nkv_test {

// X at a fresh native start, as the host sets it.
inline constexpr double kStartX = 0.001;

struct NativeHost {
  std::vector<int32_t> IReg = std::vector<int32_t>(nkv::kIRegCells);
  std::vector<int32_t> EngStat = std::vector<int32_t>(nkv::kEngStatCells);
  std::vector<int32_t> EngCallStk = std::vector<int32_t>(nkv::kEngCallStkCells);
  std::vector<int32_t> EngErr = std::vector<int32_t>(nkv::kEngErrCells);
  std::vector<int32_t> EngLblTbl = std::vector<int32_t>(nkv::kEngLblTblCells);
  std::vector<int32_t> MMem = std::vector<int32_t>(nkv::kMMemCells);
  std::vector<int32_t> EReg = std::vector<int32_t>(nkv::kERegCells);
  std::vector<int32_t> EXMem = std::vector<int32_t>(nkv::kEXMemCells);
  std::vector<double> NMem = std::vector<double>(nkv::kNMemCells);
  std::vector<double> GReg = std::vector<double>(nkv::kGRegCells);
  std::vector<double> Reg = std::vector<double>(nkv::kRegCells);
  std::vector<uint8_t> PgBytes;

  int32_t rangeFlag = 0;  // EngErr[9] of the last call; the host clears the cell
  int calls = 0;

  // The byte image as the workbench builds it: the low byte of each
  // character, the spare bytes, then the engine's decode cache, zeroed.
  void load(std::string_view program);
  // The image without the decode cache: the program and the spare bytes.
  std::vector<uint8_t> image() const;
  // What the host does when it builds the image anew after an edit.
  void clearDecodeCache();
  // Start a run as the host does: per-run resets, X = kStartX, entry mode 10.
  int32_t start(std::string_view program, int32_t block = 500);
  // Call with an entry mode, then again for every code 10.
  int32_t resume(int32_t mode = nkv::kModeResume, int maxCalls = 1000000);
  int32_t call();

  long double X() const { return extended(EReg, 0); }
  long double Y() const { return extended(EReg, 1); }
  long double XMem(int i) const { return extended(EXMem, i); }
  void setXMem(int i, long double v);
  int32_t XInt() const { return IReg[nkv::kIRegXInt]; }
  int32_t error() const { return EngErr[nkv::kErrNumber]; }
  int32_t errorPosition() const { return EngErr[nkv::kErrPosition]; }
  int32_t position() const { return EngStat[nkv::kStatPosition]; }
  // The program bytes as the engine left them (without the spare bytes).
  std::string program() const;

  static long double extended(const std::vector<int32_t>& cells, int i);
};

// A program in double quotes with its tab, CR, LF and other bytes outside
// printable ASCII written as escapes: the name of a case as ctest shows it.
std::string Quoted(std::string_view program);

// Sign and exponent word of an extended value, and a value from its fields.
uint16_t exponentWordOf(long double v);
long double extendedFromBits(uint16_t exponentWord, uint64_t mantissa);

}  // namespace nkv_test
