// The standard message dialog and its replaceable presenter; the toolkit's dialog is
// platform/ui's (toolkit_dialogs.cpp).
#include "platform/ui/services/message_dialog.h"

#include "platform/ui/services/application_services.h"
#include "platform/ui/services/modal_result.h"

namespace qv::platform::ui {

namespace {
constexpr MsgDlgBtn kStandardOrder[] = {MsgDlgBtn::Yes,      MsgDlgBtn::No,    MsgDlgBtn::OK,
                                        MsgDlgBtn::Cancel,   MsgDlgBtn::Abort, MsgDlgBtn::Retry,
                                        MsgDlgBtn::Ignore,   MsgDlgBtn::All,   MsgDlgBtn::NoToAll,
                                        MsgDlgBtn::YesToAll, MsgDlgBtn::Help,  MsgDlgBtn::Close};

struct ButtonInfo {
  const char16_t* caption;
  int result;
};

ButtonInfo Info(MsgDlgBtn b) {
  switch (b) {
    case MsgDlgBtn::Yes:
      return {u"Yes", ModalResult::Yes};
    case MsgDlgBtn::No:
      return {u"No", ModalResult::No};
    case MsgDlgBtn::OK:
      return {u"OK", ModalResult::OK};
    case MsgDlgBtn::Cancel:
      return {u"Cancel", ModalResult::Cancel};
    case MsgDlgBtn::Abort:
      return {u"Abort", ModalResult::Abort};
    case MsgDlgBtn::Retry:
      return {u"Retry", ModalResult::Retry};
    case MsgDlgBtn::Ignore:
      return {u"Ignore", ModalResult::Ignore};
    case MsgDlgBtn::All:
      return {u"All", ModalResult::All};
    case MsgDlgBtn::NoToAll:
      return {u"No to All", ModalResult::NoToAll};
    case MsgDlgBtn::YesToAll:
      return {u"Yes to All", ModalResult::YesToAll};
    case MsgDlgBtn::Help:
      return {u"Help", ModalResult::Help};
    case MsgDlgBtn::Close:
      return {u"Close", ModalResult::Close};
  }
  return {u"", ModalResult::None};
}

// Answers every dialog with no button and cancels every box (no application object).
class NoToolkitPresenter : public MessageDialogPresenter {
 public:
  int Present(const MessageDialogRequest&) override { return ModalResult::None; }
};

NoToolkitPresenter gNoToolkitPresenter;
MessageDialogPresenter* gToolkitPresenter = nullptr;
MessageDialogPresenter* gMessagePresenter = nullptr;

MessageDialogPresenter& ActiveMessagePresenter() {
  if (gMessagePresenter) return *gMessagePresenter;
  return gToolkitPresenter ? *gToolkitPresenter : gNoToolkitPresenter;
}
}  // namespace

std::vector<MsgDlgBtn> MsgDlgButtons::InStandardOrder() const {
  std::vector<MsgDlgBtn> out;
  for (MsgDlgBtn b : kStandardOrder)
    if (Has(b)) out.push_back(b);
  return out;
}

String StandardButtonCaption(MsgDlgBtn button) {
  return Info(button).caption;
}
int ButtonModalResult(MsgDlgBtn button) {
  return Info(button).result;
}

MessageDialogPresenter* SetToolkitMessageDialogPresenter(MessageDialogPresenter* presenter) {
  MessageDialogPresenter* old = gToolkitPresenter;
  gToolkitPresenter = presenter;
  return old;
}

MessageDialogPresenter* SetMessageDialogPresenter(MessageDialogPresenter* presenter) {
  MessageDialogPresenter* old = gMessagePresenter;
  gMessagePresenter = presenter;
  return old;
}

int MessageDlg(StringView message, MsgDlgType type, MsgDlgButtons buttons,
               std::span<const String> captions) {
  MessageDialogRequest request;
  request.title = ApplicationTitle();
  request.message = String(message);
  request.type = type;
  size_t next = 0;
  for (MsgDlgBtn b : buttons.InStandardOrder()) {
    String caption = next < captions.size() ? captions[next++] : StandardButtonCaption(b);
    request.buttons.push_back({b, std::move(caption), ButtonModalResult(b)});
  }
  return ActiveMessagePresenter().Present(request);
}

void ShowMessage(StringView message) {
  MessageDlg(message, MsgDlgType::Information, {MsgDlgBtn::OK});
}

int MessageBox(StringView message, StringView caption, MsgDlgType type, MsgDlgButtons buttons) {
  MessageDialogRequest request;
  request.title = String(caption);
  request.message = String(message);
  request.type = type;
  for (MsgDlgBtn b : buttons.InStandardOrder())
    request.buttons.push_back({b, StandardButtonCaption(b), ButtonModalResult(b)});
  return ActiveMessagePresenter().Present(request);
}

bool InputQuery(StringView caption, StringView prompt, String& text) {
  InputDialogRequest request{String(caption), String(prompt), text};
  return ActiveMessagePresenter().PresentInput(request, text);
}

bool PasswordQuery(StringView caption, StringView prompt, String& password) {
  InputDialogRequest request{String(caption), String(prompt), String(), true};
  String entered;
  if (!ActiveMessagePresenter().PresentInput(request, entered)) return false;
  password = std::move(entered);
  return true;
}

bool ProtectionQuery(const ProtectionDialogRequest& request, std::vector<bool>& checked,
                     String& password) {
  std::vector<bool> states;
  String entered;
  if (!ActiveMessagePresenter().PresentProtection(request, states, entered)) return false;
  states.resize(request.choices.size(), false);
  checked = std::move(states);
  password = std::move(entered);
  return true;
}

}  // namespace qv::platform::ui
