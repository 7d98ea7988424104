// The split manager and its paths and attributes managers.
#include "olap/cube/split_manager.h"

#include <algorithm>

#include "olap/cube/cube_errors.h"
#include "olap/cube/fields.h"
#include "olap/cube/type_processors.h"
#include "olap/cube/unique_values.h"

namespace qv::olap {

// ---- paths

StandardPathsManager::StandardPathsManager(BaseUniqueValues* uniqueValues, int32_t pathsCount)
    : uniqueValues_(uniqueValues), pathFields_(static_cast<size_t>(pathsCount), nullptr) {}

CommonField* StandardPathsManager::PathField(int32_t type) const {
  if (type <= 0 || type >= PathsCount()) return nullptr;
  return pathFields_[static_cast<size_t>(type)];
}

void StandardPathsManager::RegisterPathField(int32_t type, CommonField* field) {
  if (type <= 0 || type >= PathsCount() || pathFields_[static_cast<size_t>(type)]) return;
  pathFields_[static_cast<size_t>(type)] = field;
  ++count_;
}

void StandardPathsManager::UnregisterPathField(const CommonField* field) {
  for (CommonField*& f : pathFields_) {
    if (f == field) {
      f = nullptr;
      --count_;
    }
  }
}

void DatePathsManager::SetPaths(DateTypes paths) {
  paths.Exclude(DateType::odt_None);
  paths_ = paths;
}

void TimePathsManager::SetPaths(TimeTypes paths) {
  paths.Exclude(TimeType::ott_None);
  paths_ = paths;
}

// ---- attributes

CommonField* AttributesManager::Attribute(int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return attributes_[static_cast<size_t>(index)].Field;
}

int32_t AttributesManager::IndexOf(core::StringView name) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (CompareTextLocale(attributes_[static_cast<size_t>(i)].Field->CubeFieldName(), name) == 0)
      return i;
  return -1;
}

int32_t AttributesManager::IndexOfField(const CommonField* field) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (attributes_[static_cast<size_t>(i)].Field == field) return i;
  return -1;
}

int32_t AttributesManager::AddAttribute(CommonField* field) {
  attributes_.push_back(
      {field, std::vector<CommonUV*>(static_cast<size_t>(uniqueValues_->Count()), nullptr)});
  return Count() - 1;
}

void AttributesManager::DeleteAttribute(int32_t index) {
  if (index < 0 || index >= Count()) return;
  attributes_.erase(attributes_.begin() + index);
}

CommonUV* AttributesManager::AttributeValue(int32_t attribute, int32_t masterPosition) const {
  if (attribute < 0 || attribute >= Count()) return nullptr;
  const std::vector<CommonUV*>& values = attributes_[static_cast<size_t>(attribute)].Values;
  if (masterPosition < 0 || static_cast<size_t>(masterPosition) >= values.size()) return nullptr;
  return values[static_cast<size_t>(masterPosition)];
}

void AttributesManager::SetAttributeValue(int32_t attribute, int32_t masterPosition,
                                          CommonUV* value) {
  if (attribute < 0 || attribute >= Count() || masterPosition < 0) return;
  std::vector<CommonUV*>& values = attributes_[static_cast<size_t>(attribute)].Values;
  if (static_cast<size_t>(masterPosition) >= values.size())
    values.resize(static_cast<size_t>(masterPosition) + 1, nullptr);
  values[static_cast<size_t>(masterPosition)] = value;
}

int32_t AttributesManager::AttributeValueIndex(int32_t attribute, int32_t masterPosition) const {
  const CommonUV* value = AttributeValue(attribute, masterPosition);
  return value ? value->Index : -1;
}

void AttributesManager::InsertSlot(int32_t position) {
  for (Entry& e : attributes_) {
    const size_t at = std::min(static_cast<size_t>(std::max(position, 0)), e.Values.size());
    e.Values.insert(e.Values.begin() + static_cast<std::ptrdiff_t>(at), nullptr);
  }
}

void AttributesManager::DeleteSlot(int32_t position) {
  for (Entry& e : attributes_)
    if (position >= 0 && static_cast<size_t>(position) < e.Values.size())
      e.Values.erase(e.Values.begin() + position);
}

void AttributesManager::Resize(int32_t count) {
  for (Entry& e : attributes_) e.Values.resize(static_cast<size_t>(std::max(count, 0)), nullptr);
}

std::vector<CommonUV**> AttributesManager::SlotArrays() {
  std::vector<CommonUV**> arrays;
  for (Entry& e : attributes_) {
    e.Values.resize(static_cast<size_t>(uniqueValues_->Count()), nullptr);
    arrays.push_back(e.Values.data());
  }
  return arrays;
}

// ---- the split manager

SplitManager::SplitManager(BaseUniqueValues* uniqueValues)
    : uniqueValues_(uniqueValues), attributes_(uniqueValues) {}

SplitManager::~SplitManager() = default;

bool SplitManager::CanUseDateSplit() const {
  return DateSplitDataTypes.Contains(uniqueValues_->GetDataType());
}

bool SplitManager::CanUseTimeSplit() const {
  return TimeSplitDataTypes.Contains(uniqueValues_->GetDataType());
}

void SplitManager::SetUseDateSplit(bool on) {
  if (on == UseDateSplit()) return;
  if (!on) {
    datePaths_.reset();
    return;
  }
  if (!CanUseDateSplit())
    RaiseCubeError(12, {DataTypeNames[static_cast<size_t>(uniqueValues_->GetDataType())], u"Date"});
  datePaths_ = std::make_unique<olap::DatePathsManager>(uniqueValues_);
}

void SplitManager::SetUseTimeSplit(bool on) {
  if (on == UseTimeSplit()) return;
  if (!on) {
    timePaths_.reset();
    return;
  }
  if (!CanUseTimeSplit())
    RaiseCubeError(12, {DataTypeNames[static_cast<size_t>(uniqueValues_->GetDataType())], u"Time"});
  timePaths_ = std::make_unique<olap::TimePathsManager>(uniqueValues_);
}

olap::DatePathsManager& SplitManager::DatePathsManager() const {
  if (!datePaths_) RaiseCubeError(6);
  return *datePaths_;
}

olap::TimePathsManager& SplitManager::TimePathsManager() const {
  if (!timePaths_) RaiseCubeError(7);
  return *timePaths_;
}

}  // namespace qv::olap
