// The forms and controls bindings: the controls, forms and application object that
// scripts make and drive, as components over the platform's widgets, with their mouse,
// keyboard, focus, click and close events raised through the event adapters.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/components/component.h"
#include "platform/ui/input_events.h"
#include "reports/script/library/events.h"
#include "reports/script/library/forms_module.h"

namespace qv::platform::ui {
class Form;
}

namespace qv::script::library {

class CanvasObject;
class WinControlObject;

// TControl: a component that owns one platform widget. Bounds, visibility and events; the
// parent (a windowed control) is held by handle, so a parent that is gone reads as none.
class ControlObject : public platform::components::Component {
 public:
  ControlObject(platform::components::Component* owner, std::unique_ptr<platform::ui::Widget> w);
  ~ControlObject() override;
  core::String ClassName() const override { return u"TControl"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  platform::ui::Widget& GetWidget() const { return *widget_; }
  WinControlObject* Parent() const;
  // Places the widget into the parent's (null leaves it where it is).
  void SetParent(WinControlObject* parent);
  // OnCanResize may veto or change a new size; OnResize follows a change.
  void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);
  int32_t Left() const;
  int32_t Top() const;
  int32_t Width() const;
  int32_t Height() const;
  bool Visible() const;
  virtual void SetVisible(bool visible);
  bool Enabled() const;
  void SetEnabled(bool enabled);
  const core::String& Hint() const { return hint_; }
  void SetHint(const core::String& hint);
  // The platform's input events (public so hosts and tests can raise them).
  virtual void HandleInput(platform::ui::InputEvent& e);
  // What a click does: OnClick with this control as Sender.
  virtual void Click();

  NotifyMethod OnClick, OnDblClick, OnResize;
  MouseMethod OnMouseDown, OnMouseUp;
  MouseMoveMethod OnMouseMove;
  CanResizeMethod OnCanResize;

 private:
  std::unique_ptr<platform::ui::Widget> widget_;
  int32_t parent_ = 0;
  core::String hint_;
};

// TWinControl: adds focus and the keyboard.
class WinControlObject : public ControlObject {
 public:
  using ControlObject::ControlObject;
  core::String ClassName() const override { return u"TWinControl"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  void HandleInput(platform::ui::InputEvent& e) override;

  NotifyMethod OnEnter, OnExit;
  KeyMethod OnKeyDown, OnKeyUp;
  KeyPressMethod OnKeyPress;
};

// TForm: a top-level window of its own; its close query and close handler go to the
// script's OnCloseQuery and OnClose, its activation and painting to OnActivate, OnDeactivate
// and OnPaint, and its Canvas draws on the window.
class FormObject : public WinControlObject {
 public:
  explicit FormObject(platform::components::Component* owner);
  ~FormObject() override;
  core::String ClassName() const override { return u"TForm"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  platform::components::ContainerKind GetContainerKind() const override {
    return platform::components::ContainerKind::Form;
  }
  platform::ui::Form& GetForm() const { return *form_; }
  core::String Caption() const;
  void SetCaption(const core::String& caption);
  void SetVisible(bool visible) override;
  // Fails for a form already on screen.
  int32_t ShowModal();
  CanvasObject& Canvas() const { return *canvas_; }

  NotifyMethod OnActivate, OnCreate, OnDestroy, OnDeactivate, OnHide, OnPaint, OnShow;
  CloseMethod OnClose;
  CloseQueryMethod OnCloseQuery;

 private:
  platform::ui::Form* form_;
  std::unique_ptr<CanvasObject> canvas_;
  bool painting_ = false;
};

// The program-wide TApplication object (never freed by scripts).
class ApplicationObject : public platform::components::Component {
 public:
  core::String ClassName() const override { return u"TApplication"; }
};
ApplicationObject& ScriptApplication();

// The forms classes with their widgets and the Application object, for the script
// library's forms module.
void AddFormsClasses(Script& script);
// Gives the forms module these classes (RegisterReportDialogs calls it).
void InstallFormsClasses();

}  // namespace qv::script::library
