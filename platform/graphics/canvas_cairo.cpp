// The drawing of the Cairo canvases (image and PDF surfaces). Antialiasing is off, so on
// an image surface fills cover exactly the pixels whose centres lie inside;
// axis-parallel lines and rectangles are laid out as whole-pixel boxes of our own, which
// keeps them exact. Solid boxes on an image surface under a clip of whole pixels are
// written straight into its pixels, the same ones Cairo's fill would cover.
#include "platform/graphics/canvas_cairo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/strings.h"
#include "platform/graphics/cairo_library.h"
#include "platform/graphics/canvas_bitmap.h"
#include "platform/graphics/color.h"
#include "platform/graphics/glyph_outlines.h"

namespace qv::platform::graphics {

namespace {

constexpr double kCanvasPi = 3.14159265358979323846;

// A colour as 0x00BBGGRR, no colour as black.
uint32_t CanvasRgbOf(uint32_t color) {
  return ColorToRGB(color == kColorNone ? 0 : color);
}

void CanvasSetSource(cairo_t* cr, uint32_t color) {
  // Red sits in the lowest byte here, so 0x000000FF is pure red. CanvasSetArgb further down takes
  // the opposite order.
  const uint32_t rgb = CanvasRgbOf(color);
  cairo_set_source_rgb(cr, (rgb & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                       ((rgb >> 16) & 0xFF) / 255.0);
}

void CanvasAddBox(cairo_t* cr, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // Edges are half-open, right and bottom excluded. Empty and inverted boxes are dropped because
  // cairo_rectangle would accept a negative size and cover the area on the other side.
  if (right > left && bottom > top) cairo_rectangle(cr, left, top, right - left, bottom - top);
}

void CanvasEllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
  // A zero radius would make cairo_scale singular and leave the context in an error state.
  if (rx <= 0 || ry <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  // Without a new subpath, cairo_arc would draw a line from the current point to the start of the
  // arc. The path survives cairo_restore, which takes back just the matrix and the other drawing
  // state.
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kCanvasPi);
  cairo_close_path(cr);
  cairo_restore(cr);
}

void CanvasRoundRectPath(cairo_t* cr, double x0, double y0, double x1, double y1, double rx,
                         double ry) {
  if (x1 <= x0 || y1 <= y0) return;
  // A radius is cut to half the side, so opposite corners meet at most: a box 10 wide with radius
  // 8 uses 5. A radius that is zero or negative gives square corners.
  rx = std::min(rx, (x1 - x0) / 2);
  ry = std::min(ry, (y1 - y0) / 2);
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    return;
  }
  auto corner = [&](double cx, double cy, double from) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, from, from + kCanvasPi / 2);
    cairo_restore(cr);
  };
  // The corners run clockwise from the top right; cairo_arc joins each one to the end of the
  // previous one, which makes the straight sides.
  cairo_new_sub_path(cr);
  corner(x1 - rx, y0 + ry, -kCanvasPi / 2);
  corner(x1 - rx, y1 - ry, 0);
  corner(x0 + rx, y1 - ry, kCanvasPi / 2);
  corner(x0 + rx, y0 + ry, kCanvasPi);
  cairo_close_path(cr);
}

// Lines longer than this are walked only where they can show.
constexpr int64_t kCanvasLongLine = 65536;

// The steps [first, last) of a line from a to b (one step a pixel along its longer axis)
// that lie inside the clip's extents or a pixel around them.
void CanvasVisibleSteps(cairo_t* cr, core::Point a, core::Point b, int64_t& first, int64_t& last) {
  // Clips the line's parameter t in [0, 1] against the four sides of the extents, widened by two
  // pixels. Sides the line enters through raise t0, and those it leaves through lower t1.
  double x0, y0, x1, y1;
  cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
  const double dx = double(b.X) - a.X, dy = double(b.Y) - a.Y;
  double t0 = 0, t1 = 1;
  const double p[] = {-dx, dx, -dy, dy};
  const double q[] = {a.X - (x0 - 2), (x1 + 2) - a.X, a.Y - (y0 - 2), (y1 + 2) - a.Y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) t0 = 2;  // parallel and outside
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
  }
  const int64_t n = std::max(std::llabs(int64_t(b.X) - a.X), std::llabs(int64_t(b.Y) - a.Y));
  if (t0 > t1) {
    first = last = 0;
    return;
  }
  // Widened by one step at both ends against rounding. A horizontal line from x = 0 to x = 131072
  // under a clip of 0 to 800 has t1 = 802 / 131072 and gives the steps [0, 803).
  first = std::clamp<int64_t>(int64_t(std::floor(t0 * double(n))) - 1, 0, n);
  last = std::clamp<int64_t>(int64_t(std::ceil(t1 * double(n))) + 1, first, n);
}

// The pixels of a one-pixel line from a to b without b, by Bresenham's rule, with the number
// of each step. A very long line (a recorded coordinate far off the page) is walked only over
// its steps that can show, each pixel rounded onto the line.
template <typename Fn>
void CanvasWalkLine(cairo_t* cr, core::Point a, core::Point b, Fn fn) {
  // Widened to 64 bits before subtracting, since two 32-bit coordinates can lie further apart than
  // an int32_t holds. The plain 32-bit arithmetic below is reached just for lengths up to
  // kCanvasLongLine.
  const int64_t n = std::max(std::llabs(int64_t(b.X) - a.X), std::llabs(int64_t(b.Y) - a.Y));
  if (n > kCanvasLongLine) {
    int64_t first = 0, last = 0;
    CanvasVisibleSteps(cr, a, b, first, last);
    const double dx = double(b.X) - a.X, dy = double(b.Y) - a.Y;
    // k counts from the line's real start, not from the first visible step, so a dash pattern
    // keeps its phase when the beginning is skipped.
    for (int64_t k = first; k < last; ++k)
      fn(static_cast<int32_t>(std::lround(a.X + dx * double(k) / double(n))),
         static_cast<int32_t>(std::lround(a.Y + dy * double(k) / double(n))), k);
    return;
  }
  int64_t step = 0;
  int32_t dx = std::abs(b.X - a.X), dy = -std::abs(b.Y - a.Y);
  const int32_t sx = a.X < b.X ? 1 : -1, sy = a.Y < b.Y ? 1 : -1;
  // err holds the deviation from the ideal line. From (0,0) to (4,2) it starts at 4 - 2 = 2, and
  // the pixels are (0,0), (1,1), (2,1) and (3,2). The end point is left to the next segment, so
  // joined lines do not paint it twice.
  int32_t err = dx + dy, x = a.X, y = a.Y;
  while (x != b.X || y != b.Y) {
    fn(x, y, step++);
    const int32_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

}  // namespace

bool HatchPixel(BrushStyle style, int32_t x, int32_t y) {
  // Masking works for negative coordinates too: -1 & 7 is 7, so the 8 x 8 cell repeats without a
  // seam across zero.
  const int32_t px = x & 7, py = y & 7;
  switch (style) {
    case BrushStyle::Horizontal:
      return py == 0;
    case BrushStyle::Vertical:
      return px == 0;
    case BrushStyle::FDiagonal:
      return px == py;
    case BrushStyle::BDiagonal:
      return px == 7 - py;
    case BrushStyle::Cross:
      return px == 0 || py == 0;
    case BrushStyle::DiagCross:
      return px == py || px == 7 - py;
    default:
      return false;
  }
}

// Lengths alternate between dash and gap, starting with a dash, in steps of the line; Dash is 18
// on and 6 off. An empty span means no pattern. The arrays are static, so the span stays valid
// after the return.
std::span<const int32_t> CosmeticDashPattern(PenStyle style) {
  static constexpr int32_t kDash[] = {18, 6};
  static constexpr int32_t kDot[] = {3, 3};
  static constexpr int32_t kDashDot[] = {9, 6, 3, 6};
  static constexpr int32_t kDashDotDot[] = {9, 3, 3, 3, 3, 3};
  switch (style) {
    case PenStyle::Dash:
      return kDash;
    case PenStyle::Dot:
      return kDot;
    case PenStyle::DashDot:
      return kDashDot;
    case PenStyle::DashDotDot:
      return kDashDotDot;
    default:
      return {};
  }
}

// The clip while it is a box of whole pixels (every clip so far a whole-pixel rectangle on an
// image surface); unknown once a path clips.
struct CairoClipBox {
  // While true, FillBoxPixels may write pixels directly. Once cleared it stays so until
  // RestoreClip or EndGroup brings back an earlier box.
  bool Known = false;
  // Half-open, in surface pixels. Disjoint clips leave it inverted, which its reader takes as
  // empty.
  core::Rect Box;
};

// Owns the surface, the context and the recorded path. SaveDepth equals the length of SavedClips,
// and Groups and GroupClips grow and shrink together; code that changes one of a pair has to
// change the other.
struct CairoCanvas::State {
  cairo_surface_t* Surface = nullptr;
  cairo_t* Cr = nullptr;
  // Between BeginPath and EndPath shapes are collected in the context's path instead of being
  // painted.
  bool PathMode = false;
  // The path EndPath copied, held until SelectClipPath uses it up or a later EndPath replaces it.
  cairo_path_t* Recorded = nullptr;
  int32_t SaveDepth = 0;
  // The save depth at each open group's start, and the clip then.
  std::vector<int32_t> Groups;
  // EndGroup puts the entry back, so clips set inside a group end with it.
  std::vector<CairoClipBox> GroupClips;
  CairoClipBox Clip;
  std::vector<CairoClipBox> SavedClips;  // one per SaveClip

  ~State() {
    // The context holds its own reference to the surface, so the surface goes away once both
    // references are dropped.
    if (Recorded) cairo_path_destroy(Recorded);
    if (Cr) cairo_destroy(Cr);
    if (Surface) cairo_surface_destroy(Surface);
  }
};

namespace {

// Fills the current path with the brush (the background colour behind a hatch when
// opaque) and consumes it.
void CanvasFillWithBrush(cairo_t* cr, const Brush& brush, BackgroundMode mode, uint32_t bk) {
  // A clear brush still has to drop the path, or the next shape would be added to it and painted
  // along.
  if (brush.Style == BrushStyle::Clear) {
    cairo_new_path(cr);
    return;
  }
  if (brush.Style == BrushStyle::Solid) {
    CanvasSetSource(cr, brush.Color);
    cairo_fill(cr);
    return;
  }
  // The path is preserved here because the hatch is filled over the same area next.
  if (mode == BackgroundMode::Opaque) {
    CanvasSetSource(cr, bk);
    cairo_fill_preserve(cr);
  }
  cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  cairo_surface_flush(tile);
  unsigned char* data = cairo_image_surface_get_data(tile);
  const int stride = cairo_image_surface_get_stride(tile);
  const uint32_t rgb = ColorToRGB(brush.Color == kColorNone ? 0 : brush.Color);
  // Swaps red and blue from the 0x00BBGGRR colour to Cairo's 0xAARRGGBB: 0x000000FF becomes
  // 0xFFFF0000. At full alpha the premultiplied and the straight values are the same.
  const uint32_t argb = 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
  for (int y = 0; y < 8; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int x = 0; x < 8; ++x) row[x] = HatchPixel(brush.Style, x, y) ? argb : 0;
  }
  cairo_surface_mark_dirty(tile);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
  // The repeated tile starts at the origin of the coordinates, not at the shape, so hatches of
  // neighbouring shapes line up.
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  cairo_set_source(cr, pattern);
  cairo_fill(cr);
  // The context keeps a reference to the pattern and the pattern one to the tile, so both can be
  // released here although they are still the current source.
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(tile);
}

// Paints boxes collected in the current path in one colour.
void CanvasPaintPath(cairo_t* cr, uint32_t color) {
  CanvasSetSource(cr, color);
  cairo_fill(cr);
}

// An axis-parallel line of width w from a to b (a horizontal or vertical pair) as boxes,
// with the end caps of the rule in canvas.h.
void CanvasAddAxisLine(cairo_t* cr, core::Point a, core::Point b, int32_t w, PenEndCap cap,
                       bool dot) {
  // For an even width the extra pixel goes to the left or above: width 3 covers y - 1 to y + 1,
  // width 2 covers y - 1 and y.
  const int32_t half = w / 2;
  const bool horizontal = a.Y == b.Y && !(a.X == b.X && dot);
  if (dot || cap == PenEndCap::Round) {
    // Discs of diameter w centred on the w x w cells at both points.
    const double r = w / 2.0;
    CanvasEllipsePath(cr, a.X - half + r, a.Y - half + r, r, r);
    if (!dot) CanvasEllipsePath(cr, b.X - half + r, b.Y - half + r, r, r);
    if (dot) return;
  }
  int32_t lo, hi;  // along the line, hi exclusive
  const int32_t p0 = horizontal ? a.X : a.Y, p1 = horizontal ? b.X : b.Y;
  // Square ends reach past both points, whichever way the line runs: width 3 from 10 to 20 gives
  // lo = 9 and hi = 22, the pixels 9 to 21.
  if (cap == PenEndCap::Square) {
    lo = std::min(p0, p1) - half;
    hi = std::max(p0, p1) - half + w;
  } else if (p0 <= p1) {
    lo = p0;
    hi = p1;
  } else {
    // Running backwards, the start pixel is still drawn and the end pixel is not: 10 to 20 covers
    // 10 to 19, and 20 to 10 covers 11 to 20.
    lo = p1 + 1;
    hi = p0 + 1;
  }
  const int32_t across = (horizontal ? a.Y : a.X) - half;
  if (horizontal)
    CanvasAddBox(cr, lo, across, hi, across + w);
  else
    CanvasAddBox(cr, across, lo, across + w, hi);
}

}  // namespace

