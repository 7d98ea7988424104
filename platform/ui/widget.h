// Windows and containers: the base handle, containers that place their children by
// alignment (as docked controls), and forms (windows shown on their own, modally, or
// embedded in a container).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "platform/ui/services/application_services.h"  // ScreenDpi
#include "platform/ui/services/modal_result.h"
#include "platform/ui/services/widget_types.h"

namespace qv::platform::graphics {
class ArgbImageCanvas;
class Canvas;
}  // namespace qv::platform::graphics

namespace qv::platform::ui {

using core::String;
using core::StringView;

struct NativeHandle;

// Base of every window handle. Owns its toolkit widget unless the widget has been
// given to a parent, in which case the parent's destruction ends it too.
class Widget {
 public:
  virtual ~Widget();
  Widget(const Widget&) = delete;
  Widget& operator=(const Widget&) = delete;

  // A window: whether it is on screen. A child: whether it is meant to be shown (it
  // appears with its parent).
  bool Visible() const;
  void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const;
  void SetEnabled(bool enabled);
  int Width() const;
  int Height() const;
  void SetSize(int width, int height);
  // The size a Left or Right child keeps across its parent, and a Top or Bottom child
  // along it.
  void SetWidth(int width);
  void SetHeight(int height);
  // Position and size in the parent (in the screen for a window).
  Rect Bounds() const;
  void SetBounds(const Rect& r);
  // Position and size in the coordinates of `ancestor`.
  Rect BoundsIn(const Widget& ancestor) const;
  void SetHint(StringView hint);
  void SetFocus();

  // Puts this widget into `parent`, placed by `align`.
  void SetParent(Widget& parent, Align align);
  // Places the widget anew in its present parent.
  void SetAlign(Align align);

  // Paints the widget (and its children) into a picture, also when it is not on screen.
  Snapshot Grab() const;
  // While held, the widget and its children paint nothing (the screen keeps what they
  // showed): for a window whose document is another thread's for a while.
  void SetPaintingHeld(bool held);

  // ---- free placement, as forms laid out by their own code have it ----
  // Puts the widget into `parent` where SetBounds places it (no alignment); null takes
  // it out of its parent (a hidden window of its own).
  void SetParentWidget(Widget* parent);
  bool HasParent() const;
  // Moves a window on the screen, or a child in its parent, keeping its size.
  void MoveTo(int x, int y);
  // AnchorSide bits; Left and Top by default.
  uint8_t Anchors() const;
  void SetAnchors(uint8_t sides);

  // ---- what the widget shows ----
  // The widget's text: a caption, a label's or an edit's text, a window's title.
  virtual String CaptionText() const;
  virtual void SetCaptionText(StringView text);
  // Whether the widget shows its own name as its caption until given another (buttons
  // and labels).
  virtual bool SetsCaptionFromName() const { return false; }
  // Whether the widget holds child controls.
  virtual bool AcceptsControls() const { return false; }
  // Whether the widget is a window of the system's that takes the focus and keys; a
  // label is drawn on its parent instead.
  virtual bool IsWindowed() const { return true; }
  // Background colour as 0xRRGGBB.
  uint32_t BackColor() const;
  void SetBackColor(uint32_t rgb);
  void SetFont(const WidgetFont& font);
  WidgetFont GetFont() const;
  // Whether the widget takes its parent's font; SetFont turns it off.
  bool ParentFont() const;
  void SetParentFont(bool on);
  String Hint() const;
  // Whether the hint shows as a tooltip (on by default).
  bool ShowHint() const;
  void SetShowHint(bool on);
  // Whether Tab moves the focus to the widget.
  bool TabStop() const;
  void SetTabStop(bool on);
  // Whether the widget takes the keyboard focus at all, by Tab or by a click. A button that
  // does not is pressed only by the mouse (a title bar's close button: Space typed into a
  // document must never reach it).
  bool Focusable() const;
  void SetFocusable(bool on);
  // Whether the keyboard focus is in the widget or one of its children while its window is
  // active.
  bool HasFocusWithin() const;
  // Creates the system window a widget lies in (its own for a window) without showing
  // it; DestroyHandle gives a window's back. Both on the UI thread.
  void HandleNeeded();
  void DestroyHandle();
  bool HandleAllocated() const;

 protected:
  // Takes ownership of a toolkit widget (a QWidget*; may be set later with SetNative).
  explicit Widget(void* nativeWidget);
  void SetNative(void* nativeWidget);

