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
// A function value outside the 19 caption keys gives an empty caption rather than a read past the
// table.
String AgrFuncCaption(AgrFunc func) {
  const size_t f = static_cast<size_t>(func);
  return f < 19 ? SliceText(AgrFuncCaptionKeys[f]) : String();
}
}  // namespace

// ---- captions

String AxisContainer::GetCellCaption(int32_t level, int32_t cell) const {
  // Cell 0 is the grand total whatever level is asked for. For other cells, a cell lying above the
  // asked level stands for a total of its node, and showTotalAs_ chooses between the parent's
  // caption, the total word with that caption, and the total word alone.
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
  // The level given here counts the measures level as one of the header levels, while the axis
  // tree does not hold it. With measuresLevel_ 1, level 1 is answered with the measure's caption
  // and level 2 becomes tree level 1. Without measures on the axis the two numberings agree.
  if (MeasuresOnAxis() && measuresLevel_ >= 0) {
    if (level == measuresLevel_) {
      const MeasureField* m =
          slice_->MeasuresContainer().GetMeasure(visibleNodes_.GetMeasureIndex(visIndex));
      return m ? m->Caption() : String();
    }
    if (level > measuresLevel_) --level;
  }
  const int32_t cell = visibleNodes_.GetIndex(visIndex);
  // A negative cell means that there is no entry to name, so the caption is empty.
  if (cell < 0) return {};
  int32_t at = LevelOfCell(cell);
  if (at == -1) return SliceText(u"sGrandTotal");
  if (at < level) return GetCellCaption(level, cell);
  int32_t index = IndexInLevelOfCell(cell);
  // The entry lies below the asked level, so IndParent is followed one level at a time up to the
  // ancestor. From level 2 to level 0 this takes two steps; an entry already on the asked level
  // takes none.
  for (; at > level; --at) index = AxisTreeLevelAt(at).Nodes[static_cast<size_t>(index)].IndParent;
  return GetNodeCaption(level, index);
}

core::Variant AxisContainer::GetDimValue(int32_t level, int32_t visIndex) const {
  // Levels are numbered as in GetDimCaption. The measures level has no member value, so its
  // caption is returned as the value.
  if (MeasuresOnAxis() && measuresLevel_ >= 0) {
    if (level == measuresLevel_) return core::Variant(GetDimCaption(level, visIndex));
    if (level > measuresLevel_) --level;
  }
  const int32_t cell = visibleNodes_.GetIndex(visIndex);
  if (cell < 0) return {};
  int32_t at = LevelOfCell(cell);
  // The entry is a total as seen from this level, or the grand total itself, and a total has no
  // member value: the result is an empty variant, where GetDimCaption would still give a text.
  if (at < level || at < 0) return {};
  int32_t index = IndexInLevelOfCell(cell);
  for (; at > level; --at) index = AxisTreeLevelAt(at).Nodes[static_cast<size_t>(index)].IndParent;
  return GetNodeValue(level, index);
}

bool AxisContainer::VisIndexToTreeCellPos(int32_t visIndex, int32_t& level, int32_t& indexInLevel,
                                          int32_t& measureIndex,
                                          int32_t& additionalTotalIndex) const {
  // For an index outside the visible entries the result is false and the output arguments keep
  // what the caller put in them, so callers must test the result or preset them.
  if (visIndex < 0 || visIndex >= visibleNodes_.Count()) return false;
  const int32_t cell = visibleNodes_.GetIndex(visIndex);
  level = LevelOfCell(cell);
  indexInLevel = IndexInLevelOfCell(cell);
  measureIndex = visibleNodes_.GetMeasureIndex(visIndex);
  const int32_t a = visibleNodes_.GetAdditionalTotalIndex(visIndex);
  // 0xFFFF is the stored mark for an entry that is not an additional total. Callers get -1 for it,
  // the same value the walks below use in TotalIndex for an ordinary cell.
  additionalTotalIndex = a == 0xFFFF ? -1 : a;
  return true;
}

// ---- levels

int32_t AxisContainer::GetIndexOfVisibleLevel(int32_t visLevel) const {
  // The measures level is translated to measuresLevel_, and levels before it keep their number.
  // Levels after it fall through to the range check, which answers -1 for a number that is not a
  // visible level.
  if (MeasuresOnAxis() && measuresLevelVisibleIndex_ >= 0) {
    if (visLevel == measuresLevelVisibleIndex_) return measuresLevel_;
    if (visLevel < measuresLevelVisibleIndex_) return visLevel;
  }
  return visLevel >= 0 && visLevel < visibleLevelCount_ ? visLevel : -1;
}

int32_t AxisContainer::GetVisibleIndexOfLevel(int32_t absLevel) const {
  // The range test comes before the look at the tree level, so a number outside the axis levels
  // counts as not visible.
  const auto visible = [this](int32_t l) {
    return l >= 0 && l < levelCount_ && AxisTreeLevelAt(l).Visible;
  };
  if (MeasuresOnAxis() && measuresLevel_ >= 0) {
    if (absLevel == measuresLevel_) return measuresLevelVisibleIndex_;
    if (absLevel < measuresLevel_) return visible(absLevel) ? absLevel : -1;
    // Past the measures level the tree level is one less than the header level, so the visibility
    // is read from absLevel - 1, but the returned index still counts the measures level. With
    // measuresLevel_ 1, header level 2 asks tree level 1 and returns 2.
    return visible(absLevel - 1) ? absLevel : -1;
  }
  return visible(absLevel) ? absLevel : -1;
}

AxisLevelInfo AxisContainer::GetLevelInfoWOMeasures(int32_t level) const {
  AxisLevelInfo info;
  // A level outside the axis gives the default info. GetVisibleLevelInfo relies on this, since an
  // unknown visible level arrives here as -1.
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
      // The measures level belongs to no tree level, so it carries -2 as its number, along with
      // IsMeasure.
      info.Level = -2;
      return info;
    }
    // Levels behind the measures are moved up by one to match the tree, which leaves the measures
    // out.
    if (absLevel > measuresLevel_) --absLevel;
  }
  return GetLevelInfoWOMeasures(absLevel);
}

AxisLevelInfo AxisContainer::GetVisibleLevelInfo(int32_t visLevel) const {
  return GetLevelInfo(GetIndexOfVisibleLevel(visLevel));
}

int32_t AxisContainer::GetLevelOfRegionFieldAbs(int32_t regionFieldIndex) const {
  // The levels are searched from the top, so when several levels carry the same field index the
  // uppermost one is returned; -1 means that the field has no level here.
  for (int32_t l = 0; l < levelCount_; ++l)
    if (AxisTreeLevelAt(l).RegionFieldIndex == regionFieldIndex) return l;
  return -1;
}

int32_t AxisContainer::GetLevelOfRegionField(int32_t regionFieldIndex) const {
  const int32_t l = GetLevelOfRegionFieldAbs(regionFieldIndex);
  // This turns a tree level into a header level, the opposite shift to the one in GetLevelInfo. A
  // field on the tree level equal to measuresLevel_ is already behind the measures, hence >= and
  // not >. The -1 of a field not found is passed on unshifted.
  if (l >= 0 && MeasuresOnAxis() && measuresLevel_ >= 0 && l >= measuresLevel_) return l + 1;
  return l;
}

// ---- sizes

