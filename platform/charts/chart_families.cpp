// The families that draw in a plot of their own: funnels, polar, radar and polar bar
// charts over rings and spokes, polar grids and grids of coloured cells, and gauges.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/strings.h"
#include "platform/charts/chart_paint.h"
#include "platform/graphics/color.h"

namespace qv::platform::charts::paint {

namespace pg = graphics;

// Scales chart points into shapes, paints them on the canvas and records them as hit areas. A
// drawing function scans its series for a scale, such as the largest value, the value range or the
// number of sectors, then walks the points again to place, fill and record them. AtAngle turns
// degrees into pixels for the round charts, and Round limits coordinates before they become
// integers. Pen, brush and font are state of the canvas that stays set between steps, so a step
// selects what it needs before it draws. Hits carry the point's index in its series, even where
// null points were skipped.
uint32_t Darker(uint32_t color, double factor) {
  const uint32_t rgb = pg::ColorToRGB(color);
  uint32_t out = 0;
  // Channels are scaled one at a time and cut to whole numbers: at 0.6 the channels 48, 176 and 48
  // become 28, 105 and 28. The factor has to lie between 0 and 1, since a larger one could push a
  // channel past 255 into the bits of the next.
  for (int shift = 0; shift <= 16; shift += 8)
    out |= static_cast<uint32_t>(((rgb >> shift) & 0xFF) * factor) << shift;
  return out;
}

uint32_t ColorOf(const ChartPoint& p, int32_t fallbackIndex) {
  return HasOwnColor(p.Color) ? p.Color : DefaultSeriesColor(fallbackIndex);
}

uint32_t SeriesColorOf(const ChartSeries& s, int32_t place) {
  return HasOwnColor(s.SeriesColor) ? s.SeriesColor : DefaultSeriesColor(place);
}

// Blends linearly between two neighbouring stops. For t = 0.5, at is 1.5, so k is 1 and f is 0.5:
// halfway from (0, 200, 0) to (255, 220, 0) is (128, 210, 0), packed as 0x00D280. A t that is not
// finite counts as 0 and gives blue.
uint32_t RampColor(double t) {
  // Colours are 0x00BBGGRR: blue, green, yellow, red at quarters, thirds between.
  t = std::isfinite(t) ? std::clamp(t, 0.0, 1.0) : 0;
  // The stops are written red, green, blue; the return line packs them with red in the lowest
  // byte.
  static const int stops[4][3] = {{0, 0, 255}, {0, 200, 0}, {255, 220, 0}, {255, 0, 0}};
  const double at = t * 3;
  // At t = 1 the product is 3, and there is no stop after index 3 to blend towards. Holding k at 2
  // gives f = 1, which lands on the last stop.
  const int k = std::min(2, static_cast<int>(at));
  const double f = at - k;
  int rgb[3];
  for (int c = 0; c < 3; ++c)
    rgb[c] = static_cast<int>(std::lround(stops[k][c] + (stops[k + 1][c] - stops[k][c]) * f));
  return static_cast<uint32_t>(rgb[0] | (rgb[1] << 8) | (rgb[2] << 16));
}

void FillBox(pg::Canvas& canvas, const core::Rect& r, uint32_t color) {
  // An empty or inverted rectangle draws nothing and leaves the brush as it was.
  if (r.Width() <= 0 || r.Height() <= 0) return;
  canvas.SetBrush({color, pg::BrushStyle::Solid});
  canvas.FillRect(r);
}

// Selects the pen without drawing. It stays in force for the lines and shapes that follow.
void Outline(pg::Canvas& canvas, uint32_t color, int32_t width) {
  pg::Pen pen;
  pen.Color = color;
  pen.Width = width;
  canvas.SetPen(pen);
}

// Replaces both brush and pen, so a caller that goes on to draw lines has to call Outline again
// for its own colour.
void FillPolygon(pg::Canvas& canvas, const std::vector<core::Point>& points, uint32_t color,
                 uint32_t edge) {
  if (points.size() < 3) return;
  canvas.SetBrush({color, pg::BrushStyle::Solid});
  Outline(canvas, edge);
  canvas.Polygon(points);
}

// Values within 1e-9 of a whole number print without decimals, as long as they are below 1e15 and
// so fit the 64-bit conversion. Others are rounded to two decimals: 3.14159 gives 3.14.
String ValueText(double v) {
  if (std::fabs(v - std::round(v)) < 1e-9 && std::fabs(v) < 1e15)
    return core::IntToStr(static_cast<int64_t>(std::llround(v)));
  return core::FloatToStr(std::round(v * 100) / 100, u'.');
}

// For a range of 37, raw is 7.4 and power is 1; 1, 2 and 5 are too small, so the step is 10. A
// zero, negative or non-finite range gives 1, which lets callers divide by the result.
double NiceStep(double range) {
  if (!(range > 0) || !std::isfinite(range)) return 1;
  const double raw = range / 5;
  const double power = std::pow(10, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (raw <= m * power) return m * power;
  // Covers rounding in log10 and pow that leaves raw a little above the last candidate.
  return 10 * power;
}

core::Point Round(double x, double y) {
  // The limit of ten million keeps the result inside int32_t for far-off points. A NaN passes
  // through the clamp, so coordinates must be checked before they get here.
  const auto clampPixel = [](double v) {
    return static_cast<int32_t>(std::lround(std::clamp(v, -1e7, 1e7)));
  };
  return {clampPixel(x), clampPixel(y)};
}

namespace {

// The point at `degrees` (counter-clockwise from the right) and `radius` pixels.
core::Point AtAngle(double cx, double cy, double degrees, double radius) {
  // Screen y grows downwards, hence the minus before the sine: 90 degrees at radius 50 is 50
  // pixels above the centre. A negative radius lands on the opposite side.
  const double a = degrees * kPi / 180;
  return Round(cx + radius * std::cos(a), cy - radius * std::sin(a));
}

// The arc from a0 to a1 degrees at the radius, about three degrees a step.
void Arc(std::vector<core::Point>& out, double cx, double cy, double a0, double a1, double radius) {
  // Adds n + 1 points, both ends included: a span of 30 degrees takes 10 steps and 11 points. If
  // a1 is below a0 the points run clockwise. They are appended, so out may already hold the start
  // of a shape.
  const int n = std::clamp(static_cast<int>(std::fabs(a1 - a0) / 3), 2, 120);
  for (int k = 0; k <= n; ++k) out.push_back(AtAngle(cx, cy, a0 + (a1 - a0) * k / n, radius));
}

// Callers here give either a box or a polygon and leave the other empty. Without a hit list
// nothing is recorded.
void Hit(const ChartDrawOptions& o, int32_t series, int32_t index, const core::Rect& box,
         std::vector<core::Point> shape = {}) {
  if (o.Hits) o.Hits->push_back({series, index, box, std::move(shape)});
}

// Measures with the font now selected, so the font must be set before the call.
void CenteredText(pg::Canvas& canvas, core::Point at, const String& text) {
  const core::Size ts = canvas.TextExtent(text);
  canvas.TextOut(at.X - ts.Width / 2, at.Y - ts.Height / 2, text);
}

// The value range of the points' values: [lo, hi] with hi > lo.
void ValueRange(const ChartSeries& s, double& lo, double& hi) {
  // Null and non-finite values don't count. With no usable value the range is 0 to 1, and with
  // equal values, say all 7, it is 7 to 8, so the ramp's division by hi - lo has a divisor above
  // zero and such points get the ramp's first colour.
  bool any = false;
  lo = 0;
  hi = 1;
  for (int32_t i = 0; i < s.Count(); ++i) {
    const ChartPoint& p = s.Point(i);
    if (p.Null || !std::isfinite(p.Value)) continue;
    if (!any) lo = hi = p.Value;
    any = true;
    lo = std::min(lo, p.Value);
    hi = std::max(hi, p.Value);
  }
  if (!(hi > lo)) hi = lo + 1;
}

enum class PolarStyle : uint8_t { Line, Dots, Radar, Bars };

// The contour class has no case of its own in the switch, so it is told apart by its class name.
PolarStyle StyleOf(const ChartSeries& s) {
  switch (SeriesKindOfClass(s.ClassName())) {
    case SeriesKind::Radar:
      return PolarStyle::Radar;
    case SeriesKind::PolarBar:
      return PolarStyle::Bars;
    default:
      return s.ClassName() == u"TPolarContourSeries" ? PolarStyle::Dots : PolarStyle::Line;
  }
}

// Roses and polar contours keep the radius as Z (their values are what is measured).
bool RadiusIsZ(const ChartSeries& s) {
  const String name = s.ClassName();
  return name == u"TRoseSeries" || name == u"TWindRoseSeries" || name == u"TPolarContourSeries";
}

}  // namespace

uint32_t FunnelColor(const ChartPoint& p) {
  // The tests run from the strictest down. With a Value of 100, a Z of 100 takes the first colour,
  // 80 the second and 79 the third.
  if (HasOwnColor(p.Color)) return p.Color;
  // The opportunity against the quote: reached, nearly, or short of it.
  if (p.Z >= p.Value) return 0x30B030;
  if (p.Z >= 0.8 * p.Value) return 0x20C8F0;
  return 0x3030E0;
}

void DrawFunnel(pg::Canvas& canvas, const core::Rect& area, const ChartSeries& s,
                int32_t seriesIndex, const ChartDrawOptions& o) {
  // Holds the indexes of the drawable points. Heights and neighbours are worked out over this
  // list, so a null point leaves no gap in the funnel.
  std::vector<int32_t> shown;
  double top = 0;
  for (int32_t i = 0; i < s.Count(); ++i) {
    const ChartPoint& p = s.Point(i);
    if (p.Null || !std::isfinite(p.Value)) continue;
    shown.push_back(i);
    top = std::max(top, p.Value);
  }
  // Widths are divided by top, so a funnel without a positive value is not drawn.
  if (shown.empty() || !(top > 0)) return;
  const double height = static_cast<double>(area.Height()) / static_cast<double>(shown.size());
  const double full = area.Width() * 0.9;
  const double cx = area.Left + area.Width() / 2.0;
  // A negative value gets width 0 but keeps its slice of the height.
  const auto widthOf = [&](size_t k) {
    return full * std::max(0.0, s.Point(shown[k]).Value) / top;
  };
  for (size_t k = 0; k < shown.size(); ++k) {
    const ChartPoint& p = s.Point(shown[k]);
    const double y0 = area.Top + height * static_cast<double>(k), y1 = y0 + height;
    // The lower edge takes the width of the next segment, so the sides join; the last segment has
    // straight sides. In an area 200 wide, values 100 and 50 give a first segment narrowing from
    // 180 to 90 and a second that stays at 90.
    const double w0 = widthOf(k), w1 = k + 1 < shown.size() ? widthOf(k + 1) : w0;
    // The corners go round the outline, top left to top right and then bottom right to bottom
    // left; another order would make the sides cross.
    const std::vector<core::Point> shape{Round(cx - w0 / 2, y0), Round(cx + w0 / 2, y0),
                                         Round(cx + w1 / 2, y1), Round(cx - w1 / 2, y1)};
    const uint32_t color = FunnelColor(p);
    FillPolygon(canvas, shape, color, Darker(color, 0.6));
    Hit(o, seriesIndex, shown[k], {}, shape);
    if (o.Marks || s.MarksVisible)
      CenteredText(canvas, Round(cx, (y0 + y1) / 2), p.Label + u" " + ValueText(p.Value));
  }
}

void DrawPolar(pg::Canvas& canvas, const core::Rect& area,
               const std::vector<const ChartSeries*>& series, const std::vector<int32_t>& indexes,
               const ChartDrawOptions& o) {
  const int32_t lineHeight = canvas.TextExtent(u"Ag").Height;
  const double cx = area.Left + area.Width() / 2.0, cy = area.Top + area.Height() / 2.0;
  // Leaves a line of text and 4 pixels outside the circle for the spoke labels.
  const double radius = std::min(area.Width(), area.Height()) / 2.0 - lineHeight - 4;
  if (radius < 4) return;
  double maxRadius = 0;
  int32_t spokes = 0;  // a radar's: one per point
  for (const ChartSeries* s : series) {
    // The same choice is made again when the points are drawn. Both passes must read the same
    // field, or points would be scaled against the wrong maximum.
    const bool z = RadiusIsZ(*s);
    for (int32_t i = 0; i < s->Count(); ++i) {
      const ChartPoint& p = s->Point(i);
      const double r = z ? p.Z : p.Value;
      // Absolute values are used because a negative radius is plotted too, on the far side of the
      // centre.
      if (!p.Null && std::isfinite(r)) maxRadius = std::max(maxRadius, std::fabs(r));
    }
    if (StyleOf(*s) == PolarStyle::Radar) spokes = std::max(spokes, s->Count());
  }
  const double step = NiceStep(maxRadius);
  // Rounds the scale up to a whole step so the outermost ring is the edge. A maximum of 37 has
  // step 10 and outer 40, and with a radius of 100 pixels the value 37 lies at 92.5. With no
  // values outer is one step, never zero.
  const double outer = std::max(step, std::ceil(maxRadius / step) * step);
  const auto scaled = [&](double r) { return radius * std::clamp(r / outer, -1.0, 1.0); };

  // Rings with their values, spokes with their angles (a radar's with its points' labels).
  canvas.SetBrush({0, pg::BrushStyle::Clear});
  Outline(canvas, kGridColor);
  // The extra half step keeps the last ring when k * step comes out slightly above outer through
  // rounding.
  for (int k = 1; k <= 10 && k * step <= outer + step / 2; ++k) {
    const double rr = scaled(k * step);
    canvas.Ellipse(Round(cx - rr, cy - rr).X, Round(cx - rr, cy - rr).Y,
                   Round(cx + rr, cy + rr).X + 1, Round(cx + rr, cy + rr).Y + 1);
    canvas.TextOut(Round(cx, cy).X + 2, Round(cx, cy - rr).Y, ValueText(k * step));
  }
  // Without a radar there are 12 spokes, one per 30 degrees.
  const int32_t spokeCount = spokes > 0 ? std::min(spokes, 360) : 12;
  const ChartSeries* labelled = nullptr;
  for (const ChartSeries* s : series)
    if (StyleOf(*s) == PolarStyle::Radar) labelled = labelled ? labelled : s;
  for (int32_t k = 0; k < spokeCount; ++k) {
    // A radar starts at the top and runs clockwise: four spokes lie at 90, 0, -90 and -180
    // degrees. Otherwise the angles run counter-clockwise from the right, as the points' X does.
    const double a = spokes > 0 ? 90 - 360.0 * k / spokeCount : 30.0 * k;
    Outline(canvas, kGridColor);
    const core::Point c = Round(cx, cy), edge = AtAngle(cx, cy, a, radius);
    canvas.Line(c.X, c.Y, edge.X, edge.Y);
    // The labels come from the first radar, while the spoke count comes from the longest, so k can
    // pass the end of the labelled series.
    const String text = labelled ? (k < labelled->Count() ? labelled->Point(k).Label : String())
                                 : core::IntToStr(static_cast<int64_t>(std::lround(a)));
    CenteredText(canvas, AtAngle(cx, cy, a, radius + lineHeight * 0.8), text);
  }

  for (size_t i = 0; i < series.size(); ++i) {
    const ChartSeries& s = *series[i];
    // indexes runs parallel to series and must be as long. Hits report this index, while the
    // default colour follows the place in the list.
    const int32_t index = indexes[i];
    const uint32_t color = SeriesColorOf(s, static_cast<int32_t>(i));
    const PolarStyle style = StyleOf(s);
    const bool z = RadiusIsZ(s);
    double lo = 0, hi = 1;
    if (style == PolarStyle::Dots) ValueRange(s, lo, hi);
    std::vector<core::Point> outline;
    const int32_t n = s.Count();
    for (int32_t c = 0; c < n; ++c) {
      const ChartPoint& p = s.Point(c);
      if (p.Null) continue;
      // A radar's angle comes from the point's position among all n points, so skipping a null one
      // does not shift the rest.
      const double a = style == PolarStyle::Radar ? 90 - 360.0 * c / n : p.X;
      const double r = scaled(z ? p.Z : p.Value);
      // This also catches a NaN radius, which the clamp in scaled lets through.
      if (!std::isfinite(a) || !std::isfinite(r)) continue;
      if (style == PolarStyle::Bars) {
        // A bar takes 80% of its share of the circle, up to 15 degrees on either side. With 12
        // points half is 12 degrees; with 4 it would be 36 and is cut to 15.
        const double half = std::min(180.0 / std::max(n, 1) * 0.8, 15.0);
        // Starting at the centre and adding an arc makes a wedge. The length is the absolute
        // radius, so a negative bar points the same way as a positive one.
        std::vector<core::Point> shape{Round(cx, cy)};
        Arc(shape, cx, cy, a - half, a + half, std::fabs(r));
        const uint32_t pc = HasOwnColor(p.Color) ? p.Color : color;
        FillPolygon(canvas, shape, pc, Darker(pc, 0.6));
        Hit(o, index, c, {}, shape);
        continue;
      }
      const core::Point at = AtAngle(cx, cy, a, r);
      outline.push_back(at);
      const uint32_t pc = style == PolarStyle::Dots ? RampColor((p.Value - lo) / (hi - lo))
                          : HasOwnColor(p.Color)    ? p.Color
                                                    : color;
      FillBox(canvas, {at.X - 3, at.Y - 3, at.X + 4, at.Y + 4}, pc);
      // The hit box reaches one pixel further than the marker on every side.
      Hit(o, index, c, {at.X - 4, at.Y - 4, at.X + 5, at.Y + 5});
      if (o.Marks || s.MarksVisible)
        canvas.TextOut(at.X + 4, at.Y - lineHeight, ValueText(p.Value));
    }
    // Contour dots are not joined, and one point makes no line. Null points were left out of
    // outline, so the line passes straight over them.
    if (style == PolarStyle::Dots || outline.size() < 2) continue;
    outline.push_back(outline.front());  // round to the first point
    Outline(canvas, color, 2);
    canvas.Polyline(outline);
  }
}

void DrawPolarGrid(pg::Canvas& canvas, const core::Rect& area, const ChartSeries& s,
                   int32_t seriesIndex, const ChartDrawOptions& o) {
  const double cx = area.Left + area.Width() / 2.0, cy = area.Top + area.Height() / 2.0;
  const double radius = std::min(area.Width(), area.Height()) / 2.0 - 4;
  if (radius < 4) return;
  // Both start at 1 because they are divisors below. The largest X of 7 gives 8 sectors of 45
  // degrees, the first from 90 down to 45.
  double sectors = 1, tracks = 1;
  for (int32_t i = 0; i < s.Count(); ++i) {
    const ChartPoint& p = s.Point(i);
    if (p.Null) continue;
    sectors = std::max(sectors, std::floor(p.X) + 1);
    tracks = std::max(tracks, std::floor(p.Z) + 1);
  }
  double lo = 0, hi = 1;
  ValueRange(s, lo, hi);
  for (int32_t i = 0; i < s.Count(); ++i) {
    const ChartPoint& p = s.Point(i);
    if (p.Null || p.X < 0 || p.Z < 0 || !std::isfinite(p.X) || !std::isfinite(p.Z)) continue;
    // Sector 0 begins at the top and the sectors run clockwise; track 0 is innermost.
    const double a0 = 90 - 360 * std::floor(p.X) / sectors;
    const double a1 = 90 - 360 * (std::floor(p.X) + 1) / sectors;
    // With 4 tracks and a radius of 100, track 1 lies between 25 and 50 pixels.
    const double r0 = radius * std::floor(p.Z) / tracks,
                 r1 = radius * (std::floor(p.Z) + 1) / tracks;
    std::vector<core::Point> shape;
    Arc(shape, cx, cy, a0, a1, r1);
    std::vector<core::Point> inner;
    Arc(inner, cx, cy, a0, a1, r0);
    // The inner arc is added backwards so the outline returns along it without crossing itself.
    // For track 0 that arc shrinks to the centre and the cell becomes a wedge.
    shape.insert(shape.end(), inner.rbegin(), inner.rend());
    const uint32_t color = HasOwnColor(p.Color) ? p.Color : RampColor((p.Value - lo) / (hi - lo));
    FillPolygon(canvas, shape, color, Darker(color, 0.7));
    Hit(o, seriesIndex, i, {}, shape);
  }
}

void DrawColorGrid(pg::Canvas& canvas, const core::Rect& area, const ChartSeries& s,
                   int32_t seriesIndex, const ChartDrawOptions& o) {
  std::vector<double> xs, zs;
  for (int32_t i = 0; i < s.Count(); ++i) {
    const ChartPoint& p = s.Point(i);
    if (p.Null || !std::isfinite(p.X) || !std::isfinite(p.Z)) continue;
    xs.push_back(p.X);
    zs.push_back(p.Z);
  }
  if (xs.empty()) return;
  for (std::vector<double>* v : {&xs, &zs}) {
    // unique drops only neighbouring equals, so the sort has to come first. What remains are the
    // columns and rows, equally sized whatever the gaps: X values 1, 2 and 10 make three equal
    // columns.
    std::sort(v->begin(), v->end());
    v->erase(std::unique(v->begin(), v->end()), v->end());
  }
  // The first and last X below the grid, the first and last Z at its left.
  const int32_t lineHeight = canvas.TextExtent(u"Ag").Height;
  const String zFirst = ValueText(zs.front()), zLast = ValueText(zs.back());
  const int32_t labelWidth =
      std::max(canvas.TextExtent(zFirst).Width, canvas.TextExtent(zLast).Width) + 4;
  // The labels are measured first, as their width and height decide what is left for the cells.
  const core::Rect grid{area.Left + labelWidth, area.Top, area.Right, area.Bottom - lineHeight - 2};
  if (grid.Width() < 2 || grid.Height() < 2) return;
  const double cw = static_cast<double>(grid.Width()) / static_cast<double>(xs.size());
  const double chh = static_cast<double>(grid.Height()) / static_cast<double>(zs.size());
  double lo = 0, hi = 1;
  ValueRange(s, lo, hi);
  for (int32_t i = 0; i < s.Count(); ++i) {
    const ChartPoint& p = s.Point(i);
    if (p.Null || !std::isfinite(p.X) || !std::isfinite(p.Z)) continue;
    // The value was put into the sorted list above, so the search finds its exact position, which
    // is the column number.
    const double cx = static_cast<double>(std::lower_bound(xs.begin(), xs.end(), p.X) - xs.begin());
    const double cz = static_cast<double>(std::lower_bound(zs.begin(), zs.end(), p.Z) - zs.begin());
    // Z rises upwards.
    const core::Point a = Round(grid.Left + cx * cw, grid.Bottom - (cz + 1) * chh);
    const core::Point b = Round(grid.Left + (cx + 1) * cw, grid.Bottom - cz * chh);
    // Neighbouring cells round the same edge and so leave no gap: 100 pixels in three columns
    // split at 33 and 67. The max keeps a cell at least one pixel wide and high when there are
    // more cells than pixels. Points with equal X and Z share a cell, and the later one is painted
    // on top.
    const core::Rect box{a.X, a.Y, std::max(b.X, a.X + 1), std::max(b.Y, a.Y + 1)};
    FillBox(canvas, box, HasOwnColor(p.Color) ? p.Color : RampColor((p.Value - lo) / (hi - lo)));
    Hit(o, seriesIndex, i, box);
  }
  canvas.TextOut(grid.Left, grid.Bottom + 2, ValueText(xs.front()));
  const String xLast = ValueText(xs.back());
  // Right-aligned, so the label ends with the grid.
  canvas.TextOut(grid.Right - canvas.TextExtent(xLast).Width, grid.Bottom + 2, xLast);
  canvas.TextOut(area.Left, grid.Bottom - lineHeight, zFirst);
  canvas.TextOut(area.Left, grid.Top, zLast);
}

void DrawGauge(pg::Canvas& canvas, const core::Rect& area, const ChartSeries& s,
               int32_t seriesIndex, bool numeric, const ChartDrawOptions& o) {
  int32_t last = -1;
  // Searches from the end and stops at the first usable point, so a gauge shows its latest value.
  // With none it shows Minimum and records no hit.
  for (int32_t i = s.Count() - 1; i >= 0 && last < 0; --i)
    if (!s.Point(i).Null && std::isfinite(s.Point(i).Value)) last = i;
  const double value = last >= 0 ? s.Point(last).Value : s.Minimum;
  const uint32_t color = SeriesColorOf(s, 0);
  if (numeric) {
    // The value in large digits, about a third of the plot's height.
    const String text = ValueText(value);
    const uint32_t fontColor = canvas.FontColor();
    // Font and colour are kept and put back after the digits, so later drawing is not left with
    // the large font.
    const fonts::FontDescription font = canvas.Font();
    fonts::FontDescription digits = font;
    digits.Bold = true;
    // A plot 200 high gives 50 points; the limits apply to very small and very large plots.
    digits.SizeInPoints = static_cast<float>(std::clamp(area.Height() / 4.0, 6.0, 200.0));
    canvas.SetFont(digits, HasOwnColor(s.SeriesColor) ? s.SeriesColor : 0x40FF00);
    const core::Size ts = canvas.TextExtent(text);
    const core::Point c{area.Left + area.Width() / 2, area.Top + area.Height() / 2};
    const core::Rect box{c.X - ts.Width / 2 - 8, c.Y - ts.Height / 2 - 4, c.X + ts.Width / 2 + 9,
                         c.Y + ts.Height / 2 + 5};
    FillBox(canvas, box, 0x202020);
    CenteredText(canvas, c, text);
    canvas.SetFont(font, fontColor);
    if (last >= 0) Hit(o, seriesIndex, last, box);
    return;
  }
  const double size = std::min(area.Width(), area.Height());
  const double cx = area.Left + area.Width() / 2.0, cy = area.Top + area.Height() / 2.0;
  const double radius = size / 2 - 4;
  if (radius < 8) return;
  const core::Point tl = Round(cx - radius, cy - radius), br = Round(cx + radius, cy + radius);
  canvas.SetBrush({0xF8F8F8, pg::BrushStyle::Solid});
  Outline(canvas, kAxisColor, 2);
  canvas.Ellipse(tl.X, tl.Y, br.X + 1, br.Y + 1);
  const bool clock = s.ClassName() == u"TClockGauge";
  if (clock) {
    // Twelve hours; the value's day fraction gives the hands.
    for (int k = 0; k < 12; ++k) {
      const double a = 90 - 30.0 * k;
      const core::Point p0 = AtAngle(cx, cy, a, radius * 0.85), p1 = AtAngle(cx, cy, a, radius);
      // Every third tick, at 12, 3, 6 and 9, is thicker.
      Outline(canvas, kAxisColor, k % 3 ? 1 : 3);
      canvas.Line(p0.X, p0.Y, p1.X, p1.Y);
    }
    // Subtracting the floor gives a fraction from 0 up to 1 for negative values too: -0.25 becomes
    // 0.75.
    const double day = value - std::floor(value);
    // hours keeps its fraction, so the hour hand moves between the ticks. For 0.3125, hours is 7.5
    // and minutes is 30: the short hand stands halfway between 7 and 8 and the long one points
    // straight down.
    const double hours = day * 24, minutes = std::fmod(day * 1440, 60);
    const core::Point c = Round(cx, cy);
    const core::Point h = AtAngle(cx, cy, 90 - 30 * std::fmod(hours, 12), radius * 0.5);
    const core::Point m = AtAngle(cx, cy, 90 - 6 * minutes, radius * 0.8);
    Outline(canvas, color, 4);
    canvas.Line(c.X, c.Y, h.X, h.Y);
    Outline(canvas, color, 2);
    canvas.Line(c.X, c.Y, m.X, m.Y);
  } else {
    // A 270-degree scale from the lower left clockwise to the lower right.
    const double lo = s.Minimum, hi = s.Maximum > s.Minimum ? s.Maximum : s.Minimum + 1;
    // The lowest value is at 225 degrees, the middle at 90 and the highest at -45. Values off the
    // scale stop at its ends.
    const auto angleOf = [&](double v) {
      return 225 - 270 * std::clamp((v - lo) / (hi - lo), 0.0, 1.0);
    };
    for (int k = 0; k <= 10; ++k) {
      const double v = lo + (hi - lo) * k / 10;
      const double a = angleOf(v);
      // Ticks 0, 5 and 10 are longer, and even ticks carry a number.
      const core::Point p0 = AtAngle(cx, cy, a, radius * (k % 5 ? 0.88 : 0.8));
      const core::Point p1 = AtAngle(cx, cy, a, radius * 0.95);
      Outline(canvas, kAxisColor, k % 5 ? 1 : 2);
      canvas.Line(p0.X, p0.Y, p1.X, p1.Y);
      if (k % 2 == 0) CenteredText(canvas, AtAngle(cx, cy, a, radius * 0.65), ValueText(v));
    }
    const double a = std::isfinite(value) ? angleOf(value) : angleOf(lo);
    const double half = 4;
    // The needle is a triangle: two base corners 4 pixels either side of the centre, square to its
    // direction, and the tip at 85% of the radius.
    FillPolygon(canvas,
                {AtAngle(cx, cy, a + 90, half), AtAngle(cx, cy, a, radius * 0.85),
                 AtAngle(cx, cy, a - 90, half)},
                color, Darker(color, 0.6));
  }
  // The hub comes last so it covers the inner ends of the hands or needle.
  canvas.SetBrush({kAxisColor, pg::BrushStyle::Solid});
  const core::Point c = Round(cx, cy);
  canvas.Ellipse(c.X - 5, c.Y - 5, c.X + 6, c.Y + 6);
  if (last >= 0) Hit(o, seriesIndex, last, {tl.X, tl.Y, br.X + 1, br.Y + 1});
}

}  // namespace qv::platform::charts::paint
