// The merged areas of a worksheet and their row-block index.
#include "spreadsheet/model/merged_cells.h"

#include <algorithm>
#include <atomic>
#include <bit>

#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/cell_style_helper.h"
#include "spreadsheet/model/history.h"
#include "spreadsheet/model/history_commands.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

namespace {

// Program-wide counter behind every merge's id. It is atomic, so lists used on different threads
// still draw distinct ids; counting starts at 1 and a freed merge's id is not given out again.
std::atomic<uint64_t> nextMergedCellId{1};

// Calls proc(level, block) for the aligned power-of-two row blocks that tile top..bottom.
template <typename Proc>
void TileRows(int32_t top, int32_t bottom, Proc&& proc) {
  // Each step takes the largest aligned block that starts at `lo` and still ends within the rows.
  // Rows 3..8 give lo = 3, hi = 9: row 3 alone (level 0, block 3), rows 4..7 (level 2, block 1),
  // then row 8 alone (level 0, block 8), as a block of 2 would pass the end. A tile therefore lies
  // wholly inside the merge's rows, which the lookups rely on.
  uint32_t lo = static_cast<uint32_t>(top);
  const uint32_t hi = static_cast<uint32_t>(bottom) + 1;
  while (lo < hi) {
    // Row 0 is aligned to every size, so it starts at the top level, 20; the next line then
    // shrinks the block until it fits.
    int level = lo == 0 ? 20 : std::min(20, std::countr_zero(lo));
    while (lo + (1u << level) > hi) --level;
    proc(level, static_cast<int32_t>(lo >> level));
    lo += 1u << level;
  }
}

bool HistoryTakesCommands(SpreadSheetTableView* view) {
  return view->SpreadSheet()->History().CanAddCommand();
}

bool MergeReplaying(SpreadSheetTableView* view) {
  return view->SpreadSheet()->History().InProcess();
}

}  // namespace

// ---- Merged cell --------------------------------------------------------------------------

SpreadSheetMergedCell::SpreadSheetMergedCell(SpreadSheetMergedCellList* owner)
    : owner_(owner), id_(nextMergedCellId++) {}

// Freeing a merge is what removes it: the destructor takes it out of the count, the id map, the
// index and the chain, then records the removal. Code that deletes merges while walking the chain
// must read the next pointer first.
SpreadSheetMergedCell::~SpreadSheetMergedCell() {
  SpreadSheetMergedCellList* owner = owner_;
  // The list's own destructor clears the owner beforehand, so nothing is recorded and neither the
  // list nor the view is touched while the list goes away.
  if (!owner) return;
  const Area area = area_;
  --owner->count_;
  owner->byId_.erase(id_);
  // While the list is being cleared, the index and chain are dropped in one go by Clear, which
  // also reports the change once for all merges.
  if (!owner->isDeleting_) {
    owner->IndexRemove(this);
    owner->Unlink(this);
    owner->Changed();
  }
  SpreadSheetTableView* view = owner->view_;
  // The area is checked because a merge is linked into the list before its area is set; one freed
  // in that state has no removal worth recording. The null merge in the command stands for "no
  // merge", with the area that was lost.
  if (!view->IsDestroying() && HistoryTakesCommands(view) && IsValidArea(area))
    view->SpreadSheet()->History().AddCommand(
        std::make_unique<SpreadSheetHistoryMergeCellsCommand>(view, nullptr, area));
}

SpreadSheetTableView* SpreadSheetMergedCell::View() const {
  return owner_->View();
}

SpreadSheetCell* SpreadSheetMergedCell::ActiveCell() const {
  return View()->GetCell(area_.Top, area_.Left);
}

bool SpreadSheetMergedCell::Contains(int32_t row, int32_t column) const {
  return AreaContainsCell(area_, row, column);
}

bool SpreadSheetMergedCell::Intersects(const Area& area) const {
  return AreasIntersect(area_, area);
}

// With history on, the command is created while the merge still has its old area, and only then is
// the area changed; the order matters to whatever the command reads from the merge. Inside Add
// this action nests in the one Add has already begun.
void SpreadSheetMergedCell::SetArea(const Area& area) {
  SpreadSheetTableView* view = View();
  if (!HistoryTakesCommands(view)) {
    SetAreaCore(area);
    return;
  }
  SpreadSheetHistory& history = view->SpreadSheet()->History();
  history.BeginAction(&SpreadSheetHistoryMergeCellsAction::Create);
  try {
    history.AddCommand(std::make_unique<SpreadSheetHistoryMergeCellsCommand>(view, this, area));
    SetAreaCore(area);
  } catch (...) {
    history.EndAction(true);
    throw;
  }
  history.EndAction(false);
}

