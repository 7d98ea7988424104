// The grid calculator: merging the rows' intervals, resolving percentages, the columns'
// widths from the cells and fitting them to the table's width. Products of widths are taken
// in 64 bits and clamped; a division by a total that has run out gives no share.
#include <algorithm>
#include <climits>
#include <utility>

#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/simple_document_model.h"
#include "wordprocessor/model/story/simple_piece_table.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_calculator.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

namespace table_grid_calculator {

using Type = TableGridIntervalType;

// A bare cast would wrap a sum beyond 32 bits into an unrelated, possibly negative width; clamping
// first pins it to the nearest limit.
int32_t Clamp32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}
// a * b / c in 64 bits; 0 when c is 0.
int32_t MulDiv(int64_t a, int64_t b, int64_t c) {
  return c == 0 ? 0 : Clamp32(a * b / c);
}
// Truncated share of a double ratio; 0 when the divisor is 0.
int32_t FloatShare(int64_t part, int64_t whole, int64_t amount) {
  if (whole == 0) return 0;
  return Clamp32(static_cast<int64_t>(static_cast<double>(part) / static_cast<double>(whole) *
                                      static_cast<double>(amount)));
}

// Settles one width for columns that two rows describe differently. Equal kinds keep the larger
// width. A positive width in units beats a percentage, a percentage beats an interval without a
// width, and units beat NotSet: 300 units against 2500 fiftieths gives 300 units, NotSet against
// 2500 gives 2500. The column count always comes from x, so callers pass intervals that cover the
// same columns.
TableGridInterval CombineIntervals(const TableGridInterval& x, const TableGridInterval& y) {
  TableGridInterval result = x;
  if (x.IntervalType == y.IntervalType) {
    result.Width = std::max(x.Width, y.Width);
  } else if (x.IntervalType == Type::PercentBased) {
    if (y.Width > 0) result = TableGridInterval::Create(y.Width, x.ColSpan, y.IntervalType);
  } else if (y.IntervalType == Type::PercentBased) {
    if (x.Width <= 0) result = TableGridInterval::Create(y.Width, x.ColSpan, y.IntervalType);
  } else if (y.IntervalType == Type::ModelUnit) {
    result = TableGridInterval::Create(y.Width, x.ColSpan, y.IntervalType);
  }
  return result;
}

// The longer iterator's current interval, cut along the shorter one's intervals.
void SplitLongerInterval(TableGridIntervalIterator& longer, TableGridIntervalIterator& shorter,
                         TableGridIntervalList& result) {
  const int32_t base = longer.PercentBaseWidth();
  // rest is a trial copy: the first loop measures how far the shorter side's pieces reach without
  // moving the longer iterator, which is advanced only in the second loop.
  TableGridInterval rest = longer.CurrentInterval();
  TableGridIntervalList pieces;
  int32_t notSetCount = 0;
  for (;;) {
    const TableGridInterval piece = shorter.CurrentInterval();
    if (piece.IntervalType == Type::NotSet) ++notSetCount;
    pieces.push_back(piece);
    shorter.Advance(piece);
    rest = TableGridIntervalIterator::SubstructIntervals(rest, piece, base, base);
    // Stops when the longer interval is used up or the next piece would stick out of it. In the
    // second case the longer iterator keeps its remainder as the current interval, and
    // MergeIntervals goes on from there, perhaps with the two roles exchanged.
    if (rest.ColSpan <= 0 || shorter.EndOfIntervals() ||
        shorter.CurrentInterval().ColSpan > rest.ColSpan)
      break;
  }
  // Pieces without a width take nothing off rest, so what remains in units belongs to them in
  // equal parts. An interval of 3 columns and 900 units over pieces 300, NotSet, NotSet leaves
  // 600, and each unset piece gets 300.
  const bool fill = rest.IntervalType == Type::ModelUnit && notSetCount > 0;
  const int32_t share = fill && rest.Width > 0 ? rest.Width / notSetCount : 0;
  for (TableGridInterval piece : pieces) {
    if (fill && piece.IntervalType == Type::NotSet) {
      piece.IntervalType = Type::ModelUnit;
      piece.Width = share;
    }
    if (longer.EndOfIntervals()) break;
    // While the longer interval still covers several columns its width says nothing about a single
    // one, so the piece stands as it is. Once one column is left, the remainder is a width for
    // exactly that column and is weighed against the piece.
    if (longer.CurrentInterval().ColSpan > 1)
      result.push_back(piece);
    else
      result.push_back(CombineIntervals(longer.CurrentInterval(), piece));
    longer.Advance(piece);
  }
}

// Sums of the columns' fields.
int64_t SumWidth(const TableGridColumnList& columns) {
  int64_t sum = 0;
  for (const TableGridColumn& column : columns) sum += column.Width;
  return sum;
}
int64_t SumMinWidth(const TableGridColumnList& columns) {
  int64_t sum = 0;
  for (const TableGridColumn& column : columns) sum += column.MinWidth;
  return sum;
}

