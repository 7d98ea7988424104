// Small types the whole word-processing engine shares: shared objects with atomic
// reference counts, the event-argument bases, the engine's multicast event, the
// border-type byte, the floating-point rectangle, generic-value helpers and the
// z-ordered object.
#pragma once

#include <atomic>
#include <concepts>
#include <cstdint>

#include "core/event.h"
#include "core/strings.h"
#include "core/variant.h"

namespace qv::wp {

using core::String;
using core::StringView;

// An object that several owners share (layout boxes and rows). A new object has count
// 0; each owner calls AddReference, and the last Release frees it. The count changes
// atomically, so owners on the UI thread and the layout thread may share one object.
class ReferencedObject {
 public:
  ReferencedObject() = default;
  ReferencedObject(const ReferencedObject&) = delete;
  ReferencedObject& operator=(const ReferencedObject&) = delete;
  virtual ~ReferencedObject() = default;

  int32_t ReferenceCount() const { return referenceCount_.load(std::memory_order_acquire); }

  // Adds one and returns the new count.
  int32_t IncrementReference() {
    return referenceCount_.fetch_add(1, std::memory_order_acq_rel) + 1;
  }
  // Subtracts one and returns the new count.
  int32_t DecrementReference() {
    return referenceCount_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  }

 private:
  std::atomic<int32_t> referenceCount_{0};
};

// Counts one more owner of `object` (nothing for null).
inline void AddReference(ReferencedObject* object) {
  if (object) object->IncrementReference();
}

// Drops one owner of the object `variable` holds: at count 0 the object is freed and
// the variable set to null; otherwise the variable keeps pointing at the live object.
template <std::derived_from<ReferencedObject> T>
void Release(T*& variable) {
  if (!variable) return;
  if (variable->DecrementReference() == 0) {
    delete variable;
    variable = nullptr;
  }
}

// Base of every event argument. Listeners receive arguments by reference; the raiser
// creates and frees them. Empty() is one shared instance for events without data.
class EventArgs {
 public:
  virtual ~EventArgs() = default;
  static EventArgs& Empty();
};

class CancelEventArgs : public EventArgs {
 public:
  explicit CancelEventArgs(bool cancel = false) : cancel_(cancel) {}
  bool Cancel() const { return cancel_; }
  void SetCancel(bool value) { cancel_ = value; }

 private:
  bool cancel_;
};

// The layout starts formatting the section with this index.
class BeginNextSectionFormattingEventArgs : public EventArgs {
 public:
  explicit BeginNextSectionFormattingEventArgs(int32_t sectionIndex)
      : sectionIndex_(sectionIndex) {}
  int32_t SectionIndex() const { return sectionIndex_; }

 private:
  int32_t sectionIndex_;
};

// The document formats the readers and writers know, by their stored values.
enum class RichTextDocumentFormat : uint8_t { Undefined, PlainText, Rtf, Html, OpenXml, Doc };

// Base of the arguments with which options report their changes.
class OptionChangedEventArgs : public EventArgs {};

// The engine's multicast event: listeners take the sender and the arguments. Raisers
// test Empty() first, so events without listeners cost no argument objects.
using Event = core::Event<void*, EventArgs&>;

// One byte of border-type flags.
struct BorderTypes {
  uint8_t Value = 0;

  constexpr BorderTypes() = default;
  // From an integer, keeping its low byte.
  constexpr BorderTypes(int32_t value) : Value(static_cast<uint8_t>(value & 0xFF)) {}
  constexpr uint8_t operator&(uint8_t mask) const { return Value & mask; }
  constexpr bool operator==(uint8_t other) const { return Value == other; }
  constexpr bool operator==(const BorderTypes&) const = default;
};

// A rectangle of single-precision coordinates (layout and drawing).
struct RectF {
  float Left = 0;
  float Top = 0;
  float Right = 0;
  float Bottom = 0;
  bool operator==(const RectF&) const = default;
};

// Raises core::NotImplementedException: "Method <name> is not implemented", or "Not
// implemented" for an empty name.
[[noreturn]] void RaiseNotImplemented(StringView methodName);

// -1, 0 or 1 as the first integer is smaller than, equal to or larger than the second.
constexpr int32_t CompareIntegers(int32_t a, int32_t b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

// Helpers over generic values, used by field calculation and editing commands.
// An empty value counts as any type where the helpers say so.
bool IsDateTimeValue(const core::Variant& value);
bool IsFloatValue(const core::Variant& value);
bool IsInterfaceValue(const core::Variant& value);
bool IsStringValue(const core::Variant& value);
// Integers give their value, strings are read with the user's decimal separator
// (core::ConvertException when they are no number), floating-point kinds give their
// value (currency divided by 10000), an empty value gives 0; anything else raises
// core::InvalidCastException.
long double ValueToFloat(const core::Variant& value);

// An object in the stacking order of floating objects: higher z-orders are drawn over
// lower ones; objects behind the text form their own order.
class IZOrderedObject {
 public:
  virtual ~IZOrderedObject() = default;
  virtual bool IsBehindDoc() const = 0;
  virtual void SetIsBehindDoc(bool value) = 0;
  virtual int32_t ZOrder() const = 0;
  virtual void SetZOrder(int32_t value) = 0;
};

}  // namespace qv::wp
