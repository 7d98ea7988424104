// The grid a table is laid out on: the width intervals the rows ask for and the iterator
// that walks and consumes them, the grid columns with their widths, the layout info a table
// caches its grid in with the conditions it was computed under, and the small records the
// layout and the selection use with tables (horizontal border pieces, vertical border
// positions, selected cell structures).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "wordprocessor/model/units/utils_types.h"

namespace qv::wp {

class BorderInfo;
class TableCell;

enum class TableGridIntervalType : uint8_t { PercentBased, ModelUnit, NotSet };

// Some grid columns with one width: fiftieths of a percent (5000 = 100 %) for PercentBased,
// layout units for ModelUnit, 0 for NotSet.
struct TableGridInterval {
  int32_t ColSpan = 0;
  TableGridIntervalType IntervalType = TableGridIntervalType::PercentBased;
  int32_t Width = 0;

  static TableGridInterval Create(int32_t width, int32_t colSpan, TableGridIntervalType type) {
    return {colSpan, type, width};
  }
  bool operator==(const TableGridInterval&) const = default;
};
using TableGridIntervalList = std::vector<TableGridInterval>;

// Walks a list of intervals; a consumer may take only the start of the current interval,
// which then stands for the rest of it.
class TableGridIntervalIterator {
 public:
  TableGridIntervalIterator(TableGridIntervalList intervals, int32_t percentBaseWidth)
      : percentBaseWidth_(percentBaseWidth), intervals_(std::move(intervals)) {
    Reset();
  }

  int32_t PercentBaseWidth() const { return percentBaseWidth_; }
  const TableGridIntervalList& Intervals() const { return intervals_; }
  void Reset() {
    currentIntervalIndex_ = -1;
    currentInterval_.reset();
    MoveToNextInterval();
  }
  bool MoveToNextInterval();
  bool EndOfIntervals() const { return !currentInterval_.has_value(); }
  // After the end: the all-zero interval.
  TableGridInterval CurrentInterval() const {
    return currentInterval_ ? *currentInterval_ : TableGridInterval{};
  }
  // Takes the interval off the current one's start; false when that was the last one.
  bool Advance(const TableGridInterval& interval);
  // What is left of the first interval when the second is taken off its start.
  static TableGridInterval SubstructIntervals(const TableGridInterval& interval1,
                                              const TableGridInterval& interval2,
                                              int32_t baseWidth1, int32_t baseWidth2);

 private:
  int32_t percentBaseWidth_;
  TableGridIntervalList intervals_;
  int32_t currentIntervalIndex_ = -1;
  std::optional<TableGridInterval> currentInterval_;
};

// One grid column; widths in layout units.
struct TableGridColumn {
  int32_t Width = 0;
  int32_t MinWidth = 0;
  int32_t MaxWidth = 0;
  int32_t PreferredWidth = 0;
  int32_t TotalHorizontalMargins = 0;
  bool PercentBased = false;

  static TableGridColumn Create(int32_t width, bool percentBased) {
    TableGridColumn column;
    column.Width = width;
    column.PercentBased = percentBased;
    return column;
  }
};
using TableGridColumnList = std::vector<TableGridColumn>;

class TableGrid {
 public:
  TableGrid() = default;
  // One column per interval, with its width.
  explicit TableGrid(const TableGridIntervalList& intervals);

  TableGridColumnList& Columns() { return columns_; }
  const TableGridColumnList& Columns() const { return columns_; }

 private:
  TableGridColumnList columns_;
};

// Owns its grid. A table keeps at most one, until its shape or widths change.
class TableLayoutInfo {
 public:
  TableLayoutInfo(std::unique_ptr<wp::TableGrid> tableGrid, int32_t maxTableWidth,
                  bool allowTablesToExtendIntoMargins, bool simpleView, int32_t percentBaseWidth)
      : tableGrid_(std::move(tableGrid)),
        maxTableWidth_(maxTableWidth),
        allowTablesToExtendIntoMargins_(allowTablesToExtendIntoMargins),
        simpleView_(simpleView),
        percentBaseWidth_(percentBaseWidth) {}

  wp::TableGrid* TableGrid() const { return tableGrid_.get(); }
  // Whether the cached grid was computed under exactly these conditions.
  bool CanUseTableGrid(int32_t maxTableWidth, bool allowTablesToExtendIntoMargins,
                       int32_t percentBaseWidth, bool simpleView) const {
    return maxTableWidth == maxTableWidth_ &&
           allowTablesToExtendIntoMargins == allowTablesToExtendIntoMargins_ &&
           percentBaseWidth == percentBaseWidth_ && simpleView == simpleView_;
  }

 private:
  std::unique_ptr<wp::TableGrid> tableGrid_;
  int32_t maxTableWidth_;
  bool allowTablesToExtendIntoMargins_;
  bool simpleView_;
  int32_t percentBaseWidth_;
};

// One piece of a horizontal border line between two rows: the cells that meet there
// (either may be absent), the grid columns it covers and the border drawn.
struct HorizontalCellBordersInfo {
  TableCell* AboveCell = nullptr;
  TableCell* BelowCell = nullptr;
  const BorderInfo* Border = nullptr;
  int32_t ColumnSpan = 0;
  int32_t StartColumnIndex = 0;

  // The argument error for "endColumnIndex" when it lies before the start.
  static HorizontalCellBordersInfo Create(TableCell* aboveCell, TableCell* belowCell,
                                          const BorderInfo* border, int32_t startColumnIndex,
                                          int32_t endColumnIndex);
  int32_t EndColumnIndex() const { return StartColumnIndex + ColumnSpan - 1; }
};
using HorizontalCellBordersInfoList = std::vector<HorizontalCellBordersInfo>;

// The positions (layout units, sorted) of a row's vertical borders before and after they
// were aligned with the other rows'.
class VerticalBorderPositions {
 public:
  VerticalBorderPositions(std::vector<int32_t> initialPositions,
                          std::vector<int32_t> alignedPositions)
      : initialPositions_(std::move(initialPositions)),
        alignedPositions_(std::move(alignedPositions)) {}
  const std::vector<int32_t>& InitialPositions() const { return initialPositions_; }
  const std::vector<int32_t>& AlignedPosition() const { return alignedPositions_; }

 private:
  std::vector<int32_t> initialPositions_;
  std::vector<int32_t> alignedPositions_;
};

// The base of the selection's structures of selected cells.
class SelectedTableStructureBase : public ReferencedObject {
 public:
  explicit SelectedTableStructureBase(int32_t originalStartLogPosition)
      : originalStartLogPosition_(originalStartLogPosition) {}

  int32_t OriginalStartLogPosition() const { return originalStartLogPosition_; }
  void SetOriginalStartLogPosition(int32_t value) { originalStartLogPosition_ = value; }
  virtual TableCell* FirstSelectedCell() const = 0;
  virtual bool IsNotEmpty() const = 0;
  virtual bool SelectedOnlyOneCell() const = 0;
  virtual int32_t RowsCount() const = 0;
  virtual void SetFirstSelectedCell(TableCell* startCell, int32_t pos) = 0;

 private:
  int32_t originalStartLogPosition_;
};

}  // namespace qv::wp
