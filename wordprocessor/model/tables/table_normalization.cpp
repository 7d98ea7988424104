// Normalisation of a table's vertical merges, rows and column spans, and the initial widths
// of a new table.
#include <algorithm>
#include <climits>

#include "wordprocessor/model/base/document_model.h"
#include "wordprocessor/model/story/simple_document_model.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_calculator.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_infos.h"

namespace qv::wp {

TableCell* Table::GetFirstCellInVerticalMergingGroup(TableCell* tableCell) const {
  if (!tableCell) return nullptr;
  if (tableCell->VerticalMerging() != MergingState::Continue) return tableCell;
  const int32_t column = tableCell->GetStartColumnIndexConsiderRowGrid();
  for (int32_t r = tableCell->RowIndex() - 1; r >= 0; --r) {
    const TableRow* row = rows_.Items(r);
    int64_t start = row->GridBefore();
    for (int32_t i = 0; i < row->Cells().Count(); ++i) {
      TableCell* cell = row->Cells().Items(i);
      if (start >= column) {
        if (cell->VerticalMerging() == MergingState::Continue && r != 0) break;
        return cell;
      }
      start += cell->ColumnSpan();
    }
  }
  return nullptr;
}

std::vector<TableGridInterval> Table::GetGridIntervals() const {
  RtfTableWidthsCalculator widths(DocumentModel()->ToDocumentLayoutUnitConverter());
  TableGridCalculator calculator(&widths, INT32_MAX, false, false);
  return calculator.CalculateGridIntervals(*this, INT32_MAX);
}

}  // namespace qv::wp
