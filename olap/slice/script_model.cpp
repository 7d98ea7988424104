// The script objects: lookups by name, caption and position, and the readers of the cell
// being computed.
#include "olap/slice/script_model.h"

#include "olap/slice/axis_container.h"
#include "olap/slice/axis_field.h"
#include "olap/slice/cell_store.h"
#include "olap/slice/fields_container.h"
#include "olap/slice/measure_field.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice.h"
#include "olap/slice/slice_field.h"
#include "platform/text/case_mapping.h"

namespace qv::olap {

namespace {

// Item names and captions are matched without regard to case, both in the item cache and in the
// field searches of the two collections. Where two fields differ in case alone, the one first in
// search order is found.
bool SameName(StringView a, StringView b) {
  return platform::text::EqualsIgnoreCase(a, b);
}

}  // namespace

String RegionFieldItem::FieldName() const {
  return field_ ? field_->Name() : String();
}

String RegionFieldItem::Caption() const {
  return field_ ? field_->Caption() : String();
}

// ---- dimensions

Dimension::Dimension(Slice* slice, ScriptItems* owner, const AxisLevelInfo& levelInfo)
    : RegionFieldItem(slice, owner, levelInfo.RegionField), levelInfo_(levelInfo) {}

Dimension::~Dimension() = default;

// The field's region picks the axis, and the cell supplies the position on it. The cell is read
// from the owner at each call, so one cached Dimension follows the computation from cell to cell
// once ScriptItems::Init has moved it. A page field or a missing field falls to the default
// branch.
core::Variant Dimension::CurrentValue() const {
  const ScriptCell& c = Owner()->Cell;
  switch (Field() ? Field()->Region() : RegionOfField::rf_None) {
    case RegionOfField::rf_CapXAx:
      return GetSlice()->GetXAxisDimValueLI(c.XLevel, c.IndexInXLevel, levelInfo_.Level);
    case RegionOfField::rf_CapYAx:
      return GetSlice()->GetYAxisDimValueLI(c.YLevel, c.IndexInYLevel, levelInfo_.Level);
    default:
      return core::Variant::Null();
  }
}

String Dimension::CurrentCaption() const {
  const ScriptCell& c = Owner()->Cell;
  switch (Field() ? Field()->Region() : RegionOfField::rf_None) {
    case RegionOfField::rf_CapXAx:
      return GetSlice()->GetXAxisDimCaptionLI(c.XLevel, c.IndexInXLevel, levelInfo_.Level);
    case RegionOfField::rf_CapYAx:
      return GetSlice()->GetYAxisDimCaptionLI(c.YLevel, c.IndexInYLevel, levelInfo_.Level);
    default:
      return {};
  }
}

// Made on first call and owned by this Dimension, not by the collection's item list, so the
// pointer lives as long as its parent does.
Dimension* Dimension::SubGroup() {
  if (levelInfo_.LevelType != AxisTreeLevelType::olATLT_HasGroup) return nullptr;
  if (subGroup_) return subGroup_.get();
  const RegionOfField region = Field() ? Field()->Region() : RegionOfField::rf_None;
  // Page fields have no levels on an axis, so there is no next level to look at.
  if (region != RegionOfField::rf_CapXAx && region != RegionOfField::rf_CapYAx) return nullptr;
  const AxisContainer& axis = region == RegionOfField::rf_CapXAx ? GetSlice()->XAxisContainer()
                                                                 : GetSlice()->YAxisContainer();
  // The level below must exist before it is asked for. With two levels, a Dimension on level 1
  // gives 1 + 1 >= 2 and has no sub-group.
  if (levelInfo_.Level + 1 >= axis.LevelCount()) return nullptr;
  const AxisLevelInfo next = axis.GetLevelInfoWOMeasures(levelInfo_.Level + 1);
  // The next level counts as the sub-group when it comes from the same field; a level of another
  // field is merely nested under this one.
  if (next.RegionField != Field()) return nullptr;
  subGroup_ = std::make_unique<Dimension>(GetSlice(), Owner(), next);
  return subGroup_.get();
}

// ---- measures

int32_t Measure::MeasureIndex() const {
  // The position is searched by field pointer on each call and not stored, so it follows a change
  // in the order of the measures. The readers below take -1 as a measure that is no longer in the
  // container and return an empty result.
  const MeasuresContainer& container = GetSlice()->MeasuresContainer();
  for (int32_t i = 0; i < container.Count(); ++i)
    if (container.GetMeasure(i) == Field()) return i;
  return -1;
}

// The cell already holds base and second coordinates, so no mapping from columns and rows is
// needed here, unlike in the offset readers below.
core::Variant Measure::CurrentValue() const {
  const ScriptCell& c = Owner()->Cell;
  const int32_t m = MeasureIndex();
  if (m < 0) return {};
  return GetSlice()->GetMeasureValueBS(c.BaseLevel, c.SecondLevel, c.IndexInBaseLevel,
                                       c.IndexInSecondLevel, m, c.BaseAdditionalTotalIndex,
                                       c.SecondAdditionalTotalIndex);
}

String Measure::CurrentCaption() const {
  const ScriptCell& c = Owner()->Cell;
  const int32_t m = MeasureIndex();
  if (m < 0) return {};
  return GetSlice()->GetMeasureValueCaptionBS(c.BaseLevel, c.SecondLevel, c.IndexInBaseLevel,
                                              c.IndexInSecondLevel, m, c.BaseAdditionalTotalIndex,
                                              c.SecondAdditionalTotalIndex);
}

core::Variant Measure::ColRowOffsetValue(int32_t colOffset, int32_t rowOffset) const {
  const ScriptCell& c = Owner()->Cell;
  const int32_t m = MeasureIndex();
  if (m < 0) return {};
  // Scripts speak of columns and rows while the slice call wants base and second. An offset of one
  // column and no rows becomes base 1, second 0 when the base axis is X, and base 0, second 1 when
  // it is Y.
  const bool baseIsX = GetSlice()->MeasuresContainer().BaseAxisIsX();
  return GetSlice()->GetMeasureValueBSWOffsetThrough(
      c.BaseLevel, c.SecondLevel, c.IndexInBaseLevel, c.IndexInSecondLevel, m,
      c.BaseAdditionalTotalIndex, c.SecondAdditionalTotalIndex, baseIsX ? colOffset : rowOffset,
      baseIsX ? rowOffset : colOffset);
}

core::Variant Measure::ColRowOffsetValueWLevel(int32_t colOffset, int32_t rowOffset,
                                               int32_t colLevelOffset,
                                               int32_t rowLevelOffset) const {
  const ScriptCell& c = Owner()->Cell;
  const int32_t m = MeasureIndex();
  if (m < 0) return {};
  const bool baseIsX = GetSlice()->MeasuresContainer().BaseAxisIsX();
  // The level offsets come before the index offsets in this call, the reverse of this method's own
  // parameter order. Both pairs must be swapped by the same flag, or the level would move on one
  // axis and the index on the other.
  return GetSlice()->GetMeasureValueBSWOffset(
      c.BaseLevel, c.SecondLevel, c.IndexInBaseLevel, c.IndexInSecondLevel, m,
      c.BaseAdditionalTotalIndex, c.SecondAdditionalTotalIndex,
      baseIsX ? colLevelOffset : rowLevelOffset, baseIsX ? rowLevelOffset : colLevelOffset,
      baseIsX ? colOffset : rowOffset, baseIsX ? rowOffset : colOffset);
}

core::Variant Measure::OffsetValueWithDimValue(const core::Variant& value, bool onCols) const {
  const ScriptCell& c = Owner()->Cell;
  const int32_t m = MeasureIndex();
  if (m < 0) return {};
  // True when the named axis is the base axis: columns with base X, or rows with base Y (false ==
  // false). The two mixed cases give false and address the second axis.
  const bool onBase = GetSlice()->MeasuresContainer().BaseAxisIsX() == onCols;
  // The value goes to the named axis, and the other axis gets an empty variant in its place.
  return GetSlice()->GetMeasureValueBSWOffsetOnValue(
      c.BaseLevel, c.SecondLevel, c.IndexInBaseLevel, c.IndexInSecondLevel, m,
      c.BaseAdditionalTotalIndex, c.SecondAdditionalTotalIndex, c.BaseLevel, c.SecondLevel,
      onBase ? value : core::Variant(), onBase ? core::Variant() : value);
}

core::Variant Measure::ColOffsetValueWithDimValue(const core::Variant& value) const {
  return OffsetValueWithDimValue(value, true);
}

core::Variant Measure::RowOffsetValueWithDimValue(const core::Variant& value) const {
  return OffsetValueWithDimValue(value, false);
}

// The dimensions are given by name, so the column and row mapping is not needed. The list is
// passed on as one string and is not parsed here.
core::Variant Measure::TotalValueForDims(const String& dimNames) const {
  const ScriptCell& c = Owner()->Cell;
  const int32_t m = MeasureIndex();
  if (m < 0) return {};
  return GetSlice()->GetMeasureTotalValueForDimsBS(
      c.BaseLevel, c.SecondLevel, c.IndexInBaseLevel, c.IndexInSecondLevel, m,
      c.BaseAdditionalTotalIndex, c.SecondAdditionalTotalIndex, dimNames);
}

core::Variant Measure::OffsetTotalValueForDims(int32_t offset, const String& dimNames,
                                               bool onCols) const {
  const ScriptCell& c = Owner()->Cell;
  const int32_t m = MeasureIndex();
  if (m < 0) return {};
  const bool onBase = GetSlice()->MeasuresContainer().BaseAxisIsX() == onCols;
  // One axis moves and the other gets 0. For a row offset of -1 with base X, onBase is false, so
  // the base offset is 0 and the second offset is -1.
  return GetSlice()->GetMeasureTotalValueForDimsBSOffset(
      c.BaseLevel, c.SecondLevel, c.IndexInBaseLevel, c.IndexInSecondLevel, m,
      c.BaseAdditionalTotalIndex, c.SecondAdditionalTotalIndex, dimNames, c.BaseLevel,
      c.SecondLevel, onBase ? offset : 0, onBase ? 0 : offset, true);
}

core::Variant Measure::ColOffsetTotalValueForDims(int32_t offset, const String& dimNames) const {
  return OffsetTotalValueForDims(offset, dimNames, true);
}

core::Variant Measure::RowOffsetTotalValueForDims(int32_t offset, const String& dimNames) const {
  return OffsetTotalValueForDims(offset, dimNames, false);
}

core::Variant Measure::GetValueWithDimValues(const std::vector<core::Variant>& values,
                                             bool onCols) const {
  const ScriptCell& c = Owner()->Cell;
  const int32_t m = MeasureIndex();
  if (m < 0) return {};
  const bool onBase = GetSlice()->MeasuresContainer().BaseAxisIsX() == onCols;
  // Exactly one of the two flags is true, and the value list travels on that side with an empty
  // list on the other. Flags and lists must be switched together.
  return GetSlice()->GetMeasureValueBSOnWayValues(
      c.BaseLevel, c.SecondLevel, c.IndexInBaseLevel, c.IndexInSecondLevel, m,
      c.BaseAdditionalTotalIndex, c.SecondAdditionalTotalIndex, onBase, !onBase,
      onBase ? values : std::vector<core::Variant>(),
      onBase ? std::vector<core::Variant>() : values);
}

core::Variant Measure::GetValueWithColDimValues(const std::vector<core::Variant>& values) const {
  return GetValueWithDimValues(values, true);
}

core::Variant Measure::GetValueWithRowDimValues(const std::vector<core::Variant>& values) const {
  return GetValueWithDimValues(values, false);
}

// ---- the collections

ScriptItems::~ScriptItems() {
  // Cleared by hand to keep the last-first order, which the vector's own destructor does not
  // promise.
  ClearItems();
}

int32_t ScriptItems::IndexOfItem(StringView name) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (SameName(items_[i].first, name)) return static_cast<int32_t>(i);
  return -1;
}

