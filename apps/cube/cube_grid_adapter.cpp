// The record-grid mode's adapter over a cube.
#include "apps/cube/cube_grid_adapter.h"

#include <algorithm>

#include "olap/cube/cube.h"
#include "olap/cube/fields.h"
#include "olap/cube/source_holder.h"
#include "olap/export/export_filter.h"

namespace qv::apps::cube {

using platform::ui::SliceGridCellData;
using platform::ui::SliceGridHeaderCell;
using platform::ui::SliceGridHeaderProc;
using platform::ui::SliceGridRange;

// A null cube is accepted: Refresh then clears the columns and RowCount answers 0, so the grid is
// empty.
void CubeGridAdapter::SetCube(olap::Cube* cube) {
  cube_ = cube;
  Refresh();
}

// The columns are rebuilt only here, while RowCount asks the cube on each call. After the cube
// opens or closes, another Refresh is needed to bring the columns in step with the rows.
void CubeGridAdapter::Refresh() {
  if (cube_ && cube_->Active())
    columns_.Update(cube_);
  else
    columns_.Clear();
}

int32_t CubeGridAdapter::ColumnCount() {
  return columns_.VisibleCount();
}

int32_t CubeGridAdapter::RowCount() {
  return cube_ && cube_->Active() ? cube_->SourceHolder().RecordsCount() : 0;
}

int32_t CubeGridAdapter::ColumnWidth(int32_t column) {
  const olap::CubeDataColumn* c = columns_.GetVisItem(column);
  return c && c->Width > 0 ? c->Width : kColumnWidth;
}

int32_t CubeGridAdapter::RowHeight(int32_t) {
  return kRowHeight;
}

// A width of zero or less makes ColumnWidth fall back to kColumnWidth.
void CubeGridAdapter::SetColumnWidth(int32_t column, int32_t width) {
  if (olap::CubeDataColumn* c = columns_.GetVisItem(column)) c->Width = width;
}

void CubeGridAdapter::ColumnHeaders(int32_t first, int32_t last, const SliceGridHeaderProc& proc) {
  // The range is inclusive and clipped to the existing columns: with 4 columns, -2 to 9 yields 0
  // to 3.
  for (int32_t column = std::max(first, 0); column <= last && column < ColumnCount(); ++column) {
    const olap::CubeDataColumn* c = columns_.GetVisItem(column);
    SliceGridHeaderCell cell;
    cell.Entry = column;
    cell.Text = c && c->Field ? olap::ExportColumnCaption(*c->Field) : core::String();
    proc(cell);
  }
}

void CubeGridAdapter::RowHeaders(int32_t first, int32_t last, const SliceGridHeaderProc& proc) {
  for (int32_t row = std::max(first, 0); row <= last && row < RowCount(); ++row) {
    SliceGridHeaderCell cell;
    cell.Entry = row;
    cell.Text = core::IntToStr(row + 1);
    proc(cell);
  }
}

void CubeGridAdapter::GetCellData(int32_t column, int32_t row, SliceGridCellData& out) {
  const olap::CubeDataColumn* c = columns_.GetVisItem(column);
  // RowCount is 0 for a closed cube, so the row test also keeps the source holder from being read
  // then. On this return `out` is left as the caller passed it.
  if (!cube_ || !c || !c->Field || row < 0 || row >= RowCount()) return;
  const olap::SourceHolder& holder = cube_->SourceHolder();
  out.Text = holder.GetUniqueValueCaption(row, c->Field);
  const core::Variant value = holder.GetUniqueValueAsVariant(row, c->Field);
  out.HasNumber = olap::ExportValueIsNumber(value, out.Number);
}

core::String CubeGridAdapter::CopyText(const SliceGridRange& range) {
  core::String text;
  if (range.Empty()) return text;
  // The field captions over the block, then a line per record.
  for (int32_t column = range.Left; column <= range.Right; ++column) {
    const olap::CubeDataColumn* c = columns_.GetVisItem(column);
    // The tab is added even for a column without a field, which keeps the captions above their
    // values.
    if (column > range.Left) text += u'\t';
    if (c && c->Field) text += olap::ExportColumnCaption(*c->Field);
  }
  SliceGridCellData data;
  for (int32_t row = range.Top; row <= range.Bottom; ++row) {
    // The break precedes each record, so the text has no trailing one: two columns and one record
    // give "A\tB\r\n1\t2".
    text += u"\r\n";
    for (int32_t column = range.Left; column <= range.Right; ++column) {
      // GetCellData may return without writing, and the previous cell's text would then be
      // repeated.
      data = SliceGridCellData{};
      GetCellData(column, row, data);
      if (column > range.Left) text += u'\t';
      text += data.Text;
    }
  }
  return text;
}

bool CubeGridAdapter::Export(olap::CustomExportFilter* filter) {
  if (!cube_ || !cube_->Active()) return false;
  olap::CubeGridRows rows;
  rows.RowCount = [this] { return RowCount(); };
  // Grid rows are record indexes unchanged, as in GetCellData, so the export follows the order on
  // screen.
  rows.RowIndex = [](int32_t row) { return row; };
  rows.Columns = [this](olap::CubeDataColumns& columns) { columns.Assign(columns_); };
  return olap::CubeGridExport(filter, *cube_, styles_, rows);
}

}  // namespace qv::apps::cube
