/*
 * Checks the decimal text of doubles: NumText's general form, which keeps up to 15 significant
 * digits and switches to E notation with a sign and at least two exponent digits, PictureNumText's
 * padded form, the rounding of RoundSig, and a random read-back check over every magnitude.
 */
#include "base/numtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

using zepta::NumText;
using zepta::PictureNumText;
using zepta::RoundSig;

// Plain notation holds from 0.0001 up to 999999999999999, and exponent form is used outside that
// range; the choice is made after rounding to 15 digits, so 999999999999999.9 rounds to 1E+15 and
// takes the exponent form.
TEST(NumText, GeneralForm) {
  const struct {
    double v;
    const char* text;
  } cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {5, "5"},
      {-2.5, "-2.5"},
      {0.1, "0.1"},
      {100, "100"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {0.0001, "0.0001"},
      {0.00001, "1E-05"},
      {1.5e-7, "1.5E-07"},
      {1e15, "1E+15"},
      {999999999999999.0, "999999999999999"},
      {999999999999999.9, "1E+15"},   // rounds up into exponent notation
      {123456789012345678.0, "1.23456789012346E+17"},
      {9007199254740992.0, "9.00719925474099E+15"},
      {1.79e308, "1.79E+308"},
      {-2.23e-308, "-2.23E-308"},
      {7.257415615308004e306, "7.257415615308E+306"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumText(c.v), QString::fromLatin1(c.text)) << c.text;
}

// The picture form drops the zero before the point, puts a blank where a plus sign would stand and
// a blank after the number, so -0.25 gives "-.25 " and 5 gives " 5 ", while 0 keeps its digit.
TEST(NumText, PictureForm) {
  const struct {
    double v;
    const char* text;
  } cases[] = {
      {0.1, " .1 "}, {5, " 5 "}, {-2.5, "-2.5 "}, {-0.25, "-.25 "},
      {0, " 0 "},    {1.5e-7, " 1.5E-07 "}, {12.5, " 12.5 "},
  };
  for (const auto& c : cases) EXPECT_EQ(PictureNumText(c.v), QString::fromLatin1(c.text)) << c.text;
}

TEST(NumText, NotFiniteValuesHaveTexts) {
  EXPECT_EQ(NumText(std::numeric_limits<double>::quiet_NaN()), "NaN");
  EXPECT_EQ(NumText(-std::numeric_limits<double>::infinity()), "-Inf");
}

// Ties go away from zero in both signs: 0.125 to two digits gives 0.13, and -2.5 to one digit
// gives -3.
TEST(RoundSig, SignificantDigitsTiesAwayFromZero) {
  EXPECT_DOUBLE_EQ(RoundSig(123.456, 4), 123.5);
  EXPECT_DOUBLE_EQ(RoundSig(0.125, 2), 0.13);
  EXPECT_DOUBLE_EQ(RoundSig(-0.125, 2), -0.13);
  EXPECT_DOUBLE_EQ(RoundSig(2.5, 1), 3);
  EXPECT_DOUBLE_EQ(RoundSig(-2.5, 1), -3);
  EXPECT_DOUBLE_EQ(RoundSig(987654, 2), 990000);
  EXPECT_EQ(RoundSig(0, 5), 0);
}

TEST(NumText, ReadsBackAsTheValueRoundedTo15Digits) {
  // Values of every magnitude: the text must read back as the value rounded
  // to 15 significant digits, whatever lies around the conversion buffers.
  uint64_t seed = 99;
  // Each step of the 64-bit linear congruential seed gives a mantissa in [1, 10) from its top 53
  // bits, a decimal exponent in [-300, 299] from another slice and the sign from its low bit.
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    const double mantissa = 1 + double(seed >> 11) / double(1ull << 53) * 9;
    const int exponent = static_cast<int>((seed >> 3) % 600) - 300;
    const double v = (seed & 1 ? -1 : 1) * mantissa * std::pow(10.0, exponent);
    char reference[40];
    // "%.14e" prints 15 significant digits, so strtod of that text is the value rounded to 15
    // digits, which NumText's text must read back as exactly.
    std::snprintf(reference, sizeof reference, "%.14e", v);
    EXPECT_EQ(NumText(v).toDouble(), std::strtod(reference, nullptr)) << reference;
  }
}
