// The slice: construction and binding, alerts, change batches and the rebuild.
#include "olap/slice/slice.h"

#include <algorithm>
#include <functional>

#include "olap/cube/cube.h"
#include "olap/cube/filter_manager.h"
#include "olap/cube/script_texts.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/axis_field.h"
#include "olap/slice/charts_manager.h"
#include "olap/slice/interpreter.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice_field.h"
#include "olap/slice/slice_field_kinds.h"
#include "olap/slice/top_n.h"
#include "platform/components/string_list.h"

namespace qv::olap {

using C = ChangeInSlice;
using R = RegionOfField;

// The order matters. SetDefaults runs while the axes are still null, so ApplyDefaultSettings
// returns early and just the settings are stored. SetFilterManager(nullptr) comes last because it
// creates the slice's own filter manager inside a change batch, and closing that batch can start a
// rebuild that uses the axes, the page, the measures, the top-N state and the slice fields.
Slice::Slice(platform::components::Component* owner) : AbstractSlice(owner) {
  SetDefaults();
  defaultColWidth_ = DefaultSettings().ColWidth();
  defaultRowHeight_ = DefaultSettings().RowHeight();
  sliceFields_ = std::make_unique<SliceFields>(this);
  xAxis_ = std::make_unique<AxisContainer>(this, R::rf_CapXAx);
  yAxis_ = std::make_unique<AxisContainer>(this, R::rf_CapYAx);
  page_ = std::make_unique<olap::PageContainer>(this);
  measures_ = std::make_unique<olap::MeasuresContainer>(this, R::rf_CapFacts);
  topNs_ = std::make_unique<olap::TopNs>(this);
  dimensions_ = CreateDimensions(this);
  scriptMeasures_ = CreateMeasures(this);
  customObject_ = CreateCustomObject();
  interpreter_ = CreateInterpreterProc()(this);
  charts_ = std::make_unique<olap::ChartsManager>(this);
  SetFilterManager(nullptr);
}

Slice::~Slice() {
  RebuildTrace = nullptr;
  // Set before the two calls below, so that they open no change batch and the slice does not
  // create a replacement filter manager while it is being torn down.
  destroying_ = true;
  SetCube(nullptr);
  SetFilterManager(nullptr);
  // InitInterpreter gave the interpreter raw addresses of the script objects, so it has to go
  // before they do.
  interpreter_.reset();
  charts_.reset();
  customObject_.reset();
  scriptMeasures_.reset();
  dimensions_.reset();
  topNs_.reset();
  // Fields are emptied while all containers still exist, and the containers follow. The slice
  // fields go last because the fields on the axes refer to them.
  page_->Fields().Clear();
  yAxis_->Fields().Clear();
  xAxis_->Fields().Clear();
  measures_.reset();
  page_.reset();
  yAxis_.reset();
  xAxis_.reset();
  sliceFields_.reset();
}

bool Slice::Destroying() const {
  return destroying_ ||
         GetComponentState().Has(platform::components::ComponentStateFlag::Destroying);
}

void Slice::SetDefaults() {
  AbstractSlice::SetDefaults();
  settings_.Assign(DefaultSettings().SliceSettings());
  ApplyDefaultSettings();
}

// The settings are applied again to whatever fields the containers hold after loading, replacing
// their total position and sort direction. The interpreter handler is called here because it
// cannot have been assigned yet when the constructor makes the interpreter.
void Slice::Loaded() {
  AbstractSlice::Loaded();
  ApplyDefaultSettings();
  if (OnInterpreterCreated && interpreter_)
    interpreter_->DoInterpreterCreated(*this, OnInterpreterCreated);
}

// ---- binding

bool Slice::CubeIsEqual(const Component* cube) const {
  return cube == cube_;
}

// A cube that is being destroyed counts as inactive, so a rebuild drops the data instead of
// reading from it.
bool Slice::Active() const {
  return cube_ &&
         !cube_->GetComponentState().Has(platform::components::ComponentStateFlag::Destroying) &&
         cube_->Active();
}

void Slice::SetCube(Cube* cube) {
  // Setting the same cube again does nothing, but null always goes through, even when no cube is
  // set.
  if (cube == cube_ && cube) return;
  const bool destroying = Destroying();
  if (!destroying) StartChange();
  // When the cube itself is announcing its removal, the registration is left alone.
  if (cube_ && !cubeGoing_) RemoveFreeNotification(cube_);
  cube_ = cube;
  if (cubeGoing_) {
    // The filter manager hears of the cube's end for itself, after the slice.
  } else if (cube_) {
    // An own filter manager follows the slice to the new cube. A shared one that is bound to
    // another cube is let go, and SetFilterManager(nullptr) puts an own one in its place; a shared
    // one without a cube takes this cube.
    if (ownFilterManager_) {
      filterManager_->SetCube(cube_);
    } else if (filterManager_ && filterManager_->GetCube() && filterManager_->GetCube() != cube_) {
      SetFilterManager(nullptr);
    } else if (filterManager_) {
      filterManager_->SetCube(cube_);
    }
  } else if (destroying) {
    SetFilterManager(nullptr);
  } else if (ownFilterManager_) {
    filterManager_->SetCube(nullptr);
  }
  // Registered after the filter manager, so the slice hears first when the cube goes.
  if (cube_) FreeNotification(cube_);
  // The nested batch that SetFilterManager may have opened is closed by now, so the whole switch
  // ends in one rebuild.
  if (!destroying) StopChange({C::chs_SetCube});
}

// Stores a plain pointer without taking ownership, and registers the slice so that the manager's
// alerts arrive in ExecuteAction.
void Slice::BindFilterManager(FilterManager* manager) {
  filterManager_ = manager;
  if (manager) manager->ListnersManager().AddListner(this);
}

// Passing null means "use an own manager", so the slice has one at all times except during
// destruction or inside this change. A manager already bound to a different cube is refused
// without any effect.
void Slice::SetFilterManager(FilterManager* manager) {
  if (manager && manager == filterManager_) return;
  if (cube_ && manager && manager->GetCube() && manager->GetCube() != cube_) return;
  const bool destroying = Destroying();
  if (!destroying) StartChange();
  if (FilterManager* old = filterManager_) {
    // The member is cleared first and the owned manager moved to a local, so code that runs while
    // the old manager is removed and destroyed finds neither pointer set.
    filterManager_ = nullptr;
    old->ListnersManager().RemoveListner(this);
    std::unique_ptr<FilterManager> owned = std::move(ownFilterManager_);
    owned.reset();
  }
  if (manager) {
    BindFilterManager(manager);
    // The side without a cube takes it from the other. If both have one it is the same cube, as
    // checked at the top, and nothing is left to do.
    if (!cube_ && manager->GetCube())
      SetCube(manager->GetCube());
    else if (cube_ && !manager->GetCube())
      manager->SetCube(cube_);
  } else if (!destroying) {
    ownFilterManager_ = std::make_unique<FilterManager>(this);
    BindFilterManager(ownFilterManager_.get());
    ownFilterManager_->SetCube(cube_);
  }
  if (!destroying) StopChange({C::chs_SetFilterManager});
}

void Slice::ClearFilterManager() {
  SetFilterManager(nullptr);
}

// Handles the removal of the two objects the slice points to without owning: the cube and a shared
// filter manager. An own manager is excluded below because the slice destroys it itself.
void Slice::Notification(platform::components::Component* component,
                         platform::components::Operation operation) {
  const bool removal = operation == platform::components::Operation::Remove && component;
  if (removal && cube_ && component == static_cast<platform::components::Component*>(cube_)) {
    // The cube is going: its parts are gone already. The slice lets go first; its own filter
    // manager hears next (the base forwards the removal to it) and forgets the cube itself.
    cubeGoing_ = true;
    SetCube(nullptr);
    cubeGoing_ = false;
  }
  AbstractSlice::Notification(component, operation);
  if (!removal) return;
  if (filterManager_ && !ownFilterManager_ &&
      component == static_cast<platform::components::Component*>(filterManager_)) {
    // The pointer is dropped before SetFilterManager runs, so no listener is removed from an
    // object that is going away. The call then creates an own manager.
    filterManager_ = nullptr;
    if (!Destroying()) SetFilterManager(nullptr);
  }
}

// ---- alerts

void Slice::ExecuteAction(Action& action) {
  const ChangeAlert* alert = action.ChangeAlert();
  if (!alert) return;
  // The sender's type decides which alert is expected. An alert of another kind from that sender
  // is ignored.
  if (dynamic_cast<Cube*>(action.Owner())) {
    if (auto* cubeAlert = dynamic_cast<const CubeChangeAlert*>(alert)) CubeAlert(*cubeAlert);
  } else if (dynamic_cast<FilterManager*>(action.Owner())) {
    if (auto* filtersAlert = dynamic_cast<const FiltersChangeAlert*>(alert))
      FilterManagerAlert(*filtersAlert);
  }
}

void Slice::FilterManagerAlert(const FiltersChangeAlert& alert) {
  switch (alert.FiltersChangeType()) {
    case FiltersChangeType::olht_All:
      // Each alert is turned into a batch that changes nothing itself; the kind passed to
      // StopChange selects the work. chs_FilterManagerChanged is a binding kind and leads to a
      // full rebuild, which also empties the layout.
      StartChange();
      StopChange({C::chs_FilterManagerChanged});
      break;
    case FiltersChangeType::olht_EnabledItems:
      // Keeps the layout and recalculates the data through RebuildData.
      StartChange();
      StopChange({C::chs_FiltersChanged});
      break;
    case FiltersChangeType::olht_NeedRedraw:
      // These four kinds start no step in RebuildDisplay, so on their own they just send the
      // change alert for redrawing.
      StartChange();
      StopChange({C::chs_XAxis, C::chs_YAxis, C::chs_Page, C::chs_Fact});
      break;
    case FiltersChangeType::olht_DisabledItems:
      break;
  }
}

namespace {
// True when at least one field on the axis wraps a cube field, which is what a change of groups in
// the cube can affect.
bool AxisWrapsGroupedField(AxisContainer& axis) {
  for (int32_t i = 0; i < axis.Fields().Count(); ++i)
    if (dynamic_cast<CommonSliceCubeField*>(axis.Fields().GetItem(i)->GetSliceField())) return true;
  return false;
}
}  // namespace

void Slice::CubeAlert(const CubeChangeAlert& alert) {
  const ChangesInCube changes = alert.ChangesInCube();
  switch (alert.CubeChangeType()) {
    case CubeChangeType::ccht_Field: {
      // Just the axes that carry cube fields are rebuilt. If neither does, no batch is opened and
      // no alert is sent.
      if (!changes.Contains(ChangeInCube::chc_GroupsChanged)) return;
      ChangesInSlice kinds;
      if (AxisWrapsGroupedField(*xAxis_)) kinds.Include(C::chs_CapXAxis);
      if (AxisWrapsGroupedField(*yAxis_)) kinds.Include(C::chs_CapYAxis);
      if (kinds.Empty()) return;
      StartChange();
      StopChange(kinds);
      return;
    }
    case CubeChangeType::ccht_NeedRedraw:
      StartChange();
      StopChange({C::chs_XAxis, C::chs_YAxis, C::chs_Page, C::chs_Fact});
      return;
    case CubeChangeType::ccht_OneSplit: {
      const auto* splits = dynamic_cast<const CubeSplitsChangeAlert*>(&alert);
      if (!splits) return;
      // The split stays null when the master is missing or the index is out of range; with three
      // splits, index 3 gives null.
      auto* master = static_cast<CommonField*>(splits->MasterField());
      CommonField* split = nullptr;
      if (master && master->GetFields() && splits->SplitFieldIndex() >= 0 &&
          splits->SplitFieldIndex() < master->GetFields()->Count())
        split = master->GetFields()->GetItem(splits->SplitFieldIndex());
      if (changes.Contains(ChangeInCube::chc_AddedOneSplit)) {
        StartChange();
        if (split) sliceFields_->AddCubeField(split);
        StopChange({C::chs_XAxis, C::chs_YAxis, C::chs_Page, C::chs_Fact});
      } else if (changes.Contains(ChangeInCube::chc_DeletingOneSplit)) {
        // Stays open until the cube says the split is gone.
        StartChange();
        // The order is needed: the field leaves the axes and the page first, and the slice field
        // they refer to is deleted afterwards. The batch inside RemoveSliceFieldFromContainers
        // starts no rebuild because the outer one is still open.
        if (SliceField* field = sliceFields_->GetItemByCubeField(split)) {
          RemoveSliceFieldFromContainers(field);
          sliceFields_->DeleteCubeField(split);
        }
      } else if (changes.Contains(ChangeInCube::chc_DeletedOneSplit)) {
        // Closes the batch opened at the "deleting" alert. The two alerts must come in pairs, or
        // the change count no longer returns to where it was. The filter kind makes the data be
        // recalculated without the split.
        StopChange({C::chs_FiltersChanged});
      }
      return;
    }
    default:
      return;
  }
}

// ---- regions and fields

CommonFieldsOfRegion* Slice::GetFieldsOfRegion(RegionOfField region) const {
  switch (region) {
    case R::rf_Page:
      return &page_->Fields();
    case R::rf_CapXAx:
      return &xAxis_->Fields();
    case R::rf_CapYAx:
      return &yAxis_->Fields();
    // Measures have a field list but are not a FieldsContainer, so this region is answered here
    // while GetContainerOfRegion returns null for it.
    case R::rf_CapFacts:
      return &measures_->GetMeasureFields();
    default:
      return nullptr;
  }
}

FieldsContainer* Slice::GetContainerOfRegion(RegionOfField region) const {
  switch (region) {
    case R::rf_Page:
      return page_.get();
    case R::rf_CapXAx:
      return xAxis_.get();
    case R::rf_CapYAx:
      return yAxis_.get();
    default:
      return nullptr;
  }
}

// Searches page, X and Y in that order. The output region is written in either case: the region of
// the hit, or rf_None together with -1.
int32_t Slice::FindSliceFieldInRegions(const SliceField* sliceField, RegionOfField& region) const {
  for (R r : {R::rf_Page, R::rf_CapXAx, R::rf_CapYAx}) {
    const int32_t i = GetContainerOfRegion(r)->Fields().IndexOfSliceField(sliceField);
    if (i >= 0) {
      region = r;
      return i;
    }
  }
  region = R::rf_None;
  return -1;
}

void Slice::RemoveSliceFieldFromContainers(const SliceField* sliceField) {
  StartChange();
  xAxis_->DeleteSliceField(sliceField);
  yAxis_->DeleteSliceField(sliceField);
  page_->DeleteSliceField(sliceField);
  // The empty set closes the batch without naming a kind. If no other kind has been noted by then,
  // the outermost close ends without a rebuild.
  StopChange({});
}

SliceField* Slice::GetSliceField(int32_t index) const {
  return sliceFields_->GetItem(index);
}
int32_t Slice::SliceFieldCount() const {
  return sliceFields_->Count();
}
SliceField* Slice::GetSliceFieldByName(StringView name) const {
  return sliceFields_->GetItemByName(name);
}

bool Slice::HasDimension(const core::String& name) const {
  for (R r : {R::rf_Page, R::rf_CapXAx, R::rf_CapYAx})
    if (GetContainerOfRegion(r)->Fields().GetIndexByName(name) >= 0) return true;
  return false;
}

bool Slice::HasMeasure(const core::String& name) const {
  return measures_->IndexOfName(name) >= 0;
}

void Slice::ResetDisplayLabelOfFields() {
  StartChange();
  for (int32_t i = 0; i < sliceFields_->Count(); ++i)
    if (auto* field = dynamic_cast<CommonSliceCubeField*>(sliceFields_->GetItem(i)))
      field->SetCaption(field->CubeField()->CubeFieldDisplayLabel());
  StopChange({});
}

// The new label is taken over just when the caption still equals the cube's label. With label
// "Sales", a caption "Sales" is replaced and a caption "Turnover" is kept. It must therefore be
// called before the cube field's own label changes.
void Slice::UpdateDisplayLabel(CommonField* cubeField, const core::String& value) {
  SliceField* field = sliceFields_->GetItemByCubeField(cubeField);
  if (field && field->Caption() == cubeField->CubeFieldDisplayLabel()) field->SetCaption(value);
}

// ---- layout commands

void Slice::Transpose() {
  StartChange();
  // The containers change places with their trees intact, and each is then told its new region,
  // because lookups such as the script dimensions choose the axis by region.
  std::swap(xAxis_, yAxis_);
  xAxis_->SetRegion(R::rf_CapXAx);
  yAxis_->SetRegion(R::rf_CapYAx);
  // The base container is the same object as before but now sits on the other side, so the flag
  // must flip with the swap. Base and second coordinates keep their meaning that way.
  measures_->SetBaseAxisIsX(!measures_->BaseAxisIsX());
  StopChange({C::chs_ChangeAxis});
}

void Slice::SetHideColZeros(bool on) {
  if (on == hideColZeros_) return;
  StartChange();
  hideColZeros_ = on;
  // State bits are cleared on switching off, before StopChange refills the visible nodes.
  if (!on) xAxis_->SourceTree().ClearStateBits(247);
  StopChange({C::chs_NeedFillVisibleX});
}

void Slice::SetHideRowZeros(bool on) {
  if (on == hideRowZeros_) return;
  StartChange();
  hideRowZeros_ = on;
  if (!on) yAxis_->SourceTree().ClearStateBits(247);
  StopChange({C::chs_NeedFillVisibleY});
}

void Slice::SetHideTotalForSingleValue(bool on) {
  if (on == hideTotalForSingle_) return;
  StartChange();
  hideTotalForSingle_ = on;
  StopChange({C::chs_NeedFillVisibleX, C::chs_NeedFillVisibleY});
}

// The kind leads to the data pass, and Rebuild clears the filters of unattached fields just before
// it when the option is on.
void Slice::SetClearUnattachedFieldsFilter(bool on) {
  if (on == clearUnattachedFieldsFilter_) return;
  StartChange();
  clearUnattachedFieldsFilter_ = on;
  StopChange({C::chs_FiltersChanged});
}

// Touches fields that have filtered values and stand in no region. The result tells Rebuild
// whether any filter was reset, in which case it adds chs_FiltersChanged.
bool Slice::ResetUnattachedFieldsFilter() {
  bool reset = false;
  for (int32_t i = 0; i < sliceFields_->Count(); ++i) {
    SliceField* field = sliceFields_->GetItem(i);
    if (field->UVFilteredValuesCount() <= 0) continue;
    RegionOfField region = R::rf_None;
    if (FindSliceFieldInRegions(field, region) >= 0) continue;
    field->SetAllFilter();
    reset = true;
  }
  return reset;
}

void Slice::SetTotalPosition(TotalPosition value) {
  StartChange();
  xAxis_->SetTotalPosition(value);
  yAxis_->SetTotalPosition(value);
  StopChange({});
}

void Slice::SetSettings(const SliceDefaultSettings& settings) {
  settings_.Assign(settings);
  ApplyDefaultSettings();
}

void Slice::ApplyDefaultSettings() {
  // SetDefaults calls this from the constructor before the containers exist.
  if (!xAxis_ || !yAxis_ || !page_) return;
  StartChange();
  xAxis_->SetGrandTotalPosition(settings_.XAxisSettings().GrandTotalPosition);
  xAxis_->SetShowTotalAs(settings_.XAxisSettings().ShowTotalAs);
  yAxis_->SetGrandTotalPosition(settings_.YAxisSettings().GrandTotalPosition);
  yAxis_->SetShowTotalAs(settings_.YAxisSettings().ShowTotalAs);
  // The casts give the list a single element type. The loop overwrites the total position and sort
  // direction of each field on both axes and the page, including values set on single fields.
  for (FieldsContainer* container :
       {static_cast<FieldsContainer*>(xAxis_.get()), static_cast<FieldsContainer*>(yAxis_.get()),
        static_cast<FieldsContainer*>(page_.get())}) {
    for (int32_t i = 0; i < container->Fields().Count(); ++i) {
      AxisField* field = container->Fields().GetItem(i);
      field->SetTotalPosition(settings_.AxisFieldSettings().TotalPosition);
      field->SetSortDirection(settings_.AxisFieldSettings().SortDirection);
    }
  }
  StopChange({});
}

void Slice::SetFieldsOrder(olap::FieldsOrder order) {
  if (order == fieldsOrder_) return;
  fieldsOrder_ = order;
  sliceFields_->UpdateOrder();
}

void Slice::Clear() {
  StartChange();
  DropEverything();
  // Adds the cube's fields back to the slice's field list, while the axes, the page and the
  // measures stay empty.
  FullRebuild();
  if (interpreter_) {
    interpreter_->Clear();
    platform::components::StringList script;
    MakeEmptyScript(script, ScriptLanguage());
    // The old script is replaced only if there is an empty script for the current language; the
    // interpreter has been cleared in either case.
    if (script.Count() > 0) interpreter_->SetScript(script);
  }
  StopChange({C::chs_CapXAxis, C::chs_CapYAxis, C::chs_CapPage});
}

// ---- sizes

void Slice::SetDefaultColWidth(int32_t value) {
  if (value == defaultColWidth_) return;
  StartChange();
  defaultColWidth_ = value;
  StopChange({C::chs_DefaultColWidth});
}

void Slice::SetDefaultRowHeight(int32_t value) {
  if (value == defaultRowHeight_) return;
  StartChange();
  defaultRowHeight_ = value;
  StopChange({C::chs_DefaultRowHeight});
}

// A stored size of 0 means "use the default", so such a column follows later changes of the
// default. With a default of 80, a stored 0 reads as 80 and a stored 120 stays 120.
int32_t Slice::GetColWidth(int32_t colIndex) const {
  const int32_t size = xAxis_->GetCellSize(colIndex);
  return size == 0 ? defaultColWidth_ : size;
}

void Slice::SetColWidth(int32_t colIndex, int32_t value) {
  xAxis_->SetCellSize(colIndex, value);
}

int32_t Slice::GetRowHeight(int32_t rowIndex) const {
  const int32_t size = yAxis_->GetCellSize(rowIndex);
  return size == 0 ? defaultRowHeight_ : size;
}

void Slice::SetRowHeight(int32_t rowIndex, int32_t value) {
  yAxis_->SetCellSize(rowIndex, value);
}

void Slice::SetColsWidth(int32_t value) {
  // The default is stored as 0 and not as its number, so the columns go on following it. With a
  // default of 80, passing 80 stores 0 and passing 100 stores 100.
  xAxis_->SetAllCellSizes(value == defaultColWidth_ ? 0 : value);
}

void Slice::SetRowsHeight(int32_t value) {
  yAxis_->SetAllCellSizes(value == defaultRowHeight_ ? 0 : value);
}

// ---- counts and selection

int32_t Slice::ColCount() const {
  return xAxis_ ? xAxis_->VisibleNodeCount() : 0;
}
int32_t Slice::RowCount() const {
  return yAxis_ ? yAxis_->VisibleNodeCount() : 0;
}

bool Slice::HaveLayout() const {
  return xAxis_->RealLevelCount() > 0 || yAxis_->RealLevelCount() > 0;
}

void Slice::InternalSetSelected(int32_t selectedMeasure, int32_t selectedCol, int32_t selectedRow,
                                int32_t selectedColAdditionalTotal,
                                int32_t selectedRowAdditionalTotal) {
  selectedMeasure_ = selectedMeasure;
  selectedCol_ = selectedCol;
  selectedRow_ = selectedRow;
  selectedColAdditionalTotal_ = selectedColAdditionalTotal;
  selectedRowAdditionalTotal_ = selectedRowAdditionalTotal;
}

// Translates visible positions into cells and additional totals. Without visible nodes both become
// -1; otherwise the position is used unchecked, so it must lie within the visible list.
void Slice::InternalSetSelectedVis(int32_t selectedMeasure, int32_t selectedColVis,
                                   int32_t selectedRowVis) {
  auto cellOf = [](const VisibleAxisNodes& nodes, int32_t vis, int32_t& cell, int32_t& total) {
    if (nodes.Count() == 0) {
      cell = -1;
      total = -1;
      return;
    }
    cell = nodes.GetIndex(vis);
    total = nodes.GetAdditionalTotalIndex(vis);
  };
  int32_t col = 0, colTotal = 0, row = 0, rowTotal = 0;
  cellOf(xAxis_->VisibleNodes(), selectedColVis, col, colTotal);
  cellOf(yAxis_->VisibleNodes(), selectedRowVis, row, rowTotal);
  InternalSetSelected(selectedMeasure, col, row, colTotal, rowTotal);
}

int32_t Slice::GetSelectedColVis() const {
  // The selected measure takes part in the lookup on the axis that holds the measures; the other
  // axis is searched with -1.
  const int32_t measure = measures_->Container() == xAxis_.get() ? selectedMeasure_ : -1;
  return xAxis_->VisibleNodes().GetVisibleIndex(selectedCol_, measure, selectedColAdditionalTotal_);
}

int32_t Slice::GetSelectedRowVis() const {
  const int32_t measure = measures_->Container() == yAxis_.get() ? selectedMeasure_ : -1;
  return yAxis_->VisibleNodes().GetVisibleIndex(selectedRow_, measure, selectedRowAdditionalTotal_);
}

// ---- script

platform::components::StringList& Slice::ScriptLines() const {
  return interpreter_->GetScript();
}

void Slice::SetScriptLanguage(const core::String& language) {
  AbstractSlice::SetScriptLanguage(language);
  if (interpreter_) interpreter_->SetScriptLanguage(language);
}

// The common script belongs to the filter manager, so slices that share a manager share the script
// too.
ScriptStringList* Slice::CommonScript() const {
  return filterManager_ ? filterManager_->CommonScript() : nullptr;
}

uint32_t Slice::GetCommonScriptChangedTick() const {
  return filterManager_ ? filterManager_->GetCommonScriptChangedTick() : 0;
}

// Null selects the slice's own interpreter. Measures must already be in place, since their
// expressions are collected here along with those of the page, the axes and the additional grand
// totals.
void Slice::InitInterpreter(IInterpreter* interpreter) {
  if (!interpreter) interpreter = interpreter_.get();
  if (!interpreter) return;
  // Objects are handed over as integer addresses without ownership. The interpreter must not use
  // them after the slice has released the objects, and the class names below have to match the
  // real types.
  auto address = [](const void* object) {
    return core::Variant(static_cast<int64_t>(reinterpret_cast<intptr_t>(object)));
  };
  interpreter->AddVariable(u"Dimensions", u"TDimensions", address(dimensions_.get()));
  interpreter->AddVariable(u"Measures", u"TMeasures", address(scriptMeasures_.get()));
  interpreter->AddVariable(u"SliceFields", u"TolSliceFields", address(sliceFields_.get()));
  interpreter->AddVariable(u"CustomObject", u"TolCustomObject", address(customObject_.get()));
  auto add = [interpreter](const Expressions& list) {
    for (const Expression& e : list) interpreter->AddExpression(e);
  };
  for (int32_t i = 0; i < measures_->Count(); ++i) add(measures_->GetMeasure(i)->GetExpressions());
  for (FieldsContainer* container :
       {static_cast<FieldsContainer*>(page_.get()), static_cast<FieldsContainer*>(xAxis_.get()),
        static_cast<FieldsContainer*>(yAxis_.get())})
    for (int32_t i = 0; i < container->Fields().Count(); ++i)
      add(container->Fields().GetItem(i)->GetExpressions());
  add(xAxis_->GetAdditionalGrandTotalExpressions());
  add(yAxis_->GetAdditionalGrandTotalExpressions());
}

// ---- change batches and the rebuild

void Slice::StopChange(ChangesInSlice changes) {
  // While a rebuild runs, a close returns here, so neither the kinds nor the count change and a
  // rebuild cannot start another one.
  if (ChangeSemaphore() > 0) return;
  // Kinds add up over nested batches. With two open, closing the inner one with chs_Fact brings
  // the count to 1 and waits; closing the outer one with an empty set brings it to 0, and one
  // rebuild runs with chs_Fact.
  changes_ = changes_ | changes;
  SetChangeCount(std::max(ChangeCount() - 1, 0));
  if (ChangeCount() > 0 || changes_.Empty()) return;
  Rebuild();
}

namespace {
// Ends the rebuild state on every way out, also when a step raises.
class RebuildScope {
 public:
  // Keeps a reference to the slice's set of changes, so the slice must outlive the scope.
  RebuildScope(ChangesInSlice& changes, const std::function<void()>& leave)
      : changes_(changes), leave_(leave) {}
  // A copy would lower the semaphore a second time.
  RebuildScope(const RebuildScope&) = delete;
  RebuildScope& operator=(const RebuildScope&) = delete;
  ~RebuildScope() {
    if (armed_) {
      changes_ = {};
      leave_();
    }
  }
  // Used on the normal way out, where Rebuild clears the changes and lowers the semaphore itself
  // before it calls the handler.
  void Disarm() { armed_ = false; }

