// The trees behind an axis: the source tree of the axis's values as the records hold them
// (one level per axis field, the record numbers at its leaves, and per level the property
// bytes and stored sizes of every node), and the sort tree of their display order.
#pragma once

#include <cstdint>
#include <vector>

namespace qv::olap {

class AxisContainer;

enum class AxisTreeNodeType : uint8_t {
  olATNT_SimpleValue,
  olATNT_GroupValue,
  olATNT_EmptyValue,
  olATNT_OtherValue,
};
enum class AxisTreeLevelType : uint8_t { olATLT_Simple, olATLT_HasGroup, olATLT_SubGroup };
// Where a level stands relative to the measures of its axis.
enum class AxisTreeLevelPosType : uint8_t {
  olATLPT_WOMeasures_NotLastLevel,
  olATLPT_WOMeasures_LastLevel,
  olATLPT_WMeasures_NotBaseLevel_High_NotLastLevel,
  olATLPT_WMeasures_NotBaseLevel_Low_NotLastLevel,
  olATLPT_WMeasures_NotBaseLevel_LastLevel,
  olATLPT_WMeasures_BaseLevel_NotLastLevel,
  olATLPT_WMeasures_BaseLevel_LastLevel,
};

// The bits of a node's property byte.
namespace node_state {
constexpr uint8_t kCollapsed = 1;
constexpr uint8_t kShown = 2;
constexpr uint8_t kGroupExpanded = 4;
constexpr uint8_t kZeroHidden = 8;
constexpr uint8_t kUserHidden = 16;
constexpr uint8_t kHidden = kZeroHidden | kUserHidden;
}  // namespace node_state

struct SourceTreeNode {
  // The unique-value index, the group index of a group node, 0 for an Other node, the
  // parent's index for an empty-value node.
  int32_t Index = 0;
  AxisTreeNodeType NodeType = AxisTreeNodeType::olATNT_SimpleValue;
  // The node's place in its level, depth first over the whole tree; it indexes every
  // property and size list of the level.
  int32_t IndexInProp = 0;
  // The children (levels above the last), in the level's order.
  std::vector<SourceTreeNode> Nodes;
  // The record numbers of a last-level node, ascending.
  std::vector<int32_t> Records;
};

using PropertyList = std::vector<uint8_t>;
using SizeList = std::vector<uint16_t>;

struct SourceTreeLevel {
  AxisTreeLevelPosType LevelPosType = AxisTreeLevelPosType::olATLPT_WOMeasures_LastLevel;
  AxisTreeLevelType LevelType = AxisTreeLevelType::olATLT_Simple;
  // On a group level: a sub-group level follows.
  bool GSubLevelVisible = false;
  int32_t GroupExpandedCount = 0;
  int32_t HiddenCount = 0;
  int32_t GoodNodeCount = 0;
  int32_t FullNodeCount = 0;
  int32_t CollapsedNodeCount = 0;
  // The next good-record pass takes every node's collapsed bit from its slice field.
  bool UseCollapsedFromSliceField = true;
  // How many self lists carry a collapsed bit.
  int32_t CanCollapseNodeMultiplier = 0;
  // Records flagged as other by the level's Top-N go into its Other node.
  bool TopNCheck = false;
  // One byte per node in each list (FullNodeCount long).
  std::vector<PropertyList> PropSelf;
  std::vector<PropertyList> PropTotalSelf;
  std::vector<PropertyList> PropAdditionalTotalSelf;
  std::vector<PropertyList> PropMeasures;
  std::vector<SizeList> Widths;
  std::vector<SizeList> Heights;
  std::vector<SizeList> AdditionalTotalWidths;
  std::vector<SizeList> AdditionalTotalHeights;
};

class AxisSourceTree {
 public:
  explicit AxisSourceTree(AxisContainer* axis) : axis_(axis) {}
  AxisSourceTree(const AxisSourceTree&) = delete;
  AxisSourceTree& operator=(const AxisSourceTree&) = delete;

