// What the object tree asks of its surroundings: the in-place editors of the designer
// and preview, their selection lists, the engine's shift node of a printed object, and
// the record every interactive event carries.
#pragma once

#include <cstdint>
#include <functional>

#include "core/geometry.h"
#include "platform/components/enum_set.h"

namespace qv::platform::graphics {
class Canvas;
}

namespace qv::report {

class Component;
class ReportComponent;

enum class MouseButton : uint8_t { Left, Right, Middle };
enum class ShiftKey : uint8_t { Shift, Alt, Ctrl, Left, Right, Middle, Double };
using ShiftState = platform::components::EnumSet<ShiftKey>;
enum class DragState : uint8_t { DragEnter, DragLeave, DragMove };

enum class EventSenderKind : uint8_t { Designer, Preview };
enum class EditModeKind : uint8_t { Select, Hand, Zoom, Text, Format, Editor };
enum class PositionAlignKind : uint8_t { None, Step, SnapToGrid };
enum class GridKind : uint8_t { Pt1, Cm1, In1, Dialog, Char, None };

class IComponentEditorsList;
class ISelectionList;

// The record passed to every interactive event. Coordinates of the events are device
// pixels; Scale turns them into report units.
struct InteractiveEventsParams {
  Component* Sender = nullptr;
  bool Refresh = false;
  bool Modified = false;
  // The event may bubble to the parent (cleared once it has).
  bool FireParentEvent = false;
  EventSenderKind EventSender = EventSenderKind::Designer;
  std::function<void()> OnFinish;
  EditModeKind EditMode = EditModeKind::Select;
  bool PopupVisible = false;
  bool EditRestricted = false;
  IComponentEditorsList* EditorsList = nullptr;
  ISelectionList* SelectionList = nullptr;
  long double OffsetX = 0;
  long double OffsetY = 0;
  long double Scale = 1;
  int32_t DevicePPI = 96;
  PositionAlignKind PositionAlignMode = PositionAlignKind::None;
  GridKind GridType = GridKind::None;
  long double GridX = 0;
  long double GridY = 0;
  // The cursor an object asks for while the mouse moves over it (an index of the program's
  // cursor table; 0: its own).
  int32_t Cursor = 0;
};

// The in-place editors attached to one object (the designer's and preview's user
// interface builds them). Each handler answers true when it took the event.
class IComponentEditorsManager {
 public:
  virtual void SetComponent(Component* component) = 0;
  virtual void SetOffset(long double offsetX, long double offsetY) = 0;
  virtual void SetScale(long double scale) = 0;
  virtual bool MouseDown(int32_t x, int32_t y, MouseButton button, ShiftState shift,
                         InteractiveEventsParams& params) = 0;
  virtual bool MouseUp(int32_t x, int32_t y, MouseButton button, ShiftState shift,
                       InteractiveEventsParams& params) = 0;
  virtual bool MouseMove(int32_t x, int32_t y, ShiftState shift,
                         InteractiveEventsParams& params) = 0;
  virtual bool MouseWheel(ShiftState shift, int32_t wheelDelta, core::Point mousePos,
                          InteractiveEventsParams& params) = 0;
  // The custom drag handlers: true when the editor decided the drag.
  virtual bool DragOver(Component* source, int32_t x, int32_t y, DragState state, bool& accept,
                        InteractiveEventsParams& params) = 0;
  virtual bool DragDrop(Component* source, int32_t x, int32_t y,
                        InteractiveEventsParams& params) = 0;
  virtual void InitializeUI(InteractiveEventsParams& params) = 0;
  virtual void FinalizeUI(InteractiveEventsParams& params) = 0;
  // Whether the point lies in an editor of the object whose rectangle is given.
  virtual bool IsContain(core::Rect objectRect, long double x, long double y) = 0;
  // Paints the editors over a rectangle (the designer's page editors).
  virtual void DrawCustomEditor(platform::graphics::Canvas& canvas, core::Rect area) = 0;

 protected:
  ~IComponentEditorsManager() = default;
};

// The list of editors managers of the designer or preview; it owns them.
class IComponentEditorsList {
 public:
  // The manager of the object, created on first use.
  virtual IComponentEditorsManager* EditorsFor(Component& component) = 0;

 protected:
  ~IComponentEditorsList() = default;
};

// A selection list of the designer or preview. The list tells an object it holds it
// through the object's SetIsSelected; the object leaves it through Remove.
class ISelectionList {
 public:
  virtual void Remove(Component* component) = 0;
  virtual int32_t Count() const = 0;

 protected:
  ~ISelectionList() = default;
};

// The engine's shift-tree node of one printed object. The object calls Forget when it
// is destroyed while the node still refers to it (the message D001 of the engine), so
// the node drops its reference.
class IShiftObject {
 public:
  static constexpr uint32_t kForgetComponentMessage = 0xD001;
  virtual void ForgetComponent(ReportComponent* component) = 0;

 protected:
  ~IShiftObject() = default;
};

}  // namespace qv::report
