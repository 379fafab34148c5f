// Long numbers: integers of up to 1500 base-10^8 limbs in M memory, the
// least significant limb at the highest index, with their operands named by
// fixed M cells; and ranges of M or N cells cleared or copied.

#include <emmintrin.h>

#include <algorithm>
#include <cmath>

#include "engine.h"
#include "fpu.h"

namespace nkv {

namespace {

constexpr int64_t kLimbBase = 100000000;
constexpr long double kLimbBaseExtended = 1e8L;
constexpr int32_t kLongLengthMax = 1500;
// A long number at index i with L limbs needs i - L at least this: its
// lowest limb lies at M101 or above.
constexpr int64_t kBelowLowestLimb = 100;

// Cells of M that hold the length and the operands' indexes.
constexpr int kCellLength = 50;
constexpr int kCellCarry = 0;
constexpr int kAddA = 41, kAddB = 42, kAddResult = 43;
constexpr int kSubtractA = 45, kSubtractB = 46, kSubtractResult = 47;
constexpr int kMultiplyA = 51, kMultiplyB = 52, kMultiplyResult = 53, kMultiplyTop = 54;
constexpr int kDivideA = 55, kDivideB = 56, kDivideQuotient = 57;

// First and last cell of a range to clear or copy, and where a copy goes.
struct RangeCells {
  int first, last, destination;
};
constexpr RangeCells kClearM = {75, 76, -1};
constexpr RangeCells kClearN = {85, 86, -1};
constexpr RangeCells kCopyM = {71, 72, 73};
constexpr RangeCells kCopyN = {81, 82, 83};

// Least significant limbs of the division's copies; the dividend's becomes
// the scaled remainder.
constexpr int kDividendScratch = 22000;
constexpr int kDivisorScratch = 24000;
// A divisor whose top limb is above this has its 8 digits: each quotient
// digit then takes at most 9 subtractions.
constexpr int32_t kNormalisedTop = 10000000;
constexpr int32_t kTopQuotientWeight = 10000000;

// One accumulator cell per product limb: L + (L + 1) at most.
constexpr int kProductCellsMax = 2 * kLongLengthMax + 1;

// Garbage limbs give garbage products beyond int64; they still may not
// make the conversion undefined.
constexpr long double kInt64Limit = 0x1p63L;

int32_t limbOf(long double cell) {
  const long double v = roundNearest(cell);
  if (!(std::fabs(v) < kInt64Limit)) return 0;
  return static_cast<int32_t>(static_cast<int64_t>(v));
}

bool validLimbs(const int32_t* M, int32_t least, int32_t length) {
  for (int32_t k = 0; k < length; ++k)
    if (M[least - k] < 0 || M[least - k] >= kLimbBase) return false;
  return true;
}

// Compare two L-limb numbers from the most significant limb; their top
// limbs may hold more than 8 digits.
int compareLong(const int32_t* M, int32_t a, int32_t b, int32_t length) {
  for (int32_t k = length - 1; k >= 0; --k)
    if (M[a - k] != M[b - k]) return M[a - k] < M[b - k] ? -1 : 1;
  return 0;
}

void subtractLong(int32_t* M, int32_t a, int32_t b, int32_t length) {
  int32_t borrow = 0;
  for (int32_t k = 0; k < length; ++k) {
    int32_t limb = M[a - k] - M[b - k] - borrow;
    borrow = limb < 0 ? 1 : 0;
    if (borrow) limb += kLimbBase;
    M[a - k] = limb;
  }
}

// The top limb keeps what it carries out: it is the only one that may
// pass 8 digits, and the division bounds it to 10 digits.
void multiplyLongByTen(int32_t* M, int32_t least, int32_t length) {
  int64_t carry = 0;
  for (int32_t k = 0; k < length; ++k) {
    int64_t limb = int64_t{M[least - k]} * 10 + carry;
    carry = 0;
    if (k + 1 < length) {
      carry = limb / kLimbBase;
      limb %= kLimbBase;
    }
    M[least - k] = static_cast<int32_t>(limb);
  }
}

// Product limbs of operands whose limbs are all 0..10^8-1, least significant
// first. Each column is summed in 64 bits before its carry is taken: it has
// at most kLongLengthMax + 1 terms below 10^16, and with the carry coming in
// (below 2^64 / 10^8) the sum stays below 2^64.
static_assert(uint64_t{kLongLengthMax + 1} * (kLimbBase - 1) * (kLimbBase - 1) <=
                  UINT64_MAX - UINT64_MAX / kLimbBase,
              "a column of the product must fit in 64 bits");

// The sum of x[t] * y[t], two products per SSE2 multiply, each lane summing
// a part of the column (so each lane's sum is below the column's bound).
uint64_t dotProduct(const uint32_t* x, const uint32_t* y, int32_t terms) {
  __m128i even = _mm_setzero_si128(), odd = _mm_setzero_si128();
  int32_t t = 0;
  for (; t + 4 <= terms; t += 4) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + t));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + t));
    even = _mm_add_epi64(even, _mm_mul_epu32(a, b));
    odd = _mm_add_epi64(odd, _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32)));
  }
  const __m128i lanes = _mm_add_epi64(even, odd);
  uint64_t sum = static_cast<uint64_t>(_mm_cvtsi128_si64(lanes)) +
                 static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(lanes, lanes)));
  for (; t < terms; ++t) sum += uint64_t{x[t]} * y[t];
  return sum;
}

