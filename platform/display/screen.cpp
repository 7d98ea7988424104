// The process-wide screen resolution and drag distance.
#include "platform/display/screen.h"

#include <atomic>

namespace qv::platform::display {

namespace {
// Relaxed atomics: a reader on another thread gets a whole value, but no order between the three
// is promised.
std::atomic<float> screenDpi{kDefaultScreenDpi};
std::atomic<int> dragWidth{4};
std::atomic<int> dragHeight{4};
}  // namespace

float ScreenDpi() {
  return screenDpi.load(std::memory_order_relaxed);
}

void SetScreenDpi(float dpi) {
  // NaN fails the comparison too, so it also restores 96.
  screenDpi.store(dpi > 0 ? dpi : kDefaultScreenDpi, std::memory_order_relaxed);
}

DragSize GetDragSize() {
  return {dragWidth.load(std::memory_order_relaxed), dragHeight.load(std::memory_order_relaxed)};
}

void SetDragSize(int width, int height) {
  // Each side is checked alone: 0 by 3 becomes 4 by 3.
  dragWidth.store(width > 0 ? width : 4, std::memory_order_relaxed);
  dragHeight.store(height > 0 ? height : 4, std::memory_order_relaxed);
}

}  // namespace qv::platform::display