// Frees the items that ItemByName and its relatives handed out, along with the sub-groups they
// own. No pointer to a Dimension or Measure may be kept across this call.
void ScriptItems::ClearItems() {
  while (!items_.empty()) items_.pop_back();
}

// Takes ownership and returns a plain pointer, which stays valid when the vector grows because the
// item itself is on the heap. Duplicates are not checked for, so callers try IndexOfItem first.
RegionFieldItem* ScriptItems::Keep(const String& name, std::unique_ptr<RegionFieldItem> item) {
  items_.emplace_back(name, std::move(item));
  return items_.back().second.get();
}

// Must run before the items are read for a new cell, since they take their position from Cell.
// CurrentMeasureIndex and DetailValue are not touched here and keep their former values.
void ScriptItems::Init(const MeasuresContainer& measures, int32_t baseLevel, int32_t secondLevel,
                       int32_t indexInBaseLevel, int32_t indexInSecondLevel) {
  const CellStore& cells = measures.Cells();
  const AxisContainer* base = cells.BaseContainer();
  const AxisContainer* second = cells.SecondContainer();
  // A level above the deepest one is a total. With three levels, 0 and 1 are totals and 2 is not;
  // without a container the flag stays false.
  const bool totalOnBase = base && baseLevel < base->LevelCount() - 1;
  const bool totalOnSecond = second && secondLevel < second->LevelCount() - 1;
  Cell.BaseLevel = baseLevel;
  Cell.SecondLevel = secondLevel;
  Cell.IndexInBaseLevel = indexInBaseLevel;
  Cell.IndexInSecondLevel = indexInSecondLevel;
  // The same position is stored a second time in X and Y terms, which the Dimension readers use.
  // Base level 1 and second level 0 give XLevel 1 and YLevel 0 when the base is X, and the reverse
  // when it is Y.
  if (measures.BaseAxisIsX()) {
    Cell.XLevel = baseLevel;
    Cell.YLevel = secondLevel;
    Cell.IndexInXLevel = indexInBaseLevel;
    Cell.IndexInYLevel = indexInSecondLevel;
    Cell.TotalOnX = totalOnBase;
    Cell.TotalOnY = totalOnSecond;
  } else {
    Cell.YLevel = baseLevel;
    Cell.XLevel = secondLevel;
    Cell.IndexInYLevel = indexInBaseLevel;
    Cell.IndexInXLevel = indexInSecondLevel;
    Cell.TotalOnY = totalOnBase;
    Cell.TotalOnX = totalOnSecond;
  }
  Cell.Row = 0;
  Cell.Col = 0;
  // Reset so that an additional total index set for the previous cell does not leak into the reads
  // of this one.
  Cell.BaseAdditionalTotalIndex = -1;
  Cell.SecondAdditionalTotalIndex = -1;
}

