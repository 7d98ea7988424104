// Conversions between the system's types and Qt's, for the implementation of
// platform/ui and of the views built on it. Engines and the shell never include this.
#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "core/strings.h"
#include "platform/ui/input_events.h"
#include "platform/ui/message_window.h"
#include "platform/ui/services/cursors.h"
#include "platform/ui/services/qt_strings.h"

class QObject;
class QWidget;

namespace qv::platform::ui {

class Widget;

// A widget with this property set holds the accelerators of the buttons inside it (a
// ribbon, whose tabs hide their buttons).
inline constexpr char kShortcutScopeProperty[] = "qvShortcutScope";

// Made before a modal dialog runs: when it is gone, the window and the control that had the
// keys before get them back, so that the window's keys (Ctrl+S, Ctrl+W) work without a click
// first (without a window manager nothing else gives them back).
class KeyFocusReturn {
 public:
  KeyFocusReturn();
  ~KeyFocusReturn();
  KeyFocusReturn(const KeyFocusReturn&) = delete;
  KeyFocusReturn& operator=(const KeyFocusReturn&) = delete;

 private:
  QPointer<QWidget> window_;
  QPointer<QWidget> focus_;
};

// The toolkit widget behind a Widget (null when it is gone).
QWidget* NativeWidget(const Widget& w);

// A Qt key's Windows virtual-key code (0 for none), and the ShiftBits (input_events.h) of
// Qt's keyboard modifiers and mouse buttons.
uint16_t VirtualKeyOfQt(int qtKey);
uint32_t ShiftBitsOfQt(int modifiers, int buttons);

// A 0xRRGGBB colour with its alpha.
inline QColor RgbColor(uint32_t c, int alpha = 255) {
  return QColor(int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF), alpha);
}

// The mouse button of a Qt button; any other is the left one.
inline MouseButton MouseButtonOfQt(Qt::MouseButton b) {
  return b == Qt::RightButton    ? MouseButton::Right
         : b == Qt::MiddleButton ? MouseButton::Middle
                                 : MouseButton::Left;
}

// The Qt cursor that shows a shape of the cursor table.
Qt::CursorShape QtCursorShape(CursorShape shape);

// The nearest window that shows faults (Form::ShowsFaults) holding the object, or null; for
// an object that is not the toolkit widget of one of our Widgets, null.
class Form;
Form* FaultFormOfObject(QObject* object);
// The same for a toolkit object of our own code (a widget class of platform/ui), which need
// not belong to a Widget; and that window's fault owner key, or null.
Form* FaultFormOfOwnObject(QObject* object);
const void* FaultOwnerOfOwnObject(QObject* object);

// The fault owner of an event's receiver (the FaultOwner of FaultFormOfObject's window),
// looked up only when the event's scope is asked for it:
// `FaultScope(EventFaultOwner::Find, &eventOwner)`. A receiver of ours destroyed within
// its event is looked up as it goes, while its parents are still there.
class EventFaultOwner {
 public:
  explicit EventFaultOwner(QObject* receiver);
  ~EventFaultOwner();
  EventFaultOwner(const EventFaultOwner&) = delete;
  EventFaultOwner& operator=(const EventFaultOwner&) = delete;

  static const void* Find(const void* eventOwner);
  // Called as a toolkit widget of ours is destroyed.
  static void ReceiverDestroyed(QObject* object);
  // Called as a window closes (`window` its toolkit widget, `closing` its fault owner):
  // the events being handled in it belong to `heir` from now on (null: to none).
  static void WindowClosing(QObject* window, const void* closing, const void* heir);

 private:
  void LookUp() const;

  QObject* receiver_;
  const EventFaultOwner* outer_;
  mutable bool lookedUp_ = false;
  mutable const void* owner_ = nullptr;
};

// The top-level window a handle names; null for a handle that names no live window.
QWidget* WidgetFromHandle(WindowHandle handle);

// Takes what was typed into the box that has the focus in `window` (a spin box, a date box,
// an editable list's text) as leaving the box would, so that a button pressed without taking
// the focus (a dialog's OK) sees the typed value.
void CommitFocusedInput(QWidget* window);

}  // namespace qv::platform::ui
