// The toolkit's side of a dialog page and its controls, as the report model sees it: a
// page describes its form and each control its widget through these, and the widgets
// themselves are reports/dialogs' (registered by the hosts). Without a registered maker a
// page has no form: it shows nothing and answers no modal result.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/strings.h"
#include "platform/ui/services/widget_types.h"

namespace qv::report {

using core::String;
class DialogControl;

// The widget of one dialog control. Its user events reach the control's forwarders once
// hooked.
class DialogControlPeer {
 public:
  virtual ~DialogControlPeer() = default;
  // A control with a window of its own takes the focus and key events.
  virtual bool IsWindowed() const = 0;
  virtual bool AcceptsControls() const = 0;
  // Sends the widget's user events to `control`'s forwarders; null stops them.
  virtual void HookEvents(DialogControl* control) = 0;
  // Puts the widget on the control's parent: the parent control's widget, the dialog
  // page's form, or else the hidden form that holds the controls of no page.
  virtual void PlaceIn(DialogControl& control) = 0;
  // Creates the window of a windowed control that has a parent.
  virtual void EnsureWindow() = 0;
  // Takes the widget off the hidden form before it goes.
  virtual void Detach() = 0;
  virtual void SetBounds(const platform::ui::Rect& bounds) = 0;
  virtual platform::ui::Rect Bounds() const = 0;
  virtual void SetVisible(bool on) = 0;
  virtual void SetAnchors(uint8_t sides) = 0;  // platform::ui::AnchorSide bits
  virtual void SetParentFont(bool on) = 0;
  virtual void SetFont(const platform::ui::WidgetFont& font) = 0;
  // True for controls whose caption starts as their name.
  virtual bool SetsCaptionFromName() const = 0;
  virtual String CaptionText() const = 0;
  virtual void SetCaptionText(const String& caption) = 0;
  virtual uint32_t BackColor() const = 0;  // 0xRRGGBB
  virtual void SetBackColor(uint32_t rgb) = 0;
  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool on) = 0;
  virtual String Hint() const = 0;
  virtual void SetHint(const String& hint) = 0;
  virtual bool ShowHint() const = 0;
  virtual void SetShowHint(bool on) = 0;
  virtual bool TabStop() const = 0;
  virtual void SetTabStop(bool on) = 0;
  virtual void SetFocus() = 0;
  // The widget painted at its own size.
  virtual platform::ui::Snapshot Grab() = 0;
};

// What a dialog page's form tells the page.
struct DialogFormEvents {
  std::function<void()> Activate, Deactivate, Show, Hide, Resize, Click, MouseMove;
  std::function<bool()> CloseQuery;  // true: the form may close
  std::function<void(uint16_t&key, uint8_t shift)> KeyDown, KeyUp;
  std::function<void(char16_t& key)> KeyPress;
};

// The form of one dialog page (key preview and hints on), in device pixels.
class DialogFormPeer {
 public:
  virtual ~DialogFormPeer() = default;
  // Replaces the handlers of the form's events (empty ones: none).
  virtual void SetEvents(DialogFormEvents events) = 0;
  virtual String Caption() const = 0;
  virtual void SetCaption(const String& caption) = 0;
  virtual void SetBackColor(uint32_t rgb) = 0;  // 0xRRGGBB
  virtual void SetFont(const platform::ui::WidgetFont& font) = 0;
  virtual void MoveTo(int left, int top) = 0;
  virtual void SetFrameSize(int width, int height) = 0;
  virtual void SetClientSize(int width, int height) = 0;
  virtual platform::ui::Rect FrameBounds() const = 0;
  virtual int ClientWidth() const = 0;
  virtual int ClientHeight() const = 0;
  virtual int ModalResult() const = 0;
  virtual void SetModalResult(int result) = 0;
  virtual bool Visible() const = 0;
  virtual void Hide() = 0;
  virtual void CenterOnScreen() = 0;
  virtual void SetState(platform::ui::WindowState state) = 0;
  virtual void SetBorderStyle(platform::ui::FormBorderStyle style) = 0;
  virtual void SetStayOnTop(bool on) = 0;
  // Shows the form modally; the modal result.
  virtual int ShowModal() = 0;
  virtual void FocusActiveControl() = 0;
};

// Makes a dialog page's form (on the user-interface thread); the hosts register
// reports/dialogs' maker. Null: pages have no form.
using DialogFormPeerMaker = std::function<std::unique_ptr<DialogFormPeer>()>;
void SetDialogFormPeerMaker(DialogFormPeerMaker maker);
const DialogFormPeerMaker& GetDialogFormPeerMaker();

}  // namespace qv::report
