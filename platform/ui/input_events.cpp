// Input events through an event filter on the widget's toolkit widget.
#include "platform/ui/input_events.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>

#include "platform/ui/qt_bridge.h"

namespace qv::platform::ui {

namespace {

// Turns Qt input events into InputEvent calls to one handler per widget, and builds Qt events from
// the same terms for SendKey and SendMouse. An InputFilter, a child of its widget, translates
// mouse, wheel, focus and key events. With key preview on, a KeyPreviewListener on the application
// takes the keys of the form's window to the form's filter, and that filter ignores the keys it
// receives directly. ResendingKey is shared by both, so a key sent again with a changed character
// is not handled twice.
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

// Any other button, and NoButton during a move, comes out as Left, so code that must know the left
// button was really used has to test the Qt value.
MouseButton ButtonOf(Qt::MouseButton b) {
  return b == Qt::RightButton    ? MouseButton::Right
         : b == Qt::MiddleButton ? MouseButton::Middle
                                 : MouseButton::Left;
}

// Qt keys and their Windows virtual-key codes, for the keys that are not letters,
// digits or function keys. Shift+Tab comes as Backtab: the Tab key with Shift held.
struct InputKeyPair {
  int Qt;
  uint16_t Vk;
};
// Searched in both directions, and the first match wins, so the order matters: code 9 goes back to
// Key_Tab and not Key_Backtab, and 13 to Key_Return and not Key_Enter.
constexpr InputKeyPair kInputKeys[] = {
    {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},          {Qt::Key_Backtab, 9},  {Qt::Key_Return, 13},
    {Qt::Key_Enter, 13},    {Qt::Key_Shift, 16},       {Qt::Key_Control, 17}, {Qt::Key_Alt, 18},
    {Qt::Key_Pause, 19},    {Qt::Key_CapsLock, 20},    {Qt::Key_Escape, 27},  {Qt::Key_Space, 32},
    {Qt::Key_PageUp, 33},   {Qt::Key_PageDown, 34},    {Qt::Key_End, 35},     {Qt::Key_Home, 36},
    {Qt::Key_Left, 37},     {Qt::Key_Up, 38},          {Qt::Key_Right, 39},   {Qt::Key_Down, 40},
    {Qt::Key_Insert, 45},   {Qt::Key_Delete, 46},      {Qt::Key_Help, 47},    {Qt::Key_Menu, 93},
    {Qt::Key_NumLock, 144}, {Qt::Key_ScrollLock, 145},
};

// The Windows virtual-key code of a Qt key: letters and digits are their upper-case
// characters; the others by table.
uint16_t VirtualKeyOf(int key) {
  // Qt's codes for these keys equal their ASCII characters, so the value passes through unchanged.
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
    return static_cast<uint16_t>(key);
  // F1 is 112 and the others follow in order, so F5 gives 116.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<uint16_t>(112 + key - Qt::Key_F1);
  for (const InputKeyPair& p : kInputKeys)
    if (p.Qt == key) return p.Vk;
  // Zero means the key has no code here; HandleKey then skips KeyDown and KeyUp but can still
  // report a character.
  return 0;
}

// The inverse of VirtualKeyOf. Letters must be upper case: 'a' is 97, which matches nothing and
// gives Key_unknown.
int QtKeyOf(uint16_t vk) {
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return vk;
  if (vk >= 112 && vk < 112 + 24) return Qt::Key_F1 + (vk - 112);
  for (const InputKeyPair& p : kInputKeys)
    if (p.Vk == vk) return p.Qt;
  return Qt::Key_unknown;
}

// The mouse button bits of the shift state have no place in keyboard modifiers and are ignored.
Qt::KeyboardModifiers ModifiersOf(uint32_t shift) {
  Qt::KeyboardModifiers m;
  if (shift & ShiftBits::Shift) m |= Qt::ShiftModifier;
  if (shift & ShiftBits::Alt) m |= Qt::AltModifier;
  if (shift & ShiftBits::Ctrl) m |= Qt::ControlModifier;
  return m;
}

Qt::MouseButton QtButtonOf(MouseButton b) {
  return b == MouseButton::Right    ? Qt::RightButton
         : b == MouseButton::Middle ? Qt::MiddleButton
                                    : Qt::LeftButton;
}

// Set on the form's widget by SetKeyPreview and read by its InputFilter, to keep the two key paths
// apart.
constexpr char kKeyPreviewProperty[] = "qvKeyPreview";

// A key event the filter sends again with another character passes without the handler.
bool& ResendingKey() {
  // One flag for all filters and listeners, since a resent key passes through the application's
  // filters as well as the widget's.
  static bool resending = false;
  return resending;
}

// The target widget is the parent, so the filter is deleted with it and target_ stays valid for
// the filter's life.
class InputFilter : public QObject {
 public:
  InputFilter(QWidget* target, std::function<void(InputEvent&)> handler)
      : QObject(target), target_(target), handler_(std::move(handler)) {
    // Without tracking, Qt sends moves only while a button is held.
    target->setMouseTracking(true);
    if (auto* button = qobject_cast<QAbstractButton*>(target))
      connect(button, &QAbstractButton::clicked, this, [this] {
        InputEvent e;
        e.Type = InputEvent::Kind::Click;
        Call(e);
      });
  }

