// Page content operators and the page canvas of the PDF writers.
#include "pdf/writers/common/page_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/region.h"

namespace qv::pdf {

namespace pg = platform::graphics;

// Works in one of two ways. Trimmed prints with snprintf and then cuts the text. Fixed takes its
// digits from a rounded integer where one can hold them, and prints otherwise. The decimals are
// held to 0 to 20, which together with the finite checks bounds the text the buffers must take.
void AppendPDFNumber(std::string& out, long double value, int32_t decimals, PDFNumberStyle style) {
  decimals = std::clamp(decimals, 0, 20);
  if (style == PDFNumberStyle::Trimmed) {
    // The check is made on the narrowed value, so a long double beyond the range of double also
    // counts as not finite.
    if (!std::isfinite(static_cast<double>(value))) value = 0;
    char buffer[400];
    const int written = std::snprintf(buffer, sizeof buffer, "%.*Lf", decimals, value);
    // A failed snprintf returns a negative count, which becomes an empty text here rather than a
    // huge length.
    std::string_view text(buffer,
                          std::clamp<size_t>(size_t(std::max(written, 0)), 0, sizeof buffer - 1));
    // Zeros are cut only behind a point; without this test 100 with no decimals would shrink to 1.
    if (text.find('.') != std::string_view::npos) {
      while (!text.empty() && text.back() == '0') text.remove_suffix(1);
      if (!text.empty() && text.back() == '.') text.remove_suffix(1);
    }
    // A small negative such as -0.001 with 2 decimals prints as "-0.00" and is cut to "-0", so the
    // sign has to be dropped after the trimming.
    out += text == "-0" ? std::string_view("0") : text;
    return;
  }
  const double v = static_cast<double>(value);
  if (!std::isfinite(v)) {
    out += '0';
    if (decimals > 0) out += '.' + std::string(static_cast<size_t>(decimals), '0');
    return;
  }
  double scale = 1;
  for (int32_t i = 0; i < decimals; ++i) scale *= 10;
  // Printed when the scaled value would not fit the integer the digits come from.
  if (std::fabs(v) >= 1e14 || std::fabs(v) * scale >= 9e18 || decimals > 9) {
    // For example, 1e13 with 6 decimals scales to 1e19, past what a long long holds, so it is
    // printed here.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    const std::string_view text(buf);
    // A negative value that rounds to zero has no sign.
    const bool zero = text.find_first_of("123456789") == std::string_view::npos;
    out += zero && text.front() == '-' ? text.substr(1) : text;
    return;
  }
  // Rounded half away from zero on the last decimal; the digits come from the integer.
  long long n = std::llround(v * scale);
  // The sign comes from the rounded integer, not from the value: -0.00004 with 4 decimals scales
  // to -0.4, rounds to 0 and gets no minus.
  if (n < 0) {
    out += '-';
    n = -n;
  }
  // At most 9 decimals reach this line, so the scale is a whole number up to 1e9 and converts
  // exactly.
  const long long whole = static_cast<long long>(scale);
  out += std::to_string(n / whole);
  if (decimals == 0) return;
  out += '.';
  std::string frac = std::to_string(n % whole);
  // Restores the leading zeros that the remainder lost: 1.05 with 4 decimals gives n = 10500,
  // whole part 1 and remainder 500, padded to "0500". The remainder is below the scale, so its
  // length never exceeds the decimals and the subtraction cannot wrap.
  out.append(static_cast<size_t>(decimals) - frac.size(), '0');
  out += frac;
}

// ---------------------------------------------------------------- operators

void PDFOperatorWriter::WriteOperator(std::string_view text, std::string_view lineEnd) {
  // Every operator of this class ends up here, so a derived class sees the whole stream by
  // overriding AppendOperatorLine alone.
  AppendOperatorLine(text, lineEnd);
}

void PDFOperatorWriter::AppendNumber(std::string& out, long double value, int32_t decimals) const {
  // Only matters from nine decimals on; with fewer, such a value rounds to zero anyway.
  if (std::fabs(static_cast<double>(value)) < 1e-9) value = 0;
  AppendPDFNumber(out, value, decimals, style_.Numbers);
}

std::string PDFOperatorWriter::Number(long double value, int32_t decimals) const {
  std::string s;
  AppendNumber(s, value, decimals);
  return s;
}

void PDFOperatorWriter::WritePair(long double x, long double y, std::string_view op) {
  std::string s;
  AppendNumber(s, x);
  s += ' ';
  AppendNumber(s, y);
  s += ' ';
  s += op;
  s += style_.PathOperatorSuffix;
  WriteOperator(s);
}

void PDFOperatorWriter::WriteMoveTo(long double x, long double y) {
  WritePair(x, y, "m");
}

void PDFOperatorWriter::WriteLineTo(long double x, long double y) {
  WritePair(x, y, "l");
}

// Two control points, then the end point, as "c" expects them. The path suffix is not added here,
// unlike for "m", "l" and "re".
void PDFOperatorWriter::WriteCurveTo(const PDFContentPoint& a, const PDFContentPoint& b,
                                     const PDFContentPoint& c) {
  std::string s;
  for (const PDFContentPoint* p : {&a, &b, &c}) {
    AppendNumber(s, p->X);
    s += ' ';
    AppendNumber(s, p->Y);
    s += ' ';
  }
  s += 'c';
  WriteOperator(s);
}

void PDFOperatorWriter::WriteRectangle(long double x, long double y, long double width,
                                       long double height) {
  std::string s;
  for (long double v : {x, y, width, height}) {
    AppendNumber(s, v);
    s += ' ';
  }
  s += "re";
  s += style_.PathOperatorSuffix;
  WriteOperator(s);
}

// "W" only marks the current path as a clip; the "n" that follows ends the path unpainted and puts
// the clip into effect. The path must therefore be written immediately before this call.
void PDFOperatorWriter::WriteClip(bool evenOdd) {
  WriteOperator(evenOdd ? "W*" : "W");
  WriteOperator("n");
}

void PDFOperatorWriter::ClipToRegion(const pg::Region& region, double pageHeight) {
  auto rectangle = [&](const pg::RectL& r) {
    // The operator takes the lower left corner with y upwards, hence the page height less Bottom:
    // {0, 0, 10, 10} on a page 50 high becomes "0 40 10 10 re". The sides are subtracted as
    // doubles so that extreme coordinates do not overflow.
    WriteRectangle(r.Left, pageHeight - r.Bottom, static_cast<double>(r.Right) - r.Left,
                   static_cast<double>(r.Bottom) - r.Top);
  };
  std::vector<pg::RectL> rects = region.Rectangles();
  if (rects.size() <= 1)
    rectangle(region.Empty() ? pg::RectL{} : region.Bounds());
  else
    for (const pg::RectL& r : rects) rectangle(r);
  // One clip for all the rectangles together, which admits their union; a clip after each would
  // leave only their intersection.
  WriteClip(false);
}

// ---------------------------------------------------------------- the canvas

bool PDFPageCanvas::WritePath(const pg::CanvasPath& path) {
  using Verb = pg::CanvasPath::Verb;
  PDFOperatorWriter& out = Operators();
  const bool startsOpen = out.OperatorStyle().StartsOpenFigures;
  const auto& pts = path.Points();
  // Index of the next unread point: a move or line uses one, a curve three, a close none.
  size_t k = 0;
  // A close does not reset `current`, because after "h" the current point is the start of the
  // closed figure and a segment may go on from there.
  bool current = false, closed = false;
  for (Verb v : path.Verbs()) {
    if (startsOpen && !current && (v == Verb::Line || v == Verb::Curve)) {
      const PDFContentPoint o = PagePoint(0, 0);
      out.WriteMoveTo(o.X, o.Y);
    }
    switch (v) {
      case Verb::Move:
      case Verb::Line: {
        const PDFContentPoint p = PagePoint(pts[k].X, pts[k].Y);
        if (v == Verb::Move)
          out.WriteMoveTo(p.X, p.Y);
        else
          out.WriteLineTo(p.X, p.Y);
        ++k;
        current = true;
        break;
      }
      case Verb::Curve:
        out.WriteCurveTo(PagePoint(pts[k].X, pts[k].Y), PagePoint(pts[k + 1].X, pts[k + 1].Y),
                         PagePoint(pts[k + 2].X, pts[k + 2].Y));
        k += 3;
        current = true;
        break;
      case Verb::Close:
        // A close that is left out does not count as closed in the result either.
        if (current || !startsOpen) {
          out.WriteOperator("h");
          closed = true;
        }
        break;
    }
  }
  return closed;
}

void PDFPageCanvas::PaintMask(const pg::MaskBitmap& mask, int32_t x, int32_t y, uint32_t color) {
  // Saturated, so that a mask placed at the end of the coordinate range cannot overflow.
  auto at = [](int32_t origin, int32_t offset) {
    // The sum is formed in 64 bits and clamped before it is narrowed.
    return static_cast<int32_t>(
        std::clamp<int64_t>(int64_t(origin) + offset, INT32_MIN, INT32_MAX));
  };
  std::vector<core::Rect> runs;
  for (int32_t row = 0; row < mask.Height; ++row)
    for (int32_t col = 0; col < mask.Width;) {
      if (!mask.Get(col, row)) {
        ++col;
        continue;
      }
      const int32_t start = col;
      while (col < mask.Width && mask.Get(col, row)) ++col;
      // Right and bottom are exclusive: bits 0, 1 and 3 of the first row, placed at (10, 20), give
      // {10, 20, 12, 21} and {13, 20, 14, 21}.
      runs.push_back({at(x, start), at(y, row), at(x, col), at(y, row + 1)});
    }
  FillMaskRuns(runs, color);
}

void PDFPageCanvas::ClipToPath(const pg::CanvasPath& path, pg::FillRule rule) {
  if (path.Empty()) {
    // Nothing inside: an empty rectangle clips everything away.
    const PDFContentPoint o = PagePoint(0, 0);
    Operators().WriteRectangle(o.X, o.Y, 0, 0);
  } else {
    WritePath(path);
  }
  Operators().WriteClip(rule == pg::FillRule::EvenOdd);
}

void PDFPageCanvas::WriteSaveState() {
  Operators().WriteOperator("q");
  ++savedStates_;
}

void PDFPageCanvas::WriteRestoreState() {
  // An unmatched restore is dropped, since a "Q" without its "q" would make the content stream
  // invalid.
  if (savedStates_ <= 0) return;
  Operators().WriteOperator("Q");
  --savedStates_;
}

// Clips in a content stream only ever narrow, so writing the rectangle as a further clip is the
// intersection. Getting the wider clip back takes a restore of the state saved before.
void PDFPageCanvas::IntersectClipRect(const core::Rect& rect) {
  pg::CanvasPath path;
  path.AddRectangle(rect.Left, rect.Top, std::max(0, rect.Width()), std::max(0, rect.Height()));
  ClipToPath(path, pg::FillRule::NonZero);
}

void PDFPageCanvas::BeginPath() {
  pathOpen_ = true;
  path_.Clear();
}

void PDFPageCanvas::SelectClipPath() {
  pathOpen_ = false;
  // Uses whatever was recorded, whether or not EndPath came first; with nothing recorded the clip
  // becomes empty.
  ClipToPath(path_, pg::FillRule::EvenOdd);
  path_.Clear();
}

// ---------------------------------------------------------------- integer shapes

namespace {

// A platform colour (0x00BBGGRR) as an opaque paint.
pg::Paint OpaquePaintOf(uint32_t color) {
  pg::Paint paint;
  // Swaps the red and blue bytes and drops the top one: 0x000000FF, red, becomes 0xFFFF0000.
  paint.Argb = 0xFF000000u | ((color >> 16) & 0xFF) | (color & 0xFF00) | ((color & 0xFF) << 16);
  return paint;
}

}  // namespace

pg::LineStyle PDFPageCanvas::IntegerLine() const {
  pg::LineStyle line;
  line.Width = std::max(1, pen_.Width);
  line.Cap = !pen_.Geometric || pen_.EndCap == pg::PenEndCap::Round ? pg::LineCap::Round
             : pen_.EndCap == pg::PenEndCap::Square                 ? pg::LineCap::Square
                                                                    : pg::LineCap::Butt;
  line.Join = pg::LineJoin::Round;
  // Style patterns are scaled by the width of a geometric pen, so a dash of 3 under a pen 2 wide
  // is 6 long. User dashes are taken as they are, and only for a geometric pen.
  const double unit = pen_.Geometric ? line.Width : 1.0;
  if (!pen_.UserDash.empty() && pen_.Geometric)
    for (int32_t d : pen_.UserDash) line.Dashes.push_back(d);
  else
    for (int32_t d : pg::CosmeticDashPattern(pen_.Style)) line.Dashes.push_back(d * unit);
  return line;
}

void PDFPageCanvas::IntegerShape(const pg::CanvasPath& path, bool fill) {
  // While recording, neither brush nor pen is looked at; the outline alone is kept for the clip.
  if (pathOpen_) {
    path_.Append(path);
    return;
  }
  if (fill && brush_.Style != pg::BrushStyle::Clear)
    FillPath(path, pg::FillRule::EvenOdd, OpaquePaintOf(brush_.Color));
  // Stroked after the fill so that the outline lies on top of it.
  if (pen_.Style != pg::PenStyle::Clear) StrokePath(path, IntegerLine(), OpaquePaintOf(pen_.Color));
}

void PDFPageCanvas::LineTo(int32_t x, int32_t y) {
  pg::CanvasPath path;
  // Each line starts with its own move, and the pen position advances during recording too, so
  // successive calls join end to end.
  path.MoveTo(penPos_.X, penPos_.Y);
  path.LineTo(x, y);
  IntegerShape(path, false);
  penPos_ = {x, y};
}

void PDFPageCanvas::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  pg::CanvasPath path;
  path.AddRectangle(left, top, double(right) - left, double(bottom) - top);
  IntegerShape(path, true);
}

