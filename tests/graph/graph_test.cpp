// Graph commands of the host interpreter: registers, colours, frames and
// the pixels of plane and space points.

#include "support/session.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zepta;
using zepta::test::Session;

namespace {

// The colour of the pixel at a point of the current scale.
QColor pixelAt(Session& s, double x, double y) {
  // Maps a scale point to a pixel: its offset from the scale's left and top edges, times pixels
  // per scale unit; for instance, a left edge of -2 and 4 units over 400 pixels put x = 0 at
  // column (0 + 2) * 400 / 4 = 200.
  Canvas& b = s.bench.picture;
  const double px = (x - b.scaleLeft()) * b.pixelSize().width() / b.scaleWidth();
  const double py = (y - b.scaleTop()) * b.pixelSize().height() / b.scaleHeight();
  // Floor rather than a plain cast, because a cast truncates toward zero and would put a point
  // just left of or above the edge into the same pixel as one just inside it.
  return b.image().pixelColor(static_cast<int>(std::floor(px)), static_cast<int>(std::floor(py)));
}

}  // namespace

TEST(Graph, Registers) {
  Session s(QStringLiteral("1gx 2gy 3gz 4gRx 5gRy 6gRz 7~gLx 8gLy 9gLz gX gY gRZ gLX"));
  s.f11();
  const auto& g = s.e.regs.GReg;
  EXPECT_EQ(g[1], 1);
  EXPECT_EQ(g[3], 3);
  EXPECT_EQ(g[9], 6);
  EXPECT_EQ(g[4], 7);   // axis lengths are kept as magnitudes
  // The capital words read the registers back, so the last one, gLX, leaves the stored magnitude 7
  // in X.
  EXPECT_EQ(s.X(), 7);
  EXPECT_EQ(s.Y(), 6);
}

TEST(Graph, Colours) {
  const struct {
    const char* program;
    double colour;
    const char* error;
  } cases[] = {
      {"255gc", 255, ""},
      {"16777215gc", 16777215, ""},
      {"16777216gc", 0, " 16MColor(0~FFFF) "},
      {"15.9994gC", double(PaletteColor(15)), ""},
      {"15.9996gC", 0, " 16Color(0~15) "},
      {"1gC", double(PaletteColor(1)), ""},
      {"3gLC", -1, ""},
      {"3gLq", -1, " gL_ "},
      {"3gRq", -1, " gR_ "},
      {"3gq", -1, " g_ "},
  };
  // The 16-colour word takes 15.9994 as palette colour 15 but refuses 15.9996, so its limit lies
  // between them; a colour of -1 marks cases whose register 0 is not checked.
  for (const auto& c : cases) {
    Session s(QString::fromLatin1(c.program));
    s.f11();
    // A case with an error stops at the word, so only the first printed line is compared.
    if (c.error[0] != 0) {
      EXPECT_EQ(s.printed.value(0), QString::fromLatin1(c.error)) << c.program;
      continue;
    }
    EXPECT_EQ(s.end(), "PgEnd") << c.program;
    if (c.colour >= 0) {
      EXPECT_EQ(s.e.regs.GReg[0], c.colour) << c.program;
    }
  }
  // gLC sets the axis colour, kept in register 10 rather than register 0.
  Session axis(QStringLiteral("3gLC"));
  axis.f11();
  EXPECT_EQ(axis.e.regs.GReg[10], PaletteColor(3));
}

TEST(Graph, PlanePointsAndTheirClipWindow) {
  // Axis lengths 1 and 1: the clip window is 0.98 of the scale's half-widths.
  Session s(QStringLiteral("1gLx 1gLy 255gc gS 0gx 0gy gP E gE"));
  s.f11();
  const GraphState& st = s.bench.graphs.state;
  EXPECT_EQ(st.GrfPtSw, 2);
  // The clip extent is 1.96: twice the axis length of 1, times 0.98.
  EXPECT_DOUBLE_EQ(st.GrfExNY, 2 * 0.98);
  EXPECT_EQ(pixelAt(s, 0, 0), QColor(255, 0, 0));   // COLORREF 255 is red

  // The point at graph y 1.96 is found at scale y -1.96, so y runs the other way on the scale;
  // 1.97 lies beyond the 1.96 clip and leaves no pixel.
  Session edge(QStringLiteral("1gLx 1gLy 255gc gS 1.96gy gP 1.97gy gP E gE"));
  edge.f11();
  EXPECT_EQ(pixelAt(edge, 0, -1.96), QColor(255, 0, 0));
  EXPECT_NE(pixelAt(edge, 0, -1.97), QColor(255, 0, 0));
}

TEST(Graph, SpacePointWithoutRotationIsDrawnAtYAndMinusZ) {
  Session s(QStringLiteral("1gLx 1gLy 1gLz 65280gc gs 0.5gx 0.25gy 0.75gz gp E gE"));
  s.f11();
  EXPECT_EQ(pixelAt(s, 0.25, -0.75), QColor(0, 255, 0));
}

TEST(Graph, FramesAndEnd) {
  Session axes(QStringLiteral("2gLx 1gLy gSL E gE"));
  axes.f11();
  // The x axis is drawn in the axis colour through the origin.
  EXPECT_EQ(pixelAt(axes, 1, 0), ColorFromRef(axes.bench.working.PLClr));
  EXPECT_EQ(axes.e.labels[Lbl2], "X = 2   Y = 1");
  QStringList texts;
  for (const auto& l : axes.bench.picture.lines()) texts << l.text;
  EXPECT_TRUE(texts.contains(" 2 "));
  EXPECT_TRUE(texts.contains(" 1 "));

  Session space(QStringLiteral("gsL E ge"));
  space.f11();
  QStringList names;
  for (const auto& l : space.bench.picture.lines()) names << l.text;
  EXPECT_TRUE(names.contains("X") && names.contains("Y") && names.contains("Z"));
  EXPECT_EQ(space.e.labels[Lbl2], "X = 1   Y = 1   Z = 1");

  // gE ends graph mode without ending the run: the 6 after it becomes X and GrfTr returns to 0.
  Session ended(QStringLiteral("gS 5 gE 6"));
  ended.f11();
  EXPECT_EQ(ended.end(), "PgEnd");
  EXPECT_EQ(ended.e.run.GrfTr, 0);
  EXPECT_EQ(ended.X(), 6);

  // A gS without gE, or gE without gS, reports the word that is missing.
  for (const char* program : {"gS 5", "gE"}) {
    Session s(QString::fromLatin1(program));
    s.f11();
    EXPECT_EQ(s.printed.value(0), QString::fromLatin1(program[1] == 'S' ? " None gE" : " None gS")) << program;
  }
}

TEST(Graph, TextOfAJMemoryAtThePoint) {
  Session s(QStringLiteral("1gx 1gy 2 gJ"));
  s.e.mem.JMem[2] = QStringLiteral("two");
  s.f11();
  ASSERT_GE(s.bench.picture.lines().size(), 1u);
  EXPECT_EQ(s.bench.picture.lines().front().text, "two");
  EXPECT_EQ(s.bench.picture.lines().front().x, 1);
  EXPECT_EQ(s.bench.picture.lines().front().y, -1);
  // 22001 is beyond the limit of 22000, which the report names.
  Session big(QStringLiteral("22001 gJ"));
  big.f11();
  EXPECT_EQ(big.printed.value(0), " JX  22000 < X");
}
