/*
 * Links the window's controls to the dialog logic. Each button, level or OK event first has Read
 * push the highlighted item and start text into the logic, then refreshes the controls or
 * validates. The page on view is tracked apart from the logic's own page, so looking through the
 * other gallery chooses nothing until an item there is highlighted.
 */
#include "apps/docs/dialogs/numbering_dialog_form.h"

namespace qv::apps::docs {

namespace ui = platform::ui;
using Page = NumberingDialog::Page;

NumberingDialogForm::NumberingDialogForm(NumberingDialog& dialog)
    : DialogForm(u"Bullets and Numbering"), dialog_(dialog), page_(dialog.CurrentPage()) {
  bulleted_ = &Add<ui::Button>(12, 12, 120, 28, u"&Bulleted");
  numbered_ = &Add<ui::Button>(140, 12, 120, 28, u"&Numbered");
  for (ui::Button* button : {bulleted_, numbered_}) button->SetCheckable(true);
  bulleted_->OnClick = [this] {
    Read();
    ShowPage(Page::Bulleted);
  };
  numbered_->OnClick = [this] {
    Read();
    ShowPage(Page::Numbered);
  };
  gallery_ = &Add<ui::ListBox>(12, 48, 300, 170);
  AddLabel(12, 232, 60, u"Level:");
  level_ = &Add<ui::ComboBox>(76, 232, 80, 26);
  for (int i = 1; i <= 9; ++i) level_->AddItem(core::IntToStr(i), core::IntToStr(i));
  level_->SetItemIndex(dialog.Level());
  level_->OnChange = [this] {
    Read();
    // The item index is zero-based, so the entry "1" is level 0. Read must come first, because the
    // start box is overwritten next.
    dialog_.SetLevel(level_->ItemIndex());
    start_->SetText(dialog_.StartText());
    ShowPage(dialog_.CurrentPage());
  };
  AddLabel(172, 232, 70, u"Start at:");
  start_ = &Add<ui::Edit>(246, 232, 66, 26);
  start_->SetText(dialog.StartText());
  OnOk = [this] {
    Read();
    return dialog_.Validate();
  };
  AddButtons();
  ShowPage(page_);
}

void NumberingDialogForm::ShowPage(Page page) {
  page_ = page;
  bulleted_->SetChecked(page == Page::Bulleted);
  numbered_->SetChecked(page == Page::Numbered);
  gallery_->Clear();
  for (const ListGalleryItem& item : NumberingDialog::Gallery(page))
    gallery_->AddItem(item.Sample());
  gallery_->SetItemIndex(dialog_.CurrentPage() == page ? dialog_.Selected() : -1);
  start_->SetEnabled(page == Page::Numbered);
}

void NumberingDialogForm::Read() {
  const int index = gallery_->ItemIndex();
  // Skips -1, where nothing is highlighted, and the item the logic already holds, so repeated
  // reads do not choose it again.
  if (index >= 0 && !(dialog_.CurrentPage() == page_ && dialog_.Selected() == index))
    dialog_.Select(page_, index);
  dialog_.SetStartText(start_->Text());
}

}  // namespace qv::apps::docs
