// The push button of dialog pages.
#pragma once

#include "reports/dialogs/dialog_widgets.h"

namespace qv::platform::ui {
class Button;
}

namespace qv::report {

// A platform button; a click on a modal dialog page closes it with the button's modal
// result (when not None). Its web control model is the submit model.
class ButtonControl : public WidgetDialogControl {
 public:
  explicit ButtonControl(platform::components::Component* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  platform::ui::Button& Button() const;
  int32_t ModalResult() const { return modalResult_; }
  void SetModalResult(int32_t result) { modalResult_ = result; }
  // Escape presses the cancel button, Enter the default button.
  bool Cancel() const;
  void SetCancel(bool on);
  bool Default() const;
  void SetDefault(bool on);
  bool WordWrap() const;
  void SetWordWrap(bool on);
  String GetDescription() const override;

  WebControlModelClass GetWebControlModelClass() const override;
  // The base's state and the caption.
  void LoadDataToControlModel(CustomWebControlModel& model) override;

 private:
  int32_t modalResult_ = 0;
};

}  // namespace qv::report
