// Real-coordinate paths and the generic forms of the path, clip, image-by-matrix, glyph
// and pixel calls: any canvas draws them through its basic operations (polygons in the
// paint's one colour, whole-width pens, stretched bitmaps).
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/graphics/canvas.h"
#include "platform/graphics/glyph_outlines.h"
#include "platform/imaging/bitmap.h"

namespace qv::platform::graphics {

namespace {

// Swaps red and blue and drops the alpha: 0xFF112233 becomes 0x00332211. Callers test the alpha
// first, since the result no longer holds it.
uint32_t PathsArgbToColor(uint32_t argb) {
  return ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16);
}

// Cuts a cubic into pieces no farther than the tolerance from it (by the control polygon's
// deviation: n pieces with n² ≥ 3/4 · max second difference / tolerance).
void PathsFlattenCubic(PathPoint p0, PathPoint p1, PathPoint p2, PathPoint p3, double tolerance,
                       std::vector<PathPoint>& out) {
  const double ddx = std::max(std::fabs(p0.X - 2 * p1.X + p2.X), std::fabs(p1.X - 2 * p2.X + p3.X));
  const double ddy = std::max(std::fabs(p0.Y - 2 * p1.Y + p2.Y), std::fabs(p1.Y - 2 * p2.Y + p3.Y));
  const double dd = std::hypot(ddx, ddy);
  // With dd = 48 and a tolerance of 0.25 this is the root of 144, so 12 pieces. The floor on the
  // tolerance avoids a division by zero; the clamp below gives a straight cubic its one piece and
  // bounds the work for a huge one.
  int n = static_cast<int>(std::ceil(std::sqrt(0.75 * dd / std::max(tolerance, 1e-3))));
  n = std::clamp(n, 1, 1000);
  // Starts at 1 because the caller has already put p0 into the figure. At i = n the weights are 0,
  // 0, 0 and 1, so the last point is p3 itself.
  for (int i = 1; i <= n; ++i) {
    const double t = static_cast<double>(i) / n, u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    out.push_back(
        {a * p0.X + b * p1.X + c * p2.X + d * p3.X, a * p0.Y + b * p1.Y + c * p2.Y + d * p3.Y});
  }
}

PathPoint PathsMap(const AffineMatrix& m, PathPoint p) {
  return {m.M11 * p.X + m.M21 * p.Y + m.Dx, m.M12 * p.X + m.M22 * p.Y + m.Dy};
}

// Rounds to whole pixels and drops a point equal to the one before it: (0.2, 0.1), (0.4, 0.3), (5,
// 0) leaves (0, 0), (5, 0). Callers must therefore look at the new size, as a tiny figure can
// shrink to one point.
std::vector<core::Point> PathsDevicePoints(const std::vector<PathPoint>& points) {
  std::vector<core::Point> out;
  out.reserve(points.size());
  for (const PathPoint& p : points) {
    const auto clampCoordinate = [](double v) {
      // Clamped before rounding, so that far-off coordinates still fit into int32_t.
      return static_cast<int32_t>(std::lround(std::clamp(v, -1e8, 1e8)));
    };
    const core::Point d{clampCoordinate(p.X), clampCoordinate(p.Y)};
    if (out.empty() || !(out.back() == d)) out.push_back(d);
  }
  return out;
}

// The root of the area factor, used to scale line widths: 1 for a rotation, 4 for a scaling by 2
// and 8.
double PathsMatrixScale(const AffineMatrix& m) {
  return std::sqrt(std::fabs(m.M11 * m.M22 - m.M12 * m.M21));
}

}  // namespace

// On failure `inverse` keeps its old value, so the result must be tested. The work is done in a
// local, so `inverse` may be this very matrix. A scale of 2 with Dx = 10 gives a scale of 0.5 with
// Dx = -5, which takes 10 back to 0.
bool AffineMatrix::Invert(AffineMatrix& inverse) const {
  const double det = M11 * M22 - M12 * M21;
  if (!std::isfinite(det) || std::fabs(det) < 1e-300) return false;
  AffineMatrix r;
  r.M11 = M22 / det;
  r.M12 = -M12 / det;
  r.M21 = -M21 / det;
  r.M22 = M11 / det;
  r.Dx = -(Dx * r.M11 + Dy * r.M21);
  r.Dy = -(Dx * r.M12 + Dy * r.M22);
  inverse = r;
  return true;
}

