// Print positioning on the picture box, and the yield to the event loop.

#include "engine/engine.h"

#include <chrono>

namespace zepta {

namespace {
// The event loop runs at most this often; counted yields in between cost a
// clock read.
constexpr int64_t kEventsEveryMs = 4;
}  // namespace

void Engine::PrntC() {
  if (picture_.currentY > 2000 - 1.2 * picture_.textHeight(QStringLiteral("A"))) {
    picture_.currentY = 0;
    run.PrntPt += run.PrntPtX * 1000;
    if (run.PrntPt >= 4000) {
      run.PrntPt = 0;
      picture_.clear();
      picture_.currentX = picture_.currentY = 0;
      return;
    }
  }
  picture_.currentX = run.PrntPt;
}

void Engine::yield() {
  ++yields_;
  int64_t now = nowMs();
  if (now - lastEventsMs_ < kEventsEveryMs) return;
  lastEventsMs_ = now;
  view_.processEvents();
}

}  // namespace zepta
