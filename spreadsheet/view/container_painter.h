// Draws a sheet's drawing objects onto a canvas: shapes with their fills (solid, gradient,
// texture) and outlines, turned and flipped about their centre, pictures with their crop,
// and the text of text boxes and comments.
#pragma once

#include <cstdint>

#include "core/geometry.h"

namespace qv::platform::graphics {
class Canvas;
}

namespace qv::sheet {

class SpreadSheetContainer;
class SpreadSheetCustomView;

class SpreadSheetContainerPainter {
 public:
  // `origin` is the sheet pixel drawn at the canvas's point `at`; `zoom` in percent. In
  // black and white fills are white, outlines and texts black (pictures as they are).
  static void Draw(platform::graphics::Canvas& canvas, SpreadSheetContainer& container,
                   const core::Point& origin = {0, 0}, int32_t zoom = 100,
                   const core::Point& at = {0, 0}, bool blackAndWhite = false);
  // Every visible container of the sheet, back to front.
  static void DrawAll(platform::graphics::Canvas& canvas, SpreadSheetCustomView& sheet,
                      const core::Point& origin = {0, 0}, int32_t zoom = 100,
                      const core::Point& at = {0, 0});
};

}  // namespace qv::sheet
