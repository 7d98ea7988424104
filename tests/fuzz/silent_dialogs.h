// Message dialogs answered without a window, for targets whose readers report through
// message boxes: every dialog is closed without a button.
#pragma once

#include "platform/ui/services/message_dialog.h"

namespace qv::fuzz {

class ClosingDialogPresenter : public platform::ui::MessageDialogPresenter {
 public:
  int Present(const platform::ui::MessageDialogRequest&) override { return 0; }
};

// Installs the presenter once for the whole run.
inline void CloseEveryDialog() {
  static ClosingDialogPresenter presenter;
  platform::ui::SetMessageDialogPresenter(&presenter);
}

}  // namespace qv::fuzz
