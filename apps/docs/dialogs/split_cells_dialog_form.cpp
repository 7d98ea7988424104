#include "apps/docs/dialogs/split_cells_dialog_form.h"

#include "wordprocessor/model/story/document_model.h"

namespace qv::apps::docs {

namespace ui = platform::ui;

SplitCellsDialogForm::SplitCellsDialogForm(SplitCellsDialog& dialog,
                                           wp::SplitTableCellsParameters& parameters)
    : DialogForm(u"Split Cells") {
  AddLabel(12, 12, 150, u"Number of columns:");
  columns_ = &Add<ui::Edit>(170, 8, 80, 26);
  columns_->SetText(dialog.ColumnsText());
  AddLabel(12, 46, 150, u"Number of rows:");
  rows_ = &Add<ui::Edit>(170, 42, 80, 26);
  rows_->SetText(dialog.RowsText());
  merge_ = &Add<ui::CheckBox>(12, 78, 238, 24);
  merge_->SetCaption(u"&Merge cells before split");
  merge_->SetChecked(dialog.MergeBeforeSplit());
  merge_->SetEnabled(dialog.MergeEnabled());
  merge_->OnClick = [this, &dialog] { dialog.SetMergeBeforeSplit(merge_->Checked()); };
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