uint16_t* AxisContainer::SizeSlot(int32_t level, int32_t indexInProp, int32_t measure,
                                  int32_t additional) const {
  // Level -1 is the grand total and is kept as level 0 of the source tree, so each axis level is
  // looked up one further on. A null result means that there is no slot: the readers then use the
  // default size and the writers do nothing.
  if (level < -1 || level >= sourceTree_.LevelCount() || !sourceTree_.Filled()) return nullptr;
  auto& source = const_cast<AxisSourceTree&>(sourceTree_).Level(level + 1);
  measure = std::max(measure, 0);
  std::vector<SizeList>* lists = nullptr;
  size_t list = 0;
  if (additional < 0) {
    lists = IsXAxis() ? &source.Widths : &source.Heights;
    // Sizes are kept in one list per measure, or in a single list; a measure without a list of its
    // own uses list 0.
    list = static_cast<size_t>(measure) < lists->size() ? static_cast<size_t>(measure) : 0;
  } else {
    lists = IsXAxis() ? &source.AdditionalTotalWidths : &source.AdditionalTotalHeights;
    // With more lists than functions, the lists are grouped by measure, one per function. With 3
    // functions, measure 2 and additional total 1 the list is 3 * 2 + 1 = 7. Otherwise the
    // measures share the lists and the additional index alone selects one.
    const int32_t count = GetCountAdditionalTotalFunctionsInLevel(level);
    list = static_cast<size_t>(
        static_cast<int32_t>(lists->size()) > count ? count * measure + additional : additional);
  }
  if (list >= lists->size()) return nullptr;
  SizeList& sizes = (*lists)[list];
  // A node without a source node comes in with index -1 and ends here without a slot.
  if (indexInProp < 0 || static_cast<size_t>(indexInProp) >= sizes.size()) return nullptr;
  return &sizes[static_cast<size_t>(indexInProp)];
}

int32_t AxisContainer::DefaultCellSize(int32_t measure) const {
  // With the measures on the axis, the measure's own size comes before the slice's default. A
  // measure size of 0 means that none was set. A negative measure index is read as the first
  // measure.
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
  // A stored 0 stands for "no size of its own", just as a missing slot does, so both lead to the
  // default.
  return slot && *slot != 0 ? *slot : DefaultCellSize(measure);
}

void AxisContainer::SetCellSizeByNode(int32_t level, int32_t indexInProp, int32_t measure,
                                      int32_t additional, int32_t value) {
  uint16_t* slot = SizeSlot(level, indexInProp, measure, additional);
  if (!slot) return;
  // A size equal to the default is stored as 0, so the cell follows later changes of the default
  // instead of keeping the old number. Other values are cut to what 16 bits hold: 70000 is stored
  // as 65535.
  const uint16_t stored =
      value == DefaultCellSize(measure) ? 0 : static_cast<uint16_t>(std::clamp(value, 0, 0xFFFF));
  // An unchanged size returns before StartChange, so it causes no change notice for the slice.
  if (stored == *slot) return;
  slice_->StartChange();
  *slot = stored;
  slice_->StopChange({IsXAxis() ? ChangeInSlice::chs_ColWidth : ChangeInSlice::chs_RowHeight});
}

int32_t AxisContainer::GetCellSize(int32_t visIndex) const {
  int32_t level = 0, index = 0, measure = 0, additional = -1;
  // An index outside the visible entries gives the slice's default size rather than a failure.
  // Otherwise the size belongs to the node, the measure and the additional total of the entry, not
  // to its visible position, so it stays with the node when entries above it open or close.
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
  // The value is written as it is, without the comparison with the default that SetCellSizeByNode
  // makes. Passing 0 therefore returns all cells of the axis to their default sizes.
  const uint16_t stored = static_cast<uint16_t>(std::clamp(value, 0, 0xFFFF));
  slice_->StartChange();
  // Level 0 holds the grand total, so the levels run up to and including LevelCount(). A source
  // tree that is not filled has no lists to write, yet the change is still announced.
  for (int32_t l = 0; l <= sourceTree_.LevelCount() && sourceTree_.Filled(); ++l) {
    SourceTreeLevel& source = sourceTree_.Level(l);
    // Only the lists for this axis's direction are written: widths on the column axis, heights on
    // the row axis.
    for (auto* lists : {IsXAxis() ? &source.Widths : &source.Heights,
                        IsXAxis() ? &source.AdditionalTotalWidths : &source.AdditionalTotalHeights})
      for (SizeList& sizes : *lists) std::fill(sizes.begin(), sizes.end(), stored);
  }
  slice_->StopChange({IsXAxis() ? ChangeInSlice::chs_ColWidth : ChangeInSlice::chs_RowHeight});
}

// The size of a level runs across the size of its cells: on the column axis a level has a height
// and its cells a width, on the row axis the reverse. This is why the choices here are swapped
// against DefaultCellSize.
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
    // A sub-group level shares its field with the group level above it but has a size of its own
    // in that field.
    const bool sub = level < levelCount_ &&
                     AxisTreeLevelAt(level).LevelType == AxisTreeLevelType::olATLT_SubGroup;
    if (field)
      size = IsXAxis() ? (sub ? field->HeightSubGroup() : field->Height())
                       : (sub ? field->WidthSubGroup() : field->Width());
  }
  // Both a missing field and a size of 0 end at the slice's default for this direction.
  if (size == 0) size = IsXAxis() ? slice_->DefaultRowHeight() : slice_->DefaultColWidth();
  return size;
}

void AxisContainer::SetLevelSize(int32_t absLevel, int32_t value) {
  if (absLevel < 0) return;
  MeasuresContainer& measures = slice_->MeasuresContainer();
  // Only the row axis can tie the caption width to the level width. The measures level and
  // ordinary field levels then set both; a sub-group level changes its own width alone.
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
  // A level without a field has nowhere to keep a size, so the call has no effect.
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
  // A visible index that belongs to no level has size 0, not the default size, so it adds nothing
  // to a sum of level sizes.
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
    // With the measures on the axis the same node has entries for several measures. Asking for one
    // measure ends the subtree where the next measure's entries begin; -1 takes all of them
    // together.
    if (measure >= 0 && visibleNodes_.GetMeasureIndex(e) != measure) return false;
    const int32_t cell = visibleNodes_.GetIndex(e);
    int32_t at = LevelOfCell(cell);
    // An entry above `level` cannot have its ancestor there, so it lies outside.
    if (at < level) return false;
    int32_t i = IndexInLevelOfCell(cell);
    for (; at > level; --at) i = AxisTreeLevelAt(at).Nodes[static_cast<size_t>(i)].IndParent;
    return i == index;
  };
  // The bisection needs the subtree's entries to start at `first` and to follow one another
  // without a gap, so that `inside` holds up to the end and fails after it. With entries 4 to 8 of
  // 20 and first 4, the probes are 12, 8, 10 and 9, and the result is 9, one past the last entry.
  // If the subtree has no entry at `first`, the result is `first` itself.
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
  // The grand total has no level of its own in the tree: NodeLevel -1 marks it here and in the
  // walks below, and ValueIndex -2 marks a cell that carries no member value.
  rec.NodeLevel = -1;
  rec.ValueIndex = -2;
  rec.Alignment = GetAlignment();
  rec.Text = SliceText(u"sGrandTotal");
  // The order is level, level count, cell, cell count: one cell that covers all visible header
  // levels.
  rec.TreeRect = {0, visibleLevelCount_, 0, 1};
  drawProc(*this, rec);
}

SliceDrawHeaderResult AxisContainer::TraverseAxis(int32_t startLevel, int32_t stopLevel,
                                                  int32_t startCell,
                                                  const SliceAxisDrawCellProc& drawProc) {
  SliceDrawHeaderResult result;
  // An empty level range gives no callback at all. The levels are passed on to the grid layout
  // only; the tree layout takes just the start cell.
  if (stopLevel < startLevel) return result;
  if (axisType_ == olap::AxisType::at_Standard)
    TraverseAxis_Grid(startLevel, stopLevel, startCell, drawProc);
  else
    TraverseAxis_Tree(startCell, drawProc);
  return result;
}

