// Folders the system gives the program: the user's roaming data folder and the
// program's own folder.
#pragma once

#include "core/strings.h"

namespace qv::platform::ui {

// $XDG_CONFIG_HOME when it holds an absolute path, otherwise ~/.config; no trailing '/'.
core::String RoamingAppDataFolder();
// The folder of the running program file (from /proc/self/exe), with a trailing '/'.
core::String ProgramFolder();
// The full path of the running program file (from /proc/self/exe).
core::String ProgramFileName();
// The user's home folder ($HOME, else the password database); no trailing '/'.
core::String HomeFolder();
// The user's documents folder: XDG_DOCUMENTS_DIR of the user's "user-dirs.dirs" when that
// folder exists, otherwise the home folder; no trailing '/'.
core::String DocumentsFolder();

}  // namespace qv::platform::ui
