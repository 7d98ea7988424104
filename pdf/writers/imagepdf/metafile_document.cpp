// Enhanced metafiles played into image-to-PDF pages, and the metafile document.
#include "pdf/writers/imagepdf/metafile_document.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "core/byte_order.h"
#include "core/file_utils.h"
#include "pdf/writers/imagepdf/canvas.h"
#include "pdf/writers/imagepdf/errors.h"
#include "pdf/writers/imagepdf/fonts.h"
#include "pdf/writers/imagepdf/images.h"
#include "platform/fonts/font_metrics.h"
#include "platform/graphics/canvas_emf.h"
#include "platform/graphics/metafile_emf.h"
#include "platform/graphics/metafile_play_interpreter.h"
#include "platform/printing/printers.h"
#include "platform/storage/zlib_streams.h"

namespace qv::pdf {

namespace pg = platform::graphics;

namespace {

using PdfEnumPoint = std::pair<double, double>;

// Record coordinates summed or rounded within the 32-bit range.
int32_t PdfEnumAdd(int64_t a, int64_t b) {
  // The addition runs in 64 bits and is clamped before the cast, so a left edge of 2147483640 plus
  // a width of 100 ends at 2147483647 and does not wrap to a negative right edge.
  return int32_t(std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX));
}
// NaN fails the self-comparison and becomes 0, because clamping would let it through and casting
// it to an integer is undefined. Infinite and huge values end at the limits of the range.
int32_t PdfEnumRound(double v) {
  if (!(v == v)) return 0;
  return int32_t(std::clamp(std::nearbyint(v), double(INT32_MIN), double(INT32_MAX)));
}

// Intersection of two boxes; an empty one has width and height 0.
PdfBox PdfEnumIntersect(const PdfBox& a, const PdfBox& b) {
  // Boxes here are in page points with y growing upwards, so Top is the lower edge and Top +
  // Height the upper one.
  const double l = std::max(a.Left, b.Left), t = std::max(a.Top, b.Top);
  const double r = std::min(a.Left + a.Width, b.Left + b.Width),
               u = std::min(a.Top + a.Height, b.Top + b.Height);
  // Boxes that only share an edge also count as empty. Callers recognise an empty box by its zero
  // width and height, not by its position.
  if (r <= l || u <= t) return {l, t, 0, 0};
  return {l, t, r - l, u - t};
}

// The cubic curves of an elliptic arc from angle `start` over `sweep` (radians, counter-
// clockwise with y up), in as many pieces as keep each within `tolerance` of the ellipse:
// the count doubles from one until the measured distance of every piece is small enough.
// The control points lie at sin(d)·(√(4 + 3·tan²(d/2)) − 1)/3 along the tangents.
std::vector<PdfEnumPoint> PdfEnumArcBezier(double cx, double cy, double rx, double ry, double start,
                                           double sweep, double tolerance) {
  // The angle is the parameter of the ellipse, not the angle seen from its centre; the two differ
  // as soon as rx and ry differ. Callers have to divide by the radii before taking the arc
  // tangent.
  auto at = [&](double eta) -> PdfEnumPoint {
    return {cx + rx * std::cos(eta), cy + ry * std::sin(eta)};
  };
  auto derivative = [&](double eta) -> PdfEnumPoint {
    return {-rx * std::sin(eta), ry * std::cos(eta)};
  };
  std::vector<PdfEnumPoint> points;
  // The result is the start point followed by three points per piece, so 1 + 3n points in all. If
  // even 1024 pieces miss the tolerance, that last and finest attempt is returned.
  for (int n = 1; n <= 1024; n *= 2) {
    points.clear();
    points.push_back(at(start));
    const double d = sweep / n;
    const double t = std::tan(d / 2);
    // For a quarter circle d is π/2 and t is 1, which gives 1 · (√7 − 1) / 3 ≈ 0.5486 of the
    // tangent's length. Pieces near a full turn get useless control points here, but the
    // measurement below rejects them and n doubles.
    const double alpha = std::sin(d) * (std::sqrt(4 + 3 * t * t) - 1) / 3;
    double worst = 0;
    for (int i = 0; i < n; ++i) {
      const double e1 = start + i * d, e2 = e1 + d;
      const PdfEnumPoint p1 = at(e1), p2 = at(e2), d1 = derivative(e1), d2 = derivative(e2);
      const PdfEnumPoint c1{p1.first + alpha * d1.first, p1.second + alpha * d1.second};
      const PdfEnumPoint c2{p2.first - alpha * d2.first, p2.second - alpha * d2.second};
      points.push_back(c1);
      points.push_back(c2);
      points.push_back(p2);
      // The distance to the ellipse at the middle and the quarters of the piece.
      for (double s : {0.25, 0.5, 0.75}) {
        const double u = 1 - s;
        const double bx = u * u * u * p1.first + 3 * u * u * s * c1.first +
                          3 * u * s * s * c2.first + s * s * s * p2.first;
        const double by = u * u * u * p1.second + 3 * u * u * s * c1.second +
                          3 * u * s * s * c2.second + s * s * s * p2.second;
        const PdfEnumPoint e = at(e1 + s * d);
        // The curve is compared with the ellipse point at the same fraction of the angle. That gap
        // is at least as large as the distance to the nearest point of the ellipse, so the test
        // errs towards more pieces.
        worst = std::max(worst, std::hypot(bx - e.first, by - e.second));
      }
    }
    if (worst <= tolerance) break;
  }
  return points;
}

// What the PDF back end keeps per device context beside the player's own state.
struct PdfEnumClip {
  // Both boxes are in page points. While NoExplicitClip is set, MetaRgn is the clip and the
  // content of ClipBox means nothing.
  PdfBox MetaRgn, ClipBox;
  bool NoExplicitClip = true;
  // True while the page's path already has a move to the current position, so that a continuing
  // record adds to the same subpath and does not start another.
  bool MoveWritten = false;
};

// The playback state: the records of the one metafile player written as operators of
// the page canvas.
class PdfEnum : public pg::EmfInterpreter {
 public:
  // Neither the canvas nor the file list is owned; both must outlive the playback. The options are
  // copied.
  PdfEnum(PdfCanvas& canvas, std::span<const uint8_t> emf, const PdfRenderMetaFileOptions& o,
          const std::set<std::string>* jpegFiles)
      : EmfInterpreter(emf),
        canvas_(canvas),
        doc_(canvas.Doc()),
        options_(o),
        jpegFiles_(jpegFiles) {
    // Converts recorded device pixels to points: at 96 pixels per inch the factor is 0.75. A
    // ScaleY of 0 means "the same as ScaleX".
    const double factor = 72.0 / doc_.ScreenLogPixels();
    devScaleX_ = o.ScaleX * factor;
    devScaleY_ = (o.ScaleY != 0 ? o.ScaleY : o.ScaleX) * factor;
    pageHeight_ = canvas.Page().PageHeight();
    // Zero means that the document has no printer resolution yet. The printer is asked once and
    // the answer is kept in the document for later pictures.
    if (doc_.PrinterPxPerInchX() == 0) {
      const core::Point r = QueryPrinterResolution();
      doc_.SetPrinterPxPerInch(r.X, r.Y);
    }
    // The bottom entry belongs to the unsaved device context. Clip() takes the last entry without
    // a check, so the list must not become empty.
    clips_.emplace_back();
  }

  // The outer save and restore keep the picture's colours, widths and clip from leaking into what
  // is drawn on the page afterwards.
  void Play() {
    canvas_.GSave();
    try {
      PlayMetaFile();
    } catch (const core::Exception&) {
      // A record that breaks the framing ends the picture; what was drawn stays.
    }
    // A clip in force has its own "q" open inside the outer one, so it needs its own restore
    // first; otherwise the saves and restores of the page would not balance.
    if (appliedClip_) canvas_.GRestore();
    canvas_.GRestore();
  }

 protected:
  bool SkipBadRecords() const override { return true; }
  size_t MaxSavedContexts() const override { return 32; }

  // ---- state ----
  PdfEnumClip& Clip() { return clips_.back(); }
  // With no pen selected, lines are still drawn with the context's default pen. A missing brush is
  // the opposite case: BrushNull() then reports that nothing is to be filled.
  bool PenNull() const {
    if (!DC().Data().Pen) return false;
    return DC().PenStyle() == 5 || DC().PenWidth() < 0;
  }
  bool BrushNull() const { return !DC().Data().Brush || DC().BrushStyle() == 1; }
  bool InPath() const { return DC().Data().IsPathBracketOpened; }

  // Maps logical to device units through the player, then to page points. Device y grows down and
  // page y grows up, hence the subtraction: at factor 0.75 and no offsets, device point (96, 96)
  // on a page 842 points high becomes (72, 770).
  PdfEnumPoint ToPage(long double x, long double y) const {
    const pg::EmfPointF d = ToDevice(x, y);
    return {double(d.X) * devScaleX_ + options_.XOff,
            pageHeight_ - options_.YOff - double(d.Y) * devScaleY_};
  }
  PdfEnumPoint ToPage(pg::PointL p) const { return ToPage(p.X, p.Y); }
  // A logical rectangle in page points: left and top as they are, right and bottom less
  // one, normalised.
  PdfBox RectToPage(const pg::RectL& r) const {
    // A rectangle from 0 to 100 spans 99 units, and one that is a single unit wide gets width 0.
    // Callers that need the full extent add 1 to right and bottom first.
    const PdfEnumPoint a = ToPage(r.Left, r.Top), b = ToPage(r.Right - 1.0L, r.Bottom - 1.0L);
    return {std::min(a.first, b.first), std::min(a.second, b.second), std::fabs(b.first - a.first),
            std::fabs(b.second - a.second)};
  }
  // Page points per logical unit along x and y.
  double FactorX() const {
    // Taking the difference of two mapped points cancels origins and offsets, and the hypotenuse
    // keeps the length right under a rotation. A degenerate transform gives 0, so check before
    // dividing by it.
    const PdfEnumPoint a = ToPage(0, 0), b = ToPage(1, 0);
    return std::hypot(b.first - a.first, b.second - a.second);
  }
  double FactorY() const {
    const PdfEnumPoint a = ToPage(0, 0), b = ToPage(0, 1);
    return std::hypot(b.first - a.first, b.second - a.second);
  }

