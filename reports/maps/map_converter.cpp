// The map coordinate converter: extent, Mercator ordinates, the per-shape transform, the
// inverse and the stream form.
#include "reports/maps/map_converter.h"

#include <algorithm>
#include <cmath>

#include "core/stream.h"
#include "platform/components/filer.h"

namespace qv::report {

namespace pc = platform::components;
using foundation::PointF;
using foundation::RectF;

// The result is scaled so that the limit latitude gives about 180, matching the span of
// longitudes; 0 gives 0 and 60 gives about 75.5. The clamp also keeps the sine away from 1 and -1,
// where the quotient or its logarithm would be infinite.
long double MercatorOrdinate(long double latitude) {
  const long double pi = std::acos(-1.0L);
  const long double y = std::clamp(latitude, -kMercatorLimit, kMercatorLimit);
  const long double s = std::sin(y * pi / 180);
  return std::log((1 + s) / (1 - s)) * (90 / pi);
}

long double InverseMercatorOrdinate(long double ordinate) {
  const long double pi = std::acos(-1.0L);
  const long double d = ordinate * pi / 90;
  const long double h = std::tanh(d / 2);  // (e^d - 1) / (e^d + 1) without overflow
  // h is the sine of the latitude, and this is its arcsine written with atan.
  return std::atan(h / std::sqrt(1 - h * h)) * 180 / pi;
}

// The old extent numbers stay in their fields and only the flag voids them. Projection, canvas
// size and offset are kept.
void MapToCanvasCoordinateConverter::Init() {
  isHasData_ = false;
  shapeActive_ = false;
}

// Has to follow every change of the extent. The Y range is measured after projection: latitudes 0
// to 60 span about 75.5 under Mercator, not 60.
void MapToCanvasCoordinateConverter::UpdateRanges() {
  xRange_ = xMax_ - xMin_;
  yMaxTransformed_ = TY(yMax_);
  yRange_ = yMaxTransformed_ - TY(yMin_);
}

void MapToCanvasCoordinateConverter::IncludeRect(const RectF& r) {
  // The first rectangle is taken as it is. Merging it with the initial zeros would stretch an
  // extent of 10 to 20 down to 0.
  if (!isHasData_) {
    xMin_ = r.Left;
    yMin_ = r.Top;
    xMax_ = r.Right;
    yMax_ = r.Bottom;
    isHasData_ = true;
  } else {
    xMin_ = std::min(xMin_, r.Left);
    yMin_ = std::min(yMin_, r.Top);
    xMax_ = std::max(xMax_, r.Right);
    yMax_ = std::max(yMax_, r.Bottom);
  }
  UpdateRanges();
}

void MapToCanvasCoordinateConverter::SetCanvasSize(const PointF& canvasSize) {
  width_ = canvasSize.X;
  height_ = canvasSize.Y;
}

void MapToCanvasCoordinateConverter::SetOffset(long double offsetX, long double offsetY) {
  offsetX_ = offsetX;
  offsetY_ = offsetY;
}

void MapToCanvasCoordinateConverter::SetMercatorProjection(bool on) {
  // Set before the two lines below, because TY reads the flag. The X range does not depend on the
  // projection.
  mercatorProjection_ = on;
  yMaxTransformed_ = TY(yMax_);
  yRange_ = yMaxTransformed_ - TY(yMin_);
}

// Y is measured down from the projected maximum, so yMax_ lands on 0 and yMin_ on the canvas
// height. For X from 10 to 20 on a width of 200, x = 15 gives 100.
PointF MapToCanvasCoordinateConverter::BaseTransform(long double x, long double y) const {
  return {(x - xMin_) * width_ / xRange_, (yMaxTransformed_ - TY(y)) * height_ / yRange_};
}

PointF MapToCanvasCoordinateConverter::Transform(long double x, long double y) const {
  PointF c = BaseTransform(x, y);
  // Zoom comes before shift, so the shift is not magnified: centre 100, point 110, zoom 2 and
  // shift 5 give 100 + 20 + 5 = 125.
  if (shapeActive_) {
    c.X = shapeCenter_.X + (c.X - shapeCenter_.X) * shapeZoom_ + shapeOffset_.X;
    c.Y = shapeCenter_.Y + (c.Y - shapeCenter_.Y) * shapeZoom_ + shapeOffset_.Y;
  }
  if (useOffset_) {
    c.X += offsetX_;
    c.Y += offsetY_;
  }
  return c;
}

PointF MapToCanvasCoordinateConverter::TransformOffset(const PointF& p) const {
  PointF c = Transform(p);
  return {c.X + offsetX_, c.Y + offsetY_};
}

RectF MapToCanvasCoordinateConverter::TransformRect(const RectF& r) const {
  const PointF lt = Transform(r.Left, r.Bottom);
  const PointF rb = Transform(r.Right, r.Top);
  return {lt.X, lt.Y, rb.X, rb.Y};
}

PointF MapToCanvasCoordinateConverter::CanvasToMap(const PointF& c) const {
  const long double x = (c.X - offsetX_) * xRange_ / width_ + xMin_;
  // This is still a projected ordinate; under Mercator it needs the inverse to become a latitude.
  const long double v = yMaxTransformed_ - (c.Y - offsetY_) * yRange_ / height_;
  return {x, mercatorProjection_ ? InverseMercatorOrdinate(v) : v};
}

void MapToCanvasCoordinateConverter::InitShape(long double offsetX, long double offsetY,
                                               long double zoom, const PointF& shapeCenter) {
  shapeActive_ = std::max({std::fabs(zoom - 1), std::fabs(offsetX), std::fabs(offsetY)}) > 0.001L;
  if (!shapeActive_) return;
  shapeOffset_ = {offsetX, offsetY};
  shapeZoom_ = zoom;
  // Uses the base transform because Transform would apply the shape transform just switched on,
  // and perhaps the canvas offset, to the centre itself.
  shapeCenter_ = BaseTransform(shapeCenter.X, shapeCenter.Y);
}

// Derived ranges are stored along with the extent and Read takes them back without recomputing, so
// the order and number of values must agree in both methods.
void MapToCanvasCoordinateConverter::Write(pc::Writer& w) const {
  w.WriteBoolean(mercatorProjection_);
  w.WriteBoolean(isHasData_);
  for (long double v :
       {xMin_, yMin_, xMax_, yMax_, xRange_, yRange_, yMaxTransformed_, width_, height_})
    w.WriteFloat(v);
  w.WriteBoolean(shapeActive_);
  for (long double v : {shapeZoom_, shapeOffset_.X, shapeOffset_.Y, shapeCenter_.X, shapeCenter_.Y})
    w.WriteFloat(v);
}

// Everything is read into a fresh converter and assigned at the end. The offset and its switch are
// not in the stream, so they are carried over from this object; otherwise the assignment would
// reset them.
void MapToCanvasCoordinateConverter::Read(pc::Reader& r) {
  MapToCanvasCoordinateConverter c;
  c.mercatorProjection_ = r.ReadBoolean();
  c.isHasData_ = r.ReadBoolean();
  for (long double* v : {&c.xMin_, &c.yMin_, &c.xMax_, &c.yMax_, &c.xRange_, &c.yRange_,
                         &c.yMaxTransformed_, &c.width_, &c.height_})
    *v = r.ReadFloat();
  c.shapeActive_ = r.ReadBoolean();
  for (long double* v :
       {&c.shapeZoom_, &c.shapeOffset_.X, &c.shapeOffset_.Y, &c.shapeCenter_.X, &c.shapeCenter_.Y})
    *v = r.ReadFloat();
  // All or nothing: a damaged stream leaves the converter as it was.
  c.offsetX_ = offsetX_;
  c.offsetY_ = offsetY_;
  c.useOffset_ = useOffset_;
  *this = c;
}

void MapToCanvasCoordinateConverter::WriteDFM(core::Stream& stream) const {
  pc::Writer w(stream);
  Write(w);
}

void MapToCanvasCoordinateConverter::ReadDFM(core::Stream& stream) {
  pc::Reader r(stream);
  Read(r);
}

}  // namespace qv::report
