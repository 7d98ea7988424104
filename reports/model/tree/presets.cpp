// Presets and extended property lists.
#include "reports/model/tree/presets.h"

#include "platform/components/object.h"

namespace qv::report {

// Supplies empty drawing hooks for presets, and a list of run-time property descriptions with
// their read and write functions. AddProperty builds an item with its own description, and the
// indexed getters and setters reach it through At, which holds the one range check. An item's
// description is never null, since AddProperty and SetTypInfo both allocate one.
void CustomObjectPreset::BeginDraw(platform::graphics::Canvas&, const foundation::RectF&,
                                   long double, long double, long double, long double) {}

void CustomObjectPreset::EndDraw(platform::graphics::Canvas&, const foundation::RectF&, long double,
                                 long double, long double, long double) {}

ExtPropList::ExtPropList() = default;
ExtPropList::~ExtPropList() = default;

void ExtPropList::AddProperty(core::StringView name,
                              const platform::components::ClassInfo* typeInfo, WriteMethod write,
                              ReadMethod read) {
  auto description = std::make_unique<platform::components::PropertyInfo>();
  description->Name = core::String(name);
  description->Kind = platform::components::PropertyKind::Object;
  description->ValueClass = typeInfo;
  // An empty read is not wrapped: the lambda would look callable and throw std::bad_function_call
  // when used. The lambda keeps its own copy, so read can still be moved into the item below.
  if (read)
    description->GetObject = [read](const platform::components::Persistent& o) { return read(o); };
  items_.push_back(
      Item{core::String(name), std::move(description), std::move(read), std::move(write)});
}

const ExtPropList::Item& ExtPropList::At(int32_t index) const {
  // Valid indexes run from 0 to Count() - 1, so an empty list refuses every index. The test
  // precedes the cast to size_t, which would turn -1 into a huge number.
  if (index < 0 || index >= Count())
    platform::components::ThrowListError(platform::components::kListIndexError, index);
  return items_[static_cast<size_t>(index)];
}

ExtPropList::Item& ExtPropList::At(int32_t index) {
  // Casting const away is allowed because this overload runs only on a non-const list; it keeps
  // the range check in one place.
  return const_cast<Item&>(static_cast<const ExtPropList&>(*this).At(index));
}

const core::String& ExtPropList::GetName(int32_t index) const {
  return At(index).Name;
}

void ExtPropList::SetName(int32_t index, core::StringView name) {
  At(index).Name = core::String(name);
}

const platform::components::PropertyInfo& ExtPropList::GetTypInfo(int32_t index) const {
  return *At(index).Description;
}

void ExtPropList::SetTypInfo(int32_t index, const platform::components::PropertyInfo& description) {
  // The list stores a copy, and the old description is destroyed, so references obtained earlier
  // from GetTypInfo become invalid.
  At(index).Description = std::make_unique<platform::components::PropertyInfo>(description);
}

const ExtPropList::ReadMethod& ExtPropList::GetGetMethod(int32_t index) const {
  return At(index).Read;
}

void ExtPropList::SetGetMethod(int32_t index, ReadMethod read) {
  Item& item = At(index);
  item.Read = std::move(read);
  // Copies from the item, not from read, which has just been moved from; the item and its
  // description then use the same function.
  item.Description->GetObject = item.Read;
}

const ExtPropList::WriteMethod& ExtPropList::GetSetMethod(int32_t index) const {
  return At(index).Write;
}

void ExtPropList::SetSetMethod(int32_t index, WriteMethod write) {
  At(index).Write = std::move(write);
}

}  // namespace qv::report