// Narrows the columns to target without going below their minimums in the usual case. If the
// preferred widths no longer fit, the columns without one drop to their minimum and the others
// give way; otherwise only the columns without a preferred width give way. A target at or under
// the sum of minimums puts every column at its minimum.
void ShrinkColumns(TableGridColumnList& columns, int32_t target) {
  const int64_t total = SumWidth(columns);
  int64_t minTotal = 0, maxTotal = 0, prefTotal = 0, autoMin = 0;
  for (const TableGridColumn& column : columns) {
    minTotal += column.MinWidth;
    maxTotal += column.MaxWidth;
    prefTotal += column.PreferredWidth;
    if (column.PreferredWidth == 0) autoMin += column.MinWidth;
  }
  if (target <= minTotal) {
    for (TableGridColumn& column : columns) column.Width = column.MinWidth;
    return;
  }
  for (TableGridColumn& column : columns) {
    // A no-wrap cell can give a column a preferred width, and with it a MaxWidth, below its
    // minimum. The swap restores the order, so that the room computed from the two is not
    // negative.
    if (column.MaxWidth < column.MinWidth) {
      std::swap(column.MaxWidth, column.MinWidth);
      column.Width = column.MaxWidth;
    }
  }
  int64_t excess = total - target;
  // Tests whether the preferred widths fit beside the other columns at their minimum.
  if (target - autoMin < prefTotal) {
    for (TableGridColumn& column : columns) {
      if (column.PreferredWidth != 0) continue;
      excess -= static_cast<int64_t>(column.Width) - column.MinWidth;
      column.Width = column.MinWidth;
    }
    // The sum of the preferred columns' room above their minimums. Each column visited takes its
    // part of the excess that is still left, so truncated fractions move on to the next one.
    // Minimums 100 and 100, preferred 200 and 300, target 400: slack is 300 and excess 100; the
    // last column gives 200/300 of 100 = 66, the first the remaining 34, leaving 166 and 234.
    int64_t slack = prefTotal - (minTotal - autoMin);
    for (size_t i = columns.size(); i-- > 0 && excess > 0;) {
      TableGridColumn& column = columns[i];
      if (column.PreferredWidth <= 0) continue;
      const int64_t room = static_cast<int64_t>(column.PreferredWidth) - column.MinWidth;
      const int32_t cut = FloatShare(room, slack, excess);
      column.Width = std::max(column.Width - cut, 1);
      slack -= room;
      excess -= cut;
    }
  } else {
    // Columns with a preferred width normally have it as their MaxWidth too, so taking prefTotal
    // off maxTotal leaves the other columns' maximums, and taking autoMin off that leaves their
    // room.
    int64_t slack = maxTotal - prefTotal - autoMin;
    for (size_t i = columns.size(); i-- > 0 && excess > 0;) {
      TableGridColumn& column = columns[i];
      if (column.PreferredWidth != 0) continue;
      const int64_t room = static_cast<int64_t>(column.MaxWidth) - column.MinWidth;
      const int32_t cut = FloatShare(room, slack, excess);
      column.Width = Clamp32(static_cast<int64_t>(column.Width) - cut);
      slack -= room;
      excess -= cut;
    }
  }
}

// Widens the columns to target in proportion to MaxWidth. If a column without a preferred width
// exists, only such columns grow and the others keep their width. Widths and maximums of 100 and
// 200 with target 400: the last column gets 200 * 100 / 300 = 66, the first the remaining 34.
void ExpandColumns(TableGridColumnList& columns, int32_t target) {
  int64_t extra = target - SumWidth(columns);
  bool autoInRange = false;
  int64_t weight = 0, prefSum = 0;
  for (const TableGridColumn& column : columns) {
    autoInRange = autoInRange || column.PreferredWidth == 0;
    weight += column.MaxWidth;
    prefSum += column.PreferredWidth;
  }
  // The skipped columns must leave the weight as well, or the growing ones would get too little;
  // this counts on their MaxWidth being equal to PreferredWidth.
  if (autoInRange) weight -= prefSum;
  for (size_t i = columns.size(); i-- > 0;) {
    TableGridColumn& column = columns[i];
    if (autoInRange && column.PreferredWidth != 0) continue;
    const int32_t share = MulDiv(column.MaxWidth, extra, weight);
    column.Width = Clamp32(static_cast<int64_t>(column.Width) + share);
    weight -= column.MaxWidth;
    extra -= share;
  }
}

// The spanning cells' spreading over columns first..last, visited from the last.
struct SpanRange {
  // A reference to the grid's own columns, so the distributing methods change them in place
  // although they are const. First and Last are inclusive and not checked here; the caller clips
  // them to the grid.
  TableGridColumnList& Columns;
  int32_t First;
  int32_t Last;

  // When one column in the range has no preferred width, the methods below leave the columns that
  // have one untouched.
  bool AutoInRange() const {
    for (int32_t i = First; i <= Last; ++i)
      if (Columns[static_cast<size_t>(i)].PreferredWidth == 0) return true;
    return false;
  }
  TableGridColumn& At(int32_t i) const { return Columns[static_cast<size_t>(i)]; }

  // Raises minimums until the range can hold a spanning cell's minimum. Normally each column's
  // part of the whole need follows its MinWidth plus MaxWidth: 10/20 and 20/40 with a need of 90
  // give 30 and 60. If there are columns still without any width, only those are served, by count.
  void DistributeMinWidth(int64_t need) const {
    const bool autoInRange = AutoInRange();
    int32_t empty = 0;
    int64_t used = 0, total = 0;
    for (int32_t i = First; i <= Last; ++i) {
      const TableGridColumn& column = At(i);
      if (column.MinWidth == 0 && column.MaxWidth == 0)
        ++empty;
      else
        used += column.MinWidth;
      total += static_cast<int64_t>(column.MaxWidth) + column.MinWidth;
    }
    const bool countMode = total == 0 || empty > 0;
    if (countMode) {
      // By count, the weight of a column is 1 and the need is reduced by the minimums already
      // there. Three empty columns and a need of 100 get 33, 33 and 34 from last to first.
      total = Last - First + 1;
      need -= used;
    }
    for (int32_t i = Last; i >= First; --i) {
      TableGridColumn& column = At(i);
      if (autoInRange && column.PreferredWidth != 0) continue;
      if (empty > 0 && (column.MinWidth > 0 || column.MaxWidth > 0)) continue;
      const int64_t weight =
          countMode ? 1 : static_cast<int64_t>(column.MinWidth) + column.MaxWidth;
      const int32_t share = MulDiv(weight, need, total);
      total -= weight;
      need -= share;
      // The share is a part of the whole need, not an addition, so a column that already has more
      // keeps it. MaxWidth is then lifted to keep it from falling under the new minimum.
      column.MinWidth = std::max(share, column.MinWidth);
      column.MaxWidth = std::max(column.MinWidth, column.MaxWidth);
    }
  }

