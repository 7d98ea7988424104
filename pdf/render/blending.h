// Pixel operations of compositing over straight-alpha ARGB bitmaps: the multiply and
// darken blends of drawn pixels with their backdrop, alpha and luminosity soft masks, and
// the affine map that resamples a backdrop into an offscreen grid.
#pragma once

#include <array>

#include "core/geometry.h"
#include "pdf/objects/types.h"
#include "platform/graphics/canvas.h"
#include "platform/imaging/bitmap.h"

namespace qv::pdf {

class PDFCustomFunction;

// Blending with the backdrop: every separable and non-separable blend mode, composited by
// the canvas's group operators. Normal and Compatible draw plainly.
class PDFBackdropImageBlender {
 public:
  static bool Supports(PDFBlendMode mode) {
    return mode != PDFBlendMode::Normal && mode != PDFBlendMode::Compatible;
  }
  // The canvas operator of the mode (Over for Normal and Compatible).
  static platform::graphics::GroupOperator OperatorOf(PDFBlendMode mode);
  // Blends the backdrop into `drawn` in place (both the same size): `drawn` becomes the
  // result of compositing it over the backdrop in the mode; nothing for bitmaps of
  // different sizes.
  static void Blend(PDFBlendMode mode, platform::imaging::Bitmap& drawn,
                    const platform::imaging::Bitmap& backdrop);
  // Multiply and darken of one pixel in integers: with s drawn and b the backdrop, a
  // transparent backdrop leaves s; else B = s·b div 255 (multiply) or min(s, b) (darken)
  // per channel, c = (255 − αs)·αb div 255, αr = αs + c, each channel
  // (αs·B + b·c) div αr. Other modes leave s.
  static uint32_t BlendPixel(PDFBlendMode mode, uint32_t drawn, uint32_t backdrop);
};

// Target alpha := mask alpha · target alpha div 255.
class PDFAlphaMaskBlender {
 public:
  static void Blend(const PDFCustomFunction* transfer, platform::imaging::Bitmap& target,
                    const platform::imaging::Bitmap& mask);
  // A rendered mask group made a mask: its alpha through the transfer function (when
  // given), its colour black.
  static void ToAlphaMask(platform::imaging::Bitmap& group, const PDFCustomFunction* transfer);
};

// A luminosity mask: the group composited over its backdrop colour, its luminosity
// (0.30 R + 0.59 G + 0.11 B) through the transfer function, as the alpha.
class PDFLuminosityMaskBlender {
 public:
  static void ToAlphaMask(platform::imaging::Bitmap& group, uint32_t backdropArgb,
                          const PDFCustomFunction* transfer);
};

// The affine map that sends three points, taken relative to (x, y), to three
// destinations (d0, d1), (d2, d3), (d4, d5): the 6 × 6 system solved by Gaussian
// elimination with partial pivoting.
class PDFBackdropMatrixCalculator {
 public:
  static platform::graphics::AffineMatrix CalculateTransformationMatrix(
      double x, double y, const std::array<double, 6>& destination,
      const std::array<core::PointF, 3>& points);
};

}  // namespace qv::pdf
