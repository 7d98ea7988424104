// The slice grid view's adapter over a slice.
#include "apps/cube/slice_grid_adapter.h"

#include <algorithm>

#include "olap/slice/measure_field.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice_field.h"
#include "olap/slice/slice_grid_painter.h"
#include "platform/graphics/canvas_image.h"
#include "platform/imaging/bitmap.h"

#include "olap/slice/axis_container.h"
#include "olap/slice/axis_field.h"
#include "olap/slice/axis_traversal.h"
#include "olap/slice/cell_values.h"
#include "olap/slice/slice.h"

namespace qv::apps::cube {

using platform::ui::SliceGridCellData;
using platform::ui::SliceGridHeaderCell;
using platform::ui::SliceGridHeaderProc;
using platform::ui::SliceGridRange;

// Without a slice, or when the slice reports a negative count, the answer is 0, so a caller can
// loop up to it without a check of its own.
int32_t SliceGridAdapter::ColumnCount() {
  return slice_ ? std::max(slice_->ColCount(), 0) : 0;
}

int32_t SliceGridAdapter::RowCount() {
  return slice_ ? std::max(slice_->RowCount(), 0) : 0;
}

// Needs a slice, since slice_ is dereferenced unchecked. Without one ColumnCount is 0, so a caller
// that stays within the count has no column to ask about.
int32_t SliceGridAdapter::ColumnWidth(int32_t column) {
  olap::AxisContainer& x = slice_->XAxisContainer();
  // Without column fields the single column has the slice's default width.
  return x.VisibleNodeCount() > 0 ? x.GetCellSize(column) : slice_->DefaultColWidth();
}

int32_t SliceGridAdapter::RowHeight(int32_t row) {
  olap::AxisContainer& y = slice_->YAxisContainer();
  return y.VisibleNodeCount() > 0 ? y.GetCellSize(row) : slice_->DefaultRowHeight();
}

int32_t SliceGridAdapter::ColumnHeaderLevels() {
  return slice_ ? slice_->XAxisContainer().VisibleLevelCount() : 0;
}

int32_t SliceGridAdapter::RowHeaderLevels() {
  return slice_ ? slice_->YAxisContainer().VisibleLevelCount() : 0;
}

// A stored size of zero or less counts as not set and falls back to the default row height,
// because a column header level is a horizontal band. Needs a slice, which ColumnTreeLevelHeight
// checks before it calls.
int32_t SliceGridAdapter::ColumnLevelHeight(int32_t level) {
  const int32_t size = slice_->XAxisContainer().GetVisibleLevelSize(level);
  return size > 0 ? size : slice_->DefaultRowHeight();
}

// The counterpart for the rows: a row header level is a vertical band, so its fallback is the
// default column width.
int32_t SliceGridAdapter::RowLevelWidth(int32_t level) {
  const int32_t size = slice_->YAxisContainer().GetVisibleLevelSize(level);
  return size > 0 ? size : slice_->DefaultColWidth();
}

// Shared by both axes. It walks all visible levels from entry first and turns each traversal
// record that starts no later than last into a view header cell for proc. An empty or reversed
// range, or an axis without levels, calls proc not once.
void SliceGridAdapter::Headers(olap::AxisContainer& axis, int32_t first, int32_t last,
                               const SliceGridHeaderProc& proc) {
  if (axis.VisibleLevelCount() <= 0 || first < 0 || first > last ||
      first >= axis.VisibleNodeCount())
    return;
  axis.TraverseAxis(
      0, axis.VisibleLevelCount() - 1, first,
      [&](olap::AxisContainer&, olap::SliceDrawHeader& rec) {
        const olap::CellRect& r = rec.TreeRect;
        // The traversal counts entries from its start.
        const int32_t entry = first + r.Cell;
        // Entries past the end are dropped here. With first 20 and last 25, r.Cell 3 is entry 23
        // and passes, while r.Cell 6 is entry 26 and does not.
        if (entry > last) return false;
        SliceGridHeaderCell cell;
        cell.Level = r.Level;
        cell.LevelSpan = r.SizeLevel;
        cell.Entry = entry;
        // A header that reaches beyond the range is cut at its end: entry 8 with SizeCell 5 and
        // last 10 spans min(5, 3) = 3 entries.
        cell.EntrySpan = std::min(r.SizeCell, last - entry + 1);
        cell.Text = rec.Text;
        cell.IsGrandTotal = rec.CellProperties.Has(olap::PropertyOfCellAxis::pca_GrandTotal);
        // A grand total is flagged as a total too, so code that tests IsTotal alone covers both.
        cell.IsTotal =
            cell.IsGrandTotal || rec.CellProperties.Has(olap::PropertyOfCellAxis::pca_StartTotal);
        cell.IsMeasure = rec.CellProperties.Has(olap::PropertyOfCellAxis::pca_MeasureCell);
        using P = olap::PropertyOfCellAxis;
        cell.Expanded = rec.CellProperties.Has(P::pca_Expanded);
        // A node carries the expanded or the collapsed flag when it can be opened or closed; with
        // neither it is not expandable, and SetExpanded refuses it.
        cell.Expandable = cell.Expanded || rec.CellProperties.Has(P::pca_Collapsed);
        // These three identify the node on its axis; SetExpanded reads them back from the cell to
        // find what to open or close.
        cell.NodeLevel = rec.NodeLevel;
        cell.NodeIndex = rec.NodeIndex;
        cell.MeasureIndex = rec.MeasureIndex;
        proc(cell);
        return false;
      });
}

void SliceGridAdapter::ColumnHeaders(int32_t first, int32_t last, const SliceGridHeaderProc& proc) {
  if (slice_) Headers(slice_->XAxisContainer(), first, last, proc);
}

void SliceGridAdapter::RowHeaders(int32_t first, int32_t last, const SliceGridHeaderProc& proc) {
  if (slice_) Headers(slice_->YAxisContainer(), first, last, proc);
}

void SliceGridAdapter::GetCellData(int32_t column, int32_t row, SliceGridCellData& out) {
  // Counted before the slice check, so a request without a slice counts as well, though it leaves
  // out untouched.
  ++cellsAsked_;
  if (!slice_) return;
  const olap::MeasureCell cell = slice_->GetMeasureCell(column, row);
  out.Text = cell.StrValue;
  out.IsTotal = cell.IsTotal;
  out.IsGrandTotal = cell.IsGrandTotal;
  out.HasNumber = cell.Value.IsNumeric();
  // Number is written for numeric values only; for others it keeps what the caller had in it, so
  // HasNumber has to be tested first.
  if (out.HasNumber) out.Number = olap::CellValueAsFloat(cell);
}

core::String SliceGridAdapter::CopyText(const SliceGridRange& range) {
  if (!slice_ || range.Empty()) return core::String();
  // The slice takes the rows before the columns: top, bottom, then left, right.
  return slice_->GetAsPlainText(range.Top, range.Bottom, range.Left, range.Right, true);
}

// True means that the request was passed to the axis, not that the state differed from before.
bool SliceGridAdapter::SetExpanded(bool columnAxis, const SliceGridHeaderCell& cell, bool expand) {
  if (!slice_ || !cell.Expandable) return false;
  olap::AxisContainer& axis = columnAxis ? slice_->XAxisContainer() : slice_->YAxisContainer();
  // The node's absolute level counts the measures level when it lies above it.
  int32_t level = cell.NodeLevel;
  // With the measures at level 1, node level 0 stays 0 while node level 1 becomes 2, stepping over
  // the measures level.
  if (axis.MeasuresOnAxis() && axis.MeasuresLevel() >= 0 && level >= axis.MeasuresLevel()) ++level;
  // A negative measure index, for a header under no particular measure, is passed as 0.
  axis.SetExpanded(level, cell.NodeIndex, std::max(cell.MeasureIndex, 0), expand);
  return true;
}

bool SliceGridAdapter::ToggleSort(bool columnAxis, int32_t level) {
  if (!slice_) return false;
  olap::AxisContainer& axis = columnAxis ? slice_->XAxisContainer() : slice_->YAxisContainer();
  const olap::AxisLevelInfo info = axis.GetVisibleLevelInfo(level);
  if (info.IsMeasure || !info.RegionField) return false;
  // Ascending turns to descending; every other state, an unsorted field included, turns to
  // ascending. Two calls on an unsorted field thus end at descending.
  info.RegionField->SetSortDirection(info.RegionField->GetSortDirection() ==
                                             olap::SortDirection::olsd_Asc
                                         ? olap::SortDirection::olsd_Desc
                                         : olap::SortDirection::olsd_Asc);
  return true;
}

// Fills the button for a header level. out is written only after all checks have passed, so on
// false it is unchanged; the measures level has no field and answers false.
bool SliceGridAdapter::LevelField(bool columnAxis, int32_t level,
                                  platform::ui::SliceGridFieldButton& out) {
  if (!slice_) return false;
  olap::AxisContainer& axis = columnAxis ? slice_->XAxisContainer() : slice_->YAxisContainer();
  if (level < 0 || level >= axis.VisibleLevelCount()) return false;
  const olap::AxisLevelInfo info = axis.GetVisibleLevelInfo(level);
  if (info.IsMeasure || !info.RegionField || !info.RegionField->GetSliceField()) return false;
  out.Caption = info.RegionField->GetSliceField()->Caption();
  const olap::SortDirection sort = info.RegionField->GetSortDirection();
  // The view's sort code is 1 for ascending, 2 for descending and 0 for anything else; DrawFrame
  // hands the button's code on to the painter.
  out.Sort = sort == olap::SortDirection::olsd_Asc    ? 1
             : sort == olap::SortDirection::olsd_Desc ? 2
                                                      : 0;
  return true;
}

// Resolves the dragged level to its slice field first, then acts by the drop area. Only drops on
// Columns and Rows use position.
bool SliceGridAdapter::MoveField(bool columnAxis, int32_t level,
                                 platform::ui::SliceGridDropArea area, int32_t position) {
  using Area = platform::ui::SliceGridDropArea;
  if (!slice_) return false;
  olap::AxisContainer& from = columnAxis ? slice_->XAxisContainer() : slice_->YAxisContainer();
  if (level < 0 || level >= from.VisibleLevelCount()) return false;
  const olap::AxisLevelInfo info = from.GetVisibleLevelInfo(level);
  if (info.IsMeasure || !info.RegionField) return false;
  olap::SliceField* field = info.RegionField->GetSliceField();
  if (!field) return false;
  switch (area) {
    case Area::Outside:
      from.DeleteSliceField(field);
      return true;
    case Area::Filters:
      return slice_->PageContainer().AddFieldToRegion(field, -1, u"", u"", false);
    case Area::Measures:
      return AddMeasure(field);
    case Area::Columns:
    case Area::Rows: {
      olap::AxisContainer& to =
          area == Area::Columns ? slice_->XAxisContainer() : slice_->YAxisContainer();
      // A position outside the target's visible levels adds the field with -1 instead of a place.
      // On an axis with two levels, 0 and 1 go to MoveFieldToPosition, while 2 or -1 come here.
      if (position < 0 || position >= to.VisibleLevelCount())
        return to.AddFieldToRegion(field, -1, u"", u"", false);
      return to.MoveFieldToPosition(field, position, u"", u"");
    }
  }
  return false;
}

olap::AxisField* SliceGridAdapter::LevelAxisField(bool columnAxis, int32_t level) {
  if (!slice_) return nullptr;
  olap::AxisContainer& axis = columnAxis ? slice_->XAxisContainer() : slice_->YAxisContainer();
  if (level < 0 || level >= axis.VisibleLevelCount()) return nullptr;
  const olap::AxisLevelInfo info = axis.GetVisibleLevelInfo(level);
  return info.IsMeasure ? nullptr : info.RegionField;
}

bool SliceGridAdapter::AddMeasure(olap::SliceField* field) {
  if (!slice_ || !field) return false;
  // Named after its field (the header shows the name, scripts refer to it), kept unique.
  olap::MeasuresContainer& measures = slice_->MeasuresContainer();
  const core::String base = field->FieldName();
  core::String name = base;
  // The first name tried is the bare field name, then numbers from 2 follow: amount, amount2,
  // amount3. The loop ends because the list of measures is finite.
  for (int32_t n = 2;; ++n) {
    bool taken = false;
    for (int32_t i = 0; i < measures.Count() && !taken; ++i)
      taken = measures.GetMeasure(i)->Name() == name;
    if (!taken) break;
    name = base + core::IntToStr(n);
  }
  // Adding the measure and placing the measures on an axis form one update. Keep early returns out
  // of this stretch, or EndUpdate would be missed.
  slice_->BeginUpdate();
  const bool added = measures.AddMeasure(field, name, u"", olap::AgrFunc::af_Sum) >= 0;
  // The grid shows measure cells only while the measures are a level of an axis: the
  // first measure takes the columns' last level.
  if (added && !slice_->XAxisContainer().MeasuresOnAxis() &&
      !slice_->YAxisContainer().MeasuresOnAxis())
    slice_->MeasuresContainer().MoveToContainer(&slice_->XAxisContainer());
  slice_->EndUpdate();
  return added;
}

// Writes to the same place ColumnWidth reads from. Without column nodes that is the slice's
// default width, which also serves row levels that have no size of their own.
void SliceGridAdapter::SetColumnWidth(int32_t column, int32_t width) {
  if (!slice_) return;
  olap::AxisContainer& x = slice_->XAxisContainer();
  if (x.VisibleNodeCount() > 0)
    x.SetCellSize(column, width);
  else
    slice_->SetDefaultColWidth(width);
}

void SliceGridAdapter::SetRowLevelWidth(int32_t level, int32_t width) {
  if (slice_) slice_->YAxisContainer().SetVisibleLevelSize(level, width);
}

int32_t SliceGridAdapter::RowTreeLevelWidth(int32_t level) {
  return slice_ ? RowLevelWidth(level) : 0;
}

int32_t SliceGridAdapter::TreeLevelSize() {
  return slice_ ? RowTreeLevelWidth(0) : 100;
}

// The measures have a width of their own here only while they are a level of the row axis; a
// negative index means they are not, and the default column width stands in.
int32_t SliceGridAdapter::TreeMeasureSize() {
  if (!slice_) return 100;
  const int32_t measures = slice_->YAxisContainer().MeasuresLevelVisibleIndex();
  return measures >= 0 ? RowTreeLevelWidth(measures) : slice_->DefaultColWidth();
}

int32_t SliceGridAdapter::ColumnTreeLevelHeight(int32_t level) {
  return slice_ ? ColumnLevelHeight(level) : 0;
}

// Paints back to front: areas, data cells, headers, field buttons. out is assigned only at the
// end, so a false answer leaves it as it was.
bool SliceGridAdapter::DrawFrame(const platform::ui::SliceGridFrame& frame,
                                 platform::imaging::Bitmap& out) {
  if (!slice_ || frame.Width <= 0 || frame.Height <= 0) return false;
  platform::graphics::ImageCanvas canvas(frame.Width, frame.Height);
  const olap::SliceGridPainter painter(*slice_, styles_, frame.Zoom);
  painter.DrawAreas(canvas, frame.Width, frame.Height, frame.RowHeaderWidth,
                    frame.ColumnHeaderHeight);
  // The view's rectangles hold a width and height, the canvas ones a right and bottom edge: 10,
  // 20, 30, 40 becomes 10, 20, 40, 60.
  const auto rect = [](const platform::ui::Rect& r) {
    return core::Rect{r.Left, r.Top, r.Left + r.Width, r.Top + r.Height};
  };
  const platform::ui::SliceGridRange& c = frame.Cells;
  if (!c.Empty()) {
    // Bottom and Right are inclusive, hence the <= in both loops.
    for (int32_t row = c.Top; row <= c.Bottom; ++row)
      for (int32_t column = c.Left; column <= c.Right; ++column) {
        // The frame's cell supplies only the selection and may be null, which draws as unselected.
        // The value comes straight from the slice, so painting does not raise cellsAsked_.
        const platform::ui::SliceGridCellData* data = frame.CellAt(column, row);
        painter.DrawCell(canvas, rect(frame.CellRect(column, row)),
                         slice_->GetMeasureCell(column, row), data && data->Selected);
      }
  }
  // The headers over their areas only: a header cut at the start is not drawn over the
  // corner.
  const auto headers = [&](const std::vector<platform::ui::SliceGridHeaderCell>& cells,
                           bool columnAxis, const core::Rect& area) {
    // The clip must be restored after each axis. The column and row header areas do not overlap,
    // so a clip left over from the first call would leave nothing of the row headers visible.
    canvas.SaveClip();
    canvas.IntersectClipRect(area);
    for (const platform::ui::SliceGridHeaderCell& h : cells) {
      olap::SliceGridPaintHeader p;
      p.Bounds = rect(h.Bounds);
      p.Text = h.Text;
      p.ColumnAxis = columnAxis;
      p.IsTotal = h.IsTotal;
      p.IsGrandTotal = h.IsGrandTotal;
      p.IsMeasure = h.IsMeasure;
      p.Expandable = h.Expandable;
      p.Expanded = h.Expanded;
      if (h.Expandable) p.Button = rect(h.Button);
      painter.DrawHeader(canvas, p);
    }
    canvas.RestoreClip();
  };
  headers(frame.ColumnHeaders, true,
          {frame.RowHeaderWidth, 0, frame.Width, frame.ColumnHeaderHeight});
  headers(frame.RowHeaders, false,
          {0, frame.ColumnHeaderHeight, frame.RowHeaderWidth, frame.Height});
  // Drawn last and outside the header clips, so the buttons lie on top and may sit anywhere in the
  // frame, the corner included.
  for (const platform::ui::SliceGridFieldButton& b : frame.FieldButtons)
    painter.DrawFieldButton(canvas, {rect(b.Bounds), b.Caption, b.Sort});
  out = canvas.ToBitmap();
  return true;
}

}  // namespace qv::apps::cube
