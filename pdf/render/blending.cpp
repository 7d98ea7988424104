// The blenders, soft masks and the backdrop matrix solver.
#include "pdf/render/blending.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "pdf/model/imaging/functions.h"
#include "platform/graphics/canvas_argb.h"

namespace qv::pdf {

namespace img = platform::imaging;

// Blends drawn pixels with a backdrop, turns rendered groups into soft masks, and solves for the
// matrix that carries three points to three targets. Pixels are ARGB words with alpha in the top
// byte. A mask takes two steps: ToAlphaMask leaves the coverage in the group's alpha and clears
// its colour, then PDFAlphaMaskBlender::Blend multiplies that alpha into the target. The transfer
// function acts only in the first step. Whole images are blended through a canvas group whose
// operator comes from the switch below.
platform::graphics::GroupOperator PDFBackdropImageBlender::OperatorOf(PDFBlendMode mode) {
  using Op = platform::graphics::GroupOperator;
  switch (mode) {
    case PDFBlendMode::Normal:
    case PDFBlendMode::Compatible:
      return Op::Over;
    case PDFBlendMode::Multiply:
      return Op::Multiply;
    case PDFBlendMode::Screen:
      return Op::Screen;
    case PDFBlendMode::Overlay:
      return Op::Overlay;
    case PDFBlendMode::Darken:
      return Op::Darken;
    case PDFBlendMode::Lighten:
      return Op::Lighten;
    case PDFBlendMode::ColorDodge:
      return Op::ColorDodge;
    case PDFBlendMode::ColorBurn:
      return Op::ColorBurn;
    case PDFBlendMode::HardLight:
      return Op::HardLight;
    case PDFBlendMode::SoftLight:
      return Op::SoftLight;
    case PDFBlendMode::Difference:
      return Op::Difference;
    case PDFBlendMode::Exclusion:
      return Op::Exclusion;
    case PDFBlendMode::Hue:
      return Op::Hue;
    case PDFBlendMode::Saturation:
      return Op::Saturation;
    case PDFBlendMode::Color:
      return Op::Color;
    case PDFBlendMode::Luminosity:
      return Op::Luminosity;
  }
  // Reached only by a value outside the listed modes, which is then painted as Normal.
  return Op::Over;
}

// Computes only Multiply and Darken; for other modes the source pixel comes back untouched.
// Colours are not premultiplied.
uint32_t PDFBackdropImageBlender::BlendPixel(PDFBlendMode mode, uint32_t s, uint32_t b) {
  if (mode != PDFBlendMode::Multiply && mode != PDFBlendMode::Darken) return s;
  const uint32_t ab = b >> 24;
  if (ab == 0) return s;
  const uint32_t as = s >> 24;
  // The part of the backdrop's alpha that the source leaves uncovered. For source alpha 128 over
  // an opaque backdrop c is 127 and ar 255; Multiply of 200 and 100 gives 78, and the channel ends
  // as (128 * 78 + 100 * 127) / 255 = 88.
  const uint32_t c = ((255 - as) * ab) / 255;
  const uint32_t ar = std::min<uint32_t>(as + c, 255);
  if (ar == 0) return 0;
  uint32_t result = ar << 24;
  for (int shift : {0, 8, 16}) {
    const uint32_t sc = (s >> shift) & 0xFF, bc = (b >> shift) & 0xFF;
    const uint32_t blended = mode == PDFBlendMode::Multiply ? sc * bc / 255 : std::min(sc, bc);
    result |= std::min<uint32_t>((as * blended + bc * c) / ar, 255) << shift;
  }
  return result;
}

void PDFBackdropImageBlender::Blend(PDFBlendMode mode, img::Bitmap& drawn,
                                    const img::Bitmap& backdrop) {
  // Bitmaps of different sizes, or an empty one, leave the drawn image as it was.
  if (drawn.Width() != backdrop.Width() || drawn.Height() != backdrop.Height() || drawn.Empty())
    return;
  platform::graphics::ArgbImageCanvas canvas(drawn.Width(), drawn.Height());
  const platform::graphics::AffineMatrix whole{double(drawn.Width()),  0, 0,
                                               double(drawn.Height()), 0, 0};
  canvas.DrawImage(backdrop, whole, platform::graphics::ImageFilter::Nearest, 1);
  // The backdrop must be on the canvas before the group opens, because EndGroup combines the group
  // with what lies beneath it.
  canvas.BeginGroup();
  canvas.DrawImage(drawn, whole, platform::graphics::ImageFilter::Nearest, 1);
  platform::graphics::GroupComposite composite;
  composite.Operator = OperatorOf(mode);
  canvas.EndGroup(composite);
  // The result already contains the backdrop, so it stands in for both images.
  drawn = canvas.ToBitmap();
}

void PDFAlphaMaskBlender::Blend(const PDFCustomFunction* transfer, img::Bitmap& target,
                                const img::Bitmap& mask) {
  (void)transfer;  // applied when the mask was made
  // Target pixels beyond the mask's edge keep their alpha.
  const int32_t w = std::min(target.Width(), mask.Width()),
                h = std::min(target.Height(), mask.Height());
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t t = target.Pixel(x, y);
      // Alphas multiply as fractions of 255: mask 128 on target 200 gives 100. The colour bytes
      // stay as they are.
      const uint32_t a = (mask.Pixel(x, y) >> 24) * (t >> 24) / 255;
      target.SetPixel(x, y, (a << 24) | (t & 0xFFFFFF));
    }
}

