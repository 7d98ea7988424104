// The Merge Records window over its logic: all records or the current one, and a new
// document or a file as the destination.
#pragma once

#include "apps/docs/dialogs/dialog_form.h"
#include "apps/docs/dialogs/merge_records_dialog.h"
#include "platform/ui/input_controls.h"

namespace qv::apps::docs {

class MergeRecordsDialogForm : public DialogForm {
 public:
  // OK fills `parameters` when the dialog's check passes.
  MergeRecordsDialogForm(MergeRecordsDialog& dialog, wp::MergeRecordsParameters& parameters);

  platform::ui::RadioGroup& RecordsGroup() const { return *records_; }
  platform::ui::RadioGroup& DestinationGroup() const { return *destination_; }

 private:
  platform::ui::RadioGroup* records_;
  platform::ui::RadioGroup* destination_;
};

}  // namespace qv::apps::docs
