// Measure fields.
#include "olap/slice/measure_field.h"

#include <algorithm>

#include "olap/cube/formats.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/highlight_calculators.h"
#include "olap/slice/highlights.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice.h"
#include "olap/slice/slice_field.h"
#include "olap/slice/slice_field_kinds.h"
#include "platform/storage/xml_items.h"

namespace qv::olap {

using platform::storage::XMLItem;
using C = ChangeInSlice;

namespace {
// Gives null both for a missing owner and for an owner whose container is of another kind, so
// every user of measuresContainer_ has to test it.
MeasuresContainer* ContainerOf(CommonFieldsOfRegion* owner) {
  return owner ? dynamic_cast<MeasuresContainer*>(owner->Container()) : nullptr;
}
}  // namespace

MeasureField::MeasureField(CommonFieldsOfRegion* owner) : CommonFieldOfRegion(owner) {
  InitEmpty();
}

// Shared by both constructors and run before any setting is stored, since it creates the format
// and highlights that the rest of the class dereferences without a test. Both handlers capture
// this, which ties them to the lifetime of the measure.
void MeasureField::InitEmpty() {
  format_ = std::make_unique<Format>();
  format_->OnChange = [this](platform::components::Persistent&) { NotifyValueChange(); };
  highlights_ = std::make_unique<CustomHighlights>(this);
  // A highlight's expression is compiled with the slice script: a change of the
  // expressions recompiles, any other change repaints.
  highlights_->OnChange = [this] {
    // The handler is not told what changed, so it compares the current expressions with the list
    // kept from the previous call. Lists of different length count as different, and so does the
    // same set in another order, because the comparison goes position by position.
    Expressions now = highlights_->GetExpressions();
    const bool same =
        std::equal(now.begin(), now.end(), highlightExpressions_.begin(),
                   highlightExpressions_.end(), [](const Expression& a, const Expression& b) {
                     return a.Text == b.Text && a.UseFields == b.UseFields;
                   });
    // The new list is stored before anything is reported, so a further highlight change raised
    // during the report is compared with the current expressions and not with outdated ones.
    highlightExpressions_ = std::move(now);
    if (same)
      NotifyValueChange();
    else
      ScriptChanged();
  };
  measuresContainer_ = ContainerOf(Owner());
  filterExpression_.UseFields = true;
}

MeasureField::MeasureField(CommonFieldsOfRegion* owner, AgrFunc agrFunc, SliceField* sliceField,
                           const String& name, const String& caption, bool distinct,
                           SliceField* sliceFieldDistinct, SliceField* sliceFieldExtra)
    : CommonFieldOfRegion(owner, name, caption) {
  InitEmpty();
  sliceField_ = sliceField;
  // Without a distinct field of its own the measure counts distinct values of its main field.
  // SyncValueField later detects this by comparing the two pointers, so the fallback must be the
  // same pointer and not null.
  sliceFieldDistinct_ = sliceFieldDistinct ? sliceFieldDistinct : sliceField;
  sliceFieldExtra_ = sliceFieldExtra ? sliceFieldExtra : sliceField;
  agrFunc_ = agrFunc;
  distinct_ = distinct;
  // This is a copy and not a link: a later SetAgrFunc leaves the function for totals as it is.
  agrFuncForTotals_ = agrFunc;
  useXAxisTotalsAsBase_ = true;
  scriptOrder_ = -1;
  defaultTotalPosition_ = TotalPosition::oltp_After;
  visible_ = true;
  width_ = sliceField ? sliceField->Width() : 0;
  alignment_ = olap::Alignment::taRightJustify;
  // The cast gives null for a null sliceField as well, so a counter skips the block and keeps the
  // default format from InitEmpty.
  if (dynamic_cast<CommonSliceCubeField*>(sliceField) && sliceField->DisplayFormat()) {
    // The handler waits in a local during Assign and is then put back, so copying the field's
    // format does not report a change from a half-built measure, and the measure's own handler is
    // in place whatever Assign leaves there.
    auto notify = std::move(format_->OnChange);
    format_->Assign(*sliceField->DisplayFormat());
    format_->OnChange = std::move(notify);
  }
  if (!sliceField && agrFunc == AgrFunc::af_Count && caption.empty())
    SetCaptionQuietly(SliceText(u"sCountPrefix") + SliceText(u"SCounter"));
  SyncValueField();
}

// The format is held by a base class and so outlives this part of the object. Its handler captures
// this and has to go before the base is destroyed.
MeasureField::~MeasureField() {
  if (format_) format_->OnChange = nullptr;
}

// Copies the field choice into the state the processors read. It must follow every change of
// sliceField_ or sliceFieldDistinct_, or the cells would be computed from the former field.
void MeasureField::SyncValueField() {
  cellsState_.ValueField = sliceField_;
  cellsState_.DistinctIsValueField = sliceFieldDistinct_ == sliceField_;
}

// Callers store the new value first, so whoever reacts to the closing of the change reads the new
// setting. Without a slice the value stays stored and nothing is reported.
void MeasureField::Changed(ChangesInSlice changes) {
  Slice* slice = GetSlice();
  if (!slice) return;
  slice->StartChange();
  slice->StopChange(changes);
}

namespace {
// Stores a value and reports a change of measures when it differs.
template <typename T>
bool StoreChanged(T& stored, const T& value) {
  // The report itself is left to the caller: true means the value was replaced, false that nothing
  // was touched and no change is due.
  if (stored == value) return false;
  stored = value;
  return true;
}
}  // namespace

void MeasureField::SetSliceField(SliceField* field) {
  if (field == sliceField_) return;
  // A distinct field that was the main field moves along with it; the test has to come before
  // sliceField_ is overwritten. With main A and distinct A, setting B gives B and B; with main A
  // and distinct D it gives B and D.
  if (sliceFieldDistinct_ == sliceField_) sliceFieldDistinct_ = field;
  sliceField_ = field;
  SyncValueField();
  MeasuresChanged();
}

void MeasureField::SetSliceFieldDistinct(SliceField* field) {
  if (!StoreChanged(sliceFieldDistinct_, field)) return;
  SyncValueField();
  MeasuresChanged();
}

void MeasureField::SetSliceFieldExtra(SliceField* field) {
  if (StoreChanged(sliceFieldExtra_, field)) MeasuresChanged();
}
// This setter and the ones down to SetChangeNullToZero report chs_CapMeasures, and only when the
// value differs, so setting the same value again costs no recalculation.
void MeasureField::SetAgrFunc(AgrFunc func) {
  if (StoreChanged(agrFunc_, func)) MeasuresChanged();
}
void MeasureField::SetDistinct(bool on) {
  if (StoreChanged(distinct_, on)) MeasuresChanged();
}
void MeasureField::SetUseDifferentAggForTotals(bool on) {
  if (StoreChanged(useDifferentAggForTotals_, on)) MeasuresChanged();
}
void MeasureField::SetAgrFuncForTotals(AgrFunc func) {
  if (StoreChanged(agrFuncForTotals_, func)) MeasuresChanged();
}
void MeasureField::SetDistinctForTotals(bool on) {
  if (StoreChanged(distinctForTotals_, on)) MeasuresChanged();
}
void MeasureField::SetCalcTotalsOnTotals(bool on) {
  if (StoreChanged(calcTotalsOnTotals_, on)) MeasuresChanged();
}
void MeasureField::SetUseXAxisTotalsAsBase(bool on) {
  if (StoreChanged(useXAxisTotalsAsBase_, on)) MeasuresChanged();
}
void MeasureField::SetConflictResolve(TotalsConflictResolve value) {
  if (StoreChanged(conflictResolve_, value)) MeasuresChanged();
}
void MeasureField::SetCalcAllCells(bool on) {
  if (StoreChanged(calcAllCells_, on)) MeasuresChanged();
}
void MeasureField::SetCalcAllCellsForTotals(bool on) {
  if (StoreChanged(calcAllCellsForTotals_, on)) MeasuresChanged();
}
void MeasureField::SetChangeNullToZero(bool on) {
  if (StoreChanged(changeNullToZero_, on)) MeasuresChanged();
}

// The three expression texts are part of what GetExpressions hands out, so a new text also reports
// chs_Script. An unchanged text reports nothing.
void MeasureField::SetExpression(const String& text) {
  if (StoreChanged(expression_.Text, text)) ScriptChanged();
}
void MeasureField::SetTotalsExpression(const String& text) {
  if (StoreChanged(totalsExpression_.Text, text)) ScriptChanged();
}
void MeasureField::SetFilterExpression(const String& text) {
  if (StoreChanged(filterExpression_.Text, text)) ScriptChanged();
}
// Unlike the expression setters, the setters of script functions and orders report even when the
// value is unchanged. LoadFromXML relies on this.
void MeasureField::SetScriptFunction(const String& name) {
  scriptFunction_ = name;
  ScriptChanged();
}
void MeasureField::SetScriptOrder(int32_t order) {
  scriptOrder_ = order;
  ScriptChanged();
}
void MeasureField::SetScriptFunctionForTotals(const String& name) {
  scriptFunctionForTotals_ = name;
  ScriptChanged();
}
void MeasureField::SetScriptOrderForTotals(int32_t order) {
  scriptOrderForTotals_ = order;
  ScriptChanged();
}
void MeasureField::SetFilterScriptFunction(const String& name) {
  filterScriptFunction_ = name;
  ScriptChanged();
}

void MeasureField::SetDisplayAs(olap::DisplayAs value) {
  if (value == displayAs_) return;
  Slice* slice = GetSlice();
  // A rank shown by a change of its own needs the cells computed again.
  const bool rank = value == olap::DisplayAs::da_RowRank || value == olap::DisplayAs::da_ColRank;
  // Read before Changed opens a change of its own. Inside a change someone else has opened, the
  // count is not zero and a rank is reported as chs_Fact only.
  const bool outermost = slice && slice->ChangeCount() == 0;
  displayAs_ = value;
  // A measure not yet in the list has a negative index and takes the lighter chs_Fact path too.
  const bool inList = measuresContainer_ && Index() >= 0;
  Changed({outermost && rank && inList ? C::chs_CapMeasures : C::chs_Fact});
}

void MeasureField::SetDefaultTotalPosition(TotalPosition value) {
  if (value == defaultTotalPosition_) return;
  defaultTotalPosition_ = value;
  // The axis is that of the region holding the whole measures container, not of the measure
  // itself. With no host, or one in another region, the change is still opened and closed, but
  // with no kinds in it.
  const FieldsContainer* host = measuresContainer_ ? measuresContainer_->Container() : nullptr;
  const RegionOfField region = host ? host->Region() : RegionOfField::rf_None;
  if (region == RegionOfField::rf_CapXAx)
    Changed({C::chs_XTotalPosition});
  else if (region == RegionOfField::rf_CapYAx)
    Changed({C::chs_YTotalPosition});
  else
    Changed({});
}

void MeasureField::SetVisible(bool on) {
  if (on == visible_) return;
  visible_ = on;
  // The kinds add up. For measures in rf_CapYAx with HideColZeros on, the set is chs_Fact,
  // chs_NeedFillVisibleY, chs_YAxis and chs_NeedFillVisibleX.
  ChangesInSlice kinds{C::chs_Fact};
  Slice* slice = GetSlice();
  const FieldsContainer* host = measuresContainer_ ? measuresContainer_->Container() : nullptr;
  if (host && host->Region() == RegionOfField::rf_CapXAx) {
    kinds.Include(C::chs_NeedFillVisibleX).Include(C::chs_XAxis);
  } else if (host && host->Region() == RegionOfField::rf_CapYAx) {
    kinds.Include(C::chs_NeedFillVisibleY).Include(C::chs_YAxis);
  }
  // Hiding zero rows or columns depends on the visible measures, so these refills are needed
  // wherever the measures stand, even on the other axis.
  if (slice && slice->HideColZeros()) kinds.Include(C::chs_NeedFillVisibleX);
  if (slice && slice->HideRowZeros()) kinds.Include(C::chs_NeedFillVisibleY);
  Changed(kinds);
}

void MeasureField::SetHighlights(const CustomHighlights& highlights) {
  highlights_->Assign(highlights);
  Changed({C::chs_Fact});
}

bool MeasureField::Calculated() const {
  return agrFunc_ == AgrFunc::af_Formula || agrFunc_ == AgrFunc::af_FormulaDetail;
}

// Looks only at the function for totals and does not consult UseDifferentAggForTotals. With that
// flag off and af_Formula stored here the result is still true, so a caller that cares has to test
// the flag as well.
bool MeasureField::CalculatedTotals() const {
  return agrFuncForTotals_ == AgrFunc::af_Formula || agrFuncForTotals_ == AgrFunc::af_FormulaDetail;
}

TotalPosition MeasureField::GetTotalPositionByLevel(bool xAxis, int32_t levelIndex) const {
  if (!measuresContainer_ || measuresContainer_->IsCleared()) return defaultTotalPosition_;
  // The base list serves the X axis when X is the base axis and the Y axis when it is not, hence
  // the comparison of two booleans: false and false also selects the base list.
  const std::vector<TotalPosition>& list =
      xAxis == measuresContainer_->BaseAxisIsX() ? TotalPositionsBase : TotalPositionsSecond;
  // Level -1 is stored at index 0, so level 2 is read from index 3. Level -2 gives -1 and fails
  // the sign test below, which is needed because the cast turns it into a huge index.
  const auto at = static_cast<size_t>(levelIndex + 1);
  return levelIndex + 1 >= 0 && at < list.size() ? list[at] : defaultTotalPosition_;
}

void MeasureField::SetHighlightTables(std::unique_ptr<HighlightTables> tables) {
  highlightTables_ = std::move(tables);
}

// With both position lists empty, GetTotalPositionByLevel falls back to the default position until
// the next pass fills them.
void MeasureField::ClearPassState() {
  cellsState_.Clear();
  highlightTables_.reset();
  TotalPositionsBase.clear();
  TotalPositionsSecond.clear();
}

void MeasureField::SetDisplayFormat(const Format& format) {
  // An equal format ends here without a repaint. Otherwise the handler is set aside as in the
  // constructor, and the single NotifyValueChange at the end stands for the whole copy.
  if (format_->Equal(&format)) return;
  auto notify = std::move(format_->OnChange);
  format_->Assign(format);
  format_->OnChange = std::move(notify);
  NotifyValueChange();
}

// Highlight expressions come first, then the measure's own in a fixed order. Empty texts are left
// out, so a position in the list does not tell which setting an expression came from.
Expressions MeasureField::GetExpressions() const {
  Expressions list = highlights_->GetExpressions();
  for (const Expression* e : {&expression_, &totalsExpression_, &filterExpression_})
    if (!e->Text.empty()) list.push_back(*e);
  return list;
}

namespace {
ChangeInSlice MeasureCaptionWidthKind(const MeasuresContainer* container) {
  const FieldsContainer* host = container ? container->Container() : nullptr;
  // A missing container or host is treated as the page region, so the switch has no null case and
  // such a measure reports chs_CapPageWidth.
  switch (host ? host->Region() : RegionOfField::rf_Page) {
    case RegionOfField::rf_CapXAx:
      return C::chs_CapXWidth;
    case RegionOfField::rf_CapYAx:
      return C::chs_CapYWidth;
    default:
      return C::chs_CapPageWidth;
  }
}
}  // namespace

void MeasureField::SetCaptionWidth(int32_t value) {
  Slice* slice = GetSlice();
  // A width equal to the slice default is stored as 0. With a default of 80, setting 80 on a
  // measure that already stores 0 changes nothing, while setting 90 stores 90. SetWidth and
  // SetHeight use the same convention.
  if (slice && value == slice->DefaultColWidth()) value = 0;
  if (value == StoredCaptionWidth()) return;
  StoreCaptionWidth(value);
  Changed({MeasureCaptionWidthKind(measuresContainer_)});
}

void MeasureField::SetWidth(int32_t value) {
  Slice* slice = GetSlice();
  if (slice && value == slice->DefaultColWidth()) value = 0;
  // After the default has been folded to 0, Width() returns 0 and not the default, so a reader of
  // the width has to allow for it.
  if (StoreChanged(width_, value)) Changed({C::chs_YWidth});
}

void MeasureField::SetHeight(int32_t value) {
  Slice* slice = GetSlice();
  if (slice && value == slice->DefaultRowHeight()) value = 0;
  if (StoreChanged(height_, value)) Changed({C::chs_XHeight});
}

namespace {
// A null field is written as an empty name, which LoadFromXML accepts for field_name; this is how
// a counter survives saving and loading.
String FieldNameOf(const SliceField* field) {
  return field ? field->FieldName() : String();
}
}  // namespace

void MeasureField::SaveToXML(XMLItem& item) const {
  CommonFieldOfRegion::SaveToXML(item);
  item.SetProp(u"field_name", FieldNameOf(sliceField_));
  item.SetProp(u"field2_name", FieldNameOf(sliceFieldDistinct_));
  item.SetProp(u"fieldadv_name", FieldNameOf(sliceFieldExtra_));
  // Enumerations are stored by name, so renaming an entry in these name tables affects schemas
  // already saved, while renumbering the values does not.
  item.SetProp(u"AgrFunc", EnumName(AgrFuncNames(), agrFunc_));
  item.SetPropAsBoolean(u"Visible", visible_);
  item.SetProp(u"DisplayAs", EnumName(DisplayAsNames(), displayAs_));
  item.SetProp(u"Expression", expression_.Text);
  item.SetProp(u"ExpressionFilter", filterExpression_.Text);
  item.SetProp(u"ExpressionTotals", totalsExpression_.Text);
  item.SetProp(u"ScriptFunction", scriptFunction_);
  item.SetPropAsInteger(u"ScriptOrder", scriptOrder_);
  item.SetProp(u"FilterScriptFunction", filterScriptFunction_);
  item.SetProp(u"ScriptFunctionForTotals", scriptFunctionForTotals_);
  item.SetPropAsInteger(u"ScriptOrderForTotals", scriptOrderForTotals_);
  item.SetPropAsBoolean(u"CalcAllCells", calcAllCells_);
  item.SetPropAsBoolean(u"CalcAllCellsForTotals", calcAllCellsForTotals_);
  item.SetPropAsBoolean(u"Distinct", distinct_);
  item.SetPropAsBoolean(u"ChangeNullToZero", changeNullToZero_);
  item.SetProp(u"DefaultTotalPosition", EnumName(TotalPositionNames(), defaultTotalPosition_));
  item.SetPropAsBoolean(u"UseDifferentAggForTotals", useDifferentAggForTotals_);
  item.SetProp(u"AgrFuncForTotals", EnumName(AgrFuncNames(), agrFuncForTotals_));
  item.SetPropAsBoolean(u"CalcTotalsOnTotals", calcTotalsOnTotals_);
  item.SetPropAsBoolean(u"UseXAxisTotalsAsBase", useXAxisTotalsAsBase_);
  item.SetProp(u"ConflictResolve", EnumName(TotalsConflictResolveNames(), conflictResolve_));
  // Highlights go into a child element of their own; LoadFromXML finds it by its name and not by
  // its position.
  highlights_->SaveToXML(*item.Add());
}

bool MeasureField::LoadFromXML(const XMLItem& item) {
  if (!CommonFieldOfRegion::LoadFromXML(item)) return false;
  Slice* slice = GetSlice();
  if (!slice) return false;
  const SliceFields& fields = slice->GetSliceFields();
  const String fieldName = item.GetProp(u"field_name");
  SliceField* field = fields.GetItemByName(fieldName);
  // Only a name that is given but not found is an error. The base settings are already loaded at
  // that point, so false does not mean the measure is unchanged.
  if (!field && !fieldName.empty()) return false;
  SetSliceField(field);
  // Has to follow SetSliceField, which may move the distinct field along with the main one. An
  // element without field2_name falls back to the main field, as the constructor does;
  // fieldadv_name works the same way.
  SetSliceFieldDistinct(
      item.PropExists(u"field2_name") ? fields.GetItemByName(item.GetProp(u"field2_name")) : field);
  SetSliceFieldExtra(item.PropExists(u"fieldadv_name")
                         ? fields.GetItemByName(item.GetProp(u"fieldadv_name"))
                         : field);
  const AgrFunc func = EnumFromName(AgrFuncNames(), item.GetProp(u"AgrFunc"), AgrFunc::af_None);
  SetAgrFunc(func);
  SetVisible(item.GetPropAsBoolean(u"Visible"));
  SetDisplayAs(
      EnumFromName(DisplayAsNames(), item.GetProp(u"DisplayAs"), olap::DisplayAs::da_Value));
  // The three texts are stored directly, without a change for each. SetScriptFunction below
  // reports chs_Script in any case and so covers them; it must stay after these lines.
  expression_.Text = item.GetProp(u"Expression");
  filterExpression_.Text = item.GetProp(u"ExpressionFilter");
  totalsExpression_.Text = item.GetProp(u"ExpressionTotals");
  SetScriptFunction(item.GetProp(u"ScriptFunction"));
  SetScriptOrder(item.GetPropAsInteger(u"ScriptOrder"));
  SetFilterScriptFunction(item.GetProp(u"FilterScriptFunction"));
  SetScriptFunctionForTotals(item.GetProp(u"ScriptFunctionForTotals"));
  SetScriptOrderForTotals(item.GetPropAsInteger(u"ScriptOrderForTotals"));
  SetCalcAllCells(item.GetPropAsBoolean(u"CalcAllCells"));
  SetCalcAllCellsForTotals(item.GetPropAsBoolean(u"CalcAllCellsForTotals"));
  SetDistinct(item.GetPropAsBoolean(u"Distinct"));
  changeNullToZero_ = item.GetPropAsBoolean(u"ChangeNullToZero");
  SetDefaultTotalPosition(EnumFromName(TotalPositionNames(), item.GetProp(u"DefaultTotalPosition"),
                                       TotalPosition::oltp_After));
  SetUseDifferentAggForTotals(item.GetPropAsBoolean(u"UseDifferentAggForTotals"));
  // The measure's own function, read above, is the fallback here, so a schema without a valid
  // function for totals computes them like the cells.
  SetAgrFuncForTotals(EnumFromName(AgrFuncNames(), item.GetProp(u"AgrFuncForTotals"), func));
  SetCalcTotalsOnTotals(item.GetPropAsBoolean(u"CalcTotalsOnTotals"));
  SetUseXAxisTotalsAsBase(item.GetPropAsBoolean(u"UseXAxisTotalsAsBase"));
  SetConflictResolve(EnumFromName(TotalsConflictResolveNames(), item.GetProp(u"ConflictResolve"),
                                  TotalsConflictResolve::tcrEmptyValue));
  for (int32_t i = 0; i < item.Count(); ++i) {
    const XMLItem* child = item.GetItems(i);
    // The name is compared in lower case, so "Highlights" and "highlights" both match; children
    // with other names are skipped.
    if (core::AsciiLower(child->Name()) == u"highlights") highlights_->LoadFromXML(*child);
  }
  return true;
}

// The unchecked cast holds only while nothing but MeasureField objects is put into this list.
MeasureField* MeasureFields::GetItem(int32_t index) const {
  return static_cast<MeasureField*>(CommonFieldsOfRegion::GetItem(index));
}

// Counted afresh on each call, so SetVisible has no counter to keep in step; the cost grows with
// the number of measures.
int32_t MeasureFields::VisibleCount() const {
  int32_t n = 0;
  for (int32_t i = 0; i < Count(); ++i)
    if (GetItem(i)->Visible()) ++n;
  return n;
}

}  // namespace qv::olap