  // Replaces the maximums by shares of need in proportion to their old values; total must be the
  // range's present sum of MaxWidth. Maximums 100 and 300 with a need of 800 become 200 and 600.
  void DistributeMaxWidth(int64_t need, int64_t total) const {
    const bool autoInRange = AutoInRange();
    for (int32_t i = Last; i >= First; --i) {
      TableGridColumn& column = At(i);
      if (autoInRange && column.PreferredWidth != 0) continue;
      const int32_t share = MulDiv(column.MaxWidth, need, total);
      total = std::max<int64_t>(0, total - column.MaxWidth);
      need = std::max<int64_t>(0, need - share);
      column.MaxWidth = std::max(1, share);
    }
  }

  // Adds only the missing part, need less total, in proportion to the margins already present.
  // Where no column has margins it is split evenly: 30 missing over three columns gives 10 each.
  void DistributeMargins(int64_t need, int64_t total) const {
    const bool autoInRange = AutoInRange();
    int64_t extra = need - total;
    int64_t count = Last - First + 1;
    const bool zero = total == 0;
    for (int32_t i = Last; i >= First && extra > 0; --i) {
      TableGridColumn& column = At(i);
      if (autoInRange && column.PreferredWidth != 0) continue;
      const int32_t share = zero ? Clamp32(count > 0 ? extra / count : 0)
                                 : MulDiv(column.TotalHorizontalMargins, extra, total);
      extra -= share;
      // Must come before the margin is raised: total has to lose the old value, the one it was
      // summed from.
      total -= column.TotalHorizontalMargins;
      column.TotalHorizontalMargins =
          Clamp32(static_cast<int64_t>(column.TotalHorizontalMargins) + share);
      --count;
    }
  }
};

// The columns that only spanning cells (or grid-before and grid-after) cover get a minimum
// of their margins.
class CompressHelper {
 public:
  // Black is a marked column's place, White a place in the same cell as a marked column, Clear one
  // that no marked column has reached.
  enum class Mark : uint8_t { Clear, White, Black };

  // Stores for each place how many columns its cell still covers from there, itself included: a
  // cell of span 3 gives 3, 2, 1. The 1 therefore marks a cell's last column, and places that no
  // cell fills stay 0. Cells reaching past the grid are cut off at its last column.
  CompressHelper(const Table& table, const TableGrid& grid)
      : colsCount_(static_cast<int32_t>(grid.Columns().size())),
        rowsCount_(table.Rows().Count()),
        grid_(grid),
        matrix_(static_cast<size_t>(colsCount_) * static_cast<size_t>(rowsCount_), Mark::Clear),
        spans_(matrix_.size(), 0) {
    for (int32_t r = 0; r < rowsCount_; ++r) {
      const TableRow* row = table.Rows().Items(r);
      int32_t position = 0;
      for (int32_t c = 0; c < row->Cells().Count() && position < colsCount_; ++c) {
        const int32_t span = row->Cells().Items(c)->ColumnSpan();
        for (int32_t k = span; k >= 1 && position < colsCount_; --k) Span(position++, r) = k;
      }
    }
  }

  // Marks columns in two passes and returns one minimum per grid column, 0 for a marked one. This
  // first pass marks columns in which some row has a single-column cell: a count of 1 whose left
  // neighbour is also 1 starts and ends in the same column.
  std::vector<int32_t> Work() {
    for (int32_t i = 0; i < colsCount_; ++i)
      for (int32_t j = 0; j < rowsCount_; ++j)
        if (Span(i, j) == 1 && (i == 0 || Span(i - 1, j) == 1)) {
          MarkColumn(i);
          break;
        }
    // Left to right, a column is marked if a place in it is still Clear, so that each cell touches
    // at least one marked column. With one row holding one cell of span 2, column 0 is marked and
    // column 1 turns White, so column 1 gets its margins as minimum and column 0 gets 0. This pass
    // must follow the first, whose marks decide what is still Clear.
    for (int32_t i = 0; i < colsCount_; ++i)
      for (int32_t j = 0; j < rowsCount_; ++j)
        if (At(i, j) == Mark::Clear) {
          MarkColumn(i);
          break;
        }
    // Marking blackens a column in all rows, so looking at row 0 is enough; without rows there is
    // no place to look at and the margins are taken.
    std::vector<int32_t> result(static_cast<size_t>(colsCount_), 0);
    for (int32_t i = 0; i < colsCount_; ++i)
      result[static_cast<size_t>(i)] =
          rowsCount_ > 0 && At(i, 0) == Mark::Black
              ? 0
              : grid_.Columns()[static_cast<size_t>(i)].TotalHorizontalMargins;
    return result;
  }

 private:
  size_t Index(int32_t col, int32_t row) const {
    return static_cast<size_t>(col) * static_cast<size_t>(rowsCount_) + static_cast<size_t>(row);
  }
  int32_t& Span(int32_t col, int32_t row) { return spans_[Index(col, row)]; }
  Mark& At(int32_t col, int32_t row) { return matrix_[Index(col, row)]; }

  // Neighbours in the same cell are recognised by the stored counts, which rise by one per step to
  // the left and fall by one per step to the right. Only Clear places turn White, so an earlier
  // Black is kept.
  void MarkColumn(int32_t col) {
    for (int32_t r = 0; r < rowsCount_; ++r) {
      At(col, r) = Mark::Black;
      const int32_t span = Span(col, r);
      for (int32_t a = 1; col - a >= 0 && Span(col - a, r) == span + a; ++a)
        if (At(col - a, r) == Mark::Clear) At(col - a, r) = Mark::White;
      for (int32_t a = 1; col + a < colsCount_ && Span(col + a, r) == span - a; ++a)
        if (At(col + a, r) == Mark::Clear) At(col + a, r) = Mark::White;
    }
  }

