// Actions and the buttons that show them.
#include "platform/ui/action.h"

namespace qv::platform::ui {

void Action::Bind(Button& button) {
  buttons_.push_back(&button);
  button.SetCaption(caption_);
  button.SetHint(hint_);
  button.SetEnabled(enabled_);
  if (checked_) {
    button.SetCheckable(true);
    button.SetChecked(true);
  }
  button.OnClick = [this] { Execute(); };
}

void Action::SetCaption(StringView caption) {
  caption_ = String(caption);
  for (Button* b : buttons_) b->SetCaption(caption);
}

void Action::SetHint(StringView hint) {
  hint_ = String(hint);
  for (Button* b : buttons_) b->SetHint(hint);
}

void Action::SetEnabled(bool enabled) {
  enabled_ = enabled;
  for (Button* b : buttons_) b->SetEnabled(enabled);
}

void Action::SetChecked(bool checked) {
  checked_ = checked;
  for (Button* b : buttons_) {
    b->SetCheckable(true);
    b->SetChecked(checked);
  }
}

void Action::Execute() {
  if (!enabled_ || !OnExecute) return;
  auto handler = OnExecute;
  handler();
}

}  // namespace qv::platform::ui
