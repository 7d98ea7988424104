// Freeing what holds nothing.
#include "spreadsheet/model/pack_helper.h"

#include <cstdint>
#include <vector>

#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"

namespace qv::sheet {

namespace {

bool PackableItem(SpreadSheetTableItem& item) {
  return item.DefaultSize() && item.Visible() && item.HasDefaultStyle();
}

// Freeing the cell shows the same style: the column's where the row has none, the row's
// where it has one (or the column has none either).
bool StyleAddsNothing(SpreadSheetTableView& view, SpreadSheetTableRow& row, bool rowDefault,
                      const SpreadSheetCell& cell) {
  const SpreadSheetCellStyleHandle* style = cell.StyleHandle();
  SpreadSheetTableItem* column = view.Columns().Items(cell.ColumnIndex());
  const bool columnDefault = !column || column->HasDefaultStyle();
  const SpreadSheetCellStyleHandle* columnStyle =
      column ? column->StyleHandle() : view.SpreadSheet()->CellStyles().DefaultStyle();
  const SpreadSheetCellStyleHandle* rowStyle = row.StyleHandle();
  return (style == columnStyle && rowDefault) ||
         (style == rowStyle && (!rowDefault || columnDefault));
}

}  // namespace

void SpreadSheetTableViewPackHelper::Pack(SpreadSheetTableView& view) {
  // A byte a column: a load packs every cell, and a byte is set without reading it first.
  std::vector<uint8_t> usedColumns(static_cast<size_t>(kMaxColumnIndex) + 1, 0);
  view.BeginUpdate();
  // Straight along the rows' and columns' links, each next one taken before an item is freed.
  for (SpreadSheetTableRow *row = view.Rows().First(), *nextRow = nullptr; row; row = nextRow) {
    nextRow = row->Next();
    // Most rows of a large sheet hold no cells: nothing of theirs to walk.
    if (!row->HasCells()) {
      if (PackableItem(*row)) delete row;
      continue;
    }
    const bool rowDefault = row->HasDefaultStyle();
    for (SpreadSheetCell *cell = row->FirstCell(), *next = nullptr; cell; cell = next) {
      next = cell->Next();
      const int32_t c = cell->ColumnIndex();
      if (cell->IsEmpty() && StyleAddsNothing(view, *row, rowDefault, *cell) &&
          !view.MergedCells().Contains(row->Index(), c) && !view.Containers().IsCellUsed(cell))
        delete cell;
      else
        usedColumns[static_cast<size_t>(c)] = 1;
    }
    if (!row->HasCells() && PackableItem(*row)) delete row;
  }
  for (SpreadSheetTableColumn *column = view.Columns().First(), *next = nullptr; column;
       column = next) {
    next = column->Next();
    if (usedColumns[static_cast<size_t>(column->Index())] == 0 && PackableItem(*column))
      delete column;
  }
  view.DimensionChanged();
  view.EndUpdate();
}

}  // namespace qv::sheet