  // The colour operator is written only when the value changes. Colours passed in are masked to 24
  // bits and so cannot equal -1, the mark for "unknown"; set the field to -1 whenever a restore
  // may have changed the page's colour.
  void SetFill(int32_t color) {
    if (color == fillColor_) return;
    canvas_.SetRGBFillColor(color);
    fillColor_ = color;
  }
  void SetStroke(int32_t color) {
    if (color == strokeColor_) return;
    canvas_.SetRGBStrokeColor(color);
    strokeColor_ = color;
  }
  // Writes operators straight into the page contents, past the canvas, so whoever sets a text
  // state this way must also write the operator that resets it. Without a contents stream nothing
  // is written.
  void Raw(std::string_view text) {
    if (PdfStream* s = canvas_.Contents()) s->Writer().Add(text);
  }
  void RawNumber(double v) {
    if (PdfStream* s = canvas_.Contents()) s->Writer().AddWithSpace(v);
  }

  // The clip the records set, as rectangles of the page: drawing is clipped like the
  // picture's own playback. A change closes the clip's "q" and opens another.
  void SyncClip() {
    // Clip operators cannot stand between the segments of a path under construction. Inside a path
    // bracket the change therefore waits for the first drawing after it.
    if (InPath()) return;
    const std::optional<pg::Region>& rgn = DC().ClipRgn();
    std::optional<std::vector<pg::RectL>> want;
    if (rgn) want = rgn->Rectangles();
    // No region and an empty region are different values here: the first means unclipped, the
    // second that nothing may show.
    if (want == appliedClip_) return;
    // A pending line belongs to the old clip, so it is stroked before that clip is closed.
    FlushLine();
    if (appliedClip_) canvas_.GRestore();
    appliedClip_ = want;
    // The restore brought back the colours, width and dash from before the old clip. Marking them
    // unknown makes the next record write them again; without this it would trust stale values and
    // draw in the wrong style.
    strokeColor_ = fillColor_ = penStyle_ = -1;
    penWidth_ = -1;
    if (!want) return;
    canvas_.GSave();
    // An empty region still needs a path to clip with. The zero-size rectangle gives one that lets
    // nothing through.
    if (want->empty()) canvas_.Rectangle(0, 0, 0, 0);
    for (const pg::RectL& r : *want) {
      // The region's full right and bottom edges are used here, not less one as in RectToPage(),
      // so neighbouring rectangles of a region meet without a gap.
      const PdfEnumPoint a = ToPage(r.Left, r.Top), b = ToPage(r.Right, r.Bottom);
      canvas_.Rectangle(std::min(a.first, b.first), std::min(a.second, b.second),
                        std::fabs(b.first - a.first), std::fabs(b.second - a.second));
    }
    // In PDF a clip path takes effect with the next path-painting operator, so NewPath() has to
    // follow to apply it and to drop the rectangles unpainted.
    canvas_.Clip();
    canvas_.NewPath();
  }
  // Only a rotation or shear counts. Pure scaling and mirroring keep rectangles upright, and
  // RectToPage() can describe those with a normalised box.
  bool Turned() const { return DC().XForm().eM12 != 0 || DC().XForm().eM21 != 0; }

  // Brings the page's stroke state in line with the selected pen, writing only what differs from
  // the last values written. A null pen writes nothing and marks the state unknown, so the next
  // real pen is written in full.
  void NeedPen() {
    if (PenNull()) {
      strokeColor_ = -1;
      penWidth_ = -1;
      penStyle_ = -1;
      return;
    }
    SetStroke(int32_t(DC().PenColor() & 0xFFFFFF));
    // Keeps the dash pattern in the low four bits and the line cap in the 0xF00 bits. Other style
    // bits are dropped so that they do not cause a rewrite.
    const int32_t style = int32_t(DC().LogPenStyle() & 0xF0F);
    if (style != penStyle_) {
      switch (style & 0xF) {
        case 1:
          canvas_.SetDash({4, 4}, 0);
          break;
        case 2:
          canvas_.SetDash({1, 1}, 0);
          break;
        case 3:
          canvas_.SetDash({4, 1, 1, 1}, 0);
          break;
        case 4:
          canvas_.SetDash({4, 1, 1, 1, 1, 1}, 0);
          break;
        default:
          canvas_.SetDash({}, 0);
          break;
      }
      const uint32_t cap = uint32_t(style) & 0xF00;
      canvas_.SetLineCap(cap == 0       ? PdfLineCapStyle::lcRound_End
                         : cap == 0x100 ? PdfLineCapStyle::lcProjectingSquareEnd
                                        : PdfLineCapStyle::lcButt_End);
      penStyle_ = style;
    }
    // A width of 0 is drawn one logical unit wide. The width goes through the device mapping and
    // then the horizontal factor alone: at 0.75 a pen 4 device pixels wide becomes 3 points. The
    // comparison allows for rounding noise between equal pens.
    const long double w = DC().PenWidth();
    const double width = double(WidthToDevice(w <= 0 ? 1 : w)) * devScaleX_;
    if (std::fabs(width - penWidth_) > 1e-6) {
      canvas_.SetLineWidth(width);
      penWidth_ = width;
    }
  }
  // Strokes a line drawn and not yet stroked.
  void FlushLine() {
    // Inside a path bracket the segment simply stays in the path, for the record that later paints
    // it. With a null pen the path is discarded so that it does not join the next figure.
    if (!inLined_) return;
    inLined_ = false;
    if (!InPath()) PenNull() ? canvas_.NewPath() : canvas_.Stroke();
  }
  void NeedBrushAndPen() {
    // The pending line has to be stroked before the pen and colours change, as it was drawn with
    // the old ones.
    FlushLine();
    NeedPen();
    if (!BrushNull()) SetFill(int32_t(DC().BrushColor() & 0xFFFFFF));
  }
  // Paints the finished figure in one of four ways, depending on which of pen and brush are null;
  // with both null the path is dropped. In a path bracket the figure is left for the record that
  // ends the bracket.
  void FlushPenBrush() {
    if (InPath()) return;
    if (BrushNull())
      PenNull() ? canvas_.NewPath() : canvas_.Stroke();
    else
      PenNull() ? canvas_.Fill() : canvas_.FillStroke();
  }
  void EndFigure() {
    // Clearing the flag makes the next record that continues from the current position write its
    // own move.
    Clip().MoveWritten = false;
    if (!InPath()) PenNull() ? canvas_.NewPath() : canvas_.Stroke();
  }
  void MoveToPoint(pg::PointL p) {
    const PdfEnumPoint q = ToPage(p);
    canvas_.MoveTo(q.first, q.second);
  }
  void LineToPoint(pg::PointL p) {
    const PdfEnumPoint q = ToPage(p);
    canvas_.LineTo(q.first, q.second);
  }
  // Moves to the current position unless a move there was written.
  void MoveToCurrent(pg::PointL current) {
    if (Clip().MoveWritten) return;
    MoveToPoint(current);
    Clip().MoveWritten = true;
  }
  const pg::EnhMetaObj& Last() const { return *EMRList().back(); }

  std::vector<pg::PointL> Points(const pg::EnhMetaObj& rec, bool small) const {
    const uint32_t count = rec.U32At(24);
    std::vector<pg::PointL> points;
    // The count comes from the record and may be far too large, so the reservation is bounded by
    // the number of smallest points, 4 bytes each, that the record could hold.
    points.reserve(std::min<uint32_t>(count, rec.Size() / 4));
    for (uint32_t i = 0; i < count; ++i) {
      // The points start at byte 28 and take 4 bytes in the 16-bit records and 8 in the others:
      // the third small point has its x at 36 and its y at 38. The offsets are computed in 64 bits
      // so that a large index cannot wrap.
      if (small)
        points.push_back({rec.I16At(28 + 4 * uint64_t(i)), rec.I16At(30 + 4 * uint64_t(i))});
      else
        points.push_back(rec.PointAt(28 + 8 * uint64_t(i)));
    }
    return points;
  }

  // ---- records ----
  void PlayHeader() override {
    EmfInterpreter::PlayHeader();
    // The header's bounds are inclusive device pixels, hence the added 1: bounds from 0 to 99 at
    // factor 0.75 are 75 points wide. They are scaled directly, without ToPage(), as no logical
    // mapping applies to them. The result is the initial clip box for images and text.
    const pg::RectL b = Last().RectAt(8);
    const double l = b.Left * devScaleX_ + options_.XOff,
                 t = pageHeight_ - options_.YOff - (b.Bottom + 1.0) * devScaleY_;
    Clip().MetaRgn = {l, t, (double(b.Right) - b.Left + 1.0) * devScaleX_,
                      (double(b.Bottom) - b.Top + 1.0) * devScaleY_};
    Clip().NoExplicitClip = true;
  }

  // Shared by the four Bézier records. With `to` the curve starts at the current position and
  // every point belongs to a triple; without it the first point is the start.
  void Beziers(bool small, bool to) {
    SyncClip();
    const pg::PointL current = DC().Data().PositionCurrent;
    const auto& rec = Last();
    const std::vector<pg::PointL> p = Points(rec, small);
    if (p.empty()) return;
    NeedPen();
    size_t i = 0;
    if (to) {
      MoveToCurrent(current);
    } else {
      MoveToPoint(p[0]);
      i = 1;
    }
    // Each curve takes two control points and an end point. Seven points without `to` give curves
    // starting at indexes 1 and 4; points left over that do not fill a triple are not drawn.
    for (; i + 2 < p.size(); i += 3) {
      const PdfEnumPoint a = ToPage(p[i]), b = ToPage(p[i + 1]), c = ToPage(p[i + 2]);
      canvas_.CurveToC(a.first, a.second, b.first, b.second, c.first, c.second);
    }
    DC().Data().PositionNext = p.back();
    EndFigure();
  }
  void PlayPolyBezier() override {
    EmfInterpreter::PlayPolyBezier();
    Beziers(false, false);
  }
  void PlayPolyBezier16() override {
    EmfInterpreter::PlayPolyBezier16();
    Beziers(true, false);
  }
  void PlayPolyBezierTo() override {
    EmfInterpreter::PlayPolyBezierTo();
    Beziers(false, true);
  }
  void PlayPolyBezierTo16() override {
    EmfInterpreter::PlayPolyBezierTo16();
    Beziers(true, true);
  }

