#pragma once
// 10-byte extended values stored at a stride of 10 bytes inside the host's
// 32-bit cell arrays. Cells are copied byte-wise: they are not aligned for a
// long double.

#include <cstdint>
#include <cstring>

#include "nkv_abi.h"

namespace nkv {

static_assert(sizeof(long double) >= kExtendedBytes && __LDBL_MANT_DIG__ == 64,
              "long double must be the x87 80-bit format");

inline long double loadExtended(const int32_t* cells, int index) {
  long double v = 0;
  std::memcpy(&v, reinterpret_cast<const unsigned char*>(cells) + kExtendedBytes * index,
              kExtendedBytes);
  return v;
}

inline void storeExtended(int32_t* cells, int index, long double v) {
  std::memcpy(reinterpret_cast<unsigned char*>(cells) + kExtendedBytes * index, &v,
              kExtendedBytes);
}

inline void copyExtended(int32_t* cells, int to, int from) {
  auto* bytes = reinterpret_cast<unsigned char*>(cells);
  std::memmove(bytes + kExtendedBytes * to, bytes + kExtendedBytes * from, kExtendedBytes);
}

// Sign and 15-bit exponent word, bytes 8 and 9 of the cell.
inline uint16_t exponentWord(const int32_t* cells, int index) {
  uint16_t w;
  std::memcpy(&w, reinterpret_cast<const unsigned char*>(cells) + kExtendedBytes * index + 8, 2);
  return w;
}

inline uint64_t mantissaBits(const int32_t* cells, int index) {
  uint64_t m;
  std::memcpy(&m, reinterpret_cast<const unsigned char*>(cells) + kExtendedBytes * index, 8);
  return m;
}

inline void storeExtendedBits(int32_t* cells, int index, uint16_t exponent, uint64_t mantissa) {
  auto* cell = reinterpret_cast<unsigned char*>(cells) + kExtendedBytes * index;
  std::memcpy(cell, &mantissa, 8);
  std::memcpy(cell + 8, &exponent, 2);
}

enum class ExtendedKind { Zero, Normal, NotFinite };

// Zero covers denormals (exponent field 0). Infinities, NaNs and the formats
// the x87 rejects (a non-zero exponent without the integer bit) are not finite.
inline ExtendedKind classifyExtended(const int32_t* cells, int index) {
  const unsigned exponent = exponentWord(cells, index) & 0x7FFF;
  if (exponent == 0) return ExtendedKind::Zero;
  if (exponent == 0x7FFF) return ExtendedKind::NotFinite;
  if ((mantissaBits(cells, index) >> 63) == 0) return ExtendedKind::NotFinite;
  return ExtendedKind::Normal;
}

}  // namespace nkv
