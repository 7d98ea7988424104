// Subpaths, their transformation and flatness, and the rectangle clipper.
#include "pdf/model/content/graphics_path.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace qv::pdf {

namespace {

// Stores subpaths as a list of kinds beside a list of points, compares and maps them, and clips
// straight-edged ones to a rectangle. AddSegment and GetSegment share the layout of three points
// per segment, on which the other methods rely. A rectangle path carries its box beside its four
// lines, so Transform and Clip can recognise it by its dynamic type and return a rectangle again.
// The tolerance helpers serve equality, flatness and the dropping of repeated polygon points.
bool PathCoordinatesEqual(float a, float b) {
  // The tolerance grows with the values but has a floor: 1000 and 1000.05 are equal under about
  // 0.1, while 0 and 0.00005 are equal only through the floor of 1e-4.
  const float tolerance = std::max(1e-4f * std::max(std::fabs(a), std::fabs(b)), 1e-4f);
  return std::fabs(a - b) <= tolerance;
}

bool PathNearZero(float value) {
  return std::fabs(value) < 1e-4f;
}

}  // namespace

bool PDFGraphicsPointsEqual(core::PointF a, core::PointF b) {
  return PathCoordinatesEqual(a.X, b.X) && PathCoordinatesEqual(a.Y, b.Y);
}

// The first pair covers quarter turns such as (0, 1, -1, 0), the second scaling and mirroring;
// translation plays no part.
bool PDFIsAxisParallel(const PDFTransformationMatrix& matrix) {
  return (PathNearZero(matrix.GetA()) && PathNearZero(matrix.GetD())) ||
         (PathNearZero(matrix.GetB()) && PathNearZero(matrix.GetC()));
}

bool PDFGraphicsPathSegment::Equal(const PDFGraphicsPathSegment& other) const {
  if (Kind != other.Kind || !PDFGraphicsPointsEqual(EndPoint, other.EndPoint)) return false;
  // Control points count only for curves; a line carries default ones that mean nothing.
  return IsStraight() || (PDFGraphicsPointsEqual(ControlPoint1, other.ControlPoint1) &&
                          PDFGraphicsPointsEqual(ControlPoint2, other.ControlPoint2));
}

PDFGraphicsPathSegment PDFGraphicsPathSegment::Transform(const PDFGraphicsPathSegment& segment,
                                                         const PDFTransformationMatrix& matrix) {
  if (segment.IsStraight()) return Line(matrix.Transform(segment.EndPoint));
  return Bezier(matrix.Transform(segment.ControlPoint1), matrix.Transform(segment.ControlPoint2),
                matrix.Transform(segment.EndPoint));
}

// Segment 2 reads points 6, 7 and 8. The index must lie between 0 and SegmentCount() - 1.
PDFGraphicsPathSegment PDFGraphicsPath::GetSegment(int32_t index) const {
  const size_t at = static_cast<size_t>(index) * 3;
  return {kinds_[static_cast<size_t>(index)], points_[at], points_[at + 1], points_[at + 2]};
}

bool PDFGraphicsPath::HasCurves() const {
  return std::find(kinds_.begin(), kinds_.end(), PDFGraphicsPathSegmentKind::Bezier) !=
         kinds_.end();
}

// A line also stores three points, which keeps the index arithmetic of GetSegment valid and leaves
// the segment's end last, where EndPoint() reads it.
void PDFGraphicsPath::AddSegment(const PDFGraphicsPathSegment& segment) {
  kinds_.push_back(segment.Kind);
  points_.push_back(segment.ControlPoint1);
  points_.push_back(segment.ControlPoint2);
  points_.push_back(segment.EndPoint);
}

bool PDFGraphicsPath::Equal(const PDFGraphicsPath& other) const {
  // Comparing dynamic types means a rectangle path never equals a plain path with the same points,
  // and lets the rectangle's override cast the other path afterwards.
  if (typeid(*this) != typeid(other) || closed_ != other.closed_ ||
      kinds_.size() != other.kinds_.size() || !PDFGraphicsPointsEqual(start_, other.start_))
    return false;
  for (int32_t i = 0; i < SegmentCount(); ++i)
    if (!GetSegment(i).Equal(other.GetSegment(i))) return false;
  return true;
}

