// The merged areas of a worksheet.
#include "spreadsheet/model/merged_cells.h"

#include "spreadsheet/model/table_view.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

void SpreadSheetMergedCellList::Add(const Area& area) {
  areas_.push_back(area);
  view_->DimensionChanged();
  view_->AddChanges({SpreadSheetChange::sscLayout, SpreadSheetChange::sscDimension,
                     SpreadSheetChange::sscModified});
}

void SpreadSheetMergedCellList::Clear() {
  if (areas_.empty()) return;
  areas_.clear();
  view_->DimensionChanged();
}

bool SpreadSheetMergedCellList::Contains(int32_t row, int32_t column, Area* area) const {
  for (const Area& a : areas_)
    if (AreaContainsCell(a, row, column) && !IsSingleCellArea(a)) {
      if (area) *area = a;
      return true;
    }
  return false;
}

Area SpreadSheetMergedCellList::ExpandArea(int32_t row, int32_t column) const {
  Area a{column, row, column, row};
  Contains(row, column, &a);
  return a;
}

}  // namespace qv::sheet