  // Returning true keeps the event from the widget. Mouse and focus events always pass on; wheel
  // and key events can be taken by the handler.
  bool eventFilter(QObject* watched, QEvent* event) override {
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
        // On a release Qt's buttons() no longer holds the released button, so it is added: letting
        // go of the left button still reports the Left bit.
        e.Shift = ShiftOf(m->modifiers(), m->buttons() | m->button());
        if (e.Type == InputEvent::Kind::DblClick) e.Shift |= ShiftBits::Double;
        e.X = static_cast<int32_t>(m->position().x());
        e.Y = static_cast<int32_t>(m->position().y());
        // A click: the left button released over the widget it was pressed on (buttons
        // report their own clicks, the keyboard's too).
        const bool left = m->button() == Qt::LeftButton;
        // Tests the Qt button and the state before this event, so it must come before pressed_ is
        // updated.
        const bool click = e.Type == InputEvent::Kind::MouseUp && left && pressed_ &&
                           target_->rect().contains(m->position().toPoint()) &&
                           !qobject_cast<QAbstractButton*>(target_);
        // pressed_ is settled before the handler runs, because the handler may delete this filter.
        if (left && e.Type == InputEvent::Kind::MouseUp) pressed_ = false;
        // A double click stands in for the second press, so its release also clicks. The full
        // order is MouseDown, MouseUp, Click, DblClick, MouseUp, Click.
        if (left && (e.Type == InputEvent::Kind::MouseDown || e.Type == InputEvent::Kind::DblClick))
          pressed_ = true;
        // Becomes null if the handler deletes the widget or replaces the filter; Click is then
        // dropped instead of being sent through a deleted object.
        QPointer<QObject> alive = this;
        Call(e);
        if (click && alive) {
          InputEvent c;
          c.Type = InputEvent::Kind::Click;
          Call(c);
        }
        return false;
      }
      case QEvent::Wheel: {
        auto* w = static_cast<QWheelEvent*>(event);
        e.Type = InputEvent::Kind::MouseWheel;
        e.Shift = ShiftOf(w->modifiers(), w->buttons());
        // In eighths of a degree, as Qt gives it: one notch of a common wheel is 120, and the sign
        // tells the direction.
        e.Delta = w->angleDelta().y();
        e.X = static_cast<int32_t>(w->position().x());
        e.Y = static_cast<int32_t>(w->position().y());
        Call(e);
        return e.Handled;
      }
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        // A form with key preview sees its keys through the application instead.
        if (ResendingKey() || target_->property(kKeyPreviewProperty).toBool()) return false;
        return HandleKey(watched, static_cast<QKeyEvent*>(event));
      case QEvent::FocusIn:
      case QEvent::FocusOut:
        e.Type =
            event->type() == QEvent::FocusIn ? InputEvent::Kind::Enter : InputEvent::Kind::Exit;
        Call(e);
        return false;
      default:
        return false;
    }
  }

