// Freeing what holds nothing.
#include "spreadsheet/model/pack_helper.h"

#include <vector>

#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"

namespace qv::sheet {

namespace {

bool PackableItem(SpreadSheetTableItem& item) {
  return item.DefaultSize() && item.Visible() && item.HasDefaultStyle();
}

}  // namespace

void SpreadSheetTableViewPackHelper::Pack(SpreadSheetTableView& view) {
  std::vector<bool> usedColumns(static_cast<size_t>(kMaxColumnIndex) + 1, false);
  view.BeginUpdate();
  view.Rows().ForEach(
      [&](DynamicListItem* raw) {
        auto* row = static_cast<SpreadSheetTableRow*>(raw);
        row->EnumCells([&](SpreadSheetCell* cell) {
          if (cell->IsEmpty() && cell->StyleHandle()->IsDefault() &&
              !view.Containers().IsCellUsed(cell))
            delete cell;
          else
            usedColumns[static_cast<size_t>(cell->ColumnIndex())] = true;
        });
        if (!row->HasCells() && PackableItem(*row)) delete row;
      },
      0, kMaxRowIndex);
  view.Columns().ForEach(
      [&](DynamicListItem* raw) {
        auto* column = static_cast<SpreadSheetTableColumn*>(raw);
        if (!usedColumns[static_cast<size_t>(column->Index())] && PackableItem(*column))
          delete column;
      },
      0, kMaxColumnIndex);
  view.DimensionChanged();
  view.EndUpdate();
}

}  // namespace qv::sheet
