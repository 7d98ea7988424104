// The script-handler properties of dialog controls' events, for their property tables.
#pragma once

#include <cstdint>

#include "platform/components/type_info.h"
#include "reports/model/dialogs/dialog_control.h"

namespace qv::report::dialog_events {

// Groups of events a control names handlers for: the keys are OnKeyDown, OnKeyPress and
// OnKeyUp, the mouse OnMouseDown, OnMouseMove and OnMouseUp.
enum Bits : uint32_t { kClick = 1, kDblClick = 2, kEnter = 4, kExit = 8, kKeys = 16, kMouse = 32 };

// A text property holding the name of an event's script handler.
template <typename T, typename M>
void Name(platform::components::PropertyTable<T>& t, const char16_t* name, String M::*field) {
  t.String(
      name, [field](const T& c) { return c.*field; },
      [field](T& c, const String& v) { c.*field = v; });
}

// The base's events of the groups in `events`, in their template order.
template <typename T>
void Add(platform::components::PropertyTable<T>& t, uint32_t events) {
  using D = DialogControl;
  if (events & kClick) Name(t, u"OnClick", &D::OnClick);
  if (events & kDblClick) Name(t, u"OnDblClick", &D::OnDblClick);
  if (events & kEnter) Name(t, u"OnEnter", &D::OnEnter);
  if (events & kExit) Name(t, u"OnExit", &D::OnExit);
  if (events & kKeys) {
    Name(t, u"OnKeyDown", &D::OnKeyDown);
    Name(t, u"OnKeyPress", &D::OnKeyPress);
    Name(t, u"OnKeyUp", &D::OnKeyUp);
  }
  if (events & kMouse) {
    Name(t, u"OnMouseDown", &D::OnMouseDown);
    Name(t, u"OnMouseMove", &D::OnMouseMove);
    Name(t, u"OnMouseUp", &D::OnMouseUp);
  }
}

}  // namespace qv::report::dialog_events
