// The split manager: paths and attributes kept in step with the values, and the split
// computations.
#include "olap/cube/split_manager.h"

#include <cmath>
#include <cstring>

#include "olap/cube/cube.h"
#include "olap/cube/cube_errors.h"
#include "olap/cube/fields.h"
#include "olap/cube/groups.h"
#include "olap/cube/path_processors.h"
#include "olap/cube/stream_routines.h"
#include "olap/cube/type_processors.h"
#include "olap/cube/unique_values.h"
#include "platform/storage/xml_items.h"

namespace qv::olap {

namespace {
// 24 * 60 * 60 * 1000.
constexpr int32_t kSplitMsPerDay = 86400000;
// 9999-12-31, the last day a path can hold.
constexpr int32_t kLastDay = 3652059;

// Counts days with 0001-01-01 as 1 and returns 0 for parts out of range. For 2024-03-01, y is
// 2023: 738395 + 505 - 20 + 5 = 738885 days in the full years, then 59 for January and February, 1
// for the leap day and 1 for the day give 738946.
int32_t DayNumber(int32_t year, int32_t month, int32_t day) {
  // Days before each month in a common year; the leap day is added separately from March on.
  static constexpr int32_t kBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return 0;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int32_t y = year - 1;
  return y * 365 + y / 4 - y / 100 + y / 400 + kBefore[month - 1] + (leap && month > 2 ? 1 : 0) +
         day;
}

// The day number and the milliseconds of a master value; false for the null value.
bool MasterDayAndTime(const BaseUniqueValues& values, const CommonUV* uv, int32_t& day,
                      int32_t& ms) {
  // False is kept for a missing or null value. A value that cannot be split still returns true,
  // with day or time 0.
  if (!uv || (values.HasNull() && values.NullValue() == uv)) return false;
  const void* v = DataTypeProcessor::ValueOf(uv);
  day = 0;
  ms = 0;
  switch (values.GetDataType()) {
    case DataType::oldt_DateTime: {
      double d = 0;
      std::memcpy(&d, v, sizeof d);
      // Rejected before the cast below, because converting a NaN or an out-of-range double to an
      // integer is undefined.
      if (!std::isfinite(d) || d < -693593.0 || d >= 2958466.0) return true;
      // The day is cut toward zero and the fraction taken without its sign, as negative values
      // still count their time forward. -1.25 gives day part -1 and 0.25 of a day, 21600000 ms or
      // 06:00.
      const double whole = std::trunc(d);
      day = static_cast<int32_t>(whole) + kDateDayDelta;
      ms = static_cast<int32_t>(std::nearbyint(std::fabs(d - whole) * kSplitMsPerDay));
      // Rounding can reach a full day just before midnight; the time is held at the last
      // millisecond instead of becoming 24:00.
      if (ms >= kSplitMsPerDay) ms = kSplitMsPerDay - 1;
      break;
    }
    case DataType::oldt_Date:
      std::memcpy(&day, v, sizeof day);
      break;
    case DataType::oldt_Time:
      std::memcpy(&ms, v, sizeof ms);
      break;
    case DataType::oldt_TimeStamp: {
      SQLTimeStamp t;
      std::memcpy(&t, v, sizeof t);
      day = DayNumber(t.Year, t.Month, t.Day);
      // An out-of-range hour, minute or second leaves the time at 0 while the day is still used.
      if (t.Hour < 24 && t.Minute < 60 && t.Second < 60)
        ms = ((t.Hour * 60 + t.Minute) * 60 + t.Second) * 1000 +
             static_cast<int32_t>(t.Fractions % 1000);
      break;
    }
    default:
      break;
  }
  // Applies to all types, so the decoders get a day no later than the last one and a time within
  // one day.
  if (day > kLastDay) day = 0;
  if (ms < 0 || ms >= kSplitMsPerDay) ms = 0;
  return true;
}
}  // namespace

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
  // Setting the current state again keeps the existing paths; they are not rebuilt.
  if (on == UseDateSplit()) return;
  if (!on) {
    datePaths_.reset();
    return;
  }
  // Raised before anything is created, so a refused type leaves the split switched off.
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
  // Raises an error instead of handing out a null reference, so callers must know that the split
  // is on.
  if (!datePaths_) RaiseCubeError(6);
  return *datePaths_;
}

