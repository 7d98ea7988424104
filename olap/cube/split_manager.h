// What a field's unique values derive from their values: the date paths, the time paths
// and the attributes, kept in step with the values, and the split computations that fill
// them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "olap/cube/attributes.h"
#include "olap/cube/cube_types.h"
#include "olap/cube/date_paths.h"

namespace qv::platform::storage {
class XMLItem;
}

namespace qv::olap {

struct CommonUV;
class BaseUniqueValues;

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
  // The caption of master value `uvIndex`'s value of an attribute.
  core::String GetAttributeDisplayValue(int32_t uvIndex, int32_t attributeIndex) const;
  bool HasSplits() const;

  // ---- kept parallel to the owner's list
  // A value inserted at `position` outside loading gets its paths and attributes at once.
  void InsertValue(int32_t position);
  void DeleteValue(int32_t position);
  void Resize(bool emptyArrays, bool onlyNotSaved);
  void Recapacity();
  // A new value while the owner loads: the attributes read from the master's own record.
  void NewValueWhileLoading(int32_t position, bool isNull);

  // ---- the split computations (error 11 while the owner loads)
  // After the owner's values were loaded and sorted: every path and attribute, reading
  // the reference data sets.
  void CalculateSplits();
  // After a cube file was read: the path fields and attributes the file does not hold.
  void CalculateNotSavedSplits();
  // Derived fields added to a loaded field.
  void AddSplitValues(const std::vector<int32_t>& attributes, DateTypes datePaths,
                      TimeTypes timePaths);
  // Every path and every attribute not read from a data set, computed again (after the
  // values were appended to or reordered); the attributes read from data sets keep theirs.
  void RecalculateSplits();
  // After records were appended: the reference passes again (only when values were added),
  // and the attributes' own splits.
  void ReadReferenceAttributes();

  void SaveGroupsToXML(platform::storage::XMLItem& item, bool onlyForNotSavedFields) const;
  void LoadGroupsFromXML(const platform::storage::XMLItem& item);
  void ClearGroups();

 private:
  struct PathTargets {
    std::vector<std::pair<CommonStdPathDTP*, DateType>> Dates;
    std::vector<std::pair<CommonStdPathDTP*, TimeType>> Times;
    bool WithWeek = false;
    bool Empty() const { return Dates.empty() && Times.empty(); }
  };
  // The existing paths (only those not saved, with `onlyNotSaved`); with `only` just the
  // paths of the two sets.
  PathTargets Targets(bool onlyNotSaved, bool only = false, DateTypes dates = {},
                      TimeTypes times = {}) const;
  // Decodes the value at `position` once and hands each target its path value.
  void ComputePaths(const PathTargets& targets, int32_t position, bool insert) const;
  void BuildPaths(const PathTargets& targets) const;
  // The shared body of the computations.
  void Calculate(bool onlyNotSaved, bool readReferences);
  void CheckNotLoading() const;

  BaseUniqueValues* uniqueValues_;
  std::unique_ptr<olap::DatePathsManager> datePaths_;
  std::unique_ptr<olap::TimePathsManager> timePaths_;
  olap::AttributesManager attributes_;
};

}  // namespace qv::olap
