/*
 * Builds the controls from the dialog's state; the merge box writes back on each click, while the
 * two counts are read on OK.
 */
#include "apps/docs/dialogs/split_cells_dialog_form.h"

#include "wordprocessor/model/story/document_model.h"

namespace qv::apps::docs {

namespace ui = platform::ui;

SplitCellsDialogForm::SplitCellsDialogForm(SplitCellsDialog& dialog,
                                           wp::SplitTableCellsParameters& parameters)
    : DialogForm(u"Split Cells") {
  columns_ = &AddLabelledEdit(8, u"Number of columns:", dialog.ColumnsText());
  rows_ = &AddLabelledEdit(42, u"Number of rows:", dialog.RowsText());
  merge_ = &Add<ui::CheckBox>(12, 78, 238, 24);
  merge_->SetCaption(u"&Merge cells before split");
  merge_->SetChecked(dialog.MergeBeforeSplit());
  merge_->SetEnabled(dialog.MergeEnabled());
  merge_->OnClick = [this, &dialog] { dialog.SetMergeBeforeSplit(merge_->Checked()); };
  // Accept's result can be dropped because its message is empty exactly when the counts pass. The
  // handlers keep references, so the dialog and the parameters must outlive the form.
  OnOk = [this, &dialog, &parameters] {
    dialog.SetColumnsText(columns_->Text());
    dialog.SetRowsText(rows_->Text());
    core::String message;
    dialog.Accept(parameters, message);
    return message;
  };
  AddButtons();
}

}  // namespace qv::apps::docs
