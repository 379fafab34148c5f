/*
 * Runs the native engine on the same arrays the workbench hands it, with helpers to build the
 * program image and to read and write 80-bit extended values. load lays out the image and records
 * its offsets, start resets the per-run cells, and resume drives call until the engine stops
 * answering with the step-block code. call copies the range flag out and clears it, so each return
 * reports only its own. Helpers outside the class read and build extended values byte by byte and
 * print programs as escaped names.
 */
#include "native_host.h"

#include <algorithm>
#include <cstring>

namespace nkv_test {

void NativeHost::load(std::string_view program) {
  // Zero-filled, so the spare bytes and the decode cache after the program start cleared.
  PgBytes.assign(static_cast<size_t>(nkv::imageBytesWithCache(std::ssize(program))), 0);
  std::copy(program.begin(), program.end(), PgBytes.begin());
  EngStat[nkv::kStatDecodeCache] = static_cast<int32_t>(nkv::decodeCacheOffset(std::ssize(program)));
  EngStat[nkv::kStatProgramStart] = 0;
  // An empty program gives -1 here, which program() turns back into an empty string.
  EngStat[nkv::kStatProgramLast] = static_cast<int32_t>(program.size()) - 1;
}

int32_t NativeHost::start(std::string_view program, int32_t block) {
  load(program);
  IReg[nkv::kIRegXInt] = 0;
  IReg[nkv::kIRegStepCount] = 0;
  IReg[nkv::kIRegStepBlock] = block;
  Reg[nkv::kRegStepTotal] = 0;
  Reg[nkv::kRegX] = kStartX;
  std::fill(EReg.begin(), EReg.end(), 0);
  EngCallStk[nkv::kCallStackTop] = 0;
  EngErr[nkv::kErrBadChar] = EngErr[nkv::kErrCommand] = '0';
  EngStat[nkv::kStatHaltCode] = 0;
  EngStat[nkv::kStatPosition] = 0;
  // Every other cell keeps what the previous run left.
  return resume(nkv::kModeStart);
}

int32_t NativeHost::call() {
  ++calls;
  const int32_t code = SbDl(0, IReg.data(), EngStat.data(), EngCallStk.data(), EngErr.data(),
                            EngLblTbl.data(), MMem.data(), EReg.data(), EXMem.data(), NMem.data(),
                            GReg.data(), Reg.data(), PgBytes.data());
  // Copied and then zeroed, so a later call that raises no range condition reports 0 rather than
  // this call's value.
  rangeFlag = EngErr[nkv::kErrRangeFlag];
  EngErr[nkv::kErrRangeFlag] = 0;
  return code;
}

int32_t NativeHost::resume(int32_t mode, int maxCalls) {
  EngStat[nkv::kStatEntryMode] = mode;
  int32_t code = call();
  // maxCalls counts calls in all: with 1000 the loop makes at most 1000 and returns the step-block
  // code if the engine is still not done.
  for (int n = 1; code == nkv::kRcStepBlock && n < maxCalls; ++n) code = call();
  return code;
}

void NativeHost::setXMem(int i, long double v) {
  // Value i starts kExtendedBytes * i bytes into the int32 storage.
  std::memcpy(reinterpret_cast<unsigned char*>(EXMem.data()) + nkv::kExtendedBytes * i, &v,
              nkv::kExtendedBytes);
}

std::vector<uint8_t> NativeHost::image() const {
  const int32_t cache = EngStat[nkv::kStatDecodeCache];
  // An offset of 0 or less, as a test sets when the image has no room for the cache, keeps the
  // whole vector.
  const auto end = cache > 0 ? PgBytes.begin() + cache : PgBytes.end();
  return std::vector<uint8_t>(PgBytes.begin(), end);
}

void NativeHost::clearDecodeCache() {
  const int32_t cache = EngStat[nkv::kStatDecodeCache];
  if (cache > 0) std::fill(PgBytes.begin() + cache, PgBytes.end(), 0);
}

std::string NativeHost::program() const {
  const auto length = static_cast<size_t>(EngStat[nkv::kStatProgramLast] + 1);
  return std::string(PgBytes.begin(), PgBytes.begin() + static_cast<std::ptrdiff_t>(length));
}

// v starts at zero, so any long double bytes beyond kExtendedBytes stay zero.
long double NativeHost::extended(const std::vector<int32_t>& cells, int i) {
  long double v = 0;
  std::memcpy(&v, reinterpret_cast<const unsigned char*>(cells.data()) + nkv::kExtendedBytes * i,
              nkv::kExtendedBytes);
  return v;
}

uint16_t exponentWordOf(long double v) {
  uint16_t w;
  // Bytes 8 and 9 of the x87 80-bit layout hold the sign bit and 15-bit exponent.
  std::memcpy(&w, reinterpret_cast<const unsigned char*>(&v) + 8, 2);
  return w;
}

long double extendedFromBits(uint16_t exponentWord, uint64_t mantissa) {
  long double v = 0;
  std::memcpy(&v, &mantissa, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&v) + 8, &exponentWord, 2);
  return v;
}

std::string Quoted(std::string_view program) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (const char c : program) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\t') out += "\\t";
    else if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c == '\\') out += "\\\\";
    else if (byte < 0x20 || byte > 0x7E) out += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
    else out += c;
  }
  return out + '"';
}

}  // namespace nkv_test