// Each end point must share X or Y with the point before it. The open path (0,0), (10,0), (10,5)
// is flat for stroking but not for filling, since it ends away from its start. A path without
// segments is flat either way.
bool PDFGraphicsPath::IsFlat(bool filling) const {
  core::PointF previous = start_;
  for (int32_t i = 0; i < SegmentCount(); ++i) {
    const PDFGraphicsPathSegment segment = GetSegment(i);
    if (!segment.IsStraight()) return false;
    if (!PathCoordinatesEqual(segment.EndPoint.X, previous.X) &&
        !PathCoordinatesEqual(segment.EndPoint.Y, previous.Y))
      return false;
    previous = segment.EndPoint;
  }
  return !filling || closed_ || PDFGraphicsPointsEqual(EndPoint(), start_);
}

std::unique_ptr<PDFGraphicsPath> PDFGraphicsPath::Clone() const {
  return std::make_unique<PDFGraphicsPath>(*this);
}

PDFGraphicsPaths PDFGraphicsPath::Transform(const PDFGraphicsPaths& paths,
                                            const PDFTransformationMatrix& matrix) {
  PDFGraphicsPaths result;
  if (paths.size() == 1 && PDFIsAxisParallel(matrix))
    if (const auto* rectangle = dynamic_cast<const PDFRectangularGraphicsPath*>(paths[0].get())) {
      // Two opposite corners are enough, because an axis-parallel matrix keeps the sides parallel
      // to the axes. A quarter turn (0, 1, -1, 0) takes the corners (0,0) and (10,20) to (0,0) and
      // (-20,10), giving a box 20 wide and 10 high.
      const PDFRectangle box(matrix.Transform(rectangle->Rectangle().GetTopRight()),
                             matrix.Transform(rectangle->Rectangle().GetBottomLeft()));
      result.push_back(std::make_unique<PDFRectangularGraphicsPath>(
          box.Left, box.Bottom, box.GetWidth(), box.GetHeight()));
      return result;
    }
  result.reserve(paths.size());
  for (const std::unique_ptr<PDFGraphicsPath>& path : paths) {
    // The copy is a plain path even when the source is a rectangle, whose box would no longer
    // describe the mapped outline after a rotation. Unused control points of lines are mapped too,
    // which has no effect.
    auto copy = std::make_unique<PDFGraphicsPath>(matrix.Transform(path->StartPoint()));
    copy->kinds_ = path->kinds_;
    copy->points_.reserve(path->points_.size());
    for (const core::PointF point : path->points_) copy->points_.push_back(matrix.Transform(point));
    copy->closed_ = path->closed_;
    result.push_back(std::move(copy));
  }
  return result;
}

PDFRectangularGraphicsPath::PDFRectangularGraphicsPath(float left, float bottom, float width,
                                                       float height)
    : PDFGraphicsPath({left, bottom}),
      rectangle_(core::PointF{left, bottom}, core::PointF{left + width, bottom + height}) {
  // The lines keep the direction given by the signs of width and height; only rectangle_ is
  // normalised. The fourth line returns to the start, so EndPoint() equals StartPoint().
  AppendLineSegment({left + width, bottom});
  AppendLineSegment({left + width, bottom + height});
  AppendLineSegment({left, bottom + height});
  AppendLineSegment({left, bottom});
  closed_ = true;
}

bool PDFRectangularGraphicsPath::Equal(const PDFGraphicsPath& other) const {
  // The base comparison must come first: its type check is what makes the cast below valid.
  return PDFGraphicsPath::Equal(other) &&
         PDFRectangle::Equal(
             rectangle_, static_cast<const PDFRectangularGraphicsPath&>(other).rectangle_, 1e-4f);
}

std::unique_ptr<PDFGraphicsPath> PDFRectangularGraphicsPath::Clone() const {
  return std::make_unique<PDFRectangularGraphicsPath>(*this);
}

void PDFPolygon::AddPoint(float x, float y) {
  const core::PointF point{x, y};
  // Only the last point is compared, so a ring that returns to its first point keeps both.
  if (!points_.empty() && PDFGraphicsPointsEqual(points_.back(), point)) return;
  points_.push_back(point);
}

