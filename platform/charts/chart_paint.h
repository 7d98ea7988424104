// Painting helpers shared by the chart drawing's families, and the families drawn in a
// plot of their own (funnels, polar charts, coloured grids, gauges).
#pragma once

#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "platform/charts/chart.h"
#include "platform/charts/chart_draw.h"
#include "platform/graphics/canvas.h"

namespace qv::platform::charts::paint {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr uint32_t kAxisColor = 0x404040;
inline constexpr uint32_t kGridColor = 0xD8D8D8;

uint32_t Darker(uint32_t color, double factor);
// The point's own colour, else the fallback palette entry.
uint32_t ColorOf(const ChartPoint& p, int32_t fallbackIndex);
// The series' own colour, else the palette entry of its place.
uint32_t SeriesColorOf(const ChartSeries& s, int32_t place);
// A funnel segment's own colour, else by its opportunity against its quote.
uint32_t FunnelColor(const ChartPoint& p);
// Blue through green and yellow to red as t goes from 0 to 1.
uint32_t RampColor(double t);
void FillBox(graphics::Canvas& canvas, const core::Rect& r, uint32_t color);
void Outline(graphics::Canvas& canvas, uint32_t color, int32_t width = 1);
void FillPolygon(graphics::Canvas& canvas, const std::vector<core::Point>& points, uint32_t color,
                 uint32_t edge);
String ValueText(double v);
// A step of 1, 2 or 5 times a power of ten that divides the range into about five parts.
double NiceStep(double range);
core::Point Round(double x, double y);

// The families with a plot of their own, drawn into `area`. Each records its hits.
void DrawFunnel(graphics::Canvas& canvas, const core::Rect& area, const ChartSeries& s,
                int32_t seriesIndex, const ChartDrawOptions& o);
// The active polar, radar and polar bar series over one polar grid.
void DrawPolar(graphics::Canvas& canvas, const core::Rect& area,
               const std::vector<const ChartSeries*>& series, const std::vector<int32_t>& indexes,
               const ChartDrawOptions& o);
void DrawPolarGrid(graphics::Canvas& canvas, const core::Rect& area, const ChartSeries& s,
                   int32_t seriesIndex, const ChartDrawOptions& o);
void DrawColorGrid(graphics::Canvas& canvas, const core::Rect& area, const ChartSeries& s,
                   int32_t seriesIndex, const ChartDrawOptions& o);
void DrawGauge(graphics::Canvas& canvas, const core::Rect& area, const ChartSeries& s,
               int32_t seriesIndex, bool numeric, const ChartDrawOptions& o);

}  // namespace qv::platform::charts::paint
