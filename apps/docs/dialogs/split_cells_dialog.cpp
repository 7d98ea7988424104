/*
 * Holds the two counts as text until OK, then checks both before writing any result, so a refused
 * count leaves the caller's parameters untouched.
 */
#include "apps/docs/dialogs/split_cells_dialog.h"

#include "apps/docs/dialogs/insert_table_dialog.h"

namespace qv::apps::docs {

SplitCellsDialog::SplitCellsDialog(const wp::SplitTableCellsParameters& shown)
    : shown_(shown),
      columnsText_(core::IntToStr(shown.ColumnsCount)),
      rowsText_(core::IntToStr(shown.RowsCount)),
      merge_(shown.IsSelectedCellsSquare && shown.MergeCellsBeforeSplit) {}

bool SplitCellsDialog::Accept(wp::SplitTableCellsParameters& parameters,
                              core::String& message) const {
  int32_t columns = 0;
  int32_t rows = 0;
  message = CheckCount(columnsText_, 1, kMaxColumns, u"columns", columns);
  if (message.empty()) message = CheckCount(rowsText_, 1, kMaxRows, u"rows", rows);
  if (!message.empty()) return false;
  // Starting from the shown parameters keeps the field the dialog does not edit. A merge flag
  // shown for a selection that is not square comes back false.
  parameters = shown_;
  parameters.ColumnsCount = columns;
  parameters.RowsCount = rows;
  parameters.MergeCellsBeforeSplit = merge_;
  return true;
}

}  // namespace qv::apps::docs
