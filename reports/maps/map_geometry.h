// Plane geometry of the map object: point, rectangle, circle and segment records, their
// conversions to the report's points and rectangles and to device points, distances from a
// point to points, segments, polylines, polygons, rectangles, diamonds and ellipses,
// point-in-shape tests, a running-minimum tracker for hit tests and the clipping rectangle
// that decides whether canvas geometry can be visible.
#pragma once

#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "reports/foundation/report_utils.h"

namespace qv::report {

class ShapeData;

struct DoublePoint {
  double X = 0, Y = 0;
  bool operator==(const DoublePoint&) const = default;
};

struct DoubleRect {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
  DoublePoint TopLeft() const { return {Left, Top}; }
  DoublePoint BottomRight() const { return {Right, Bottom}; }
};

struct Circle {
  long double X = 0, Y = 0, Radius = 0;
};

struct Segment {
  foundation::PointF First, Second;
};

using PointArray = std::vector<core::Point>;
using DoubleArray = std::vector<double>;
using DoublePointArray = std::vector<DoublePoint>;
using DoublePointMatrix = std::vector<DoublePointArray>;

// Constructors and conversions. Rounding goes to the nearest integer, halves to even.
DoublePoint MakeDoublePoint(long double x, long double y);
DoubleRect MakeDoubleRect(double left, double top, double right, double bottom);
DoubleRect MakeDoubleRect(const foundation::PointF& topLeft, const foundation::PointF& bottomRight);
foundation::PointF IntPointToReportPoint(core::Point p);
DoublePoint ReportPointToDoublePoint(const foundation::PointF& p);
core::Point ReportPointToPoint(const foundation::PointF& p);
core::Point RoundPoint(long double x, long double y);
// Halves to even, clamped to the 32-bit range.
int32_t MapRound(long double value);
core::Rect DoubleRectToRect(const DoubleRect& r);
Circle MakeCircle(long double x, long double y, long double radius);
Segment MakeSegment(const DoublePoint& p1, const DoublePoint& p2);
Segment MakeSegment(const foundation::PointF& p1, const foundation::PointF& p2);
Segment MakeSegment(core::Point p1, core::Point p2);
Segment MakeSegment(long double x1, long double y1, long double x2, long double y2);
DoubleRect InflateDoubleRect(const DoubleRect& r, double dx, double dy);
DoubleRect InflateDoubleRect(const DoubleRect& r, double d);
// The rectangle with its left-top corner kept and its width-to-height ratio made w : h.
DoubleRect ProportionalDoubleRect(const DoubleRect& r, double w, double h);
foundation::RectF MakeReportRect(long double x1, long double y1, long double x2, long double y2);
foundation::RectF DoubleRectToReportRect(const DoubleRect& r);
foundation::RectF PointReportRect(const DoublePoint& p);
foundation::PointF ReportRectCenter(const foundation::RectF& r);
long double ReportRectWidth(const foundation::RectF& r);
long double ReportRectHeight(const foundation::RectF& r);
void UnionReportRect(foundation::RectF& r, const foundation::RectF& r2);
// Moves one edge per axis: Left when x lies left of it, else Right when it lies right.
void ExpandReportRect(foundation::RectF& r, long double x, long double y);
void ExpandReportRect(foundation::RectF& r, const DoublePoint& p);
bool IsSamePoint(const DoublePoint& p1, const DoublePoint& p2);
bool IsInRange(long double value, long double min, long double max);
long double EnsureInRange(long double value, long double min, long double max);

// Distances (Euclidean). Polyline distances expect two points or more; an empty array or
// matrix is 1e38 away.
inline constexpr long double kFarDistance = 1e38L;
long double Hypotenuse(long double a, long double b);
long double Distance(const DoublePoint& p1, const foundation::PointF& p2);
long double Distance(const foundation::PointF& p1, const foundation::PointF& p2);
long double Distance(const foundation::PointF& p, long double x, long double y);
long double Distance(core::Point p, long double x, long double y);
long double DistanceToSegment(const Segment& s, const foundation::PointF& p);
long double DistanceToPolyLine(const DoublePointArray& points, const foundation::PointF& p);
long double DistanceToPolygon(const DoublePointArray& points, const foundation::PointF& p);
long double DistanceToPoints(const DoublePointArray& points, const foundation::PointF& p);
long double DistanceToPolyLines(const DoublePointMatrix& m, const foundation::PointF& p);
long double DistanceToPolygons(const DoublePointMatrix& m, const foundation::PointF& p);
long double DistanceToPointMatrix(const DoublePointMatrix& m, const foundation::PointF& p);
long double DistanceToRect(const DoubleRect& r, const foundation::PointF& p);
long double DistanceToRectArea(const DoubleRect& r, const foundation::PointF& p);
long double DistanceToDiamond(const DoubleRect& r, const foundation::PointF& p);
// The point of the origin-centred ellipse with the semi-axes nearest to p.
foundation::PointF NearestEllipsePoint(const foundation::PointF& p, long double semiAxisX,
                                       long double semiAxisY);
// The same for the ellipse inscribed in r.
foundation::PointF NearestEllipsePoint(const DoubleRect& r, const foundation::PointF& p);
long double DistanceToEllipse(const DoubleRect& r, const foundation::PointF& p);

// Point-in-shape tests by the crossing-number rule (a ray towards increasing Y, edges
// straddling the point's vertical half-open).
bool IsPointInPolygon(const DoublePointArray& points, const foundation::PointF& p);
bool IsPointInPolygon(const PointArray& points, long double x, long double y);
bool IsInsideClosedPolyLine(const DoublePointArray& points, const foundation::PointF& p);
bool IsInsidePolygons(const DoublePointMatrix& m, const foundation::PointF& p);
bool IsInsideClosedPolyLines(const DoublePointMatrix& m, const foundation::PointF& p);
bool IsPointInReportRect(const foundation::PointF& p, const foundation::RectF& r);
bool IsInsideDoubleRect(const DoubleRect& r, const foundation::PointF& p);
bool IsInsideDiamond(const DoubleRect& r, const foundation::PointF& p);
// False for a rectangle without width or height.
bool IsInsideEllipse(const DoubleRect& r, const foundation::PointF& p);
// Near-parallel segments (|cross| < 1e-6) never intersect; ends count.
bool IsSegmentsIntersect(const Segment& s1, const Segment& s2);

// The smallest value added and its index; a tie keeps the earlier index.
class MinDistance {
 public:
  explicit MinDistance(long double threshold = 0) { Init(threshold); }
  void Init(long double threshold);
  void Add(long double value, int32_t index);
  bool IsNear() const { return index_ >= 0 && value_ <= threshold_; }
  bool IsZero() const { return index_ >= 0 && value_ == 0; }
  int32_t Index() const { return index_; }
  long double Value() const { return value_; }

