// Writing the suite's settings files (the applications' settings, the report exports' stores).
#pragma once

#include "core/strings.h"

namespace qv::core {
class IniFile;
}

namespace qv::platform::ui {

// Writes a settings file whole and atomically, first creating the folders it lies in. A
// write that fails keeps the previous file, is shown to the user as a warning naming the
// file and the reason, and answers false: a setting that cannot be kept never ends the
// program nor costs the work open in its windows.
bool SaveSettingsFile(const core::IniFile& ini);

}  // namespace qv::platform::ui