void SpreadSheetMergedCell::SetAreaCore(const Area& area) {
  SpreadSheetMergedCellList* owner = owner_;
  // The old entries are found by tiling `area_`, so they must leave the index before `area_` is
  // overwritten. A new merge has no entries yet and skips this.
  if (indexed_) owner->IndexRemove(this);
  // Corners are put in order before clamping, since each side is clamped only against its own
  // outer limit: a Left of -2 becomes 0, and a Bottom past the last row becomes the last row.
  Area a = NormalizeArea(area);
  a.Left = std::max(a.Left, 0);
  a.Top = std::max(a.Top, 0);
  a.Right = std::min(a.Right, kMaxColumnIndex);
  a.Bottom = std::min(a.Bottom, kMaxRowIndex);
  area_ = a;
  owner->IndexAdd(this);
  SpreadSheetTableView* view = owner->view_;
  CustomSpreadSheet* book = view->SpreadSheet();
  // Styles are worked out only for a merge made by an edit; while reading, pasting or replaying
  // history this step is left out.
  if (!book->HasState(SpreadSheetState::sssReading) &&
      !book->HasState(SpreadSheetState::sssReadingFromClipboard) && !MergeReplaying(view))
    SpreadSheetTableViewMergedCellStyleHelper::Calculate(this, false);
  owner->Changed();
}

// ---- List ---------------------------------------------------------------------------------

SpreadSheetMergedCellList::SpreadSheetMergedCellList(SpreadSheetTableView* view) : view_(view) {}

// Clearing each owner first makes the merge's destructor return at once, so this loop only frees
// memory. The next pointer is read before the delete because it lives in the merge.
SpreadSheetMergedCellList::~SpreadSheetMergedCellList() {
  isDeleting_ = true;
  for (SpreadSheetMergedCell* c = first_; c;) {
    SpreadSheetMergedCell* next = c->next_;
    c->owner_ = nullptr;
    delete c;
    c = next;
  }
}

void SpreadSheetMergedCellList::Link(SpreadSheetMergedCell* cell) {
  cell->prev_ = last_;
  cell->next_ = nullptr;
  if (last_)
    last_->next_ = cell;
  else
    first_ = cell;
  last_ = cell;
}

void SpreadSheetMergedCellList::Unlink(SpreadSheetMergedCell* cell) {
  // A merge with no neighbour before it is the head only if `first_` says so; the check leaves the
  // list as it is when the merge was not linked. The tail is treated the same way.
  if (cell->prev_)
    cell->prev_->next_ = cell->next_;
  else if (first_ == cell)
    first_ = cell->next_;
  if (cell->next_)
    cell->next_->prev_ = cell->prev_;
  else if (last_ == cell)
    last_ = cell->prev_;
  cell->prev_ = cell->next_ = nullptr;
}

void SpreadSheetMergedCellList::ResetCaches() {
  cachedCell_ = nullptr;
  // FindCell turns away negative rows and columns before it looks at the cached point, so (-1, -1)
  // can never match a request.
  cachedPoint_ = core::Point{-1, -1};
  cachedExpandedArea_ = kInvalidArea;
  cachedSourceArea_ = kInvalidArea;
}

void SpreadSheetMergedCellList::Changed() {
  // The caches go first: the view calls below may lead back to a lookup, which must not be
  // answered with a freed merge or an old area.
  ResetCaches();
  view_->DimensionChanged();
  view_->AddChanges({SpreadSheetChange::sscLayout, SpreadSheetChange::sscDimension,
                     SpreadSheetChange::sscModified});
  view_->CheckChanges();
}

void SpreadSheetMergedCellList::IndexAdd(SpreadSheetMergedCell* cell) {
  const Area& a = cell->area_;
  // Each indexing takes a new sequence number, so a merge whose area is set again counts as the
  // latest, though its place in the chain stays the same.
  cell->sequence_ = nextSequence_++;
  TileRows(a.Top, a.Bottom, [&](int level, int32_t id) {
    Block& block = levels_[static_cast<size_t>(level)][id];
    // Merges added from left to right keep the block sorted, and its running maximum can simply be
    // extended. An entry that starts left of the last one only marks the block, and sorting waits
    // until a lookup needs it. Equal Lefts stay in order because the new sequence is higher.
    if (!block.Entries.empty() && block.Entries.back().Left > a.Left) block.Sorted = false;
    block.Entries.push_back(Entry{a.Left, a.Right, cell->sequence_, cell});
    if (block.Sorted) {
      const int32_t prev = block.MaxRight.empty() ? -1 : block.MaxRight.back();
      block.MaxRight.push_back(std::max(prev, a.Right));
    }
  });
  cell->indexed_ = true;
}

