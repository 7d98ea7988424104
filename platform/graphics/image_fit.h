// Placing a picture in a frame: at its own size, stretched, scaled keeping its shape to
// fit or to cover, each centred in the frame.
#pragma once

#include <cstdint>

#include "core/geometry.h"

namespace qv::platform::graphics {

enum class ImageFitMode : uint8_t {
  // The picture's own size.
  ifmNormal,
  // The whole frame, the shape given up.
  ifmStretch,
  // Scaled up or down, keeping its shape, until it just fits inside the frame.
  ifmProportionalStretch,
  // As ifmProportionalStretch, but only ever scaled down: a picture that fits keeps its size.
  ifmFit,
  // Scaled up or down, keeping its shape, until it covers the frame (the rest lies outside).
  ifmFill,
};

// Where the picture of `imageSize` lands in `frame` (top-down, edges as coordinates):
// sized by the mode at `scalePercent` of the result, centred. An empty picture or frame
// gives an empty rectangle at the frame's centre.
core::Rect PlaceImage(const core::Rect& frame, core::Size imageSize, ImageFitMode mode,
                      int32_t scalePercent = 100);

}  // namespace qv::platform::graphics
