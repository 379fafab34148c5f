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

// fesetenv restores rounding, masks and flags of both units, but not every
// libc restores the x87 precision field, hence the separate control word.
class FpEnvironmentGuard {
 public:
  FpEnvironmentGuard() {
    fegetenv(&saved_);
    savedControlWord_ = readControlWord();
    fesetenv(FE_DFL_ENV);
    loadControlWord(kCleanControlWord);
  }
  ~FpEnvironmentGuard() {
    fesetenv(&saved_);
    loadControlWord(savedControlWord_);
  }
  FpEnvironmentGuard(const FpEnvironmentGuard&) = delete;
  FpEnvironmentGuard& operator=(const FpEnvironmentGuard&) = delete;

 private:
  fenv_t saved_;
  uint16_t savedControlWord_;
};

}  // namespace nkv