  void Poly(bool small, bool polygon) {
    SyncClip();
    // A polyline has no interior, so a null pen alone makes it invisible; a polygon also needs a
    // null brush.
    if (PenNull() && (!polygon || BrushNull())) return;
    const std::vector<pg::PointL> p = Points(Last(), small);
    if (p.empty()) return;
    // A polyline sets up only the pen and leaves the page's fill colour alone.
    polygon ? NeedBrushAndPen() : (FlushLine(), NeedPen());
    MoveToPoint(p[0]);
    for (size_t i = 1; i < p.size(); ++i) LineToPoint(p[i]);
    if (polygon) {
      canvas_.Closepath();
      FlushPenBrush();
    } else if (!InPath()) {
      PenNull() ? canvas_.NewPath() : canvas_.Stroke();
    }
    DC().Data().PositionNext = p.back();
  }
  void PlayPolygon() override {
    EmfInterpreter::PlayPolygon();
    Poly(false, true);
  }
  void PlayPolygon16() override {
    EmfInterpreter::PlayPolygon16();
    Poly(true, true);
  }
  void PlayPolyline() override {
    EmfInterpreter::PlayPolyline();
    Poly(false, false);
  }
  void PlayPolyline16() override {
    EmfInterpreter::PlayPolyline16();
    Poly(true, false);
  }

  void PolylineTo(bool small) {
    SyncClip();
    const pg::PointL current = DC().Data().PositionCurrent;
    const std::vector<pg::PointL> p = Points(Last(), small);
    NeedPen();
    // Outside a bracket any leftover path is dropped and the line starts afresh at the current
    // position. Inside one the path must be kept, so at most a move is added.
    if (!InPath()) {
      canvas_.NewPath();
      MoveToPoint(current);
    } else {
      MoveToCurrent(current);
    }
    for (const pg::PointL& q : p) LineToPoint(q);
    EndFigure();
  }
  void PlayPolylineTo() override {
    EmfInterpreter::PlayPolylineTo();
    PolylineTo(false);
  }
  void PlayPolylineTo16() override {
    EmfInterpreter::PlayPolylineTo16();
    PolylineTo(true);
  }

  // All figures of the record go into one path that is painted once. Painting them one by one
  // would lose the holes that inner rings cut into outer ones.
  void PolyPoly(bool small, bool polygon) {
    SyncClip();
    const auto& rec = Last();
    const uint32_t polys = rec.U32At(24);
    const uint64_t pointSize = small ? 4 : 8;
    // The point counts start at byte 32 and the points follow them directly: with two figures the
    // counts are at 32 and 36 and the points begin at 40. `at` runs on through all figures, since
    // their points lie back to back.
    uint64_t at = 32 + 4 * uint64_t(polys);
    NeedBrushAndPen();
    if (!InPath()) canvas_.NewPath();
    pg::PointL last{};
    for (uint32_t k = 0; k < polys; ++k) {
      const uint32_t count = rec.U32At(32 + 4 * uint64_t(k));
      pg::PointL first{};
      for (uint32_t i = 0; i < count; ++i, at += pointSize) {
        const pg::PointL p = small ? pg::PointL{rec.I16At(at), rec.I16At(at + 2)} : rec.PointAt(at);
        if (i == 0) {
          first = p;
          MoveToPoint(p);
        } else {
          LineToPoint(p);
        }
        last = p;
      }
      if (polygon && count > 0) LineToPoint(first);
    }
    if (polys > 0) DC().Data().PositionNext = last;
    if (InPath()) return;
    if (!polygon) {
      PenNull() ? canvas_.NewPath() : canvas_.Stroke();
      return;
    }
    // Mode 1 fills by the even-odd rule, other modes by the nonzero winding rule. Two nested rings
    // in the same direction show a hole under the first and are filled solid under the second.
    const bool evenOdd = DC().Data().PolyFillMode == 1;
    if (BrushNull())
      PenNull() ? canvas_.NewPath() : canvas_.Stroke();
    else if (PenNull())
      evenOdd ? canvas_.EoFill() : canvas_.Fill();
    else
      evenOdd ? canvas_.EofillStroke() : canvas_.FillStroke();
  }
  void PlayPolyPolyline() override {
    EmfInterpreter::PlayPolyPolyline();
    PolyPoly(false, false);
  }
  void PlayPolyPolyline16() override {
    EmfInterpreter::PlayPolyPolyline16();
    PolyPoly(true, false);
  }
  void PlayPolyPolygon() override {
    EmfInterpreter::PlayPolyPolygon();
    PolyPoly(false, true);
  }
  void PlayPolyPolygon16() override {
    EmfInterpreter::PlayPolyPolygon16();
    PolyPoly(true, true);
  }

  // Mapping changes stroke a pending line first; the player keeps the mapping itself.
  void PlaySetWindowExtEx() override {
    FlushLine();
    EmfInterpreter::PlaySetWindowExtEx();
  }
  void PlaySetWindowOrgEx() override {
    FlushLine();
    EmfInterpreter::PlaySetWindowOrgEx();
  }
  void PlaySetViewPortExtEx() override {
    FlushLine();
    EmfInterpreter::PlaySetViewPortExtEx();
  }
  void PlaySetViewPortOrgEx() override {
    FlushLine();
    EmfInterpreter::PlaySetViewPortOrgEx();
  }
  void PlaySetMapMode() override {
    FlushLine();
    EmfInterpreter::PlaySetMapMode();
  }
  void PlaySetWorldTransform() override {
    FlushLine();
    EmfInterpreter::PlaySetWorldTransform();
  }
  void PlayModifyWorldTransform() override {
    FlushLine();
    EmfInterpreter::PlayModifyWorldTransform();
  }

  void PlaySetPixelV() override {
    EmfInterpreter::PlaySetPixelV();
    SyncClip();
    const auto& rec = Last();
    const PdfEnumPoint p = ToPage(rec.PointAt(8));
    const uint32_t color = rec.U32At(16) & 0xFFFFFF;
    FlushLine();
    // The width of 1 set below bypasses penWidth_, so the old width must be written back for the
    // cached value to stay true. If it was unknown it stays unknown, and the next pen writes it.
    const int32_t oldColor = strokeColor_;
    const double oldWidth = penWidth_;
    SetStroke(int32_t(color));
    canvas_.SetLineWidth(1);
    canvas_.Rectangle(p.first, p.second, 0.01, 0.01);
    canvas_.Stroke();
    if (oldWidth >= 0) canvas_.SetLineWidth(oldWidth);
    if (oldColor >= 0) SetStroke(oldColor);
  }

  void PlayMoveToEx() override {
    EmfInterpreter::PlayMoveToEx();
    FlushLine();
    Clip().MoveWritten = false;
    // In a path bracket the move is part of the path and is written at once. Outside one it waits
    // for the record that draws from there, so moves without a line leave nothing on the page.
    if (InPath()) {
      MoveToPoint(DC().Data().PositionNext);
      Clip().MoveWritten = true;
    }
  }
  void PlayLineTo() override {
    // The start is read before the player handles the record, so that it is still the position the
    // line leaves from; the end is then taken from PositionNext.
    const pg::PointL current = DC().Data().PositionCurrent;
    EmfInterpreter::PlayLineTo();
    SyncClip();
    NeedPen();
    MoveToCurrent(current);
    LineToPoint(DC().Data().PositionNext);
    inLined_ = true;
    // Outside a bracket each line is stroked by itself. Inside one the flag stays set, so
    // consecutive lines continue one subpath and join at their corners.
    if (!InPath()) {
      Clip().MoveWritten = false;
      FlushLine();
    } else {
      Clip().MoveWritten = true;
    }
  }

