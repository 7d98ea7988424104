// What the document host windows share: the messages of opening, saving and refreshing a
// file, and the table that gives each of a window's actions its caption, command and
// handler.
#pragma once

#include <functional>
#include <span>

#include "platform/ui/action.h"

namespace qv::shell {

inline constexpr char16_t kHostExtensionNotSupported[] =
    u"File can not be opened. File extension is not supported.";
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

}  // namespace qv::shell