  // The declaration order matters: the constructor sizes matrix_ from the two counts and spans_
  // from matrix_, and members are initialised in this order.
  int32_t colsCount_;
  int32_t rowsCount_;
  const TableGrid& grid_;
  std::vector<Mark> matrix_;
  std::vector<int32_t> spans_;
};

}  // namespace table_grid_calculator

// The widths calculator may be null for the interval steps alone, which then take unit values
// unconverted. Measuring cells and CalculateTableGrid call it without a test.
TableGridCalculator::TableGridCalculator(TableWidthsCalculatorBase* tableWidthsCalculator,
                                         int32_t maxTableWidth, bool allowTablesToExtendIntoMargins,
                                         bool simpleView)
    : converter_(tableWidthsCalculator ? tableWidthsCalculator->Converter() : nullptr),
      maxTableWidth_(maxTableWidth),
      tableWidthsCalculator_(tableWidthsCalculator),
      allowTablesToExtendIntoMargins_(allowTablesToExtendIntoMargins),
      simpleView_(simpleView) {}

// Lists what one row asks for, from left to right. Unit widths become layout units at once,
// percentages stay in fiftieths until ResolveIntervalWidths, and other kinds count as NotSet with
// width 0.
TableGridIntervalList TableGridCalculator::CalculateRowIntervals(const TableRow& row) const {
  TableGridIntervalList result;
  auto add = [&](const WidthUnit& width, int32_t span) {
    switch (width.Type()) {
      case WidthUnitType::ModelUnits:
        result.push_back(TableGridInterval::Create(
            converter_ ? converter_->ToLayoutUnits(width.Value()) : width.Value(), span,
            TableGridIntervalType::ModelUnit));
        break;
      case WidthUnitType::FiftiethsOfPercent:
        result.push_back(
            TableGridInterval::Create(width.Value(), span, TableGridIntervalType::PercentBased));
        break;
      default:
        result.push_back(TableGridInterval::Create(0, span, TableGridIntervalType::NotSet));
        break;
    }
  };
  // The gaps before and after the cells are intervals like the cells themselves; without the
  // leading one the row's cells would be merged against the wrong columns of the other rows.
  if (row.GridBefore() > 0) add(row.GetWidthBefore(), row.GridBefore());
  for (int32_t i = 0; i < row.Cells().Count(); ++i) {
    const TableCell* cell = row.Cells().Items(i);
    add(cell->GetPreferredWidth(), cell->ColumnSpan());
  }
  if (row.GridAfter() > 0) add(row.GetWidthAfter(), row.GridAfter());
  return result;
}

// Walks two lists side by side and cuts them at the borders of both. Two columns of 600 units
// merged with 200 and NotSet give 200 and 400: the longer interval is split, and its remainder
// fills the unset column.
TableGridIntervalList TableGridCalculator::MergeIntervals(TableGridIntervalList intervals1,
                                                          TableGridIntervalList intervals2,
                                                          int32_t percentBaseWidth) const {
  TableGridIntervalIterator first(std::move(intervals1), percentBaseWidth);
  TableGridIntervalIterator second(std::move(intervals2), percentBaseWidth);
  TableGridIntervalList result;
  while (!first.EndOfIntervals() && !second.EndOfIntervals()) {
    const TableGridInterval a = first.CurrentInterval();
    const TableGridInterval c = second.CurrentInterval();
    if (a.ColSpan > c.ColSpan) {
      table_grid_calculator::SplitLongerInterval(first, second, result);
    } else if (c.ColSpan > a.ColSpan) {
      table_grid_calculator::SplitLongerInterval(second, first, result);
    } else {
      const TableGridInterval combined = table_grid_calculator::CombineIntervals(a, c);
      result.push_back(combined);
      // Both current intervals have the combined one's column count, so both iterators move on to
      // their next interval.
      first.Advance(combined);
      second.Advance(combined);
    }
  }
  // At most one list has anything left here; the tail of the row that reaches further is taken
  // over unchanged.
  for (TableGridIntervalIterator* rest : {&first, &second})
    for (; !rest->EndOfIntervals(); rest->MoveToNextInterval())
      result.push_back(rest->CurrentInterval());
  return result;
}

// Folds the rows from top to bottom, so each row is merged with the borders and widths that the
// rows above it have agreed on. A table without rows gives an empty list.
TableGridIntervalList TableGridCalculator::CalculateGridIntervals(const Table& table,
                                                                  int32_t percentBaseWidth) {
  if (table.Rows().Count() == 0) return {};
  TableGridIntervalList result = CalculateRowIntervals(*table.Rows().Items(0));
  for (int32_t i = 1; i < table.Rows().Count(); ++i)
    result = MergeIntervals(std::move(result), CalculateRowIntervals(*table.Rows().Items(i)),
                            percentBaseWidth);
  return result;
}

