/*
 * Maps two radio groups to the merge parameters and hands these over on OK. The handlers capture
 * the dialog and the parameters by reference, so both must outlive the window.
 */
#include "apps/docs/dialogs/merge_records_dialog_form.h"

namespace qv::apps::docs {

namespace ui = platform::ui;

MergeRecordsDialogForm::MergeRecordsDialogForm(MergeRecordsDialog& dialog,
                                               wp::MergeRecordsParameters& parameters)
    : DialogForm(u"Merge Records") {
  records_ = &Add<ui::RadioGroup>(12, 8, 300, 84);
  records_->SetCaption(u"Merge records");
  records_->SetItems({u"&All records", u"&Current record"});
  // A records value other than All is shown as the current record.
  records_->SetItemIndex(dialog.Records() == wp::RichTextMergeRecords::All ? 0 : 1);
  records_->OnClick = [this, &dialog] {
    // Only index 1 selects the current record; any other index, including no choice, gives All.
    dialog.SetRecords(records_->ItemIndex() == 1 ? wp::RichTextMergeRecords::Selected
                                                 : wp::RichTextMergeRecords::All);
  };
  destination_ = &Add<ui::RadioGroup>(12, 104, 300, 84);
  destination_->SetCaption(u"Merge to");
  destination_->SetItems({u"&New document", u"&File"});
  destination_->SetItemIndex(dialog.Destination() == wp::MergeDestination::NewTab ? 0 : 1);
  destination_->OnClick = [this, &dialog] {
    dialog.SetDestination(destination_->ItemIndex() == 1 ? wp::MergeDestination::File
                                                         : wp::MergeDestination::NewTab);
  };
  OnOk = [&dialog, &parameters] {
    core::String message;
    // The result needs no check: the message is empty exactly when the parameters were written.
    dialog.Accept(parameters, message);
    return message;
  };
  AddButtons();
  OkButton()->SetCaptionText(u"Merge");
}

}  // namespace qv::apps::docs
