#include "apps/docs/dialogs/range_permissions_dialog_form.h"

#include <algorithm>

namespace qv::apps::docs {

namespace ui = platform::ui;

namespace {
constexpr int kTop = 32;
constexpr int kRow = 26;
constexpr int kColumnWidth = 220;
}  // namespace

RangePermissionsDialogForm::RangePermissionsDialogForm(RangePermissionsDialog& dialog)
    : DialogForm(u"Editing Permissions"), dialog_(dialog) {
  AddLabel(12, 6, kColumnWidth, u"Groups:");
  AddLabel(12 + kColumnWidth + 12, 6, kColumnWidth, u"Users:");
  for (size_t i = 0; i < dialog.Entries().size(); ++i) AddEntryBox(i);
  const int y = std::max(RowsBottom(), kTop + 6 * kRow) + 8;
  user_ = &Add<ui::Edit>(12 + kColumnWidth + 12, y, kColumnWidth - 96, 26);
  add_ = &Add<ui::Button>(12 + 2 * kColumnWidth + 12 - 88, y, 88, 26, u"Add");
  add_->OnClick = [this] {
    core::String message;
    if (!dialog_.AddUser(user_->Text(), message)) {
      if (ShowRefusal) ShowRefusal(message);
      return;
    }
    user_->SetText(u"");
    AddEntryBox(dialog_.Entries().size() - 1);
    // The new row may reach the add box: it moves down, and the window grows with it.
    const int below = RowsBottom() + 8;
    if (below > user_->Bounds().Top) {
      const int shift = below - user_->Bounds().Top;
      for (const auto& control : Controls()) {
        ui::Rect r = control->Bounds();
        if (r.Top >= user_->Bounds().Top) {
          r.Top += shift;
          control->SetBounds(r);
        }
      }
      SizeToContent();
    }
  };
  OnOk = [this] {
    dialog_.Accept();
    return core::String();
  };
  AddButtons();
}

void RangePermissionsDialogForm::AddEntryBox(size_t index) {
  const RangePermissionsDialog::Entry& e = dialog_.Entries()[index];
  const int column = e.IsGroup ? 0 : 1;
  const int row = e.IsGroup ? groups_++ : users_++;
  core::String caption = e.Name;
  if (!e.Shown.has_value()) caption += u" (part of the selection)";
  ui::CheckBox& box = Add<ui::CheckBox>(12 + column * (kColumnWidth + 12), kTop + row * kRow,
                                        kColumnWidth, 24, caption);
  box.SetState(e.Checked);
  box.OnClick = [this, index, &box] { dialog_.SetChecked(index, box.Checked()); };
  boxes_.push_back(&box);
}

int RangePermissionsDialogForm::RowsBottom() const {
  return kTop + std::max(groups_, users_) * kRow;
}

}  // namespace qv::apps::docs
