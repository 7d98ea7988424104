// The pictures and keys of the hosts' commands: one table from a command's name to the
// freedesktop icon name that shows it and the accelerator that runs it.
#pragma once

#include <vector>

#include "core/strings.h"

namespace qv::platform::ui {

// The icon name of a command ("Save" → "document-save"); empty for a command without one.
core::String CommandIconName(core::StringView command);
// The accelerator of a command as the user reads it ("Save" → "Ctrl+S"); empty for none.
core::String CommandShortcut(core::StringView command);
// Whether the installed icon themes hold a picture by this name.
bool ThemeIconExists(core::StringView iconName);
// The picture files an icon name is drawn from, found as for the installed themes in the
// themes below these icon folders ("/usr/share/icons"), in the folders' order.
// `foldersRead`, when given, counts the picture folders whose entries the lookup read.
std::vector<core::String> ThemeIconFilesIn(const std::vector<core::String>& iconFolders,
                                           core::StringView iconName, int* foldersRead = nullptr);

}  // namespace qv::platform::ui
