// The process-wide screen resolution.
#include "platform/display/screen.h"

#include <atomic>

namespace qv::platform::display {

namespace {
std::atomic<float> screenDpi{kDefaultScreenDpi};
}

float ScreenDpi() {
  return screenDpi.load(std::memory_order_relaxed);
}

void SetScreenDpi(float dpi) {
  screenDpi.store(dpi > 0 ? dpi : kDefaultScreenDpi, std::memory_order_relaxed);
}

}  // namespace qv::platform::display