// Turns percentages into units of percentBaseWidth in place. The first loop also collects the sums
// that decide how the rest is shared, so it must finish before any interval changes its kind.
void TableGridCalculator::ResolveIntervalWidths(TableGridIntervalList& intervals,
                                                int32_t percentBaseWidth) {
  int64_t percentSum = 0, fixedSum = 0;
  int32_t notSetCount = 0;
  for (TableGridInterval& interval : intervals) {
    if (interval.IntervalType == TableGridIntervalType::PercentBased) {
      percentSum += interval.Width;
      // percentSum already includes this interval. After 3000, another 3000 brings it to 6000, and
      // the width is cut to 3000 + 5000 - 6000 = 2000; further percentages end at 0.
      if (percentSum > 5000)
        interval.Width = table_grid_calculator::Clamp32(
            std::max<int64_t>(0, interval.Width + 5000 - percentSum));
    } else if (interval.IntervalType == TableGridIntervalType::ModelUnit) {
      fixedSum += interval.Width;
    } else {
      ++notSetCount;
    }
  }
  // Remembers that no column asked for a fixed width. CompressAutofitColumns reads it, so this
  // method has to run before CalculateColumnWidths.
  flex_ = fixedSum == 0;
  // Without percentages there is nothing to convert: unit widths stand, and unset intervals keep
  // width 0 until the cells are measured.
  if (percentSum == 0) return;
  int64_t remaining = std::max<int64_t>(0, percentBaseWidth - fixedSum);
  int64_t rest = 5000 - percentSum;
  // Unset intervals share the percentage that is still free. With 2000 taken and two of them, each
  // gets 3000 / 2 = 1500, and the sum is then a full 5000.
  if (remaining > 0 && notSetCount > 0 && rest > 0) {
    for (TableGridInterval& interval : intervals) {
      if (notSetCount <= 0) break;
      if (interval.IntervalType != TableGridIntervalType::NotSet) continue;
      const int32_t width = table_grid_calculator::Clamp32(rest / notSetCount);
      interval.IntervalType = TableGridIntervalType::PercentBased;
      interval.Width = width;
      --notSetCount;
      rest -= width;
    }
    percentSum = 5000;
  }
  // Shares out what the fixed widths leave, with both totals running down so that no unit is lost
  // to truncation. Base 1000 with 200 fixed leaves 800: 2000, 1500 and 1500 give 320, 240 and 240.
  // An interval gets at least 1, even when nothing remains.
  for (TableGridInterval& interval : intervals) {
    if (interval.IntervalType != TableGridIntervalType::PercentBased) continue;
    const int32_t width = interval.Width;
    const int32_t share =
        percentSum < 1 ? 0 : table_grid_calculator::MulDiv(remaining, width, percentSum);
    interval.IntervalType = TableGridIntervalType::ModelUnit;
    interval.Width = std::max(1, share);
    percentSum -= width;
    remaining -= share;
  }
}

// Finds the width that percentages refer to when the table has no preferred width of its own. It
// depends on what the intervals offer: fixed widths if there are some, otherwise the contents of
// the cells in percentage columns.
int32_t TableGridCalculator::CalculateAutoTableWidth(Table& table,
                                                     const TableGridIntervalList& intervals,
                                                     int32_t percentBaseWidth) {
  int64_t percentSum = 0, otherSum = 0;
  for (const TableGridInterval& interval : intervals)
    (interval.IntervalType == TableGridIntervalType::PercentBased ? percentSum : otherSum) +=
        interval.Width;
  if (percentSum == 0 || otherSum > 0) {
    // Percentages of 5000 or more leave no part for the fixed widths, and the division below would
    // have a divisor of zero or less, so the full base is used.
    if (percentSum > 0 && 5000 - percentSum <= 0) return percentBaseWidth;
    // The fixed widths must fill what the percentages leave free: 600 units beside 2000 fiftieths
    // are 3000/5000 of the table, so it is 600 * 5000 / 3000 = 1000 wide, before the cap at the
    // base.
    const int64_t width = percentSum > 0 ? otherSum * 5000 / (5000 - percentSum) : otherSum;
    return table_grid_calculator::Clamp32(std::min<int64_t>(width, percentBaseWidth));
  }
  // Only percentages are left here, so percentSum is not 0. The cells are measured to find the
  // width that lets their contents fit.
  int64_t widest = 0;
  for (int32_t r = 0; r < table.Rows().Count(); ++r) {
    TableRow* row = table.Rows().Items(r);
    int64_t index = row->GridBefore();
    for (int32_t c = 0; c < row->Cells().Count(); ++c) {
      TableCell* cell = row->Cells().Items(c);
      if (index >= 0 && index < static_cast<int64_t>(intervals.size()) &&
          intervals[static_cast<size_t>(index)].IntervalType ==
              TableGridIntervalType::PercentBased) {
        const WidthsInfo widths =
            tableWidthsCalculator_->CalculateCellWidths(*cell, percentBaseWidth, simpleView_);
        widest = std::max<int64_t>(widest, widths.MaxWidth);
        const int32_t value = intervals[static_cast<size_t>(index)].Width;
        // The table has to be wide enough for the cell's percentage to cover its minimum: a
        // minimum of 300 in a column of 1500 fiftieths asks for 300 * 5000 / 1500 = 1000. The cell
        // is compared with the interval of its first column.
        if (value > 0)
          widest = std::max<int64_t>(static_cast<int64_t>(widths.MinWidth) * 5000 / value, widest);
      }
      index += cell->ColumnSpan();
    }
  }
  return table_grid_calculator::MulDiv(std::min<int64_t>(widest, percentBaseWidth), 5000,
                                       percentSum);
}

