// Chart drawing: the layout (title, legend, axes, plot), then the series of the chart's
// kind over it, each family as its own shapes: bars, lines, points, areas, pies, candles,
// high-low lines, error bars, bubbles and Gantt bars here; funnels, polar charts, grids
// and gauges in their own plots.
#include "platform/charts/chart_draw.h"

#include <algorithm>
#include <climits>
#include <cmath>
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
  const int32_t lineHeight = canvas.TextExtent(u"Ag").Height;

  core::Rect area{rect.Left + 4, rect.Top + 4, rect.Right - 4, rect.Bottom - 4};
  if (!o.Title.empty()) {
    const core::Size ts = canvas.TextExtent(o.Title);
    Text(canvas, rect.Left + (rect.Width() - ts.Width) / 2, area.Top, o.Title);
    area.Top += ts.Height + 4;
  }
  // The legend: the series, or a pie's slices or a funnel's segments, as many as fit.
  const bool perPoint = kind == SeriesKind::Pie || kind == SeriesKind::Funnel;
  if (o.LegendVisible && !active.empty()) {
    const size_t room = static_cast<size_t>(std::max(0, area.Height() / (lineHeight + 2)));
    std::vector<std::pair<String, uint32_t>> entries;
    if (perPoint) {
      const ChartSeries& s = *active.front();
      for (int32_t i = 0; i < s.Count() && entries.size() < room; ++i)
        entries.emplace_back(s.Point(i).Label, kind == SeriesKind::Funnel ? FunnelColor(s.Point(i))
                                                                          : ColorOf(s.Point(i), i));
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
  const auto finish = [&] {
    canvas.RestoreClip();
    canvas.SetPen(savedPen);
    canvas.SetBrush(savedBrush);
    canvas.SetBackgroundMode(savedMode);
  };
  if (area.Width() < 10 || area.Height() < 10 || active.empty()) return finish();
  // A 3-D view's zoom scales the plot about its centre.
  if (o.View3D && o.Zoom != 100 && o.Zoom > 0)
    area = Scaled(area, std::clamp(o.Zoom, 10, 1000) / 100.0, std::clamp(o.Zoom, 10, 1000) / 100.0);
  switch (kind) {
    case SeriesKind::Pie:
      DrawPie(canvas, area, *active.front(), activeIndex.front(), o);
      return finish();
    case SeriesKind::Funnel:
      DrawFunnel(canvas, area, *active.front(), activeIndex.front(), o);
      return finish();
    case SeriesKind::Polar:
    case SeriesKind::Radar:
    case SeriesKind::PolarBar: {
      // Every polar series over the one grid; the other kinds have no angles.
      std::vector<const ChartSeries*> polar;
      std::vector<int32_t> polarIndex;
      for (size_t i = 0; i < active.size(); ++i) {
        const SeriesKind k = SeriesKindOfClass(active[i]->ClassName());
        if (k == SeriesKind::Polar || k == SeriesKind::Radar || k == SeriesKind::PolarBar) {
          polar.push_back(active[i]);
          polarIndex.push_back(activeIndex[i]);
        }
      }
      DrawPolar(canvas, area, polar, polarIndex, o);
      return finish();
    }
    case SeriesKind::PolarGrid:
      DrawPolarGrid(canvas, area, *active.front(), activeIndex.front(), o);
      return finish();
    case SeriesKind::ColorGrid:
      DrawColorGrid(canvas, area, *active.front(), activeIndex.front(), o);
      return finish();
    case SeriesKind::Gauge:
    case SeriesKind::NumericGauge:
      DrawGauge(canvas, area, *active.front(), activeIndex.front(),
                kind == SeriesKind::NumericGauge, o);
      return finish();
    default:
      break;
  }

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
  Plot p;
  p.Horizontal = kind == SeriesKind::HorizBar || kind == SeriesKind::Gantt;
  // Families that float need not reach down to 0: dates, prices, positions.
  const bool floating = kind == SeriesKind::Candle || kind == SeriesKind::HighLow ||
                        kind == SeriesKind::Bubble || kind == SeriesKind::Gantt;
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
  if (!floating) widen(0, 0);
  for (int32_t c = 0; c < categories; ++c) {
    double up = 0, down = 0;
    for (const ChartSeries* s : active) {
      if (c >= s->Count() || s->Point(c).Null) continue;
      const ChartPoint& pt = s->Point(c);
      const double v = valueOf(*s, c);
      switch (SeriesKindOfClass(s->ClassName())) {
        case SeriesKind::Candle:
        case SeriesKind::HighLow:
          widen(std::min(pt.Low, pt.High), std::max(pt.Low, pt.High));
          continue;
        case SeriesKind::ErrorBar:
          widen(v - pt.BottomError, v + pt.TopError);
          continue;
        case SeriesKind::Bubble:
          widen(v - std::fabs(pt.Radius), v + std::fabs(pt.Radius));
          continue;
        case SeriesKind::Gantt:
          widen(std::min(pt.Start, pt.End), std::max(pt.Start, pt.End));
          continue;
        default:
          break;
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
  core::Rect plot = area;
  if (p.Horizontal) {
    int32_t catWidth = 0;
    for (const ChartSeries* s : active)
      for (int32_t c = 0; c < s->Count(); ++c)
        catWidth = std::max(catWidth, canvas.TextExtent(s->Point(c).Label).Width);
    plot.Left += std::min(catWidth, area.Width() / 3) + 6;
    plot.Bottom -= lineHeight + 4;
  } else {
    plot.Left += labelWidth + 6;
    plot.Bottom -= lineHeight + 4;
  }
  p.Depth = o.View3D
                ? std::min(plot.Width(), plot.Height()) * std::clamp(o.Depth3DPercent, 0, 100) / 200
                : 0;
  const View3 v3 = ViewOf(o, p.Depth);
  p.Front = Scaled({plot.Left + std::max(0, -v3.Dx), plot.Top + std::max(0, -v3.Dy),
                    plot.Right - std::max(0, v3.Dx), plot.Bottom - std::max(0, v3.Dy)},
                   v3.Sx, v3.Sy);
  if (p.Front.Width() < 4 || p.Front.Height() < 4) return finish();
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
  const double slot =
      static_cast<double>(p.Horizontal ? p.Front.Height() : p.Front.Width()) / slots;
  const int32_t origin = p.Horizontal ? p.Front.Top : p.Front.Left;
  const int32_t zero = p.ValueToPixel(std::clamp(0.0, p.Min, p.Max));
  // Bars thinner than three pixels show their fronts only: their depth faces would just
  // cover one another.
  const View3 bars = slot * 0.8 / std::max<size_t>(active.size(), 1) < 3 ? View3{} : v3;
  const auto slotAt = [&](int32_t c, double part) {
    return origin + static_cast<int32_t>(std::lround((c + part) * slot));
  };
  std::vector<double> upBase(static_cast<size_t>(categories), 0);
  std::vector<double> downBase(static_cast<size_t>(categories), 0);
  const int32_t n = static_cast<int32_t>(active.size());
  for (int32_t i = 0; i < n; ++i) {
    const ChartSeries& s = *active[static_cast<size_t>(i)];
    const SeriesKind k = SeriesKindOfClass(s.ClassName());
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
      const int32_t v0 = p.ValueToPixel(from), v1 = p.ValueToPixel(from + v);
      const uint32_t pointColor = HasOwnColor(s.Point(c).Color) ? s.Point(c).Color : color;
      int32_t markAt = slotAt(c, 0.5);
      const ChartPoint& pt = s.Point(c);
      const int32_t seriesIndex = activeIndex[static_cast<size_t>(i)];
      const auto hit = [&](const core::Rect& box) {
        if (o.Hits) o.Hits->push_back({seriesIndex, c, box, {}});
      };
      if (pt.Null) continue;
      if (k == SeriesKind::Candle || k == SeriesKind::HighLow) {
        // The range from low to high, and for a candle the body from open to close.
        const int32_t x = slotAt(c, 0.5), yHigh = p.ValueToPixel(pt.High);
        const int32_t yLow = p.ValueToPixel(pt.Low);
        const int32_t half = std::max(1, (slotAt(c, 0.9) - slotAt(c, 0.1)) * 3 / 10);
        Outline(canvas, k == SeriesKind::Candle ? Darker(pointColor, 0.5) : pointColor,
                k == SeriesKind::Candle ? 1 : 2);
        canvas.Line(x, yHigh, x, yLow);
        if (k == SeriesKind::Candle) {
          const int32_t yOpen = p.ValueToPixel(pt.Open), yClose = p.ValueToPixel(pt.Close);
          const core::Rect body{x - half, std::min(yOpen, yClose), x + half + 1,
                                std::max(yOpen, yClose) + 1};
          FillBox(canvas, body, pt.Close >= pt.Open ? pointColor : Darker(pointColor, 0.6));
        }
        hit({x - half, std::min(yHigh, yLow), x + half + 1, std::max(yHigh, yLow) + 1});
        continue;
      }
      if (k == SeriesKind::Bubble) {
        const int32_t x = slotAt(c, 0.5), y = v1;
        const int32_t r = std::max(1, std::abs(p.ValueToPixel(v + std::fabs(pt.Radius)) - v1));
        canvas.SetBrush({pointColor, pg::BrushStyle::Solid});
        Outline(canvas, Darker(pointColor, 0.6));
        canvas.Ellipse(x - r, y - r, x + r + 1, y + r + 1);
        hit({x - r, y - r, x + r + 1, y + r + 1});
        continue;
      }
      if (k == SeriesKind::Gantt) {
        const core::Rect box = BoxOf(p, slotAt(c, 0.2), slotAt(c, 0.8), p.ValueToPixel(pt.Start),
                                     p.ValueToPixel(pt.End) + 1);
        Bar3D(canvas, box, bars, pointColor);
        hit(box);
        continue;
      }
      if (k == SeriesKind::Bar || k == SeriesKind::HorizBar || k == SeriesKind::ErrorBar) {
        int32_t a = slotAt(c, 0.1), b = slotAt(c, 0.9);
        if (!stacked && o.Stack != StackMode::None && n > 1) {
          const int32_t width = b - a;
          b = a + width * (i + 1) / n;
          a = a + width * i / n;
        }
        core::Rect box = BoxOf(p, a, b, v0, v1);
        if (box.Width() == 0) box.Right = box.Left + 1;
        if (box.Height() == 0) box.Bottom = box.Top + 1;
        Bar3D(canvas, box, bars, pointColor);
        hit(box);
        markAt = (a + b) / 2;
        if (k == SeriesKind::ErrorBar) {
          // The whisker from the value less its bottom error to it plus its top error.
          const int32_t top = p.ValueToPixel(from + v + pt.TopError);
          const int32_t bottom = p.ValueToPixel(from + v - pt.BottomError);
          const int32_t capHalf = std::max(1, (b - a) / 4);
          Outline(canvas, Darker(pointColor, 0.4));
          canvas.Line(markAt, top, markAt, bottom);
          canvas.Line(markAt - capHalf, top, markAt + capHalf + 1, top);
          canvas.Line(markAt - capHalf, bottom, markAt + capHalf + 1, bottom);
        }
      } else {
        const int32_t at = slotAt(c, 0.5);
        line.push_back(p.Horizontal ? core::Point{v1, at} : core::Point{at, v1});
        const core::Point& spot = line.back();
        hit({spot.X - 4, spot.Y - 4, spot.X + 5, spot.Y + 5});
      }
      if (o.Marks || s.MarksVisible) {
        const String t = ValueText(s.Point(c).Value);
        const core::Size ts = canvas.TextExtent(t);
        if (p.Horizontal)
          Text(canvas, std::max(v0, v1) + 2 + std::max(0, dx), markAt - ts.Height / 2, t);
        else
          Text(
              canvas, markAt - ts.Width / 2,
              std::max(f.Top + std::min(0, dy), std::min(v0, v1) - ts.Height - 1 + std::min(0, dy)),
              t);
      }
    }
    if (line.empty()) continue;
    if (k == SeriesKind::Area) {
      std::vector<core::Point> shape = line;
      for (int32_t c = s.Count() - 1; c >= 0; --c) {
        const int32_t at = slotAt(c, 0.5);
        const int32_t b = stacked ? p.ValueToPixel(base[static_cast<size_t>(c)]) : zero;
        shape.push_back(p.Horizontal ? core::Point{b, at} : core::Point{at, b});
      }
      FillPolygon(canvas, shape, color, Darker(color, 0.6));
    } else if (k == SeriesKind::Line) {
      Outline(canvas, color, 2);
      canvas.Polyline(line);
    } else {
      for (const core::Point& pt : line)
        FillBox(canvas, {pt.X - 3, pt.Y - 3, pt.X + 4, pt.Y + 4}, color);
    }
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
      const int32_t at = slotAt(c, 0.5);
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
  finish();
}

}  // namespace qv::platform::charts
