// Handing a file or an address to the user's default program (the desktop's "open").
#pragma once

#include <functional>

#include "core/strings.h"

namespace qv::platform::ui {

// Opens `target` with the desktop's default program (xdg-open, given the target as its
// single argument, so no text of it is ever read by a shell); false when the opener
// cannot be started. Does not wait for the program.
bool ShellOpen(const core::String& target);

// True when the path names something the desktop would run rather than show: a desktop
// entry (".desktop") or an executable regular file. A link is judged by what it points to.
bool IsProgramOrDesktopEntry(const core::String& path);

// For tests: while set, ShellOpen calls this instead of starting a program. Returns the
// previous one.
using ShellOpener = std::function<bool(const core::String& target)>;
ShellOpener SetShellOpener(ShellOpener opener);

}  // namespace qv::platform::ui