// Takes ownership of `surface`. It is stored before it is checked, so State's destructor releases
// it even when the exception is thrown.
CairoCanvas::CairoCanvas(void* surface) : state_(std::make_unique<State>()) {
  state_->Surface = static_cast<cairo_surface_t*>(surface);
  if (!state_->Surface || cairo_surface_status(state_->Surface) != CAIRO_STATUS_SUCCESS)
    throw GraphicsException("The drawing surface could not be created");
  state_->Cr = cairo_create(state_->Surface);
  cairo_set_antialias(state_->Cr, CAIRO_ANTIALIAS_NONE);
  // Even-odd is the rule at rest: a polygon that crosses itself leaves areas covered twice
  // unfilled. FillPath and ClipPath choose their own rule per call.
  cairo_set_fill_rule(state_->Cr, CAIRO_FILL_RULE_EVEN_ODD);
  // The box starts as the whole surface. Just the two formats with 32-bit pixels qualify, because
  // FillBoxPixels writes whole uint32_t pixels; on other surfaces Known stays false and all boxes
  // go through Cairo.
  if (cairo_surface_get_type(state_->Surface) == CAIRO_SURFACE_TYPE_IMAGE) {
    const cairo_format_t format = cairo_image_surface_get_format(state_->Surface);
    if (format == CAIRO_FORMAT_RGB24 || format == CAIRO_FORMAT_ARGB32)
      state_->Clip = {true,
                      {0, 0, cairo_image_surface_get_width(state_->Surface),
                       cairo_image_surface_get_height(state_->Surface)}};
  }
}

// Defined here, where State is a complete type, as the unique_ptr needs it for the deletion.
CairoCanvas::~CairoCanvas() = default;

// The pointer is lent: the canvas keeps ownership, and it ends with the canvas.
void* CairoCanvas::CairoSurface() const {
  return state_->Surface;
}

void* CairoCanvas::CairoContext() const {
  return state_->Cr;
}

bool CairoCanvas::InPathMode() const {
  return state_->PathMode;
}

void CairoCanvas::LineTo(int32_t x, int32_t y) {
  cairo_t* cr = state_->Cr;
  // The pen position moves even when a clear pen or a zero length draws nothing.
  const core::Point a = penPos_, b{x, y};
  penPos_ = b;
  if (state_->PathMode) {
    // Integer points stand for pixel centres, hence the half. Each call starts a subpath of its
    // own at the old pen position.
    cairo_move_to(cr, a.X + 0.5, a.Y + 0.5);
    cairo_line_to(cr, b.X + 0.5, b.Y + 0.5);
    return;
  }
  if (pen_.Style == PenStyle::Clear || a == b) return;
  const int32_t w = std::max(pen_.Width, 1);
  const bool styled = pen_.Style != PenStyle::Solid;
  // A styled pen that is not geometric draws a line one pixel wide whatever its width; a wide
  // solid one goes on to the box or stroke code below.
  if (!pen_.Geometric && (w == 1 || styled)) {
    // A cosmetic line: one pixel wide, its style's pattern running from the start.
    const auto pattern = CosmeticDashPattern(pen_.Style);
    int64_t cycle = 0;
    for (int32_t len : pattern) cycle += len;
    // Whether step k of the line is a dash (on) of the pattern.
    auto dashAt = [&](int64_t k) {
      if (cycle == 0) return true;
      // With Dash, step 20 has 20 % 24 = 20, which passes the dash of 18 and leaves 2 inside the
      // gap of 6. The entry's index is then 1, so the step is off.
      int64_t at = k % cycle;
      for (size_t i = 0; i < pattern.size(); ++i) {
        if (at < pattern[i]) return i % 2 == 0;
        at -= pattern[i];
      }
      return true;
    };
    bool anyOff = false;
    CanvasWalkLine(cr, a, b, [&](int32_t px, int32_t py, int64_t k) {
      if (dashAt(k))
        cairo_rectangle(cr, px, py, 1, 1);
      else
        anyOff = true;
    });
    // All dash pixels were collected as boxes in one path and are painted with a single fill.
    CanvasPaintPath(cr, pen_.Color);
    // In opaque mode a second walk paints the gaps in the background colour. It needs its own pass
    // because one fill has one source; anyOff spares it for lines without a gap.
    if (anyOff && bkMode_ == BackgroundMode::Opaque) {
      CanvasWalkLine(cr, a, b, [&](int32_t px, int32_t py, int64_t k) {
        if (!dashAt(k)) cairo_rectangle(cr, px, py, 1, 1);
      });
      CanvasPaintPath(cr, bkColor_);
    }
    return;
  }
  // A wide pen that is not geometric gets round ends whatever its EndCap says.
  const PenEndCap cap = pen_.Geometric ? pen_.EndCap : PenEndCap::Round;
  // The pen's own dash list wins over its style. A style's lengths are scaled by the width, so
  // Dash at width 2 becomes 36 on and 12 off.
  std::vector<int32_t> dash = pen_.UserDash;
  if (dash.empty() && styled)
    for (int32_t len : CosmeticDashPattern(pen_.Style)) dash.push_back(len * w);
  if (a.X == b.X || a.Y == b.Y) {
    if (dash.empty()) {
      CanvasAddAxisLine(cr, a, b, w, cap, false);
    } else {
      const bool horizontal = a.Y == b.Y;
      const int32_t length = horizontal ? std::abs(b.X - a.X) : std::abs(b.Y - a.Y);
      const int32_t dir = horizontal ? (b.X > a.X ? 1 : -1) : (b.Y > a.Y ? 1 : -1);
      // The point s pixels from the start towards the end. It lets the dash loop count upwards for
      // both directions.
      auto at = [&](int32_t s) {
        return horizontal ? core::Point{a.X + dir * s, a.Y} : core::Point{a.X, a.Y + dir * s};
      };
      int32_t s = 0;
      // How far one round of the pattern moves along; a pattern that moves nothing would
      // never end, and draws the line whole.
      int64_t cycle = 0;
      // Has to advance exactly as the loop below does: negative lengths count as 0 and a gap
      // without length counts as 1. The list {4, 2} gives 6 and {0, 0} gives 1, while a lone {0}
      // gives 0 and would loop forever.
      for (size_t i = 0; i < dash.size(); ++i)
        cycle += std::max(dash[i], 0) + (dash[i] <= 0 && i % 2 == 1 ? 1 : 0);
      int32_t end = length;
      if (cycle == 0) {
        CanvasAddAxisLine(cr, a, b, w, cap, false);
        end = 0;
      } else if (length > kCanvasLongLine) {
        // Only the pattern's cycles that can show are laid down.
        int64_t first = 0, last = 0;
        CanvasVisibleSteps(cr, a, b, first, last);
        // Rounded down to a whole cycle, so the pattern starts in phase: with first = 100 and a
        // cycle of 24 it starts at 96. The end is one cycle generous and capped at the line's
        // length.
        s = static_cast<int32_t>(first / cycle * cycle);
        end = static_cast<int32_t>(std::min<int64_t>(last + cycle, length));
      }
      for (size_t i = 0; s < end; i = (i + 1) % dash.size()) {
        const int32_t len = std::max(dash[i], 0);
        // Entries with an even index are dashes, the others gaps. A dash of zero length is drawn
        // as a dot, and the last dash is cut at the line's end: {4, 2} over 10 pixels covers 0 to
        // 3 and 6 to 9.
        if (i % 2 == 0) {
          if (len == 0)
            CanvasAddAxisLine(cr, at(s), at(s), w, cap, true);
          else
            CanvasAddAxisLine(cr, at(s), at(std::min(s + len, length)), w, cap, false);
        }
        s += len;
        if (len == 0 && i % 2 == 1) ++s;  // a pattern without length still advances
      }
    }
    CanvasPaintPath(cr, pen_.Color);
    return;
  }
  // Slanted wide lines are stroked by Cairo. The save and restore keep width, cap and dash from
  // leaking into later strokes on the same context.
  cairo_save(cr);
  cairo_set_line_width(cr, w);
  cairo_set_line_cap(cr, cap == PenEndCap::Flat     ? CAIRO_LINE_CAP_BUTT
                         : cap == PenEndCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                    : CAIRO_LINE_CAP_ROUND);
  if (!dash.empty()) {
    // Cairo takes its dash lengths as doubles.
    std::vector<double> lengths(dash.begin(), dash.end());
    cairo_set_dash(cr, lengths.data(), static_cast<int>(lengths.size()), 0);
  }
  cairo_move_to(cr, a.X + 0.5, a.Y + 0.5);
  cairo_line_to(cr, b.X + 0.5, b.Y + 0.5);
  CanvasSetSource(cr, pen_.Color);
  cairo_stroke(cr);
  cairo_restore(cr);
}

