// The gradient painter: a rectangle filled from one colour to another in one of thirteen
// directions. Linear directions are drawn as the canvas's linear gradients; the corner
// and centre forms as nested bands, one colour step each.
#pragma once

#include <cstdint>

#include "core/geometry.h"

namespace qv::platform::graphics {

class Canvas;

// `from` is the colour at the start: the left, the top, the edges (the "Center" forms), the
// named corner (Corner1 top left, Corner2 top right, Corner3 bottom right, Corner4 bottom
// left) or the outside (Center); `to` at the end.
enum class GradientDirection : uint8_t {
  Horizontal,
  Vertical,
  HorizontalCenter,
  VerticalCenter,
  Diagonal1,        // top left to bottom right
  Diagonal2,        // top right to bottom left
  Diagonal1Center,  // the top-left and bottom-right corners to the other diagonal
  Diagonal2Center,
  Corner1,
  Corner2,
  Corner3,
  Corner4,
  Center,
};
inline constexpr int kGradientDirectionCount = 13;

// Colours are platform colour values (system colours resolved); an empty rectangle draws
// nothing.
void FillGradient(Canvas& canvas, const core::Rect& rect, uint32_t from, uint32_t to,
                  GradientDirection direction);

}  // namespace qv::platform::graphics
