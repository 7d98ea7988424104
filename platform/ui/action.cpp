// Actions and the buttons that show them.
#include "platform/ui/action.h"

#include "platform/ui/command_icons.h"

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
  if (!iconName_.empty()) button.SetIconName(iconName_);
  if (!shortcut_.empty()) button.SetShortcut(shortcut_, buttons_.size() == 1);
  button.OnClick = [this] { Execute(); };
}

void Action::SetCommand(StringView command) {
  iconName_ = CommandIconName(command);
  // A command the table does not know is looked up by its own name, and where no theme
  // has that either the buttons show a glyph of their caption.
  if (iconName_.empty()) iconName_ = String(command);
  shortcut_ = CommandShortcut(command);
  for (size_t i = 0; i < buttons_.size(); ++i) {
    buttons_[i]->SetIconName(iconName_);
    buttons_[i]->SetShortcut(shortcut_, i == 0);
  }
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
