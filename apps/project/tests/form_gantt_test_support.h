// What the Project window's tests share: dialogs answered by the test.
#pragma once

#include <deque>
#include <vector>

#include "platform/ui/services/file_dialog.h"
#include "platform/ui/services/message_dialog.h"
#include "tests/support/message_dialogs.h"

namespace qv::apps::project {

// Answers save dialogs from a queue (an empty queue cancels).
class FormGanttFileDialogs : public platform::ui::FileDialogPresenter {
 public:
  FormGanttFileDialogs() { old_ = platform::ui::SetFileDialogPresenter(this); }
  ~FormGanttFileDialogs() override { platform::ui::SetFileDialogPresenter(old_); }
  core::String PresentOpen(const platform::ui::OpenDialogRequest&) override { return {}; }
  platform::ui::SaveDialogAnswer PresentSave(const platform::ui::SaveDialogRequest& r) override {
    requests.push_back(r);
    if (answers.empty()) return {};
    platform::ui::SaveDialogAnswer a{answers.front(), 1};
    answers.pop_front();
    return a;
  }
  std::deque<core::String> answers;
  std::vector<platform::ui::SaveDialogRequest> requests;

 private:
  platform::ui::FileDialogPresenter* old_;
};

}  // namespace qv::apps::project
