// The Bullets and Numbering dialog's window over its logic: the bulleted or numbered
// gallery, the level and the number to start at.
#pragma once

#include "apps/docs/dialogs/dialog_form.h"
#include "apps/docs/dialogs/numbering_dialog.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/list_box.h"

namespace qv::apps::docs {

class NumberingDialogForm : public DialogForm {
 public:
  explicit NumberingDialogForm(NumberingDialog& dialog);

  platform::ui::Button& PageButton(NumberingDialog::Page page) const {
    return page == NumberingDialog::Page::Bulleted ? *bulleted_ : *numbered_;
  }
  platform::ui::ListBox& GalleryList() const { return *gallery_; }
  platform::ui::Edit& StartEdit() const { return *start_; }

 private:
  void ShowPage(NumberingDialog::Page page);
  void Read();

  NumberingDialog& dialog_;
  NumberingDialog::Page page_;
  platform::ui::Button* bulleted_;
  platform::ui::Button* numbered_;
  platform::ui::ListBox* gallery_;
  platform::ui::ComboBox* level_;
  platform::ui::Edit* start_;
};

}  // namespace qv::apps::docs
