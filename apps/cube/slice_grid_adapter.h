// The slice grid view's adapter over a slice: sizes from the axes' cell and level sizes,
// header cells from the axis traversal of the range asked for, data cells from the slice's
// measure cells. It counts the data cells asked for, so a frame's cost can be seen.
#pragma once

#include <cstdint>

#include "platform/ui/views/slice_grid_view.h"

namespace qv::olap {
class Slice;
class AxisContainer;
}  // namespace qv::olap

namespace qv::apps::cube {

class SliceGridAdapter : public platform::ui::ISliceGridViewAdapter {
 public:
  explicit SliceGridAdapter(olap::Slice* slice = nullptr) : slice_(slice) {}
  void SetSlice(olap::Slice* slice) { slice_ = slice; }
  olap::Slice* Slice() const { return slice_; }

  int32_t ColumnCount() override;
  int32_t RowCount() override;
  int32_t ColumnWidth(int32_t column) override;
  int32_t RowHeight(int32_t row) override;
  int32_t ColumnHeaderLevels() override;
  int32_t RowHeaderLevels() override;
  int32_t ColumnLevelHeight(int32_t level) override;
  int32_t RowLevelWidth(int32_t level) override;
  void ColumnHeaders(int32_t first, int32_t last,
                     const platform::ui::SliceGridHeaderProc& proc) override;
  void RowHeaders(int32_t first, int32_t last,
                  const platform::ui::SliceGridHeaderProc& proc) override;
  void GetCellData(int32_t column, int32_t row, platform::ui::SliceGridCellData& out) override;
  core::String CopyText(const platform::ui::SliceGridRange& range) override;
  bool SetExpanded(bool columnAxis, const platform::ui::SliceGridHeaderCell& cell,
                   bool expand) override;
  bool ToggleSort(bool columnAxis, int32_t level) override;

  // The data cells asked for since the last reset.
  int64_t CellsAsked() const { return cellsAsked_; }
  void ResetCellsAsked() { cellsAsked_ = 0; }

 private:
  void Headers(olap::AxisContainer& axis, int32_t first, int32_t last,
               const platform::ui::SliceGridHeaderProc& proc);

  olap::Slice* slice_ = nullptr;
  int64_t cellsAsked_ = 0;
};

}  // namespace qv::apps::cube
