#pragma once
// The x87 state the engine computes in, and the guard that hands the caller
// its own floating-point environment back whatever the engine did.

#include <cfenv>
#include <cstdint>

namespace nkv {

// Round to nearest, 64-bit mantissa, every exception masked.
inline constexpr uint16_t kCleanControlWord = 0x37F;

inline uint16_t readControlWord() {
  uint16_t cw;
  asm volatile("fnstcw %0" : "=m"(cw) : : "memory");
  return cw;
}

inline void loadControlWord(uint16_t cw) { asm volatile("fldcw %0" : : "m"(cw) : "memory"); }

// Rounding to integers in the engine's own control word (to nearest, ties to
// even), in the x87 itself: the C library's nearbyint saves and restores the
// whole environment on every call.
inline long double roundNearest(long double v) {
  asm("frndint" : "+t"(v));
  return v;
}

// For values within the 32-bit range.
inline int32_t nearestInt32(long double v) {
  int32_t i;
  asm("fistpl %0" : "=m"(i) : "t"(v) : "st");
  return i;
}

inline int64_t nearestInt64(long double v) {
  int64_t i;
  asm("fistpll %0" : "=m"(i) : "t"(v) : "st");
  return i;
}

inline uint16_t readStatusWord() {
  uint16_t sw;
  asm volatile("fnstsw %0" : "=m"(sw) : : "memory");
  return sw;
}

inline uint32_t readMxcsr() {
  uint32_t v;
  asm volatile("stmxcsr %0" : "=m"(v) : : "memory");
  return v;
}

inline void loadMxcsr(uint32_t v) { asm volatile("ldmxcsr %0" : : "m"(v) : "memory"); }

// The SSE unit's default control: round to nearest, every exception masked.
// The low six bits are the exception flags.
inline constexpr uint32_t kDefaultMxcsr = 0x1F80;
inline constexpr uint32_t kExceptionFlags = 0x3F;

// The caller gets its own floating-point environment back whatever the engine
// did. Most callers already compute in the clean state with no x87 exception
// flag raised: then the engine only has to clear the x87 flags it raised and
// put the SSE word back, which is far cheaper than saving and loading whole
// environments on every call. Any other caller gets the full save and
// restore: fesetenv restores rounding, masks and flags of both units, but not
// every libc restores the x87 precision field, hence the separate control
// word.
class FpEnvironmentGuard {
 public:
  FpEnvironmentGuard() {
    savedControlWord_ = readControlWord();
    savedMxcsr_ = readMxcsr();
    clean_ = savedControlWord_ == kCleanControlWord && (readStatusWord() & kExceptionFlags) == 0 &&
             (savedMxcsr_ & ~kExceptionFlags) == kDefaultMxcsr;
    if (clean_) return;
    fegetenv(&saved_);
    fesetenv(FE_DFL_ENV);
    loadControlWord(kCleanControlWord);
  }
  ~FpEnvironmentGuard() {
    if (clean_) {
      asm volatile("fnclex" : : : "memory");
      loadMxcsr(savedMxcsr_);
      if (readControlWord() != kCleanControlWord) loadControlWord(kCleanControlWord);
      return;
    }
    fesetenv(&saved_);
    loadControlWord(savedControlWord_);
  }
  FpEnvironmentGuard(const FpEnvironmentGuard &) = delete;
  FpEnvironmentGuard &operator=(const FpEnvironmentGuard &) = delete;

 private:
  fenv_t saved_;
  uint16_t savedControlWord_;
  uint32_t savedMxcsr_;
  bool clean_;
};

}  // namespace nkv