// Measures the cells in two passes, single-column cells first, because spanning cells only add
// what the columns below them still lack. Each pass walks all rows but measures only its own kind
// of cell.
void TableGridCalculator::CalculateColumnsMinMaxWidths(TableGrid& grid, Table& table,
                                                       int32_t percentBaseWidth) {
  TableGridColumnList& columns = grid.Columns();
  const int64_t count = static_cast<int64_t>(columns.size());
  auto forEachCell = [&](bool spanning) {
    for (int32_t r = 0; r < table.Rows().Count(); ++r) {
      TableRow* row = table.Rows().Items(r);
      int64_t index = row->GridBefore();
      for (int32_t c = 0; c < row->Cells().Count() && index < count; ++c) {
        TableCell* cell = row->Cells().Items(c);
        const int32_t span = cell->ColumnSpan();
        if (index >= 0 && (span > 1) == spanning) {
          const WidthsInfo widths =
              tableWidthsCalculator_->CalculateCellWidths(*cell, percentBaseWidth, simpleView_);
          const int32_t mn = std::max(1, widths.MinWidth);
          int32_t mx = std::max(1, widths.MaxWidth);
          int32_t pref =
              tableWidthsCalculator_->ToLayoutWidth(cell->GetPreferredWidth(), percentBaseWidth);
          if (!spanning) {
            TableGridColumn& column = columns[static_cast<size_t>(index)];
            // A width settled by the intervals takes the place of the content's maximum, but not
            // below the cell's minimum.
            if (column.Width > 0) mx = std::max(mn, column.Width);
            column.MinWidth = std::max(mn, column.MinWidth);
            column.MaxWidth = std::max(mx, column.MaxWidth);
            column.TotalHorizontalMargins =
                std::max(column.TotalHorizontalMargins, widths.TotalHorizontalMargins);
            // A no-wrap cell without a preferred width makes the column's maximum its preferred
            // one, so shrinking and widening no longer treat the column as free to change first.
            if (pref <= 0 && cell->NoWrap()) pref = column.MaxWidth;
            if (pref > 0) {
              if (!cell->NoWrap()) pref = std::max(pref, mn);
              column.PreferredWidth = std::max(column.PreferredWidth, pref);
              // The preferred width becomes the maximum too; ShrinkColumns and ExpandColumns count
              // on this when they take the preferred sum off the sum of maximums.
              column.MaxWidth = column.PreferredWidth;
            }
          } else {
            // The span is clipped to the grid: a cell at column 2 with span 5 in a grid of 4
            // columns covers 2 to 3.
            const table_grid_calculator::SpanRange range{
                columns, static_cast<int32_t>(index),
                static_cast<int32_t>(std::min<int64_t>(index + span, count) - 1)};
            int64_t widthSum = 0, minSum = 0, maxSum = 0, marginSum = 0;
            for (int32_t i = range.First; i <= range.Last; ++i) widthSum += range.At(i).Width;
            // The columns' settled widths replace the content's maximum here too, and the cell's
            // own preferred width, if there is one, overrides both on the next line. Neither goes
            // below the cell's minimum.
            if (widthSum > 0) mx = std::max<int32_t>(mn, table_grid_calculator::Clamp32(widthSum));
            if (pref > 0) mx = std::max(mn, pref);
            for (int32_t i = range.First; i <= range.Last; ++i) minSum += range.At(i).MinWidth;
            if (minSum < mn) range.DistributeMinWidth(mn);
            // Summed only now, since raising the minimums may have lifted some maximums as well.
            for (int32_t i = range.First; i <= range.Last; ++i) maxSum += range.At(i).MaxWidth;
            if (maxSum < mx) range.DistributeMaxWidth(mx, maxSum);
            for (int32_t i = range.First; i <= range.Last; ++i)
              marginSum += range.At(i).TotalHorizontalMargins;
            if (marginSum < widths.TotalHorizontalMargins)
              range.DistributeMargins(widths.TotalHorizontalMargins, marginSum);
          }
        }
        // Advances over cells of the other kind too; otherwise the following cells of the row
        // would be booked to the wrong column.
        index += span;
      }
    }
  };
  forEachCell(false);
  // A column that no single-column cell has measured starts from its interval's width. If that is
  // 0 as well, the column stays empty, and DistributeMinWidth serves such columns first.
  for (TableGridColumn& column : columns)
    if (column.MinWidth == 0 && column.MaxWidth == 0)
      column.MinWidth = column.MaxWidth = column.Width;
  forEachCell(true);
  // Each column leaves at its maximum width, at least 1. CalculateColumnWidths takes the sum of
  // these widths as its starting point and widens or narrows from there.
  for (TableGridColumn& column : columns) {
    column.MaxWidth = std::max(column.MaxWidth, 1);
    column.Width = column.MaxWidth;
  }
}

// Shrinks to width while the minimums fit. If they do not, a table that may extend into the
// margins keeps them and becomes wider than asked; any other is squeezed below them.
void TableGridCalculator::FitToMaxTableWidth(TableGridColumnList& columns, int32_t width) const {
  int64_t minTotal = table_grid_calculator::SumMinWidth(columns);
  if (width >= minTotal) {
    table_grid_calculator::ShrinkColumns(columns, width);
  } else if (allowTablesToExtendIntoMargins_) {
    table_grid_calculator::ShrinkColumns(columns, table_grid_calculator::Clamp32(minTotal));
  } else {
    // Divides the width in proportion to the minimums, with a floor of 1 per column. Minimums 300
    // and 100 in a width of 200 give 200 * 300 / 400 = 150, then 50 * 100 / 100 = 50.
    int64_t rest = width;
    for (TableGridColumn& column : columns) {
      column.Width =
          minTotal <= 0
              ? 1
              : std::max(table_grid_calculator::MulDiv(rest, column.MinWidth, minTotal), 1);
      rest -= column.Width;
      minTotal -= column.MinWidth;
    }
  }
}

// Draws an automatic table together around its contents. It needs an automatic table width,
// autofit layout and no fixed interval width; otherwise the columns stay as they are.
void TableGridCalculator::CompressAutofitColumns(TableGridColumnList& columns, Table& table) const {
  if (table.GetActualPreferredWidth().Type() != WidthUnitType::Auto ||
      table.TableLayout() != RichTextTableLayoutType::Autofit || !flex_)
    return;
  double ratio = 0;
  for (int32_t r = 0; r < table.Rows().Count(); ++r) {
    const TableRow* row = table.Rows().Items(r);
    for (int32_t c = 0; c < row->Cells().Count(); ++c) {
      const TableCell* cell = row->Cells().Items(c);
      // Cells that continue a vertical merge are left out of the comparison.
      if (cell->VerticalMerging() == MergingState::Continue) continue;
      const TableCellLayoutProperties& layout = cell->LayoutProperties();
      // A single cell that fills its container rules out any narrowing. A container of width 0
      // also returns here if its content is not negative, before it could become a divisor.
      if (layout.ContentWidthsInfo.MaxWidth >= layout.ContainerWidthsInfo.MaxWidth) return;
      ratio = std::max(ratio, static_cast<double>(layout.ContentWidthsInfo.MaxWidth) /
                                  layout.ContainerWidthsInfo.MaxWidth);
    }
  }
  // The fullest cell sets the scale for all columns: contents filling 0.5 and 0.8 of their
  // containers turn a width of 500 into 400, and a column's minimum stops it earlier.
  for (TableGridColumn& column : columns)
    column.Width = std::max(column.MinWidth, static_cast<int32_t>(column.Width * ratio));
}

