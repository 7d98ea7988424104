// The Range Editing Permissions window over its logic: the groups and the users with a box
// each (an entry that may edit part of the selection says so), a box to add a user, and OK
// and Cancel.
#pragma once

#include <vector>

#include "apps/docs/dialogs/dialog_form.h"
#include "apps/docs/dialogs/range_permissions_dialog.h"
#include "platform/ui/input_controls.h"

namespace qv::apps::docs {

class RangePermissionsDialogForm : public DialogForm {
 public:
  explicit RangePermissionsDialogForm(RangePermissionsDialog& dialog);

  // One box per entry of the logic, in its order.
  const std::vector<platform::ui::CheckBox*>& EntryBoxes() const { return boxes_; }
  platform::ui::Edit& UserEdit() const { return *user_; }
  platform::ui::Button& AddUserButton() const { return *add_; }

 private:
  void AddEntryBox(size_t index);
  int RowsBottom() const;

  RangePermissionsDialog& dialog_;
  std::vector<platform::ui::CheckBox*> boxes_;
  platform::ui::Edit* user_;
  platform::ui::Button* add_;
  int groups_ = 0;
  int users_ = 0;
};

}  // namespace qv::apps::docs
