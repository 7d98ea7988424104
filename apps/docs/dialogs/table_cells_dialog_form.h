// The Insert Cells and Delete Cells dialogs' window over their logic: the four operations.
#pragma once

#include "apps/docs/dialogs/dialog_form.h"
#include "apps/docs/dialogs/table_cells_dialog.h"
#include "platform/ui/input_controls.h"

namespace qv::apps::docs {

class TableCellsDialogForm : public DialogForm {
 public:
  explicit TableCellsDialogForm(TableCellsDialog& dialog);

  platform::ui::RadioGroup& Operations() const { return *operations_; }

 private:
  platform::ui::RadioGroup* operations_;
};

}  // namespace qv::apps::docs
