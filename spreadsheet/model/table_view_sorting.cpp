// Sorting a range of a worksheet.
#include "spreadsheet/model/table_view_sorting.h"

#include <algorithm>
#include <functional>
#include <numeric>

#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/history.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/values/areas_and_vectors.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

namespace {

// The lines of a sorted range: rows (their cells across the range's columns) or columns.
struct SortLines {
  // Not owned: the struct is a short-lived view built for one pass, so the sheet must outlive it.
  SpreadSheetTableView& Sheet;
  Area Range;
  // True when the lines are rows and the cross index is a column; false swaps the two roles.
  bool Rows;

  int32_t First() const { return Rows ? Range.Top : Range.Left; }
  // Both ends of the range are inclusive, so rows 3 to 5 give 3 lines.
  int32_t Count() const {
    return Rows ? Range.Bottom - Range.Top + 1 : Range.Right - Range.Left + 1;
  }
  SpreadSheetCell* Cell(int32_t line, int32_t cross) const {
    return Rows ? Sheet.GetCell(line, cross) : Sheet.GetCell(cross, line);
  }
  // The existing cells of a line inside the range, by their cross index.
  void ForEachCell(int32_t line, const std::function<void(int32_t, SpreadSheetCell*)>& proc) const {
    // A row keeps its own linked cells, so a row line walks just the cells that exist. The tests
    // against Range.Left and Range.Right keep the result inside the range wherever the nearest
    // search lands.
    if (Rows) {
      SpreadSheetTableRow* row = Sheet.Rows().Items(line);
      if (!row || !row->Cells()) return;
      for (auto* cell = static_cast<SpreadSheetCell*>(row->Cells()->FindNearest(Range.Left, true));
           cell && cell->ColumnIndex() <= Range.Right; cell = cell->Next())
        if (cell->ColumnIndex() >= Range.Left) proc(cell->ColumnIndex(), cell);
      return;
    }
    // A column has no cell list of its own, so the walk goes down the existing rows and looks up
    // this column in each.
    for (auto* row = static_cast<SpreadSheetTableRow*>(Sheet.Rows().FindNearest(Range.Top, true));
         row && row->Index() <= Range.Bottom; row = row->Next())
      if (row->Index() >= Range.Top)
        if (SpreadSheetCell* cell = row->GetCell(line)) proc(row->Index(), cell);
  }
  // A line made only of missing, empty or Null cells counts as empty, and so does one whose cells
  // all lie outside the range.
  bool IsEmpty(int32_t line) const {
    bool empty = true;
    ForEachCell(line, [&](int32_t, SpreadSheetCell* cell) {
      if (empty && !cell->IsEmptyValue() && !cell->GetAsVariant().IsNull()) empty = false;
    });
    return empty;
  }
  // Exchanges the contents of two lines across the range.
  void Exchange(int32_t a, int32_t b) const {
    // The indexes are gathered before anything moves, so no cell list is being walked while cells
    // change place. The union of both lines is needed because a cell present in just one of them
    // must still move: indexes 1, 3 and 3, 4 give exchanges at 1, 3 and 4.
    std::vector<int32_t> crosses;
    ForEachCell(a, [&](int32_t cross, SpreadSheetCell*) { crosses.push_back(cross); });
    ForEachCell(b, [&](int32_t cross, SpreadSheetCell*) { crosses.push_back(cross); });
    std::sort(crosses.begin(), crosses.end());
    crosses.erase(std::unique(crosses.begin(), crosses.end()), crosses.end());
    for (int32_t cross : crosses) {
      if (Rows)
        Sheet.ExchangeCells(a, cross, b, cross);
      else
        Sheet.ExchangeCells(cross, a, cross, b);
    }
  }
  // Puts the content of line First() + order[p] at line First() + p, for every p.
  void Arrange(const std::vector<int32_t>& order) const {
    // The order must be a permutation of 0 to n - 1. at[p] is the original line now standing at p,
    // and where[k] is the place where original line k stands now; the two stay inverse to each
    // other.
    const size_t n = order.size();
    std::vector<int32_t> at(n), where(n);
    std::iota(at.begin(), at.end(), 0);
    std::iota(where.begin(), where.end(), 0);
    for (size_t p = 0; p < n; ++p) {
      const auto q = static_cast<size_t>(where[static_cast<size_t>(order[p])]);
      if (q == p) continue;
      Exchange(First() + static_cast<int32_t>(p), First() + static_cast<int32_t>(q));
      std::swap(at[p], at[q]);
      where[static_cast<size_t>(at[p])] = static_cast<int32_t>(p);
      where[static_cast<size_t>(at[q])] = static_cast<int32_t>(q);
    }
  }
};

// The rearrangement of a sort as one step: the order and its inverse.
class SpreadSheetHistorySortLinesCommand final : public SpreadSheetHistoryCustomCommand {
 public:
  SpreadSheetHistorySortLinesCommand(SpreadSheetTableView* sheet, const Area& range, bool rows,
                                     std::vector<int32_t> order)
      : sheet_(sheet), range_(range), rows_(rows), order_(std::move(order)) {}
  void Undo() override {
    // Arrange with the inverse takes the lines back: order {2, 0, 1} turns ABC into CAB, and its
    // inverse {1, 2, 0} turns CAB into ABC.
    std::vector<int32_t> inverse(order_.size());
    for (size_t p = 0; p < order_.size(); ++p)
      inverse[static_cast<size_t>(order_[p])] = static_cast<int32_t>(p);
    Apply(inverse);
  }
  void Redo() override { Apply(order_); }

