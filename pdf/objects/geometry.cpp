// Geometry records: rectangles, matrices, oriented rectangles and fixed-point numbers.
#include "pdf/objects/geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "pdf/objects/exceptions.h"
#include "pdf/objects/objects.h"
#include "pdf/objects/types.h"
#include "pdf/objects/writer.h"

namespace qv::pdf {

namespace {

// Does the float arithmetic behind page geometry, with y growing upwards. The rectangle
// constructors that take points sort the edges, and the matrix transform relies on this to rebuild
// an upright box from four moved corners. Matrices act on row vectors, so in a product the left
// factor applies first; rotating, translating and appending all follow from that. A rectangle near
// zero on all edges stands for "nothing": Intersect and Trim return it and Union skips it.
// Oriented rectangles turn about their top-left corner, and their other corners and bounds are
// computed from it when asked for.
bool IsNearZero(float value) {
  return std::fabs(value) < 1e-6f;
}

}  // namespace

// --- PDFRectangle ----------------------------------------------------------------------

PDFRectangle::PDFRectangle(core::PointF point1, core::PointF point2)
    : Left(std::min(point1.X, point2.X)),
      Bottom(std::min(point1.Y, point2.Y)),
      Right(std::max(point1.X, point2.X)),
      Top(std::max(point1.Y, point2.Y)) {}

PDFRectangle::PDFRectangle(const PDFArray* array) {
  // A null array or one without exactly four elements sets no field here.
  if (!array || array->Count() != 4) return;
  float v[4];
  for (int32_t i = 0; i < 4; ++i) {
    const auto* number = dynamic_cast<const PDFNumericObject*>(array->Elements(i));
    // An element that is not a number counts as 0. Corners may come in any order: [100 700 50 20]
    // gives Left 50, Bottom 20, Right 100, Top 700.
    v[i] = number ? static_cast<float>(number->AsDouble()) : 0.0f;
  }
  *this = PDFRectangle(core::PointF{v[0], v[1]}, core::PointF{v[2], v[3]});
}

PDFRectangle::PDFRectangle(std::span<const core::PointF> points) {
  // The first point seeds all four edges, so an empty span has to leave before it is read.
  if (points.empty()) return;
  Left = Right = points[0].X;
  Bottom = Top = points[0].Y;
  for (const core::PointF& p : points.subspan(1)) {
    Left = std::min(Left, p.X);
    Right = std::max(Right, p.X);
    Bottom = std::min(Bottom, p.Y);
    Top = std::max(Top, p.Y);
  }
}

// Tests position as well as size: an empty rectangle at (50, 50) is not null, while a tiny one at
// the origin is.
bool PDFRectangle::IsNull() const {
  return std::fabs(Left) <= 1e-4f && std::fabs(Bottom) <= 1e-4f && std::fabs(Right) <= 1e-4f &&
         std::fabs(Top) <= 1e-4f;
}

// Edges that only touch count as intersecting, so Intersect can return a rectangle of zero width
// or height.
bool PDFRectangle::Intersects(const PDFRectangle& r1, const PDFRectangle& r2) {
  return r2.Right >= r1.Left && r1.Right >= r2.Left && r1.Top >= r2.Bottom && r2.Top >= r1.Bottom;
}

PDFRectangle PDFRectangle::Intersect(const PDFRectangle& r1, const PDFRectangle& r2) {
  if (!Intersects(r1, r2)) return Null();
  return {std::max(r1.Left, r2.Left), std::max(r1.Bottom, r2.Bottom), std::min(r1.Right, r2.Right),
          std::min(r1.Top, r2.Top)};
}

PDFRectangle PDFRectangle::Trim(const PDFRectangle& r1, const PDFRectangle& r2) {
  const PDFRectangle r{std::max(r1.Left, r2.Left), std::max(r1.Bottom, r2.Bottom),
                       std::min(r1.Right, r2.Right), std::min(r1.Top, r2.Top)};
  // Tests the result instead of the inputs. Spans 0 to 10 and 20 to 30 give Left 20 and Right 10,
  // hence Null; touching edges leave a zero-width rectangle.
  if (r.Left > r.Right || r.Bottom > r.Top) return Null();
  return r;
}

PDFRectangle PDFRectangle::Union(const PDFRectangle& r1, const PDFRectangle& r2) {
  // Without these tests the null rectangle would pull the origin in: joined with (50, 50, 60, 60)
  // it would give (0, 0, 60, 60).
  if (r1.IsNull()) return r2;
  if (r2.IsNull()) return r1;
  return {std::min(r1.Left, r2.Left), std::min(r1.Bottom, r2.Bottom), std::max(r1.Right, r2.Right),
          std::max(r1.Top, r2.Top)};
}

// A positive amount moves every edge inwards and a negative one outwards. A rectangle too small to
// shrink is returned unchanged, so edges never cross: width 10 with amount 6 stays 10, while
// amount 5 gives width 0.
PDFRectangle PDFRectangle::Inflate(const PDFRectangle& r, float amount) {
  if (r.GetWidth() < 2 * amount || r.GetHeight() < 2 * amount) return r;
  return {r.Left + amount, r.Bottom + amount, r.Right - amount, r.Top - amount};
}

bool PDFRectangle::Equal(const PDFRectangle& r1, const PDFRectangle& r2, float delta) {
  return std::fabs(r1.Left - r2.Left) <= delta && std::fabs(r1.Bottom - r2.Bottom) <= delta &&
         std::fabs(r1.Right - r2.Right) <= delta && std::fabs(r1.Top - r2.Top) <= delta;
}

bool PDFRectangle::Equals(const PDFRectangle& r1, const PDFRectangle& r2) {
  return Equal(r1, r2, 0.001f);
}

// --- PDFTransformationMatrix -----------------------------------------------------------

PDFTransformationMatrix::PDFTransformationMatrix(float a, float b, float c, float d, float e,
                                                 float f)
    : a_(a), b_(b), c_(c), d_(d), e_(e), f_(f) {}

PDFTransformationMatrix PDFTransformationMatrix::CreateRotate(float degrees) {
  // The divisor is 180/pi. A positive angle turns counterclockwise: 90 degrees takes (1, 0) to
  // about (0, 1).
  const double r = degrees / 57.29577951308232;
  const float c = static_cast<float>(std::cos(r));
  const float s = static_cast<float>(std::sin(r));
  return {c, s, -s, c, 0, 0};
}

PDFTransformationMatrix PDFTransformationMatrix::CreateScale(float scaleX, float scaleY) {
  return {scaleX, 0, 0, scaleY, 0, 0};
}

PDFTransformationMatrix PDFTransformationMatrix::Null() {
  PDFTransformationMatrix m(0, 0, 0, 0, 0, 0);
  // Zero entries alone would be an ordinary degenerate matrix; the cleared flag is what marks this
  // one as having no value.
  m.hasValue_ = false;
  return m;
}

void PDFTransformationMatrix::Assign(float a, float b, float c, float d, float e, float f) {
  *this = PDFTransformationMatrix(a, b, c, d, e, f);
}

// Compares exactly, so a matrix that came through a full turn of CreateRotate fails on its tiny
// leftover sine.
bool PDFTransformationMatrix::IsIdentity() const {
  return hasValue_ && a_ == 1 && b_ == 0 && c_ == 0 && d_ == 1 && e_ == 0 && f_ == 0;
}

// Applies m1 first, then m2. Scaling by 2 and then moving by 10 takes x = 1 to 12; with the
// factors swapped it goes to 22.
PDFTransformationMatrix PDFTransformationMatrix::Multiply(const PDFTransformationMatrix& m1,
                                                          const PDFTransformationMatrix& m2) {
  const float a1 = m1.GetA(), b1 = m1.GetB(), c1 = m1.GetC(), d1 = m1.GetD(), e1 = m1.GetE(),
              f1 = m1.GetF();
  const float a2 = m2.GetA(), b2 = m2.GetB(), c2 = m2.GetC(), d2 = m2.GetD(), e2 = m2.GetE(),
              f2 = m2.GetF();
  return {a1 * a2 + b1 * c2, a1 * b2 + b1 * d2,      c1 * a2 + d1 * c2,
          c1 * b2 + d1 * d2, e1 * a2 + f1 * c2 + e2, e1 * b2 + f1 * d2 + f2};
}

// With append the new matrix acts after the current one, otherwise before it.
void PDFTransformationMatrix::Multiply(const PDFTransformationMatrix& matrix, bool append) {
  *this = append ? Multiply(*this, matrix) : Multiply(matrix, *this);
}

PDFTransformationMatrix PDFTransformationMatrix::Rotate(const PDFTransformationMatrix& matrix,
                                                        float degrees) {
  // The rotation acts before the matrix, so it turns about the matrix's own origin and leaves E
  // and F unchanged.
  return Multiply(CreateRotate(degrees), matrix);
}

// The offset is added after the matrix and is not scaled by it, like the member Translate with
// append set.
PDFTransformationMatrix PDFTransformationMatrix::Translate(const PDFTransformationMatrix& matrix,
                                                           core::PointF offset) {
  return {matrix.GetA(),
          matrix.GetB(),
          matrix.GetC(),
          matrix.GetD(),
          matrix.GetE() + offset.X,
          matrix.GetF() + offset.Y};
}

void PDFTransformationMatrix::Translate(float dx, float dy, bool append) {
  // Without append the offset passes through the current matrix: dx = 5 under a scale of 2 adds 10
  // to E.
  Multiply(PDFTransformationMatrix(1, 0, 0, 1, dx, dy), append);
}

PDFTransformationMatrix PDFTransformationMatrix::Invert() const {
  const float a = GetA(), b = GetB(), c = GetC(), d = GetD(), e = GetE(), f = GetF();
  const float det = a * d - b * c;
  // Only an exact zero or a non-finite determinant is refused, which is a looser test than
  // IsInvertible.
  if (det == 0 || !std::isfinite(det))
    throw PDFException(std::string_view("The transformation matrix cannot be inverted."));
  // The adjugate divided by the determinant. Scale (2, 4) with offset (10, 20) has determinant 8
  // and inverts to scale (0.5, 0.25) with offset (-5, -5).
  return {d / det, -b / det, -c / det, a / det, (c * f - d * e) / det, (b * e - a * f) / det};
}

core::PointF PDFTransformationMatrix::Transform(core::PointF p) const {
  return {GetA() * p.X + GetC() * p.Y + GetE(), GetB() * p.X + GetD() * p.Y + GetF()};
}

PDFRectangle PDFTransformationMatrix::Transform(const PDFRectangle& rect) const {
  // All four corners are needed, since after a rotation any of them can be the outermost. The
  // result is the upright box around the turned shape: a unit square at 45 degrees gives sides of
  // about 1.414.
  const core::PointF corners[4] = {Transform(rect.GetBottomLeft()),
                                   Transform(rect.GetBottomRight()), Transform(rect.GetTopLeft()),
                                   Transform(rect.GetTopRight())};
  return PDFRectangle(std::span<const core::PointF>(corners));
}

std::vector<core::PointF> PDFTransformationMatrix::TransformPoints(
    std::span<const core::PointF> points) const {
  std::vector<core::PointF> result;
  result.reserve(points.size());
  for (const core::PointF& p : points) result.push_back(Transform(p));
  return result;
}

void PDFTransformationMatrix::Write(PDFWriter& writer) const {
  for (float v : {GetA(), GetB(), GetC(), GetD(), GetE(), GetF()}) {
    // Each number brings its own leading space, so the caller writes none before or between them.
    writer.WriteSpace();
    writer.WriteDouble(v);
  }
}

float PDFTransformationMatrix::GetScaleX() const {
  // The length of the transformed unit x vector. It carries no sign, so a mirrored scale of -2
  // reports 2.
  return std::sqrt(GetA() * GetA() + GetB() * GetB());
}

float PDFTransformationMatrix::GetScaleY() const {
  return std::sqrt(GetC() * GetC() + GetD() * GetD());
}

bool PDFTransformationMatrix::IsInvertible() const {
  const float a = GetA(), b = GetB(), c = GetC(), d = GetD(), e = GetE(), f = GetF();
  // The offsets take part through the two cross terms, so a large enough shift alone makes the
  // answer false: with a unit scale and E = 1e36, adding the determinant 1 to 1e36 changes
  // nothing.
  const float m = std::max({std::fabs(c * f - d * e), std::fabs(b * e - a * f), std::fabs(a),
                            std::fabs(b), std::fabs(c), std::fabs(d)});
  const float det = a * d - b * c;
  // The determinant counts as zero when it vanishes against the largest entry.
  return static_cast<long double>(m) + static_cast<long double>(det) != static_cast<long double>(m);
}

// False when the axes stay parallel to the page's, quarter turns included; 45 degrees gives true.
// The tolerance matters because CreateRotate(90) leaves a tiny cosine instead of 0.
bool PDFTransformationMatrix::IsOblique() const {
  return !((IsNearZero(GetA()) && IsNearZero(GetD())) ||
           (IsNearZero(GetB()) && IsNearZero(GetC())));
}

// --- PDFOrientedRect -------------------------------------------------------------------

PDFOrientedRect::PDFOrientedRect(core::PointF topLeft, float width, float height, float angle)
    : Height(height), Left(topLeft.X), Top(topLeft.Y), Width(width) {
  constexpr float kTwoPi = static_cast<float>(2 * std::numbers::pi);
  if (std::isfinite(angle)) {
    // fmod comes first so the loops need only a step or so; subtracting a turn from a huge float
    // might not change it. -pi/2 becomes 3pi/2. The second loop also catches a tiny negative angle
    // that rounds up to a full turn when one is added.
    angle = std::fmod(angle, kTwoPi);
    while (angle < 0) angle += kTwoPi;
    while (angle >= kTwoPi) angle -= kTwoPi;
  } else {
    // An infinite or NaN angle would give NaN corners, so it counts as no rotation.
    angle = 0;
  }
  Angle = angle;
}

// Edges may be given in either order for the size, but Left and Top are taken as they stand. The
// angle is not brought into one turn here.
PDFOrientedRect::PDFOrientedRect(const core::RectF& rect, float angle)
    : Angle(angle),
      Height(std::fabs(rect.Bottom - rect.Top)),
      Left(rect.Left),
      Top(rect.Top),
      Width(std::fabs(rect.Right - rect.Left)) {}

// Position and size may differ by less than 1, but the angle must match exactly. The relation is
// not transitive: Left values 0, 0.6 and 1.2 match only as neighbours, so it cannot serve as a
// key.
bool PDFOrientedRect::Equals(const PDFOrientedRect& r1, const PDFOrientedRect& r2) {
  return std::fabs(r1.Left - r2.Left) < 1 && std::fabs(r1.Top - r2.Top) < 1 &&
         std::fabs(r1.Width - r2.Width) < 1 && std::fabs(r1.Height - r2.Height) < 1 &&
         r1.Angle == r2.Angle;
}

core::PointF PDFOrientedRect::GetTopRight() const {
  return {Left + Width * std::cos(Angle), Top + Width * std::sin(Angle)};
}

core::PointF PDFOrientedRect::BottomLeftCorner() const {
  // The height runs at right angles to the width, downwards at angle 0. With Left 10, Top 100,
  // Width 50, Height 20 this gives (10, 80), and at pi/2 (30, 100).
  return {Left + Height * std::sin(Angle), Top - Height * std::cos(Angle)};
}

core::PointF PDFOrientedRect::BottomRightCorner() const {
  return {Left + Width * std::cos(Angle) + Height * std::sin(Angle),
          Top + Width * std::sin(Angle) - Height * std::cos(Angle)};
}

core::PointF PDFOrientedRect::GetBottomLeft() const {
  // Not the turned corner that BottomLeftCorner gives: it pairs Left with the opposite corner's y.
  // The same rectangle at pi/2 gives (10, 150).
  return {Left, BottomRightCorner().Y};
}

float PDFOrientedRect::GetRight() const {
  // Follows one turned corner and is not the largest x; at angle pi it lies left of Left.
  return BottomRightCorner().X;
}

float PDFOrientedRect::GetBottom() const {
  return BottomRightCorner().Y;
}

core::RectF PDFOrientedRect::ToRectF() const {
  const float bottom = GetBottom();
  // Keeps the unrotated Width and Height and takes only its lower y from the turned corner. Use
  // GetBounds for the box that encloses the rotated shape.
  return {Left, bottom, Left + Width, bottom + Height};
}

core::RectF PDFOrientedRect::GetBounds() const {
  // The corners as GetTopRight, BottomLeftCorner and BottomRightCorner give them, the sine
  // and cosine taken once.
  const float c = std::cos(Angle), s = std::sin(Angle);
  const core::PointF corners[4] = {{Left, Top},
                                   {Left + Width * c, Top + Width * s},
                                   {Left + Height * s, Top - Height * c},
                                   {Left + Width * c + Height * s, Top + Width * s - Height * c}};
  // Here Top collects the smallest y and Bottom the largest.
  core::RectF r{corners[0].X, corners[0].Y, corners[0].X, corners[0].Y};
  for (const core::PointF& p : corners) {
    r.Left = std::min(r.Left, p.X);
    r.Top = std::min(r.Top, p.Y);
    r.Right = std::max(r.Right, p.X);
    r.Bottom = std::max(r.Bottom, p.Y);
  }
  return r;
}

PDFRectangle PDFOrientedRect::GetBoundingRectangle() const {
  const core::RectF b = GetBounds();
  // GetBounds keeps the smallest y in Top, so Top goes into the page rectangle's Bottom and Bottom
  // into its Top.
  return {b.Left, b.Top, b.Right, b.Bottom};
}

bool PDFOrientedRect::Contains(core::PointF point, float xTolerance, float yTolerance) const {
  // Turning the point and the top-left corner back by the angle, both about the origin, makes the
  // rectangle upright, so plain range tests suffice. With the rectangle above at pi/2, (20, 120)
  // becomes (120, -20) and the corner (100, -10); x lies in 100 to 150 and y in -30 to -10, so it
  // is inside.
  const float theta = -Angle;
  const float c = std::cos(theta), s = std::sin(theta);
  const core::PointF p{point.X * c - point.Y * s, point.X * s + point.Y * c};
  const core::PointF corner{Left * c - Top * s, Left * s + Top * c};
  // Edges count as inside, and the tolerances widen the rectangle along its own sides, not along
  // the page axes.
  return corner.X - xTolerance <= p.X && p.X <= corner.X + Width + xTolerance &&
         corner.Y - Height - yTolerance <= p.Y && p.Y <= corner.Y + yTolerance;
}

// --- Quadrilateral and fixed point -----------------------------------------------------

std::array<double, 8> PDFQuadrilateral::GetAsArray() const {
  return {P1.X, P1.Y, P2.X, P2.Y, P3.X, P3.Y, P4.X, P4.Y};
}

PDFFixedPointNumber PDFFixedPointNumber::Create(float value) {
  // The scale is 2 to the power 22, so 1.5 becomes 6291456. An int32_t at this scale only has room
  // for magnitudes up to about 512.
  return {TruncToInt32(static_cast<double>(value) * 4194304.0)};
}

}  // namespace qv::pdf
