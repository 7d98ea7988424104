/*
 * Gives dialogs a common frame: a derived form places its controls, then calls AddButtons, which
 * measures them. Pressing OK runs OnOk, and a message from it goes to ShowRefusal and keeps the
 * window open.
 */
#include "apps/docs/dialogs/dialog_form.h"

#include <algorithm>

#include "platform/ui/services/message_dialog.h"

namespace qv::apps::docs {

namespace ui = platform::ui;

DialogForm::DialogForm(core::StringView caption) {
  SetCaption(caption);
  SetDialogBorder();
  ShowRefusal = [](const core::String& message) { ui::ShowMessage(message); };
}

// controls_ is destroyed before the Form base, so the controls go while their parent window still
// exists.
DialogForm::~DialogForm() = default;

ui::Label& DialogForm::AddLabel(int x, int y, int width, core::StringView text) {
  // The offset of 4 centres the 18 high label on a 26 high edit box at the same y.
  return Add<ui::Label>(x, y + 4, width, 18, text);
}

ui::Edit& DialogForm::AddLabelledEdit(int y, core::StringView label, core::StringView text) {
  AddLabel(12, y + 4, 150, label);
  ui::Edit& edit = Add<ui::Edit>(170, y, 80, 26);
  edit.SetText(text);
  return edit;
}

void DialogForm::AddButtons() {
  int right = 0;
  int bottom = 0;
  // Controls added after this are not measured. With a right edge of 360 and a bottom of 296, OK
  // lands at 176, 312 and Cancel at 272, 312.
  for (const auto& control : controls_) {
    const ui::Rect r = control->Bounds();
    right = std::max(right, r.Left + r.Width);
    bottom = std::max(bottom, r.Top + r.Height);
  }
  right = std::max(right, 12 + 2 * 88 + 8);
  ok_ = &Add<ui::Button>(right - 2 * 88 - 8, bottom + 16, 88, 28, u"OK");
  cancel_ = &Add<ui::Button>(right - 88, bottom + 16, 88, 28, u"Cancel");
  ok_->OnClick = [this] { PressOk(); };
  cancel_->OnClick = [this] { SetModalResult(ui::ModalResult::Cancel); };
  SetDefaultButton(ok_);
  SizeToContent();
}

bool DialogForm::PressOk() {
  // Without OnOk there is nothing to check and OK closes the window.
  const core::String message = OnOk ? OnOk() : core::String();
  if (!message.empty()) {
    if (ShowRefusal) ShowRefusal(message);
    return false;
  }
  SetModalResult(ui::ModalResult::OK);
  return true;
}

}  // namespace qv::apps::docs