// The comparisons are strict, so a point on an edge counts as inside. A point left of and above
// the bounds gets 1 | 8 = 9.
uint8_t PDFPolygonClipper::OutCode(core::PointF point) const {
  uint8_t code = 0;
  if (point.X < bounds_.Left)
    code |= kLeft;
  else if (point.X > bounds_.Right)
    code |= kRight;
  if (point.Y < bounds_.Bottom)
    code |= kBottom;
  else if (point.Y > bounds_.Top)
    code |= kTop;
  return code;
}

bool PDFPolygonClipper::IsInside(core::PointF point, uint8_t edge) const {
  return (OutCode(point) & edge) == 0;
}

// Expects p and q on opposite sides of the edge. Slope 0 stands for both horizontal and vertical
// segments, where the other coordinate is simply kept. From (0,0) to (10,20) the slope is 2, so a
// left edge at 4 gives (4,8) and a top edge at 10 gives (5,10).
core::PointF PDFPolygonClipper::Crossing(core::PointF p, core::PointF q, uint8_t edge) const {
  const float slope = q.X == p.X ? 0 : (q.Y - p.Y) / (q.X - p.X);
  if (edge == kLeft || edge == kRight) {
    const float x = edge == kLeft ? bounds_.Left : bounds_.Right;
    return {x, slope == 0 ? p.Y : p.Y + slope * (x - p.X)};
  }
  const float y = edge == kBottom ? bounds_.Bottom : bounds_.Top;
  return {slope == 0 ? p.X : p.X + (y - p.Y) / slope, y};
}

std::unique_ptr<PDFGraphicsPath> PDFPolygonClipper::Clip(const PDFGraphicsPath& path) const {
  if (const auto* rectangle = dynamic_cast<const PDFRectangularGraphicsPath*>(&path)) {
    const PDFRectangle common = PDFRectangle::Intersect(rectangle->Rectangle(), bounds_);
    if (common.IsNull()) return nullptr;
    return std::make_unique<PDFRectangularGraphicsPath>(common.Left, common.Bottom,
                                                        common.GetWidth(), common.GetHeight());
  }
  if (path.HasCurves()) return nullptr;
  std::vector<core::PointF> points;
  points.reserve(static_cast<size_t>(path.SegmentCount()) + 1);
  points.push_back(path.StartPoint());
  for (int32_t i = 0; i < path.SegmentCount(); ++i) points.push_back(path.GetSegment(i).EndPoint);
  // Each pass clips the result of the pass before it, against one edge only.
  for (const uint8_t edge : {kLeft, kRight, kBottom, kTop}) {
    // The closing walk below reads the first and last points, so an emptied list must not get that
    // far.
    if (points.size() < 2) break;
    PDFPolygon polygon;
    // Entering adds the crossing and then the current point, staying inside adds the current
    // point, leaving adds only the crossing, and staying outside adds nothing. With the right edge
    // at 10, going from (5,5) to (15,5) adds (10,5).
    const auto walk = [&](core::PointF previous, core::PointF current) {
      const bool previousInside = IsInside(previous, edge);
      if (IsInside(current, edge)) {
        if (!previousInside) {
          const core::PointF crossing = Crossing(previous, current, edge);
          polygon.AddPoint(crossing.X, crossing.Y);
        }
        polygon.AddPoint(current.X, current.Y);
      } else if (previousInside) {
        const core::PointF crossing = Crossing(previous, current, edge);
        polygon.AddPoint(crossing.X, crossing.Y);
      }
    };
    for (size_t i = 1; i < points.size(); ++i) walk(points[i - 1], points[i]);
    // Open paths are clipped as rings too. Since a walk adds the end of its segment, the first
    // point comes out here: a triangle A, B, C wholly inside becomes B, C, A.
    walk(points.back(), points.front());
    points = polygon.Points();
  }
  if (points.size() <= 1) return nullptr;
  auto clipped = std::make_unique<PDFGraphicsPath>(points.front());
  for (size_t i = 1; i < points.size(); ++i) clipped->AppendLineSegment(points[i]);
  clipped->SetClosed(path.IsClosed());
  return clipped;
}

}  // namespace qv::pdf
