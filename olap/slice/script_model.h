// The objects a slice's scripts see: "Dimensions" and "Measures" with the items they hand
// out, which read the slice at the cell being computed, and "CustomObject". Items are made
// on first lookup and kept until the collection is cleared (at the start of every
// calculation pass and whenever the slice's layout is rebuilt).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/variant.h"
#include "olap/slice/axis_traversal.h"
#include "platform/components/object.h"

namespace qv::olap {

class CommonFieldOfRegion;
class MeasuresContainer;
class ScriptItems;
class Slice;

using core::String;
using core::StringView;

class ScriptItem : public platform::components::Object {
 public:
  ScriptItem(Slice* slice, ScriptItems* owner) : owner_(owner), slice_(slice) {}
  ScriptItems* Owner() const { return owner_; }
  Slice* GetSlice() const { return slice_; }

 private:
  ScriptItems* owner_;
  Slice* slice_;
};

// An item over a field of a slice region (not owned).
class RegionFieldItem : public ScriptItem {
 public:
  RegionFieldItem(Slice* slice, ScriptItems* owner, CommonFieldOfRegion* field)
      : ScriptItem(slice, owner), field_(field) {}
  CommonFieldOfRegion* Field() const { return field_; }
  // Empty without a field.
  virtual String FieldName() const;
  virtual String Caption() const;
  virtual core::Variant CurrentValue() const { return {}; }
  virtual String CurrentCaption() const { return {}; }

 private:
  CommonFieldOfRegion* field_;
};

// A page field or an axis level.
class Dimension : public RegionFieldItem {
 public:
  Dimension(Slice* slice, ScriptItems* owner, const AxisLevelInfo& levelInfo);
  ~Dimension() override;
  core::String ClassName() const override { return u"TDimension"; }
  const AxisLevelInfo& LevelInfo() const { return levelInfo_; }
  // The member of this level at the current cell: null on the page, empty below the
  // cell's level.
  core::Variant CurrentValue() const override;
  String CurrentCaption() const override;
  // The sub-group level of a grouped field on an axis; null otherwise.
  Dimension* SubGroup();

 private:
  AxisLevelInfo levelInfo_;
  std::unique_ptr<Dimension> subGroup_;
};

// A measure: its value at the current cell and at cells around it.
class Measure : public RegionFieldItem {
 public:
  using RegionFieldItem::RegionFieldItem;
  core::String ClassName() const override { return u"TMeasure"; }
  core::Variant CurrentValue() const override;
  String CurrentCaption() const override;
  // Offsets move along the column (X) and row (Y) axes; empty where the position does not
  // exist.
  core::Variant ColOffsetValue(int32_t offset) const { return ColRowOffsetValue(offset, 0); }
  core::Variant RowOffsetValue(int32_t offset) const { return ColRowOffsetValue(0, offset); }
  core::Variant ColRowOffsetValue(int32_t colOffset, int32_t rowOffset) const;
  core::Variant ColRowOffsetValueWLevel(int32_t colOffset, int32_t rowOffset,
                                        int32_t colLevelOffset, int32_t rowLevelOffset) const;
  core::Variant ColOffsetValueWithDimValue(const core::Variant& value) const;
  core::Variant RowOffsetValueWithDimValue(const core::Variant& value) const;
  core::Variant TotalValueForDims(const String& dimNames) const;
  core::Variant ColOffsetTotalValueForDims(int32_t offset, const String& dimNames) const;
  core::Variant RowOffsetTotalValueForDims(int32_t offset, const String& dimNames) const;
  core::Variant GetValueWithColDimValues(const std::vector<core::Variant>& values) const;
  core::Variant GetValueWithRowDimValues(const std::vector<core::Variant>& values) const;