// Chooses how the columns are brought from their maximum widths to the table's width. A preferred
// width sets a target to widen or narrow to; without one, only the maximum table width limits the
// columns. It relies on the widths and minimums left by CalculateColumnsMinMaxWidths.
void TableGridCalculator::CalculateColumnWidths(TableGrid& grid, Table& table,
                                                int32_t percentBaseWidth) {
  TableGridColumnList& columns = grid.Columns();
  const int64_t total = table_grid_calculator::SumWidth(columns);
  const int64_t minTotal = table_grid_calculator::SumMinWidth(columns);
  const WidthUnitInfo preferred = table.GetActualPreferredWidth();
  if (preferred.Type() == WidthUnitType::FiftiethsOfPercent ||
      preferred.Type() == WidthUnitType::ModelUnits) {
    const int32_t target =
        preferred.Type() == WidthUnitType::ModelUnits
            ? (converter_ ? converter_->ToLayoutUnits(preferred.Value()) : preferred.Value())
            : table_grid_calculator::MulDiv(percentBaseWidth, preferred.Value(), 5000);
    if (target > total)
      table_grid_calculator::ExpandColumns(columns, target);
    else if (maxTableWidth_ > minTotal || maxTableWidth_ < target)
      table_grid_calculator::ShrinkColumns(columns, target);
    else
      FitToMaxTableWidth(columns, maxTableWidth_);
  } else if (total > maxTableWidth_ &&
             (table.TableLayout() == RichTextTableLayoutType::Autofit || simpleView_)) {
    // Without a preferred width, a fixed layout is narrowed to the maximum only in the simple
    // view.
    FitToMaxTableWidth(columns, maxTableWidth_);
  } else {
    CompressAutofitColumns(columns, table);
  }
}

// Brings a fixed table to exactly its preferred width where the minimums allow it. Room above the
// minimums is used first; only when it is not enough do columns go below them. The excess is
// negative when the columns are narrower than target, and then the same steps widen them.
void TableGridCalculator::FitToFixedTableWidth(TableGridColumnList& columns, int32_t target) {
  if (columns.empty()) return;
  const int64_t sum = table_grid_calculator::SumWidth(columns);
  std::vector<int64_t> slacks(columns.size());
  int64_t slackSum = 0;
  for (size_t i = 0; i < columns.size(); ++i) {
    slacks[i] = std::max<int64_t>(static_cast<int64_t>(columns[i].Width) - columns[i].MinWidth, 0);
    slackSum += slacks[i];
  }
  int64_t excess = sum - target;
  if (excess < slackSum) {
    // Here the excess is below a slack of 0, so the columns are too narrow and each take is
    // negative. An excess of -100 over three columns adds 33, 33 and, for the last one, the
    // remaining 34.
    if (slackSum == 0) {
      const int64_t count = static_cast<int64_t>(columns.size());
      const int64_t each = excess / count;
      for (size_t i = 0; i < columns.size(); ++i) {
        const int64_t take = i + 1 == columns.size() ? excess - each * (count - 1) : each;
        columns[i].Width =
            table_grid_calculator::Clamp32(std::max<int64_t>(columns[i].Width - take, 0));
      }
    } else {
      // The excess is shared by slack: slacks of 100 and 300 with an excess of 200 give up 50 and
      // 150. The loop ends with the last column that has slack.
      for (size_t i = 0; i < columns.size(); ++i) {
        const int32_t share = table_grid_calculator::MulDiv(slacks[i], excess, slackSum);
        excess -= share;
        slackSum -= slacks[i];
        columns[i].Width =
            table_grid_calculator::Clamp32(static_cast<int64_t>(columns[i].Width) - share);
        if (slackSum == 0) break;
      }
    }
    return;
  }
  // The slack does not cover more than the excess, so all columns first go down to their minimum,
  // or stay where they are if already below it.
  for (size_t i = 0; i < columns.size(); ++i)
    columns[i].Width = table_grid_calculator::Clamp32(columns[i].Width - slacks[i]);
  // The excess was at least slackSum, so current is not below target and what remains is cut in
  // proportion to the widths. Widths 100 and 300 with target 300 lose 25 and 75; the last column
  // takes the rounding remainder.
  const int64_t current = sum - slackSum;
  const int64_t diff = target > current ? target - current : current - target;
  int64_t left = diff;
  for (size_t i = 0; i < columns.size(); ++i) {
    const int64_t share = i + 1 == columns.size()
                              ? left
                              : table_grid_calculator::MulDiv(columns[i].Width, diff, current);
    left -= share;
    if (current > target)
      columns[i].Width =
          table_grid_calculator::Clamp32(std::max<int64_t>(1, columns[i].Width - share));
    else
      columns[i].Width = table_grid_calculator::Clamp32(columns[i].Width + share);
  }
}

std::vector<int32_t> TableGridCalculator::CalculateMinWidths(const Table& table,
                                                             const TableGrid& grid) {
  return table_grid_calculator::CompressHelper(table, grid).Work();
}

