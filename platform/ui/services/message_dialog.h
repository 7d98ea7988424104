// The standard message dialog: a kind, a message and a set of push buttons whose
// captions can be replaced. Dialogs go through a replaceable presenter, so tests
// answer them without a human and without a display.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "core/strings.h"

namespace qv::platform::ui {

using core::String;
using core::StringView;

enum class MsgDlgType { Warning, Error, Information, Confirmation, Custom };

// In the standard order in which a dialog creates its buttons.
enum class MsgDlgBtn {
  Yes,
  No,
  OK,
  Cancel,
  Abort,
  Retry,
  Ignore,
  All,
  NoToAll,
  YesToAll,
  Help,
  Close
};

class MsgDlgButtons {
 public:
  MsgDlgButtons() = default;
  MsgDlgButtons(std::initializer_list<MsgDlgBtn> buttons) {
    for (MsgDlgBtn b : buttons) bits_ |= Bit(b);
  }
  bool Has(MsgDlgBtn b) const { return (bits_ & Bit(b)) != 0; }
  MsgDlgButtons& Add(MsgDlgBtn b) {
    bits_ |= Bit(b);
    return *this;
  }
  bool Empty() const { return bits_ == 0; }
  // The buttons present, in the standard order.
  std::vector<MsgDlgBtn> InStandardOrder() const;

 private:
  static uint32_t Bit(MsgDlgBtn b) { return 1u << static_cast<int>(b); }
  uint32_t bits_ = 0;
};

// The standard caption and modal result of each button.
String StandardButtonCaption(MsgDlgBtn button);
int ButtonModalResult(MsgDlgBtn button);

struct MessageDialogButton {
  MsgDlgBtn kind;
  String caption;
  int modalResult;
};

// What a presenter is asked to show.
struct MessageDialogRequest {
  String title;
  String message;
  MsgDlgType type = MsgDlgType::Information;
  std::vector<MessageDialogButton> buttons;  // in the order the dialog shows them
};

// What an input box asks: one line of text under a prompt (which may span lines).
struct InputDialogRequest {
  String title;
  String prompt;
  String defaultText;     // proposed in the edit box
  bool password = false;  // the text is a password: the box shows no characters
};

// What a protection box asks: which of the listed actions stay allowed (a check box each)
// and an optional password, typed twice.
struct ProtectionDialogRequest {
  String title;
  std::vector<String> choices;  // the check boxes' captions, in this order
  std::vector<bool> checked;    // their first states, one per choice
};

// Shows a dialog modally and answers its modal result (0 when closed without a button
// and no Cancel button exists).
class MessageDialogPresenter {
 public:
  virtual ~MessageDialogPresenter() = default;
  virtual int Present(const MessageDialogRequest& request) = 0;
  // Shows an input box; true with the entered text in `text` on OK, false when
  // cancelled. Presenters that do not answer input boxes cancel them.
  virtual bool PresentInput(const InputDialogRequest& /*request*/, String& /*text*/) {
    return false;
  }
  // Shows a protection box; true with the choices' states and the password (empty for
  // none) on OK, false when cancelled. Presenters that do not answer it cancel it.
  virtual bool PresentProtection(const ProtectionDialogRequest& /*request*/,
                                 std::vector<bool>& /*checked*/, String& /*password*/) {
    return false;
  }
};

// Installs a presenter (not owned); null restores the toolkit's dialog. Returns the
// previous one.
MessageDialogPresenter* SetMessageDialogPresenter(MessageDialogPresenter* presenter);
// The toolkit's dialog, installed by the application object (null when it ends); while
// none is installed every dialog answers ModalResult::None and every box is cancelled.
// Returns the previous one.
MessageDialogPresenter* SetToolkitMessageDialogPresenter(MessageDialogPresenter* presenter);

// Builds the dialog for `buttons` in the standard order, gives the first buttons the
// given captions one by one while captions remain (the rest keep their standard
// captions), uses the application title as the dialog's caption, shows it modally and
// returns the modal result.
int MessageDlg(StringView message, MsgDlgType type, MsgDlgButtons buttons,
               std::span<const String> captions = {});

// An information message with an OK button.
void ShowMessage(StringView message);

// A message box with a caption of its own instead of the application title; returns the
// modal result of the button chosen.
int MessageBox(StringView message, StringView caption, MsgDlgType type, MsgDlgButtons buttons);

// An input box with `caption` and `prompt`, proposing `text`; on OK `text` is the entered
// text and the result is true, on Cancel it is left unchanged.
bool InputQuery(StringView caption, StringView prompt, String& text);

// A password box: an input box whose text is not shown; true with the password on OK.
bool PasswordQuery(StringView caption, StringView prompt, String& password);

// A protection box: on OK `checked` holds a state per choice and `password` the password
// typed twice alike (empty: none) and the result is true; on Cancel both are left as they
// are.
bool ProtectionQuery(const ProtectionDialogRequest& request, std::vector<bool>& checked,
                     String& password);

}  // namespace qv::platform::ui
