// Axis member lookup: member IDs of visible entries, the visible entries of a member, the
// total cell of a cell on a level, and nodes addressed relative to a node (by an offset
// among siblings or through the whole level, by a sibling's value, by a path of values).
#include <functional>

#include "core/variant.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/axis_field.h"
#include "olap/slice/slice_field.h"
#include "olap/slice/slice_types.h"

namespace qv::olap {

namespace {
// What identifies a node among its siblings below the offset level: its kind and its
// value index (-1 for the Other node).
struct NodeKey {
  AxisTreeNodeType Type = AxisTreeNodeType::olATNT_SimpleValue;
  int32_t Key = 0;
};
// A missing source node gets the key of an empty-value node with index -1, so callers can compare
// without a null test. The Index of an Other node is dropped, which lets Other nodes under
// different parents match.
NodeKey KeyOfSource(const SourceTreeNode* node) {
  if (!node) return {AxisTreeNodeType::olATNT_EmptyValue, -1};
  return {node->NodeType, node->NodeType == AxisTreeNodeType::olATNT_OtherValue ? -1 : node->Index};
}
bool SameKey(const NodeKey& a, const NodeKey& b) {
  return a.Type == b.Type && a.Key == b.Key;
}
}  // namespace

// ---- node members

String AxisContainer::GetNodeCaption(int32_t level, int32_t indexInLevel) const {
  // Level -1, the root above level 0, is refused here like any position out of range, and the
  // caption is then empty.
  if (level < 0 || level >= levelCount_) return {};
  const AxisTreeLevel& l = AxisTreeLevelAt(level);
  if (indexInLevel < 0 || indexInLevel >= l.Count) return {};
  const SourceTreeNode* node = l.Nodes[static_cast<size_t>(indexInLevel)].SSelfNode;
  const AxisField* field = FieldOfLevel(level);
  const SliceField* sliceField = field ? field->GetSliceField() : nullptr;
  if (!node || !sliceField) return {};
  switch (node->NodeType) {
    case AxisTreeNodeType::olATNT_EmptyValue:
      return {};
    case AxisTreeNodeType::olATNT_GroupValue:
      return sliceField->GetGroupCaption(node->Index);
    case AxisTreeNodeType::olATNT_OtherValue:
      return SliceText(u"sOther");
    default:
      return sliceField->GetUVCaption(node->Index);
  }
}

// The value is the caption as text, so the searches by value further down match captions and not
// raw member values. An empty-value node or a bad position gives an empty variant.
core::Variant AxisContainer::GetNodeValue(int32_t level, int32_t indexInLevel) const {
  if (level < 0 || level >= levelCount_) return {};
  const AxisTreeLevel& l = AxisTreeLevelAt(level);
  if (indexInLevel < 0 || indexInLevel >= l.Count) return {};
  const SourceTreeNode* node = l.Nodes[static_cast<size_t>(indexInLevel)].SSelfNode;
  if (!node || node->NodeType == AxisTreeNodeType::olATNT_EmptyValue) return {};
  return core::Variant(GetNodeCaption(level, indexInLevel));
}

// Packs two index spaces into one number: a plain value keeps its index, a group becomes -index -
// 2, and -1 means no member. Group 0 gives -2 and group 3 gives -5, so a group never collides with
// -1. The position must be valid, as it is not checked here.
int32_t AxisContainer::MemberIDOf(int32_t level, int32_t indexInLevel) const {
  const SourceTreeNode* node =
      AxisTreeLevelAt(level).Nodes[static_cast<size_t>(indexInLevel)].SSelfNode;
  if (!node) return -1;
  switch (node->NodeType) {
    case AxisTreeNodeType::olATNT_SimpleValue:
      return node->Index;
    case AxisTreeNodeType::olATNT_GroupValue:
      return -node->Index - 2;
    default:
      return -1;
  }
}

// ---- members of visible entries

int32_t AxisContainer::GetDimValueID(int32_t level, int32_t visIndex) const {
  // Here level counts the measures level as one of the axis levels, while the axis tree leaves it
  // out. With measures on level 1, level 2 becomes tree level 1, and level 1 itself has no member.
  if (MeasuresOnAxis() && measuresLevel_ >= 0) {
    if (level == measuresLevel_) return -1;
    if (level > measuresLevel_) --level;
  }
  const int32_t cell = visibleNodes_.GetIndex(visIndex);
  if (cell < 0 || level < 0) return -1;
  int32_t at = LevelOfCell(cell);
  // An entry that ends above the asked level, such as a total, has no member there.
  if (at < level) return -1;
  int32_t index = IndexInLevelOfCell(cell);
  // The parent links lead from the entry's own node up to its ancestor on the asked level.
  for (; at > level; --at) index = AxisTreeLevelAt(at).Nodes[static_cast<size_t>(index)].IndParent;
  return MemberIDOf(level, index);
}

// Collects the IDs entry by entry, in visible order, and replaces a group by the values it holds.
// Entries without a member are skipped. A member spanning several entries is listed once for each
// of them, so the result can hold duplicates.
std::vector<int32_t> AxisContainer::GetDimValuesID(int32_t level, int32_t startVisIndex,
                                                   int32_t endVisIndex) const {
  std::vector<int32_t> ids;
  if (startVisIndex < 0 || endVisIndex < startVisIndex) return ids;
  int32_t fieldLevel = level;
  // Only the field lookup needs the tree level; GetDimValueID makes the same shift itself and must
  // get the unshifted level.
  if (MeasuresOnAxis() && measuresLevel_ >= 0 && level > measuresLevel_) --fieldLevel;
  const AxisField* field = FieldOfLevel(fieldLevel);
  const SliceField* sliceField = field ? field->GetSliceField() : nullptr;
  for (int32_t v = startVisIndex; v <= endVisIndex; ++v) {
    const int32_t id = GetDimValueID(level, v);
    if (id >= 0) {
      ids.push_back(id);
    } else if (id <= -2 && sliceField) {
      // Undoes the packing of MemberIDOf: -5 gives group 3.
      const int32_t group = -id - 2;
      for (int32_t i = 0; i < sliceField->GetGroupUVCount(group); ++i) {
        const int32_t uv = sliceField->GetGroupUVIndexByOrder(group, i);
        if (uv >= 0) ids.push_back(uv);
      }
    }
  }
  return ids;
}

// Scans from the first visible entry, so the cost grows with the axis. Searching for -1 finds the
// first entry that has no member on the level.
int32_t AxisContainer::GetVisibleIndexAtDimValueID(int32_t level, int32_t dimValueID) const {
  for (int32_t v = 0; v < visibleNodes_.Count(); ++v)
    if (GetDimValueID(level, v) == dimValueID) return v;
  return -1;
}

// Returns the first entry of the member and sets lastIndex to the end of the unbroken run that
// starts there. A later, separate run of the same member is not included. Both are -1 when the
// member is not visible.
int32_t AxisContainer::GetVisibleIndicesAtDimValueID(int32_t level, int32_t dimValueID,
                                                     int32_t& lastIndex) const {
  lastIndex = -1;
  const int32_t first = GetVisibleIndexAtDimValueID(level, dimValueID);
  if (first < 0) return -1;
  lastIndex = first;
  while (lastIndex + 1 < visibleNodes_.Count() && GetDimValueID(level, lastIndex + 1) == dimValueID)
    ++lastIndex;
  return first;
}

// Climbs parent cells until one lies on targetLevel or above it; a cell that is already there
// comes back unchanged.
int32_t AxisContainer::GetIndexOfTotalInLevel(int32_t index, int32_t targetLevel) const {
  while (index >= 0 && LevelOfCell(index) > targetLevel) index = IndexOfParentCell(index);
  return index;
}

// ---- relative addressing

int32_t AxisContainer::CellIndexWithOffset(int32_t startLevel, int32_t offsetLevel, int32_t offset,
                                           int32_t indexInLevel) const {
  // Moves the ancestor on offsetLevel by offset places among its siblings, then goes down again to
  // the node that corresponds to the start node. With startLevel 1, offsetLevel 0 and offset 1, a
  // month under one year leads to the same month under the next year.
  if (offsetLevel < 0 || offsetLevel > startLevel || startLevel > levelCount_ - 1) return -1;
  if (offset == 0) return indexInLevel;
  if (indexInLevel < 0 || indexInLevel >= AxisTreeLevelAt(startLevel).Count) return -1;
  std::vector<int32_t> path(static_cast<size_t>(startLevel) + 1);
  std::vector<NodeKey> keys(static_cast<size_t>(startLevel) + 1);
  for (int32_t l = startLevel, i = indexInLevel; l >= 0; --l) {
    const AxisTreeNode& node = AxisTreeLevelAt(l).Nodes[static_cast<size_t>(i)];
    path[static_cast<size_t>(l)] = i;
    keys[static_cast<size_t>(l)] = KeyOfSource(node.SSelfNode);
    i = node.IndParent;
  }
  const SortTreeNode* node = &sortTree_.Root();
  for (int32_t l = 0; l <= startLevel; ++l) {
    const std::vector<SortTreeNode>& children = node->Nodes;
    // The place is 64 bits wide so that adding any 32-bit offset cannot overflow.
    int64_t at = -1;
    for (size_t c = 0; c < children.size(); ++c) {
      // Down to the offset level the node itself is wanted, so its index must match. Below it the
      // branch may be another one with other indexes, and only kind and value can be compared.
      const bool match =
          l <= offsetLevel
              ? children[c].Index == path[static_cast<size_t>(l)]
              : SameKey(
                    KeyOfSource(
                        AxisTreeLevelAt(l).Nodes[static_cast<size_t>(children[c].Index)].SSelfNode),
                    keys[static_cast<size_t>(l)]);
      if (match) {
        at = static_cast<int64_t>(c);
        break;
      }
    }
    if (at < 0) return -1;
    if (l == offsetLevel) {
      // Places are those of the sort tree, so the offset follows the sorted order. The move stays
      // within one parent: from place 3 of 5 children, an offset of 2 gives 5 and the result is
      // -1.
      at += offset;
      if (at < 0 || at >= static_cast<int64_t>(children.size())) return -1;
    }
    node = &children[static_cast<size_t>(at)];
  }
  return node->Index;
}

int32_t AxisContainer::CellIndexWithOffsetThrough(int32_t level, int32_t indexInLevel,
                                                  int32_t offset) const {
  // Unlike CellIndexWithOffset, this move may cross into the children of neighbouring parents, so
  // it counts through the whole level in sort-tree order.
  if (level < 0 || level > levelCount_ - 1) return -1;
  if (offset == 0) return indexInLevel;
  if (indexInLevel < 0 || indexInLevel >= AxisTreeLevelAt(level).Count) return -1;
  // The node's path in the sort tree: its ancestors and their places among their siblings.
  std::vector<int32_t> indexes(static_cast<size_t>(level) + 1);
  for (int32_t l = level, i = indexInLevel; l >= 0; --l) {
    indexes[static_cast<size_t>(l)] = i;
    i = AxisTreeLevelAt(l).Nodes[static_cast<size_t>(i)].IndParent;
  }
  std::vector<const SortTreeNode*> nodes(static_cast<size_t>(level) + 1);
  std::vector<int64_t> pos(static_cast<size_t>(level) + 1);
  const SortTreeNode* parent = &sortTree_.Root();
  for (int32_t l = 0; l <= level; ++l) {
    const std::vector<SortTreeNode>& children = parent->Nodes;
    int64_t at = -1;
    for (size_t c = 0; c < children.size(); ++c)
      if (children[c].Index == indexes[static_cast<size_t>(l)]) {
        at = static_cast<int64_t>(c);
        break;
      }
    if (at < 0) return -1;
    pos[static_cast<size_t>(l)] = at;
    parent = nodes[static_cast<size_t>(l)] = &children[static_cast<size_t>(at)];
  }
  // A move that leaves the parent's children carries to the parent, one place at a time.
  const std::function<bool(int32_t, int64_t)> shift = [&](int32_t l, int64_t delta) {
    for (;;) {
      // Looked up anew on each pass, because a carry replaces the parent stored in nodes.
      const SortTreeNode& up = l == 0 ? sortTree_.Root() : *nodes[static_cast<size_t>(l) - 1];
      const int64_t count = static_cast<int64_t>(up.Nodes.size());
      const int64_t p = pos[static_cast<size_t>(l)] + delta;
      if (p >= 0 && p < count) {
        pos[static_cast<size_t>(l)] = p;
        nodes[static_cast<size_t>(l)] = &up.Nodes[static_cast<size_t>(p)];
        return true;
      }
      // The root has no neighbour to carry to, so the move has run off the end of the level.
      if (l == 0) return false;
      if (p >= count) {
        // Take parents with 3, 2 and 4 children, a start at place 1 of the first and an offset of
        // 4. Place 5 is past 3, so the move carries to the second parent with 2 steps left; place
        // 2 is past its 2 children, so it carries to the third with 0 left and ends on its first
        // child.
        if (!shift(l - 1, 1)) return false;
        pos[static_cast<size_t>(l)] = 0;
        delta = p - count;
      } else {
        if (!shift(l - 1, -1)) return false;
        pos[static_cast<size_t>(l)] =
            static_cast<int64_t>(nodes[static_cast<size_t>(l) - 1]->Nodes.size()) - 1;
        // Landing on the last child of the previous parent uses one step, so place -1 leaves 0 and
        // place -3 leaves -2.
        delta = p + 1;
      }
      // A neighbouring parent without children ends the move, and the caller gets -1.
      if (nodes[static_cast<size_t>(l) - 1]->Nodes.empty()) return false;
    }
  };
  if (!shift(level, offset)) return -1;
  return nodes[static_cast<size_t>(level)]->Index;
}

int32_t AxisContainer::CellIndexWithOffsetOnValue(int32_t startLevel, int32_t offsetLevel,
                                                  const core::Variant& offsetValue,
                                                  int32_t indexInLevel) const {
  // Works like CellIndexWithOffset, but picks the sibling by its value and walks the axis tree
  // instead of the sort tree. An empty offsetValue means no move.
  if (offsetLevel < 0 || offsetLevel > startLevel || startLevel > levelCount_ - 1) return -1;
  if (offsetValue.IsEmpty()) return indexInLevel;
  if (indexInLevel < 0 || indexInLevel >= AxisTreeLevelAt(startLevel).Count) return -1;
  std::vector<NodeKey> keys(static_cast<size_t>(startLevel) + 1);
  int32_t i = indexInLevel;
  for (int32_t l = startLevel; l >= offsetLevel; --l) {
    const AxisTreeNode& node = AxisTreeLevelAt(l).Nodes[static_cast<size_t>(i)];
    keys[static_cast<size_t>(l)] = KeyOfSource(node.SSelfNode);
    if (l > offsetLevel) i = node.IndParent;
  }
  // The sibling on the offset level whose value matches.
  const AxisTreeNode& atOffset = AxisTreeLevelAt(offsetLevel).Nodes[static_cast<size_t>(i)];
  // On level 0 the parent is the single root node, stored at index 0 of level -1.
  const AxisTreeNode& parent =
      AxisTreeLevelAt(offsetLevel - 1)
          .Nodes[static_cast<size_t>(offsetLevel == 0 ? 0 : atOffset.IndParent)];
  int32_t found = -1;
  // Children occupy the unbroken range IndFirst to IndLast; a negative IndFirst means there are
  // none. If several siblings share a caption, the first one wins.
  for (int32_t c = parent.IndFirst; c >= 0 && c <= parent.IndLast; ++c)
    if (core::VariantEquals(GetNodeValue(offsetLevel, c), offsetValue)) {
      found = c;
      break;
    }
  // Below the offset level each step looks for the child with the start node's kind and value; a
  // level without one leaves found at -1, which ends the loop.
  for (int32_t l = offsetLevel + 1; found >= 0 && l <= startLevel; ++l) {
    const AxisTreeNode& up = AxisTreeLevelAt(l - 1).Nodes[static_cast<size_t>(found)];
    found = -1;
    for (int32_t c = up.IndFirst; c >= 0 && c <= up.IndLast; ++c)
      if (SameKey(KeyOfSource(AxisTreeLevelAt(l).Nodes[static_cast<size_t>(c)].SSelfNode),
                  keys[static_cast<size_t>(l)])) {
        found = c;
        break;
      }
  }
  return found;
}

// Follows one caption per level from the root. The result is an index within level
// wayValues.size() - 1, so two values give an index on level 1, and an empty path gives 0, the
// root.
int32_t AxisContainer::CellIndexWithValues(const std::vector<core::Variant>& wayValues) const {
  if (wayValues.empty()) return 0;
  const int32_t last = static_cast<int32_t>(wayValues.size()) - 1;
  if (last > levelCount_ - 1) return -1;
  int32_t index = 0;
  for (int32_t l = 0; l <= last; ++l) {
    const AxisTreeNode& up = AxisTreeLevelAt(l - 1).Nodes[static_cast<size_t>(index)];
    int32_t found = -1;
    for (int32_t c = up.IndFirst; c >= 0 && c <= up.IndLast; ++c)
      if (core::VariantEquals(GetNodeValue(l, c), wayValues[static_cast<size_t>(l)])) {
        found = c;
        break;
      }
    if (found < 0) return -1;
    index = found;
  }
  return index;
}

}  // namespace qv::olap
