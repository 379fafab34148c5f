#pragma once
// The serial line's control words ("%CR", "%CTS", "%CRT" ...) and its "#"
// settings, registered from here when the workbench is wired.

#include "engine/controlwords.h"

namespace zepta {

class SerialLink;

// Gives the engine every word and setting of the link.
void RegisterSerialWords(ControlWords& words, SettingNames& settings, SerialLink& link);

// An engine without the serial line still keeps the place of its words that
// a timer refuses: "%CRT" armed in a timer is refused, not armed as an
// unknown word.
void ReserveSerialWords(ControlWords& words);

}  // namespace zepta
