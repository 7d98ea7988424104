// The node states of an axis: expanding and collapsing nodes and levels, hiding nodes and
// totals, and marking the nodes whose values are all zero.
#include <algorithm>

#include "olap/slice/axis_container.h"
#include "olap/slice/axis_field.h"
#include "olap/slice/cell_store.h"
#include "olap/slice/measure_field.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice.h"
#include "olap/slice/slice_field.h"

namespace qv::olap {

using C = ChangeInSlice;
using P = AxisTreeLevelPosType;

// Returns a pointer into the source tree's state bytes, so writing through it changes the node's
// state directly. Null stands for a position or list that does not exist, and callers test for it.
// Level -1 is allowed and reaches the root.
uint8_t* AxisContainer::MeasureCellState(int32_t level, int32_t indexInLevel, int32_t list) {
  if (level < -1 || level >= levelCount_ || !sourceTree_.Filled()) return nullptr;
  const AxisTreeLevel& l = axisTree_[static_cast<size_t>(level + 1)];
  if (indexInLevel < 0 || indexInLevel >= l.Count) return nullptr;
  std::vector<PropertyList>& lists = sourceTree_.Level(level + 1).PropMeasures;
  if (list < 0 || static_cast<size_t>(list) >= lists.size()) return nullptr;
  return &lists[static_cast<size_t>(list)][static_cast<size_t>(
      l.Nodes[static_cast<size_t>(indexInLevel)].SSelfNode->IndexInProp)];
}

// Copies to the slice field whether its whole level is collapsed. The caller must have adjusted
// CollapsedNodeCount first. realLevel counts the measures level, which has no field of its own and
// is left out.
void AxisContainer::UpdateFieldCollapsed(int32_t realLevel) {
  int32_t l = realLevel;
  if (measuresLevel_ >= 0) {
    if (realLevel == measuresLevel_) return;
    if (realLevel > measuresLevel_) l = realLevel - 1;
  }
  if (l < 0 || l >= levelCount_) return;
  const SourceTreeLevel& level = sourceTree_.Level(l + 1);
  // With no collapsible state, both sides of the comparison below would be 0 and the field would
  // be stored as collapsed.
  if (level.CanCollapseNodeMultiplier < 1) return;
  const AxisField* field = FieldOfLevel(l);
  SliceField* sliceField = field ? field->GetSliceField() : nullptr;
  if (!sliceField) return;
  // The multiplier is the number of states each good node has: with 2 states and 5 nodes, the
  // level counts as collapsed at 10 and not at 9.
  const bool all =
      level.CanCollapseNodeMultiplier * level.GoodNodeCount == level.CollapsedNodeCount;
  if (level.LevelType == AxisTreeLevelType::olATLT_SubGroup)
    sliceField->StoreCollapsedSubGroup(all);
  else
    sliceField->StoreCollapsed(all);
}

// Gives the level of the node that shares a row with this one: one below for a group level, one
// above for a sub-group level, or -2 for none. The index must be valid, as it is not checked.
int32_t AxisContainer::PairedLevel(int32_t level, int32_t indexInLevel) {
  if (level < 0 || level >= levelCount_) return -2;
  const AxisTreeLevel& l = axisTree_[static_cast<size_t>(level + 1)];
  const AxisTreeNode& node = l.Nodes[static_cast<size_t>(indexInLevel)];
  const AxisTreeNodeType type = node.SSelfNode->NodeType;
  if (l.LevelType == AxisTreeLevelType::olATLT_HasGroup && l.GSubLevelVisible) {
    const uint8_t* self = SelfState(level, indexInLevel, 0);
    // A group that shows its members has rows of its own below it, so it must turn separately from
    // them.
    const bool showsMembers =
        type == AxisTreeNodeType::olATNT_GroupValue && self && (*self & node_state::kGroupExpanded);
    return !showsMembers && node.IndFirst >= 0 ? level + 1 : -2;
  }
  if (l.LevelType == AxisTreeLevelType::olATLT_SubGroup &&
      type == AxisTreeNodeType::olATNT_EmptyValue && level > 0)
    return level - 1;
  return -2;
}

void AxisContainer::SetExpanded(int32_t realLevel, int32_t nodeIndex, int32_t measureIndex,
                                bool expand) {
  // realLevel counts the measures level, l does not. With measures on level 1, real levels 0, 1
  // and 2 give l 0, 0 and 1, so real level 1 addresses the measure cells of tree level 0.
  int32_t l = realLevel;
  int32_t m = 0;
  if (MeasuresOnAxis() && measuresLevel_ >= 0) {
    l = realLevel >= measuresLevel_ ? realLevel - 1 : realLevel;
    m = realLevel >= measuresLevel_ || l == -1 ? measureIndex : 0;
  }
  if (l < -1 || l >= levelCount_ || axisTree_.empty()) return;
  uint8_t* state = nullptr;
  // Set only when the state is a node's own, since CollapsedNodeCount leaves out totals and
  // measure cells.
  bool counted = false;
  // The level's place relative to the measures decides which list holds the state. Last levels
  // fall to the default, as they have nothing below them to collapse.
  switch (axisTree_[static_cast<size_t>(l + 1)].LevelPosType) {
    case P::olATLPT_WOMeasures_NotLastLevel:
      state = l == -1 ? TotalState(-1, 0, 0) : SelfState(l, nodeIndex, 0);
      counted = l >= 0;
      break;
    case P::olATLPT_WMeasures_NotBaseLevel_High_NotLastLevel:
      state = l == -1 ? TotalState(-1, 0, m) : SelfState(l, nodeIndex, 0);
      counted = l >= 0;
      break;
    case P::olATLPT_WMeasures_NotBaseLevel_Low_NotLastLevel:
      state = SelfState(l, nodeIndex, m);
      counted = true;
      break;
    case P::olATLPT_WMeasures_BaseLevel_NotLastLevel:
      // Equal levels mean the position lies above the measures, so the node itself is meant;
      // otherwise it is one of its measure cells.
      if (realLevel == l) {
        state = SelfState(l, nodeIndex, 0);
        counted = l >= 0;
      } else {
        state = MeasureCellState(l, nodeIndex, m);
      }
      break;
    default:
      return;
  }
  // Leaving when the state is already as asked is what makes the toggle below correct and keeps
  // the count moving by exactly one per real change.
  if (!state || ((*state & node_state::kCollapsed) == 0) == expand) return;
  slice_->StartChange();
  *state ^= node_state::kCollapsed;
  if (counted) {
    SourceTreeLevel& level = sourceTree_.Level(l + 1);
    level.CollapsedNodeCount += expand ? -1 : 1;
    UpdateFieldCollapsed(realLevel);
  }
  // A node that stands for one row across a group level and its sub-group level (a plain
  // value, an Other node or a group showing no members, and its empty-value child) turns
  // as one.
  const int32_t partner = l >= 0 && axisTree_[static_cast<size_t>(l + 1)].LevelPosType ==
                                        P::olATLPT_WOMeasures_NotLastLevel
                              ? PairedLevel(l, nodeIndex)
                              : -2;
  if (partner != -2) {
    const AxisTreeNode& node =
        axisTree_[static_cast<size_t>(l + 1)].Nodes[static_cast<size_t>(nodeIndex)];
    // The partner below is the node's first child, the one above is its parent.
    const int32_t index = partner > l ? node.IndFirst : node.IndParent;
    uint8_t* other = SelfState(partner, index, 0);
    // The partner turns only if it differs from the wanted state; a blind toggle could set the two
    // apart and spoil its level's count.
    if (other && ((*other & node_state::kCollapsed) == 0) != expand) {
      *other ^= node_state::kCollapsed;
      sourceTree_.Level(partner + 1).CollapsedNodeCount += expand ? -1 : 1;
      UpdateFieldCollapsed(partner);
    }
  }
  slice_->StopChange({Kind(C::chs_ExpandXNode, C::chs_ExpandYNode)});
}

// Finds the state the same way as SetExpanded, so the level and measure mapping of both must
// change together. A position without a state, such as one on a last level, reads as expanded.
bool AxisContainer::GetExpanded(int32_t realLevel, int32_t nodeIndex, int32_t measureIndex) {
  int32_t l = realLevel;
  int32_t m = 0;
  if (MeasuresOnAxis() && measuresLevel_ >= 0) {
    l = realLevel >= measuresLevel_ ? realLevel - 1 : realLevel;
    m = realLevel >= measuresLevel_ || l == -1 ? measureIndex : 0;
  }
  if (l < -1 || l >= levelCount_ || axisTree_.empty()) return true;
  const uint8_t* state = nullptr;
  switch (axisTree_[static_cast<size_t>(l + 1)].LevelPosType) {
    case P::olATLPT_WOMeasures_NotLastLevel:
    case P::olATLPT_WMeasures_NotBaseLevel_High_NotLastLevel:
      state = l == -1 ? TotalState(-1, 0, m) : SelfState(l, nodeIndex, 0);
      break;
    case P::olATLPT_WMeasures_NotBaseLevel_Low_NotLastLevel:
      state = SelfState(l, nodeIndex, m);
      break;
    case P::olATLPT_WMeasures_BaseLevel_NotLastLevel:
      state = realLevel == l ? SelfState(l, nodeIndex, 0) : MeasureCellState(l, nodeIndex, m);
      break;
    default:
      return true;
  }
  return !state || (*state & node_state::kCollapsed) == 0;
}

void AxisContainer::SetExpandedLevel(int32_t realLevel, bool expand) {
  if (MeasuresOnAxis() && measuresLevel_ >= 0 && realLevel != -1) {
    // The measures level has no nodes in the tree; its states are the measure cells of the level
    // just above it.
    if (realLevel == measuresLevel_) {
      SetLevelExpanded(measuresLevel_ - 1, true, expand);
      return;
    }
    if (realLevel > measuresLevel_) --realLevel;
  }
  SetLevelExpanded(realLevel, false, expand);
}

// Writes whole state lists instead of visiting nodes. axisLevel leaves out the measures level, and
// measureCells selects the measure cells of that level instead of its nodes.
void AxisContainer::SetLevelExpanded(int32_t axisLevel, bool measureCells, bool expand) {
  const auto apply = [expand](std::vector<PropertyList>& lists) {
    for (PropertyList& list : lists)
      for (uint8_t& b : list)
        b = expand ? static_cast<uint8_t>(b & ~node_state::kCollapsed)
                   : static_cast<uint8_t>(b | node_state::kCollapsed);
  };
  if (!sourceTree_.Filled() || axisLevel < -1 || axisLevel >= sourceTree_.LevelCount()) {
    // Nothing built yet: the field's flag is read when the tree is built.
    if (axisLevel >= 0) Changed({Kind(C::chs_ExpandXNode, C::chs_ExpandYNode)});
    return;
  }
  // A tree with only the root has nothing to collapse.
  if (axisLevel == -1 && !measureCells && sourceTree_.LevelCount() == 0) return;
  slice_->StartChange();
  SourceTreeLevel& level = sourceTree_.Level(axisLevel + 1);
  if (measureCells) {
    apply(level.PropMeasures);
  } else if (axisLevel >= 0) {
    // A group level and its sub-group level collapse and expand together.
    std::vector<int32_t> levels{axisLevel};
    if (level.LevelType == AxisTreeLevelType::olATLT_SubGroup && axisLevel > 0)
      levels.push_back(axisLevel - 1);
    if (level.LevelType == AxisTreeLevelType::olATLT_HasGroup && level.GSubLevelVisible &&
        axisLevel + 1 < sourceTree_.LevelCount())
      levels.push_back(axisLevel + 1);
    for (int32_t at : levels) {
      SourceTreeLevel& each = sourceTree_.Level(at + 1);
      apply(each.PropSelf);
      // Every state was just overwritten, so the count is set outright: with multiplier 2 and 5
      // good nodes it becomes 10 on collapse. It must be set before UpdateFieldCollapsed, which
      // compares it with that same product.
      each.CollapsedNodeCount = expand ? 0 : each.CanCollapseNodeMultiplier * each.GoodNodeCount;
      // Turns the tree level back into one that counts the measures level, as UpdateFieldCollapsed
      // expects: with measures on level 1, level 0 stays 0 and level 1 becomes 2.
      UpdateFieldCollapsed(measuresLevel_ >= 0 && at >= measuresLevel_ ? at + 1 : at);
    }
  } else {
    apply(level.PropTotalSelf);
  }
  slice_->StopChange({Kind(C::chs_ExpandXNode, C::chs_ExpandYNode)});
}

void AxisContainer::SetHidden(int32_t nodeLevel, int32_t nodeIndex, int32_t measureIndex,
                              bool totalCell, int32_t) {
  const bool onAxis = MeasuresOnAxis() && measuresLevel_ >= 0;
  // A measureIndex of -1 means that no measure is addressed; the first list is used then.
  const int32_t m = !onAxis || measureIndex == -1 ? 0 : measureIndex;
  const int32_t l = nodeLevel;
  if (l < -1 || l >= levelCount_ || axisTree_.empty()) return;
  const P pos = axisTree_[static_cast<size_t>(l + 1)].LevelPosType;
  const bool base = pos == P::olATLPT_WMeasures_BaseLevel_NotLastLevel ||
                    pos == P::olATLPT_WMeasures_BaseLevel_LastLevel;
  // On the base level a measure cell is hidden instead of the node. A total there counts as a
  // measure cell only from the level just above the measures downwards.
  const bool measureCell =
      onAxis && measureIndex != -1 && base && (!totalCell || l >= measuresLevel_ - 1);
  uint8_t* state = nullptr;
  switch (pos) {
    case P::olATLPT_WOMeasures_NotLastLevel:
      state = totalCell ? TotalState(l, nodeIndex, 0) : SelfState(l, nodeIndex, 0);
      break;
    case P::olATLPT_WOMeasures_LastLevel:
      // A node on the last level has no children and so no total to hide.
      if (totalCell) return;
      state = SelfState(l, nodeIndex, 0);
      break;
    case P::olATLPT_WMeasures_NotBaseLevel_High_NotLastLevel:
      state = totalCell ? TotalState(l, nodeIndex, m) : SelfState(l, nodeIndex, 0);
      break;
    case P::olATLPT_WMeasures_NotBaseLevel_Low_NotLastLevel:
      // Below the measures each node has one state per measure, so hiding it under one measure
      // leaves it shown under the others.
      state = totalCell ? TotalState(l, nodeIndex, m) : SelfState(l, nodeIndex, m);
      break;
    case P::olATLPT_WMeasures_NotBaseLevel_LastLevel:
      if (totalCell) return;
      state = SelfState(l, nodeIndex, m);
      break;
    default:
      state = measureCell ? MeasureCellState(l, nodeIndex, m)
              : totalCell ? TotalState(l, nodeIndex, m)
                          : SelfState(l, nodeIndex, 0);
      break;
  }
  // A node already hidden by the user is left alone, so it is not counted twice.
  if (!state || (*state & node_state::kUserHidden)) return;
  slice_->StartChange();
  *state |= node_state::kUserHidden;
  int32_t added = 1;
  if (pos == P::olATLPT_WOMeasures_NotLastLevel && !totalCell) {
    const int32_t partner = PairedLevel(l, nodeIndex);
    if (partner != -2) {
      const AxisTreeNode& node =
          axisTree_[static_cast<size_t>(l + 1)].Nodes[static_cast<size_t>(nodeIndex)];
      if (uint8_t* other = SelfState(partner, partner > l ? node.IndFirst : node.IndParent, 0)) {
        *other |= node_state::kUserHidden;
        // The partner's mark is added to this node's level, not to its own, so a level's count can
        // include a node of the neighbouring level.
        added = 2;
      }
    }
  }
  sourceTree_.Level(l + 1).HiddenCount += added;
  slice_->StopChange({Kind(C::chs_NeedFillVisibleX, C::chs_NeedFillVisibleY)});
}

void AxisContainer::ShowAllHidden() {
  // The visible nodes are refilled even if nothing was hidden.
  slice_->StartChange();
  sourceTree_.ClearStateBits(239);
  slice_->StopChange({Kind(C::chs_NeedFillVisibleX, C::chs_NeedFillVisibleY)});
}

int32_t AxisContainer::HiddenCount() const {
  if (!sourceTree_.Filled()) return 0;
  int32_t n = 0;
  // Level 0 of the source tree is the root, so the levels run up to and including LevelCount().
  for (int32_t l = 0; l <= sourceTree_.LevelCount(); ++l) n += sourceTree_.Level(l).HiddenCount;
  return n;
}

namespace {
// Empty, Null and every non-text value equal to 0 count as zero; a text never does.
bool IsZero(const core::Variant& v) {
  if (v.IsEmpty() || v.IsNull()) return true;
  if (v.IsText()) return false;
  int64_t i = 0;
  double d = 0;
  if (v.TryAsInt64(i)) return i == 0;
  // A value that converts to neither kind of number counts as not zero, which keeps its node
  // shown.
  return v.TryAsDouble(d) && d == 0;
}
}  // namespace

// Checks one node and measure against every node of the other axis, totals included, and stops at
// the first value that is not zero. A missing cell counts as zero, and without a tree on the other
// axis the answer is true.
bool AxisContainer::AllZero(int32_t level, int32_t index, int32_t measure) const {
  const CellStore& cells = slice_->MeasuresContainer().Cells();
  const AxisContainer* other = OtherAxis();
  if (!other->HasAxisTree()) return true;
  const bool x = IsXAxis();
  for (int32_t ol = -1; ol < other->LevelCount(); ++ol) {
    const int32_t count = other->AxisTreeLevelAt(ol).Count;
    for (int32_t oi = 0; oi < count; ++oi) {
      // CellXY takes the X position first, so the two pairs swap places when this is the Y axis.
      const MeasureValue* cell = x ? cells.CellXY(level, index, ol, oi, measure)
                                   : cells.CellXY(ol, oi, level, index, measure);
      if (cell && !IsZero(cell->Value)) return false;
    }
  }
  return true;
}

void AxisContainer::MarkZeroNodes() {
  // Old marks go first, before any early return, so that nodes whose values have changed do not
  // stay marked. In the worst case the work below is nodes times visible measures times nodes of
  // the other axis.
  ClearZeroMarks();
  const MeasuresContainer& measures = slice_->MeasuresContainer();
  if (measures.Container() != this && measures.Container() != OtherAxis()) return;
  if (axisTree_.empty()) return;
  std::vector<int32_t> visible;
  for (int32_t m = 0; m < measures.Count(); ++m)
    if (measures.GetMeasure(m)->Visible()) visible.push_back(m);
  const bool onAxis = MeasuresOnAxis() && measuresLevel_ >= 0;
  for (int32_t l = -1; l < levelCount_; ++l) {
    const int32_t count = axisTree_[static_cast<size_t>(l + 1)].Count;
    for (int32_t i = 0; i < count; ++i) {
      if (!onAxis) {
        // Without measures on this axis a node has one state for all of them, so every visible
        // measure must be zero. If no measure is visible, the flag stays true.
        bool zero = true;
        for (int32_t m : visible) zero = zero && AllZero(l, i, m);
        if (uint8_t* s = zero ? SelfState(l, i, 0) : nullptr) *s |= node_state::kZeroHidden;
        continue;
      }
      for (int32_t m : visible) {
        if (!AllZero(l, i, m)) continue;
        // With measures on level 1, level 0 marks its measure cells, the root marks its total for
        // each measure, and level 1 marks the node's own state for each measure. HiddenCount is
        // not raised here.
        uint8_t* s = l == measuresLevel_ - 1  ? MeasureCellState(l, i, m)
                     : l < measuresLevel_ - 1 ? TotalState(l, i, m)
                                              : SelfState(l, i, m);
        if (s) *s |= node_state::kZeroHidden;
      }
    }
  }
}

}  // namespace qv::olap