namespace {

// Coordinates beyond this many pixels leave Cairo's fixed-point range; their boxes go
// through Cairo.
constexpr double kCanvasFastBoxLimit = 1 << 22;

// The first pixel whose centre lies at or beyond a box edge, with the edge rounded to
// Cairo's 1/256 of a pixel (halves to even) as its rasteriser sees it.
int32_t CanvasFirstCentreAtOrAfter(double edge) {
  const double fixed = std::nearbyint(edge * 256.0) / 256.0;
  // The centre of pixel n is n + 0.5. Edge 2.5 gives pixel 2 and edge 2.6 gives pixel 3. Used for
  // both edges it yields a half-open range, so boxes that share an edge neither overlap nor leave
  // a gap.
  return static_cast<int32_t>(std::ceil(fixed - 0.5));
}

bool CanvasMatrixIsIdentity(cairo_t* cr) {
  // Direct writes address surface pixels, so they need user units that are pixels with the same
  // origin.
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  return m.xx == 1 && m.yx == 0 && m.xy == 0 && m.yy == 1 && m.x0 == 0 && m.y0 == 0;
}

}  // namespace

// Returns true when the box is dealt with, including when nothing of it is visible, and false when
// the caller has to draw it through Cairo. The corners may come in either order. `rgb` is
// 0x00BBGGRR.
bool CairoCanvas::FillBoxPixels(double x0, double y0, double x1, double y1, uint32_t rgb) {
  State& s = *state_;
  cairo_t* cr = s.Cr;
  // An open group draws to a surface of its own, and in path mode the box has to be recorded, so
  // both are refused.
  if (!s.Clip.Known || !s.Groups.empty() || s.PathMode) return false;
  // Written as a negated "less than" so that NaN is refused too.
  for (double v : {x0, y0, x1, y1})
    if (!(std::fabs(v) < kCanvasFastBoxLimit)) return false;
  // A current point means a path is pending that Cairo's fill would include. Another operator or
  // antialiasing would give other pixels than the plain overwrite below.
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS || cairo_get_antialias(cr) != CAIRO_ANTIALIAS_NONE ||
      cairo_get_operator(cr) != CAIRO_OPERATOR_OVER || cairo_has_current_point(cr))
    return false;
  if (!CanvasMatrixIsIdentity(cr)) return false;
  // The pixels whose centres lie inside, within the clip (which lies within the surface).
  const core::Rect& clip = s.Clip.Box;
  // Integer edges 10 and 20 give the pixels 10 to 19.
  const int32_t left = std::max(CanvasFirstCentreAtOrAfter(std::min(x0, x1)), clip.Left);
  const int32_t right = std::min(CanvasFirstCentreAtOrAfter(std::max(x0, x1)), clip.Right);
  const int32_t top = std::max(CanvasFirstCentreAtOrAfter(std::min(y0, y1)), clip.Top);
  const int32_t bottom = std::min(CanvasFirstCentreAtOrAfter(std::max(y0, y1)), clip.Bottom);
  // Nothing lies inside the clip, or the box covers no pixel centre. Cairo would paint nothing
  // either, so this counts as done.
  if (left >= right || top >= bottom) return true;
  // Cairo requires a flush before its pixels are touched directly and a mark_dirty afterwards.
  // Without the first, pending drawing could land on top; without the second, Cairo could go on
  // with stale pixels.
  cairo_surface_flush(s.Surface);
  unsigned char* data = cairo_image_surface_get_data(s.Surface);
  if (!data) return false;
  const int stride = cairo_image_surface_get_stride(s.Surface);
  // Opaque in both formats: the alpha (or unused) byte set, as Cairo's own fill sets it.
  const uint32_t pixel = 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
  const size_t width = static_cast<size_t>(right - left);
  // The stride is in bytes, so the row is found on the byte pointer before the cast. `left` then
  // counts whole pixels.
  for (int32_t y = top; y < bottom; ++y)
    std::fill_n(reinterpret_cast<uint32_t*>(data + ptrdiff_t(y) * stride) + left, width, pixel);
  cairo_surface_mark_dirty_rectangle(s.Surface, left, top, right - left, bottom - top);
  return true;
}

void CairoCanvas::FillRect(const core::Rect& rect) {
  cairo_t* cr = state_->Cr;
  // Empty and inverted rectangles skip the fast path, since FillBoxPixels would sort the edges and
  // paint them; CanvasAddBox then drops them.
  if (brush_.Style == BrushStyle::Solid && rect.Right > rect.Left && rect.Bottom > rect.Top &&
      FillBoxPixels(rect.Left, rect.Top, rect.Right, rect.Bottom, CanvasRgbOf(brush_.Color)))
    return;
  CanvasAddBox(cr, rect.Left, rect.Top, rect.Right, rect.Bottom);
  // In path mode the box stays in the path for EndPath to copy.
  if (!state_->PathMode) CanvasFillWithBrush(cr, brush_, bkMode_, bkColor_);
}

void CairoCanvas::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  cairo_t* cr = state_->Cr;
  if (state_->PathMode) {
    CanvasAddBox(cr, left, top, right, bottom);
    return;
  }
  // With a clear pen the fill stops one pixel short at the right and the bottom: a box from 0 to
  // 10 fills the pixels 0 to 8.
  if (pen_.Style == PenStyle::Clear) {
    CanvasAddBox(cr, left, top, right - 1, bottom - 1);
    CanvasFillWithBrush(cr, brush_, bkMode_, bkColor_);
    return;
  }
  CanvasAddBox(cr, left, top, right, bottom);
  // The fill covers the whole box, and the outline is then drawn over its border pixels.
  CanvasFillWithBrush(cr, brush_, bkMode_, bkColor_);
  if (right - left < 1 || bottom - top < 1) return;
  // The outline is made of LineTo calls, which move penPos_, and wide pens are altered for it.
  // Both are put back at the end.
  const core::Point pos = penPos_;
  const Pen saved = pen_;
  // Square ends make wide sides overlap at the corners. Flat ones would leave a notch there.
  if (pen_.Width > 1) {
    pen_.Geometric = true;
    pen_.EndCap = PenEndCap::Square;
  }
  // The edges are half-open, so the outline runs on the last pixels inside, at right - 1 and
  // bottom - 1. The first corner is repeated to close it.
  const core::Point corners[] = {
      {left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1}, {left, top}};
  MoveTo(corners[0].X, corners[0].Y);
  for (int i = 1; i < 5; ++i) LineTo(corners[i].X, corners[i].Y);
  // In a 1 x 1 box all four segments have no length and LineTo skips them, so this pixel is the
  // whole outline.
  if (right - left == 1 || bottom - top == 1) {
    // A box one pixel thin: its outline is one line, with the last point included.
    cairo_rectangle(cr, right - 1, bottom - 1, 1, 1);
    CanvasPaintPath(cr, pen_.Color);
  }
  pen_ = saved;
  penPos_ = pos;
}

void CairoCanvas::RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                            int32_t radiusX, int32_t radiusY) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  cairo_t* cr = state_->Cr;
  if (state_->PathMode) {
    CanvasRoundRectPath(cr, left, top, right, bottom, radiusX, radiusY);
    return;
  }
  const bool clearPen = pen_.Style == PenStyle::Clear;
  // As in Rectangle, a clear pen makes the filled shape one pixel smaller at the right and the
  // bottom.
  const int32_t shrink = clearPen ? 1 : 0;
  CanvasRoundRectPath(cr, left, top, right - shrink, bottom - shrink, radiusX, radiusY);
  CanvasFillWithBrush(cr, brush_, bkMode_, bkColor_);
  if (clearPen) return;
  const double w = std::max(pen_.Width, 1);
  // Cairo centres a stroke on its path, so the path moves inwards by half the width and the
  // stroke's outer edge meets the box. A box from 0 to 20 with width 2 is stroked from 1 to 19,
  // and radius 5 becomes 4. A box no larger than the pen is wide leaves no path and gets no
  // outline.
  CanvasRoundRectPath(cr, left + w / 2, top + w / 2, right - w / 2, bottom - w / 2, radiusX - w / 2,
                      radiusY - w / 2);
  cairo_save(cr);
  cairo_set_line_width(cr, w);
  CanvasSetSource(cr, pen_.Color);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void CairoCanvas::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  cairo_t* cr = state_->Cr;
  // In path mode the full box is recorded, without the clear pen's shrinking and without the inset
  // for the outline.
  if (state_->PathMode) {
    CanvasEllipsePath(cr, (left + right) / 2.0, (top + bottom) / 2.0, (right - left) / 2.0,
                      (bottom - top) / 2.0);
    return;
  }
  const bool clearPen = pen_.Style == PenStyle::Clear;
  // One pixel smaller at the right and the bottom under a clear pen, as in Rectangle.
  const double r = clearPen ? right - 1 : right, b = clearPen ? bottom - 1 : bottom;
  CanvasEllipsePath(cr, (left + r) / 2.0, (top + b) / 2.0, (r - left) / 2.0, (b - top) / 2.0);
  CanvasFillWithBrush(cr, brush_, bkMode_, bkColor_);
  if (clearPen) return;
  const double w = std::max(pen_.Width, 1);
  // The radii lose half the pen's width: in a box from 0 to 20 with width 2 the path has radius 9
  // and the stroke reaches out to 10.
  CanvasEllipsePath(cr, (left + right) / 2.0, (top + bottom) / 2.0, (right - left - w) / 2.0,
                    (bottom - top - w) / 2.0);
  cairo_save(cr);
  cairo_set_line_width(cr, w);
  CanvasSetSource(cr, pen_.Color);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void CairoCanvas::Polygon(std::span<const core::Point> points) {
  // The code below reads points[0] without a further check.
  if (points.empty()) return;
  cairo_t* cr = state_->Cr;
  // An axis-parallel rectangle in a solid brush is a box of pixels.
  const bool box = points.size() == 4 && brush_.Style == BrushStyle::Solid &&
                   ((points[0].Y == points[1].Y && points[1].X == points[2].X &&
                     points[2].Y == points[3].Y && points[3].X == points[0].X) ||
                    (points[0].X == points[1].X && points[1].Y == points[2].Y &&
                     points[2].X == points[3].X && points[3].Y == points[0].Y));
  // Points are pixel centres, so corners (0,0) and (10,5) give edges 0.5 to 10.5 and 0.5 to 5.5,
  // the columns 0 to 9 and rows 0 to 4. FillBoxPixels refuses in path mode, so a true result means
  // there is nothing left to record.
  if (!box || !FillBoxPixels(points[0].X + 0.5, points[0].Y + 0.5, points[2].X + 0.5,
                             points[2].Y + 0.5, CanvasRgbOf(brush_.Color))) {
    cairo_new_sub_path(cr);
    for (const core::Point& p : points) cairo_line_to(cr, p.X + 0.5, p.Y + 0.5);
    cairo_close_path(cr);
    if (state_->PathMode) return;
    CanvasFillWithBrush(cr, brush_, bkMode_, bkColor_);
  }
  if (pen_.Style == PenStyle::Clear) return;
  const core::Point pos = penPos_;
  MoveTo(points[0].X, points[0].Y);
  for (size_t i = 1; i < points.size(); ++i) LineTo(points[i].X, points[i].Y);
  // Closes the outline. If the last point already equals the first, the segment has no length and
  // draws nothing.
  LineTo(points[0].X, points[0].Y);
  penPos_ = pos;
}

