// Line endings and figure paths of line, polyline and polygon appearances.
#include "pdf/model/annotations/path_appearance_builders.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "pdf/model/annotations/path_annotations.h"
#include "pdf/model/content/command_constructor.h"

namespace qv::pdf {

namespace {

// Turns the vertices, border and line endings of a path annotation into drawing commands and a
// bounding box. The appearance builder sets colours and line width, appends the path made by a
// straight or cloudy path builder, then leaves painting to its subclass. Polygons stroke or fill
// the closed path; open chains stroke it and then draw a cap at either end. Cap painters hold
// their shape in local coordinates, in multiples of the pen width, and place it with a matrix
// taken from the end vertex and its neighbour. Box and drawing share the same geometry helpers, so
// a change to a shape reaches both.
struct Direction {
  double X = 0;
  double Y = 0;
  double Length = 0;
};

// X and Y are the raw difference, not a unit vector. Callers divide by Length themselves and must
// rule out 0 first, which is what coincident points give.
Direction DirectionOf(core::PointF start, core::PointF end) {
  // Widening before subtracting keeps the difference of two huge float coordinates from
  // overflowing.
  const double dx = static_cast<double>(end.X) - start.X;
  const double dy = static_cast<double>(end.Y) - start.Y;
  return {dx, dy, std::hypot(dx, dy)};
}

// Beyond this a coordinate no longer fits a content stream's single-precision numbers.
float Finite(double value) {
  // NaN and infinity become 0, while a large finite value is only limited: 1e300 gives 1e30. The
  // clamp also comes before the cast because a double outside float's range has no defined
  // conversion.
  return static_cast<float>(std::isfinite(value) ? std::clamp(value, -1e30, 1e30) : 0.0);
}

core::PointF PointOf(double x, double y) {
  return {Finite(x), Finite(y)};
}

}  // namespace

// --- Line endings ----------------------------------------------------------------------------

void PDFAnnotationCustomCapPainter::Draw(PDFCommandConstructor& constructor, core::PointF start,
                                         core::PointF end) {
  // The transform is computed only after CanDraw agrees, so a painter can refuse a pair of points
  // that gives it no direction.
  if (CanDraw(start, end)) DoDraw(constructor, GetTransform(start, end));
}

// Maps the cap's local origin to start and its positive x axis towards end, that is, into the
// line. From (0,0) to (0,10) cos is 0 and sin is 1, so local (7,0) lands on (0,7).
PDFTransformationMatrix PDFAnnotationCustomCapPainter::GetTransform(core::PointF start,
                                                                    core::PointF end) const {
  const Direction d = DirectionOf(start, end);
  // Coincident points have no direction: the cap is only translated, and the division by Length
  // below is avoided.
  if (d.Length == 0) return PDFTransformationMatrix(1, 0, 0, 1, start.X, start.Y);
  const float cos = Finite(d.X / d.Length), sin = Finite(d.Y / d.Length);
  return PDFTransformationMatrix(cos, sin, -sin, cos, start.X, start.Y);
}

PDFAnnotationPolyLineCapPainter::PDFAnnotationPolyLineCapPainter(float penWidth, bool fill,
                                                                 std::vector<core::PointF> data,
                                                                 bool closed, Placement placement)
    : data_(std::move(data)),
      penWidth_(penWidth),
      fill_(fill),
      closed_(closed),
      placement_(placement) {}

// Rotated turns the cap and leaves it on the vertex. Moved shifts it one pen width into the line
// but keeps it upright to the page axes. MovedAndRotated does both.
PDFTransformationMatrix PDFAnnotationPolyLineCapPainter::GetTransform(core::PointF start,
                                                                      core::PointF end) const {
  PDFTransformationMatrix matrix = PDFAnnotationCustomCapPainter::GetTransform(start, end);
  if (placement_ == Placement::Rotated) return matrix;
  const Direction d = DirectionOf(start, end);
  core::PointF origin = start;
  // With pen width 2, start (0,0) and end (10,0) the origin becomes (2,0). With coincident points
  // it stays at start.
  if (d.Length != 0)
    origin = PointOf(start.X + penWidth_ * d.X / d.Length, start.Y + penWidth_ * d.Y / d.Length);
  if (placement_ == Placement::Moved)
    return PDFTransformationMatrix(1, 0, 0, 1, origin.X, origin.Y);
  return PDFTransformationMatrix(matrix.GetA(), matrix.GetB(), matrix.GetC(), matrix.GetD(),
                                 origin.X, origin.Y);
}

// Bounds the transformed corner points only, without the stroke's own thickness; the margin added
// in PDFPathAnnotationAppearanceBuilder::GetBBox makes room for that.
PDFRectangle PDFAnnotationPolyLineCapPainter::CalculateBBox(core::PointF start,
                                                            core::PointF end) const {
  return PDFRectangle(GetTransform(start, end).TransformPoints(data_));
}

void PDFAnnotationPolyLineCapPainter::DoDraw(PDFCommandConstructor& constructor,
                                             const PDFTransformationMatrix& matrix) {
  // The points are transformed here rather than through the graphics state, so nothing has to be
  // saved or restored around the cap.
  const std::vector<core::PointF> points = matrix.TransformPoints(data_);
  // An open cap is only a chain of lines, so fill_ has no effect on it.
  if (!closed_) {
    constructor.DrawLines(points);
    return;
  }
  constructor.AppendPolygon(points);
  constructor.ClosePath();
  if (fill_)
    constructor.FillAndStrokePath(true);
  else
    constructor.StrokePath();
}

// The circle is kept as its bounding square around the local origin: a pen width of 2 gives -6 to
// 6, a diameter of six pen widths.
PDFAnnotationCircleLineCapPainter::PDFAnnotationCircleLineCapPainter(float penWidth, bool fill)
    : borderWidth_(penWidth),
      fill_(fill),
      rectangle_(-3 * penWidth, -3 * penWidth, 3 * penWidth, 3 * penWidth) {}

PDFTransformationMatrix PDFAnnotationCircleLineCapPainter::GetTransform(core::PointF start,
                                                                        core::PointF end) const {
  PDFTransformationMatrix matrix = PDFAnnotationCustomCapPainter::GetTransform(start, end);
  const Direction d = DirectionOf(start, end);
  if (d.Length == 0) return matrix;
  // The centre moves one pen width into the line, so the circle reaches two pen widths beyond the
  // vertex and four inside it.
  const core::PointF origin =
      PointOf(start.X + borderWidth_ * d.X / d.Length, start.Y + borderWidth_ * d.Y / d.Length);
  return PDFTransformationMatrix(matrix.GetA(), matrix.GetB(), matrix.GetC(), matrix.GetD(),
                                 origin.X, origin.Y);
}

// Exact comparison: a circle whose two points coincide is not drawn, although CalculateBBox still
// returns a box around the vertex for it.
bool PDFAnnotationCircleLineCapPainter::CanDraw(core::PointF start, core::PointF end) const {
  return start != end;
}

PDFRectangle PDFAnnotationCircleLineCapPainter::CalculateBBox(core::PointF start,
                                                              core::PointF end) const {
  return GetTransform(start, end).Transform(rectangle_);
}

void PDFAnnotationCircleLineCapPainter::DoDraw(PDFCommandConstructor& constructor,
                                               const PDFTransformationMatrix& matrix) {
  // The ellipse is placed by changing the current matrix, so the state must be restored afterwards
  // or later drawing would be shifted and turned too. The matrix only rotates and translates,
  // which leaves the line width unscaled.
  constructor.SaveGraphicsState();
  constructor.ModifyTransformationMatrix(matrix);
  constructor.AppendEllipse(rectangle_);
  constructor.ClosePath();
  if (fill_)
    constructor.FillAndStrokePath(true);
  else
    constructor.StrokePath();
  constructor.RestoreGraphicsState();
}

// Returns null for a style without a cap, including ordinals not listed, so callers must test the
// result. The cases depend on the numeric order of PDFAnnotationLineEndingStyle; reordering that
// enum would silently change the shapes.
std::unique_ptr<PDFAnnotationCustomCapPainter> CreateCapPainter(PDFAnnotationLineEndingStyle style,
                                                                float penWidth, bool fill) {
  using Placement = PDFAnnotationPolyLineCapPainter::Placement;
  const float w = penWidth;
  const auto polygonal = [&](std::vector<core::PointF> data, bool closed, Placement placement) {
    return std::make_unique<PDFAnnotationPolyLineCapPainter>(penWidth, fill, std::move(data),
                                                             closed, placement);
  };
  // By the style's ordinal: none, square, circle, diamond, open arrow, closed arrow, butt,
  // reverse open arrow, reverse closed arrow, slash.
  switch (static_cast<int>(style)) {
    case 1:
      return polygonal({{-3 * w, -3 * w}, {3 * w, -3 * w}, {3 * w, 3 * w}, {-3 * w, 3 * w}}, true,
                       Placement::Moved);
    case 2:
      return std::make_unique<PDFAnnotationCircleLineCapPainter>(penWidth, fill);
    case 3:
      return polygonal({{0, -3 * w}, {3 * w, 0}, {0, 3 * w}, {-3 * w, 0}}, true, Placement::Moved);
    case 4:
    case 5:
      // The tip is the local origin and the arms run back along the line: a pen width of 2 gives
      // (14,-8), (0,0), (14,8). The two arrows differ only in whether the outline is closed, and
      // so can be filled.
      return polygonal({{7 * w, -4 * w}, {0, 0}, {7 * w, 4 * w}}, static_cast<int>(style) == 5,
                       Placement::MovedAndRotated);
    case 6:
      return polygonal({{0, -3 * w}, {0, 3 * w}}, false, Placement::Rotated);
    case 7:
    case 8:
      // Negative x lies beyond the end of the line, so the arms open outwards, and the tip stays
      // exactly on the vertex.
      return polygonal({{-7 * w, -4 * w}, {0, 0}, {-7 * w, 4 * w}}, static_cast<int>(style) == 8,
                       Placement::Rotated);
    case 9:
      // A slanted stroke through the vertex, 1.6 times as tall as it is wide: a pen width of 1.6
      // gives (-7.5,-12) to (7.5,12).
      return polygonal({{-7.5f * w / 1.6f, -7.5f * w}, {7.5f * w / 1.6f, 7.5f * w}}, false,
                       Placement::Rotated);
    default:
      return nullptr;
  }
}

// --- Figure paths ----------------------------------------------------------------------------

PDFPathAnnotationAppearanceCustomBuilder::PDFPathAnnotationAppearanceCustomBuilder(
    std::vector<core::PointF> vertices, bool closePath)
    : vertices_(std::move(vertices)),
      path_(vertices_.empty() ? core::PointF() : vertices_.front()),
      closePath_(closePath) {}

// Builds once and returns the same path afterwards; without the flag a second call would append
// the segments again. DrawLine decides the shape of an edge, and the loop leaves the edge from
// last vertex to first to SetClosed or to a subclass.
const PDFGraphicsPath& PDFPathAnnotationAppearanceCustomBuilder::Build() {
  if (built_) return path_;
  built_ = true;
  path_.SetClosed(closePath_);
  for (size_t i = 1; i < vertices_.size(); ++i) DrawLine(vertices_[i - 1], vertices_[i]);
  return path_;
}

PDFRectangle PDFPathAnnotationAppearanceLineBuilder::GetBBox() {
  return PDFRectangle(Vertices());
}

void PDFPathAnnotationAppearanceLineBuilder::DrawLine(core::PointF, core::PointF p2) {
  Path().AppendLineSegment(p2);
}

namespace {

// Twice the signed area with the sign turned: positive for vertices running clockwise.
bool RunsClockwise(const std::vector<core::PointF>& vertices) {
  double sum = 0;
  for (size_t i = 0; i < vertices.size(); ++i) {
    const core::PointF& p = vertices[i];
    const core::PointF& q = vertices[i == 0 ? vertices.size() - 1 : i - 1];
    // Each vertex is crossed with the one before it, hence the turned sign. For (0,0), (0,10),
    // (10,10), (10,0) the terms are 0, 0, 100 and 100: the sum of 200 is twice the area and
    // positive, so clockwise.
    sum += static_cast<double>(p.X) * q.Y - static_cast<double>(p.Y) * q.X;
  }
  return sum > 0;
}

}  // namespace

// The base class has taken over the vertices by the time ccw_ is set, so it reads them through
// Vertices() and not from the moved parameter. The flag is true for clockwise vertices and selects
// the side on which bumps stand.
PDFPathAnnotationAppearanceCloudyLineBuilder::PDFPathAnnotationAppearanceCloudyLineBuilder(
    std::vector<core::PointF> vertices, double bumpLength)
    : PDFPathAnnotationAppearanceCustomBuilder(std::move(vertices), true),
      bumpLength_(bumpLength),
      ccw_(RunsClockwise(Vertices())) {}

// Counts the bumps of the whole ring, closing edge included, without building them. The caller
// must pass a positive bumpLength. The count stays a double, so a huge figure cannot overflow an
// integer before it is compared with the limit.
double PDFPathAnnotationAppearanceCloudyLineBuilder::BumpCount(
    const std::vector<core::PointF>& vertices, double bumpLength) {
  if (vertices.size() < 2) return 0;
  double count = 0;
  for (size_t i = 0; i < vertices.size(); ++i) {
    const Direction d = DirectionOf(vertices[i], vertices[(i + 1) % vertices.size()]);
    // An edge of 18 with bumps of 5 counts ceil(3.6) - 1 = 3. Edges of zero length are skipped
    // because they would count -1.
    if (d.Length > 0) count += std::ceil(d.Length / bumpLength) - 1;
  }
  return count;
}

// Returns three points per bump: two Bezier control points and the end point, the start being
// wherever the path stands. An edge of 18 with bumps of 5 gives ends at 5, 10 and 15. The last
// bump stops short of b by up to one bump length, and an edge no longer than one bump gives no
// points.
std::vector<core::PointF> PDFPathAnnotationAppearanceCloudyLineBuilder::GetPoints(
    core::PointF a, core::PointF b) const {
  std::vector<core::PointF> points;
  const Direction d = DirectionOf(a, b);
  if (d.Length == 0 || !(bumpLength_ > 0)) return points;
  const double s = bumpLength_;
  const double count = std::ceil(d.Length / s);
  // Written as a negation so that NaN is refused too; it also keeps the conversion to int below
  // within range.
  if (!(count < kMaxBumps * 2)) return points;
  const double ux = d.X / d.Length, uy = d.Y / d.Length;
  // The normal points out of the figure: left of the direction of travel for clockwise vertices,
  // right otherwise. A clockwise edge going up, (0,1), gets (-1,0).
  const double nx = ccw_ ? -uy : uy, ny = ccw_ ? ux : -ux;
  const int bumps = static_cast<int>(count) - 1;
  points.reserve(static_cast<size_t>(std::max(bumps, 0)) * 3);
  for (int c = 1; c <= bumps; ++c) {
    points.push_back(PointOf(a.X + s * (c - 1) * ux + s * nx, a.Y + s * (c - 1) * uy + s * ny));
    points.push_back(PointOf(a.X + s * c * ux + s * nx, a.Y + s * c * uy + s * ny));
    points.push_back(PointOf(a.X + s * c * ux, a.Y + s * c * uy));
  }
  return points;
}

const PDFGraphicsPath& PDFPathAnnotationAppearanceCloudyLineBuilder::Build() {
  // Must be read before the base call, which appends segments. It keeps the closing edge from
  // being added again on later calls; if the path is still empty then, no edge was long enough for
  // a bump and repeating adds nothing.
  const bool first = Path().SegmentCount() == 0;
  const PDFGraphicsPath& path = PDFPathAnnotationAppearanceCustomBuilder::Build();
  if (first && Vertices().size() > 1) DrawLine(Vertices().back(), Vertices().front());
  return path;
}

PDFRectangle PDFPathAnnotationAppearanceCloudyLineBuilder::GetBBox() {
  // The closing edge counts too: its bumps stand outside the other edges' just as far.
  PDFRectangle box(Vertices());
  const size_t n = Vertices().size();
  for (size_t i = 0; n > 1 && i < n; ++i) {
    const std::vector<core::PointF> points = GetPoints(Vertices()[i], Vertices()[(i + 1) % n]);
    // A Bezier curve stays within the hull of its end and control points, so including the control
    // points is enough. The box is a little generous: with bumps of 5 the controls stand 5 away,
    // but the curve peaks at 3.75.
    if (!points.empty()) box = PDFRectangle::Union(box, PDFRectangle(points));
  }
  return box;
}

void PDFPathAnnotationAppearanceCloudyLineBuilder::DrawLine(core::PointF p1, core::PointF p2) {
  const std::vector<core::PointF> points = GetPoints(p1, p2);
  for (size_t i = 0; i + 2 < points.size(); i += 3)
    Path().AppendBezierSegment(points[i], points[i + 1], points[i + 2]);
}

// --- Builders --------------------------------------------------------------------------------

PDFPathAnnotationAppearanceBuilder::PDFPathAnnotationAppearanceBuilder(
    PDFPathAnnotation* annotation)
    : PDFCustomMarkupAnnotationAppearanceBuilder(annotation), path_(annotation) {}

PDFPathAnnotationAppearanceBuilder::~PDFPathAnnotationAppearanceBuilder() = default;

// At least two vertices are needed. The line ending code indexes the first two and last two
// vertices without checking and relies on this test having been made.
bool PDFPathAnnotationAppearanceBuilder::HasFigure() {
  return path_->Vertices().size() > 1;
}

float PDFPathAnnotationAppearanceBuilder::PenWidth() {
  const PDFAnnotationBorderStyle* style = path_->BorderStyle();
  return style ? style->Width() : 1.0f;
}

// The builder is kept because Build returns a reference to a path that it owns. It takes the
// vertices when first created, so later changes to the annotation's vertices do not reach it.
PDFPathAnnotationAppearanceCustomBuilder& PDFPathAnnotationAppearanceBuilder::PathBuilder() {
  if (!pathBuilder_) pathBuilder_ = CreatePathBuilder();
  return *pathBuilder_;
}

PDFRectangle PDFPathAnnotationAppearanceBuilder::GetBBox() {
  if (!HasFigure()) return PDFCustomMarkupAnnotationAppearanceBuilder::GetBBox();
  // Room for the stroke and a small margin: a pen width of 2 grows the extent by 5 on each side.
  const float grow = PenWidth() + 3;
  const PDFRectangle extent = CalculatePathBBox();
  const PDFRectangle rect(extent.Left - grow, extent.Bottom - grow, extent.Right + grow,
                          extent.Top + grow);
  // Has a side effect: the annotation's own rectangle is replaced, so that it matches the
  // appearance's box.
  path_->SetRect(rect);
  return rect;
}

void PDFPathAnnotationAppearanceBuilder::DoCreateAppearance(
    PDFXFormCommandConstructor& constructor) {
  PDFCustomMarkupAnnotationAppearanceBuilder::DoCreateAppearance(constructor);
  if (!HasFigure()) return;
  // Colours, line width and line style have to be set before AppendPath, since PDF allows no such
  // operators between building a path and painting it. Caps painted afterwards use the same
  // settings.
  constructor.SetColorForStrokingOperations(path_->Color());
  if (PDFAnnotationBorderStyle* style = path_->BorderStyle()) {
    constructor.SetLineWidth(style->Width());
    constructor.SetLineStyle(style->LineStyle());
  } else {
    constructor.SetLineWidth(1);
  }
  const PDFColor& interior = path_->InteriorColor();
  if (!IsEmptyAppearanceColor(interior)) constructor.SetColorForNonStrokingOperations(interior);
  constructor.AppendPath(PathBuilder().Build());
  PaintPath(constructor);
}

PDFPolygonAnnotationAppearanceBuilder::PDFPolygonAnnotationAppearanceBuilder(
    PDFPolygonAnnotation* annotation)
    : PDFPathAnnotationAppearanceBuilder(annotation), polygon_(annotation) {}

std::unique_ptr<PDFPathAnnotationAppearanceCustomBuilder>
PDFPolygonAnnotationAppearanceBuilder::CreatePathBuilder() {
  const std::vector<core::PointF>& vertices = polygon_->Vertices();
  if (const PDFAnnotationBorderEffect* effect = polygon_->BorderEffect();
      effect && effect->Style() == PDFAnnotationBorderEffectStyle::esCloudy) {
    // Clouds of intensity 0 have no bumps, and past the limit too many for one appearance:
    // both are drawn straight.
    const double bumpLength = 5 * effect->Intensity();
    // An intensity of 2 gives bumps of 10, so a square with sides of 100 needs 4 * 9 = 36. The
    // test for a positive length comes first because BumpCount divides by it.
    if (bumpLength > 0 &&
        PDFPathAnnotationAppearanceCloudyLineBuilder::BumpCount(vertices, bumpLength) <=
            PDFPathAnnotationAppearanceCloudyLineBuilder::kMaxBumps)
      return std::make_unique<PDFPathAnnotationAppearanceCloudyLineBuilder>(vertices, bumpLength);
  }
  return std::make_unique<PDFPathAnnotationAppearanceLineBuilder>(vertices, true);
}

PDFRectangle PDFPolygonAnnotationAppearanceBuilder::CalculatePathBBox() {
  // Uses a temporary builder: the box comes from the vertices alone, so no path has to be built
  // and the cached builder is left untouched.
  return CreatePathBuilder()->GetBBox();
}

void PDFPolygonAnnotationAppearanceBuilder::PaintPath(PDFXFormCommandConstructor& constructor) {
  // An interior without colour must not be filled, as DoCreateAppearance set no fill colour for
  // it.
  if (IsEmptyAppearanceColor(polygon_->InteriorColor()))
    constructor.StrokePath();
  else
    constructor.FillAndStrokePath(true);
}

PDFPolyLineAnnotationAppearanceBuilder::PDFPolyLineAnnotationAppearanceBuilder(
    PDFUnclosedPathAnnotation* annotation)
    : PDFPathAnnotationAppearanceBuilder(annotation), polyline_(annotation) {}

std::unique_ptr<PDFPathAnnotationAppearanceCustomBuilder>
PDFPolyLineAnnotationAppearanceBuilder::CreatePathBuilder() {
  return std::make_unique<PDFPathAnnotationAppearanceLineBuilder>(polyline_->Vertices(), false);
}

std::unique_ptr<PDFAnnotationCustomCapPainter>
PDFPolyLineAnnotationAppearanceBuilder::StartPainter() {
  // Closed caps are filled only when the annotation has an interior colour, the same condition
  // under which DoCreateAppearance sets the fill colour.
  return CreateCapPainter(polyline_->StartLineEnding(), PenWidth(),
                          !IsEmptyAppearanceColor(polyline_->InteriorColor()));
}

std::unique_ptr<PDFAnnotationCustomCapPainter>
PDFPolyLineAnnotationAppearanceBuilder::FinishPainter() {
  return CreateCapPainter(polyline_->FinishLineEnding(), PenWidth(),
                          !IsEmptyAppearanceColor(polyline_->InteriorColor()));
}

PDFRectangle PDFPolyLineAnnotationAppearanceBuilder::CalculatePathBBox() {
  const std::vector<core::PointF>& v = polyline_->Vertices();
  PDFRectangle box(v);
  if (auto start = StartPainter()) box = PDFRectangle::Union(box, start->CalculateBBox(v[0], v[1]));
  // The finish cap gets the last vertex and then the one before it, so its local x axis points
  // back into the line like that of the start cap. For a line from (0,0) to (10,0) it runs from
  // (10,0) towards (0,0).
  if (auto finish = FinishPainter())
    box = PDFRectangle::Union(box, finish->CalculateBBox(v[v.size() - 1], v[v.size() - 2]));
  return box;
}

void PDFPolyLineAnnotationAppearanceBuilder::PaintPath(PDFXFormCommandConstructor& constructor) {
  // The line is painted before any cap starts a path of its own, so filled caps lie on top of it.
  // The vertex pairs must match those in CalculatePathBBox, or caps could fall outside the box.
  constructor.StrokePath();
  const std::vector<core::PointF>& v = polyline_->Vertices();
  if (auto start = StartPainter()) start->Draw(constructor, v[0], v[1]);
  if (auto finish = FinishPainter()) finish->Draw(constructor, v[v.size() - 1], v[v.size() - 2]);
}

}  // namespace qv::pdf
