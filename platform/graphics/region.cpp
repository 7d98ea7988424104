/*
 * Wraps a cairo region as a value type and turns filled paths into such regions. Every new cairo
 * region passes through CheckedRegion, so the pointer is null only after a move. RegionFromPath
 * flattens a path into edges, cuts them with one horizontal line per band of rows, and hands the
 * resulting spans to FromRects, where cairo merges them. RectL holds edges while cairo holds a
 * position and a size, so rectangles are converted on the way in and out.
 */
#include "platform/graphics/region.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "platform/graphics/cairo_library.h"
#include "platform/graphics/canvas.h"

namespace qv::platform::graphics {

namespace {

// A rectangle in cairo's int coordinates; sides are clamped so that huge metafile
// rectangles stay representable.
cairo_rectangle_int_t ToCairoRect(const RectL& r) {
  // Sides may come in either order. The difference needs 64 bits: from -2147483648 to 2147483647
  // it is 4294967295, which is cut to INT32_MAX.
  const int64_t left = std::min(r.Left, r.Right), right = std::max(r.Left, r.Right);
  const int64_t top = std::min(r.Top, r.Bottom), bottom = std::max(r.Top, r.Bottom);
  constexpr int64_t kMax = INT32_MAX;
  return {int(left), int(top), int(std::min(right - left, kMax)),
          int(std::min(bottom - top, kMax))};
}

// On failure cairo returns an error region instead of null, so the status has to be asked. The
// caller owns what is returned.
cairo_region_t* CheckedRegion(cairo_region_t* r) {
  if (cairo_region_status(r) != CAIRO_STATUS_SUCCESS) {
    cairo_region_destroy(r);
    throw std::bad_alloc();
  }
  return r;
}

}  // namespace

Region::Region() : r_(CheckedRegion(cairo_region_create())) {}

Region::Region(const RectL& rect) {
  const cairo_rectangle_int_t c = ToCairoRect(rect);
  r_ = CheckedRegion(cairo_region_create_rectangle(&c));
}

Region Region::FromRects(std::span<const RectL> rects) {
  std::vector<cairo_rectangle_int_t> c;
  c.reserve(rects.size());
  for (const RectL& r : rects) c.push_back(ToCairoRect(r));
  Region out;
  cairo_region_destroy(out.r_);
  out.r_ = CheckedRegion(cairo_region_create_rectangles(c.data(), int(c.size())));
  return out;
}

Region::Region(const Region& other) : r_(CheckedRegion(cairo_region_copy(other.r_))) {}

Region& Region::operator=(const Region& other) {
  if (this != &other) {
    // The copy comes before the release, so a failed copy throws and leaves this region as it was.
    cairo_region_t* copy = CheckedRegion(cairo_region_copy(other.r_));
    cairo_region_destroy(r_);
    r_ = copy;
  }
  return *this;
}

Region::Region(Region&& other) noexcept : r_(other.r_) {
  other.r_ = nullptr;
}

Region& Region::operator=(Region&& other) noexcept {
  std::swap(r_, other.r_);
  return *this;
}

Region::~Region() {
  if (r_) cairo_region_destroy(r_);
}

void Region::Combine(const Region& other, RegionCombineMode mode) {
  cairo_status_t status = CAIRO_STATUS_SUCCESS;
  switch (mode) {
    case RegionCombineMode::And:
      status = cairo_region_intersect(r_, other.r_);
      break;
    case RegionCombineMode::Or:
      status = cairo_region_union(r_, other.r_);
      break;
    case RegionCombineMode::Xor:
      status = cairo_region_xor(r_, other.r_);
      break;
    case RegionCombineMode::Diff:
      status = cairo_region_subtract(r_, other.r_);
      break;
    case RegionCombineMode::Copy:
      *this = other;
      break;
  }
  if (status != CAIRO_STATUS_SUCCESS) throw std::bad_alloc();
}

void Region::Offset(int32_t dx, int32_t dy) {
  cairo_region_translate(r_, dx, dy);
}

bool Region::Empty() const {
  return cairo_region_is_empty(r_);
}

RectL Region::Bounds() const {
  cairo_rectangle_int_t b;
  cairo_region_get_extents(r_, &b);
  return {b.x, b.y, int32_t(int64_t(b.x) + b.width), int32_t(int64_t(b.y) + b.height)};
}

bool Region::Contains(int32_t x, int32_t y) const {
  return cairo_region_contains_point(r_, x, y);
}

std::vector<RectL> Region::Rectangles() const {
  const int n = cairo_region_num_rectangles(r_);
  std::vector<RectL> out;
  out.reserve(size_t(n));
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t b;
    cairo_region_get_rectangle(r_, i, &b);
    out.push_back({b.x, b.y, int32_t(int64_t(b.x) + b.width), int32_t(int64_t(b.y) + b.height)});
  }
  return out;
}

