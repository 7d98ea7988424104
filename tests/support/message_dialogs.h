// The user at the message, input and protection dialogs, for tests: installed for the
// lifetime of the object, it keeps every request and answers from what the test scripted.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "core/strings.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/services/modal_result.h"

namespace qv::test {

// Installs itself as the message dialog presenter and restores the previous one at its end.
class MessageDialogRecorder : public platform::ui::MessageDialogPresenter {
 public:
  MessageDialogRecorder();
  ~MessageDialogRecorder() override;
  MessageDialogRecorder(const MessageDialogRecorder&) = delete;
  MessageDialogRecorder& operator=(const MessageDialogRecorder&) = delete;

  int Present(const platform::ui::MessageDialogRequest& request) override;
  bool PresentInput(const platform::ui::InputDialogRequest& request, core::String& text) override;
  bool PresentProtection(const platform::ui::ProtectionDialogRequest& request,
                         std::vector<bool>& checked, core::String& password) override;

  // A message dialog is answered, the first that applies:
  // - by Answer, when set;
  // - with the button at the next index of Choices (past the last: the last button), when
  //   the dialog has buttons;
  // - with Result, when set, whatever the buttons are;
  // - closed (0) when it has no buttons;
  // - with the button whose modal result is Preferred when it has one, else the first.
  std::function<int(const platform::ui::MessageDialogRequest&)> Answer;
  std::deque<size_t> Choices;
  std::optional<int> Result;
  int Preferred = 0;

  // An input box is answered, the first that applies: by InputAnswer, when set; with the
  // next of InputTexts (nullopt: cancelled); with InputDefault, when set; else cancelled.
  std::function<bool(const platform::ui::InputDialogRequest&, core::String&)> InputAnswer;
  std::deque<std::optional<core::String>> InputTexts;
  std::optional<core::String> InputDefault;

  // A protection box is answered by ProtectionAnswer, else cancelled.
  std::function<bool(const platform::ui::ProtectionDialogRequest&, std::vector<bool>&,
                     core::String&)>
      ProtectionAnswer;

  // What was asked, in order.
  std::vector<platform::ui::MessageDialogRequest> Requests;
  std::vector<platform::ui::InputDialogRequest> Inputs;
  std::vector<platform::ui::ProtectionDialogRequest> Protections;

  // The messages of Requests.
  std::vector<core::String> Messages() const;
  // The prompts of Inputs.
  std::vector<core::String> Prompts() const;
  // The last message dialog asked (an empty request before the first).
  const platform::ui::MessageDialogRequest& Last() const;

 private:
  platform::ui::MessageDialogPresenter* previous_;
};

}  // namespace qv::test
