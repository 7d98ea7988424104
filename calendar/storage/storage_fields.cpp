// Storage fields and their collections.
#include "calendar/storage/storage_fields.h"

#include "calendar/events/scheduler_event.h"
#include "calendar/storage/scheduler_storage.h"
#include "platform/text/case_mapping.h"

namespace qv::cal {

// Carries out changes to fields and their collection and passes them on to the owning storage,
// which a field reaches through its collection. A type change is handed to the storage whole, a
// new name is stored here and then announced, and adding or deleting tells the storage while the
// field object exists. Without a storage the same calls act on the field or the list alone.
StorageField::~StorageField() = default;

void StorageField::SetName(StringView name) {
  // An equal name returns before the notification, so setting the same name twice announces one
  // change.
  if (name_ == name) return;
  name_ = String(name);
  if (Storage()) Storage()->NotifyChanged();
}

String StorageField::DisplayName() const {
  return name_.empty() ? u"StorageField" + core::IntToStr(index_) : name_;
}

void StorageField::SetValueType(ValueType type) {
  // With a storage, valueType_ is not written here; ChangeFieldValueType is left to do the whole
  // change.
  if (Storage())
    Storage()->ChangeFieldValueType(this, type);
  else
    valueType_ = type;
}

String StorageField::ValueTypeCaption() const {
  return cal::ValueTypeCaption(valueType_);
}

bool StorageField::SetValueTypeCaption(StringView caption) {
  if (caption == ValueTypeCaption()) return true;
  ValueType type;
  if (!ValueTypeFromCaption(caption, type)) return false;
  SetValueType(type);
  return true;
}

int32_t StorageField::ValueCount() const {
  return Storage() ? Storage()->EventCount() : 0;
}

core::Variant StorageField::GetValue(const SchedulerEvent& event) const {
  return event.GetValueByIndex(index_);
}

void StorageField::SetValue(SchedulerEvent& event, const core::Variant& value) const {
  event.SetValueByFieldIndex(index_, value);
}

void StorageField::Assign(const StorageField& source) {
  SetValueType(source.valueType_);
  SetName(source.name_);
}

CustomSchedulerStorage* StorageField::Storage() const {
  return collection_ ? collection_->Owner() : nullptr;
}

StorageFields::~StorageFields() {
  Clear();
}

StorageField* StorageFields::Add() {
  // The constructor is private, so std::make_unique could not call it; friendship lets this new
  // expression do so.
  items_.push_back(std::unique_ptr<StorageField>(new StorageField(this)));
  StorageField* field = items_.back().get();
  if (owner_) owner_->AddField(field);
  return field;
}

StorageField* StorageFields::ItemByName(StringView name) const {
  for (const auto& f : items_)
    if (platform::text::EqualsIgnoreCase(f->Name(), name)) return f.get();
  return nullptr;
}

int32_t StorageFields::IndexOf(const StorageField* field) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == field) return static_cast<int32_t>(i);
  return -1;
}

void StorageFields::Delete(int32_t index) {
  // Item checks the range, so a bad index throws before the storage or the list is touched.
  StorageField* field = Item(index);
  // Must come before the erase, which frees the field this pointer refers to.
  if (owner_) owner_->RemoveField(field);
  items_.erase(items_.begin() + index);
  if (owner_ && !owner_->IsDestroying()) owner_->RenumberFields();
}

// Takes the last field each time, so no remaining item moves, and the storage hears of every
// removal.
void StorageFields::Clear() {
  while (!items_.empty()) Delete(Count() - 1);
}

}  // namespace qv::cal