int32_t Dimensions::Count() const {
  const Slice& s = *GetSlice();
  return s.PageContainer().Fields().Count() + s.YAxisContainer().LevelCount() +
         s.XAxisContainer().LevelCount();
}

int32_t Dimensions::XAxisLevelsCount() const {
  return GetSlice()->XAxisContainer().LevelCount();
}

int32_t Dimensions::YAxisLevelsCount() const {
  return GetSlice()->YAxisContainer().LevelCount();
}

// The index runs through page, Y and X as one list. With two page fields, three Y levels and one X
// level, index 4 becomes 2 after the page and is Y level 2; index 5 becomes 3, passes the Y axis
// and ends as X level 0.
Dimension* Dimensions::Items(int32_t index) {
  if (index < 0 || index >= Count()) return nullptr;
  const Slice& s = *GetSlice();
  const auto& page = s.PageContainer().Fields();
  if (index < page.Count()) return ItemByName(page.GetItem(index)->Name());
  index -= page.Count();
  for (const AxisContainer* axis : {&s.YAxisContainer(), &s.XAxisContainer()}) {
    if (index < axis->LevelCount()) {
      const AxisLevelInfo info = axis->GetLevelInfoWOMeasures(index);
      // Resolving by name makes all forms of lookup share one cached item. A level without a
      // region field gives null.
      return info.RegionField ? ItemByName(info.RegionField->Name()) : nullptr;
    }
    index -= axis->LevelCount();
  }
  return nullptr;
}

