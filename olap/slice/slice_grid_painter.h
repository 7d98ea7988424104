// The slice grid's painter: the corner, field buttons with their sort marks, header cells
// with expand buttons and tree lines, and data cells in the grid's theme styles merged with
// the measures' highlights (custom-drawn ones draw their bars and icons themselves), all
// through the platform's canvas at a zoom.
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "core/strings.h"

namespace qv::platform::graphics {
class Canvas;
}

namespace qv::olap {

class Slice;
class CustomThemeStyles;
class CustomThemeStyle;
struct MeasureCell;

struct SliceGridPaintHeader {
  core::Rect Bounds;
  core::String Text;
  bool ColumnAxis = false;
  bool IsTotal = false;
  bool IsGrandTotal = false;
  bool IsMeasure = false;
  bool Expandable = false;
  bool Expanded = false;
  bool Selected = false;
  // The expand button's box inside Bounds (empty: none).
  core::Rect Button;
};

struct SliceGridPaintButton {
  core::Rect Bounds;
  core::String Caption;
  // 0 none, 1 ascending, 2 descending.
  int8_t Sort = 0;
};

// Draws for one slice and one style list (neither owned) at a zoom in percent.
class SliceGridPainter {
 public:
  SliceGridPainter(Slice& slice, const CustomThemeStyles& styles, int32_t zoom)
      : slice_(slice), styles_(styles), zoom_(zoom) {}
  // The corner and the empty parts of the header areas and of the data area.
  void DrawAreas(platform::graphics::Canvas& canvas, int32_t width, int32_t height,
                 int32_t rowHeaderWidth, int32_t columnHeaderHeight) const;
  void DrawFieldButton(platform::graphics::Canvas& canvas,
                       const SliceGridPaintButton& button) const;
  void DrawHeader(platform::graphics::Canvas& canvas, const SliceGridPaintHeader& header) const;
  // A data cell: its style (totals, selection) with the accepting highlights merged in,
  // the custom-drawn highlights' bars and icons, then its text unless a highlight hides it.
  void DrawCell(platform::graphics::Canvas& canvas, const core::Rect& bounds,
                const MeasureCell& cell, bool selected) const;
  // The style a data cell is drawn in.
  void CellStyle(const MeasureCell& cell, bool selected, CustomThemeStyle& style) const;

 private:
  void Text(platform::graphics::Canvas& canvas, const core::Rect& bounds, core::StringView text,
            const CustomThemeStyle& style, int align, bool bold) const;
  int32_t Scaled(int32_t pixels) const { return pixels * zoom_ / 100; }

  Slice& slice_;
  const CustomThemeStyles& styles_;
  int32_t zoom_;
};

}  // namespace qv::olap
