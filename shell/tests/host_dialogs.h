// File dialogs of a host window's tests: they record what they were asked and answer from
// what the test set, in place of the user (message dialogs: tests/support/message_dialogs.h).
#pragma once

#include <deque>
#include <vector>

#include "platform/ui/services/file_dialog.h"

namespace qv::shell::test {

// Open and save dialogs, answered in turn from the queued names (none left: cancelled).
class RecordedFileDialogs : public platform::ui::FileDialogPresenter {
 public:
  RecordedFileDialogs() { old_ = platform::ui::SetFileDialogPresenter(this); }
  ~RecordedFileDialogs() override { platform::ui::SetFileDialogPresenter(old_); }
  core::String PresentOpen(const platform::ui::OpenDialogRequest& r) override {
    opens.push_back(r);
    if (openAnswers.empty()) return {};
    core::String a = openAnswers.front();
    openAnswers.pop_front();
    return a;
  }
  platform::ui::SaveDialogAnswer PresentSave(const platform::ui::SaveDialogRequest& r) override {
    saves.push_back(r);
    if (saveAnswers.empty()) return {};
    platform::ui::SaveDialogAnswer a{saveAnswers.front(), 1};
    saveAnswers.pop_front();
    return a;
  }
  std::deque<core::String> openAnswers, saveAnswers;
  std::vector<platform::ui::OpenDialogRequest> opens;
  std::vector<platform::ui::SaveDialogRequest> saves;

 private:
  platform::ui::FileDialogPresenter* old_;
};

}  // namespace qv::shell::test
