// The shading painter: axial and radial shadings as canvas gradients whose stops keep the
// shading's colours at their sample points, sampled only where the gradient meets the
// page and at most once per device pixel, with the extensions the shading asks for;
// function-based shadings sampled into a texture over their part of the page; mesh
// shadings as the canvas's mesh of triangles and patches.
#pragma once

#include <memory>

#include "core/geometry.h"
#include "platform/graphics/canvas.h"
#include "platform/imaging/bitmap.h"

namespace qv::pdf {

class PDFCustomShading;

class PDFShadingPainter {
 public:
  // Ramp samples of one gradient at most.
  static constexpr int32_t kMaxSamples = 4096;
  // Samples of a function-based shading along each side at most.
  static constexpr int32_t kMaxFunctionSamples = 1024;

  // The paint of the shading, `shadingToDevice` taking shading space to device pixels,
  // `page` the device rectangle it is seen in, `alpha` the constant opacity; a sampled
  // texture goes to `texture`, which must outlive the paint. False when nothing is painted
  // (an unknown type, a flat matrix, no colour).
  static bool MakePaint(const PDFCustomShading& shading,
                        const platform::graphics::AffineMatrix& shadingToDevice,
                        const core::Rect& page, double alpha, platform::graphics::Paint& paint,
                        std::unique_ptr<platform::imaging::Bitmap>& texture);
};

}  // namespace qv::pdf