  // Levels below the grand total (one per field, and one per sub-group level).
  int32_t LevelCount() const { return levelCount_; }
  // -1 when the measures are not on this axis.
  int32_t MeasuresLevel() const { return measuresLevel_; }
  int32_t MeasuresCount() const { return measuresCount_; }
  bool Filled() const { return filled_; }
  // True while a level gathers a Top-N Other node.
  bool HasTopNLevels() const;
  int32_t GoodRecordCount() const { return goodRecordCount_; }
  int32_t FullRecordCount() const { return fullRecordCount_; }
  // The grand-total node (null before the first build).
  const SourceTreeNode* GrandTotal() const { return holder_.empty() ? nullptr : &holder_[0]; }
  // Tree level 0 is the grand total, level k the nodes of axis level k-1.
  SourceTreeLevel& Level(int32_t treeLevel) { return levels_[static_cast<size_t>(treeLevel)]; }
  const SourceTreeLevel& Level(int32_t treeLevel) const {
    return levels_[static_cast<size_t>(treeLevel)];
  }
  // The axis field an axis level shows (a sub-group level repeats its group level's field).
  // (Levels the tree does not map yet show the field of their own index.)
  int32_t FieldIndexOfLevel(int32_t axisLevel) const {
    return axisLevel >= 0 && static_cast<size_t>(axisLevel) < fieldIndexOfLevel_.size()
               ? fieldIndexOfLevel_[static_cast<size_t>(axisLevel)]
               : axisLevel;
  }
  // The n-th good record's place when the records are listed leaf by leaf in tree order.
  const std::vector<int32_t>& SourceOrderIndexes() const { return sourceOrderIndexes_; }

  void Clear();
  void Build();
  void UpdateGoodRecords(bool fromAxisTree);
  void UpdateMeasuresLayout();
  // ANDs every property byte with the mask.
  void ClearStateBits(uint8_t mask);
  // Expands or collapses group node `nodeIndex` of the axis tree on `realLevel` (which
  // counts the measures level): the first expanded group of a level inserts a sub-group
  // level below it that lists the group's members, the last collapsed one removes it.
  void SetGroupExpanded(int32_t realLevel, int32_t nodeIndex, int32_t measureIndex, bool value);

  // `axisLevel` -1 is the grand-total level.
  AxisTreeLevelPosType GetLevelPosType(int32_t axisLevel) const;
  void InitLevelInfo(int32_t axisLevel);
  // The list counts a level's position type gives.
  struct ListCounts {
    int32_t Self, Total, AdditionalTotal, Measures, CollapseMultiplier;
  };
  ListCounts CountsOf(int32_t axisLevel) const;

 private:
  void ComputeMeasuresLevel();
  void AllocateLists(int32_t treeLevel);
  void AddShowAllValues();
  void Number(SourceTreeNode& node, int32_t treeLevel);
  bool WalkGood(SourceTreeNode& node, int32_t treeLevel, int32_t& counter, bool allGood);
  // The node kind and index record `r` takes on a field level (not a sub-group level).
  void Classify(int32_t axisLevel, int32_t r, AxisTreeNodeType& type, int32_t& index) const;
  void CollectRecords(const SourceTreeNode& node, int32_t treeLevel,
                      std::vector<int32_t>& records) const;
  // Builds a node's subtree from its records (ascending); `members` lists a group's
  // member values on the sub-group level right below it, else that level gets one
  // empty-value node.
  void BuildSubtree(SourceTreeNode& node, int32_t treeLevel, std::vector<int32_t> records,
                    bool members);
  void InsertSubGroupLevel(int32_t groupTreeLevel);
  void RemoveSubGroupLevel(int32_t groupTreeLevel);
  // Numbers every level again in visiting order; each node keeps its bytes and sizes
  // (nodes made since, numbered -1, get zeros), and the level lists take the counts the
  // levels' positions give.
  void Renumber();

  AxisContainer* axis_;
  // One node: the grand total.
  std::vector<SourceTreeNode> holder_;
  std::vector<SourceTreeLevel> levels_;
  std::vector<int32_t> fieldIndexOfLevel_;
  std::vector<int32_t> sourceOrderIndexes_;
  int32_t levelCount_ = 0;
  int32_t measuresLevel_ = -1;
  int32_t measuresCount_ = 0;
  int32_t goodRecordCount_ = 0;
  int32_t fullRecordCount_ = 0;
  bool filled_ = false;
};

// A node of the display order: its axis level (-1 for the root) and its index in that
// level of the axis tree.
struct SortTreeNode {
  int32_t Level = -1;
  int32_t Index = 0;
  std::vector<SortTreeNode> Nodes;
};

class AxisSortTree {
 public:
  explicit AxisSortTree(AxisContainer* axis) : axis_(axis) {}
  AxisSortTree(const AxisSortTree&) = delete;
  AxisSortTree& operator=(const AxisSortTree&) = delete;
  void Reset();
  // Mirrors the axis tree under the root.
  void BuildNodes();
  // Orders every node's children: by the measure values the axis's sort type selects, or
  // by axis order.
  void Sort();
  const SortTreeNode& Root() const { return root_; }

 private:
  void Mirror(SortTreeNode& node);
  AxisContainer* axis_;
  SortTreeNode root_;
};

}  // namespace qv::olap
