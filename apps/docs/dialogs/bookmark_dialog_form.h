// The Bookmark dialog's window over its logic: the name box, the list, the sort order, and
// Add (which closes the window once the bookmark is made), Delete and Go To.
#pragma once

#include <functional>

#include "apps/docs/dialogs/bookmark_dialog.h"
#include "apps/docs/dialogs/dialog_form.h"
#include "platform/ui/input_controls.h"
#include "platform/ui/list_box.h"

namespace qv::apps::docs {

class BookmarkDialogForm : public DialogForm {
 public:
  // `replace` answers the question asked before a bookmark of the same name is replaced.
  BookmarkDialogForm(BookmarkDialog& dialog,
                     std::function<bool(const core::String& question)> replace);

  platform::ui::Edit& NameEdit() const { return *name_; }
  platform::ui::ListBox& List() const { return *list_; }
  platform::ui::RadioGroup& SortGroup() const { return *sort_; }
  platform::ui::Button& AddButton() const { return *add_; }
  platform::ui::Button& DeleteButton() const { return *delete_; }
  platform::ui::Button& GoToButton() const { return *goTo_; }
  // Fills the list in the chosen order.
  void Refresh();

 private:
  void Refuse(const core::String& message);

  BookmarkDialog& dialog_;
  std::function<bool(const core::String&)> replace_;
  platform::ui::Edit* name_;
  platform::ui::ListBox* list_;
  platform::ui::RadioGroup* sort_;
  platform::ui::Button* add_;
  platform::ui::Button* delete_;
  platform::ui::Button* goTo_;
};

}  // namespace qv::apps::docs
