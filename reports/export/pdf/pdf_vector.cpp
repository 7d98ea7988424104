// Report objects drawn straight with PDF path operators: brush, gradient and glass fills,
// hatching, frames with drop shadows and double lines, shapes, lines with arrow heads and
// check-box marks.
#include <algorithm>
#include <cmath>

#include "core/stream.h"
#include "reports/export/common/text_functions.h"
#include "reports/export/pdf/pdf_export.h"
#include "reports/model/views/fills_frames.h"
#include "reports/model/views/shapes.h"
#include "reports/model/views/view.h"
#include "reports/objects/check_box_view.h"

namespace qv::report {

namespace {

std::string VectorNumber(int decimals, long double v) {
  return core::U8(FormatPDFNumber(decimals, v));
}

std::string VectorPair(int decimals, long double x, long double y) {
  return VectorNumber(decimals, x) + ' ' + VectorNumber(decimals, y);
}

// The colour the platform stores as 0x00BBGGRR, one channel.
int32_t Channel(uint32_t color, int shift) {
  // For 0x00FF8000, shifts 0, 8 and 16 give 0x00, 0x80 and 0xFF: red, green and blue.
  return int32_t((color >> shift) & 0xFF);
}

}  // namespace

// ---------------------------------------------------------------- small writers

void PDFExport::VectorLine(const std::string& text) {
  WriteAnsiLn(*outStream_, text);
}

// Takes report pixels; X and Y turn them into page coordinates. Values that are already in points,
// such as a PDFRectF, must go through VectorPair instead or they would be converted twice.
std::string PDFExport::PixelPoint(long double x, long double y) const {
  return VectorPair(3, X(x), Y(y));
}

// The width comes in pixels and a pixel is 0.75 point, so a width of 2 is written as "1.50 w" or
// its shorter form.
void PDFExport::LineWidth(long double width) {
  VectorLine(VectorNumber(2, 0.75L * width) + " w");
}

// Returns operators ready to write, not just a dash array: Double, AltDot and Square also set the
// line cap with J. A caller that wants its own cap must write it after this string. Widths under
// 0.01 get a solid pattern before the style is looked at.
std::string PDFExport::FrameDash(FrameStyle style, long double width) const {
  if (width < 0.01L) return "[] 0 d";
  switch (style) {
    case FrameStyle::Dash:
      return "[13.5 4.5] 0 d";
    case FrameStyle::Dot:
      return "[2.25 2.25] 0 d";
    case FrameStyle::DashDot:
      return "[6.75 4.5 2.25 4.5] 0 d";
    case FrameStyle::DashDotDot:
      return "[6.75 2.25 2.25 2.25 2.25 2.25] 0 d";
    case FrameStyle::Double:
      return "1 J\r\n[] 0 d";
    // A dash of length 0 with a round cap paints a dot as wide as the line. Width 2 gives a 1.5
    // point line and the array [0 3], so the dots are one diameter apart.
    case FrameStyle::AltDot:
      return "1 J\r\n[0 " + VectorNumber(3, 1.5L * width) + "] 0 d";
    // With butt caps, a dash and a gap of one line width each make squares: width 2 gives 1.5 on
    // and 1.5 off.
    case FrameStyle::Square:
      return "0 J\r\n[" + VectorNumber(3, 0.75L * width) + ' ' + VectorNumber(3, 0.75L * width) +
             "] 0 d";
    case FrameStyle::Solid:
      break;
  }
  return "[] 0 d";
}

// ---------------------------------------------------------------- shape paths

void PDFExport::AddShapePath(View& view) {
  // Writes only the path. The caller must follow it with a painting or clipping operator (f, S, or
  // W and n), and must set colour, width and dash beforehand, because PDF does not allow those
  // operators between building a path and painting it. The shadow's size is taken off so that the
  // shape stays clear of it.
  const long double x0 = view.AbsLeft(), y0 = view.AbsTop();
  const long double w = view.Width() - view.ShadowSize(), h = view.Height() - view.ShadowSize();
  const long double x1 = x0 + w, y1 = y0 + h;
  auto m = [&](long double x, long double y) { VectorLine(PixelPoint(x, y) + " m"); };
  auto l = [&](long double x, long double y) { VectorLine(PixelPoint(x, y) + " l"); };
  auto c = [&](long double ax, long double ay, long double bx, long double by, long double ex,
               long double ey) {
    VectorLine(PixelPoint(ax, ay) + ' ' + PixelPoint(bx, by) + ' ' + PixelPoint(ex, ey) + " c");
  };
  const auto* shape = dynamic_cast<const ShapeView*>(&view);
  const ShapeKind kind = shape ? shape->Shape : ShapeKind::Rectangle;
  if (shape && kind == ShapeKind::RoundRectangle) {
    // A Curve of 0 stands for 2, which gives a corner radius of 7.48 pixels. The control points
    // lie half a radius from the corner, here 3.74 pixels.
    const long double r = 3.74L * (shape->Curve == 0 ? 2 : shape->Curve), d = r / 2;
    m(x0 + r, y1);
    l(x1 - r, y1);
    c(x1 - d, y1, x1, y1 - d, x1, y1 - r);
    l(x1, y0 + r);
    c(x1, y0 + d, x1 - d, y0, x1 - r, y0);
    l(x0 + r, y0);
    c(x0 + d, y0, x0, y0 + d, x0, y0 + r);
    l(x0, y1 - r);
    c(x0, y1 - d, x0 + d, y1, x0 + r, y1);
  } else if (shape && kind == ShapeKind::Ellipse) {
    const long double rx = w / 2, ry = h / 2;
    // These are 1 and 1 plus or minus the usual Bezier constant 0.5522847498, with which four
    // curves come very close to an ellipse. With rx = 50 the control points lie about 77.6 and
    // 22.4 pixels from the left edge. The path runs from the right middle through bottom, left and
    // top.
    const long double hi = 1.5522847498L, lo = 0.4477152502L;
    const long double cx = x0 + rx, cy = y0 + ry;
    m(x1, cy);
    c(x1, y0 + hi * ry, x0 + hi * rx, y1, cx, y1);
    c(x0 + lo * rx, y1, x0, y0 + hi * ry, x0, cy);
    c(x0, y0 + lo * ry, x0 + lo * rx, y0, cx, y0);
    c(x0 + hi * rx, y0, x1, y0 + lo * ry, x1, cy);
  } else if (shape && kind == ShapeKind::Triangle) {
    m(x0 + w / 2, y0);
    l(x1, y1);
    l(x0, y1);
    l(x0 + w / 2, y0);
  } else if (shape && kind == ShapeKind::Diamond) {
    m(x0 + w / 2, y0);
    l(x1, y0 + h / 2);
    l(x0 + w / 2, y1);
    l(x0, y0 + h / 2);
    l(x0 + w / 2, y0);
  } else {
    // Plain views and the remaining shape kinds end here. The rectangle is already in page points,
    // where y grows upwards, so its height is Top minus Bottom and it is written with VectorPair.
    const PDFRectF r = GetClipRect(view, false);
    VectorLine(VectorPair(3, r.Left, r.Bottom) + ' ' +
               VectorPair(3, r.Right - r.Left, r.Top - r.Bottom) + " re");
  }
}

// ---------------------------------------------------------------- fills

void PDFExport::ExportFill(View& view) {
  // Picks the writer by the fill's dynamic type. A fill of some other class draws nothing.
  CustomFill& fill = view.Fill();
  if (auto* gradient = dynamic_cast<GradientFill*>(&fill))
    ExportGradientFill(view, *gradient);
  else if (auto* glass = dynamic_cast<GlassFill*>(&fill))
    ExportGlassFill(view, *glass);
  else if (auto* brush = dynamic_cast<BrushFill*>(&fill))
    ExportBrushFill(view, *brush);
}

void PDFExport::ExportBrushFill(View& view, const BrushFill& fill) {
  // A hatch can stand on a transparent background, so a missing BackColor ends the method only
  // when there are no hatch lines either.
  const bool hatch = fill.Style != BrushStyle::Solid && fill.Style != BrushStyle::Clear;
  if (fill.BackColor == kClNone && !hatch) return;
  // The q and Q pair keeps the fill colour, and the clip that ExportHatch sets, away from whatever
  // is drawn next.
  VectorLine("q");
  if (fill.BackColor != kClNone) {
    VectorLine(poh_.Color2Fill(fill.BackColor));
    AddShapePath(view);
    VectorLine("f");
  }
  if (hatch) ExportHatch(view, fill.ForeColor, fill.Style);
  VectorLine("Q");
}

// Leaves its clip, pen and dash in force, so callers must wrap it in q and Q and draw nothing
// after it that should escape the clip. Both fills that use it call it as their last step before
// Q.
void PDFExport::ExportHatch(View& view, uint32_t color, BrushStyle style) {
  VectorLine("[] 0 d");
  VectorLine(poh_.Color2Stroke(color));
  VectorLine("0.56 w");
  VectorLine("0 J");
  AddShapePath(view);
  // W only marks the path as a clip; it takes effect at the next painting operator. The n supplies
  // that operator without painting anything.
  VectorLine("W");
  VectorLine("n");
  const long double x0 = view.AbsLeft(), y0 = view.AbsTop();
  const long double w = view.Width() - view.ShadowSize(), h = view.Height() - view.ShadowSize();
  const long double x1 = x0 + w, y1 = y0 + h;
  // The number of 8-pixel steps that best fits each side. The pattern is then centred: h = 50
  // gives 6 steps, 48 pixels, so the rows start 1 pixel below the top and the last lies 1 pixel
  // above the bottom. When rounding goes up, the outer lines fall outside the shape and the clip
  // hides them.
  const long double nv = std::round(h / 8), nh = std::round(w / 8);
  const long double g = x0 + (w - 8 * nh) / 2;
  // The page in report pixels: only lines crossing it are written (all that can show), so
  // an object of a billion pixels writes a page's worth of lines, not hundreds of millions.
  const long double pxL = -marginLeft_ / 0.75L, pxR = (width_ - marginLeft_) / 0.75L;
  const long double pyT = -marginTop_ / 0.75L, pyB = (height_ - marginTop_) / 0.75L;
  auto segment = [&](long double ax, long double ay, long double bx, long double by) {
    VectorLine(PixelPoint(ax, ay) + " m");
    VectorLine(PixelPoint(bx, by) + " l");
  };
  // The indexes first..last of lines at base + 8 i within [lo, hi], clamped to 0..count.
  auto range = [](long double lo, long double hi, long double count) {
    // With lo = 20, hi = 100 and count = 50 this gives 3 to 12, the lines at 24 to 96. If nothing
    // falls inside, first is greater than last and the caller's loop does not run.
    const long double first = std::max<long double>(0, std::ceil(lo / 8));
    const long double last = std::min<long double>(count, std::floor(hi / 8));
    return std::pair<long double, long double>(first, last);
  };
  // Each range call limits the lines in the direction in which they are spaced. These two flags
  // cover the other direction: a row spans the full width, so it can show only if the object's
  // columns reach the page.
  const bool rowsOnPage = y1 >= pyT && y0 <= pyB;
  const bool columnsOnPage = x1 >= pxL && x0 <= pxR;
  if ((style == BrushStyle::Horizontal || style == BrushStyle::Cross) && columnsOnPage) {
    const long double base = y0 + (h - 8 * nv) / 2;
    const auto [a, b] = range(pyT - base, pyB - base, nv);
    for (long double i = a; i <= b; ++i) segment(x0, base + 8 * i, x1, base + 8 * i);
  }
  if ((style == BrushStyle::Vertical || style == BrushStyle::Cross) && rowsOnPage) {
    const long double base = x0 + (w - 8 * nh) / 2;
    const auto [a, b] = range(pxL - base, pxR - base, nh);
    for (long double i = a; i <= b; ++i) segment(base + 8 * i, y0, base + 8 * i, y1);
  }
  // Diagonals run at 45 degrees, so a line shifts sideways by h between top and bottom. With w =
  // 80 and h = 40 there are 10 + 5 steps: the first forward line ends at the bottom left corner
  // and the sixteenth starts at the top right one.
  const bool forward = style == BrushStyle::FDiagonal || style == BrushStyle::DiagCross;
  const bool backward = style == BrushStyle::BDiagonal || style == BrushStyle::DiagCross;
  if ((forward || backward) && rowsOnPage) {
    // The part of each diagonal within the page's rows, as fractions t of its height.
    long double ta = 0, tb = 1;
    // An object 400 pixels high that starts 100 above the page has ta = 0.25. The test keeps a
    // height of zero from being divided by.
    if (h > 0) {
      ta = std::max<long double>(0, (pyT - y0) / h);
      tb = std::min<long double>(1, (pyB - y0) / h);
    }
    const long double count = nv + nh;
    if (forward) {  // x = g - h + 8 i + h t
      // Forward lines move right as t grows, so the left page edge is tested against x at tb and
      // the right edge against x at ta. Solving both for 8 i gives the bounds.
      const auto [a, b] = range(pxL - g + h - h * tb, pxR - g + h - h * ta, count);
      for (long double i = a; i <= b; ++i) segment(g - h + 8 * i, y0, g + 8 * i, y1);
    }
    if (backward) {  // x = g + 8 i - h t
      // Backward lines move left as t grows, so ta and tb change places compared with the forward
      // case.
      const auto [a, b] = range(pxL - g + h * ta, pxR - g + h * tb, count);
      for (long double i = a; i <= b; ++i) segment(g + 8 * i, y0, g - h + 8 * i, y1);
    }
  }
  // All the segments form one path and are stroked together.
  VectorLine("S");
}

void PDFExport::ExportGradientFill(View& view, const GradientFill& fill) {
  if (fill.StartColor == kClNone && fill.EndColor == kClNone) return;
  // When just one colour is missing, the gradient runs to or from white.
  const uint32_t start = fill.StartColor == kClNone ? 0xFFFFFF : fill.StartColor;
  const uint32_t end = fill.EndColor == kClNone ? 0xFFFFFF : fill.EndColor;
  VectorLine("q");
  // The clip lets the gradient be painted as wide straight strokes that may overrun the shape's
  // outline.
  AddShapePath(view);
  VectorLine("W");
  VectorLine("n");
  VectorLine("[] 0 d");
  VectorLine("0 J");
  int32_t diff[3];
  int32_t n = 1;
  for (int k = 0; k < 3; ++k) {
    diff[k] = Channel(end, 8 * k) - Channel(start, 8 * k);
    // One step per unit of the channel that changes most, so no channel jumps by more than about
    // one level between lines. Starting n at 1 keeps equal colours from causing a division by
    // zero; two lines are then drawn, each wide enough to cover most of the area.
    n = std::max(n, std::abs(diff[k]));
  }
  const long double x0 = view.AbsLeft(), y0 = view.AbsTop();
  const long double w = view.Width() - view.ShadowSize(), h = view.Height() - view.ShadowSize();
  const long double x1 = x0 + w, y1 = y0 + h;
  // One set of n + 1 lines across length L from an edge: vertical lines (columns) from
  // x = from running by sign, or horizontal lines (rows).
  auto lines = [&](bool columns, long double from, long double sign, long double length) {
    // Strokes are 1.8 steps wide so that neighbours overlap and leave no gaps. For a length of 200
    // pixels and n = 100, lines stand 2 pixels apart and are 3.6 pixels wide.
    LineWidth(1.8L * length / n);
    for (int32_t i = 0; i <= n; ++i) {
      uint32_t color = 0;
      for (int k = 0; k < 3; ++k)
        color |= uint32_t(std::lround(Channel(start, 8 * k) + double(i) * diff[k] / n)) << (8 * k);
      VectorLine(poh_.Color2Stroke(color));
      const long double at = from + sign * length * i / n;
      if (columns) {
        VectorLine(PixelPoint(at, y0) + " m");
        VectorLine(PixelPoint(at, y1) + " l");
      } else {
        VectorLine(PixelPoint(x0, at) + " m");
        VectorLine(PixelPoint(x1, at) + " l");
      }
      VectorLine("S");
    }
  };
  GradientStyle style = fill.Style;
  // These two styles are drawn as a gradient from two opposite edges to the middle, along the
  // shorter side: an object wider than high gets rows from top and bottom.
  if (style == GradientStyle::Elliptic || style == GradientStyle::Rectangle)
    style = h < w ? GradientStyle::VertCenter : GradientStyle::HorizCenter;
  switch (style) {
    case GradientStyle::Horizontal:
      lines(true, x0, 1, w);
      break;
    case GradientStyle::Vertical:
      lines(false, y0, 1, h);
      break;
    case GradientStyle::VertCenter:
      // The second half runs with sign -1 from the opposite edge, so StartColor lies on both edges
      // and EndColor meets in the middle.
      lines(false, y0, 1, h / 2);
      lines(false, y1, -1, h / 2);
      break;
    default:  // HorizCenter
      lines(true, x0, 1, w / 2);
      lines(true, x1, -1, w / 2);
      break;
  }
  VectorLine("Q");
}

void PDFExport::ExportGlassFill(View& view, const GlassFill& fill) {
  if (fill.Color == kClNone) return;
  VectorLine("q");
  VectorLine(poh_.Color2Fill(fill.Color));
  AddShapePath(view);
  VectorLine("f");
  const PDFRectF r = GetObjectRect(view);
  long double left = r.Left, bottom = r.Bottom, width = r.Right - r.Left, height = r.Top - r.Bottom;
  // Cuts the rectangle down to the half that gets the second colour. In page points bottom is the
  // lower edge: for 100 to 140, Horizontal gives 120 to 140, the upper half, and HorizontalMirror
  // gives 100 to 120.
  switch (fill.Orientation) {
    case GlassFillOrientation::Vertical:
      width /= 2;
      break;
    case GlassFillOrientation::Horizontal:
      height /= 2;
      bottom += height;
      break;
    case GlassFillOrientation::VerticalMirror:
      width /= 2;
      left += width;
      break;
    case GlassFillOrientation::HorizontalMirror:
      height /= 2;
      break;
  }
  // The f above used up the path, so it is written again as a clip; without it the half rectangle
  // would stick out of rounded shapes.
  AddShapePath(view);
  VectorLine("W");
  VectorLine("n");
  VectorLine(poh_.Color2Fill(fill.HatchColor()));
  VectorLine(VectorPair(3, left, bottom) + ' ' + VectorPair(3, width, height) + " re");
  VectorLine("f");
  if (fill.Hatch) ExportHatch(view, fill.HatchColor(), BrushStyle::FDiagonal);
  VectorLine("Q");
}

// ---------------------------------------------------------------- frames

void PDFExport::ExportFrame(const Frame& frame, const PDFRectF& rect) {
  // The rectangle is in page points with Top above Bottom, so moving down means subtracting.
  if (!frame.DropShadow() && frame.Typ().Empty()) return;
  VectorLine("q");
  if (frame.DropShadow()) {
    // For a shadow width of 4, t is 2.25 points. B also strokes the outline at 0.75 point, which
    // brings each strip to 3 points, the full 4 pixels.
    const long double s = frame.ShadowWidth(), t = 0.75L * (s - 1);
    VectorLine("0.75 w");
    VectorLine(poh_.Color2Fill(frame.ShadowColor()));
    VectorLine(poh_.Color2Stroke(frame.ShadowColor()));
    auto box = [&](long double x, long double y, long double w, long double h) {
      return VectorPair(2, x, y) + ' ' + VectorPair(2, w, h) + " re";
    };
    // The right strip has a negative height and so hangs down from its top. Both strips are
    // shifted by the shadow width and end at the same lower right corner.
    VectorLine(box(rect.Right + 0.75L, rect.Top - 0.75L * s, t, rect.Bottom - rect.Top));
    VectorLine("B");
    VectorLine(box(rect.Left + 0.75L * s, rect.Bottom - 0.75L - t, rect.Right - rect.Left, t));
    VectorLine("B");
  }
  // The order matters where sides have different colours: a later side paints over an earlier one
  // at their shared corner.
  const std::pair<FrameType, const FrameLine*> sides[] = {{FrameType::Bottom, &frame.BottomLine()},
                                                          {FrameType::Left, &frame.LeftLine()},
                                                          {FrameType::Top, &frame.TopLine()},
                                                          {FrameType::Right, &frame.RightLine()}};
  for (const auto& [side, line] : sides)
    if (frame.Typ().Has(side)) ExportFrameLine(*line, side, rect);
  VectorLine("Q");
}

void PDFExport::ExportFrameLine(const FrameLine& line, FrameType side, const PDFRectF& rect) {
  if (line.Color() == kClNone || line.Width() < 0.01L) return;
  // Draws the side moved outwards by u points; a negative u moves it inwards. The ends move too,
  // so that shifted sides still meet at the corners.
  auto draw = [&](long double u) {
    VectorLine(FrameDash(line.Style(), line.Width()));
    LineWidth(line.Width());
    // Square caps extend each end by half a line width and fill the corner where two sides meet.
    VectorLine("2 J");
    VectorLine(poh_.Color2Stroke(line.Color()));
    long double ax = 0, ay = 0, bx = 0, by = 0;
    switch (side) {
      case FrameType::Left:
        ax = bx = rect.Left - u, ay = rect.Bottom - u, by = rect.Top + u;
        break;
      case FrameType::Right:
        ax = bx = rect.Right + u, ay = rect.Bottom - u, by = rect.Top + u;
        break;
      case FrameType::Top:
        ax = rect.Left - u, bx = rect.Right + u, ay = by = rect.Top + u;
        break;
      case FrameType::Bottom:
        ax = rect.Left - u, bx = rect.Right + u, ay = by = rect.Bottom - u;
        break;
    }
    VectorLine(VectorPair(2, ax, ay) + " m");
    VectorLine(VectorPair(2, bx, by) + " l");
    VectorLine("S");
  };
  if (line.Style() == FrameStyle::Double) {
    // The inner line inside the rectangle, the outer one outside (offsets in points).
    draw(-0.5L * 0.75L * line.Width());
    draw(0.75L * line.Width());
  } else {
    draw(0);
  }
}

// ---------------------------------------------------------------- shapes and lines

void PDFExport::ExportShape(ShapeView& view) {
  const Frame& frame = view.GetFrame();
  // Diagonals have no area, so they skip the fill. Their ends come from the stLeft_, stTop_,
  // stRight_ and stBottom_ strings, which must already hold this object's edges.
  if (view.Shape == ShapeKind::Diagonal1 || view.Shape == ShapeKind::Diagonal2) {
    VectorLine(FrameDash(frame.Style(), frame.Width()));
    VectorLine(poh_.Color2Stroke(frame.Color()));
    LineWidth(frame.Width());
    if (view.Shape == ShapeKind::Diagonal1) {
      VectorLine(stLeft_ + ' ' + stBottom_ + " m");
      VectorLine(stRight_ + ' ' + stTop_ + " l");
    } else {
      VectorLine(stLeft_ + ' ' + stTop_ + " m");
      VectorLine(stRight_ + ' ' + stBottom_ + " l");
    }
    VectorLine("S");
    return;
  }
  // The fill goes first so that the outline lies on top. It restores the graphics state at its
  // end, so the pen for the outline has to be set after it.
  ExportFill(view);
  if (frame.Color() == kClNone) return;
  VectorLine(FrameDash(frame.Style(), frame.Width()));
  VectorLine(poh_.Color2Stroke(frame.Color()));
  LineWidth(frame.Width());
  AddShapePath(view);
  VectorLine("S");
}

void PDFExport::ExportLine(CustomLineView& view) {
  const Frame& frame = view.GetFrame();
  FrameStyle style = frame.Style();
  uint32_t color = frame.Color();
  long double width = frame.Width();
  // A straight line takes its look from one side of the frame: the top one if it is wider than
  // high, otherwise the left one. Absolute values are compared because a size may be negative.
  if (!view.Diagonal) {
    const FrameLine& line =
        std::fabs(view.Height()) < std::fabs(view.Width()) ? frame.TopLine() : frame.LeftLine();
    style = line.Style(), color = line.Color(), width = line.Width();
  }
  VectorLine(FrameDash(style, width));
  VectorLine(poh_.Color2Stroke(color));
  LineWidth(width);
  const PDFRectF r = GetObjectRect(view);
  if (frame.Style() == FrameStyle::Double) {
    // Each stroke is moved by a full line width from the centre: with a width of 2 they lie 1.5
    // points to either side, leaving a gap of 1.5 points.
    const long double d = 0.75L * width;
    if (std::fabs(view.Height()) < std::fabs(view.Width())) {
      VectorLine(VectorPair(2, r.Left, r.Top + d) + " m");
      VectorLine(VectorPair(2, r.Right, r.Top + d) + " l");
      VectorLine(VectorPair(2, r.Left, r.Top - d) + " m");
      VectorLine(VectorPair(2, r.Right, r.Top - d) + " l");
    } else {
      VectorLine(VectorPair(2, r.Left - d, r.Top) + " m");
      VectorLine(VectorPair(2, r.Left - d, r.Bottom) + " l");
      VectorLine(VectorPair(2, r.Left + d, r.Top) + " m");
      VectorLine(VectorPair(2, r.Left + d, r.Bottom) + " l");
    }
  } else {
    VectorLine(stLeft_ + ' ' + stTop_ + " m");
    VectorLine(stRight_ + ' ' + stBottom_ + " l");
  }
  VectorLine("S");
  const long double sx = X(view.AbsLeft()), sy = Y(view.AbsTop());
  const long double ex = X(view.AbsLeft() + view.Width()), ey = Y(view.AbsTop() + view.Height());
  // Draws a head with its tip at (tx, ty), opening towards the line's other end (ox, oy). The
  // points are in page coordinates.
  auto arrow = [&](long double tx, long double ty, long double ox, long double oy) {
    const long double dx = ox - tx, dy = oy - ty, len = std::hypot(dx, dy);
    // A line of no length has no direction, and dividing by len would fail. Written this way, the
    // test also turns away a NaN.
    if (!(len > 0)) return;
    const long double l = 0.75L * view.ArrowLength, w = 0.75L * view.ArrowWidth;
    const long double ux = dx / len, uy = dy / len;
    // The foot of the head on the line; the two barbs stand w to either side of it, so ArrowWidth
    // is half the head's full width. With the tip at (0, 0), a line to the right, length 20 and
    // width 5, the barbs are at (15, 3.75) and (15, -3.75).
    const long double bx = tx + l * ux, by = ty + l * uy;
    // The line may have been dashed; the head is drawn with a solid pen.
    VectorLine("[] 0 d");
    if (view.ArrowSolid) {
      VectorLine(poh_.Color2Fill(color));
      VectorLine("1 j");
    }
    VectorLine(VectorPair(3, bx - w * uy, by + w * ux) + " m");
    VectorLine(VectorPair(3, tx, ty) + " l");
    VectorLine(VectorPair(3, bx + w * uy, by - w * ux) + " l");
    VectorLine(view.ArrowSolid ? "B" : "S");
  };
  if (view.ArrowStart) arrow(sx, sy, ex, ey);
  if (view.ArrowEnd) arrow(ex, ey, sx, sy);
}

// ---------------------------------------------------------------- check boxes

void PDFExport::ExportCheckBox(CheckBoxView& view, bool formMode) {
  // In form mode the mark is placed from the origin instead of the view's position on the page,
  // and the frame is left out.
  const long double x = formMode ? 0 : view.AbsLeft(), y = formMode ? 0 : view.AbsTop();
  const long double W = view.Width(), H = view.Height();
  const Frame& frame = view.GetFrame();
  const bool interactive = IsInteractiveField(view);
  // True exactly when the unchecked branch below will draw a mark. The pen and fill must be set
  // here, before that branch starts its path.
  const bool drawBox = view.GetUncheckStyle() != UncheckStyle::usEmpty &&
                       (!view.Checked() || (!formMode && interactive));
  if (drawBox) {
    VectorLine(FrameDash(FrameStyle::Solid, 2 * frame.Width()));
    VectorLine(poh_.Color2Stroke(frame.Color()));
    LineWidth(2 * frame.Width());
    VectorLine(poh_.Color2Fill(view.Color()));
  }
  auto p = [&](long double px, long double py) { return VectorPair(2, X(x + px), Y(y + py)); };
  auto stroke2 = [&](long double ax, long double ay, long double bx, long double by, long double cx,
                     long double cy, long double dx, long double dy) {
    VectorLine(p(ax, ay) + " m " + p(bx, by) + " l " + p(cx, cy) + " m " + p(dx, dy) + " l");
  };
  // A checked interactive field shows its mark only in form mode. Its page drawing uses the
  // unchecked look, so the mark is not fixed in the page beneath the field.
  const bool checkedMark = view.Checked() && (!interactive || formMode);
  bool marked = true;
  if (checkedMark) {
    // The checked mark is stroked in the box's check colour.
    VectorLine(poh_.Color2Stroke(view.CheckColor()));
    switch (view.GetCheckStyle()) {
      case CheckStyle::csCross:
        VectorLine(VectorNumber(2, 4.5L * frame.Width()) + " w 2 J " + p(W / 4, H / 4) + " m " +
                   p(3 * W / 4, 3 * H / 4) + " l " + p(3 * W / 4, H / 4) + " m " +
                   p(W / 4, 3 * H / 4) + " l");
        break;
      case CheckStyle::csCheck:
        // In a 20 by 20 box the tick runs from (4, 10) down to (6.67, 15) and up to (16, 2.86),
        // measured from the top left. With a frame width of 1 the pen is 1.5 points.
        VectorLine(VectorNumber(2, 0.075L * frame.Width() * H) + " w 2 J " + p(W / 5, H / 2) +
                   " m " + p(W / 3, 3 * H / 4) + " l " + p(4 * W / 5, H / 7) + " l");
        break;
      case CheckStyle::csLineCross:
        stroke2(0, 0, W, H, W, 0, 0, H);
        break;
      case CheckStyle::csPlus:
        stroke2(0, H / 2, W, H / 2, W / 2, 0, W / 2, H);
        break;
    }
  } else {
    switch (view.GetUncheckStyle()) {
      case UncheckStyle::usEmpty:
        marked = false;
        break;
      case UncheckStyle::usCross:
        VectorLine(VectorNumber(2, 4.5L * frame.Width()) + " w 2 J " + p(W / 4, H / 4) + " m " +
                   p(3 * W / 4, 3 * H / 4) + " l " + p(3 * W / 4, H / 4) + " m " +
                   p(W / 4, 3 * H / 4) + " l");
        break;
      case UncheckStyle::usLineCross:
        stroke2(0, 0, W, H, W, 0, 0, H);
        break;
      case UncheckStyle::usMinus:
        VectorLine(p(0, H / 2) + " m " + p(W, H / 2) + " l");
        break;
    }
  }
  // With no mark there is no path, so no painting operator may be written.
  if (marked) VectorLine(view.Color() == kClNone ? "S" : "B");
  if (!formMode) ExportFrame(frame, GetObjectRect(view));
}

}  // namespace qv::report
