// Message dialogs answered with their first button (or a chosen one) and recorded, for the
// Calendar's tests.
#pragma once

#include <vector>

#include "platform/ui/services/message_dialog.h"

namespace qv::apps::calendar::calendar_test {

class RecordedMessages : public platform::ui::MessageDialogPresenter {
 public:
  RecordedMessages() { old_ = platform::ui::SetMessageDialogPresenter(this); }
  ~RecordedMessages() override { platform::ui::SetMessageDialogPresenter(old_); }
  int Present(const platform::ui::MessageDialogRequest& r) override {
    texts.push_back(r.message);
    for (const auto& b : r.buttons)
      if (answer && b.modalResult == answer) return answer;
    return r.buttons.empty() ? 0 : r.buttons.front().modalResult;
  }
  std::vector<core::String> texts;
  // The button answered when the dialog has it (0: the first button).
  int answer = 0;

 private:
  platform::ui::MessageDialogPresenter* old_;
};

}  // namespace qv::apps::calendar::calendar_test
