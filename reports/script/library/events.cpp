// The event adapters: arguments packed in the handler's parameter order, by-reference
// parameters converted back by the variant rules.
#include "reports/script/library/events.h"

#include <mutex>
#include <unordered_map>

#include "platform/components/object.h"
#include "reports/foundation/variant_rules.h"

namespace qv::script::library {

namespace fd = report::foundation;

namespace script_events {

Variant ShiftValue(ShiftState shift) {
  return Variant(static_cast<int32_t>(shift & 0xFF));
}

struct SlotTable {
  std::mutex Lock;
  std::unordered_map<const void*, const CustomEvent*> Adapters;
};

SlotTable& Slots() {
  static SlotTable* table = new SlotTable;  // outlives static objects
  return *table;
}

}  // namespace script_events

void SetSlotAdapter(const void* slot, const CustomEvent* adapter) {
  auto& t = script_events::Slots();
  std::lock_guard lock(t.Lock);
  t.Adapters[slot] = adapter;
}

bool ReleaseSlotAdapter(const void* slot, const CustomEvent* adapter) {
  auto& t = script_events::Slots();
  std::lock_guard lock(t.Lock);
  auto it = t.Adapters.find(slot);
  if (it == t.Adapters.end() || it->second != adapter) return false;
  t.Adapters.erase(it);
  return true;
}

const Variant& ScriptEvent::ParamAfter(const std::vector<Variant>& after, int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(after.size()))
    platform::components::ThrowListError(platform::components::kListIndexError, index);
  return after[static_cast<size_t>(index)];
}

NotifyEvent::Method NotifyEvent::GetMethod() {
  return [this](HostObject* sender) { DoEvent(sender); };
}

void NotifyEvent::DoEvent(HostObject* sender) {
  CallHandler({ValueOfObject(sender)});
}

MouseEvent::Method MouseEvent::GetMethod() {
  return [this](HostObject* sender, platform::ui::MouseButton button, ShiftState shift, int32_t x,
                int32_t y) { DoEvent(sender, button, shift, x, y); };
}

void MouseEvent::DoEvent(HostObject* sender, platform::ui::MouseButton button, ShiftState shift,
                         int32_t x, int32_t y) {
  CallHandler({ValueOfObject(sender), Variant(static_cast<int32_t>(button)),
               script_events::ShiftValue(shift), Variant(x), Variant(y)});
}

MouseMoveEvent::Method MouseMoveEvent::GetMethod() {
  return [this](HostObject* sender, ShiftState shift, int32_t x, int32_t y) {
    DoEvent(sender, shift, x, y);
  };
}

void MouseMoveEvent::DoEvent(HostObject* sender, ShiftState shift, int32_t x, int32_t y) {
  CallHandler({ValueOfObject(sender), script_events::ShiftValue(shift), Variant(x), Variant(y)});
}

KeyEvent::Method KeyEvent::GetMethod() {
  return
      [this](HostObject* sender, uint16_t& key, ShiftState shift) { DoEvent(sender, key, shift); };
}

void KeyEvent::DoEvent(HostObject* sender, uint16_t& key, ShiftState shift) {
  const auto after = CallHandler({ValueOfObject(sender), Variant(static_cast<int32_t>(key)),
                                  script_events::ShiftValue(shift)});
  key = static_cast<uint16_t>(fd::VarToInt64(ParamAfter(after, 1)));
}

KeyPressEvent::Method KeyPressEvent::GetMethod() {
  return [this](HostObject* sender, char16_t& key) { DoEvent(sender, key); };
}

void KeyPressEvent::DoEvent(HostObject* sender, char16_t& key) {
  const auto after = CallHandler({ValueOfObject(sender), Variant(core::String(1, key))});
  const core::String text = fd::VarToText(ParamAfter(after, 1));
  if (!text.empty()) key = text[0];
}

CloseEvent::Method CloseEvent::GetMethod() {
  return [this](HostObject* sender, platform::ui::CloseAction& action) { DoEvent(sender, action); };
}

void CloseEvent::DoEvent(HostObject* sender, platform::ui::CloseAction& action) {
  const auto after = CallHandler({ValueOfObject(sender), Variant(static_cast<int32_t>(action))});
  action = static_cast<platform::ui::CloseAction>(
      static_cast<uint8_t>(fd::VarToInt64(ParamAfter(after, 1))));
}

CloseQueryEvent::Method CloseQueryEvent::GetMethod() {
  return [this](HostObject* sender, bool& canClose) { DoEvent(sender, canClose); };
}

void CloseQueryEvent::DoEvent(HostObject* sender, bool& canClose) {
  const auto after = CallHandler({ValueOfObject(sender), Variant(canClose)});
  canClose = fd::VarToBool(ParamAfter(after, 1));
}

CanResizeEvent::Method CanResizeEvent::GetMethod() {
  return [this](HostObject* sender, int32_t& newWidth, int32_t& newHeight, bool& resize) {
    DoEvent(sender, newWidth, newHeight, resize);
  };
}

void CanResizeEvent::DoEvent(HostObject* sender, int32_t& newWidth, int32_t& newHeight,
                             bool& resize) {
  const auto after =
      CallHandler({ValueOfObject(sender), Variant(newWidth), Variant(newHeight), Variant(resize)});
  const int32_t w = fd::VarToInt32(ParamAfter(after, 1));
  const int32_t h = fd::VarToInt32(ParamAfter(after, 2));
  const bool r = fd::VarToBool(ParamAfter(after, 3));
  newWidth = w;
  newHeight = h;
  resize = r;
}

DatasetNotifyEvent::Method DatasetNotifyEvent::GetMethod() {
  return [this](HostObject* dataSet) { DoEvent(dataSet); };
}

void DatasetNotifyEvent::DoEvent(HostObject* dataSet) {
  CallHandler({ValueOfObject(dataSet)});
}

FilterRecordEvent::Method FilterRecordEvent::GetMethod() {
  return [this](HostObject* dataSet, bool& accept) { DoEvent(dataSet, accept); };
}

void FilterRecordEvent::DoEvent(HostObject* dataSet, bool& accept) {
  const auto after = CallHandler({ValueOfObject(dataSet), Variant(accept)});
  accept = fd::VarToBool(ParamAfter(after, 1));
}

FieldGetTextEvent::Method FieldGetTextEvent::GetMethod() {
  return [this](HostObject* sender, core::String& text, bool displayText) {
    DoEvent(sender, text, displayText);
  };
}

void FieldGetTextEvent::DoEvent(HostObject* sender, core::String& text, bool displayText) {
  const auto after = CallHandler({ValueOfObject(sender), Variant(text), Variant(displayText)});
  text = fd::VarToText(ParamAfter(after, 1));
}

}  // namespace qv::script::library
