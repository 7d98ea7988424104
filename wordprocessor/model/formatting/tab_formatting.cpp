// Tab lists, merging, normalisation and tab properties.
#include "wordprocessor/model/formatting/tab_formatting.h"

#include <algorithm>

#include "core/exception.h"
#include "wordprocessor/model/base/options_base.h"
#include "wordprocessor/model/formatting/document_cache.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

int32_t TabInfo::GetLayoutPosition(const DocumentModelUnitToLayoutUnitConverter& converter) const {
  return converter.ToLayoutUnits(Position);
}

// Only the position counts, so stops sharing a position compare equal and the sort may leave them
// in either order.
int32_t TabInfoComparer::Compare(const TabInfo& x, const TabInfo& y) const {
  return CompareIntegers(x.Position, y.Position);
}

const TabInfoComparer& DefaultTabInfoComparer() {
  static const TabInfoComparer comparer;
  return comparer;
}

// Lists.

const TabInfo& TabFormattingInfo::GetItem(int32_t index) const {
  if (index < 0 || index >= Count())
    throw core::ArgumentOutOfRangeException(u"Index " + core::IntToStr(index) +
                                            u" is outside the tab list");
  return tabInfos_[static_cast<size_t>(index)];
}

// The stop may end up at another index, because OnChanged sorts: in 100, 200, 300, setting index 0
// to position 250 gives 200, 250, 300.
void TabFormattingInfo::SetItem(int32_t index, const TabInfo& stop) {
  GetItem(index);  // the range check
  tabInfos_[static_cast<size_t>(index)] = stop;
  OnChanged();
}

void TabFormattingInfo::Add(const TabInfo& stop) {
  // A linear search, since the list can be unsorted while a batch is open.
  const int32_t i = FindTabItemIndexByPosition(stop.Position);
  if (i >= 0) {
    SetItem(i, stop);
    return;
  }
  tabInfos_.push_back(stop);
  OnChanged();
}

void TabFormattingInfo::AddRange(const TabFormattingInfo& other) {
  AddRange(other.tabInfos_);
}

void TabFormattingInfo::AddRange(const std::vector<TabInfo>& stops) {
  const std::vector<TabInfo> copy = stops;  // the source may be this list
  for (const TabInfo& stop : copy) Add(stop);
  // Runs even when no stops were given, which also orders a list whose constructor received its
  // stops unsorted.
  OnChanged();
}

void TabFormattingInfo::Remove(const TabInfo& stop) {
  const int32_t i = IndexOf(stop);
  if (i >= 0) tabInfos_.erase(tabInfos_.begin() + i);
}

int32_t TabFormattingInfo::IndexOf(const TabInfo& stop) const {
  for (size_t i = 0; i < tabInfos_.size(); ++i)
    if (tabInfos_[i].SameAs(stop)) return static_cast<int32_t>(i);
  return -1;
}

int32_t TabFormattingInfo::FindTabItemIndexByPosition(int32_t position) const {
  for (size_t i = 0; i < tabInfos_.size(); ++i)
    if (tabInfos_[i].Position == position) return static_cast<int32_t>(i);
  return -1;
}

// The result is the nearest stop only while the list is sorted. A stop exactly at the position is
// passed over, and deleted stops are returned like others.
std::optional<TabInfo> TabFormattingInfo::FindNextTab(int32_t position) const {
  for (const TabInfo& stop : tabInfos_)
    if (stop.Position > position) return stop;
  return std::nullopt;
}

void TabFormattingInfo::CopyFrom(const Cloneable& source) {
  if (const auto* s = AsKind<TabFormattingInfo>(source))
    if (s != this) tabInfos_ = s->tabInfos_;
}

bool TabFormattingInfo::Equals(const Cloneable& other) const {
  const auto* o = AsKind<TabFormattingInfo>(other);
  return o && tabInfos_ == o->tabInfos_;
}

// Covers the same four fields as operator==. IsDefault must stay out, or equal lists could get
// different hashes.
size_t TabFormattingInfo::GetHashCode() const {
  size_t h = tabInfos_.size();
  for (const TabInfo& stop : tabInfos_)
    h = HashCombine(h, (static_cast<size_t>(static_cast<uint32_t>(stop.Position)) << 16) ^
                           (static_cast<size_t>(stop.Alignment) << 8) ^
                           (static_cast<size_t>(stop.Leader) << 1) ^ stop.Deleted);
  return h;
}

void TabFormattingInfo::OnChanged() {
  std::sort(tabInfos_.begin(), tabInfos_.end(), DefaultTabInfoComparer());
}

std::unique_ptr<TabFormattingInfoWithoutSort> TabFormattingInfo::Merge(
    const TabFormattingInfo& slave) const {
  auto result = std::make_unique<TabFormattingInfoWithoutSort>();
  // The open batch turns the sort after each Add into a no-op, so the result is sorted once, in
  // EndUpdate.
  result->BeginUpdate();
  try {
    MergeCore(slave, *result);
  } catch (...) {
    // Closes the batch on failure too, so that each BeginUpdate has its EndUpdate before the list
    // is destroyed.
    result->EndUpdate();
    throw;
  }
  result->EndUpdate();
  return result;
}