void PDFPageCanvas::RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                              int32_t radiusX, int32_t radiusY) {
  const double l = std::min(left, right), r = std::max(left, right);
  const double t = std::min(top, bottom), b = std::max(top, bottom);
  // Radii stop at half the side, otherwise opposite corners would overlap.
  const double rx = std::min<double>(std::abs(radiusX), (r - l) / 2);
  const double ry = std::min<double>(std::abs(radiusY), (b - t) / 2);
  // How far a control point lies from the corner of the box, as a share of the radius: with r =
  // 100 and rx = 10 the first one is at about 95.52.
  const double k = 1 - 0.55228474983079339840;
  pg::CanvasPath path;
  path.MoveTo(l + rx, t);
  path.LineTo(r - rx, t);
  path.CurveTo(r - k * rx, t, r, t + k * ry, r, t + ry);
  path.LineTo(r, b - ry);
  path.CurveTo(r, b - k * ry, r - k * rx, b, r - rx, b);
  path.LineTo(l + rx, b);
  path.CurveTo(l + k * rx, b, l, b - k * ry, l, b - ry);
  path.LineTo(l, t + ry);
  path.CurveTo(l, t + k * ry, l + k * rx, t, l + rx, t);
  path.Close();
  IntegerShape(path, true);
}

void PDFPageCanvas::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // Halved as integers: a box 5 wide gets a radius of 2 and keeps a straight piece of 1.
  const int32_t rx = std::abs(right - left) / 2, ry = std::abs(bottom - top) / 2;
  // The qualified name bypasses virtual dispatch, so a derived RoundRect does not change how
  // ellipses are drawn.
  PDFPageCanvas::RoundRect(left, top, right, bottom, rx, ry);
}

void PDFPageCanvas::Polygon(std::span<const core::Point> points) {
  if (points.empty()) return;
  pg::CanvasPath path;
  path.MoveTo(points[0].X, points[0].Y);
  for (size_t i = 1; i < points.size(); ++i) path.LineTo(points[i].X, points[i].Y);
  path.Close();
  IntegerShape(path, true);
}

// Neither closed nor filled, and unlike LineTo it leaves the pen position alone.
void PDFPageCanvas::Polyline(std::span<const core::Point> points) {
  if (points.size() < 2) return;
  pg::CanvasPath path;
  path.MoveTo(points[0].X, points[0].Y);
  for (size_t i = 1; i < points.size(); ++i) path.LineTo(points[i].X, points[i].Y);
  IntegerShape(path, false);
}

}  // namespace qv::pdf