  // True when the key is taken from its widget.
  bool HandleKey(QObject* receiver, QKeyEvent* k) {
    InputEvent e;
    e.Type = k->type() == QEvent::KeyPress ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
    e.Key = VirtualKeyOf(k->key());
    e.Shift = ShiftOf(k->modifiers(), Qt::NoButton);
    if (e.Key != 0) {
      Call(e);
      // The handler takes a key by setting Key to 0; no KeyPress follows then.
      if (e.Key == 0) return true;
    }
    // Releases and keys without text, such as the arrows, end here. A full stop has no code in the
    // table, so it skips KeyDown but still reaches KeyPress.
    if (k->type() != QEvent::KeyPress || k->text().isEmpty()) return false;
    InputEvent press;
    press.Type = InputEvent::Kind::KeyPress;
    // Only the first UTF-16 unit of the text is offered to the handler.
    press.Char = static_cast<char16_t>(k->text().at(0).unicode());
    const char16_t typed = press.Char;
    Call(press);
    // Three outcomes: an unchanged character lets the original event through, 0 swallows it, and
    // another one, say a comma turned into a full stop, is sent in its place.
    if (press.Char == typed) return false;
    if (press.Char != 0) {
      // Another character: the widget receives that one instead.
      QKeyEvent changed(QEvent::KeyPress, k->key(), k->modifiers(),
                        QString(QChar(static_cast<ushort>(press.Char))), k->isAutoRepeat(),
                        static_cast<ushort>(k->count()));
      // sendEvent delivers before it returns, so the flag covers just this one event. Without it
      // the new character would come back to the handler.
      ResendingKey() = true;
      QCoreApplication::sendEvent(receiver, &changed);
      ResendingKey() = false;
    }
    return true;
  }

 private:
  // Through a copy, so a handler that replaces itself finishes safely.
  void Call(InputEvent& e) {
    auto handler = handler_;
    handler(e);
  }

  QWidget* target_;
  std::function<void(InputEvent&)> handler_;
  // True from a left press on the target until the left button's release.
  bool pressed_ = false;
};

InputFilter* InputFilterOf(QWidget* w) {
  // The filter is found among the direct children. It has no Q_OBJECT macro, hence dynamic_cast
  // and not qobject_cast.
  for (QObject* child : w->children())
    if (auto* filter = dynamic_cast<InputFilter*>(child)) return filter;
  return nullptr;
}

// Key preview: the keys of every widget in the form's window reach the form's input
// handler first.
class KeyPreviewListener : public QObject {
 public:
  // Installed on the application, since a filter on the form would not see keys sent to its child
  // widgets. As a child of the form it goes away with it, and Qt then drops the filter.
  explicit KeyPreviewListener(QWidget* form) : QObject(form), form_(form) {
    qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type t = event->type();
    if ((t != QEvent::KeyPress && t != QEvent::KeyRelease) || ResendingKey()) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    // Keys for other windows pass untouched, a dialog opened by the form included.
    if (!w || w->window() != form_) return false;
    // Looked up for each key, so a handler replaced later is used at once; with no handler set the
    // keys pass on.
    InputFilter* filter = InputFilterOf(form_);
    return filter && filter->HandleKey(watched, static_cast<QKeyEvent*>(event));
  }

 private:
  QWidget* form_;
};

}  // namespace

Qt::CursorShape QtCursorShape(CursorShape shape) {
  switch (shape) {
    case CursorShape::Hand:
      return Qt::PointingHandCursor;
    case CursorShape::IBeam:
      return Qt::IBeamCursor;
    case CursorShape::Cross:
      return Qt::CrossCursor;
    case CursorShape::SizeAll:
      return Qt::SizeAllCursor;
    case CursorShape::Wait:
      return Qt::WaitCursor;
    case CursorShape::HSplit:
      return Qt::SplitHCursor;
    case CursorShape::VSplit:
      return Qt::SplitVCursor;
    // Shapes without a case of their own show the ordinary arrow.
    default:
      return Qt::ArrowCursor;
  }
}