namespace {

// The text width of the section the table stands in (model units): its page less the left
// and right margins; the first section's for a table outside the main text; 7200 twips
// without sections.
int32_t TableSectionTextWidth(Table& table) {
  SimpleDocumentModel* model = table.DocumentModel();
  SimpleSectionCollection* sections = model ? model->Sections() : nullptr;
  if (!sections || sections->Count() == 0) return 7200;
  int32_t index = -1;
  // Paragraph indexes are looked up in the sections only for the main text; elsewhere, and when
  // the lookup gives no valid section, index falls back to 0.
  if (table.PieceTable() == model->MainPart() && table.Rows().Count() > 0)
    index = table.PieceTable()->LookupSectionIndexByParagraphIndex(table.StartParagraphIndex());
  if (index < 0 || index >= sections->Count()) index = 0;
  const auto* section = dynamic_cast<const Section*>(sections->Items(index));
  if (!section) return 7200;
  const int64_t width = static_cast<int64_t>(section->Page().Width()) - section->Margins().Left() -
                        section->Margins().Right();
  // Margins that use up the whole page would give a width of zero or less, so the default is taken
  // here too.
  return width > 0 ? static_cast<int32_t>(std::min<int64_t>(width, INT32_MAX)) : 7200;
}

}  // namespace

// Computes a grid when no layout supplies the widths: the section's text width serves as the
// percentage base, and INT32_MAX as the maximum keeps the table from being narrowed to a limit.
std::unique_ptr<TableGrid> TableGridCalculator::CalculateTableGridWithoutLayout(Table& table) {
  const DocumentModelUnitToLayoutUnitConverter* converter =
      table.DocumentModel()->ToDocumentLayoutUnitConverter();
  const int32_t percentBase = converter->ToLayoutUnits(TableSectionTextWidth(table));
  RtfTableWidthsCalculator widths(converter, percentBase);
  widths.SetTextWidth(percentBase);
  TableGridCalculator calculator(&widths, INT32_MAX, false, false);
  TableGridResult result = calculator.CalculateTableGrid(table, percentBase);
  // The grid may belong to the table's cached layout info; it is then copied, so that the caller
  // owns its result in both cases.
  return result.OwnedGrid ? std::move(result.OwnedGrid) : std::make_unique<TableGrid>(*result.Grid);
}

// Runs the steps in a fixed order: merged intervals, percentages to units, cell measurements,
// fitting to the table's width, and last the minimums for margins. In the result, OwnedGrid is set
// only if the table did not take the grid; otherwise Grid points into the table's layout info and
// is valid only as long as the table keeps that info.
TableGridResult TableGridCalculator::CalculateTableGrid(Table& table, int32_t percentBaseWidth) {
  TableLayoutInfo* cached = table.CachedTableLayoutInfo();
  // Both the widths calculator and the stored conditions must agree before a cached grid is used
  // again.
  if (cached && tableWidthsCalculator_->CanUseCachedTableLayoutInfo(*cached) &&
      cached->CanUseTableGrid(maxTableWidth_, allowTablesToExtendIntoMargins_, percentBaseWidth,
                              simpleView_))
    return {cached->TableGrid(), nullptr};

  TableGridIntervalList intervals = CalculateGridIntervals(table, percentBaseWidth);
  const WidthUnitInfo preferred = table.GetActualPreferredWidth();
  // Percentages refer to the preferred base, except in an automatic table, where the width
  // estimated from intervals and cells takes its place.
  int32_t base = percentBaseWidth;
  if (preferred.Type() == WidthUnitType::Auto)
    base = CalculateAutoTableWidth(table, intervals, percentBaseWidth);
  ResolveIntervalWidths(intervals, base);
  auto grid = std::make_unique<TableGrid>(intervals);
  intervals.clear();
  CalculateColumnsMinMaxWidths(*grid, table, base);
  CalculateColumnWidths(*grid, table, base);
  if (preferred.Type() == WidthUnitType::ModelUnits && preferred.Value() > 0 &&
      table.TableLayout() == RichTextTableLayoutType::Fixed)
    FitToFixedTableWidth(grid->Columns(), converter_ ? converter_->ToLayoutUnits(preferred.Value())
                                                     : preferred.Value());

  // Columns below their minimum take the difference back from the others.
  TableGridColumnList& columns = grid->Columns();
  // One minimum per column in the same order, so the loops below can use one index for both lists.
  const std::vector<int32_t> minimums = CalculateMinWidths(table, *grid);
  int64_t deficit = 0, surplus = 0;
  for (size_t i = 0; i < columns.size(); ++i) {
    // Widths 10 and 300 with minimums 40 and 0: the first column is raised to 40, a deficit of 30,
    // and the second offers a surplus of 300 and ends at 270, so the total stays 310.
    if (minimums[i] > columns[i].Width) {
      deficit += minimums[i] - columns[i].Width;
      columns[i].Width = minimums[i];
    } else {
      surplus += columns[i].Width - minimums[i];
    }
  }
  if (deficit > 0) {
    // Taking no more than the surplus keeps every giving column at or above its minimum; if the
    // surplus is too small, the table grows by the difference.
    deficit = std::min(deficit, surplus);
    for (size_t i = 0; i < columns.size() && surplus > 0; ++i) {
      if (columns[i].Width <= minimums[i]) continue;
      const int64_t room = static_cast<int64_t>(columns[i].Width) - minimums[i];
      const int32_t take = table_grid_calculator::MulDiv(deficit, room, surplus);
      surplus -= room;
      deficit -= take;
      columns[i].Width -= take;
    }
  }

  // Stores percentBaseWidth as it was passed in, not the adjusted base, since the cache test at
  // the start compares with the caller's value.
  std::unique_ptr<TableLayoutInfo> info = tableWidthsCalculator_->CreateTableLayoutInfo(
      grid, maxTableWidth_, allowTablesToExtendIntoMargins_, simpleView_, percentBaseWidth);
  // Without an info there is nothing for the table to keep, so the grid goes to the caller
  // together with its ownership.
  if (!info) {
    TableGrid* result = grid.get();
    return {result, std::move(grid)};
  }
  // The pointer is read before info is moved into the table; afterwards info is empty, while the
  // grid itself stays at the same address.
  TableGrid* result = info->TableGrid();
  table.SetCachedTableLayoutInfo(std::move(info));
  return {result, nullptr};
}

}  // namespace qv::wp
