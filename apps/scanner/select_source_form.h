// The small select-source dialog of the TWAIN session: the sources' product names in a
// list, OK and Cancel.
#pragma once

#include <vector>

#include "core/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/list_box.h"
#include "platform/ui/widget.h"

namespace qv::apps::scanner {

class FormSelectSource : public platform::ui::Form {
 public:
  FormSelectSource();
  ~FormSelectSource() override;

  platform::ui::Container ClientPanel;
  platform::ui::ListBox LBSources;
  platform::ui::Container PnlBottom;
  platform::ui::Button BtnOK;
  platform::ui::Button BtnCancel;

  // Shows the names with item 0 selected, then `selected` when it lies in the list;
  // returns the chosen item's index on OK, -1 otherwise.
  static int Choose(const std::vector<core::String>& names, int selected);
  // The dialog being shown by Choose, for tests; null otherwise.
  static FormSelectSource* Active();

 private:
  void PlaceButtons();
};

}  // namespace qv::apps::scanner
