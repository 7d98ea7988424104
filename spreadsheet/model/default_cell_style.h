// The workbook's editable default cell style: its edits change the style table's default
// handle in place, so every cell, row and column on the default style follows them.
#pragma once

#include "spreadsheet/styles/cell_style.h"

namespace qv::sheet {

class SpreadSheetDefaultCellStyle final : public SpreadSheetCellStyle {
 public:
  using SpreadSheetCellStyle::SpreadSheetCellStyle;
  // Back on the content of a style of no font, format, border or fill.
  void Reset();
  // A handle other than the default one gives its content to the default handle.
  void SetHandle(SpreadSheetCellStyleHandle* handle) override;

 protected:
  void CloneHandle() override;
  void ReleaseHandle() override {}
  void ReplaceHandle() override;
};

}  // namespace qv::sheet
