/*
 * Shows the line numbering logic in a window. The check box and the restart choice go to the logic
 * at once, while the three texts are handed over only on OK. OK only validates, so the caller
 * takes the resulting value from the logic's Accept.
 */
#include "apps/docs/dialogs/line_numbering_dialog_form.h"

namespace qv::apps::docs {

namespace ui = platform::ui;

LineNumberingDialogForm::LineNumberingDialogForm(LineNumberingDialog& dialog)
    : DialogForm(u"Line Numbers"), dialog_(dialog) {
  add_ = &Add<ui::CheckBox>(12, 8, 280, 24, u"Add &line numbering");
  add_->SetChecked(dialog.AddLineNumbering());
  add_->OnClick = [this] {
    dialog_.SetAddLineNumbering(add_->Checked());
    // EnableSettings reads the logic, not the check box, so the new state has to be stored first.
    EnableSettings();
  };
  auto edit = [this](int y, core::StringView label, const core::String& text) {
    AddLabel(32, y, 110, label);
    ui::Edit& e = Add<ui::Edit>(150, y, 96, 26);
    e.SetText(text);
    return &e;
  };
  startAt_ = edit(44, u"Start at:", dialog.StartAtText());
  fromText_ = edit(76, u"From text:", dialog.FromTextText());
  countBy_ = edit(108, u"Count by:", dialog.CountByText());
  restart_ = &Add<ui::RadioGroup>(32, 144, 260, 104);
  restart_->SetCaption(u"Numbering");
  // The item order follows the restart enum, because indexes and enum values are cast to each
  // other.
  restart_->SetItems({u"Restart each &page", u"Restart each &section", u"&Continuous"});
  restart_->SetItemIndex(static_cast<int>(dialog.Restart()));
  restart_->OnClick = [this] {
    // A negative index means no choice and must not be cast to a restart kind.
    if (restart_->ItemIndex() >= 0)
      dialog_.SetRestart(static_cast<wp::RichTextLineNumberingRestart>(restart_->ItemIndex()));
  };
  OnOk = [this] {
    dialog_.SetStartAtText(startAt_->Text());
    dialog_.SetFromTextText(fromText_->Text());
    dialog_.SetCountByText(countBy_->Text());
    return dialog_.Validate();
  };
  AddButtons();
  EnableSettings();
}

void LineNumberingDialogForm::EnableSettings() {
  const bool on = dialog_.AddLineNumbering();
  for (ui::Widget* control :
       std::initializer_list<ui::Widget*>{startAt_, fromText_, countBy_, restart_})
    control->SetEnabled(on);
}

}  // namespace qv::apps::docs
