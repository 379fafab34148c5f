#pragma once
// The timers' control words ("%TdOF", "%TwOF"), registered from here when
// the workbench is wired.

#include "engine/controlwords.h"

namespace zepta {

class Timers;

void RegisterTimerWords(ControlWords& words, Timers& timers);

}  // namespace zepta
