// The host-window pattern for windows without an engine.
#include "shell/empty_host_form.h"

#include "platform/ui/widget.h"
#include "shell/base_connector.h"

namespace qv::shell {

// Gives a form and its designer the callbacks for loading and closing, although the window draws
// nothing. Each callback holds the designer by reference, so the designer must outlive the last
// call that the form or its form data makes to them.
void WireEmptyHostForm(platform::ui::Form& form, BaseFormDesigner& designer,
                       core::StringView caption) {
  form.SetCaption(caption);
  BaseSourceFormData& data = designer.FormData();
  data.FormDefaultCaption = core::String(caption);
  data.FormProcedureInit = [&designer] {
    if (!designer.FileName().empty()) {
      designer.DoFileAfterLoad(designer.FileName());
      return;
    }
    designer.SetModified(false);
    designer.UpdateFormTitle();
  };
  form.OnCloseQuery = [&designer] { return designer.CheckDocumentClosing(); };
  form.OnClose = [&designer](platform::ui::CloseAction& action) {
    designer.DoFormAfterClose();
    action = platform::ui::CloseAction::Free;
  };
}

}  // namespace qv::shell