void multiplyValidLimbs(const int32_t* M, int32_t a, int32_t length, int32_t b,
                        int32_t multiplierLimbs, uint32_t* product) {
  uint32_t left[kLongLengthMax];
  // The multiplier most significant limb first, so that every column is a
  // dot product of two runs read in the same direction.
  uint32_t right[kLongLengthMax + 1];
  for (int32_t i = 0; i < length; ++i) left[i] = static_cast<uint32_t>(M[a - i]);
  for (int32_t j = 0; j < multiplierLimbs; ++j)
    right[multiplierLimbs - 1 - j] = static_cast<uint32_t>(M[b - j]);
  const int32_t columns = length + multiplierLimbs - 1;
  uint64_t carry = 0;
  for (int32_t k = 0; k < columns; ++k) {
    const int32_t first = std::max(0, k - multiplierLimbs + 1);
    const int32_t terms = std::min(k, length - 1) - first + 1;
    const uint32_t* x = left + first;
    const uint32_t* y = right + (multiplierLimbs - 1 - k + first);
    const uint64_t sum = carry + dotProduct(x, y, terms);
    product[k] = static_cast<uint32_t>(sum % kLimbBase);
    carry = sum / kLimbBase;
  }
  product[columns] = static_cast<uint32_t>(carry);
}

// Schoolbook product in extended cells, for operands with limbs outside
// 0..10^8-1: the product of two limbs is exact, and the rounding of each
// carry gives such limbs the results they have always had.
void multiplyAnyLimbs(const int32_t* M, int32_t a, int32_t length, int32_t b,
                      int32_t multiplierLimbs, long double* cells) {
  std::fill(cells, cells + length + multiplierLimbs, 0.0L);
  for (int32_t j = 0; j < multiplierLimbs; ++j) {
    const long double bj = M[b - j];
    for (int32_t i = 0; i < length; ++i) {
      const long double p = M[a - i] * bj;
      const long double high = std::trunc(p / kLimbBaseExtended);
      // rint, not nearbyint: the same rounding without saving the environment
      // at every limb (the caller's is restored at the return anyway).
      const long double low = std::rint((p / kLimbBaseExtended - high) * kLimbBaseExtended);
      long double& cell = cells[i + j];
      cell += low;
      const long double whole = std::trunc(cell / kLimbBaseExtended);
      const long double carry = high + whole;
      // Rounded so that the cell stays a whole number and the next carry
      // taken from it is exact.
      cell = std::rint((cell / kLimbBaseExtended - whole) * kLimbBaseExtended);
      cells[i + j + 1] += carry;
    }
  }
}

}  // namespace

Outcome Engine::longNumber() {
  const uint8_t second = peek();
  switch (second) {
    case '+': case '-': case '*': case '/': case 'Z': case 'C': case 'z': case 'c':
      next();
      record(second);
      break;
    default:
      // The host knows the other V commands.
      return handOver('V', false);
  }
  switch (second) {
    case '+': return longAdd(second);
    case '-': return longSubtract(second);
    case '*': return longMultiply(second);
    case '/': return longDivide(second);
    case 'Z': return clearRange(Memory::M, second);
    case 'C': return copyRange(Memory::M, second);
    case 'z': return clearRange(Memory::N, second);
    default: return copyRange(Memory::N, second);
  }
}