 private:
  friend struct NativeHandle;
  std::unique_ptr<NativeHandle> handle_;
};

// A panel: holds children placed by their alignment, and can host one embedded form
// filling it (a tab's page, a dock).
class Container : public Widget {
 public:
  Container();
  ~Container() override;

  // Space kept free inside the border, and between aligned children.
  void SetPadding(int left, int top, int right, int bottom);
  void SetPadding(int all) { SetPadding(all, all, all, all); }
  void SetSpacing(int spacing);
  // A flat one-pixel border around the panel, inside which the children are placed.
  void SetBorder(bool border);
  bool Border() const { return border_; }
  // Background colour as 0xRRGGBB; a negative value uses the parent's.
  void SetColor(int32_t rgb);
  bool AcceptsControls() const override { return true; }

  // A mouse button pressed on the panel itself (not on a child that took it), in the
  // panel's coordinates; and a double click with the left button.
  std::function<void(MouseButton button, int x, int y)> OnMouseDown;
  std::function<void()> OnDblClick;
  // The panel's size changed.
  std::function<void()> OnResize;

 private:
  bool border_ = false;
  int32_t color_ = -1;
  int padding_[4] = {0, 0, 0, 0};
  void ApplyStyle();
  void ApplyMargins();
};

class FormWidget;

// A top-level window. Host windows derive from it; the derived constructor is the
// window's creation handler. Children are placed in it by alignment as in a Container.
class Form : public Widget {
 public:
  Form();
  ~Form() override;

  String Caption() const;
  void SetCaption(StringView caption);
  String CaptionText() const override { return Caption(); }
  void SetCaptionText(StringView text) override { SetCaption(text); }
  bool AcceptsControls() const override { return true; }

  // The inside of the window, and the whole window with its frame (the same while the
  // system has given it no frame yet).
  int ClientWidth() const { return Width(); }
  int ClientHeight() const { return Height(); }
  void SetClientSize(int width, int height) { SetSize(width, height); }
  int FrameWidth() const;
  int FrameHeight() const;
  // The whole window with its frame on the screen (MoveTo places its corner).
  Rect FrameBounds() const;
  void SetFrameSize(int width, int height);
  void SetBorderStyle(FormBorderStyle style);
  FormBorderStyle BorderStyle() const { return borderStyle_; }
  // Keeps the window above the others.
  void SetStayOnTop(bool on);
  // The form sees the keys of its controls first: its input handler (input_events.h)
  // gets them before theirs and may take them.
  void SetKeyPreview(bool on);
  bool KeyPreview() const { return keyPreview_; }
  // The control that takes the focus when the window comes up or becomes the shown tab (a
  // document window's editor, grid or viewer); not owned, null for none.
  void SetActiveControl(Widget* control) { activeControl_ = control; }
  Widget* ActiveControl() const { return activeControl_; }
  // Gives the focus to the active control, else to the control that had it last, or else
  // to the first one.
  void FocusActiveControl();

  // Shows the window without blocking.
  void ShowWindow();
  // Shows the window modally and runs an event loop until it closes or its modal result
  // becomes non-zero; returns the modal result.
  int ShowModal();
  bool IsModal() const { return inModalLoop_; }
  int GetModalResult() const { return modalResult_; }
  // Setting a non-zero result while modal closes the window, as dialogs do.
  void SetModalResult(int result);

  // Asks the window to close: the close query runs, then the close handler.
  void Close();
  // Runs the close query alone: true when the window may close.
  bool CloseQuery();

  WindowState State() const;
  void SetState(WindowState state);

  // A window without the system's frame: it draws its own title bar, and moves and
  // resizes through StartSystemMove and the zones OnHitTest reports.
  void SetBorderless(bool borderless);
  // A dialog's frame: a title bar with the close box only (no minimize or maximize).
  void SetDialogBorder();
  void CenterOnScreen();
  // Centres the window on the work area of the screen that holds the mouse pointer.
  void CenterOnScreenOfCursor();
  // Sizes the inside of a window laid out in code to its controls: as far right and down as
  // the furthest one reaches, plus the margin the nearest one keeps to the left and top
  // edges, so that nothing is cut off and no empty band is left below or beside them.
  // Aligned children, which follow the window's size, are left out; a window without
  // other children keeps its size.
  void SizeToContent();
  // The button that Enter presses while the window has the focus (not owned); null for
  // none.
  void SetDefaultButton(class Button* button);
  // A key ("Ctrl+W", "Ctrl+Shift+Tab") that runs `handler` while this window (or a window
  // embedded in it) is active; the key is the window's before its controls'.
  void AddShortcut(StringView keys, std::function<void()> handler);
  // Lets the window manager move the window with the mouse: the move starts when the
  // mouse moves with the left button still held, so a double click still arrives.
  void StartSystemMove();
  // Lets the window manager resize the window from an edge or corner zone.
  void StartSystemResize(HitZone zone);
  // Where the window can be placed by itself (on Wayland it cannot).
  static bool CanPlaceItself();
  // A maximized window is given the work area of its screen where the window manager
  // does not do so itself.
  void FitToWorkArea();