namespace {
// The list of a kind that holds measure m's bytes.
int32_t ListFor(const std::vector<PropertyList>& lists, int32_t m) {
  // State lists exist once per measure or once for all. A single list serves all measures, and -1,
  // used where no measure applies, also reads list 0.
  return m >= 0 && lists.size() > 1 ? m : 0;
}
bool Shown(const uint8_t* state) {
  // A missing state byte counts as not shown, so callers need no null check of their own before
  // skipping a node.
  return state && (*state & node_state::kShown) != 0;
}
}  // namespace

// Tree layout with the measures on the axis: a node above the measures takes one row per
// visible measure (and per additional total of it), its caption cell drawn over those rows;
// below the measures each measure's rows are followed by the node's subtree for it. One walk
// is one traversal: the position reached and whether the caller stopped it.
class AxisContainer::TreeMeasuresWalk {
 public:
  // The rows are counted from the first visible entry even when the drawing starts later.
  // measuresLast_ tells that no field level lies below the measures, in which case a node right
  // above them has one row per measure and no subtree per measure.
  TreeMeasuresWalk(AxisContainer& axis, int32_t startCell, const SliceAxisDrawCellProc& drawProc)
      : a_(axis),
        measures_(axis.slice_->MeasuresContainer()),
        startCell_(startCell),
        drawProc_(drawProc),
        depth_(std::max(axis.visibleLevelCount_, 1)),
        measuresLast_(axis.measuresLevel_ >= axis.levelCount_) {
    for (int32_t m = 0; m < measures_.Count(); ++m)
      if (measures_.GetMeasure(m)->Visible()) shownMeasures_.push_back(m);
  }

  void Run() {
    // With the measures on the first level there is no field above them. If there are fields
    // below, the root of the sort tree takes the part of the node that carries the measures.
    if (a_.measuresLevel_ <= 0) {
      // No fields: a row per measure under the grand total's caption.
      if (measuresLast_)
        NodeRows(-1, 0, true, true, {CellAxis::pca_GrandTotal});
      else
        MeasuresUnder(a_.sortTree_.Root());
      return;
    }
    // The grand total's rows come before its children. When it is collapsed its rows are all that
    // is shown, so the children are not walked.
    const uint8_t* grand = a_.TotalState(-1, 0);
    const bool grandCollapsed = grand && (*grand & node_state::kCollapsed);
    NodeRows(-1, 0, false, false,
             {CellAxis::pca_GrandTotal, CellAxis::pca_TreeCellWithMeasure,
              grandCollapsed ? CellAxis::pca_Collapsed : CellAxis::pca_Expanded});
    if (!grandCollapsed) Walk(a_.sortTree_.Root());
  }

 private:
  void Report(SliceDrawHeader& rec, int32_t level, int32_t sizeLevel, int32_t from, int32_t to) {
    // Rows that end at or before the start are not reported, and a block that straddles it is cut:
    // with startCell_ 5, rows 3 to 7 (to = 8) become cell 0 with size 3. Once the callback has
    // returned true nothing more is reported. Callers move position_ themselves, whether or not
    // the row was reported.
    if (stopped_ || to <= startCell_) return;
    const int32_t first = std::max(from, startCell_);
    rec.TreeRect = {level, sizeLevel, first - startCell_, to - first};
    stopped_ = drawProc_(a_, rec);
  }

  bool GrandCollapsedFor(int32_t m) const {
    const uint8_t* total = a_.TotalState(-1, 0, ListFor(a_.sourceTree_.Level(0).PropTotalSelf, m));
    return total && (*total & node_state::kCollapsed);
  }

  String NodeText(int32_t l, int32_t i) const {
    return l < 0 ? SliceText(u"sGrandTotal") : a_.GetNodeCaption(l, i);
  }

  // The caption cell of node (l, i) over the rows from `from` on.
  void CaptionOver(SliceDrawHeader& rec, int32_t l, int32_t i, int32_t from) {
    rec.Cell = a_.CellOf(l, i);
    rec.Level = std::max(l, 0);
    rec.NodeLevel = l;
    rec.NodeIndex = i;
    // The caption is looked up only if at least one of the rows reaches the start position;
    // otherwise Report drops the cell anyway.
    if (position_ > startCell_) rec.Text = NodeText(l, i);
    // The last header level is left to the measure rows. With depth_ 4 and a node on level 1 the
    // caption covers levels 1 and 2. At least one level is kept when the node is itself on the
    // last level.
    Report(rec, rec.Level, std::max(depth_ - rec.Level - 1, 1), from, position_);
  }

  // The rows of node (l, i): per measure whose copy is shown, its row and, unless
  // `noAdditional`, its additional-total rows; then the caption cell over them.
  void NodeRows(int32_t l, int32_t i, bool base, bool noAdditional,
                PropertiesOfCellAxis captionKinds) {
    // The start is remembered because the height of the caption cell is known only after the rows
    // are counted. It is therefore reported after the rows it spans.
    const int32_t from = position_;
    const int32_t additional = noAdditional ? 0 : a_.GetCountAdditionalTotalFunctionsInLevel(l);
    for (int32_t m : shownMeasures_) {
      if (stopped_) return;
      // A node right above the measures has a state per measure cell; nodes further up are shown
      // through their total's state.
      const uint8_t* copy =
          base ? a_.MeasureCellState(l, i, m)
               : a_.TotalState(l, i, ListFor(a_.sourceTree_.Level(l + 1).PropTotalSelf, m));
      if (!Shown(copy)) continue;
      // k = -1 is the measure's own row and k from 0 on are the additional totals. With 2
      // additional functions a shown measure takes 3 rows.
      for (int32_t k = -1; k < additional && !stopped_; ++k) {
        SliceDrawHeader rec;
        rec.CellProperties = {CellAxis::pca_TreeMeasureCell, CellAxis::pca_LastLevel};
        rec.Cell = a_.CellOf(l, i);
        rec.Level = depth_ - 1;
        rec.MeasureIndex = m;
        rec.TotalIndex = k;
        rec.NodeLevel = l;
        rec.NodeIndex = i;
        rec.ValueIndex = -2;
        rec.Alignment = measures_.GetAlignment();
        // Rows before the start need no text, but they must still be counted, or the later rows
        // would be reported at the wrong position.
        if (position_ >= startCell_) {
          const MeasureField* field = measures_.GetMeasure(m);
          rec.Text = field ? field->Caption() : String();
          if (k >= 0) rec.Text += u" " + AgrFuncCaption(a_.GetAdditionalTotalFunctionInLevel(l, k));
        }
        Report(rec, depth_ - 1, 1, position_, position_ + 1);
        ++position_;
      }
    }
    // A node with no shown measure gets no caption cell, since it would have a height of 0.
    if (position_ == from || stopped_) return;
    SliceDrawHeader rec;
    rec.CellProperties = captionKinds;
    rec.ValueIndex = -2;
    rec.Alignment = a_.GetAlignment();
    if (l >= 0) {
      const SourceTreeNode* source = a_.AxisTreeLevelAt(l).Nodes[static_cast<size_t>(i)].SSelfNode;
      rec.ValueIndex = source ? source->Index : 0;
      const AxisField* field = a_.FieldOfLevel(l);
      if (field) rec.Alignment = field->GetAlignment();
    }
    CaptionOver(rec, l, i, from);
  }

