#pragma once

#include <QStringList>

namespace zepta {

// zepta --run FILE [options]: runs a program without a window and prints
// what a user would see. Returns the exit status.
int RunHeadless(const QStringList& args);

// zepta --show-settings [--ini FILE] [--set KEY=VALUE]...: prints the
// sections [Main] ... [File] as they would be written. Nothing is written.
int ShowSettings(const QStringList& args);

// zepta --print FILE --to OUT.pdf [--ini FILE] [--set KEY=VALUE]...: prints
// FILE as the print window's Start, Text and Send End would, into OUT.pdf,
// with the layout figures on standard output. Returns the exit status.
int PrintHeadless(const QStringList& args);

}  // namespace zepta
