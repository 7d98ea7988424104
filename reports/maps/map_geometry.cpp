// Plane geometry of the map object: conversions, distances, inside tests, the minimum
// tracker and the clipping rectangle.
#include "reports/maps/map_geometry.h"

#include <algorithm>
#include <cmath>

#include "reports/maps/map_shapes.h"

namespace qv::report {

using foundation::PointF;
using foundation::RectF;

namespace {

// The crossing-number rule over a ring of `count` vertices given by `at`, edges visited
// from (count - 1, 0) down to (0, 1).
template <typename At>
bool MapCrossingInside(int64_t count, const At& at, long double px, long double py) {
  // Counts the edges passed on a line from the point towards larger y; an odd count means inside.
  // For the square (0,0), (4,0), (4,4), (0,4) and the point (2,1), only the edge at y = 4 is
  // passed, so the result is true. With no vertices the loop does not run and the result is false.
  bool inside = false;
  for (int64_t e = count - 1; e >= 0; --e) {
    // The edge from the last vertex runs back to vertex 0, so a ring need not repeat its first
    // point.
    const int64_t f = e + 1 == count ? 0 : e + 1;
    const auto [xe, ye] = at(e);
    const auto [xf, yf] = at(f);
    // True when px lies between the edge's ends, with one end excluded: a vertex exactly at px is
    // then counted for just one of two edges that continue through it. A vertical edge fails the
    // test, which also keeps the division below from being by zero.
    if ((xe < px) == (px <= xf)) {
      // The height of the edge over its first end at px, to be compared with the height of the
      // point over the same end.
      const long double t = (px - xe) * (yf - ye) / (xf - xe);
      if (py - ye < t) inside = !inside;
    }
  }
  return inside;
}

// The common form in which MapCrossingInside gets its vertices, so that double and integer points
// share one test.
struct MapXY {
  long double X, Y;
};

MapXY MapPointXY(const DoublePoint& p) {
  return {p.X, p.Y};
}
MapXY MapPointXY(const core::Point& p) {
  return {static_cast<long double>(p.X), static_cast<long double>(p.Y)};
}

template <typename Points>
bool MapRingInside(const Points& points, long double px, long double py) {
  return MapCrossingInside(
      static_cast<int64_t>(points.size()),
      [&](int64_t i) { return MapPointXY(points[static_cast<size_t>(i)]); }, px, py);
}

long double MapSquare(long double v) {
  return v * v;
}

}  // namespace

DoublePoint MakeDoublePoint(long double x, long double y) {
  return {static_cast<double>(x), static_cast<double>(y)};
}

DoubleRect MakeDoubleRect(double left, double top, double right, double bottom) {
  return {left, top, right, bottom};
}

DoubleRect MakeDoubleRect(const PointF& topLeft, const PointF& bottomRight) {
  return {static_cast<double>(topLeft.X), static_cast<double>(topLeft.Y),
          static_cast<double>(bottomRight.X), static_cast<double>(bottomRight.Y)};
}

PointF IntPointToReportPoint(core::Point p) {
  return {static_cast<long double>(p.X), static_cast<long double>(p.Y)};
}

DoublePoint ReportPointToDoublePoint(const PointF& p) {
  return MakeDoublePoint(p.X, p.Y);
}

int32_t MapRound(long double value) {
  // The default rounding mode rounds halves to the even neighbour.
  const long double r = std::nearbyint(value);
  // Values out of range are held to the int32_t limits, since casting them would be undefined. The
  // comparison is negated so that a NaN, for which it is false, also ends here and gives
  // INT32_MIN.
  if (!(r > -2147483648.0L)) return INT32_MIN;
  if (!(r < 2147483647.0L)) return INT32_MAX;
  return static_cast<int32_t>(r);
}

core::Point ReportPointToPoint(const PointF& p) {
  return RoundPoint(p.X, p.Y);
}

core::Point RoundPoint(long double x, long double y) {
  return {MapRound(x), MapRound(y)};
}

core::Rect DoubleRectToRect(const DoubleRect& r) {
  return {MapRound(r.Left), MapRound(r.Top), MapRound(r.Right), MapRound(r.Bottom)};
}

Circle MakeCircle(long double x, long double y, long double radius) {
  return {x, y, radius};
}

Segment MakeSegment(const DoublePoint& p1, const DoublePoint& p2) {
  return {{p1.X, p1.Y}, {p2.X, p2.Y}};
}
Segment MakeSegment(const PointF& p1, const PointF& p2) {
  return {p1, p2};
}
Segment MakeSegment(core::Point p1, core::Point p2) {
  return {IntPointToReportPoint(p1), IntPointToReportPoint(p2)};
}
Segment MakeSegment(long double x1, long double y1, long double x2, long double y2) {
  return {{x1, y1}, {x2, y2}};
}

DoubleRect InflateDoubleRect(const DoubleRect& r, double dx, double dy) {
  return {r.Left - dx, r.Top - dy, r.Right + dx, r.Bottom + dy};
}
DoubleRect InflateDoubleRect(const DoubleRect& r, double d) {
  return InflateDoubleRect(r, d, d);
}

DoubleRect ProportionalDoubleRect(const DoubleRect& r, double w, double h) {
  // Both ratios below divide by one of these, so without a proportion the rectangle is returned
  // unchanged.
  if (w == 0 || h == 0) return r;
  const double width = r.Right - r.Left, height = r.Bottom - r.Top;
  const double e = (h / w) * width;
  const double f = height * (w / h);
  DoubleRect result = r;
  // Keeps the top left corner and shortens one side until width to height is as w to h. For 200 by
  // 100 and a ratio of 1 to 1, e is 200 and f is 100, so the width becomes 100. For 100 by 200, e
  // is 100 and f is 200, and the height becomes 100.
  if (e >= height || width >= f)
    result.Right = r.Left + f;
  else
    result.Bottom = r.Top + e;
  return result;
}

RectF MakeReportRect(long double x1, long double y1, long double x2, long double y2) {
  // Puts the corners in order, so Left <= Right and Top <= Bottom hold whichever two opposite
  // corners are given; the range tests and ExpandReportRect need that.
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

RectF DoubleRectToReportRect(const DoubleRect& r) {
  return MakeReportRect(r.Left, r.Top, r.Right, r.Bottom);
}

RectF PointReportRect(const DoublePoint& p) {
  // A rectangle without size, fit as the start for ExpandReportRect and UnionReportRect: starting
  // from zeros instead would draw the origin into the result.
  return {p.X, p.Y, p.X, p.Y};
}

PointF ReportRectCenter(const RectF& r) {
  return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

long double ReportRectWidth(const RectF& r) {
  return r.Right - r.Left;
}
long double ReportRectHeight(const RectF& r) {
  return r.Bottom - r.Top;
}

void UnionReportRect(RectF& r, const RectF& r2) {
  r = {std::min(r.Left, r2.Left), std::min(r.Top, r2.Top), std::max(r.Right, r2.Right),
       std::max(r.Bottom, r2.Bottom)};
}

void ExpandReportRect(RectF& r, long double x, long double y) {
  // The rectangle must be in order already. Then a value cannot lie beyond both sides, and one
  // branch per axis is enough.
  if (x < r.Left)
    r.Left = x;
  else if (x > r.Right)
    r.Right = x;
  if (y < r.Top)
    r.Top = y;
  else if (y > r.Bottom)
    r.Bottom = y;
}

void ExpandReportRect(RectF& r, const DoublePoint& p) {
  ExpandReportRect(r, p.X, p.Y);
}

bool IsSamePoint(const DoublePoint& p1, const DoublePoint& p2) {
  // Compared exactly, without a tolerance: a ring counts as closed only if its last point repeats
  // the first to the last bit.
  return p1.X == p2.X && p1.Y == p2.Y;
}

bool IsInRange(long double value, long double min, long double max) {
  return min <= value && value <= max;
}

long double EnsureInRange(long double value, long double min, long double max) {
  if (min > value) return min;
  if (max < value) return max;
  return value;
}

// ---- distances

long double Hypotenuse(long double a, long double b) {
  return std::sqrt(a * a + b * b);
}

long double Distance(const DoublePoint& p1, const PointF& p2) {
  return Hypotenuse(p1.X - p2.X, p1.Y - p2.Y);
}
long double Distance(const PointF& p1, const PointF& p2) {
  return Hypotenuse(p1.X - p2.X, p1.Y - p2.Y);
}
long double Distance(const PointF& p, long double x, long double y) {
  return Hypotenuse(p.X - x, p.Y - y);
}
long double Distance(core::Point p, long double x, long double y) {
  return Hypotenuse(p.X - x, p.Y - y);
}

long double DistanceToSegment(const Segment& s, const PointF& p) {
  const long double c = Distance(s.First, s.Second);
  const long double d = Distance(s.First, p);
  const long double b = Distance(s.Second, p);
  // The angle at Second is a right angle or more, so Second is the nearest point. With First
  // (0,0), Second (4,0) and p (6,1), 37 >= 16 + 5 and the result is the root of 5. A segment of
  // zero length also returns here, since d equals b, so c is not zero in the division below.
  if (d * d >= c * c + b * b) return b;  // beyond Second
  if (b * b >= c * c + d * d) return d;  // beyond First
  // The triangle's height over the segment (Heron's formula).
  const long double e = (c + d + b) / 2;
  // The square of the triangle's area; the height is twice the area over the base. For the segment
  // (0,0) to (4,0) and p (2,3) this is 36, and 2 * 6 / 4 gives 3.
  const long double area2 = e * (e - c) * (e - d) * (e - b);
  // For a point on the segment rounding can bring the product slightly below zero, where the root
  // would be NaN; the distance is then 0.
  return area2 > 0 ? 2 * std::sqrt(area2) / c : 0;
}

long double DistanceToPolyLine(const DoublePointArray& points, const PointF& p) {
  // The minimum loops here start from this same value, so an empty part leaves the caller's
  // minimum as it was.
  if (points.empty()) return kFarDistance;
  // A single point forms no segment, and the loop below would report it as far away.
  if (points.size() == 1) return Distance(points[0], p);
  long double best = kFarDistance;
  for (size_t i = 0; i + 1 < points.size(); ++i)
    best = std::min(best, DistanceToSegment(MakeSegment(points[i], points[i + 1]), p));
  return best;
}

long double DistanceToPolygon(const DoublePointArray& points, const PointF& p) {
  if (points.empty()) return kFarDistance;
  // Adds the edge that closes the ring. If the last point already repeats the first, that edge has
  // no length and gives the distance to a point the outline has anyway.
  return std::min(DistanceToPolyLine(points, p),
                  DistanceToSegment(MakeSegment(points.front(), points.back()), p));
}

long double DistanceToPoints(const DoublePointArray& points, const PointF& p) {
  long double best = kFarDistance;
  for (const DoublePoint& q : points) best = std::min(best, Distance(q, p));
  return best;
}

long double DistanceToPolyLines(const DoublePointMatrix& m, const PointF& p) {
  long double best = kFarDistance;
  for (const DoublePointArray& part : m) best = std::min(best, DistanceToPolyLine(part, p));
  return best;
}

long double DistanceToPolygons(const DoublePointMatrix& m, const PointF& p) {
  long double best = kFarDistance;
  for (const DoublePointArray& part : m) best = std::min(best, DistanceToPolygon(part, p));
  return best;
}

long double DistanceToPointMatrix(const DoublePointMatrix& m, const PointF& p) {
  long double best = kFarDistance;
  for (const DoublePointArray& part : m) best = std::min(best, DistanceToPoints(part, p));
  return best;
}

namespace {

DoublePointArray MapRectCorners(const DoubleRect& r) {
  // The corners go round the rectangle, because neighbours in the list are taken as edges; another
  // order would give diagonals.
  return {{r.Left, r.Top}, {r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}};
}

DoublePointArray MapDiamondCorners(const DoubleRect& r) {
  const double mx = (r.Left + r.Right) / 2, my = (r.Top + r.Bottom) / 2;
  return {{mx, r.Top}, {r.Right, my}, {mx, r.Bottom}, {r.Left, my}};
}

long double MapSign(long double v) {
  return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

}  // namespace

long double DistanceToRect(const DoubleRect& r, const PointF& p) {
  // Measures to the outline, so a point deep inside has a distance above zero; DistanceToRectArea
  // is the variant that gives 0 there.
  return DistanceToPolygon(MapRectCorners(r), p);
}

long double DistanceToRectArea(const DoubleRect& r, const PointF& p) {
  return IsInsideDoubleRect(r, p) ? 0 : DistanceToRect(r, p);
}

long double DistanceToDiamond(const DoubleRect& r, const PointF& p) {
  return DistanceToPolygon(MapDiamondCorners(r), p);
}

PointF NearestEllipsePoint(const PointF& p, long double a, long double b) {
  // An ellipse with no extent along an axis is not iterated, as the steps below divide by a and b;
  // the centre is returned.
  if (std::fabs(a) <= 1e-16L || std::fabs(b) <= 1e-16L) return {0, 0};
  // The ellipse is symmetrical, so the search runs in the first quadrant only and the signs of p
  // are put back at the end.
  const long double px = std::fabs(p.X), py = std::fabs(p.Y);
  const long double halfPi = std::acos(-1.0L) / 2;
  long double t = halfPi / 2;
  long double x = 0, y = 0;
  // Each pass replaces the ellipse near the current point by its circle of curvature and moves
  // towards p along it. With a = b = 5 and p = (3,4), the start is at 45 degrees, the first step
  // leads to about 53.13 degrees, and the second pass computes (3,4).
  for (int pass = 0; pass < 4; ++pass) {
    x = a * std::cos(t);
    y = b * std::sin(t);
    const long double c = std::cos(t), s = std::sin(t);
    // The centre of curvature at t; r is the vector from it to the current point and q the one to
    // p.
    const long double ex = (a * a - b * b) * c * c * c / a;
    const long double ey = (b * b - a * a) * s * s * s / b;
    const long double rx = x - ex, ry = y - ey;
    const long double qx = px - ex, qy = py - ey;
    const long double r = Hypotenuse(rx, ry), q = Hypotenuse(qx, qy);
    if (r * q == 0) break;  // at the evolute: the current point stands
    // The sine of the angle between the two vectors, from their cross product. Rounding may take
    // it a little past 1, for which asin would give NaN.
    const long double sine = std::clamp((rx * qy - ry * qx) / (r * q), -1.0L, 1.0L);
    const long double dc = r * std::asin(sine);
    // Turns the arc length into a change of t: the root is the speed of the ellipse point, as a² +
    // b² - x² - y² equals a² sin² t + b² cos² t.
    const long double dt = dc / std::sqrt(a * a + b * b - x * x - y * y);
    // Holds t in the first quadrant, where the signs restored at the end are right.
    t = std::clamp(t + dt, 0.0L, halfPi);
  }
  return {x * MapSign(p.X), y * MapSign(p.Y)};
}

PointF NearestEllipsePoint(const DoubleRect& r, const PointF& p) {
  // Widened before the addition, so the centre is computed in long double. The other overload
  // expects the point relative to the centre and the half axes.
  const long double cx = (static_cast<long double>(r.Left) + r.Right) / 2;
  const long double cy = (static_cast<long double>(r.Top) + r.Bottom) / 2;
  const PointF q =
      NearestEllipsePoint({p.X - cx, p.Y - cy}, (static_cast<long double>(r.Right) - r.Left) / 2,
                          (static_cast<long double>(r.Bottom) - r.Top) / 2);
  return {q.X + cx, q.Y + cy};
}

long double DistanceToEllipse(const DoubleRect& r, const PointF& p) {
  return Distance(NearestEllipsePoint(r, p), p);
}

// ---- inside tests

bool IsPointInPolygon(const DoublePointArray& points, const PointF& p) {
  return MapRingInside(points, p.X, p.Y);
}

bool IsPointInPolygon(const PointArray& points, long double x, long double y) {
  return MapRingInside(points, x, y);
}

bool IsInsideClosedPolyLine(const DoublePointArray& points, const PointF& p) {
  // A line whose ends do not meet encloses nothing. The empty test must come first, as front() and
  // back() need a point.
  return !points.empty() && IsSamePoint(points.front(), points.back()) &&
         IsPointInPolygon(points, p);
}

bool IsInsidePolygons(const DoublePointMatrix& m, const PointF& p) {
  // Each part is tested on its own, and being inside one of them is enough.
  for (const DoublePointArray& part : m)
    if (IsPointInPolygon(part, p)) return true;
  return false;
}

bool IsInsideClosedPolyLines(const DoublePointMatrix& m, const PointF& p) {
  for (const DoublePointArray& part : m)
    if (IsInsideClosedPolyLine(part, p)) return true;
  return false;
}

bool IsPointInReportRect(const PointF& p, const RectF& r) {
  return IsInRange(p.X, r.Left, r.Right) && IsInRange(p.Y, r.Top, r.Bottom);
}

bool IsInsideDoubleRect(const DoubleRect& r, const PointF& p) {
  return IsPointInReportRect(p, RectF{r.Left, r.Top, r.Right, r.Bottom});
}

bool IsInsideDiamond(const DoubleRect& r, const PointF& p) {
  return IsPointInPolygon(MapDiamondCorners(r), p);
}

bool IsInsideEllipse(const DoubleRect& r, const PointF& p) {
  const long double cx = (static_cast<long double>(r.Left) + r.Right) / 2;
  const long double cy = (static_cast<long double>(r.Top) + r.Bottom) / 2;
  const long double ax = r.Right - cx, ay = r.Bottom - cy;
  // A flat rectangle has no area, and its half axis would be a zero divisor below.
  if (ax == 0 || ay == 0) return false;
  // The outline itself counts as inside: in a 10 by 4 rectangle from the origin, the point (5,4)
  // gives 0 + 1.
  return MapSquare((p.X - cx) / ax) + MapSquare((p.Y - cy) / ay) <= 1;
}

bool IsSegmentsIntersect(const Segment& s1, const Segment& s2) {
  const long double rx = s1.Second.X - s1.First.X, ry = s1.Second.Y - s1.First.Y;
  const long double sx = s2.Second.X - s2.First.X, sy = s2.Second.Y - s2.First.Y;
  const long double d = rx * sy - ry * sx;
  // d is the cross product of the two directions. Near zero they are parallel, or too short to
  // tell, and no crossing is reported, even for segments that lie on one another.
  if (std::fabs(d) < 1e-6L) return false;
  const long double qx = s2.First.X - s1.First.X, qy = s2.First.Y - s1.First.Y;
  const long double t = qx * sy - qy * sx;
  const long double u = qx * ry - qy * rx;
  // t / d and u / d are the places of the crossing along the two segments, each from 0 to 1.
  // Comparing with d avoids the division, but the inequalities turn round for a negative d. For
  // (0,0)-(4,4) and (0,4)-(4,0), d is -32 and t and u are -16: a crossing halfway along both.
  if (d > 0) return t >= 0 && t <= d && u >= 0 && u <= d;
  return t < 0 && t > d && u < 0 && u > d;
}

// ---- the minimum tracker

void MinDistance::Init(long double threshold) {
  // An index of -1 marks that nothing was added yet; value_ has no meaning until then.
  index_ = -1;
  value_ = 0;
  threshold_ = threshold;
}

void MinDistance::Add(long double value, int32_t index) {
  // The first value is taken whatever it is. Of equal values the earlier one stays, because the
  // comparison is strict.
  if (index_ < 0 || value < value_) {
    value_ = value;
    index_ = index;
  }
}

// ---- the clipping rectangle

void ClippingRect::Init(bool active, const RectF& r) {
  active_ = active;
  r_ = r;
}

bool ClippingRect::IsPointInside(const PointF& p) const {
  return !active_ || IsPointInReportRect(p, r_);
}

bool ClippingRect::IsSegmentInside(const Segment& s) const {
  if (!active_) return true;
  // Settles a segment that lies wholly inside and so crosses no edge; the tests below find only
  // those that pass through.
  if (IsPointInReportRect(s.First, r_) || IsPointInReportRect(s.Second, r_)) return true;
  const Segment edges[4] = {MakeSegment(r_.Left, r_.Top, r_.Right, r_.Top),
                            MakeSegment(r_.Left, r_.Top, r_.Left, r_.Bottom),
                            MakeSegment(r_.Left, r_.Bottom, r_.Right, r_.Bottom),
                            MakeSegment(r_.Right, r_.Top, r_.Right, r_.Bottom)};
  // A segment parallel to two of the edges is not reported by those, but when it passes right
  // through the rectangle it crosses the other two.
  for (const Segment& edge : edges)
    if (IsSegmentsIntersect(s, edge)) return true;
  return false;
}

namespace {

PointF MapReportPoint(const DoublePoint& p) {
  return {p.X, p.Y};
}
PointF MapReportPoint(const core::Point& p) {
  return IntPointToReportPoint(p);
}

}  // namespace

template <typename Points>
bool ClippingRect::PolyLineInside(const Points& points) const {
  // Written as i + 1 < size() because size() - 1 would wrap round for an empty list. A single
  // point forms no segment and gives false.
  for (size_t i = 0; i + 1 < points.size(); ++i)
    if (IsSegmentInside({MapReportPoint(points[i]), MapReportPoint(points[i + 1])})) return true;
  return false;
}

template <typename Points>
bool ClippingRect::PolygonInside(const Points& points) const {
  if (points.empty()) return false;
  // Three cases in turn: some edge meets the rectangle, the closing edge does, or the polygon
  // surrounds the rectangle without touching it.
  return PolyLineInside(points) ||
         IsSegmentInside({MapReportPoint(points.front()), MapReportPoint(points.back())}) ||
         IsPolygonCover(points);
}

bool ClippingRect::IsPolyLineInside(const DoublePointArray& points) const {
  return !active_ || PolyLineInside(points);
}
bool ClippingRect::IsPolyLineInside(const PointArray& points) const {
  return !active_ || PolyLineInside(points);
}
bool ClippingRect::IsPolyLineInside(const ShapeData& data, int32_t part) const {
  // at() raises std::out_of_range for a part that does not exist, but only while clipping is
  // active.
  return !active_ || PolyLineInside(data.Data().at(static_cast<size_t>(part)));
}

bool ClippingRect::IsPolygonInside(const DoublePointArray& points) const {
  return !active_ || PolygonInside(points);
}
bool ClippingRect::IsPolygonInside(const PointArray& points) const {
  return !active_ || PolygonInside(points);
}
bool ClippingRect::IsPolygonInside(const ShapeData& data, int32_t part) const {
  if (!active_) return true;
  const DoublePointArray& points = data.Data().at(static_cast<size_t>(part));
  if (points.empty()) return false;
  return PolyLineInside(points) || IsSegmentInside(MakeSegment(points.front(), points.back())) ||
         IsPolygonCover(data, part);
}

bool ClippingRect::IsPolygonCover(const DoublePointArray& points) const {
  // One corner stands for the whole rectangle. That is enough only after the edges were found not
  // to meet it, for then all corners lie on the same side of the outline; PolygonInside keeps this
  // order.
  return MapRingInside(points, r_.Left, r_.Top);
}
bool ClippingRect::IsPolygonCover(const PointArray& points) const {
  return MapRingInside(points, r_.Left, r_.Top);
}
bool ClippingRect::IsPolygonCover(const ShapeData& data, int32_t part) const {
  const DoublePointArray& points = data.Data().at(static_cast<size_t>(part));
  if (points.size() < 2) return false;
  // Leaves out the last vertex, which in a closed ring repeats the first; the edge back to vertex
  // 0 then starts at the one before it. This is also why fewer than two points are turned away
  // above.
  return MapCrossingInside(
      static_cast<int64_t>(points.size()) - 1,
      [&](int64_t i) { return MapPointXY(points[static_cast<size_t>(i)]); }, r_.Left, r_.Top);
}

bool ClippingRect::IsRectInside(const core::Rect& rect) const {
  if (!active_) return true;
  const PointArray corners = {{rect.Left, rect.Top},
                              {rect.Right, rect.Top},
                              {rect.Right, rect.Bottom},
                              {rect.Left, rect.Bottom}};
  return PolygonInside(corners);
}

bool ClippingRect::IsDiamondInside(const core::Rect& rect) const {
  if (!active_) return true;
  const int32_t mx = (rect.Left + rect.Right) / 2, my = (rect.Top + rect.Bottom) / 2;
  const PointArray corners = {{mx, rect.Top}, {rect.Right, my}, {mx, rect.Bottom}, {rect.Left, my}};
  return PolygonInside(corners);
}

bool ClippingRect::IsCircleInside(const Circle& circle) const {
  if (!active_) return true;
  // Holding the centre to the rectangle gives the rectangle's nearest point, which is the centre
  // itself when it lies inside.
  const long double nx = EnsureInRange(circle.X, r_.Left, r_.Right);
  const long double ny = EnsureInRange(circle.Y, r_.Top, r_.Bottom);
  // Compares squares, so no root is needed. With a right side at 10, a circle at x = 13 level with
  // the rectangle and radius 4 is inside, as 16 > 9; with radius 3 it only touches and is not.
  return circle.Radius * circle.Radius > MapSquare(circle.X - nx) + MapSquare(circle.Y - ny);
}

}  // namespace qv::report