 private:
  ChangesInSlice& changes_;
  std::function<void()> leave_;
  bool armed_ = true;
};

ChangesInSlice LayoutKinds() {
  return {C::chs_ChangeAxis,
          C::chs_CapXAxis,
          C::chs_CapYAxis,
          C::chs_CapPage,
          C::chs_CapMeasures,
          C::chs_MeasuresFieldPosition,
          C::chs_NeedFillVisibleX,
          C::chs_NeedFillVisibleY,
          C::chs_XAxis,
          C::chs_YAxis,
          C::chs_Page,
          C::chs_Fact,
          C::chs_ExpandXNode,
          C::chs_ExpandYNode,
          C::chs_ColWidth,
          C::chs_RowHeight,
          C::chs_XHeight,
          C::chs_YWidth,
          C::chs_CapXWidth,
          C::chs_CapYWidth,
          C::chs_CapPageWidth,
          C::chs_XSortDirection,
          C::chs_YSortDirection,
          C::chs_XTotalPosition,
          C::chs_YTotalPosition,
          C::chs_XTypeSort,
          C::chs_YTypeSort,
          C::chs_XAxisType,
          C::chs_YAxisType};
}

// These kinds make Rebuild start from an empty slice, and they also mark the alert as a change of
// everything.
constexpr ChangesInSlice kBindingKinds{C::chs_SetCube, C::chs_SetFilterManager, C::chs_CubeChanged,
                                       C::chs_FilterManagerChanged};
}  // namespace

// Classifies the alert for listeners. {chs_DefaultColWidth} alone gives scht_Size, {chs_ColWidth}
// gives scht_Region, and both together give scht_All. A set with neither sort, such as
// {chs_FiltersChanged}, gives scht_All as well.
SliceChangeType Slice::ChangeTypeOf(ChangesInSlice changes) const {
  if (changes.Meets(kBindingKinds | ChangesInSlice{C::chs_Load, C::chs_Created}))
    return SliceChangeType::scht_All;
  const bool sizes = changes.Meets({C::chs_DefaultColWidth, C::chs_DefaultRowHeight});
  const bool layout = changes.Meets(LayoutKinds());
  if (sizes && !layout) return SliceChangeType::scht_Size;
  if (layout && !sizes) return SliceChangeType::scht_Region;
  return SliceChangeType::scht_All;
}

RegionsOfField Slice::RegionsOf(ChangesInSlice changes) const {
  struct Row {
    ChangesInSlice Kinds;
    RegionsOfField Regions;
  };
  // A kind may stand in several rows, and the regions of all rows it meets are joined.
  // chs_CapMeasures meets three rows and yields the facts and both axes, while chs_XAxis yields
  // the X axis alone.
  static const Row kRows[] = {
      {{C::chs_ChangeAxis, C::chs_CapXAxis, C::chs_NeedFillVisibleX, C::chs_ExpandXGroup,
        C::chs_ExpandXNode, C::chs_ColWidth, C::chs_XHeight, C::chs_XSortDirection,
        C::chs_XTotalPosition, C::chs_XTypeSort, C::chs_XAxisType},
       {R::rf_CapXAx, R::rf_CapFacts}},
      {{C::chs_ChangeAxis, C::chs_CapYAxis, C::chs_NeedFillVisibleY, C::chs_ExpandYGroup,
        C::chs_ExpandYNode, C::chs_RowHeight, C::chs_YWidth, C::chs_YSortDirection,
        C::chs_YTotalPosition, C::chs_YTypeSort, C::chs_YAxisType},
       {R::rf_CapYAx, R::rf_CapFacts}},
      {{C::chs_CapMeasures, C::chs_MeasuresFieldPosition, C::chs_Fact}, {R::rf_CapFacts}},
      {{C::chs_CapMeasures, C::chs_XAxis, C::chs_CapXWidth}, {R::rf_CapXAx}},
      {{C::chs_CapMeasures, C::chs_YAxis, C::chs_CapYWidth}, {R::rf_CapYAx}},
      {{C::chs_CapPage, C::chs_Page, C::chs_CapPageWidth}, {R::rf_Page}},
  };
  RegionsOfField regions;
  for (const Row& row : kRows)
    if (changes.Meets(row.Kinds)) regions = regions | row.Regions;
  return regions;
}

void Slice::TimedCalculate() {
  const uint32_t start = TickCount();
  measures_->Calculate();
  // Added and not assigned, because a rebuild with active top-N calculates twice. Rebuild sets the
  // statistics to zero at its start.
  timeStat_.DataBuildTime += TickCount() - start;
}

// Decides whether a sort by selection can survive this pass. If kinds remain beyond those set
// aside, both axes return to sorting by value, except while loading. If none remain, an axis
// returns to it only when the other axis has fields.
void Slice::BySelectionCheck(ChangesInSlice setAside) {
  ChangesInSlice rest = changes_;
  // The loop ends at chs_Script, so a kind declared after it could not be set aside here.
  for (int32_t k = 0; k <= static_cast<int32_t>(C::chs_Script); ++k)
    if (setAside.Contains(static_cast<C>(k))) rest.Exclude(static_cast<C>(k));
  const auto back = [](AxisContainer& axis) {
    if (axis.DefaultTypeSort() == TypeSortAxis::md_tsa_BySelected)
      axis.StoreDefaultTypeSort(TypeSortAxis::md_tsa_ByAxisValue);
  };
  if (!rest.Empty()) {
    if (!changes_.Contains(C::chs_Load)) {
      back(*xAxis_);
      back(*yAxis_);
    }
    return;
  }
  if (xAxis_->Fields().Count() > 0) back(*yAxis_);
  if (yAxis_->Fields().Count() > 0) back(*xAxis_);
}

void Slice::BuildSourceTrees(bool capX, bool capY) {
  if (capX) xAxis_->SourceTree().Build();
  if (capY) yAxis_->SourceTree().Build();
}

// Runs after the source trees are built and before the axis trees are rebuilt. With keepLevels the
// levels are retained, as in a pass that concerns filters or top-N alone.
void Slice::AxesPass(bool keepLevels) {
  xAxis_->SourceTree().UpdateGoodRecords(keepLevels);
  yAxis_->SourceTree().UpdateGoodRecords(keepLevels);
}

// Works from derived data back to its sources: cells, axis trees, source trees, then the fields in
// the regions, and the slice fields they refer to after them.
void Slice::DropEverything() {
  TraceStep(u"Drop");
  measures_->ClearCells();
  xAxis_->ClearAxisTree(false);
  yAxis_->ClearAxisTree(false);
  xAxis_->SourceTree().Clear();
  yAxis_->SourceTree().Clear();
  xAxis_->Fields().Clear();
  yAxis_->Fields().Clear();
  page_->Fields().Clear();
  measures_->GetMeasureFields().Clear();
  sliceFields_->Clear();
  measures_->ResetContainer();
}

void Slice::FullRebuild() {
  DropEverything();
  if (cube_) {
    const MasterFields& fields = cube_->GetFields();
    for (int32_t i = 0; i < fields.Count(); ++i) sliceFields_->AddCubeField(fields.GetItem(i));
  }
  // The old layout is gone, so a sort that depends on a selected cell has nothing left to refer
  // to.
  for (AxisContainer* axis : {xAxis_.get(), yAxis_.get()})
    if (axis->DefaultTypeSort() == TypeSortAxis::md_tsa_BySelected)
      axis->StoreDefaultTypeSort(TypeSortAxis::md_tsa_ByAxisValue);
  BuildSourceTrees(true, true);
  topNs_->SetStep(0);
  AxesPass(false);
  xAxis_->RebuildAxisTree(false);
  yAxis_->RebuildAxisTree(false);
  TimedCalculate();
  xAxis_->FillVisibleNodes();
  yAxis_->FillVisibleNodes();
  // Absorbed when this runs inside a rebuild.
  StartChange();
  // Called from Clear, this adds chs_Created to the batch that Clear holds open, and the alert
  // then reports a change of everything.
  StopChange({C::chs_Created});
}

void Slice::RebuildData(RegionsOfField& regions) {
  ChangesInSlice others = changes_;
  others.Exclude(C::chs_FiltersChanged).Exclude(C::chs_TopNChanged);
  // True when filters and top-N are the only reasons for the rebuild. {chs_FiltersChanged} keeps
  // the levels; {chs_FiltersChanged, chs_CapXAxis} does not, since the X levels themselves have
  // changed.
  const bool keep = others.Empty();
  regions = {R::rf_Page, R::rf_CapXAx, R::rf_CapYAx, R::rf_CapFacts};
  measures_->ClearCells();
  xAxis_->ClearAxisTree(keep);
  yAxis_->ClearAxisTree(keep);
  topNs_->Reset();
  // A source tree is rebuilt if its axis layout changed or if it has top-N levels, whose earlier
  // ranking may have affected it. Otherwise the existing tree is reused.
  BuildSourceTrees(changes_.Contains(C::chs_CapXAxis) || xAxis_->SourceTree().HasTopNLevels(),
                   changes_.Contains(C::chs_CapYAxis) || yAxis_->SourceTree().HasTopNLevels());
  const auto pass = [&](ChangesInSlice setAside) {
    AxesPass(keep);
    BySelectionCheck(setAside);
    xAxis_->RebuildAxisTree(keep);
    yAxis_->RebuildAxisTree(keep);
    TimedCalculate();
  };
  // The first pass calculates the values that the ranking needs. With top-N active, Rank uses them
  // and a second pass applies the result, so a single pass would have nothing to rank by.
  pass({C::chs_FiltersChanged, C::chs_TopNChanged});
  if (topNs_->ActiveCount() > 0) {
    topNs_->Rank();
    if (!topNs_->AsFilter()) BuildSourceTrees(topNs_->NeedSortXAxis(), topNs_->NeedSortYAxis());
    pass({C::chs_FiltersChanged});
  }
  RebuildFinish();
}

void Slice::RebuildStructure() {
  // Read before the blocks below add kinds. With {chs_CapXAxis} and Y sorted by selection, Y is
  // reset and chs_CapYAxis added, but capYFirst stays false and X keeps its own sort.
  const bool capXFirst = changes_.Contains(C::chs_CapXAxis);
  const bool capYFirst = changes_.Contains(C::chs_CapYAxis);
  const bool capMeasures = changes_.Contains(C::chs_CapMeasures);
  if (capXFirst || capMeasures || changes_.Contains(C::chs_ExpandXGroup)) {
    if (yAxis_->DefaultTypeSort() == TypeSortAxis::md_tsa_BySelected) {
      yAxis_->StoreDefaultTypeSort(TypeSortAxis::md_tsa_ByAxisValue);
      changes_.Include(C::chs_CapYAxis);
    }
  }
  if (capYFirst || capMeasures || changes_.Contains(C::chs_ExpandYGroup)) {
    if (xAxis_->DefaultTypeSort() == TypeSortAxis::md_tsa_BySelected) {
      xAxis_->StoreDefaultTypeSort(TypeSortAxis::md_tsa_ByAxisValue);
      changes_.Include(C::chs_CapXAxis);
    }
  }
  topNs_->Reset();
  // Read after the blocks above on purpose, so that an axis whose sort was just reset is rebuilt
  // as well.
  const bool capX = changes_.Contains(C::chs_CapXAxis) || xAxis_->SourceTree().HasTopNLevels();
  const bool capY = changes_.Contains(C::chs_CapYAxis) || yAxis_->SourceTree().HasTopNLevels();
  const bool expandX = changes_.Contains(C::chs_ExpandXGroup);
  const bool expandY = changes_.Contains(C::chs_ExpandYGroup);
  // Building the source tree implies the two later steps, while "again" repeats those without a
  // build. An axis with neither flag is left as it is: {chs_ExpandXGroup} alone, without top-N
  // levels, redoes X and leaves Y.
  const auto axisPass = [](AxisContainer& axis, bool build, bool again) {
    if (build) axis.SourceTree().Build();
    if (build || again) {
      axis.SourceTree().UpdateGoodRecords(false);
      axis.RebuildAxisTree(false);
    }
  };
  axisPass(*xAxis_, capX, expandX);
  axisPass(*yAxis_, capY, expandY);
  TimedCalculate();
  if (topNs_->ActiveCount() > 0) {
    topNs_->Rank();
    const bool sortX = topNs_->NeedSortXAxis();
    const bool sortY = topNs_->NeedSortYAxis();
    if (!topNs_->AsFilter()) BuildSourceTrees(sortX, sortY);
    // The build flag is false because BuildSourceTrees has done that already where the ranking
    // called for it. An axis runs again if the first round touched it or the ranking re-sorts it.
    axisPass(*xAxis_, false, capX || sortX || expandX);
    axisPass(*yAxis_, false, capY || sortY || expandY);
    TimedCalculate();
  }
  RebuildFinish();
}

// The lightest pass: no source tree is built and no cell is calculated. Sorting and total
// positions come before the visible nodes, which are filled from the result.
void Slice::RebuildDisplay() {
  const auto has = [this](std::initializer_list<C> kinds) {
    return changes_.Meets(ChangesInSlice(kinds));
  };
  if (has({C::chs_XTypeSort})) {
    TraceStep(u"X.Sort");
    xAxis_->SortTree().Sort();
  }
  if (has({C::chs_YTypeSort})) {
    TraceStep(u"Y.Sort");
    yAxis_->SortTree().Sort();
  }
  if (has({C::chs_XTotalPosition, C::chs_YTotalPosition, C::chs_XAxisType, C::chs_YAxisType}))
    measures_->UpdateTotalPositions();
  if (has({C::chs_NeedFillVisibleX, C::chs_ExpandXNode, C::chs_XSortDirection,
           C::chs_XTotalPosition, C::chs_XTypeSort, C::chs_XAxisType}))
    xAxis_->FillVisibleNodes();
  if (has({C::chs_NeedFillVisibleY, C::chs_ExpandYNode, C::chs_YSortDirection,
           C::chs_YTotalPosition, C::chs_YTypeSort, C::chs_YAxisType}))
    yAxis_->FillVisibleNodes();
}

void Slice::RebuildFinish() {
  if (changes_.Contains(C::chs_Load)) {
    // A loaded selection may point past the data now present. Column 7 with 5 cells becomes 4, and
    // an axis without cells gives -1.
    selectedCol_ = std::min(selectedCol_, xAxis_->CellsCount() - 1);
    selectedRow_ = std::min(selectedRow_, yAxis_->CellsCount() - 1);
    selectedMeasure_ = std::min(selectedMeasure_, measures_->Count() - 1);
    // The capture works crosswise: when one axis is sorted by a measure, the other records the
    // selection that the sort refers to. It has to happen before the sorting below.
    if (xAxis_->SortedByMeasure()) yAxis_->CaptureSortSelection(xAxis_->DefaultTypeSort());
    if (yAxis_->SortedByMeasure()) xAxis_->CaptureSortSelection(yAxis_->DefaultTypeSort());
    sortSelectionLoaded_ = false;
  }
  // Sorting by measure needs calculated cells, so it waits until this point, and the visible nodes
  // are filled from the sorted trees afterwards.
  for (AxisContainer* axis : {xAxis_.get(), yAxis_.get()})
    if (axis->SortedByMeasure()) axis->SortTree().Sort();
  xAxis_->FillVisibleNodes();
  yAxis_->FillVisibleNodes();
}

void Slice::Rebuild() {
  // Raised for the whole run, so that batches closed by the steps below or by listeners of the
  // alert are absorbed.
  IncChangeSemaphore();
  RebuildScope scope(changes_, [this] { DecChangeSemaphore(); });
  timeStat_ = {};
  timeStatStart_ = {};
  RegionsOfField regions;
  // With top-N active, a changed layout also changes the ranking. The added kind sends the work to
  // RebuildData in place of RebuildStructure.
  if (topNs_->ActiveCount() > 0 &&
      changes_.Meets({C::chs_CapXAxis, C::chs_CapYAxis, C::chs_CapMeasures}))
    changes_.Include(C::chs_TopNChanged);
  if (changes_.Meets(kBindingKinds)) {
    if (Active()) {
      changes_.Include(C::chs_Created);
      FullRebuild();
    } else {
      DropEverything();
    }
  } else if (Active()) {
    // Must come before the choice of pass, because a filter reset here adds the kind that selects
    // RebuildData.
    if (clearUnattachedFieldsFilter_ && ResetUnattachedFieldsFilter())
      changes_.Include(C::chs_FiltersChanged);
    if (changes_.Meets({C::chs_FiltersChanged, C::chs_TopNChanged})) {
      RebuildData(regions);
    } else {
      // Before the pass, so that the pass compiles the changed expressions and functions.
      if (changes_.Contains(C::chs_Script) && interpreter_) interpreter_->NeedCompile();
      if (changes_.Meets({C::chs_CapXAxis, C::chs_CapYAxis, C::chs_CapMeasures, C::chs_ExpandXGroup,
                          C::chs_ExpandYGroup}))
        RebuildStructure();
      else
        RebuildDisplay();
      // RebuildData names all regions itself; here they follow from the kinds, including those
      // that RebuildStructure has added.
      regions = RegionsOf(changes_);
    }
  }
  // Taken after the passes, which may have added kinds. The alert goes out even when no active
  // cube let anything be built.
  const ChangesInSlice sent = changes_;
  NotifyChange(std::make_unique<SliceChangeAlert>(ChangeTypeOf(sent), sent, regions));
  scope.Disarm();
  changes_ = {};
  DecChangeSemaphore();
  // Called last, with the changes cleared and the semaphore lowered, so a handler can open a new
  // batch and get its own rebuild.
  if (OnStopChange) OnStopChange(*this);
}

}  // namespace qv::olap
