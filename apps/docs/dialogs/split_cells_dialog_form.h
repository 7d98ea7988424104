// The Split Cells dialog's window over its logic: the number of columns and of rows, and
// merging the cells first.
#pragma once

#include "apps/docs/dialogs/dialog_form.h"
#include "apps/docs/dialogs/split_cells_dialog.h"
#include "platform/ui/input_controls.h"

namespace qv::apps::docs {

class SplitCellsDialogForm : public DialogForm {
 public:
  // OK fills `parameters` when the counts pass the dialog's checks.
  SplitCellsDialogForm(SplitCellsDialog& dialog, wp::SplitTableCellsParameters& parameters);

  platform::ui::Edit& ColumnsEdit() const { return *columns_; }
  platform::ui::Edit& RowsEdit() const { return *rows_; }
  platform::ui::CheckBox& MergeBox() const { return *merge_; }

 private:
  platform::ui::Edit* columns_;
  platform::ui::Edit* rows_;
  platform::ui::CheckBox* merge_;
};

}  // namespace qv::apps::docs
