// Drawing-layer shapes on any canvas: the affine transform, paints and the generic forms
// that draw through the basic operations (polygons in one colour, whole-width pens,
// stretched images).
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/graphics/canvas.h"
#include "platform/imaging/bitmap.h"

namespace qv::platform::graphics {

namespace {

constexpr double kShapesPi = 3.14159265358979323846;

// Red moves to the low byte and the alpha is lost, so callers test it first: 0x80FF0000 becomes
// 0x000000FF.
uint32_t ArgbToColor(uint32_t argb) {
  return ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16);
}

// The outline of a shape as points in user space.
std::vector<core::PointF> ShapeOutlinePoints(ShapeOutline shape, const core::RectF& r,
                                             double radius) {
  std::vector<core::PointF> points;
  const double x0 = r.Left, y0 = r.Top, x1 = r.Right, y1 = r.Bottom;
  if (shape == ShapeOutline::Ellipse) {
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, rx = (x1 - x0) / 2, ry = (y1 - y0) / 2;
    // The first point isn't repeated at the end; StrokeShape closes the ring itself.
    for (int i = 0; i < 64; ++i) {
      const double a = 2 * kShapesPi * i / 64;
      points.push_back(
          {static_cast<float>(cx + rx * std::cos(a)), static_cast<float>(cy + ry * std::sin(a))});
    }
    return points;
  }
  // Half the shorter side is the most a corner can take: a box of 100 by 40 limits a radius of 50
  // to 20.
  radius = std::clamp(radius, 0.0, std::min(x1 - x0, y1 - y0) / 2);
  if (shape == ShapeOutline::Rectangle || radius <= 0) {
    points = {{r.Left, r.Top}, {r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}};
    return points;
  }
  // Adds nine points over a quarter turn, both ends included. The straight edges arise between the
  // last point of one corner and the first of the next, so the four calls must keep their order,
  // clockwise from the top right with y down.
  const auto corner = [&](double cx, double cy, double from) {
    for (int i = 0; i <= 8; ++i) {
      const double a = from + kShapesPi / 2 * i / 8;
      points.push_back({static_cast<float>(cx + radius * std::cos(a)),
                        static_cast<float>(cy + radius * std::sin(a))});
    }
  };
  corner(x1 - radius, y0 + radius, -kShapesPi / 2);
  corner(x1 - radius, y1 - radius, 0);
  corner(x0 + radius, y1 - radius, kShapesPi / 2);
  corner(x0 + radius, y0 + radius, kShapesPi);
  return points;
}

// Gives one device point for each input, even when neighbours round to the same pixel; DrawImage
// relies on getting its four corners.
std::vector<core::Point> DevicePoints(const std::vector<core::PointF>& points,
                                      const AffineMatrix& m) {
  std::vector<core::Point> out;
  out.reserve(points.size());
  for (const core::PointF& p : points) {
    const core::PointF d = m.Map(p.X, p.Y);
    out.push_back({static_cast<int32_t>(std::lround(d.X)), static_cast<int32_t>(std::lround(d.Y))});
  }
  return out;
}

}  // namespace

AffineMatrix AffineMatrix::After(const AffineMatrix& first) const {
  // (this ∘ first)(p) = this(first(p)).
  AffineMatrix r;
  // Points are row vectors, so `first` stands on the left of the product. Translation(10,
  // 0).After(Scaling(2, 2)) takes x = 3 to 16, scaling first; the other way round gives 26.
  r.M11 = first.M11 * M11 + first.M12 * M21;
  r.M12 = first.M11 * M12 + first.M12 * M22;
  r.M21 = first.M21 * M11 + first.M22 * M21;
  r.M22 = first.M21 * M12 + first.M22 * M22;
  r.Dx = first.Dx * M11 + first.Dy * M21 + Dx;
  r.Dy = first.Dx * M12 + first.Dy * M22 + Dy;
  return r;
}

core::PointF AffineMatrix::Map(double x, double y) const {
  return {static_cast<float>(M11 * x + M21 * y + Dx), static_cast<float>(M12 * x + M22 * y + Dy)};
}

AffineMatrix AffineMatrix::Translation(double dx, double dy) {
  AffineMatrix m;
  m.Dx = dx;
  m.Dy = dy;
  return m;
}

AffineMatrix AffineMatrix::Scaling(double sx, double sy) {
  AffineMatrix m;
  m.M11 = sx;
  m.M22 = sy;
  return m;
}

// Positive angles turn the x axis towards the y axis, so with y down the turn looks clockwise: at
// 90 degrees (1, 0) goes to (0, 1).
AffineMatrix AffineMatrix::Rotation(double degrees) {
  const double a = degrees * kShapesPi / 180;
  AffineMatrix m;
  m.M11 = std::cos(a);
  m.M12 = std::sin(a);
  m.M21 = -std::sin(a);
  m.M22 = std::cos(a);
  return m;
}

