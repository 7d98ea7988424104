// How wide a border line style draws and which of two borders meeting on one edge is drawn.
#pragma once

#include <cstdint>
#include <vector>

namespace qv::wp {

class BorderBase;
class BorderInfo;
enum class BorderLineStyle : uint8_t;

class TableBorderCalculator {
 public:
  // The drawn width in model units: the width scaled by the style's lines and gaps; 0 for
  // Nil, None and Disabled. Art borders draw as single lines.
  static int32_t GetActualWidth(BorderLineStyle style, int32_t width);
  static int32_t GetActualWidth(const BorderInfo* border);
  static int32_t GetActualWidth(const BorderBase& border);
  // The number of parallel lines of the style (0 without line information).
  static int32_t GetLineCount(const BorderInfo* border);
  // The boundaries of the style's lines and gaps across the border, from 0 to 1 (empty
  // without line information).
  static const std::vector<float>& GetDrawingCompoundArray(BorderLineStyle style);
  static const std::vector<float>& GetDrawingCompoundArray(const BorderInfo* border);
  static const std::vector<float>& GetDrawingCompoundArray(const BorderBase& border);
  // Whether two borders meeting at a corner join as one line: the same drawn width and
  // line count, and in one direction the same style.
  static bool IsVisuallyAdjacentBorder(const BorderInfo* border1, const BorderInfo* border2,
                                       bool sameDirection);
  // Of two borders claiming one edge, the heavier (lines times style), then the higher
  // style, then the darker colour, then the first; an absent one loses.
  static const BorderInfo* GetVerticalBorderSource(const BorderInfo* firstCellBorder,
                                                   const BorderInfo* secondCellBorder);
};

}  // namespace qv::wp
