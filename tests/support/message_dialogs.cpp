/*
 * Answers the message, input and protection dialogs from what a test has scripted, recording each
 * request before it looks for an answer. The constructor puts the recorder in the presenter slot
 * and the destructor hands the slot back, so nested recorders must end in reverse order of their
 * creation. The queues are used up as dialogs come, while the functions and fixed values stay in
 * force.
 */
#include "tests/support/message_dialogs.h"

#include <algorithm>
#include <utility>

namespace qv::test {

namespace ui = platform::ui;
using core::String;

MessageDialogRecorder::MessageDialogRecorder() : previous_(ui::SetMessageDialogPresenter(this)) {}

MessageDialogRecorder::~MessageDialogRecorder() {
  ui::SetMessageDialogPresenter(previous_);
}

int MessageDialogRecorder::Present(const ui::MessageDialogRequest& request) {
  Requests.push_back(request);
  if (Answer) return Answer(request);
  const std::vector<ui::MessageDialogButton>& buttons = request.buttons;
  if (!buttons.empty() && !Choices.empty()) {
    // Clamped to the last button: 7 with three buttons gives min(7, 2) = 2. The check for buttons
    // above keeps size() - 1 from wrapping around.
    const size_t index = std::min(Choices.front(), buttons.size() - 1);
    Choices.pop_front();
    return buttons[index].modalResult;
  }
  if (Result) return *Result;
  if (buttons.empty()) return 0;
  for (const ui::MessageDialogButton& b : buttons)
    if (Preferred && b.modalResult == Preferred) return Preferred;
  return buttons.front().modalResult;
}

bool MessageDialogRecorder::PresentInput(const ui::InputDialogRequest& request, String& text) {
  Inputs.push_back(request);
  if (InputAnswer) return InputAnswer(request, text);
  // A queued nullopt replaces this default too, so it cancels the box even when InputDefault is
  // set.
  std::optional<String> answer = InputDefault;
  if (!InputTexts.empty()) {
    answer = std::move(InputTexts.front());
    InputTexts.pop_front();
  }
  if (!answer) return false;
  text = *answer;
  return true;
}

bool MessageDialogRecorder::PresentProtection(const ui::ProtectionDialogRequest& request,
                                              std::vector<bool>& checked, String& password) {
  Protections.push_back(request);
  return ProtectionAnswer && ProtectionAnswer(request, checked, password);
}

std::vector<String> MessageDialogRecorder::Messages() const {
  std::vector<String> out;
  out.reserve(Requests.size());
  for (const ui::MessageDialogRequest& r : Requests) out.push_back(r.message);
  return out;
}

std::vector<String> MessageDialogRecorder::Prompts() const {
  std::vector<String> out;
  out.reserve(Inputs.size());
  for (const ui::InputDialogRequest& r : Inputs) out.push_back(r.prompt);
  return out;
}

// The reference points into Requests, so a later dialog may invalidate it.
const ui::MessageDialogRequest& MessageDialogRecorder::Last() const {
  static const ui::MessageDialogRequest none;
  return Requests.empty() ? none : Requests.back();
}

}  // namespace qv::test
