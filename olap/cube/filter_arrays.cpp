// Filter arrays: pass bits, single-value mode, ranges, availability, transactions and the
// "values" XML form.
#include "olap/cube/filter_arrays.h"

#include <algorithm>
#include <cstring>

#include "olap/cube/cube.h"
#include "olap/cube/cube_errors.h"
#include "olap/cube/date_paths.h"
#include "olap/cube/field_filters.h"
#include "olap/cube/fields.h"
#include "olap/cube/filter_manager.h"
#include "olap/cube/groups.h"
#include "olap/cube/path_processors.h"
#include "olap/cube/ranges.h"
#include "olap/cube/source_holder.h"
#include "olap/cube/unique_values.h"
#include "platform/storage/xml_items.h"

namespace qv::olap {

using core::Variant;
using platform::storage::XMLItem;

// The array keeps a back pointer to its field filter, and starts in set mode with no bits and a
// count of zero, which is the state where every value passes.
NewFilterArray::NewFilterArray(CubeFieldFilter* fieldFilter)
    : fieldFilter_(fieldFilter), filterRanges_(std::make_unique<Ranges>()) {}

NewFilterArray::~NewFilterArray() = default;

// The manager is looked up on each call through the field filter and its unique-value filter. It
// is null when either link is absent, so callers test the result; the pass bits can then still be
// edited, only without a change bracket.
FilterManager* NewFilterArray::Manager() const {
  return fieldFilter_ && fieldFilter_->GetUVFilter() ? fieldFilter_->GetUVFilter()->Manager()
                                                     : nullptr;
}

void NewFilterArray::BeginChange() {
  if (FilterManager* m = Manager()) m->BeginChange();
}

// The kind sent depends on whether the unique-value filter is active. For an inactive one the
// manager notifies its listeners but does not recompute the record state, since the edited bits do
// not affect any record yet.
void NewFilterArray::EndChange() {
  FilterManager* m = Manager();
  if (!m) return;
  m->EndChange({m->UVFilter()->Active() ? ChangeInFilters::chf_ActivedFilterChanged
                                        : ChangeInFilters::chf_NonActivedFilterChanged});
}

// The count must be changed through this method, because the field filter is told only when it
// crosses zero. Going from 0 to 3 reports +1, from 3 to 2 reports nothing, and from 2 to 0 reports
// -1, so a field is counted once however many of its values are filtered out.
void NewFilterArray::SetFilterCount(int32_t count) {
  const bool was = filterCount_ > 0;
  filterCount_ = count;
  const bool is = filterCount_ > 0;
  if (was != is && fieldFilter_) fieldFilter_->ChangeCountFilteredFields(is ? 1 : -1);
}

// Returns -1 without a manager, cube or field filter.
int32_t NewFilterArray::RecordValueIndex(int32_t record) const {
  FilterManager* m = Manager();
  const Cube* cube = m ? m->GetCube() : nullptr;
  if (!cube || !fieldFilter_) return -1;
  return cube->SourceHolder().GetUniqueValueIndex(record, fieldFilter_->Field());
}

// ---- pass state

bool NewFilterArray::IsRecordPassed(int32_t record) {
  if (uvFilterType_ == UVFilterType::uvft_Single) {
    internalSelfResult_ = RecordValueIndex(record) == uvSingleIndex_;
  } else if (!filters_.empty()) {
    const int32_t i = RecordValueIndex(record);
    // A stored bit means "filtered out", hence the negation. A record whose index lies outside the
    // values passes in set mode.
    internalSelfResult_ = i < 0 || i >= GetUVCount() || !Bit(filters_, i);
  } else {
    internalSelfResult_ = true;
  }
  return internalSelfResult_;
}

// In set mode an index out of range counts as passing, so callers that need to know whether a
// value exists must check the range themselves, as GetFilterByValue does.
bool NewFilterArray::GetFilter(int32_t index) const {
  if (uvFilterType_ == UVFilterType::uvft_Single) return index == uvSingleIndex_;
  if (filters_.empty()) return true;
  if (index < 0 || index >= GetUVCount()) return true;
  return !Bit(filters_, index);
}

void NewFilterArray::SetFilter(int32_t index, bool pass) {
  if (index < 0 || index >= GetUVCount()) return;
  const bool single = uvFilterType_ == UVFilterType::uvft_Single;
  // Bits are allocated only when the first value is filtered out. Passing a value while the array
  // is empty changes nothing and returns at the next test.
  if (!single && filters_.empty() && !pass) filters_.assign(BitBytes(), 0);
  if (GetFilter(index) == pass) return;
  // Single-value mode must keep one value selected, so the selection can be moved to another index
  // but not switched off.
  if (single && (index == uvSingleIndex_ || !pass)) return;
  BeginChange();
  if (single) {
    uvSingleIndex_ = index;
  } else if (pass) {
    // Clears the value's bit: index 10 is byte 1 (10 >> 3), bit 2 (10 & 7), so the byte is masked
    // with the complement of 4.
    filters_[static_cast<size_t>(index) >> 3] &= static_cast<uint8_t>(~(1u << (index & 7)));
    SetFilterCount(filterCount_ - 1);
    // When the last filtered value passes again the bits are released, which keeps the rule that a
    // count of zero in set mode goes with an empty array. InverseFilter relies on it.
    if (filterCount_ == 0) std::vector<uint8_t>().swap(filters_);
  } else {
    filters_[static_cast<size_t>(index) >> 3] |= static_cast<uint8_t>(1u << (index & 7));
    SetFilterCount(filterCount_ + 1);
  }
  EndChange();
}

// The range test comes first because GetFilter answers true for an unknown index in set mode;
// without it an absent value would be reported as passing.
bool NewFilterArray::GetFilterByValue(const Variant& value) const {
  const int32_t i = GetUVIndex(value);
  return i >= 0 && i < GetUVCount() && GetFilter(i);
}

void NewFilterArray::SetFilterByValue(const Variant& value, bool pass) {
  const int32_t i = GetUVIndex(value);
  if (i >= 0 && i < GetUVCount()) SetFilter(i, pass);
}

void NewFilterArray::SetAllFilter() {
  if (uvFilterType_ == UVFilterType::uvft_Single) return;
  filterRanges_->Clear();
  BeginChange();
  std::vector<uint8_t>().swap(filters_);
  SetFilterCount(0);
  EndChange();
}

void NewFilterArray::Reset() {
  // Cleared here as well because SetAllFilter returns early in single-value mode, before it
  // reaches the ranges.
  filterRanges_->Clear();
  SetAllFilter();
}

void NewFilterArray::SetNoneFilter() {
  if (uvFilterType_ == UVFilterType::uvft_Single) return;
  BeginChange();
  const int32_t n = GetUVCount();
  // With no values there is nothing to filter out, so the bits stay empty and the count stays
  // zero. Otherwise every byte is filled, including spare bits: 10 values take 2 bytes and leave
  // bits 10 to 15 set, which the range checks keep from being read.
  if (n == 0)
    std::vector<uint8_t>().swap(filters_);
  else
    filters_.assign(BitBytes(), 0xFF);
  SetFilterCount(n);
  EndChange();
}

// Handles three cases: everything filtered out becomes the empty array, a mix has its bits
// flipped, and everything passing becomes all bits set. With 10 values and 3 filtered out,
// flipping leaves 10 - 3 = 7 filtered out. Single-value mode is left alone, as its complement is
// not a single value.
void NewFilterArray::InverseFilter() {
  if (uvFilterType_ == UVFilterType::uvft_Single) return;
  BeginChange();
  const int32_t n = GetUVCount();
  if (filterCount_ == n) {
    std::vector<uint8_t>().swap(filters_);
    SetFilterCount(0);
  } else if (!filters_.empty()) {
    for (uint8_t& b : filters_) b = static_cast<uint8_t>(~b);
    SetFilterCount(n - filterCount_);
  } else {
    filters_.assign(BitBytes(), 0xFF);
    SetFilterCount(n);
  }
  EndChange();
}

void NewFilterArray::SetRangeFilter(const Ranges& ranges) {
  if (uvFilterType_ == UVFilterType::uvft_Single) return;
  filterRanges_->Assign(ranges);
  BeginChange();
  const int32_t n = GetUVCount();
  // Each SetFilter opens its own nested bracket; the outer one holds the manager back until the
  // last value is done. Values that already have the wanted state cause no change.
  for (int32_t i = 0; i < n; ++i) SetFilter(i, ranges.Match(GetUVValue(i)));
  EndChange();
}

// Switching modes discards the other mode's selection. A request for uvft_None or for the current
// type is ignored.
void NewFilterArray::SetUVFilterType(UVFilterType type) {
  if (type == uvFilterType_ || type == UVFilterType::uvft_None) return;
  FilterManager* m = Manager();
  if (m) m->BeginChange();
  if (type == UVFilterType::uvft_Single) {
    if (filterCount_ > 0) {
      // The first passing value becomes the single one: with values 0 and 1 filtered out, index 2
      // is chosen. This must run before the bits are released and the type changes, because
      // GetFilter reads the bits only in set mode.
      for (int32_t i = 0; i < GetUVCount(); ++i) {
        if (GetFilter(i)) {
          uvSingleIndex_ = i;
          break;
        }
      }
    } else {
      uvSingleIndex_ = 0;
    }
    std::vector<uint8_t>().swap(filters_);
    uvFilterType_ = UVFilterType::uvft_Single;
    // In single-value mode the count is fixed at 1, whatever the number of values, so the field
    // always counts as filtered.
    SetFilterCount(1);
  } else {
    uvFilterType_ = UVFilterType::uvft_Set;
    // The bits were released on entry to single-value mode, so a zero count matches them and every
    // value passes again.
    SetFilterCount(0);
    uvSingleIndex_ = -1;
  }
  if (m) m->EndChange({ChangeInFilters::chf_UVFilterTypeChanged});
}

void NewFilterArray::SetUVSingleIndex(int32_t index) {
  if (uvFilterType_ == UVFilterType::uvft_Single) {
    SetFilter(index, true);
    return;
  }
  FilterManager* m = Manager();
  if (m) m->BeginChange();
  // In set mode the same selection is made by filtering out everything and letting one value back
  // in, which leaves n - 1 filtered out. The surrounding bracket prevents a computation for the
  // moment when nothing passes.
  SetNoneFilter();
  SetFilter(index, true);
  if (m) m->EndChange({});
}

// ---- availability

bool NewFilterArray::GetAvailable(int32_t index) const {
  if (availableFlags_.empty() || index < 0 || index >= GetUVCount()) return true;
  return Bit(availableFlags_, index);
}

void NewFilterArray::SetOnlyAvailableSupport(bool on) {
  onlyAvailableSupport_ = on;
  if (on)
    availableFlags_.assign(BitBytes(), 0xFF);
  else
    std::vector<uint8_t>().swap(availableFlags_);
}

// The record result is reset even when availability is off. The flags are sized again from the
// current value count, so this must run before MarkAvailable is called for a new computation.
void NewFilterArray::PrepareAvailability(bool allAvailable) {
  internalSelfResult_ = true;
  if (!onlyAvailableSupport_) return;
  availableFlags_.assign(BitBytes(), allAvailable ? 0xFF : 0);
}

// Returning true only on the first mark lets the manager count distinct available values while it
// walks the records: ten records with the same value add one.
bool NewFilterArray::MarkAvailable(int32_t index) {
  if (availableFlags_.empty() || index < 0 || index >= GetUVCount()) return false;
  uint8_t& byte = availableFlags_[static_cast<size_t>(index) >> 3];
  const uint8_t bit = static_cast<uint8_t>(1u << (index & 7));
  if (byte & bit) return false;
  byte |= bit;
  return true;
}

// ---- transactions

void NewFilterArray::Clear() {
  ClearSave();
  std::vector<uint8_t>().swap(filters_);
  std::vector<uint8_t>().swap(availableFlags_);
}

void NewFilterArray::ClearSave() {
  filterRanges_->Clear();
  std::vector<uint8_t>().swap(saveFilters_);
  saveFilterCount_ = 0;
  saveSingleIndex_ = 0;
}

void NewFilterArray::SaveState() {
  // Bits are copied only when set mode has filtered values. Otherwise an empty copy is stored,
  // which already stands for every value passing.
  if (uvFilterType_ == UVFilterType::uvft_Set && filterCount_ > 0)
    saveFilters_ = filters_;
  else
    std::vector<uint8_t>().swap(saveFilters_);
  saveFilterCount_ = filterCount_;
  saveSingleIndex_ = uvSingleIndex_;
}

bool NewFilterArray::AcceptState() {
  ClearSave();
  return true;
}

void NewFilterArray::RestoreState() {
  filters_ = saveFilters_;
  // The count goes through SetFilterCount and not a plain assignment, so the field filter's number
  // of filtered fields follows the restored state.
  SetFilterCount(saveFilterCount_);
  uvSingleIndex_ = saveSingleIndex_;
  // The saved copy must be dropped last, after the bits, the count and the single index have been
  // taken from it.
  ClearSave();
}

// Opens a transaction on this one field. It shares the manager's updating flag with
// FilterManager::BeginUpdate, so the two cannot overlap. The bracket stays open until
// EndUpdateField or RollBackField closes it.
void NewFilterArray::BeginUpdateField() {
  FilterManager* m = Manager();
  if (!m) return;
  if (m->Updating()) RaiseCubeError(15);
  m->BeginChange();
  m->SetUpdating(true);
  SaveState();
}

bool NewFilterArray::EndUpdateField() {
  FilterManager* m = Manager();
  if (!m || !m->Updating()) return false;
  ClearSave();
  m->SetUpdating(false);
  // Adds no kind of its own: the edits made during the transaction have already recorded theirs,
  // and those decide what is computed.
  m->EndChange({});
  return true;
}

void NewFilterArray::RollBackField() {
  FilterManager* m = Manager();
  if (!m || !m->Updating()) return;
  RestoreState();
  m->SetUpdating(false);
  // The restored values match the state before the transaction, so the kinds recorded by value
  // edits are dropped. If none remain, EndChange computes nothing and sends no alert.
  m->DropChanges({ChangeInFilters::chf_Changed, ChangeInFilters::chf_ActivedFilterChanged,
                  ChangeInFilters::chf_NonActivedFilterChanged});
  m->EndChange({});
}

// ---- the XML form

namespace {
// Indexed by the numeric value of VarType when saving and searched by name when loading, so the
// order must match that enum.
const char16_t* const kFilterVarTypeNames[] = {u"olvtString", u"olvtOrdinal", u"olvtFloat",
                                               u"olvtDate"};
}  // namespace

void NewFilterArray::SaveToXML(XMLItem& fieldItem) const {
  const VarType kind = fieldFilter_ ? fieldFilter_->Field()->olVarType() : VarType::olvtString;
  FilterManager* m = Manager();
  const bool storeEnabled = m && m->StoreEnabledValues();
  fieldItem.SetProp(u"olVarType", kFilterVarTypeNames[static_cast<size_t>(kind)]);
  fieldItem.SetPropAsBoolean(u"StoreEnabledValues", storeEnabled);
  // A field without filtered values gets its type and mode properties but no "values" item.
  if (filterCount_ <= 0) return;
  XMLItem* values = fieldItem.Add(u"values");
  const int32_t n = GetUVCount();
  for (int32_t i = 0; i < n; ++i) {
    // Keeps the values whose pass state equals the mode. For three values with the middle one
    // filtered out, the list holds the first and third when enabled values are stored, and only
    // the middle one otherwise.
    if (GetFilter(i) != storeEnabled) continue;
    XMLItem* item = values->Add(u"value");
    const Variant v = GetUVValue(i);
    if (GetUVIsNull(i) || v.IsEmpty() || v.IsNull()) {
      item->SetProp(u"nullvalue", u"");
      continue;
    }
    switch (kind) {
      case VarType::olvtOrdinal: {
        int64_t n64 = 0;
        if (!v.TryAsInt64(n64)) n64 = 0;
        item->SetPropAsInt64(u"value", n64);
        break;
      }
      case VarType::olvtFloat: {
        double d = 0;
        if (!v.TryAsDouble(d)) d = 0;
        int64_t bits = 0;
        // The raw bits are written beside the readable number, so loading can restore the exact
        // double and find the same unique value even if the text form rounds it.
        std::memcpy(&bits, &d, sizeof bits);
        item->SetPropAsFloat(u"value", d);
        item->SetPropAsInt64(u"double", bits);
        break;
      }
      case VarType::olvtDate: {
        double d = 0;
        if (v.Type() == core::VariantType::Date)
          d = v.AsDate();
        else if (!v.TryAsDouble(d))
          d = 0;
        item->SetPropAsDateTime(u"value", d);
        break;
      }
      case VarType::olvtString:
        item->SetProp(u"value", olap::VariantToText(v));
        break;
    }
  }
}

// Reads the type and the storing mode from the parent item; without a parent the values are read
// as strings that are filtered out. The pass state is expected to be clear beforehand, as
// LoadFromXMLItem arranges with its reset.
void NewFilterArray::LoadFromXML(const XMLItem& valuesItem) {
  const XMLItem* field = valuesItem.Parent();
  VarType kind = VarType::olvtString;
  bool storeEnabled = false;
  if (field) {
    const core::String name = field->GetProp(u"olVarType");
    for (size_t i = 0; i < std::size(kFilterVarTypeNames); ++i)
      if (name == kFilterVarTypeNames[i]) kind = static_cast<VarType>(i);
    storeEnabled = field->GetPropAsBoolean(u"StoreEnabledValues");
  }
  BeginChange();
  // A list of enabled values needs the opposite start: everything is filtered out first and each
  // listed value is let back in. With three values and two listed, the count goes from 3 to 1.
  if (storeEnabled) InverseFilter();
  for (int32_t k = 0; k < valuesItem.Count(); ++k) {
    const XMLItem* item = valuesItem.GetItems(k);
    Variant value = Variant::Null();
    if (!item->PropExists(u"nullvalue")) {
      switch (kind) {
        case VarType::olvtOrdinal:
          value = Variant(item->GetPropAsInt64(u"value"));
          break;
        case VarType::olvtFloat:
          if (item->PropExists(u"double")) {
            const int64_t bits = item->GetPropAsInt64(u"double");
            double d = 0;
            std::memcpy(&d, &bits, sizeof d);
            value = Variant(d);
          } else {
            value = Variant(item->GetPropAsFloat(u"value"));
          }
          break;
        case VarType::olvtDate:
          value = Variant::FromDate(item->GetPropAsDateTime(u"value"));
          break;
        case VarType::olvtString:
          value = Variant(item->GetProp(u"value"));
          break;
      }
    }
    // A stored value that the field no longer holds is skipped, so the list may come from older
    // data.
    SetFilterByValue(value, storeEnabled);
  }
  EndChange();
}

// ---- unique values and path values

namespace {
// Yields null when the field is of another kind or has no unique values, and the methods of
// NewUVFilterArray then act as if there were no values.
BaseUniqueValues* ValuesOfField(const CubeFieldFilter* f) {
  auto* uv = f ? dynamic_cast<CommonUVField*>(f->Field()) : nullptr;
  return uv ? uv->UniqueValues() : nullptr;
}

// The processor is a part of the field's path values, so the pointer is fetched anew for each call
// and not kept.
CommonStdPathDTP* PathOfField(const CubeFieldFilter* f) {
  auto* path = f ? dynamic_cast<CommonStdPathField*>(f->Field()) : nullptr;
  return path && path->PathValues() ? &path->PathValues()->DataTypeProcessor() : nullptr;
}
}  // namespace

int32_t NewUVFilterArray::GetUVCount() const {
  const BaseUniqueValues* v = ValuesOfField(FieldFilter());
  return v ? v->Count() : 0;
}

// An exception during the lookup is turned into -1, so one unusable value cannot break off a load
// or a test by value.
int32_t NewUVFilterArray::GetUVIndex(const Variant& value) const {
  BaseUniqueValues* v = ValuesOfField(FieldFilter());
  if (!v) return -1;
  try {
    return v->GetUVIndex(value);
  } catch (const core::Exception&) {
    return -1;  // a value the field's type cannot hold
  }
}

Variant NewUVFilterArray::GetUVValue(int32_t index) const {
  const BaseUniqueValues* v = ValuesOfField(FieldFilter());
  return v ? v->GetValueAsVariantByIndex(index) : Variant();
}

bool NewUVFilterArray::GetUVIsNull(int32_t index) const {
  const BaseUniqueValues* v = ValuesOfField(FieldFilter());
  return v && index >= 0 && index < v->Count() && v->GetIsNull(index);
}

int32_t NewStdSplitFilterArray::GetUVCount() const {
  const CommonStdPathDTP* p = PathOfField(FieldFilter());
  return p ? p->Count() : 0;
}

int32_t NewStdSplitFilterArray::GetUVIndex(const Variant& value) const {
  const CommonStdPathDTP* p = PathOfField(FieldFilter());
  return p ? p->GetUVIndex(value) : -1;
}

// The index is checked here because the processor is asked by position; an index out of range
// gives an empty variant.
Variant NewStdSplitFilterArray::GetUVValue(int32_t index) const {
  const CommonStdPathDTP* p = PathOfField(FieldFilter());
  if (!p || index < 0 || index >= p->Count()) return {};
  return Variant(p->GetValueAtIndex(index));
}

bool NewStdSplitFilterArray::GetUVIsNull(int32_t index) const {
  const CommonStdPathDTP* p = PathOfField(FieldFilter());
  return p && index >= 0 && index < p->Count() && p->GetIsNullAtIndex(index);
}

}  // namespace qv::olap
