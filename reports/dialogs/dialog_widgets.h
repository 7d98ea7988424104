// The widgets of dialog pages and their controls: the peers the report model reaches them
// through, the hidden form that holds the controls of no dialog page, the base of the
// controls that own a platform widget, and the registration the hosts call.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/widget.h"
#include "reports/model/dialogs/dialog_control.h"

namespace qv::report {

class DialogPage;

// A dialog control's widget (owned) as its peer.
class WidgetControlPeer : public DialogControlPeer {
 public:
  explicit WidgetControlPeer(std::unique_ptr<platform::ui::Widget> widget);
  ~WidgetControlPeer() override;
  platform::ui::Widget& Widget() const { return *widget_; }

  bool IsWindowed() const override { return widget_->IsWindowed(); }
  bool AcceptsControls() const override { return widget_->AcceptsControls(); }
  void HookEvents(DialogControl* control) override;
  void PlaceIn(DialogControl& control) override;
  void EnsureWindow() override;
  void Detach() override;
  void SetBounds(const platform::ui::Rect& bounds) override { widget_->SetBounds(bounds); }
  platform::ui::Rect Bounds() const override { return widget_->Bounds(); }
  void SetVisible(bool on) override { widget_->SetVisible(on); }
  void SetAnchors(uint8_t sides) override { widget_->SetAnchors(sides); }
  void SetParentFont(bool on) override { widget_->SetParentFont(on); }
  void SetFont(const platform::ui::WidgetFont& font) override { widget_->SetFont(font); }
  bool SetsCaptionFromName() const override { return widget_->SetsCaptionFromName(); }
  String CaptionText() const override { return widget_->CaptionText(); }
  void SetCaptionText(const String& caption) override { widget_->SetCaptionText(caption); }
  uint32_t BackColor() const override { return widget_->BackColor(); }
  void SetBackColor(uint32_t rgb) override { widget_->SetBackColor(rgb); }
  bool Enabled() const override { return widget_->Enabled(); }
  void SetEnabled(bool on) override { widget_->SetEnabled(on); }
  String Hint() const override { return widget_->Hint(); }
  void SetHint(const String& hint) override { widget_->SetHint(hint); }
  bool ShowHint() const override { return widget_->ShowHint(); }
  void SetShowHint(bool on) override { widget_->SetShowHint(on); }
  bool TabStop() const override { return widget_->TabStop(); }
  void SetTabStop(bool on) override { widget_->SetTabStop(on); }
  void SetFocus() override { widget_->SetFocus(); }
  platform::ui::Snapshot Grab() override { return widget_->Grab(); }

 private:
  std::unique_ptr<platform::ui::Widget> widget_;
};

// The base of the dialog controls that own a platform widget.
class WidgetDialogControl : public DialogControl {
 public:
  using DialogControl::DialogControl;
  // The wrapped platform control; null until the control binds one.
  platform::ui::Widget* Control() const;
  // Takes the control and hooks its user events (on the user-interface thread), then
  // gives it its platform parent.
  void SetControl(std::unique_ptr<platform::ui::Widget> control);
};

// A dialog control's widget; null without one.
platform::ui::Widget* WidgetOf(const DialogControl& control);
// A dialog page's form, made on first use; null before RegisterReportDialogs.
platform::ui::Form* FormOf(const DialogPage& page);

// The hidden process-wide form that holds the controls of no dialog page. Made on first
// use; its window is created at once. Its window and the windows of its controls are
// created and destroyed on the user-interface thread. When it ends (with the program's
// application object, or through Destroy) every control still on it loses its parent.
class ParentForm : public platform::ui::Form {
 public:
  static ParentForm& Instance();
  // The form when it exists.
  static ParentForm* Existing();
  static void Destroy();

  // Puts the control on the form (and keeps track of it), or takes it off.
  void Adopt(platform::ui::Widget& control);
  void Release(platform::ui::Widget& control);
  bool Holds(const platform::ui::Widget& control) const;
  int ControlCount() const { return static_cast<int>(controls_.size()); }
  // Create and destroy a control's window on the user-interface thread.
  void CreateControlWindow(platform::ui::Widget& control);
  void DestroyControlWindow(platform::ui::Widget& control);

 private:
  ParentForm();
  ~ParentForm() override;
  std::vector<platform::ui::Widget*> controls_;
};

// Lets dialog pages make their forms, and registers the dialog controls (for templates,
// the designer's palette and scripts), the script's forms and dialogs, and the combo box's
// drop-down in the preview. The hosts call it; calling it again does nothing more.
void RegisterReportDialogs();

}  // namespace qv::report
