// The mouse, keyboard and focus events of any widget, for hosts that hand them on (script
// event handlers): one handler per widget sees each event before the widget does. A
// form with key preview (Form::SetKeyPreview) sees its controls' keys before they do.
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
    Exit,
    // The left button pressed and released over the widget, or a button pressed by the
    // keyboard.
    Click,
    // The wheel turned by Delta (120 a notch); setting Handled keeps the widget from
    // scrolling.
    MouseWheel
  };
  Kind Type = Kind::MouseMove;
  MouseButton Button = MouseButton::Left;
  uint32_t Shift = 0;    // ShiftBits
  int32_t X = 0, Y = 0;  // in the widget's client coordinates
  uint16_t Key = 0;      // the Windows virtual-key code of key downs and ups
  char16_t Char = 0;     // the character of a key press
  int32_t Delta = 0;     // the wheel's turn
  bool Handled = false;
};

// Installs `handler` for the widget's input events (null removes it); mouse moves arrive
// also without a button held. A key event whose Key (or Char) the handler sets to 0 does
// not reach the widget; a key press whose Char it changes types that character instead.
void SetInputHandler(Widget& widget, std::function<void(InputEvent&)> handler);

// Input as the user gives it, delivered through the toolkit: a key pressed and released
// (Key a virtual-key code, Char the character it types, 0 for none), and a mouse press,
// release, double click or move at a point of the widget.
void SendKey(Widget& widget, uint16_t key, char16_t ch, uint32_t shift = 0);
enum class MouseAction { Down, Up, DoubleClick, Move };
void SendMouse(Widget& widget, MouseAction action, MouseButton button, int x, int y,
               uint32_t shift = 0);

// Asks the widget to repaint itself soon.
void InvalidateWidget(Widget& widget);

}  // namespace qv::platform::ui
