// What the document host windows share: the messages of opening, saving and refreshing a
// file, and the table that gives each of a window's actions its caption, command and
// handler.
#pragma once

#include <exception>
#include <functional>
#include <span>

#include "core/exception.h"
#include "core/file_utils.h"
#include "platform/ui/action.h"
#include "platform/ui/services/file_dialog.h"
#include "platform/ui/services/message_dialog.h"

namespace qv::shell {

inline constexpr char16_t kHostExtensionNotSupported[] =
    u"File can not be opened. File extension is not supported.";
inline constexpr char16_t kHostErrorOpening[] = u"Error opening file. File is not open.";
inline constexpr char16_t kHostErrorSaving[] = u"Error saving file. File is not saved.";
inline constexpr char16_t kHostRefreshQuestion[] =
    u"All changes will be discarded. Do you want to refresh or reload the file?";

// One action of a host window: its caption, its command name and what it runs (empty for
// an action that does nothing yet).
struct HostActionEntry {
  platform::ui::Action& action;
  const char16_t* caption;
  const char16_t* command;
  std::function<void()> run;
};

inline void WireHostActions(std::span<const HostActionEntry> entries) {
  for (const HostActionEntry& e : entries) {
    e.action.SetCaption(e.caption);
    e.action.SetCommand(e.command);
    e.action.OnExecute = e.run;
  }
}

// The text of an error for the user: our own exceptions' message, else the library's.
inline core::String HostErrorText(const std::exception& e) {
  const auto* own = dynamic_cast<const core::Exception*>(&e);
  return own ? own->Message() : core::U16(e.what());
}

// The one message of a file that did not open: the host's line, then the file by name and
// why in the user's words (`reason` may name the file itself at its start).
inline core::String HostOpenFailureText(core::StringView headline, const core::String& fileName,
                                        const core::String& reason) {
  const core::String name = u"\"" + core::ExtractFileName(fileName) + u"\"";
  core::String text(headline);
  if (!text.empty()) text += u"\n\n";
  if (reason.rfind(name, 0) == 0) return text + reason;
  text += name + u" cannot be opened.";
  if (!reason.empty()) text += u"\n" + reason;
  return text;
}

// Writes the document to `name` by `write`; a failed write says that the file is not saved
// and why, and gives false.
inline bool HostSaveFile(const core::String& name,
                         const std::function<void(const core::String&)>& write) {
  try {
    write(name);
  } catch (const std::exception& e) {
    platform::ui::ShowMessage(kHostErrorSaving);
    platform::ui::ShowMessage(HostErrorText(e));
    return false;
  }
  return true;
}

// Writes a copy of the document under the name the user picks in `dialog` (the document
// keeps its own name); a failed write says why.
inline void HostExportCopy(const platform::ui::SaveDialogRequest& dialog,
                           const std::function<void(const core::String&)>& write) {
  core::String name;
  if (!platform::ui::ExecuteSaveDialog(dialog, name)) return;
  try {
    write(name);
  } catch (const std::exception& e) {
    platform::ui::ShowMessage(HostErrorText(e));
  }
}

// Asks whether to discard the changes and load the file again: true when the user says yes.
inline bool HostConfirmRefresh() {
  namespace ui = platform::ui;
  const int answer = ui::MessageDlg(kHostRefreshQuestion, ui::MsgDlgType::Confirmation,
                                    {ui::MsgDlgBtn::Yes, ui::MsgDlgBtn::No, ui::MsgDlgBtn::Cancel});
  return answer == ui::ButtonModalResult(ui::MsgDlgBtn::Yes);
}

}  // namespace qv::shell