namespace {

// One value through a one-input transfer function, or itself without one.
class BlendingTransfer {
 public:
  explicit BlendingTransfer(const PDFCustomFunction* function) : function_(function) {
    // Sampling all 256 inputs once spares a function call per pixel. Without a function the table
    // stays empty and values pass through unchanged.
    if (function_) table_.resize(256);
    for (size_t i = 0; i < table_.size(); ++i) {
      const double in[] = {static_cast<double>(i) / 255};
      std::vector<double> out;
      try {
        out = function_->CreateTransformedComponents(in);
      } catch (...) {
        out.clear();
      }
      // A function that throws or returns nothing acts as the identity for that input; outputs
      // after the first are ignored.
      const double v = out.empty() ? in[0] : out[0];
      // Rounds and limits to a byte: 0.5 becomes 128, and 1.2 becomes 255.
      table_[i] = static_cast<uint8_t>(std::clamp(std::lround(v * 255), 0L, 255L));
    }
  }
  uint8_t operator()(uint32_t value) const {
    return table_.empty() ? static_cast<uint8_t>(value) : table_[value & 0xFF];
  }

 private:
  const PDFCustomFunction* function_;
  std::vector<uint8_t> table_;
};

}  // namespace

void PDFAlphaMaskBlender::ToAlphaMask(img::Bitmap& group, const PDFCustomFunction* transfer) {
  const BlendingTransfer through(transfer);
  for (int32_t y = 0; y < group.Height(); ++y)
    for (int32_t x = 0; x < group.Width(); ++x)
      group.SetPixel(x, y, uint32_t{through(group.Pixel(x, y) >> 24)} << 24);
}

void PDFLuminosityMaskBlender::ToAlphaMask(img::Bitmap& group, uint32_t backdropArgb,
                                           const PDFCustomFunction* transfer) {
  const BlendingTransfer through(transfer);
  for (int32_t y = 0; y < group.Height(); ++y)
    for (int32_t x = 0; x < group.Width(); ++x) {
      const uint32_t p = group.Pixel(x, y), a = p >> 24;
      // Lays the pixel over the backdrop colour, whose own alpha byte is ignored. Where the group
      // is fully transparent, the mask therefore takes the backdrop's luminosity.
      const auto over = [&](int shift) {
        return (((p >> shift) & 0xFF) * a + ((backdropArgb >> shift) & 0xFF) * (255 - a)) / 255;
      };
      // The weights add up to 100 and the 50 rounds to nearest: opaque red gives (30 * 255 + 50) /
      // 100 = 77.
      const uint32_t luminosity = (30 * over(16) + 59 * over(8) + 11 * over(0) + 50) / 100;
      group.SetPixel(x, y, uint32_t{through(std::min<uint32_t>(luminosity, 255))} << 24);
    }
}

// Each point, taken relative to (x, y), gives two equations in the six matrix entries; column 6
// holds the wanted coordinate. Offsets (0,0), (1,0), (0,1) with targets (10,20), (12,20), (10,23)
// give {2, 0, 0, 3, 10, 20}.
platform::graphics::AffineMatrix PDFBackdropMatrixCalculator::CalculateTransformationMatrix(
    double x, double y, const std::array<double, 6>& d, const std::array<core::PointF, 3>& points) {
  double rows[6][7] = {};
  for (int i = 0; i < 3; ++i) {
    const double px = points[i].X - x, py = points[i].Y - y;
    double* r0 = rows[2 * i];
    double* r1 = rows[2 * i + 1];
    r0[0] = px, r0[2] = py, r0[4] = 1, r0[6] = d[2 * i];
    r1[1] = px, r1[3] = py, r1[5] = 1, r1[6] = d[2 * i + 1];
  }
  for (int col = 0; col < 6; ++col) {
    // Taking the largest entry as pivot avoids dividing by zero when, say, the first point has a
    // zero x offset, and limits rounding error.
    int pivot = col;
    for (int r = col + 1; r < 6; ++r)
      if (std::fabs(rows[r][col]) > std::fabs(rows[pivot][col])) pivot = r;
    if (pivot != col)
      for (int k = 0; k < 7; ++k) std::swap(rows[col][k], rows[pivot][k]);
    // No pivot is left when the points lie on one line; the back substitution then sets such an
    // unknown to 0.
    if (rows[col][col] == 0) continue;
    for (int r = col + 1; r < 6; ++r) {
      const double f = rows[r][col] / rows[col][col];
      for (int k = col; k < 7; ++k) rows[r][k] -= f * rows[col][k];
    }
  }
  double s[6] = {};
  // Runs from the last row up, as each row needs the unknowns after it.
  for (int r = 5; r >= 0; --r) {
    double v = rows[r][6];
    for (int k = r + 1; k < 6; ++k) v -= rows[r][k] * s[k];
    s[r] = rows[r][r] != 0 ? v / rows[r][r] : 0;
  }
  return {s[0], s[1], s[2], s[3], s[4], s[5]};
}

}  // namespace qv::pdf
