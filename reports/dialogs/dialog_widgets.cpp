// The widgets of dialog pages and their controls.
#include "reports/dialogs/dialog_widgets.h"

#include <algorithm>

#include "platform/threading/ui_thread.h"
#include "platform/ui/input_events.h"
#include "platform/ui/services/application_services.h"
#include "reports/dialogs/combo_box_drop_down.h"
#include "reports/dialogs/db_lookup_combo_box.h"
#include "reports/dialogs/dialog_classes.h"
#include "reports/dialogs/dialog_controls.h"
#include "reports/dialogs/forms_classes.h"
#include "reports/model/pages/page.h"

namespace qv::report {

namespace ui = platform::ui;

namespace {

// The one slot for the hidden parent form, handed out by reference so that Instance and Destroy
// can write it. It is null until the first Instance call and again after Destroy.
ParentForm*& ParentFormInstance() {
  static ParentForm* instance = nullptr;
  return instance;
}

// A dialog page's form.
class WidgetFormPeer : public DialogFormPeer {
 public:
  WidgetFormPeer() {
    form_.SetKeyPreview(true);
    form_.SetShowHint(true);
  }
  // An empty event set removes the input handler, whose lambda holds this object. That must happen
  // here in the body, because events_ is destroyed before form_ and the handler reads it.
  ~WidgetFormPeer() override { SetEvents({}); }
  ui::Form& Form() { return form_; }

  void SetEvents(DialogFormEvents events) override {
    // Stored first because the input handler below reads the callbacks from events_ at the time of
    // each event, while the form's own events get copies.
    events_ = std::move(events);
    // Form events count too: a set with only Show still installs the input handler, which then
    // finds no callback for its event and does nothing. That is why each case below tests its
    // callback before calling it.
    const bool any = events_.Activate || events_.CloseQuery || events_.Deactivate || events_.Hide ||
                     events_.Show || events_.Resize || events_.Click || events_.KeyDown ||
                     events_.KeyUp || events_.KeyPress || events_.MouseMove;
    form_.OnActivate = events_.Activate;
    form_.OnCloseQuery = events_.CloseQuery;
    form_.OnDeactivate = events_.Deactivate;
    form_.OnHide = events_.Hide;
    form_.OnShow = events_.Show;
    form_.OnResize = events_.Resize;
    if (!any) {
      ui::SetInputHandler(form_, nullptr);
      return;
    }
    ui::SetInputHandler(form_, [this](ui::InputEvent& e) {
      using K = ui::InputEvent::Kind;
      const auto shift = static_cast<uint8_t>(e.Shift);
      switch (e.Type) {
        case K::Click:
          if (events_.Click) events_.Click();
          break;
        case K::KeyDown:
          if (events_.KeyDown) events_.KeyDown(e.Key, shift);
          break;
        case K::KeyUp:
          if (events_.KeyUp) events_.KeyUp(e.Key, shift);
          break;
        case K::KeyPress:
          if (events_.KeyPress) events_.KeyPress(e.Char);
          break;
        case K::MouseMove:
          if (events_.MouseMove) events_.MouseMove();
          break;
        default:
          break;
      }
    });
  }
  String Caption() const override { return form_.Caption(); }
  void SetCaption(const String& caption) override { form_.SetCaption(caption); }
  void SetBackColor(uint32_t rgb) override { form_.SetBackColor(rgb); }
  void SetFont(const ui::WidgetFont& font) override { form_.SetFont(font); }
  void MoveTo(int left, int top) override { form_.MoveTo(left, top); }
  void SetFrameSize(int width, int height) override { form_.SetFrameSize(width, height); }
  void SetClientSize(int width, int height) override { form_.SetClientSize(width, height); }
  ui::Rect FrameBounds() const override { return form_.FrameBounds(); }
  int ClientWidth() const override { return form_.ClientWidth(); }
  int ClientHeight() const override { return form_.ClientHeight(); }
  int ModalResult() const override { return form_.GetModalResult(); }
  void SetModalResult(int result) override { form_.SetModalResult(result); }
  bool Visible() const override { return form_.Visible(); }
  void Hide() override { form_.Hide(); }
  void CenterOnScreen() override { form_.CenterOnScreen(); }
  void SetState(ui::WindowState state) override { form_.SetState(state); }
  void SetBorderStyle(ui::FormBorderStyle style) override { form_.SetBorderStyle(style); }
  void SetStayOnTop(bool on) override { form_.SetStayOnTop(on); }
  int ShowModal() override { return form_.ShowModal(); }
  void FocusActiveControl() override { form_.FocusActiveControl(); }