// The cache is tried first, then page fields, Y levels and X levels. A miss is not remembered, so
// a field added later is found by the next call. Items are stored under the name as the caller
// spelled it, which is enough because the cache ignores case.
Dimension* Dimensions::ItemByName(StringView name) {
  const int32_t at = IndexOfItem(name);
  if (at >= 0) return static_cast<Dimension*>(ItemAt(at));
  const Slice& s = *GetSlice();
  const auto& page = s.PageContainer().Fields();
  for (int32_t i = 0; i < page.Count(); ++i) {
    AxisField* field = page.GetItem(i);
    if (!SameName(field->Name(), name)) continue;
    // A page field has no axis level, so a level record is filled in by hand. The simple level
    // type makes SubGroup stop at its first check.
    AxisLevelInfo info;
    info.IsVisible = true;
    info.IsMeasure = false;
    info.LevelType = AxisTreeLevelType::olATLT_Simple;
    info.RegionField = field;
    info.Level = 0;
    info.SubLevel = 0;
    return static_cast<Dimension*>(
        Keep(String(name), std::make_unique<Dimension>(GetSlice(), this, info)));
  }
  for (const AxisContainer* axis : {&s.YAxisContainer(), &s.XAxisContainer()})
    for (int32_t level = 0; level < axis->LevelCount(); ++level) {
      // Levels are scanned from the top, so a field that covers several levels is represented by
      // its uppermost one. SubGroup leads to the level below.
      const AxisLevelInfo info = axis->GetLevelInfoWOMeasures(level);
      if (info.RegionField && SameName(info.RegionField->Name(), name))
        return static_cast<Dimension*>(
            Keep(String(name), std::make_unique<Dimension>(GetSlice(), this, info)));
    }
  return nullptr;
}