  // 0 arc, 1 chord, 2 pie, 3 arc-to.
  void ArcRecord(int kind) {
    // Every kind computes the same curve points and differs in what surrounds them: an arc is
    // open, a chord returns to its start, a pie runs from the centre and back, and an arc-to is
    // joined to the current position.
    SyncClip();
    const auto& rec = Last();
    pg::RectL box = rec.RectAt(8);
    if (box.Left > box.Right) std::swap(box.Left, box.Right);
    if (box.Top > box.Bottom) std::swap(box.Top, box.Bottom);
    // These two points only give directions from the centre and need not lie on the ellipse. In a
    // box from (0, 0) to (200, 100) the points (200, 50) and (100, 0) give the angles 0 and π/2, a
    // quarter of the ellipse.
    const pg::PointL s = rec.PointAt(24), e = rec.PointAt(32);
    const double cx = (double(box.Left) + box.Right) / 2.0,
                 cy = (double(box.Top) + box.Bottom) / 2.0;
    const double rx = (double(box.Right) - box.Left) / 2.0,
                 ry = (double(box.Bottom) - box.Top) / 2.0;
    // An ellipse without extent is not drawn. The test also protects the divisions by the radii
    // that follow.
    if (rx <= 0 || ry <= 0) return;
    // Angles counter-clockwise as seen (logical y grows downwards).
    double a1 = std::atan2(-(s.Y - cy) / ry, (s.X - cx) / rx);
    double a2 = std::atan2(-(e.Y - cy) / ry, (e.X - cx) / rx);
    // The curves are computed counter-clockwise only. For direction 2 the ends are swapped here
    // and the finished points reversed below, which gives the same shape run from its real start.
    if (DC().Data().iArcDirection == 2) std::swap(a1, a2);
    // A sweep that is not positive is raised by full turns: from 3π/2 to π/2 it becomes π. Equal
    // start and end angles therefore give the whole ellipse.
    double sweep = a2 - a1;
    while (sweep <= 0) sweep += 2 * std::numbers::pi;
    // In logical coordinates with y up the curves come out mirrored: y is flipped back.
    std::vector<PdfEnumPoint> pts = PdfEnumArcBezier(cx, -cy, rx, ry, a1, sweep, 0.5);
    for (auto& p : pts) p.second = -p.second;
    // Reversing the whole list is enough, because a cubic curve read backwards is the same curve
    // with its two control points exchanged.
    if (DC().Data().iArcDirection == 2) {
      std::reverse(pts.begin(), pts.end());
    }
    auto page = [&](const PdfEnumPoint& p) { return ToPage(p.first, p.second); };
    const pg::PointL current = DC().Data().PositionCurrent;
    if (kind == 3) {
      NeedPen();
      MoveToCurrent(current);
      const PdfEnumPoint q = page(pts.front());
      canvas_.LineTo(q.first, q.second);
      canvas_.MoveTo(q.first, q.second);
    } else if (kind == 2) {
      NeedBrushAndPen();
      const PdfEnumPoint c = ToPage(cx, cy), q = page(pts.front());
      canvas_.MoveTo(c.first, c.second);
      canvas_.LineTo(q.first, q.second);
    } else {
      kind == 0 ? (FlushLine(), NeedPen()) : NeedBrushAndPen();
      const PdfEnumPoint q = page(pts.front());
      canvas_.MoveTo(q.first, q.second);
    }
    for (size_t i = 1; i + 2 < pts.size(); i += 3) {
      const PdfEnumPoint a = page(pts[i]), b = page(pts[i + 1]), c = page(pts[i + 2]);
      canvas_.CurveToC(a.first, a.second, b.first, b.second, c.first, c.second);
    }
    if (kind == 2) {
      const PdfEnumPoint c = ToPage(cx, cy);
      canvas_.LineTo(c.first, c.second);
    } else if (kind == 1) {
      const PdfEnumPoint q = page(pts.front());
      canvas_.LineTo(q.first, q.second);
    }
    if (kind == 0) {
      if (!InPath()) PenNull() ? canvas_.NewPath() : canvas_.Stroke();
    } else if (kind == 3) {
      inLined_ = true;
      if (!InPath()) FlushLine();
      Clip().MoveWritten = InPath();
    } else if (!InPath()) {
      PenNull() ? canvas_.Fill() : canvas_.FillStroke();
    }
  }
  void PlayArc() override {
    EmfInterpreter::PlayArc();
    ArcRecord(0);
  }
  void PlayChord() override {
    EmfInterpreter::PlayChord();
    ArcRecord(1);
  }
  void PlayPie() override {
    EmfInterpreter::PlayPie();
    ArcRecord(2);
  }
  void PlayArcTo() override {
    EmfInterpreter::PlayArcTo();
    ArcRecord(3);
  }

  void PlayEllipse() override {
    EmfInterpreter::PlayEllipse();
    SyncClip();
    const pg::RectL r = Last().RectAt(8);
    NeedBrushAndPen();
    if (Turned()) {
      // The curves through the turned control points.
      const double cx = (double(r.Left) + r.Right) / 2.0, cy = (double(r.Top) + r.Bottom) / 2.0;
      const double rx = (double(r.Right) - r.Left) / 2.0, ry = (double(r.Bottom) - r.Top) / 2.0,
                   k = 0.5522848;
      // Maps points of the unit circle onto the ellipse and through the transform. An affine map
      // of the control points maps the curve exactly, so four curves are enough under any rotation
      // or shear; k is the usual quarter-circle handle length, 4(√2 − 1)/3.
      auto at = [&](double x, double y) { return ToPage(cx + x * rx, cy + y * ry); };
      const PdfEnumPoint start = at(1, 0);
      canvas_.MoveTo(start.first, start.second);
      const double q[4][6] = {
          {1, k, k, 1, 0, 1}, {-k, 1, -1, k, -1, 0}, {-1, -k, -k, -1, 0, -1}, {k, -1, 1, -k, 1, 0}};
      for (const auto& c : q) {
        const PdfEnumPoint a = at(c[0], c[1]), b = at(c[2], c[3]), e = at(c[4], c[5]);
        canvas_.CurveToC(a.first, a.second, b.first, b.second, e.first, e.second);
      }
    } else {
      const PdfBox b = RectToPage(r);
      canvas_.Ellipse(b.Left, b.Top, b.Width, b.Height);
    }
    FlushPenBrush();
  }
  void PlayRectangle() override {
    EmfInterpreter::PlayRectangle();
    SyncClip();
    const pg::RectL r = Last().RectAt(8);
    NeedBrushAndPen();
    if (Turned()) {
      // Right and bottom are reduced by one as in RectToPage(), so a turned rectangle has the same
      // size as an upright one. The corners are mapped one by one because a box cannot describe
      // the turned shape.
      const long double right = r.Right - 1.0L, bottom = r.Bottom - 1.0L;
      const PdfEnumPoint p[4] = {ToPage(r.Left, r.Top), ToPage(right, r.Top), ToPage(right, bottom),
                                 ToPage(r.Left, bottom)};
      canvas_.MoveTo(p[0].first, p[0].second);
      for (int i = 1; i < 4; ++i) canvas_.LineTo(p[i].first, p[i].second);
      canvas_.Closepath();
    } else {
      const PdfBox b = RectToPage(r);
      canvas_.Rectangle(b.Left, b.Top, b.Width, b.Height);
    }
    FlushPenBrush();
  }
  void PlayRoundRect() override {
    EmfInterpreter::PlayRoundRect();
    SyncClip();
    const auto& rec = Last();
    const PdfBox b = RectToPage(rec.RectAt(8));
    // The corner ellipse is given in logical units and is scaled by the lengths of the unit
    // vectors. Its height is negated in the call because the box is passed from its upper edge to
    // its lower one.
    const double cx = rec.I32At(24) * FactorX(), cy = rec.I32At(28) * FactorY();
    NeedBrushAndPen();
    canvas_.RoundRect(b.Left, b.Top + b.Height, b.Left + b.Width, b.Top, cx, -cy);
    FlushPenBrush();
  }

  void PolyDraw(bool small) {
    SyncClip();
    const auto& rec = Last();
    const std::vector<pg::PointL> p = Points(rec, small);
    // One type byte per point follows the points: three 16-bit points end at byte 40, where the
    // types begin.
    const uint64_t typesAt = 28 + (small ? 4 : 8) * uint64_t(p.size());
    const pg::PointL current = DC().Data().PositionCurrent;
    NeedPen();
    MoveToCurrent(current);
    // Remembers where the current figure began, for points whose type closes it. Until the record
    // moves elsewhere that is the current position.
    pg::PointL moved = current;
    for (size_t i = 0; i < p.size(); ++i) {
      const uint8_t type = rec.U8At(typesAt + i);
      // The low bit is the close flag and is masked off to find the kind: 3 is a line that also
      // closes the figure.
      switch (type & ~1u) {
        case 2:  // line to
          LineToPoint(p[i]);
          break;
        case 4:  // Bézier to
          if (i + 2 < p.size()) {
            const PdfEnumPoint a = ToPage(p[i]), b = ToPage(p[i + 1]), c = ToPage(p[i + 2]);
            canvas_.CurveToC(a.first, a.second, b.first, b.second, c.first, c.second);
            // The curve used three points; the loop's own step accounts for the third. If fewer
            // than three are left, no curve is written.
            i += 2;
          }
          break;
        case 6:  // move to
          MoveToPoint(p[i]);
          moved = p[i];
          break;
        default:
          // An unknown type ends the drawing: the index is put past the last point and `continue`
          // goes to the loop's test. What was drawn before it is kept.
          i = p.size();
          continue;
      }
      if (type & 1) LineToPoint(moved);
    }
    if (!p.empty()) DC().Data().PositionNext = p.back();
    EndFigure();
  }
  void PlayPolyDraw() override {
    EmfInterpreter::PlayPolyDraw();
    PolyDraw(false);
  }
  void PlayPolyDraw16() override {
    EmfInterpreter::PlayPolyDraw16();
    PolyDraw(true);
  }

  void PlayBeginPath() override {
    const pg::PointL current = DC().Data().PositionCurrent;
    // Both calls must come before the player opens the bracket, since inside one FlushLine() no
    // longer strokes and SyncClip() returns at once.
    FlushLine();
    SyncClip();
    EmfInterpreter::PlayBeginPath();
    canvas_.NewPath();
    MoveToCurrent(current);
  }
  void PlayEndPath() override {
    EmfInterpreter::PlayEndPath();
    canvas_.Closepath();
  }
  void PlayCloseFigure() override {
    EmfInterpreter::PlayCloseFigure();
    canvas_.Closepath();
  }
  // Common end of a path bracket. The bracket is marked closed first, so that later records paint
  // their own figures again.
  void EndPathPaint(int kind) {
    // 0 fill, 1 stroke and fill, 2 stroke, 3 abort
    DC().Data().IsPathBracketOpened = false;
    // NeedBrushAndPen() strokes a pending line, which here would use up the whole path before it
    // could be filled. Clearing the flag prevents that.
    inLined_ = false;
    const bool evenOdd = DC().Data().PolyFillMode == 1;
    switch (kind) {
      case 0:
        SetFill(int32_t(DC().BrushColor() & 0xFFFFFF));
        evenOdd ? canvas_.EoFill() : canvas_.Fill();
        break;
      case 1:
        NeedBrushAndPen();
        if (PenNull())
          evenOdd ? canvas_.EoFill() : canvas_.Fill();
        else
          evenOdd ? canvas_.EofillStroke() : canvas_.FillStroke();
        break;
      case 2:
        NeedPen();
        canvas_.Stroke();
        break;
      default:
        break;
    }
    // For an aborted path this is what discards it. After a paint it only makes sure that the next
    // figure starts empty.
    canvas_.NewPath();
    Clip().MoveWritten = false;
  }
  void PlayFillPath() override {
    EmfInterpreter::PlayFillPath();
    EndPathPaint(0);
  }
  void PlayStrokeAndFillPath() override {
    EmfInterpreter::PlayStrokeAndFillPath();
    EndPathPaint(1);
  }
  void PlayStrokePath() override {
    EmfInterpreter::PlayStrokePath();
    EndPathPaint(2);
  }
  void PlayAbortPath() override {
    EmfInterpreter::PlayAbortPath();
    EndPathPaint(3);
  }

