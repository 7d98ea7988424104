// Filter arrays: the pass state of a field's values (a bit per value, or the one value that
// passes), their availability, the ranges last applied, the saved state of a transaction
// and the "values" XML form. Every change goes through the filter manager's change
// bracket, so one user action recomputes the record state once.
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

class CubeFieldFilter;
class FilterManager;
class Ranges;

// Owned by its field filter. Bit arrays keep value i in bit (i mod 8) of byte (i div 8),
// n div 8 + 1 bytes for n values.
class NewFilterArray {
 public:
  explicit NewFilterArray(CubeFieldFilter* fieldFilter);
  virtual ~NewFilterArray();
  NewFilterArray(const NewFilterArray&) = delete;
  NewFilterArray& operator=(const NewFilterArray&) = delete;

  CubeFieldFilter* FieldFilter() const { return fieldFilter_; }
  FilterManager* Manager() const;

  // ---- the values
  virtual int32_t GetUVCount() const = 0;
  // -1 when absent.
  virtual int32_t GetUVIndex(const core::Variant& value) const = 0;
  virtual core::Variant GetUVValue(int32_t index) const = 0;
  virtual bool GetUVIsNull(int32_t index) const = 0;

  // ---- pass state
  // The record's value passes (single value or pass bits); remembered for availability.
  bool IsRecordPassed(int32_t record);
  bool InternalSelfResult() const { return internalSelfResult_; }
  bool GetFilter(int32_t index) const;
  void SetFilter(int32_t index, bool pass);
  // False (and nothing set) for a value the field does not hold.
  bool GetFilterByValue(const core::Variant& value) const;
  void SetFilterByValue(const core::Variant& value, bool pass);
  void SetAllFilter();
  void SetNoneFilter();
  void InverseFilter();
  void SetRangeFilter(const Ranges& ranges);
  const Ranges& GetRangeFilter() const { return *filterRanges_; }
  UVFilterType GetUVFilterType() const { return uvFilterType_; }
  void SetUVFilterType(UVFilterType type);
  int32_t UVSingleIndex() const { return uvSingleIndex_; }
  void SetUVSingleIndex(int32_t index);
  // Set mode: the filtered-out values; single-value mode: 1.
  int32_t FilterCount() const { return filterCount_; }
  bool HasFilteredValues() const { return filterCount_ > 0; }
  // Every value passes and the ranges are forgotten (a single value stays single).
  void Reset();

  // ---- availability
  bool GetAvailable(int32_t index) const;
  bool OnlyAvailableSupport() const { return onlyAvailableSupport_; }
  // All set when switched on, released when off.
  void SetOnlyAvailableSupport(bool on);
  // Before a computation: every value available or none, and the record result true.
  void PrepareAvailability(bool allAvailable);
  // The value at `index` is available; true the first time.
  bool MarkAvailable(int32_t index);

  // ---- transactions
  void Clear();
  void ClearSave();
  void SaveState();
  bool AcceptState();
  void RestoreState();
  void BeginUpdateField();
  bool EndUpdateField();
  void RollBackField();

  void SaveToXML(platform::storage::XMLItem& fieldItem) const;
  // From the "values" item (its parent is the field item).
  void LoadFromXML(const platform::storage::XMLItem& valuesItem);

 protected:
  // The record's value index in the array's field.
  int32_t RecordValueIndex(int32_t record) const;

 private:
  bool Bit(const std::vector<uint8_t>& bits, int32_t index) const {
    return (bits[static_cast<size_t>(index) >> 3] >> (index & 7)) & 1;
  }
  size_t BitBytes() const { return static_cast<size_t>(GetUVCount()) / 8 + 1; }
  void SetFilterCount(int32_t count);
  void BeginChange();
  void EndChange();

  CubeFieldFilter* fieldFilter_;
  std::vector<uint8_t> filters_;  // empty: every value passes
  bool onlyAvailableSupport_ = false;
  std::vector<uint8_t> availableFlags_;
  int32_t filterCount_ = 0;
  std::unique_ptr<Ranges> filterRanges_;
  UVFilterType uvFilterType_ = UVFilterType::uvft_Set;
  std::vector<uint8_t> saveFilters_;
  int32_t saveFilterCount_ = 0;
  int32_t saveSingleIndex_ = 0;
  int32_t uvSingleIndex_ = 0;
  bool internalSelfResult_ = true;
};

// Over the sorted unique values of a unique-value field.
class NewUVFilterArray : public NewFilterArray {
 public:
  using NewFilterArray::NewFilterArray;
  int32_t GetUVCount() const override;
  int32_t GetUVIndex(const core::Variant& value) const override;
  core::Variant GetUVValue(int32_t index) const override;
  bool GetUVIsNull(int32_t index) const override;
};

// Over the values of a date or time path field.
class NewStdSplitFilterArray : public NewFilterArray {
 public:
  using NewFilterArray::NewFilterArray;
  int32_t GetUVCount() const override;
  int32_t GetUVIndex(const core::Variant& value) const override;
  core::Variant GetUVValue(int32_t index) const override;
  bool GetUVIsNull(int32_t index) const override;
};

}  // namespace qv::olap
