// The services of the cell store beside the values: the direct readers the cell access
// uses, the detail records of a cell (collected once per pass into one list per deepest
// base node and one per deepest second node) and the ranks of a measure's cells.
#include <algorithm>

#include "core/variant.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/cell_store.h"
#include "olap/slice/measure_field.h"

namespace qv::olap {

namespace {
// The first index of a group sorted largest first, then the dense ranks along it.
void RankGroup(std::vector<std::pair<const core::Variant*, int32_t>>& group,
               std::vector<int32_t>& ranksOfRow) {
  // The sort holds pointers into the cells, not copies, so those cells must stay where they are
  // until the group is cleared below.
  std::stable_sort(group.begin(), group.end(), [](const auto& a, const auto& b) {
    return core::VariantCompare(*a.first, *b.first) > 0;
  });
  // Equal values share a rank and the next distinct value takes the following number, without a
  // gap: 30, 20, 20, 10 get 1, 2, 2, 3. Each rank is written at the position paired with its
  // value, so sorting the group does not disturb the row's order.
  int32_t rank = 0;
  const core::Variant* above = nullptr;
  for (const auto& [value, pos] : group) {
    if (!above || core::VariantCompare(*value, *above) != 0) ++rank;
    above = value;
    ranksOfRow[static_cast<size_t>(pos)] = rank;
  }
  // Emptied here because callers refill the same vector for the next group and use its emptiness
  // to tell whether a group is pending.
  group.clear();
}
}  // namespace

// Level -1 is valid on both axes and stands for the total above the outermost level, so each axis
// has one more level than its count. The result is null once the store is cleared, and callers
// treat that as "no cell".
const CellStore::Pair* CellStore::PairAt(int32_t b, int32_t s) const {
  if (isCleared_ || pairs_.empty() || b < -1 || b >= baseLevels_ || s < -1 || s >= secondLevels_)
    return nullptr;
  return &pairs_[static_cast<size_t>(PairIndex(b, s))];
}

// Climbs one parent per level from `fromLevel` to `level`. From level 2 to level 0 it takes the
// parent at level 2, then that node's parent at level 1. A `level` of -1 gives 0, the single total
// node, but only after the index has passed the range check at each level on the way up.
int32_t CellStore::AncestorOf(bool onBase, int32_t fromLevel, int32_t index, int32_t level) const {
  const AxisContainer* axis = onBase ? base_ : second_;
  if (!axis || fromLevel >= (onBase ? baseLevels_ : secondLevels_)) return -1;
  for (int32_t l = fromLevel; l > level && l >= 0; --l) {
    // A node outside the level (a caller's stale position) has no ancestor.
    if (index < 0 || index >= NodeCount(axis, l)) return -1;
    index = ParentOf(axis, l, index);
  }
  return level < 0 ? 0 : index;
}

// Turns second node `k` into its position within row `n` for measure `m`; SecondNodeAt goes the
// other way. Positions and node indexes differ as soon as a row is sparse, so the two must not be
// mixed.
int32_t CellStore::DirectIndex(int32_t b, int32_t s, int32_t n, int32_t k, int32_t m) const {
  const Pair* pair = PairAt(b, s);
  if (!pair || m < 0 || static_cast<size_t>(m) >= measures_.size()) return -1;
  if (k < 0 || k >= NodeCount(second_, s)) return -1;
  return Position(*pair, m, n, k);
}

// The number of positions in the row, counting those that hold a null cell. Anything out of range
// gives 0, so a caller can loop over the result without checking first.
int32_t CellStore::RowCellCount(int32_t b, int32_t s, int32_t n, int32_t m) const {
  const Pair* pair = PairAt(b, s);
  if (!pair || m < 0 || static_cast<size_t>(m) >= pair->Cells.size() || n < 0) return 0;
  const auto& rows = pair->Cells[static_cast<size_t>(m)];
  return static_cast<size_t>(n) < rows.size()
             ? static_cast<int32_t>(rows[static_cast<size_t>(n)].size())
             : 0;
}

// Turns a position in row `n` back into a second node. In a simple row, or for a measure that
// creates all cells, position and node are the same number; otherwise the row's index list names
// the node. With an index list of 2, 5, 9, position 1 is node 5. An `m` of -1 asks for the row's
// own layout, the one the detail records use, whatever the measures do.
int32_t CellStore::SecondNodeAt(int32_t b, int32_t s, int32_t n, int32_t pos, int32_t m) const {
  const Pair* pair = PairAt(b, s);
  if (!pair || n < 0 || static_cast<size_t>(n) >= pair->Rows.size() || pos < 0) return -1;
  const LevelInCellList& row = pair->Rows[static_cast<size_t>(n)];
  if (row.Simple || (m >= 0 && static_cast<size_t>(m) < pair->Props.size() &&
                     pair->Props[static_cast<size_t>(m)].CreateAllCells))
    return pos < NodeCount(second_, s) ? pos : -1;
  return static_cast<size_t>(pos) < row.IndexList.size() ? row.IndexList[static_cast<size_t>(pos)]
                                                         : -1;
}

// Reads by position, not by second node. `baseAdd` or `secondAdd`, when not negative, picks one
// additional total instead of the main cell. The result is also null for a position whose cell was
// not created.
const MeasureValue* CellStore::CellAtDirect(int32_t b, int32_t s, int32_t n, int32_t pos, int32_t m,
                                            int32_t baseAdd, int32_t secondAdd) const {
  const Pair* pair = PairAt(b, s);
  if (!pair || m < 0 || static_cast<size_t>(m) >= measures_.size() || n < 0 ||
      static_cast<size_t>(n) >= pair->Rows.size() || pos < 0)
    return nullptr;
  // A cell belongs to an additional total of one axis or the other; there is no list for both at
  // once.
  if (baseAdd >= 0 && secondAdd >= 0) return nullptr;
  const std::vector<MeasureValue*>* row = nullptr;
  if (baseAdd >= 0 || secondAdd >= 0) {
    const auto& all =
        (baseAdd >= 0 ? pair->BaseAdditional : pair->SecondAdditional)[static_cast<size_t>(m)];
    const int32_t j = baseAdd >= 0 ? baseAdd : secondAdd;
    if (static_cast<size_t>(j) >= all.size()) return nullptr;
    row = &all[static_cast<size_t>(j)][static_cast<size_t>(n)];
  } else {
    row = &pair->Cells[static_cast<size_t>(m)][static_cast<size_t>(n)];
  }
  return static_cast<size_t>(pos) < row->size() ? (*row)[static_cast<size_t>(pos)] : nullptr;
}

// The aggregate function behind a cell. For an additional total it comes from the list of the
// level that owns the total, `b` for a base one and `s` for a second one, not from the measure.
AgrFunc CellStore::CellFunction(int32_t b, int32_t s, int32_t m, int32_t baseAdd,
                                int32_t secondAdd) const {
  const Pair* pair = PairAt(b, s);
  if (!pair || m < 0 || static_cast<size_t>(m) >= pair->Props.size()) return AgrFunc::af_None;
  if (baseAdd >= 0 || secondAdd >= 0) {
    const std::vector<AgrFunc>& funcs = AdditionalOf(baseAdd >= 0, baseAdd >= 0 ? b : s);
    const int32_t j = baseAdd >= 0 ? baseAdd : secondAdd;
    return static_cast<size_t>(j) < funcs.size() ? funcs[static_cast<size_t>(j)] : AgrFunc::af_None;
  }
  return pair->Props[static_cast<size_t>(m)].Func;
}

core::Variant CellStore::FinalValue(const MeasureValue& cell, int32_t b, int32_t s, int32_t m,
                                    int32_t baseAdd, int32_t secondAdd) const {
  // After finalizing, the cell already holds its result. Before that, the processor of the cell's
  // function has to derive it from what was accumulated, and the cell itself is left unchanged.
  if (finalized_) return cell.Value;
  const Pair* pair = PairAt(b, s);
  const MeasureProcessor* processor =
      baseAdd >= 0 || secondAdd >= 0
          ? GetMeasureProcessor(CellFunction(b, s, m, baseAdd, secondAdd), false)
      : pair && m >= 0 && static_cast<size_t>(m) < pair->Props.size()
          ? pair->Props[static_cast<size_t>(m)].Processor
          : nullptr;
  if (!processor) return cell.Value;
  core::Variant result;
  processor->GetResult(cell, result);
  return result;
}

// ---- detail records

void CellStore::CollectDetailRecords() {
  // Works as a counting sort: count the records of each deepest cell, turn the counts into starts,
  // then place the records. The second lists and the totals are derived from the finished base
  // lists, so the order of the steps matters.
  const int32_t deepB = baseLevels_ - 1;
  const int32_t deepS = secondLevels_ - 1;
  Pair& deep = pairs_[static_cast<size_t>(PairIndex(deepB, deepS))];
  const int32_t nodesB = NodeCount(base_, deepB);
  const int32_t nodesS = NodeCount(second_, deepS);
  // Measure -1 selects the row's own layout, which is how CellDetailInfo is indexed. A negative
  // position means the record has no cell; the counting and the placing pass both skip such
  // records, which keeps the starts and the filled slots in agreement.
  const auto positionOf = [&](int32_t r) {
    return Position(deep, -1, recordBase_[static_cast<size_t>(r)],
                    recordSecond_[static_cast<size_t>(r)]);
  };
  for (int32_t r = 0; r < goodRecCount_; ++r) {
    const int32_t pos = positionOf(r);
    if (pos >= 0)
      ++deep.Rows[static_cast<size_t>(recordBase_[static_cast<size_t>(r)])]
            .CellDetailInfo[static_cast<size_t>(pos)]
            .Count;
  }
  // The base lists: a row's cells one after the other, each cell's records in good order.
  baseRecordStart_.assign(static_cast<size_t>(nodesB) + 1, 0);
  // `Start` is relative to the row's own list, and baseRecordStart_ holds where that list begins.
  // Counts 2, 0, 3 give starts 0, 2, 2 and a row of 5 records; if the next row has 4,
  // baseRecordStart_ becomes 0, 5, 9. The extra last entry is the total size.
  for (int32_t n = 0; n < nodesB; ++n) {
    int32_t start = 0;
    for (olap::CellDetailInfo& info : deep.Rows[static_cast<size_t>(n)].CellDetailInfo) {
      info.Start = start;
      start += info.Count;
    }
    baseRecordStart_[static_cast<size_t>(n) + 1] = baseRecordStart_[static_cast<size_t>(n)] + start;
  }
  baseRecords_.assign(static_cast<size_t>(baseRecordStart_.back()), 0);
  {
    // How many records each cell has received so far, kept apart so that Start and Count stay
    // untouched while the lists are filled.
    std::vector<std::vector<int32_t>> filled(static_cast<size_t>(nodesB));
    for (int32_t n = 0; n < nodesB; ++n)
      filled[static_cast<size_t>(n)].assign(deep.Rows[static_cast<size_t>(n)].CellDetailInfo.size(),
                                            0);
    for (int32_t r = 0; r < goodRecCount_; ++r) {
      const int32_t pos = positionOf(r);
      if (pos < 0) continue;
      const int32_t n = recordBase_[static_cast<size_t>(r)];
      const olap::CellDetailInfo& info =
          deep.Rows[static_cast<size_t>(n)].CellDetailInfo[static_cast<size_t>(pos)];
      int32_t& done = filled[static_cast<size_t>(n)][static_cast<size_t>(pos)];
      // The list keeps the value from recordAbs_, not the loop's `r`, so the readers can return an
      // entry as it is.
      baseRecords_[static_cast<size_t>(baseRecordStart_[static_cast<size_t>(n)] + info.Start +
                                       done++)] = recordAbs_[static_cast<size_t>(r)];
    }
  }
  // The second lists: a second node's cells in base node order.
  secondRecordStart_.assign(static_cast<size_t>(nodesS) + 1, 0);
  // Each count is added one slot to the right, so the running sum that follows turns the counts
  // into starts. Counts 2, 1, 4 are stored as 0, 2, 1, 4 and become 0, 2, 3, 7.
  for (int32_t n = 0; n < nodesB; ++n) {
    const LevelInCellList& row = deep.Rows[static_cast<size_t>(n)];
    for (size_t pos = 0; pos < row.CellDetailInfo.size(); ++pos) {
      const int32_t k = SecondNodeAt(deepB, deepS, n, static_cast<int32_t>(pos), -1);
      secondRecordStart_[static_cast<size_t>(k) + 1] += row.CellDetailInfo[pos].Count;
    }
  }
  for (int32_t k = 0; k < nodesS; ++k)
    secondRecordStart_[static_cast<size_t>(k) + 1] += secondRecordStart_[static_cast<size_t>(k)];
  secondRecords_.assign(static_cast<size_t>(secondRecordStart_.back()), 0);
  std::vector<int32_t> secondFilled(static_cast<size_t>(nodesS), 0);
  // Going through the base nodes in order puts the records of neighbouring base nodes side by side
  // in a second node's list. The records of a whole base subtree then form one run there, so a
  // total needs no more than a start and a count.
  for (int32_t n = 0; n < nodesB; ++n) {
    const LevelInCellList& row = deep.Rows[static_cast<size_t>(n)];
    for (size_t pos = 0; pos < row.CellDetailInfo.size(); ++pos) {
      const olap::CellDetailInfo& info = row.CellDetailInfo[pos];
      if (info.Count == 0) continue;
      const int32_t k = SecondNodeAt(deepB, deepS, n, static_cast<int32_t>(pos), -1);
      int32_t& done = secondFilled[static_cast<size_t>(k)];
      // The totals over base levels above the deepest start in this node's list.
      for (int32_t b = deepB - 1; b >= -1; --b) {
        Pair& pair = pairs_[static_cast<size_t>(PairIndex(b, deepS))];
        const int32_t a = AncestorOf(true, deepB, n, b);
        const int32_t at = Position(pair, -1, a, k);
        if (at < 0) continue;
        olap::CellDetailInfo& total =
            pair.Rows[static_cast<size_t>(a)].CellDetailInfo[static_cast<size_t>(at)];
        // Only the first contributing cell sets the start; a negative value means not set yet. It
        // must be read before `done` moves past this cell's records.
        if (total.Start < 0) total.Start = done;
      }
      std::copy_n(baseRecords_.begin() + baseRecordStart_[static_cast<size_t>(n)] + info.Start,
                  info.Count,
                  secondRecords_.begin() + secondRecordStart_[static_cast<size_t>(k)] + done);
      done += info.Count;
      // Every cell above the deepest one counts its records; the totals over second levels
      // above the deepest start in the base node's list.
      for (int32_t b = deepB; b >= -1; --b) {
        const int32_t a = AncestorOf(true, deepB, n, b);
        for (int32_t s = deepS; s >= -1; --s) {
          // The deepest cell got its count in the first pass; adding it again would double it.
          if (b == deepB && s == deepS) continue;
          Pair& pair = pairs_[static_cast<size_t>(PairIndex(b, s))];
          const int32_t c = AncestorOf(false, deepS, k, s);
          const int32_t at = Position(pair, -1, a, c);
          if (at < 0) continue;
          olap::CellDetailInfo& total =
              pair.Rows[static_cast<size_t>(a)].CellDetailInfo[static_cast<size_t>(at)];
          total.Count += info.Count;
          // Within a base node's list the cells follow the second nodes, so a total over second
          // nodes is one run that begins at its first non-empty cell. Cells above the deepest
          // level on both axes get a count but no start, because their records are not contiguous
          // in either list; the readers gather them piecewise.
          if (b == deepB && total.Start < 0) total.Start = info.Start;
        }
      }
    }
  }
}

// Null when the row has no position for second node `k`. A non-null result can still have a count
// of 0.
const olap::CellDetailInfo* CellStore::DetailInfo(const Pair& pair, int32_t n, int32_t k) const {
  const int32_t pos = Position(pair, -1, n, k);
  if (pos < 0) return nullptr;
  const LevelInCellList& row = pair.Rows[static_cast<size_t>(n)];
  return static_cast<size_t>(pos) < row.CellDetailInfo.size()
             ? &row.CellDetailInfo[static_cast<size_t>(pos)]
             : nullptr;
}

// The deepest nodes below node `n`, as an inclusive range. Each step takes the first child of the
// first node and the last child of the last one, so it relies on children being numbered
// contiguously in parent order. If node 1 has children 3 to 5, node 3 starts at 7 and node 5 ends
// at 12, the range is 7 to 12. At the deepest level it is `n` alone.
void CellStore::DeepestRange(bool onBase, int32_t level, int32_t n, int32_t& first,
                             int32_t& last) const {
  const AxisContainer* axis = onBase ? base_ : second_;
  const int32_t deepest = (onBase ? baseLevels_ : secondLevels_) - 1;
  first = last = n;
  for (int32_t l = level; l < deepest; ++l) {
    const AxisTreeLevel& at = axis->AxisTreeLevelAt(l);
    const int32_t f = at.Nodes[static_cast<size_t>(first)].IndFirst;
    const int32_t t = at.Nodes[static_cast<size_t>(last)].IndLast;
    // A missing child at either end gives the range 0 to -1, over which the callers' loops run
    // zero times.
    if (f < 0 || t < 0) {
      first = 0;
      last = -1;
      return;
    }
    first = f;
    last = t;
  }
}

// Converts an inclusive range of second nodes into a half-open range of positions in row `n`. In a
// simple row that is only a clamp. Otherwise it is a binary search, which needs the index list in
// ascending order: with 2, 5, 9 and nodes 3 to 9, the positions are 1 up to but not including 3.
void CellStore::PositionsIn(const Pair& pair, int32_t n, int32_t first, int32_t last, int32_t& from,
                            int32_t& to) const {
  const LevelInCellList& row = pair.Rows[static_cast<size_t>(n)];
  if (row.Simple) {
    from = std::max(first, 0);
    to = std::min(last + 1, static_cast<int32_t>(row.CellDetailInfo.size()));
    return;
  }
  const auto& list = row.IndexList;
  from = static_cast<int32_t>(std::lower_bound(list.begin(), list.end(), first) - list.begin());
  to = static_cast<int32_t>(std::upper_bound(list.begin(), list.end(), last) - list.begin());
}

// The count is ready for cells at every level, so no records are walked here.
int32_t CellStore::GetDetailRecordsCount(int32_t b, int32_t s, int32_t n, int32_t k) const {
  const Pair* pair = PairAt(b, s);
  if (!pair || n < 0 || k < 0 || k >= NodeCount(second_, s)) return 0;
  const olap::CellDetailInfo* info = DetailInfo(*pair, n, k);
  return info ? info->Count : 0;
}

// Record `i`, counted from 0, of any cell, or -1 outside its count. A cell on the deepest base or
// second level is one run in a list and is read directly; other cells are split into pieces that
// are such runs, and `i` is carried across them.
int32_t CellStore::GetDetailRecords(int32_t b, int32_t s, int32_t n, int32_t k, int32_t i) const {
  const Pair* pair = PairAt(b, s);
  if (!pair || n < 0 || k < 0 || k >= NodeCount(second_, s)) return -1;
  const olap::CellDetailInfo* info = DetailInfo(*pair, n, k);
  if (!info || i < 0 || i >= info->Count) return -1;
  const int32_t deepB = baseLevels_ - 1;
  const int32_t deepS = secondLevels_ - 1;
  if (b == deepB)
    return baseRecords_[static_cast<size_t>(baseRecordStart_[static_cast<size_t>(n)] + info->Start +
                                            i)];
  if (s == deepS)
    return secondRecords_[static_cast<size_t>(secondRecordStart_[static_cast<size_t>(k)] +
                                              info->Start + i)];
  // Descends on the axis with fewer levels left to go, to keep the number of pieces down. With the
  // deepest levels both 2, a cell at b = 0 and s = 1 is one step from the bottom on the second
  // axis and two on the base, so it goes along the row. A tie goes down the base nodes.
  if (deepS - s < deepB - b) {
    // Along row n of (b, deepest second level): the cells below second node k.
    const Pair& across = pairs_[static_cast<size_t>(PairIndex(b, deepS))];
    const LevelInCellList& row = across.Rows[static_cast<size_t>(n)];
    int32_t first = 0, last = -1, from = 0, to = 0;
    DeepestRange(false, s, k, first, last);
    PositionsIn(across, n, first, last, from, to);
    for (int32_t pos = from; pos < to; ++pos) {
      const olap::CellDetailInfo& c = row.CellDetailInfo[static_cast<size_t>(pos)];
      if (c.Count == 0) continue;
      if (i < c.Count) {
        const int32_t k2 = SecondNodeAt(b, deepS, n, pos, -1);
        return secondRecords_[static_cast<size_t>(secondRecordStart_[static_cast<size_t>(k2)] +
                                                  c.Start + i)];
      }
      // Skips a whole piece. With pieces of 2, 0 and 3 records, i = 4 becomes 2 after the first,
      // the empty one is passed over, and the record is number 2 of the third.
      i -= c.Count;
    }
    return -1;
  }
  // Down the deepest base nodes below n: their cells with second node k.
  const Pair& down = pairs_[static_cast<size_t>(PairIndex(deepB, s))];
  int32_t first = 0, last = -1;
  DeepestRange(true, b, n, first, last);
  for (int32_t n2 = first; n2 <= last; ++n2) {
    // These cells are on the deepest base level, so their start counts from the beginning of base
    // node `n2`'s own list.
    const olap::CellDetailInfo* c = DetailInfo(down, n2, k);
    if (!c || c->Count == 0) continue;
    if (i < c->Count)
      return baseRecords_[static_cast<size_t>(baseRecordStart_[static_cast<size_t>(n2)] + c->Start +
                                              i)];
    i -= c->Count;
  }
  return -1;
}

// Adds all records of a cell to the end of `records`, keeping what is already there. It picks
// pieces the same way as GetDetailRecords, so the order matches reading i = 0, 1, 2 and so on, but
// it copies whole runs instead of searching again for each record. Change the two together.
void CellStore::AppendDetailRecords(int32_t b, int32_t s, int32_t n, int32_t k,
                                    std::vector<int32_t>& records) const {
  const Pair* pair = PairAt(b, s);
  if (!pair || n < 0 || k < 0 || k >= NodeCount(second_, s)) return;
  const olap::CellDetailInfo* info = DetailInfo(*pair, n, k);
  if (!info || info->Count == 0) return;
  const int32_t deepB = baseLevels_ - 1;
  const int32_t deepS = secondLevels_ - 1;
  const auto append = [&records](const std::vector<int32_t>& list, int32_t at, int32_t count) {
    records.insert(records.end(), list.begin() + at, list.begin() + at + count);
  };
  if (b == deepB) {
    append(baseRecords_, baseRecordStart_[static_cast<size_t>(n)] + info->Start, info->Count);
  } else if (s == deepS) {
    append(secondRecords_, secondRecordStart_[static_cast<size_t>(k)] + info->Start, info->Count);
  } else if (deepS - s < deepB - b) {
    const Pair& across = pairs_[static_cast<size_t>(PairIndex(b, deepS))];
    const LevelInCellList& row = across.Rows[static_cast<size_t>(n)];
    int32_t first = 0, last = -1, from = 0, to = 0;
    DeepestRange(false, s, k, first, last);
    PositionsIn(across, n, first, last, from, to);
    for (int32_t pos = from; pos < to; ++pos) {
      const olap::CellDetailInfo& c = row.CellDetailInfo[static_cast<size_t>(pos)];
      if (c.Count == 0) continue;
      const int32_t k2 = SecondNodeAt(b, deepS, n, pos, -1);
      append(secondRecords_, secondRecordStart_[static_cast<size_t>(k2)] + c.Start, c.Count);
    }
  } else {
    const Pair& down = pairs_[static_cast<size_t>(PairIndex(deepB, s))];
    int32_t first = 0, last = -1;
    DeepestRange(true, b, n, first, last);
    for (int32_t n2 = first; n2 <= last; ++n2) {
      const olap::CellDetailInfo* c = DetailInfo(down, n2, k);
      if (c && c->Count > 0)
        append(baseRecords_, baseRecordStart_[static_cast<size_t>(n2)] + c->Start, c->Count);
    }
  }
}

// ---- ranks

bool CellStore::HasRanks(int32_t m) const {
  // False also for a measure beyond the end of ranked_, which is sized only when ranks are first
  // calculated.
  return m >= 0 && static_cast<size_t>(m) < ranked_.size() && ranked_[static_cast<size_t>(m)];
}

// Ranks one measure over every pair of levels, totals included. It does nothing when the measure
// is already ranked, so repeated calls are cheap, and new values do not show in the ranks while
// the flag stays set.
void CellStore::CalculateRanks(int32_t m) {
  if (isCleared_ || pairs_.empty() || m < 0 || static_cast<size_t>(m) >= measures_.size() ||
      HasRanks(m))
    return;
  if (ranked_.size() < measures_.size()) ranked_.resize(measures_.size(), false);
  std::vector<std::pair<const core::Variant*, int32_t>> group;
  for (int32_t b = baseLevels_ - 1; b >= -1; --b) {
    for (int32_t s = secondLevels_ - 1; s >= -1; --s) {
      Pair& pair = pairs_[static_cast<size_t>(PairIndex(b, s))];
      const auto& cells = pair.Cells[static_cast<size_t>(m)];
      // Makes room for all measures at once but fills only `m`; the ranks of measures calculated
      // earlier are kept.
      if (pair.BaseRanks.size() < measures_.size()) {
        pair.BaseRanks.resize(measures_.size());
        pair.SecondRanks.resize(measures_.size());
      }
      auto& baseRanks = pair.BaseRanks[static_cast<size_t>(m)];
      auto& secondRanks = pair.SecondRanks[static_cast<size_t>(m)];
      // The rank tables take the exact shape of the measure's cells, so one position serves both.
      // A position without a cell keeps 0, which is never a real rank since ranks start at 1.
      baseRanks.assign(cells.size(), {});
      secondRanks.assign(cells.size(), {});
      for (size_t n = 0; n < cells.size(); ++n) {
        baseRanks[n].assign(cells[n].size(), 0);
        secondRanks[n].assign(cells[n].size(), 0);
      }
      // Along the second axis: a row's cells grouped by the parent of their second node.
      // Along the base axis: per second node, the cells of the base nodes grouped by parent.
      std::vector<std::vector<std::pair<int32_t, int32_t>>> byNode(
          static_cast<size_t>(NodeCount(second_, s)));
      for (size_t n = 0; n < cells.size(); ++n) {
        int32_t parent = -1;
        for (size_t pos = 0; pos < cells[n].size(); ++pos) {
          const MeasureValue* cell = cells[n][pos];
          if (!cell) continue;
          const int32_t k =
              SecondNodeAt(b, s, static_cast<int32_t>(n), static_cast<int32_t>(pos), m);
          if (k < 0) continue;
          const int32_t p = ParentOf(second_, s, k);
          // A change of parent closes the group. This depends on siblings being adjacent in the
          // row, which holds as positions follow the order of the second nodes. The emptiness test
          // keeps the first cell from closing a group that has not begun.
          if (p != parent && !group.empty()) RankGroup(group, secondRanks[n]);
          parent = p;
          group.emplace_back(&cell->Value, static_cast<int32_t>(pos));
          byNode[static_cast<size_t>(k)].emplace_back(static_cast<int32_t>(n),
                                                      static_cast<int32_t>(pos));
        }
        // No parent change follows the row's last group, so it is ranked here; leaving it would
        // mix its cells into the next row's group.
        if (!group.empty()) RankGroup(group, secondRanks[n]);
      }
      // The base ranks go to a column of positions; gathered per group, stored per row.
      std::vector<int32_t> column;
      // The entries of a second node were added row by row, so they are in ascending base node
      // order and siblings again sit together. Each run with the same parent, `from` up to but not
      // including `to`, is one group.
      for (const auto& entries : byNode) {
        size_t from = 0;
        while (from < entries.size()) {
          const int32_t parent = ParentOf(base_, b, entries[from].first);
          size_t to = from;
          while (to < entries.size() && ParentOf(base_, b, entries[to].first) == parent) ++to;
          // RankGroup writes into one flat vector, while these cells lie in different rows. They
          // are therefore numbered 0, 1, 2 within the group, ranked into the column, and copied
          // back to their rows.
          column.assign(to - from, 0);
          for (size_t e = from; e < to; ++e) {
            const auto [n, pos] = entries[e];
            // The pointer needs no null test, since only existing cells were entered in byNode.
            group.emplace_back(&cells[static_cast<size_t>(n)][static_cast<size_t>(pos)]->Value,
                               static_cast<int32_t>(e - from));
          }
          RankGroup(group, column);
          for (size_t e = from; e < to; ++e) {
            const auto [n, pos] = entries[e];
            baseRanks[static_cast<size_t>(n)][static_cast<size_t>(pos)] = column[e - from];
          }
          from = to;
        }
      }
    }
  }
  // Set last, once every pair of levels is filled, because GetCellRanks reads the tables on the
  // strength of this flag.
  ranked_[static_cast<size_t>(m)] = true;
}

// Gives 0 until CalculateRanks has run for the measure; it does not start the calculation itself.
int32_t CellStore::GetCellRanks(int32_t b, int32_t s, int32_t n, int32_t k, int32_t m,
                                bool xAxis) const {
  if (!HasRanks(m)) return 0;
  const int32_t pos = DirectIndex(b, s, n, k, m);
  if (pos < 0) return 0;
  // The pair cannot be null here: DirectIndex returns a position only after finding the same pair.
  const Pair& pair = *PairAt(b, s);
  // The ranks are stored by base and second axis, the caller asks by X and Y. When the base axis
  // is X, a request for X reads the base ranks; when the base axis is Y, a request for Y does, as
  // both flags are then false and equal.
  const auto& ranks =
      (xAxis == baseAxisIsX_ ? pair.BaseRanks : pair.SecondRanks)[static_cast<size_t>(m)];
  if (!GetCells(b, s, n, k, m)) return 0;
  return ranks[static_cast<size_t>(n)][static_cast<size_t>(pos)];
}

}  // namespace qv::olap
