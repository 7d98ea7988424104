// The axis traversal in grid layout: every header cell of an axis without the measures,
// from a start position on, with its kind, rectangle and caption; captions and values of
// the members of visible entries; the level information.
#include "olap/slice/axis_traversal.h"

#include "olap/slice/axis_container.h"
#include "olap/slice/axis_field.h"
#include "olap/slice/measure_field.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice.h"
#include "olap/slice/slice_field.h"

namespace qv::olap {

using P = PropertyOfCellAxis;

namespace {
String AgrFuncCaption(AgrFunc func) {
  const size_t f = static_cast<size_t>(func);
  return f < 19 ? SliceText(AgrFuncCaptionKeys[f]) : String();
}
}  // namespace

// ---- captions

String AxisContainer::GetCellCaption(int32_t level, int32_t cell) const {
  if (cell == 0) return SliceText(u"sGrandTotal");
  const int32_t at = LevelOfCell(cell);
  const int32_t index = IndexInLevelOfCell(cell);
  if (at < level) {
    switch (showTotalAs_) {
      case olap::ShowTotalAs::sta_AsParentValue:
        return GetNodeCaption(at, index);
      case olap::ShowTotalAs::sta_AsTotalWithParentValue:
        return SliceText(u"sTotal") + u" " + GetNodeCaption(at, index);
      default:
        return SliceText(u"sTotal");
    }
  }
  return GetNodeCaption(at, index);
}

String AxisContainer::GetDimCaption(int32_t level, int32_t visIndex) const {
  if (MeasuresOnAxis() && measuresLevel_ >= 0) {
    if (level == measuresLevel_) {
      const MeasureField* m =
          slice_->MeasuresContainer().GetMeasure(visibleNodes_.GetMeasureIndex(visIndex));
      return m ? m->Caption() : String();
    }
    if (level > measuresLevel_) --level;
  }
  const int32_t cell = visibleNodes_.GetIndex(visIndex);
  if (cell < 0) return {};
  int32_t at = LevelOfCell(cell);
  if (at == -1) return SliceText(u"sGrandTotal");
  if (at < level) return GetCellCaption(level, cell);
  int32_t index = IndexInLevelOfCell(cell);
  for (; at > level; --at) index = AxisTreeLevelAt(at).Nodes[static_cast<size_t>(index)].IndParent;
  return GetNodeCaption(level, index);
}

core::Variant AxisContainer::GetDimValue(int32_t level, int32_t visIndex) const {
  if (MeasuresOnAxis() && measuresLevel_ >= 0) {
    if (level == measuresLevel_) return core::Variant(GetDimCaption(level, visIndex));
    if (level > measuresLevel_) --level;
  }
  const int32_t cell = visibleNodes_.GetIndex(visIndex);
  if (cell < 0) return {};
  int32_t at = LevelOfCell(cell);
  if (at < level || at < 0) return {};
  int32_t index = IndexInLevelOfCell(cell);
  for (; at > level; --at) index = AxisTreeLevelAt(at).Nodes[static_cast<size_t>(index)].IndParent;
  return GetNodeValue(level, index);
}

bool AxisContainer::VisIndexToTreeCellPos(int32_t visIndex, int32_t& level, int32_t& indexInLevel,
                                          int32_t& measureIndex,
                                          int32_t& additionalTotalIndex) const {
  if (visIndex < 0 || visIndex >= visibleNodes_.Count()) return false;
  const int32_t cell = visibleNodes_.GetIndex(visIndex);
  level = LevelOfCell(cell);
  indexInLevel = IndexInLevelOfCell(cell);
  measureIndex = visibleNodes_.GetMeasureIndex(visIndex);
  const int32_t a = visibleNodes_.GetAdditionalTotalIndex(visIndex);
  additionalTotalIndex = a == 0xFFFF ? -1 : a;
  return true;
}

// ---- levels

int32_t AxisContainer::GetIndexOfVisibleLevel(int32_t visLevel) const {
  if (MeasuresOnAxis() && measuresLevelVisibleIndex_ >= 0) {
    if (visLevel == measuresLevelVisibleIndex_) return measuresLevel_;
    if (visLevel < measuresLevelVisibleIndex_) return visLevel;
  }
  return visLevel >= 0 && visLevel < visibleLevelCount_ ? visLevel : -1;
}

int32_t AxisContainer::GetVisibleIndexOfLevel(int32_t absLevel) const {
  const auto visible = [this](int32_t l) {
    return l >= 0 && l < levelCount_ && AxisTreeLevelAt(l).Visible;
  };
  if (MeasuresOnAxis() && measuresLevel_ >= 0) {
    if (absLevel == measuresLevel_) return measuresLevelVisibleIndex_;
    if (absLevel < measuresLevel_) return visible(absLevel) ? absLevel : -1;
    return visible(absLevel - 1) ? absLevel : -1;
  }
  return visible(absLevel) ? absLevel : -1;
}

AxisLevelInfo AxisContainer::GetLevelInfoWOMeasures(int32_t level) const {
  AxisLevelInfo info;
  if (level < 0 || level >= levelCount_) return info;
  const AxisTreeLevel& l = AxisTreeLevelAt(level);
  info.IsVisible = l.Visible;
  info.RegionField = const_cast<AxisField*>(FieldOfLevel(level));
  info.LevelType = l.LevelType;
  info.Level = level;
  info.SubLevel = l.LevelType == AxisTreeLevelType::olATLT_SubGroup ? 1 : 0;
  return info;
}

AxisLevelInfo AxisContainer::GetLevelInfo(int32_t absLevel) const {
  if (MeasuresOnAxis() && measuresLevel_ >= 0) {
    if (absLevel == measuresLevel_) {
      AxisLevelInfo info;
      info.IsVisible = true;
      info.IsMeasure = true;
      info.Level = -2;
      return info;
    }
    if (absLevel > measuresLevel_) --absLevel;
  }
  return GetLevelInfoWOMeasures(absLevel);
}

AxisLevelInfo AxisContainer::GetVisibleLevelInfo(int32_t visLevel) const {
  return GetLevelInfo(GetIndexOfVisibleLevel(visLevel));
}

int32_t AxisContainer::GetLevelOfRegionFieldAbs(int32_t regionFieldIndex) const {
  for (int32_t l = 0; l < levelCount_; ++l)
    if (AxisTreeLevelAt(l).RegionFieldIndex == regionFieldIndex) return l;
  return -1;
}

int32_t AxisContainer::GetLevelOfRegionField(int32_t regionFieldIndex) const {
  const int32_t l = GetLevelOfRegionFieldAbs(regionFieldIndex);
  if (l >= 0 && MeasuresOnAxis() && measuresLevel_ >= 0 && l >= measuresLevel_) return l + 1;
  return l;
}

// ---- the traversal

SliceDrawHeaderResult AxisContainer::TraverseAxis(int32_t startLevel, int32_t stopLevel,
                                                  int32_t startCell,
                                                  const SliceAxisDrawCellProc& drawProc) {
  SliceDrawHeaderResult result;
  if (stopLevel < startLevel) return result;
  if (axisType_ == olap::AxisType::at_Standard)
    TraverseAxis_Grid(startLevel, stopLevel, startCell, drawProc);
  return result;
}

void AxisContainer::TraverseAxis_Grid(int32_t startLevel, int32_t stopLevel, int32_t startCell,
                                      const SliceAxisDrawCellProc& drawProc) {
  if (startCell < 0 || startCell >= visibleNodes_.Count() || startLevel < 0 ||
      stopLevel < startLevel || stopLevel > std::max(realLevelCount_, visibleLevelCount_) - 1 ||
      axisTree_.empty() || MeasuresOnAxis())
    return;
  const AxisContainer* other = OtherAxis();
  const TypeSortAxis otherSort =
      other ? other->DefaultTypeSort() : TypeSortAxis::md_tsa_ByAxisValue;
  const int32_t depth = std::max(visibleLevelCount_, 1);
  // The visible position of the next cell on each level.
  int32_t position = 0;
  bool stopped = false;
  // Emits a cell over [from, to) positions, cut at the start position.
  const auto emit = [&](SliceDrawHeader& rec, int32_t level, int32_t sizeLevel, int32_t from,
                        int32_t to) {
    if (stopped || to <= startCell) return;
    if (rec.CellProperties.Contains(P::pca_LastLevel)) {
      const bool byTotal = otherSort == TypeSortAxis::md_tsa_ByTotalValue &&
                           rec.CellProperties.Contains(P::pca_GrandTotal);
      const bool bySelected =
          otherSort == TypeSortAxis::md_tsa_BySelected && rec.NodeLevel == SelectedLevelIndex &&
          rec.NodeIndex == SelectedIndexInLevel && rec.TotalIndex == SelectedAdditionalTotalIndex;
      if (byTotal || bySelected) rec.CellProperties.Include(P::pca_Sort);
    }
    const int32_t first = std::max(from, startCell);
    rec.TreeRect = {level, sizeLevel, first - startCell, to - first};
    stopped = drawProc(*this, rec);
  };
  const auto alignmentOf = [this](int32_t level) {
    const AxisField* field = FieldOfLevel(level);
    return field ? field->GetAlignment() : GetAlignment();
  };
  // The total of node (l, i) and its additional totals, drawn on level l + 1.
  const auto drawTotals = [&](int32_t l, int32_t i) {
    const uint8_t* total = TotalState(l, i);
    if (!total || !(*total & node_state::kShown)) return;
    const int32_t cell = CellOf(l, i);
    const int32_t d = l + 1;
    const int32_t additional = GetCountAdditionalTotalFunctionsInLevel(l);
    for (int32_t k = -1; k < additional && !stopped; ++k) {
      SliceDrawHeader rec;
      rec.Cell = cell;
      rec.Level = d;
      rec.TotalIndex = k;
      rec.NodeLevel = l;
      rec.NodeIndex = i;
      rec.ValueIndex = -2;
      rec.Alignment = l < 0 ? GetAlignment() : alignmentOf(l);
      if (l < 0) {
        rec.CellProperties = {
            P::pca_GrandTotal, P::pca_LastLevel,
            (*total & node_state::kCollapsed) ? P::pca_Collapsed : P::pca_Expanded};
      } else {
        rec.CellProperties = {P::pca_LastLevel, P::pca_StartTotal};
      }
      rec.Text = GetCellCaption(d, cell);
      if (k >= 0) rec.Text += u" " + AgrFuncCaption(GetAdditionalTotalFunctionInLevel(l, k));
      emit(rec, d, depth - d, position, position + 1);
      ++position;
    }
  };
  const auto walk = [&](auto& self, const SortTreeNode& node, TotalPosition tp) -> void {
    const int32_t l = node.Level;
    if (tp == TotalPosition::oltp_Before) drawTotals(l, node.Index);
    if (stopped) return;
    const uint8_t* ownTotal = TotalState(l, node.Index);
    const bool grandCollapsed = l == -1 && ownTotal && (*ownTotal & node_state::kCollapsed);
    if (!grandCollapsed && !node.Nodes.empty()) {
      const int32_t d = l + 1;
      const AxisField* field = FieldOfLevel(d);
      const bool desc = field && field->GetSortDirection() == SortDirection::olsd_Desc;
      const bool last = d == levelCount_ - 1;
      const bool groupLevel = AxisTreeLevelAt(d).LevelType == AxisTreeLevelType::olATLT_HasGroup;
      const TotalPosition childTp = field ? field->GetTotalPosition() : TotalPosition::oltp_Before;
      const size_t n = node.Nodes.size();
      for (size_t c = 0; c < n && !stopped; ++c) {
        const SortTreeNode& child = node.Nodes[desc ? n - 1 - c : c];
        const uint8_t* childSelf = SelfState(d, child.Index);
        if (!childSelf || !(*childSelf & node_state::kShown)) continue;
        const SourceTreeNode* source =
            AxisTreeLevelAt(d).Nodes[static_cast<size_t>(child.Index)].SSelfNode;
        const bool isGroup = source && source->NodeType == AxisTreeNodeType::olATNT_GroupValue;
        const bool isOther = source && source->NodeType == AxisTreeNodeType::olATNT_OtherValue;
        const bool collapsed = (*childSelf & node_state::kCollapsed) != 0;
        SliceDrawHeader rec;
        rec.Cell = CellOf(d, child.Index);
        rec.Level = d;
        rec.NodeLevel = d;
        rec.NodeIndex = child.Index;
        rec.ValueIndex = source ? source->Index : 0;
        rec.Alignment = alignmentOf(d);
        rec.Text = GetNodeCaption(d, child.Index);
        if (groupLevel) rec.CellProperties.Include(isGroup ? P::pca_GCollapsed : P::pca_GSingle);
        if (last || collapsed) {
          rec.CellProperties.Include(P::pca_LastLevel);
          if (last && !groupLevel) rec.CellProperties.Include(P::pca_Simple);
          if (!last) rec.CellProperties.Include(P::pca_Collapsed);
          if (isOther && !isGroup) rec.CellProperties.Include(P::pca_Other);
          emit(rec, d, depth - d, position, position + 1);
          ++position;
        } else {
          const int32_t from = position;
          self(self, child, childTp);
          if (stopped) return;
          rec.CellProperties.Include(P::pca_Expanded);
          if (isOther && !isGroup) rec.CellProperties.Include(P::pca_Other);
          emit(rec, d, 1, from, position);
        }
      }
    }
    if (!stopped && tp == TotalPosition::oltp_After) drawTotals(l, node.Index);
  };
  walk(walk, sortTree_.Root(), grandTotalPosition_);
}

}  // namespace qv::olap
