// Storage fields: one column of every event record, internal or custom.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "calendar/storage/record_stream.h"

namespace qv::cal {

class CustomSchedulerStorage;
class SchedulerEvent;
class StorageFields;

// A field: its column (Index), name and value type. Created and destroyed through its
// collection, which keeps the storage's records in step.
class StorageField {
 public:
  ~StorageField();
  StorageField(const StorageField&) = delete;
  StorageField& operator=(const StorageField&) = delete;

  int32_t Index() const { return index_; }
  bool IsUnique() const { return isUnique_; }
  const String& Name() const { return name_; }
  void SetName(StringView name);
  String DisplayName() const;
  ValueType GetValueType() const { return valueType_; }
  void SetValueType(ValueType type);
  String ValueTypeCaption() const;
  // Sets the type whose caption matches; false (and no change) for an unknown caption.
  bool SetValueTypeCaption(StringView caption);
  // The number of events.
  int32_t ValueCount() const;
  core::Variant GetValue(const SchedulerEvent& event) const;
  void SetValue(SchedulerEvent& event, const core::Variant& value) const;
  void Assign(const StorageField& source);
  CustomSchedulerStorage* Storage() const;
  StorageFields* Collection() const { return collection_; }

 private:
  friend class StorageFields;
  friend class CustomSchedulerStorage;
  explicit StorageField(StorageFields* collection) : collection_(collection) {}

  StorageFields* collection_;
  int32_t index_ = -1;
  bool isUnique_ = false;
  String name_;
  ValueType valueType_ = ValueType::String;
};

// The internal or the custom fields of a storage.
class StorageFields {
 public:
  StorageFields(CustomSchedulerStorage* owner, bool custom) : owner_(owner), custom_(custom) {}
  ~StorageFields();
  StorageFields(const StorageFields&) = delete;
  StorageFields& operator=(const StorageFields&) = delete;

  // A new field (value type String) added to every event record.
  StorageField* Add();
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  StorageField* Item(int32_t index) const { return items_.at(size_t(index)).get(); }
  // The first field of that name, case-insensitive in the user's locale; null when none.
  StorageField* ItemByName(StringView name) const;
  int32_t IndexOf(const StorageField* field) const;
  // Removes the field from every event record and frees it.
  void Delete(int32_t index);
  void Clear();
  CustomSchedulerStorage* Owner() const { return owner_; }
  bool IsCustom() const { return custom_; }

 private:
  CustomSchedulerStorage* owner_;
  bool custom_;
  std::vector<std::unique_ptr<StorageField>> items_;
};

}  // namespace qv::cal
