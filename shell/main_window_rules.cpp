// The main window's size and resize-zone rules.
#include "shell/main_window_rules.h"

#include <cmath>

namespace qv::shell {

using platform::ui::HitZone;

int InitialWidth(int screenWidth, int largestWidth, int random) {
  // Multiplying before dividing keeps the fraction until the end: 1366 gives 12294 / 10 = 1229,
  // while 1366 / 10 * 9 would give 1224.
  int value = screenWidth * 9 / 10 + random;  // the whole part of 90 %
  if (largestWidth > 0 && largestWidth < value) value = largestWidth;
  return value;
}

int InitialHeight(int workAreaHeight, int largestHeight, int random) {
  int value = workAreaHeight - random - 50;
  // The cap comes after the random part, so a tall work area hides it: 1040 - 9 - 50 = 981 still
  // ends as 800 when that is the largest.
  if (largestHeight > 0 && largestHeight < value) value = largestHeight;
  return value;
}

int ResizeBorderZone(int dpi) {
  // Dividing by 96.0 keeps the fraction for rounding, and halves go up: 120 dpi gives 7.5, so 8.
  return static_cast<int>(std::lround(kResizeBorderZone * dpi / 96.0));
}

HitZone HitTestBorder(int x, int y, int w, int h, int zone, bool maximized) {
  if (maximized) return HitZone::Client;
  const bool left = x<zone, right = x> w - zone, top = y<zone, bottom = y> h - zone;
  // Corners are tested before edges because a corner point also meets both edge conditions: with
  // zone 6, (3, 2) would otherwise come out as Top.
  if (left && top) return HitZone::TopLeft;
  if (right && top) return HitZone::TopRight;
  if (left && bottom) return HitZone::BottomLeft;
  if (right && bottom) return HitZone::BottomRight;
  if (top) return HitZone::Top;
  if (bottom) return HitZone::Bottom;
  if (left) return HitZone::Left;
  if (right) return HitZone::Right;
  return HitZone::Client;
}

}  // namespace qv::shell
