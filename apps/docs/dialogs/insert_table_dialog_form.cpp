#include "apps/docs/dialogs/insert_table_dialog_form.h"

#include "wordprocessor/model/story/document_model.h"

namespace qv::apps::docs {

namespace ui = platform::ui;

InsertTableDialogForm::InsertTableDialogForm(InsertTableDialog& dialog,
                                             wp::CreateTableParameters& size)
    : DialogForm(u"Insert Table") {
  AddLabel(12, 12, 150, u"Number of columns:");
  columns_ = &Add<ui::Edit>(170, 8, 80, 26);
  columns_->SetText(dialog.ColumnsText());
  AddLabel(12, 46, 150, u"Number of rows:");
  rows_ = &Add<ui::Edit>(170, 42, 80, 26);
  rows_->SetText(dialog.RowsText());
  OnOk = [this, &dialog, &size] {
    dialog.SetColumnsText(columns_->Text());
    dialog.SetRowsText(rows_->Text());
    core::String message;
    dialog.Accept(size, message);
    return message;
  };
  AddButtons();
}

}  // namespace qv::apps::docs
