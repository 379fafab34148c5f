#pragma once
// The system code page: Windows-31J (CP932). Every conversion between
// characters and code-page codes or bytes goes through here.

#include <QByteArray>
#include <QString>

namespace zepta {

// Code of one UTF-16 unit in the code page: a single byte as 0..255, a
// double-byte character as lead * 256 + trail; -1 when it has no code.
int AnsiCode(char16_t unit);

// Text to code-page bytes; characters without a code become "?".
QByteArray ToAnsi(const QString& text);

// Code-page bytes to text; a byte sequence that is not valid becomes U+FFFD.
QString FromAnsi(const QByteArray& bytes);

// Each character as upper-case hexadecimal digits of its code-page code: two
// for a one-byte character, four for a double-byte one; "3F" without a code.
QString AnsiHex(const QString& text);

// Pairs of hexadecimal digits read as code-page bytes. A pair that is not two
// upper-case hexadecimal digits stands for "?". A lead byte is read with the
// next pair: with nothing after it, it is dropped and reading stops; with an
// invalid pair after it, it stands for the full-width "？" and the next pair
// is read anew.
QString FromAnsiHex(const QString& hex);

// Each UTF-16 unit as four upper-case hexadecimal digits.
QString Utf16Hex(const QString& text);

// Groups of four hexadecimal digits read as UTF-16 units; a group that is not
// four upper-case hexadecimal digits (a short last one too) stands for "?".
QString FromUtf16Hex(const QString& hex);

}  // namespace zepta

namespace zepta {

// Text-file bytes to text: UTF-8 when the bytes are valid UTF-8 (a leading
// byte-order mark is dropped), Windows-31J otherwise.
QString DecodeTextFile(const QByteArray& bytes);

// Line ends as the text boxes keep them: a line feed without a carriage
// return in front becomes CR LF.
QString WithCrLf(const QString& text);

}  // namespace zepta