Region RegionFromPath(const CanvasPath& path, const AffineMatrix& matrix, FillRule rule) {
  struct Edge {
    double X0, Y0, X1, Y1;
    int Direction;
  };
  std::vector<Edge> edges;
  double top = 1e300, bottom = -1e300;
  for (const CanvasPath::Polygon& figure : path.Flatten(matrix, 0.25)) {
    const auto& pts = figure.Points;
    for (size_t i = 0; i < pts.size(); ++i) {
      const PathPoint& a = pts[i];
      const PathPoint& b = pts[(i + 1) % pts.size()];
      top = std::min(top, a.Y);
      bottom = std::max(bottom, a.Y);
      // A level edge never crosses a sample line and would divide by zero in the crossing formula
      // below. Direction is 1 for an edge going down, -1 for one going up.
      if (a.Y != b.Y) edges.push_back({a.X, a.Y, b.X, b.Y, b.Y > a.Y ? 1 : -1});
    }
  }
  if (edges.empty() || !(bottom > top) || !std::isfinite(top) || !std::isfinite(bottom))
    return Region();
  top = std::max(top, -1e8);
  bottom = std::min(bottom, 1e8);
  const double first = std::floor(top);
  // A path 10000 high gets bands of ceil(10000 / 4096) = 3 rows, sampled 1.5 below their top; up
  // to 4096 high, each band is one row.
  const double step = std::max(1.0, std::ceil((bottom - first) / 4096));
  std::vector<RectL> rects;
  std::vector<std::pair<double, int>> xs;
  for (double y = first; y < bottom; y += step) {
    const double sample = y + step / 2;
    xs.clear();
    // An end exactly on the sample line counts as above it, so an outline passing through a shared
    // corner there is crossed once, not twice.
    for (const Edge& e : edges)
      if ((e.Y0 <= sample) != (e.Y1 <= sample))
        xs.push_back({e.X0 + (sample - e.Y0) * (e.X1 - e.X0) / (e.Y1 - e.Y0), e.Direction});
    std::sort(xs.begin(), xs.end());
    int winding = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      // Two nested figures of the same turn give 1, 2, 1, 0 along a row: non-zero keeps all three
      // spans, even-odd the outer two.
      winding += rule == FillRule::EvenOdd ? 1 : xs[i].second;
      const bool inside = rule == FillRule::EvenOdd ? (winding % 2) != 0 : winding != 0;
      if (!inside) continue;
      // Rounding keeps the pixels whose centres lie in the span: 2.4 to 5.6 gives columns 2 to 5,
      // while 2.6 to 3.3 rounds to 3 and 3 and is dropped.
      const int32_t l = static_cast<int32_t>(std::lround(std::clamp(xs[i].first, -1e8, 1e8)));
      const int32_t r = static_cast<int32_t>(std::lround(std::clamp(xs[i + 1].first, -1e8, 1e8)));
      if (r > l) rects.push_back({l, static_cast<int32_t>(y), r, static_cast<int32_t>(y + step)});
    }
  }
  return Region::FromRects(rects);
}

}  // namespace qv::platform::graphics
