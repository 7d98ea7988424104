// The slice grid view's adapter over a slice: sizes from the axes' cell and level sizes,
// header cells from the axis traversal of the range asked for, data cells from the slice's
// measure cells, frames drawn by the slice's grid painter in the grid's theme styles. It
// counts the data cells asked for, so a frame's cost can be seen.
#pragma once

#include <cstdint>

#include "olap/report/report_components.h"
#include "olap/slice/theme_styles.h"
#include "platform/ui/views/slice_grid_view.h"

namespace qv::olap {
class Slice;
class SliceField;
class AxisContainer;
class AxisField;
}  // namespace qv::olap

namespace qv::apps::cube {

// Also the slice grid the report providers print: its slice, styles and row tree sizes.
class SliceGridAdapter : public platform::ui::ISliceGridViewAdapter, public olap::ISliceGrid {
 public:
  explicit SliceGridAdapter(olap::Slice* slice = nullptr) : slice_(slice) {}
  void SetSlice(olap::Slice* slice) { slice_ = slice; }
  olap::Slice* Slice() const { return slice_; }
  olap::Slice* GetSlice() const override { return slice_; }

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
  bool LevelField(bool columnAxis, int32_t level, platform::ui::SliceGridFieldButton& out) override;
  bool MoveField(bool columnAxis, int32_t level, platform::ui::SliceGridDropArea area,
                 int32_t position) override;
  void SetColumnWidth(int32_t column, int32_t width) override;
  void SetRowLevelWidth(int32_t level, int32_t width) override;
  bool DrawFrame(const platform::ui::SliceGridFrame& frame,
                 platform::imaging::Bitmap& out) override;

  // The field of a header level (null for the measures level or none).
  olap::AxisField* LevelAxisField(bool columnAxis, int32_t level);
  // A measure summing the field, placed as the columns' last level when the measures are
  // on no axis yet (so that its cells show).
  bool AddMeasure(olap::SliceField* field);
  // The grid's theme styles, by the indexes the exports and report providers pick them
  // with.
  olap::CustomThemeStyles& Styles() override { return styles_; }
  // The row zone's tree level width and measures column width, at 100 %.
  int32_t TreeLevelSize() override;
  int32_t TreeMeasureSize() override;
  // The row headers' tree sizes the report providers ask for: the width of each row level
  // and the height of a header row, at 100 %.
  int32_t RowTreeLevelWidth(int32_t level);
  int32_t ColumnTreeLevelHeight(int32_t level);

  // The data cells asked for since the last reset.
  int64_t CellsAsked() const { return cellsAsked_; }
  void ResetCellsAsked() { cellsAsked_ = 0; }

 private:
  void Headers(olap::AxisContainer& axis, int32_t first, int32_t last,
               const platform::ui::SliceGridHeaderProc& proc);

  olap::Slice* slice_ = nullptr;
  olap::CustomThemeStyles styles_;
  int64_t cellsAsked_ = 0;
};

}  // namespace qv::apps::cube
