// Chart drawing: the layout (title, legend), then the chart as the family of its first
// series draws it, by a table of the families: pies, funnels, polar charts, grids and
// gauges in plots of their own; bars, lines, points, areas, candles, high-low lines, error
// bars, bubbles and Gantt bars over value and category axes, each series as its family
// draws its points.
#include "platform/charts/chart_draw.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

#include "core/strings.h"
#include "platform/charts/chart_paint.h"
#include "platform/graphics/canvas.h"

namespace qv::platform::charts {

namespace {

namespace pg = graphics;
using namespace paint;

void Text(pg::Canvas& canvas, int32_t x, int32_t y, const String& text) {
  canvas.TextOut(x, y, text);
}

// The 3-D view: where the depth goes on the canvas, and how much the turned and tilted
// front face shrinks.
struct View3 {
  int32_t Dx = 0, Dy = 0;
  double Sx = 1, Sy = 1;
};

View3 ViewOf(const ChartDrawOptions& o, int32_t depth) {
  View3 v;
  if (!o.View3D || depth <= 0) return v;
  if (o.Orthogonal) {
    v.Dx = depth;
    v.Dy = -depth;
    return v;
  }
  const double turn = o.Rotation * kPi / 180;
  const double tilt = (360 - o.Elevation) * kPi / 180;  // positive: seen from above
  v.Dx = static_cast<int32_t>(std::lround(depth * std::sin(turn)));
  v.Dy = -static_cast<int32_t>(std::lround(depth * std::sin(tilt)));
  v.Sx = std::max(0.2, std::fabs(std::cos(turn)));
  v.Sy = std::max(0.2, std::fabs(std::cos(tilt)));
  return v;
}

// The rectangle scaled about its centre.
core::Rect Scaled(const core::Rect& r, double sx, double sy) {
  const double cx = (r.Left + r.Right) / 2.0, cy = (r.Top + r.Bottom) / 2.0;
  const double hw = r.Width() * sx / 2, hh = r.Height() * sy / 2;
  return {static_cast<int32_t>(std::lround(cx - hw)), static_cast<int32_t>(std::lround(cy - hh)),
          static_cast<int32_t>(std::lround(cx + hw)), static_cast<int32_t>(std::lround(cy + hh))};
}

struct Plot {
  core::Rect Front;  // the plot's front face
  int32_t Depth = 0;
  double Min = 0, Max = 1;
  bool Horizontal = false;  // values along x
  int32_t ValueToPixel(double v) const {
    const double t = Max > Min ? (v - Min) / (Max - Min) : 0;
    return Horizontal ? Front.Left + static_cast<int32_t>(std::lround(t * Front.Width()))
                      : Front.Bottom - static_cast<int32_t>(std::lround(t * Front.Height()));
  }
};

// A box in (category, value) space as a canvas rectangle.
core::Rect BoxOf(const Plot& p, int32_t from, int32_t to, int32_t v0, int32_t v1) {
  if (p.Horizontal) return {std::min(v0, v1), from, std::max(v0, v1), to};
  return {from, std::min(v0, v1), to, std::max(v0, v1)};
}

// A bar's front and, in 3-D, the faces its depth shows: top or bottom, right or left.
void Bar3D(pg::Canvas& canvas, const core::Rect& r, const View3& v, uint32_t color) {
  FillBox(canvas, r, color);
  if ((v.Dx == 0 && v.Dy == 0) || r.Width() <= 0 || r.Height() <= 0) return;
  const auto face = [&](core::Point a, core::Point b, double shade) {
    FillPolygon(canvas, {a, {a.X + v.Dx, a.Y + v.Dy}, {b.X + v.Dx, b.Y + v.Dy}, b},
                Darker(color, shade), Darker(color, shade - 0.25));
  };
  if (v.Dy < 0) face({r.Left, r.Top}, {r.Right, r.Top}, 0.85);
  if (v.Dy > 0) face({r.Left, r.Bottom}, {r.Right, r.Bottom}, 0.85);
  if (v.Dx > 0) face({r.Right, r.Top}, {r.Right, r.Bottom}, 0.65);
  if (v.Dx < 0) face({r.Left, r.Top}, {r.Left, r.Bottom}, 0.65);
}

void DrawPie(pg::Canvas& canvas, const core::Rect& area, const ChartSeries& s, int32_t seriesIndex,
             const ChartDrawOptions& o) {
  double total = 0;
  for (int32_t i = 0; i < s.Count(); ++i)
    if (!s.Point(i).Null && std::isfinite(s.Point(i).Value))
      total += std::max(0.0, s.Point(i).Value);
  const int32_t size = std::min(area.Width(), area.Height());
  if (!(total > 0) || size < 8) return;
  const int32_t depth = o.View3D ? size * std::clamp(o.Depth3DPercent, 0, 100) / 400 : 0;
  // The pie faces the viewer; its thickness lies below it, and a turned or tilted view
  // narrows it into an ellipse.
  View3 v = ViewOf(o, depth);
  if (o.View3D && depth > 0) {
    v.Dx = o.Orthogonal ? 0 : v.Dx;
    v.Dy = o.Orthogonal ? depth : std::abs(v.Dy);
  }
  const double r = (size - std::max(std::abs(v.Dx), std::abs(v.Dy))) / 2.0 - 4;
  if (r < 2) return;
  const double rx = r * v.Sx, ry = r * v.Sy;
  const double cx = area.Left + (area.Width() - v.Dx) / 2.0;
  const double cy = area.Top + (area.Height() - v.Dy) / 2.0;
  const auto wedge = [&](double a0, double a1, int32_t dx, int32_t dy) {
    std::vector<core::Point> pts{Round(cx + dx, cy + dy)};
    const int n = std::max(2, static_cast<int>((a1 - a0) / (kPi / 60)) + 1);
    for (int k = 0; k <= n; ++k) {
      const double a = a0 + (a1 - a0) * k / n;
      pts.push_back(Round(cx + dx + rx * std::cos(a), cy + dy + ry * std::sin(a)));
    }
    return pts;
  };
  const bool thick = v.Dx != 0 || v.Dy != 0;
  for (int layer = thick ? 1 : 0; layer >= 0; --layer) {
    double a = -kPi / 2;
    for (int32_t i = 0; i < s.Count(); ++i) {
      const ChartPoint& pt = s.Point(i);
      const double value = pt.Null || !std::isfinite(pt.Value) ? 0 : std::max(0.0, pt.Value);
      if (value <= 0) continue;
      const double b = a + 2 * kPi * value / total;
      const uint32_t c = ColorOf(pt, i);
      FillPolygon(canvas, wedge(a, b, layer * v.Dx, layer * v.Dy), layer ? Darker(c, 0.6) : c,
                  Darker(c, 0.5));
      if (!layer && o.Hits) o.Hits->push_back({seriesIndex, i, {}, wedge(a, b, 0, 0)});
      if (!layer && (o.Marks || s.MarksVisible)) {
        const double m = (a + b) / 2;
        const String t = ValueText(value);
        const core::Size ts = canvas.TextExtent(t);
        const core::Point at = Round(cx + rx * 0.6 * std::cos(m), cy + ry * 0.6 * std::sin(m));
        Text(canvas, at.X - ts.Width / 2, at.Y - ts.Height / 2, t);
      }
      a = b;
    }
  }
}

}  // namespace

SeriesKind SeriesKindOfClass(core::StringView className) {
  using K = SeriesKind;
  static const struct {
    const char16_t* Name;
    SeriesKind Kind;
  } kinds[] = {{u"TBarSeries", K::Bar},
               {u"TLineSeries", K::Line},
               {u"TPointSeries", K::Point},
               {u"TAreaSeries", K::Area},
               {u"TPieSeries", K::Pie},
               {u"THorizBarSeries", K::HorizBar},
               {u"TDonutSeries", K::Pie},
               {u"TFastLineSeries", K::Line},
               {u"THorizLineSeries", K::Line},
               {u"TBezierSeries", K::Line},
               {u"TPolarSeries", K::Polar},
               {u"TPolarContourSeries", K::Polar},
               {u"TRadarSeries", K::Radar},
               {u"TPolarBarSeries", K::PolarBar},
               {u"TRoseSeries", K::PolarBar},
               {u"TWindRoseSeries", K::PolarBar},
               {u"TPolarGridSeries", K::PolarGrid},
               {u"TFunnelSeries", K::Funnel},
               {u"TSurfaceSeries", K::ColorGrid},
               {u"TContourSeries", K::ColorGrid},
               {u"TWaterFallSeries", K::ColorGrid},
               {u"TColorGridSeries", K::ColorGrid},
               {u"TTowerSeries", K::ColorGrid},
               {u"TTriSurfaceSeries", K::ColorGrid},
               {u"TGaugeSeries", K::Gauge},
               {u"TCircularGauge", K::Gauge},
               {u"TClockGauge", K::Gauge},
               {u"TKnobGauge", K::Gauge},
               {u"TNumericGauge", K::NumericGauge},
               {u"TSmithSeries", K::Line},
               {u"THorizAreaSeries", K::Area},
               {u"TPoint3DSeries", K::Point},
               {u"TDeltaPointSeries", K::Point},
               {u"TImagePointSeries", K::Point},
               {u"TMyPointSeries", K::Point},
               {u"TArrowSeries", K::Point},
               {u"TCandleSeries", K::Candle},
               {u"TBigCandleSeries", K::Candle},
               {u"TPointFigureSeries", K::Candle},
               {u"TEquiVolumeSeries", K::Candle},
               {u"TDarvasSeries", K::Candle},
               {u"THighLowSeries", K::HighLow},
               {u"THighLowLineSeries", K::HighLow},
               {u"TErrorBarSeries", K::ErrorBar},
               {u"TErrorSeries", K::ErrorBar},
               {u"TErrorPointSeries", K::ErrorBar},
               {u"TBubbleSeries", K::Bubble},
               {u"TBubble3DSeries", K::Bubble},
               {u"TTernarySeries", K::Bubble},
               {u"TGanttSeries", K::Gantt}};
  for (const auto& k : kinds)
    if (core::AsciiEqualsIgnoreCase(className, k.Name)) return k.Kind;
  return SeriesKind::Bar;
}

bool ChartHitAt(const std::vector<ChartHit>& hits, core::Point at, int32_t& series,
                int32_t& index) {
  const auto inside = [&at](const ChartHit& h) {
    if (h.Shape.empty())
      return at.X >= h.Box.Left && at.X < h.Box.Right && at.Y >= h.Box.Top && at.Y < h.Box.Bottom;
    // Even-odd crossings of a ray to the right.
    bool in = false;
    for (size_t i = 0, j = h.Shape.size() - 1; i < h.Shape.size(); j = i++) {
      const core::Point& a = h.Shape[i];
      const core::Point& b = h.Shape[j];
      if ((a.Y > at.Y) != (b.Y > at.Y) &&
          at.X < a.X + static_cast<double>(b.X - a.X) * (at.Y - a.Y) / (b.Y - a.Y))
        in = !in;
    }
    return in;
  };
  // The highest series wins; within it, its first point under the pointer.
  int32_t best = -1;
  for (const ChartHit& h : hits)
    if (h.Series > best && inside(h)) {
      best = h.Series;
      series = h.Series;
      index = h.Index;
    }
  return best >= 0;
}

uint32_t DefaultSeriesColor(int32_t index) {
  static const uint32_t palette[] = {0x2C7FD8, 0x38B048, 0x2828E0, 0x00B8F0, 0xA0409C,
                                     0xC8A000, 0x6060FF, 0x408080, 0xFF8040, 0x808080};
  return palette[static_cast<size_t>(std::max(index, 0)) % std::size(palette)];
}

namespace {

// What the drawing of a chart's family gets: the canvas, the area left after the title
// and the legend, the active series with their indexes in the chart, and the options.
struct ChartFrame {
  pg::Canvas& Canvas;
  core::Rect Area;
  const std::vector<const ChartSeries*>& Active;
  const std::vector<int32_t>& ActiveIndex;
  const ChartDrawOptions& Options;
  int32_t LineHeight;
  SeriesKind Kind;  // the family of the first active series
};

// ---- the families with a plot of their own

void DrawPieChart(const ChartFrame& f) {
  DrawPie(f.Canvas, f.Area, *f.Active.front(), f.ActiveIndex.front(), f.Options);
}

void DrawFunnelChart(const ChartFrame& f) {
  DrawFunnel(f.Canvas, f.Area, *f.Active.front(), f.ActiveIndex.front(), f.Options);
}

bool IsPolarKind(SeriesKind k) {
  return k == SeriesKind::Polar || k == SeriesKind::Radar || k == SeriesKind::PolarBar;
}

// Every polar series over the one grid; the other kinds have no angles.
void DrawPolarChart(const ChartFrame& f) {
  std::vector<const ChartSeries*> polar;
  std::vector<int32_t> polarIndex;
  for (size_t i = 0; i < f.Active.size(); ++i) {
    if (IsPolarKind(SeriesKindOfClass(f.Active[i]->ClassName()))) {
      polar.push_back(f.Active[i]);
      polarIndex.push_back(f.ActiveIndex[i]);
    }
  }
  DrawPolar(f.Canvas, f.Area, polar, polarIndex, f.Options);
}

void DrawPolarGridChart(const ChartFrame& f) {
  DrawPolarGrid(f.Canvas, f.Area, *f.Active.front(), f.ActiveIndex.front(), f.Options);
}

void DrawColorGridChart(const ChartFrame& f) {
  DrawColorGrid(f.Canvas, f.Area, *f.Active.front(), f.ActiveIndex.front(), f.Options);
}

void DrawGaugeChart(const ChartFrame& f) {
  DrawGauge(f.Canvas, f.Area, *f.Active.front(), f.ActiveIndex.front(), false, f.Options);
}

void DrawNumericGaugeChart(const ChartFrame& f) {
  DrawGauge(f.Canvas, f.Area, *f.Active.front(), f.ActiveIndex.front(), true, f.Options);
}

// ---- the families drawn over value and category axes

// The axes plot the series of such a chart share.
struct AxesPlot {
  AxesPlot(pg::Canvas& canvas, const ChartDrawOptions& options)
      : Canvas(canvas), Options(options) {}
  pg::Canvas& Canvas;
  const ChartDrawOptions& Options;
  Plot P;
  View3 Bars;  // the 3-D view of bars (none where they are too thin)
  bool Stacked = false;
  int32_t SeriesCount = 0;
  double Slot = 0;  // the room of one category
  int32_t Origin = 0;
  int32_t Zero = 0;  // where the value 0 (or the nearest value shown) lies
  int32_t SlotAt(int32_t c, double part) const {
    return Origin + static_cast<int32_t>(std::lround((c + part) * Slot));
  }
};

// One point of a series being drawn: its place, value, stack base and colour, and the
// outline a line, point or area series collects.
struct AxesPoint {
  const ChartSeries& Series;
  const ChartPoint& Point;
  int32_t Place = 0;  // among the active series
  int32_t SeriesIndex = 0;
  int32_t Index = 0;
  double Value = 0, From = 0;
  int32_t V0 = 0, V1 = 0;  // the canvas positions of From and From + Value
  uint32_t Color = 0;
  int32_t MarkAt = 0;
  std::vector<core::Point>& Line;
  void Hit(const AxesPlot& plot, const core::Rect& box) const {
    if (plot.Options.Hits) plot.Options.Hits->push_back({SeriesIndex, Index, box, {}});
  }
};

// A family's drawing of one point; true when the point's value mark follows.
using AxesPointDraw = bool (*)(const AxesPlot&, AxesPoint&);
// A family's end of a series, given the outline its points collected (not empty) and
// each point's stack base.
using AxesSeriesDraw = void (*)(const AxesPlot&, const ChartSeries&, uint32_t color,
                                const std::vector<core::Point>& line,
                                const std::vector<double>& base);
// A family's range of values for a point, when it is not the (stacked) value itself.
using AxesPointRange = bool (*)(const ChartPoint&, double value, double& lo, double& hi);

// The range from low to high, and for a candle the body from open to close.
void DrawPriceRange(const AxesPlot& plot, AxesPoint& a, bool candle) {
  pg::Canvas& canvas = plot.Canvas;
  const ChartPoint& pt = a.Point;
  const int32_t x = plot.SlotAt(a.Index, 0.5), yHigh = plot.P.ValueToPixel(pt.High);
  const int32_t yLow = plot.P.ValueToPixel(pt.Low);
  const int32_t half =
      std::max(1, (plot.SlotAt(a.Index, 0.9) - plot.SlotAt(a.Index, 0.1)) * 3 / 10);
  Outline(canvas, candle ? Darker(a.Color, 0.5) : a.Color, candle ? 1 : 2);
  canvas.Line(x, yHigh, x, yLow);
  if (candle) {
    const int32_t yOpen = plot.P.ValueToPixel(pt.Open), yClose = plot.P.ValueToPixel(pt.Close);
    const core::Rect body{x - half, std::min(yOpen, yClose), x + half + 1,
                          std::max(yOpen, yClose) + 1};
    FillBox(canvas, body, pt.Close >= pt.Open ? a.Color : Darker(a.Color, 0.6));
  }
  a.Hit(plot, {x - half, std::min(yHigh, yLow), x + half + 1, std::max(yHigh, yLow) + 1});
}

bool DrawCandlePoint(const AxesPlot& plot, AxesPoint& a) {
  DrawPriceRange(plot, a, true);
  return false;
}

bool DrawHighLowPoint(const AxesPlot& plot, AxesPoint& a) {
  DrawPriceRange(plot, a, false);
  return false;
}

bool DrawBubblePoint(const AxesPlot& plot, AxesPoint& a) {
  pg::Canvas& canvas = plot.Canvas;
  const int32_t x = plot.SlotAt(a.Index, 0.5), y = a.V1;
  const int32_t r =
      std::max(1, std::abs(plot.P.ValueToPixel(a.Value + std::fabs(a.Point.Radius)) - a.V1));
  canvas.SetBrush({a.Color, pg::BrushStyle::Solid});
  Outline(canvas, Darker(a.Color, 0.6));
  canvas.Ellipse(x - r, y - r, x + r + 1, y + r + 1);
  a.Hit(plot, {x - r, y - r, x + r + 1, y + r + 1});
  return false;
}

bool DrawGanttPoint(const AxesPlot& plot, AxesPoint& a) {
  const core::Rect box =
      BoxOf(plot.P, plot.SlotAt(a.Index, 0.2), plot.SlotAt(a.Index, 0.8),
            plot.P.ValueToPixel(a.Point.Start), plot.P.ValueToPixel(a.Point.End) + 1);
  Bar3D(plot.Canvas, box, plot.Bars, a.Color);
  a.Hit(plot, box);
  return false;
}

// A bar from the point's base to its value, beside the other series' bars unless stacked;
// its extent across the categories.
std::pair<int32_t, int32_t> DrawBar(const AxesPlot& plot, AxesPoint& a) {
  int32_t from = plot.SlotAt(a.Index, 0.1), to = plot.SlotAt(a.Index, 0.9);
  const int32_t n = plot.SeriesCount;
  if (!plot.Stacked && plot.Options.Stack != StackMode::None && n > 1) {
    const int32_t width = to - from;
    to = from + width * (a.Place + 1) / n;
    from = from + width * a.Place / n;
  }
  core::Rect box = BoxOf(plot.P, from, to, a.V0, a.V1);
  if (box.Width() == 0) box.Right = box.Left + 1;
  if (box.Height() == 0) box.Bottom = box.Top + 1;
  Bar3D(plot.Canvas, box, plot.Bars, a.Color);
  a.Hit(plot, box);
  a.MarkAt = (from + to) / 2;
  return {from, to};
}

bool DrawBarPoint(const AxesPlot& plot, AxesPoint& a) {
  DrawBar(plot, a);
  return true;
}

// The bar, and the whisker from the value less its bottom error to it plus its top error.
bool DrawErrorBarPoint(const AxesPlot& plot, AxesPoint& a) {
  const auto [from, to] = DrawBar(plot, a);
  const int32_t top = plot.P.ValueToPixel(a.From + a.Value + a.Point.TopError);
  const int32_t bottom = plot.P.ValueToPixel(a.From + a.Value - a.Point.BottomError);
  const int32_t capHalf = std::max(1, (to - from) / 4);
  pg::Canvas& canvas = plot.Canvas;
  Outline(canvas, Darker(a.Color, 0.4));
  canvas.Line(a.MarkAt, top, a.MarkAt, bottom);
  canvas.Line(a.MarkAt - capHalf, top, a.MarkAt + capHalf + 1, top);
  canvas.Line(a.MarkAt - capHalf, bottom, a.MarkAt + capHalf + 1, bottom);
  return true;
}

// A point of a line, point or area series: its place on the outline.
bool DrawOutlinePoint(const AxesPlot& plot, AxesPoint& a) {
  const int32_t at = plot.SlotAt(a.Index, 0.5);
  a.Line.push_back(plot.P.Horizontal ? core::Point{a.V1, at} : core::Point{at, a.V1});
  const core::Point& spot = a.Line.back();
  a.Hit(plot, {spot.X - 4, spot.Y - 4, spot.X + 5, spot.Y + 5});
  return true;
}

void DrawAreaSeries(const AxesPlot& plot, const ChartSeries& s, uint32_t color,
                    const std::vector<core::Point>& line, const std::vector<double>& base) {
  std::vector<core::Point> shape = line;
  for (int32_t c = s.Count() - 1; c >= 0; --c) {
    const int32_t at = plot.SlotAt(c, 0.5);
    const int32_t b = plot.Stacked ? plot.P.ValueToPixel(base[static_cast<size_t>(c)]) : plot.Zero;
    shape.push_back(plot.P.Horizontal ? core::Point{b, at} : core::Point{at, b});
  }
  FillPolygon(plot.Canvas, shape, color, Darker(color, 0.6));
}

void DrawLineSeries(const AxesPlot& plot, const ChartSeries&, uint32_t color,
                    const std::vector<core::Point>& line, const std::vector<double>&) {
  Outline(plot.Canvas, color, 2);
  plot.Canvas.Polyline(line);
}

void DrawPointSeries(const AxesPlot& plot, const ChartSeries&, uint32_t color,
                     const std::vector<core::Point>& line, const std::vector<double>&) {
  for (const core::Point& pt : line)
    FillBox(plot.Canvas, {pt.X - 3, pt.Y - 3, pt.X + 4, pt.Y + 4}, color);
}

bool PriceRange(const ChartPoint& pt, double, double& lo, double& hi) {
  lo = std::min(pt.Low, pt.High);
  hi = std::max(pt.Low, pt.High);
  return true;
}

bool ErrorRange(const ChartPoint& pt, double v, double& lo, double& hi) {
  lo = v - pt.BottomError;
  hi = v + pt.TopError;
  return true;
}

bool BubbleRange(const ChartPoint& pt, double v, double& lo, double& hi) {
  lo = v - std::fabs(pt.Radius);
  hi = v + std::fabs(pt.Radius);
  return true;
}

bool GanttRange(const ChartPoint& pt, double, double& lo, double& hi) {
  lo = std::min(pt.Start, pt.End);
  hi = std::max(pt.Start, pt.End);
  return true;
}

void DrawAxesChart(const ChartFrame& frame);

// One chart family: how a chart whose first active series is of it is drawn, and, over
// value and category axes, how a series of it is.
struct ChartFamily {
  SeriesKind Kind;
  void (*Draw)(const ChartFrame&);
  // The legend lists the first series' points, in these colours (nullptr: the series).
  uint32_t (*LegendColor)(const ChartPoint&, int32_t index);
  bool Horizontal;  // values along x
  bool Floating;    // the value axis need not reach down to 0: dates, prices, positions
  AxesPointRange Range;
  AxesPointDraw DrawPoint;
  AxesSeriesDraw DrawSeries;
};

uint32_t SliceLegendColor(const ChartPoint& p, int32_t index) {
  return ColorOf(p, index);
}

uint32_t SegmentLegendColor(const ChartPoint& p, int32_t) {
  return FunnelColor(p);
}

// By SeriesKind: the chart's drawing, the legend's colours, horizontal, floating, the
// point's range, the point's and the series' drawing over axes. The families with a plot
// of their own stand among the series of an axes chart as points.
constexpr ChartFamily kChartFamilies[] = {
    {SeriesKind::Bar, DrawAxesChart, nullptr, false, false, nullptr, DrawBarPoint, DrawPointSeries},
    {SeriesKind::Line, DrawAxesChart, nullptr, false, false, nullptr, DrawOutlinePoint,
     DrawLineSeries},
    {SeriesKind::Point, DrawAxesChart, nullptr, false, false, nullptr, DrawOutlinePoint,
     DrawPointSeries},
    {SeriesKind::Area, DrawAxesChart, nullptr, false, false, nullptr, DrawOutlinePoint,
     DrawAreaSeries},
    {SeriesKind::Pie, DrawPieChart, SliceLegendColor, false, false, nullptr, DrawOutlinePoint,
     DrawPointSeries},
    {SeriesKind::HorizBar, DrawAxesChart, nullptr, true, false, nullptr, DrawBarPoint,
     DrawPointSeries},
    {SeriesKind::Candle, DrawAxesChart, nullptr, false, true, PriceRange, DrawCandlePoint,
     DrawPointSeries},
    {SeriesKind::HighLow, DrawAxesChart, nullptr, false, true, PriceRange, DrawHighLowPoint,
     DrawPointSeries},
    {SeriesKind::ErrorBar, DrawAxesChart, nullptr, false, false, ErrorRange, DrawErrorBarPoint,
     DrawPointSeries},
    {SeriesKind::Bubble, DrawAxesChart, nullptr, false, true, BubbleRange, DrawBubblePoint,
     DrawPointSeries},
    {SeriesKind::Gantt, DrawAxesChart, nullptr, true, true, GanttRange, DrawGanttPoint,
     DrawPointSeries},
    {SeriesKind::Funnel, DrawFunnelChart, SegmentLegendColor, false, false, nullptr,
     DrawOutlinePoint, DrawPointSeries},
    {SeriesKind::Polar, DrawPolarChart, nullptr, false, false, nullptr, DrawOutlinePoint,
     DrawPointSeries},
    {SeriesKind::Radar, DrawPolarChart, nullptr, false, false, nullptr, DrawOutlinePoint,
     DrawPointSeries},
    {SeriesKind::PolarBar, DrawPolarChart, nullptr, false, false, nullptr, DrawOutlinePoint,
     DrawPointSeries},
    {SeriesKind::PolarGrid, DrawPolarGridChart, nullptr, false, false, nullptr, DrawOutlinePoint,
     DrawPointSeries},
    {SeriesKind::ColorGrid, DrawColorGridChart, nullptr, false, false, nullptr, DrawOutlinePoint,
     DrawPointSeries},
    {SeriesKind::Gauge, DrawGaugeChart, nullptr, false, false, nullptr, DrawOutlinePoint,
     DrawPointSeries},
    {SeriesKind::NumericGauge, DrawNumericGaugeChart, nullptr, false, false, nullptr,
     DrawOutlinePoint, DrawPointSeries},
};

constexpr bool ChartFamiliesInKindOrder() {
  for (size_t i = 0; i < std::size(kChartFamilies); ++i)
    if (static_cast<size_t>(kChartFamilies[i].Kind) != i) return false;
  return static_cast<size_t>(SeriesKind::NumericGauge) + 1 == std::size(kChartFamilies);
}
static_assert(ChartFamiliesInKindOrder(), "one family for each SeriesKind, in its order");

const ChartFamily& FamilyOf(SeriesKind kind) {
  return kChartFamilies[static_cast<size_t>(kind)];
}

// Value and category axes with walls, grid and labels, the series over them, each as its
// family draws its points, then the axes and the category labels.
void DrawAxesChart(const ChartFrame& frame) {
  pg::Canvas& canvas = frame.Canvas;
  const ChartDrawOptions& o = frame.Options;
  const std::vector<const ChartSeries*>& active = frame.Active;
  const core::Rect& area = frame.Area;
  const ChartFamily& chartFamily = FamilyOf(frame.Kind);

  // Values per category, stacked as asked.
  int32_t categories = 0;
  for (const ChartSeries* s : active) categories = std::max(categories, s->Count());
  const bool stacked = o.Stack == StackMode::Stacked || o.Stack == StackMode::Stacked100;
  std::vector<double> totals(static_cast<size_t>(categories), 0);
  for (const ChartSeries* s : active)
    for (int32_t c = 0; c < s->Count(); ++c)
      totals[static_cast<size_t>(c)] += std::fabs(s->Point(c).Value);
  const auto valueOf = [&](const ChartSeries& s, int32_t c) {
    const double v = c < s.Count() ? s.Point(c).Value : 0;
    if (o.Stack != StackMode::Stacked100) return v;
    const double t = totals[static_cast<size_t>(c)];
    return t > 0 ? 100 * v / t : 0;
  };
  AxesPlot plot(canvas, o);
  Plot& p = plot.P;
  p.Horizontal = chartFamily.Horizontal;
  bool anyValue = false;
  const auto widen = [&p, &anyValue](double lo, double hi) {
    if (!anyValue) {
      p.Min = lo;
      p.Max = hi;
      anyValue = true;
    }
    p.Min = std::min(p.Min, lo);
    p.Max = std::max(p.Max, hi);
  };
  if (!chartFamily.Floating) widen(0, 0);
  for (int32_t c = 0; c < categories; ++c) {
    double up = 0, down = 0;
    for (const ChartSeries* s : active) {
      if (c >= s->Count() || s->Point(c).Null) continue;
      const double v = valueOf(*s, c);
      const AxesPointRange range = FamilyOf(SeriesKindOfClass(s->ClassName())).Range;
      double lo = 0, hi = 0;
      if (range && range(s->Point(c), v, lo, hi)) {
        widen(lo, hi);
        continue;
      }
      if (stacked)
        (v >= 0 ? up : down) += v;
      else
        widen(v, v);
    }
    if (stacked) widen(down, up);
  }
  const double step = NiceStep(p.Max - p.Min);
  p.Max = std::ceil(p.Max / step) * step;
  p.Min = std::floor(p.Min / step) * step;
  if (p.Max <= p.Min) p.Max = p.Min + step;

  // Axis labels take their room; the 3-D depth shrinks the front face.
  int32_t labelWidth = 0;
  for (double v = p.Min; v <= p.Max + step / 2; v += step)
    labelWidth = std::max(labelWidth, canvas.TextExtent(ValueText(v)).Width);
  core::Rect plotArea = area;
  if (p.Horizontal) {
    int32_t catWidth = 0;
    for (const ChartSeries* s : active)
      for (int32_t c = 0; c < s->Count(); ++c)
        catWidth = std::max(catWidth, canvas.TextExtent(s->Point(c).Label).Width);
    plotArea.Left += std::min(catWidth, area.Width() / 3) + 6;
    plotArea.Bottom -= frame.LineHeight + 4;
  } else {
    plotArea.Left += labelWidth + 6;
    plotArea.Bottom -= frame.LineHeight + 4;
  }
  p.Depth = o.View3D ? std::min(plotArea.Width(), plotArea.Height()) *
                           std::clamp(o.Depth3DPercent, 0, 100) / 200
                     : 0;
  const View3 v3 = ViewOf(o, p.Depth);
  p.Front = Scaled({plotArea.Left + std::max(0, -v3.Dx), plotArea.Top + std::max(0, -v3.Dy),
                    plotArea.Right - std::max(0, v3.Dx), plotArea.Bottom - std::max(0, v3.Dy)},
                   v3.Sx, v3.Sy);
  if (p.Front.Width() < 4 || p.Front.Height() < 4) return;
  const int32_t dx = v3.Dx, dy = v3.Dy;
  const core::Rect& f = p.Front;

  // Walls (back, left and floor), grid and value labels.
  if ((dx != 0 || dy != 0) && o.Walls) {
    FillPolygon(canvas,
                {{f.Left + dx, f.Top + dy},
                 {f.Right + dx, f.Top + dy},
                 {f.Right + dx, f.Bottom + dy},
                 {f.Left + dx, f.Bottom + dy}},
                0xF4F4F4, kGridColor);
    FillPolygon(canvas,
                {{f.Left, f.Top},
                 {f.Left + dx, f.Top + dy},
                 {f.Left + dx, f.Bottom + dy},
                 {f.Left, f.Bottom}},
                0xECECEC, kGridColor);
    FillPolygon(canvas,
                {{f.Left, f.Bottom},
                 {f.Left + dx, f.Bottom + dy},
                 {f.Right + dx, f.Bottom + dy},
                 {f.Right, f.Bottom}},
                0xE4E4E4, kGridColor);
  }
  for (double v = p.Min; v <= p.Max + step / 2; v += step) {
    const int32_t at = p.ValueToPixel(v);
    Outline(canvas, kGridColor);
    const String label = ValueText(v);
    const core::Size ts = canvas.TextExtent(label);
    if (p.Horizontal) {
      canvas.Line(at + dx, f.Top + dy, at + dx, f.Bottom + dy);
      if (o.Axes) Text(canvas, at - ts.Width / 2, f.Bottom + 3, label);
    } else {
      canvas.Line(f.Left + dx, at + dy, f.Right + dx, at + dy);
      if (o.Axes) Text(canvas, f.Left - ts.Width - 4, at - ts.Height / 2, label);
    }
  }

  // The series.
  const int32_t slots = std::max(categories, 1);
  plot.Slot = static_cast<double>(p.Horizontal ? p.Front.Height() : p.Front.Width()) / slots;
  plot.Origin = p.Horizontal ? p.Front.Top : p.Front.Left;
  plot.Zero = p.ValueToPixel(std::clamp(0.0, p.Min, p.Max));
  plot.Stacked = stacked;
  plot.SeriesCount = static_cast<int32_t>(active.size());
  // Bars thinner than three pixels show their fronts only: their depth faces would just
  // cover one another.
  plot.Bars = plot.Slot * 0.8 / std::max<size_t>(active.size(), 1) < 3 ? View3{} : v3;
  std::vector<double> upBase(static_cast<size_t>(categories), 0);
  std::vector<double> downBase(static_cast<size_t>(categories), 0);
  for (int32_t i = 0; i < plot.SeriesCount; ++i) {
    const ChartSeries& s = *active[static_cast<size_t>(i)];
    const ChartFamily& family = FamilyOf(SeriesKindOfClass(s.ClassName()));
    const uint32_t color = SeriesColorOf(s, i);
    std::vector<core::Point> line;
    std::vector<double> base(static_cast<size_t>(categories), 0);
    for (int32_t c = 0; c < s.Count(); ++c) {
      const double v = valueOf(s, c);
      double from = 0;
      if (stacked) {
        double& b = v >= 0 ? upBase[static_cast<size_t>(c)] : downBase[static_cast<size_t>(c)];
        from = b;
        b += v;
      }
      base[static_cast<size_t>(c)] = from;
      const ChartPoint& pt = s.Point(c);
      if (pt.Null) continue;
      AxesPoint a{s,
                  pt,
                  i,
                  frame.ActiveIndex[static_cast<size_t>(i)],
                  c,
                  v,
                  from,
                  p.ValueToPixel(from),
                  p.ValueToPixel(from + v),
                  HasOwnColor(pt.Color) ? pt.Color : color,
                  plot.SlotAt(c, 0.5),
                  line};
      if (!family.DrawPoint(plot, a) || !(o.Marks || s.MarksVisible)) continue;
      const String t = ValueText(pt.Value);
      const core::Size ts = canvas.TextExtent(t);
      if (p.Horizontal)
        Text(canvas, std::max(a.V0, a.V1) + 2 + std::max(0, dx), a.MarkAt - ts.Height / 2, t);
      else
        Text(canvas, a.MarkAt - ts.Width / 2,
             std::max(f.Top + std::min(0, dy),
                      std::min(a.V0, a.V1) - ts.Height - 1 + std::min(0, dy)),
             t);
    }
    if (!line.empty()) family.DrawSeries(plot, s, color, line, base);
  }

  // The axes and the category labels over everything; a label that would overlap the one
  // before is left out.
  if (o.Axes) {
    Outline(canvas, kAxisColor);
    canvas.Line(f.Left, f.Top, f.Left, f.Bottom);
    canvas.Line(f.Left, f.Bottom, f.Right, f.Bottom);
    const ChartSeries& labels = *active.front();
    int32_t free = INT32_MIN;
    for (int32_t c = 0; c < labels.Count(); ++c) {
      const String& t = labels.Point(c).Label;
      const int32_t at = plot.SlotAt(c, 0.5);
      if (t.empty() || at < free) continue;
      const core::Size ts = canvas.TextExtent(t);
      if (p.Horizontal) {
        if (at - ts.Height / 2 < free) continue;
        Text(canvas, f.Left - ts.Width - 4, at - ts.Height / 2, t);
        free = at - ts.Height / 2 + ts.Height;
      } else {
        if (at - ts.Width / 2 < free) continue;
        Text(canvas, at - ts.Width / 2, f.Bottom + 3, t);
        free = at - ts.Width / 2 + ts.Width + 4;
      }
    }
  }
}

}  // namespace

void DrawChart(pg::Canvas& canvas, const core::Rect& rect, const Chart& chart,
               const ChartDrawOptions& o) {
  if (rect.Width() <= 0 || rect.Height() <= 0) return;
  const pg::Pen savedPen = canvas.GetPen();
  const pg::Brush savedBrush = canvas.GetBrush();
  const pg::BackgroundMode savedMode = canvas.GetBackgroundMode();
  canvas.SetBackgroundMode(pg::BackgroundMode::Transparent);
  canvas.SaveClip();
  canvas.IntersectClipRect(rect);
  FillBox(canvas, rect, o.BackColor);

  std::vector<const ChartSeries*> active;
  std::vector<int32_t> activeIndex;  // the chart's index of each active series
  for (int32_t i = 0; i < chart.SeriesCount(); ++i)
    if (chart.Series(i)->Active()) {
      active.push_back(chart.Series(i));
      activeIndex.push_back(i);
    }
  const SeriesKind kind =
      active.empty() ? SeriesKind::Bar : SeriesKindOfClass(active.front()->ClassName());
  const ChartFamily& family = FamilyOf(kind);
  const int32_t lineHeight = canvas.TextExtent(u"Ag").Height;

  core::Rect area{rect.Left + 4, rect.Top + 4, rect.Right - 4, rect.Bottom - 4};
  if (!o.Title.empty()) {
    const core::Size ts = canvas.TextExtent(o.Title);
    Text(canvas, rect.Left + (rect.Width() - ts.Width) / 2, area.Top, o.Title);
    area.Top += ts.Height + 4;
  }
  // The legend: the series, or a pie's slices or a funnel's segments, as many as fit.
  if (o.LegendVisible && !active.empty()) {
    const size_t room = static_cast<size_t>(std::max(0, area.Height() / (lineHeight + 2)));
    std::vector<std::pair<String, uint32_t>> entries;
    if (family.LegendColor) {
      const ChartSeries& s = *active.front();
      for (int32_t i = 0; i < s.Count() && entries.size() < room; ++i)
        entries.emplace_back(s.Point(i).Label, family.LegendColor(s.Point(i), i));
    } else {
      for (size_t i = 0; i < active.size() && entries.size() < room; ++i)
        entries.emplace_back(active[i]->Title(),
                             SeriesColorOf(*active[i], static_cast<int32_t>(i)));
    }
    int32_t width = 0;
    for (const auto& e : entries) width = std::max(width, canvas.TextExtent(e.first).Width);
    width = std::min(width + 18, area.Width() / 3);
    const int32_t left = area.Right - width;
    int32_t y = area.Top;
    for (const auto& e : entries) {
      if (y + lineHeight > area.Bottom) break;
      FillBox(canvas, {left, y + 2, left + 10, y + 12}, e.second);
      Text(canvas, left + 14, y, e.first);
      y += lineHeight + 2;
    }
    area.Right = left - 6;
  }
  if (area.Width() >= 10 && area.Height() >= 10 && !active.empty()) {
    // A 3-D view's zoom scales the plot about its centre.
    if (o.View3D && o.Zoom != 100 && o.Zoom > 0)
      area =
          Scaled(area, std::clamp(o.Zoom, 10, 1000) / 100.0, std::clamp(o.Zoom, 10, 1000) / 100.0);
    family.Draw({canvas, area, active, activeIndex, o, lineHeight, kind});
  }
  canvas.RestoreClip();
  canvas.SetPen(savedPen);
  canvas.SetBrush(savedBrush);
  canvas.SetBackgroundMode(savedMode);
}

}  // namespace qv::platform::charts