olap::TimePathsManager& SplitManager::TimePathsManager() const {
  if (!timePaths_) RaiseCubeError(7);
  return *timePaths_;
}

core::String SplitManager::GetAttributeDisplayValue(int32_t uvIndex, int32_t attributeIndex) const {
  const AttributeUniqueValues* a = attributes_.GetAttribute(attributeIndex);
  const CommonUV* value = attributes_.AttributeValue(attributeIndex, uvIndex);
  if (!a || !value) return {};
  return a->GetDataTypeProcessor().Caption(value);
}

bool SplitManager::HasSplits() const {
  return DatePathsCount() > 0 || TimePathsCount() > 0 || AttributesCount() > 0;
}

// ---- paths

SplitManager::PathTargets SplitManager::Targets(bool onlyNotSaved, bool only, DateTypes dates,
                                                TimeTypes times) const {
  // Collects the processors of the paths to work on. `onlyNotSaved` leaves out fields stored in
  // the file; `only` limits the result to the given sets, which are otherwise ignored.
  PathTargets t;
  if (datePaths_) {
    // Entry 0 is passed over, and from 1 on the position doubles as the enum value.
    for (int32_t k = 1; k < datePaths_->PathsCount(); ++k) {
      const auto type = static_cast<DateType>(k);
      CommonStdPathField* f = datePaths_->PathField(k);
      if (!f || !f->PathValues() || (onlyNotSaved && f->Saved())) continue;
      if (only && !dates.Contains(type)) continue;
      t.Dates.emplace_back(&f->PathValues()->DataTypeProcessor(), type);
      // Remembered so that ComputePaths can tell the date decoder whether a week number is needed.
      if (type == DateType::odt_WeekNumber) t.WithWeek = true;
    }
  }
  if (timePaths_) {
    for (int32_t k = 1; k < timePaths_->PathsCount(); ++k) {
      const auto type = static_cast<TimeType>(k);
      CommonStdPathField* f = timePaths_->PathField(k);
      if (!f || !f->PathValues() || (onlyNotSaved && f->Saved())) continue;
      if (only && !times.Contains(type)) continue;
      t.Times.emplace_back(&f->PathValues()->DataTypeProcessor(), type);
    }
  }
  return t;
}

// Gives every target the part for the master value at `position`. With `insert` the processor
// first opens a slot there, which moves an existing list; without it the values are given position
// by position during a full computation. The master must already hold the value, since it is read
// here.
void SplitManager::ComputePaths(const PathTargets& targets, int32_t position, bool insert) const {
  if (targets.Empty()) return;
  int32_t day = 0;
  int32_t ms = 0;
  const bool value = MasterDayAndTime(*uniqueValues_, uniqueValues_->GetUValue(position), day, ms);
  auto give = [insert, position](CommonStdPathDTP* p, int32_t v) {
    if (insert) {
      p->InsertValue(position);
      p->InsertPathValue(v, position);
    } else {
      p->AddPathValue(v, position);
    }
  };
  if (!targets.Dates.empty()) {
    if (!value) {
      // Null dates get 0 and null times -1, because 0 is a real hour, minute or second.
      for (const auto& d : targets.Dates) give(d.first, 0);
    } else {
      Cube* cube = uniqueValues_->fcField() ? uniqueValues_->fcField()->GetCube() : nullptr;
      // A value list without a field or cube falls back to fixed settings.
      const DateTimeConsts consts = cube ? cube->DateTimeConsts() : DateTimeConsts{true, true};
      const DateParts parts = DecodeDateParts(day, targets.WithWeek, consts);
      for (const auto& d : targets.Dates) give(d.first, DatePartValue(parts, d.second));
    }
  }
  if (!targets.Times.empty()) {
    if (!value) {
      for (const auto& t : targets.Times) give(t.first, -1);
    } else {
      const TimeParts parts = DecodeTimeParts(ms);
      for (const auto& t : targets.Times) give(t.first, TimePartValue(parts, t.second));
    }
  }
}

