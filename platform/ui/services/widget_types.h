// The plain values the widgets and their users share: rectangles, alignment, mouse
// buttons, snapshots, anchor sides, fonts, window states, frames and close actions. No
// widget: a dialog's model describes its controls with these.
#pragma once

#include <cstdint>
#include <vector>

#include "core/strings.h"

namespace qv::platform::ui {

using core::String;
using core::StringView;

struct Rect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  bool Contains(int x, int y) const {
    return x >= Left && y >= Top && x < Left + Width && y < Top + Height;
  }
  bool operator==(const Rect&) const = default;
};

// How a child is placed in its parent: Top and Bottom children take their height across
// the parent, Left and Right their width along what remains, Client fills the rest. They
// are placed in the order Top, Bottom, Left, Right, Client, each kind in the order the
// children were added. None leaves the child where SetBounds puts it.
enum class Align { None, Top, Bottom, Left, Right, Client };

enum class MouseButton { Left, Right, Middle };

// Where a point of a window lies for moving and resizing it.
enum class HitZone {
  Client,
  Caption,
  Left,
  Right,
  Top,
  Bottom,
  TopLeft,
  TopRight,
  BottomLeft,
  BottomRight
};

// A picture of a widget as 32-bit ARGB pixels, row by row.
struct Snapshot {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Pixels;
  uint32_t Pixel(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
  // Writes a PNG file (atomically, so a failed write keeps the previous file); false when
  // it cannot be written.
  bool SavePng(const String& path) const;
};

// The sides of its parent a child keeps its distance to when the parent is resized.
namespace AnchorSide {
inline constexpr uint8_t Left = 1;
inline constexpr uint8_t Top = 2;
inline constexpr uint8_t Right = 4;
inline constexpr uint8_t Bottom = 8;
}  // namespace AnchorSide

// The look of a widget's text: the face, the character height in pixels, the style and
// the colour as 0xRRGGBB.
struct WidgetFont {
  String Name;
  int PixelHeight = 13;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  uint32_t Color = 0;
};

enum class WindowState { Normal, Minimized, Maximized };
// The frame of a window: none, a fixed one, a resizable one, a dialog's, or a tool
// window's small caption (fixed or resizable).
enum class FormBorderStyle { None, Single, Sizeable, Dialog, ToolWindow, SizeToolWin };
enum class CloseAction { None, Hide, Free, Minimize };

}  // namespace qv::platform::ui
