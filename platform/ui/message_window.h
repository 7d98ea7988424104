// Window handles, and the application's hidden message window: services that address
// the application by a window handle send their messages there, and hooks see each one.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace qv::platform::ui {

// A pointer-sized window handle; 0 is no window.
using WindowHandle = uintptr_t;

// The first message number free for programs' own use.
inline constexpr uint32_t WM_USER = 0x0400;

struct WindowMessage {
  WindowHandle Window = 0;
  uint32_t Message = 0;
  uintptr_t WParam = 0;
  intptr_t LParam = 0;
  intptr_t Result = 0;
  int32_t CursorX = 0;  // the mouse position on the screen when the message was sent
  int32_t CursorY = 0;
};

// One per process. Lives on the UI thread.
class MessageWindow {
 public:
  // A hook sees every message; returning true marks it handled (with its Result) and
  // ends the walk.
  using Hook = std::function<bool(WindowMessage&)>;
  using HookToken = uint64_t;

  WindowHandle Handle() const;
  // Delivers a message synchronously to the hooks in the order they were installed;
  // returns the result of the hook that handled it, 0 when none did.
  intptr_t SendMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);

  HookToken HookMainWindow(Hook hook);
  // Removes a hook; an unknown token is ignored. Safe while a message is being delivered.
  void UnhookMainWindow(HookToken token);
  size_t HookCount() const { return hooks_.size(); }

 private:
  std::vector<std::pair<HookToken, Hook>> hooks_;
  HookToken last_ = 0;
};

MessageWindow& ApplicationMessageWindow();

// The handle of the window that has the keyboard focus now (the active form), 0 when
// the application has none.
WindowHandle ActiveWindowHandle();

}  // namespace qv::platform::ui