void CairoCanvas::Polyline(std::span<const core::Point> points) {
  if (points.empty()) return;
  // The drawing goes through LineTo, so the pen position is kept aside and the caller finds it
  // unchanged.
  const core::Point pos = penPos_;
  MoveTo(points[0].X, points[0].Y);
  for (size_t i = 1; i < points.size(); ++i) LineTo(points[i].X, points[i].Y);
  penPos_ = pos;
}

void CairoCanvas::SaveClip() {
  // Saves the whole Cairo state, not just the clip. The depth and the stored box have to follow
  // it, so that RestoreClip and EndGroup can undo the right number of saves.
  cairo_save(state_->Cr);
  ++state_->SaveDepth;
  state_->SavedClips.push_back(state_->Clip);
}

void CairoCanvas::RestoreClip() {
  // A call without a matching SaveClip is ignored: cairo_restore without a save would put the
  // context in an error state for good.
  if (state_->SaveDepth == 0) return;
  cairo_restore(state_->Cr);
  --state_->SaveDepth;
  state_->Clip = state_->SavedClips.back();
  state_->SavedClips.pop_back();
}

void CairoCanvas::IntersectClipRect(const core::Rect& rect) {
  cairo_t* cr = state_->Cr;
  // Drops a pending path first, or cairo_clip would take it into the new clip.
  cairo_new_path(cr);
  // Inverted edges count as an empty rectangle, which clips everything away.
  const int32_t width = std::max(rect.Width(), 0), height = std::max(rect.Height(), 0);
  cairo_rectangle(cr, rect.Left, rect.Top, width, height);
  cairo_clip(cr);
  CairoClipBox& clip = state_->Clip;
  // After a clip by path the region is no longer a box, and a further rectangle does not make it
  // one.
  if (!clip.Known) return;
  const double far = kCanvasFastBoxLimit;
  if (!(std::fabs(double(rect.Left)) < far && std::fabs(double(rect.Top)) < far &&
        std::fabs(double(rect.Left) + width) < far && std::fabs(double(rect.Top) + height) < far) ||
      !CanvasMatrixIsIdentity(cr)) {
    // Cairo has applied the clip, but its result cannot be foretold as whole pixels here, so
    // direct writing is switched off.
    clip.Known = false;
    return;
  }
  // Intersects the boxes. Disjoint ones, such as 0 to 10 with 20 to 30, give Left = 20 and Right =
  // 10, which FillBoxPixels treats as nothing to paint.
  clip.Box = {std::max(clip.Box.Left, rect.Left), std::max(clip.Box.Top, rect.Top),
              std::min(clip.Box.Right, rect.Left + width),
              std::min(clip.Box.Bottom, rect.Top + height)};
}

bool CairoCanvas::RectVisible(const core::Rect& rect) {
  if (rect.Right <= rect.Left || rect.Bottom <= rect.Top) return false;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // The extents are the bounding box of the clip. Under a clip by path the answer can therefore be
  // true for a rectangle in a part the path leaves out, but not false for a visible one. Touching
  // edges do not count as visible.
  cairo_clip_extents(state_->Cr, &x0, &y0, &x1, &y1);
  return rect.Left < x1 && rect.Right > x0 && rect.Top < y1 && rect.Bottom > y0;
}

void CairoCanvas::BeginPath() {
  // Starting again throws away what was collected since an earlier BeginPath.
  cairo_new_path(state_->Cr);
  state_->PathMode = true;
}

void CairoCanvas::EndPath() {
  // Without BeginPath the call does nothing and an earlier recorded path stays.
  if (!state_->PathMode) return;
  state_->PathMode = false;
  if (state_->Recorded) cairo_path_destroy(state_->Recorded);
  state_->Recorded = cairo_copy_path(state_->Cr);
  // The copy is kept in Recorded; the context's own path has to go, or the next fill would paint
  // it.
  cairo_new_path(state_->Cr);
}

void CairoCanvas::SelectClipPath() {
  cairo_t* cr = state_->Cr;
  // The recorded path is used once: it is destroyed below, and a second call without a new
  // BeginPath and EndPath changes nothing.
  if (!state_->Recorded) return;
  cairo_new_path(cr);
  cairo_append_path(cr, state_->Recorded);
  cairo_clip(cr);
  // The clip can now have any shape, so solid boxes go through Cairo until RestoreClip brings back
  // a known box.
  state_->Clip.Known = false;
  cairo_path_destroy(state_->Recorded);
  state_->Recorded = nullptr;
}