  void PlaySetMiterLimit() override {
    EmfInterpreter::PlaySetMiterLimit();
    const float limit = DC().MiterLimit();
    // Limits of 0.1 or less leave the page's miter limit as it was.
    if (limit > 0.1f) canvas_.SetMiterLimit(limit);
  }

  void PlaySaveDC() override {
    const size_t before = SavedContextCount();
    EmfInterpreter::PlaySaveDC();
    // The player limits how many contexts it saves, so the count is compared and not assumed. This
    // keeps one clip entry for the current context and one for each saved one.
    if (SavedContextCount() > before) clips_.push_back(clips_.back());
  }
  void PlayRestoreDC() override {
    FlushLine();
    // A single record can restore several levels at once. As many clip entries are dropped as
    // contexts were, but the bottom one remains.
    const size_t before = SavedContextCount();
    EmfInterpreter::PlayRestoreDC();
    for (size_t n = before - SavedContextCount(); n > 0 && clips_.size() > 1; --n)
      clips_.pop_back();
  }

  void PlaySelectObject() override {
    // A pending line was drawn with the pen selected until now, so it is stroked before the
    // selection changes.
    FlushLine();
    EmfInterpreter::PlaySelectObject();
  }

  // ---- clipping (bitmaps and text only) ----
  void PlayIntersectClipRect() override {
    EmfInterpreter::PlayIntersectClipRect();
    const pg::RectL r = Last().RectAt(8);
    if (r.Right == r.Left && r.Bottom == r.Top) return;
    PdfEnumClip& c = Clip();
    // The first explicit clip starts from the meta region and later ones narrow the box already
    // there, so this record can only shrink the clip.
    const PdfBox base = c.NoExplicitClip ? c.MetaRgn : c.ClipBox;
    c.ClipBox = PdfEnumIntersect(base, RectToPage(r));
    c.NoExplicitClip = false;
  }
  void PlayExtSelectClipRgn() override {
    EmfInterpreter::PlayExtSelectClipRgn();
    // Only mode 5 resets the box, back to the whole meta region; other modes leave it. The box is
    // just the rectangle handed to images and text, while the exact region is applied by
    // SyncClip().
    if (Last().U32At(12) != 5) return;
    PdfEnumClip& c = Clip();
    c.ClipBox = c.MetaRgn;
    c.NoExplicitClip = false;
  }
  void PlaySetMetaRgn() override {
    EmfInterpreter::PlaySetMetaRgn();
    PdfEnumClip& c = Clip();
    // Without an explicit clip ClipBox holds nothing useful, and intersecting with it could empty
    // the meta region.
    if (c.NoExplicitClip) return;
    c.MetaRgn = PdfEnumIntersect(c.ClipBox, c.MetaRgn);
    c.ClipBox = {};
    c.NoExplicitClip = true;
  }
  PdfBox GetClipRect() const {
    const PdfEnumClip& c = clips_.back();
    return c.NoExplicitClip ? c.MetaRgn : c.ClipBox;
  }

