// The data a chart asks of a slice: series and categories walked in display order, with
// their captions and the measures' values.
#include <algorithm>
#include <vector>

#include "olap/slice/axis_container.h"
#include "olap/slice/axis_field.h"
#include "olap/slice/chart_template.h"
#include "olap/slice/measure_field.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice.h"

namespace qv::olap {

namespace {

// A path of the outer levels of an axis: its captions and its last node.
struct ChartPath {
  // Outermost level first, one caption per level of the path.
  std::vector<String> Captions;
  // Level -1 with Index 0 addresses the total of the axis instead of a node.
  int32_t Level = -1;
  int32_t Index = 0;
};

// The paths of `count` levels in display order; one "Total" path for 0, none for more
// levels than the axis has.
std::vector<ChartPath> ChartPaths(const AxisContainer& axis, int32_t count) {
  std::vector<ChartPath> paths;
  // An impossible count or an axis without a tree gives no paths, so the caller's loops run zero
  // times and no data is sent.
  if (count < 0 || count > axis.LevelCount() || !axis.HasAxisTree()) return paths;
  if (count == 0) {
    paths.push_back({{u"Total"}, -1, 0});
    return paths;
  }
  // One shared stack: a caption is pushed before going down and popped on the way back, and each
  // finished path takes a copy.
  std::vector<String> captions;
  const auto walk = [&](auto& self, const SortTreeNode& node) -> void {
    // Depth of the children, which is also the axis level whose field supplies their sort
    // direction.
    const int32_t d = node.Level + 1;
    // A branch that ends before the requested depth yields no path at all.
    if (d >= count || node.Nodes.empty()) return;
    const int32_t f = axis.AxisTreeLevelAt(d).RegionFieldIndex;
    const bool desc = f >= 0 && f < axis.Fields().Count() &&
                      axis.Fields().GetItem(f)->GetSortDirection() == SortDirection::olsd_Desc;
    const size_t n = node.Nodes.size();
    for (size_t c = 0; c < n; ++c) {
      // Descending order is made by reading the children backwards: with three children, c = 0
      // takes the one at position 2. The tree itself is not reordered.
      const SortTreeNode& child = node.Nodes[desc ? n - 1 - c : c];
      captions.push_back(axis.GetNodeCaption(d, child.Index));
      // Only nodes at the last requested level become paths. For count 2, 2020 with Q1 and Q2
      // gives {2020, Q1} and {2020, Q2}, but nothing for 2020 alone.
      if (d == count - 1)
        paths.push_back({captions, d, child.Index});
      else
        self(self, child);
      captions.pop_back();
    }
  };
  walk(walk, const_cast<AxisContainer&>(axis).SortTree().Root());
  return paths;
}

}  // namespace

void Slice::GetChartData(const ChartParam& param, const ChartDataProc& dataProc) {
  // When a guard fails, dataProc is not called at all, so a receiver must be prepared for silence.
  if (!dataProc || !Active() || !measures_->InAxis()) return;
  if (xAxis_->SourceTree().GoodRecordCount() == 0) return;
  AxisContainer& series = param.SeriesAxis == AxisRegion::ar_ColAxis ? *xAxis_ : *yAxis_;
  AxisContainer& categories = param.CategoriesAxis == AxisRegion::ar_ColAxis ? *xAxis_ : *yAxis_;
  std::vector<int32_t> visible;
  std::vector<String> captions;
  // Measure indices and captions are filled side by side, so one position means the same measure
  // in both lists.
  for (int32_t v = 0; v < measures_->VisibleCount(); ++v) {
    const MeasureField* m = measures_->GetVisibleMeasures(v);
    visible.push_back(m->Index());
    captions.push_back(m->Caption());
  }
  // The value of measure m at a node of one axis crossed with a node of the other.
  const auto value = [this](const AxisContainer& axis, int32_t level, int32_t index,
                            int32_t otherLevel, int32_t otherIndex, int32_t m) {
    // GetMeasureValueXY takes the X axis before the Y axis in each pair, levels first and then
    // indices, so the pairs are swapped when the given axis is not X.
    if (axis.IsXAxis()) return GetMeasureValueXY(level, otherLevel, index, otherIndex, m, -1, -1);
    return GetMeasureValueXY(otherLevel, level, otherIndex, index, m, -1, -1);
  };
  const auto byMeasures = [&](const AxisContainer& axis, int32_t count, bool categoriesFirst) {
    for (const ChartPath& path : ChartPaths(axis, count)) {
      std::vector<core::Variant> values;
      // The other axis stays at level -1, index 0, so each value is the path's total across that
      // axis.
      for (int32_t m : visible) values.push_back(value(axis, path.Level, path.Index, -1, 0, m));
      if (categoriesFirst)
        dataProc(*this, param.TypeChartData, path.Captions, captions, values, -1);
      else
        dataProc(*this, param.TypeChartData, captions, path.Captions, values, -1);
    }
  };
  switch (param.TypeChartData) {
    case TypeChartData::tcd_ByAxisMeasures:
      byMeasures(categories, param.CategoriesFieldCount, true);
      return;
    case TypeChartData::tcd_ByMeasuresAxis:
      byMeasures(series, param.SeriesFieldCount, false);
      return;
    case TypeChartData::tcd_ByAxisAxis:
      break;
  }
  // Crossing needs two different axes and one measure. MeasureFieldIndex counts visible measures
  // only: with visible indices {0, 3, 5}, index 1 selects measure 3.
  if (param.SeriesAxis == param.CategoriesAxis || param.MeasureFieldIndex < 0 ||
      param.MeasureFieldIndex >= static_cast<int32_t>(visible.size()))
    return;
  const int32_t m = visible[static_cast<size_t>(param.MeasureFieldIndex)];
  const std::vector<ChartPath> seriesPaths = ChartPaths(series, param.SeriesFieldCount);
  // The max keeps a negative field count from turning into a huge size in the cast.
  const std::vector<String> blanks(static_cast<size_t>(std::max(param.CategoriesFieldCount, 1)));
  // All series are announced before the first point, because later calls name a series only by its
  // position in seriesPaths.
  for (const ChartPath& s : seriesPaths)
    dataProc(*this, param.TypeChartData, blanks, s.Captions, {core::Variant()}, -1);
  // Categories form the outer loop, so one category reaches all series before the next starts. Two
  // series and three categories make 2 announcing calls and 6 value calls.
  for (const ChartPath& c : ChartPaths(categories, param.CategoriesFieldCount))
    for (size_t i = 0; i < seriesPaths.size(); ++i)
      dataProc(*this, param.TypeChartData, c.Captions, {},
               {value(series, seriesPaths[i].Level, seriesPaths[i].Index, c.Level, c.Index, m)},
               static_cast<int32_t>(i));
}

}  // namespace qv::olap
