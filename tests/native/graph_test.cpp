// Graph registers and the graph codes handed to the host.

#include <gtest/gtest.h>

#include "native_host.h"

namespace nkv_test {
namespace {

// A program that stores X into a graph register, the GReg cell it must reach, and the value
// compared as a double.
struct RegisterCase {
  const char* program;
  int cell;
  double value;
};

void PrintTo(const RegisterCase& c, std::ostream* os) { *os << Quoted(c.program); }

class GraphRegisterTest : public ::testing::TestWithParam<RegisterCase> {};

// The stored value is compared exactly to a double, so "1 3/= gx" expects 1/3 rounded to double.
TEST_P(GraphRegisterTest, Stores) {
  NativeHost host;
  ASSERT_EQ(host.start(GetParam().program), nkv::kRcEnd) << "error " << host.error();
  EXPECT_EQ(host.GReg[GetParam().cell], GetParam().value);
}

// Lower-case c, x, y and z fill cells 0 to 3. gL and gR fill the x, y, z triples at cells 4 to 6
// and 7 to 9; gL stores the magnitude (-2gLx gives 2), while gR keeps the sign.
INSTANTIATE_TEST_SUITE_P(
    Stores, GraphRegisterTest,
    ::testing::Values(RegisterCase{"6gc", 0, 6}, RegisterCase{"3gx", 1, 3}, RegisterCase{"4gy", 2, 4},
                      RegisterCase{"5gz", 3, 5}, RegisterCase{"-2gLx", 4, 2},
                      RegisterCase{"-3gLy", 5, 3}, RegisterCase{"4gLz", 6, 4},
                      RegisterCase{"7gRx", 7, 7}, RegisterCase{"-7gRy", 8, -7},
                      RegisterCase{"8gRz", 9, 8}, RegisterCase{"1 3/= gx", 1, 1.0 / 3.0}));

TEST(Graph, LoadsPushX) {
  // Upper-case letters are the loads: each one brings in the cell that its lower-case store fills
  // and pushes the old X to Y. The cells are seeded with distinct values, 2.5 + k.
  const char* programs[] = {"gX", "gY", "gZ", "gLX", "gLY", "gLZ", "gRX", "gRY", "gRZ"};
  const int cells[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  for (int k = 0; k < 9; ++k) {
    NativeHost host;
    host.GReg[cells[k]] = 2.5 + k;
    ASSERT_EQ(host.start(programs[k]), nkv::kRcEnd) << programs[k];
    EXPECT_EQ(host.X(), 2.5L + k) << programs[k];
    EXPECT_EQ(host.Y(), static_cast<long double>(kStartX)) << programs[k];
  }
}

struct CodeCase {
  const char* program;
  int32_t code;
  int32_t position;  // EngStat[152] at the return
};

void PrintTo(const CodeCase& c, std::ostream* os) { *os << Quoted(c.program); }

class GraphCodeTest : public ::testing::TestWithParam<CodeCase> {};

// The position is the offset of the last character the command used: gSL ends at 2 on its L, while
// gS5 ends at 1 and leaves the 5 unread.
TEST_P(GraphCodeTest, ReturnsToHost) {
  NativeHost host;
  EXPECT_EQ(host.start(GetParam().program), GetParam().code);
  EXPECT_EQ(host.position(), GetParam().position);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, GraphCodeTest,
    ::testing::Values(CodeCase{"gP", nkv::kRcPlot2D, 1}, CodeCase{"gp", nkv::kRcPlot3D, 1},
                      CodeCase{"gJ", nkv::kRcGraphText, 1}, CodeCase{"gC", nkv::kRcGraphColour, 1},
                      CodeCase{"gS", nkv::kRcSegment, 1}, CodeCase{"gSL", nkv::kRcSegmentLabel, 2},
                      CodeCase{"gS5", nkv::kRcSegment, 1}, CodeCase{"gs", nkv::kRcSegment3D, 1},
                      CodeCase{"gsL", nkv::kRcSegment3DLabel, 2},
                      CodeCase{"gE", nkv::kRcSegmentEnd, 1}, CodeCase{"gLc", nkv::kRcLineColour, 2},
                      CodeCase{"gLC", nkv::kRcAxisColour, 2}));

// Both colour codes put X into GReg[10] before handing control to the host.
TEST(Graph, ColourCodesStoreX) {
  NativeHost host;
  ASSERT_EQ(host.start("5gLc"), nkv::kRcLineColour);
  EXPECT_EQ(host.GReg[10], 5);
  ASSERT_EQ(host.start("9gLC"), nkv::kRcAxisColour);
  EXPECT_EQ(host.GReg[10], 9);
}

// The plotting codes read X and Y from the graph registers: Reg stays as it was.
TEST(Graph, PlotCodesLeaveRegUnconverted) {
  // gP and gp leave Reg as it was, including Y seeded with 123, whereas gJ copies X = 8 and Y = 7
  // into Reg.
  for (const char* program : {"7 8gP", "7 8gp"}) {
    NativeHost host;
    host.Reg[nkv::kRegY] = 123;
    host.start(program);
    EXPECT_EQ(host.Reg[nkv::kRegX], kStartX) << program;
    EXPECT_EQ(host.Reg[nkv::kRegY], 123) << program;
  }
  NativeHost host;
  ASSERT_EQ(host.start("7 8gJ"), nkv::kRcGraphText);
  EXPECT_EQ(host.Reg[nkv::kRegX], 8);
  EXPECT_EQ(host.Reg[nkv::kRegY], 7);
}

}  // namespace
}  // namespace nkv_test