// Verbs and points are separate lists tied only by count: Move and Line own one point, Curve
// three, Close none. Flatten and GlyphRunOutline walk the points with a running index, so a wrong
// number for one verb would shift all that follow.
void CanvasPath::MoveTo(double x, double y) {
  verbs_.push_back(Verb::Move);
  points_.push_back({x, y});
}

void CanvasPath::LineTo(double x, double y) {
  verbs_.push_back(Verb::Line);
  points_.push_back({x, y});
}

void CanvasPath::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  verbs_.push_back(Verb::Curve);
  points_.push_back({x1, y1});
  points_.push_back({x2, y2});
  points_.push_back({x3, y3});
}

void CanvasPath::Close() {
  if (!verbs_.empty() && verbs_.back() != Verb::Close) verbs_.push_back(Verb::Close);
}

void CanvasPath::AddRectangle(double x, double y, double width, double height) {
  MoveTo(x, y);
  LineTo(x + width, y);
  LineTo(x + width, y + height);
  LineTo(x, y + height);
  Close();
}

// If `other` begins with a Line or Curve instead of a Move, that verb continues a figure left open
// here.
void CanvasPath::Append(const CanvasPath& other) {
  verbs_.insert(verbs_.end(), other.verbs_.begin(), other.verbs_.end());
  points_.insert(points_.end(), other.points_.begin(), other.points_.end());
}

void CanvasPath::Clear() {
  verbs_.clear();
  points_.clear();
}

// Takes in the control points of curves too, so the box can be larger than the curve itself. An
// empty path gives a default RectF.
core::RectF CanvasPath::Bounds() const {
  if (points_.empty()) return {};
  double x0 = points_[0].X, y0 = points_[0].Y, x1 = x0, y1 = y0;
  for (const PathPoint& p : points_) {
    x0 = std::min(x0, p.X);
    y0 = std::min(y0, p.Y);
    x1 = std::max(x1, p.X);
    y1 = std::max(y1, p.Y);
  }
  return {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1),
          static_cast<float>(y1)};
}

// Maps the points first and then cuts the curves, so the tolerance counts in target units whatever
// the matrix scales by. `current` and `start` stay in path coordinates.
std::vector<CanvasPath::Polygon> CanvasPath::Flatten(const AffineMatrix& matrix,
                                                     double tolerance) const {
  std::vector<Polygon> figures;
  size_t k = 0;
  PathPoint current{0, 0}, start{0, 0};
  // Gives the figure that a Line or Curve extends. After a Close, or with no Move yet, it begins
  // one at the current point, which is (0, 0) at the start of a path.
  auto open = [&]() -> Polygon& {
    if (figures.empty() || figures.back().Closed) {
      figures.push_back({});
      figures.back().Points.push_back(PathsMap(matrix, current));
      start = current;
    }
    return figures.back();
  };
  for (Verb verb : verbs_) {
    switch (verb) {
      case Verb::Move:
        current = points_[k++];
        start = current;
        // A Move begins a figure even when nothing follows it, so figures of one point occur;
        // FillPath skips them and StrokePath makes a short mark of them.
        figures.push_back({});
        figures.back().Points.push_back(PathsMap(matrix, current));
        break;
      case Verb::Line: {
        Polygon& figure = open();
        current = points_[k++];
        figure.Points.push_back(PathsMap(matrix, current));
        break;
      }
      case Verb::Curve: {
        Polygon& figure = open();
        PathsFlattenCubic(PathsMap(matrix, current), PathsMap(matrix, points_[k]),
                          PathsMap(matrix, points_[k + 1]), PathsMap(matrix, points_[k + 2]),
                          tolerance, figure.Points);
        current = points_[k + 2];
        k += 3;
        break;
      }
      case Verb::Close:
        if (!figures.empty() && !figures.back().Closed) {
          figures.back().Closed = true;
          // A segment after Close goes on from the figure's first point, not from the last one
          // drawn.
          current = start;
        }
        break;
    }
  }
  return figures;
}

// ---- Generic forms ----

