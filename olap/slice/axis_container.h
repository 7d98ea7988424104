// A slice axis (columns or rows): its fields, its source and sort trees, its visible
// entries, its settings (grand total, totals shown as, layout, sort type, additional grand
// totals) and its sort selection. The axis tree and its cells are derived by the slice's
// rebuild.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/variant.h"

#include "olap/slice/axis_traversal.h"
#include "olap/slice/axis_tree.h"
#include "olap/slice/fields_container.h"
#include "olap/slice/visible_nodes.h"

namespace qv::olap {

struct AxisTreeNode {
  const SourceTreeNode* SSelfNode = nullptr;
  // The parent's index in the level above (0 for level-0 nodes, -1 for the grand total).
  int32_t IndParent = -1;
  // The range of the children in the level below; -1 and -1 for none.
  int32_t IndFirst = -1;
  int32_t IndLast = -1;
};

// One level of the axis tree: the nodes that hold good records, in value order.
struct AxisTreeLevel {
  std::vector<AxisTreeNode> Nodes;
  AxisTreeLevelPosType LevelPosType = AxisTreeLevelPosType::olATLPT_WOMeasures_LastLevel;
  AxisTreeLevelType LevelType = AxisTreeLevelType::olATLT_Simple;
  int32_t Count = 0;
  // Per node: its cell.
  std::vector<int32_t> IndexInLastLevel;
  // The cells of this level and every level above, the grand total included.
  int32_t CountWithTotals = 0;
  // The axis field shown (-1 on the grand-total level).
  int32_t RegionFieldIndex = -1;
  bool HasGroups = false;
  bool Visible = false;
  bool GSubLevelVisible = false;
};

// A node's value for sorting (axis level, index in level); false when it has none.
using AxisValueSource = std::function<bool(int32_t level, int32_t index, double& value)>;

class AxisContainer : public FieldsContainer, public IAxisCells {
 public:
  AxisContainer(Slice* slice, RegionOfField region);
  ~AxisContainer() override;

  bool IsXAxis() const { return Region() == RegionOfField::rf_CapXAx; }
  // The other axis of the slice.
  AxisContainer* OtherAxis() const;
  AxisSourceTree& SourceTree() { return sourceTree_; }
  AxisSortTree& SortTree() { return sortTree_; }
  VisibleAxisNodes& VisibleNodes() { return visibleNodes_; }
  const VisibleAxisNodes& VisibleNodes() const { return visibleNodes_; }
  int32_t VisibleNodeCount() const { return visibleNodes_.Count(); }

  // ---- levels and cells
  int32_t MeasuresLevel() const override { return measuresLevel_; }
  int32_t MeasuresLevelVisibleIndex() const override { return measuresLevelVisibleIndex_; }
  int32_t LevelCount() const override { return levelCount_; }
  int32_t RealLevelCount() const { return realLevelCount_; }
  int32_t VisibleLevelCount() const { return visibleLevelCount_; }
  bool NoFields() const { return noFields_; }
  int32_t CellsCount() const override { return cellsCount_; }
  int32_t LevelOfCell(int32_t cell) const override;
  int32_t IndexInLevelOfCell(int32_t cell) const;
  int32_t LastLevel() const override { return levelCount_ - 1; }
  int32_t GetCountAdditionalTotalFunctionsInLevel(int32_t level) const override;
  AgrFunc GetAdditionalTotalFunctionInLevel(int32_t level, int32_t index) const;
  bool MeasuresOnAxis() const override;
  int32_t MeasureCount() const override;

  // ---- the axis tree
  bool HasAxisTree() const { return !axisTree_.empty(); }
  // Level -1 is the grand total.
  const AxisTreeLevel& AxisTreeLevelAt(int32_t level) const {
    return axisTree_[static_cast<size_t>(level + 1)];
  }
  // The cell of a node (level -1: the grand total, cell 0); -1 outside the tree.
  int32_t CellOf(int32_t level, int32_t indexInLevel) const;
  int32_t IndexOfParentCell(int32_t cell) const;
  // The last-level node (its index in the level) that holds the n-th good record.
  int32_t CoordinateOfGoodRecord(int32_t goodRecord) const;
  // The node's self, total or additional-total property byte; null outside the lists.
  uint8_t* SelfState(int32_t level, int32_t indexInLevel, int32_t list = 0);
  uint8_t* TotalState(int32_t level, int32_t indexInLevel, int32_t list = 0);
  uint8_t* AdditionalTotalState(int32_t level, int32_t indexInLevel, int32_t list);
  // The values the sort tree orders by, or an empty function for axis order.
  AxisValueSource SortValueSource() const;

