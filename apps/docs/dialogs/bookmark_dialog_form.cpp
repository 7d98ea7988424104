/*
 * Ties the name box, list and buttons to a BookmarkDialog held by reference, which must outlive
 * the window. The handlers pass a name to that logic and show the message it hands back; deleting
 * and re-sorting also refill the list from Names(). A successful Add ends the window with OK,
 * while Go To leaves it open.
 */
#include "apps/docs/dialogs/bookmark_dialog_form.h"

namespace qv::apps::docs {

namespace ui = platform::ui;

BookmarkDialogForm::BookmarkDialogForm(BookmarkDialog& dialog,
                                       std::function<bool(const core::String&)> replace)
    : DialogForm(u"Bookmark"), dialog_(dialog), replace_(std::move(replace)) {
  AddLabel(12, 8, 240, u"Bookmark name:");
  name_ = &Add<ui::Edit>(12, 32, 240, 26);
  list_ = &Add<ui::ListBox>(12, 64, 240, 160);
  list_->OnDblClick = [this] {
    if (list_->ItemIndex() >= 0) name_->SetText(list_->Item(list_->ItemIndex()));
  };
  AddLabel(12, 232, 80, u"Sort by:");
  sort_ = &Add<ui::RadioGroup>(96, 232, 156, 64);
  sort_->SetItems({u"&Name", u"&Location"});
  sort_->SetItemIndex(dialog.SortByLocation ? 1 : 0);
  sort_->OnClick = [this] {
    // The logic must hold the new order before Refresh asks it for the names.
    dialog_.SortByLocation = sort_->ItemIndex() == 1;
    Refresh();
  };
  // The name the buttons act on: the box's, else the list's selected item.
  auto chosen = [this] {
    // Typed text wins over the selection. With neither, an empty name goes to the logic, which
    // decides what to do with it.
    if (!name_->Text().empty() || list_->ItemIndex() < 0) return name_->Text();
    return list_->Item(list_->ItemIndex());
  };
  add_ = &Add<ui::Button>(264, 32, 96, 28, u"&Add");
  add_->OnClick = [this] {
    core::String message;
    if (dialog_.Add(name_->Text(), replace_, message)) {
      SetModalResult(ui::ModalResult::OK);
      return;
    }
    // Without a message the window just stays open.
    if (!message.empty()) Refuse(message);
  };
  delete_ = &Add<ui::Button>(264, 66, 96, 28, u"&Delete");
  delete_->OnClick = [this, chosen] {
    core::String message;
    if (!dialog_.Delete(chosen(), message)) Refuse(message);
    name_->SetText(u"");
    Refresh();
  };
  goTo_ = &Add<ui::Button>(264, 100, 96, 28, u"&Go To");
  goTo_->OnClick = [this, chosen] {
    core::String message;
    if (!dialog_.GoTo(chosen(), message)) Refuse(message);
  };
  AddButtons();
  // OkButton() and CancelButton() are null until AddButtons has run.
  OkButton()->SetVisible(false);
  CancelButton()->SetCaptionText(u"Close");
  Refresh();
}

void BookmarkDialogForm::Refresh() {
  list_->Clear();
  for (const core::String& name : dialog_.Names()) list_->AddItem(name);
}

void BookmarkDialogForm::Refuse(const core::String& message) {
  if (ShowRefusal) ShowRefusal(message);
}

}  // namespace qv::apps::docs
