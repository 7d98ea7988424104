// The dialog button over the platform's button.
#include "reports/dialogs/button_control.h"

#include "platform/components/field_setter.h"
#include "platform/components/type_info.h"
#include "platform/ui/controls.h"
#include "reports/dialogs/dialog_events.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/resources.h"
#include "reports/model/dialogs/web_control_models.h"
#include "reports/model/pages/page.h"

namespace qv::report {

using platform::components::PropertyTable;

namespace {

// Wraps a platform button as a dialog control. The constructor creates the button, attaches the
// click handler and passes it to the base; Cancel, Default and WordWrap then read and write the
// widget through Button(), so only the modal result is stored here. StaticClassInfo describes the
// properties and a factory, which a static initializer registers at program start.
std::unique_ptr<CustomWebControlModel> NewSubmitControlModel() {
  return std::make_unique<WebSubmitControlModel>();
}

// Templates name the class once the report objects are linked.
const bool buttonControlRegistered = [] {
  platform::components::RegisterClass(ButtonControl::StaticClassInfo());
  foundation::ReportMessages().Register({{u"obButton", u"Button control"}});
  return true;
}();

}  // namespace

ButtonControl::ButtonControl(platform::components::Component* owner) : WidgetDialogControl(owner) {
  auto button = std::make_unique<platform::ui::Button>();
  button->OnClick = [this] {
    // The result is read at click time, so later changes count. With 0, or on a page without a
    // form, the click sets nothing.
    if (modalResult_ == 0) return;
    if (auto* page = dynamic_cast<DialogPage*>(GetPage()); page && page->HasForm())
      page->SetModalResult(modalResult_);
  };
  // Ownership passes to the base here. Button() dereferences the control, so nothing may call it
  // earlier.
  SetControl(std::move(button));
  SetWidth(75);
  SetHeight(25);
}

const ClassInfo& ButtonControl::StaticClassInfo() {
  using B = ButtonControl;
  // Built on the first call, so the registration above works whatever the order of static
  // initialization. Each Default applies to the property just before it.
  static const ClassInfo info(
      u"TrpButtonControl", &DialogControl::StaticClassInfo(),
      [] {
        PropertyTable<B> t;
        t.Boolean(u"Cancel", &B::Cancel, &B::SetCancel)
            .Default(0)
            .String(u"Caption", &DialogControl::Caption, &DialogControl::SetCaption)
            .Boolean(u"Default", &B::Default, &B::SetDefault)
            .Default(0)
            .Integer(u"ModalResult", &B::ModalResult, &B::SetModalResult)
            .Default(0)
            .Boolean(u"WordWrap", &B::WordWrap, &B::SetWordWrap)
            .Default(0)
            .Boolean(u"TabStop", &DialogControl::TabStop, &DialogControl::SetTabStop)
            .Default(1);
        namespace de = dialog_events;
        de::Add(t, de::kClick | de::kEnter | de::kExit | de::kKeys | de::kMouse);
        return t.Take();
      }(),
      platform::components::ComponentFactory<ButtonControl>());
  (void)buttonControlRegistered;
  return info;
}

// The unchecked cast holds as long as the control is the one the constructor installed.
platform::ui::Button& ButtonControl::Button() const {
  return static_cast<platform::ui::Button&>(*Control());
}

bool ButtonControl::Cancel() const {
  return Button().Cancel();
}
void ButtonControl::SetCancel(bool on) {
  Button().SetCancel(on);
}
bool ButtonControl::Default() const {
  return Button().Default();
}
void ButtonControl::SetDefault(bool on) {
  Button().SetDefault(on);
}
bool ButtonControl::WordWrap() const {
  return Button().WordWrap();
}
void ButtonControl::SetWordWrap(bool on) {
  Button().SetWordWrap(on);
}

String ButtonControl::GetDescription() const {
  return foundation::ResourceString(u"obButton");
}

WebControlModelClass ButtonControl::GetWebControlModelClass() const {
  // Hands out the function that makes a model, not a model.
  return &NewSubmitControlModel;
}

void ButtonControl::LoadDataToControlModel(CustomWebControlModel& model) {
  DialogControl::LoadDataToControlModel(model);
  // A model of another type keeps just the base's state.
  if (auto* submit = dynamic_cast<WebSubmitControlModel*>(&model)) submit->Caption = Caption();
}

}  // namespace qv::report