void SpreadSheetMergedCellList::IndexRemove(SpreadSheetMergedCell* cell) {
  if (!cell->indexed_) return;
  const Area& a = cell->area_;
  // The tiles are recomputed from the area, so it must be the same one IndexAdd saw; otherwise
  // entries would stay behind, pointing to a merge that may be freed.
  TileRows(a.Top, a.Bottom, [&](int level, int32_t id) {
    Level& map = levels_[static_cast<size_t>(level)];
    auto it = map.find(id);
    if (it == map.end()) return;
    std::vector<Entry>& entries = it->second.Entries;
    auto e = std::find_if(entries.begin(), entries.end(),
                          [&](const Entry& x) { return x.Cell == cell; });
    if (e == entries.end()) return;
    entries.erase(e);
    // Empty blocks are erased so that lookups can skip a level by finding its map empty. In a
    // block that stays, the running maximum may still include the removed entry, so it is marked
    // for rebuilding.
    if (entries.empty())
      map.erase(it);
    else
      it->second.Sorted = false;
  });
  cell->indexed_ = false;
}

// Sorts by Left, then by sequence, and rebuilds the running maximum that lets the lookups stop
// early. Entries with columns 0..3, 2..9 and 5..6 get the maxima 3, 9 and 9.
void SpreadSheetMergedCellList::SortBlock(Block& block) {
  std::sort(block.Entries.begin(), block.Entries.end(), [](const Entry& x, const Entry& y) {
    return x.Left != y.Left ? x.Left < y.Left : x.Sequence < y.Sequence;
  });
  block.MaxRight.resize(block.Entries.size());
  int32_t running = -1;
  for (size_t i = 0; i < block.Entries.size(); ++i) {
    running = std::max(running, block.Entries[i].Right);
    block.MaxRight[i] = running;
  }
  block.Sorted = true;
}

// Calls proc(entry) for every indexed entry of a block holding the row whose columns
// reach the column.
template <typename Proc>
void SpreadSheetMergedCellList::ForEachBlock(int32_t row, int32_t column, Proc&& proc) {
  for (int level = 0; level < kLevels; ++level) {
    Level& map = levels_[static_cast<size_t>(level)];
    if (map.empty()) continue;
    // At each level just one block can hold the row, the row shifted by the level: row 5 is in
    // block 5 at level 0, 2 at level 1 and 1 at level 2. Tiles lie wholly inside their merges, so
    // an entry found here needs no further row check.
    auto it = map.find(row >> level);
    if (it == map.end()) continue;
    Block& block = it->second;
    if (!block.Sorted) SortBlock(block);
    const auto& entries = block.Entries;
    // Entries before `pos` start at or left of the column. The walk goes back from there until no
    // earlier entry reaches the column: with columns 0..9, 2..3 and 5..6, column 8 passes over two
    // entries and finds 0..9, while column 12 stops at once because the maximum is 9.
    auto pos = std::upper_bound(entries.begin(), entries.end(), column,
                                [](int32_t c, const Entry& e) { return c < e.Left; });
    for (ptrdiff_t i = (pos - entries.begin()) - 1;
         i >= 0 && block.MaxRight[static_cast<size_t>(i)] >= column; --i)
      if (entries[static_cast<size_t>(i)].Right >= column) proc(entries[static_cast<size_t>(i)]);
  }
}

// Calls proc(block) for every block whose rows meet top..bottom.
template <typename Proc>
void SpreadSheetMergedCellList::ForEachBlockInRows(int32_t top, int32_t bottom, Proc&& proc) {
  for (int level = 0; level < kLevels; ++level) {
    Level& map = levels_[static_cast<size_t>(level)];
    if (map.empty()) continue;
    // A merge tiled into several blocks can turn up here several times, so callers must cope with
    // repeats. The rows are taken by value: a callback that widens its own area does not widen
    // this walk.
    for (auto it = map.lower_bound(top >> level); it != map.end() && it->first <= bottom >> level;
         ++it) {
      if (!it->second.Sorted) SortBlock(it->second);
      proc(it->second);
    }
  }
}

