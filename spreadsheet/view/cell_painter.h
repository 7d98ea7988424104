// Draws a block of a worksheet's cells onto a canvas: grid lines, fills, shared borders,
// merged areas drawn whole, conditional styles, data bars and icon sets, comment marks, and
// display texts with their fonts, alignment, indent and wrapping, running over empty
// neighbours when they do not fit.
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "spreadsheet/values/spreadsheet_types.h"

namespace qv::platform::graphics {
class Canvas;
}

namespace qv::sheet {

class SpreadSheetTableView;

// How a block is drawn beside the sheet's own options (printing sets them).
struct SpreadSheetCellPaintOptions {
  // The canvas point the origin is drawn at.
  core::Point At;
  // Grid lines: -1 as the sheet shows them, 0 none, 1 drawn.
  int8_t GridLines = -1;
  bool CommentMarks = true;
  // What an error value shows: 0 its text, 1 nothing, 2 "--", 3 "#N/A".
  uint8_t ErrorText = 0;
  // Printed in black and white: no fills or data bars, texts and borders black.
  bool BlackAndWhite = false;
};

class SpreadSheetCellPainter {
 public:
  // The cells of `area` (columns Left to Right, rows Top to Bottom); `origin` is the sheet
  // pixel (at 100 %) drawn at the canvas's options.At; `zoom` in percent.
  static void Draw(platform::graphics::Canvas& canvas, SpreadSheetTableView& sheet,
                   const Area& area, const core::Point& origin = {0, 0}, int32_t zoom = 100,
                   const SpreadSheetCellPaintOptions& options = {});
};

}  // namespace qv::sheet
