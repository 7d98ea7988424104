// Slice axes: settings, sort selection and the rebuild's steps.
#include "olap/slice/axis_container.h"

#include "olap/cube/filter_manager.h"
#include "olap/slice/axis_field.h"
#include "olap/slice/cell_store.h"
#include "olap/slice/measure_field.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice.h"
#include "olap/slice/top_n.h"

namespace qv::olap {

using C = ChangeInSlice;

// Region rf_CapXAx takes the X settings, and any other region takes the Y settings. The two values
// are copied, so later edits of the defaults do not reach an axis that already exists.
AxisContainer::AxisContainer(Slice* slice, RegionOfField region) : FieldsContainer(slice, region) {
  AxisDefaultSettings& defaults = region == RegionOfField::rf_CapXAx
                                      ? slice->Settings().XAxisSettings()
                                      : slice->Settings().YAxisSettings();
  grandTotalPosition_ = defaults.GrandTotalPosition;
  showTotalAs_ = defaults.ShowTotalAs;
}

AxisContainer::~AxisContainer() = default;

AxisContainer* AxisContainer::OtherAxis() const {
  return IsXAxis() ? &slice_->YAxisContainer() : &slice_->XAxisContainer();
}

// Opens and closes a change bracket with nothing in between, for callers that only need to report
// the kinds of change.
void AxisContainer::Changed(ChangesInSlice changes) {
  slice_->StartChange();
  slice_->StopChange(changes);
}

// ---- levels and cells

int32_t AxisContainer::LevelOfCell(int32_t cell) const {
  // The grand total is cell 0 and its level is -1, so -1 is the answer both for cell 0 and for a
  // number out of range; callers cannot tell the two apart from this result.
  return cell >= 0 && static_cast<size_t>(cell) < levelOf_.size()
             ? levelOf_[static_cast<size_t>(cell)]
             : -1;
}

int32_t AxisContainer::IndexInLevelOfCell(int32_t cell) const {
  // Out of range gives 0, which together with level -1 from LevelOfCell addresses the grand total.
  return cell >= 0 && static_cast<size_t>(cell) < indexInLevel_.size()
             ? indexInLevel_[static_cast<size_t>(cell)]
             : 0;
}

int32_t AxisContainer::GetCountAdditionalTotalFunctionsInLevel(int32_t level) const {
  // A negative level means the grand total, whose functions belong to the axis itself and are
  // counted once by the setter.
  if (level < 0) return countAdditionalGrandTotalFunctions_;
  const int32_t f = sourceTree_.FieldIndexOfLevel(level);
  return f < Fields().Count() ? Fields().GetItem(f)->CountAdditionalTotalFunctions() : 0;
}

// Turns a position among the chosen functions into the function. Fields answer for their own
// levels; for the grand total the set is walked in enum order. With functions 2 and 5 in the set,
// index 1 passes over 2, dropping to 0, and returns 5.
AgrFunc AxisContainer::GetAdditionalTotalFunctionInLevel(int32_t level, int32_t index) const {
  if (level >= 0) {
    const int32_t f = sourceTree_.FieldIndexOfLevel(level);
    return f < Fields().Count() ? Fields().GetItem(f)->GetAdditionalTotalFunction(index)
                                : AgrFunc::af_None;
  }
  if (index < 0) return AgrFunc::af_None;
  // The bound must match the loop in SetAdditionalGrandTotalFunctions, or the count and the lookup
  // by index would disagree.
  for (int32_t f = 0; f < 19; ++f) {
    if (!additionalGrandTotalFunctions_.Contains(static_cast<AgrFunc>(f))) continue;
    if (index-- == 0) return static_cast<AgrFunc>(f);
  }
  return AgrFunc::af_None;
}

bool AxisContainer::MeasuresOnAxis() const {
  return slice_->MeasuresContainer().Container() == this;
}

int32_t AxisContainer::MeasureCount() const {
  return slice_->MeasuresContainer().Count();
}

// ---- the rebuild's steps

void AxisContainer::ClearAxisTree(bool keepLevels) {
  slice_->TraceStep(String(IsXAxis() ? u"X." : u"Y.") +
                    (keepLevels ? u"ClearAxisTree(keep)" : u"ClearAxisTree"));
  ClearTree(keepLevels);
}

// Drops what depends on the nodes: cell arrays, visible entries, sort tree and the measures'
// store, whose cells are addressed by level and index on the axes. With keepLevels the level
// entries survive with their field index and types, but without nodes. The node states live in the
// source tree and are not touched.
void AxisContainer::ClearTree(bool keepLevels) {
  slice_->MeasuresContainer().ClearStore();
  visibleNodes_.Clear();
  sortTree_.Reset();
  levelOf_.clear();
  indexInLevel_.clear();
  indexOfParent_.clear();
  if (keepLevels) {
    for (AxisTreeLevel& level : axisTree_) {
      level.Nodes = {};
      level.IndexInLastLevel = {};
      level.Count = 0;
      level.CountWithTotals = 0;
    }
  } else {
    axisTree_.clear();
  }
  // With no levels counted, FieldOfLevel gives null and CellOf gives -1 until the next rebuild,
  // even if the level entries were kept.
  levelCount_ = 0;
  visibleLevelCount_ = 0;
  realLevelCount_ = 0;
  cellsCount_ = 0;
  measuresLevel_ = -1;
  measuresLevelVisibleIndex_ = -1;
}

const AxisField* AxisContainer::FieldOfLevel(int32_t level) const {
  if (level < 0 || level >= levelCount_) return nullptr;
  // axisTree_ holds the grand total in slot 0, so level l sits in slot l + 1; the same shift
  // applies throughout this class and to sourceTree_.Level.
  const int32_t f = axisTree_[static_cast<size_t>(level) + 1].RegionFieldIndex;
  return f >= 0 && f < Fields().Count() ? Fields().GetItem(f) : nullptr;
}

// The inverse of LevelOfCell and IndexInLevelOfCell. Level -1 is valid and stands for the grand
// total; anything outside the tree gives -1.
int32_t AxisContainer::CellOf(int32_t level, int32_t indexInLevel) const {
  if (level < -1 || level >= levelCount_ || axisTree_.empty()) return -1;
  const AxisTreeLevel& l = axisTree_[static_cast<size_t>(level + 1)];
  if (indexInLevel < 0 || indexInLevel >= static_cast<int32_t>(l.IndexInLastLevel.size()))
    return -1;
  return l.IndexInLastLevel[static_cast<size_t>(indexInLevel)];
}

// Nodes of level 0 have parent 0, the grand total's cell. The grand total itself has no parent and
// gives -1, as does a number out of range.
int32_t AxisContainer::IndexOfParentCell(int32_t cell) const {
  return cell >= 0 && static_cast<size_t>(cell) < indexOfParent_.size()
             ? indexOfParent_[static_cast<size_t>(cell)]
             : -1;
}

// Goes through two tables: the good record's slot in source order, then the last-level node stored
// for that slot. The walk in RebuildAxisTree writes coordinate_ through the same order table, so
// both sides must keep using it.
int32_t AxisContainer::CoordinateOfGoodRecord(int32_t goodRecord) const {
  const std::vector<int32_t>& order = sourceTree_.SourceOrderIndexes();
  if (goodRecord < 0 || static_cast<size_t>(goodRecord) >= order.size()) return -1;
  const int32_t at = order[static_cast<size_t>(goodRecord)];
  return at >= 0 && static_cast<size_t>(at) < coordinate_.size()
             ? coordinate_[static_cast<size_t>(at)]
             : -1;
}

namespace {
// Gives a pointer into the list itself, so callers can change flags in place. It holds only as
// long as that list is not resized. Null means that no state is kept for this list or position.
uint8_t* StateIn(std::vector<PropertyList>& lists, int32_t list, int32_t at) {
  if (list < 0 || static_cast<size_t>(list) >= lists.size()) return nullptr;
  PropertyList& l = lists[static_cast<size_t>(list)];
  return at >= 0 && static_cast<size_t>(at) < l.size() ? &l[static_cast<size_t>(at)] : nullptr;
}
}  // namespace

// An axis node leads to its source node, and that node's IndexInProp is the position in the state
// lists. Index positions on the axis shift when filters drop nodes, while IndexInProp belongs to
// the source node, so flags stay with the right value after a rebuild.
uint8_t* AxisContainer::SelfState(int32_t level, int32_t indexInLevel, int32_t list) {
  if (level < -1 || level >= levelCount_ || !sourceTree_.Filled()) return nullptr;
  const AxisTreeLevel& l = axisTree_[static_cast<size_t>(level + 1)];
  if (indexInLevel < 0 || indexInLevel >= l.Count) return nullptr;
  return StateIn(sourceTree_.Level(level + 1).PropSelf, list,
                 l.Nodes[static_cast<size_t>(indexInLevel)].SSelfNode->IndexInProp);
}

// Same path as SelfState, but for the flags of the node's total, which can be hidden or collapsed
// apart from the node.
uint8_t* AxisContainer::TotalState(int32_t level, int32_t indexInLevel, int32_t list) {
  if (level < -1 || level >= levelCount_ || !sourceTree_.Filled()) return nullptr;
  const AxisTreeLevel& l = axisTree_[static_cast<size_t>(level + 1)];
  if (indexInLevel < 0 || indexInLevel >= l.Count) return nullptr;
  return StateIn(sourceTree_.Level(level + 1).PropTotalSelf, list,
                 l.Nodes[static_cast<size_t>(indexInLevel)].SSelfNode->IndexInProp);
}

// Here the list number combines measure and function: with lists per measure it is measure * count
// + function, as FillNode and FillAboveMeasures compute it.
uint8_t* AxisContainer::AdditionalTotalState(int32_t level, int32_t indexInLevel, int32_t list) {
  if (level < -1 || level >= levelCount_ || !sourceTree_.Filled()) return nullptr;
  const AxisTreeLevel& l = axisTree_[static_cast<size_t>(level + 1)];
  if (indexInLevel < 0 || indexInLevel >= l.Count) return nullptr;
  return StateIn(sourceTree_.Level(level + 1).PropAdditionalTotalSelf, list,
                 l.Nodes[static_cast<size_t>(indexInLevel)].SSelfNode->IndexInProp);
}

// Builds the function that reads the value a node of this axis is sorted by. The row or column to
// sort along is kept in the other axis' Selected fields. An empty function is returned when the
// sort is not by measure or the selection no longer fits the data.
AxisValueSource AxisContainer::SortValueSource() const {
  if (!SortedByMeasure()) return {};
  const MeasuresContainer& measures = slice_->MeasuresContainer();
  const AxisContainer* other = OtherAxis();
  const int32_t measure = other->SelectedMeasureIndex;
  if (measures.Count() == 0 || measures.IsCleared() || measure < 0 || measure >= measures.Count())
    return {};
  // These defaults address the other axis' grand total without an additional function; they stay
  // in force for a sort by measure that does not follow the selection.
  int32_t level = -1;
  int32_t index = 0;
  int32_t additional = -1;
  if (defaultTypeSort_ == TypeSortAxis::md_tsa_BySelected) {
    level = other->SelectedLevelIndex;
    index = other->SelectedIndexInLevel;
    additional = other->SelectedAdditionalTotalIndex;
    // The selection may date from before a filter or layout change, so each part is checked again.
    // HasAxisTree must come before the node count is read, since without a tree there is no level
    // to ask.
    if (level < -1 || level >= other->LevelCount() ||
        additional >= other->GetCountAdditionalTotalFunctionsInLevel(level) || index < 0 ||
        !other->HasAxisTree() || index >= other->AxisTreeLevelAt(level).Count)
      return {};
  }
  // The function holds a plain pointer to the cell store, so it must not outlive the store; the
  // other captured values are copies.
  const CellStore* cells = &measures.Cells();
  const bool x = IsXAxis();
  return [cells, x, level, index, additional, measure](int32_t l, int32_t i, double& value) {
    // Puts the caller's node and the fixed selection in X, Y order. If X is being sorted along Y's
    // level 0, index 2, then a call for (1, 5) reads X (1, 5) against Y (0, 2).
    const int32_t xl = x ? l : level, xi = x ? i : index;
    const int32_t yl = x ? level : l, yi = x ? index : i;
    const MeasureValue* cell =
        additional >= 0 ? cells->AdditionalCellXY(xl, xi, yl, yi, measure, !x, additional)
                        : cells->CellXY(xl, xi, yl, yi, measure);
    // False reports a missing cell or a value that is not a number, and then value should not be
    // used by the caller.
    return cell && cell->Value.TryAsDouble(value);
  };
}

// Rebuilds the axis from the source tree in fixed steps: levels, surviving nodes with record
// coordinates, cell numbers, parents, and finally the sort tree. Visible entries are not made
// here; FillVisibleNodes does that from the result.
void AxisContainer::RebuildAxisTree(bool keepLevels) {
  slice_->TraceStep(String(IsXAxis() ? u"X." : u"Y.") +
                    (keepLevels ? u"RebuildAxisTree(keep)" : u"RebuildAxisTree"));
  // Has to be decided before ClearTree, which may empty axisTree_. Kept levels are reused only if
  // the source still has the same number of them, plus one slot for the grand total.
  const bool kept = keepLevels && !axisTree_.empty() &&
                    static_cast<int32_t>(axisTree_.size()) == sourceTree_.LevelCount() + 1;
  ClearTree(kept);
  levelCount_ = sourceTree_.LevelCount();
  measuresLevel_ = sourceTree_.MeasuresLevel();
  measuresLevelVisibleIndex_ = measuresLevel_;
  // Measures placed on this axis take up a level of their own. The visible count starts out equal
  // and is corrected by FillVisibleNodes.
  realLevelCount_ = levelCount_ + (MeasuresOnAxis() ? 1 : 0);
  visibleLevelCount_ = realLevelCount_;
  noFields_ = levelCount_ == 0;
  // Without a filled source there are no nodes, cells or sort tree; only the measures' level, if
  // it is on this axis, is still counted.
  if (!sourceTree_.Filled()) {
    levelCount_ = 0;
    realLevelCount_ = visibleLevelCount_ = MeasuresOnAxis() ? 1 : 0;
    noFields_ = true;
    return;
  }
  // Kept levels skip this block, so a change to a field's groups or level type reaches the axis
  // only through a rebuild that does not keep them.
  if (!kept) {
    axisTree_.assign(static_cast<size_t>(levelCount_) + 1, AxisTreeLevel());
    for (int32_t l = -1; l < levelCount_; ++l) {
      AxisTreeLevel& level = axisTree_[static_cast<size_t>(l + 1)];
      const SourceTreeLevel& source = sourceTree_.Level(l + 1);
      level.RegionFieldIndex = l < 0 ? -1 : sourceTree_.FieldIndexOfLevel(l);
      level.LevelPosType = source.LevelPosType;
      level.LevelType = source.LevelType;
      level.GSubLevelVisible = source.GSubLevelVisible;
      level.Visible = true;
      if (l >= 0 && source.LevelType != AxisTreeLevelType::olATLT_SubGroup)
        level.HasGroups = Fields().GetItem(level.RegionFieldIndex)->HasGroups();
    }
  }
  for (int32_t l = -1; l < levelCount_; ++l) {
    AxisTreeLevel& level = axisTree_[static_cast<size_t>(l + 1)];
    level.Count = 0;
    level.Nodes.clear();
    level.Nodes.reserve(static_cast<size_t>(sourceTree_.Level(l + 1).GoodNodeCount));
  }
  const int32_t good = sourceTree_.GoodRecordCount();
  // One slot per record that passed the filters, indexed by source order and not by record number.
  coordinate_.assign(static_cast<size_t>(good), 0);
  const std::vector<int32_t>& order = sourceTree_.SourceOrderIndexes();
  // If nothing was filtered out, a record number is its own good index and both lookups in the
  // walk can be skipped.
  const bool allGood = sourceTree_.FullRecordCount() == good;
  const FilterManager* manager = slice_->GetFilterManager();
  const TopNs& topNs = slice_->TopNs();
  // Adds a node at the end of its level and widens the parent's child range. The walk finishes one
  // parent before it starts the next on that level, so the children of a parent are contiguous and
  // two indexes describe them all.
  const auto append = [this](int32_t l, const SourceTreeNode* source, int32_t parent) {
    AxisTreeLevel& level = axisTree_[static_cast<size_t>(l + 1)];
    const int32_t at = level.Count++;
    level.Nodes.push_back({source, parent, -1, -1});
    if (l >= 0) {
      AxisTreeNode& p = axisTree_[static_cast<size_t>(l)].Nodes[static_cast<size_t>(parent)];
      if (p.IndFirst == -1) p.IndFirst = at;
      p.IndLast = at;
    }
    return at;
  };
  // Takes back the last node of a level, and works for the last one only. With children 4 and 5,
  // undoing 5 leaves the range 4 to 4; undoing 4 as well resets it to -1, the mark for no
  // children.
  const auto unappend = [this](int32_t l, int32_t parent) {
    AxisTreeLevel& level = axisTree_[static_cast<size_t>(l + 1)];
    const int32_t at = --level.Count;
    level.Nodes.pop_back();
    if (l >= 0) {
      AxisTreeNode& p = axisTree_[static_cast<size_t>(l)].Nodes[static_cast<size_t>(parent)];
      if (p.IndFirst == at) {
        p.IndFirst = p.IndLast = -1;
      } else {
        p.IndLast = at - 1;
      }
    }
  };
  // The walk keeps exactly the nodes with good records, in the source tree's order.
  const auto walk = [&](auto& self, const SourceTreeNode& node, int32_t l, int32_t parent) -> bool {
    if (l == levelCount_ - 1 || (l == -1 && levelCount_ == 0)) {
      // The index the node will get if it is appended below. Coordinates are written with it
      // beforehand, which is sound because a single counted record is enough to have the node
      // appended.
      const int32_t at = axisTree_[static_cast<size_t>(l + 1)].Count;
      bool counted = false;
      for (int32_t r : node.Records) {
        int32_t t = r;
        if (!allGood) {
          // A record has to pass the filter manager and then the top-N selection, each of which
          // renumbers it. A negative result from either leaves it out.
          const int32_t g = manager ? manager->GetGoodIndex(r) : r;
          t = g < 0 ? -1 : topNs.GetGoodTopNRec(g);
        }
        if (t < 0 || static_cast<size_t>(t) >= order.size()) continue;
        coordinate_[static_cast<size_t>(order[static_cast<size_t>(t)])] = at;
        counted = true;
      }
      // With no filtering in effect, a last-level node stays even if none of its records was
      // counted.
      if (counted || (allGood && levelCount_ > 0)) {
        append(l, &node, parent);
        return true;
      }
      return false;
    }
    // The node goes in before its children because they need its index as parent. If none of them
    // survives it is taken out again, except for the grand total, which stays.
    const int32_t at = append(l, &node, parent);
    bool any = false;
    for (const SourceTreeNode& child : node.Nodes)
      if (self(self, child, l + 1, at)) any = true;
    if (!any && l >= 0) {
      unappend(l, parent);
      return false;
    }
    return any;
  };
  const SourceTreeNode* grand = sourceTree_.GrandTotal();
  // Nothing to walk: the axis consists of the grand total alone, and each good record keeps
  // coordinate 0.
  if (levelCount_ == 0 || sourceTree_.FullRecordCount() == 0 || good == 0) {
    axisTree_[0].Nodes = {{grand, -1, -1, -1}};
    axisTree_[0].Count = 1;
    if (levelCount_ == 0 && good > 0) {
      for (int32_t t = 0; t < good; ++t) coordinate_[static_cast<size_t>(t)] = 0;
    }
  } else {
    walk(walk, *grand, -1, -1);
    if (axisTree_[0].Count == 0) {
      axisTree_[0].Nodes = {{grand, -1, -1, -1}};
      axisTree_[0].Count = 1;
    }
  }
  // Cell 0 is the grand total and each node adds one cell. Level counts of 3 and 7 give
  // CountWithTotals 4 and 11, and 11 cells.
  cellsCount_ = 1;
  axisTree_[0].CountWithTotals = 1;
  axisTree_[0].IndexInLastLevel = {0};
  for (int32_t l = 0; l < levelCount_; ++l) {
    AxisTreeLevel& level = axisTree_[static_cast<size_t>(l + 1)];
    cellsCount_ += level.Count;
    level.CountWithTotals = level.Count + axisTree_[static_cast<size_t>(l)].CountWithTotals;
    level.IndexInLastLevel.assign(static_cast<size_t>(level.Count), 0);
  }
  levelOf_.assign(static_cast<size_t>(cellsCount_), -1);
  indexInLevel_.assign(static_cast<size_t>(cellsCount_), 0);
  indexOfParent_.assign(static_cast<size_t>(cellsCount_), -1);
  int32_t next = 1;
  // Numbers cells depth first, each parent ahead of its children. If A has two children and B has
  // one, A is 1, its children 2 and 3, B is 4 and its child 5. Both directions are stored: cell to
  // level and index, and index to cell.
  const auto number = [&](auto& self, int32_t l, int32_t index) -> void {
    const AxisTreeNode& node =
        axisTree_[static_cast<size_t>(l + 1)].Nodes[static_cast<size_t>(index)];
    if (node.IndFirst < 0 || l + 1 >= levelCount_) return;
    for (int32_t i = node.IndFirst; i <= node.IndLast; ++i) {
      const int32_t c = next++;
      levelOf_[static_cast<size_t>(c)] = static_cast<int16_t>(l + 1);
      indexInLevel_[static_cast<size_t>(c)] = i;
      axisTree_[static_cast<size_t>(l + 2)].IndexInLastLevel[static_cast<size_t>(i)] = c;
      self(self, l + 1, i);
    }
  };
  if (levelCount_ > 0) number(number, -1, 0);
  // Starts at 1 because the grand total has no parent. IndParent is an index within the level
  // above, so it is turned into a cell number through that level's table.
  for (int32_t c = 1; c < cellsCount_; ++c) {
    const int32_t l = levelOf_[static_cast<size_t>(c)];
    const AxisTreeNode& node =
        axisTree_[static_cast<size_t>(l + 1)]
            .Nodes[static_cast<size_t>(indexInLevel_[static_cast<size_t>(c)])];
    indexOfParent_[static_cast<size_t>(c)] =
        l == 0 ? 0
               : axisTree_[static_cast<size_t>(l)]
                     .IndexInLastLevel[static_cast<size_t>(node.IndParent)];
  }
  // ClearTree emptied the sort tree, and FillVisibleNodes walks that tree and not axisTree_, so it
  // must be made anew here, once the nodes are complete.
  sortTree_.BuildNodes();
  sortTree_.Sort();
}

// ---- the visible entries

void AxisContainer::AddEntry(int32_t cell, int32_t measure, int32_t additionalTotal) {
  // A measure of -1 means an entry without a measure, as used when the measures are not on this
  // axis. An additionalTotal of -1 means the node or its main total.
  if (measure < 0)
    visibleNodes_.Add(cell, additionalTotal);
  else
    visibleNodes_.AddMeasureNode(cell, measure, additionalTotal);
}

namespace {
// The list of a kind that holds a measure's bytes: its own when the kind has one per
// measure, else the first.
int32_t ListOf(const std::vector<PropertyList>& lists, int32_t measure) {
  return measure >= 0 && lists.size() > 1 ? measure : 0;
}
// Changes the one flag and leaves the others in the byte alone. Null is accepted, so callers can
// pass on whatever a state lookup gave them.
void SetShown(uint8_t* state, bool on) {
  if (!state) return;
  if (on)
    *state |= node_state::kShown;
  else
    *state &= static_cast<uint8_t>(~node_state::kShown);
}
}  // namespace

// A tree layout puts totals before the children whatever the settings say. Otherwise the measure's
// own position counts only if there is a measure and the axis, or the level's field, has chosen to
// follow it.
TotalPosition AxisContainer::PositionOf(int32_t measure, int32_t level) const {
  if (axisType_ == olap::AxisType::at_Tree) return TotalPosition::oltp_Before;
  const MeasureField* m = measure >= 0 ? slice_->MeasuresContainer().GetMeasure(measure) : nullptr;
  if (level < 0)
    return m && useGrandTotalPositionFromMeasure_ ? m->GetTotalPositionByLevel(IsXAxis(), -1)
                                                  : grandTotalPosition_;
  const AxisField* field = FieldOfLevel(level);
  if (!field) return TotalPosition::oltp_Before;
  return m && field->UseTotalPositionFromMeasure() ? m->GetTotalPositionByLevel(IsXAxis(), level)
                                                   : field->GetTotalPosition();
}

// Adds the children's entries in display order and returns how many children are shown, which
// FillNode needs for the single-value rule. With countOnly it only counts: no entries are added
// and no flags are changed.
int32_t AxisContainer::FillChildren(const SortTreeNode& node, bool countOnly, int32_t measure) {
  const int32_t l = node.Level;
  if (node.Nodes.empty()) return 0;
  const AxisField* field = FieldOfLevel(l + 1);
  // Descending order is had by reading the children from the back: with three children the order
  // is 2, 1, 0.
  const bool desc = field && field->GetSortDirection() == SortDirection::olsd_Desc;
  const TotalPosition childPosition = PositionOf(measure, l + 1);
  const int32_t cl = l + 1;
  const std::vector<PropertyList>& selfLists = sourceTree_.Level(cl + 1).PropSelf;
  const int32_t list = ListOf(selfLists, measure);
  const bool last = cl == levelCount_ - 1;
  int32_t counted = 0;
  const size_t n = node.Nodes.size();
  for (size_t i = 0; i < n; ++i) {
    const SortTreeNode& child = node.Nodes[desc ? n - 1 - i : i];
    uint8_t* childSelf = SelfState(cl, child.Index, list);
    const SourceTreeNode* childSource =
        axisTree_[static_cast<size_t>(cl + 1)].Nodes[static_cast<size_t>(child.Index)].SSelfNode;
    // A child takes a single entry if it is on the last level or is collapsed. An empty value is
    // not treated as collapsed, and an expanded group overrides the collapsed flag.
    const bool single = last || (childSource->NodeType != AxisTreeNodeType::olATNT_EmptyValue &&
                                 childSelf && (*childSelf & node_state::kCollapsed) &&
                                 !(*childSelf & node_state::kGroupExpanded));
    bool on = false;
    if (single) {
      // A collapsed child is first tried with countOnly set, to learn whether anything beneath it
      // would show. If so it gets one entry in place of its subtree; if not it disappears like an
      // open node with nothing to show.
      on = !Hidden(childSelf) && (last || FillNode(child, childPosition, true, measure));
      if (on && !countOnly) AddEntry(CellOf(cl, child.Index), measure, -1);
    } else {
      on = !Hidden(childSelf) && FillNode(child, childPosition, countOnly, measure);
    }
    if (!countOnly) {
      if (on) axisTree_[static_cast<size_t>(cl + 1)].Visible = true;
      SetShown(childSelf, on);
    }
    if (on) ++counted;
  }
  return counted;
}

// Adds a node's total and its subtree, and returns whether either one shows. FillChildren calls
// back into it, so the two together walk the sort tree, for one measure or, with -1, for none.
bool AxisContainer::FillNode(const SortTreeNode& node, TotalPosition position, bool countOnly,
                             int32_t measure) {
  const int32_t l = node.Level;
  const bool tree = axisType_ == olap::AxisType::at_Tree;
  const int32_t cell = CellOf(l, node.Index);
  const int32_t additional = GetCountAdditionalTotalFunctionsInLevel(l);
  const SourceTreeLevel& sourceLevel = sourceTree_.Level(l + 1);
  uint8_t* self = SelfState(l, node.Index, ListOf(sourceLevel.PropSelf, measure));
  const int32_t totalList = ListOf(sourceLevel.PropTotalSelf, measure);
  uint8_t* total = TotalState(l, node.Index, totalList);
  // With lists per measure, each measure has a block of additional lists: with 2 functions,
  // measure 3 starts at 6 and uses 6 and 7. If there is just one block, the measures share it from
  // 0.
  const int32_t additionalBase =
      measure >= 0 && static_cast<int32_t>(sourceLevel.PropAdditionalTotalSelf.size()) > additional
          ? measure * additional
          : 0;
  const AxisTreeLevel& level = axisTree_[static_cast<size_t>(l + 1)];
  const SourceTreeNode* source = level.Nodes[static_cast<size_t>(node.Index)].SSelfNode;
  // On a visible group sublevel a node gets a total only if it is an empty value or its group is
  // expanded.
  bool canTotal = true;
  if (level.GSubLevelVisible)
    canTotal = source->NodeType == AxisTreeNodeType::olATNT_EmptyValue ||
               (self && (*self & node_state::kGroupExpanded));
  // Adds the main total and then one entry per additional function. The level below is marked
  // visible too, so it counts in FillVisibleNodes even if none of its own nodes shows.
  const auto showTotal = [&] {
    AddEntry(cell, measure, -1);
    for (int32_t k = 0; k < additional; ++k) AddEntry(cell, measure, k);
    if (l + 2 < static_cast<int32_t>(axisTree_.size()))
      axisTree_[static_cast<size_t>(l + 2)].Visible = true;
  };
  const bool totalAllowed = canTotal && !Hidden(total) && !Hidden(self);
  int32_t firstAt = -1;
  bool totalShown = false;
  // A leading total must be added before the children, yet whether it is wanted depends on how
  // many of them show. It goes in provisionally and its position is remembered.
  if ((position == TotalPosition::oltp_Before || tree) && totalAllowed) {
    if (!countOnly) {
      firstAt = visibleNodes_.Count();
      showTotal();
    }
    totalShown = true;
  }
  // Only the grand total's collapse is handled here; for other nodes the caller has already
  // settled it by asking for a count alone.
  const bool grandCollapsed = l == -1 && total && (*total & node_state::kCollapsed);
  const int32_t counted = grandCollapsed ? 0 : FillChildren(node, countOnly, measure);
  // A total over one shown child repeats that child, so the slice can leave it out. Additional
  // functions keep the total, and a tree layout is exempt.
  const bool suppress =
      (slice_->HideTotalForSingleValue() && !tree && counted == 1 && additional == 0) ||
      Hidden(total);
  // Withdraws the provisional total at its remembered position, ahead of the children's entries
  // that were added after it.
  if (totalShown && suppress) {
    if (!countOnly)
      for (int32_t k = 0; k <= additional; ++k) visibleNodes_.Delete(firstAt);
    totalShown = false;
  }
  if (!suppress && !tree && position == TotalPosition::oltp_After && totalAllowed) {
    if (!countOnly) showTotal();
    totalShown = true;
  }
  if (!countOnly) {
    SetShown(total, totalShown);
    for (int32_t k = 0; k < additional; ++k)
      SetShown(AdditionalTotalState(l, node.Index, additionalBase + k), totalShown);
  }
  return counted > 0 || totalShown;
}

// The collapsed flag of the grand total can differ per measure. A missing state counts as not
// collapsed.
bool AxisContainer::GrandCollapsed(int32_t measure) {
  const uint8_t* total = TotalState(-1, 0, ListOf(sourceTree_.Level(0).PropTotalSelf, measure));
  return total && (*total & node_state::kCollapsed);
}

// Under a base-level node (or the grand total when the measures come first): one copy per
// visible measure, standing for the node's subtree below the measures.
bool AxisContainer::FillMeasuresUnder(const SortTreeNode& node, bool countOnly) {
  const int32_t l = node.Level;
  const int32_t cell = CellOf(l, node.Index);
  // No field level lies below the measures, so each copy is a single entry with nothing to walk.
  const bool measuresLast = measuresLevel_ >= levelCount_;
  SourceTreeLevel& sourceLevel = sourceTree_.Level(l + 1);
  uint8_t* self = SelfState(l, node.Index);
  const SourceTreeNode* source =
      axisTree_[static_cast<size_t>(l + 1)].Nodes[static_cast<size_t>(node.Index)].SSelfNode;
  const bool empty = source->NodeType == AxisTreeNodeType::olATNT_EmptyValue;
  bool any = false;
  for (int32_t m : visibleMeasures_) {
    // A measure whose grand total is collapsed has no entries below it. The grand total itself is
    // let through, because its own entry must remain.
    if (l >= 0 && GrandCollapsed(m)) continue;
    // The copy's own flags, one list per measure, let a node be hidden or collapsed under one
    // measure and open under another.
    uint8_t* cellState =
        static_cast<size_t>(m) < sourceLevel.PropMeasures.size()
            ? &sourceLevel
                   .PropMeasures[static_cast<size_t>(m)][static_cast<size_t>(source->IndexInProp)]
            : nullptr;
    // The copy becomes a single entry if the whole node is collapsed or just this copy is. As in
    // FillChildren, a trial run with countOnly then decides whether it shows at all.
    const bool single =
        measuresLast || (!empty && ((self && (*self & node_state::kCollapsed)) ||
                                    (cellState && (*cellState & node_state::kCollapsed))));
    // Below the copy: the node's children and its total, for the measure.
    const TotalPosition p = PositionOf(m, l);
    bool on = false;
    if (single) {
      on = !Hidden(cellState) && (measuresLast || FillNode(node, p, true, m));
      if (on && !countOnly) AddEntry(cell, m, -1);
    } else {
      on = !Hidden(cellState) && FillNode(node, p, countOnly, m);
    }
    if (!countOnly) {
      SetShown(cellState, on);
      if (on) axisTree_[static_cast<size_t>(l + 1)].Visible = true;
    }
    any = any || on;
  }
  return any;
}

// A node above the base level: its totals once per visible measure around its children.
bool AxisContainer::FillAboveMeasures(const SortTreeNode& node, bool countOnly) {
  const int32_t l = node.Level;
  const bool tree = axisType_ == olap::AxisType::at_Tree;
  const int32_t cell = CellOf(l, node.Index);
  const int32_t additional = GetCountAdditionalTotalFunctionsInLevel(l);
  const SourceTreeLevel& sourceLevel = sourceTree_.Level(l + 1);
  uint8_t* self = SelfState(l, node.Index);
  const AxisTreeLevel& level = axisTree_[static_cast<size_t>(l + 1)];
  const SourceTreeNode* source = level.Nodes[static_cast<size_t>(node.Index)].SSelfNode;
  const bool empty = source->NodeType == AxisTreeNodeType::olATNT_EmptyValue;
  const bool groupExpanded = self && (*self & node_state::kGroupExpanded);
  bool canTotal = true;
  if (level.GSubLevelVisible) canTotal = empty || groupExpanded;
  // Under FillAboveMeasures a collapsed node is reached through the parent's counting call, so
  // this value mainly steers what that call reports.
  const bool collapsed =
      l >= 0 && !empty && self && (*self & node_state::kCollapsed) && !groupExpanded;
  const auto totalOf = [&](int32_t m) {
    return TotalState(l, node.Index, ListOf(sourceLevel.PropTotalSelf, m));
  };
  const auto showTotals = [&](int32_t m) {
    AddEntry(cell, m, -1);
    for (int32_t k = 0; k < additional; ++k) AddEntry(cell, m, k);
    if (l + 2 < static_cast<int32_t>(axisTree_.size()))
      axisTree_[static_cast<size_t>(l + 2)].Visible = true;
  };
  // A total needs its own flag, its node and, below the grand total, an open grand total for the
  // same measure.
  const auto allowed = [&](int32_t m) {
    return canTotal && !Hidden(totalOf(m)) && !Hidden(self) && (l < 0 || !GrandCollapsed(m));
  };
  // firstAt holds the entry positions of the leading totals, and shown holds the measures whose
  // totals are in place, also when only counting.
  std::vector<int32_t> firstAt;
  std::vector<int32_t> shown;
  for (int32_t m : visibleMeasures_) {
    const TotalPosition p = PositionOf(m, l);
    // With oltp_Hide a collapsed node would report nothing, as its children are skipped too.
    // Counting its total here lets the parent's trial call succeed, so that the parent adds the
    // node's entry.
    const bool hideButCollapsed = p == TotalPosition::oltp_Hide && collapsed && !tree;
    if ((p == TotalPosition::oltp_Before || tree || hideButCollapsed) && allowed(m)) {
      if (!countOnly) {
        firstAt.push_back(visibleNodes_.Count());
        showTotals(m);
        if (hideButCollapsed) SetShown(self, true);
      }
      shown.push_back(m);
    }
  }
  int32_t counted = 0;
  // The children of the grand total are skipped only if it is collapsed for each visible measure;
  // if one is open they are walked, and the collapsed measures are passed over further down.
  bool allGrandCollapsed = true;
  for (int32_t m : visibleMeasures_) allGrandCollapsed = allGrandCollapsed && GrandCollapsed(m);
  if (!collapsed && !(allGrandCollapsed && l == -1) && !node.Nodes.empty()) {
    const AxisField* field = FieldOfLevel(l + 1);
    const bool desc = field && field->GetSortDirection() == SortDirection::olsd_Desc;
    const int32_t cl = l + 1;
    const size_t n = node.Nodes.size();
    for (size_t i = 0; i < n; ++i) {
      const SortTreeNode& child = node.Nodes[desc ? n - 1 - i : i];
      uint8_t* childSelf = SelfState(cl, child.Index);
      bool on = false;
      // The base level, just above the measures, is where the walk splits by measure. With
      // measuresLevel_ 2, the root recurses into level 0, and the nodes of level 1 go to
      // FillMeasuresUnder.
      if (cl == measuresLevel_ - 1) {
        on = !Hidden(childSelf) && FillMeasuresUnder(child, countOnly);
      } else {
        const SourceTreeNode* cs = axisTree_[static_cast<size_t>(cl + 1)]
                                       .Nodes[static_cast<size_t>(child.Index)]
                                       .SSelfNode;
        const bool childCollapsed = cs->NodeType != AxisTreeNodeType::olATNT_EmptyValue &&
                                    childSelf && (*childSelf & node_state::kCollapsed) &&
                                    !(*childSelf & node_state::kGroupExpanded);
        if (childCollapsed) {
          // The trial call answers for the node as a whole; after it, each measure still has to
          // pass its own grand total and total flags before it gets an entry.
          if (!Hidden(childSelf) && FillAboveMeasures(child, true)) {
            for (int32_t m : visibleMeasures_) {
              if (GrandCollapsed(m)) continue;
              uint8_t* t =
                  TotalState(cl, child.Index, ListOf(sourceTree_.Level(cl + 1).PropTotalSelf, m));
              if (Hidden(t)) continue;
              if (!countOnly) {
                AddEntry(CellOf(cl, child.Index), m, -1);
                SetShown(t, true);
              }
              on = true;
            }
          }
        } else {
          on = !Hidden(childSelf) && FillAboveMeasures(child, countOnly);
        }
      }
      if (!countOnly) {
        if (on) axisTree_[static_cast<size_t>(cl + 1)].Visible = true;
        SetShown(childSelf, on);
      }
      if (on) ++counted;
    }
  }
  // The totals are suppressed for the visible measures together: either one shown child makes them
  // needless, or each of them is hidden.
  bool allHidden = true;
  for (int32_t m : visibleMeasures_) allHidden = allHidden && Hidden(totalOf(m));
  const bool suppress =
      (slice_->HideTotalForSingleValue() && !tree && counted == 1 && additional == 0) || allHidden;
  if (suppress) {
    // Goes from the last remembered position to the first, so that removals do not shift those
    // still to be used. With positions 4 and 5, entry 5 goes first; removing 4 first would move
    // the other one to 4.
    if (!countOnly)
      for (auto it = firstAt.rbegin(); it != firstAt.rend(); ++it)
        for (int32_t k = 0; k <= additional; ++k) visibleNodes_.DeleteMeasureNode(*it);
    shown.clear();
  } else if (!tree) {
    // Trailing totals follow the children, one set per measure whose position is oltp_After. A
    // tree has none, since it put its totals in front.
    for (int32_t m : visibleMeasures_) {
      if (PositionOf(m, l) != TotalPosition::oltp_After || !allowed(m)) continue;
      if (!countOnly) showTotals(m);
      shown.push_back(m);
    }
  }
  // Writes the outcome for shown and suppressed totals alike, so flags left over from an earlier
  // fill are cleared.
  if (!countOnly) {
    for (int32_t m : visibleMeasures_) {
      const bool on = std::find(shown.begin(), shown.end(), m) != shown.end();
      SetShown(totalOf(m), on);
      const int32_t base =
          static_cast<int32_t>(sourceLevel.PropAdditionalTotalSelf.size()) > additional
              ? m * additional
              : 0;
      for (int32_t k = 0; k < additional; ++k)
        SetShown(AdditionalTotalState(l, node.Index, base + k), on);
    }
  }
  return counted > 0 || !shown.empty();
}

void AxisContainer::FillWithMeasures() {
  measuresLevel_ = sourceTree_.MeasuresLevel();
  const MeasuresContainer& measures = slice_->MeasuresContainer();
  // Holds the measures' indexes in the container, not a new numbering: with measure 1 of three
  // hidden the list is 0, 2. State lists and entries rely on these indexes.
  visibleMeasures_.clear();
  for (int32_t m = 0; m < measures.Count(); ++m)
    if (measures.GetMeasure(m)->Visible()) visibleMeasures_.push_back(m);
  if (sourceTree_.GoodRecordCount() > 0 && !visibleMeasures_.empty() && realLevelCount_ > 0 &&
      !axisTree_.empty()) {
    // With the measures in front, the grand total itself plays the base-level node; otherwise the
    // walk starts above them.
    if (measuresLevel_ <= 0)
      FillMeasuresUnder(sortTree_.Root(), false);
    else
      FillAboveMeasures(sortTree_.Root(), false);
  }
  // Also built when nothing was added, so that the index matches an emptied list.
  visibleNodes_.BuildReverseIndex();
}

// Turns the sort tree and the node states into the list of entries on display, then derives which
// levels show. It can run again without a rebuild, because it starts by clearing its own results.
void AxisContainer::FillVisibleNodes() {
  slice_->TraceStep(String(IsXAxis() ? u"X." : u"Y.") + u"FillVisibleNodes");
  // Runs ahead of the fill, which reads the nodes' states to decide what is shown.
  if ((IsXAxis() && slice_->HideColZeros()) || (!IsXAxis() && slice_->HideRowZeros()))
    MarkZeroNodes();
  visibleNodes_.Clear();
  // The fill only ever switches levels on, so they must all be switched off beforehand.
  for (AxisTreeLevel& level : axisTree_) level.Visible = false;
  if (MeasuresOnAxis()) {
    FillWithMeasures();
  } else {
    measuresLevel_ = -1;
    measuresLevelVisibleIndex_ = -1;
    // The first field level counts as visible even if no entry comes from it, so that the axis
    // keeps at least one level.
    if (axisTree_.size() > 1) axisTree_[1].Visible = true;
    if (sourceTree_.GoodRecordCount() > 0 && !axisTree_.empty()) {
      // With no fields the axis is one entry, cell 0. FillNode is bypassed, so the shown flag is
      // set by hand.
      if (levelCount_ == 0) {
        visibleNodes_.Add(0, -1);
        axisTree_[0].Visible = true;
        if (uint8_t* self = SelfState(-1, 0)) *self |= node_state::kShown;
      } else {
        FillNode(sortTree_.Root(), grandTotalPosition_, false);
      }
    }
    visibleNodes_.BuildReverseIndex();
  }
  // Counts visible levels up to the first gap: if levels 0, 1 and 3 are visible, the result is 2.
  int32_t leading = 0;
  while (leading < levelCount_ && axisTree_[static_cast<size_t>(leading) + 1].Visible) ++leading;
  visibleLevelCount_ = (MeasuresOnAxis() ? 1 : 0) + leading;
  if (!MeasuresOnAxis()) {
    measuresLevelVisibleIndex_ = -1;
  } else {
    // The measures' place among the levels on display, which is the number of visible levels ahead
    // of them. With measuresLevel_ 2 and only level 0 visible it is 1.
    int32_t v = 0;
    for (int32_t l = 0; l < measuresLevel_ && l < levelCount_; ++l)
      if (axisTree_[static_cast<size_t>(l) + 1].Visible) ++v;
    measuresLevelVisibleIndex_ = v;
  }
}

// Brings the level layout up to date when the measures have moved, keeping nodes and cell numbers
// as they are. It uses the Visible flags of the last fill.
void AxisContainer::RefreshLevelPositions() {
  sourceTree_.UpdateMeasuresLayout();
  measuresLevel_ = sourceTree_.MeasuresLevel();
  if (!sourceTree_.Filled()) return;
  realLevelCount_ = levelCount_ + (MeasuresOnAxis() ? 1 : 0);
  // Checks both trees' sizes, since the source may have a different number of levels than the axis
  // built from it earlier.
  for (int32_t l = -1; l < levelCount_ && l < sourceTree_.LevelCount(); ++l)
    if (static_cast<size_t>(l + 1) < axisTree_.size())
      axisTree_[static_cast<size_t>(l + 1)].LevelPosType = sourceTree_.Level(l + 1).LevelPosType;
  measuresLevelVisibleIndex_ = -1;
  if (measuresLevel_ >= 0) {
    measuresLevelVisibleIndex_ = 0;
    for (int32_t l = 0; l < measuresLevel_ && l < levelCount_; ++l)
      if (axisTree_[static_cast<size_t>(l) + 1].Visible) ++measuresLevelVisibleIndex_;
  }
}

void AxisContainer::MoveMeasureStates(int32_t, int32_t) {}

// ---- fields

int32_t AxisContainer::AddDimension(SliceField* sliceField, const String& name,
                                    const String& caption) {
  // The field is put at the end, and its index is then looked up rather than assumed. A null field
  // or a refused insertion gives -1.
  const int32_t count = Fields().Count();
  if (!sliceField || !AddFieldToRegion(sliceField, count, name, caption, true)) return -1;
  return Fields().IndexOfSliceField(sliceField);
}

// Caption comes before name here, the reverse of AddDimension; both are strings, so swapping them
// at a call would compile.
int32_t AxisContainer::InsertDimension(SliceField* sliceField, int32_t index, const String& caption,
                                       const String& name) {
  if (!sliceField || !AddFieldToRegion(sliceField, index, name, caption, true)) return -1;
  return index;
}

// ---- settings

void AxisContainer::SetGrandTotalPosition(TotalPosition value) {
  // An unchanged value returns before the bracket opens, so it reports no change. The setters
  // below do the same.
  if (value == grandTotalPosition_) return;
  slice_->StartChange();
  grandTotalPosition_ = value;
  slice_->StopChange({Kind(C::chs_XTotalPosition, C::chs_YTotalPosition)});
}

void AxisContainer::SetUseGrandTotalPositionFromMeasure(bool on) {
  if (on == useGrandTotalPositionFromMeasure_) return;
  slice_->StartChange();
  useGrandTotalPositionFromMeasure_ = on;
  slice_->StopChange({Kind(C::chs_XTotalPosition, C::chs_YTotalPosition)});
}

void AxisContainer::SetShowTotalAs(olap::ShowTotalAs value) {
  if (value == showTotalAs_) return;
  slice_->StartChange();
  showTotalAs_ = value;
  slice_->StopChange({Kind(C::chs_XAxis, C::chs_YAxis)});
}

void AxisContainer::SetAxisType(olap::AxisType value) {
  if (value == axisType_) return;
  slice_->StartChange();
  axisType_ = value;
  slice_->StopChange({Kind(C::chs_XAxisType, C::chs_YAxisType)});
}

// Switching to axis values needs no selection and is skipped if already set. The measure sorts go
// on even when the value is the same, because the selected cell may have moved and must be
// captured again.
void AxisContainer::SetDefaultTypeSort(TypeSortAxis value) {
  const ChangesInSlice kinds{Kind(C::chs_YAxis, C::chs_XAxis),
                             Kind(C::chs_XTypeSort, C::chs_YTypeSort)};
  if (value == TypeSortAxis::md_tsa_ByAxisValue) {
    if (value == defaultTypeSort_) return;
    slice_->StartChange();
    defaultTypeSort_ = value;
    slice_->StopChange(kinds);
    return;
  }
  slice_->StartChange();
  defaultTypeSort_ = value;
  // The other axis stores the selection, as this axis is sorted along one of its rows or columns.
  // It has to be stored before StopChange, so that the sort is not reported with an outdated
  // selection.
  OtherAxis()->CaptureSortSelection(value);
  slice_->StopChange(kinds);
}

void AxisContainer::SetAdditionalGrandTotalFunctions(SetAgrFunc functions) {
  if (functions == additionalGrandTotalFunctions_) return;
  slice_->StartChange();
  additionalGrandTotalFunctions_ = functions;
  // Counted once here, so that GetCountAdditionalTotalFunctionsInLevel does not have to scan the
  // set at each node of the fill.
  countAdditionalGrandTotalFunctions_ = 0;
  for (int32_t f = 0; f < 19; ++f)
    if (functions.Contains(static_cast<AgrFunc>(f))) ++countAdditionalGrandTotalFunctions_;
  slice_->StopChange({C::chs_CapMeasures, Kind(C::chs_CapXAxis, C::chs_CapYAxis)});
}

void AxisContainer::SetAdditionalGrandTotalScriptFunction(const String& name) {
  if (name == additionalGrandTotalScriptFunction_) return;
  slice_->StartChange();
  additionalGrandTotalScriptFunction_ = name;
  slice_->StopChange({C::chs_CapMeasures, Kind(C::chs_CapXAxis, C::chs_CapYAxis)});
}

void AxisContainer::SetAdditionalGrandTotalExpression(const String& text) {
  if (text == additionalGrandTotalExpression_.Text) return;
  slice_->StartChange();
  additionalGrandTotalExpression_.Text = text;
  slice_->StopChange({C::chs_CapMeasures, C::chs_Script, Kind(C::chs_CapXAxis, C::chs_CapYAxis)});
}

Expressions AxisContainer::GetAdditionalGrandTotalExpressions() const {
  // An empty text means no expression, and callers get an empty list instead of an entry without
  // text.
  if (additionalGrandTotalExpression_.Text.empty()) return {};
  return {additionalGrandTotalExpression_};
}

void AxisContainer::SetTotalPosition(TotalPosition value) {
  // Encloses the changes of the grand total and of each field in one update of the slice.
  slice_->BeginUpdate();
  SetGrandTotalPosition(value);
  for (int32_t i = 0; i < Fields().Count(); ++i) Fields().GetItem(i)->SetTotalPosition(value);
  slice_->EndUpdate();
}

// ---- sort selection

void AxisContainer::CaptureSortSelection(TypeSortAxis typeSort) {
  // A selection that was loaded with the slice takes precedence and is not overwritten by the
  // current cell.
  if (slice_->SortSelectionLoaded()) return;
  SelectedMeasureIndex = slice_->SelectedMeasure();
  // Other kinds of sort need just the measure; SortValueSource then ignores the level and index
  // kept here.
  if (typeSort != TypeSortAxis::md_tsa_BySelected) return;
  const int32_t cell = IsXAxis() ? slice_->SelectedCol() : slice_->SelectedRow();
  // Level and index are stored because cell numbers are given out anew by each rebuild. Without a
  // valid selected cell this yields level -1, index 0: the grand total.
  SelectedLevelIndex = LevelOfCell(cell);
  SelectedIndexInLevel = IndexInLevelOfCell(cell);
  SelectedAdditionalTotalIndex =
      IsXAxis() ? slice_->SelectedColAdditionalTotal() : slice_->SelectedRowAdditionalTotal();
}

// Keeps the other axis' sort on the same measure after a deletion. With measure 2 selected,
// deleting 0 makes it 1, deleting 3 changes nothing, and deleting 2 itself sends the other axis
// back to sorting by its values.
void AxisContainer::MeasureDeleted(int32_t index) {
  AxisContainer* other = OtherAxis();
  if (!other->SortedByMeasure()) return;
  if (SelectedMeasureIndex == index)
    other->SetDefaultTypeSort(TypeSortAxis::md_tsa_ByAxisValue);
  else if (SelectedMeasureIndex > index)
    --SelectedMeasureIndex;
}

// Follows the selected measure through a reordering. Moving 1 to 3 turns a selected 1 into 3 and
// shifts 2 and 3 down to 1 and 2; moving 3 to 1 shifts 1 and 2 up to 2 and 3. Measures outside the
// range keep their index.
void AxisContainer::MeasureMoved(int32_t from, int32_t to) {
  if (!OtherAxis()->SortedByMeasure()) return;
  if (SelectedMeasureIndex == from)
    SelectedMeasureIndex = to;
  else if (from < to && SelectedMeasureIndex > from && SelectedMeasureIndex <= to)
    --SelectedMeasureIndex;
  else if (from > to && SelectedMeasureIndex >= to && SelectedMeasureIndex < from)
    ++SelectedMeasureIndex;
}

}  // namespace qv::olap
