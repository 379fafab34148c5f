#pragma once
// The control words and file words of the picture boxes, the binary
// memories and media ("%AC", "%BM3C", "%*S", "%JFLPc" ...), registered from
// here when the workbench is wired.

#include "engine/controlwords.h"
#include "engine/state.h"

#include <functional>

namespace zepta {

class BinaryMemories;
class Media;
class Pictures;

// What the picture words need of the workbench around them.
struct PictureWordHooks {
  // "%PI": the picture box's font and colours back to the settings file's.
  std::function<void()> initialize;
  // The name of a picture or media file word may carry a window code
  // ("photo.jpg 2#"), which sets the window size.
  std::function<void()> applyWindowCode;
};

void RegisterPictureWords(ControlWords& words, FileWords& files, StatusLabels& labels, Pictures& pictures,
                          BinaryMemories& binaries, Media& media, PictureWordHooks hooks);

// An engine without pictures keeps the place of "%AC", so that the
// application word "%A" never takes it.
void ReservePictureWords(ControlWords& words);

}  // namespace zepta