// The report names the command as "V" and its second character; the host
// reads that from the offending character or from the first operand.
Outcome Engine::failLong(int32_t number, uint8_t second) {
  const Outcome o = fail(number);
  a_.EngErr[kErrBadChar] = second;
  a_.EngErr[kErrOperand1] = second;
  return o;
}

Outcome Engine::checkLongOperand(int32_t index, uint8_t second) {
  if (index > kMMemLast) return failLong(kErrMRange, second);
  if (index < 0) return failLong(kErrMemoryNegative, second);
  const int32_t length = a_.MMem[kCellLength];
  if (length < 1 || length > kLongLengthMax) return failLong(kErrLongLength, second);
  if (int64_t{index} - length < kBelowLowestLimb) return failLong(kErrLongPlacement, second);
  return kGoOn;
}

Outcome Engine::checkRangeIndex(Memory m, int64_t index, uint8_t second) {
  if (index < 0) return failLong(kErrMemoryNegative, second);
  if (m == Memory::M && index > kMMemLast) return failLong(kErrMRange, second);
  if (m == Memory::N && index > kNMemLast) return failLong(kErrNRange, second);
  return kGoOn;
}

Outcome Engine::longAdd(uint8_t second) {
  int32_t* M = a_.MMem;
  for (int cell : {kAddResult, kAddA, kAddB})
    if (Outcome o = checkLongOperand(M[cell], second); o != kGoOn) return o;
  const int32_t length = M[kCellLength], a = M[kAddA], b = M[kAddB], r = M[kAddResult];
  int64_t carry = 0;
  for (int32_t k = 0; k < length; ++k) {
    int64_t sum = carry + M[a - k] + M[b - k];
    carry = 0;
    if (sum >= kLimbBase) {
      carry = sum / kLimbBase;
      sum %= kLimbBase;
    }
    M[r - k] = static_cast<int32_t>(sum);
  }
  M[kCellCarry] = static_cast<int32_t>(carry);
  return kGoOn;
}

Outcome Engine::longSubtract(uint8_t second) {
  int32_t* M = a_.MMem;
  for (int cell : {kSubtractResult, kSubtractA, kSubtractB})
    if (Outcome o = checkLongOperand(M[cell], second); o != kGoOn) return o;
  const int32_t length = M[kCellLength], a = M[kSubtractA], b = M[kSubtractB],
                r = M[kSubtractResult];
  int64_t borrow = 0;
  for (int32_t k = 0; k < length; ++k) {
    int64_t difference = borrow + M[a - k] - M[b - k];
    borrow = 0;
    if (difference < 0) {
      difference += kLimbBase;
      borrow = -1;
    }
    M[r - k] = static_cast<int32_t>(difference);
  }
  M[kCellCarry] = static_cast<int32_t>(borrow);
  return kGoOn;
}

// The product of a by the limbs b[M54..M52]; the L + nb limbs go to M[M53]
// downward, so they must not reach below M0. Both operands are read before
// the first limb is written: the product may replace either.
Outcome Engine::longMultiply(uint8_t second) {
  int32_t* M = a_.MMem;
  for (int cell : {kMultiplyResult, kMultiplyA, kMultiplyB})
    if (Outcome o = checkLongOperand(M[cell], second); o != kGoOn) return o;
  const int32_t length = M[kCellLength], a = M[kMultiplyA], b = M[kMultiplyB],
                r = M[kMultiplyResult], top = M[kMultiplyTop];
  if (!(int64_t{b} - length <= top && top <= b)) return failLong(kErrLongMultiplier, second);
  const int32_t multiplierLimbs = b - top + 1;
  const int32_t productLimbs = length + multiplierLimbs;
  if (int64_t{r} - productLimbs + 1 < 0) return failLong(kErrLongPlacement, second);

  if (validLimbs(M, a, length) && validLimbs(M, b, multiplierLimbs)) {
    uint32_t product[kProductCellsMax];
    multiplyValidLimbs(M, a, length, b, multiplierLimbs, product);
    for (int32_t k = 0; k < productLimbs; ++k) M[r - k] = static_cast<int32_t>(product[k]);
    return kGoOn;
  }
  long double cells[kProductCellsMax];
  multiplyAnyLimbs(M, a, length, b, multiplierLimbs, cells);
  for (int32_t k = 0; k < productLimbs; ++k) M[r - k] = limbOf(cells[k]);
  return kGoOn;
}

