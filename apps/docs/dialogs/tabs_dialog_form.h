// The Tabs dialog's window over its logic: the position box over the list of stops, the
// default stops, the stops to be cleared, alignment and leader, and Set, Clear, Clear All.
#pragma once

#include "apps/docs/dialogs/dialog_form.h"
#include "apps/docs/dialogs/tabs_dialog.h"
#include "platform/ui/input_controls.h"
#include "platform/ui/list_box.h"

namespace qv::apps::docs {

class TabsDialogForm : public DialogForm {
 public:
  explicit TabsDialogForm(TabsDialog& dialog);

  platform::ui::Edit& PositionEdit() const { return *position_; }
  platform::ui::ListBox& StopList() const { return *stops_; }
  platform::ui::Button& SetButton() const { return *set_; }
  platform::ui::Button& ClearAllButton() const { return *clearAll_; }

 private:
  // Shows the logic's stops and the stop being edited.
  void Refresh();
  void Read();

  TabsDialog& dialog_;
  platform::ui::Edit* position_;
  platform::ui::Edit* defaultWidth_;
  platform::ui::ListBox* stops_;
  platform::ui::Label* cleared_;
  platform::ui::RadioGroup* alignment_;
  platform::ui::RadioGroup* leader_;
  platform::ui::Button* set_;
  platform::ui::Button* clearAll_;
};

}  // namespace qv::apps::docs
