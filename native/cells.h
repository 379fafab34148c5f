#pragma once
// 10-byte extended values stored at a stride of 10 bytes inside the host's
// 32-bit cell arrays. Cells are not aligned for a long double.

#include <cstdint>
#include <cstring>

#include "nkv_abi.h"

namespace nkv {

static_assert(sizeof(long double) >= kExtendedBytes && __LDBL_MANT_DIG__ == 64,
              "long double must be the x87 80-bit format");

// The x87 reads and writes the 10 bytes in place: going through a local copy
// would split the value into 8- and 2-byte moves that the processor cannot
// forward to the 10-byte load that follows. AddressSanitizer does not see
// inside asm, so its build copies the bytes where it can check them.
using ExtendedBytes = unsigned char[kExtendedBytes];

inline long double loadExtended(const int32_t* cells, int index) {
  const auto* cell = reinterpret_cast<const ExtendedBytes*>(
      reinterpret_cast<const unsigned char*>(cells) + kExtendedBytes * index);
  long double v;
#if defined(__SANITIZE_ADDRESS__)
  v = 0;
  std::memcpy(&v, cell, kExtendedBytes);
#else
  asm("fldt %1" : "=t"(v) : "m"(*cell));
#endif
  return v;
}

inline void storeExtended(int32_t* cells, int index, long double v) {
  auto* cell = reinterpret_cast<ExtendedBytes*>(reinterpret_cast<unsigned char*>(cells) +
                                                kExtendedBytes * index);
#if defined(__SANITIZE_ADDRESS__)
  std::memcpy(cell, &v, kExtendedBytes);
#else
  asm("fstpt %0" : "=m"(*cell) : "t"(v) : "st");
#endif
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
