// Plain integer geometry records shared by the engines and the platform layer.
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

}  // namespace qv::core
