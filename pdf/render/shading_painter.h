// The shading painter: axial and radial shadings as canvas gradients whose stops keep the
// shading's colours at their sample points, sampled only where the gradient meets the
// page and at most once per device pixel, with the extensions the shading asks for.
// Function-based and mesh shadings are not painted.
#pragma once

#include "core/geometry.h"
#include "platform/graphics/canvas.h"

namespace qv::pdf {

class PDFCustomShading;

class PDFShadingPainter {
 public:
  // Ramp samples of one gradient at most.
  static constexpr int32_t kMaxSamples = 4096;

  // The paint of the shading, `shadingToDevice` taking shading space to device pixels,
  // `page` the device rectangle it is seen in, `alpha` the constant opacity. False when
  // nothing is painted (a shading without painter, a flat matrix, no colour).
  static bool MakePaint(const PDFCustomShading& shading,
                        const platform::graphics::AffineMatrix& shadingToDevice,
                        const core::Rect& page, double alpha, platform::graphics::Paint& paint);
};

}  // namespace qv::pdf