// Runs once all path values are given. The value array is made first, and the groups, where a
// manager exists, are rebuilt on top of it.
void SplitManager::BuildPaths(const PathTargets& targets) const {
  auto build = [](CommonStdPathDTP* p) {
    p->CreatePathUVsArray();
    if (CommonGroupManager* g = p->PathValues() ? p->PathValues()->GroupManagerOrNull() : nullptr)
      g->Rebuild();
  };
  for (const auto& d : targets.Dates) build(d.first);
  for (const auto& t : targets.Times) build(t.first);
}

// ---- kept in step

void SplitManager::InsertValue(int32_t position) {
  // The master list must already contain the new value at `position`, as the paths and attributes
  // are computed from it.
  ComputePaths(Targets(false), position, true);
  attributes_.InsertSlot(position);
  // The slot has to be open before it is filled. Attributes marked as calculated after all come
  // second, as in a full computation.
  attributes_.ComputeValue(position, false, false);
  attributes_.ComputeValue(position, false, true);
  if (!uniqueValues_->GetIsNull(position)) return;
  // A null master value: the attributes read from data sets get their null record.
  for (int32_t a = 0; a < attributes_.Count(); ++a) {
    AttributeUniqueValues* values = attributes_.GetAttribute(a);
    if (!values || values->GetAttributeType() != AttributeType::olsft_Reference ||
        values->FromMasterSource() || values->CalculateAfterAll())
      continue;
    // AddNewValue sets this to the attribute's record for the null value, which is then linked to
    // the master's new position.
    CommonUV* null = nullptr;
    values->AddNewValue(nullptr, null);
    attributes_.SetAttributeValue(a, position, null);
  }
}

// Works by position alone and does not read the master value, unlike InsertValue.
void SplitManager::DeleteValue(int32_t position) {
  const PathTargets t = Targets(false);
  for (const auto& d : t.Dates) d.first->DeleteValue(position);
  for (const auto& x : t.Times) x.first->DeleteValue(position);
  attributes_.DeleteSlot(position);
}

void SplitManager::Resize(bool emptyArrays, bool onlyNotSaved) {
  const PathTargets t = Targets(onlyNotSaved);
  for (const auto& d : t.Dates) d.first->SetCapacity(emptyArrays);
  for (const auto& x : t.Times) x.first->SetCapacity(emptyArrays);
  attributes_.Resize(uniqueValues_->Count());
  if (emptyArrays) attributes_.EmptySlots(false, onlyNotSaved);
}

void SplitManager::Recapacity() {
  const PathTargets t = Targets(false);
  for (const auto& d : t.Dates) d.first->Recapacity();
  for (const auto& x : t.Times) x.first->Recapacity();
  attributes_.Resize(uniqueValues_->Count());
  for (int32_t a = 0; a < attributes_.Count(); ++a)
    if (AttributeUniqueValues* values = attributes_.GetAttribute(a)) values->Recapacity();
}

void SplitManager::NewValueWhileLoading(int32_t position, bool isNull) {
  attributes_.NewMasterValue(position, isNull);
}

// ---- the computations

void SplitManager::CheckNotLoading() const {
  // Guards the public computations. It also means that an attribute must have its loading flag
  // cleared before the splits below it are computed.
  if (uniqueValues_->Loading()) RaiseCubeError(11);
}

