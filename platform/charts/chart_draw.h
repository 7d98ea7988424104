// Drawing a chart model on a canvas: bars (upright and horizontal), lines,
// points, areas, pies, funnels, polar and radar charts, coloured grids and
// gauges, with stacking, value marks, a title, a legend, value and category
// axes, walls and a 3-D view, orthogonal or turned, tilted and zoomed.
#pragma once

#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "core/strings.h"
#include "platform/charts/chart.h"

namespace qv::platform::graphics {
class Canvas;
}

namespace qv::platform::charts {

enum class SeriesKind : uint8_t {
  Bar,
  Line,
  Point,
  Area,
  Pie,
  HorizBar,
  Candle,       // open, high, low and close
  HighLow,      // a line from low to high
  ErrorBar,     // a bar with its errors above and below
  Bubble,       // a circle of its radius
  Gantt,        // a bar from start to end along the value axis
  Funnel,       // segments from top to bottom as wide as their quotes
  Polar,        // points at an angle (X, degrees) and a radius (the value), joined round
  Radar,        // the points' values on evenly spaced spokes, a closed outline
  PolarBar,     // sectors from the centre at their angle, as long as their radius
  PolarGrid,    // cells of sector X and track Z of a polar grid, coloured by their value
  ColorGrid,    // cells of a grid over X and Z, coloured by their value
  Gauge,        // a dial with a needle at the last value
  NumericGauge  // the last value written in a box
};
// The family a series class draws as: bars, lines, points, areas, pies, horizontal bars,
// candles, high-low lines, error bars, bubbles and Gantt bars for their classes, the
// nearest family for the other kinds, bars for any class not known.
SeriesKind SeriesKindOfClass(core::StringView className);

// Side: the series of a category next to each other; Stacked: on top of each
// other; Stacked100: stacked to the share of the category's total.
enum class StackMode : uint8_t { None, Side, Stacked, Stacked100 };

// Where a drawn point lies: its series (the chart's index) and index, and its
// box, or for a pie's slice the outline.
struct ChartHit {
  int32_t Series = -1, Index = -1;
  core::Rect Box{};
  std::vector<core::Point> Shape;
};

struct ChartDrawOptions {
  String Title;
  bool LegendVisible = true;
  bool Marks = false;  // each point's value written at it
  StackMode Stack = StackMode::Side;
  bool View3D = false;
  int32_t Depth3DPercent = 15;  // the 3-D depth as a share of the plot's smaller side
  // An orthogonal 3-D view sets the depth off to the upper right; otherwise the view is
  // turned by Rotation and tilted by Elevation (degrees; 360 - Elevation looks from
  // above) and the plot zoomed by Zoom percent about its centre.
  bool Orthogonal = true;
  int32_t Rotation = 0, Elevation = 345, Zoom = 100;
  bool Walls = true;  // the back, left and bottom walls of a 3-D view
  bool Axes = true;
  uint32_t BackColor = 0xFFFFFF;
  // When given, receives where each point was drawn.
  std::vector<ChartHit>* Hits = nullptr;
};

// The point under (x, y) of the hits of a draw: the last series' first, so that
// what is drawn on top wins; false when none is there.
bool ChartHitAt(const std::vector<ChartHit>& hits, core::Point at, int32_t& series, int32_t& index);

// The colour of series (or pie slice) `index` when it has none of its own.
uint32_t DefaultSeriesColor(int32_t index);

// Draws the chart's active series into `rect`; a pie draws the first active
// series alone.
void DrawChart(graphics::Canvas& canvas, const core::Rect& rect, const Chart& chart,
               const ChartDrawOptions& options);

}  // namespace qv::platform::charts
