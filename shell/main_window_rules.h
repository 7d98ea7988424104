// The main window's size and resize-zone rules, as pure functions of the screen, the work
// area and a random number, so they can be checked without a window.
#pragma once

#include "platform/ui/widget.h"

namespace qv::shell {

inline constexpr int kLargestInitialWidth = 1500;
inline constexpr int kLargestInitialHeight = 800;
// The resize zone along the edges of the frameless window, at 96 dots per inch.
inline constexpr int kResizeBorderZone = 6;

// The whole part of 90 % of the screen width plus `random` (0 to 9); the largest width
// when that is above 0 and below the value.
int InitialWidth(int screenWidth, int largestWidth, int random);
// The work area's height minus `random` (0 to 9) minus 50; the largest height when that
// is above 0 and below the value.
int InitialHeight(int workAreaHeight, int largestHeight, int random);
// The zone width at `dpi`: 6 × dpi / 96, rounded to the nearest integer. The toolkit
// counts in logical pixels, which it scales itself, so the window asks for it at 96.
int ResizeBorderZone(int dpi);
// Where a client point (x, y) of a window w × h lies: a corner or edge within `zone` of
// the border, else Client. A maximized window has no zones.
platform::ui::HitZone HitTestBorder(int x, int y, int w, int h, int zone, bool maximized);

}  // namespace qv::shell