  // ---- comments ----
  void PlayGDIComment() override {
    EmfInterpreter::PlayGDIComment();
    const auto& rec = Last();
    try {
      const uint32_t size = rec.U32At(8);
      // The first byte is the kind, so a comment of one byte has no payload. This also guarantees
      // HandleComment() a first byte to read.
      if (size <= 1) return;
      const auto data = rec.BytesAt(12, size);
      HandleComment(data);
    } catch (const std::exception&) {
      // A comment that does not read is passed over.
    }
  }
  // Reads the layout that PdfCommentBytes() writes: one kind byte, then the payload. Kinds not
  // listed in the switch are ignored, so foreign comments do nothing.
  void HandleComment(std::span<const uint8_t> data) {
    const auto kind = PdfGDIComment(data[0]);
    const auto payload = data.subspan(1);
    auto text = [](std::span<const uint8_t> b) {
      return core::U16(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
    };
    // Outlines and bookmarks carry no position of their own. They point at the height of the
    // current position when the comment is played.
    const double top = ToPage(DC().Data().PositionNext).second;
    // Decodes the 16 bytes written by PdfCommentRect() and maps them with the mapping in force
    // now. Top gets the larger value, as page y grows upwards. A payload that is too short throws,
    // and PlayGDIComment() then skips the comment.
    auto rectAt = [&]() {
      if (payload.size() < 16) throw PdfInvalidValue("GDI comment");
      int32_t v[4];
      for (int i = 0; i < 4; ++i) v[i] = int32_t(core::LoadLe32(payload.data() + 4 * i));
      const PdfEnumPoint a = ToPage(v[0], v[1]), b = ToPage(v[2], v[3]);
      return PdfRect{std::min(a.first, b.first), std::max(a.second, b.second),
                     std::max(a.first, b.first), std::min(a.second, b.second)};
    };
    switch (kind) {
      case PdfGDIComment::pgcOutline: {
        // The first payload byte is the outline level and the rest the title in UTF-8. Spaces and
        // control characters are trimmed at both ends.
        if (payload.empty()) return;
        core::String title = text(payload.subspan(1));
        while (!title.empty() && title.back() <= u' ') title.pop_back();
        size_t lead = 0;
        while (lead < title.size() && title[lead] <= u' ') ++lead;
        doc_.CreateOutline(core::StringView(title).substr(lead), payload[0], top);
        break;
      }
      case PdfGDIComment::pgcBookmark:
        doc_.CreateBookMark(top, text(payload));
        break;
      case PdfGDIComment::pgcLink:
      case PdfGDIComment::pgcLinkNoBorder: {
        const PdfRect r = rectAt();
        doc_.CreateLink(r, text(payload.subspan(16)), PdfAnnotationBorder::abSolid,
                        kind == PdfGDIComment::pgcLink ? 1 : 0);
        break;
      }
      case PdfGDIComment::pgcJpegDirect: {
        const PdfRect r = rectAt();
        // The file name follows the rectangle as raw bytes and must match a listed name exactly.
        // Pictures played through RenderMetaFile() have no list, so this comment does nothing
        // there.
        const std::string file(reinterpret_cast<const char*>(payload.data() + 16),
                               payload.size() - 16);
        // Only files the writer's own recording asked for.
        if (!jpegFiles_ || !jpegFiles_->count(file)) return;
        // Eight hexadecimal digits and the terminating zero.
        char hex[9];
        std::snprintf(hex, sizeof hex, "%08X", PdfCrc32c(0, file.data(), file.size()));
        // The name comes from a checksum of the file name, not of the content. A file drawn
        // several times is therefore read and embedded once and only referenced afterwards.
        const std::string name = std::string("ZuzEriJpg") + hex;
        if (!doc_.GetXObject(name)) {
          const std::vector<uint8_t> bytes = core::ReadFileBytes(core::U16(file));
          auto image = PdfImage::CreateJpegDirect(&doc_, bytes, false);
          doc_.RegisterXObject(image, name);
        }
        canvas_.DrawXObject(r.Left, r.Bottom, r.Right - r.Left, r.Top - r.Bottom, name);
        break;
      }
    }
  }

  // ---- regions, bitmaps, gradients ----
  void PlayFillRgn() override {
    EmfInterpreter::PlayFillRgn();
    SyncClip();
    const auto& rec = Last();
    const uint32_t ih = rec.U32At(28);
    FlushLine();
    // The record names its own brush, which need not be the selected one. The whole region is
    // filled with a single colour.
    SetFill(int32_t(DC().BrushAverageColor(ih, EMRLastCreated()) & 0xFFFFFF));
    const uint32_t count = rec.U32At(40);
    for (uint32_t i = 0; i < count; ++i) {
      const PdfBox b = RectToPage(rec.RectAt(64 + 16 * uint64_t(i)));
      canvas_.Rectangle(b.Left, b.Top, b.Width, b.Height);
    }
    // With no rectangles there is no path, and a fill operator would have nothing to paint.
    if (count > 0) canvas_.Fill();
  }

  // Draws the part `source` of the record's bitmap into the logical rectangle `dest`. Both use
  // exclusive right and bottom edges.
  void DrawBitmap(const pg::EMRBitmap& rec, const pg::RectL& dest, const pg::RectL& source) {
    SyncClip();
    platform::imaging::Bitmap bitmap = rec.GetBitmap(pg::EMRGetBitmapMethod::egmAsIs);
    if (bitmap.Empty()) return;
    // The source part of the bitmap.
    const int32_t sx = std::clamp(source.Left, 0, bitmap.Width()),
                  sy = std::clamp(source.Top, 0, bitmap.Height());
    // The difference is taken in 64 bits, as the edges may lie at both ends of the 32-bit range. A
    // source from 10 to 60 in a bitmap 40 pixels wide is cut to 30 pixels from column 10; the
    // destination keeps its size.
    const int32_t sw = int32_t(std::clamp<int64_t>(int64_t(source.Right) - source.Left, 0,
                                                   bitmap.Width() - sx)),
                  sh = int32_t(std::clamp<int64_t>(int64_t(source.Bottom) - source.Top, 0,
                                                   bitmap.Height() - sy));
    if (sw <= 0 || sh <= 0) return;
    // Pixels are copied only when a real part was asked for; the whole bitmap is passed on
    // unchanged.
    if (sx != 0 || sy != 0 || sw != bitmap.Width() || sh != bitmap.Height()) {
      platform::imaging::Bitmap part(sw, sh);
      for (int32_t y = 0; y < sh; ++y)
        for (int32_t x = 0; x < sw; ++x) part.SetPixel(x, y, bitmap.Pixel(sx + x, sy + y));
      bitmap = std::move(part);
    }
    const PdfEnumPoint a = ToPage(dest.Left, dest.Top), b = ToPage(dest.Right, dest.Bottom);
    const PdfBox box{std::min(a.first, b.first), std::min(a.second, b.second),
                     std::fabs(b.first - a.first), std::fabs(b.second - a.second)};
    if (box.Width <= 0 || box.Height <= 0) return;
    FlushLine();
    const PdfBox clip = GetClipRect();
    // An empty clip box is passed as null. The exact region written by SyncClip() applies to the
    // image in either case.
    doc_.CreateOrGetImage(bitmap, &box, clip.Width > 0 && clip.Height > 0 ? &clip : nullptr);
  }
  // The three block transfer records share this layout. Only the stretching kinds store a source
  // size; a plain transfer takes as many source pixels as the destination has units.
  void Blt(bool stretch) {
    const auto& rec = Last();
    const pg::RectL dest{rec.I32At(24), rec.I32At(28), PdfEnumAdd(rec.I32At(24), rec.I32At(32)),
                         PdfEnumAdd(rec.I32At(28), rec.I32At(36))};
    if (rec.U32At(96) == 0) {
      // No bitmap: PATCOPY fills the destination with the brush.
      if (rec.U32At(40) == 0xF00021 && !BrushNull()) {
        FlushLine();
        SetFill(int32_t(DC().BrushColor() & 0xFFFFFF));
        // The added 1 cancels the one that RectToPage() takes off, so the fill covers the whole
        // destination.
        const PdfBox b = RectToPage(
            {dest.Left, dest.Top, PdfEnumAdd(dest.Right, 1), PdfEnumAdd(dest.Bottom, 1)});
        canvas_.Rectangle(b.Left, b.Top, b.Width, b.Height);
        canvas_.Fill();
      }
      return;
    }
    const int32_t sw = stretch ? rec.I32At(100) : rec.I32At(32),
                  sh = stretch ? rec.I32At(104) : rec.I32At(36);
    const pg::RectL source{rec.I32At(44), rec.I32At(48), PdfEnumAdd(rec.I32At(44), sw),
                           PdfEnumAdd(rec.I32At(48), sh)};
    if (const auto* b = dynamic_cast<const pg::EMRBitmap*>(&rec)) DrawBitmap(*b, dest, source);
  }
  void PlayBitBlt() override {
    EmfInterpreter::PlayBitBlt();
    Blt(false);
  }
  void PlayStretchBlt() override {
    EmfInterpreter::PlayStretchBlt();
    Blt(true);
  }
  void PlayTransparentBlt() override {
    EmfInterpreter::PlayTransparentBlt();
    Blt(true);
  }
  void PlayStretchDIBits() override {
    EmfInterpreter::PlayStretchDIBits();
    const auto& rec = Last();
    const pg::RectL dest{rec.I32At(24), rec.I32At(28), PdfEnumAdd(rec.I32At(24), rec.I32At(72)),
                         PdfEnumAdd(rec.I32At(28), rec.I32At(76))};
    const pg::RectL source{rec.I32At(32), rec.I32At(36), PdfEnumAdd(rec.I32At(32), rec.I32At(40)),
                           PdfEnumAdd(rec.I32At(36), rec.I32At(44))};
    if (const auto* b = dynamic_cast<const pg::EMRBitmap*>(&rec)) {
      // The source rectangle counts from the bottom row of a bottom-up bitmap.
      platform::imaging::Bitmap whole = b->GetBitmap(pg::EMRGetBitmapMethod::egmAsIs);
      pg::RectL src = source;
      // A positive height in the bitmap header means that the rows are stored bottom-up. With 100
      // rows, the source rows 10 to 30 become 70 to 90 counted from the top, which is how
      // DrawBitmap() counts.
      if (rec.I32At(rec.U32At(48) + 8) > 0) {
        const int32_t h = whole.Height();
        src.Top = PdfEnumAdd(h, -int64_t(source.Bottom));
        src.Bottom = PdfEnumAdd(h, -int64_t(source.Top));
      }
      DrawBitmap(*b, dest, src);
    }
  }

  void PlayGradientFill() override {
    EmfInterpreter::PlayGradientFill();
    SyncClip();
    const auto& rec = Last();
    const uint32_t nVer = rec.U32At(24), nTri = rec.U32At(28), mode = rec.U32At(32);
    const uint64_t verAt = 36, meshAt = verAt + 16 * uint64_t(nVer);
    auto vertex = [&](uint32_t i) { return rec.PointAt(verAt + 16 * uint64_t(i)); };
    auto colorOf = [&](uint32_t i) {
      const uint64_t at = verAt + 16 * uint64_t(i) + 8;
      // Each colour channel has 16 bits, of which the high byte is kept: 0xFF00 becomes 0xFF. Red
      // ends in the lowest byte, the order SetFill() is given elsewhere, and the fourth channel is
      // not read.
      return int32_t((rec.U16At(at) >> 8) | ((rec.U16At(at + 2) >> 8) << 8) |
                     ((rec.U16At(at + 4) >> 8) << 16));
    };
    FlushLine();
    if (mode == 2) {
      for (uint32_t t = 0; t < nTri; ++t) {
        const uint64_t at = meshAt + 12 * uint64_t(t);
        const uint32_t a = rec.U32At(at), b = rec.U32At(at + 4), c = rec.U32At(at + 8);
        // Mesh entries are indexes from the record. One that points past the vertices would read
        // mesh data as coordinates, so that triangle is skipped and the rest still drawn.
        if (a >= nVer || b >= nVer || c >= nVer) continue;
        SetFill(colorOf(a));
        MoveToPoint(vertex(a));
        LineToPoint(vertex(b));
        LineToPoint(vertex(c));
        canvas_.Closepath();
        canvas_.Fill();
      }
    } else {
      if (fillColor_ < 0) SetFill(0);
      for (uint32_t r = 0; r < nTri; ++r) {
        const uint64_t at = meshAt + 8 * uint64_t(r);
        const uint32_t a = rec.U32At(at), b = rec.U32At(at + 4);
        if (a >= nVer || b >= nVer) continue;
        const pg::PointL p = vertex(a), q = vertex(b);
        const PdfBox box =
            RectToPage({std::min(p.X, q.X), std::min(p.Y, q.Y), PdfEnumAdd(std::max(p.X, q.X), 1),
                        PdfEnumAdd(std::max(p.Y, q.Y), 1)});
        canvas_.Rectangle(box.Left, box.Top, box.Width, box.Height);
        canvas_.Fill();
      }
    }
  }

  // ---- text ----
  void PlayExtTextOutW() override {
    EmfInterpreter::PlayExtTextOutW();
    const auto* rec = dynamic_cast<const pg::EMRExtTextOutWObj*>(&Last());
    if (!rec) return;
    TextOut(*rec, rec->OutputString(DC().FontFamily(), false));
  }
  void PlayExtTextOutA() override {
    EmfInterpreter::PlayExtTextOutA();
    const auto* rec = dynamic_cast<const pg::EMRExtTextOutAObj*>(&Last());
    if (!rec) return;
    // The 8-bit text is in Windows-1252.
    core::String text;
    // The cast to an unsigned byte matters for characters above 127, which would be negative where
    // char is signed.
    for (char c : rec->OutputString()) text.push_back(Windows1252ToUnicode(uint8_t(c)));
    TextOut(*rec, text);
  }

  // Works in logical units up to the baseline start: it sets the font, compares the natural width
  // with the recorded one, picks a way to even out the difference and applies the alignment. Then
  // it writes clip, background, text and lines in that order, so the background lies under the
  // text.
  void TextOut(const pg::EMRExtTextOutBase& rec, const core::String& text) {
    SyncClip();
    if (text.empty()) return;
    FlushLine();
    const pg::EnhMetaObj* fontRec = DC().Data().Font;
    PdfLogFont lf;
    int32_t height = -16, escapement = 0;
    if (fontRec && fontRec->Size() >= 104) {
      height = fontRec->I32At(12);
      // The angle is in tenths of a degree. The field at byte 24 wins when it is set, otherwise
      // the one at byte 20 is used.
      escapement = fontRec->I32At(24) != 0 ? fontRec->I32At(24) : fontRec->I32At(20);
      lf.Weight = fontRec->I32At(28);
      lf.Italic = fontRec->U8At(32) != 0;
      lf.Underline = fontRec->U8At(33) != 0;
      lf.StrikeOut = fontRec->U8At(34) != 0;
      lf.CharSet = fontRec->U8At(35);
      lf.FaceName = core::U8(DC().FontFamily());
    }
    if (lf.FaceName.empty()) lf.FaceName = "Arial";
    platform::fonts::FontDescription desc{
        core::U16(lf.FaceName), 0, lf.Weight > 599, lf.Italic, false, false};
    platform::fonts::FontMetrics m;
    // The metrics are asked for an em of 1000 units, so the values scale by em / 1000 later. The
    // fixed pair stands in when the font cannot be measured.
    if (!platform::fonts::GetEmFontMetrics(desc, 1000, m) || m.Height() <= 0) {
      m.Ascent = 900;
      m.Descent = 212;
    }
    lf.PitchAndFamily = 1;
    // A negative height is the em size itself, while a positive one is the cell height and has to
    // be converted: with metrics 1250 high, a height of 25 gives an em of 20.
    const double em = height < 0    ? -double(height)
                      : height == 0 ? 16.0
                                    : double(height) * 1000.0 / m.Height();
    const double ascent = em * m.Ascent / 1000.0, descent = em * m.Descent / 1000.0;
    const double fx = FactorX(), fy = FactorY();
    // A transform that flattens an axis leaves no text to draw, and fx is a divisor just below.
    if (fx <= 0 || fy <= 0) return;
    const double size = std::min(2000.0, em * fy);
    PdfFont* font = canvas_.SetFont(lf, float(size));
    if (!font) return;

    // The natural width is brought back from points to whole logical units, so that it can be
    // compared with the recorded advances.
    const double measured = std::nearbyint(canvas_.UnicodeTextWidth(text) / fx);
    const std::vector<uint32_t> dx = rec.OutputDx();
    double target = measured;
    if (!dx.empty()) {
      double sum = 0;
      // Advances are stored unsigned but may be negative, hence the cast. The advances 10, 10 and
      // 12 ask for a width of 32; a sum that is not positive is ignored and the natural width
      // stays.
      for (uint32_t d : dx) sum += int32_t(d);
      if (sum > 0) target = sum;
    }
    const double angle = escapement / 10.0 * std::numbers::pi / 180;
    const bool rotated = escapement % 3600 != 0;
    auto positioning = options_.TextPositioning;
    using TP = PdfCanvasRenderMetaFileTextPositioning;
    if (measured == 0) positioning = TP::tpSetTextJustification;
    const size_t spaces = size_t(std::count(text.begin(), text.end(), u' '));
    // Word spacing needs spaces to stretch and at least one unit of difference for each of them.
    // With 5 spaces a difference of 8 is spread over them, while a difference of 3 falls back to
    // scaling.
    if (positioning == TP::tpSetTextJustification &&
        (spaces == 0 || double(spaces) > std::fabs(target - measured)))
      positioning = TP::tpKerningFromAveragePosition;
    // Exact placement looks up an advance for each character and steps along a horizontal line
    // only, so it needs a complete list and unrotated text.
    if (positioning == TP::tpExactTextCharacterPositining && (rotated || dx.size() < text.size()))
      positioning = TP::tpKerningFromAveragePosition;

    // The baseline start in logical coordinates.
    const uint32_t align = DC().Data().TextAlignmentMode;
    // With this bit set the text starts at the current position, not at the record's reference
    // point, and moves that position on at the end.
    const bool updateCp = (align & 1) != 0;
    pg::PointL ref = updateCp ? DC().Data().PositionCurrent : rec.PtlReference();
    // The distance from the text's start to the reference point along the line. Centred alignment
    // includes the bit for right alignment, so it has to be tested first.
    double h = 0;
    if ((align & 6) == 6)
      h = target / 2;
    else if (align & 2)
      h = target;
    // The distance from the reference point down to the baseline. Baseline alignment includes the
    // bottom bit and is tested first for the same reason.
    double v = 0;
    if ((align & 24) == 24)
      v = 0;  // baseline
    else if (align & 8)
      v = -descent;  // bottom
    else
      v = ascent;  // top
    // Logical y grows down when the page's y shrinks with it.
    const double ySign = ToPage(0, 1).second < ToPage(0, 0).second ? 1 : -1;
    // The unit vectors along the text and across it, for an angle counter-clockwise as seen. With
    // y growing down, left and top alignment, an angle of 0 puts the baseline at (ref.X, ref.Y +
    // ascent), and 90 degrees puts it at (ref.X + ascent, ref.Y).
    const double dirX = std::cos(angle), dirY = -std::sin(angle) * ySign;
    const double nX = std::sin(angle) * ySign, nY = std::cos(angle);
    const double bx = ref.X - h * dirX + v * nX, by = ref.Y - h * dirY + v * nY * ySign;
    const PdfEnumPoint base = ToPage(bx, by);

    // Clip and background.
    const uint32_t options = rec.FOptions();
    const pg::RectL rcl = rec.Rcl();
    const bool rclEmpty = rcl.Right <= rcl.Left || rcl.Bottom <= rcl.Top;
    std::optional<PdfBox> clip;
    using TC = PdfCanvasRenderMetaFileTextClipping;
    // The record's own clip rectangle comes first; failing that, the option chooses the record's
    // bounds or the box kept from the clip records. The region written by SyncClip() stays in
    // force whatever is chosen.
    if (options_.TextClipping != TC::tcNeverClip) {
      if ((options & 4) && !rclEmpty)
        clip = RectToPage(rcl);
      else if (options_.TextClipping == TC::tcClipExplicit) {
        const pg::RectL bounds = rec.RectAt(8);
        if (bounds.Right > bounds.Left && bounds.Bottom > bounds.Top) clip = RectToPage(bounds);
      } else if (options_.TextClipping == TC::tcAlwaysClip && !Clip().NoExplicitClip) {
        clip = GetClipRect();
      }
    }
    // An opaque rectangle, or the opaque background mode, fills with the background
    // colour (a white background is left out, the page being white).
    const uint32_t background = DC().Data().BkColor & 0xFFFFFF;
    const bool opaque = (options & 2) || (DC().Data().BkMode == 2 && background != 0xFFFFFF);
    // Without a rectangle in the record the background covers the text itself, from the descent
    // below the baseline, one em high and as wide as the target width.
    auto fillOpaque = [&] {
      SetFill(int32_t(background));
      PdfBox b = !rclEmpty ? RectToPage(rcl)
                           : PdfBox{base.first, base.second - descent * fy, target * fx, em * fy};
      canvas_.Rectangle(b.Left, b.Top, b.Width, b.Height);
      canvas_.Fill();
    };
    if (clip) {
      canvas_.GSave();
      canvas_.NewPath();
      canvas_.Rectangle(clip->Left, clip->Top, clip->Width, clip->Height);
      canvas_.Closepath();
      canvas_.Clip();
      if (opaque)
        fillOpaque();
      else
        canvas_.NewPath();
    } else if (opaque) {
      fillOpaque();
    }
    SetFill(int32_t(DC().Data().TextColor & 0xFFFFFF));
    // Set for each text, so the direction of an earlier one does not carry over.
    canvas_.SetRightToLeftText((options & 0x80) != 0);
    canvas_.BeginText();
    bool wordSpaced = false, scaled = false;
    if (positioning == TP::tpSetTextJustification && spaces > 0) {
      // The missing width is shared among the spaces, in points: 110 units wanted, 100 measured, 5
      // spaces and 0.75 points per unit give 1.5 points for each space.
      RawNumber((target - measured) * fx / double(spaces));
      Raw("Tw\n");
      wordSpaced = true;
    } else if (positioning == TP::tpKerningFromAveragePosition && measured > 0 && !rotated) {
      // The scale is in percent: 90 units wanted for 100 measured give 90. Inside the range set by
      // the options the text keeps its natural width, since small differences are mostly rounding.
      const double scale = 100 * target / measured;
      if (scale < options_.KerningHScaleBottom || scale > options_.KerningHScaleTop) {
        if (PdfStream* s = canvas_.Contents()) s->Writer().Add(scale);
        Raw(" Tz\n");
        scaled = true;
      }
    }
    if (rotated) {
      const double c = std::cos(angle), s = std::sin(angle);
      // Rotates counter-clockwise about the baseline start, which is already in page points.
      canvas_.SetTextMatrix(c, s, -s, c, base.first, base.second);
    } else {
      canvas_.MoveTextPoint(base.first, base.second);
    }
    if (positioning == TP::tpExactTextCharacterPositining) {
      double advance = 0;
      for (size_t i = 0; i < text.size(); ++i) {
        // Text moves are relative within a text object. A new object for each character resets the
        // matrix, so each position can be given from the baseline start and rounding does not add
        // up.
        if (i > 0) {
          canvas_.EndText();
          canvas_.BeginText();
          canvas_.MoveTextPoint(base.first + advance * fx, base.second);
        }
        canvas_.ShowText(core::StringView(text).substr(i, 1));
        advance += int32_t(dx[i]);
      }
    } else {
      canvas_.ShowText(core::StringView(text));
    }
    canvas_.EndText();
    // Word spacing and horizontal scaling outlast the text object in PDF. They are reset here
    // because nothing else tracks them and the next text would inherit them.
    if (wordSpaced) Raw("0 Tw\n");
    if (scaled) Raw("100 Tz\n");
    // PDF fonts carry no underline, so the lines are drawn. At 12 points they are 0.8 thick, with
    // the underline 1.5 below the baseline and the strike-out 4 above it. The save and restore
    // keep the cached stroke values true.
    if (lf.Underline || lf.StrikeOut) {
      canvas_.GSave();
      canvas_.SetRGBStrokeColor(int32_t(DC().Data().TextColor & 0xFFFFFF));
      canvas_.SetDash({}, 0);
      canvas_.SetLineWidth(size / 15);
      const double c = std::cos(angle), s = std::sin(angle), len = target * fx;
      // The offset is measured at right angles to the text, so the lines follow rotated text.
      auto line = [&](double offset) {
        const double x0 = base.first - s * offset, y0 = base.second + c * offset;
        canvas_.MoveTo(x0, y0);
        canvas_.LineTo(x0 + c * len, y0 + s * len);
        canvas_.Stroke();
      };
      if (lf.Underline) line(-size / 8);
      if (lf.StrikeOut) line(size / 3);
      canvas_.GRestore();
    }
    // The restore also undoes the colours set since the clip was opened, so the cached values are
    // marked unknown.
    if (clip) {
      canvas_.GRestore();
      fillColor_ = -1;
      strokeColor_ = -1;
      penWidth_ = -1;
      penStyle_ = -1;
    }
    if (updateCp)
      DC().Data().PositionNext = {PdfEnumRound(ref.X + target * dirX),
                                  PdfEnumRound(ref.Y + target * dirY)};
  }

 private:
  PdfCanvas& canvas_;
  PdfDocument& doc_;
  PdfRenderMetaFileOptions options_;
  // File names that a comment may ask to embed; null when none may. Not owned.
  const std::set<std::string>* jpegFiles_;
  double devScaleX_ = 0.75, devScaleY_ = 0.75;
  double pageHeight_ = 0;
  // The values last written to the page; -1 stands for unknown and forces the next write.
  int32_t strokeColor_ = -1, fillColor_ = -1, penStyle_ = -1;
  double penWidth_ = -1;
  // A line has been added to the page's path and not yet stroked.
  bool inLined_ = false;
  std::vector<PdfEnumClip> clips_;
  // The rectangles of the clip in force. It has a value exactly while a "q" is open for the clip,
  // which is how SyncClip() and Play() know whether to restore.
  std::optional<std::vector<pg::RectL>> appliedClip_;
};

}  // namespace

void PdfRenderMetaFile(PdfCanvas& canvas, std::span<const uint8_t> emf,
                       const PdfRenderMetaFileOptions& options,
                       const std::set<std::string>* jpegDirectFiles) {
  // Each picture gets its own state, so colours, clips and selected objects do not pass from one
  // to the next.
  PdfEnum(canvas, emf, options, jpegDirectFiles).Play();
}

void PdfCanvas::RenderMetaFile(std::span<const uint8_t> emf,
                               const PdfRenderMetaFileOptions& options) {
  PdfRenderMetaFile(*this, emf, options, nullptr);
}

// Falls back to 300 by 300 when there is no usable printer, when either value is not positive or
// when the query throws, so the result is never zero.
core::Point QueryPrinterResolution() {
  core::Point resolution{300, 300};
  try {
    int32_t x = 0, y = 0;
    if (platform::printing::DefaultPrinterResolution(x, y) && x > 0 && y > 0) resolution = {x, y};
  } catch (const std::exception&) {
    // The default stays.
  }
  return resolution;
}

// ---- the metafile document ----

PdfPageGDI::PdfPageGDI(PdfDocument* doc) : PdfPage(doc) {}
PdfPageGDI::~PdfPageGDI() = default;

PdfDocumentGDI::PdfDocumentGDI(int32_t codePage, bool useOutlines)
    : PdfDocument(codePage, useOutlines) {}

PdfDocumentGDI::~PdfDocumentGDI() = default;

Ref<PdfPage> PdfDocumentGDI::NewPage() {
  // Pages have to be of this type: the rest of the class finds its recordings by casting to
  // PdfPageGDI and passes over other pages.
  return MakeRef<PdfPageGDI>(this);
}

PdfPageGDI* PdfDocumentGDI::CurrentPageGDI() const {
  // The current page is the last one added. Null means that there is no page or that the last one
  // cannot be recorded on.
  return RawPages().empty() ? nullptr : dynamic_cast<PdfPageGDI*>(RawPages().back());
}

PdfPage& PdfDocumentGDI::AddPage() {
  // The recording of the page being left is closed and compressed first, so at most the newest
  // page keeps an open canvas unless the caller reopens one.
  if (PdfPageGDI* previous = CurrentPageGDI()) FinishPage(*previous);
  PdfPage& page = PdfDocument::AddPage();
  if (auto* contents = dynamic_cast<PdfStream*>(page.ValueByName("Contents")))
    contents->SetSaveAtTheEnd(true);
  return page;
}

pg::Canvas& PdfDocumentGDI::VCLCanvas() {
  PdfPageGDI* page = CurrentPageGDI();
  if (!page) throw PdfInvalidOperation("GetPage");
  // The canvas is made on first use, so a page nobody draws on has no recording and nothing is
  // played for it.
  if (!page->currentCanvas_) {
    page->canvasSize_ = VCLCanvasSize();
    page->currentCanvas_ =
        std::make_unique<pg::EmfCanvas>(page->canvasSize_.Width, page->canvasSize_.Height, u"");
    // A recording that was already closed is unpacked and appended to the new canvas, so drawing
    // goes on where it stopped. The packed copy is then dropped, as the canvas holds the content.
    if (!page->metaFileCompressed_.empty()) {
      const std::vector<uint8_t> bytes =
          platform::storage::ZInflatePrefix(page->metaFileCompressed_, int64_t{1} << 40);
      page->currentCanvas_->AppendRecording(pg::EmfMetafile::Read(bytes));
      page->metaFileCompressed_.clear();
    }
  }
  return *page->currentCanvas_;
}

core::Size PdfDocumentGDI::VCLCanvasSize() const {
  const PdfPageGDI* page = CurrentPageGDI();
  if (!page) return {};
  const int32_t dpi = ScreenLogPixels();
  // Points to pixels, rounded down: a page 595 points wide at 96 pixels per inch is 793 pixels.
  // The product is taken in 64 bits before the division.
  return {int32_t(int64_t(page->PageWidth()) * dpi / 72),
          int32_t(int64_t(page->PageHeight()) * dpi / 72)};
}

// Turns an open canvas into compressed bytes. It does nothing when no canvas is open, so it can be
// called repeatedly without losing the packed recording.
void PdfDocumentGDI::FinishPage(PdfPageGDI& page) {
  if (!page.currentCanvas_) return;
  const std::vector<uint8_t> bytes = page.currentCanvas_->Finish().Write();
  page.currentCanvas_.reset();
  page.metaFileCompressed_ = platform::storage::ZCompress(bytes, 6);
}

void PdfDocumentGDI::RenderPage(PdfPageGDI& page) {
  FinishPage(page);
  if (page.metaFileCompressed_.empty()) return;
  const std::vector<uint8_t> bytes =
      platform::storage::ZInflatePrefix(page.metaFileCompressed_, int64_t{1} << 40);
  // The recording is given up before it is played. A second call for the same page finds nothing
  // and does not draw the content twice.
  page.metaFileCompressed_.clear();
  page.metaFileCompressed_.shrink_to_fit();
  Canvas().SetPage(&page);
  PdfRenderMetaFileOptions o = options_;
  // The recording was made in screen pixels at full page size, so a scale of 1 with no offset puts
  // it exactly back on the page. ScaleY 0 follows ScaleX; the other options are the document's
  // own.
  o.ScaleX = 1;
  o.ScaleY = 0;
  o.XOff = o.YOff = 0;
  PdfRenderMetaFile(Canvas(), bytes, o, &jpegDirectFiles_);
}

void PdfDocumentGDI::SaveToStream(core::Stream& stream, double forceModDate) {
  if (!Canvas().HasPage()) throw PdfInvalidOperation("GetPage");
  // Pages are played only after the direct save has begun, and each one is flushed before the next
  // is played, so the page contents need not all be held at once.
  SaveToStreamDirectBegin(stream, forceModDate);
  try {
    for (PdfPage* p : RawPages())
      if (auto* page = dynamic_cast<PdfPageGDI*>(p)) {
        RenderPage(*page);
        PdfDocument::SaveToStreamDirectPageFlush(false);
      }
    SaveToStreamDirectEnd();
  } catch (...) {
    // The save that was begun must be ended on failure too. The exception is passed on to the
    // caller afterwards.
    AbortSave();
    throw;
  }
}

void PdfDocumentGDI::SaveToStreamDirectPageFlush(bool flushCurrentPageNow) {
  PdfPageGDI* page = CurrentPageGDI();
  // Only a page with an open canvas is played here. Its contents are then complete and no longer
  // need to wait for the end of the save, which AddPage() had asked for.
  if (page && page->currentCanvas_) {
    RenderPage(*page);
    if (auto* contents = dynamic_cast<PdfStream*>(page->ValueByName("Contents")))
      contents->SetSaveAtTheEnd(false);
  }
  PdfDocument::SaveToStreamDirectPageFlush(flushCurrentPageNow);
}

namespace {

// The layout HandleComment() reads: one byte for the kind, then the payload. Change both together.
std::vector<uint8_t> PdfCommentBytes(PdfGDIComment kind, std::string_view payload) {
  std::vector<uint8_t> data;
  data.push_back(uint8_t(kind));
  data.insert(data.end(), payload.begin(), payload.end());
  return data;
}

std::string PdfCommentRect(const core::Rect& r) {
  std::string s(16, '\0');
  const int32_t v[4] = {r.Left, r.Top, r.Right, r.Bottom};
  // Writes left, top, right and bottom, lowest byte first on every platform: 258 becomes the bytes
  // 2, 1, 0, 0. The decoder in HandleComment() relies on this order.
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) s[size_t(4 * i + k)] = char(uint32_t(v[i]) >> (8 * k));
  return s;
}

}  // namespace

