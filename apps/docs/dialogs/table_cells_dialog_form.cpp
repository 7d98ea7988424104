/*
 * Shows the four operations as radio buttons and writes a clicked choice straight into the dialog,
 * which must outlive the form.
 */
#include "apps/docs/dialogs/table_cells_dialog_form.h"

#include "wordprocessor/model/story/document_model.h"

namespace qv::apps::docs {

namespace ui = platform::ui;

TableCellsDialogForm::TableCellsDialogForm(TableCellsDialog& dialog) : DialogForm(dialog.Title()) {
  operations_ = &Add<ui::RadioGroup>(12, 8, 220, 132);
  const auto& captions = dialog.Captions();
  operations_->SetItems({captions[0], captions[1], captions[2], captions[3]});
  // This cast and the one in OnClick need the enum's values to follow the caption order from 0.
  operations_->SetItemIndex(static_cast<int>(dialog.Operation()));
  operations_->OnClick = [this, &dialog] {
    dialog.SetOperation(static_cast<wp::TableCellOperation>(operations_->ItemIndex()));
  };
  AddButtons();
}

}  // namespace qv::apps::docs
