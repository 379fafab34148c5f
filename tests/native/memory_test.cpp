// M (32-bit), N (double) and X (extended) memories and their modifiers.

#include <gtest/gtest.h>

#include <climits>

#include "native_host.h"

namespace nkv_test {
namespace {

// Selects which memory a case reads its expected value from.
enum class Mem { M, N, X };

struct CellCase {
  const char* program;
  Mem memory;
  int index;
  long double value;
};

void PrintTo(const CellCase& c, std::ostream* os) { *os << Quoted(c.program); }

// Every memory is widened to long double so one expected value serves all three. The final return
// only covers a value outside the enum.
long double cell(const NativeHost& host, Mem m, int i) {
  switch (m) {
    case Mem::M: return host.MMem[i];
    case Mem::N: return host.NMem[i];
    case Mem::X: return host.XMem(i);
  }
  return 0;
}

class CellTest : public ::testing::TestWithParam<CellCase> {};

// A new host per case, so cells start from the host's initial state.
TEST_P(CellTest, Stores) {
  const CellCase& c = GetParam();
  NativeHost host;
  ASSERT_EQ(host.start(c.program), nkv::kRcEnd) << "error " << host.error();
  EXPECT_EQ(cell(host, c.memory, c.index), c.value);
}

// Upper-case letters with a modifier count: D down, every other modifier up.
INSTANTIATE_TEST_SUITE_P(
    Modifiers, CellTest,
    ::testing::Values(
        CellCase{"5n3", Mem::N, 3, 5}, CellCase{"7n3 NI3", Mem::N, 3, 8},
        CellCase{"7n3 Ni3", Mem::N, 3, 8}, CellCase{"7n3 Nd3", Mem::N, 3, 8},
        CellCase{"7n3 NC3", Mem::N, 3, 8}, CellCase{"7n3 ND3", Mem::N, 3, 6},
        CellCase{"7n3 2ni3", Mem::N, 3, 9}, CellCase{"7n3 2nd3", Mem::N, 3, 5},
        CellCase{"7n3 2nI3", Mem::N, 3, 2}, CellCase{"7n3 2nD3", Mem::N, 3, 2},
        CellCase{"Mi5", Mem::M, 5, 1}, CellCase{"MD5", Mem::M, 5, -1},
        CellCase{"MC5", Mem::M, 5, 1}, CellCase{"7mI5", Mem::M, 5, 7},
        CellCase{"7mi5 mi5", Mem::M, 5, 14}, CellCase{"7md5", Mem::M, 5, -7},
        CellCase{"3.7m0", Mem::M, 0, 3},  // the integer image, not X
        CellCase{"2147483647m0 MI0", Mem::M, 0, INT_MIN},
        CellCase{"-2147483648m0 MD0", Mem::M, 0, INT_MAX},
        CellCase{"XD7", Mem::X, 7, -1}, CellCase{"2x7 XI7", Mem::X, 7, 3},
        CellCase{"2x7 5xi7", Mem::X, 7, 7}, CellCase{"2x7 5xd7", Mem::X, 7, -3}));

// The cell number comes from another cell's value: 4.5 rounds to 4 and 5.5 to 6. 4294967297 is
// 2^32 + 1, which wraps to cell 1.
INSTANTIATE_TEST_SUITE_P(
    Indexes, CellTest,
    ::testing::Values(
        CellCase{"4n1 9xN1", Mem::X, 4, 9}, CellCase{"4.5n1 9xN1", Mem::X, 4, 9},  // ties to even
        CellCase{"5.5n1 9xN1", Mem::X, 6, 9}, CellCase{"7m2 9nM2", Mem::N, 7, 9},
        CellCase{"3x0 8mX0", Mem::M, 3, 8}, CellCase{"9m20050", Mem::M, 20050, 9},
        CellCase{"9n2050", Mem::N, 2050, 9}, CellCase{"9x1050", Mem::X, 1050, 9},
        CellCase{"9m4294967297", Mem::M, 1, 9}));  // indexes wrap at 32 bits

TEST(Memory, XMemoryKeepsExtendedAndNMemoryDoubles) {
  NativeHost host;
  // x5 stores X at extended precision, while n5 rounds the same 1/3 to double.
  ASSERT_EQ(host.start("1 3/= x5 n5"), nkv::kRcEnd);
  EXPECT_EQ(host.XMem(5), 1.0L / 3.0L);
  EXPECT_EQ(host.NMem[5], 1.0 / 3.0);
  ASSERT_EQ(host.start("N5 X5"), nkv::kRcEnd);
  // N5 is recalled first, so it ends in Y as the double's value widened, while X holds X5's
  // extended 1/3.
  EXPECT_EQ(host.Y(), static_cast<long double>(1.0 / 3.0));
  EXPECT_EQ(host.X(), 1.0L / 3.0L);
}

struct RegisterCase {
  const char* program;
  long double x;
  long double y;
};

void PrintTo(const RegisterCase& c, std::ostream* os) { *os << Quoted(c.program); }

class RecallTest : public ::testing::TestWithParam<RegisterCase> {};

TEST_P(RecallTest, LeavesXAndY) {
  NativeHost host;
  ASSERT_EQ(host.start(GetParam().program), nkv::kRcEnd) << "error " << host.error();
  EXPECT_EQ(host.X(), GetParam().x);
  EXPECT_EQ(host.Y(), GetParam().y);
}

// X's starting value, expected wherever a run pushes nothing into that register.
constexpr long double kStart = kStartX;

INSTANTIATE_TEST_SUITE_P(
    Recall, RecallTest,
    ::testing::Values(RegisterCase{"5n3 N3", 5, 5}, RegisterCase{"4n1 9x4 XN1", 9, 9},
                      RegisterCase{"3.7m0 M0", 3, 3.0L + 7.0L / 10.0L},
                      RegisterCase{"7m1 3mC1", 7, 3},   // exchange through the integer image
                      RegisterCase{"5n2 9nC2", 5, 9}, RegisterCase{"5x2 9xC2", 5, 9},
                      RegisterCase{"N1.5", 0.5L, kStart},  // the point ends the cell number
                      RegisterCase{"Mi5", kStart, 0},      // modifiers do not push
                      RegisterCase{"4 m1 N1", 0, 4}));

// 3mC1 puts X's integer image 3 into M1 and brings the old 7 into X.
TEST(Memory, ExchangeOfMMovesTheIntegerImage) {
  NativeHost host;
  ASSERT_EQ(host.start("7m1 3mC1"), nkv::kRcEnd);
  EXPECT_EQ(host.MMem[1], 3);
  EXPECT_EQ(host.XInt(), 7);
}

// nC2 stores 1/3 rounded to double into N2 and returns the old 5 to X.
TEST(Memory, ExchangeOfNRoundsTheStoredValue) {
  NativeHost host;
  ASSERT_EQ(host.start("5n2 1 3/= nC2"), nkv::kRcEnd);
  EXPECT_EQ(host.NMem[2], 1.0 / 3.0);
  EXPECT_EQ(host.X(), 5);
}

}  // namespace
}  // namespace nkv_test
