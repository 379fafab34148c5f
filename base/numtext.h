#pragma once
// Texts of numbers: the general number form, the picture-box form and the
// significant-digit rounding shared by many commands.

#include <QString>

namespace zepta {

// General number form: at most 15 significant digits, no trailing zeros,
// fixed notation for 1E-4 <= |x| < 1E15, otherwise "1.5E-07" style.
QString NumText(double v);

// Picture-box form: leading blank for x >= 0, no "0" before the point for
// magnitudes below 1, trailing blank (" .1 ", " 5 ", "-2.5 ").
QString PictureNumText(double v);

// Rounds v to n significant digits, ties away from zero (n <= 15).
double RoundSig(double v, int n);

// Shortest text that reads back to the same double.
QString ShortestText(double v);

}  // namespace zepta