  // ---- traversal, captions, levels
  SliceDrawHeaderResult TraverseAxis(int32_t startLevel, int32_t stopLevel, int32_t startCell,
                                     const SliceAxisDrawCellProc& drawProc);
  void TraverseAxis_Grid(int32_t startLevel, int32_t stopLevel, int32_t startCell,
                         const SliceAxisDrawCellProc& drawProc);
  // One row per visible entry.
  void TraverseAxis_Tree(int32_t startCell, const SliceAxisDrawCellProc& drawProc);
  void TraverseAxis_TreeMeasures(int32_t startCell, const SliceAxisDrawCellProc& drawProc);
  void DrawLoneGrandTotal(const SliceAxisDrawCellProc& drawProc);
  // The visible entry after the subtree of node (level, index) whose first entry is `first`;
  // with `measure` 0 or more, after the node's entries for that measure (below the
  // measures level).
  int32_t SubtreeEnd(int32_t level, int32_t index, int32_t first, int32_t measure = -1) const;
  // The header of entries startCell..stopCell as comma-delimited lines.
  String GetAsPlainText(int32_t startCell, int32_t stopCell, bool cloneHeaders);
  // The caption a cell shows on a level: "Grand total", a total's caption, or the node's.
  String GetCellCaption(int32_t level, int32_t cell) const;
  // The caption and value an entry shows on an absolute level.
  String GetDimCaption(int32_t level, int32_t visIndex) const;
  core::Variant GetDimValue(int32_t level, int32_t visIndex) const;
  bool VisIndexToTreeCellPos(int32_t visIndex, int32_t& level, int32_t& indexInLevel,
                             int32_t& measureIndex, int32_t& additionalTotalIndex) const;
  int32_t GetIndexOfVisibleLevel(int32_t visLevel) const;
  int32_t GetVisibleIndexOfLevel(int32_t absLevel) const;
  AxisLevelInfo GetLevelInfo(int32_t absLevel) const;
  AxisLevelInfo GetLevelInfoWOMeasures(int32_t level) const;
  AxisLevelInfo GetVisibleLevelInfo(int32_t visLevel) const;
  int32_t GetLevelOfRegionField(int32_t regionFieldIndex) const;
  int32_t GetLevelOfRegionFieldAbs(int32_t regionFieldIndex) const;

  // ---- node members and lookup (levels without the measures level unless said)
  // A node's caption: empty for an empty value, the group's caption, "Other", or the
  // value's caption.
  String GetNodeCaption(int32_t level, int32_t indexInLevel) const;
  // The caption as a text; empty for an empty value.
  core::Variant GetNodeValue(int32_t level, int32_t indexInLevel) const;
  // The member ID an entry shows on an absolute level: the value index, -(group)-2, or -1
  // (empty value, Other, a total, the measures level).
  int32_t GetDimValueID(int32_t level, int32_t visIndex) const;
  // The value indexes a range of entries covers on a level, groups by their members.
  std::vector<int32_t> GetDimValuesID(int32_t level, int32_t startVisIndex,
                                      int32_t endVisIndex) const;
  int32_t GetVisibleIndexAtDimValueID(int32_t level, int32_t dimValueID) const;
  // The first entry with the member and, in `lastIndex`, the last of its run; -1 for none.
  int32_t GetVisibleIndicesAtDimValueID(int32_t level, int32_t dimValueID,
                                        int32_t& lastIndex) const;
  // The cell of a cell's ancestor on a level (the cell itself on or above it).
  int32_t GetIndexOfTotalInLevel(int32_t index, int32_t targetLevel) const;
  // The node of `startLevel` whose ancestor on `offsetLevel` is the sibling `offset` places
  // away in display order; -1 when there is none.
  int32_t CellIndexWithOffset(int32_t startLevel, int32_t offsetLevel, int32_t offset,
                              int32_t indexInLevel) const;
  // The node `offset` places away in the display order of the whole level.
  int32_t CellIndexWithOffsetThrough(int32_t level, int32_t indexInLevel, int32_t offset) const;
  // As CellIndexWithOffset with the sibling whose value is `offsetValue`.
  int32_t CellIndexWithOffsetOnValue(int32_t startLevel, int32_t offsetLevel,
                                     const core::Variant& offsetValue, int32_t indexInLevel) const;
  // The node reached by one value per level from the top; 0 for no values.
  int32_t CellIndexWithValues(const std::vector<core::Variant>& wayValues) const;

