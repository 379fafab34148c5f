#pragma once
// Texts of numbers: the general number form, the picture-box form and the
// significant-digit rounding shared by many commands.

#include <QString>

#include <cstdint>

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

// The number a text starts with, after leading blanks: sign, digits, a
// decimal point and an exponent; 0 when the text starts with none.
double LeadingNumber(const QString& text);

}  // namespace zepta

namespace zepta {

// Degree and time texts of a value: "   12゜30′ 0.00000000″" and
// "   12h 30m  0.00000000s" for 12.5. Beyond 1E50 in magnitude the text is
// " hour min sec " or "h m s" and *tooLarge is set.
QString DegreeText(double v, bool* tooLarge = nullptr);
QString TimeText(double v, bool* tooLarge = nullptr);

}  // namespace zepta

namespace zepta {

// The 32-bit two's-complement hexadecimal text of an integer ("FF",
// "FFFFFFFF" for -1) and the binary text made from it, four binary digits
// for each hexadecimal one ("0101" for 5).
QString HexText(int32_t v);
QString BinaryText(int32_t v);

}  // namespace zepta
