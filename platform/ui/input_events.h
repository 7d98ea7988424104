// The mouse, keyboard and focus events of any widget, for hosts that hand them on (script
// event handlers): one handler per widget sees each event before the widget does.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/ui/widget.h"

namespace qv::platform::ui {

// Shift-state bits as the Windows platform numbers them.
namespace ShiftBits {
inline constexpr uint32_t Shift = 1, Alt = 2, Ctrl = 4, Left = 8, Right = 16, Middle = 32,
                          Double = 64;
}

struct InputEvent {
  enum class Kind {
    MouseDown,
    MouseUp,
    MouseMove,
    DblClick,
    KeyDown,
    KeyUp,
    KeyPress,
    Enter,
    Exit
  };
  Kind Type = Kind::MouseMove;
  MouseButton Button = MouseButton::Left;
  uint32_t Shift = 0;    // ShiftBits
  int32_t X = 0, Y = 0;  // in the widget's client coordinates
  uint16_t Key = 0;      // the Windows virtual-key code of key downs and ups
  char16_t Char = 0;     // the character of a key press
};

// Installs `handler` for the widget's input events (null removes it). A key event whose
// Key (or Char) the handler sets to 0 does not reach the widget.
void SetInputHandler(Widget& widget, std::function<void(InputEvent&)> handler);

// Asks the widget to repaint itself soon.
void InvalidateWidget(Widget& widget);

}  // namespace qv::platform::ui
