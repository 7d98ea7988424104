// The Layout Options window over its logic: the text wrapping, the object's position on
// each axis and its size, in three groups one below the other.
#pragma once

#include "apps/docs/dialogs/dialog_form.h"
#include "apps/docs/dialogs/layout_options_dialog.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/input_controls.h"

namespace qv::apps::docs {

class LayoutOptionsDialogForm : public DialogForm {
 public:
  explicit LayoutOptionsDialogForm(LayoutOptionsDialog& dialog);

  platform::ui::ComboBox& WrapStyleBox() const { return *wrapStyle_; }
  platform::ui::ComboBox& WrapSideBox() const { return *wrapSide_; }
  platform::ui::ComboBox& HorizontalAlignmentBox() const { return *horizontalAlignment_; }
  platform::ui::ComboBox& HorizontalRelativeBox() const { return *horizontalType_; }
  platform::ui::ComboBox& VerticalAlignmentBox() const { return *verticalAlignment_; }
  platform::ui::ComboBox& VerticalRelativeBox() const { return *verticalType_; }
  platform::ui::CheckBox& LockAspectRatioBox() const { return *lock_; }
  platform::ui::CheckBox& AllowOverlapBox() const { return *overlap_; }
  platform::ui::Edit& BoxEdit(LayoutOptionsDialog::Box box) const {
    return *edits_[static_cast<int>(box)];
  }

 private:
  // Hands the boxes the user changed to the logic, then shows what it made of them.
  void ReadBoxes();
  void ShowBoxes();
  void UpdateEnabled();

  LayoutOptionsDialog& dialog_;
  platform::ui::ComboBox* wrapStyle_;
  platform::ui::ComboBox* wrapSide_;
  platform::ui::ComboBox* horizontalAlignment_;
  platform::ui::ComboBox* horizontalType_;
  platform::ui::ComboBox* verticalAlignment_;
  platform::ui::ComboBox* verticalType_;
  platform::ui::CheckBox* lock_;
  platform::ui::CheckBox* overlap_;
  platform::ui::Edit* edits_[10] = {};
};

}  // namespace qv::apps::docs
