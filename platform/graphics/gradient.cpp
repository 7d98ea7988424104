// The gradient painter.
#include "platform/graphics/gradient.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/canvas.h"
#include "platform/graphics/color.h"

namespace qv::platform::graphics {

namespace {

// Swaps the byte order as well as setting alpha: the input has red in its low byte, the result has
// blue there and red in bits 16 to 23. Pure red, 0x0000FF, becomes 0xFFFF0000.
uint32_t OpaqueArgb(uint32_t rgb) {
  return 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

// The colour a fraction `t` of the way from `a` to `b` (RGB values, red low).
uint32_t Mix(uint32_t a, uint32_t b, double t) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    // Rounds to the nearest value, halves upwards: from 0 to 255 at `t` 0.5 is 127.5 and gives
    // 128. The clamp keeps a channel from spilling into its neighbour when the parts are joined.
    const auto c = static_cast<int32_t>(std::lround(ca + (cb - ca) * t));
    out |= static_cast<uint32_t>(std::clamp(c, 0, 255)) << shift;
  }
  return out;
}

// The two points set only the axis of the gradient; the area filled is the whole of `r`. When
// `mirrored`, `to` sits in the middle and `from` at both ends, which makes the "Center" forms of
// the linear directions.
void Linear(Canvas& canvas, const core::Rect& r, uint32_t from, uint32_t to, float x0, float y0,
            float x1, float y1, bool mirrored) {
  Paint paint;
  paint.Kind = PaintKind::LinearGradient;
  paint.Start = {x0, y0};
  paint.End = {x1, y1};
  paint.Stops.push_back({0, OpaqueArgb(from)});
  if (mirrored) {
    paint.Stops.push_back({0.5, OpaqueArgb(to)});
    paint.Stops.push_back({1, OpaqueArgb(from)});
  } else {
    paint.Stops.push_back({1, OpaqueArgb(to)});
  }
  const core::RectF bounds{static_cast<float>(r.Left), static_cast<float>(r.Top),
                           static_cast<float>(r.Right), static_cast<float>(r.Bottom)};
  canvas.FillShape(ShapeOutline::Rectangle, bounds, 0, paint);
}

// Nested bands from the largest to the smallest: anchored at a corner (`corner` 0 to 3
// clockwise from the top left), each a step nearer `from`, so that the corner has `from`
// and the far sides `to`; or, with `corner` -1, around the centre, each a step nearer `to`.
void Banded(Canvas& canvas, const core::Rect& r, uint32_t from, uint32_t to, int corner) {
  const int32_t w = r.Width(), h = r.Height();
  // One band per pixel of the longer side, up to 256. Centred bands shrink from both sides at
  // once, so half as many do: 100 by 40 takes 100 bands from a corner but 50 around the centre.
  // The lower bound of 1 still paints a rectangle one pixel wide.
  const int32_t steps = std::clamp(corner < 0 ? std::max(w, h) / 2 : std::max(w, h), 1, 256);
  const Brush saved = canvas.GetBrush();
  for (int32_t i = 0; i < steps; ++i) {
    // Runs from 0 to 1 with both ends included. A single band would divide by zero, so it takes 1,
    // which gives `from` at a corner and `to` in the centre.
    const double step = steps > 1 ? static_cast<double>(i) / (steps - 1) : 1;
    const double t = corner < 0 ? step : 1 - step;
    // The first band has `keep` 1 and covers the whole rectangle; each later one paints over the
    // inner part of the one before, so the order from large to small matters.
    const double keep = 1 - static_cast<double>(i) / steps;
    const auto bw = static_cast<int32_t>(std::lround(w * keep));
    const auto bh = static_cast<int32_t>(std::lround(h * keep));
    // The bands only shrink, so once the shorter side rounds to zero no later band could show.
    if (bw <= 0 || bh <= 0) break;
    core::Rect band;
    switch (corner) {
      case 0:
        band = {r.Left, r.Top, r.Left + bw, r.Top + bh};
        break;
      case 1:
        band = {r.Right - bw, r.Top, r.Right, r.Top + bh};
        break;
      case 2:
        band = {r.Right - bw, r.Bottom - bh, r.Right, r.Bottom};
        break;
      case 3:
        band = {r.Left, r.Bottom - bh, r.Left + bw, r.Bottom};
        break;
      default: {
        const int32_t dx = (w - bw) / 2, dy = (h - bh) / 2;
        band = {r.Left + dx, r.Top + dy, r.Left + dx + bw, r.Top + dy + bh};
      }
    }
    canvas.SetBrush({Mix(from, to, t), BrushStyle::Solid});
    canvas.FillRect(band);
  }
  // The brush belongs to the caller's canvas and was replaced for every band.
  canvas.SetBrush(saved);
}

}  // namespace

void FillGradient(Canvas& canvas, const core::Rect& r, uint32_t from, uint32_t to,
                  GradientDirection direction) {
  if (r.Width() <= 0 || r.Height() <= 0) return;
  // System colours have to become plain RGB here, because both painters below split the values
  // into channels.
  from = ColorToRGB(from);
  to = ColorToRGB(to);
  const auto L = static_cast<float>(r.Left), T = static_cast<float>(r.Top);
  const auto R = static_cast<float>(r.Right), B = static_cast<float>(r.Bottom);
  using D = GradientDirection;
  switch (direction) {
    case D::Horizontal:
      return Linear(canvas, r, from, to, L, T, R, T, false);
    case D::Vertical:
      return Linear(canvas, r, from, to, L, T, L, B, false);
    case D::HorizontalCenter:
      return Linear(canvas, r, from, to, L, T, R, T, true);
    case D::VerticalCenter:
      return Linear(canvas, r, from, to, L, T, L, B, true);
    case D::Diagonal1:
      return Linear(canvas, r, from, to, L, T, R, B, false);
    case D::Diagonal2:
      return Linear(canvas, r, from, to, R, T, L, B, false);
    case D::Diagonal1Center:
      return Linear(canvas, r, from, to, L, T, R, B, true);
    case D::Diagonal2Center:
      return Linear(canvas, r, from, to, R, T, L, B, true);
    case D::Corner1:
      return Banded(canvas, r, from, to, 0);
    case D::Corner2:
      return Banded(canvas, r, from, to, 1);
    case D::Corner3:
      return Banded(canvas, r, from, to, 2);
    case D::Corner4:
      return Banded(canvas, r, from, to, 3);
    case D::Center:
      return Banded(canvas, r, from, to, -1);
  }
}

}  // namespace qv::platform::graphics