SpreadSheetMergedCell* SpreadSheetMergedCellList::Add(const Area& area) {
  if (area.Left < 0 || area.Top < 0 || area.Right < area.Left || area.Bottom < area.Top ||
      IsSingleCellArea(area))
    return nullptr;
  CustomSpreadSheet* book = view_->SpreadSheet();
  SpreadSheetHistory& history = book->History();
  // One step: the merges it replaces go in the same action.
  const bool recorded = history.CanAddCommand();
  if (recorded) history.BeginAction(&SpreadSheetHistoryMergeCellsAction::Create);
  SpreadSheetMergedCell* cell = nullptr;
  view_->BeginUpdate();
  try {
    // Old merges are removed before the new one is linked, otherwise the search could meet it too.
    // In a replay nothing is removed here, as those removals were recorded as commands of their
    // own.
    if (!book->HasState(SpreadSheetState::sssReading) && !MergeReplaying(view_))
      DeleteItemsInArea(area, false);
    cell = new SpreadSheetMergedCell(this);
    // The merge joins the chain, the count and the id map before its area is set, because its
    // destructor undoes all three and because lookups give up when the count is zero.
    Link(cell);
    ++count_;
    byId_[cell->id_] = cell;
    cell->SetArea(area);
  } catch (...) {
    view_->EndUpdate();
    if (recorded) history.EndAction(false);
    throw;
  }
  view_->EndUpdate();
  if (recorded) history.EndAction(false);
  return cell;
}

SpreadSheetMergedCell* SpreadSheetMergedCellList::Add(StringView area) {
  return Add(SpreadSheetTableView::AreaFromReference(area));
}

// Frees every merge but reports one change at the end. Each destructor still lowers the count,
// erases its id and records its removal when the history takes commands.
void SpreadSheetMergedCellList::Clear() {
  isDeleting_ = true;
  try {
    for (SpreadSheetMergedCell* c = first_; c;) {
      SpreadSheetMergedCell* next = c->next_;
      delete c;
      c = next;
    }
  } catch (...) {
    isDeleting_ = false;
    throw;
  }
  first_ = last_ = nullptr;
  for (Level& level : levels_) level.clear();
  byId_.clear();
  count_ = 0;
  isDeleting_ = false;
  Changed();
}

void SpreadSheetMergedCellList::EnumCells(const Area& area,
                                          const std::function<void(SpreadSheetMergedCell*)>& proc) {
  if (count_ == 0) return;
  // Merges are gathered before the first call, so `proc` may change the index or free the merge it
  // is given. It must not free one that is still to come.
  std::vector<SpreadSheetMergedCell*> found;
  Extract(area, found);
  for (SpreadSheetMergedCell* cell : found) proc(cell);
}

void SpreadSheetMergedCellList::EnumCells(const std::function<void(SpreadSheetMergedCell*)>& proc) {
  EnumCells(WholeSheetArea(), proc);
}

void SpreadSheetMergedCellList::Extract(const Area& area,
                                        std::vector<SpreadSheetMergedCell*>& dest) {
  dest.clear();
  if (count_ == 0) return;
  // A fresh mark for each call tells which merges are already in `dest` without a set: a merge on
  // rows 3..8 has entries in three blocks but is added once.
  const uint32_t mark = ++visitEpoch_;
  const int32_t top = std::max(area.Top, 0);
  ForEachBlockInRows(top, area.Bottom, [&](Block& block) {
    const auto& entries = block.Entries;
    auto pos = std::upper_bound(entries.begin(), entries.end(), area.Right,
                                [](int32_t c, const Entry& e) { return c < e.Left; });
    for (ptrdiff_t i = (pos - entries.begin()) - 1;
         i >= 0 && block.MaxRight[static_cast<size_t>(i)] >= area.Left; --i) {
      const Entry& e = entries[static_cast<size_t>(i)];
      if (e.Right < area.Left || e.Cell->visitMark_ == mark) continue;
      const Area& a = e.Cell->area_;
      if (a.Bottom < top || a.Top > area.Bottom) continue;
      e.Cell->visitMark_ = mark;
      dest.push_back(e.Cell);
    }
  });
  // The order the merges were set, so callers see a stable order.
  std::sort(dest.begin(), dest.end(),
            [](const SpreadSheetMergedCell* x, const SpreadSheetMergedCell* y) {
              return x->sequence_ < y->sequence_;
            });
}

void SpreadSheetMergedCellList::DeleteItemsInArea(const Area& area, bool enclosedOnly) {
  std::vector<SpreadSheetMergedCell*> found;
  Extract(area, found);
  if (enclosedOnly)
    found.erase(std::remove_if(found.begin(), found.end(),
                               [&](SpreadSheetMergedCell* c) {
                                 return !AreaContainsArea(area, c->GetArea());
                               }),
                found.end());
  if (found.empty()) return;
  view_->BeginUpdate();
  try {
    // Goes from the latest set to the earliest. Each delete unlinks, unindexes and records that
    // merge by itself, and the surrounding update covers them all.
    for (size_t i = found.size(); i-- > 0;) delete found[i];
  } catch (...) {
    view_->EndUpdate();
    throw;
  }
  view_->EndUpdate();
}