 private:
  ui::Form form_;
  DialogFormEvents events_;
};

}  // namespace

// ---- the control's widget --------------------------------------------------------

WidgetControlPeer::WidgetControlPeer(std::unique_ptr<ui::Widget> widget)
    : widget_(std::move(widget)) {}

WidgetControlPeer::~WidgetControlPeer() = default;

// Routes the widget's input to the control's Forward methods; null removes the handler. The
// handler keeps a plain pointer to the control, so it has to be unhooked or replaced before that
// control goes away.
void WidgetControlPeer::HookEvents(DialogControl* control) {
  if (!control) {
    ui::SetInputHandler(*widget_, nullptr);
    return;
  }
  // Read once and kept by the handler: a later change in the widget's answer takes effect only
  // when the events are hooked again.
  const bool windowed = widget_->IsWindowed();
  ui::SetInputHandler(*widget_, [control, windowed](ui::InputEvent& e) {
    using K = ui::InputEvent::Kind;
    const auto shift = static_cast<uint8_t>(e.Shift);
    switch (e.Type) {
      case K::Click:
        control->ForwardClick();
        break;
      case K::DblClick:
        control->ForwardDblClick();
        break;
      case K::MouseDown:
        control->ForwardMouseDown(e.Button, shift, e.X, e.Y);
        break;
      case K::MouseMove:
        control->ForwardMouseMove(shift, e.X, e.Y);
        break;
      case K::MouseUp:
        control->ForwardMouseUp(e.Button, shift, e.X, e.Y);
        break;
      case K::MouseWheel:  // handled by nobody: the control scrolls as it would
        break;
      case K::Enter:
        // Focus and key events reach the control only if its widget is windowed; clicks and mouse
        // events are forwarded for either kind.
        if (windowed) control->ForwardEnter();
        break;
      case K::Exit:
        if (windowed) control->ForwardExit();
        break;
      case K::KeyDown:
        if (windowed) control->ForwardKeyDown(e.Key, shift);
        break;
      case K::KeyUp:
        if (windowed) control->ForwardKeyUp(e.Key, shift);
        break;
      case K::KeyPress:
        if (windowed) control->ForwardKeyPress(e.Char);
        break;
    }
  });
}

// Puts the widget under its parent control's widget or its page's form. The target stays null
// without a parent, and also when the parent has no widget or form of these kinds; the hidden form
// then takes the widget.
void WidgetControlPeer::PlaceIn(DialogControl& control) {
  ui::Widget* target = nullptr;
  if (auto* parent = dynamic_cast<DialogControl*>(control.Parent()))
    target = WidgetOf(*parent);
  else if (auto* page = dynamic_cast<DialogPage*>(control.Parent()))
    target = FormOf(*page);
  if (target) {
    // The widget leaves the hidden form's list before it moves. If it stayed listed, ~ParentForm
    // would later take it out of its real parent. Existing is used so that placing a control
    // doesn't create the form just to release from it.
    if (ParentForm* form = ParentForm::Existing()) form->Release(*widget_);
    widget_->SetParentWidget(target);
  } else {
    ParentForm::Instance().Adopt(*widget_);
  }
}

void WidgetControlPeer::EnsureWindow() {
  if (widget_->IsWindowed() && widget_->HasParent()) widget_->HandleNeeded();
}

// Only takes the widget off the hidden form's list; its parent widget stays as it is. The list
// holds plain pointers, so a widget must not be destroyed while listed.
void WidgetControlPeer::Detach() {
  if (ParentForm* form = ParentForm::Existing()) form->Release(*widget_);
}

ui::Widget* WidgetDialogControl::Control() const {
  return WidgetOf(*this);
}

void WidgetDialogControl::SetControl(std::unique_ptr<ui::Widget> control) {
  // A null widget clears the peer, after which Control() returns null.
  SetPeer(control ? std::make_unique<WidgetControlPeer>(std::move(control)) : nullptr);
}

// Null when the control has no peer or one of another kind; the cast covers both, so callers must
// test the result.
ui::Widget* WidgetOf(const DialogControl& control) {
  auto* peer = dynamic_cast<WidgetControlPeer*>(control.Peer());
  return peer ? &peer->Widget() : nullptr;
}

ui::Form* FormOf(const DialogPage& page) {
  auto* peer = dynamic_cast<WidgetFormPeer*>(page.Form());
  return peer ? &peer->Form() : nullptr;
}

// ---- the hidden parent form ------------------------------------------------------

ParentForm::ParentForm() {
  HandleNeeded();
}

ParentForm::~ParentForm() {
  // The form doesn't own the widgets it holds, so they are unparented rather than deleted and can
  // outlive it.
  for (ui::Widget* control : controls_) control->SetParentWidget(nullptr);
  controls_.clear();
}

ParentForm& ParentForm::Instance() {
  ParentForm*& instance = ParentFormInstance();
  if (!instance) {
    platform::threading::RunInUiThread([&instance] {
      // Tested again in the UI thread: two callers may both have found the slot empty, and the
      // second to get here must keep the first one's form.
      if (instance) return;
      instance = new ParentForm();
      // It ends with the toolkit, before the toolkit's own windows go.
      ui::AtApplicationExit([] { ParentForm::Destroy(); });
    });
  }
  return *instance;
}

ParentForm* ParentForm::Existing() {
  return ParentFormInstance();
}

void ParentForm::Destroy() {
  platform::threading::RunInUiThread([] {
    ParentForm* form = ParentFormInstance();
    // The slot is emptied before the form is deleted, so code that asks Existing during the
    // deletion gets null instead of a half-destroyed form. Without a form the delete does nothing.
    ParentFormInstance() = nullptr;
    delete form;
  });
}

void ParentForm::Adopt(ui::Widget& control) {
  // A widget is listed once however often it is adopted, since Release erases a single entry.
  if (!Holds(control)) controls_.push_back(&control);
  control.SetParentWidget(this);
}

// Does nothing for a widget that isn't held, so PlaceIn and Detach call it without asking first.
void ParentForm::Release(ui::Widget& control) {
  const auto it = std::find(controls_.begin(), controls_.end(), &control);
  if (it != controls_.end()) controls_.erase(it);
}

bool ParentForm::Holds(const ui::Widget& control) const {
  return std::find(controls_.begin(), controls_.end(), &control) != controls_.end();
}

void ParentForm::CreateControlWindow(ui::Widget& control) {
  // The window is made in the UI thread whichever thread calls; DestroyControlWindow does the same
  // for its removal.
  platform::threading::RunInUiThread([&control] { control.HandleNeeded(); });
}

void ParentForm::DestroyControlWindow(ui::Widget& control) {
  platform::threading::RunInUiThread([&control] { control.DestroyHandle(); });
}

void RegisterReportDialogs() {
  // Initialising the static runs the registrations once, on the first call; later calls skip them,
  // and a concurrent first call waits until they are done.
  static const bool registered = [] {
    // From here on dialog pages can get a WidgetFormPeer as their form, the one kind of peer
    // FormOf recognises.
    SetDialogFormPeerMaker([] { return std::make_unique<WidgetFormPeer>(); });
    RegisterDialogControls();
    RegisterDBLookupComboBox();
    RegisterComboBoxDropDown();
    bindings::RegisterReportDialogClasses();
    script::library::InstallFormsClasses();
    return true;
  }();
  (void)registered;
}

}  // namespace qv::report
