// The Insert Merge Field window over its logic: the data's fields, Insert (a double click
// too), which keeps the window open for the next field, and Close.
#pragma once

#include "apps/docs/dialogs/dialog_form.h"
#include "apps/docs/dialogs/merge_field_dialog.h"
#include "platform/ui/list_box.h"

namespace qv::apps::docs {

class MergeFieldDialogForm : public DialogForm {
 public:
  explicit MergeFieldDialogForm(MergeFieldDialog& dialog);

  platform::ui::ListBox& FieldList() const { return *list_; }
  platform::ui::Button& InsertButton() const { return *insert_; }
  // The fields inserted while the window was open.
  int32_t Inserted() const { return inserted_; }

 private:
  void InsertChosen();

  MergeFieldDialog& dialog_;
  platform::ui::ListBox* list_;
  platform::ui::Button* insert_;
  int32_t inserted_ = 0;
};

}  // namespace qv::apps::docs