namespace {

void CanvasSelectFont(cairo_t* cr, const fonts::FontDescription& font) {
  // Kept in a variable so that the pointer from c_str() is valid during the call.
  const std::string family = core::U8(font.Name);
  cairo_select_font_face(cr, family.c_str(),
                         font.Italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         font.Bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  // Cairo leaves a font of a size FreeType refuses (65,536 pixels and more) half made: sizes
  // stay within a page's.
  const double size = font.SizeInPoints * 96.0 / 72.0;
  // Points become pixels at 96 per inch, so 12 points are 16 pixels. The finite test comes first
  // because std::clamp lets NaN through.
  cairo_set_font_size(cr, std::isfinite(size) ? std::clamp(size, 1.0, 1e4) : 1.0);
}

}  // namespace

core::Size CairoCanvas::TextExtent(core::StringView text) {
  cairo_t* cr = state_->Cr;
  CanvasSelectFont(cr, font_);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  cairo_text_extents_t te;
  const std::string utf8 = core::U8(text);
  cairo_text_extents(cr, utf8.c_str(), &te);
  // The width is the pen's advance, not the inked part, so trailing spaces count. The height is
  // the font's ascent plus descent and does not depend on the text.
  return {static_cast<int32_t>(std::lround(te.x_advance)),
          static_cast<int32_t>(std::lround(fe.ascent + fe.descent))};
}

void CairoCanvas::TextOut(int32_t x, int32_t y, core::StringView text) {
  cairo_t* cr = state_->Cr;
  // Needed even without a background, because TextExtent also selects the font that the calls
  // below use.
  const core::Size extent = TextExtent(text);
  if (state_->PathMode) return;
  if (bkMode_ == BackgroundMode::Opaque) {
    CanvasAddBox(cr, x, y, x + extent.Width, y + extent.Height);
    CanvasPaintPath(cr, bkColor_);
  }
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  const std::string utf8 = core::U8(text);
  CanvasSetSource(cr, fontColor_);
  // (x, y) is the top left corner of the text cell, while Cairo wants the baseline, which lies the
  // rounded ascent further down.
  cairo_move_to(cr, x, y + std::round(fe.ascent));
  cairo_show_text(cr, utf8.c_str());
  // cairo_show_text leaves a current point behind. It would make FillBoxPixels refuse later boxes
  // and start the next path in the wrong place.
  cairo_new_path(cr);
}

int32_t CairoCanvas::TextCellAscent() {
  cairo_t* cr = state_->Cr;
  CanvasSelectFont(cr, font_);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  // Rounded as in TextOut and ExtTextOut, so that y plus this value is the baseline they draw on.
  return static_cast<int32_t>(std::round(fe.ascent));
}

void CairoCanvas::ExtTextOut(int32_t x, int32_t y, uint32_t options, const core::Rect& rect,
                             core::StringView text, std::span<const int32_t> advances) {
  if (state_->PathMode || text.empty()) return;
  std::vector<int32_t> own;
  // Too few advances are replaced as a whole by measured ones. The span then points into `own`,
  // which therefore has to live to the end of the method.
  if (advances.size() < text.size()) {
    own.resize(text.size());
    GetCharAdvances(text, own);
    advances = own;
  }
  cairo_t* cr = state_->Cr;
  CanvasSelectFont(cr, font_);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  cairo_save(cr);
  if (options & kTextOutClipped) {
    cairo_new_path(cr);
    // An empty rectangle adds nothing to the path, and clipping to an empty path hides all of the
    // text.
    CanvasAddBox(cr, rect.Left, rect.Top, rect.Right, rect.Bottom);
    cairo_clip(cr);
  }
  int64_t total = 0;
  for (size_t i = 0; i < text.size(); ++i) total += advances[i];
  // The rotation is in tenths of a degree, 3600 being a full turn. The background is painted for
  // unturned text alone, and before the matrix changes, since its box is in canvas coordinates.
  if (bkMode_ == BackgroundMode::Opaque && textRotation_ % 3600 == 0) {
    CanvasAddBox(cr, x, y, x + static_cast<int32_t>(total),
                 y + static_cast<int32_t>(std::lround(fe.ascent + fe.descent)));
    CanvasPaintPath(cr, bkColor_);
  }
  // One glyph per character, each placed at the sum of the advances before it.
  const std::string utf8 = core::U8(text);
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  cairo_scaled_font_t* scaled = cairo_get_scaled_font(cr);
  if (cairo_scaled_font_text_to_glyphs(scaled, 0, 0, utf8.data(), static_cast<int>(utf8.size()),
                                       &glyphs, &count, nullptr, nullptr,
                                       nullptr) == CAIRO_STATUS_SUCCESS) {
    const double baseline = std::round(fe.ascent);
    double pos = 0;
    size_t unit = 0;
    for (int g = 0; g < count && unit < text.size(); ++g) {
      glyphs[g].x = pos;
      glyphs[g].y = baseline;
      // A character beyond U+FFFF takes two UTF-16 units but one glyph, so both advances are
      // added. With the advances 7, 10, 0, 7 for A, a pair and B, the glyphs stand at 0, 7 and 17.
      const bool pair = text[unit] >= 0xD800 && text[unit] <= 0xDBFF && unit + 1 < text.size();
      pos += advances[unit] + (pair ? advances[unit + 1] : 0);
      unit += pair ? 2 : 1;
    }
    // The glyph positions are relative to the cell's top left corner, so the text turns around (x,
    // y) and not around its baseline.
    cairo_translate(cr, x, y);
    // Positive Cairo angles turn clockwise on a surface whose y axis points down. The minus sign
    // makes positive rotations turn the other way: 900 is a quarter turn counterclockwise.
    cairo_rotate(cr, -textRotation_ / 10.0 * kCanvasPi / 180.0);
    CanvasSetSource(cr, fontColor_);
    cairo_show_glyphs(cr, glyphs, count);
    cairo_glyph_free(glyphs);
  }
  cairo_restore(cr);
  // The path is not part of the state that cairo_restore brings back, so it is cleared separately.
  cairo_new_path(cr);
}

void CairoCanvas::XorRect(const core::Rect& rect, uint32_t color) {
  // A vector surface has no pixels to invert.
  (void)rect, (void)color;
}

void CairoCanvas::PaintMask(const MaskBitmap& mask, int32_t x, int32_t y, uint32_t color) {
  if (mask.Width <= 0 || mask.Height <= 0 || state_->PathMode) return;
  // The mask becomes an alpha surface of one byte a pixel: set bits let the colour through, and
  // unset ones leave the canvas as it was.
  cairo_surface_t* alpha = cairo_image_surface_create(CAIRO_FORMAT_A8, mask.Width, mask.Height);
  cairo_surface_flush(alpha);
  unsigned char* data = cairo_image_surface_get_data(alpha);
  const int stride = cairo_image_surface_get_stride(alpha);
  for (int32_t row = 0; row < mask.Height; ++row)
    for (int32_t col = 0; col < mask.Width; ++col)
      data[row * stride + col] = mask.Get(col, row) ? 255 : 0;
  cairo_surface_mark_dirty(alpha);
  CanvasSetSource(state_->Cr, color);
  cairo_mask_surface(state_->Cr, alpha, x, y);
  cairo_surface_destroy(alpha);
}

// ---- bitmaps ----

void CairoCanvas::StretchBitmap(const core::Rect& dest, const imaging::Bitmap& bitmap, RasterOp rop,
                                StretchMode mode) {
  // A vector surface combines no pixels: every operation paints the bitmap over.
  (void)rop;
  core::Rect box = dest;
  if (bitmap.Empty() || box.Width() == 0 || box.Height() == 0 || state_->PathMode) return;
  imaging::Bitmap pixels = StretchForRect(bitmap, box, mode);
  // AlphaBlend expects premultiplied pixels. With alpha forced to 255 the straight values already
  // are, and the bitmap covers its whole box.
  for (int32_t y = 0; y < pixels.Height(); ++y)
    for (int32_t x = 0; x < pixels.Width(); ++x)
      pixels.SetPixel(x, y, pixels.Pixel(x, y) | 0xFF000000u);
  // `box` has ordered edges by now and the pixels have its exact size, already flipped, so
  // AlphaBlend neither flips nor resamples them again.
  AlphaBlend(box, pixels);
}

void CairoCanvas::AlphaBlend(const core::Rect& dest, const imaging::Bitmap& premultiplied) {
  core::Rect box = dest;
  // Swapped edges mean a mirrored drawing. They are ordered for the clip, and the mirroring is
  // done by the matrix below.
  const bool flipX = box.Right < box.Left, flipY = box.Bottom < box.Top;
  if (flipX) std::swap(box.Left, box.Right);
  if (flipY) std::swap(box.Top, box.Bottom);
  if (premultiplied.Empty() || box.Width() == 0 || box.Height() == 0 || state_->PathMode) return;
  // Cairo's ARGB32 is premultiplied in the bitmap's byte order: the bytes go over as they are.
  const int32_t w = premultiplied.Width(), h = premultiplied.Height();
  cairo_surface_t* src = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_surface_flush(src);
  unsigned char* data = cairo_image_surface_get_data(src);
  const int stride = cairo_image_surface_get_stride(src);
  // Copied row by row because Cairo chooses the stride of its surface itself.
  for (int32_t y = 0; y < h; ++y)
    std::memcpy(data + y * stride, premultiplied.ScanLine(y), size_t(w) * 4);
  cairo_surface_mark_dirty(src);
  cairo_t* cr = state_->Cr;
  cairo_save(cr);
  cairo_new_path(cr);
  // The clip is what bounds the drawing: cairo_paint fills everything it may, and the padded
  // pattern has no edge of its own.
  cairo_rectangle(cr, box.Left, box.Top, box.Width(), box.Height());
  cairo_clip(cr);
  // A mirrored axis starts at the far edge with a negative scale. A bitmap 10 wide mirrored into
  // 100 to 120 is moved to 120 and scaled by -2, so column 0 starts at 120 and the last one ends
  // at 100.
  cairo_translate(cr, flipX ? box.Right : box.Left, flipY ? box.Bottom : box.Top);
  cairo_scale(cr, (flipX ? -1.0 : 1.0) * box.Width() / w, (flipY ? -1.0 : 1.0) * box.Height() / h);
  cairo_set_source_surface(cr, src, 0, 0);
  // At the bitmap's own size no filtering is wanted. Otherwise the filter can read past the
  // border, and padding repeats the edge pixels there instead of fading into transparency.
  cairo_pattern_set_filter(cairo_get_source(cr), box.Width() == w && box.Height() == h
                                                     ? CAIRO_FILTER_NEAREST
                                                     : CAIRO_FILTER_GOOD);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_paint(cr);
  cairo_restore(cr);
  // Gives up the reference from the creation; cairo_restore has already put back the previous
  // source.
  cairo_surface_destroy(src);
}

}  // namespace qv::platform::graphics

// ---- Drawing-layer shapes -------------------------------------------------------------------