  // A row of node (l, i) for measure m (additional total k, -1 for none).
  void MeasureRow(int32_t l, int32_t i, int32_t m, int32_t k, int32_t level, bool nodeText,
                  PropertiesOfCellAxis kinds) {
    SliceDrawHeader rec;
    rec.CellProperties = kinds;
    rec.CellProperties.Include(CellAxis::pca_LastLevel);
    rec.Cell = a_.CellOf(l, i);
    rec.Level = level;
    rec.MeasureIndex = m;
    rec.TotalIndex = k;
    rec.NodeLevel = l;
    rec.NodeIndex = i;
    rec.ValueIndex = -2;
    rec.Alignment = measures_.GetAlignment();
    // Below the measures level the row names the node, so value index and alignment come from the
    // node and its field. A row right at the measures level names the measure and keeps -2. An
    // additional total also keeps -2, because it stands for a sum over the node and not for the
    // member.
    if (nodeText && l >= 0) {
      const SourceTreeNode* source = a_.AxisTreeLevelAt(l).Nodes[static_cast<size_t>(i)].SSelfNode;
      rec.ValueIndex = k < 0 && source ? source->Index : -2;
      const AxisField* field = a_.FieldOfLevel(l);
      rec.Alignment = field ? field->GetAlignment() : a_.GetAlignment();
    }
    if (position_ >= startCell_) {
      const MeasureField* field = measures_.GetMeasure(m);
      rec.Text = nodeText ? NodeText(l, i) : (field ? field->Caption() : String());
      if (k >= 0) rec.Text += u" " + AgrFuncCaption(a_.GetAdditionalTotalFunctionInLevel(l, k));
    }
    // The row reaches from its level to the right edge: with depth_ 4 and level 1 it covers 3
    // levels.
    Report(rec, level, depth_ - level, position_, position_ + 1);
    ++position_;
  }

  // Below the measures level: node rows for measure m, in the fill's order.
  void WalkBelow(const SortTreeNode& node, int32_t m) {
    const int32_t d = node.Level + 1;
    if (node.Nodes.empty() || d >= a_.levelCount_) return;
    const AxisField* field = a_.FieldOfLevel(d);
    // A descending field is shown by walking the children backwards; the tree itself stays as it
    // is. With 3 children the order is 2, 1, 0. The visible entries are numbered in this same
    // order, so all the walks must use it.
    const bool desc = field && field->GetSortDirection() == SortDirection::olsd_Desc;
    const bool last = d == a_.levelCount_ - 1;
    // The shown and collapsed bits may differ between measures, so each measure reads its own list
    // where there is one.
    const int32_t list = ListFor(a_.sourceTree_.Level(d + 1).PropSelf, m);
    // The measures level lies above these fields, so their header level is one more than their
    // tree level.
    const int32_t level = d + 1;
    const size_t n = node.Nodes.size();
    for (size_t c = 0; c < n && !stopped_; ++c) {
      const SortTreeNode& child = node.Nodes[desc ? n - 1 - c : c];
      const uint8_t* childSelf = a_.SelfState(d, child.Index, list);
      if (!Shown(childSelf)) continue;
      // A group that currently shows its members is treated as open even if the collapsed bit is
      // set. A node on the last level has nothing to collapse.
      const bool collapsed = !last && (*childSelf & node_state::kCollapsed) &&
                             !(*childSelf & node_state::kGroupExpanded);
      if (last || collapsed) {
        MeasureRow(d, child.Index, m, -1, level, true,
                   last ? PropertiesOfCellAxis{CellAxis::pca_Simple}
                        : PropertiesOfCellAxis{CellAxis::pca_Collapsed});
        continue;
      }
      const uint8_t* total =
          a_.TotalState(d, child.Index, ListFor(a_.sourceTree_.Level(d + 1).PropTotalSelf, m));
      // An open node has rows of its own only when its total is shown. Its children are walked in
      // either case, so a hidden total does not hide the subtree.
      if (Shown(total)) {
        const int32_t additional = a_.GetCountAdditionalTotalFunctionsInLevel(d);
        for (int32_t k = -1; k < additional && !stopped_; ++k)
          MeasureRow(d, child.Index, m, k, level, true, {CellAxis::pca_Expanded});
      }
      WalkBelow(child, m);
    }
  }

  // A base-level node (or the grand total when the measures come first): per visible
  // measure its copy's rows and the subtree for that measure; its caption over them.
  void MeasuresUnder(const SortTreeNode& node) {
    const int32_t l = node.Level;
    const int32_t i = node.Index;
    const int32_t from = position_;
    const uint8_t* own = a_.SelfState(l, i);
    const SourceTreeNode* source = a_.AxisTreeLevelAt(l).Nodes[static_cast<size_t>(i)].SSelfNode;
    // An empty value is never drawn as collapsed, even if its state carries the bit.
    const bool empty = source && source->NodeType == AxisTreeNodeType::olATNT_EmptyValue;
    const int32_t additional = a_.GetCountAdditionalTotalFunctionsInLevel(l);
    for (int32_t m : shownMeasures_) {
      if (stopped_) return;
      // When the grand total of a measure is collapsed, that measure has no rows below the fields'
      // nodes. The root itself is exempt, since its own row is what remains.
      if (l >= 0 && GrandCollapsedFor(m)) continue;
      const uint8_t* cellState = a_.MeasureCellState(l, i, m);
      if (!Shown(cellState)) continue;
      // A measure can be closed for the whole node or for this one measure cell; either one leaves
      // a single row without a subtree.
      const bool collapsed = !empty && ((own && (*own & node_state::kCollapsed)) ||
                                        (*cellState & node_state::kCollapsed));
      if (collapsed) {
        MeasureRow(l, i, m, -1, depth_ - 1, false,
                   {CellAxis::pca_TreeMeasureCell, CellAxis::pca_Collapsed});
        continue;
      }
      const uint8_t* total =
          a_.TotalState(l, i, ListFor(a_.sourceTree_.Level(l + 1).PropTotalSelf, m));
      if (Shown(total))
        for (int32_t k = -1; k < additional && !stopped_; ++k)
          MeasureRow(l, i, m, k, depth_ - 1, false, {CellAxis::pca_TreeMeasureCell});
      WalkBelow(node, m);
    }
    // The caption needs at least one row to span, and a stopped walk has not finished counting
    // them.
    if (position_ == from || stopped_) return;
    SliceDrawHeader rec;
    rec.CellProperties = {CellAxis::pca_TreeCellWithMeasure, own && (*own & node_state::kCollapsed)
                                                                 ? CellAxis::pca_Collapsed
                                                                 : CellAxis::pca_Expanded};
    if (l < 0) rec.CellProperties.Include(CellAxis::pca_GrandTotal);
    rec.ValueIndex = l < 0 || !source ? -2 : source->Index;
    rec.Alignment = a_.GetAlignment();
    CaptionOver(rec, l, i, from);
  }

