// The grid a table is laid out on, as the grid calculator leaves it cached in the table:
// its columns with their widths, and the layout conditions the grid was computed under.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace qv::wp {

// One grid column; widths in layout units.
struct TableGridColumn {
  int32_t Width = 0;
  int32_t MinWidth = 0;
  int32_t MaxWidth = 0;
  int32_t PreferredWidth = 0;
  int32_t TotalHorizontalMargins = 0;
  bool PercentBased = false;
};

class TableGrid {
 public:
  std::vector<TableGridColumn>& Columns() { return columns_; }
  const std::vector<TableGridColumn>& Columns() const { return columns_; }

 private:
  std::vector<TableGridColumn> columns_;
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

}  // namespace qv::wp