 private:
  void Apply(const std::vector<int32_t>& order) {
    // The update is closed on both ways out, so an exception can't leave the sheet inside an open
    // one.
    sheet_->BeginUpdate();
    try {
      SortLines{*sheet_, range_, rows_}.Arrange(order);
    } catch (...) {
      sheet_->EndUpdate();
      throw;
    }
    sheet_->EndUpdate();
  }
  // Used again at each undo and redo, so the sheet must outlive the command.
  SpreadSheetTableView* sheet_;
  Area range_;
  bool rows_;
  // Offsets from the first line of range_, one per line, empty lines included.
  std::vector<int32_t> order_;
};

// One line's value under the current key, read once so that comparing does not look cells up
// again.
struct SortRecord {
  core::Variant Value;
  int32_t Position;  // where the line stands now, from the range's first line
};

}  // namespace

// The history action opens here and closes in the destructor, so sorts made through one helper
// share one action that ends when the helper goes out of scope.
SpreadSheetTableViewSortingHelper::SpreadSheetTableViewSortingHelper(SpreadSheetTableView* view)
    : SpreadSheetCustomTableViewHelper(view) {
  BeginProcessing();
}

SpreadSheetTableViewSortingHelper::~SpreadSheetTableViewSortingHelper() {
  EndProcessing();
}

void SpreadSheetTableViewSortingHelper::BeginProcessing() {
  History().BeginAction(&SpreadSheetHistorySortingAction::Create);
}

void SpreadSheetTableViewSortingHelper::EndProcessing() {
  History().EndAction();
}

int SpreadSheetTableViewSortingHelper::CompareValues(const core::Variant& a,
                                                     const core::Variant& b) {
  // Empty is settled before Null, so an Empty against a Null gives -1 and two of the same kind
  // give 0. VarCompare then sees neither.
  if (a.IsEmpty() || b.IsEmpty()) return a.IsEmpty() == b.IsEmpty() ? 0 : a.IsEmpty() ? -1 : 1;
  if (a.IsNull() || b.IsNull()) return a.IsNull() == b.IsNull() ? 0 : a.IsNull() ? -1 : 1;
  try {
    // One order for every pair: numbers, then texts, then Booleans.
    return VarCompare(a, b, false);
  } catch (const core::Exception&) {
    return 0;  // values without an order fall to the positions
  }
}

void SpreadSheetTableViewSortingHelper::SortByColumnValues(
    const Area& area, const std::vector<SortOrder>& orders,
    const std::vector<int32_t>& columnIndexes) {
  DefaultSorting = true;
  Sort(area, orders, columnIndexes);
}

