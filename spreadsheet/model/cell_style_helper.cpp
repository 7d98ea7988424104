// The initial style of a new cell.
#include "spreadsheet/model/cell_style_helper.h"

#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"

namespace qv::sheet {

void SpreadSheetCellStyleHelper::Calculate(SpreadSheetCell& cell) {
  SpreadSheetTableView* view = cell.View();
  SpreadSheetTableRow* row = cell.Row();
  SpreadSheetTableColumn* column = view->Columns().Items(cell.ColumnIndex());
  const bool rowDefault = row->HasDefaultStyle();
  const bool columnDefault = !column || column->HasDefaultStyle();
  if (rowDefault && columnDefault) return;
  if (columnDefault) {
    cell.SetStyleHandle(row->StyleHandle());
  } else if (rowDefault) {
    cell.SetStyleHandle(column->StyleHandle());
  } else {
    cell.Style().Merge(column->Style(), row->Style());
  }
}

}  // namespace qv::sheet
