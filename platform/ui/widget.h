// Windows and containers: the base handle, a container that other windows embed in,
// and forms (windows shown on their own, modally, or embedded in a container).
#pragma once

#include <functional>
#include <memory>

#include "core/strings.h"

namespace qv::platform::ui {

using core::String;
using core::StringView;

// Modal results, with the values the message dialogs and forms answer.
namespace ModalResult {
inline constexpr int None = 0;
inline constexpr int OK = 1;
inline constexpr int Cancel = 2;
inline constexpr int Abort = 3;
inline constexpr int Retry = 4;
inline constexpr int Ignore = 5;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
inline constexpr int Close = 8;
inline constexpr int Help = 9;
inline constexpr int All = 12;
inline constexpr int NoToAll = 13;
inline constexpr int YesToAll = 14;
}  // namespace ModalResult

struct NativeHandle;

// Base of every window handle. Owns its toolkit widget unless the widget has been
// given to a parent, in which case the parent's destruction ends it too.
class Widget {
 public:
  virtual ~Widget();
  Widget(const Widget&) = delete;
  Widget& operator=(const Widget&) = delete;

  void SetVisible(bool visible);
  bool Visible() const;
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  int Width() const;
  int Height() const;
  void SetSize(int width, int height);

 protected:
  // Takes ownership of a toolkit widget (a QWidget*; may be set later with SetNative).
  explicit Widget(void* nativeWidget);
  void SetNative(void* nativeWidget);

 private:
  friend struct NativeHandle;
  std::unique_ptr<NativeHandle> handle_;
};

// A plain panel that can host one embedded form filling it (a tab's page, a dock).
class Container : public Widget {
 public:
  Container();
  ~Container() override;
};

enum class WindowState { Normal, Minimized, Maximized };
enum class CloseAction { None, Hide, Free, Minimize };

class FormWidget;

// A top-level window. Host windows derive from it; the derived constructor is the
// window's creation handler.
class Form : public Widget {
 public:
  Form();
  ~Form() override;

  String Caption() const;
  void SetCaption(StringView caption);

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

  WindowState State() const;
  void SetState(WindowState state);

  // Puts the window into `parent`, filling it, without frame or border. Null takes it
  // back out as a window of its own.
  void EmbedIn(Container* parent);
  Container* EmbeddedIn() const { return parent_; }

  // Close query: return false to keep the window open. Empty = may close.
  std::function<bool()> OnCloseQuery;
  // Close handler: may change the action (default Hide).
  std::function<void(CloseAction&)> OnClose;
  // Called when the close handler chose Free. The owner of the form must destroy it
  // (later, not inside this call); without a handler the form is left hidden.
  std::function<void()> OnFreeRequested;

 private:
  friend class FormWidget;
  bool HandleCloseRequest();  // true when the window may close (and has been handled)

  Container* parent_ = nullptr;
  int modalResult_ = ModalResult::None;
  bool inModalLoop_ = false;
  void* loop_ = nullptr;  // the running modal QEventLoop
};

}  // namespace qv::platform::ui
