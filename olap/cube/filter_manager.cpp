// The filter manager: filters, the record state, availability, the change bracket,
// transactions, cube alerts and the "filters" XML form.
#include "olap/cube/filter_manager.h"
#include "olap/cube/utilities.h"

#include <algorithm>

#include "core/atomic_file_stream.h"
#include "core/date_time.h"
#include "core/stream.h"
#include "olap/cube/cube.h"
#include "olap/cube/cube_errors.h"
#include "olap/cube/fields.h"
#include "olap/cube/filter_arrays.h"
#include "olap/cube/source_holder.h"
#include "platform/components/pointer_list.h"
#include "platform/storage/xml_items.h"

namespace qv::olap {

using platform::storage::XMLItem;

// ---- filters

Filter::Filter(FilterManager* manager, const String& caption, const String& name, FilterType type)
    : filterType_(type), manager_(manager), caption_(caption), name_(name) {}

// Both directions record chf_Changed, so the record state is recomputed when a filter is switched
// off as well as on.
void Filter::SetActive(bool on) {
  if (on == active_) return;
  if (manager_) manager_->BeginChange();
  active_ = on;
  if (manager_) manager_->EndChange({ChangeInFilters::chf_Changed});
}

// Names identify filters in lookups and in the XML form, so a name that is already taken is
// ignored without an error. No bracket is needed, as a name does not affect which records pass.
void Filter::SetName(const String& name) {
  if (name == name_) return;
  if (manager_ && manager_->GetFilterIndexByName(name) >= 0) return;
  name_ = name;
}

UVFilter::UVFilter(FilterManager* manager, const String& caption, const String& name)
    : Filter(manager, caption, name, FilterType::ft_ByUniqueValue) {}

// Cleared in the destructor body, while the other members of this object still exist.
UVFilter::~UVFilter() {
  cubeFieldFilters_.Clear();
}

// Each top-level filter searches for the field itself, so the answer may be a filter below the top
// level. Null means that no filter covers the field.
CubeFieldFilter* UVFilter::GetCubeFieldFilter(const CommonField* field) const {
  for (int32_t i = 0; i < cubeFieldFilters_.Count(); ++i)
    if (CubeFieldFilter* f = cubeFieldFilters_.GetItem(i)->FindByField(field)) return f;
  return nullptr;
}

void UVFilter::AddFieldFilters() {
  const Cube* cube = manager_->GetCube();
  if (!cube) return;
  const MasterFields& fields = cube->GetFields();
  const int32_t count = std::min(manager_->FieldCount(), fields.Count());
  // Starts after the filters already present, so existing ones keep their state and position.
  // Filter i belongs to cube field i, which holds only if new fields are appended. The manager's
  // field count limits the loop and must be updated before the call.
  for (int32_t i = cubeFieldFilters_.Count(); i < count; ++i)
    cubeFieldFilters_.Add(std::make_unique<CubeFieldFilter>(this, fields.GetItem(i), nullptr));
}

void UVFilter::RemoveFieldFilter(int32_t index) {
  if (index < 0 || index >= cubeFieldFilters_.Count()) return;
  // The field's share of the total is taken off before the filter is deleted, since it can no
  // longer be asked afterwards.
  countFilteredFields_ -= cubeFieldFilters_.GetItem(index)->CountFilteredFields();
  cubeFieldFilters_.Delete(index);
}

// Closes first, so opening twice does not keep filters made for an earlier set of fields.
void UVFilter::OpenFilter() {
  CloseFilter();
  AddFieldFilters();
}

void UVFilter::CloseFilter() {
  cubeFieldFilters_.Clear();
  countFilteredFields_ = 0;
}

bool UVFilter::IsRecordPassed(int32_t record) {
  for (int32_t i = 0; i < cubeFieldFilters_.Count(); ++i) {
    CubeFieldFilter* f = cubeFieldFilters_.GetItem(i);
    // Fields without filtered values are skipped, and the first rejection ends the search.
    if (f->HasFilteredValues() && !f->IsRecordPassed(record)) return false;
  }
  return true;
}

int32_t UVFilter::CountRecordRejections(int32_t record, CubeFieldFilter*& rejecting) {
  int32_t count = 0;
  rejecting = nullptr;
  // Counting stops once two rejections are found, because availability only distinguishes none,
  // one and more. The result is therefore not a full count, and the rejecting filter is of use
  // only when it is 1.
  for (int32_t i = 0; i < cubeFieldFilters_.Count() && count <= 1; ++i) {
    CubeFieldFilter* f = cubeFieldFilters_.GetItem(i);
    if (f->HasFilteredValues()) f->CountRecordRejections(record, count, rejecting);
  }
  return count;
}

void UVFilter::BeginUpdateFilter() {
  for (int32_t i = 0; i < cubeFieldFilters_.Count(); ++i)
    cubeFieldFilters_.GetItem(i)->BeginUpdateFilter();
}

bool UVFilter::EndUpdateFilter() {
  bool result = true;
  for (int32_t i = 0; i < cubeFieldFilters_.Count(); ++i)
    result = cubeFieldFilters_.GetItem(i)->EndUpdateFilter() && result;
  return result;
}

void UVFilter::RollBackFilter() {
  for (int32_t i = 0; i < cubeFieldFilters_.Count(); ++i)
    cubeFieldFilters_.GetItem(i)->RollBackFilter();
}

void UVFilter::ResetFilter() {
  for (int32_t i = 0; i < cubeFieldFilters_.Count(); ++i)
    cubeFieldFilters_.GetItem(i)->ResetFieldFilter();
}

void UVFilter::SaveToXML(XMLItem& item) const {
  // Nothing is written when no value is filtered out. That is enough for loading, which resets all
  // filters before it reads the items.
  if (!GetHasFilteredValues()) return;
  XMLItem* own = item.Add(u"filter");
  // The same name that the manager gives this filter at construction; loading finds the filter by
  // it.
  own->SetProp(u"name", u"#UVFilter");
  for (int32_t i = 0; i < cubeFieldFilters_.Count(); ++i)
    cubeFieldFilters_.GetItem(i)->SaveToXML(*own);
}

void UVFilter::LoadFromXML(const XMLItem& item) {
  for (int32_t k = 0; k < item.Count(); ++k) {
    const XMLItem* child = item.GetItems(k);
    // Fields are matched by name and type, and an item without a match is skipped, so a saved form
    // can be applied to a cube whose fields differ.
    if (CubeFieldFilter* f =
            MatchFieldFilter(cubeFieldFilters_, child->GetProp(u"name"), child->GetProp(u"type")))
      f->LoadFromXML(*child);
  }
}

Filter* Filters::GetItem(int32_t index) const {
  if (index < 0 || index >= Count())
    platform::components::ThrowListError(platform::components::kListIndexError, index);
  return items_[static_cast<size_t>(index)].get();
}

int32_t Filters::Add(std::unique_ptr<Filter> filter) {
  items_.push_back(std::move(filter));
  return Count() - 1;
}

void Filters::Delete(int32_t index) {
  // Called only for its range check, so that a bad index is reported before the iterator
  // arithmetic.
  GetItem(index);
  items_.erase(items_.begin() + index);
}

// ---- the manager

FilterManager::FilterManager(platform::components::Component* owner) : Component(owner) {
  // The unique-value filter is added first and stays at index 0. CalcFilter starts its loop over
  // the other filters at 1, and DeleteFilter refuses index 0.
  filters_.Add(std::make_unique<olap::UVFilter>(this, u"Unique values filter", u"#UVFilter"));
}

FilterManager::~FilterManager() {
  // Set before anything else, so that SetCube below only detaches from the cube, without a change
  // bracket or messages to listeners. The filters are already gone by then and could not be
  // computed.
  destroying_ = true;
  filters_.Clear();
  ReleaseRecordState();
  SetCube(nullptr);
}

void FilterManager::Notification(platform::components::Component* component,
                                 platform::components::Operation operation) {
  Component::Notification(component, operation);
  if (operation != platform::components::Operation::Remove || !component || !cube_) return;
  if (static_cast<platform::components::Component*>(cube_) != component) return;
  // The cube is going: its own parts are gone already, so it is only forgotten.
  cubeGoing_ = true;
  SetCube(nullptr);
  cubeGoing_ = false;
}

// Moves the manager to another cube in a fixed order: leave the old cube, store the new pointer,
// let go of slices that use a different cube, join the new cube, then end the bracket. Ending it
// closes the old state and opens the new one.
void FilterManager::SetCube(Cube* cube) {
  if (cube == cube_) return;
  auto* slice = dynamic_cast<AbstractSlice*>(Owner());
  if (slice && !destroying_ && !slice->CubeIsEqual(cube)) {
    // The slice that owns this manager works on another cube: only leave the current one.
    if (cube_ && !cubeGoing_) cube_->ListnersManager().RemoveListner(this);
    return;
  }
  if (!destroying_) BeginChange();
  if (cube_ && !cubeGoing_) {
    cube_->ListnersManager().RemoveListner(this);
    RemoveFreeNotification(cube_);
  }
  // Closed at once and not left to EndChange, because an outer bracket could put that off while
  // the field filters still point to fields that no longer exist.
  if (cubeGoing_) Close();  // its fields are gone with it
  cube_ = cube;
  if (!destroying_) {
    // A listening slice that works on a different cube than the new one is made to drop this
    // manager, since its records would no longer correspond.
    ListnersManager().Listners_Proc([cube](Component* listener) {
      if (auto* s = dynamic_cast<AbstractSlice*>(listener))
        if (!s->CubeIsEqual(cube)) s->ClearFilterManager();
    });
  }
  if (cube_) {
    cube_->ListnersManager().AddListner(this);
    // Asks to be told when the cube is removed; Notification then clears the pointer before it can
    // dangle.
    FreeNotification(cube_);
  }
  if (!destroying_) EndChange({ChangeInFilters::chf_SetCube});
}

void FilterManager::SetOnlyAvailableSupport(bool on) {
  if (on == onlyAvailableSupport_) return;
  onlyAvailableSupport_ = on;
  CubeFieldFilters& top = UVFilter()->GetCubeFieldFilters();
  for (int32_t i = 0; i < top.Count(); ++i)
    top.GetItem(i)->ForEach(
        [on](CubeFieldFilter& f) { f.FilterArray().SetOnlyAvailableSupport(on); });
  // The new flags start with everything available, so a computation is needed to fill them.
  // Switching off needs none, because availability does not change which records pass.
  if (on) CalcFilter();
}

// ---- filters

int32_t FilterManager::GetFilterIndexByName(StringView name) const {
  for (int32_t i = 0; i < filters_.Count(); ++i)
    if (CompareTextLocale(filters_.GetItem(i)->Name(), name) == 0) return i;
  return -1;
}

Filter* FilterManager::GetFilterByName(StringView name) const {
  const int32_t i = GetFilterIndexByName(name);
  return i < 0 ? nullptr : filters_.GetItem(i);
}

int32_t FilterManager::AddFilter(std::unique_ptr<Filter> filter) {
  // A duplicate name gives -1, and the filter passed in is destroyed with the parameter.
  if (GetFilterIndexByName(filter->Name()) >= 0) return -1;
  BeginChange();
  const int32_t index = filters_.Add(std::move(filter));
  // A filter added while the manager is open missed the call in Open, so it is opened here, before
  // EndChange can use it in a computation.
  if (opened_) filters_.GetItem(index)->OpenFilter();
  EndChange({ChangeInFilters::chf_ActivedFilterChanged});
  return index;
}

int32_t FilterManager::CreateEventFilter(const String& name, const String& caption) {
  return AddFilter(std::make_unique<EventFilter>(this, caption, name));
}

int32_t FilterManager::CreateExpressionFilter(const String& name, const String& caption,
                                              const String&) {
  return AddFilter(std::make_unique<ExpFilter>(this, caption, name));
}

int32_t FilterManager::CreateScriptFilter(const String& name, const String& caption,
                                          const String&) {
  return AddFilter(std::make_unique<ScriptFilter>(this, caption, name));
}

void FilterManager::DeleteFilter(StringView name) {
  const int32_t index = GetFilterIndexByName(name);
  if (index <= 0) return;  // none, or the unique-value filter the manager relies on
  BeginChange();
  // Read before the deletion, because the kind depends on it: removing an inactive filter needs no
  // new computation.
  const bool active = filters_.GetItem(index)->Active();
  filters_.Delete(index);
  EndChange({active ? ChangeInFilters::chf_ActivedFilterChanged
                    : ChangeInFilters::chf_NonActivedFilterChanged});
}

// ---- the record state

void FilterManager::ReleaseRecordState() {
  std::vector<uint8_t>().swap(filterArray_);
  std::vector<int32_t>().swap(goodIndexes_);
  std::vector<int32_t>().swap(absIndexes_);
}

// Does nothing when already open or when the cube is missing or inactive. All records start as
// passing; the filters are not evaluated here but in CalcFilter.
void FilterManager::Open() {
  if (opened_ || !cube_ || !cube_->Active()) return;
  ReleaseRecordState();
  recCount_ = cube_->SourceHolder().RecordsCount();
  // Must be set before the filters are opened, because the unique-value filter creates its field
  // filters only up to this count.
  fieldCount_ = cube_->GetFields().Count();
  goodRecCount_ = recCount_;
  filterRecCount_ = 0;
  for (int32_t i = 0; i < filters_.Count(); ++i) filters_.GetItem(i)->OpenFilter();
  opened_ = true;
}

void FilterManager::Close() {
  if (!opened_) return;
  for (int32_t i = 0; i < filters_.Count(); ++i) filters_.GetItem(i)->CloseFilter();
  ReleaseRecordState();
  recCount_ = goodRecCount_ = filterRecCount_ = fieldCount_ = 0;
  opened_ = false;
}

// True means the record is filtered out, not that it passes. An index out of range gives false.
bool FilterManager::GetRecFilter(int32_t record) const {
  if (filterRecCount_ == 0 || record < 0 || record >= recCount_ || filterArray_.empty())
    return false;
  return (filterArray_[static_cast<size_t>(record) >> 3] >> (record & 7)) & 1;
}

// Turns a record number into its position among the passing records, or -1 if it is filtered out.
// While nothing is filtered out both numberings agree, and the argument is returned unchecked.
int32_t FilterManager::GetGoodIndex(int32_t record) const {
  if (filterRecCount_ == 0) return record;
  if (record < 0 || record >= recCount_) return -1;
  return goodIndexes_[static_cast<size_t>(record)];
}

// The reverse of GetGoodIndex. With records 1 and 3 of five filtered out, positions 0, 1 and 2
// give records 0, 2 and 4. An empty table means that either nothing is filtered out, and the
// position is the record, or everything is, and the answer is -1.
int32_t FilterManager::GetAbsIndex(int32_t goodIndex) const {
  if (!absIndexes_.empty())
    return goodIndex >= 0 && goodIndex < goodRecCount_ ? absIndexes_[static_cast<size_t>(goodIndex)]
                                                       : -1;
  return goodRecCount_ != 0 ? goodIndex : -1;
}

// A value is available when some record holding it passes every filter except that of its own
// field. A record with no rejection thus makes its value available in each field. With one
// rejection it would pass if only that field were freed, so it counts for that field alone. With
// two or more, or a rejection by another filter, it counts for none.
void FilterManager::CalcAvailability(int32_t record, int32_t rejections, CubeFieldFilter* rejecting,
                                     bool otherRejected) {
  if (otherRejected || rejections > 1) return;
  const SourceHolder& holder = cube_->SourceHolder();
  auto mark = [&holder, record](CubeFieldFilter& f) {
    // The count rises only when the value is marked for the first time, so it equals the number of
    // distinct available values.
    if (f.FilterArray().MarkAvailable(holder.GetUniqueValueIndex(record, f.Field())))
      f.AddAvailable();
  };
  if (rejections == 1) {
    if (rejecting) mark(*rejecting);
    return;
  }
  CubeFieldFilters& top = UVFilter()->GetCubeFieldFilters();
  for (int32_t i = 0; i < top.Count(); ++i) top.GetItem(i)->ForEach(mark);
}

// Rebuilds the record state from the current filters. It looks first for an active filter that has
// something to reject, then tests each record, and builds the reverse table last. It sends no
// alert; that is left to EndChange.
void FilterManager::CalcFilter() {
  bool any = false;
  for (int32_t i = 0; i < filters_.Count(); ++i) {
    Filter* f = filters_.GetItem(i);
    f->SetFilterRecCount(0);
    if (f->Active() && f->HasFilteredValues()) any = true;
  }
  ReleaseRecordState();
  filterRecCount_ = 0;
  CubeFieldFilters& top = UVFilter()->GetCubeFieldFilters();
  if (onlyAvailableSupport_) {
    for (int32_t i = 0; i < top.Count(); ++i)
      top.GetItem(i)->ForEach([any](CubeFieldFilter& f) {
        // If nothing can reject a record, every value is available and the record loop is skipped.
        // Otherwise all flags start cleared and the loop sets them.
        f.FilterArray().PrepareAvailability(!any);
        f.SetUVAvailableCount(any ? 0 : f.UVCount());
      });
  }
  olap::UVFilter* uv = UVFilter();
  if (any && cube_) {
    const int32_t filters = filters_.Count();
    for (int32_t r = 0; r < recCount_; ++r) {
      bool filtered = false;
      if (onlyAvailableSupport_) {
        int32_t rejections = 0;
        CubeFieldFilter* rejecting = nullptr;
        if (uv->Active()) {
          // With availability on, the unique-value filter is asked for the number of rejecting
          // fields and not for a plain yes or no, as CalcAvailability needs to know whether
          // exactly one field is in the way.
          rejections = uv->CountRecordRejections(r, rejecting);
          if (rejections > 0) uv->SetFilterRecCount(uv->FilterRecCount() + 1);
        }
        bool otherRejected = false;
        // The other filters are tested even if the unique-value filter has rejected the record,
        // because their verdict decides availability too. Such a record may therefore be counted
        // by two filters here, while the branch below counts it only for the first that rejects
        // it.
        for (int32_t i = 1; i < filters && !otherRejected; ++i) {
          Filter* f = filters_.GetItem(i);
          if (f->Active() && !f->IsRecordPassed(r)) {
            otherRejected = true;
            f->SetFilterRecCount(f->FilterRecCount() + 1);
          }
        }
        CalcAvailability(r, rejections, rejecting, otherRejected);
        filtered = rejections > 0 || otherRejected;
      } else {
        for (int32_t i = 0; i < filters && !filtered; ++i) {
          Filter* f = filters_.GetItem(i);
          if (f->Active() && !f->IsRecordPassed(r)) {
            filtered = true;
            f->SetFilterRecCount(f->FilterRecCount() + 1);
          }
        }
      }
      if (filtered) {
        // The bits are allocated at the first filtered record. The loop guarantees at least one
        // record, so the size is valid: 8 records take 1 byte and 9 take 2.
        if (filterArray_.empty())
          filterArray_.assign(static_cast<size_t>(recCount_ - 1) / 8 + 1, 0);
        filterArray_[static_cast<size_t>(r) >> 3] |= static_cast<uint8_t>(1u << (r & 7));
        if (goodIndexes_.empty()) {
          goodIndexes_.resize(static_cast<size_t>(recCount_));
          // All records before the first filtered one have passed, so their positions are filled
          // in afterwards as their own numbers.
          for (int32_t k = 0; k < r; ++k) goodIndexes_[static_cast<size_t>(k)] = k;
        }
        goodIndexes_[static_cast<size_t>(r)] = -1;
        ++filterRecCount_;
      } else if (!goodIndexes_.empty()) {
        // A passing record moves down by the number filtered out before it: with records 1 and 3
        // rejected, record 4 gets position 4 - 2 = 2.
        goodIndexes_[static_cast<size_t>(r)] = r - filterRecCount_;
      }
    }
  }
  goodRecCount_ = recCount_ - filterRecCount_;
  if (filterRecCount_ == 0) {
    ReleaseRecordState();
  } else if (goodRecCount_ > 0) {
    absIndexes_.resize(static_cast<size_t>(goodRecCount_));
    for (int32_t r = 0; r < recCount_; ++r) {
      const int32_t g = goodIndexes_[static_cast<size_t>(r)];
      if (g >= 0) absIndexes_[static_cast<size_t>(g)] = r;
    }
  }
}

void FilterManager::ResetAllFilters() {
  BeginChange();
  for (int32_t i = 0; i < filters_.Count(); ++i) filters_.GetItem(i)->ResetFilter();
  EndChange({ChangeInFilters::chf_ResetAllFilters});
}

// ---- change bracket and transactions

void FilterManager::BeginChange() {
  Component::BeginChange();
}

void FilterManager::DropChanges(ChangesInFilters changes) {
  // Walks the enum from 0 to chf_ResetAllFilters, so a kind numbered above that one would not be
  // dropped.
  for (int32_t c = 0; c <= static_cast<int32_t>(ChangeInFilters::chf_ResetAllFilters); ++c)
    if (changes.Contains(static_cast<ChangeInFilters>(c)))
      changes_.Exclude(static_cast<ChangeInFilters>(c));
}

// Collects kinds of change until the outermost bracket closes, then brings the record state up to
// date and sends one alert. For a range filter over 100 values the inner calls only add their
// kind, and a single computation follows at the end.
void FilterManager::EndChange(ChangesInFilters changes) {
  using C = ChangeInFilters;
  if (ChangeSemaphore() > 0) return;
  // Recorded before the count is tested, so the kinds from inner brackets are kept for the
  // outermost one.
  changes_ = changes_ | changes;
  // Held at zero, so an unmatched call cannot drive the count negative and upset later brackets.
  SetChangeCount(std::max(ChangeCount() - 1, 0));
  if (ChangeCount() > 0) return;
  // A bracket in which nothing was recorded computes nothing and sends no alert, but OnStopChange
  // still fires.
  if (changes_.Empty()) {
    if (OnStopChange) OnStopChange(*this);
    return;
  }
  if (changes_.Contains(C::chf_SetCube)) {
    Close();
    if (cube_) Open();
    // Added so that the computation below runs for the newly opened records, whatever else was
    // recorded.
    changes_.Include(C::chf_Changed);
  }
  // The shortcut applies only when the reset is the sole kind. With any other kind beside it, the
  // general branch computes the state.
  if (changes_ == ChangesInFilters{C::chf_ResetAllFilters}) {
    // A field filter left in single-value mode still filters: its state is computed.
    if (UVFilter()->Active() && UVFilter()->CountFilteredFields() > 0) {
      CalcFilter();
    } else {
      filterRecCount_ = 0;
      goodRecCount_ = recCount_;
      ReleaseRecordState();
    }
  } else {
    ChangesInFilters others = changes_;
    // Changes to inactive filters alone leave the record state as it is; listeners are still
    // notified.
    others.Exclude(C::chf_NonActivedFilterChanged);
    if (!others.Empty()) CalcFilter();
  }
  // Copied and cleared before the alert goes out, so a listener that opens a bracket of its own
  // starts with an empty set and these kinds are not handled again.
  const ChangesInFilters sent = changes_;
  changes_ = {};
  NotifyChange(std::make_unique<FiltersChangeAlert>(FiltersChangeTypeOf(sent), sent));
  if (OnStopChange) OnStopChange(*this);
}

// Starts a transaction over all filters. The change bracket stays open until EndUpdate or
// RollBack, so edits in between do not cause a computation each.
void FilterManager::BeginUpdate() {
  if (!cube_) return;
  if (updating_) RaiseCubeError(15);
  BeginChange();
  updating_ = true;
  for (int32_t i = 0; i < filters_.Count(); ++i) filters_.GetItem(i)->BeginUpdateFilter();
}

void FilterManager::EndUpdate() {
  if (!cube_ || !updating_) return;
  for (int32_t i = 0; i < filters_.Count(); ++i) {
    if (!filters_.GetItem(i)->EndUpdateFilter()) {
      RollBack();
      // RollBack has already cleared the flag and closed the bracket, so going on to EndChange
      // would lower the change count twice.
      return;
    }
  }
  updating_ = false;
  EndChange({});
}

void FilterManager::RollBack() {
  if (!cube_ || !updating_) return;
  for (int32_t i = 0; i < filters_.Count(); ++i) filters_.GetItem(i)->RollBackFilter();
  updating_ = false;
  // Must come before EndChange, which would otherwise act on the kinds recorded by the edits.
  // Other kinds, such as chf_SetCube, are kept and still handled.
  DropChanges({ChangeInFilters::chf_Changed, ChangeInFilters::chf_ActivedFilterChanged,
               ChangeInFilters::chf_NonActivedFilterChanged});
  EndChange({});
}

ScriptStringList* FilterManager::CommonScript() const {
  return cube_ ? cube_->CommonScript() : nullptr;
}

uint32_t FilterManager::GetCommonScriptChangedTick() const {
  return cube_ ? cube_->GetCommonScriptChangedTick() : 0;
}

// ---- cube alerts

void FilterManager::ExecuteAction(Action& action) {
  if (dynamic_cast<Cube*>(action.Owner())) {
    CubeAlert(action);
    return;
  }
  Component::ExecuteAction(action);
}

void FilterManager::CubeAlert(Action& action) {
  using C = ChangeInCube;
  const auto* alert = dynamic_cast<const CubeChangeAlert*>(action.ChangeAlert());
  if (!alert) return;
  const auto* splits = dynamic_cast<const CubeSplitsChangeAlert*>(alert);
  if (splits && splits->CubeChangeType() == CubeChangeType::ccht_OneSplit) {
    auto* master = static_cast<const CommonField*>(splits->MasterField());
    // Field filters exist only while the manager is open. When it is closed the lookup is skipped
    // and the alert is merely passed on.
    CubeFieldFilter* f = opened_ && master ? UVFilter()->GetCubeFieldFilter(master) : nullptr;
    if (f && splits->ChangesInCube().Contains(C::chc_AddedOneSplit))
      f->AddAttributeFilter(splits->SplitFieldIndex());
    else if (f && splits->ChangesInCube().Contains(C::chc_DeletedOneSplit))
      f->RemoveAttributeFilter(splits->SplitFieldIndex());
    // Adding or removing one attribute filter does not by itself run a computation here; the
    // original action goes on to the manager's listeners.
    ListnersManager().SendAction(action);
    return;
  }
  switch (alert->CubeChangeType()) {
    case CubeChangeType::ccht_All:
    case CubeChangeType::ccht_ChangesInData:
      BeginChange();
      // New data can change records, fields and values alike, so everything is rebuilt. Closing
      // discards the field filters, and with them the selections made on the old values.
      Close();
      if (cube_) Open();
      EndChange({ChangeInFilters::chf_Changed});
      return;
    case CubeChangeType::ccht_FieldList: {
      BeginChange();
      const ChangesInCube set = alert->ChangesInCube();
      if (opened_ && set.Contains(C::chc_AddedFields)) {
        // Updated before AddFieldFilters, which creates filters only up to this count.
        fieldCount_ = cube_->GetFields().Count();
        UVFilter()->AddFieldFilters();
      } else if (opened_ && set.Contains(C::chc_DeletedField)) {
        --fieldCount_;
        // Removes the filter at the deleted field's position, so the filters behind it move up and
        // stay in step with the cube's fields.
        UVFilter()->RemoveFieldFilter(alert->FieldIndex());
      } else if (opened_ && set.Contains(C::chc_ChangedSplits)) {
        // The field whose splits changed: by its pointer when the alert names it (it may be
        // an attribute), else by its position among the cube's fields.
        CubeFieldFilter* f = nullptr;
        if (splits && splits->MasterField())
          f = UVFilter()->GetCubeFieldFilter(
              static_cast<const CommonField*>(splits->MasterField()));
        else if (alert->FieldIndex() >= 0 &&
                 alert->FieldIndex() < UVFilter()->GetCubeFieldFilters().Count())
          f = UVFilter()->GetCubeFieldFilters().GetItem(alert->FieldIndex());
        // A position out of range or an unknown field leaves the pointer null and nothing is
        // rebuilt, but the bracket still ends with a computation.
        if (f) f->RebuildAttributeFilters();
      }
      EndChange({ChangeInFilters::chf_Changed});
      return;
    }
    default:
      // Alerts that do not concern the filters are forwarded unchanged.
      ListnersManager().SendAction(action);
      return;
  }
}

// ---- the XML form

void FilterManager::SaveToXMLItem(XMLItem& item) const {
  item.SetName(u"filters");
  // LoadFromXMLItem accepts this version only, so the two must be changed together. The timestamp
  // is not read back.
  item.SetProp(u"version", u"2");
  item.SetProp(u"timestamp", XMLTimestampNow());
  for (int32_t i = 0; i < filters_.Count(); ++i) filters_.GetItem(i)->SaveToXML(item);
}

void FilterManager::SaveToXML(platform::storage::XMLDocument& document) const {
  SaveToXMLItem(document.Root());
}

void FilterManager::SaveToStream(core::Stream& stream) const {
  platform::storage::XMLDocument document;
  document.SetAutoIndent(true);
  SaveToXML(document);
  document.SaveToStream(stream);
}

void FilterManager::SaveToFile(const String& fileName) const {
  core::AtomicFileStream file(fileName);
  SaveToStream(file);
  // Reached only when the whole document has been written; an exception on the way skips the
  // commit.
  file.Commit();
}

bool FilterManager::LoadFromXMLItem(const XMLItem& item) {
  // The name and version are checked before the bracket opens, so a refused item leaves the
  // current filters untouched.
  if (item.Name() != u"filters" || !item.PropExists(u"version") ||
      item.GetPropAsInteger(u"version") != 2)
    return false;
  BeginChange();
  try {
    // Needed because the saved form leaves out filters without filtered values; without the reset
    // their old selections would survive. The outer bracket joins the reset and the loading into
    // one change.
    ResetAllFilters();
    for (int32_t k = 0; k < item.Count(); ++k) {
      const XMLItem* child = item.GetItems(k);
      if (Filter* f = GetFilterByName(child->GetProp(u"name"))) f->LoadFromXML(*child);
    }
  } catch (...) {
    // Closes the bracket before the exception goes on, otherwise the change count would stay
    // raised and later changes would never be computed. Filters loaded up to that point keep their
    // new state.
    EndChange({});
    throw;
  }
  EndChange({});
  return true;
}

bool FilterManager::LoadFromXML(platform::storage::XMLDocument& document) {
  return LoadFromXMLItem(document.Root());
}

bool FilterManager::LoadFromStream(core::Stream& stream) {
  char head[2] = {0, 0};
  // Only a stream that begins with an XML declaration is accepted. Shorter input, or a root
  // element without the declaration, gives false before any filter is touched.
  if (stream.Read(head, 2) < 2 || head[0] != '<' || head[1] != '?') return false;
  // Steps back over the two bytes just read, so the parser sees the document from its beginning.
  stream.Seek(-2, core::SeekOrigin::Current);
  platform::storage::XMLDocument document;
  document.LoadFromStream(stream);
  return LoadFromXML(document);
}

bool FilterManager::LoadFromFile(const String& fileName) {
  core::FileStream file(fileName, core::FileMode::OpenRead);
  return LoadFromStream(file);
}

}  // namespace qv::olap
