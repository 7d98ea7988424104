// The Paragraph dialog's window over its logic: alignment and outline level, indentation,
// spacing, the pagination and formatting options, and a preview of the paragraph between
// its neighbours.
#pragma once

#include "apps/docs/dialogs/dialog_form.h"
#include "apps/docs/dialogs/paragraph_dialog.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/input_controls.h"

namespace qv::apps::docs {

class ParagraphDialogForm : public DialogForm {
 public:
  explicit ParagraphDialogForm(ParagraphDialog& dialog);

  platform::ui::ComboBox& AlignmentBox() const { return *alignment_; }
  platform::ui::Edit& BoxEdit(ParagraphDialog::Box box) const {
    return *edits_[static_cast<int>(box)];
  }
  platform::ui::CheckBox& FlagBox(ParagraphDialog::Flag flag) const {
    return *flags_[static_cast<int>(flag)];
  }
  platform::ui::PaintBox& Preview() const { return *preview_; }
  // Reads the boxes into the logic and shows its formatting in the preview.
  void UpdatePreview();
  // Opens the Tabs dialog (set by the host; the button is hidden without it).
  std::function<void()> OnTabs;

 private:
  void ReadBoxes();

  ParagraphDialog& dialog_;
  platform::ui::ComboBox* alignment_;
  platform::ui::Edit* edits_[6] = {};
  platform::ui::CheckBox* flags_[7] = {};
  platform::ui::ComboBox* special_;
  platform::ui::ComboBox* spacing_;
  platform::ui::PaintBox* preview_;
};

}  // namespace qv::apps::docs
