// A command shown by one or more buttons: its caption and enabled state are the
// buttons', and clicking any of them executes it.
#pragma once

#include <functional>
#include <vector>

#include "platform/ui/controls.h"

namespace qv::platform::ui {

class Action {
 public:
  Action() = default;
  Action(const Action&) = delete;
  Action& operator=(const Action&) = delete;

  // Shows the action by `button` (not owned; it must outlive the action's use).
  void Bind(Button& button);
  String Caption() const { return caption_; }
  void SetCaption(StringView caption);
  // The hint the bound buttons show over themselves.
  String Hint() const { return hint_; }
  void SetHint(StringView hint);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Shown ticked: the bound buttons stay pressed.
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  // The command's name in the table of the hosts' commands ("Save"): the bound buttons
  // show its icon and, in their tooltips, its accelerator, which the first bound button
  // answers.
  void SetCommand(StringView command);
  String IconName() const { return iconName_; }
  // Runs the command as a click does: nothing while disabled.
  void Execute();
  std::function<void()> OnExecute;

 private:
  std::vector<Button*> buttons_;
  String caption_;
  String hint_;
  String iconName_;
  String shortcut_;
  bool enabled_ = true;
  bool checked_ = false;
};

}  // namespace qv::platform::ui
