// Long numbers in M memory against a plain base-10^8 reference written here:
// random operands of 1, 2, 50 and 1500 limbs, carries and borrows through
// every limb, divisors with leading zero limbs; the range commands; errors.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "native_host.h"

namespace nkv_test {
namespace {

constexpr uint64_t kBase = 100000000;
constexpr uint32_t kTopDigit = 99999999;

// Limbs, least significant first.
using Limbs = std::vector<uint32_t>;

// ---- Reference ---------------------------------------------------------------

Limbs multiply(const Limbs& a, const Limbs& b) {
  Limbs r(a.size() + b.size(), 0);
  for (size_t i = 0; i < a.size(); ++i) {
    uint64_t carry = 0;
    for (size_t j = 0; j < b.size(); ++j) {
      const uint64_t cur = r[i + j] + uint64_t{a[i]} * b[j] + carry;
      r[i + j] = static_cast<uint32_t>(cur % kBase);
      carry = cur / kBase;
    }
    for (size_t k = i + b.size(); carry != 0; ++k) {
      const uint64_t cur = r[k] + carry;
      r[k] = static_cast<uint32_t>(cur % kBase);
      carry = cur / kBase;
    }
  }
  return r;
}

// a - b of equal length: the difference modulo base^n and the borrow out.
Limbs subtract(const Limbs& a, const Limbs& b, int& borrowOut) {
  Limbs r(a.size());
  int64_t borrow = 0;
  for (size_t k = 0; k < a.size(); ++k) {
    int64_t d = int64_t{a[k]} - b[k] - borrow;
    borrow = d < 0;
    if (borrow) d += kBase;
    r[k] = static_cast<uint32_t>(d);
  }
  borrowOut = static_cast<int>(borrow);
  return r;
}

Limbs add(const Limbs& a, const Limbs& b, int& carryOut) {
  Limbs r(a.size());
  uint64_t carry = 0;
  for (size_t k = 0; k < a.size(); ++k) {
    const uint64_t s = uint64_t{a[k]} + b[k] + carry;
    r[k] = static_cast<uint32_t>(s % kBase);
    carry = s / kBase;
  }
  carryOut = static_cast<int>(carry);
  return r;
}

Limbs widened(Limbs v, size_t n) {
  v.resize(n, 0);
  return v;
}

bool less(const Limbs& a, const Limbs& b) {
  for (size_t k = a.size(); k-- > 0;)
    if (a[k] != b[k]) return a[k] < b[k];
  return false;
}

// q is a's quotient by b when 0 <= a - q*b < b.
::testing::AssertionResult isQuotient(const Limbs& a, const Limbs& b, const Limbs& q) {
  const Limbs product = multiply(q, b);
  const size_t n = product.size();
  int borrow;
  const Limbs remainder = subtract(widened(a, n), product, borrow);
  if (borrow) return ::testing::AssertionFailure() << "q*b exceeds a";
  if (!less(remainder, widened(b, n))) return ::testing::AssertionFailure() << "a - q*b >= b";
  return ::testing::AssertionSuccess();
}

// ---- Placing numbers in M memory ---------------------------------------------

// Operand cells, the length cell and the carry cell of the engine's commands.
constexpr int kLength = 50;
// The add command finds its operands through these cells in the order a, b, result, the order in
// which setOperands writes them. The subtract, multiply and divide commands use their own triples
// the same way.
constexpr int kAddCells[] = {41, 42, 43};
constexpr int kSubtractCells[] = {45, 46, 47};
constexpr int kMultiplyCells[] = {51, 52, 53};
// Holds the address of the multiplier's most significant limb. The multiplier runs from there up
// to b's least significant limb.
constexpr int kMultiplyTop = 54;
constexpr int kDivideCells[] = {55, 56, 57};

// Limb k goes to cell least - k, so an L-limb number fills M(least-L+1)..M(least) with its top
// limb lowest. For example, 2 limbs at 102 put limb 0 in M102 and limb 1 in M101.
void place(NativeHost& h, int least, const Limbs& v) {
  for (size_t k = 0; k < v.size(); ++k) h.MMem[least - static_cast<int>(k)] = static_cast<int32_t>(v[k]);
}

// Inverse of place. A negative cell becomes a large uint32 value through the cast, so the
// comparisons against the reference see it as a wrong limb.
Limbs read(const NativeHost& h, int least, size_t n) {
  Limbs v(n);
  for (size_t k = 0; k < n; ++k) v[k] = static_cast<uint32_t>(h.MMem[least - static_cast<int>(k)]);
  return v;
}

// a, b and the result, one after another from M101 up, with room for a
// product of 2L + 1 limbs.
struct Layout {
  int a, b, r;
  // With L limbs, a fills M101..M(100+L), b fills the next L cells, and r leaves 2L+1 cells above
  // b for the result. For L = 2 that gives a = 102, b = 104 and r = 109, with the result in
  // M105..M109.
  explicit Layout(int length) : a(100 + length), b(a + length), r(b + 2 * length + 1) {}
};

void setOperands(NativeHost& h, const int (&cells)[3], const Layout& at, int length) {
  // The length goes in M50. The three addresses go in the command's operand cells.
  h.MMem[kLength] = length;
  h.MMem[cells[0]] = at.a;
  h.MMem[cells[1]] = at.b;
  h.MMem[cells[2]] = at.r;
}

// The fixed seed 7 makes every run draw the same operands.
struct Random {
  std::mt19937 rng{7};
  uint32_t limb() {
    // One draw in six is 0 and one in six is 99999999, besides their chance in the uniform draw,
    // so runs of carries and borrows turn up often.
    switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
      case 0: return 0;
      case 1: return kTopDigit;
      default: return std::uniform_int_distribution<uint32_t>(0, kTopDigit)(rng);
    }
  }
  Limbs number(int length) {
    Limbs v(static_cast<size_t>(length));
    for (uint32_t& l : v) l = limb();
    return v;
  }
};


// ---- Arithmetic against the reference ------------------------------------------

class LongArithmetic : public ::testing::TestWithParam<int> {
 protected:
  Random random;
  // Runs 30 trials for 1 or 2 limbs, 6 for 50 and 1 for 1500, so that the long operands stay
  // cheap.
  int trials() const { return GetParam() <= 2 ? 30 : GetParam() <= 50 ? 6 : 1; }
};

TEST_P(LongArithmetic, AddsWithTheFinalCarry) {
  const int n = GetParam();
  const Layout at(n);
  for (int t = 0; t < trials(); ++t) {
    const Limbs a = random.number(n), b = random.number(n);
    // Each trial uses a new host, so nothing left by an earlier run affects the next.
    NativeHost h;
    place(h, at.a, a);
    place(h, at.b, b);
    setOperands(h, kAddCells, at, n);
    ASSERT_EQ(h.start("V+"), nkv::kRcEnd) << "error " << h.error();
    int carry;
    EXPECT_EQ(read(h, at.r, n), add(a, b, carry));
    // The carry out of the top limb is left in M0.
    EXPECT_EQ(h.MMem[0], carry);
  }
}

TEST_P(LongArithmetic, SubtractsWithTheFinalBorrow) {
  const int n = GetParam();
  const Layout at(n);
  for (int t = 0; t < trials(); ++t) {
    const Limbs a = random.number(n), b = random.number(n);
    NativeHost h;
    place(h, at.a, a);
    place(h, at.b, b);
    setOperands(h, kSubtractCells, at, n);
    ASSERT_EQ(h.start("V-"), nkv::kRcEnd) << "error " << h.error();
    int borrow;
    EXPECT_EQ(read(h, at.r, n), subtract(a, b, borrow));
    // M0 receives the negated borrow, which is 0 or -1.
    EXPECT_EQ(h.MMem[0], -borrow);
  }
}

// The multiplier is b's limbs from M54 up to its least significant one:
// all L of them, one more below (a's lowest limb here), or the lowest few.
TEST_P(LongArithmetic, MultipliesByPartOfTheMultiplier) {
  const int n = GetParam();
  const Layout at(n);
  for (int t = 0; t < trials(); ++t) {
    // With n limbs, used = n takes all of b, n + 1 takes one more cell below b, which is a's least
    // significant limb since b starts right above a, 1 takes b's lowest limb alone, and (n+1)/2
    // takes about half. For n = 1 these are 1, 2, 1 and 1.
    for (int used : {n, n + 1, 1, (n + 1) / 2}) {
      const Limbs a = random.number(n), b = random.number(n);
      NativeHost h;
      place(h, at.a, a);
      place(h, at.b, b);
      setOperands(h, kMultiplyCells, at, n);
      h.MMem[kMultiplyTop] = at.b - used + 1;
      // The multiplier is read back from memory after placing, so the reference multiplies by
      // exactly the cells the engine sees, a's limb included when used is n + 1.
      const Limbs multiplier = read(h, at.b, static_cast<size_t>(used));
      ASSERT_EQ(h.start("V*"), nkv::kRcEnd) << "error " << h.error();
      // The product has n + used limbs.
      EXPECT_EQ(read(h, at.r, static_cast<size_t>(n + used)), multiply(a, multiplier))
          << used << " multiplier limbs";
    }
  }
}

TEST_P(LongArithmetic, DividesByDivisorsWithLeadingZeroLimbs) {
  const int n = GetParam();
  const Layout at(n);
  for (int t = 0; t < trials(); ++t) {
    // The top `zeros` limbs of b are forced to 0. For n = 1 the list is 0, 1, 0, 0 and the 1 is
    // skipped, because b must keep at least one limb.
    for (int zeros : {0, 1, n / 2, n - 1}) {
      if (zeros >= n) continue;
      const Limbs a = random.number(n);
      Limbs b = random.number(n);
      std::fill(b.end() - zeros, b.end(), 0);
      // The highest remaining limb is made nonzero, so b is nonzero and has exactly n - zeros
      // significant limbs.
      if (b[static_cast<size_t>(n - zeros - 1)] == 0) b[static_cast<size_t>(n - zeros - 1)] = 3;
      NativeHost h;
      place(h, at.a, a);
      place(h, at.b, b);
      setOperands(h, kDivideCells, at, n);
      place(h, at.r, Limbs(static_cast<size_t>(n), 5));  // the quotient cells are cleared first
      ASSERT_EQ(h.start("V/"), nkv::kRcEnd) << "error " << h.error();
      // The quotient is judged by the remainder bound rather than by an exact value, so any q with
      // 0 <= a - q*b < b passes.
      EXPECT_TRUE(isQuotient(a, b, read(h, at.r, static_cast<size_t>(n)))) << zeros << " zero limbs";
    }
  }
}

// Every LongArithmetic test runs at 1, 2, 50 and 1500 limbs.
INSTANTIATE_TEST_SUITE_P(Limbs, LongArithmetic, ::testing::Values(1, 2, 50, 1500));

// ---- Chosen operands ------------------------------------------------------------

Limbs nines(int n) { return Limbs(static_cast<size_t>(n), kTopDigit); }
Limbs one(int n) {
  Limbs v(static_cast<size_t>(n), 0);
  v[0] = 1;
  return v;
}

// 99...9 + 1 carries through every limb to all zeros with a carry of 1. Then 0 - 1 borrows through
// every limb to all nines with M0 = -1.
TEST(LongNumbers, CarryAndBorrowRunThroughEveryLimb) {
  for (int n : {1, 3, 1500}) {
    const Layout at(n);
    NativeHost h;
    place(h, at.a, nines(n));
    place(h, at.b, one(n));
    setOperands(h, kAddCells, at, n);
    ASSERT_EQ(h.start("V+"), nkv::kRcEnd);
    EXPECT_EQ(read(h, at.r, static_cast<size_t>(n)), Limbs(static_cast<size_t>(n), 0));
    EXPECT_EQ(h.MMem[0], 1);

    // The same host is reused: b still holds one(n), and only a and the operand cells change.
    place(h, at.a, Limbs(static_cast<size_t>(n), 0));
    setOperands(h, kSubtractCells, at, n);
    ASSERT_EQ(h.start("V-"), nkv::kRcEnd);
    EXPECT_EQ(read(h, at.r, static_cast<size_t>(n)), nines(n));
    EXPECT_EQ(h.MMem[0], -1);
  }
}

TEST(LongNumbers, LargestOperandsMultiply) {
  // 40 limbs of nines squared is (10^320 - 1)^2 = 10^640 - 2*10^320 + 1, which takes all 80 result
  // limbs.
  const int n = 40;
  const Layout at(n);
  NativeHost h;
  place(h, at.a, nines(n));
  place(h, at.b, nines(n));
  setOperands(h, kMultiplyCells, at, n);
  h.MMem[kMultiplyTop] = at.b - n + 1;
  ASSERT_EQ(h.start("V*"), nkv::kRcEnd);
  EXPECT_EQ(read(h, at.r, 2 * n), multiply(nines(n), nines(n)));
}

// The longest operands: 1500 limbs of zeros, of nines and of both, by a
// multiplier of all 1500 limbs or of one more, whose top limb is a's lowest.
TEST(LongNumbers, MultipliesTheLongestOperands) {
  const int n = 1500;
  const Layout at(n);
  Limbs mixed = nines(n);
  // Every third limb is zero, starting from the least significant one.
  for (size_t k = 0; k < mixed.size(); k += 3) mixed[k] = 0;
  const Limbs zeros(static_cast<size_t>(n), 0);
  const struct {
    Limbs a, b;
  } cases[] = {{nines(n), nines(n)}, {zeros, nines(n)}, {nines(n), zeros}, {mixed, nines(n)},
               {nines(n), mixed}};
  for (const auto& c : cases) {
    // With used = n + 1, the multiplier's top limb is a's lowest limb.
    for (int used : {n, n + 1}) {
      NativeHost h;
      place(h, at.a, c.a);
      place(h, at.b, c.b);
      setOperands(h, kMultiplyCells, at, n);
      h.MMem[kMultiplyTop] = at.b - used + 1;
      const Limbs multiplier = read(h, at.b, static_cast<size_t>(used));
      ASSERT_EQ(h.start("V*"), nkv::kRcEnd) << "error " << h.error();
      EXPECT_EQ(read(h, at.r, static_cast<size_t>(n + used)), multiply(c.a, multiplier))
          << used << " multiplier limbs";
    }
  }
}

// Limbs outside 0..99999999 are not refused by "V*": their products are the
// ones the engine has always given, limb by limb.
TEST(LongNumbers, KeepsTheProductsOfLimbsThatAreNotDigits) {
  using Cells = std::vector<int32_t>;  // least significant first
  const struct {
    Cells a, b, product;
  } cases[] = {
      {{-1, 0, 0}, {1, 0, 0}, {-1, 0, 0, 0, 0, 0}},
      {{100000000, 5, 7}, {99999999, 99999999, 1}, {0, 99999994, 99999992, 11, 14, 0}},
      {{INT32_MAX, INT32_MAX, INT32_MAX},
       {INT32_MAX, INT32_MAX, INT32_MAX},
       {32420609, 81701359, 30982570, 15422564, 66142275, -1127779193}},
      {{INT32_MIN, 3, -99999999},
       {INT32_MIN, INT32_MIN, 12345678},
       {27387904, 1797144, -1547355, -28084007, 59829324, -12345657}},
      // a multiplier of one limb more than the length, the extra one not a digit
      {{12345678, 87654321, 99999999},
       {-2, 99999999, 0, INT32_MAX},
       {-24691356, 12345680, -75308643, 3781986, 1510102, 34878566, 2147483644}},
  };
  // Here a fills M198..M200, b fills up to M297..M300, and the result of up to 7 cells ends at
  // M400. These ranges stay well apart.
  const int a = 200, b = 300, r = 400;
  for (const auto& c : cases) {
    NativeHost h;
    for (size_t k = 0; k < c.a.size(); ++k) h.MMem[a - static_cast<int>(k)] = c.a[k];
    for (size_t k = 0; k < c.b.size(); ++k) h.MMem[b - static_cast<int>(k)] = c.b[k];
    h.MMem[kLength] = static_cast<int32_t>(c.a.size());
    h.MMem[kMultiplyCells[0]] = a;
    h.MMem[kMultiplyCells[1]] = b;
    h.MMem[kMultiplyCells[2]] = r;
    // The multiplier covers every given limb of b.
    h.MMem[kMultiplyTop] = b - static_cast<int>(c.b.size()) + 1;
    ASSERT_EQ(h.start("V*"), nkv::kRcEnd) << "error " << h.error();
    Cells product(c.product.size());
    for (size_t k = 0; k < product.size(); ++k) product[k] = h.MMem[r - static_cast<int>(k)];
    EXPECT_EQ(product, c.product);
  }
}

// Divisors whose top limb is 1, 10^7 or 10^8 - 1 take every path of the
// scaling; a dividend equal to a multiple of the divisor ends on "equal".
TEST(LongNumbers, DividesChosenOperands) {
  const int n = 4;
  const Layout at(n);
  struct Division {
    Limbs a, b;
  };
  const Limbs big = {12345678, 87654321, 555, 99999998};
  // The top limbs 1, 10^7 and 99999999 sit at each position, in both the highest and the lowest
  // limb. The cases also cover a dividend below the divisor, a dividend equal to the divisor, all
  // nines and a zero dividend.
  const Division cases[] = {
      {big, {0, 0, 0, 1}},        {big, {0, 0, 0, 10000000}}, {big, {7, 0, 0, kTopDigit}},
      {big, {1, 0, 0, 0}},        {big, {10000000, 0, 0, 0}}, {big, {kTopDigit, 0, 0, 0}},
      {big, big},                 {{3, 0, 0, 0}, {7, 0, 0, 0}},
      {multiply({0, 0, 1}, {2469, 3}), {2469, 3, 0, 0}},  // exact multiple: ends on "equal"
      {nines(n), {1, 0, 0, 0}},   {nines(n), nines(n)},    {{0, 0, 0, 0}, {5, 0, 0, 0}},
  };
  for (const Division& d : cases) {
    NativeHost h;
    // Bringing each dividend to n limbs matters for the product case: it has five limbs whose top
    // one is zero, since {0,0,1}*{2469,3} is {0,0,2469,3,0}, and widened trims it to four.
    const Limbs a = widened(d.a, n);
    place(h, at.a, a);
    place(h, at.b, d.b);
    setOperands(h, kDivideCells, at, n);
    ASSERT_EQ(h.start("V/"), nkv::kRcEnd) << "error " << h.error();
    EXPECT_TRUE(isQuotient(a, d.b, read(h, at.r, n)));
  }
}

// The result may be written over an operand.
TEST(LongNumbers, ResultsMayReplaceAnOperand) {
  // The divisor is b = {0,0,17,4} padded to 30 limbs, so it has 26 leading zero limbs.
  const int n = 30;
  const Layout at(n);
  Random random;
  const Limbs a = random.number(n), b = {0, 0, 17, 4};
  const Limbs divisor = widened(b, n);
  NativeHost h;
  place(h, at.a, a);
  place(h, at.b, divisor);
  h.MMem[kLength] = n;
  h.MMem[55] = at.a;
  h.MMem[56] = at.b;
  // The quotient's address equals the dividend's, so the quotient overwrites a.
  h.MMem[57] = at.a;
  ASSERT_EQ(h.start("V/"), nkv::kRcEnd);
  EXPECT_TRUE(isQuotient(a, divisor, read(h, at.a, n)));

  // a is placed again because the division overwrote it. The add then writes its sum over a
  // through M43 = M41.
  place(h, at.a, a);
  h.MMem[41] = h.MMem[43] = at.a;
  h.MMem[42] = at.b;
  ASSERT_EQ(h.start("V+"), nkv::kRcEnd);
  int carry;
  EXPECT_EQ(read(h, at.a, n), add(a, divisor, carry));
}

// ---- Ranges of cells ----------------------------------------------------------

TEST(LongNumbers, ClearsAndCopiesRangesOfM) {
  NativeHost h;
  // Each of M200..M219 holds its own index, so cleared or copied cells stand out.
  for (int k = 200; k < 220; ++k) h.MMem[k] = k;
  h.MMem[75] = 203;
  h.MMem[76] = 205;
  // M75 is the first cell and M76 the last: M203..M205 are cleared. Reading down from M206 gives
  // 206, 0, 0, 0 and M202's 202.
  ASSERT_EQ(h.start("VZ"), nkv::kRcEnd);
  EXPECT_EQ(read(h, 206, 5), (Limbs{206, 0, 0, 0, 202}));

  h.MMem[75] = 210;
  h.MMem[76] = 100;  // last below first: the first cell alone
  ASSERT_EQ(h.start("VZ"), nkv::kRcEnd);
  // Only M210 was cleared. M211 and M209 keep their values.
  EXPECT_EQ(read(h, 211, 3), (Limbs{211, 0, 209}));

  // M71..M72 is the source range and M73 the first destination. M200..M202 land in M20048..M20050,
  // so reading down from M20050 gives 202, 201, 200.
  h.MMem[71] = 200;
  h.MMem[72] = 202;
  h.MMem[73] = 20048;  // the last cells of the memory
  ASSERT_EQ(h.start("VC"), nkv::kRcEnd);
  EXPECT_EQ(read(h, 20050, 3), (Limbs{202, 201, 200}));

  h.MMem[71] = 200;
  h.MMem[72] = 203;
  // The source M200..M203 overlaps the destination M201..M204. Copying upward, each cell takes the
  // 200 just written below it.
  h.MMem[73] = 201;  // copied upward in increasing order: the first cell repeats
  ASSERT_EQ(h.start("VC"), nkv::kRcEnd);
  EXPECT_EQ(read(h, 204, 5), (Limbs{200, 200, 200, 200, 200}));

  h.MMem[71] = 215;
  h.MMem[72] = 0;  // at least one cell
  h.MMem[73] = 216;
  ASSERT_EQ(h.start("VC"), nkv::kRcEnd);
  // With M72 below M71, only M215 is copied, into M216. M217 is untouched.
  EXPECT_EQ(read(h, 217, 3), (Limbs{217, 215, 215}));
}

TEST(LongNumbers, ClearsAndCopiesRangesOfN) {
  NativeHost h;
  // Each N cell holds its index plus 0.5.
  for (int k = 0; k < 10; ++k) h.NMem[k] = k + 0.5;
  // M85 and M86 bound the cleared range of N. M81..M83 are the copy's first, last and destination
  // cells.
  h.MMem[85] = 2;
  h.MMem[86] = 3;
  ASSERT_EQ(h.start("Vz"), nkv::kRcEnd);
  EXPECT_EQ(h.NMem[1], 1.5);
  EXPECT_EQ(h.NMem[2], 0);
  EXPECT_EQ(h.NMem[3], 0);
  EXPECT_EQ(h.NMem[4], 4.5);

  h.MMem[81] = 5;
  h.MMem[82] = 6;
  h.MMem[83] = 2049;
  ASSERT_EQ(h.start("Vc"), nkv::kRcEnd);
  // N5 and N6 land in the last two cells of N.
  EXPECT_EQ(h.NMem[2049], 5.5);
  EXPECT_EQ(h.NMem[2050], 6.5);
}

// Other second characters belong to the host.
TEST(LongNumbers, HandsOtherCommandsToTheHost) {
  NativeHost h;
  ASSERT_EQ(h.start("1 Vx"), nkv::kRcHandOver);
  // The engine stops on the V, at index 2 of the program, and reports it as the handed character.
  EXPECT_EQ(h.EngStat[nkv::kStatHandedChar], 'V');
  EXPECT_EQ(h.position(), 2);
}

// ---- Errors ------------------------------------------------------------------------

struct LongErrorCase {
  const char* name;
  const char* program;
  std::vector<std::pair<int, int32_t>> cells;  // M cells set before the run
  int32_t number;
  // Result cells listed here must still hold kMarker after the refusal, so nothing was written
  // before the check.
  std::vector<int> untouched = {};            // M cells that must keep their value
};

void PrintTo(const LongErrorCase& c, std::ostream* os) { *os << c.name; }

class LongErrorTest : public ::testing::TestWithParam<LongErrorCase> {};

constexpr int32_t kMarker = 4242;

TEST_P(LongErrorTest, RefusesBeforeWriting) {
  const LongErrorCase& c = GetParam();
  NativeHost h;
  // M101..M400 are filled with the marker so that any write into the operand or result area is
  // visible.
  for (int k = 101; k <= 400; ++k) h.MMem[k] = kMarker;
  for (const auto& [cell, value] : c.cells) h.MMem[cell] = value;
  ASSERT_EQ(h.start(c.program), nkv::kRcError);
  EXPECT_EQ(h.error(), c.number);
  // The error position is 2, just after the two command characters.
  EXPECT_EQ(h.errorPosition(), 2);
  EXPECT_EQ(h.EngErr[nkv::kErrCommand], 'V');
  EXPECT_EQ(h.EngErr[nkv::kErrBadChar], static_cast<uint8_t>(c.program[1]));
  EXPECT_EQ(h.EngErr[nkv::kErrOperand1], static_cast<uint8_t>(c.program[1]));
  for (int cell : c.untouched) EXPECT_EQ(h.MMem[cell], kMarker) << "M" << cell;
}

// ResultCheckedFirst has both a bad a address and a result address past M, and gets 71, so the
// result address is checked first. ProductBelowM0 uses 1500 limbs and a 1501-limb multiplier (3300
// - 1800 + 1), giving a 3001-limb product that would run from M2000 down to M-1000.
INSTANTIATE_TEST_SUITE_P(
    Errors, LongErrorTest,
    ::testing::Values(
        LongErrorCase{"LengthZero", "V+", {{50, 0}, {41, 150}, {42, 160}, {43, 170}}, 80},
        LongErrorCase{"LengthTooLarge", "V-", {{50, 1501}, {45, 1800}, {46, 3400}, {47, 5000}}, 80},
        LongErrorCase{"ResultAboveM", "V+", {{50, 2}, {41, 150}, {42, 160}, {43, 20051}}, 71},
        LongErrorCase{"ResultNegative", "V+", {{50, 2}, {41, 150}, {42, 160}, {43, -1}}, 79},
        LongErrorCase{"ResultCheckedFirst", "V+", {{50, 2}, {41, -1}, {42, 160}, {43, 20051}}, 71},
        LongErrorCase{"LowestLimbBelowM101", "V+", {{50, 2}, {41, 101}, {42, 160}, {43, 170}}, 81, {170, 169}},
        LongErrorCase{"MultiplierTopBelowRange", "V*",
                      {{50, 2}, {51, 102}, {52, 160}, {53, 170}, {54, 157}}, 82, {170}},
        LongErrorCase{"MultiplierTopAboveB", "V*",
                      {{50, 2}, {51, 150}, {52, 160}, {53, 170}, {54, 161}}, 82},
        LongErrorCase{"ProductBelowM0", "V*",
                      {{50, 1500}, {51, 1700}, {52, 3300}, {53, 2000}, {54, 1800}}, 81},
        LongErrorCase{"DivisorZero", "V/",
                      {{50, 3}, {55, 150}, {56, 160}, {57, 170}, {158, 0}, {159, 0}, {160, 0}}, 0,
                      {170, 169, 168}},
        LongErrorCase{"LimbNotADigit", "V/",
                      {{50, 3}, {55, 150}, {56, 160}, {57, 170}, {149, 100000000}}, 83, {170}},
        LongErrorCase{"NegativeLimb", "V/",
                      {{50, 3}, {55, 150}, {56, 160}, {57, 170}, {160, -1}}, 83, {170}},
        LongErrorCase{"ClearFromNegative", "VZ", {{75, -3}, {76, 200}}, 79, {200}},
        LongErrorCase{"ClearPastM", "VZ", {{75, 200}, {76, 20051}}, 71, {200}},
        LongErrorCase{"CopyPastTheEnd", "VC", {{71, 200}, {72, 210}, {73, 20045}}, 71},
        LongErrorCase{"CopyDestinationNegative", "VC", {{71, 200}, {72, 210}, {73, -5}}, 79},
        LongErrorCase{"ClearPastN", "Vz", {{85, 2}, {86, 2051}}, 72},
        LongErrorCase{"CopyPastTheEndOfN", "Vc", {{81, 0}, {82, 5}, {83, 2048}}, 72}));

}  // namespace
}  // namespace nkv_test
