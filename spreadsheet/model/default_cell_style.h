// The workbook's editable default cell style, so far: it starts and resets on the table's
// default style (row refreshes and text measuring come with the worksheet work).
#pragma once

#include "spreadsheet/styles/cell_style.h"

namespace qv::sheet {

class SpreadSheetDefaultCellStyle final : public SpreadSheetCellStyle {
 public:
  using SpreadSheetCellStyle::SpreadSheetCellStyle;
  // Back on a style interned from no font, format, border or fill.
  void Reset();
};

}  // namespace qv::sheet