  // ---- the rebuild's steps
  void ClearAxisTree(bool keepLevels);
  // Drops the axis tree without a step of its own, when the source tree changed under it.
  void ForgetAxisTree() { ClearTree(false); }
  void RebuildAxisTree(bool keepLevels);
  void FillVisibleNodes();
  // The measures moved, came or went: the measures level is taken again.
  void RefreshLevelPositions();
  void MoveMeasureStates(int32_t from, int32_t to);
  // Cell sizes (widths on the column axis, heights on the row axis): the stored size, else
  // the measure's size on a measures axis, else the slice's default; storing the default
  // stores 0.
  int32_t GetCellSize(int32_t visibleIndex) const;
  void SetCellSize(int32_t visibleIndex, int32_t value);
  int32_t GetCellSizeByNode(int32_t level, int32_t indexInProp, int32_t measureIndex,
                            int32_t additionalTotalIndex) const;
  void SetCellSizeByNode(int32_t level, int32_t indexInProp, int32_t measureIndex,
                         int32_t additionalTotalIndex, int32_t value);
  // Every stored cell size becomes `value` (0 clears them).
  void SetAllCellSizes(int32_t value);
  // Level sizes (heights on the column axis, widths on the row axis) by absolute or
  // visible level; 0 stands for the slice's default.
  int32_t GetLevelSize(int32_t absLevel) const;
  void SetLevelSize(int32_t absLevel, int32_t value);
  int32_t GetVisibleLevelSize(int32_t visLevel) const;
  void SetVisibleLevelSize(int32_t visLevel, int32_t value);

  // ---- fields
  // -1 when the slice field is null or the add was refused.
  int32_t AddDimension(SliceField* sliceField, const String& name, const String& caption);
  int32_t InsertDimension(SliceField* sliceField, int32_t index, const String& caption,
                          const String& name);
  void DeleteDimension(int32_t index) { DeleteField(index); }

  // ---- settings
  TotalPosition GrandTotalPosition() const { return grandTotalPosition_; }
  void SetGrandTotalPosition(TotalPosition value);
  bool UseGrandTotalPositionFromMeasure() const { return useGrandTotalPositionFromMeasure_; }
  void SetUseGrandTotalPositionFromMeasure(bool on);
  olap::ShowTotalAs ShowTotalAs() const { return showTotalAs_; }
  void SetShowTotalAs(olap::ShowTotalAs value);
  TypeSortAxis DefaultTypeSort() const { return defaultTypeSort_; }
  void SetDefaultTypeSort(TypeSortAxis value);
  // Without a change of its own (inside the slice's rebuild).
  void StoreDefaultTypeSort(TypeSortAxis value) { defaultTypeSort_ = value; }
  bool SortedByMeasure() const {
    return defaultTypeSort_ == TypeSortAxis::md_tsa_ByTotalValue ||
           defaultTypeSort_ == TypeSortAxis::md_tsa_BySelected;
  }
  olap::AxisType GetAxisType() const { return axisType_; }
  void SetAxisType(olap::AxisType value);
  SetAgrFunc AdditionalGrandTotalFunctions() const { return additionalGrandTotalFunctions_; }
  void SetAdditionalGrandTotalFunctions(SetAgrFunc functions);
  int32_t CountGrandAdditionalTotalFunctions() const { return countAdditionalGrandTotalFunctions_; }
  const String& AdditionalGrandTotalScriptFunction() const {
    return additionalGrandTotalScriptFunction_;
  }
  void SetAdditionalGrandTotalScriptFunction(const String& name);
  const String& AdditionalGrandTotalExpression() const {
    return additionalGrandTotalExpression_.Text;
  }
  void SetAdditionalGrandTotalExpression(const String& text);
  Expressions GetAdditionalGrandTotalExpressions() const;
  // The grand total and every field's totals, in one slice change.
  void SetTotalPosition(TotalPosition value);
  // ---- node states (absolute levels count the measures level)
  void SetExpanded(int32_t realLevel, int32_t nodeIndex, int32_t measureIndex, bool expand);
  bool GetExpanded(int32_t realLevel, int32_t nodeIndex, int32_t measureIndex);
  void SetExpandedLevel(int32_t realLevel, bool expand);
  // Expands a group node into its members, or collapses it again.
  void SetExpandedGroup(int32_t realLevel, int32_t nodeIndex, int32_t measureIndex, bool value) {
    sourceTree_.SetGroupExpanded(realLevel, nodeIndex, measureIndex, value);
  }
  // Collapses or expands every node of an axis level (or the measure cells of a base
  // level).
  void SetLevelExpanded(int32_t axisLevel, bool measureCells, bool expand);
  void UpdateFieldCollapsed(int32_t realLevel);
  // Hides a node, its total (`totalCell`) or a base node's measure cell.
  void SetHidden(int32_t nodeLevel, int32_t nodeIndex, int32_t measureIndex, bool totalCell,
                 int32_t additionalTotalIndex);
  void ShowAllHidden();
  int32_t HiddenCount() const;
  void ClearZeroMarks() { sourceTree_.ClearStateBits(247); }

