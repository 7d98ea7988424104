// Packing a worksheet, so far: cells, rows and columns that hold nothing are freed
// (packing the older cell-data stream comes with the files work).
#pragma once

namespace qv::sheet {

class SpreadSheetTableView;

class SpreadSheetTableViewPackHelper {
 public:
  // Frees blank cells on the default style, then rows and columns with the default size,
  // visibility and style that no cell needs.
  static void Pack(SpreadSheetTableView& view);
};

}  // namespace qv::sheet
