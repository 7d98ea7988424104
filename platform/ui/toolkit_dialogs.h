// The toolkit's message, input, protection, file, colour, font and print dialogs and the
// progress windows' faces, which the application object installs as the services' default
// presenters while it lives.
#pragma once

namespace qv::platform::ui {

// Installs (true) or removes (false) the toolkit's presenters.
void InstallToolkitDialogPresenters(bool install);
// The colour, font, print and printer set-up dialogs' part of it (common_dialogs.cpp).
void InstallToolkitCommonDialogs(bool install);
// The progress windows' faces (progress_window.cpp).
void InstallToolkitProgressWindows(bool install);

}  // namespace qv::platform::ui