  // ---- sort selection
  int32_t SelectedLevelIndex = 0;
  int32_t SelectedMeasureIndex = 0;
  int32_t SelectedAdditionalTotalIndex = -1;
  int32_t SelectedIndexInLevel = 0;
  void CaptureSortSelection(TypeSortAxis typeSort);
  // A measure was deleted: a sort of the other axis by it goes back to the axis values.
  void MeasureDeleted(int32_t index);
  // A measure moved: a selected measure follows it.
  void MeasureMoved(int32_t from, int32_t to);
  bool AdditionalGrandTotalScriptError = false;
  void* CachedAdditionalGrandTotalScriptFunction = nullptr;

 private:
  // The walks of one traversal of a standard axis and of a tree axis with the measures
  // (axis_traversal.cpp).
  class GridWalk;
  class TreeMeasuresWalk;
  void Changed(ChangesInSlice changes);
  void ClearTree(bool keepLevels);
  const AxisField* FieldOfLevel(int32_t level) const;
  int32_t MemberIDOf(int32_t level, int32_t indexInLevel) const;
  // The stored size slot of a node copy; null outside the lists.
  uint16_t* SizeSlot(int32_t level, int32_t indexInProp, int32_t measureIndex,
                     int32_t additionalTotalIndex) const;
  int32_t DefaultCellSize(int32_t measureIndex) const;
  bool Hidden(const uint8_t* state) const { return state && (*state & node_state::kHidden) != 0; }
  // The fill of one node (its total and children) with the property lists of one measure
  // (`measure` -1: the plain fill, entries without a measure).
  bool FillNode(const SortTreeNode& node, TotalPosition position, bool countOnly,
                int32_t measure = -1);
  // The number of children that produced something.
  int32_t FillChildren(const SortTreeNode& node, bool countOnly, int32_t measure);
  // The fill when the measures are on this axis.
  void FillWithMeasures();
  bool FillAboveMeasures(const SortTreeNode& node, bool countOnly);
  bool FillMeasuresUnder(const SortTreeNode& node, bool countOnly);
  TotalPosition PositionOf(int32_t measure, int32_t level) const;
  bool GrandCollapsed(int32_t measure);
  void AddEntry(int32_t cell, int32_t measure, int32_t additionalTotal);
  // Zero suppression: marks the nodes whose every value is zero or empty.
  void MarkZeroNodes();
  // The source level and list of a node copy for the expand and hide requests.
  uint8_t* MeasureCellState(int32_t level, int32_t indexInLevel, int32_t list);
  // The level of the node that turns and hides with this one (its empty-value child below
  // a group level, or its parent above a sub-group level); -2 for none.
  int32_t PairedLevel(int32_t level, int32_t indexInLevel);
  bool AllZero(int32_t level, int32_t index, int32_t measure) const;
  std::vector<int32_t> visibleMeasures_;
  ChangeInSlice Kind(ChangeInSlice columnKind, ChangeInSlice rowKind) const {
    return IsXAxis() ? columnKind : rowKind;
  }

  AxisSortTree sortTree_{this};
  VisibleAxisNodes visibleNodes_{this};
  AxisSourceTree sourceTree_{this};
  // Levels -1 .. levelCount_-1, level L at L+1.
  std::vector<AxisTreeLevel> axisTree_;
  std::vector<int32_t> coordinate_;
  std::vector<int32_t> indexOfParent_;
  int32_t levelCount_ = 0;
  int32_t realLevelCount_ = 0;
  int32_t visibleLevelCount_ = 0;
  int32_t cellsCount_ = 0;
  std::vector<int16_t> levelOf_;
  std::vector<int32_t> indexInLevel_;
  bool noFields_ = true;
  int32_t measuresLevel_ = -1;
  int32_t measuresLevelVisibleIndex_ = -1;
  bool useGrandTotalPositionFromMeasure_ = false;
  TotalPosition grandTotalPosition_ = TotalPosition::oltp_Before;
  TypeSortAxis defaultTypeSort_ = TypeSortAxis::md_tsa_ByAxisValue;
  olap::AxisType axisType_ = olap::AxisType::at_Standard;
  olap::ShowTotalAs showTotalAs_ = olap::ShowTotalAs::sta_AsTotal;
  int32_t countAdditionalGrandTotalFunctions_ = 0;
  SetAgrFunc additionalGrandTotalFunctions_;
  Expression additionalGrandTotalExpression_;
  String additionalGrandTotalScriptFunction_;
};

}  // namespace qv::olap
