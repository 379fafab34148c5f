#pragma once
// Keystrokes sent to the active window, written in the send-keys notation of
// the settings ({ENTER}, {TAB}, ^ Ctrl, % Alt, + Shift, {KEY n} ...), sent
// through xdotool under X11.

#include <QString>
#include <QStringList>

namespace zepta {

// The xdotool arguments for a keystroke text: "type" for plain text, "key"
// for special keys and combinations. Empty for a text that has no meaning.
QStringList XdotoolArguments(const QString& keys);

// Sends the keystrokes and waits until they are delivered. False when the
// desktop cannot do it (not X11, no xdotool).
bool SendKeys(const QString& keys);

}  // namespace zepta
