/*
 * Steps through a row's width intervals, takes pieces off them, and turns a finished interval list
 * into grid columns. The iterator keeps its list unchanged and holds the current interval as a
 * copy, so a partly used interval lives only in that copy and Reset brings the full one back.
 * Advance decides between moving on and shortening the copy, and leaves the width arithmetic to
 * SubstructIntervals.
 */
#include "wordprocessor/model/tables/table_grid.h"

#include <algorithm>

#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

namespace {

// a * b / c in 64 bits, truncated and clamped to 32 bits; -1 when c is 0.
int32_t TableGridMulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  const int64_t value = static_cast<int64_t>(a) * b / c;
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// A piece wider than what is left leaves 0, not a negative width.
int32_t TableGridSubtractFloored(int32_t a, int32_t b) {
  const int64_t value = static_cast<int64_t>(a) - b;
  return static_cast<int32_t>(std::clamp<int64_t>(value, 0, INT32_MAX));
}

}  // namespace

// Reset puts the index at -1, so the first call loads interval 0. Past the last one the copy is
// emptied, which is what EndOfIntervals tests.
bool TableGridIntervalIterator::MoveToNextInterval() {
  ++currentIntervalIndex_;
  if (currentIntervalIndex_ >= static_cast<int32_t>(intervals_.size())) {
    currentInterval_.reset();
    return false;
  }
  currentInterval_ = intervals_[static_cast<size_t>(currentIntervalIndex_)];
  return true;
}

// Only the column counts decide whether the interval is used up; widths may differ. The argument
// must not span more columns than the current interval, or a negative ColSpan would remain.
bool TableGridIntervalIterator::Advance(const TableGridInterval& interval) {
  const TableGridInterval current = CurrentInterval();
  if (current.ColSpan == interval.ColSpan) return MoveToNextInterval();
  currentInterval_ = SubstructIntervals(current, interval, percentBaseWidth_, percentBaseWidth_);
  return true;
}

// With mixed kinds the percentage is first turned into units of its own base: 1000 units less 2000
// fiftieths of base 1500 is 1000 - 600 = 400 units.
TableGridInterval TableGridIntervalIterator::SubstructIntervals(const TableGridInterval& interval1,
                                                                const TableGridInterval& interval2,
                                                                int32_t baseWidth1,
                                                                int32_t baseWidth2) {
  using Type = TableGridIntervalType;
  TableGridInterval result;
  result.ColSpan = interval1.ColSpan - interval2.ColSpan;
  if (interval1.IntervalType == Type::NotSet) {
    result.IntervalType = Type::NotSet;
    result.Width = 0;
  } else if (interval2.IntervalType == Type::NotSet) {
    result.IntervalType = interval1.IntervalType;
    result.Width = interval1.Width;
  } else if (interval1.IntervalType == interval2.IntervalType) {
    result.IntervalType = interval1.IntervalType;
    result.Width = TableGridSubtractFloored(interval1.Width, interval2.Width);
  } else if (interval1.IntervalType == Type::ModelUnit) {
    result.IntervalType = Type::ModelUnit;
    result.Width = TableGridSubtractFloored(interval1.Width,
                                            TableGridMulDiv(baseWidth1, interval2.Width, 5000));
  } else {
    result.IntervalType = Type::ModelUnit;
    result.Width = TableGridSubtractFloored(TableGridMulDiv(baseWidth2, interval1.Width, 5000),
                                            interval2.Width);
  }
  return result;
}

TableGrid::TableGrid(const TableGridIntervalList& intervals) {
  columns_.reserve(intervals.size());
  for (const TableGridInterval& interval : intervals)
    columns_.push_back(TableGridColumn::Create(
        interval.Width, interval.IntervalType == TableGridIntervalType::PercentBased));
}

// Both indexes are inclusive: 2 to 4 gives a span of 3, and equal indexes give 1.
HorizontalCellBordersInfo HorizontalCellBordersInfo::Create(TableCell* aboveCell,
                                                            TableCell* belowCell,
                                                            const BorderInfo* border,
                                                            int32_t startColumnIndex,
                                                            int32_t endColumnIndex) {
  if (endColumnIndex < startColumnIndex) RaiseArgumentException(u"endColumnIndex", endColumnIndex);
  HorizontalCellBordersInfo info;
  info.AboveCell = aboveCell;
  info.BelowCell = belowCell;
  info.Border = border;
  info.StartColumnIndex = startColumnIndex;
  info.ColumnSpan = endColumnIndex - startColumnIndex + 1;
  return info;
}

}  // namespace qv::wp