// Reduces a paint to one colour for the generic forms: the first stop, the first colour of the
// first patch or the texture's pixel at (0, 0). A gradient, mesh or texture with nothing in it
// falls back to Argb.
uint32_t Paint::RepresentativeArgb() const {
  if (Kind == PaintKind::LinearGradient && !Stops.empty()) return Stops.front().Argb;
  if (Kind == PaintKind::Mesh && !Patches.empty()) return Patches.front().Argb[0];
  if (Kind == PaintKind::Texture && Texture && Texture->Width() > 0 && Texture->Height() > 0)
    return Texture->Pixel(0, 0);
  return Argb;
}

void Canvas::RestoreState() {
  // A call without a saved transform leaves the current one as it is.
  if (transforms_.empty()) return;
  transform_ = transforms_.back();
  transforms_.pop_back();
}

void Canvas::FillShape(ShapeOutline shape, const core::RectF& bounds, double cornerRadius,
                       const Paint& paint) {
  const uint32_t argb = paint.RepresentativeArgb();
  if ((argb >> 24) == 0) return;
  const Pen pen = pen_;
  const Brush brush = brush_;
  // Polygon uses the current pen and brush, so the caller's are kept in locals and must be put
  // back before returning.
  pen_.Style = PenStyle::Clear;
  brush_ = Brush{ArgbToColor(argb), BrushStyle::Solid};
  const std::vector<core::Point> points =
      DevicePoints(ShapeOutlinePoints(shape, bounds, cornerRadius), transform_);
  Polygon(points);
  pen_ = pen;
  brush_ = brush;
}

void Canvas::StrokeShape(ShapeOutline shape, const core::RectF& bounds, double cornerRadius,
                         const Paint& paint, const Stroke& stroke) {
  const uint32_t argb = paint.RepresentativeArgb();
  if ((argb >> 24) == 0 || stroke.Width <= 0) return;
  const Pen pen = pen_;
  const double scale =
      std::sqrt(std::fabs(transform_.M11 * transform_.M22 - transform_.M12 * transform_.M21));
  // The width follows the transform's scale, with at least one pixel. A width of 2 at scale 1.5
  // gives 3, and the Dash pattern is then 9 on and 3 off.
  const int32_t width = std::max(1, static_cast<int32_t>(std::lround(stroke.Width * scale)));
  Pen p;
  p.Color = ArgbToColor(argb);
  p.Width = width;
  p.Geometric = true;
  p.EndCap = PenEndCap::Flat;
  switch (stroke.Dash) {
    case StrokeDash::Solid:
      break;
    case StrokeDash::Dash:
      p.UserDash = {3 * width, width};
      break;
    case StrokeDash::Dot:
      p.UserDash = {width, width};
      break;
    case StrokeDash::DashDot:
      p.UserDash = {3 * width, width, width, width};
      break;
    case StrokeDash::DashDotDot:
      p.UserDash = {3 * width, width, width, width, width, width};
      break;
  }
  pen_ = p;
  std::vector<core::Point> points =
      DevicePoints(ShapeOutlinePoints(shape, bounds, cornerRadius), transform_);
  // Polyline gets an open list of points, so the first one is repeated to close the outline.
  if (!points.empty()) points.push_back(points.front());
  Polyline(points);
  pen_ = pen;
}

void Canvas::DrawImage(const core::RectF& dest, const imaging::Bitmap& bitmap,
                       const core::Rect& source) {
  // The source is cut to the bitmap, so Pixel is asked only for places inside it. A source wholly
  // outside ends up with no width or height, and nothing is drawn.
  const core::Rect s{
      std::clamp(source.Left, 0, bitmap.Width()), std::clamp(source.Top, 0, bitmap.Height()),
      std::clamp(source.Right, 0, bitmap.Width()), std::clamp(source.Bottom, 0, bitmap.Height())};
  if (s.Width() <= 0 || s.Height() <= 0) return;
  imaging::Bitmap part(s.Width(), s.Height());
  for (int32_t y = 0; y < s.Height(); ++y)
    for (int32_t x = 0; x < s.Width(); ++x)
      part.SetPixel(x, y, bitmap.Pixel(s.Left + x, s.Top + y));
  const std::vector<core::Point> corners = DevicePoints({{dest.Left, dest.Top},
                                                         {dest.Right, dest.Top},
                                                         {dest.Right, dest.Bottom},
                                                         {dest.Left, dest.Bottom}},
                                                        transform_);
  // StretchBitmap takes an upright box, so a rotated destination is replaced by the box around its
  // four corners.
  core::Rect box{corners[0].X, corners[0].Y, corners[0].X, corners[0].Y};
  for (const core::Point& p : corners) {
    box.Left = std::min(box.Left, p.X);
    box.Top = std::min(box.Top, p.Y);
    box.Right = std::max(box.Right, p.X);
    box.Bottom = std::max(box.Bottom, p.Y);
  }
  StretchBitmap(box, part, RasterOp::SrcCopy, StretchMode::Halftone);
}

}  // namespace qv::platform::graphics
