// The slice grid view in its record-grid mode, over a cube's records: a column per visible
// cube field (the fields depth first, as the record grid's columns are), a row per record,
// a row header with the record's number and a column header with the field's caption.
#pragma once

#include <cstdint>

#include "olap/cube/record_views.h"
#include "olap/slice/theme_styles.h"
#include "platform/ui/views/slice_grid_view.h"

namespace qv::olap {
class Cube;
class CustomExportFilter;
}  // namespace qv::olap

namespace qv::apps::cube {

class CubeGridAdapter : public platform::ui::ISliceGridViewAdapter {
 public:
  static constexpr int32_t kColumnWidth = 110;
  static constexpr int32_t kRowHeight = 18;
  static constexpr int32_t kNumberWidth = 60;

  // The cube is not owned; Refresh takes its fields again.
  void SetCube(olap::Cube* cube);
  void Refresh();
  olap::CubeDataColumns& Columns() { return columns_; }
  olap::CustomThemeStyles& Styles() { return styles_; }
  // The export of the records as the grid shows them (its columns and row order).
  bool Export(olap::CustomExportFilter* filter);

  int32_t ColumnCount() override;
  int32_t RowCount() override;
  int32_t ColumnWidth(int32_t column) override;
  int32_t RowHeight(int32_t row) override;
  int32_t ColumnHeaderLevels() override { return 1; }
  int32_t RowHeaderLevels() override { return 1; }
  int32_t ColumnLevelHeight(int32_t) override { return kRowHeight; }
  int32_t RowLevelWidth(int32_t) override { return kNumberWidth; }
  void ColumnHeaders(int32_t first, int32_t last,
                     const platform::ui::SliceGridHeaderProc& proc) override;
  void RowHeaders(int32_t first, int32_t last,
                  const platform::ui::SliceGridHeaderProc& proc) override;
  void GetCellData(int32_t column, int32_t row, platform::ui::SliceGridCellData& out) override;
  core::String CopyText(const platform::ui::SliceGridRange& range) override;
  void SetColumnWidth(int32_t column, int32_t width) override;

 private:
  olap::Cube* cube_ = nullptr;
  olap::CubeDataColumns columns_;
  olap::CustomThemeStyles styles_;
};

}  // namespace qv::apps::cube
