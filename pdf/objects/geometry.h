// PDF geometry records, copied rather than shared: the rectangle, the transformation
// matrix, the rotated rectangle of a run of text, the quadrilateral of a markup
// annotation, points and rectangles tied to a page, and a fixed-point number. Values
// are single precision and in PDF user space (points, y growing upwards) unless a
// record says otherwise.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/geometry.h"

namespace qv::pdf {

class PDFArray;
class PDFWriter;

// An axis-aligned rectangle by its four edges. The null rectangle has all edges 0.
struct PDFRectangle {
  float Left = 0;
  float Bottom = 0;
  float Right = 0;
  float Top = 0;

  PDFRectangle() = default;
  // As given, not normalized.
  PDFRectangle(float left, float bottom, float right, float top)
      : Left(left), Bottom(bottom), Right(right), Top(top) {}
  // Spanned by two corners.
  PDFRectangle(core::PointF point1, core::PointF point2);
  // From an array of exactly four numbers x1 y1 x2 y2, normalized; anything else (null
  // included) gives the null rectangle.
  explicit PDFRectangle(const PDFArray* array);
  // The bounding box of the points; no points give the null rectangle.
  explicit PDFRectangle(std::span<const core::PointF> points);

  static PDFRectangle Null() { return {}; }
  // All four edges 0 within 1E-4.
  bool IsNull() const;
  float GetWidth() const { return Right - Left; }
  float GetHeight() const { return Top - Bottom; }
  core::PointF GetBottomLeft() const { return {Left, Bottom}; }
  core::PointF GetBottomRight() const { return {Right, Bottom}; }
  core::PointF GetTopLeft() const { return {Left, Top}; }
  core::PointF GetTopRight() const { return {Right, Top}; }

  // Touching edges intersect.
  static bool Intersects(const PDFRectangle& r1, const PDFRectangle& r2);
  // The common part, or the null rectangle when they do not intersect.
  static PDFRectangle Intersect(const PDFRectangle& r1, const PDFRectangle& r2);
  // The common part, or the null rectangle when it would be inverted.
  static PDFRectangle Trim(const PDFRectangle& r1, const PDFRectangle& r2);
  // A null operand gives the other one.
  static PDFRectangle Union(const PDFRectangle& r1, const PDFRectangle& r2);
  // Moved inwards by the amount on every side; unchanged when too small for it.
  static PDFRectangle Inflate(const PDFRectangle& r, float amount);
  static bool Equal(const PDFRectangle& r1, const PDFRectangle& r2, float delta);
  // Every edge within 0.001.
  static bool Equals(const PDFRectangle& r1, const PDFRectangle& r2);

  // The same four values as Left, Top, Right, Bottom.
  core::RectF ToRectF() const { return {Left, Top, Right, Bottom}; }
};

// A PDF transformation matrix [a b c d e f], mapping (x, y) to
// (a·x + c·y + e, b·x + d·y + f). A matrix without value is the null matrix; its
// coefficients read as zeros.
class PDFTransformationMatrix {
 public:
  // The identity.
  PDFTransformationMatrix() = default;
  PDFTransformationMatrix(float a, float b, float c, float d, float e, float f);
  static PDFTransformationMatrix CreateRotate(float degrees);
  static PDFTransformationMatrix CreateScale(float scaleX, float scaleY);
  static PDFTransformationMatrix Null();

  void Assign(float a, float b, float c, float d, float e, float f);
  void Assign(const PDFTransformationMatrix& matrix) { *this = matrix; }
  bool IsNull() const { return !hasValue_; }
  void Reset() { *this = PDFTransformationMatrix(); }
  // Exactly [1 0 0 1 0 0]; the null matrix is not the identity.
  bool IsIdentity() const;

  // M1 applied first, then M2.
  static PDFTransformationMatrix Multiply(const PDFTransformationMatrix& m1,
                                          const PDFTransformationMatrix& m2);
  // In place: with `append` false the other matrix is applied first (other · this),
  // with true after (this · other).
  void Multiply(const PDFTransformationMatrix& matrix, bool append);
  // The rotation first, then the matrix.
  static PDFTransformationMatrix Rotate(const PDFTransformationMatrix& matrix, float degrees);
  // A copy with the offset added to e and f (the offset is not transformed).
  static PDFTransformationMatrix Translate(const PDFTransformationMatrix& matrix,
                                           core::PointF offset);
  void Translate(float dx, float dy, bool append);
  // The inverse; throws PDFException for a matrix whose determinant is 0.
  PDFTransformationMatrix Invert() const;

  core::PointF Transform(core::PointF point) const;
  // The bounding box of the four transformed corners.
  PDFRectangle Transform(const PDFRectangle& rect) const;
  PDFRectangle TransformBoundingBox(const PDFRectangle& rect) const { return Transform(rect); }
  std::vector<core::PointF> TransformPoints(std::span<const core::PointF> points) const;

  // The six numbers, each preceded by a space.
  void Write(PDFWriter& writer) const;