void PdfDocumentGDI::CommentOutline(uint8_t level, core::StringView title) {
  // Called for its effect: it opens the page's canvas, or throws when there is no page, so the
  // pointer used next is valid. The other comment methods do the same.
  VCLCanvas();
  CurrentPageGDI()->currentCanvas_->Comment(
      PdfCommentBytes(PdfGDIComment::pgcOutline, std::string(1, char(level)) + core::U8(title)));
}

void PdfDocumentGDI::CommentBookmark(core::StringView name) {
  VCLCanvas();
  CurrentPageGDI()->currentCanvas_->Comment(
      PdfCommentBytes(PdfGDIComment::pgcBookmark, core::U8(name)));
}

void PdfDocumentGDI::CommentLink(const core::Rect& rect, core::StringView bookmarkName,
                                 bool noBorder) {
  // The rectangle is stored in canvas coordinates and mapped to the page only when the recording
  // is played, with the mapping in force at that point.
  VCLCanvas();
  CurrentPageGDI()->currentCanvas_->Comment(
      PdfCommentBytes(noBorder ? PdfGDIComment::pgcLinkNoBorder : PdfGDIComment::pgcLink,
                      PdfCommentRect(rect) + core::U8(bookmarkName)));
}

void PdfDocumentGDI::CommentJpegDirect(const core::Rect& rect, const std::string& fileName) {
  VCLCanvas();
  // The name is noted so that playback accepts the file: RenderPage() hands this set to the
  // player, which ignores names outside it. The file itself is read only then, so it must still
  // exist at the save.
  jpegDirectFiles_.insert(fileName);
  CurrentPageGDI()->currentCanvas_->Comment(
      PdfCommentBytes(PdfGDIComment::pgcJpegDirect, PdfCommentRect(rect) + fileName));
}

}  // namespace qv::pdf
