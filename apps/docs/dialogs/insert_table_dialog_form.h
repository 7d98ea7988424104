// The Insert Table dialog's window over its logic: the number of columns and of rows.
#pragma once

#include "apps/docs/dialogs/dialog_form.h"
#include "apps/docs/dialogs/insert_table_dialog.h"

namespace qv::apps::docs {

class InsertTableDialogForm : public DialogForm {
 public:
  // OK fills `size` when the counts pass the dialog's checks.
  InsertTableDialogForm(InsertTableDialog& dialog, wp::CreateTableParameters& size);

  platform::ui::Edit& ColumnsEdit() const { return *columns_; }
  platform::ui::Edit& RowsEdit() const { return *rows_; }

 private:
  platform::ui::Edit* columns_;
  platform::ui::Edit* rows_;
};

}  // namespace qv::apps::docs
