// Packing a worksheet: cells, rows and columns that hold nothing are freed.
#pragma once

namespace qv::sheet {

class SpreadSheetTableView;

class SpreadSheetTableViewPackHelper {
 public:
  // Frees blank cells whose style the row or column would show anyway, outside merged
  // areas and unused by drawing objects; then rows and columns with the default size,
  // visibility and style that no cell needs.
  static void Pack(SpreadSheetTableView& view);
};

}  // namespace qv::sheet