void Canvas::FillPath(const CanvasPath& path, FillRule rule, const Paint& paint) {
  (void)rule;  // the basic operations fill alternately
  const uint32_t argb = paint.RepresentativeArgb();
  if ((argb >> 24) == 0) return;
  const std::vector<CanvasPath::Polygon> figures = path.Flatten(transform_, 0.25);
  const Pen pen = pen_;
  const Brush brush = brush_;
  // Polygon draws with the current pen and brush, so both are borrowed and put back at the end;
  // the clear pen keeps an outline from widening the shape.
  pen_.Style = PenStyle::Clear;
  brush_ = Brush{PathsArgbToColor(argb), BrushStyle::Solid};
  for (const CanvasPath::Polygon& figure : figures) {
    const std::vector<core::Point> points = PathsDevicePoints(figure.Points);
    if (points.size() >= 3) Polygon(points);
  }
  pen_ = pen;
  brush_ = brush;
}

void Canvas::StrokePath(const CanvasPath& path, const LineStyle& style, const Paint& paint) {
  const uint32_t argb = paint.RepresentativeArgb();
  if ((argb >> 24) == 0) return;
  const double scale = PathsMatrixScale(transform_);
  // The cap comes before the rounding so that the value fits int32_t. A thin line still gets one
  // pixel: width 0.4 at scale 1 rounds to 0 and becomes 1.
  const int32_t width =
      std::max(1, static_cast<int32_t>(std::lround(std::min(style.Width * scale, 1e6))));
  const Pen saved = pen_;
  Pen p;
  p.Color = PathsArgbToColor(argb);
  p.Width = width;
  p.Geometric = true;
  p.EndCap = style.Cap == LineCap::Round    ? PenEndCap::Round
             : style.Cap == LineCap::Square ? PenEndCap::Square
                                            : PenEndCap::Flat;
  for (double d : style.Dashes)
    p.UserDash.push_back(static_cast<int32_t>(std::lround(std::clamp(d * scale, 0.0, 1e6))));
  // A short pattern can round to zeros, as 0.3 and 0.2 do at scale 1. It has no length to repeat,
  // so the line is drawn solid.
  if (!p.UserDash.empty() &&
      std::all_of(p.UserDash.begin(), p.UserDash.end(), [](int32_t d) { return d == 0; }))
    p.UserDash.clear();
  pen_ = p;
  for (const CanvasPath::Polygon& figure : path.Flatten(transform_, 0.25)) {
    std::vector<core::Point> points = PathsDevicePoints(figure.Points);
    if (figure.Closed && !points.empty()) points.push_back(points.front());
    // A lone point has no length, so it is stretched by one pixel to leave a mark.
    if (points.size() == 1) points.push_back({points[0].X + 1, points[0].Y});
    Polyline(points);
  }
  pen_ = saved;
}

void Canvas::ClipPath(const CanvasPath& path, FillRule rule) {
  (void)rule;
  BeginPath();
  for (const CanvasPath::Polygon& figure : path.Flatten(transform_, 0.25)) {
    const std::vector<core::Point> points = PathsDevicePoints(figure.Points);
    if (points.size() >= 3) Polygon(points);
  }
  EndPath();
  SelectClipPath();
}