bool SpreadSheetMergedCellList::HasItemsInArea(const Area& area) {
  std::vector<SpreadSheetMergedCell*> found;
  Extract(area, found);
  return !found.empty();
}

SpreadSheetMergedCell* SpreadSheetMergedCellList::FindCell(int32_t row, int32_t column) {
  if (row < 0 || column < 0 || count_ == 0) return nullptr;
  // The point also remembers a miss, as a null merge, so asking again about the same plain cell
  // costs nothing. A hit answers for every cell of the cached merge.
  if ((cachedPoint_.X == column && cachedPoint_.Y == row) ||
      (cachedCell_ && cachedCell_->Contains(row, column)))
    return cachedCell_;
  SpreadSheetMergedCell* result = nullptr;
  uint64_t best = UINT64_MAX;
  ForEachBlock(row, column, [&](const Entry& e) {
    if (e.Sequence < best) {
      best = e.Sequence;
      result = e.Cell;
    }
  });
  cachedPoint_ = core::Point{column, row};
  cachedCell_ = result;
  return result;
}

Area SpreadSheetMergedCellList::ExpandArea(int32_t column, int32_t row) {
  // The column comes first here, but the row comes first in FindCell.
  if (SpreadSheetMergedCell* cell = FindCell(row, column)) return cell->GetArea();
  return Area{column, row, column, row};
}

bool SpreadSheetMergedCellList::Contains(int32_t row, int32_t column, Area* area) {
  SpreadSheetMergedCell* cell = FindCell(row, column);
  if (cell && area) *area = cell->GetArea();
  return cell != nullptr;
}

Area SpreadSheetMergedCellList::ExpandArea(const Area& area) {
  if (area.Left < 0 || area.Top < 0 || count_ == 0) return area;
  if (area == cachedSourceArea_) return cachedExpandedArea_;
  Area r = area;
  // Each pass searches the rows known at its start, so growth needs another pass. Columns 2..4 on
  // row 1 with a merge on columns 4..6, rows 1..3, become columns 2..6, rows 1..3; the next pass
  // can then meet a merge on columns 1..2, rows 3..4. The loop ends because the area only grows
  // and the merges are finite.
  for (;;) {
    const Area before = r;
    ForEachBlockInRows(r.Top, r.Bottom, [&](Block& block) {
      const auto& entries = block.Entries;
      auto pos = std::upper_bound(entries.begin(), entries.end(), r.Right,
                                  [](int32_t c, const Entry& e) { return c < e.Left; });
      for (ptrdiff_t i = (pos - entries.begin()) - 1;
           i >= 0 && block.MaxRight[static_cast<size_t>(i)] >= r.Left; --i) {
        const Area& m = entries[static_cast<size_t>(i)].Cell->area_;
        if (m.Bottom < r.Top || m.Top > r.Bottom) continue;
        // Only a merge covering the left or right border column enlarges the area. One lying
        // strictly between them does not, even if it reaches above or below.
        const bool crossesLeft = m.Left <= r.Left && r.Left <= m.Right;
        const bool crossesRight = m.Left <= r.Right && r.Right <= m.Right;
        if (crossesLeft || crossesRight) r = UnionAreas(r, m);
      }
    });
    if (r == before) break;
  }
  cachedSourceArea_ = area;
  cachedExpandedArea_ = r;
  return r;
}

// The position in the chain, counted from 0 in the order added, or -1. It walks the chain, as
// Items does, so a loop over indexes costs far more than following Next.
int32_t SpreadSheetMergedCellList::IndexOf(const SpreadSheetMergedCell* cell) const {
  int32_t i = 0;
  for (SpreadSheetMergedCell* c = first_; c; c = c->next_, ++i)
    if (c == cell) return i;
  return -1;
}

SpreadSheetMergedCell* SpreadSheetMergedCellList::FindById(uint64_t id) const {
  // Entries are erased by the merge's destructor, so an id kept after its merge was freed gives
  // null and not a stale pointer.
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

SpreadSheetMergedCell* SpreadSheetMergedCellList::Items(int32_t index) const {
  SpreadSheetMergedCell* c = first_;
  for (int32_t i = 0; c && i < index; ++i) c = c->next_;
  return index < 0 ? nullptr : c;
}

}  // namespace qv::sheet
