// Plain geometry records shared by the engines and the platform layer: integer points,
// sizes and rectangles, and their single-precision counterparts.
#pragma once

#include <cstdint>

namespace qv::core {

struct Point {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  int32_t Width = 0;
  int32_t Height = 0;
  bool operator==(const Size&) const = default;
};

// Edges as coordinates: Right and Bottom lie just outside the rectangle.
struct Rect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  bool operator==(const Rect&) const = default;
};

struct PointF {
  float X = 0;
  float Y = 0;
  bool operator==(const PointF&) const = default;
};

struct SizeF {
  float Width = 0;
  float Height = 0;
  bool operator==(const SizeF&) const = default;
};

// Single-precision edges. Which of Top and Bottom is the larger depends on the user:
// y grows downwards on screens and upwards in PDF user space.
struct RectF {
  float Left = 0;
  float Top = 0;
  float Right = 0;
  float Bottom = 0;
  float Width() const { return Right - Left; }
  float Height() const { return Bottom - Top; }
  bool operator==(const RectF&) const = default;
};

}  // namespace qv::core
