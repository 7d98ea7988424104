// The ARGB drawing objects of drawing layers (spreadsheet shapes): a brush that is solid, a
// linear gradient through offset stops, a texture image, or clear; a pen of a real width
// with one of five dash styles (or a custom pattern) painted with its own brush.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/image.h"

namespace qv::platform::graphics {

enum class GPBrushStyle : uint8_t { gpbsSolid, gpbsGradient, gpbsTexture, gpbsClear };
inline constexpr int kGPBrushStyleCount = 4;
enum class GPBrushGradientMode : uint8_t {
  gpbgmHorizontal,
  gpbgmVertical,
  gpbgmForwardDiagonal,
  gpbgmBackwardDiagonal
};
inline constexpr int kGPBrushGradientModeCount = 4;

struct GPGradientPoint {
  float Offset = 0;    // 0..1 along the gradient
  uint32_t Color = 0;  // ARGB
  bool operator==(const GPGradientPoint&) const = default;
};

class GPBrush {
 public:
  GPBrush() = default;
  GPBrush(const GPBrush& other) { Assign(other); }
  GPBrush& operator=(const GPBrush& other) {
    Assign(other);
    return *this;
  }
  void Assign(const GPBrush& source);
  bool operator==(const GPBrush& other) const;

  uint32_t Color = 0xFF000000;  // ARGB
  GPBrushStyle Style = GPBrushStyle::gpbsSolid;
  GPBrushGradientMode GradientMode = GPBrushGradientMode::gpbgmHorizontal;
  std::vector<GPGradientPoint> GradientPoints;
  // The texture (shared between copies; replaced, never changed in place).
  std::shared_ptr<const Image> Texture;

  // Solid with colour value 0, a gradient without points, a texture without an image, or
  // clear.
  bool IsEmpty() const;
};

enum class GPPenStyle : uint8_t {
  gppsSolid,
  gppsDash,
  gppsDot,
  gppsDashDot,
  gppsDashDotDot,
  gppsCustom
};
inline constexpr int kGPPenStyleCount = 6;

struct GPPen {
  GPPenStyle Style = GPPenStyle::gppsSolid;
  float Width = 1;
  float MiterLimit = 0;
  GPBrush Brush;
  bool operator==(const GPPen&) const = default;
  bool IsEmpty() const { return Width <= 0 || Brush.IsEmpty(); }
};

}  // namespace qv::platform::graphics