uint16_t VirtualKeyOfQt(int qtKey) {
  return VirtualKeyOf(qtKey);
}

uint32_t ShiftBitsOfQt(int modifiers, int buttons) {
  return ShiftOf(Qt::KeyboardModifiers(modifiers), Qt::MouseButtons(buttons));
}

void SetInputHandler(Widget& widget, std::function<void(InputEvent&)> handler) {
  QWidget* w = NativeWidget(widget);
  if (!w) return;
  for (QObject* child : w->children())
    if (auto* old = dynamic_cast<InputFilter*>(child)) {
      w->removeEventFilter(old);
      delete old;
    }
  // An empty handler just removes the old one and leaves the widget unfiltered.
  if (!handler) return;
  // Parented to the widget, which deletes it; nothing else needs to keep the pointer.
  auto* filter = new InputFilter(w, std::move(handler));
  w->installEventFilter(filter);
}

void Form::SetKeyPreview(bool on) {
  keyPreview_ = on;
  QWidget* w = NativeWidget(*this);
  // keyPreview_ is stored even when there is no widget or application yet, but no listener is
  // installed in that case.
  if (!w || !qApp) return;
  w->setProperty(kKeyPreviewProperty, on);
  for (QObject* child : w->children())
    if (auto* old = dynamic_cast<KeyPreviewListener*>(child)) delete old;
  if (on) new KeyPreviewListener(w);
}

void SendKey(Widget& widget, uint16_t key, char16_t ch, uint32_t shift) {
  QWidget* w = NativeWidget(widget);
  if (!w) return;
  // An unknown code becomes Key_unknown, which raises no KeyDown in a filter, while a nonzero ch
  // still arrives as KeyPress.
  const int qtKey = QtKeyOf(key);
  const QString text = ch ? QString(QChar(static_cast<ushort>(ch))) : QString();
  QKeyEvent press(QEvent::KeyPress, qtKey, ModifiersOf(shift), text);
  QKeyEvent release(QEvent::KeyRelease, qtKey, ModifiersOf(shift), text);
  // The press may close or delete the widget; the release is then not sent.
  QPointer<QWidget> guard = w;
  QApplication::sendEvent(w, &press);
  if (guard) QApplication::sendEvent(w, &release);
}

void SendMouse(Widget& widget, MouseAction action, MouseButton button, int x, int y,
               uint32_t shift) {
  QWidget* w = NativeWidget(widget);
  if (!w) return;
  // x and y are relative to the widget; the global position is derived from them.
  const QPointF local(x, y);
  const QPointF global = w->mapToGlobal(local);
  const Qt::MouseButton b = QtButtonOf(button);
  QEvent::Type type = QEvent::MouseMove;
  Qt::MouseButton changed = Qt::NoButton;
  // The buttons held after the event, as Qt reports them: a press includes its own button, a
  // release does not.
  Qt::MouseButtons held = Qt::NoButton;
  switch (action) {
    case MouseAction::Down:
      type = QEvent::MouseButtonPress, changed = b, held = b;
      break;
    case MouseAction::Up:
      type = QEvent::MouseButtonRelease, changed = b;
      break;
    case MouseAction::DoubleClick:
      type = QEvent::MouseButtonDblClick, changed = b, held = b;
      break;
    // A move keeps NoButton in both fields, so the button argument has no effect.
    case MouseAction::Move:
      break;
  }
  QMouseEvent event(type, local, local, global, changed, held, ModifiersOf(shift));
  QApplication::sendEvent(w, &event);
}

void InvalidateWidget(Widget& widget) {
  // Schedules a repaint through the event loop instead of painting at once, so repeated calls can
  // merge into one.
  if (QWidget* w = NativeWidget(widget)) w->update();
}

}  // namespace qv::platform::ui
