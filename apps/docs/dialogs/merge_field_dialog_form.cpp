/*
 * Offers the fields in a list and inserts the selected one on the button or a double click, both
 * through InsertChosen. A success is counted and the window stays open.
 */
#include "apps/docs/dialogs/merge_field_dialog_form.h"

namespace qv::apps::docs {

namespace ui = platform::ui;

MergeFieldDialogForm::MergeFieldDialogForm(MergeFieldDialog& dialog)
    : DialogForm(u"Insert Merge Field"), dialog_(dialog) {
  AddLabel(12, 8, 240, u"Fields:");
  list_ = &Add<ui::ListBox>(12, 32, 240, 200);
  for (const MergeFieldDialog::Entry& field : dialog.Fields()) list_->AddItem(field.DisplayName);
  // Preselects the first field, so Insert works at once; an empty list leaves the button disabled.
  if (list_->Count() > 0) list_->SetItemIndex(0);
  list_->OnDblClick = [this] { InsertChosen(); };
  insert_ = &Add<ui::Button>(264, 32, 96, 28, u"&Insert");
  insert_->OnClick = [this] { InsertChosen(); };
  insert_->SetEnabled(list_->Count() > 0);
  AddButtons();
  // Inserting does not close the window, so there is nothing for OK to confirm, and Insert becomes
  // the default button instead.
  OkButton()->SetVisible(false);
  CancelButton()->SetCaptionText(u"Close");
  SetDefaultButton(insert_);
}

void MergeFieldDialogForm::InsertChosen() {
  core::String message;
  if (dialog_.Insert(list_->ItemIndex(), message)) {
    ++inserted_;
    return;
  }
  if (ShowRefusal) ShowRefusal(message);
}

}  // namespace qv::apps::docs
