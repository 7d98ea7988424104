// Axial and radial shadings as gradients over the part of the page they reach.
#include "pdf/render/shading_painter.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/exception.h"
#include "pdf/model/imaging/shadings.h"
#include "pdf/objects/color.h"

namespace qv::pdf {

namespace {

namespace gfx = platform::graphics;

// Clamps the fraction to 0..1 before mapping it onto the domain, so the extensions repeat the
// colour of the nearer end. With a domain of 0 to 2, fraction 0.25 evaluates the function at 0.5,
// and fraction 3 at 2.
uint32_t ShadingArgbAt(const PDFGradientShading& shading, double fraction, double alpha) {
  const DoubleRange& domain = shading.Domain();
  const double t[] = {domain.Min + (domain.Max - domain.Min) * std::clamp(fraction, 0.0, 1.0)};
  PDFColor color;
  try {
    // A function that throws gives a fully transparent stop, and the rest of the gradient still
    // paints.
    color = shading.TransformFunction(t);
  } catch (...) {
    return 0;
  }
  const PDFARGBColor c(color);
  const auto byte = [](double v) {
    return static_cast<uint32_t>(std::clamp(std::lround(v * 255), 0L, 255L));
  };
  // Alpha is truncated while the colour channels are rounded: 0.5 becomes 127 here but 128 in a
  // channel.
  const uint32_t a = static_cast<uint32_t>(std::clamp(alpha, 0.0, 1.0) * 255);
  return (a << 24) | (byte(c.Red) << 16) | (byte(c.Green) << 8) | byte(c.Blue);
}

// Stops over the parameter range [lo, hi] of the gradient's geometry, the colours those of
// the clamped fraction, `samples` of them evenly over [from, to] (the part that shows) and
// one at each end of the range.
void ShadingAddStops(const PDFGradientShading& shading, double lo, double hi, double from,
                     double to, int32_t samples, double alpha, gfx::Paint& paint) {
  // Needs hi > lo. With lo = -1 and hi = 3, the ramp's start (t = 0) lands at offset 0.25 and its
  // end (t = 1) at 0.5.
  const auto offset = [&](double t) { return std::clamp((t - lo) / (hi - lo), 0.0, 1.0); };
  paint.Stops.push_back({0, ShadingArgbAt(shading, lo, alpha)});
  for (int32_t i = 0; i < samples; ++i) {
    // A single sample takes `from` alone, which avoids dividing by samples - 1 = 0.
    const double t = samples == 1 ? from : from + (to - from) * i / (samples - 1);
    paint.Stops.push_back({offset(t), ShadingArgbAt(shading, t, alpha)});
  }
  // The ends of the ramp itself, so a step at 0 or 1 stays where it is.
  for (double edge : {0.0, 1.0})
    if (edge > lo && edge < hi && edge >= from && edge <= to) {
      const gfx::PaintStop stop{offset(edge), ShadingArgbAt(shading, edge, alpha)};
      // The binary search relies on the stops already being in ascending offset order, and
      // inserting at its result keeps them so. An edge that was also sampled only gains a second
      // stop of the same offset and colour.
      const auto at =
          std::lower_bound(paint.Stops.begin(), paint.Stops.end(), stop.Offset,
                           [](const gfx::PaintStop& s, double o) { return s.Offset < o; });
      paint.Stops.insert(at, stop);
    }
  paint.Stops.push_back({1, ShadingArgbAt(shading, hi, alpha)});
}

}  // namespace

namespace {

// Packs a colour that is already computed, for mesh corners and function samples. It rounds
// exactly as ShadingArgbAt does, so all kinds of shading agree at the same alpha.
uint32_t ShadingArgbOf(const PDFColor& color, double alpha) {
  const PDFARGBColor c(color);
  const auto byte = [](double v) {
    return static_cast<uint32_t>(std::clamp(std::lround(v * 255), 0L, 255L));
  };
  const uint32_t a = static_cast<uint32_t>(std::clamp(alpha, 0.0, 1.0) * 255);
  return (a << 24) | (byte(c.Red) << 16) | (byte(c.Green) << 8) | byte(c.Blue);
}

// The function of a function-based shading sampled at the centres of a grid over the part
// of the page its domain covers (at most kMaxFunctionSamples a side), transparent outside
// the domain.
bool ShadingSampleFunction(const PDFFunctionBasedShading& shading,
                           const gfx::AffineMatrix& shadingToDevice, const core::Rect& page,
                           double alpha, gfx::Paint& paint,
                           std::unique_ptr<platform::imaging::Bitmap>& texture) {
  const PDFTransformationMatrix& m = shading.Matrix();
  // The shading's own matrix applies first, then the shading-to-device one. The inverse is needed
  // because sampling runs backwards, from device pixels to function arguments.
  const gfx::AffineMatrix domainToDevice = shadingToDevice.After(
      gfx::AffineMatrix{m.GetA(), m.GetB(), m.GetC(), m.GetD(), m.GetE(), m.GetF()});
  gfx::AffineMatrix toDomain;
  if (!domainToDevice.Invert(toDomain)) return false;
  const std::array<double, 4>& d = shading.Domain();
  double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
  for (double x : {d[0], d[1]})
    for (double y : {d[2], d[3]}) {
      // All four corners are mapped because a rotation or skew can put any of them at an extreme;
      // the result is the box around the transformed domain.
      const core::PointF p = domainToDevice.Map(x, y);
      left = std::min(left, double(p.X));
      right = std::max(right, double(p.X));
      top = std::min(top, double(p.Y));
      bottom = std::max(bottom, double(p.Y));
    }
  left = std::max(left, double(page.Left));
  top = std::max(top, double(page.Top));
  right = std::min(right, double(page.Right));
  bottom = std::min(bottom, double(page.Bottom));
  // Written as negated comparisons so that a NaN bound is rejected too, along with a domain that
  // misses the page.
  if (!(right > left) || !(bottom > top)) return false;
  // About one sample per device pixel until the cap, after which each sample covers more than a
  // pixel. A width of 10.4 gives 11 columns, each 10.4 / 11 pixels wide, so the grid still spans
  // the box exactly.
  const int32_t w = static_cast<int32_t>(
      std::clamp(std::ceil(right - left), 1.0, double(PDFShadingPainter::kMaxFunctionSamples)));
  const int32_t h = static_cast<int32_t>(
      std::clamp(std::ceil(bottom - top), 1.0, double(PDFShadingPainter::kMaxFunctionSamples)));
  const double sx = (right - left) / w, sy = (bottom - top) / h;
  const double x0 = std::min(d[0], d[1]), x1 = std::max(d[0], d[1]);
  const double y0 = std::min(d[2], d[3]), y1 = std::max(d[2], d[3]);
  auto bitmap = std::make_unique<platform::imaging::Bitmap>(w, h, 0);
  for (int32_t j = 0; j < h; ++j)
    for (int32_t i = 0; i < w; ++i) {
      const core::PointF p = toDomain.Map(left + (i + 0.5) * sx, top + (j + 0.5) * sy);
      // The box can be larger than the transformed domain, so points that map outside it are
      // skipped and their pixels left untouched.
      if (p.X < x0 || p.X > x1 || p.Y < y0 || p.Y > y1) continue;
      const double arguments[] = {p.X, p.Y};
      try {
        bitmap->SetPixel(i, j, ShadingArgbOf(shading.TransformFunction(arguments), alpha));
      } catch (const core::Exception&) {
      }
    }
  texture = std::move(bitmap);
  paint = gfx::Paint{};
  paint.Kind = gfx::PaintKind::Texture;
  // The paint holds a plain pointer into `texture`, so the caller must keep that bitmap alive as
  // long as it uses the paint.
  paint.Texture = texture.get();
  // Takes bitmap coordinates to device space: the centre of column i, at i + 0.5, returns to left
  // + (i + 0.5) * sx, the very point that was sampled.
  paint.TextureMatrix = gfx::AffineMatrix{sx, 0, 0, sy, left, top};
  paint.Extend = gfx::PaintExtend::None;
  paint.Filter = gfx::ImageFilter::Bilinear;
  return true;
}

}  // namespace

// Chooses the paint by the shading's class and returns false when there is nothing to paint. The
// paint may already be overwritten by then, so it is usable only after true. `texture` is set for
// function-based shadings alone.
bool PDFShadingPainter::MakePaint(const PDFCustomShading& shading,
                                  const gfx::AffineMatrix& shadingToDevice, const core::Rect& page,
                                  double alpha, gfx::Paint& paint,
                                  std::unique_ptr<platform::imaging::Bitmap>& texture) {
  if (const auto* function = dynamic_cast<const PDFFunctionBasedShading*>(&shading))
    return ShadingSampleFunction(*function, shadingToDevice, page, alpha, paint, texture);
  if (const auto* mesh = dynamic_cast<const PDFMeshShading*>(&shading)) {
    gfx::AffineMatrix inverse;
    // The inverse itself goes unused; computing it only rules out a matrix that collapses the
    // mesh.
    if (mesh->Patches().empty() || !shadingToDevice.Invert(inverse)) return false;
    paint = gfx::Paint{};
    paint.Kind = gfx::PaintKind::Mesh;
    // Patch points stay in shading space, and this matrix carries them to the device.
    paint.TextureMatrix = shadingToDevice;
    paint.Patches.reserve(mesh->Patches().size());
    for (const PDFMeshPatch& piece : mesh->Patches()) {
      gfx::PaintPatch patch;
      for (const core::PointF& p : piece.Points) patch.Points.push_back({p.X, p.Y});
      for (size_t i = 0; i < 4; ++i) patch.Argb[i] = ShadingArgbOf(piece.Colors[i], alpha);
      paint.Patches.push_back(std::move(patch));
    }
    return true;
  }
  const auto* gradient = dynamic_cast<const PDFGradientShading*>(&shading);
  if (!gradient || shading.GetShadingType() < 2) return false;
  gfx::AffineMatrix toShading;
  if (!shadingToDevice.Invert(toShading)) return false;
  const double px[] = {double(page.Left), double(page.Right), double(page.Right),
                       double(page.Left)};
  const double py[] = {double(page.Top), double(page.Top), double(page.Bottom),
                       double(page.Bottom)};
  gfx::PathPoint corners[4];
  for (int i = 0; i < 4; ++i)
    corners[i] = {toShading.M11 * px[i] + toShading.M21 * py[i] + toShading.Dx,
                  toShading.M12 * px[i] + toShading.M22 * py[i] + toShading.Dy};
  const core::RectF& b = gradient->Bounds();
  const double x0 = b.Left, y0 = b.Top, x1 = b.Right, y1 = b.Bottom;
  // The square root of the determinant is a mean scale for uneven matrices: factors of 2 and 8
  // give 4.
  const double scale = std::sqrt(std::fabs(shadingToDevice.M11 * shadingToDevice.M22 -
                                           shadingToDevice.M12 * shadingToDevice.M21));
  const double pageDiagonal = std::hypot(page.Width(), page.Height());
  paint = gfx::Paint{};
  paint.TextureMatrix = shadingToDevice;
  // The paint adds nothing beyond its two ends, so extensions exist only as far as lo and hi
  // stretch the geometry below.
  paint.Extend = gfx::PaintExtend::None;
  if (shading.GetShadingType() == 2) {
    const double ax = x1 - x0, ay = y1 - y0, length2 = ax * ax + ay * ay;
    if (!(length2 > 0) || !std::isfinite(length2)) return false;
    // The parameters the page's corners fall on: only that part of the axis is sampled.
    double tmin = 1e300, tmax = -1e300;
    for (const gfx::PathPoint& c : corners) {
      // Projects the corner onto the axis, 0 at its start and 1 at its end. For an axis from (0,
      // 0) to (100, 0), a corner at x = 250 gives 2.5.
      const double t = ((c.X - x0) * ax + (c.Y - y0) * ay) / length2;
      tmin = std::min(tmin, t);
      tmax = std::max(tmax, t);
    }
    // An extended side reaches to the farthest page corner, while the other stops at the ramp's
    // end. Corners spanning -0.5 to 2.5 with both sides extended give exactly that range, and the
    // ramp then lies between offsets 1/6 and 1/2.
    const double lo = gradient->ExtendX() ? std::min(tmin, 0.0) : 0.0;
    const double hi = gradient->ExtendY() ? std::max(tmax, 1.0) : 1.0;
    const double from = std::max({tmin, 0.0}), to = std::min({tmax, 1.0});
    if (!(hi > lo) || tmax < lo || tmin > hi) return false;
    const double axisPixels = std::hypot(shadingToDevice.M11 * ax + shadingToDevice.M21 * ay,
                                         shadingToDevice.M12 * ax + shadingToDevice.M22 * ay);
    if (!std::isfinite(axisPixels)) return false;
    // One sample per device pixel of the visible ramp, plus one: a 200-pixel axis seen from 0.25
    // to 0.75 takes 101. When only an extension is visible its colour is constant, so one sample
    // is enough.
    const int32_t samples =
        to > from ? static_cast<int32_t>(std::clamp(std::ceil(axisPixels * (to - from)) + 1, 2.0,
                                                    double(kMaxSamples)))
                  : 1;
    paint.Kind = gfx::PaintKind::LinearGradient;
    paint.Start = {static_cast<float>(x0 + lo * ax), static_cast<float>(y0 + lo * ay)};
    paint.End = {static_cast<float>(x0 + hi * ax), static_cast<float>(y0 + hi * ay)};
    ShadingAddStops(*gradient, lo, hi, std::clamp(from, lo, hi), std::clamp(to, lo, hi), samples,
                    alpha, paint);
    return true;
  }
  const auto* radial = dynamic_cast<const PDFRadialShading*>(gradient);
  if (!radial) return false;
  const double r0 = radial->Radius().X, r1 = radial->Radius().Y;
  if (r0 <= 0 && r1 <= 0) return false;
  // Beyond the circles an extension runs until the circle's radius reaches 0 or the
  // circles cover the page.
  const double dr = r1 - r0, dc = std::hypot(x1 - x0, y1 - y0);
  // A distance in shading units that covers the page from the circles; the floor on the scale
  // prevents division by zero.
  const double reach = (pageDiagonal / std::max(scale, 1e-9)) + dc + std::max(r0, r1);
  // How fast the circles grow or travel per unit of the parameter: the extension's
  // parameter range stays as short as covering the page needs, so the ramp keeps its
  // share of the gradient's stop positions.
  const double spread = std::max({std::fabs(dr), dc, 1e-9});
  double lo = 0, hi = 1;
  // Going backwards, growing circles shrink to radius 0 at -r0 / dr: radii 10 and 30 stop at -0.5.
  // Otherwise the range ends once the page is covered.
  if (gradient->ExtendX())
    lo = dr > 0 ? std::max(-r0 / dr, -reach / spread - 1) : -reach / spread - 1;
  // The mirror case: radii 30 and 10 reach 0 at 1 + 10 / 20 = 1.5.
  if (gradient->ExtendY())
    hi = dr < 0 ? std::min(1 + r1 / -dr, 1 + reach / spread) : 1 + reach / spread;
  // Nearly identical circles make `spread` tiny and the range huge, so both ends are capped.
  lo = std::max(lo, -1e6);
  hi = std::min(hi, 1e6);
  // The farther travel of the circles' right or left edges, and below of their top or bottom ones,
  // estimates how long the ramp is on the device. Concentric radii 10 and 30 at scale 1 give 1.5 *
  // hypot(20, 20), about 42.4, hence 44 samples on a large enough page.
  const double a = std::max(std::fabs((x1 + r1) - (x0 + r0)), std::fabs((x1 - r1) - (x0 - r0)));
  const double bb = std::max(std::fabs((y1 + r1) - (y0 + r0)), std::fabs((y1 - r1) - (y0 - r0)));
  const double circles = std::min(1.5 * std::hypot(a, bb) * scale, 1.5 * pageDiagonal);
  if (!std::isfinite(circles)) return false;
  const int32_t samples =
      static_cast<int32_t>(std::clamp(std::ceil(circles) + 1, 2.0, double(kMaxSamples)));
  paint.Kind = gfx::PaintKind::RadialGradient;
  paint.Start = {static_cast<float>(x0 + lo * (x1 - x0)), static_cast<float>(y0 + lo * (y1 - y0))};
  paint.End = {static_cast<float>(x0 + hi * (x1 - x0)), static_cast<float>(y0 + hi * (y1 - y0))};
  // The range was chosen to end at radius 0, and the clamp keeps rounding from taking it below.
  paint.StartRadius = std::max(0.0, r0 + lo * dr);
  paint.EndRadius = std::max(0.0, r0 + hi * dr);
  // Unlike the axial case, the whole ramp is sampled, whichever part of it the page shows.
  ShadingAddStops(*gradient, lo, hi, 0, 1, samples, alpha, paint);
  return true;
}

}  // namespace qv::pdf
