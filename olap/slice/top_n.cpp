// Top-N processors and the slice's set.
#include "olap/slice/top_n.h"

#include <algorithm>

#include "olap/cube/filter_manager.h"

#include "olap/slice/axis_container.h"
#include "olap/slice/axis_field.h"
#include "olap/slice/cell_store.h"
#include "olap/slice/measure_field.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice.h"
#include "olap/slice/slice_types.h"
#include "platform/storage/xml_items.h"

namespace qv::olap {

using C = ChangeInSlice;

// Limits axis fields to their highest or lowest nodes by a measure. Each axis field has a
// processor with its settings, and the slice's set holds what they share: the active count, the
// filter mode and the record maps. With Others, one processor per axis can be active; without, one
// processor filters the whole slice. Edits are bracketed by StartChange and StopChange. A rebuild
// calls Reset, then Rank once cell values exist, after which the lookups translate record numbers.
TopNProcessor::TopNProcessor(AxisField* axisField) : axisField_(axisField) {}

TopNProcessor::~TopNProcessor() {
  // The set outlives single processors, so its count and filter pointer must not go on referring
  // to this one.
  if (active_ && Set()) {
    --Set()->activeCount_;
    if (Set()->filterTopN_ == this) Set()->filterTopN_ = nullptr;
  }
}

Slice* TopNProcessor::GetSlice() const {
  return axisField_ ? axisField_->GetSlice() : nullptr;
}

TopNs* TopNProcessor::Set() const {
  Slice* slice = GetSlice();
  return slice ? slice->TopNsIfAny() : nullptr;
}

void TopNProcessor::SetActive(bool on) {
  // Without a measure the call is ignored in both directions.
  if (on == active_ || !measure_) return;
  Slice* slice = GetSlice();
  TopNs* set = Set();
  // With no slice or set there is nothing to coordinate, so just the flag is kept.
  if (!slice || !set) {
    active_ = on;
    return;
  }
  slice->StartChange();
  if (on) {
    // Filter mode excludes all other processors, so entering it, or leaving it for Others, clears
    // both axes. Otherwise only this field's own axis has to give way.
    if (!createOthers_ || set->asFilter_)
      set->ClearAll();
    else
      set->ClearAxis(axisField_->Region() == RegionOfField::rf_CapXAx);
  }
  // Counted after the clearing, which may have set the count to 0. This processor was inactive
  // until now, so the clearing has not touched it.
  set->activeCount_ += on ? 1 : -1;
  active_ = on;
  set->asFilter_ = !createOthers_;
  set->filterTopN_ = createOthers_ ? nullptr : this;
  slice->StopChange({C::chs_TopNChanged});
}

namespace {
// A change of one Top-N setting.
template <typename T>
void ChangeTopNSetting(Slice* slice, T& stored, T value) {
  // An equal value opens no change, so setting the same thing twice raises nothing.
  if (stored == value) return;
  if (!slice) {
    stored = value;
    return;
  }
  slice->StartChange();
  stored = value;
  slice->StopChange({C::chs_TopNChanged});
}
}  // namespace

void TopNProcessor::SetMeasure(MeasureField* measure) {
  ChangeTopNSetting(GetSlice(), measure_, measure);
}
void TopNProcessor::SetTopType(olap::TopType type) {
  ChangeTopNSetting(GetSlice(), topType_, type);
}
void TopNProcessor::SetTopCount(int32_t count) {
  ChangeTopNSetting(GetSlice(), topCount_, count);
}

void TopNProcessor::SetCreateOthers(bool on) {
  if (on == createOthers_) return;
  Slice* slice = GetSlice();
  if (slice) slice->StartChange();
  // Turning Others off means filter mode, so all processors are deactivated, this one too; it has
  // to be activated again afterwards.
  if (!on && Set()) Set()->ClearAll();
  createOthers_ = on;
  if (slice) slice->StopChange({C::chs_TopNChanged});
}

// Opens no change itself: MeasureRemoved brackets the calls and uses the result to decide whether
// to report a Top-N change.
bool TopNProcessor::DropMeasure(const MeasureField* measure) {
  if (!measure_ || measure_ != measure) return false;
  const bool wasActive = active_;
  if (active_) {
    if (TopNs* set = Set()) {
      if (set->filterTopN_ == this) {
        set->filterTopN_ = nullptr;
        set->asFilter_ = false;
      }
      --set->activeCount_;
    }
    active_ = false;
  }
  measure_ = nullptr;
  return wasActive;
}

bool TopNProcessor::GetIsOther(int32_t recIndex) const {
  if (count_ <= 0 || recIndex < 0 || recIndex >= count_) return false;
  // Eight records share a byte: record 10 is bit 2 of byte 1.
  return (list_[static_cast<size_t>(recIndex) / 8] >> (recIndex % 8)) & 1;
}

void TopNProcessor::SetIsOther(int32_t recIndex, bool value) {
  // Leaving on an equal flag keeps the set's count right when the same record is cleared twice.
  if (recIndex < 0 || recIndex >= count_ || GetIsOther(recIndex) == value) return;
  uint8_t& byte = list_[static_cast<size_t>(recIndex) / 8];
  const uint8_t bit = static_cast<uint8_t>(1u << (recIndex % 8));
  byte = value ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
  if (TopNs* set = Set()) set->goodRecCount_ += value ? -1 : 1;
}

String TopNProcessor::AsString() const {
  const String word = SliceText(topType_ == TopType::ttMax ? u"sTopMax" : u"sTopMin");
  String text = word + u" " + core::IntToStr(topCount_) + u" " +
                (measure_ ? measure_->Caption() : String()) + u" / " +
                (axisField_ ? axisField_->Caption() : String());
  if (createOthers_) text += u" (" + SliceText(u"sCreateOthers") + u")";
  return text;
}

void TopNProcessor::SaveToXML(platform::storage::XMLItem& item) const {
  item.SetProp(u"dimension", axisField_ ? axisField_->Name() : String());
  item.SetProp(u"measure", measure_ ? measure_->Name() : String());
  item.SetPropAsInteger(u"topcount", topCount_);
  // True is written as -1, the text LoadFromXML compares with.
  item.SetProp(u"createother", createOthers_ ? u"-1" : u"0");
  item.SetProp(u"toptype", TopTypeNames()[static_cast<size_t>(topType_)]);
}

void TopNProcessor::LoadFromXML(const platform::storage::XMLItem& item) {
  Slice* slice = GetSlice();
  if (!slice) return;
  MeasuresContainer& measures = slice->MeasuresContainer();
  const int32_t m = measures.IndexOfName(item.GetProp(u"measure"));
  if (m < 0) return;
  // The outer bracket encloses the changes opened by the setters below.
  slice->StartChange();
  // The order matters: SetActive ignores a processor without a measure, and SetCreateOthers must
  // come before it because turning Others off deactivates everything and SetActive picks its mode
  // from that setting.
  SetMeasure(measures.GetMeasure(m));
  SetTopType(EnumFromName(TopTypeNames(), item.GetProp(u"toptype"), TopType::ttMax));
  SetTopCount(item.GetPropAsInteger(u"topcount"));
  const String others = item.GetProp(u"createother");
  SetCreateOthers(others == u"-1" || item.GetPropAsBoolean(u"createother"));
  SetActive(true);
  // Adds no change of its own; the setters have already named theirs.
  slice->StopChange({});
}

// ---- the set

namespace {
template <typename F>
void ForEachProcessor(Slice* slice, bool xAxis, F&& visit) {
  AxisContainer& axis = xAxis ? slice->XAxisContainer() : slice->YAxisContainer();
  for (int32_t i = 0; i < axis.Fields().Count(); ++i)
    visit(axis.Fields().GetItem(i)->TopNProcessor());
}
}  // namespace

bool TopNs::AxisHasActive(bool xAxis) const {
  bool any = false;
  ForEachProcessor(slice_, xAxis, [&](TopNProcessor& p) { any = any || p.Active(); });
  return any;
}

// Lowers the count per processor cleared but leaves the mode and filter pointer to the caller.
void TopNs::ClearAxis(bool xAxis) {
  ForEachProcessor(slice_, xAxis, [&](TopNProcessor& p) {
    if (!p.active_) return;
    p.active_ = false;
    --activeCount_;
  });
}

// Measures, counts and kinds stay on the processors; just their activity goes. With step_ at 0 the
// record lookups return their argument again.
void TopNs::ClearAll() {
  ClearAxis(true);
  ClearAxis(false);
  asFilter_ = false;
  filterTopN_ = nullptr;
  activeCount_ = 0;
  step_ = 0;
  DropMaps();
}

void TopNs::SetTopN(AxisField* dimension, MeasureField* measure, TopType topType, int32_t topCount,
                    bool createOthers) {
  if (!dimension) return;
  slice_->StartChange();
  // Same exclusion as in SetActive: replacing field A by B on one axis takes the count from 1 to 0
  // and then back to 1.
  if (!createOthers || asFilter_)
    ClearAll();
  else
    ClearAxis(dimension->Region() == RegionOfField::rf_CapXAx);
  TopNProcessor& p = dimension->TopNProcessor();
  // Stored directly instead of through the setters, which would each open a change and could clear
  // the set again.
  p.measure_ = measure;
  p.topType_ = topType;
  p.topCount_ = topCount;
  p.createOthers_ = createOthers;
  // A null measure leaves the settings stored but the processor inactive.
  if (!p.active_ && measure) {
    p.active_ = true;
    ++activeCount_;
  }
  asFilter_ = !createOthers;
  filterTopN_ = createOthers ? nullptr : &p;
  slice_->StopChange({C::chs_TopNChanged});
}

void TopNs::ClearTopN() {
  if (activeCount_ <= 0) return;
  slice_->StartChange();
  ClearAll();
  slice_->StopChange({C::chs_TopNChanged});
}

void TopNs::SaveToXML(platform::storage::XMLItem& item) const {
  for (bool xAxis : {true, false})
    ForEachProcessor(slice_, xAxis, [&](TopNProcessor& p) {
      if (p.Active()) p.SaveToXML(*item.Add(u"topnprocessor"));
    });
}

void TopNs::LoadFromXML(const platform::storage::XMLItem& item) {
  for (int32_t i = 0; i < item.Count(); ++i) {
    const platform::storage::XMLItem& child = *item.GetItems(i);
    if (child.Name() != u"topnprocessor") continue;
    const String name = child.GetProp(u"dimension");
    AxisField* field = nullptr;
    // The column axis is searched first. A name found on neither axis skips the entry.
    for (AxisContainer* axis : {&slice_->XAxisContainer(), &slice_->YAxisContainer()}) {
      const int32_t at = axis->Fields().GetIndexByName(name);
      if (at >= 0) {
        field = axis->Fields().GetItem(at);
        break;
      }
    }
    // Entries activate one after another under SetActive's rules, so of two that load for the same
    // axis the later one stays active.
    if (field) field->TopNProcessor().LoadFromXML(child);
  }
}

void TopNs::ClearTopNInAxis(bool xAxis) {
  if (activeCount_ <= 0) return;
  slice_->StartChange();
  step_ = 0;
  ClearAxis(xAxis);
  slice_->StopChange({C::chs_TopNChanged});
}

void TopNs::MeasureRemoved(const MeasureField* measure) {
  slice_->StartChange();
  bool anyActive = false;
  // The |= form calls DropMeasure on each processor even after one returned true; a
  // short-circuiting || would leave the measure on the rest.
  for (bool xAxis : {true, false})
    ForEachProcessor(slice_, xAxis, [&](TopNProcessor& p) { anyActive |= p.DropMeasure(measure); });
  slice_->StopChange(anyActive ? ChangesInSlice{C::chs_TopNChanged} : ChangesInSlice{});
}

bool TopNs::NeedSortXAxis() const {
  // In filter mode no sorting is asked for on either axis.
  return !asFilter_ && activeCount_ > 0 && AxisHasActive(true);
}
bool TopNs::NeedSortYAxis() const {
  return !asFilter_ && activeCount_ > 0 && AxisHasActive(false);
}

void TopNs::DropMaps() {
  goodRecCount_ = 0;
  goodRecIndex_ = {};
  goodRecIndexReverse_ = {};
}

void TopNs::Reset() {
  slice_->TraceStep(u"TopN.Reset");
  const FilterManager* manager = slice_->GetFilterManager();
  const int32_t good = manager ? manager->GoodRecCount() : 0;
  for (bool xAxis : {true, false})
    ForEachProcessor(slice_, xAxis, [&](TopNProcessor& p) {
      // The flags are sized by the filter manager's good records: 10 records need (10 + 7) / 8 = 2
      // bytes. Inactive processors get none, so GetIsOther answers false for them.
      p.count_ = p.active_ ? good : 0;
      p.list_.assign(p.active_ ? (static_cast<size_t>(good) + 7) / 8 : 0, 0);
      p.rankList_ = {};
    });
  // Step 0 switches the Top-N filter off, so the first pass counts all the filter manager's good
  // records.
  step_ = 0;
  DropMaps();
}

// Works in three stages: flag all records as other, rank the level's nodes among siblings by their
// cell value, then clear the flags of the records under ranked nodes.
void TopNs::RankLevel(TopNProcessor& p, bool xAxis, int32_t fieldIndex) {
  AxisContainer& axis = xAxis ? slice_->XAxisContainer() : slice_->YAxisContainer();
  const MeasuresContainer& measures = slice_->MeasuresContainer();
  const CellStore& cells = measures.Cells();
  const FilterManager* manager = slice_->GetFilterManager();
  // All good records count as other until their node is found in the top.
  std::fill(p.list_.begin(), p.list_.end(), uint8_t{0xFF});
  int32_t level = -1;
  for (int32_t l = 0; l < axis.LevelCount(); ++l) {
    const AxisTreeLevel& at = axis.AxisTreeLevelAt(l);
    // A subgroup level can carry the same field index, so it is passed over.
    if (at.RegionFieldIndex == fieldIndex && at.LevelType != AxisTreeLevelType::olATLT_SubGroup) {
      level = l;
      break;
    }
  }
  const int32_t m = p.measure_ ? p.measure_->Index() : -1;
  // Without a level or measure the flags set above remain, and all the processor's records count
  // as other.
  if (level < 0 || m < 0) return;
  const AxisTreeLevel& nodes = axis.AxisTreeLevelAt(level);
  p.rankList_.assign(static_cast<size_t>(nodes.Count), 0);
  const bool onBase = cells.BaseAxisIsX() == xAxis;
  // A node's cell: the node crossed with the other axis's grand total.
  const auto cellOf = [&](int32_t index) {
    // The axis that is the base decides which level and index pair carries the node; level -1 with
    // index 0 stands for the grand total on the other axis.
    return onBase ? cells.GetCells(level, -1, index, 0, m) : cells.GetCells(-1, level, 0, index, m);
  };
  const bool greatest = p.topType_ == TopType::ttMax;
  // Holds pointers to the cells' values, so the cells must not change while a run is being ranked.
  std::vector<std::pair<const core::Variant*, int32_t>> run;
  const auto rankRun = [&] {
    std::stable_sort(run.begin(), run.end(), [greatest](const auto& a, const auto& b) {
      const int c = core::VariantCompare(*a.first, *b.first);
      return greatest ? c > 0 : c < 0;
    });
    // Ranks are dense, and ties can keep more nodes than the count: for a top 2 of 9, 7, 7, 5 the
    // ranks are 1, 2, 2, and 5 would be rank 3, so the loop stops and leaves it 0. A count of 0
    // keeps nothing.
    int32_t rank = 0;
    const core::Variant* previous = nullptr;
    for (const auto& [value, index] : run) {
      if (!previous || core::VariantCompare(*value, *previous) != 0) ++rank;
      if (rank > p.topCount_) break;
      previous = value;
      p.rankList_[static_cast<size_t>(index)] = rank;
    }
    run.clear();
  };
  int32_t parent = -1;
  for (int32_t i = 0; i < nodes.Count; ++i) {
    const int32_t ofNode = nodes.Nodes[static_cast<size_t>(i)].IndParent;
    // A new parent closes the run, so the count applies within each parent. For parents 0, 0, 1
    // the first two nodes are ranked together and the third alone. This relies on siblings being
    // adjacent in the level.
    if (ofNode != parent && !run.empty()) rankRun();
    parent = ofNode;
    const MeasureValue* cell = cellOf(i);
    // Nodes without a value are not ranked; they keep rank 0 and their records stay other.
    if (!cell || cell->Value.IsEmpty() || cell->Value.IsNull()) continue;
    run.emplace_back(&cell->Value, i);
  }
  // The last parent has no successor to close its run.
  if (!run.empty()) rankRun();
  // The records of the kept nodes are in the top.
  std::vector<int32_t> records;
  for (int32_t i = 0; i < nodes.Count; ++i) {
    if (p.rankList_[static_cast<size_t>(i)] <= 0) continue;
    const int32_t b = onBase ? level : -1;
    const int32_t s = onBase ? -1 : level;
    const int32_t n = onBase ? i : 0;
    const int32_t k = onBase ? 0 : i;
    records.clear();
    cells.AppendDetailRecords(b, s, n, k, records);
    for (int32_t record : records) {
      // The flags are indexed by good number, not by cube record, so the record is translated
      // first; a negative result means it has no good number and is skipped.
      const int32_t good = manager ? manager->GetGoodIndex(record) : record;
      if (good >= 0) p.SetIsOther(good, false);
    }
  }
}

void TopNs::Rank() {
  slice_->TraceStep(u"TopN.Rank");
  step_ = 1;
  // Must precede RankLevel, where clearing flags raises the set's record count.
  DropMaps();
  for (bool xAxis : {true, false}) {
    AxisContainer& axis = xAxis ? slice_->XAxisContainer() : slice_->YAxisContainer();
    for (int32_t i = 0; i < axis.Fields().Count(); ++i) {
      TopNProcessor& p = axis.Fields().GetItem(i)->TopNProcessor();
      if (p.active_) RankLevel(p, xAxis, i);
    }
  }
  if (asFilter_ && filterTopN_ && filterTopN_->active_) {
    const TopNProcessor& p = *filterTopN_;
    // With 5 good records of which 0 and 3 are other, goodRecIndex_ becomes 1, 2, 4 and the
    // reverse map -1, 0, 1, -1, 2.
    goodRecIndexReverse_.assign(static_cast<size_t>(p.count_), -1);
    for (int32_t g = 0; g < p.count_; ++g) {
      if (p.GetIsOther(g)) continue;
      goodRecIndexReverse_[static_cast<size_t>(g)] = static_cast<int32_t>(goodRecIndex_.size());
      goodRecIndex_.push_back(g);
    }
    // Replaces the tally SetIsOther kept during the ranking.
    goodRecCount_ = static_cast<int32_t>(goodRecIndex_.size());
  }
}

int32_t TopNs::GoodRecCount() const {
  if (FilterActive()) return goodRecCount_;
  const FilterManager* manager = slice_->GetFilterManager();
  return manager ? manager->GoodRecCount() : 0;
}

// With records 1, 2 and 4 kept out of 5, kept number 2 gives 4, and 3, past the end, gives -1.
// Negative arguments come back unchanged.
int32_t TopNs::GetGoodIndex(int32_t goodTopNRecord) const {
  if (!FilterActive() || goodTopNRecord < 0) return goodTopNRecord;
  return static_cast<size_t>(goodTopNRecord) < goodRecIndex_.size()
             ? goodRecIndex_[static_cast<size_t>(goodTopNRecord)]
             : -1;
}

// In the same example good index 4 gives 2 and the cut record 3 gives -1.
int32_t TopNs::GetGoodTopNRec(int32_t goodIndex) const {
  if (!FilterActive() || goodIndex < 0) return goodIndex;
  return static_cast<size_t>(goodIndex) < goodRecIndexReverse_.size()
             ? goodRecIndexReverse_[static_cast<size_t>(goodIndex)]
             : -1;
}

// Expects the filter manager's good index, not a kept number, because the flags are stored by it.
// An unknown field or an inactive processor after Reset gives false.
bool TopNs::IsOther(int32_t fieldIndex, bool xAxis, int32_t goodIndex) const {
  AxisContainer& axis = xAxis ? slice_->XAxisContainer() : slice_->YAxisContainer();
  if (fieldIndex < 0 || fieldIndex >= axis.Fields().Count()) return false;
  return axis.Fields().GetItem(fieldIndex)->TopNProcessor().GetIsOther(goodIndex);
}

}  // namespace qv::olap