void Canvas::DrawImage(const imaging::Bitmap& bitmap, const AffineMatrix& placement,
                       ImageFilter filter, double opacity) {
  (void)filter;
  if (bitmap.Empty() || opacity <= 0) return;
  const AffineMatrix m = transform_.After(placement);
  // The placement maps the unit square. The order is origin, right, bottom, opposite corner; the
  // mirror tests below rely on indices 0, 1 and 2.
  const PathPoint corners[] = {PathsMap(m, {0, 0}), PathsMap(m, {1, 0}), PathsMap(m, {0, 1}),
                               PathsMap(m, {1, 1})};
  CanvasPath outline;
  for (const PathPoint& c : corners) outline.LineTo(c.X, c.Y);
  const core::RectF bounds = outline.Bounds();
  const double x0 = bounds.Left, y0 = bounds.Top, x1 = bounds.Right, y1 = bounds.Bottom;
  // Written as a negated test so that a NaN extent is refused as well.
  if (!(x1 - x0 < 1e6 && y1 - y0 < 1e6)) return;
  // Stretched over the box the corners span, mirrored where the placement turns it over.
  core::Rect box{static_cast<int32_t>(std::lround(x0)), static_cast<int32_t>(std::lround(y0)),
                 static_cast<int32_t>(std::lround(x1)), static_cast<int32_t>(std::lround(y1))};
  if (box.Width() == 0 || box.Height() == 0) return;
  // Mirroring is passed on as swapped sides: if x = 0 goes to 100 and x = 1 goes to 0, Left
  // becomes 100 and Right 0.
  if (corners[1].X < corners[0].X) std::swap(box.Left, box.Right);
  if (corners[2].Y < corners[0].Y) std::swap(box.Top, box.Bottom);
  if (CanAlphaBlend() && (opacity < 1 || bitmap.HasAlpha())) {
    imaging::Bitmap pre(bitmap.Width(), bitmap.Height());
    for (int32_t y = 0; y < bitmap.Height(); ++y)
      for (int32_t x = 0; x < bitmap.Width(); ++x) {
        const uint32_t p = bitmap.Pixel(x, y);
        // Colours are premultiplied by the pixel's alpha times the opacity: 0x80FF0000 at opacity
        // 0.5 has a = 0.251 and becomes 0x40400000.
        const double a = (p >> 24) / 255.0 * std::min(opacity, 1.0);
        const auto c = [a](uint32_t v) { return static_cast<uint32_t>(std::lround(v * a)); };
        pre.SetPixel(x, y,
                     (static_cast<uint32_t>(std::lround(a * 255)) << 24) |
                         (c((p >> 16) & 0xFF) << 16) | (c((p >> 8) & 0xFF) << 8) | c(p & 0xFF));
      }
    AlphaBlend(box, pre);
    return;
  }
  StretchBitmap(box, bitmap, RasterOp::SrcCopy, StretchMode::Halftone);
}

CanvasPath GlyphRunOutline(const GlyphOutlineFace& face, std::span<const CanvasGlyph> glyphs,
                           const AffineMatrix& glyphToUser) {
  CanvasPath path;
  for (const CanvasGlyph& glyph : glyphs) {
    const CanvasPath& outline = face.Outline(glyph.Index);
    if (outline.Empty()) continue;
    size_t k = 0;
    for (CanvasPath::Verb verb : outline.Verbs()) {
      // The glyph's offset is added before the matrix, so it is in glyph space like the outline.
      // `k` restarts with each glyph because it indexes that glyph's own points.
      const auto at = [&](size_t i) {
        const PathPoint p = outline.Points()[i];
        return PathsMap(glyphToUser, {p.X + glyph.X, p.Y + glyph.Y});
      };
      switch (verb) {
        case CanvasPath::Verb::Move: {
          const PathPoint p = at(k++);
          path.MoveTo(p.X, p.Y);
          break;
        }
        case CanvasPath::Verb::Line: {
          const PathPoint p = at(k++);
          path.LineTo(p.X, p.Y);
          break;
        }
        case CanvasPath::Verb::Curve: {
          const PathPoint a = at(k), b = at(k + 1), c = at(k + 2);
          k += 3;
          path.CurveTo(a.X, a.Y, b.X, b.Y, c.X, c.Y);
          break;
        }
        case CanvasPath::Verb::Close:
          path.Close();
          break;
      }
    }
  }
  return path;
}

void Canvas::DrawGlyphs(const GlyphOutlineFace& face, std::span<const CanvasGlyph> glyphs,
                        const AffineMatrix& glyphToUser, const Paint& paint, bool bold) {
  const CanvasPath path = GlyphRunOutline(face, glyphs, glyphToUser);
  if (path.Empty()) return;
  FillPath(path, FillRule::NonZero, paint);
  if (bold) {
    LineStyle style;
    // Bold is a stroke over the fill, 1/40 of the matrix's scale wide: a scale of 80 gives 2 user
    // units. StrokePath then applies the canvas transform's scale.
    style.Width = PathsMatrixScale(glyphToUser) / 40;
    style.Join = LineJoin::Round;
    StrokePath(path, style, paint);
  }
}

imaging::Bitmap Canvas::ReadPixels(const core::Rect& rect) {
  (void)rect;
  return {};
}

}  // namespace qv::platform::graphics
