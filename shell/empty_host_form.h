// The host-window pattern for an application whose window has no engine yet: the window
// shows nothing, but its designer keeps the framework's bookkeeping, so routing, tabs,
// Launch and closing work as for a finished host.
#pragma once

#include "core/strings.h"

namespace qv::platform::ui {
class Form;
}

namespace qv::shell {

class BaseFormDesigner;

// Called from the window's creation handler after it made its designer: takes
// `caption` as the window's and the designer's default caption and registers the Init
// callback (a file given to the window is recorded as loaded, so its tab and the
// recent list name it; no file is a new document). The close query answers with the
// designer's CheckDocumentClosing; the close handler fires DoFormAfterClose and lets
// the window free itself.
void WireEmptyHostForm(platform::ui::Form& form, BaseFormDesigner& designer,
                       core::StringView caption);

}  // namespace qv::shell
