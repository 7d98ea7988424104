// What a field's unique values derive from their values: the date paths, the time paths
// and the attributes. For now the managers hold their registrations and the per-value
// attribute slots; the paths and attribute values are not computed yet.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "olap/cube/cube_types.h"

namespace qv::olap {

struct CommonUV;
class BaseUniqueValues;
class CommonField;

// The path fields of one kind under a master field, one slot per path type (slot 0, the
// None type, stays empty). Path fields are not owned: the master's sub-field list owns them.
class StandardPathsManager {
 public:
  StandardPathsManager(BaseUniqueValues* uniqueValues, int32_t pathsCount);
  virtual ~StandardPathsManager() = default;
  StandardPathsManager(const StandardPathsManager&) = delete;
  StandardPathsManager& operator=(const StandardPathsManager&) = delete;

  int32_t Count() const { return count_; }
  int32_t PathsCount() const { return static_cast<int32_t>(pathFields_.size()); }
  CommonField* PathField(int32_t type) const;
  // Registers a path field read from a file in its slot (nothing when taken).
  void RegisterPathField(int32_t type, CommonField* field);
  // Forgets a path field (its master deletes it).
  void UnregisterPathField(const CommonField* field);

 protected:
  BaseUniqueValues* uniqueValues_;
  std::vector<CommonField*> pathFields_;
  int32_t count_ = 0;
};

class DatePathsManager : public StandardPathsManager {
 public:
  explicit DatePathsManager(BaseUniqueValues* uniqueValues)
      : StandardPathsManager(uniqueValues, 9) {}
  DateTypes Paths() const { return paths_; }
  // Remembers the set of paths asked for (odt_None dropped); the path fields are not made yet.
  void SetPaths(DateTypes paths);

 private:
  DateTypes paths_;
};

class TimePathsManager : public StandardPathsManager {
 public:
  explicit TimePathsManager(BaseUniqueValues* uniqueValues)
      : StandardPathsManager(uniqueValues, 5) {}
  TimeTypes Paths() const { return paths_; }
  void SetPaths(TimeTypes paths);

 private:
  TimeTypes paths_;
};

// The attribute fields of a master field and, per attribute, the attribute value record of
// each of the master's values (an array parallel to the master's unique-value list; null
// where none is known). Attribute fields are not owned.
class AttributesManager {
 public:
  explicit AttributesManager(BaseUniqueValues* uniqueValues) : uniqueValues_(uniqueValues) {}
  AttributesManager(const AttributesManager&) = delete;
  AttributesManager& operator=(const AttributesManager&) = delete;

  int32_t Count() const { return static_cast<int32_t>(attributes_.size()); }
  CommonField* Attribute(int32_t index) const;
  // By cube field name, case-insensitive; -1 when none.
  int32_t IndexOf(core::StringView name) const;
  int32_t IndexOfField(const CommonField* field) const;
  // Adds the attribute with an empty slot per master value and returns its index.
  int32_t AddAttribute(CommonField* field);
  void DeleteAttribute(int32_t index);
  CommonUV* AttributeValue(int32_t attribute, int32_t masterPosition) const;
  void SetAttributeValue(int32_t attribute, int32_t masterPosition, CommonUV* value);
  // The attribute value's index in its attribute's list (-1 when none).
  int32_t AttributeValueIndex(int32_t attribute, int32_t masterPosition) const;
  // Per-value slots, kept parallel to the master's list.
  void InsertSlot(int32_t position);
  void DeleteSlot(int32_t position);
  void Resize(int32_t count);
  // Every attribute's slot array, for moving them in step with the master's list.
  std::vector<CommonUV**> SlotArrays();

 private:
  struct Entry {
    CommonField* Field;
    std::vector<CommonUV*> Values;
  };
  BaseUniqueValues* uniqueValues_;
  std::vector<Entry> attributes_;
};

// One per unique-value list: the date paths manager (only while date splitting is on), the
// time paths manager (likewise) and the attributes manager (always).
class SplitManager {
 public:
  explicit SplitManager(BaseUniqueValues* uniqueValues);
  ~SplitManager();
  SplitManager(const SplitManager&) = delete;
  SplitManager& operator=(const SplitManager&) = delete;

  bool CanUseDateSplit() const;
  bool UseDateSplit() const { return datePaths_ != nullptr; }
  // Raises error 12 when the data type cannot be split by date.
  void SetUseDateSplit(bool on);
  int32_t DatePathsCount() const { return datePaths_ ? datePaths_->Count() : 0; }
  // Raises error 6 while date splitting is off.
  olap::DatePathsManager& DatePathsManager() const;
  bool CanUseTimeSplit() const;
  bool UseTimeSplit() const { return timePaths_ != nullptr; }
  void SetUseTimeSplit(bool on);
  int32_t TimePathsCount() const { return timePaths_ ? timePaths_->Count() : 0; }
  // Raises error 7 while time splitting is off.
  olap::TimePathsManager& TimePathsManager() const;
  int32_t AttributesCount() const { return attributes_.Count(); }
  olap::AttributesManager& AttributesManager() { return attributes_; }
  const olap::AttributesManager& AttributesManager() const { return attributes_; }

  // Kept parallel to the owner's list.
  void InsertSlot(int32_t position) { attributes_.InsertSlot(position); }
  void DeleteSlot(int32_t position) { attributes_.DeleteSlot(position); }
  void Resize(int32_t count) { attributes_.Resize(count); }

 private:
  BaseUniqueValues* uniqueValues_;
  std::unique_ptr<olap::DatePathsManager> datePaths_;
  std::unique_ptr<olap::TimePathsManager> timePaths_;
  olap::AttributesManager attributes_;
};

}  // namespace qv::olap
