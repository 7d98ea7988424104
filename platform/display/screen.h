// The screen as the engines see it: its resolution in dots per inch and the distance the
// mouse must move before a press becomes a drag. The toolkit layer (platform/ui) sets both
// from the real screen when the application starts; without a screen (tests, tools) they
// are 96 and 4 by 4 pixels.
#pragma once

namespace qv::platform::display {

inline constexpr float kDefaultScreenDpi = 96.0f;

// The vertical logical resolution of the primary screen.
float ScreenDpi();
// Set once at start-up, before any document exists; a value <= 0 restores 96.
void SetScreenDpi(float dpi);

struct DragSize {
  int Width = 4;
  int Height = 4;
};
// The rectangle (pixels) around a press inside which a mouse move starts no drag.
DragSize GetDragSize();
// A value below 1 restores 4.
void SetDragSize(int width, int height);

}  // namespace qv::platform::display
