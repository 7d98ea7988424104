// The dialogs bindings: the common dialogs as components over the platform's dialogs, and
// MessageDlg, InputBox and InputQuery.
#pragma once

namespace qv::script::library {

// Adds the dialogs module to the module list.
void RegisterDialogsClasses();

}  // namespace qv::script::library
