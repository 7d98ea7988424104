// Field filters: which values of a cube field pass, with one attribute filter per field
// below it (attributes and paths), the counts that tell the manager which filters to
// evaluate, the per-group operations, value trees for field lists and the "field" XML
// item.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "core/variant.h"
#include "olap/cube/cube_types.h"

namespace qv::platform::storage {
class XMLItem;
}

namespace qv::olap {

class CommonField;
class CubeFieldFilter;
class NewFilterArray;
class Ranges;
class Tree;
class UVFilter;

// A list of field filters (owned).
class CubeFieldFilters {
 public:
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  CubeFieldFilter* GetItem(int32_t index) const { return items_[static_cast<size_t>(index)].get(); }
  CubeFieldFilter* Add(std::unique_ptr<CubeFieldFilter> filter);
  // The removed filter goes (its counts are the caller's business).
  void Delete(int32_t index);
  void Clear() { items_.clear(); }

 private:
  std::vector<std::unique_ptr<CubeFieldFilter>> items_;
};

// Owns its attribute filters and its filter array; the field and the filters above are not
// owned.
class CubeFieldFilter {
 public:
  CubeFieldFilter(UVFilter* uvFilter, CommonField* field, CubeFieldFilter* master);
  ~CubeFieldFilter();
  CubeFieldFilter(const CubeFieldFilter&) = delete;
  CubeFieldFilter& operator=(const CubeFieldFilter&) = delete;

  UVFilter* GetUVFilter() const { return uvFilter_; }
  CommonField* Field() const { return field_; }
  CubeFieldFilter* MasterCubeFieldFilter() const { return master_; }
  CubeFieldFilters& AttributeFilters() { return attributes_; }
  const CubeFieldFilters& AttributeFilters() const { return attributes_; }
  NewFilterArray& FilterArray() const { return *array_; }
  int32_t CountFilteredFields() const { return countFilteredFields_; }
  bool HasFilteredValues() const { return countFilteredFields_ > 0; }

  // ---- records
  bool IsRecordPassed(int32_t record);
  // The counting check: adds the rejections of this filter's array and of each attribute
  // filter to `count`, stopping above 1; `rejecting` is the first filter that rejected.
  void CountRecordRejections(int32_t record, int32_t& count, CubeFieldFilter*& rejecting);

  // ---- pass state
  bool GetFilter(int32_t index) const;
  void SetFilter(int32_t index, bool pass);
  bool GetFilterByValue(const core::Variant& value) const;
  void SetFilterByValue(const core::Variant& value, bool pass);
  bool GetAvailable(int32_t index) const;
  void SetAllFilter();
  void SetNoneFilter();
  void InverseFilter();
  void SetRangeFilter(const Ranges& ranges);
  const Ranges& GetRangeFilter() const;
  UVFilterType GetUVFilterType() const;
  void SetUVFilterType(UVFilterType type);
  int32_t UVSingleIndex() const;
  void SetUVSingleIndex(int32_t index);
  // In set mode: only the values of the user group pass.
  void SetGroupSingleIndex(int32_t groupIndex);
  CheckState GetStateOfGroup(int32_t groupIndex) const;
  void SetStateOfGroup(int32_t groupIndex, CheckState state);
  int32_t UVCount() const;
  int32_t UVAvailableCount() const;
  int32_t FilteredValuesCount() const;
  // Group nodes (tag 512) with their values (768), then the values outside groups
  // (1024); without groups one node per value (256), the unavailable ones left out with
  // `showAvailable`. The caller owns the tree.
  std::unique_ptr<Tree> BuildUVTree(bool showAvailable) const;

  // ---- transactions
  void BeginUpdateFilter();
  bool EndUpdateFilter();
  void RollBackFilter();
  void ResetFieldFilter();
  void BeginUpdateField();
  bool EndUpdateField();
  void RollBackField();

  // ---- kept by the arrays and the manager
  // This filter's count changes by `delta`, and every count above it.
  void ChangeCountFilteredFields(int32_t delta);
  void SetUVAvailableCount(int32_t count) { uvAvailableCount_ = count; }
  void AddAvailable() { ++uvAvailableCount_; }
  // This filter and those below it, depth first.
  void ForEach(const std::function<void(CubeFieldFilter&)>& visit);
  // The filter of `field` here or below (depth first), null when none.
  CubeFieldFilter* FindByField(const CommonField* field);
  // The field's attribute fields changed: the attribute filters are made anew.
  void RebuildAttributeFilters();
  // One attribute field added at `index` of the field's sub-fields, or deleted there.
  void AddAttributeFilter(int32_t index);
  void RemoveAttributeFilter(int32_t index);

  void SaveToXML(platform::storage::XMLItem& item) const;
  void LoadFromXML(const platform::storage::XMLItem& item);

 private:
  void CreateAttributeFilters();
  void BeginManagerChange() const;
  void EndManagerChange() const;

  UVFilter* uvFilter_;
  CubeFieldFilter* master_;
  CommonField* field_;
  CubeFieldFilters attributes_;
  std::unique_ptr<NewFilterArray> array_;
  int32_t countFilteredFields_ = 0;
  int32_t uvAvailableCount_ = 0;
};

// The XML "type" of a field's kind: "datepathfield", "timepathfield" or "uvfield".
core::String FieldFilterTypeName(const CommonField& field);
// The filter among `filters` whose field has the cube name `name` exactly and the kind
// `type`; null when none.
CubeFieldFilter* MatchFieldFilter(const CubeFieldFilters& filters, core::StringView name,
                                  core::StringView type);

}  // namespace qv::olap
