// The Hyperlink window over its logic: the text to display, the address, a bookmark of the
// document, the tooltip and the target frame, and OK and Cancel.
#pragma once

#include "apps/docs/dialogs/dialog_form.h"
#include "apps/docs/dialogs/hyperlink_dialog.h"
#include "platform/ui/dialog_controls.h"

namespace qv::apps::docs {

class HyperlinkDialogForm : public DialogForm {
 public:
  // OK fills `info`, `source` and `text` when the dialog's checks pass.
  HyperlinkDialogForm(HyperlinkDialog& dialog, core::StringView title, wp::HyperlinkInfo& info,
                      wp::TextToDisplaySource& source, core::String& text);

  platform::ui::Edit& DisplayTextEdit() const { return *display_; }
  platform::ui::Edit& AddressEdit() const { return *address_; }
  platform::ui::ComboEdit& BookmarkBox() const { return *bookmark_; }
  platform::ui::Edit& ToolTipEdit() const { return *toolTip_; }
  platform::ui::ComboEdit& TargetBox() const { return *target_; }

 private:
  platform::ui::Edit* display_;
  platform::ui::Edit* address_;
  platform::ui::ComboEdit* bookmark_;
  platform::ui::Edit* toolTip_;
  platform::ui::ComboEdit* target_;
};

}  // namespace qv::apps::docs
