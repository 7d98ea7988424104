// Axis fields.
#include "olap/slice/axis_field.h"

#include "olap/cube/formats.h"
#include "olap/slice/slice.h"
#include "olap/slice/slice_field.h"
#include "olap/slice/top_n.h"
#include "platform/storage/xml_items.h"

namespace qv::olap {

using platform::storage::XMLItem;
using C = ChangeInSlice;

// Holds one axis field's sort, total and additional-total settings and reports their changes to
// the slice. Most setters ignore an equal value, then store the new one between BeginUpdate and
// CloseChange, naming the kind of change for the column or row axis. Groups, sizes and the display
// format live in the slice field, and the accessors forward to it, with an empty or zero answer
// when there is none. Loading finds the slice field by name first, because nothing else is read
// without it.
AxisField::AxisField(CommonFieldsOfRegion* owner)
    : CommonFieldOfRegion(owner), topNProcessor_(std::make_unique<olap::TopNProcessor>(this)) {}

// The slice's defaults are written straight to the members, so construction opens no change.
AxisField::AxisField(CommonFieldsOfRegion* owner, const String& caption, const String& name,
                     SliceField* sliceField)
    : CommonFieldOfRegion(owner, name, caption),
      sliceField_(sliceField),
      topNProcessor_(std::make_unique<olap::TopNProcessor>(this)) {
  if (Slice* slice = GetSlice()) {
    sortDirection_ = slice->Settings().AxisFieldSettings().SortDirection;
    totalPosition_ = slice->Settings().AxisFieldSettings().TotalPosition;
    // Width() reads the slice field, which the initializer list has already set; with a null one
    // the caption width becomes 0.
    if (Region() == RegionOfField::rf_CapYAx && slice->SyncronizeYFieldsWidth())
      SetCaptionWidth(Width());
  }
}

// Defined here, where top_n.h is included, so that destroying topNProcessor_ sees the complete
// type.
AxisField::~AxisField() = default;

// Picks the change kind by the region the field stands in; outside the two axes it is chs_None.
ChangeInSlice AxisField::AxisKind(ChangeInSlice columnKind, ChangeInSlice rowKind) const {
  switch (Region()) {
    case RegionOfField::rf_CapXAx:
      return columnKind;
    case RegionOfField::rf_CapYAx:
      return rowKind;
    default:
      return C::chs_None;
  }
}

// The equality test comes before BeginUpdate, so an unchanged value leaves no update open.
void AxisField::SetSortDirection(olap::SortDirection value) {
  if (value == sortDirection_) return;
  BeginUpdate();
  sortDirection_ = value;
  CloseChange({AxisKind(C::chs_XSortDirection, C::chs_YSortDirection)});
}

void AxisField::SetTotalPosition(olap::TotalPosition value) {
  if (value == totalPosition_) return;
  BeginUpdate();
  totalPosition_ = value;
  CloseChange({AxisKind(C::chs_XTotalPosition, C::chs_YTotalPosition)});
}

// Reports the same kind as SetTotalPosition, since both settings bear on the total's position.
void AxisField::SetUseTotalPositionFromMeasure(bool on) {
  if (on == useTotalPositionFromMeasure_) return;
  BeginUpdate();
  useTotalPositionFromMeasure_ = on;
  CloseChange({AxisKind(C::chs_XTotalPosition, C::chs_YTotalPosition)});
}

bool AxisField::CanGroup() const {
  return sliceField_ && sliceField_->CanGroup();
}
bool AxisField::HasGroups() const {
  return sliceField_ && sliceField_->HasGroups();
}
int32_t AxisField::GroupCount() const {
  return sliceField_ ? sliceField_->GroupCount() : 0;
}
String AxisField::GetGroupCaption(int32_t groupIndex) const {
  return sliceField_ ? sliceField_->GetGroupCaption(groupIndex) : String();
}

void AxisField::SetAdditionalTotalFunctions(SetAgrFunc functions) {
  if (functions == additionalTotalFunctions_) return;
  BeginUpdate();
  additionalTotalFunctions_ = functions;
  // The count is cached beside the set and must be recounted whenever the set changes.
  countAdditionalTotalFunctions_ = 0;
  for (int32_t f = 0; f < 19; ++f)
    if (functions.Contains(static_cast<AgrFunc>(f))) ++countAdditionalTotalFunctions_;
  CloseChange({C::chs_CapMeasures, AxisKind(C::chs_CapXAxis, C::chs_CapYAxis)});
}

// The index counts only the functions in the set, in ordinal order. With ordinals 2 and 5 set,
// index 1 drops to 0 at 2 and returns 5; index 2 runs past the end and gives af_None.
AgrFunc AxisField::GetAdditionalTotalFunction(int32_t additionalTotalIndex) const {
  if (additionalTotalIndex < 0) return AgrFunc::af_None;
  for (int32_t f = 0; f < 19; ++f) {
    if (!additionalTotalFunctions_.Contains(static_cast<AgrFunc>(f))) continue;
    if (additionalTotalIndex-- == 0) return static_cast<AgrFunc>(f);
  }
  return AgrFunc::af_None;
}

void AxisField::SetAdditionalTotalScriptFunction(const String& name) {
  if (name == additionalTotalScriptFunction_) return;
  BeginUpdate();
  additionalTotalScriptFunction_ = name;
  CloseChange({C::chs_CapMeasures, AxisKind(C::chs_CapXAxis, C::chs_CapYAxis)});
}

// Goes through NotifyScriptChange, with no BeginUpdate and CloseChange pair of its own.
void AxisField::SetAdditionalTotalExpression(const String& text) {
  if (text == additionalTotalExpression_.Text) return;
  additionalTotalExpression_.Text = text;
  NotifyScriptChange();
}

Format* AxisField::DisplayFormat() const {
  return sliceField_ ? sliceField_->DisplayFormat() : nullptr;
}

// The format is stored in the slice field; without one the call does nothing and notifies nobody.
void AxisField::SetDisplayFormat(const Format& format) {
  if (!sliceField_) return;
  sliceField_->SetDisplayFormat(format);
  NotifyValueChange();
}

bool AxisField::HasDisplayFormat() const {
  return sliceField_ && sliceField_->HasOwnDisplayFormat();
}

Expressions AxisField::GetExpressions() const {
  if (additionalTotalExpression_.Text.empty()) return {};
  return {additionalTotalExpression_};
}

// Here and in the size accessors below, a missing slice field reads as 0 and ignores writes.
int32_t AxisField::Width() const {
  return sliceField_ ? sliceField_->Width() : 0;
}
void AxisField::SetWidth(int32_t value) {
  if (sliceField_) sliceField_->SetWidth(value);
}
int32_t AxisField::WidthSubGroup() const {
  return sliceField_ ? sliceField_->WidthSubGroup() : 0;
}
void AxisField::SetWidthSubGroup(int32_t value) {
  if (sliceField_) sliceField_->SetWidthSubGroup(value);
}
int32_t AxisField::Height() const {
  return sliceField_ ? sliceField_->Height() : 0;
}
void AxisField::SetHeight(int32_t value) {
  if (sliceField_) sliceField_->SetHeight(value);
}
int32_t AxisField::HeightSubGroup() const {
  return sliceField_ ? sliceField_->HeightSubGroup() : 0;
}
void AxisField::SetHeightSubGroup(int32_t value) {
  if (sliceField_) sliceField_->SetHeightSubGroup(value);
}

void AxisField::SaveToXML(XMLItem& item) const {
  CommonFieldOfRegion::SaveToXML(item);
  item.SetProp(u"field_name", sliceField_ ? sliceField_->FieldName() : String());
  item.SetProp(u"SortDirection", EnumName(SortDirectionNames(), sortDirection_));
  item.SetProp(u"TotalPosition", EnumName(TotalPositionNames(), totalPosition_));
  item.SetPropAsBoolean(u"UseTotalPositionFromMeasure", useTotalPositionFromMeasure_);
  XMLItem* totals = item.Add(u"AdditionalTotals");
  totals->SetProp(u"AdditionalTotalScriptFunction", additionalTotalScriptFunction_);
  for (int32_t f = 0; f < 19; ++f) {
    if (!additionalTotalFunctions_.Contains(static_cast<AgrFunc>(f))) continue;
    // The name is looked up by ordinal, so AgrFuncNames() must follow the order of AgrFunc.
    totals->Add(u"Total")->SetProp(u"AgrFunc", AgrFuncNames()[static_cast<size_t>(f)]);
  }
  item.SetProp(u"AdditionalExpressionTotal", additionalTotalExpression_.Text);
}

bool AxisField::LoadFromXML(const XMLItem& item) {
  Slice* slice = GetSlice();
  sliceField_ =
      slice ? slice->GetSliceFields().GetItemByName(item.GetProp(u"field_name")) : nullptr;
  // A null slice also ends here, so the use of slice below needs no check of its own.
  if (!sliceField_) return false;
  const bool result = CommonFieldOfRegion::LoadFromXML(item);
  const AxisFieldDefaultSettings& defaults = slice->Settings().AxisFieldSettings();
  // The sort direction and total position are assigned directly and raise no change, while the
  // additional totals below go through their setters.
  sortDirection_ =
      EnumFromName(SortDirectionNames(), item.GetProp(u"SortDirection"), defaults.SortDirection);
  totalPosition_ =
      EnumFromName(TotalPositionNames(), item.GetProp(u"TotalPosition"), defaults.TotalPosition);
  useTotalPositionFromMeasure_ = item.GetPropAsBoolean(u"UseTotalPositionFromMeasure");
  SetAdditionalTotalExpression(item.GetProp(u"AdditionalExpressionTotal"));
  const int32_t at = item.Find(u"AdditionalTotals");
  // Without this element the script function and the function set keep their present values.
  if (at >= 0) {
    const XMLItem* totals = item.GetItems(at);
    SetAdditionalTotalScriptFunction(totals->GetProp(u"AdditionalTotalScriptFunction"));
    SetAgrFunc functions;
    for (int32_t i = 0; i < totals->Count(); ++i) {
      const int32_t f = EnumOrdinal(AgrFuncNames(), totals->GetItems(i)->GetProp(u"AgrFunc"));
      // A name with a negative ordinal is skipped, and a repeated one adds nothing to the set.
      if (f >= 0) functions.Include(static_cast<AgrFunc>(f));
    }
    // The setter also refreshes the cached count, which a direct assignment would leave stale.
    SetAdditionalTotalFunctions(functions);
  }
  return result;
}

}  // namespace qv::olap
