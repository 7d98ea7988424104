/*
 * Shows the two counts and, on OK, hands the typed text to the logic, whose message decides the
 * outcome.
 */
#include "apps/docs/dialogs/insert_table_dialog_form.h"

#include "wordprocessor/model/story/document_model.h"

namespace qv::apps::docs {

namespace ui = platform::ui;

InsertTableDialogForm::InsertTableDialogForm(InsertTableDialog& dialog,
                                             wp::CreateTableParameters& size)
    : DialogForm(u"Insert Table") {
  columns_ = &AddLabelledEdit(8, u"Number of columns:", dialog.ColumnsText());
  rows_ = &AddLabelledEdit(42, u"Number of rows:", dialog.RowsText());
  // Both setters must run before Accept, which reads the stored texts; dialog and size must
  // outlive the form.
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
