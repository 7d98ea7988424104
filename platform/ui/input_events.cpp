// Input events through an event filter on the widget's toolkit widget.
#include "platform/ui/input_events.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "platform/ui/qt_bridge.h"

namespace qv::platform::ui {

namespace {

uint32_t ShiftOf(Qt::KeyboardModifiers m, Qt::MouseButtons buttons) {
  uint32_t s = 0;
  if (m & Qt::ShiftModifier) s |= ShiftBits::Shift;
  if (m & Qt::AltModifier) s |= ShiftBits::Alt;
  if (m & Qt::ControlModifier) s |= ShiftBits::Ctrl;
  if (buttons & Qt::LeftButton) s |= ShiftBits::Left;
  if (buttons & Qt::RightButton) s |= ShiftBits::Right;
  if (buttons & Qt::MiddleButton) s |= ShiftBits::Middle;
  return s;
}

MouseButton ButtonOf(Qt::MouseButton b) {
  return b == Qt::RightButton    ? MouseButton::Right
         : b == Qt::MiddleButton ? MouseButton::Middle
                                 : MouseButton::Left;
}

// The Windows virtual-key code of a Qt key: letters and digits are their upper-case
// characters; the others by table.
uint16_t VirtualKeyOf(int key) {
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
    return static_cast<uint16_t>(key);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<uint16_t>(112 + key - Qt::Key_F1);
  struct Pair {
    int Qt;
    uint16_t Vk;
  };
  static const Pair kKeys[] = {
      {Qt::Key_Backspace, 8},    {Qt::Key_Tab, 9},     {Qt::Key_Return, 13},
      {Qt::Key_Enter, 13},       {Qt::Key_Shift, 16},  {Qt::Key_Control, 17},
      {Qt::Key_Alt, 18},         {Qt::Key_Pause, 19},  {Qt::Key_CapsLock, 20},
      {Qt::Key_Escape, 27},      {Qt::Key_Space, 32},  {Qt::Key_PageUp, 33},
      {Qt::Key_PageDown, 34},    {Qt::Key_End, 35},    {Qt::Key_Home, 36},
      {Qt::Key_Left, 37},        {Qt::Key_Up, 38},     {Qt::Key_Right, 39},
      {Qt::Key_Down, 40},        {Qt::Key_Insert, 45}, {Qt::Key_Delete, 46},
      {Qt::Key_Help, 47},        {Qt::Key_Menu, 93},   {Qt::Key_NumLock, 144},
      {Qt::Key_ScrollLock, 145},
  };
  for (const Pair& p : kKeys)
    if (p.Qt == key) return p.Vk;
  return 0;
}

class InputFilter : public QObject {
 public:
  InputFilter(QWidget* target, std::function<void(InputEvent&)> handler)
      : QObject(target), handler_(std::move(handler)) {}

  bool eventFilter(QObject*, QEvent* event) override {
    InputEvent e;
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(event);
        e.Type = event->type() == QEvent::MouseButtonPress     ? InputEvent::Kind::MouseDown
                 : event->type() == QEvent::MouseButtonRelease ? InputEvent::Kind::MouseUp
                 : event->type() == QEvent::MouseMove          ? InputEvent::Kind::MouseMove
                                                               : InputEvent::Kind::DblClick;
        e.Button = ButtonOf(m->button());
        e.Shift = ShiftOf(m->modifiers(), m->buttons() | m->button());
        if (e.Type == InputEvent::Kind::DblClick) e.Shift |= ShiftBits::Double;
        e.X = static_cast<int32_t>(m->position().x());
        e.Y = static_cast<int32_t>(m->position().y());
        handler_(e);
        return false;
      }
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        auto* k = static_cast<QKeyEvent*>(event);
        e.Type =
            event->type() == QEvent::KeyPress ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
        e.Key = VirtualKeyOf(k->key());
        e.Shift = ShiftOf(k->modifiers(), Qt::NoButton);
        if (e.Key != 0) {
          handler_(e);
          if (e.Key == 0) return true;
        }
        if (event->type() == QEvent::KeyPress && !k->text().isEmpty()) {
          InputEvent press;
          press.Type = InputEvent::Kind::KeyPress;
          press.Char = static_cast<char16_t>(k->text().at(0).unicode());
          handler_(press);
          if (press.Char == 0) return true;
        }
        return false;
      }
      case QEvent::FocusIn:
      case QEvent::FocusOut:
        e.Type =
            event->type() == QEvent::FocusIn ? InputEvent::Kind::Enter : InputEvent::Kind::Exit;
        handler_(e);
        return false;
      default:
        return false;
    }
  }

 private:
  std::function<void(InputEvent&)> handler_;
};

}  // namespace

void SetInputHandler(Widget& widget, std::function<void(InputEvent&)> handler) {
  QWidget* w = NativeWidget(widget);
  if (!w) return;
  for (QObject* child : w->children())
    if (auto* old = dynamic_cast<InputFilter*>(child)) {
      w->removeEventFilter(old);
      delete old;
    }
  if (!handler) return;
  auto* filter = new InputFilter(w, std::move(handler));
  w->installEventFilter(filter);
}

void InvalidateWidget(Widget& widget) {
  if (QWidget* w = NativeWidget(widget)) w->update();
}

}  // namespace qv::platform::ui