 private:
  int32_t MeasureIndex() const;
  // The column and row forms above, for the axis named (`onCols`), mapped onto the base
  // and second axes of the measures.
  core::Variant OffsetValueWithDimValue(const core::Variant& value, bool onCols) const;
  core::Variant OffsetTotalValueForDims(int32_t offset, const String& dimNames, bool onCols) const;
  core::Variant GetValueWithDimValues(const std::vector<core::Variant>& values, bool onCols) const;
};

// The cell a script is computing, in base/second and in X/Y terms.
struct ScriptCell {
  int32_t BaseLevel = -1;
  int32_t SecondLevel = -1;
  int32_t IndexInBaseLevel = 0;
  int32_t IndexInSecondLevel = 0;
  int32_t XLevel = -1;
  int32_t YLevel = -1;
  int32_t IndexInXLevel = 0;
  int32_t IndexInYLevel = 0;
  bool TotalOnX = false;
  bool TotalOnY = false;
  int32_t BaseAdditionalTotalIndex = -1;
  int32_t SecondAdditionalTotalIndex = -1;
  int32_t Row = 0;
  int32_t Col = 0;
  int32_t CurrentMeasureIndex = 0;
  core::Variant DetailValue;
};

class ScriptItems : public platform::components::Object {
 public:
  explicit ScriptItems(Slice* slice) : slice_(slice) {}
  ~ScriptItems() override;
  Slice* GetSlice() const { return slice_; }

  virtual int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  // The cached item of that name (without regard to case), -1 when none.
  int32_t IndexOfItem(StringView name) const;
  // Frees every item, last first.
  void ClearItems();

  // Sets the current cell from the measures container's base and second coordinates.
  void Init(const MeasuresContainer& measures, int32_t baseLevel, int32_t secondLevel,
            int32_t indexInBaseLevel, int32_t indexInSecondLevel);
  ScriptCell Cell;

 protected:
  RegionFieldItem* ItemAt(int32_t index) const {
    return items_[static_cast<size_t>(index)].second.get();
  }
  RegionFieldItem* Keep(const String& name, std::unique_ptr<RegionFieldItem> item);

 private:
  Slice* slice_;
  std::vector<std::pair<String, std::unique_ptr<RegionFieldItem>>> items_;
};

class Dimensions : public ScriptItems {
 public:
  using ScriptItems::ScriptItems;
  core::String ClassName() const override { return u"TDimensions"; }
  // Page fields, then the Y-axis levels, then the X-axis levels.
  int32_t Count() const override;
  Dimension* Items(int32_t index);
  Dimension* ItemByName(StringView name);
  Dimension* ItemByCaption(StringView caption);
  Dimension* XAxisItems(int32_t index) { return AxisItems(true, index); }
  Dimension* YAxisItems(int32_t index) { return AxisItems(false, index); }
  int32_t XAxisLevelsCount() const;
  int32_t YAxisLevelsCount() const;

 private:
  Dimension* AxisItems(bool xAxis, int32_t index);
};

class Measures : public ScriptItems {
 public:
  using ScriptItems::ScriptItems;
  core::String ClassName() const override { return u"TMeasures"; }
  int32_t Count() const override;
  Measure* Items(int32_t index);
  Measure* ItemByName(StringView name);
  Measure* ItemByCaption(StringView caption);
  String CurrentMeasureName() const;
  // The source records of the current cell.
  int32_t RecordCount() const;
  // The value of a slice field in the current cell's record `recordIndex`; empty when
  // either is unknown.
  core::Variant DetailValue(int32_t recordIndex, StringView fieldName) const;
};

class CustomObject : public platform::components::Object {
 public:
  core::String ClassName() const override { return u"TolCustomObject"; }
  void* Value = nullptr;
  bool ValueIsNil() const { return Value == nullptr; }
};

std::unique_ptr<Dimensions> CreateDimensions(Slice* slice);
std::unique_ptr<Measures> CreateMeasures(Slice* slice);
std::unique_ptr<CustomObject> CreateCustomObject();

}  // namespace qv::olap
