// Date and time paths: the parts of a date (year, month, day, weekday, quarter, week code,
// day of year, half year) and of a time, the path fields' values objects, and the paths
// managers that make and remove the path fields under a master field.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "core/variant.h"
#include "olap/cube/cube_types.h"

namespace qv::platform::storage {
class XMLItem;
}

namespace qv::olap {

class BaseUniqueValues;
class CommonField;
class CommonGroupManager;
class CommonStdPathDTP;
class CommonDatePathDTP;
class CommonTimePathDTP;
class CommonStdPathField;

// Day 1 is 0001-01-01 of the proleptic Gregorian calendar.
inline constexpr int32_t kDateDayDelta = 693594;

struct DateParts {
  int32_t Year = 0;
  int32_t Month = 0;
  int32_t Day = 0;
  int32_t DayOfYear = 0;
  int32_t DayOfWeek = 0;
  int32_t Quarter = 0;
  int32_t HalfYear = 0;
  int32_t Week = 0;
  int32_t WeekYear = 0;
};

struct TimeParts {
  int32_t Hour = 0;
  int32_t Minute = 0;
  int32_t Second = 0;
  int32_t Millisecond = 0;
};

// The parts of day number `day` (below 1: all 0). The week and week year only `withWeek`.
DateParts DecodeDateParts(int32_t day, bool withWeek, DateTimeConsts consts);
// From milliseconds since midnight.
TimeParts DecodeTimeParts(int32_t milliseconds);
// The week-number path's value: week + 100 in its own year, the bare week of the previous
// year, 200 for week 1 of the next year; 0 without a week.
int32_t WeekCode(const DateParts& parts);
int32_t DatePartValue(const DateParts& parts, DateType type);
int32_t TimePartValue(const TimeParts& parts, TimeType type);

// The values object of a path field (owned by it): its processor (owned) and its groups.
class StandardPathUniqueValues {
 public:
  StandardPathUniqueValues(CommonStdPathField* field, BaseUniqueValues* baseValues);
  virtual ~StandardPathUniqueValues();
  StandardPathUniqueValues(const StandardPathUniqueValues&) = delete;
  StandardPathUniqueValues& operator=(const StandardPathUniqueValues&) = delete;

  CommonStdPathField* fcField() const { return field_; }
  BaseUniqueValues* BaseValues() const { return baseValues_; }
  CommonStdPathDTP& DataTypeProcessor() const { return *processor_; }
  bool WithGroup() const { return groupManager_ != nullptr; }
  void SetWithGroup(bool on);
  // Raises error 2 without groups.
  CommonGroupManager& GroupManager() const;
  CommonGroupManager* GroupManagerOrNull() const { return groupManager_.get(); }
  // The path's user groups: groups on and at least one group.
  bool HasUserGroups() const;
  int32_t GetUVIndex(const core::Variant& value) const;
  int32_t GetGroupIndexOfUV(int32_t index) const;
  bool GetUVInGroup(int32_t index) const;

 protected:
  virtual std::unique_ptr<CommonGroupManager> CreateGroupManager() = 0;
  CommonStdPathField* field_;
  BaseUniqueValues* baseValues_;
  std::unique_ptr<CommonStdPathDTP> processor_;
  std::unique_ptr<CommonGroupManager> groupManager_;
};

class DatePathUniqueValues : public StandardPathUniqueValues {
 public:
  DatePathUniqueValues(CommonStdPathField* field, BaseUniqueValues* baseValues, DateType type);
  DateType GetDateType() const { return dateType_; }
  CommonDatePathDTP& DatePathProcessor() const;

 protected:
  std::unique_ptr<CommonGroupManager> CreateGroupManager() override;

 private:
  DateType dateType_;
};

class TimePathUniqueValues : public StandardPathUniqueValues {
 public:
  TimePathUniqueValues(CommonStdPathField* field, BaseUniqueValues* baseValues, TimeType type);
  TimeType GetTimeType() const { return timeType_; }
  CommonTimePathDTP& TimePathProcessor() const;

 protected:
  std::unique_ptr<CommonGroupManager> CreateGroupManager() override;

 private:
  TimeType timeType_;
};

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
  CommonStdPathField* PathField(int32_t type) const;
  // The processors of the existing paths, in path order.
  std::vector<CommonStdPathDTP*> Processors(bool onlyNotSaved) const;
  // Registers a path field read from a file or XML in its slot (nothing when taken).
  void RegisterPathField(int32_t type, CommonStdPathField* field);
  // Forgets a path field (its master deletes it).
  void UnregisterPathField(const CommonField* field);
  void DeletePath(int32_t type);
  void ClearGroups();
  void SaveGroupsToXML(platform::storage::XMLItem& item, bool onlyForNotSavedFields) const;
  void LoadGroupsFromXML(const platform::storage::XMLItem& item);

 protected:
  virtual core::String ElementName() const = 0;
  virtual core::String TypeAttribute() const = 0;
  virtual int32_t TypeByName(const core::String& name) const = 0;

  BaseUniqueValues* uniqueValues_;
  std::vector<CommonStdPathField*> pathFields_;
  int32_t count_ = 0;
};

class DatePathsManager : public StandardPathsManager {
 public:
  explicit DatePathsManager(BaseUniqueValues* uniqueValues)
      : StandardPathsManager(uniqueValues, 9) {}
  // Makes the path field and returns its index in the master's sub-field list; -1 when
  // the path exists.
  int32_t AddPath(DateType type);
  void DeletePath(DateType type) { StandardPathsManager::DeletePath(static_cast<int32_t>(type)); }
  // Every path of the set is made, every other removed.
  void SetPaths(DateTypes paths);
  DateTypes Paths() const;
  CommonStdPathField* GetDatePathField(DateType type) const {
    return PathField(static_cast<int32_t>(type));
  }
  bool GetUseDatePath(DateType type) const { return GetDatePathField(type) != nullptr; }
  core::String GetCaptionAtIndex(DateType type, int32_t index) const;
  core::String GetCaptionAtValue(DateType type, int32_t value) const;

 protected:
  core::String ElementName() const override { return u"DatePaths"; }
  core::String TypeAttribute() const override { return u"DateType"; }
  int32_t TypeByName(const core::String& name) const override;
};

class TimePathsManager : public StandardPathsManager {
 public:
  explicit TimePathsManager(BaseUniqueValues* uniqueValues)
      : StandardPathsManager(uniqueValues, 5) {}
  int32_t AddPath(TimeType type);
  void DeletePath(TimeType type) { StandardPathsManager::DeletePath(static_cast<int32_t>(type)); }
  void SetPaths(TimeTypes paths);
  TimeTypes Paths() const;
  CommonStdPathField* GetTimePathField(TimeType type) const {
    return PathField(static_cast<int32_t>(type));
  }
  bool GetUseTimePath(TimeType type) const { return GetTimePathField(type) != nullptr; }
  core::String GetCaptionAtIndex(TimeType type, int32_t index) const;
  core::String GetCaptionAtValue(TimeType type, int32_t value) const;

 protected:
  core::String ElementName() const override { return u"TimePaths"; }
  core::String TypeAttribute() const override { return u"TimeType"; }
  int32_t TypeByName(const core::String& name) const override;
};

// The properties of a path field under `master` (name, label, Word values, not saved).
FieldProperties DatePathFieldProperties(const CommonField& master, DateType type);
FieldProperties TimePathFieldProperties(const CommonField& master, TimeType type);

}  // namespace qv::olap
