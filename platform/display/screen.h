// The screen as the engines see it: its resolution in dots per inch. The toolkit layer
// (platform/ui) sets it from the real screen when the application starts; without a
// screen (tests, tools) it is 96.
#pragma once

namespace qv::platform::display {

inline constexpr float kDefaultScreenDpi = 96.0f;

// The vertical logical resolution of the primary screen.
float ScreenDpi();
// Set once at start-up, before any document exists; a value <= 0 restores 96.
void SetScreenDpi(float dpi);

}  // namespace qv::platform::display
