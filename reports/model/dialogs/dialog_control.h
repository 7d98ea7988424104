// Dialog controls: report objects that stand for one platform control of a dialog page,
// reached through its peer (reports/dialogs makes the widgets). The object keeps the
// template properties in report units and mirrors them onto the control, forwards the
// control's user events to the report's script, and draws the control in the designer by
// painting it into a bitmap. Controls without a dialog page live on one hidden
// process-wide form (reports/dialogs').
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/services/widget_types.h"
#include "reports/model/dialogs/dialog_peers.h"
#include "reports/model/tree/report_component.h"

namespace qv::report {

class CustomWebControlModel;

// The class of a web control model: makes a new model of it.
using WebControlModelClass = std::unique_ptr<CustomWebControlModel> (*)();

// Runs work on a dialog's platform controls: directly when `report` is known and does
// not ask for thread safety, otherwise on the user-interface thread (waiting for it).
void RunDialogWork(Report* report, const std::function<void()>& work);

// The control's rectangle in report units.
struct ControlUnitBounds {
  long double Left = 0, Top = 0, Width = 0, Height = 0;
};

// A report colour as the widgets take it (red in the high byte), and a report font as the
// widgets take it, at its screen size.
uint32_t DialogWidgetRgb(uint32_t color);
platform::ui::WidgetFont DialogWidgetFont(platform::fonts::Font& font);

class Report;
// Runs a key-down or key-up script handler with (Sender, Key, Shift) and takes back the key
// the handler left; nothing without a report or a handler.
void RunDialogKeyEvent(Report* report, platform::components::Object* sender, const String& handler,
                       uint16_t& key, uint8_t shift);
// Runs a key-press script handler with (Sender, Key) and takes back the character it left
// (empty text swallows the key).
void RunDialogKeyPress(Report* report, platform::components::Object* sender, const String& handler,
                       char16_t& key);

class DialogControl : public ReportComponent {
 public:
  explicit DialogControl(platform::components::Component* owner);
  ~DialogControl() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  // The class name without "Trp" and then "Control" (TrpButtonControl gives Button).
  String BaseName() const override;

  // The platform control's peer (owned); null until a descendant binds one.
  DialogControlPeer* Peer() const { return peer_.get(); }
  // Takes the peer and hooks its user events (on the user-interface thread), then gives
  // it its platform parent.
  void SetPeer(std::unique_ptr<DialogControlPeer> peer);
  // Gives a windowed control the focus.
  void SetFocus();

  // Run after the position or the parent changed.
  virtual void ControlMoved() {}
  // The origin of the control's own coordinates: (0, 0).
  virtual core::Point ControlOrigin() const { return {0, 0}; }
  // Pixels per inch of the form the control is shown on.
  int32_t CurrentPPI() const { return currentPPI_; }
  // Passes the value to every child dialog control, then keeps it.
  virtual void SetCurrentPPI(int32_t ppi);
  // The class of the web control model that represents the control; null here.
  virtual WebControlModelClass GetWebControlModelClass() const { return nullptr; }
  // Position and size (report units), font, colour, enabled state and visibility.
  virtual void LoadDataToControlModel(CustomWebControlModel& model);
  virtual void LoadDataFromControlModel(CustomWebControlModel& model) { (void)model; }

  // Bounds: stored as given, the control placed at round(CurrentPPI x value / 96).
  void SetLeft(long double value) override;
  void SetTop(long double value) override;
  void SetWidth(long double value) override;
  void SetHeight(long double value) override;
  // The control's bounds converted back to report units.
  ControlUnitBounds ControlBoundsInUnits() const;
  void SetVisible(bool value) override;
  void SetAnchors(Anchors value) override;
  void SetParentFont(bool value) override;
  // The caption follows a rename when the control shows its name as its caption and
  // still does.
  void SetName(const String& name) override;
  // The control's platform parent: the parent dialog control's control, the dialog
  // page's form, or else the hidden parent form.
  void SetParent(Component* parent) override;

  // These live only in the control.
  String Caption() const;
  void SetCaption(const String& caption);
  // A platform colour (red in the low byte).
  uint32_t Color() const;
  void SetColor(uint32_t color);
  bool Enabled() const;
  void SetEnabled(bool on);
  String Hint() const;
  void SetHint(const String& hint);
  bool ShowHint() const;
  void SetShowHint(bool on);
  // True for a control without a window of its own; written to windowed ones only.
  bool TabStop() const;
  void SetTabStop(bool on);

  bool IsAcceptControls() const override;
  bool IsAcceptAsChild(Component* parent) const override;
  bool IsOwnerDraw() const override;
  // Paints the control into a bitmap of the scaled size and draws that at the scaled
  // absolute position (the offsets are not applied).
  void Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
            long double offsetX, long double offsetY) override;

  // Script procedures of the control's events (empty: none).
  String OnClick, OnDblClick, OnEnter, OnExit;
  String OnKeyDown, OnKeyUp, OnKeyPress;
  String OnMouseDown, OnMouseUp, OnMouseMove;
  // The host's hook, run when the dialog page is activated.
  std::function<void(DialogControl& sender)> OnActivate;

  // The forwarders the control's events are hooked to; each does nothing outside a
  // report. A key handler may change the key (0: none).
  void ForwardClick();
  void ForwardDblClick();
  void ForwardEnter();
  void ForwardExit();
  void ForwardKeyDown(uint16_t& key, uint8_t shift);
  void ForwardKeyUp(uint16_t& key, uint8_t shift);
  void ForwardKeyPress(char16_t& key);
  void ForwardMouseDown(platform::ui::MouseButton button, uint8_t shift, int x, int y);
  void ForwardMouseUp(platform::ui::MouseButton button, uint8_t shift, int x, int y);
  void ForwardMouseMove(uint8_t shift, int x, int y);

 protected:
  void AfterFontChange() override;

 private:
  void ApplyControlParent();
  void ApplyControlBounds();
  void ForwardKeyEvent(const String& handler, uint16_t& key, uint8_t shift);
  void ForwardMouseButtonEvent(const String& handler, platform::ui::MouseButton button,
                               uint8_t shift, int x, int y);

  std::unique_ptr<DialogControlPeer> peer_;
  int32_t currentPPI_ = 96;
};

}  // namespace qv::report
