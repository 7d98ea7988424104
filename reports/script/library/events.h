// Event adapters: each binds one script procedure to one platform event signature. The
// platform raises the event through the adapter's method; the adapter hands the event's
// arguments to the procedure and copies its by-reference parameters back.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ui/services/widget_types.h"
#include "reports/script/bindings.h"

namespace qv::script::library {

// The platform's shift set: bit 0 shift, 1 alt, 2 ctrl, 3 left, 4 right, 5 middle, 6 double,
// 7 touch; higher bits are the platform's own and never reach a script.
using ShiftState = uint32_t;

// The platform event signatures the adapters serve.
using NotifyMethod = std::function<void(HostObject* sender)>;
using MouseMethod = std::function<void(HostObject* sender, platform::ui::MouseButton button,
                                       ShiftState shift, int32_t x, int32_t y)>;
using MouseMoveMethod =
    std::function<void(HostObject* sender, ShiftState shift, int32_t x, int32_t y)>;
using KeyMethod = std::function<void(HostObject* sender, uint16_t& key, ShiftState shift)>;
using KeyPressMethod = std::function<void(HostObject* sender, char16_t& key)>;
using CloseMethod = std::function<void(HostObject* sender, platform::ui::CloseAction& action)>;
using CloseQueryMethod = std::function<void(HostObject* sender, bool& canClose)>;
using CanResizeMethod =
    std::function<void(HostObject* sender, int32_t& newWidth, int32_t& newHeight, bool& resize)>;
using DatasetNotifyMethod = std::function<void(HostObject* dataSet)>;
using FilterRecordMethod = std::function<void(HostObject* dataSet, bool& accept)>;
using FieldGetTextMethod =
    std::function<void(HostObject* sender, core::String& text, bool displayText)>;

// Base of the adapters: runs the handler and reads back its parameters. A by-reference
// value read from a parameter the handler does not declare fails with the list-index
// error; parameters the event does not fill receive Null.
class ScriptEvent : public CustomEvent {
 public:
  using CustomEvent::CustomEvent;

 protected:
  // The handler's parameter `index` after the call.
  static const Variant& ParamAfter(const std::vector<Variant>& after, int32_t index);
};

class NotifyEvent : public ScriptEvent {
 public:
  using Method = NotifyMethod;
  using ScriptEvent::ScriptEvent;
  Method GetMethod();
  void DoEvent(HostObject* sender);
};

class MouseEvent : public ScriptEvent {
 public:
  using Method = MouseMethod;
  using ScriptEvent::ScriptEvent;
  Method GetMethod();
  void DoEvent(HostObject* sender, platform::ui::MouseButton button, ShiftState shift, int32_t x,
               int32_t y);
};

class MouseMoveEvent : public ScriptEvent {
 public:
  using Method = MouseMoveMethod;
  using ScriptEvent::ScriptEvent;
  Method GetMethod();
  void DoEvent(HostObject* sender, ShiftState shift, int32_t x, int32_t y);
};

class KeyEvent : public ScriptEvent {
 public:
  using Method = KeyMethod;
  using ScriptEvent::ScriptEvent;
  Method GetMethod();
  void DoEvent(HostObject* sender, uint16_t& key, ShiftState shift);
};

// An empty text handed back keeps the key passed in.
class KeyPressEvent : public ScriptEvent {
 public:
  using Method = KeyPressMethod;
  using ScriptEvent::ScriptEvent;
  Method GetMethod();
  void DoEvent(HostObject* sender, char16_t& key);
};

class CloseEvent : public ScriptEvent {
 public:
  using Method = CloseMethod;
  using ScriptEvent::ScriptEvent;
  Method GetMethod();
  void DoEvent(HostObject* sender, platform::ui::CloseAction& action);
};

class CloseQueryEvent : public ScriptEvent {
 public:
  using Method = CloseQueryMethod;
  using ScriptEvent::ScriptEvent;
  Method GetMethod();
  void DoEvent(HostObject* sender, bool& canClose);
};

class CanResizeEvent : public ScriptEvent {
 public:
  using Method = CanResizeMethod;
  using ScriptEvent::ScriptEvent;
  Method GetMethod();
  void DoEvent(HostObject* sender, int32_t& newWidth, int32_t& newHeight, bool& resize);
};

class DatasetNotifyEvent : public ScriptEvent {
 public:
  using Method = DatasetNotifyMethod;
  using ScriptEvent::ScriptEvent;
  Method GetMethod();
  void DoEvent(HostObject* dataSet);
};

class FilterRecordEvent : public ScriptEvent {
 public:
  using Method = FilterRecordMethod;
  using ScriptEvent::ScriptEvent;
  Method GetMethod();
  void DoEvent(HostObject* dataSet, bool& accept);
};

class FieldGetTextEvent : public ScriptEvent {
 public:
  using Method = FieldGetTextMethod;
  using ScriptEvent::ScriptEvent;
  Method GetMethod();
  void DoEvent(HostObject* sender, core::String& text, bool displayText);
};

// Which adapter an event slot holds (by the slot's address), so that an adapter freed after
// another took its place leaves the slot alone.
void SetSlotAdapter(const void* slot, const CustomEvent* adapter);
// Forgets the adapter; true when the slot held it.
bool ReleaseSlotAdapter(const void* slot, const CustomEvent* adapter);

// The factory for AddEvent that binds adapter A to the event member `slot` of host class
// H: the adapter's method is stored into the object's slot and cleared from it again when
// the adapter is freed (unless another adapter holds the slot by then). An object of
// another class gets no adapter.
template <class A, class H>
EventFactory EventSlot(typename A::Method H::*slot) {
  return [slot](HostObject& instance, ProcVariable& handler) -> std::unique_ptr<CustomEvent> {
    auto* host = dynamic_cast<H*>(&instance);
    if (!host) return nullptr;
    auto adapter = std::make_unique<A>(instance, handler);
    auto* method = &(host->*slot);
    *method = adapter->GetMethod();
    SetSlotAdapter(method, adapter.get());
    adapter->SetUnhook([method, a = adapter.get()] {
      if (ReleaseSlotAdapter(method, a)) *method = nullptr;
    });
    return adapter;
  };
}

}  // namespace qv::script::library