  // Puts the window into `parent`, filling it, without frame or border. Null takes it
  // back out as a window of its own.
  void EmbedIn(class Container* parent);
  class Container* EmbeddedIn() const {
    return parent_;
  }

  // ---- faults: exceptions that escaped the window's handlers or its work ----
  // A document's window (a tab's host): its faults show in it, and those of the windows it
  // holds or opens stop here instead of going on to the window it is embedded in.
  void SetShowsFaults(bool on);
  bool ShowsFaults() const { return showsFaults_; }
  // Shows the message in a bar across the window's top (below the controls aligned there
  // before it), then runs OnFault; the same message twice shows once.
  void ShowFault(StringView message);
  // The bar; null until the first fault.
  class InfoBar* FaultBar() const {
    return faultBar_.get();
  }
  // After a fault was shown: the host stops the work that failed (the rest goes on).
  std::function<void(const String& message)> OnFault;
  // The notice that tells the user of a fault's message, in the window's language; empty:
  // the English one.
  std::function<String(const String& message)> FaultNotice;
  // The window's key as a fault owner (platform/threading/fault_report.h): a value no
  // other window has, also one made later at the same address, and no object's address.
  const void* FaultOwner() const { return faultOwner_; }
  // The live window of a fault owner, or null once it is gone. On the UI thread.
  static Form* FromFaultOwner(const void* owner);
  // The live window that shows the faults of an owner: its own, or for a window that has
  // closed the one that held or opened it (as far as one is still open); null for none.
  // `closed` tells that the owner was a window that has closed.
  static Form* FaultWindowOf(const void* owner, bool& closed);

  // Close query: return false to keep the window open. Empty = may close.
  std::function<bool()> OnCloseQuery;
  // Close handler: may change the action (default Hide).
  std::function<void(CloseAction&)> OnClose;
  // Called when the close handler chose Free. The owner of the form must destroy it
  // (later, not inside this call); without a handler the form is left hidden.
  std::function<void()> OnFreeRequested;
  // The window is being shown (not when the system merely restores it).
  std::function<void()> OnShow;
  // The window's size or state changed.
  std::function<void()> OnResize;
  // The window became the active one, or stopped being it.
  std::function<void()> OnActivate;
  std::function<void()> OnDeactivate;
  // The window is being hidden.
  std::function<void()> OnHide;
  // The window is being painted: what is drawn on the canvas (the window's own surface,
  // WindowCanvas) shows over its background and under its controls.
  std::function<void(graphics::Canvas& canvas)> OnPaint;
  // The window's own drawing surface, of its inside's size (made anew, transparent, when the
  // size changed): what is drawn on it, in OnPaint or at any other time, shows at the next
  // paint and stays until it is cleared or drawn over. Repaint asks for that paint.
  graphics::ArgbImageCanvas& WindowCanvas();
  void Repaint();
  // The zone of a point in window coordinates; asked while the mouse moves over the
  // window or presses a button on it. Empty = every point is Client.
  std::function<HitZone(int x, int y)> OnHitTest;

 private:
  friend class FormWidget;
  bool HandleCloseRequest();  // true when the window may close (and has been handled)

  class Container* parent_ = nullptr;
  FormBorderStyle borderStyle_ = FormBorderStyle::Sizeable;
  bool keyPreview_ = false;
  Widget* activeControl_ = nullptr;
  int modalResult_ = ModalResult::None;
  bool inModalLoop_ = false;
  bool showsFaults_ = false;
  const void* faultOwner_ = nullptr;
  std::unique_ptr<class InfoBar> faultBar_;
  std::unique_ptr<graphics::ArgbImageCanvas> canvas_;
  void* loop_ = nullptr;  // the running modal QEventLoop
};

// The primary screen and the part of it that windows may cover (without panels and
// docks), in the toolkit's logical pixels.
Rect PrimaryScreenRect();
Rect PrimaryWorkArea();
// The work area of the screen that holds the mouse pointer (the primary one when none).
Rect WorkAreaAtCursor();

}  // namespace qv::platform::ui
