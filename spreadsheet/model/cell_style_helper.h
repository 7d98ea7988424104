// The cell style helper, so far: a new cell takes the style of its row and column (the
// border agreement of neighbours and merged areas come with the cell operations).
#pragma once

namespace qv::sheet {

class SpreadSheetCell;

class SpreadSheetCellStyleHelper {
 public:
  // The row's style (unless default, then the column's) whole when either is default;
  // otherwise the row's with the column's left and right borders.
  static void Calculate(SpreadSheetCell& cell);
};

}  // namespace qv::sheet
