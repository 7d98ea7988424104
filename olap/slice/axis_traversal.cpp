// The axis traversal in grid layout: every header cell of an axis, the measures' cells
// included, from a start position on, with its kind, rectangle and caption; captions and values of
// the members of visible entries; the level information.
#include "olap/slice/axis_traversal.h"

#include <algorithm>
#include <initializer_list>

#include "olap/slice/axis_container.h"
#include "olap/slice/axis_field.h"
#include "olap/slice/measure_field.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice.h"
#include "olap/slice/slice_field.h"

namespace qv::olap {

using CellAxis = PropertyOfCellAxis;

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

// ---- sizes

uint16_t* AxisContainer::SizeSlot(int32_t level, int32_t indexInProp, int32_t measure,
                                  int32_t additional) const {
  if (level < -1 || level >= sourceTree_.LevelCount() || !sourceTree_.Filled()) return nullptr;
  auto& source = const_cast<AxisSourceTree&>(sourceTree_).Level(level + 1);
  measure = std::max(measure, 0);
  std::vector<SizeList>* lists = nullptr;
  size_t list = 0;
  if (additional < 0) {
    lists = IsXAxis() ? &source.Widths : &source.Heights;
    list = static_cast<size_t>(measure) < lists->size() ? static_cast<size_t>(measure) : 0;
  } else {
    lists = IsXAxis() ? &source.AdditionalTotalWidths : &source.AdditionalTotalHeights;
    const int32_t count = GetCountAdditionalTotalFunctionsInLevel(level);
    list = static_cast<size_t>(
        static_cast<int32_t>(lists->size()) > count ? count * measure + additional : additional);
  }
  if (list >= lists->size()) return nullptr;
  SizeList& sizes = (*lists)[list];
  if (indexInProp < 0 || static_cast<size_t>(indexInProp) >= sizes.size()) return nullptr;
  return &sizes[static_cast<size_t>(indexInProp)];
}

int32_t AxisContainer::DefaultCellSize(int32_t measure) const {
  if (MeasuresOnAxis()) {
    if (const MeasureField* m = slice_->MeasuresContainer().GetMeasure(std::max(measure, 0))) {
      const int32_t size = IsXAxis() ? m->Width() : m->Height();
      if (size != 0) return size;
    }
  }
  return IsXAxis() ? slice_->DefaultColWidth() : slice_->DefaultRowHeight();
}

int32_t AxisContainer::GetCellSizeByNode(int32_t level, int32_t indexInProp, int32_t measure,
                                         int32_t additional) const {
  const uint16_t* slot = SizeSlot(level, indexInProp, measure, additional);
  return slot && *slot != 0 ? *slot : DefaultCellSize(measure);
}

void AxisContainer::SetCellSizeByNode(int32_t level, int32_t indexInProp, int32_t measure,
                                      int32_t additional, int32_t value) {
  uint16_t* slot = SizeSlot(level, indexInProp, measure, additional);
  if (!slot) return;
  const uint16_t stored =
      value == DefaultCellSize(measure) ? 0 : static_cast<uint16_t>(std::clamp(value, 0, 0xFFFF));
  if (stored == *slot) return;
  slice_->StartChange();
  *slot = stored;
  slice_->StopChange({IsXAxis() ? ChangeInSlice::chs_ColWidth : ChangeInSlice::chs_RowHeight});
}

int32_t AxisContainer::GetCellSize(int32_t visIndex) const {
  int32_t level = 0, index = 0, measure = 0, additional = -1;
  if (!VisIndexToTreeCellPos(visIndex, level, index, measure, additional))
    return IsXAxis() ? slice_->DefaultColWidth() : slice_->DefaultRowHeight();
  const SourceTreeNode* node = AxisTreeLevelAt(level).Nodes[static_cast<size_t>(index)].SSelfNode;
  return GetCellSizeByNode(level, node ? node->IndexInProp : -1, measure, additional);
}

void AxisContainer::SetCellSize(int32_t visIndex, int32_t value) {
  int32_t level = 0, index = 0, measure = 0, additional = -1;
  if (!VisIndexToTreeCellPos(visIndex, level, index, measure, additional)) return;
  const SourceTreeNode* node = AxisTreeLevelAt(level).Nodes[static_cast<size_t>(index)].SSelfNode;
  SetCellSizeByNode(level, node ? node->IndexInProp : -1, measure, additional, value);
}

void AxisContainer::SetAllCellSizes(int32_t value) {
  const uint16_t stored = static_cast<uint16_t>(std::clamp(value, 0, 0xFFFF));
  slice_->StartChange();
  for (int32_t l = 0; l <= sourceTree_.LevelCount() && sourceTree_.Filled(); ++l) {
    SourceTreeLevel& source = sourceTree_.Level(l);
    for (auto* lists : {IsXAxis() ? &source.Widths : &source.Heights,
                        IsXAxis() ? &source.AdditionalTotalWidths : &source.AdditionalTotalHeights})
      for (SizeList& sizes : *lists) std::fill(sizes.begin(), sizes.end(), stored);
  }
  slice_->StopChange({IsXAxis() ? ChangeInSlice::chs_ColWidth : ChangeInSlice::chs_RowHeight});
}

int32_t AxisContainer::GetLevelSize(int32_t absLevel) const {
  if (absLevel < 0) return 0;
  int32_t size = 0;
  const MeasuresContainer& measures = slice_->MeasuresContainer();
  if (MeasuresOnAxis() && measuresLevel_ >= 0 && absLevel == measuresLevel_) {
    size = IsXAxis() ? measures.Height() : measures.Width();
  } else {
    const int32_t level = MeasuresOnAxis() && measuresLevel_ >= 0 && absLevel > measuresLevel_
                              ? absLevel - 1
                              : absLevel;
    const AxisField* field = FieldOfLevel(level);
    const bool sub = level < levelCount_ &&
                     AxisTreeLevelAt(level).LevelType == AxisTreeLevelType::olATLT_SubGroup;
    if (field)
      size = IsXAxis() ? (sub ? field->HeightSubGroup() : field->Height())
                       : (sub ? field->WidthSubGroup() : field->Width());
  }
  if (size == 0) size = IsXAxis() ? slice_->DefaultRowHeight() : slice_->DefaultColWidth();
  return size;
}

void AxisContainer::SetLevelSize(int32_t absLevel, int32_t value) {
  if (absLevel < 0) return;
  MeasuresContainer& measures = slice_->MeasuresContainer();
  const bool sync = !IsXAxis() && slice_->SyncronizeYFieldsWidth();
  if (MeasuresOnAxis() && measuresLevel_ >= 0 && absLevel == measuresLevel_) {
    if (IsXAxis()) {
      measures.SetHeight(value);
    } else {
      measures.SetWidth(value);
      if (sync) measures.SetCaptionWidth(value);
    }
    return;
  }
  const int32_t level = MeasuresOnAxis() && measuresLevel_ >= 0 && absLevel > measuresLevel_
                            ? absLevel - 1
                            : absLevel;
  AxisField* field = const_cast<AxisField*>(FieldOfLevel(level));
  if (!field) return;
  const bool sub =
      level < levelCount_ && AxisTreeLevelAt(level).LevelType == AxisTreeLevelType::olATLT_SubGroup;
  if (IsXAxis()) {
    if (sub)
      field->SetHeightSubGroup(value);
    else
      field->SetHeight(value);
  } else {
    if (sub) {
      field->SetWidthSubGroup(value);
    } else {
      field->SetWidth(value);
      if (sync) field->SetCaptionWidth(value);
    }
  }
}

int32_t AxisContainer::GetVisibleLevelSize(int32_t visLevel) const {
  const int32_t level = GetIndexOfVisibleLevel(visLevel);
  return level < 0 ? 0 : GetLevelSize(level);
}

void AxisContainer::SetVisibleLevelSize(int32_t visLevel, int32_t value) {
  const int32_t level = GetIndexOfVisibleLevel(visLevel);
  if (level >= 0) SetLevelSize(level, value);
}

// ---- the traversal

int32_t AxisContainer::SubtreeEnd(int32_t level, int32_t index, int32_t first,
                                  int32_t measure) const {
  // Entry e belongs to the subtree when its cell's ancestor on `level` is the node (and,
  // for one measure's copy, when it is that measure's).
  const auto inside = [&](int32_t e) {
    if (measure >= 0 && visibleNodes_.GetMeasureIndex(e) != measure) return false;
    const int32_t cell = visibleNodes_.GetIndex(e);
    int32_t at = LevelOfCell(cell);
    if (at < level) return false;
    int32_t i = IndexInLevelOfCell(cell);
    for (; at > level; --at) i = AxisTreeLevelAt(at).Nodes[static_cast<size_t>(i)].IndParent;
    return i == index;
  };
  int32_t lo = first, hi = visibleNodes_.Count();
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (inside(mid))
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

// An axis without fields shows its grand total alone.
void AxisContainer::DrawLoneGrandTotal(const SliceAxisDrawCellProc& drawProc) {
  SliceDrawHeader rec;
  rec.CellProperties = {CellAxis::pca_GrandTotal, CellAxis::pca_LastLevel};
  rec.Cell = 0;
  rec.Level = 0;
  rec.NodeLevel = -1;
  rec.ValueIndex = -2;
  rec.Alignment = GetAlignment();
  rec.Text = SliceText(u"sGrandTotal");
  rec.TreeRect = {0, visibleLevelCount_, 0, 1};
  drawProc(*this, rec);
}

SliceDrawHeaderResult AxisContainer::TraverseAxis(int32_t startLevel, int32_t stopLevel,
                                                  int32_t startCell,
                                                  const SliceAxisDrawCellProc& drawProc) {
  SliceDrawHeaderResult result;
  if (stopLevel < startLevel) return result;
  if (axisType_ == olap::AxisType::at_Standard)
    TraverseAxis_Grid(startLevel, stopLevel, startCell, drawProc);
  else
    TraverseAxis_Tree(startCell, drawProc);
  return result;
}

// Tree layout with the measures on the axis: a node above the measures takes one row per
// visible measure (and per additional total of it), its caption cell drawn over those rows;
// below the measures each measure's rows are followed by the node's subtree for it.
void AxisContainer::TraverseAxis_TreeMeasures(int32_t startCell,
                                              const SliceAxisDrawCellProc& drawProc) {
  const MeasuresContainer& measures = slice_->MeasuresContainer();
  std::vector<int32_t> shownMeasures;
  for (int32_t m = 0; m < measures.Count(); ++m)
    if (measures.GetMeasure(m)->Visible()) shownMeasures.push_back(m);
  const int32_t depth = std::max(visibleLevelCount_, 1);
  int32_t position = 0;
  bool stopped = false;
  const auto listFor = [](const std::vector<PropertyList>& lists, int32_t m) {
    return m >= 0 && lists.size() > 1 ? m : 0;
  };
  const auto shown = [](const uint8_t* state) {
    return state && (*state & node_state::kShown) != 0;
  };
  const auto report = [&](SliceDrawHeader& rec, int32_t level, int32_t sizeLevel, int32_t from,
                          int32_t to) {
    if (stopped || to <= startCell) return;
    const int32_t first = std::max(from, startCell);
    rec.TreeRect = {level, sizeLevel, first - startCell, to - first};
    stopped = drawProc(*this, rec);
  };
  // The rows of node (l, i): per measure whose copy is shown, its row and, unless
  // `noAdditional`, its additional-total rows; then the caption cell over them.
  const auto nodeRows = [&](int32_t l, int32_t i, bool base, bool noAdditional,
                            PropertiesOfCellAxis captionKinds) {
    const int32_t from = position;
    const int32_t additional = noAdditional ? 0 : GetCountAdditionalTotalFunctionsInLevel(l);
    for (int32_t m : shownMeasures) {
      if (stopped) return;
      const uint8_t* copy =
          base ? MeasureCellState(l, i, m)
               : TotalState(l, i, listFor(sourceTree_.Level(l + 1).PropTotalSelf, m));
      if (!shown(copy)) continue;
      for (int32_t k = -1; k < additional && !stopped; ++k) {
        SliceDrawHeader rec;
        rec.CellProperties = {CellAxis::pca_TreeMeasureCell, CellAxis::pca_LastLevel};
        rec.Cell = CellOf(l, i);
        rec.Level = depth - 1;
        rec.MeasureIndex = m;
        rec.TotalIndex = k;
        rec.NodeLevel = l;
        rec.NodeIndex = i;
        rec.ValueIndex = -2;
        rec.Alignment = measures.GetAlignment();
        if (position >= startCell) {
          const MeasureField* field = measures.GetMeasure(m);
          rec.Text = field ? field->Caption() : String();
          if (k >= 0) rec.Text += u" " + AgrFuncCaption(GetAdditionalTotalFunctionInLevel(l, k));
        }
        report(rec, depth - 1, 1, position, position + 1);
        ++position;
      }
    }
    if (position == from || stopped) return;
    SliceDrawHeader rec;
    rec.CellProperties = captionKinds;
    rec.Cell = CellOf(l, i);
    rec.Level = std::max(l, 0);
    rec.NodeLevel = l;
    rec.NodeIndex = i;
    rec.ValueIndex = -2;
    rec.Alignment = GetAlignment();
    if (l >= 0) {
      const SourceTreeNode* source = AxisTreeLevelAt(l).Nodes[static_cast<size_t>(i)].SSelfNode;
      rec.ValueIndex = source ? source->Index : 0;
      const AxisField* field = FieldOfLevel(l);
      if (field) rec.Alignment = field->GetAlignment();
    }
    if (position > startCell) rec.Text = l < 0 ? SliceText(u"sGrandTotal") : GetNodeCaption(l, i);
    report(rec, rec.Level, std::max(depth - rec.Level - 1, 1), from, position);
  };
  const bool measuresLast = measuresLevel_ >= levelCount_;
  const auto grandCollapsedFor = [&](int32_t m) {
    const uint8_t* total = TotalState(-1, 0, listFor(sourceTree_.Level(0).PropTotalSelf, m));
    return total && (*total & node_state::kCollapsed);
  };
  // A row of node (l, i) for measure m (additional total k, -1 for none).
  const auto measureRow = [&](int32_t l, int32_t i, int32_t m, int32_t k, int32_t level,
                              bool nodeText, PropertiesOfCellAxis kinds) {
    SliceDrawHeader rec;
    rec.CellProperties = kinds;
    rec.CellProperties.Include(CellAxis::pca_LastLevel);
    rec.Cell = CellOf(l, i);
    rec.Level = level;
    rec.MeasureIndex = m;
    rec.TotalIndex = k;
    rec.NodeLevel = l;
    rec.NodeIndex = i;
    rec.ValueIndex = -2;
    rec.Alignment = measures.GetAlignment();
    if (nodeText && l >= 0) {
      const SourceTreeNode* source = AxisTreeLevelAt(l).Nodes[static_cast<size_t>(i)].SSelfNode;
      rec.ValueIndex = k < 0 && source ? source->Index : -2;
      const AxisField* field = FieldOfLevel(l);
      rec.Alignment = field ? field->GetAlignment() : GetAlignment();
    }
    if (position >= startCell) {
      const MeasureField* field = measures.GetMeasure(m);
      rec.Text = nodeText ? (l < 0 ? SliceText(u"sGrandTotal") : GetNodeCaption(l, i))
                          : (field ? field->Caption() : String());
      if (k >= 0) rec.Text += u" " + AgrFuncCaption(GetAdditionalTotalFunctionInLevel(l, k));
    }
    report(rec, level, depth - level, position, position + 1);
    ++position;
  };
  // Below the measures level: node rows for measure m, in the fill's order.
  const auto walkBelow = [&](auto& self, const SortTreeNode& node, int32_t m) -> void {
    const int32_t d = node.Level + 1;
    if (node.Nodes.empty() || d >= levelCount_) return;
    const AxisField* field = FieldOfLevel(d);
    const bool desc = field && field->GetSortDirection() == SortDirection::olsd_Desc;
    const bool last = d == levelCount_ - 1;
    const int32_t list = listFor(sourceTree_.Level(d + 1).PropSelf, m);
    const int32_t level = d + 1;
    const size_t n = node.Nodes.size();
    for (size_t c = 0; c < n && !stopped; ++c) {
      const SortTreeNode& child = node.Nodes[desc ? n - 1 - c : c];
      const uint8_t* childSelf = SelfState(d, child.Index, list);
      if (!shown(childSelf)) continue;
      const bool collapsed = !last && (*childSelf & node_state::kCollapsed) &&
                             !(*childSelf & node_state::kGroupExpanded);
      if (last || collapsed) {
        measureRow(d, child.Index, m, -1, level, true,
                   last ? PropertiesOfCellAxis{CellAxis::pca_Simple}
                        : PropertiesOfCellAxis{CellAxis::pca_Collapsed});
        continue;
      }
      const uint8_t* total =
          TotalState(d, child.Index, listFor(sourceTree_.Level(d + 1).PropTotalSelf, m));
      if (shown(total)) {
        const int32_t additional = GetCountAdditionalTotalFunctionsInLevel(d);
        for (int32_t k = -1; k < additional && !stopped; ++k)
          measureRow(d, child.Index, m, k, level, true, {CellAxis::pca_Expanded});
      }
      self(self, child, m);
    }
  };
  // A base-level node (or the grand total when the measures come first): per visible
  // measure its copy's rows and the subtree for that measure; its caption over them.
  const auto measuresUnder = [&](const SortTreeNode& node) {
    const int32_t l = node.Level;
    const int32_t i = node.Index;
    const int32_t from = position;
    const uint8_t* own = SelfState(l, i);
    const SourceTreeNode* source = AxisTreeLevelAt(l).Nodes[static_cast<size_t>(i)].SSelfNode;
    const bool empty = source && source->NodeType == AxisTreeNodeType::olATNT_EmptyValue;
    const int32_t additional = GetCountAdditionalTotalFunctionsInLevel(l);
    for (int32_t m : shownMeasures) {
      if (stopped) return;
      if (l >= 0 && grandCollapsedFor(m)) continue;
      const uint8_t* cellState = MeasureCellState(l, i, m);
      if (!shown(cellState)) continue;
      const bool collapsed = !empty && ((own && (*own & node_state::kCollapsed)) ||
                                        (*cellState & node_state::kCollapsed));
      if (collapsed) {
        measureRow(l, i, m, -1, depth - 1, false,
                   {CellAxis::pca_TreeMeasureCell, CellAxis::pca_Collapsed});
        continue;
      }
      const uint8_t* total = TotalState(l, i, listFor(sourceTree_.Level(l + 1).PropTotalSelf, m));
      if (shown(total))
        for (int32_t k = -1; k < additional && !stopped; ++k)
          measureRow(l, i, m, k, depth - 1, false, {CellAxis::pca_TreeMeasureCell});
      walkBelow(walkBelow, node, m);
    }
    if (position == from || stopped) return;
    SliceDrawHeader rec;
    rec.CellProperties = {CellAxis::pca_TreeCellWithMeasure, own && (*own & node_state::kCollapsed)
                                                                 ? CellAxis::pca_Collapsed
                                                                 : CellAxis::pca_Expanded};
    if (l < 0) rec.CellProperties.Include(CellAxis::pca_GrandTotal);
    rec.Cell = CellOf(l, i);
    rec.Level = std::max(l, 0);
    rec.NodeLevel = l;
    rec.NodeIndex = i;
    rec.ValueIndex = l < 0 || !source ? -2 : source->Index;
    rec.Alignment = GetAlignment();
    if (position > startCell) rec.Text = l < 0 ? SliceText(u"sGrandTotal") : GetNodeCaption(l, i);
    report(rec, rec.Level, std::max(depth - rec.Level - 1, 1), from, position);
  };
  const auto walk = [&](auto& self, const SortTreeNode& node) -> void {
    const int32_t d = node.Level + 1;
    if (node.Nodes.empty() || d >= levelCount_) return;
    const AxisField* field = FieldOfLevel(d);
    const bool desc = field && field->GetSortDirection() == SortDirection::olsd_Desc;
    const size_t n = node.Nodes.size();
    for (size_t c = 0; c < n && !stopped; ++c) {
      const SortTreeNode& child = node.Nodes[desc ? n - 1 - c : c];
      const uint8_t* childSelf = SelfState(d, child.Index);
      if (!shown(childSelf)) continue;
      const bool base = d == measuresLevel_ - 1;
      if (base && !measuresLast) {
        measuresUnder(child);
        continue;
      }
      const bool collapsed = !base && (*childSelf & node_state::kCollapsed) &&
                             !(*childSelf & node_state::kGroupExpanded);
      PropertiesOfCellAxis kinds = {collapsed ? CellAxis::pca_Collapsed : CellAxis::pca_Expanded};
      if (!base) kinds.Include(CellAxis::pca_TreeCellWithMeasure);
      nodeRows(d, child.Index, base, collapsed || base, kinds);
      if (!collapsed && !base) self(self, child);
    }
  };
  if (measuresLevel_ <= 0) {
    // No fields: a row per measure under the grand total's caption.
    if (measuresLast)
      nodeRows(-1, 0, true, true, {CellAxis::pca_GrandTotal});
    else
      measuresUnder(sortTree_.Root());
    return;
  }
  const uint8_t* grand = TotalState(-1, 0);
  const bool grandCollapsed = grand && (*grand & node_state::kCollapsed);
  nodeRows(-1, 0, false, false,
           {CellAxis::pca_GrandTotal, CellAxis::pca_TreeCellWithMeasure,
            grandCollapsed ? CellAxis::pca_Collapsed : CellAxis::pca_Expanded});
  if (!grandCollapsed) walk(walk, sortTree_.Root());
}

void AxisContainer::TraverseAxis_Tree(int32_t startCell, const SliceAxisDrawCellProc& drawProc) {
  if (startCell < 0 || startCell >= visibleNodes_.Count() || axisTree_.empty()) return;
  if (!MeasuresOnAxis() && levelCount_ == 0) {
    DrawLoneGrandTotal(drawProc);
    return;
  }
  if (MeasuresOnAxis()) {
    if (measuresLevel_ >= 0) TraverseAxis_TreeMeasures(startCell, drawProc);
    return;
  }
  const int32_t depth = std::max(visibleLevelCount_, 1);
  int32_t position = 0;
  bool stopped = false;
  // One row per visible entry, from the start position on.
  const auto row = [&](SliceDrawHeader& rec) {
    if (stopped) return;
    if (position >= startCell) {
      rec.CellProperties.Include(CellAxis::pca_LastLevel);
      rec.TreeRect = {rec.Level, depth - rec.Level, position - startCell, 1};
      stopped = drawProc(*this, rec);
    }
    ++position;
  };
  const auto alignmentOf = [this](int32_t level) {
    const AxisField* field = FieldOfLevel(level);
    return field ? field->GetAlignment() : GetAlignment();
  };
  // The additional-total rows of node (l, i).
  const auto additionalRows = [&](int32_t l, int32_t i, const String& caption) {
    const int32_t additional = GetCountAdditionalTotalFunctionsInLevel(l);
    for (int32_t k = 0; k < additional && !stopped; ++k) {
      SliceDrawHeader rec;
      rec.CellProperties = {l < 0 ? CellAxis::pca_GrandTotal : CellAxis::pca_StartTotal};
      rec.Cell = CellOf(l, i);
      rec.Level = std::max(l, 0);
      rec.TotalIndex = k;
      rec.NodeLevel = l;
      rec.NodeIndex = i;
      rec.ValueIndex = -2;
      rec.Alignment = l < 0 ? GetAlignment() : alignmentOf(l);
      rec.Text = caption + u" " + AgrFuncCaption(GetAdditionalTotalFunctionInLevel(l, k));
      row(rec);
    }
  };
  const SortTreeNode& root = sortTree_.Root();
  const uint8_t* grand = TotalState(-1, 0);
  if (grand && (*grand & node_state::kShown)) {
    SliceDrawHeader rec;
    const bool collapsed = (*grand & node_state::kCollapsed) != 0;
    rec.CellProperties = {CellAxis::pca_GrandTotal,
                          collapsed ? CellAxis::pca_Collapsed : CellAxis::pca_Expanded};
    rec.Cell = 0;
    rec.Level = 0;
    rec.NodeLevel = -1;
    rec.ValueIndex = -2;
    rec.Alignment = GetAlignment();
    rec.Text = SliceText(u"sGrandTotal");
    row(rec);
    additionalRows(-1, 0, rec.Text);
    if (collapsed) return;
  }
  const auto walk = [&](auto& self, const SortTreeNode& node) -> void {
    const int32_t d = node.Level + 1;
    if (node.Nodes.empty() || d >= levelCount_) return;
    const AxisField* field = FieldOfLevel(d);
    const bool desc = field && field->GetSortDirection() == SortDirection::olsd_Desc;
    const bool last = d == levelCount_ - 1;
    const AxisTreeLevel& childLevel = AxisTreeLevelAt(d);
    const bool groupLevel = childLevel.LevelType == AxisTreeLevelType::olATLT_HasGroup;
    const bool subGroupLevel = childLevel.LevelType == AxisTreeLevelType::olATLT_SubGroup;
    const bool withSub = groupLevel && childLevel.GSubLevelVisible && d + 1 < levelCount_;
    const bool subLast = withSub && d + 1 == levelCount_ - 1;
    const size_t n = node.Nodes.size();
    for (size_t c = 0; c < n && !stopped; ++c) {
      const SortTreeNode& child = node.Nodes[desc ? n - 1 - c : c];
      const uint8_t* childSelf = SelfState(d, child.Index);
      if (!childSelf || !(*childSelf & node_state::kShown)) continue;
      const AxisTreeNode& axisNode = AxisTreeLevelAt(d).Nodes[static_cast<size_t>(child.Index)];
      const SourceTreeNode* source = axisNode.SSelfNode;
      const AxisTreeNodeType type =
          source ? source->NodeType : AxisTreeNodeType::olATNT_SimpleValue;
      const bool isGroup = type == AxisTreeNodeType::olATNT_GroupValue;
      const bool isOther = type == AxisTreeNodeType::olATNT_OtherValue;
      const bool members = (*childSelf & node_state::kGroupExpanded) != 0;
      // An empty value on a sub-group level has no row: its parent's row stands for it.
      if (!last && subGroupLevel && type == AxisTreeNodeType::olATNT_EmptyValue) {
        self(self, child);
        continue;
      }
      const bool collapsed = !last && (*childSelf & node_state::kCollapsed) && !members;
      SliceDrawHeader rec;
      rec.Cell = CellOf(d, child.Index);
      rec.Level = d;
      rec.NodeLevel = d;
      rec.NodeIndex = child.Index;
      rec.ValueIndex = source ? source->Index : 0;
      rec.Alignment = alignmentOf(d);
      rec.Text = GetNodeCaption(d, child.Index);
      if (groupLevel && !(withSub && isGroup && members))
        rec.CellProperties.Include(isGroup ? CellAxis::pca_GCollapsed : CellAxis::pca_GSingle);
      if (groupLevel && withSub && isGroup && members)
        rec.CellProperties.Include(CellAxis::pca_GExpanded);
      if (isOther && !isGroup) rec.CellProperties.Include(CellAxis::pca_Other);
      if (last || (withSub && subLast && !(isGroup && members))) {
        // (Below a value whose sub-group level is the last, its empty-value leaf is the
        // entry the row stands for.)
        if (!groupLevel) rec.CellProperties.Include(CellAxis::pca_Simple);
        row(rec);
        continue;
      }
      if (subGroupLevel) rec.CellProperties.Include(CellAxis::pca_Simple);
      if (!(withSub && isGroup && members))
        rec.CellProperties.Include(collapsed ? CellAxis::pca_Collapsed : CellAxis::pca_Expanded);
      if (collapsed) {
        row(rec);
        continue;
      }
      // A value on a group level with a sub-group level below shows its row through its
      // empty-value child's total.
      const bool stand = withSub && !(isGroup && members) && axisNode.IndFirst >= 0;
      const uint8_t* total =
          stand ? TotalState(d + 1, axisNode.IndFirst) : TotalState(d, child.Index);
      if (total && (*total & node_state::kShown)) {
        const String caption = rec.Text;
        row(rec);
        if (stand)
          additionalRows(d + 1, axisNode.IndFirst, caption);
        else
          additionalRows(d, child.Index, caption);
      }
      self(self, child);
    }
  };
  walk(walk, root);
}

void AxisContainer::TraverseAxis_Grid(int32_t startLevel, int32_t stopLevel, int32_t startCell,
                                      const SliceAxisDrawCellProc& drawProc) {
  if (startCell < 0 || startCell >= visibleNodes_.Count() || startLevel < 0 ||
      stopLevel < startLevel ||
      stopLevel > std::max({realLevelCount_, visibleLevelCount_, 1}) - 1 || axisTree_.empty())
    return;
  const bool onAxis = MeasuresOnAxis() && measuresLevel_ >= 0;
  if (!onAxis && levelCount_ == 0) {
    DrawLoneGrandTotal(drawProc);
    return;
  }
  const MeasuresContainer& measures = slice_->MeasuresContainer();
  std::vector<int32_t> shownMeasures;
  if (onAxis)
    for (int32_t m = 0; m < measures.Count(); ++m)
      if (measures.GetMeasure(m)->Visible()) shownMeasures.push_back(m);
  const AxisContainer* other = OtherAxis();
  const TypeSortAxis otherSort =
      other ? other->DefaultTypeSort() : TypeSortAxis::md_tsa_ByAxisValue;
  const int32_t depth = std::max(visibleLevelCount_, 1);
  // The header level of an axis level: the measures level counts on a measures axis.
  const auto header = [&](int32_t axisLevel) {
    return onAxis && axisLevel >= measuresLevel_ ? axisLevel + 1 : axisLevel;
  };
  const auto measureCaption = [&](int32_t m) {
    const MeasureField* field = measures.GetMeasure(m);
    return field ? field->Caption() : String();
  };
  // The list of a kind that holds measure m's bytes.
  const auto listFor = [](const std::vector<PropertyList>& lists, int32_t m) {
    return m >= 0 && lists.size() > 1 ? m : 0;
  };
  const auto shown = [](const uint8_t* state) {
    return state && (*state & node_state::kShown) != 0;
  };
  const auto grandCollapsed = [&](int32_t m) {
    const uint8_t* total = TotalState(-1, 0, listFor(sourceTree_.Level(0).PropTotalSelf, m));
    return total && (*total & node_state::kCollapsed);
  };
  int32_t position = 0;
  bool stopped = false;
  // Reports a cell over positions [from, to), cut at the start position.
  // The caption is made only for cells that are reported.
  const auto emit = [&](SliceDrawHeader& rec, int32_t level, int32_t sizeLevel, int32_t from,
                        int32_t to, const auto& text) {
    if (stopped || to <= startCell) return;
    rec.Text = text();
    if (rec.CellProperties.Contains(CellAxis::pca_LastLevel)) {
      const bool measureMatch = !onAxis || rec.MeasureIndex == SelectedMeasureIndex;
      const bool byTotal = otherSort == TypeSortAxis::md_tsa_ByTotalValue &&
                           rec.CellProperties.Contains(CellAxis::pca_GrandTotal) && measureMatch;
      const bool bySelected = otherSort == TypeSortAxis::md_tsa_BySelected &&
                              rec.NodeLevel == SelectedLevelIndex &&
                              rec.NodeIndex == SelectedIndexInLevel &&
                              rec.TotalIndex == SelectedAdditionalTotalIndex && measureMatch;
      if (byTotal || bySelected) rec.CellProperties.Include(CellAxis::pca_Sort);
    }
    const int32_t first = std::max(from, startCell);
    rec.TreeRect = {level, sizeLevel, first - startCell, to - first};
    stopped = drawProc(*this, rec);
  };
  const auto alignmentOf = [this](int32_t level) {
    const AxisField* field = FieldOfLevel(level);
    return field ? field->GetAlignment() : GetAlignment();
  };
  // A node's record: its cell, levels, value index, alignment and caption.
  const auto nodeRecord = [&](int32_t d, int32_t index, int32_t m) {
    SliceDrawHeader rec;
    const SourceTreeNode* source = AxisTreeLevelAt(d).Nodes[static_cast<size_t>(index)].SSelfNode;
    rec.Cell = CellOf(d, index);
    rec.Level = header(d);
    rec.MeasureIndex = m;
    rec.NodeLevel = d;
    rec.NodeIndex = index;
    rec.ValueIndex = source ? source->Index : 0;
    rec.Alignment = alignmentOf(d);
    return rec;
  };
  // A measure's leaf right below level `level` of node (l, index).
  const auto measureLeaf = [&](int32_t l, int32_t index, int32_t m, int32_t level,
                               PropertiesOfCellAxis kinds) {
    SliceDrawHeader rec;
    rec.CellProperties = kinds;
    rec.Cell = CellOf(l, index);
    rec.Level = level;
    rec.MeasureIndex = m;
    rec.NodeLevel = l;
    rec.NodeIndex = index;
    rec.ValueIndex = -2;
    rec.Alignment = measures.GetAlignment();
    emit(rec, level, depth - level, position, position + 1, [&] { return measureCaption(m); });
    ++position;
  };
  // The total of node (l, i) for measure m (-1: no measures) and its additional totals.
  const auto drawTotals = [&](int32_t l, int32_t i, int32_t m) {
    const SourceTreeLevel& source = sourceTree_.Level(l + 1);
    const uint8_t* total = TotalState(l, i, listFor(source.PropTotalSelf, m));
    if (!shown(total)) return;
    const int32_t cell = CellOf(l, i);
    const int32_t level = header(l + 1);
    const bool measureText = m >= 0 && level <= measuresLevel_;
    const int32_t additional = GetCountAdditionalTotalFunctionsInLevel(l);
    for (int32_t k = -1; k < additional && !stopped; ++k) {
      SliceDrawHeader rec;
      rec.Cell = cell;
      rec.Level = level;
      rec.MeasureIndex = m;
      rec.TotalIndex = k;
      rec.NodeLevel = l;
      rec.NodeIndex = i;
      rec.ValueIndex = -2;
      rec.Alignment = measureText ? measures.GetAlignment()
                      : l < 0     ? GetAlignment()
                                  : alignmentOf(l);
      if (l < 0)
        rec.CellProperties = {
            CellAxis::pca_GrandTotal, CellAxis::pca_LastLevel,
            (*total & node_state::kCollapsed) ? CellAxis::pca_Collapsed : CellAxis::pca_Expanded};
      else
        rec.CellProperties = {CellAxis::pca_LastLevel, CellAxis::pca_StartTotal};
      emit(rec, level, depth - level, position, position + 1, [&] {
        String text = measureText ? measureCaption(m) : GetCellCaption(l + 1, cell);
        if (k >= 0) text += u" " + AgrFuncCaption(GetAdditionalTotalFunctionInLevel(l, k));
        return text;
      });
      ++position;
    }
  };
  // The plain walk of a node's subtree (for measure m's lists below the measures level).
  const auto walkPlain = [&](auto& self, const SortTreeNode& node, TotalPosition tp,
                             int32_t m) -> void {
    const int32_t l = node.Level;
    if (tp == TotalPosition::oltp_Before) drawTotals(l, node.Index, m);
    if (stopped) return;
    const uint8_t* ownTotal =
        TotalState(l, node.Index, listFor(sourceTree_.Level(l + 1).PropTotalSelf, m));
    const bool rootCollapsed = l == -1 && ownTotal && (*ownTotal & node_state::kCollapsed);
    if (!rootCollapsed && !node.Nodes.empty()) {
      const int32_t d = l + 1;
      const AxisField* field = FieldOfLevel(d);
      const bool desc = field && field->GetSortDirection() == SortDirection::olsd_Desc;
      const bool last = d == levelCount_ - 1;
      const AxisTreeLevel& childLevel = AxisTreeLevelAt(d);
      const bool groupLevel = childLevel.LevelType == AxisTreeLevelType::olATLT_HasGroup;
      const bool subGroupLevel = childLevel.LevelType == AxisTreeLevelType::olATLT_SubGroup;
      // A group level with a sub-group level below, and whether that level is the last.
      const bool withSub = groupLevel && childLevel.GSubLevelVisible && d + 1 < levelCount_;
      const bool subLast = withSub && d + 1 == levelCount_ - 1;
      const TotalPosition childTp = PositionOf(m, d);
      const int32_t list = listFor(sourceTree_.Level(d + 1).PropSelf, m);
      const size_t n = node.Nodes.size();
      for (size_t c = 0; c < n && !stopped; ++c) {
        const SortTreeNode& child = node.Nodes[desc ? n - 1 - c : c];
        const uint8_t* childSelf = SelfState(d, child.Index, list);
        if (!shown(childSelf)) continue;
        SliceDrawHeader rec = nodeRecord(d, child.Index, m);
        const SourceTreeNode* source =
            AxisTreeLevelAt(d).Nodes[static_cast<size_t>(child.Index)].SSelfNode;
        const AxisTreeNodeType type =
            source ? source->NodeType : AxisTreeNodeType::olATNT_SimpleValue;
        const bool isGroup = type == AxisTreeNodeType::olATNT_GroupValue;
        const bool isOther = type == AxisTreeNodeType::olATNT_OtherValue;
        const bool collapsed = (*childSelf & node_state::kCollapsed) != 0;
        const bool members = (*childSelf & node_state::kGroupExpanded) != 0;
        // The kinds of the cell, and how it is drawn: a leaf to the bottom, a cell over
        // `span` levels after its subtree, or (an empty value on a sub-group level) not at
        // all, its subtree walked in its place.
        PropertiesOfCellAxis kinds;
        bool leaf = false;
        bool through = false;
        bool other = false;
        int32_t span = 1;
        if (last) {
          leaf = true;
          if (!groupLevel) {
            kinds = {CellAxis::pca_Simple, CellAxis::pca_LastLevel};
            other = true;
          } else if (isGroup) {
            kinds = {CellAxis::pca_LastLevel, CellAxis::pca_GCollapsed};
          } else {
            kinds = {CellAxis::pca_LastLevel, CellAxis::pca_GSingle};
            other = true;
          }
        } else if (subGroupLevel) {
          through = type == AxisTreeNodeType::olATNT_EmptyValue;
          leaf = !through && collapsed;
          kinds = leaf ? PropertiesOfCellAxis{CellAxis::pca_Simple, CellAxis::pca_LastLevel,
                                              CellAxis::pca_Collapsed}
                       : PropertiesOfCellAxis{CellAxis::pca_Simple, CellAxis::pca_Expanded};
          other = true;
        } else if (withSub && isGroup && members) {
          kinds = {CellAxis::pca_GExpanded};
        } else if (withSub) {
          const CellAxis g = isGroup ? CellAxis::pca_GCollapsed : CellAxis::pca_GSingle;
          other = !isGroup;
          leaf = subLast || collapsed;
          if (subLast)
            kinds = {CellAxis::pca_LastLevel, g};
          else if (collapsed)
            kinds = {CellAxis::pca_LastLevel, CellAxis::pca_Collapsed, g};
          else
            kinds = {CellAxis::pca_Expanded, g};
          span = 2;
        } else if (groupLevel) {
          leaf = collapsed;
          kinds = collapsed ? PropertiesOfCellAxis{CellAxis::pca_LastLevel, CellAxis::pca_Collapsed}
                            : PropertiesOfCellAxis{CellAxis::pca_Expanded};
          kinds.Include(isGroup ? CellAxis::pca_GCollapsed : CellAxis::pca_GSingle);
          other = !isGroup && !collapsed;
        } else {
          leaf = collapsed;
          kinds = collapsed ? PropertiesOfCellAxis{CellAxis::pca_LastLevel, CellAxis::pca_Collapsed}
                            : PropertiesOfCellAxis{CellAxis::pca_Expanded};
        }
        rec.CellProperties = kinds;
        if (other && isOther) rec.CellProperties.Include(CellAxis::pca_Other);
        if (leaf) {
          emit(rec, rec.Level, depth - rec.Level, position, position + 1,
               [&] { return GetNodeCaption(d, child.Index); });
          ++position;
          continue;
        }
        // A subtree that ends before the start is passed over: its entries are
        // contiguous, so their end is found by bisection over the visible entries.
        if (position < startCell) {
          const int32_t end = SubtreeEnd(d, child.Index, position, m);
          if (end <= startCell) {
            position = end;
            continue;
          }
        }
        const int32_t from = position;
        self(self, child, childTp, m);
        if (stopped) return;
        if (through) continue;
        emit(rec, rec.Level, span, from, position, [&] { return GetNodeCaption(d, child.Index); });
      }
    }
    if (!stopped && tp == TotalPosition::oltp_After) drawTotals(l, node.Index, m);
  };
  // Under a base-level node (or the grand total when the measures come first): a cell per
  // visible measure over the node's subtree for that measure.
  const auto walkMeasuresUnder = [&](const SortTreeNode& node) {
    const int32_t l = node.Level;
    const bool measuresLast = measuresLevel_ >= levelCount_;
    const uint8_t* self = SelfState(l, node.Index);
    const SourceTreeNode* source =
        AxisTreeLevelAt(l).Nodes[static_cast<size_t>(node.Index)].SSelfNode;
    const bool empty = source && source->NodeType == AxisTreeNodeType::olATNT_EmptyValue;
    for (int32_t m : shownMeasures) {
      if (stopped) return;
      if (l >= 0 && grandCollapsed(m)) continue;
      const uint8_t* cellState = MeasureCellState(l, node.Index, m);
      if (!shown(cellState)) continue;
      if (measuresLast) {
        measureLeaf(l, node.Index, m, measuresLevel_,
                    {CellAxis::pca_Simple, CellAxis::pca_LastLevel, CellAxis::pca_MeasureCell});
        continue;
      }
      const bool collapsed = !empty && ((self && (*self & node_state::kCollapsed)) ||
                                        (*cellState & node_state::kCollapsed));
      if (collapsed) {
        measureLeaf(l, node.Index, m, measuresLevel_,
                    {CellAxis::pca_LastLevel, CellAxis::pca_Collapsed, CellAxis::pca_MeasureCell});
        continue;
      }
      const int32_t from = position;
      walkPlain(walkPlain, node, PositionOf(m, l), m);
      if (stopped) return;
      SliceDrawHeader rec;
      rec.CellProperties = {CellAxis::pca_Expanded, CellAxis::pca_MeasureCell};
      rec.Cell = CellOf(l, node.Index);
      rec.Level = measuresLevel_;
      rec.MeasureIndex = m;
      rec.NodeLevel = l;
      rec.NodeIndex = node.Index;
      rec.ValueIndex = -2;
      rec.Alignment = measures.GetAlignment();
      emit(rec, measuresLevel_, 1, from, position, [&] { return measureCaption(m); });
    }
  };
  // A node above the base level: its totals once per visible measure around its children.
  const auto walkAbove = [&](auto& self, const SortTreeNode& node) -> void {
    const int32_t l = node.Level;
    const uint8_t* own = SelfState(l, node.Index);
    const SourceTreeNode* source =
        AxisTreeLevelAt(l).Nodes[static_cast<size_t>(node.Index)].SSelfNode;
    const bool empty = source && source->NodeType == AxisTreeNodeType::olATNT_EmptyValue;
    const bool collapsed = l >= 0 && !empty && own && (*own & node_state::kCollapsed) &&
                           !(*own & node_state::kGroupExpanded);
    for (int32_t m : shownMeasures) {
      const TotalPosition p = PositionOf(m, l);
      if (p == TotalPosition::oltp_Before || (p == TotalPosition::oltp_Hide && collapsed))
        drawTotals(l, node.Index, m);
    }
    bool allGrandCollapsed = true;
    for (int32_t m : shownMeasures) allGrandCollapsed = allGrandCollapsed && grandCollapsed(m);
    if (!stopped && !collapsed && !(allGrandCollapsed && l == -1)) {
      const int32_t cl = l + 1;
      const AxisField* field = FieldOfLevel(cl);
      const bool desc = field && field->GetSortDirection() == SortDirection::olsd_Desc;
      const size_t n = node.Nodes.size();
      for (size_t c = 0; c < n && !stopped; ++c) {
        const SortTreeNode& child = node.Nodes[desc ? n - 1 - c : c];
        const uint8_t* childSelf = SelfState(cl, child.Index);
        if (!shown(childSelf)) continue;
        // A subtree that ends before the start is passed over, as on the plain axis: the
        // entries of a node above the measures level are contiguous too.
        if (position < startCell) {
          const int32_t end = SubtreeEnd(cl, child.Index, position);
          if (end <= startCell) {
            position = end;
            continue;
          }
        }
        SliceDrawHeader rec = nodeRecord(cl, child.Index, -1);
        const int32_t from = position;
        if (cl == measuresLevel_ - 1) {
          walkMeasuresUnder(child);
          rec.CellProperties.Include(CellAxis::pca_Simple);
          if (measuresLevel_ < levelCount_) rec.CellProperties.Include(CellAxis::pca_Expanded);
        } else if ((*childSelf & node_state::kCollapsed) &&
                   !(*childSelf & node_state::kGroupExpanded)) {
          for (int32_t m : shownMeasures) {
            if (stopped || grandCollapsed(m)) continue;
            const uint8_t* t =
                TotalState(cl, child.Index, listFor(sourceTree_.Level(cl + 1).PropTotalSelf, m));
            if (!shown(t)) continue;
            measureLeaf(cl, child.Index, m, header(cl) + 1,
                        {CellAxis::pca_Simple, CellAxis::pca_LastLevel, CellAxis::pca_MeasureCell});
          }
          rec.CellProperties = {CellAxis::pca_Simple, CellAxis::pca_Collapsed};
        } else {
          self(self, child);
          rec.CellProperties = {CellAxis::pca_Simple, CellAxis::pca_Expanded};
        }
        if (stopped) return;
        emit(rec, rec.Level, 1, from, position, [&] { return GetNodeCaption(cl, child.Index); });
      }
    }
    for (int32_t m : shownMeasures) {
      if (stopped) return;
      if (PositionOf(m, l) == TotalPosition::oltp_After) drawTotals(l, node.Index, m);
    }
  };
  if (!onAxis)
    walkPlain(walkPlain, sortTree_.Root(), grandTotalPosition_, -1);
  else if (measuresLevel_ <= 0)
    walkMeasuresUnder(sortTree_.Root());
  else
    walkAbove(walkAbove, sortTree_.Root());
}

}  // namespace qv::olap
