// The hidden message window and window handles over Qt's top-level widgets.
#include "platform/ui/message_window.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

#include <algorithm>

#include "platform/ui/qt_bridge.h"

namespace qv::platform::ui {

WindowHandle MessageWindow::Handle() const {
  return reinterpret_cast<WindowHandle>(this);
}

intptr_t MessageWindow::SendMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  WindowMessage m;
  m.Window = Handle();
  m.Message = message;
  m.WParam = wParam;
  m.LParam = lParam;
  if (QGuiApplication::instance()) {
    const QPoint p = QCursor::pos();
    m.CursorX = p.x();
    m.CursorY = p.y();
  }
  // A snapshot: a hook may unhook itself or others while it runs.
  const auto hooks = hooks_;
  for (const auto& entry : hooks) {
    const auto token = entry.first;
    const bool live =
        std::any_of(hooks_.begin(), hooks_.end(), [&](const auto& h) { return h.first == token; });
    if (live && entry.second(m)) return m.Result;
  }
  return 0;
}

MessageWindow::HookToken MessageWindow::HookMainWindow(Hook hook) {
  hooks_.emplace_back(++last_, std::move(hook));
  return last_;
}

void MessageWindow::UnhookMainWindow(HookToken token) {
  std::erase_if(hooks_, [token](const auto& h) { return h.first == token; });
}

MessageWindow& ApplicationMessageWindow() {
  static MessageWindow window;
  return window;
}

WindowHandle ActiveWindowHandle() {
  if (!QApplication::instance()) return 0;
  return reinterpret_cast<WindowHandle>(QApplication::activeWindow());
}

QWidget* WidgetFromHandle(WindowHandle handle) {
  if (!handle || !QApplication::instance()) return nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (reinterpret_cast<WindowHandle>(w) == handle) return w;
  return nullptr;
}

}  // namespace qv::platform::ui
