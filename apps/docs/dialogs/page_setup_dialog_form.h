// The Page Setup dialog's window over its logic: the margins, the orientation, the paper
// size and its sides, the section start and the headers and footers, what it applies to,
// and a preview of the page with its text area.
#pragma once

#include <functional>
#include <vector>

#include "apps/docs/dialogs/dialog_form.h"
#include "apps/docs/dialogs/page_setup_dialog.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/input_controls.h"
#include "wordprocessor/commands/section_form_commands.h"

namespace qv::apps::docs {

// An "Apply to:" label at (x, y) and, right of it, a box listing the section ranges with
// `current` chosen; choosing one calls `chosen` with its type. Page Setup and Columns share it.
platform::ui::ComboBox& AddSectionApplyToBox(
    DialogForm& form, int x, int y, int labelWidth, int boxWidth,
    const std::vector<wp::SectionPropertiesApplyType>& types,
    wp::SectionPropertiesApplyType current,
    std::function<void(wp::SectionPropertiesApplyType)> chosen);

class PageSetupDialogForm : public DialogForm {
 public:
  // `page`: the part of the window that has the focus when it opens.
  explicit PageSetupDialogForm(PageSetupDialog& dialog,
                               wp::PageSetupFormPage page = wp::PageSetupFormPage::Margins);

  platform::ui::Edit& BoxEdit(PageSetupDialog::Box box) const {
    return *edits_[static_cast<int>(box)];
  }
  platform::ui::RadioGroup& OrientationGroup() const { return *orientation_; }
  platform::ui::ComboBox& PaperBox() const { return *paper_; }
  platform::ui::ComboBox& SectionStartBox() const { return *sectionStart_; }
  platform::ui::CheckBox& OddEvenBox() const { return *oddEven_; }
  platform::ui::CheckBox& FirstPageBox() const { return *firstPage_; }
  platform::ui::ComboBox& ApplyToBox() const { return *applyTo_; }
  platform::ui::PaintBox& Preview() const { return *preview_; }
  // Reads the boxes into the logic and shows the result: the boxes, the paper kind and the
  // preview.
  void Refresh();

 private:
  void ReadBoxes();
  void ShowValues();

  PageSetupDialog& dialog_;
  platform::ui::Edit* edits_[PageSetupDialog::kBoxCount] = {};
  platform::ui::RadioGroup* orientation_;
  platform::ui::ComboBox* paper_;
  platform::ui::ComboBox* sectionStart_;
  platform::ui::CheckBox* oddEven_;
  platform::ui::CheckBox* firstPage_;
  platform::ui::ComboBox* applyTo_;
  platform::ui::PaintBox* preview_;
};

}  // namespace qv::apps::docs