// The caption is used just to find the field, and the item is then taken by name. A changed
// caption therefore needs no change in the cache.
Dimension* Dimensions::ItemByCaption(StringView caption) {
  const Slice& s = *GetSlice();
  const auto& page = s.PageContainer().Fields();
  for (int32_t i = 0; i < page.Count(); ++i)
    if (SameName(page.GetItem(i)->Caption(), caption)) return ItemByName(page.GetItem(i)->Name());
  for (const AxisContainer* axis : {&s.YAxisContainer(), &s.XAxisContainer()})
    for (int32_t level = 0; level < axis->LevelCount(); ++level) {
      const AxisLevelInfo info = axis->GetLevelInfoWOMeasures(level);
      if (info.RegionField && SameName(info.RegionField->Caption(), caption))
        return ItemByName(info.RegionField->Name());
    }
  return nullptr;
}

Dimension* Dimensions::AxisItems(bool xAxis, int32_t index) {
  const AxisContainer& axis = xAxis ? GetSlice()->XAxisContainer() : GetSlice()->YAxisContainer();
  if (index < 0 || index >= axis.LevelCount()) return nullptr;
  const AxisLevelInfo info = axis.GetLevelInfoWOMeasures(index);
  if (!info.RegionField) return nullptr;
  Dimension* d = ItemByName(info.RegionField->Name());
  // The lookup by name yields the field's first level. For a field on levels 1 and 2, index 1
  // returns that item itself, while index 2 differs from its level and returns its sub-group.
  if (d && index != d->LevelInfo().Level) return d->SubGroup();
  return d;
}

int32_t Measures::Count() const {
  return GetSlice()->MeasuresContainer().Count();
}

Measure* Measures::Items(int32_t index) {
  if (index < 0 || index >= Count()) return nullptr;
  return ItemByName(GetSlice()->MeasuresContainer().GetMeasure(index)->Name());
}

// Works like the lookup of dimensions, but the item is stored under the field's own name.
Measure* Measures::ItemByName(StringView name) {
  const int32_t at = IndexOfItem(name);
  if (at >= 0) return static_cast<Measure*>(ItemAt(at));
  const MeasuresContainer& container = GetSlice()->MeasuresContainer();
  for (int32_t i = 0; i < container.Count(); ++i) {
    MeasureField* field = container.GetMeasure(i);
    if (SameName(field->Name(), name))
      return static_cast<Measure*>(
          Keep(field->Name(), std::make_unique<Measure>(GetSlice(), this, field)));
  }
  return nullptr;
}

Measure* Measures::ItemByCaption(StringView caption) {
  const MeasuresContainer& container = GetSlice()->MeasuresContainer();
  for (int32_t i = 0; i < container.Count(); ++i)
    if (SameName(container.GetMeasure(i)->Caption(), caption))
      return ItemByName(container.GetMeasure(i)->Name());
  return nullptr;
}

String Measures::CurrentMeasureName() const {
  const MeasuresContainer& container = GetSlice()->MeasuresContainer();
  const int32_t m = Cell.CurrentMeasureIndex;
  // The index is checked against the present count, as measures may have been removed since it was
  // set.
  return m >= 0 && m < container.Count() ? container.GetMeasure(m)->Name() : String();
}

int32_t Measures::RecordCount() const {
  return GetSlice()->MeasuresContainer().GetDetailRecordsCount(
      Cell.BaseLevel, Cell.SecondLevel, Cell.IndexInBaseLevel, Cell.IndexInSecondLevel);
}

core::Variant Measures::DetailValue(int32_t recordIndex, StringView fieldName) const {
  // The count is that of the current cell, so the same recordIndex can be valid in one cell and
  // out of range in the next.
  if (recordIndex < 0 || recordIndex >= RecordCount()) return {};
  const SliceFields& fields = GetSlice()->GetSliceFields();
  SliceField* field = fields.GetItemByName(fieldName);
  if (!field) return {};
  // recordIndex is a position within the cell. It is first turned into a record number of the
  // source, and the field is then read at that record; a negative number means there is none.
  const int32_t record = GetSlice()->MeasuresContainer().GetDetailRecords(
      Cell.BaseLevel, Cell.SecondLevel, Cell.IndexInBaseLevel, Cell.IndexInSecondLevel,
      recordIndex);
  if (record < 0) return {};
  return field->GetUVValueFromRec(record);
}

std::unique_ptr<Dimensions> CreateDimensions(Slice* slice) {
  return std::make_unique<Dimensions>(slice);
}
std::unique_ptr<Measures> CreateMeasures(Slice* slice) {
  return std::make_unique<Measures>(slice);
}
std::unique_ptr<CustomObject> CreateCustomObject() {
  return std::make_unique<CustomObject>();
}

}  // namespace qv::olap