// The shared engine of the three public variants. It empties the targets, fills them in one pass
// over the master values, sorts and numbers the attributes, descends into the attributes' own
// splits, and then repeats the attribute part for those calculated after all others.
void SplitManager::Calculate(bool onlyNotSaved, bool readReferences) {
  CheckNotLoading();
  if (!HasSplits()) return;
  const PathTargets targets = Targets(onlyNotSaved);
  for (const auto& d : targets.Dates) {
    // The old path values are dropped first, since the loop below adds one for every master
    // position from 0 up.
    d.first->ResetValues();
    d.first->CreatePathValuesArray();
  }
  for (const auto& t : targets.Times) {
    t.first->ResetValues();
    t.first->CreatePathValuesArray();
  }
  attributes_.EmptySlots(!readReferences, onlyNotSaved);
  const int32_t count = uniqueValues_->Count();
  // The attributes this computation fills, by pass.
  auto filled = [&](bool afterAll) {
    std::vector<AttributeUniqueValues*> out;
    for (int32_t a = 0; a < attributes_.Count(); ++a) {
      AttributeUniqueValues* values = attributes_.GetAttribute(a);
      if (!values || values->FromMasterSource() || values->CalculateAfterAll() != afterAll)
        continue;
      // Attributes stored in the file keep what was read.
      if (onlyNotSaved && attributes_.Attribute(a)->Saved()) continue;
      if (!readReferences && values->GetAttributeType() == AttributeType::olsft_Reference) continue;
      out.push_back(values);
    }
    return out;
  };
  // Indexes are assigned after sorting, as they follow the sorted order. Loading is switched off
  // here because derived() computes the attributes' own splits, and CheckNotLoading would raise an
  // error there.
  auto finish = [](const std::vector<AttributeUniqueValues*>& list) {
    for (AttributeUniqueValues* a : list) {
      a->Sort(true);
      a->SetIndex();
      a->SetLoading(false);
    }
  };
  // Computes the splits of the attributes themselves in the same mode as this call, so the work
  // goes down through all nested levels.
  auto derived = [&](bool afterAll) {
    for (int32_t a = 0; a < attributes_.Count(); ++a) {
      AttributeUniqueValues* values = attributes_.GetAttribute(a);
      if (!values || values->CalculateAfterAll() != afterAll) continue;
      if (onlyNotSaved)
        values->SplitManager().CalculateNotSavedSplits();
      else if (readReferences)
        values->SplitManager().CalculateSplits();
      else
        values->SplitManager().RecalculateSplits();
      // Renumbering is needed just when the sort reports that it did something.
      if (values->Sort(false)) values->SetIndex();
    }
  };
  if (count > 0) {
    // The first group is completely finished, nested splits included, before the second starts, so
    // its values are sorted and numbered by then.
    const std::vector<AttributeUniqueValues*> first = filled(false);
    for (AttributeUniqueValues* a : first) a->SetLoading(true);
    // Reference data is read before the loop over the master values and while the attributes are
    // marked as loading.
    if (readReferences) attributes_.ReadReferenceDataSets(false, true);
    for (int32_t i = 0; i < count; ++i) {
      ComputePaths(targets, i, false);
      attributes_.ComputeValue(i, onlyNotSaved, false);
    }
    BuildPaths(targets);
    finish(first);
    derived(false);
    const std::vector<AttributeUniqueValues*> after = filled(true);
    if (!after.empty()) {
      for (AttributeUniqueValues* a : after) a->SetLoading(true);
      if (readReferences) attributes_.ReadReferenceDataSets(true, true);
      for (int32_t i = 0; i < count; ++i) attributes_.ComputeValue(i, onlyNotSaved, true);
      finish(after);
      derived(true);
    }
  } else {
    // With no master values the path arrays and groups are still rebuilt, so they do not keep
    // entries from before the reset.
    BuildPaths(targets);
  }
  if (onlyNotSaved) {
    for (const auto& d : targets.Dates) d.first->Recapacity();
    for (const auto& t : targets.Times) t.first->Recapacity();
  }
}

void SplitManager::CalculateSplits() {
  Calculate(false, true);
}

void SplitManager::CalculateNotSavedSplits() {
  // Saved paths and attributes stay as read, and reference data sets are not read.
  Calculate(true, false);
}

void SplitManager::RecalculateSplits() {
  // Recomputes saved splits too, but leaves reference attributes out, so their data sets are not
  // read again.
  Calculate(false, false);
}