  // Above the base level: each shown child's rows, its subtree unless collapsed.
  void Walk(const SortTreeNode& node) {
    const int32_t d = node.Level + 1;
    if (node.Nodes.empty() || d >= a_.levelCount_) return;
    const AxisField* field = a_.FieldOfLevel(d);
    const bool desc = field && field->GetSortDirection() == SortDirection::olsd_Desc;
    const size_t n = node.Nodes.size();
    for (size_t c = 0; c < n && !stopped_; ++c) {
      const SortTreeNode& child = node.Nodes[desc ? n - 1 - c : c];
      const uint8_t* childSelf = a_.SelfState(d, child.Index);
      if (!Shown(childSelf)) continue;
      const bool base = d == a_.measuresLevel_ - 1;
      // On the last level above the measures, and with fields below them, the node hands over to
      // MeasuresUnder, which counts the rows per measure and reports the caption itself.
      if (base && !measuresLast_) {
        MeasuresUnder(child);
        continue;
      }
      const bool collapsed = !base && (*childSelf & node_state::kCollapsed) &&
                             !(*childSelf & node_state::kGroupExpanded);
      PropertiesOfCellAxis kinds = {collapsed ? CellAxis::pca_Collapsed : CellAxis::pca_Expanded};
      if (!base) kinds.Include(CellAxis::pca_TreeCellWithMeasure);
      // Additional totals are left out for a collapsed node and for one right above the measures,
      // so such a node takes just one row per shown measure.
      NodeRows(d, child.Index, base, collapsed || base, kinds);
      if (!collapsed && !base) Walk(child);
    }
  }

  AxisContainer& a_;
  const MeasuresContainer& measures_;
  const int32_t startCell_;
  // This is a reference to the caller's function, which must outlive the walk; here the walk lasts
  // only for the one call of Run().
  const SliceAxisDrawCellProc& drawProc_;
  const int32_t depth_;
  const bool measuresLast_;
  std::vector<int32_t> shownMeasures_;
  // This is the index of the next visible entry, counted from the start of the axis and not from
  // startCell_. It must grow by one for each entry.
  int32_t position_ = 0;
  bool stopped_ = false;
};

void AxisContainer::TraverseAxis_TreeMeasures(int32_t startCell,
                                              const SliceAxisDrawCellProc& drawProc) {
  TreeMeasuresWalk(*this, startCell, drawProc).Run();
}

