// The page controller of the views without page geometry.
#include "wordprocessor/layout/pages/non_print_view_page_controller.h"

#include <algorithm>

#include "wordprocessor/layout/tables/table_view_infos.h"

namespace qv::wp {

// Measures how far down a column reaches from its last row alone, taking the cell's bottom when a
// table cell row ends above it, so a cell taller than its text still counts.
int32_t NonPrintViewPageControllerBase::GetColumnBottom(const Column& column) const {
  if (column.Rows().Empty()) return 0;
  const Row& last = *column.Rows().Last();
  int32_t bottom = last.Bounds.Bottom;
  if (const TableCellViewInfo* cell = last.IsTableCellRow() ? last.GetCellViewInfo() : nullptr)
    bottom = std::max(bottom, cell->GetBounds().Bottom);
  return bottom;
}

}  // namespace qv::wp