// Decimal long division: the divisor is shifted up to its top limb and
// scaled by 10 until that limb has 8 digits, then each quotient digit is
// counted by subtraction while the dividend is multiplied by 10 per digit.
// Every check comes before the first write, so a refused division changes
// nothing, and the quotient may overlap its operands.
Outcome Engine::longDivide(uint8_t second) {
  int32_t* M = a_.MMem;
  for (int cell : {kDivideQuotient, kDivideA, kDivideB})
    if (Outcome o = checkLongOperand(M[cell], second); o != kGoOn) return o;
  const int32_t length = M[kCellLength], a = M[kDivideA], b = M[kDivideB],
                q = M[kDivideQuotient];
  // Limbs outside 0..10^8-1 would keep the counting loop going for ever.
  if (!validLimbs(M, a, length) || !validLimbs(M, b, length))
    return failLong(kErrLongDigit, second);
  int32_t leadingZeros = 0;
  while (leadingZeros < length && M[b - length + 1 + leadingZeros] == 0) ++leadingZeros;
  if (leadingZeros == length) return failLong(kErrDivideByZero, second);

  const int32_t dividend = kDividendScratch, divisor = kDivisorScratch;
  const int32_t divisorTop = divisor - length + 1;
  for (int32_t k = 0; k < length; ++k) {
    M[dividend - k] = M[a - k];
    M[divisor - k] = M[b - k];
  }
  std::fill(M + q - length + 1, M + q + 1, 0);

  int32_t limb = q;
  for (int32_t s = 0; s < leadingZeros; ++s) {
    std::copy(M + divisorTop + 1, M + divisor + 1, M + divisorTop);
    M[divisor] = 0;
    --limb;
  }
  int32_t weight = 1;
  while (std::abs(M[divisorTop]) <= kNormalisedTop) {
    multiplyLongByTen(M, divisor, length);
    weight *= 10;
  }

  int32_t count = 0;
  for (;;) {
    const int order = compareLong(M, dividend, divisor, length);
    if (order > 0) {
      subtractLong(M, dividend, divisor, length);
      ++count;
      continue;
    }
    if (order == 0) {
      M[limb] += (count + 1) * weight;
      return kGoOn;
    }
    M[limb] += count * weight;
    count = 0;
    weight /= 10;
    if (weight < 1) {
      if (limb == q) return kGoOn;
      ++limb;
      weight = kTopQuotientWeight;
    }
    multiplyLongByTen(M, dividend, length);
  }
}

Outcome Engine::clearRange(Memory m, uint8_t second) {
  const RangeCells cells = m == Memory::M ? kClearM : kClearN;
  const int32_t first = a_.MMem[cells.first], last = a_.MMem[cells.last];
  for (int32_t index : {first, last})
    if (Outcome o = checkRangeIndex(m, index, second); o != kGoOn) return o;
  int32_t k = first;
  do {
    if (m == Memory::M) a_.MMem[k] = 0;
    else a_.NMem[k] = 0;
  } while (++k <= last);
  return kGoOn;
}

// At least one cell, copied in increasing order; a destination range that
// would pass the end of the memory is refused before anything is copied.
Outcome Engine::copyRange(Memory m, uint8_t second) {
  const RangeCells cells = m == Memory::M ? kCopyM : kCopyN;
  const int32_t first = a_.MMem[cells.first], last = a_.MMem[cells.last],
                to = a_.MMem[cells.destination];
  for (int32_t index : {first, last, to})
    if (Outcome o = checkRangeIndex(m, index, second); o != kGoOn) return o;
  const int32_t count = std::max(last - first + 1, 1);
  if (Outcome o = checkRangeIndex(m, int64_t{to} + count - 1, second); o != kGoOn) return o;
  for (int32_t k = 0; k < count; ++k) {
    if (m == Memory::M) a_.MMem[to + k] = a_.MMem[first + k];
    else a_.NMem[to + k] = a_.NMem[first + k];
  }
  return kGoOn;
}

}  // namespace nkv
