// The attention signal of a window: the desktop marks the window (its taskbar entry) once,
// where other systems flash its caption.
#pragma once

namespace qv::platform::ui {

class Widget;

void RequestAttention(const Widget& window);

}  // namespace qv::platform::ui