// Inherited stops go in first, so an own stop at the same position replaces them. With 100 and 200
// in slave, and 200 deleted plus 300 here, the result is 100 and 300.
void TabFormattingInfo::MergeCore(const TabFormattingInfo& slave, TabFormattingInfo& result) const {
  for (const TabInfo& stop : slave.tabInfos_)
    if (!stop.Deleted) result.Add(stop);
  for (const TabInfo& stop : tabInfos_) result.Add(stop);
  auto& list = result.tabInfos_;
  // Deleted stops can go only after all the adds, since each must first displace the inherited
  // stop at its position.
  list.erase(std::remove_if(list.begin(), list.end(), [](const TabInfo& s) { return s.Deleted; }),
             list.end());
}

// Walks both lists in step, so both must be in ascending order. Own stops 100 and 300 against
// parent stops 100 and 200 give a deleted 200 and a plain 300; merging that over the parent
// restores 100 and 300.
std::unique_ptr<TabFormattingInfo> TabFormattingInfo::NormalizeTabs(
    const TabFormattingInfo& parentTabs) const {
  if (parentTabs.tabInfos_.empty()) return nullptr;
  std::vector<TabInfo> result;
  result.reserve(tabInfos_.size());
  auto deletedFrom = [](const TabInfo& parent) {
    return TabInfo::Create(parent.Position, parent.Alignment, parent.Leader, true, false);
  };
  size_t i = 0, j = 0;
  const auto& own = tabInfos_;
  const auto& parent = parentTabs.tabInfos_;
  while (i < own.size() && j < parent.size()) {
    if (own[i].Position == parent[j].Position) {
      // A stop equal to the parent's is inherited anyway and is left out; one that differs in
      // alignment, leader or deletion is kept as an override.
      if (!(own[i] == parent[j])) result.push_back(own[i]);
      ++i;
      ++j;
    } else if (own[i].Position < parent[j].Position) {
      result.push_back(own[i++]);
    } else {
      // A parent stop without an own counterpart needs a deletion marker, or merging would bring
      // it back.
      if (!parent[j].Deleted) result.push_back(deletedFrom(parent[j]));
      ++j;
    }
  }
  // At most one of these two loops has work, because the walk above ends when either list runs
  // out.
  for (; i < own.size(); ++i) result.push_back(own[i]);
  for (; j < parent.size(); ++j)
    if (!parent[j].Deleted) result.push_back(deletedFrom(parent[j]));
  return std::make_unique<TabFormattingInfo>(result);
}

TabFormattingInfoWithoutSort::TabFormattingInfoWithoutSort()
    : batchUpdateHelper_(std::make_unique<BatchUpdateHelper>(
          this, BatchUpdateHelper::LifetimeStrategy::Persistent)) {}

void TabFormattingInfoWithoutSort::OnChanged() {
  // When the outermost batch closes, OnLastEndUpdate calls this again and relies on the lock being
  // released by then; otherwise the list would stay unsorted.
  if (!IsUpdateLocked()) TabFormattingInfo::OnChanged();
}

// Properties.

TabProperties::TabProperties(IParagraphPropertiesContainer* owner)
    : RichTextIndexBasedObject(owner ? owner->GetPropertiesPieceTable() : nullptr), owner_(owner) {}

bool TabProperties::TabsAllowed() const {
  const CustomDocumentCapabilitiesOptions* capabilities = DocumentModel()->DocumentCapabilities();
  // A model without capability options allows tabs.
  return !capabilities || capabilities->ParagraphTabsAllowed();
}

void TabProperties::SetTabs(const TabFormattingInfo& tabs) {
  if (!TabsAllowed()) return;
  if (Info().Count() == 0 && tabs.Count() == 0) return;
  ReplaceInfo(tabs, BatchUpdateChangeActions());
}

void TabProperties::SetItem(int32_t index, const TabInfo& stop) {
  // Reading the item first means a bad index throws even while tabs are disallowed. A stop
  // differing only in IsDefault counts as equal and is not stored.
  if (GetItem(index) == stop) return;
  if (!TabsAllowed()) return;
  SetTabCore(index, stop);
}

void TabProperties::SetTabCore(int32_t index, const TabInfo& stop) {
  std::unique_ptr<TabFormattingInfo> clone;
  // Inside a batch the deferred list is edited directly, so successive edits build on each other.
  // Otherwise a clone is edited, because the current list belongs to the cache and other objects
  // may share it.
  TabFormattingInfo* edited = IsUpdateLocked() ? helper_->DeferredNotifications() : nullptr;
  if (!edited) {
    clone = CloneAs(InfoCore());
    edited = clone.get();
  }
  edited->SetItem(index, stop);
  ReplaceInfo(*edited, BatchUpdateChangeActions());
}

IObtainAffectedRangeListener* TabProperties::GetObtainAffectedRangeListener() {
  // Null when the owner does not implement the listener interface.
  return dynamic_cast<IObtainAffectedRangeListener*>(owner_);
}

UniqueItemsCache<TabFormattingInfo>& TabProperties::GetCache(
    CustomDocumentModel* documentModel) const {
  return GetDocumentCache(documentModel).GetTabFormattingInfoCache();
}

DocumentModelChangeActions TabProperties::GetBatchUpdateChangeActions() const {
  using A = DocumentModelChangeAction;
  return {A::Redraw, A::ResetPrimaryLayout, A::ResetSecondaryLayout, A::RaiseContentChanged,
          A::ForceResetHorizontalRuler};
}

}  // namespace qv::wp