  float GetA() const { return hasValue_ ? a_ : 0; }
  float GetB() const { return hasValue_ ? b_ : 0; }
  float GetC() const { return hasValue_ ? c_ : 0; }
  float GetD() const { return hasValue_ ? d_ : 0; }
  float GetE() const { return hasValue_ ? e_ : 0; }
  float GetF() const { return hasValue_ ? f_ : 0; }
  float GetDeterminant() const { return GetA() * GetD() - GetB() * GetC(); }
  float GetScaleX() const;
  float GetScaleY() const;
  bool IsInvertible() const;
  bool IsOblique() const;

  bool operator==(const PDFTransformationMatrix&) const = default;

 private:
  bool hasValue_ = true;
  float a_ = 1, b_ = 0, c_ = 0, d_ = 1, e_ = 0, f_ = 0;
};

// The rectangle of a run of text that may be rotated: (Left, Top) is its top-left
// corner, Width runs along Angle (radians, counter-clockwise from the x axis), Height
// at right angles to it, downwards. The invalid value has all fields -1.
struct PDFOrientedRect {
  float Angle = -1;
  float Height = -1;
  float Left = -1;
  float Top = -1;
  float Width = -1;

  // The invalid oriented rectangle.
  PDFOrientedRect() = default;
  // The angle brought into [0, 2π).
  PDFOrientedRect(core::PointF topLeft, float width, float height, float angle);
  // Left and Top from the rectangle, its absolute width and height.
  PDFOrientedRect(const core::RectF& rect, float angle);

  bool IsValid() const { return Angle != -1 && Width != -1; }
  // Left, Top, Width and Height within 1 and the same angle.
  static bool Equals(const PDFOrientedRect& r1, const PDFOrientedRect& r2);
  core::PointF GetTopLeft() const { return {Left, Top}; }
  core::PointF GetTopRight() const;
  core::PointF GetBottomLeft() const;
  float GetRight() const;
  float GetBottom() const;
  core::RectF ToRectF() const;
  // The axis-aligned box around the four corners.
  core::RectF GetBounds() const;
  PDFRectangle GetBoundingRectangle() const;
  bool Contains(core::PointF point, float xTolerance, float yTolerance) const;

 private:
  core::PointF BottomLeftCorner() const;
  core::PointF BottomRightCorner() const;
};

// The four corners of a marked piece of text, in "QuadPoints" order: upper left,
// upper right, lower left, lower right.
struct PDFQuadrilateral {
  core::PointF P1, P2, P3, P4;
  PDFQuadrilateral() = default;
  PDFQuadrilateral(core::PointF p1, core::PointF p2, core::PointF p3, core::PointF p4)
      : P1(p1), P2(p2), P3(p3), P4(p4) {}
  std::array<double, 8> GetAsArray() const;
  bool operator==(const PDFQuadrilateral&) const = default;
};

// A point on a page; a page index below 0 marks the invalid value.
struct PDFPagePoint {
  int32_t PageIndex = -1;
  core::PointF Point;
  bool IsValid() const { return PageIndex >= 0; }
  static PDFPagePoint Invalid() { return {}; }
};

// A rectangle (Left, Top, Right, Bottom) on a page; a page index below 0 marks the
// invalid value.
struct PDFPageRect {
  int32_t PageIndex = -1;
  core::RectF Rect;
  PDFPageRect() = default;
  PDFPageRect(int32_t pageIndex, const core::RectF& rect) : PageIndex(pageIndex), Rect(rect) {}
  bool IsValid() const { return PageIndex >= 0; }
  static PDFPageRect Invalid() { return {}; }
  bool operator==(const PDFPageRect&) const = default;
};

using PDFPageRectList = std::vector<PDFPageRect>;
using PDFOrientedRectList = std::vector<PDFOrientedRect>;

// A number with 22 fractional bits (value × 4194304), used by image scaling. Sums and
// products wrap around in 32 bits.
struct PDFFixedPointNumber {
  int32_t Value = 0;

  // The real × 4194304 truncated toward zero, clamped to 32 bits.
  static PDFFixedPointNumber Create(float value);
  static PDFFixedPointNumber FromRaw(int32_t raw) { return PDFFixedPointNumber{raw}; }
  friend PDFFixedPointNumber operator+(PDFFixedPointNumber a, PDFFixedPointNumber b) {
    return {static_cast<int32_t>(static_cast<uint32_t>(a.Value) + static_cast<uint32_t>(b.Value))};
  }
  // The low 32 bits of the product, without signed overflow.
  friend PDFFixedPointNumber operator*(int32_t factor, PDFFixedPointNumber value) {
    return {
        static_cast<int32_t>(static_cast<uint32_t>(value.Value) * static_cast<uint32_t>(factor))};
  }
  // Rounded to an integer and limited to 255 (negative values wrap to large ones).
  uint8_t RoundToByte() const {
    const uint32_t rounded = (static_cast<uint32_t>(Value) + 2097152u) >> 22;
    return static_cast<uint8_t>(rounded > 255 ? 255 : rounded);
  }
};

}  // namespace qv::pdf
