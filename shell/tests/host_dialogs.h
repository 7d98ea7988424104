// Message and file dialogs of a host window's tests: each records what it was asked and
// answers from what the test set, in place of the user.
#pragma once

#include <deque>
#include <vector>

#include "platform/ui/services/file_dialog.h"
#include "platform/ui/services/message_dialog.h"

namespace qv::shell::test {

// Message dialogs, answered with the chosen button when the dialog has it, else its first.
// Input boxes are cancelled.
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
  bool PresentInput(const platform::ui::InputDialogRequest&, core::String&) override {
    return false;
  }
  std::vector<core::String> texts;
  int answer = 0;  // the button answered when the dialog has it (0: the first)

 private:
  platform::ui::MessageDialogPresenter* old_;
};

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
