// The measures region.
#include "olap/slice/measures_container.h"

#include <algorithm>

#include "olap/cube/cube.h"
#include "olap/cube/script_texts.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/cell_store.h"
#include "olap/slice/slice.h"
#include "olap/slice/top_n.h"
#include "platform/components/string_list.h"
#include "platform/storage/xml_items.h"

namespace qv::olap {

using platform::storage::XMLItem;
using C = ChangeInSlice;

// Keeps the slice's ordered list of measures and their place on the slice: the container that
// hosts them, at first the page container, and their position, caption and sizes. Insertions and
// removals ask the slice's events for leave, change the list between Begin and End, and bring the
// axes up to date. End passes on the kinds of change, which can depend on the host. Calculation
// and cell queries are forwarded to the cell store, which is cleared together with the pass state
// of the measures. XML loading restores the fields first, then the host, then the position.
MeasuresContainer::MeasuresContainer(Slice* slice, RegionOfField region)
    : SliceContainer(slice, region),
      measureFields_(this),
      container_(&slice->PageContainer()),
      cells_(std::make_unique<CellStore>(slice)) {}

MeasuresContainer::~MeasuresContainer() {
  // The store is cleared while the fields still exist, because ClearStore walks them to drop their
  // pass state.
  ClearStore();
  measureFields_.Clear();
}

bool MeasuresContainer::Loading() const {
  return slice_->Loading();
}
void MeasuresContainer::Begin() {
  slice_->StartChange();
}
// Closes the Begin of the same method; a path that returned between the two would leave the
// slice's change open. Pairs may nest, as InsertCalcMeasure does around InsertField.
void MeasuresContainer::End(ChangesInSlice changes) {
  slice_->StopChange(changes);
}

MeasureField* MeasuresContainer::GetVisibleMeasures(int32_t visibleIndex) const {
  if (visibleIndex < 0) return nullptr;
  for (int32_t i = 0; i < Count(); ++i) {
    MeasureField* m = GetMeasure(i);
    // The countdown runs for visible measures alone. With visible, hidden, visible and index 1,
    // measure 0 lowers it to 0 and measure 2 is returned.
    if (m->Visible() && visibleIndex-- == 0) return m;
  }
  return nullptr;
}

// The inverse of GetVisibleMeasures: with visible, hidden, visible, index 2 gives 1 and index 1
// gives -1.
int32_t MeasuresContainer::GetVisibleIndex(int32_t index) const {
  if (index < 0 || index >= Count() || !GetMeasure(index)->Visible()) return -1;
  int32_t n = 0;
  for (int32_t i = 0; i < index; ++i)
    if (GetMeasure(i)->Visible()) ++n;
  return n;
}

bool MeasuresContainer::InAxis() const {
  return AxisOfMeasures() != nullptr;
}

AxisContainer* MeasuresContainer::AxisOfMeasures() const {
  if (container_ == &slice_->XAxisContainer()) return &slice_->XAxisContainer();
  if (container_ == &slice_->YAxisContainer()) return &slice_->YAxisContainer();
  return nullptr;
}

// Takes the container as an argument because MoveToContainer needs the kinds of both the old and
// the new host.
ChangesInSlice MeasuresContainer::AxisKindsOf(const FieldsContainer* container) const {
  if (container == &slice_->XAxisContainer()) return {C::chs_NeedFillVisibleX, C::chs_XAxis};
  if (container == &slice_->YAxisContainer()) return {C::chs_NeedFillVisibleY, C::chs_YAxis};
  return {C::chs_Page};
}

ChangesInSlice MeasuresContainer::AxisKinds() const {
  return AxisKindsOf(container_);
}

void MeasuresContainer::RefreshAxis() {
  if (AxisContainer* axis = AxisOfMeasures()) axis->RefreshLevelPositions();
}

String MeasuresContainer::Caption() const {
  return caption_.empty() ? SliceText(u"sMeasures") : caption_;
}

void MeasuresContainer::SetCaption(const String& value) {
  // The default text is stored as an empty string, so Caption looks it up on each call and follows
  // a change of that text.
  caption_ = value == SliceText(u"sMeasures") ? String() : value;
}

int32_t MeasuresContainer::CaptionWidth() const {
  return captionWidth_ != 0 ? captionWidth_ : slice_->DefaultColWidth();
}

void MeasuresContainer::SetCaptionWidth(int32_t value) {
  // 0 stands for the default width: with a default of 80, setting 80 stores 0, and the getter then
  // follows later changes of the default.
  if (value == slice_->DefaultColWidth()) value = 0;
  if (value == captionWidth_) return;
  captionWidth_ = value;
  if (container_ == &slice_->YAxisContainer() && slice_->SyncronizeYFieldsWidth() &&
      width_ != value)
    SetWidth(value);
}

void MeasuresContainer::SetWidth(int32_t value) {
  if (value == slice_->DefaultColWidth()) value = 0;
  if (value == width_) return;
  Begin();
  width_ = value;
  End({C::chs_YWidth});
}

void MeasuresContainer::SetHeight(int32_t value) {
  if (value == slice_->DefaultRowHeight()) value = 0;
  if (value == height_) return;
  Begin();
  height_ = value;
  End({C::chs_XHeight});
}

// ---- adding

int32_t MeasuresContainer::InsertField(std::unique_ptr<MeasureField> field, int32_t index) {
  // The handlers are not called while the slice loads. A refusal destroys the field and returns
  // Count(), which is no valid index, so the caller has to compare counts to notice it.
  if (!Loading() && slice_->OnBeforeAddSliceFieldToRegion) {
    bool allow = true;
    slice_->OnBeforeAddSliceFieldToRegion(field->Name(), RegionOfField::rf_CapFacts, allow);
    if (!allow) return Count();
  }
  Begin();
  index = std::clamp(index, 0, Count());
  measureFields_.Insert(index, std::move(field));
  if (!Loading() && slice_->OnAfterAddSliceFieldToRegion)
    slice_->OnAfterAddSliceFieldToRegion(index, RegionOfField::rf_CapFacts);
  RefreshAxis();
  End({C::chs_CapMeasures});
  return index;
}

int32_t MeasuresContainer::AddMeasure(SliceField* sliceField, const String& name,
                                      const String& caption, AgrFunc agrFunc) {
  return InsertMeasure(sliceField, name, caption, agrFunc, Count());
}

int32_t MeasuresContainer::AddMeasure(SliceField* sliceField, SliceField* sliceFieldDistinct,
                                      SliceField* sliceFieldExtra, const String& name,
                                      const String& caption, AgrFunc agrFunc) {
  return InsertField(
      std::make_unique<MeasureField>(&measureFields_, agrFunc, sliceField, name, caption, false,
                                     sliceFieldDistinct, sliceFieldExtra),
      Count());
}

int32_t MeasuresContainer::AddMeasure(std::unique_ptr<MeasureField> field) {
  return InsertMeasure(std::move(field), Count());
}

int32_t MeasuresContainer::InsertMeasure(SliceField* sliceField, const String& name,
                                         const String& caption, AgrFunc agrFunc, int32_t index) {
  return InsertField(
      std::make_unique<MeasureField>(&measureFields_, agrFunc, sliceField, name, caption), index);
}

int32_t MeasuresContainer::InsertMeasure(std::unique_ptr<MeasureField> field, int32_t index) {
  if (!field) return Count();
  field->SetOwner(&measureFields_);
  return InsertField(std::move(field), index);
}

int32_t MeasuresContainer::AddCalcMeasure(const String& name, const String& caption,
                                          AgrFunc agrFunc, const String& scriptFunctionName,
                                          const String& scriptFunctionVarSection,
                                          const String& scriptFunctionCode) {
  return InsertCalcMeasure(name, caption, agrFunc, scriptFunctionName, scriptFunctionVarSection,
                           scriptFunctionCode, Count());
}

int32_t MeasuresContainer::InsertCalcMeasure(const String& name, const String& caption,
                                             AgrFunc agrFunc, const String& scriptFunctionName,
                                             const String& scriptFunctionVarSection,
                                             const String& scriptFunctionCode, int32_t index) {
  // A calculated measure has to be one of the two formula kinds; another function becomes
  // af_Formula, so that function and script type agree below.
  if (agrFunc != AgrFunc::af_Formula && agrFunc != AgrFunc::af_FormulaDetail)
    agrFunc = AgrFunc::af_Formula;
  auto field = std::make_unique<MeasureField>(&measureFields_, agrFunc, nullptr, name, caption);
  AddCalculationScript(agrFunc == AgrFunc::af_Formula ? CalcScriptType::cst_MeasureFormula
                                                      : CalcScriptType::cst_MeasureFormulaDetail,
                       scriptFunctionName, scriptFunctionVarSection, scriptFunctionCode);
  // The outer pair joins setting the script function and the insertion into one change.
  Begin();
  field->SetScriptFunction(scriptFunctionName);
  const int32_t before = Count();
  const int32_t at = InsertField(std::move(field), index);
  End({});
  // A refused insertion returns Count(), which looks like an index; the unchanged count tells it
  // apart and gives -1.
  return Count() > before ? at : -1;
}

int32_t MeasuresContainer::ChangeCalcMeasureScript(const String& name,
                                                   const String& scriptFunctionName,
                                                   const String& scriptFunctionVarSection,
                                                   const String& scriptFunctionCode) {
  const int32_t i = measureFields_.GetIndexByName(name);
  if (i < 0) return -1;
  MeasureField* m = GetMeasure(i);
  AddCalculationScript(m->GetAgrFunc() == AgrFunc::af_FormulaDetail
                           ? CalcScriptType::cst_MeasureFormulaDetail
                           : CalcScriptType::cst_MeasureFormula,
                       scriptFunctionName, scriptFunctionVarSection, scriptFunctionCode);
  m->SetScriptFunction(scriptFunctionName);
  return i;
}

void MeasuresContainer::AddCalculationScript(CalcScriptType type, const String& scriptFunctionName,
                                             const String& scriptFunctionVarSection,
                                             const String& scriptFunctionCode) {
  platform::components::StringList& script = slice_->ScriptLines();
  const String language = slice_->ScriptLanguage();
  const String handler =
      type == CalcScriptType::cst_MeasureFormulaDetail ? u"TolGetValue2" : u"TolGetValue";
  platform::components::StringList body;
  body.SetText(scriptFunctionCode);
  platform::components::StringList declarations;
  declarations.SetText(scriptFunctionVarSection);
  const bool exists = LocateHandler(script, language, scriptFunctionName, handler) >= 0;
  // A missing handler is added even with empty code, but an existing one is replaced only when
  // code is given, so a measure can refer to a function already in the script without overwriting
  // it.
  if (!exists)
    AddHandlerProc(script, language, handler, body, &declarations, scriptFunctionName);
  else if (!scriptFunctionCode.empty())
    ReplaceHandler(script, language, handler, body, &declarations, scriptFunctionName);
}

// ---- removing and moving

void MeasuresContainer::DeleteMeasure(int32_t measureIndex) {
  if (measureIndex < 0 || measureIndex >= Count()) return;
  MeasureField* m = GetMeasure(measureIndex);
  if (!Loading() && slice_->OnBeforeRemoveSliceFieldFromRegion) {
    bool allow = true;
    slice_->OnBeforeRemoveSliceFieldFromRegion(m->Name(), RegionOfField::rf_CapFacts, allow);
    if (!allow) return;
  }
  Begin();
  // Top-N and pass state are dealt with while `m` is alive; the Delete below ends its use.
  slice_->TopNs().MeasureRemoved(m);
  m->ClearPassState();
  measureFields_.Delete(measureIndex);
  RefreshAxis();
  // Both axes are told, whichever hosts the measures, because either may be sorted by a measure.
  slice_->XAxisContainer().MeasureDeleted(measureIndex);
  slice_->YAxisContainer().MeasureDeleted(measureIndex);
  End({C::chs_CapMeasures});
}

void MeasuresContainer::DeleteMeasures() {
  if (Count() == 0) return;
  Begin();
  // Runs backwards so that a deletion does not shift the measures still to visit. A refused one
  // stays and the loop goes on.
  for (int32_t i = Count() - 1; i >= 0; --i) {
    MeasureField* m = GetMeasure(i);
    if (!Loading() && slice_->OnBeforeRemoveSliceFieldFromRegion) {
      bool allow = true;
      slice_->OnBeforeRemoveSliceFieldFromRegion(m->Name(), RegionOfField::rf_CapFacts, allow);
      if (!allow) continue;
    }
    slice_->TopNs().MeasureRemoved(m);
    m->ClearPassState();
    measureFields_.Delete(i);
  }
  // Sorting by a measure is dropped on either axis, even if a refused removal left some measures
  // in place.
  for (AxisContainer* axis : {&slice_->XAxisContainer(), &slice_->YAxisContainer()})
    if (axis->SortedByMeasure()) axis->SetDefaultTypeSort(TypeSortAxis::md_tsa_ByAxisValue);
  RefreshAxis();
  End({C::chs_CapMeasures});
}

bool MeasuresContainer::MoveMeasure(int32_t fromIndex, int32_t toIndex) {
  if (fromIndex < 0 || fromIndex >= Count() || toIndex < 0 || toIndex >= Count() ||
      fromIndex == toIndex)
    return false;
  Begin();
  measureFields_.Move(fromIndex, toIndex);
  if (AxisContainer* axis = AxisOfMeasures()) axis->MoveMeasureStates(fromIndex, toIndex);
  slice_->XAxisContainer().MeasureMoved(fromIndex, toIndex);
  slice_->YAxisContainer().MeasureMoved(fromIndex, toIndex);
  ChangesInSlice kinds{C::chs_Fact};
  // AxisKinds would give chs_Page for measures on the page; the test keeps that kind out of a mere
  // reordering.
  if (InAxis()) kinds = kinds | AxisKinds();
  End(kinds);
  return true;
}

void MeasuresContainer::SetPosition(int32_t position) {
  if (position == position_) return;
  Begin();
  position_ = position;
  if (AxisContainer* axis = AxisOfMeasures()) {
    // On an axis the position cannot exceed its field count: 5 on an axis with 2 fields becomes 2.
    // On the page the value is kept as given.
    if (position_ > axis->Fields().Count()) position_ = axis->Fields().Count();
    axis->RefreshLevelPositions();
  }
  End(ChangesInSlice{C::chs_MeasuresFieldPosition, C::chs_Fact} | AxisKinds());
}

void MeasuresContainer::SetAllVisible() {
  // One change encloses the whole loop, and its End adds no kinds of its own.
  Begin();
  for (int32_t i = 0; i < Count(); ++i) GetMeasure(i)->SetVisible(true);
  End({});
}

void MeasuresContainer::SetNoneVisible() {
  Begin();
  for (int32_t i = 0; i < Count(); ++i) GetMeasure(i)->SetVisible(false);
  End({});
}

void MeasuresContainer::InverseVisible() {
  Begin();
  for (int32_t i = 0; i < Count(); ++i) GetMeasure(i)->SetVisible(!GetMeasure(i)->Visible());
  End({});
}

void MeasuresContainer::Recalculate() {
  // Nothing is altered here; the empty change reports the same kind as an insertion or removal.
  Begin();
  End({C::chs_CapMeasures});
}

void MeasuresContainer::MoveToContainer(FieldsContainer* container) {
  if (!container || container == container_ || !slice_->Active()) return;
  Begin();
  FieldsContainer* old = container_;
  // Read before `container_` changes, because AxisOfMeasures answers from it. The old axis is
  // refreshed after the switch, when it no longer hosts the measures.
  AxisContainer* oldAxis = AxisOfMeasures();
  container_ = container;
  if (oldAxis) oldAxis->RefreshLevelPositions();
  RefreshAxis();
  End(ChangesInSlice{C::chs_MeasuresFieldPosition, C::chs_Fact} | AxisKindsOf(old) |
      AxisKindsOf(container));
}

void MeasuresContainer::ResetContainer() {
  // Sets the host directly, without a change, an axis refresh or the Active test of
  // MoveToContainer.
  container_ = &slice_->PageContainer();
}

// ---- the cell store

bool MeasuresContainer::IsCleared() const {
  return cells_->IsCleared();
}
bool MeasuresContainer::Finalized() const {
  return cells_->Finalized();
}

void MeasuresContainer::ClearCells() {
  ClearStore();
  if (slice_) slice_->TraceStep(u"ClearCells");
}

void MeasuresContainer::ClearStore() {
  // Cells go first, since distinct and median cells point into the state the measures release
  // next.
  cells_->Clear();
  for (int32_t i = 0; i < Count(); ++i) GetMeasure(i)->ClearPassState();
}

void MeasuresContainer::Calculate() {
  slice_->TraceStep(u"Calculate");
  cells_->Calculate();
}

int32_t MeasuresContainer::GetDetailRecordsCount(int32_t b, int32_t s, int32_t n, int32_t k) const {
  return cells_->GetDetailRecordsCount(b, s, n, k);
}

int32_t MeasuresContainer::GetDetailRecords(int32_t b, int32_t s, int32_t n, int32_t k,
                                            int32_t recIndex) const {
  return cells_->GetDetailRecords(b, s, n, k, recIndex);
}

int32_t MeasuresContainer::GetCellRanks(int32_t b, int32_t s, int32_t n, int32_t k, int32_t m,
                                        bool xAxis) const {
  return cells_->GetCellRanks(b, s, n, k, m, xAxis);
}

void MeasuresContainer::CalculateRanks(int32_t index) {
  cells_->CalculateRanks(index);
}

void MeasuresContainer::UpdateTotalPositions() {
  slice_->TraceStep(u"UpdateTotalPositions");
}

// ---- the schema element

void MeasuresContainer::SaveToXML(XMLItem& item) const {
  SliceContainer::SaveToXML(item);
  // Caption and width are written as their effective values; on loading, the setters turn a
  // default back into its empty or 0 form.
  item.SetProp(u"caption", Caption());
  item.SetPropAsInteger(u"CaptionWidth", CaptionWidth());
  const RegionOfField host = container_->Region();
  // The page host is written as an empty text, for which loading makes no move.
  item.SetProp(u"Region", host == RegionOfField::rf_CapXAx   ? u"X"
                          : host == RegionOfField::rf_CapYAx ? u"Y"
                                                             : u"");
  item.SetPropAsInteger(u"Position", position_);
  XMLItem* list = item.Add(u"fields");
  for (int32_t i = 0; i < Count(); ++i) GetMeasure(i)->SaveToXML(*list->Add());
}

void MeasuresContainer::LoadFromXML(const XMLItem& item) {
  SliceContainer::LoadFromXML(item);
  SetCaption(item.GetProp(u"caption"));
  SetCaptionWidth(item.GetPropAsInteger(u"CaptionWidth"));
  const int32_t at = item.Find(u"fields");
  if (at >= 0) {
    const XMLItem* list = item.GetItems(at);
    for (int32_t i = 0; i < list->Count(); ++i) {
      auto field = std::make_unique<MeasureField>(&measureFields_);
      // A field that fails to load is dropped. The list is filled directly, without InsertField
      // and so without its events or axis refresh.
      if (field->LoadFromXML(*list->GetItems(i))) measureFields_.Add(std::move(field));
    }
  }
  const String region = item.GetProp(u"Region");
  if (region == u"X")
    MoveToContainer(&slice_->XAxisContainer());
  else if (region == u"Y")
    MoveToContainer(&slice_->YAxisContainer());
  // Comes last because SetPosition limits the value by the field count of the axis that hosts the
  // measures by then.
  SetPosition(item.GetPropAsInteger(u"Position"));
}

}  // namespace qv::olap
