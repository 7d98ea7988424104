// The toolkit's message, input, protection and file dialogs, which the application object
// installs as the services' default presenters while it lives.
#pragma once

namespace qv::platform::ui {

// Installs (true) or removes (false) the toolkit's presenters.
void InstallToolkitDialogPresenters(bool install);

}  // namespace qv::platform::ui