void SplitManager::AddSplitValues(const std::vector<int32_t>& attributes, DateTypes datePaths,
                                  TimeTypes timePaths) {
  CheckNotLoading();
  // Saved fields are included here: the given sets alone decide which paths are computed.
  const PathTargets targets = Targets(false, true, datePaths, timePaths);
  for (const auto& d : targets.Dates) {
    d.first->ResetValues();
    d.first->CreatePathValuesArray();
  }
  for (const auto& t : targets.Times) {
    t.first->ResetValues();
    t.first->CreatePathValuesArray();
  }
  std::vector<int32_t> given;
  for (int32_t a : attributes) {
    AttributeUniqueValues* values = attributes_.GetAttribute(a);
    // Unknown attribute indexes and attributes taken from the master's source are dropped, so the
    // loops below can use the rest without a null check.
    if (!values || values->FromMasterSource()) continue;
    values->SetLoading(true);
    given.push_back(a);
  }
  // Paths and attributes are filled in the same pass, and all given attributes share it whether or
  // not they are marked as calculated after all.
  for (int32_t i = 0; i < uniqueValues_->Count(); ++i) {
    ComputePaths(targets, i, false);
    for (int32_t a : given)
      attributes_.SetAttributeValue(
          a, i, attributes_.GetAttribute(a)->GetAttributeUValue(uniqueValues_->GetUValue(i)));
  }
  BuildPaths(targets);
  for (int32_t a : given) {
    AttributeUniqueValues* values = attributes_.GetAttribute(a);
    // Same order as in Calculate: sort, number by the sorted order, then end the loading state.
    values->Sort(true);
    values->SetIndex();
    values->SetLoading(false);
  }
}

void SplitManager::ReadReferenceAttributes() {
  CheckNotLoading();
  // Without added values the data sets are not read, and just the sorting at the end takes place.
  if (uniqueValues_->AddedUValues()) {
    std::vector<AttributeUniqueValues*> read;
    for (int32_t a = 0; a < attributes_.Count(); ++a) {
      AttributeUniqueValues* values = attributes_.GetAttribute(a);
      if (values && values->GetAttributeType() == AttributeType::olsft_Reference &&
          !values->FromMasterSource() && values->DataFields()) {
        values->SetLoading(true);
        read.push_back(values);
      }
    }
    // New master values need a slot in each attribute before the data sets are read into them.
    attributes_.Resize(uniqueValues_->Count());
    // Both groups are read while still marked as loading; sorting waits until the second read is
    // done.
    attributes_.ReadReferenceDataSets(false, true);
    attributes_.ReadReferenceDataSets(true, true);
    for (AttributeUniqueValues* values : read) {
      values->Sort(true);
      values->SetIndex();
      values->SetLoading(false);
    }
  }
  // Also covers attributes that were not read above, and renumbers those whose order changed.
  for (int32_t a = 0; a < attributes_.Count(); ++a) {
    AttributeUniqueValues* values = attributes_.GetAttribute(a);
    if (values && !values->CalculateAfterAll() && values->Sort(false)) values->SetIndex();
  }
}

// ---- the groups document

void SplitManager::SaveGroupsToXML(platform::storage::XMLItem& item,
                                   bool onlyForNotSavedFields) const {
  if (datePaths_) datePaths_->SaveGroupsToXML(item, onlyForNotSavedFields);
  if (timePaths_) timePaths_->SaveGroupsToXML(item, onlyForNotSavedFields);
  attributes_.SaveGroupsToXML(item, onlyForNotSavedFields);
}

void SplitManager::LoadGroupsFromXML(const platform::storage::XMLItem& item) {
  // Children are matched by name, in any order. Groups for a date or time split that is switched
  // off are skipped, so the splits must be set up before this call.
  for (int32_t i = 0; i < item.Count(); ++i) {
    const platform::storage::XMLItem* child = item.GetItems(i);
    if (child->Name() == u"DatePaths" && datePaths_)
      datePaths_->LoadGroupsFromXML(*child);
    else if (child->Name() == u"TimePaths" && timePaths_)
      timePaths_->LoadGroupsFromXML(*child);
    else if (child->Name() == u"Attributes")
      attributes_.LoadGroupsFromXML(*child);
  }
}

void SplitManager::ClearGroups() {
  if (datePaths_) datePaths_->ClearGroups();
  if (timePaths_) timePaths_->ClearGroups();
  attributes_.ClearGroups();
}

}  // namespace qv::olap
