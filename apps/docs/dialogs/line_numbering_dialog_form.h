// The Line Numbers dialog's window over its logic: whether lines are numbered, the number
// to start at, the distance from the text, the count-by step and when numbering restarts.
#pragma once

#include "apps/docs/dialogs/dialog_form.h"
#include "apps/docs/dialogs/line_numbering_dialog.h"
#include "platform/ui/input_controls.h"

namespace qv::apps::docs {

class LineNumberingDialogForm : public DialogForm {
 public:
  explicit LineNumberingDialogForm(LineNumberingDialog& dialog);

  platform::ui::CheckBox& AddBox() const { return *add_; }
  platform::ui::Edit& StartAtEdit() const { return *startAt_; }
  platform::ui::Edit& FromTextEdit() const { return *fromText_; }
  platform::ui::Edit& CountByEdit() const { return *countBy_; }
  platform::ui::RadioGroup& RestartGroup() const { return *restart_; }

 private:
  // The settings are offered only while lines are numbered.
  void EnableSettings();

  LineNumberingDialog& dialog_;
  platform::ui::CheckBox* add_;
  platform::ui::Edit* startAt_;
  platform::ui::Edit* fromText_;
  platform::ui::Edit* countBy_;
  platform::ui::RadioGroup* restart_;
};

}  // namespace qv::apps::docs
