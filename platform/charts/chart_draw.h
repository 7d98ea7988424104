// Drawing a chart model on a canvas: bars (upright and horizontal), lines, points, areas
// and pies, with stacking, value marks, a title, a legend, value and category axes and a
// 3-D view given by a depth.
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "core/strings.h"
#include "platform/charts/chart.h"

namespace qv::platform::graphics {
class Canvas;
}

namespace qv::platform::charts {

enum class SeriesKind : uint8_t { Bar, Line, Point, Area, Pie, HorizBar };
// The kind of a series class ("TBarSeries", "TLineSeries", "TPointSeries", "TAreaSeries",
// "TPieSeries", "THorizBarSeries"); bars for any other class.
SeriesKind SeriesKindOfClass(core::StringView className);

// Side: the series of a category next to each other; Stacked: on top of each other;
// Stacked100: stacked to the share of the category's total.
enum class StackMode : uint8_t { None, Side, Stacked, Stacked100 };

struct ChartDrawOptions {
  String Title;
  bool LegendVisible = true;
  bool Marks = false;  // each point's value written at it
  StackMode Stack = StackMode::Side;
  bool View3D = false;
  int32_t Depth3DPercent = 15;  // the 3-D depth as a share of the plot's smaller side
  uint32_t BackColor = 0xFFFFFF;
};

// The colour of series (or pie slice) `index` when it has none of its own.
uint32_t DefaultSeriesColor(int32_t index);

// Draws the chart's active series into `rect`; a pie draws the first active series alone.
void DrawChart(graphics::Canvas& canvas, const core::Rect& rect, const Chart& chart,
               const ChartDrawOptions& options);

}  // namespace qv::platform::charts
