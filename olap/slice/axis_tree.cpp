// The axis source tree (built from the cube's records in one sort, then marked with the
// records that pass the filters) and the sort tree of the display order.
#include "olap/slice/axis_tree.h"

#include <algorithm>
#include <limits>

#include "olap/cube/cube.h"
#include "olap/cube/filter_manager.h"
#include "olap/cube/source_holder.h"
#include "olap/cube/unique_values.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/axis_field.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice.h"
#include "olap/slice/slice_field.h"
#include "olap/slice/top_n.h"

namespace qv::olap {

namespace {

String AxisStep(const AxisContainer* axis, const char16_t* step) {
  return String(axis->IsXAxis() ? u"X." : u"Y.") + step;
}

using P = AxisTreeLevelPosType;
using NT = AxisTreeNodeType;

// The order of node kinds among siblings: groups, then plain values, the Other node last.
int32_t KindRank(NT type) {
  // Both Build and BuildSubtree order siblings by this rank before their index. The two must
  // agree, or a subtree rebuilt for one group would be laid out differently from the rest of the
  // tree.
  switch (type) {
    case NT::olATNT_GroupValue:
      return 0;
    case NT::olATNT_OtherValue:
      return 2;
    default:
      return 1;
  }
}

}  // namespace

// ---- levels

bool AxisSourceTree::HasTopNLevels() const {
  for (const SourceTreeLevel& level : levels_)
    if (level.TopNCheck) return true;
  return false;
}

void AxisSourceTree::Clear() {
  holder_.clear();
  levels_.clear();
  fieldIndexOfLevel_.clear();
  sourceOrderIndexes_.clear();
  levelCount_ = 0;
  measuresLevel_ = -1;
  measuresCount_ = 0;
  goodRecordCount_ = 0;
  fullRecordCount_ = 0;
  filled_ = false;
}

// The measures level is the number of axis levels that lie before the measures: 0 puts them above
// the first level, levelCount_ puts them innermost. With the measures on the other axis it is -1
// and the count is 0. Every level position type and list count derives from these two values, so
// they are set before InitLevelInfo or AllocateLists runs.
void AxisSourceTree::ComputeMeasuresLevel() {
  const MeasuresContainer& measures = axis_->GetSlice()->MeasuresContainer();
  if (measures.Container() != axis_) {
    measuresLevel_ = -1;
    measuresCount_ = 0;
    return;
  }
  const int32_t p = measures.Position();
  // A position of -1, or one past the end, falls back to innermost. With three levels, positions
  // -1 and 5 both give 3, while position 1 stays 1.
  measuresLevel_ = p == -1 || p > levelCount_ ? levelCount_ : p;
  measuresCount_ = measures.Count();
}

// The argument is an axis level, where -1 is the grand total; its record sits one higher, at
// Level(a + 1). With three levels and the measures at 1, the grand total (-1) is High, level 0 is
// the base level the measures hang from, level 1 is Low, and level 2 is the last level below the
// measures.
AxisTreeLevelPosType AxisSourceTree::GetLevelPosType(int32_t a) const {
  const int32_t ml = measuresLevel_;
  if (levelCount_ == 0)
    return ml == -1 ? P::olATLPT_WOMeasures_LastLevel : P::olATLPT_WMeasures_BaseLevel_LastLevel;
  const bool last = a + 1 == levelCount_;
  if (ml == -1) return last ? P::olATLPT_WOMeasures_LastLevel : P::olATLPT_WOMeasures_NotLastLevel;
  if (ml == a + 1)
    return last ? P::olATLPT_WMeasures_BaseLevel_LastLevel
                : P::olATLPT_WMeasures_BaseLevel_NotLastLevel;
  if (last) return P::olATLPT_WMeasures_NotBaseLevel_LastLevel;
  return a < ml - 1 ? P::olATLPT_WMeasures_NotBaseLevel_High_NotLastLevel
                    : P::olATLPT_WMeasures_NotBaseLevel_Low_NotLastLevel;
}

// Levels below the measures exist once per measure, so their lists multiply by m; the base level
// and those above it have one self list but a total per measure. With two measures at level 1 of
// three and one additional total, level 0 gets 1 self, 2 total, 2 additional and 2 measure lists,
// and level 1 gets 2, 2, 2 and 0. A last level has no totals and cannot be collapsed, hence its
// zero multiplier.
AxisSourceTree::ListCounts AxisSourceTree::CountsOf(int32_t a) const {
  const int32_t m = measuresCount_;
  const int32_t add = axis_->GetCountAdditionalTotalFunctionsInLevel(a);
  switch (GetLevelPosType(a)) {
    case P::olATLPT_WOMeasures_NotLastLevel:
      return {1, 1, add, 0, 1};
    case P::olATLPT_WOMeasures_LastLevel:
      return {1, 0, 0, 0, 0};
    case P::olATLPT_WMeasures_NotBaseLevel_High_NotLastLevel:
      return {1, m, m * add, 0, 1};
    case P::olATLPT_WMeasures_NotBaseLevel_Low_NotLastLevel:
      return {m, m, m * add, 0, m};
    case P::olATLPT_WMeasures_NotBaseLevel_LastLevel:
      return {m, 0, 0, 0, 0};
    case P::olATLPT_WMeasures_BaseLevel_NotLastLevel:
      return {1, m, m * add, m, 1};
    case P::olATLPT_WMeasures_BaseLevel_LastLevel:
      return {1, 0, 0, m, 0};
  }
  return {1, 0, 0, 0, 0};
}

void AxisSourceTree::InitLevelInfo(int32_t a) {
  SourceTreeLevel& level = Level(a + 1);
  level.LevelPosType = GetLevelPosType(a);
  level.GoodNodeCount = 0;
  level.FullNodeCount = 0;
  level.CanCollapseNodeMultiplier = CountsOf(a).CollapseMultiplier;
}

// FullNodeCount must be final here, because each list gets one zeroed entry per node and is
// indexed by the node's IndexInProp. Size lists exist even without measures, which is why at least
// one width and one height list is made.
void AxisSourceTree::AllocateLists(int32_t treeLevel) {
  SourceTreeLevel& level = Level(treeLevel);
  const ListCounts counts = CountsOf(treeLevel - 1);
  const size_t n = static_cast<size_t>(level.FullNodeCount);
  level.PropSelf.assign(static_cast<size_t>(counts.Self), PropertyList(n, 0));
  level.PropTotalSelf.assign(static_cast<size_t>(counts.Total), PropertyList(n, 0));
  level.PropAdditionalTotalSelf.assign(static_cast<size_t>(counts.AdditionalTotal),
                                       PropertyList(n, 0));
  level.PropMeasures.assign(static_cast<size_t>(counts.Measures), PropertyList(n, 0));
  const size_t sizes = static_cast<size_t>(std::max(measuresCount_, 1));
  level.Widths.assign(sizes, SizeList(n, 0));
  level.Heights.assign(sizes, SizeList(n, 0));
  level.AdditionalTotalWidths.assign(static_cast<size_t>(counts.AdditionalTotal), SizeList(n, 0));
  level.AdditionalTotalHeights.assign(static_cast<size_t>(counts.AdditionalTotal), SizeList(n, 0));
}

// ---- the build

void AxisSourceTree::Build() {
  Slice* slice = axis_->GetSlice();
  slice->TraceStep(AxisStep(axis_, u"Build"));
  Clear();
  levelCount_ = axis_->Fields().Count();
  for (int32_t i = 0; i < levelCount_; ++i) fieldIndexOfLevel_.push_back(i);
  ComputeMeasuresLevel();
  const TopNs& topNs = slice->TopNs();
  // Other nodes are made only when top-N is active as a step of its own. When it acts as a filter,
  // no level gets TopNCheck and the records it drops are handled in UpdateGoodRecords instead.
  const bool topNStep = topNs.ActiveCount() > 0 && topNs.Step() >= 1 && !topNs.AsFilter();
  levels_.resize(static_cast<size_t>(levelCount_) + 1);
  std::vector<SliceField*> fields(static_cast<size_t>(levelCount_));
  std::vector<bool> grouped(static_cast<size_t>(levelCount_));
  for (int32_t i = 0; i < levelCount_; ++i) {
    AxisField* field = axis_->Fields().GetItem(i);
    fields[static_cast<size_t>(i)] = field->GetSliceField();
    grouped[static_cast<size_t>(i)] = field->HasGroups();
    SourceTreeLevel& level = Level(i + 1);
    level.LevelType = grouped[static_cast<size_t>(i)] ? AxisTreeLevelType::olATLT_HasGroup
                                                      : AxisTreeLevelType::olATLT_Simple;
    level.TopNCheck = topNStep && field->TopNProcessor().Active();
  }
  for (int32_t a = -1; a < levelCount_; ++a) InitLevelInfo(a);

  Cube* cube = slice->GetCube();
  fullRecordCount_ = cube ? cube->SourceHolder().RecordsCount() : 0;
  holder_.resize(1);
  SourceTreeNode& grand = holder_[0];
  Level(0).FullNodeCount = 1;
  Level(0).GoodNodeCount = 1;
  Level(0).UseCollapsedFromSliceField = false;
  const size_t n = static_cast<size_t>(fullRecordCount_);

  // Without fields the grand total is itself the leaf level, so it holds every record directly, in
  // ascending order.
  if (levelCount_ == 0) {
    grand.Records.resize(n);
    for (size_t r = 0; r < n; ++r) grand.Records[r] = static_cast<int32_t>(r);
  } else if (n > 0) {
    // Every record's (kind, index) per level as one sortable key, then the records sorted
    // by their keys level by level (a stable radix pass per level, deepest first), so the
    // tree is laid down in its final order in one sweep and each leaf lists its records
    // ascending.
    std::vector<std::vector<int32_t>> index(static_cast<size_t>(levelCount_));
    std::vector<std::vector<uint8_t>> kind(static_cast<size_t>(levelCount_));
    std::vector<std::vector<uint32_t>> key(static_cast<size_t>(levelCount_));
    const FilterManager* manager = slice->GetFilterManager();
    for (int32_t i = 0; i < levelCount_; ++i) {
      const size_t li = static_cast<size_t>(i);
      SliceField* field = fields[li];
      const BaseUniqueValues* values = field ? field->UniqueValues() : nullptr;
      index[li].resize(n);
      kind[li].resize(n);
      for (size_t r = 0; r < n; ++r) {
        int32_t v = field ? field->GetUVIndexFromRec(static_cast<int32_t>(r)) : 0;
        NT t = NT::olATNT_SimpleValue;
        // The Other test comes before the group test, so a record outside the top N goes to Other
        // even if its value belongs to a group. Its index is forced to 0 to let all such records
        // of one parent share a single node. A record rejected by the filters has no good index
        // and keeps its ordinary value.
        if (Level(i + 1).TopNCheck && manager) {
          const int32_t g = manager->GetGoodIndex(static_cast<int32_t>(r));
          if (g >= 0 && topNs.IsOther(i, axis_->IsXAxis(), g)) {
            t = NT::olATNT_OtherValue;
            v = 0;
          }
        }
        if (t == NT::olATNT_SimpleValue && grouped[li] && values) {
          const int32_t group = values->GetGroupIndexOfUV(v);
          if (group >= 0) {
            t = NT::olATNT_GroupValue;
            v = group;
          }
        }
        index[li][r] = v;
        kind[li][r] = static_cast<uint8_t>(t);
      }
      // The span of the indexes keeps kinds apart within one number. With indexes 0 to 4 the span
      // is 5: group 2 gets key 2, plain value 2 gets key 7 and the Other node gets key 10, so
      // ascending keys give rank first and index second. Subtracting the minimum keeps the
      // counting table in the sort below small.
      const auto [lo, hi] = std::minmax_element(index[li].begin(), index[li].end());
      const int64_t span = static_cast<int64_t>(*hi) - *lo + 1;
      key[li].resize(n);
      for (size_t r = 0; r < n; ++r)
        key[li][r] = static_cast<uint32_t>(KindRank(static_cast<NT>(kind[li][r])) * span +
                                           (index[li][r] - *lo));
    }
    std::vector<int32_t> order(n);
    std::vector<int32_t> next(n);
    for (size_t r = 0; r < n; ++r) order[r] = static_cast<int32_t>(r);
    // Each pass keeps the order of equal keys, so sorting the deepest level first and the top
    // level last leaves the records ordered by the whole path. Records that agree on every level
    // stay ascending, since the starting order is.
    for (int32_t i = levelCount_ - 1; i >= 0; --i) {
      const std::vector<uint32_t>& k = key[static_cast<size_t>(i)];
      const uint32_t top = *std::max_element(k.begin(), k.end());
      // A key's count is stored one slot higher, so the running sum turns start[k] into the first
      // output place for key k. For records 0, 1, 2 with keys 1, 0, 1 the table goes from 0, 1, 2
      // to 0, 1, 3, and the output is 1, 0, 2.
      std::vector<int32_t> start(static_cast<size_t>(top) + 2, 0);
      for (int32_t r : order) ++start[k[static_cast<size_t>(r)] + 1];
      for (size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
      for (int32_t r : order) next[static_cast<size_t>(start[k[static_cast<size_t>(r)]]++)] = r;
      order.swap(next);
    }
    // The sweep: the path of the current record's nodes, level by level.
    std::vector<SourceTreeNode*> path(static_cast<size_t>(levelCount_) + 1, nullptr);
    path[0] = &grand;
    int32_t previous = -1;
    for (int32_t r : order) {
      const size_t ri = static_cast<size_t>(r);
      int32_t from = 0;
      // The first level whose key differs from the previous record's is where new nodes begin.
      // After a record at (A, x), one at (A, y) reuses A and opens only y, while a repeat of (A,
      // x) opens nothing and is just added to the leaf. Comparing neighbours is enough because
      // equal paths are adjacent after the sort.
      if (previous >= 0) {
        const size_t pi = static_cast<size_t>(previous);
        while (from < levelCount_ &&
               key[static_cast<size_t>(from)][ri] == key[static_cast<size_t>(from)][pi])
          ++from;
      }
      for (int32_t i = from; i < levelCount_; ++i) {
        SourceTreeNode node;
        node.Index = index[static_cast<size_t>(i)][ri];
        node.NodeType = static_cast<NT>(kind[static_cast<size_t>(i)][ri]);
        path[static_cast<size_t>(i)]->Nodes.push_back(std::move(node));
        // Growing a Nodes vector may move the siblings, so pointers into it go stale. Only the
        // newest child stays on the path, and its pointer is taken after the push; deeper entries
        // are replaced by the following turns of this loop.
        path[static_cast<size_t>(i) + 1] = &path[static_cast<size_t>(i)]->Nodes.back();
        ++Level(i + 1).FullNodeCount;
      }
      path[static_cast<size_t>(levelCount_)]->Records.push_back(r);
      previous = r;
    }
  }
  // Value nodes without records are added before numbering, since they take places among their
  // siblings and every property list is sized from the resulting counts.
  AddShowAllValues();
  // Numbering in visiting order, then the level lists at their final length.
  for (int32_t l = 0; l <= levelCount_; ++l) Level(l).FullNodeCount = 0;
  Number(grand, 0);
  Level(0).FullNodeCount = 1;
  for (int32_t l = 0; l <= levelCount_; ++l) AllocateLists(l);
  filled_ = true;
}

// Levels are handled from the outside in, so a node added on one level is already a parent when
// the next level is filled. Fields with groups are skipped: their children mix group and value
// indexes, which cannot be matched against a plain run of values.
void AxisSourceTree::AddShowAllValues() {
  for (int32_t i = 0; i < levelCount_; ++i) {
    AxisField* axisField = axis_->Fields().GetItem(i);
    SliceField* field = axisField->GetSliceField();
    if (!field || !field->ShowAllValues() || axisField->HasGroups()) continue;
    const int32_t count = field->UVCount();
    // Every node of the level above gets a child for every value it lacks.
    std::vector<SourceTreeNode*> parents{&holder_[0]};
    for (int32_t l = 0; l < i; ++l) {
      std::vector<SourceTreeNode*> below;
      for (SourceTreeNode* p : parents)
        for (SourceTreeNode& c : p->Nodes) below.push_back(&c);
      parents.swap(below);
    }
    for (SourceTreeNode* p : parents) {
      std::vector<SourceTreeNode> all;
      all.reserve(static_cast<size_t>(count));
      size_t have = 0;
      for (int32_t v = 0; v < count; ++v) {
        // This is a merge that relies on the children being in ascending index order. With four
        // values and existing nodes 1 and 3, the result is new 0, old 1, new 2, old 3; the old
        // nodes are moved, so their subtrees and records go with them.
        if (have < p->Nodes.size() && p->Nodes[have].Index == v) {
          all.push_back(std::move(p->Nodes[have++]));
        } else {
          SourceTreeNode node;
          node.Index = v;
          all.push_back(std::move(node));
        }
      }
      // Values the field no longer lists (none for a cube field) keep their nodes.
      for (; have < p->Nodes.size(); ++have) all.push_back(std::move(p->Nodes[have]));
      p->Nodes.swap(all);
    }
  }
}

// Depth-first order numbers each level from left to right, so siblings have consecutive numbers.
// IndexInProp is the node's place in all of its level's property and size lists, so whatever
// changes the set of nodes later must end in Renumber.
void AxisSourceTree::Number(SourceTreeNode& node, int32_t treeLevel) {
  node.IndexInProp = Level(treeLevel).FullNodeCount++;
  if (treeLevel == levelCount_) {
    node.Records.shrink_to_fit();
    return;
  }
  node.Nodes.shrink_to_fit();
  for (SourceTreeNode& child : node.Nodes) Number(child, treeLevel + 1);
}

// ---- good records

bool AxisSourceTree::WalkGood(SourceTreeNode& node, int32_t treeLevel, int32_t& counter,
                              bool allGood) {
  // The return value tells the parent whether any good record lies below. The counter runs on
  // across leaves, so each good record receives its place in axis order: with leaves {0, 2} and
  // {1}, all good, sourceOrderIndexes_ becomes 0, 2, 1.
  SourceTreeLevel& level = Level(treeLevel);
  if (treeLevel == levelCount_) {
    bool good = allGood;
    if (allGood) {
      for (int32_t r : node.Records) sourceOrderIndexes_[static_cast<size_t>(r)] = counter++;
    } else {
      const FilterManager* manager = axis_->GetSlice()->GetFilterManager();
      const TopNs& topNs = axis_->GetSlice()->TopNs();
      for (int32_t r : node.Records) {
        const int32_t g = manager ? manager->GetGoodIndex(r) : r;
        if (g < 0) continue;
        // Results are stored by the number the record has after both the filters and the top-N
        // step, not by its cube record number. A record rejected by either one is passed over and
        // does not advance the counter.
        const int32_t t = topNs.GetGoodTopNRec(g);
        if (t < 0 || t >= goodRecordCount_) continue;
        sourceOrderIndexes_[static_cast<size_t>(t)] = counter++;
        good = true;
      }
    }
    if (good) ++level.GoodNodeCount;
    return good;
  }
  bool goodChild = false;
  // All children are visited even once a good one is found, because the walk also numbers records
  // and counts nodes; stopping early would leave later leaves without places.
  for (SourceTreeNode& child : node.Nodes)
    if (WalkGood(child, treeLevel + 1, counter, allGood)) goodChild = true;
  if (!goodChild) return false;
  const SliceField* field =
      treeLevel > 0 ? axis_->Fields().GetItem(FieldIndexOfLevel(treeLevel - 1))->GetSliceField()
                    : nullptr;
  const size_t at = static_cast<size_t>(node.IndexInProp);
  for (int32_t j = 0;
       j < level.CanCollapseNodeMultiplier && static_cast<size_t>(j) < level.PropSelf.size(); ++j) {
    uint8_t& state = level.PropSelf[static_cast<size_t>(j)][at];
    // While the level still follows its field, the field's collapsed setting overwrites the bit in
    // each copy of the node. UpdateGoodRecords drops the flag afterwards for the levels between
    // the grand total and the last one, so on later walks the nodes' own bits stand.
    if (level.UseCollapsedFromSliceField && field) {
      if (field->Collapsed())
        state |= node_state::kCollapsed;
      else
        state &= static_cast<uint8_t>(~node_state::kCollapsed);
    }
    if (state & node_state::kCollapsed) ++level.CollapsedNodeCount;
  }
  ++level.GoodNodeCount;
  return true;
}

// Both the counts and the record order are derived afresh on each call, and nothing happens before
// the tree is built. The argument only changes the trace text.
void AxisSourceTree::UpdateGoodRecords(bool fromAxisTree) {
  Slice* slice = axis_->GetSlice();
  slice->TraceStep(
      AxisStep(axis_, fromAxisTree ? u"UpdateGoodRecords(keep)" : u"UpdateGoodRecords"));
  if (!filled_) return;
  const FilterManager* manager = slice->GetFilterManager();
  const TopNs& topNs = slice->TopNs();
  // The count has to come from the same stage that numbers the records in WalkGood, because it
  // sizes sourceOrderIndexes_ and bounds the index written there. Top-N wins over the filter
  // manager, and without either every cube record counts.
  goodRecordCount_ = topNs.FilterActive() ? topNs.GoodRecCount()
                     : manager            ? manager->GoodRecCount()
                                          : fullRecordCount_;
  sourceOrderIndexes_.assign(static_cast<size_t>(goodRecordCount_), 0);
  for (SourceTreeLevel& level : levels_) {
    level.GoodNodeCount = 0;
    level.CollapsedNodeCount = 0;
  }
  int32_t counter = 0;
  const bool allGood = fullRecordCount_ == goodRecordCount_ && !topNs.FilterActive();
  if (goodRecordCount_ > 0) WalkGood(holder_[0], 0, counter, allGood);
  for (int32_t l = 1; l < levelCount_ + 1; ++l) {
    SourceTreeLevel& level = Level(l);
    if (l == levelCount_) break;
    level.UseCollapsedFromSliceField = false;
    if (level.CanCollapseNodeMultiplier <= 0) continue;
    SliceField* field = axis_->Fields().GetItem(FieldIndexOfLevel(l - 1))->GetSliceField();
    if (!field) continue;
    // A node counts once per collapsible copy, so the field is stored as collapsed only if all
    // copies of all good nodes are. With two copies and three good nodes, six collapsed bits are
    // needed; five store false.
    const bool all =
        level.CanCollapseNodeMultiplier * level.GoodNodeCount == level.CollapsedNodeCount;
    if (level.LevelType == AxisTreeLevelType::olATLT_SubGroup)
      field->StoreCollapsedSubGroup(all);
    else
      field->StoreCollapsed(all);
  }
  // The grand total counts as one node even when no record passes.
  Level(0).GoodNodeCount = std::max(Level(0).GoodNodeCount, 1);
  Level(0).FullNodeCount = std::max(Level(0).FullNodeCount, 1);
}

// ---- measures layout and state bits

void AxisSourceTree::UpdateMeasuresLayout() {
  // Before a build there are no nodes to hold state, so only the level numbers are refreshed;
  // Build makes the lists later.
  if (!filled_) {
    levelCount_ = axis_->Fields().Count();
    ComputeMeasuresLevel();
    return;
  }
  ComputeMeasuresLevel();
  if (measuresLevel_ >= 0 && measuresLevel_ < levelCount_ &&
      Level(measuresLevel_ + 1).LevelType == AxisTreeLevelType::olATLT_SubGroup)
    ++measuresLevel_;
  for (int32_t a = -1; a < levelCount_; ++a) {
    SourceTreeLevel& level = Level(a + 1);
    level.LevelPosType = GetLevelPosType(a);
    const ListCounts counts = CountsOf(a);
    level.CanCollapseNodeMultiplier = counts.CollapseMultiplier;
    const size_t n = static_cast<size_t>(level.FullNodeCount);
    const auto resize = [n](std::vector<PropertyList>& lists, int32_t count) {
      // The number of nodes is unchanged here, only the number of copies per node. Existing copies
      // keep their bits, surplus ones are dropped from the end, and new ones start as the first
      // copy. Going from one measure to three therefore leaves a collapsed node collapsed under
      // all three.
      PropertyList first = lists.empty() ? PropertyList(n, 0) : lists[0];
      lists.resize(static_cast<size_t>(count), first);
    };
    resize(level.PropSelf, counts.Self);
    resize(level.PropTotalSelf, counts.Total);
    resize(level.PropAdditionalTotalSelf, counts.AdditionalTotal);
    resize(level.PropMeasures, counts.Measures);
    const size_t sizes = static_cast<size_t>(std::max(measuresCount_, 1));
    // Sizes are not carried over as the state bits are; every width and height returns to 0.
    level.Widths.assign(sizes, SizeList(n, 0));
    level.Heights.assign(sizes, SizeList(n, 0));
    level.AdditionalTotalWidths.assign(static_cast<size_t>(counts.AdditionalTotal), SizeList(n, 0));
    level.AdditionalTotalHeights.assign(static_cast<size_t>(counts.AdditionalTotal),
                                        SizeList(n, 0));
    // The counters hold set bits across all copies, so adding or dropping lists changes them even
    // though no node was touched. They are recounted from the bytes.
    level.HiddenCount = 0;
    for (const auto* kind : {&level.PropSelf, &level.PropTotalSelf, &level.PropAdditionalTotalSelf})
      for (const PropertyList& list : *kind)
        for (uint8_t b : list)
          if (b & node_state::kUserHidden) ++level.HiddenCount;
    if (level.LevelType == AxisTreeLevelType::olATLT_HasGroup) {
      level.GroupExpandedCount = 0;
      for (const PropertyList& list : level.PropSelf)
        for (uint8_t b : list)
          if (b & node_state::kGroupExpanded) ++level.GroupExpandedCount;
    }
  }
}

// The mask names the bits that survive: a mask without kUserHidden unhides everything and so also
// zeroes HiddenCount. Numbering and nodes are untouched.
void AxisSourceTree::ClearStateBits(uint8_t mask) {
  for (SourceTreeLevel& level : levels_) {
    for (auto* kind : {&level.PropSelf, &level.PropTotalSelf, &level.PropAdditionalTotalSelf,
                       &level.PropMeasures})
      for (PropertyList& list : *kind)
        for (uint8_t& b : list) b &= mask;
    if (!(mask & node_state::kUserHidden)) level.HiddenCount = 0;
  }
}

// ---- groups expanded into their members

void AxisSourceTree::Classify(int32_t a, int32_t r, NT& type, int32_t& index) const {
  // The rules match those in Build, with Other before group before plain value, so that records
  // regrouped under one node land as a full build would put them. The field is looked up through
  // FieldIndexOfLevel because an inserted sub-group level shifts levels against fields.
  Slice* slice = axis_->GetSlice();
  AxisField* axisField = axis_->Fields().GetItem(FieldIndexOfLevel(a));
  SliceField* field = axisField->GetSliceField();
  index = field ? field->GetUVIndexFromRec(r) : 0;
  type = NT::olATNT_SimpleValue;
  const FilterManager* manager = slice->GetFilterManager();
  if (Level(a + 1).TopNCheck && manager) {
    const int32_t g = manager->GetGoodIndex(r);
    if (g >= 0 && slice->TopNs().IsOther(FieldIndexOfLevel(a), axis_->IsXAxis(), g)) {
      type = NT::olATNT_OtherValue;
      index = 0;
      return;
    }
  }
  if (Level(a + 1).LevelType == AxisTreeLevelType::olATLT_HasGroup && field) {
    const BaseUniqueValues* values = field->UniqueValues();
    const int32_t group = values ? values->GetGroupIndexOfUV(index) : -1;
    if (group >= 0) {
      type = NT::olATNT_GroupValue;
      index = group;
    }
  }
}

// Records are appended leaf by leaf and so are ascending only within each leaf. A caller that
// needs them ascending overall has to sort them, as SetGroupExpanded does.
void AxisSourceTree::CollectRecords(const SourceTreeNode& node, int32_t treeLevel,
                                    std::vector<int32_t>& records) const {
  if (treeLevel == levelCount_) {
    records.insert(records.end(), node.Records.begin(), node.Records.end());
    return;
  }
  for (const SourceTreeNode& child : node.Nodes) CollectRecords(child, treeLevel + 1, records);
}

// The node's content is thrown away and rebuilt from the given records, down to the leaves. The
// members flag concerns only the level directly below this node; deeper calls pass false, so no
// other group is opened by the rebuild.
void AxisSourceTree::BuildSubtree(SourceTreeNode& node, int32_t treeLevel,
                                  std::vector<int32_t> records, bool members) {
  node.Nodes.clear();
  node.Records.clear();
  if (treeLevel == levelCount_) {
    node.Records = std::move(records);
    return;
  }
  const int32_t c = treeLevel + 1;
  const SourceTreeLevel& level = Level(c);
  const auto child = [&](NT type, int32_t index) -> SourceTreeNode& {
    SourceTreeNode n;
    n.Index = index;
    n.NodeType = type;
    // -1 marks the node as new. Renumber gives it a real number and zeroed state, so collapsed or
    // hidden bits below a rebuilt node are not kept.
    n.IndexInProp = -1;
    node.Nodes.push_back(std::move(n));
    return node.Nodes.back();
  };
  // On a sub-group level only the group being expanded is split into its members. Every other node
  // gets one empty-value child that repeats its index and carries all its records, which keeps
  // every leaf at the same depth.
  if (level.LevelType == AxisTreeLevelType::olATLT_SubGroup &&
      !(members && node.NodeType == NT::olATNT_GroupValue)) {
    BuildSubtree(child(NT::olATNT_EmptyValue, node.Index), c, std::move(records), false);
    return;
  }
  // (kind rank, index, record) sorted: the children in the level's order, each with its
  // records ascending.
  struct Keyed {
    int32_t Rank, Index, Record;
    NT Type;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(records.size());
  const SliceField* field = axis_->Fields().GetItem(FieldIndexOfLevel(c - 1))->GetSliceField();
  for (int32_t r : records) {
    NT type = NT::olATNT_SimpleValue;
    int32_t index = 0;
    // Members are keyed by the value's own index. Classify is not used here, as its group lookup
    // applies only to the group level and the level above has already settled the group.
    if (level.LevelType == AxisTreeLevelType::olATLT_SubGroup)
      index = field ? field->GetUVIndexFromRec(r) : 0;
    else
      Classify(c - 1, r, type, index);
    keyed.push_back({KindRank(type), index, r, type});
  }
  std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    if (a.Rank != b.Rank) return a.Rank < b.Rank;
    if (a.Index != b.Index) return a.Index < b.Index;
    return a.Record < b.Record;
  });
  std::vector<std::pair<size_t, size_t>> runs;
  // Each run is a half-open range of entries sharing rank and index, and becomes one child. Sorted
  // entries (1, 4), (1, 4), (1, 7) give the runs 0 to 2 and 2 to 3.
  for (size_t i = 0; i < keyed.size();) {
    size_t j = i + 1;
    while (j < keyed.size() && keyed[j].Rank == keyed[i].Rank && keyed[j].Index == keyed[i].Index)
      ++j;
    runs.emplace_back(i, j);
    i = j;
  }
  // A field that shows all its values gets a node for each, also for values no record
  // under this node carries (as the build gives them).
  const bool showAll =
      level.LevelType == AxisTreeLevelType::olATLT_Simple && field && field->ShowAllValues();
  node.Nodes.reserve(showAll ? static_cast<size_t>(field->UVCount()) + 1 : runs.size());
  size_t next = 0;
  const auto addRun = [&](size_t run) {
    const Keyed& first = keyed[runs[run].first];
    std::vector<int32_t> under;
    under.reserve(runs[run].second - runs[run].first);
    for (size_t k = runs[run].first; k < runs[run].second; ++k) under.push_back(keyed[k].Record);
    BuildSubtree(child(first.Type, first.Index), c, std::move(under), false);
  };
  // Runs are consumed in step with the values, and a value without a run gets a bare node. With
  // values 0 to 2 and records only for 1, the children are 0, 1, 2. An Other run never matches a
  // value; it is left for the loop after this block and so ends up last.
  if (showAll) {
    const int32_t count = field->UVCount();
    for (int32_t v = 0; v < count; ++v) {
      if (next < runs.size() && keyed[runs[next].first].Type == NT::olATNT_SimpleValue &&
          keyed[runs[next].first].Index == v)
        addRun(next++);
      else
        child(NT::olATNT_SimpleValue, v);
    }
  }
  for (; next < runs.size(); ++next) addRun(next);
}

// Here g is the tree level of the groups. The new level starts as a copy of that level, lists
// included, so each inserted child inherits its parent's state through the shared number. Renumber
// must follow, as the caller does, to bring the list counts in line with the new level positions.
void AxisSourceTree::InsertSubGroupLevel(int32_t g) {
  SourceTreeLevel sub = Level(g);
  sub.LevelType = AxisTreeLevelType::olATLT_SubGroup;
  sub.GSubLevelVisible = false;
  sub.GroupExpandedCount = 0;
  sub.UseCollapsedFromSliceField = false;
  sub.TopNCheck = false;
  sub.HiddenCount = 0;
  for (const PropertyList& list : sub.PropSelf)
    for (uint8_t b : list)
      if (b & node_state::kUserHidden) ++sub.HiddenCount;
  for (PropertyList& list : sub.PropSelf)
    for (uint8_t& b : list) b &= static_cast<uint8_t>(~node_state::kGroupExpanded);
  levels_.insert(levels_.begin() + g + 1, std::move(sub));
  // Both levels now refer to the same field. Expanding groups of the first of two fields turns the
  // mapping 0, 1 into 0, 0, 1.
  fieldIndexOfLevel_.insert(fieldIndexOfLevel_.begin() + g, FieldIndexOfLevel(g - 1));
  const bool wasLast = g == levelCount_;
  ++levelCount_;
  Level(g).GSubLevelVisible = true;
  // Measures that came directly after the group level, or deeper, now come after the inserted
  // level as well; those above the groups stay where they are. With g = 1, a measures level of 1
  // becomes 2 and 0 stays 0.
  if (measuresLevel_ >= g) ++measuresLevel_;
  // Every node of the group level hands its children (or records) to one empty-value
  // child, which takes its bytes: it is numbered as its parent in the copied lists.
  const auto visit = [&](auto& self, SourceTreeNode& node, int32_t l) -> void {
    if (l < g) {
      for (SourceTreeNode& c : node.Nodes) self(self, c, l + 1);
      return;
    }
    SourceTreeNode empty;
    empty.Index = node.Index;
    empty.NodeType = NT::olATNT_EmptyValue;
    empty.IndexInProp = node.IndexInProp;
    if (wasLast)
      empty.Records = std::move(node.Records);
    else
      empty.Nodes = std::move(node.Nodes);
    node.Records = {};
    node.Nodes = {};
    node.Nodes.push_back(std::move(empty));
  };
  visit(visit, holder_[0], 0);
}

// The reverse of the insertion: each group node takes over the children, or on the last level the
// records, of its sub-group nodes. The caller has rebuilt the closing group by then, so its
// members are already folded into one empty child and no value appears twice below it.
void AxisSourceTree::RemoveSubGroupLevel(int32_t g) {
  const bool subLast = g + 1 == levelCount_;
  const auto visit = [&](auto& self, SourceTreeNode& node, int32_t l) -> void {
    if (l < g) {
      for (SourceTreeNode& c : node.Nodes) self(self, c, l + 1);
      return;
    }
    std::vector<SourceTreeNode> grand;
    std::vector<int32_t> records;
    for (SourceTreeNode& c : node.Nodes) {
      if (subLast) {
        records.insert(records.end(), c.Records.begin(), c.Records.end());
      } else {
        for (SourceTreeNode& gc : c.Nodes) grand.push_back(std::move(gc));
      }
    }
    if (subLast) std::sort(records.begin(), records.end());
    node.Nodes = std::move(grand);
    node.Records = std::move(records);
  };
  visit(visit, holder_[0], 0);
  levels_.erase(levels_.begin() + g + 1);
  fieldIndexOfLevel_.erase(fieldIndexOfLevel_.begin() + g);
  --levelCount_;
  Level(g).GSubLevelVisible = false;
  if (measuresLevel_ > g) --measuresLevel_;
}

// The walk replaces each number with the visiting order and remembers the old one, then every list
// is rearranged to match. With old numbers 0, 1, -1, 2 a list 5, 6, 7 becomes 5, 6, 0, 7. This
// carries the state of untouched nodes across an insertion or removal in the middle of a level.
void AxisSourceTree::Renumber() {
  std::vector<std::vector<int32_t>> oldOf(static_cast<size_t>(levelCount_) + 1);
  const auto visit = [&](auto& self, SourceTreeNode& node, int32_t l) -> void {
    std::vector<int32_t>& olds = oldOf[static_cast<size_t>(l)];
    olds.push_back(node.IndexInProp);
    node.IndexInProp = static_cast<int32_t>(olds.size()) - 1;
    if (l == levelCount_) return;
    for (SourceTreeNode& c : node.Nodes) self(self, c, l + 1);
  };
  visit(visit, holder_[0], 0);
  for (int32_t l = 0; l <= levelCount_; ++l) {
    SourceTreeLevel& level = Level(l);
    const std::vector<int32_t>& olds = oldOf[static_cast<size_t>(l)];
    const auto remap = [&olds](auto& lists) {
      for (auto& list : lists) {
        std::remove_reference_t<decltype(list)> moved(olds.size(), 0);
        for (size_t i = 0; i < olds.size(); ++i)
          if (olds[i] >= 0 && static_cast<size_t>(olds[i]) < list.size())
            moved[i] = list[static_cast<size_t>(olds[i])];
        list.swap(moved);
      }
    };
    remap(level.PropSelf);
    remap(level.PropTotalSelf);
    remap(level.PropAdditionalTotalSelf);
    remap(level.PropMeasures);
    remap(level.Widths);
    remap(level.Heights);
    remap(level.AdditionalTotalWidths);
    remap(level.AdditionalTotalHeights);
    level.FullNodeCount = static_cast<int32_t>(olds.size());
    // The level's place among the others may have changed (no longer the last, say).
    level.LevelPosType = GetLevelPosType(l - 1);
    // Once the entries are in place, the number of lists is adjusted too: a level that stops being
    // the last one gains totals, and one that becomes the last loses them. This has to follow the
    // remapping, so that copied lists already have the new length.
    const ListCounts counts = CountsOf(l - 1);
    level.CanCollapseNodeMultiplier = counts.CollapseMultiplier;
    const size_t n = olds.size();
    const auto resize = [n](auto& lists, int32_t count) {
      std::remove_reference_t<decltype(lists[0])> first(n, 0);
      if (!lists.empty()) first = lists[0];
      lists.resize(static_cast<size_t>(count), first);
    };
    resize(level.PropSelf, counts.Self);
    resize(level.PropTotalSelf, counts.Total);
    resize(level.PropAdditionalTotalSelf, counts.AdditionalTotal);
    resize(level.PropMeasures, counts.Measures);
    level.AdditionalTotalWidths.resize(static_cast<size_t>(counts.AdditionalTotal), SizeList(n, 0));
    level.AdditionalTotalHeights.resize(static_cast<size_t>(counts.AdditionalTotal),
                                        SizeList(n, 0));
  }
}

void AxisSourceTree::SetGroupExpanded(int32_t realLevel, int32_t nodeIndex, int32_t measureIndex,
                                      bool value) {
  if (!filled_ || !axis_->HasAxisTree()) return;
  int32_t a = realLevel;
  int32_t list = 0;
  // The requested level counts the measures as a level of their own, while the source tree does
  // not. With the measures at 1, level 0 stays 0, level 1 is the measures and is ignored, and
  // level 2 becomes 1, with the measure choosing which self list is tested.
  if (measuresLevel_ >= 0) {
    if (realLevel == measuresLevel_) return;
    if (realLevel > measuresLevel_) {
      a = realLevel - 1;
      list = measureIndex;
    } else if (realLevel == -1) {
      list = measureIndex;
    }
  }
  if (a < 0 || a >= levelCount_ || a >= axis_->LevelCount()) return;
  SourceTreeLevel& level = Level(a + 1);
  if (level.LevelType != AxisTreeLevelType::olATLT_HasGroup) return;
  const AxisTreeLevel& axisLevel = axis_->AxisTreeLevelAt(a);
  if (nodeIndex < 0 || nodeIndex >= axisLevel.Count) return;
  // The axis tree hands out its nodes read-only; the tree that owns them changes them here.
  auto* node =
      const_cast<SourceTreeNode*>(axisLevel.Nodes[static_cast<size_t>(nodeIndex)].SSelfNode);
  if (!node || node->NodeType != NT::olATNT_GroupValue) return;
  if (list < 0 || static_cast<size_t>(list) >= level.PropSelf.size()) return;
  // The number is read before anything is rebuilt and stays valid for the group level's lists
  // until Renumber runs, which is why the bits are changed before that call.
  const size_t at = static_cast<size_t>(node->IndexInProp);
  if (((level.PropSelf[static_cast<size_t>(list)][at] & node_state::kGroupExpanded) != 0) == value)
    return;
  Slice* slice = axis_->GetSlice();
  // Every early return lies above this point, so the change opened here is always closed by the
  // StopChange at the end.
  slice->StartChange();
  // The axis tree points into the subtree about to be replaced; it is built again when
  // the change closes.
  axis_->ForgetAxisTree();
  const int32_t g = a + 1;
  // The level goes in before the records are collected, since both that and the rebuild count
  // depth by the new levels. The node pointer survives because only the children of group nodes
  // are replaced, not the vectors holding the groups; the earlier level reference does not, so
  // Level(g) is fetched again below.
  if (value && !Level(g).GSubLevelVisible) InsertSubGroupLevel(g);
  std::vector<int32_t> records;
  CollectRecords(*node, g, records);
  std::sort(records.begin(), records.end());
  BuildSubtree(*node, g, std::move(records), value);
  // The members are the node's children for every measure's copy alike, so every copy
  // shows them: the bit goes to each self list, not to the requested one alone.
  SourceTreeLevel& groupLevel = Level(g);
  for (PropertyList& self : groupLevel.PropSelf) {
    uint8_t& state = self[at];
    if (((state & node_state::kGroupExpanded) != 0) == value) continue;
    if (value) {
      state |= node_state::kGroupExpanded;
      ++groupLevel.GroupExpandedCount;
    } else {
      state &= static_cast<uint8_t>(~node_state::kGroupExpanded);
      --groupLevel.GroupExpandedCount;
    }
  }
  if (!value) {
    // The counter holds one per set bit, so with two self lists a single expanded group counts as
    // 2. The shared level goes only when the last group closes; until then unexpanded groups keep
    // their single empty child.
    if (groupLevel.GroupExpandedCount <= 0) {
      groupLevel.GroupExpandedCount = 0;
      RemoveSubGroupLevel(g);
    }
  }
  Renumber();
  slice->StopChange(
      {axis_->IsXAxis() ? ChangeInSlice::chs_ExpandXGroup : ChangeInSlice::chs_ExpandYGroup});
}

// ---- the sort tree

void AxisSortTree::Reset() {
  root_ = SortTreeNode();
}

// Copies the axis tree's shape below this node as level and index pairs, with level -1 as the
// root. A child range of 4 to 6 gives three nodes with indexes 4, 5 and 6; a negative first index
// means the node has no children.
void AxisSortTree::Mirror(SortTreeNode& node) {
  const int32_t below = node.Level + 1;
  if (below >= axis_->LevelCount()) return;
  int32_t first = 0;
  int32_t last = -1;
  if (node.Level < 0) {
    last = axis_->AxisTreeLevelAt(0).Count - 1;
  } else {
    const AxisTreeNode& n =
        axis_->AxisTreeLevelAt(node.Level).Nodes[static_cast<size_t>(node.Index)];
    if (n.IndFirst < 0) return;
    first = n.IndFirst;
    last = n.IndLast;
  }
  // The vector gets its full size before the recursion, so the child references taken in the loop
  // stay valid.
  node.Nodes.resize(static_cast<size_t>(std::max(last - first + 1, 0)));
  for (int32_t i = first; i <= last; ++i) {
    SortTreeNode& child = node.Nodes[static_cast<size_t>(i - first)];
    child.Level = below;
    child.Index = i;
    Mirror(child);
  }
}

void AxisSortTree::BuildNodes() {
  Reset();
  if (axis_->LevelCount() == 0 || !axis_->HasAxisTree()) return;
  Mirror(root_);
}

void AxisSortTree::Sort() {
  // A node's value for the axis's sort type, when sorting by values applies; nodes are
  // otherwise put back in axis order.
  const AxisValueSource values = axis_->SortValueSource();
  const auto sortChildren = [&](auto& self, SortTreeNode& node) -> void {
    if (node.Nodes.size() >= 2) {
      if (values) {
        std::vector<std::pair<bool, double>> keys;
        keys.reserve(node.Nodes.size());
        std::vector<size_t> at(node.Nodes.size());
        for (size_t i = 0; i < node.Nodes.size(); ++i) {
          double v = 0;
          const bool has = values(node.Nodes[i].Level, node.Nodes[i].Index, v);
          keys.emplace_back(has, v);
          at[i] = i;
        }
        // Positions are sorted rather than nodes, so each key stays with its node, and every
        // subtree is moved just once afterwards.
        std::sort(at.begin(), at.end(), [&](size_t a, size_t b) {
          // Nodes without a value come first, then values ascending, with the axis index settling
          // ties so the result is repeatable. Nodes 0, 1, 2 with values 5, none, 3 end up as 1, 2,
          // 0.
          if (keys[a].first != keys[b].first) return !keys[a].first;
          if (keys[a].first && keys[a].second != keys[b].second)
            return keys[a].second < keys[b].second;
          return node.Nodes[a].Index < node.Nodes[b].Index;
        });
        std::vector<SortTreeNode> sorted;
        sorted.reserve(at.size());
        for (size_t i : at) sorted.push_back(std::move(node.Nodes[i]));
        node.Nodes.swap(sorted);
      } else {
        std::sort(node.Nodes.begin(), node.Nodes.end(),
                  [](const SortTreeNode& a, const SortTreeNode& b) { return a.Index < b.Index; });
      }
    }
    // Only siblings trade places; each child then sorts its own children, so no node leaves its
    // parent.
    for (SortTreeNode& child : node.Nodes) self(self, child);
  };
  sortChildren(sortChildren, root_);
}

}  // namespace qv::olap
