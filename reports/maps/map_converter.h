// The map view's coordinate converter: map coordinates (longitude, latitude or any plane
// unit) to canvas coordinates and back, with the optional Mercator projection of the Y
// axis and a per-shape zoom and shift; its state persists with the map view.
#pragma once

#include "reports/foundation/report_utils.h"
#include "reports/maps/map_geometry.h"

namespace qv::core {
class Stream;
}
namespace qv::platform::components {
class Reader;
class Writer;
}  // namespace qv::platform::components

namespace qv::report {

// Latitudes beyond this are drawn at the limit under the Mercator projection.
inline constexpr long double kMercatorLimit = 85.0511287798066L;

// The Mercator ordinate in degrees of a latitude (clamped to the limit).
long double MercatorOrdinate(long double latitude);
// Its inverse.
long double InverseMercatorOrdinate(long double ordinate);

// Owned by one map view and shared by reference with its layers and shape lists. An
// extent or canvas of zero size gives infinite or undefined canvas points; the callers
// widen degenerate extents.
class MapToCanvasCoordinateConverter {
 public:
  // Forgets the extent (the next IncludeRect replaces it) and the per-shape transform.
  void Init();
  // Left and Right the X range, Top the smaller Y, Bottom the larger.
  void IncludeRect(const foundation::RectF& layerRect);
  void SetCanvasSize(const foundation::PointF& canvasSize);
  void SetOffset(long double offsetX, long double offsetY);
  bool MercatorProjection() const { return mercatorProjection_; }
  void SetMercatorProjection(bool on);
  bool IsHasData() const { return isHasData_; }
  bool UseOffset() const { return useOffset_; }
  void SetUseOffset(bool on) { useOffset_ = on; }
  // Map width over projected map height.
  long double AspectRatio() const { return xRange_ / yRange_; }

  foundation::PointF Transform(long double x, long double y) const;
  foundation::PointF Transform(const DoublePoint& p) const { return Transform(p.X, p.Y); }
  foundation::PointF Transform(const foundation::PointF& p) const { return Transform(p.X, p.Y); }
  // Transform with the canvas offset added (again, when UseOffset adds it already).
  foundation::PointF TransformOffset(const foundation::PointF& p) const;
  // Left-top from (Left, Bottom), right-bottom from (Right, Top): the Y axis flips.
  foundation::RectF TransformRect(const foundation::RectF& r) const;
  // The inverse of the base transform: no per-shape transform, the offset always removed.
  foundation::PointF CanvasToMap(const foundation::PointF& canvas) const;

  // Zooms the next shapes about their centre (map units) and shifts them (canvas units);
  // off when zoom and offsets are within 0.001 of none.
  void InitShape(long double offsetX, long double offsetY, long double zoom,
                 const foundation::PointF& shapeCenter);
  void IgnoreShape() { shapeActive_ = false; }
  bool ShapeActive() const { return shapeActive_; }

  // The stored state: flags, extent and derived sizes, canvas size and the shape transform
  // (not the offset nor UseOffset).
  void Write(platform::components::Writer& writer) const;
  void Read(platform::components::Reader& reader);
  void WriteDFM(core::Stream& stream) const;
  void ReadDFM(core::Stream& stream);

  long double XMin() const { return xMin_; }
  long double YMin() const { return yMin_; }
  long double XMax() const { return xMax_; }
  long double YMax() const { return yMax_; }
  long double Width() const { return width_; }
  long double Height() const { return height_; }

 private:
  long double TY(long double y) const { return mercatorProjection_ ? MercatorOrdinate(y) : y; }
  foundation::PointF BaseTransform(long double x, long double y) const;
  void UpdateRanges();

  bool mercatorProjection_ = false;
  bool isHasData_ = false;
  long double xMin_ = 0, yMin_ = 0, xMax_ = 0, yMax_ = 0;
  long double xRange_ = 0, yRange_ = 0, yMaxTransformed_ = 0;
  long double width_ = 0, height_ = 0;
  long double offsetX_ = 0, offsetY_ = 0;
  bool shapeActive_ = false;
  long double shapeZoom_ = 0;
  foundation::PointF shapeOffset_, shapeCenter_;
  bool useOffset_ = false;
};

}  // namespace qv::report
