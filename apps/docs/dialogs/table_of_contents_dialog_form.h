// The Table of Contents window over its logic: a preview of sample entries, the page-number
// and link boxes, what the table is built from, the heading levels and outline levels.
#pragma once

#include "apps/docs/dialogs/dialog_form.h"
#include "apps/docs/dialogs/table_of_contents_dialog.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/input_controls.h"

namespace qv::apps::docs {

class TableOfContentsDialogForm : public DialogForm {
 public:
  // OK fills `code` when the boxes pass the dialog's checks.
  TableOfContentsDialogForm(TableOfContentsDialog& dialog, core::String& code);

  platform::ui::PaintBox& Preview() const { return *preview_; }
  platform::ui::CheckBox& PageNumbersBox() const { return *pageNumbers_; }
  platform::ui::CheckBox& RightAlignBox() const { return *rightAlign_; }
  platform::ui::CheckBox& HyperlinksBox() const { return *hyperlinks_; }
  platform::ui::CheckBox& OutlineLevelsBox() const { return *outlineLevels_; }
  platform::ui::ComboBox& SourceBox() const { return *source_; }
  platform::ui::Edit& LevelsEdit() const { return *levels_; }
  // Reads the boxes into the logic, enables the boxes that apply and redraws the preview.
  void Refresh();

 private:
  TableOfContentsDialog& dialog_;
  platform::ui::PaintBox* preview_;
  platform::ui::CheckBox* pageNumbers_;
  platform::ui::CheckBox* rightAlign_;
  platform::ui::CheckBox* hyperlinks_;
  platform::ui::CheckBox* outlineLevels_;
  platform::ui::ComboBox* source_;
  platform::ui::Edit* levels_;
};

}  // namespace qv::apps::docs