void AxisContainer::TraverseAxis_Tree(int32_t startCell, const SliceAxisDrawCellProc& drawProc) {
  // A start outside the visible entries and an empty tree report nothing. An axis without fields
  // and measures is answered by the single grand total cell.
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
    // Rows before the start are counted but not reported. A row at position 7 with startCell 5 is
    // reported as cell 2, and it spans from its own level to the right edge.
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
  // Unlike the walk with measures, the grand total may be hidden here; its children are then
  // walked without it. If it is shown and collapsed, its rows end the traversal.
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
  // A lambda has no name inside its own body, so the walk receives itself as an argument in order
  // to recurse.
  const auto walk = [&](auto& self, const SortTreeNode& node) -> void {
    const int32_t d = node.Level + 1;
    if (node.Nodes.empty() || d >= levelCount_) return;
    const AxisField* field = FieldOfLevel(d);
    const bool desc = field && field->GetSortDirection() == SortDirection::olsd_Desc;
    const bool last = d == levelCount_ - 1;
    const AxisTreeLevel& childLevel = AxisTreeLevelAt(d);
    const bool groupLevel = childLevel.LevelType == AxisTreeLevelType::olATLT_HasGroup;
    const bool subGroupLevel = childLevel.LevelType == AxisTreeLevelType::olATLT_SubGroup;
    // The sub-group level exists only as the level after its group level, hence the check that d +
    // 1 is still on the axis. subLast tells that nothing follows it, so an ordinary value on the
    // group level is already a leaf.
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
      // An open group counts as expanded whatever its collapsed bit says, as its member rows are
      // shown below it.
      const bool collapsed = !last && (*childSelf & node_state::kCollapsed) && !members;
      SliceDrawHeader rec;
      rec.Cell = CellOf(d, child.Index);
      rec.Level = d;
      rec.NodeLevel = d;
      rec.NodeIndex = child.Index;
      rec.ValueIndex = source ? source->Index : 0;
      rec.Alignment = alignmentOf(d);
      rec.Text = GetNodeCaption(d, child.Index);
      // On a group level pca_GSingle marks an ordinary value and pca_GCollapsed a group. Only a
      // group that shows its members on a visible sub-group level is marked pca_GExpanded instead.
      if (groupLevel && !(withSub && isGroup && members))
        rec.CellProperties.Include(isGroup ? CellAxis::pca_GCollapsed : CellAxis::pca_GSingle);
      if (groupLevel && withSub && isGroup && members)
        rec.CellProperties.Include(CellAxis::pca_GExpanded);
      if (isOther && !isGroup) rec.CellProperties.Include(CellAxis::pca_Other);
      // These nodes end here with exactly one row and no totals.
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
      // IndFirst is the node's first child on level d + 1. The same pair must be used for the
      // additional totals, or the rows would belong to another node than the total that was
      // tested.
      const uint8_t* total =
          stand ? TotalState(d + 1, axisNode.IndFirst) : TotalState(d, child.Index);
      // A hidden total leaves out the node's row and its additional totals, but the children are
      // still walked.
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

// The walk of a standard axis: every header cell from the start position on, measures'
// cells included. One walk is one traversal: the position reached and whether the caller
// stopped it.
class AxisContainer::GridWalk {
 public:
  GridWalk(AxisContainer& axis, int32_t startCell, const SliceAxisDrawCellProc& drawProc)
      : a_(axis),
        measures_(axis.slice_->MeasuresContainer()),
        startCell_(startCell),
        drawProc_(drawProc),
        onAxis_(axis.MeasuresOnAxis() && axis.measuresLevel_ >= 0),
        depth_(std::max(axis.visibleLevelCount_, 1)) {
    // shownMeasures_ stays empty without measures on the axis; WalkPlain then runs once with
    // measure -1.
    if (onAxis_)
      for (int32_t m = 0; m < measures_.Count(); ++m)
        if (measures_.GetMeasure(m)->Visible()) shownMeasures_.push_back(m);
    const AxisContainer* other = axis.OtherAxis();
    // Without another axis the sort type is set to one that matches neither test in
    // SortsTheOtherAxis, so no cell gets the sort mark.
    otherSort_ = other ? other->DefaultTypeSort() : TypeSortAxis::md_tsa_ByAxisValue;
  }

  void Run() {
    // Three cases: without measures one plain walk covers the axis; with the measures first, each
    // measure has a walk of the whole tree below it; otherwise the levels above the measures are
    // walked until the one right above them hands over to WalkMeasuresUnder.
    if (!onAxis_)
      WalkPlain(a_.sortTree_.Root(), a_.grandTotalPosition_, -1);
    else if (a_.measuresLevel_ <= 0)
      WalkMeasuresUnder(a_.sortTree_.Root());
    else
      WalkAbove(a_.sortTree_.Root());
  }

 private:
  // How a node's cell is drawn on a plain level: its kinds, and whether it is a leaf to the
  // bottom, a cell over `Span` levels after its subtree, or (an empty value on a sub-group
  // level) not drawn at all, its subtree walked in its place; `Other` lets an "other" value
  // show as one.
  struct CellShape {
    PropertiesOfCellAxis Kinds;
    bool Leaf = false;
    bool Through = false;
    bool Other = false;
    // Span counts for cells drawn after their subtree only. A leaf ignores it and reaches down to
    // the last header level.
    int32_t Span = 1;
  };

  // The header level of an axis level: the measures level counts on a measures axis.
  int32_t HeaderLevel(int32_t axisLevel) const {
    // With measuresLevel_ 1, tree level 0 stays header level 0 and tree level 1 becomes 2, which
    // leaves header level 1 to the measures.
    return onAxis_ && axisLevel >= a_.measuresLevel_ ? axisLevel + 1 : axisLevel;
  }

  String MeasureCaption(int32_t m) const {
    const MeasureField* field = measures_.GetMeasure(m);
    return field ? field->Caption() : String();
  }

  bool GrandCollapsed(int32_t m) const {
    const uint8_t* total = a_.TotalState(-1, 0, ListFor(a_.sourceTree_.Level(0).PropTotalSelf, m));
    return total && (*total & node_state::kCollapsed);
  }

  olap::Alignment AlignmentOf(int32_t level) const {
    const AxisField* field = a_.FieldOfLevel(level);
    return field ? field->GetAlignment() : a_.GetAlignment();
  }

  // Whether a last-level cell is the one the other axis sorts by.
  bool SortsTheOtherAxis(const SliceDrawHeader& rec) const {
    // Without measures on the axis any cell passes the measure test. A total sort then needs the
    // grand total cell, while a selected sort needs the level, the index and the additional total
    // to match the selection.
    const bool measureMatch = !onAxis_ || rec.MeasureIndex == a_.SelectedMeasureIndex;
    const bool byTotal = otherSort_ == TypeSortAxis::md_tsa_ByTotalValue &&
                         rec.CellProperties.Contains(CellAxis::pca_GrandTotal) && measureMatch;
    const bool bySelected = otherSort_ == TypeSortAxis::md_tsa_BySelected &&
                            rec.NodeLevel == a_.SelectedLevelIndex &&
                            rec.NodeIndex == a_.SelectedIndexInLevel &&
                            rec.TotalIndex == a_.SelectedAdditionalTotalIndex && measureMatch;
    return byTotal || bySelected;
  }

  // Reports a cell over positions [from, to), cut at the start position. The caption is
  // made only for cells that are reported.
  template <class Text>
  void Emit(SliceDrawHeader& rec, int32_t level, int32_t sizeLevel, int32_t from, int32_t to,
            const Text& text) {
    // A cell that ends before the start costs no caption. One that crosses it is cut: with
    // startCell_ 5, a cell over positions 3 to 7 is reported as cell 0 with size 3. The callers
    // advance position_ for leaves themselves, so a cell that is not reported still counts.
    if (stopped_ || to <= startCell_) return;
    rec.Text = text();
    if (rec.CellProperties.Contains(CellAxis::pca_LastLevel) && SortsTheOtherAxis(rec))
      rec.CellProperties.Include(CellAxis::pca_Sort);
    const int32_t first = std::max(from, startCell_);
    rec.TreeRect = {level, sizeLevel, first - startCell_, to - first};
    stopped_ = drawProc_(a_, rec);
  }

  // A node's record: its cell, levels, value index, alignment and caption.
  SliceDrawHeader NodeRecord(int32_t d, int32_t index, int32_t m) const {
    // The kinds and the caption are left empty: the kinds depend on how the node is shown, and the
    // caption is made in Emit. Level is the header level, while NodeLevel stays the tree level.
    SliceDrawHeader rec;
    const SourceTreeNode* source =
        a_.AxisTreeLevelAt(d).Nodes[static_cast<size_t>(index)].SSelfNode;
    rec.Cell = a_.CellOf(d, index);
    rec.Level = HeaderLevel(d);
    rec.MeasureIndex = m;
    rec.NodeLevel = d;
    rec.NodeIndex = index;
    rec.ValueIndex = source ? source->Index : 0;
    rec.Alignment = AlignmentOf(d);
    return rec;
  }

  // A measure's leaf right below level `level` of node (l, index).
  void MeasureLeaf(int32_t l, int32_t index, int32_t m, int32_t level, PropertiesOfCellAxis kinds) {
    SliceDrawHeader rec;
    rec.CellProperties = kinds;
    rec.Cell = a_.CellOf(l, index);
    rec.Level = level;
    rec.MeasureIndex = m;
    rec.NodeLevel = l;
    rec.NodeIndex = index;
    rec.ValueIndex = -2;
    rec.Alignment = measures_.GetAlignment();
    // The leaf fills the levels from the measure down to the bottom. With depth_ 3 and level 1 it
    // covers 2 levels and one position.
    Emit(rec, level, depth_ - level, position_, position_ + 1, [&] { return MeasureCaption(m); });
    ++position_;
  }

  // The total of node (l, i) for measure m (-1: no measures) and its additional totals.
  void DrawTotals(int32_t l, int32_t i, int32_t m) {
    // The total's state is kept with the node, one level further on in the source tree because
    // level 0 is the grand total.
    const SourceTreeLevel& source = a_.sourceTree_.Level(l + 1);
    const uint8_t* total = a_.TotalState(l, i, ListFor(source.PropTotalSelf, m));
    if (!Shown(total)) return;
    const int32_t cell = a_.CellOf(l, i);
    // A total is drawn among the node's children, so it takes their header level and runs down to
    // the bottom.
    const int32_t level = HeaderLevel(l + 1);
    // A total that starts at or above the measures level also covers that level, so it must name
    // the measure. With measuresLevel_ 2 the total of a node on tree level 0 starts on header
    // level 1 and shows the measure; that of a node on tree level 1 starts on 3, below the
    // measure's own cell, and shows the total caption.
    const bool measureText = m >= 0 && level <= a_.measuresLevel_;
    const int32_t additional = a_.GetCountAdditionalTotalFunctionsInLevel(l);
    for (int32_t k = -1; k < additional && !stopped_; ++k) {
      SliceDrawHeader rec;
      rec.Cell = cell;
      rec.Level = level;
      rec.MeasureIndex = m;
      rec.TotalIndex = k;
      rec.NodeLevel = l;
      rec.NodeIndex = i;
      rec.ValueIndex = -2;
      rec.Alignment = measureText ? measures_.GetAlignment()
                      : l < 0     ? a_.GetAlignment()
                                  : AlignmentOf(l);
      if (l < 0)
        rec.CellProperties = {
            CellAxis::pca_GrandTotal, CellAxis::pca_LastLevel,
            (*total & node_state::kCollapsed) ? CellAxis::pca_Collapsed : CellAxis::pca_Expanded};
      else
        rec.CellProperties = {CellAxis::pca_LastLevel, CellAxis::pca_StartTotal};
      Emit(rec, level, depth_ - level, position_, position_ + 1, [&] {
        // Level l + 1 is deeper than the cell's own level, which makes GetCellCaption return the
        // total's text instead of the node's.
        String text = measureText ? MeasureCaption(m) : a_.GetCellCaption(l + 1, cell);
        if (k >= 0) text += u" " + AgrFuncCaption(a_.GetAdditionalTotalFunctionInLevel(l, k));
        return text;
      });
      ++position_;
    }
  }

  // The shape of child node `index` on level d of a plain walk, from its level's kind and
  // its own state.
  CellShape ShapeOf(int32_t d, int32_t index, const uint8_t* childSelf) const {
    const AxisTreeLevel& childLevel = a_.AxisTreeLevelAt(d);
    const bool last = d == a_.levelCount_ - 1;
    const bool groupLevel = childLevel.LevelType == AxisTreeLevelType::olATLT_HasGroup;
    const bool subGroupLevel = childLevel.LevelType == AxisTreeLevelType::olATLT_SubGroup;
    // A group level with a sub-group level below, and whether that level is the last.
    const bool withSub = groupLevel && childLevel.GSubLevelVisible && d + 1 < a_.levelCount_;
    const bool subLast = withSub && d + 1 == a_.levelCount_ - 1;
    const SourceTreeNode* source = childLevel.Nodes[static_cast<size_t>(index)].SSelfNode;
    const AxisTreeNodeType type = source ? source->NodeType : AxisTreeNodeType::olATNT_SimpleValue;
    const bool isGroup = type == AxisTreeNodeType::olATNT_GroupValue;
    const bool collapsed = (*childSelf & node_state::kCollapsed) != 0;
    const bool members = (*childSelf & node_state::kGroupExpanded) != 0;
    CellShape s;
    // On the last level a node is a leaf whatever its collapsed bit says; only its kinds depend on
    // the level's type.
    if (last) {
      s.Leaf = true;
      if (!groupLevel) {
        s.Kinds = {CellAxis::pca_Simple, CellAxis::pca_LastLevel};
        s.Other = true;
      } else if (isGroup) {
        s.Kinds = {CellAxis::pca_LastLevel, CellAxis::pca_GCollapsed};
      } else {
        s.Kinds = {CellAxis::pca_LastLevel, CellAxis::pca_GSingle};
        s.Other = true;
      }
    } else if (subGroupLevel) {
      // The empty value has no cell, but its children and totals still take positions.
      s.Through = type == AxisTreeNodeType::olATNT_EmptyValue;
      s.Leaf = !s.Through && collapsed;
      s.Kinds = s.Leaf ? PropertiesOfCellAxis{CellAxis::pca_Simple, CellAxis::pca_LastLevel,
                                              CellAxis::pca_Collapsed}
                       : PropertiesOfCellAxis{CellAxis::pca_Simple, CellAxis::pca_Expanded};
      s.Other = true;
    } else if (withSub && isGroup && members) {
      // The members fill the sub-group level below, so this cell keeps a span of 1.
      s.Kinds = {CellAxis::pca_GExpanded};
    } else if (withSub) {
      const CellAxis g = isGroup ? CellAxis::pca_GCollapsed : CellAxis::pca_GSingle;
      s.Other = !isGroup;
      // With the sub-group level as the last one, nothing lies below an ordinary value, so it is a
      // leaf even if it is not collapsed.
      s.Leaf = subLast || collapsed;
      if (subLast)
        s.Kinds = {CellAxis::pca_LastLevel, g};
      else if (collapsed)
        s.Kinds = {CellAxis::pca_LastLevel, CellAxis::pca_Collapsed, g};
      else
        s.Kinds = {CellAxis::pca_Expanded, g};
      // The node covers its own level and the empty sub-group level under it, so that no gap is
      // left between it and its children.
      s.Span = 2;
    } else if (groupLevel) {
      s.Leaf = collapsed;
      s.Kinds = collapsed ? PropertiesOfCellAxis{CellAxis::pca_LastLevel, CellAxis::pca_Collapsed}
                          : PropertiesOfCellAxis{CellAxis::pca_Expanded};
      s.Kinds.Include(isGroup ? CellAxis::pca_GCollapsed : CellAxis::pca_GSingle);
      s.Other = !isGroup && !collapsed;
    } else {
      s.Leaf = collapsed;
      s.Kinds = collapsed ? PropertiesOfCellAxis{CellAxis::pca_LastLevel, CellAxis::pca_Collapsed}
                          : PropertiesOfCellAxis{CellAxis::pca_Expanded};
    }
    // The other-value mark is added last, since the assignments above replace the whole set of
    // kinds.
    if (s.Other && type == AxisTreeNodeType::olATNT_OtherValue)
      s.Kinds.Include(CellAxis::pca_Other);
    return s;
  }

  // Passes over a subtree that ends before the start position: its entries are contiguous,
  // so their end is found by bisection over the visible entries. True when passed over.
  bool SkipBeforeStart(int32_t level, int32_t index, int32_t measure) {
    // From the start position on every node must be walked. Before it, a subtree is passed over
    // only if it ends at or before the start: with startCell_ 10 and position_ 4, an end of 9
    // moves the position to 9, while an end of 12 means that part of it is to be drawn. This works
    // only while position_ equals the index in the visible entries, so the walk must take one step
    // per entry in the same order.
    if (position_ >= startCell_) return false;
    const int32_t end = a_.SubtreeEnd(level, index, position_, measure);
    if (end > startCell_) return false;
    position_ = end;
    return true;
  }

  // The plain walk of a node's subtree (for measure m's lists below the measures level).
  void WalkPlain(const SortTreeNode& node, TotalPosition tp, int32_t m) {
    const int32_t l = node.Level;
    // The node's totals are drawn either here, before the children, or at the end, after them; the
    // hidden position draws neither. The order decides which position the total takes.
    if (tp == TotalPosition::oltp_Before) DrawTotals(l, node.Index, m);
    if (stopped_) return;
    const uint8_t* ownTotal =
        a_.TotalState(l, node.Index, ListFor(a_.sourceTree_.Level(l + 1).PropTotalSelf, m));
    // Only the root is tested here. Other collapsed nodes are made leaves by ShapeOf before this
    // method is called for them.
    const bool rootCollapsed = l == -1 && ownTotal && (*ownTotal & node_state::kCollapsed);
    if (!rootCollapsed && !node.Nodes.empty()) {
      const int32_t d = l + 1;
      const AxisField* field = a_.FieldOfLevel(d);
      const bool desc = field && field->GetSortDirection() == SortDirection::olsd_Desc;
      const TotalPosition childTp = a_.PositionOf(m, d);
      const int32_t list = ListFor(a_.sourceTree_.Level(d + 1).PropSelf, m);
      const size_t n = node.Nodes.size();
      for (size_t c = 0; c < n && !stopped_; ++c) {
        const SortTreeNode& child = node.Nodes[desc ? n - 1 - c : c];
        const uint8_t* childSelf = a_.SelfState(d, child.Index, list);
        if (!Shown(childSelf)) continue;
        SliceDrawHeader rec = NodeRecord(d, child.Index, m);
        const CellShape shape = ShapeOf(d, child.Index, childSelf);
        rec.CellProperties = shape.Kinds;
        const auto caption = [&] { return a_.GetNodeCaption(d, child.Index); };
        if (shape.Leaf) {
          Emit(rec, rec.Level, depth_ - rec.Level, position_, position_ + 1, caption);
          // A leaf takes its position even when it lies before the start and Emit reported
          // nothing.
          ++position_;
          continue;
        }
        if (SkipBeforeStart(d, child.Index, m)) continue;
        const int32_t from = position_;
        // The children come first because the node's cell spans all the positions they take. The
        // cell is reported afterwards with `from` as its start, so a parent reaches the callback
        // after its subtree.
        WalkPlain(child, childTp, m);
        // A stopped walk has an unfinished position, so the parent cell could not be measured any
        // more.
        if (stopped_) return;
        if (shape.Through) continue;
        Emit(rec, rec.Level, shape.Span, from, position_, caption);
      }
    }
    if (!stopped_ && tp == TotalPosition::oltp_After) DrawTotals(l, node.Index, m);
  }

  // Under a base-level node (or the grand total when the measures come first): a cell per
  // visible measure over the node's subtree for that measure.
  void WalkMeasuresUnder(const SortTreeNode& node) {
    const int32_t l = node.Level;
    // With no field level below the measures, each measure is a leaf with one position, and
    // collapsing has no effect.
    const bool measuresLast = a_.measuresLevel_ >= a_.levelCount_;
    const uint8_t* self = a_.SelfState(l, node.Index);
    const SourceTreeNode* source =
        a_.AxisTreeLevelAt(l).Nodes[static_cast<size_t>(node.Index)].SSelfNode;
    const bool empty = source && source->NodeType == AxisTreeNodeType::olATNT_EmptyValue;
    for (int32_t m : shownMeasures_) {
      if (stopped_) return;
      // A measure whose grand total is collapsed is left out under all the fields' nodes. The root
      // is let through, as its collapsed state is drawn by the leaf below.
      if (l >= 0 && GrandCollapsed(m)) continue;
      const uint8_t* cellState = a_.MeasureCellState(l, node.Index, m);
      if (!Shown(cellState)) continue;
      if (measuresLast) {
        MeasureLeaf(l, node.Index, m, a_.measuresLevel_,
                    {CellAxis::pca_Simple, CellAxis::pca_LastLevel, CellAxis::pca_MeasureCell});
        continue;
      }
      const bool collapsed = !empty && ((self && (*self & node_state::kCollapsed)) ||
                                        (*cellState & node_state::kCollapsed));
      if (collapsed) {
        MeasureLeaf(l, node.Index, m, a_.measuresLevel_,
                    {CellAxis::pca_LastLevel, CellAxis::pca_Collapsed, CellAxis::pca_MeasureCell});
        continue;
      }
      const int32_t from = position_;
      // The node is walked again for each measure, with that measure's states and total position.
      // The measure's cell then spans the positions taken; it lies on one level, and the node's
      // children start on the next.
      WalkPlain(node, a_.PositionOf(m, l), m);
      if (stopped_) return;
      SliceDrawHeader rec;
      rec.CellProperties = {CellAxis::pca_Expanded, CellAxis::pca_MeasureCell};
      rec.Cell = a_.CellOf(l, node.Index);
      rec.Level = a_.measuresLevel_;
      rec.MeasureIndex = m;
      rec.NodeLevel = l;
      rec.NodeIndex = node.Index;
      rec.ValueIndex = -2;
      rec.Alignment = measures_.GetAlignment();
      Emit(rec, a_.measuresLevel_, 1, from, position_, [&] { return MeasureCaption(m); });
    }
  }

  // A collapsed node above the base level: a leaf per visible measure whose total shows.
  void CollapsedAbove(int32_t cl, int32_t index) {
    for (int32_t m : shownMeasures_) {
      if (stopped_ || GrandCollapsed(m)) continue;
      // The totals' states decide here, because a collapsed node is represented by its totals.
      const uint8_t* t =
          a_.TotalState(cl, index, ListFor(a_.sourceTree_.Level(cl + 1).PropTotalSelf, m));
      if (!Shown(t)) continue;
      MeasureLeaf(cl, index, m, HeaderLevel(cl) + 1,
                  {CellAxis::pca_Simple, CellAxis::pca_LastLevel, CellAxis::pca_MeasureCell});
    }
  }

  // A node above the base level: its totals once per visible measure around its children.
  void WalkAbove(const SortTreeNode& node) {
    const int32_t l = node.Level;
    const uint8_t* own = a_.SelfState(l, node.Index);
    const SourceTreeNode* source =
        a_.AxisTreeLevelAt(l).Nodes[static_cast<size_t>(node.Index)].SSelfNode;
    const bool empty = source && source->NodeType == AxisTreeNodeType::olATNT_EmptyValue;
    // The root is excluded here; its collapse is judged per measure further down. An empty value
    // and a group that shows its members count as open.
    const bool collapsed = l >= 0 && !empty && own && (*own & node_state::kCollapsed) &&
                           !(*own & node_state::kGroupExpanded);
    for (int32_t m : shownMeasures_) {
      const TotalPosition p = a_.PositionOf(m, l);
      // A collapsed node has no children to show, so its totals are drawn even where the total
      // position is hidden. For an open node the hidden position draws nothing.
      if (p == TotalPosition::oltp_Before || (p == TotalPosition::oltp_Hide && collapsed))
        DrawTotals(l, node.Index, m);
    }
    // The root's children are left out only when the grand totals of all visible measures are
    // collapsed. If one is still open the children are walked, and the collapsed measures are
    // skipped further down. Without any visible measure the flag stays true, so nothing is walked
    // under the root.
    bool allGrandCollapsed = true;
    for (int32_t m : shownMeasures_) allGrandCollapsed = allGrandCollapsed && GrandCollapsed(m);
    if (!stopped_ && !collapsed && !(allGrandCollapsed && l == -1)) {
      const int32_t cl = l + 1;
      const AxisField* field = a_.FieldOfLevel(cl);
      const bool desc = field && field->GetSortDirection() == SortDirection::olsd_Desc;
      const size_t n = node.Nodes.size();
      for (size_t c = 0; c < n && !stopped_; ++c) {
        const SortTreeNode& child = node.Nodes[desc ? n - 1 - c : c];
        const uint8_t* childSelf = a_.SelfState(cl, child.Index);
        if (!Shown(childSelf)) continue;
        // The entries of a node above the measures level are contiguous too.
        if (SkipBeforeStart(cl, child.Index, -1)) continue;
        SliceDrawHeader rec = NodeRecord(cl, child.Index, -1);
        const int32_t from = position_;
        // This is the level right above the measures, where the walk changes from nodes to
        // measures. The node is marked expanded only if field levels follow the measures.
        if (cl == a_.measuresLevel_ - 1) {
          WalkMeasuresUnder(child);
          rec.CellProperties.Include(CellAxis::pca_Simple);
          if (a_.measuresLevel_ < a_.levelCount_)
            rec.CellProperties.Include(CellAxis::pca_Expanded);
        } else if ((*childSelf & node_state::kCollapsed) &&
                   !(*childSelf & node_state::kGroupExpanded)) {
          CollapsedAbove(cl, child.Index);
          rec.CellProperties = {CellAxis::pca_Simple, CellAxis::pca_Collapsed};
        } else {
          WalkAbove(child);
          rec.CellProperties = {CellAxis::pca_Simple, CellAxis::pca_Expanded};
        }
        if (stopped_) return;
        // The node's cell covers one level; the levels below it belong to what was just walked.
        Emit(rec, rec.Level, 1, from, position_,
             [&] { return a_.GetNodeCaption(cl, child.Index); });
      }
    }
    // The position is asked for each measure again, since the measures can differ: one may have
    // its total before the children and another after them.
    for (int32_t m : shownMeasures_) {
      if (stopped_) return;
      if (a_.PositionOf(m, l) == TotalPosition::oltp_After) DrawTotals(l, node.Index, m);
    }
  }

  AxisContainer& a_;
  const MeasuresContainer& measures_;
  const int32_t startCell_;
  // Only a reference is kept, so the caller's function must live as long as the walk.
  const SliceAxisDrawCellProc& drawProc_;
  const bool onAxis_;
  const int32_t depth_;
  TypeSortAxis otherSort_;
  std::vector<int32_t> shownMeasures_;
  // This counts visible entries from the start of the axis and not from startCell_.
  // SkipBeforeStart uses it as an index into the visible entries.
  int32_t position_ = 0;
  bool stopped_ = false;
};

void AxisContainer::TraverseAxis_Grid(int32_t startLevel, int32_t stopLevel, int32_t startCell,
                                      const SliceAxisDrawCellProc& drawProc) {
  // Arguments out of range are answered with no callback instead of an error. The upper limit
  // takes the largest of the level counts, and at least 1, so an axis without levels still accepts
  // level 0. The levels are only checked here: the walk itself reports the cells of all levels.
  if (startCell < 0 || startCell >= visibleNodes_.Count() || startLevel < 0 ||
      stopLevel < startLevel ||
      stopLevel > std::max({realLevelCount_, visibleLevelCount_, 1}) - 1 || axisTree_.empty())
    return;
  if (!(MeasuresOnAxis() && measuresLevel_ >= 0) && levelCount_ == 0) {
    DrawLoneGrandTotal(drawProc);
    return;
  }
  GridWalk(*this, startCell, drawProc).Run();
}

}  // namespace qv::olap