void SpreadSheetTableViewSortingHelper::SortByRowValues(const Area& area,
                                                        const std::vector<SortOrder>& orders,
                                                        const std::vector<int32_t>& rowIndexes) {
  DefaultSorting = false;
  Sort(area, orders, rowIndexes);
}

void SpreadSheetTableViewSortingHelper::Sort(const Area& area, const std::vector<SortOrder>& orders,
                                             const std::vector<int32_t>& indexes) {
  SpreadSheetTableView& sheet = *View();
  const Area used = sheet.Dimensions();
  // Corners may come in any order. Clipping to the used area keeps a selection of whole columns
  // from walking unused lines, and an area wholly beyond the used cells ends up reversed and
  // returns below.
  SortArea = Area{std::min(area.Left, area.Right), std::min(area.Top, area.Bottom),
                  std::max(area.Left, area.Right), std::max(area.Top, area.Bottom)};
  SortArea.Bottom = std::min(SortArea.Bottom, used.Bottom);
  SortArea.Right = std::min(SortArea.Right, used.Right);
  if (SortArea.Left < 0 || SortArea.Top < 0 || SortArea.Right < SortArea.Left ||
      SortArea.Bottom < SortArea.Top)
    return;
  SortLines lines{sheet, SortArea, DefaultSorting};
  const int32_t count = lines.Count();

  // The lines with values first, in their order; the empty ones stay below.
  std::vector<int32_t> order;
  // Offsets of the empty lines. With four lines of which the second is empty, order starts as {0,
  // 2, 3}, empty as {1}, filled is 3 and the joined order is {0, 2, 3, 1}.
  std::vector<int32_t> empty;
  for (int32_t k = 0; k < count; ++k)
    (lines.IsEmpty(lines.First() + k) ? empty : order).push_back(k);
  if (order.empty()) return;
  const int32_t filled = static_cast<int32_t>(order.size());
  order.insert(order.end(), empty.begin(), empty.end());

  // The keys: cross indexes (columns of a row sort) and their orders.
  const int32_t f = DefaultSorting ? SortArea.Left : SortArea.Top;
  const int32_t l = DefaultSorting ? SortArea.Right : SortArea.Bottom;
  const int32_t w = l - f + 1;
  // Keys hold absolute sheet indexes, not offsets into the area.
  std::vector<std::pair<int32_t, SortOrder>> keys;
  if (orders.empty()) {
    for (int32_t c = f; c <= l; ++c) keys.emplace_back(c, SortOrder::soAscending);
  } else if (indexes.empty()) {
    // Orders beyond the area's width are dropped. Columns 2 to 5 with one descending order give 2
    // descending, then 3, 4 and 5 ascending.
    const int32_t n = std::min(static_cast<int32_t>(orders.size()), w);
    for (int32_t j = 0; j < n; ++j) keys.emplace_back(f + j, orders[static_cast<size_t>(j)]);
    for (int32_t c = f + n; c <= l; ++c) keys.emplace_back(c, SortOrder::soAscending);
  } else {
    for (int32_t j = 0; j < w; ++j) {
      if (j >= static_cast<int32_t>(indexes.size()) || j >= static_cast<int32_t>(orders.size()))
        break;
      // Index and order are paired by place, and an index outside the area drops its order too:
      // columns 2 to 4 with indexes {7, 3} and orders {ascending, descending} leave just 3
      // descending.
      const int32_t index = indexes[static_cast<size_t>(j)];
      if (index >= f && index <= l) keys.emplace_back(index, orders[static_cast<size_t>(j)]);
    }
  }
  if (keys.empty()) return;

  CustomSpreadSheet& book = *SpreadSheet();
  const auto data = [&](const SortRecord& r, int32_t cross) {
    const int32_t line = lines.First() + r.Position;
    return DefaultSorting ? SpreadSheetCellData(line, r.Value, cross)
                          : SpreadSheetCellData(cross, r.Value, line);
  };
  // Serves both the sort and the search for equal runs, so a handler takes part in both. The sort
  // settles blank keys before calling it; the run search does not.
  const auto valueCompare = [&](const SortRecord& a, const SortRecord& b, int32_t cross) {
    int result = CompareValues(a.Value, b.Value);
    if (book.OnCompare) book.OnCompare(&sheet, data(a, cross), data(b, cross), result);
    return result;
  };
  // Reads through order, which earlier keys have already rearranged, while the sheet itself stays
  // still until Arrange. A missing cell reads as Null and so counts as blank.
  const auto valueAt = [&](int32_t position, int32_t cross) {
    SpreadSheetCell* cell = lines.Cell(lines.First() + order[static_cast<size_t>(position)], cross);
    return cell ? cell->GetAsVariant() : core::Variant::Null();
  };

  // One run of positions by one key, then its runs of equal values by the next key.
  const std::function<void(int32_t, int32_t, size_t)> sortRun = [&](int32_t lo, int32_t hi,
                                                                    size_t key) {
    if (hi <= lo) return;
    const int32_t cross = keys[key].first;
    const SortOrder sortOrder = keys[key].second;
    std::vector<SortRecord> list;
    list.reserve(static_cast<size_t>(hi - lo + 1));
    for (int32_t p = lo; p <= hi; ++p) list.push_back(SortRecord{valueAt(p, cross), p});
    // Stable: equal values keep their lines' order. (A quicksort whose ties go by positions
    // that move while it runs takes quadratic time on keys with many equal values.)
    // Blank keys go last in either order.
    std::stable_sort(list.begin(), list.end(), [&](const SortRecord& a, const SortRecord& b) {
      const bool aBlank = a.Value.IsEmpty() || a.Value.IsNull();
      const bool bBlank = b.Value.IsEmpty() || b.Value.IsNull();
      if (aBlank || bBlank) return !aBlank;
      const int result = valueCompare(a, b, cross);
      // Only soDescending turns the result round; soNone sorts as ascending.
      return (sortOrder == SortOrder::soDescending ? -result : result) < 0;
    });
    // A separate copy, since writing straight into order would overwrite entries still to be read.
    std::vector<int32_t> sorted(list.size());
    for (size_t k = 0; k < list.size(); ++k)
      sorted[k] = order[static_cast<size_t>(list[k].Position)];
    for (size_t k = 0; k < list.size(); ++k) {
      order[static_cast<size_t>(lo) + k] = sorted[k];
      list[k].Position = lo + static_cast<int32_t>(k);
    }
    if (key + 1 >= keys.size()) return;
    int32_t start = 0;
    // k goes one past the last record to close the final run. Keys 1, 1, 2, 2 give the runs 0 to 1
    // and 2 to 3; a run of one line needs no further key.
    for (int32_t k = 1; k <= hi - lo + 1; ++k) {
      if (k <= hi - lo &&
          valueCompare(list[static_cast<size_t>(start)], list[static_cast<size_t>(k)], cross) == 0)
        continue;
      if (k - 1 > start) sortRun(lo + start, lo + k - 1, key + 1);
      start = k;
    }
  };
  // Stops before the empty lines, which keep the places they were given above.
  sortRun(0, filled - 1, 0);

  bool moved = false;
  for (int32_t p = 0; p < count && !moved; ++p) moved = order[static_cast<size_t>(p)] != p;
  // Lines already in order leave the sheet untouched and add no undo command.
  if (!moved) return;
  SpreadSheetHistory& history = History();
  // Asked before Lock, so the answer is about the history as the caller left it.
  const bool record = history.CanAddCommand();
  sheet.BeginUpdate();
  // Locked so that the single exchanges are not recorded beside the one command added at the end.
  history.Lock();
  try {
    lines.Arrange(order);
  } catch (...) {
    history.UnlockKeeping();
    sheet.EndUpdate();
    throw;
  }
  history.UnlockKeeping();
  sheet.EndUpdate();
  if (record)
    history.AddCommand(std::make_unique<SpreadSheetHistorySortLinesCommand>(
        &sheet, SortArea, DefaultSorting, std::move(order)));
}

}  // namespace qv::sheet