namespace qv::platform::graphics {

namespace {

void CanvasSetArgb(cairo_t* cr, uint32_t argb) {
  // Takes straight alpha with red in bits 16 to 23. Cairo does the premultiplying itself.
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                        (argb & 0xFF) / 255.0, ((argb >> 24) & 0xFF) / 255.0);
}

void CanvasApplyTransform(cairo_t* cr, const AffineMatrix& m) {
  cairo_matrix_t matrix;
  cairo_matrix_init(&matrix, m.M11, m.M12, m.M21, m.M22, m.Dx, m.Dy);
  // Multiplies onto the current matrix instead of replacing it, so a scale that the canvas keeps
  // at rest still applies.
  cairo_transform(cr, &matrix);
}

void CanvasShapePath(cairo_t* cr, ShapeOutline shape, const core::RectF& r, double radius) {
  const double x0 = r.Left, y0 = r.Top, x1 = r.Right, y1 = r.Bottom;
  // Empty or inverted bounds add nothing, and the fill or stroke that follows then paints nothing.
  if (x1 <= x0 || y1 <= y0) return;
  switch (shape) {
    case ShapeOutline::Rectangle:
      cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
      return;
    case ShapeOutline::RoundRectangle:
      CanvasRoundRectPath(cr, x0, y0, x1, y1, radius, radius);
      return;
    case ShapeOutline::Ellipse:
      CanvasEllipsePath(cr, (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2);
      return;
  }
}

// Image surfaces of sources are kept to this many pixels a side (Cairo refuses more than
// 32767 pixels and draws nothing from a source at that size).
constexpr int32_t kCanvasMaxSurfaceSide = 32000;

// A premultiplied image surface of part of a bitmap (the caller destroys it). A part wider
// or taller than Cairo allows is sampled down to the limit: callers scale by the surface's
// own size (cairo_image_surface_get_width and _height).
cairo_surface_t* CanvasSurfaceOf(const imaging::Bitmap& bitmap, const core::Rect& s) {
  // An empty part still gives a surface of 1 x 1. The row and column counts are then zero or less,
  // so nothing is read from the bitmap.
  const int32_t width = std::clamp(s.Width(), 1, kCanvasMaxSurfaceSide);
  const int32_t height = std::clamp(s.Height(), 1, kCanvasMaxSurfaceSide);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  if (!data) return surface;  // out of memory: an error surface, which draws nothing
  const int stride = cairo_image_surface_get_stride(surface);
  const int32_t rows = std::min(s.Height(), height), columns = std::min(s.Width(), width);
  for (int32_t y = 0; y < rows; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    // Picks the nearest source row. A part 64000 rows high is reduced to 32000, and row 5 reads
    // source row 10; within the limit the rows map one to one. The product is 64-bit because 32
    // bits would overflow.
    const int32_t sy = s.Top + int32_t(int64_t(y) * s.Height() / rows);
    for (int32_t x = 0; x < columns; ++x) {
      const int32_t sx = s.Left + int32_t(int64_t(x) * s.Width() / columns);
      const uint32_t p = bitmap.Pixel(sx, sy);
      const uint32_t a = p >> 24;
      // Opaque pixels need no change, and transparent ones become zero in all channels, as
      // premultiplied alpha demands.
      if (a == 255 || a == 0) {
        row[x] = a == 0 ? 0 : p;
        continue;
      }
      // Rounds to nearest: 255 at alpha 128 gives (32640 + 127) / 255 = 128. The result does not
      // exceed alpha, which Cairo requires of premultiplied pixels.
      const auto pre = [a](uint32_t c) { return (c * a + 127) / 255; };
      row[x] =
          (a << 24) | (pre((p >> 16) & 0xFF) << 16) | (pre((p >> 8) & 0xFF) << 8) | pre(p & 0xFF);
    }
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}

cairo_extend_t CanvasExtendOf(PaintExtend extend, cairo_extend_t fallback) {
  switch (extend) {
    case PaintExtend::None:
      return CAIRO_EXTEND_NONE;
    case PaintExtend::Pad:
      return CAIRO_EXTEND_PAD;
    case PaintExtend::Repeat:
      return CAIRO_EXTEND_REPEAT;
    case PaintExtend::Reflect:
      return CAIRO_EXTEND_REFLECT;
    case PaintExtend::Default:
      break;
  }
  // Each kind of paint brings its own default: CanvasSetPaint passes Pad for gradients and Repeat
  // for textures.
  return fallback;
}

cairo_filter_t CanvasFilterOf(ImageFilter filter) {
  switch (filter) {
    case ImageFilter::Nearest:
      return CAIRO_FILTER_NEAREST;
    case ImageFilter::Bilinear:
      return CAIRO_FILTER_BILINEAR;
    case ImageFilter::Best:
      return CAIRO_FILTER_GOOD;
  }
  return CAIRO_FILTER_GOOD;
}

// Sets the paint as the source; the returned pattern (or none) is destroyed after use.
cairo_pattern_t* CanvasSetPaint(cairo_t* cr, const Paint& paint, cairo_surface_t** texture) {
  *texture = nullptr;
  // The caller has to destroy the returned pattern and the surface in `texture`, if set, once it
  // has drawn. Calling it after the transform matters: cairo_set_source ties a pattern to the
  // matrix of that moment.
  const bool radial = paint.Kind == PaintKind::RadialGradient;
  // A gradient without stops falls through to the plain colour at the end.
  if ((paint.Kind == PaintKind::LinearGradient || radial) && !paint.Stops.empty()) {
    cairo_pattern_t* pattern =
        radial
            ? cairo_pattern_create_radial(paint.Start.X, paint.Start.Y,
                                          std::max(paint.StartRadius, 0.0), paint.End.X,
                                          paint.End.Y, std::max(paint.EndRadius, 0.0))
            : cairo_pattern_create_linear(paint.Start.X, paint.Start.Y, paint.End.X, paint.End.Y);
    // Offsets outside 0 to 1 are moved to the nearer end, so such a stop still counts.
    for (const PaintStop& stop : paint.Stops)
      cairo_pattern_add_color_stop_rgba(
          pattern, std::clamp(stop.Offset, 0.0, 1.0), ((stop.Argb >> 16) & 0xFF) / 255.0,
          ((stop.Argb >> 8) & 0xFF) / 255.0, (stop.Argb & 0xFF) / 255.0,
          ((stop.Argb >> 24) & 0xFF) / 255.0);
    cairo_pattern_set_extend(pattern, CanvasExtendOf(paint.Extend, CAIRO_EXTEND_PAD));
    if (!(paint.TextureMatrix == AffineMatrix{})) {
      AffineMatrix inverse;
      // A Cairo pattern matrix leads from user space to the pattern, so the paint's matrix has to
      // be inverted. One without an inverse would put the pattern in an error state; the paint
      // becomes fully transparent instead.
      if (!paint.TextureMatrix.Invert(inverse)) {
        cairo_pattern_destroy(pattern);
        cairo_set_source_rgba(cr, 0, 0, 0, 0);
        return nullptr;
      }
      cairo_matrix_t matrix;
      cairo_matrix_init(&matrix, inverse.M11, inverse.M12, inverse.M21, inverse.M22, inverse.Dx,
                        inverse.Dy);
      cairo_pattern_set_matrix(pattern, &matrix);
    }
    cairo_set_source(cr, pattern);
    return pattern;
  }
  if (paint.Kind == PaintKind::Mesh) {
    AffineMatrix inverse;
    if (paint.Patches.empty() || !paint.TextureMatrix.Invert(inverse)) {
      cairo_set_source_rgba(cr, 0, 0, 0, 0);
      return nullptr;
    }
    cairo_pattern_t* pattern = cairo_pattern_create_mesh();
    for (const PaintPatch& patch : paint.Patches) {
      const std::vector<PathPoint>& p = patch.Points;
      // Three points make a triangle, and twelve make a patch of four Bezier sides. A patch with
      // another count is passed over before begin_patch, so that no patch is left open.
      const size_t corners = p.size() == 3 ? 3 : p.size() == 12 ? 4 : 0;
      if (corners == 0) continue;
      cairo_mesh_pattern_begin_patch(pattern);
      cairo_mesh_pattern_move_to(pattern, p[0].X, p[0].Y);
      if (corners == 3) {
        // Two lines are enough: Cairo closes an unfinished patch itself by treating the missing
        // side as a point.
        cairo_mesh_pattern_line_to(pattern, p[1].X, p[1].Y);
        cairo_mesh_pattern_line_to(pattern, p[2].X, p[2].Y);
      } else {
        for (size_t side = 0; side < 4; ++side) {
          const PathPoint& a = p[side * 3 + 1];
          const PathPoint& b = p[side * 3 + 2];
          // Each side shares its last point with the start of the next one, and the modulo closes
          // the ring: side 3 uses the points 10, 11 and 0.
          const PathPoint& c = p[(side * 3 + 3) % 12];
          cairo_mesh_pattern_curve_to(pattern, a.X, a.Y, b.X, b.Y, c.X, c.Y);
        }
      }
      for (size_t i = 0; i < corners; ++i) {
        // patch.Argb has to hold a colour for each corner, three or four according to the shape;
        // the access is not checked.
        const uint32_t argb = patch.Argb[i];
        cairo_mesh_pattern_set_corner_color_rgba(
            pattern, static_cast<unsigned>(i), ((argb >> 16) & 0xFF) / 255.0,
            ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0, (argb >> 24) / 255.0);
      }
      cairo_mesh_pattern_end_patch(pattern);
    }
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, inverse.M11, inverse.M12, inverse.M21, inverse.M22, inverse.Dx,
                      inverse.Dy);
    cairo_pattern_set_matrix(pattern, &matrix);
    cairo_set_source(cr, pattern);
    return pattern;
  }
  if (paint.Kind == PaintKind::Texture && paint.Texture && paint.Texture->Width() > 0 &&
      paint.Texture->Height() > 0) {
    AffineMatrix inverse;
    if (!paint.TextureMatrix.Invert(inverse)) {
      cairo_set_source_rgba(cr, 0, 0, 0, 0);
      return nullptr;
    }
    *texture = CanvasSurfaceOf(*paint.Texture,
                               core::Rect{0, 0, paint.Texture->Width(), paint.Texture->Height()});
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(*texture);
    cairo_pattern_set_extend(pattern, CanvasExtendOf(paint.Extend, CAIRO_EXTEND_REPEAT));
    cairo_pattern_set_filter(pattern, CanvasFilterOf(paint.Filter));
    // The texture's pixels to the surface's (they differ when it was sampled down).
    const double fx = double(cairo_image_surface_get_width(*texture)) / paint.Texture->Width();
    const double fy = double(cairo_image_surface_get_height(*texture)) / paint.Texture->Height();
    cairo_matrix_t matrix;
    // Applies the inverse first and the reduction after it. For a texture 64000 wide kept at
    // 32000, fx is 0.5, and texture column 100 is read from surface column 50.
    cairo_matrix_init(&matrix, inverse.M11 * fx, inverse.M12 * fy, inverse.M21 * fx,
                      inverse.M22 * fy, inverse.Dx * fx, inverse.Dy * fy);
    cairo_pattern_set_matrix(pattern, &matrix);
    cairo_set_source(cr, pattern);
    return pattern;
  }
  // Reached by solid paints, and by gradients without stops and textures without pixels. There is
  // no pattern for the caller to destroy.
  CanvasSetArgb(cr, paint.Argb);
  return nullptr;
}

}  // namespace

void CairoCanvas::FillShape(ShapeOutline shape, const core::RectF& bounds, double cornerRadius,
                            const Paint& paint) {
  cairo_t* cr = state_->Cr;
  cairo_save(cr);
  // Set before both the path and the paint, so a gradient or texture moves and scales together
  // with the shape.
  CanvasApplyTransform(cr, transform_);
  cairo_new_path(cr);
  CanvasShapePath(cr, shape, bounds, cornerRadius);
  cairo_surface_t* texture = nullptr;
  cairo_pattern_t* pattern = CanvasSetPaint(cr, paint, &texture);
  cairo_fill(cr);
  // The context holds its own references while the paint is its source, so these releases do not
  // depend on cairo_restore.
  if (pattern) cairo_pattern_destroy(pattern);
  if (texture) cairo_surface_destroy(texture);
  cairo_restore(cr);
}

void CairoCanvas::StrokeShape(ShapeOutline shape, const core::RectF& bounds, double cornerRadius,
                              const Paint& paint, const Stroke& stroke) {
  if (stroke.Width <= 0) return;
  cairo_t* cr = state_->Cr;
  cairo_save(cr);
  CanvasApplyTransform(cr, transform_);
  cairo_new_path(cr);
  CanvasShapePath(cr, shape, bounds, cornerRadius);
  const double w = stroke.Width;
  std::vector<double> dashes;
  // Dash lengths are multiples of the stroke's width: at width 2, Dash is 6 on and 2 off. They are
  // measured in user space, so the transform scales them along with the width.
  switch (stroke.Dash) {
    case StrokeDash::Solid:
      break;
    case StrokeDash::Dash:
      dashes = {3 * w, w};
      break;
    case StrokeDash::Dot:
      dashes = {w, w};
      break;
    case StrokeDash::DashDot:
      dashes = {3 * w, w, w, w};
      break;
    case StrokeDash::DashDotDot:
      dashes = {3 * w, w, w, w, w, w};
      break;
  }
  cairo_set_line_width(cr, w);
  // Flat ends keep dashes and gaps at exactly the lengths above; other caps would lengthen the
  // dashes into the gaps.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  // A solid stroke passes an empty list, which switches dashing off.
  cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
  cairo_surface_t* texture = nullptr;
  cairo_pattern_t* pattern = CanvasSetPaint(cr, paint, &texture);
  cairo_stroke(cr);
  if (pattern) cairo_pattern_destroy(pattern);
  if (texture) cairo_surface_destroy(texture);
  cairo_restore(cr);
}

void CairoCanvas::DrawImage(const core::RectF& dest, const imaging::Bitmap& bitmap,
                            const core::Rect& source) {
  // The source is cut to the bitmap, and the part that remains is stretched over the whole of
  // dest.
  const core::Rect s{
      std::clamp(source.Left, 0, bitmap.Width()), std::clamp(source.Top, 0, bitmap.Height()),
      std::clamp(source.Right, 0, bitmap.Width()), std::clamp(source.Bottom, 0, bitmap.Height())};
  const double dw = dest.Right - dest.Left, dh = dest.Bottom - dest.Top;
  // Zero sizes are refused because cairo_scale by zero breaks the context. Negative ones pass and
  // mirror the image.
  if (s.Width() <= 0 || s.Height() <= 0 || dw == 0 || dh == 0) return;
  cairo_t* cr = state_->Cr;
  cairo_surface_t* surface = CanvasSurfaceOf(bitmap, s);
  cairo_save(cr);
  CanvasApplyTransform(cr, transform_);
  cairo_translate(cr, dest.Left, dest.Top);
  // The surface's own size is used, not the source's, because CanvasSurfaceOf may have sampled it
  // down. The lower bound keeps the divisions below valid for an error surface, whose size reads
  // as 0.
  const int32_t sw = std::max(1, cairo_image_surface_get_width(surface));
  const int32_t sh = std::max(1, cairo_image_surface_get_height(surface));
  cairo_scale(cr, dw / sw, dh / sh);
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_new_path(cr);
  cairo_rectangle(cr, 0, 0, sw, sh);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_surface_destroy(surface);
}

// ---- Real-coordinate paths, clips, images by matrix, groups and pixels ----

namespace {

// Cairo refuses a transform that flattens the plane and stays broken afterwards, so such
// a transform draws nothing.
bool CanvasTransformUsable(const AffineMatrix& m) {
  AffineMatrix inverse;
  // The translation is tested separately for values that are not finite.
  return m.Invert(inverse) && std::isfinite(m.Dx) && std::isfinite(m.Dy);
}

// Starts an operation of the path calls: saved state, the transform, the antialiasing.
bool CanvasBeginPathCall(cairo_t* cr, const AffineMatrix& transform, bool antialias) {
  if (!CanvasTransformUsable(transform)) return false;
  cairo_save(cr);
  CanvasApplyTransform(cr, transform);
  cairo_set_antialias(cr, antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  cairo_new_path(cr);
  return true;
}

// The device box of a path that is one closed axis-parallel rectangle (a move and three
// lines, then the close) under an axis-parallel transform, its corners mapped as Cairo maps
// them.
bool CanvasPathBox(const CanvasPath& path, const AffineMatrix& m, double box[4]) {
  using V = CanvasPath::Verb;
  const std::vector<V>& verbs = path.Verbs();
  // Four points are certain once these verbs match. With M12 and M21 at zero the transform keeps
  // sides parallel to the axes.
  if (verbs.size() != 5 || verbs[0] != V::Move || verbs[1] != V::Line || verbs[2] != V::Line ||
      verbs[3] != V::Line || verbs[4] != V::Close || m.M12 != 0 || m.M21 != 0)
    return false;
  const std::vector<PathPoint>& p = path.Points();
  // A rectangle may start with its horizontal or its vertical side, so both orders of the points
  // are tried.
  const bool across = p[0].Y == p[1].Y && p[1].X == p[2].X && p[2].Y == p[3].Y && p[3].X == p[0].X;
  const bool along = p[0].X == p[1].X && p[1].Y == p[2].Y && p[2].X == p[3].X && p[3].Y == p[0].Y;
  if (!across && !along) return false;
  // Points 0 and 2 are opposite corners. A mirroring transform can swap them, which FillBoxPixels
  // sorts out.
  box[0] = (m.M11 * p[0].X + m.M21 * p[0].Y) + m.Dx;
  box[1] = (m.M12 * p[0].X + m.M22 * p[0].Y) + m.Dy;
  box[2] = (m.M11 * p[2].X + m.M21 * p[2].Y) + m.Dx;
  box[3] = (m.M12 * p[2].X + m.M22 * p[2].Y) + m.Dy;
  return true;
}

}  // namespace

void CairoCanvas::FillPath(const CanvasPath& path, FillRule rule, const Paint& paint) {
  cairo_t* cr = state_->Cr;
  // The transform is tested before the fast path, so the result of CanvasBeginPathCall below is
  // known to be true and its saved state is sure to exist.
  if (path.Empty() || state_->PathMode || !CanvasTransformUsable(transform_)) return;
  // An opaque rectangle without antialiasing is a box of pixels.
  if (double box[4]; !antialias_ && paint.Kind == PaintKind::Solid && paint.Argb >> 24 == 0xFF &&
                     CanvasPathBox(path, transform_, box) &&
                     FillBoxPixels(box[0], box[1], box[2], box[3],
                                   ((paint.Argb >> 16) & 0xFF) | (paint.Argb & 0xFF00) |
                                       ((paint.Argb & 0xFF) << 16)))
    return;
  CanvasBeginPathCall(cr, transform_, antialias_);
  AppendCanvasPath(cr, path);
  // Set inside the saved state, so the canvas is back at even-odd after the restore.
  cairo_set_fill_rule(
      cr, rule == FillRule::NonZero ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  cairo_surface_t* texture = nullptr;
  cairo_pattern_t* pattern = CanvasSetPaint(cr, paint, &texture);
  cairo_fill(cr);
  if (pattern) cairo_pattern_destroy(pattern);
  if (texture) cairo_surface_destroy(texture);
  cairo_restore(cr);
}

void CairoCanvas::StrokePath(const CanvasPath& path, const LineStyle& style, const Paint& paint) {
  cairo_t* cr = state_->Cr;
  // The negated comparison turns NaN away together with zero and negative widths.
  if (path.Empty() || state_->PathMode || !(style.Width > 0) || !std::isfinite(style.Width)) return;
  if (!CanvasBeginPathCall(cr, transform_, antialias_)) return;
  AppendCanvasPath(cr, path);
  cairo_set_line_width(cr, style.Width);
  cairo_set_line_cap(cr, style.Cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                         : style.Cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                        : CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, style.Join == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                          : style.Join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                          : CAIRO_LINE_JOIN_MITER);
  // Limits below 1 are raised to 1, the smallest ratio of miter length to line width that a join
  // can have.
  cairo_set_miter_limit(cr, std::max(style.MiterLimit, 1.0));
  // Cairo refuses negative lengths and a pattern without length (and stays broken): such
  // a pattern strokes solid.
  double total = 0;
  bool valid = !style.Dashes.empty();
  for (double d : style.Dashes) {
    if (!(d >= 0) || !std::isfinite(d)) valid = false;
    total += d;
  }
  // A list such as {4, 0} passes, since just the total has to be positive; {0, 0} strokes solid. A
  // phase that is not finite counts as 0.
  if (valid && total > 0)
    cairo_set_dash(cr, style.Dashes.data(), static_cast<int>(style.Dashes.size()),
                   std::isfinite(style.DashPhase) ? style.DashPhase : 0);
  cairo_surface_t* texture = nullptr;
  cairo_pattern_t* pattern = CanvasSetPaint(cr, paint, &texture);
  cairo_stroke(cr);
  if (pattern) cairo_pattern_destroy(pattern);
  if (texture) cairo_surface_destroy(texture);
  cairo_restore(cr);
}

void CairoCanvas::ClipPath(const CanvasPath& path, FillRule rule) {
  cairo_t* cr = state_->Cr;
  if (state_->PathMode) return;
  // Cleared even for a rectangular path. RestoreClip brings back the box from before.
  state_->Clip.Known = false;
  cairo_new_path(cr);
  if (!CanvasTransformUsable(transform_)) {
    // Nothing can show through a transform without an inverse, so the clip becomes empty instead
    // of staying as it was.
    cairo_rectangle(cr, 0, 0, 0, 0);
    cairo_clip(cr);
    return;
  }
  // The clip keeps the path in device space, so the transform goes on the points.
  cairo_matrix_t saved;
  // The matrix, fill rule and antialiasing are kept by hand: a cairo_save and cairo_restore around
  // the call would undo the new clip as well.
  cairo_get_matrix(cr, &saved);
  CanvasApplyTransform(cr, transform_);
  AppendCanvasPath(cr, path);
  cairo_set_matrix(cr, &saved);
  cairo_fill_rule_t savedRule = cairo_get_fill_rule(cr);
  cairo_antialias_t savedAntialias = cairo_get_antialias(cr);
  cairo_set_fill_rule(
      cr, rule == FillRule::NonZero ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  cairo_set_antialias(cr, antialias_ ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  cairo_clip(cr);
  cairo_set_fill_rule(cr, savedRule);
  cairo_set_antialias(cr, savedAntialias);
}

void CairoCanvas::DrawImage(const imaging::Bitmap& bitmap, const AffineMatrix& placement,
                            ImageFilter filter, double opacity) {
  cairo_t* cr = state_->Cr;
  // Written so that an opacity of NaN also draws nothing.
  if (bitmap.Empty() || !(opacity > 0) || state_->PathMode) return;
  // Places the image first and applies the canvas transform to the result.
  const AffineMatrix m = transform_.After(placement);
  if (!CanvasBeginPathCall(cr, m, antialias_)) return;
  cairo_surface_t* surface =
      CanvasSurfaceOf(bitmap, core::Rect{0, 0, bitmap.Width(), bitmap.Height()});
  const int32_t sw = std::max(1, cairo_image_surface_get_width(surface));
  const int32_t sh = std::max(1, cairo_image_surface_get_height(surface));
  // Shrinks the surface to the unit square with row 0 at y = 0, so `placement` says where that
  // square goes, whatever size the surface was kept at.
  cairo_scale(cr, 1.0 / sw, 1.0 / sh);
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CanvasFilterOf(filter));
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_rectangle(cr, 0, 0, sw, sh);
  // The square acts as the clip, so padding can feed the filter at the borders without painting
  // beyond them.
  cairo_clip(cr);
  // Opacity above 1 counts as 1. cairo_paint_with_alpha applies it to the image as a whole, on top
  // of its own alpha.
  cairo_paint_with_alpha(cr, std::min(opacity, 1.0));
  cairo_restore(cr);
  cairo_surface_destroy(surface);
}

namespace {

cairo_operator_t CanvasOperatorOf(GroupOperator op) {
  switch (op) {
    case GroupOperator::Over:
      return CAIRO_OPERATOR_OVER;
    case GroupOperator::Multiply:
      return CAIRO_OPERATOR_MULTIPLY;
    case GroupOperator::Darken:
      return CAIRO_OPERATOR_DARKEN;
    case GroupOperator::Screen:
      return CAIRO_OPERATOR_SCREEN;
    case GroupOperator::Overlay:
      return CAIRO_OPERATOR_OVERLAY;
    case GroupOperator::Lighten:
      return CAIRO_OPERATOR_LIGHTEN;
    case GroupOperator::ColorDodge:
      return CAIRO_OPERATOR_COLOR_DODGE;
    case GroupOperator::ColorBurn:
      return CAIRO_OPERATOR_COLOR_BURN;
    case GroupOperator::HardLight:
      return CAIRO_OPERATOR_HARD_LIGHT;
    case GroupOperator::SoftLight:
      return CAIRO_OPERATOR_SOFT_LIGHT;
    case GroupOperator::Difference:
      return CAIRO_OPERATOR_DIFFERENCE;
    case GroupOperator::Exclusion:
      return CAIRO_OPERATOR_EXCLUSION;
    case GroupOperator::Hue:
      return CAIRO_OPERATOR_HSL_HUE;
    case GroupOperator::Saturation:
      return CAIRO_OPERATOR_HSL_SATURATION;
    case GroupOperator::Color:
      return CAIRO_OPERATOR_HSL_COLOR;
    case GroupOperator::Luminosity:
      return CAIRO_OPERATOR_HSL_LUMINOSITY;
  }
  // Reached by values outside the enumeration, which are drawn as Over.
  return CAIRO_OPERATOR_OVER;
}

}  // namespace

void CairoCanvas::BeginGroup() {
  // Drawing now goes to a transparent surface of its own until EndGroup. Groups being non-empty
  // also turns off the direct writes of FillBoxPixels, which would land on the canvas below.
  cairo_push_group_with_content(state_->Cr, CAIRO_CONTENT_COLOR_ALPHA);
  state_->Groups.push_back(state_->SaveDepth);
  state_->GroupClips.push_back(state_->Clip);
}

void CairoCanvas::EndGroup(const GroupComposite& composite) {
  // An EndGroup without a BeginGroup is ignored, as is an unmatched RestoreClip.
  if (state_->Groups.empty()) return;
  cairo_t* cr = state_->Cr;
  // Undoes the SaveClip calls still open from inside the group. cairo_pop_group needs saves and
  // restores to balance, so this has to come before it.
  for (; state_->SaveDepth > state_->Groups.back(); --state_->SaveDepth) {
    cairo_restore(cr);
    state_->SavedClips.pop_back();
  }
  state_->Groups.pop_back();
  // Matches what cairo_pop_group does to the context, which returns to the clip in force at the
  // group's start.
  state_->Clip = state_->GroupClips.back();
  state_->GroupClips.pop_back();
  cairo_pattern_t* group = cairo_pop_group(cr);
  // The group and the mask are placed in canvas units, through the matrix at rest (a
  // scale on a PDF canvas of finer units), as the group was drawn.
  cairo_save(cr);
  cairo_set_source(cr, group);
  cairo_set_operator(cr, CanvasOperatorOf(composite.Operator));
  const double opacity = std::clamp(composite.Opacity, 0.0, 1.0);
  // There are three cases: a mask with pixels limits the group by its alpha, no mask paints the
  // group with the opacity alone, and a mask that is present but empty shows nothing of the group.
  if (const imaging::Bitmap* mask = composite.AlphaMask; mask && !mask->Empty()) {
    cairo_surface_t* alpha =
        cairo_image_surface_create(CAIRO_FORMAT_A8, mask->Width(), mask->Height());
    cairo_surface_flush(alpha);
    unsigned char* data = cairo_image_surface_get_data(alpha);
    const int stride = cairo_image_surface_get_stride(alpha);
    // Only the alpha of the mask is used, and the opacity is folded into it: alpha 200 at opacity
    // 0.5 gives 100. Beyond the mask's edges the group does not show.
    for (int32_t y = 0; y < mask->Height(); ++y)
      for (int32_t x = 0; x < mask->Width(); ++x)
        data[y * stride + x] =
            static_cast<unsigned char>(std::lround((mask->Pixel(x, y) >> 24) * opacity));
    cairo_surface_mark_dirty(alpha);
    cairo_mask_surface(cr, alpha, composite.MaskOrigin.X, composite.MaskOrigin.Y);
    cairo_surface_destroy(alpha);
  } else if (!composite.AlphaMask) {
    cairo_paint_with_alpha(cr, opacity);
  }
  cairo_restore(cr);
  // cairo_pop_group hands over the pattern, so it is released here.
  cairo_pattern_destroy(group);
}

imaging::Bitmap CairoCanvas::ReadPixels(const core::Rect& rect) {
  // Inside a group this is the group's own surface, so the pixels read are those of the innermost
  // open group.
  cairo_surface_t* surface = cairo_get_group_target(state_->Cr);
  // Other surfaces have no pixels to read, and the result is an empty bitmap.
  if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return {};
  const cairo_format_t format = cairo_image_surface_get_format(surface);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return {};
  double ox = 0, oy = 0;
  cairo_surface_get_device_offset(surface, &ox, &oy);
  const int32_t w = cairo_image_surface_get_width(surface),
                h = cairo_image_surface_get_height(surface);
  // A group's surface starts at its device offset.
  const int32_t dx = static_cast<int32_t>(std::lround(ox)),
                dy = static_cast<int32_t>(std::lround(oy));
  // For a group that starts at (80, 40) the offset is (-80, -40), and canvas point (100, 50) is
  // surface pixel (20, 10). The area is cut to the surface, so the result can be smaller than
  // `rect`, and its first pixel is then the first one inside.
  const core::Rect area{std::max(rect.Left + dx, 0), std::max(rect.Top + dy, 0),
                        std::min(rect.Right + dx, w), std::min(rect.Bottom + dy, h)};
  if (area.Right <= area.Left || area.Bottom <= area.Top) return {};
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  imaging::Bitmap out(area.Width(), area.Height(), 0);
  for (int32_t y = area.Top; y < area.Bottom; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
    for (int32_t x = area.Left; x < area.Right; ++x) {
      uint32_t p = row[x];
      // In RGB24 the top byte carries no meaning, so it is set to opaque.
      if (format == CAIRO_FORMAT_RGB24) {
        p |= 0xFF000000u;
      } else if (const uint32_t a = p >> 24; a != 0 && a != 255) {
        // Back to straight alpha, rounded: channel 50 at alpha 100 gives (12750 + 50) / 100 = 128.
        // Alpha of 0 and 255 is left out above, which also avoids dividing by zero.
        const auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
        p = (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
      }
      out.SetPixel(x - area.Left, y - area.Top, p);
    }
  }
  return out;
}

void CairoCanvas::DrawGlyphs(const GlyphOutlineFace& face, std::span<const CanvasGlyph> glyphs,
                             const AffineMatrix& glyphToUser, const Paint& paint, bool bold) {
  cairo_t* cr = state_->Cr;
  if (glyphs.empty() || state_->PathMode) return;
  // Leads from glyph space straight to canvas units, so size and positions both come from one
  // matrix.
  const AffineMatrix m = transform_.After(glyphToUser);
  if (!CanvasTransformUsable(m)) return;
  // Large or strongly stretched glyphs are filled as paths: Cairo's masks of them would be
  // huge, and Cairo refuses some of them (its context would stay broken). Past a million
  // pixels an em shows nothing anyway.
  const double em =
      std::max({std::fabs(m.M11), std::fabs(m.M12), std::fabs(m.M21), std::fabs(m.M22)});
  // Also turns away NaN.
  if (!(em <= 1e6)) return;
  // The determinant is compared with the largest entry squared. A scale of 100 by 1 has 100
  // against 10000 / 64 = 156.25 and counts as stretched; 16 by 16 has 256 against 4 and stays with
  // the masks.
  if (em > 256 || std::fabs(m.M11 * m.M22 - m.M12 * m.M21) < em * em / 64) {
    Canvas::DrawGlyphs(face, glyphs, glyphToUser, paint, bold);
    return;
  }
  // Cairo places glyph masks at whole pixels: each origin goes to its quarter-pixel phase
  // along x, drawn by the face variant shifted by it, from the whole pixel to its left.
  constexpr int phases = GlyphOutlineFace::kPhases;
  // One list per phase, so that all glyphs which share a face variant are shown in a single call.
  std::vector<cairo_glyph_t> placed[phases * phases];
  for (const CanvasGlyph& glyph : glyphs) {
    const double x = m.M11 * glyph.X + m.M21 * glyph.Y + m.Dx;
    const double y = m.M12 * glyph.X + m.M22 * glyph.Y + m.Dy;
    // Cairo keeps glyph positions in fixed point: far-off glyphs (never on a surface) stay
    // out of its range.
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e6 || std::fabs(y) > 1e6)
      continue;
    // Baselines go to the nearest whole pixel: a quarter phase across them too would
    // multiply the masks Cairo keeps by four for little gain.
    const double qx = std::floor(x * phases + 0.5), qy = std::floor(y + 0.5) * phases;
    // With quarter phases, x = 10.6 gives qx = 42, which is pixel 10 and phase 2; x = 10.9 rounds
    // to 44, which is pixel 11 and phase 0. qy is a multiple of `phases`, so py comes out as 0.
    const double baseX = std::floor(qx / phases), baseY = std::floor(qy / phases);
    const int px = static_cast<int>(qx - baseX * phases),
              py = static_cast<int>(qy - baseY * phases);
    placed[py * phases + px].push_back({glyph.Index, baseX, baseY});
  }
  // Positions are in canvas units: they are shown through the context's matrix at rest,
  // which maps the units to the surface (a scale on a PDF canvas of finer units).
  cairo_matrix_t rest;
  cairo_get_matrix(cr, &rest);
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_matrix_t fontMatrix;
  // Carries no translation, because the positions worked out above already contain it.
  cairo_matrix_init(&fontMatrix, m.M11, m.M12, m.M21, m.M22, 0, 0);
  cairo_set_font_matrix(cr, &fontMatrix);
  cairo_font_options_t* options = cairo_font_options_create();
  // Hinting would fit the shapes to the pixel grid and undo the fractional placement, so shapes
  // and metrics both stay unhinted.
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(options,
                                   antialias_ ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  // The paint's own coordinates are those of the user space the transform leaves.
  CanvasApplyTransform(cr, transform_);
  cairo_surface_t* texture = nullptr;
  cairo_pattern_t* pattern = CanvasSetPaint(cr, paint, &texture);
  cairo_set_matrix(cr, &rest);
  for (int phase = 0; phase < phases * phases; ++phase) {
    if (placed[phase].empty()) continue;
    // The remainder is the shift along x and the quotient the one along y, the reverse of the
    // index used to fill `placed`.
    cairo_set_font_face(cr, static_cast<cairo_font_face_t*>(
                                face.CairoFontFace(bold, phase % phases, phase / phases)));
    cairo_set_font_matrix(cr, &fontMatrix);
    cairo_show_glyphs(cr, placed[phase].data(), static_cast<int>(placed[phase].size()));
  }
  if (pattern) cairo_pattern_destroy(pattern);
  if (texture) cairo_surface_destroy(texture);
  // Takes back the font face, font matrix, options and source, so the calls that select a font by
  // name start from the earlier state.
  cairo_restore(cr);
}

}  // namespace qv::platform::graphics
