// The current path of content as the interpreter collects it, in user space: subpaths of
// straight and cubic Bézier segments, the rectangle path of "re", their transformation to
// page space, the flatness test, and the clipper that trims straight-edged subpaths to an
// axis-parallel rectangle before they become clip regions.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/geometry.h"
#include "pdf/objects/geometry.h"

namespace qv::pdf {

enum class PDFGraphicsPathSegmentKind : uint8_t { Line, Bezier };

// Points equal within 1e-4 times the larger magnitude, and at least within 1e-4.
bool PDFGraphicsPointsEqual(core::PointF a, core::PointF b);
// No rotation other than multiples of 90° and no skew: (a ≈ 0 and d ≈ 0) or (b ≈ 0 and
// c ≈ 0).
bool PDFIsAxisParallel(const PDFTransformationMatrix& matrix);

// One segment as a value: a line to EndPoint, or a curve through two control points.
struct PDFGraphicsPathSegment {
  PDFGraphicsPathSegmentKind Kind = PDFGraphicsPathSegmentKind::Line;
  core::PointF ControlPoint1;
  core::PointF ControlPoint2;
  core::PointF EndPoint;

  static PDFGraphicsPathSegment Line(core::PointF end) {
    return {PDFGraphicsPathSegmentKind::Line, {}, {}, end};
  }
  static PDFGraphicsPathSegment Bezier(core::PointF control1, core::PointF control2,
                                       core::PointF end) {
    return {PDFGraphicsPathSegmentKind::Bezier, control1, control2, end};
  }
  bool IsStraight() const { return Kind == PDFGraphicsPathSegmentKind::Line; }
  // The same kind and every point equal (point tolerance).
  bool Equal(const PDFGraphicsPathSegment& other) const;
  // A segment of the same kind with every point mapped.
  static PDFGraphicsPathSegment Transform(const PDFGraphicsPathSegment& segment,
                                          const PDFTransformationMatrix& matrix);
};

class PDFGraphicsPath;
using PDFGraphicsPaths = std::vector<std::unique_ptr<PDFGraphicsPath>>;

// One subpath. Its segments are kept flat: a kind per segment and three points per
// segment (a line uses the last), not an object each.
class PDFGraphicsPath {
 public:
  explicit PDFGraphicsPath(core::PointF startPoint) : start_(startPoint) {}
  virtual ~PDFGraphicsPath() = default;

  core::PointF StartPoint() const { return start_; }
  // The end of the last segment; the start point without segments.
  core::PointF EndPoint() const { return kinds_.empty() ? start_ : points_.back(); }
  bool IsClosed() const { return closed_; }
  void SetClosed(bool closed) { closed_ = closed; }
  int32_t SegmentCount() const { return static_cast<int32_t>(kinds_.size()); }
  PDFGraphicsPathSegment GetSegment(int32_t index) const;
  bool HasCurves() const;

  void AddSegment(const PDFGraphicsPathSegment& segment);
  void AppendLineSegment(core::PointF end) { AddSegment(PDFGraphicsPathSegment::Line(end)); }
  void AppendBezierSegment(core::PointF control1, core::PointF control2, core::PointF end) {
    AddSegment(PDFGraphicsPathSegment::Bezier(control1, control2, end));
  }

  // The same class, start point, closed flag and segments.
  virtual bool Equal(const PDFGraphicsPath& other) const;
  // Only horizontal and vertical lines; when filling, also closed or ending on its start.
  virtual bool IsFlat(bool filling) const;
  virtual std::unique_ptr<PDFGraphicsPath> Clone() const;

  // The paths mapped by the matrix: a lone rectangle under an axis-parallel matrix stays a
  // rectangle (normalised), otherwise every path is copied point by point.
  static PDFGraphicsPaths Transform(const PDFGraphicsPaths& paths,
                                    const PDFTransformationMatrix& matrix);

 protected:
  core::PointF start_;
  bool closed_ = false;
  std::vector<PDFGraphicsPathSegmentKind> kinds_;
  std::vector<core::PointF> points_;
};

// The path of "re": closed, from (left, bottom) along four lines, with its normalised
// rectangle.
class PDFRectangularGraphicsPath : public PDFGraphicsPath {
 public:
  PDFRectangularGraphicsPath(float left, float bottom, float width, float height);
  const PDFRectangle& Rectangle() const { return rectangle_; }
  bool Equal(const PDFGraphicsPath& other) const override;
  bool IsFlat(bool) const override { return true; }
  std::unique_ptr<PDFGraphicsPath> Clone() const override;

 private:
  PDFRectangle rectangle_;
};

// Points in order, a point equal to the last one added (point tolerance) left out.
class PDFPolygon {
 public:
  void AddPoint(float x, float y);
  const std::vector<core::PointF>& Points() const { return points_; }

 private:
  std::vector<core::PointF> points_;
};

// Sutherland–Hodgman clipping of straight-edged subpaths against an axis-parallel
// rectangle, edge by edge (left, right, bottom, top).
class PDFPolygonClipper {
 public:
  static constexpr uint8_t kLeft = 1;
  static constexpr uint8_t kRight = 2;
  static constexpr uint8_t kBottom = 4;
  static constexpr uint8_t kTop = 8;

  explicit PDFPolygonClipper(const PDFRectangle& bounds) : bounds_(bounds) {}
  // The clipped path; null when the path stands as it is: a rectangle that misses the
  // bounds, a path with a curve, or one of which fewer than two points remain.
  std::unique_ptr<PDFGraphicsPath> Clip(const PDFGraphicsPath& path) const;
  static std::unique_ptr<PDFGraphicsPath> Clip(const PDFRectangle& bounds,
                                               const PDFGraphicsPath& path) {
    return PDFPolygonClipper(bounds).Clip(path);
  }
  // The point's outcode does not hold the edge.
  bool IsInside(core::PointF point, uint8_t edge) const;
  uint8_t OutCode(core::PointF point) const;

 private:
  core::PointF Crossing(core::PointF p, core::PointF q, uint8_t edge) const;

  PDFRectangle bounds_;
};

}  // namespace qv::pdf
