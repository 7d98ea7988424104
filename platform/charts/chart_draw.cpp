// Chart drawing: the layout (title, legend, axes, plot), then the series of the chart's
// kind over it, each family as its own shapes: bars, lines, points, areas, pies, candles,
// high-low lines, error bars, bubbles and Gantt bars.
#include "platform/charts/chart_draw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/strings.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/color.h"

namespace qv::platform::charts {

namespace {

namespace pg = graphics;

constexpr double kChartPi = 3.14159265358979323846;
constexpr uint32_t kAxisColor = 0x404040;
constexpr uint32_t kGridColor = 0xD8D8D8;

uint32_t Darker(uint32_t color, double factor) {
  const uint32_t rgb = pg::ColorToRGB(color);
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8)
    out |= static_cast<uint32_t>(((rgb >> shift) & 0xFF) * factor) << shift;
  return out;
}

uint32_t ColorOf(const ChartPoint& p, int32_t fallbackIndex) {
  return HasOwnColor(p.Color) ? p.Color : DefaultSeriesColor(fallbackIndex);
}

void FillBox(pg::Canvas& canvas, const core::Rect& r, uint32_t color) {
  if (r.Width() <= 0 || r.Height() <= 0) return;
  canvas.SetBrush({color, pg::BrushStyle::Solid});
  canvas.FillRect(r);
}

void Outline(pg::Canvas& canvas, uint32_t color, int32_t width = 1) {
  pg::Pen pen;
  pen.Color = color;
  pen.Width = width;
  canvas.SetPen(pen);
}

void FillPolygon(pg::Canvas& canvas, const std::vector<core::Point>& points, uint32_t color,
                 uint32_t edge) {
  if (points.size() < 3) return;
  canvas.SetBrush({color, pg::BrushStyle::Solid});
  Outline(canvas, edge);
  canvas.Polygon(points);
}

void Text(pg::Canvas& canvas, int32_t x, int32_t y, const String& text) {
  canvas.TextOut(x, y, text);
}

String ValueText(double v) {
  if (std::fabs(v - std::round(v)) < 1e-9 && std::fabs(v) < 1e15)
    return core::IntToStr(static_cast<int64_t>(std::llround(v)));
  return core::FloatToStr(std::round(v * 100) / 100, u'.');
}

// A step of 1, 2 or 5 times a power of ten that divides the range into about five parts.
double NiceStep(double range) {
  if (range <= 0) return 1;
  const double raw = range / 5;
  const double power = std::pow(10, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (raw <= m * power) return m * power;
  return 10 * power;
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

void Bar3D(pg::Canvas& canvas, const core::Rect& r, int32_t d, uint32_t color) {
  FillBox(canvas, r, color);
  if (d <= 0 || r.Width() <= 0 || r.Height() <= 0) return;
  FillPolygon(
      canvas,
      {{r.Left, r.Top}, {r.Left + d, r.Top - d}, {r.Right + d, r.Top - d}, {r.Right, r.Top}},
      Darker(color, 0.85), Darker(color, 0.6));
  FillPolygon(canvas,
              {{r.Right, r.Top},
               {r.Right + d, r.Top - d},
               {r.Right + d, r.Bottom - d},
               {r.Right, r.Bottom}},
              Darker(color, 0.65), Darker(color, 0.5));
}

void DrawPie(pg::Canvas& canvas, const core::Rect& area, const ChartSeries& s, int32_t seriesIndex,
             const ChartDrawOptions& o) {
  double total = 0;
  for (int32_t i = 0; i < s.Count(); ++i) total += std::max(0.0, s.Point(i).Value);
  const int32_t size = std::min(area.Width(), area.Height());
  if (total <= 0 || size < 8) return;
  const int32_t depth = o.View3D ? size * std::clamp(o.Depth3DPercent, 0, 100) / 400 : 0;
  const int32_t r = (size - depth) / 2 - 4;
  const int32_t cx = area.Left + area.Width() / 2;
  const int32_t cy = area.Top + (area.Height() - depth) / 2;
  const auto wedge = [&](double a0, double a1, int32_t dy) {
    std::vector<core::Point> pts{{cx, cy + dy}};
    const int n = std::max(2, static_cast<int>((a1 - a0) / (kChartPi / 60)) + 1);
    for (int k = 0; k <= n; ++k) {
      const double a = a0 + (a1 - a0) * k / n;
      pts.push_back({cx + static_cast<int32_t>(std::lround(r * std::cos(a))),
                     cy + dy + static_cast<int32_t>(std::lround(r * std::sin(a)))});
    }
    return pts;
  };
  for (int32_t layer = depth; layer >= 0; layer -= std::max(1, depth)) {
    double a = -kChartPi / 2;
    for (int32_t i = 0; i < s.Count(); ++i) {
      const double v = std::max(0.0, s.Point(i).Value);
      if (v <= 0) continue;
      const double b = a + 2 * kChartPi * v / total;
      const uint32_t c = ColorOf(s.Point(i), i);
      FillPolygon(canvas, wedge(a, b, layer), layer ? Darker(c, 0.6) : c, Darker(c, 0.5));
      if (!layer && o.Hits) o.Hits->push_back({seriesIndex, i, {}, wedge(a, b, 0)});
      if (!layer && o.Marks) {
        const double m = (a + b) / 2;
        const String t = ValueText(v);
        const core::Size ts = canvas.TextExtent(t);
        Text(canvas, cx + static_cast<int32_t>(r * 0.6 * std::cos(m)) - ts.Width / 2,
             cy + static_cast<int32_t>(r * 0.6 * std::sin(m)) - ts.Height / 2, t);
      }
      a = b;
    }
    if (depth == 0) break;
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
               {u"TPolarSeries", K::Line},
               {u"TRadarSeries", K::Line},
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
  // The legend: the series, or a pie's slices.
  if (o.LegendVisible && !active.empty()) {
    std::vector<std::pair<String, uint32_t>> entries;
    if (kind == SeriesKind::Pie) {
      for (int32_t i = 0; i < active.front()->Count(); ++i)
        entries.emplace_back(active.front()->Point(i).Label, ColorOf(active.front()->Point(i), i));
    } else {
      for (size_t i = 0; i < active.size(); ++i)
        entries.emplace_back(active[i]->Title(), DefaultSeriesColor(static_cast<int32_t>(i)));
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
  if (area.Width() < 10 || area.Height() < 10 || active.empty()) {
    canvas.RestoreClip();
    canvas.SetPen(savedPen);
    canvas.SetBrush(savedBrush);
    canvas.SetBackgroundMode(savedMode);
    return;
  }
  if (kind == SeriesKind::Pie) {
    DrawPie(canvas, area, *active.front(), activeIndex.front(), o);
    canvas.RestoreClip();
    canvas.SetPen(savedPen);
    canvas.SetBrush(savedBrush);
    canvas.SetBackgroundMode(savedMode);
    return;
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
  p.Front = {plot.Left, plot.Top + p.Depth, plot.Right - p.Depth, plot.Bottom};
  if (p.Front.Width() < 4 || p.Front.Height() < 4) {
    canvas.RestoreClip();
    canvas.SetPen(savedPen);
    canvas.SetBrush(savedBrush);
    canvas.SetBackgroundMode(savedMode);
    return;
  }
  const int32_t d = p.Depth;

  // Walls, grid and value labels.
  if (d > 0) {
    FillPolygon(canvas,
                {{p.Front.Left + d, p.Front.Top - d},
                 {p.Front.Right + d, p.Front.Top - d},
                 {p.Front.Right + d, p.Front.Bottom - d},
                 {p.Front.Left + d, p.Front.Bottom - d}},
                0xF4F4F4, kGridColor);
    FillPolygon(canvas,
                {{p.Front.Left, p.Front.Bottom},
                 {p.Front.Left + d, p.Front.Bottom - d},
                 {p.Front.Right + d, p.Front.Bottom - d},
                 {p.Front.Right, p.Front.Bottom}},
                0xE8E8E8, kGridColor);
  }
  for (double v = p.Min; v <= p.Max + step / 2; v += step) {
    const int32_t at = p.ValueToPixel(v);
    Outline(canvas, kGridColor);
    const String label = ValueText(v);
    const core::Size ts = canvas.TextExtent(label);
    if (p.Horizontal) {
      canvas.Line(at + d, p.Front.Top - d, at + d, p.Front.Bottom - d);
      Text(canvas, at - ts.Width / 2, p.Front.Bottom + 3, label);
    } else {
      canvas.Line(p.Front.Left + d, at - d, p.Front.Right + d, at - d);
      Text(canvas, p.Front.Left - ts.Width - 4, at - ts.Height / 2, label);
    }
  }

  // The series.
  const int32_t slots = std::max(categories, 1);
  const double slot =
      static_cast<double>(p.Horizontal ? p.Front.Height() : p.Front.Width()) / slots;
  const int32_t origin = p.Horizontal ? p.Front.Top : p.Front.Left;
  const int32_t zero = p.ValueToPixel(std::clamp(0.0, p.Min, p.Max));
  const auto slotAt = [&](int32_t c, double part) {
    return origin + static_cast<int32_t>(std::lround((c + part) * slot));
  };
  std::vector<double> upBase(static_cast<size_t>(categories), 0);
  std::vector<double> downBase(static_cast<size_t>(categories), 0);
  const int32_t n = static_cast<int32_t>(active.size());
  for (int32_t i = 0; i < n; ++i) {
    const ChartSeries& s = *active[static_cast<size_t>(i)];
    const SeriesKind k = SeriesKindOfClass(s.ClassName());
    const uint32_t color = DefaultSeriesColor(i);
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
        Bar3D(canvas, box, d, pointColor);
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
        Bar3D(canvas, box, d, pointColor);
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
      if (o.Marks) {
        const String t = ValueText(s.Point(c).Value);
        const core::Size ts = canvas.TextExtent(t);
        if (p.Horizontal)
          Text(canvas, std::max(v0, v1) + 2 + d, markAt - ts.Height / 2, t);
        else
          Text(canvas, markAt - ts.Width / 2,
               std::max(p.Front.Top - d, std::min(v0, v1) - ts.Height - 1 - d), t);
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

  // The axes and the category labels over everything.
  Outline(canvas, kAxisColor);
  canvas.Line(p.Front.Left, p.Front.Top, p.Front.Left, p.Front.Bottom);
  canvas.Line(p.Front.Left, p.Front.Bottom, p.Front.Right, p.Front.Bottom);
  if (!active.empty()) {
    const ChartSeries& labels = *active.front();
    for (int32_t c = 0; c < labels.Count(); ++c) {
      const String& t = labels.Point(c).Label;
      const core::Size ts = canvas.TextExtent(t);
      const int32_t at = slotAt(c, 0.5);
      if (p.Horizontal)
        Text(canvas, p.Front.Left - ts.Width - 4, at - ts.Height / 2, t);
      else
        Text(canvas, at - ts.Width / 2, p.Front.Bottom + 3, t);
    }
  }
  canvas.RestoreClip();
  canvas.SetPen(savedPen);
  canvas.SetBrush(savedBrush);
  canvas.SetBackgroundMode(savedMode);
}

}  // namespace qv::platform::charts