 private:
  long double value_ = 0;
  int32_t index_ = -1;
  long double threshold_ = 0;
};

// Decides whether canvas geometry can be visible in a rectangle. While inactive every test
// but IsPolygonCover answers true.
class ClippingRect {
 public:
  void Init(bool active, const foundation::RectF& r);
  bool Active() const { return active_; }
  const foundation::RectF& Rect() const { return r_; }

  bool IsPointInside(const foundation::PointF& p) const;
  bool IsSegmentInside(const Segment& s) const;
  bool IsPolyLineInside(const DoublePointArray& points) const;
  bool IsPolyLineInside(const PointArray& points) const;
  bool IsPolyLineInside(const ShapeData& data, int32_t part) const;
  bool IsPolygonInside(const DoublePointArray& points) const;
  bool IsPolygonInside(const PointArray& points) const;
  bool IsPolygonInside(const ShapeData& data, int32_t part) const;
  // The polygon contains the rectangle's left-top corner.
  bool IsPolygonCover(const DoublePointArray& points) const;
  bool IsPolygonCover(const PointArray& points) const;
  // A shape data part taken as a ring ending in a repeat of its first point.
  bool IsPolygonCover(const ShapeData& data, int32_t part) const;
  bool IsRectInside(const core::Rect& rect) const;
  bool IsDiamondInside(const core::Rect& rect) const;
  bool IsCircleInside(const Circle& circle) const;

 private:
  template <typename Points>
  bool PolyLineInside(const Points& points) const;
  template <typename Points>
  bool PolygonInside(const Points& points) const;

  foundation::RectF r_;
  bool active_ = false;
};

}  // namespace qv::report
