// Bitmap storage and the simple whole-image operations.
#include "platform/imaging/bitmap.h"

#include <algorithm>
#include <string>

namespace qv::platform::imaging {

// Sides are tested before the product, so the multiplication cannot overflow. 16384 x 16384 is
// exactly the pixel limit and passes; 65535 x 4097 is over it.
void Bitmap::CheckSize(int64_t width, int64_t height) {
  if (width <= 0 || height <= 0)
    throw ImagingException("Image size " + std::to_string(width) + " x " + std::to_string(height) +
                           " is not valid");
  if (width > kMaxBitmapSide || height > kMaxBitmapSide || width * height > kMaxBitmapPixels)
    throw ImagingException("Image size " + std::to_string(width) + " x " + std::to_string(height) +
                           " is too large");
}

Bitmap::Bitmap(int32_t width, int32_t height, Argb fill) {
  // Comes first, so a refused size throws before anything is allocated.
  CheckSize(width, height);
  width_ = width;
  height_ = height;
  pixels_.resize(size_t(width) * size_t(height) * 4);
  Fill(fill);
}

void Bitmap::Fill(Argb c) {
  if (pixels_.empty()) return;
  const Argb v = FromLittleEndian(c);
  uint8_t* row = pixels_.data();
  // Only the top row is set pixel by pixel; the others are copied from it whole.
  for (int32_t x = 0; x < width_; ++x) std::memcpy(row + size_t(x) * 4, &v, 4);
  for (int32_t y = 1; y < height_; ++y) std::memcpy(ScanLine(y), row, size_t(Stride()));
}

void Bitmap::FlipHorizontal() {
  for (int32_t y = 0; y < height_; ++y) {
    uint8_t* row = ScanLine(y);
    // The ends move inwards until they meet, so the middle column of an odd width stays in place.
    for (int32_t l = 0, r = width_ - 1; l < r; ++l, --r)
      std::swap_ranges(row + size_t(l) * 4, row + size_t(l) * 4 + 4, row + size_t(r) * 4);
  }
}

void Bitmap::FlipVertical() {
  for (int32_t t = 0, b = height_ - 1; t < b; ++t, --b)
    std::swap_ranges(ScanLine(t), ScanLine(t) + Stride(), ScanLine(b));
}

void Bitmap::Draw(int32_t x, int32_t y, const Bitmap& source) {
  // Worked out in 64 bits, since x plus the source width can exceed 32. Ten columns drawn at x =
  // -3 on a bitmap 5 wide give x0 = 0 and x1 = 5: five pixels, from source column 3.
  const int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
  const int64_t x1 = std::min<int64_t>(int64_t{x} + source.width_, width_);
  const int64_t y1 = std::min<int64_t>(int64_t{y} + source.height_, height_);
  if (x0 >= x1 || y0 >= y1) return;
  for (int64_t row = y0; row < y1; ++row)
    std::memcpy(ScanLine(int32_t(row)) + x0 * 4, source.ScanLine(int32_t(row - y)) + (x0 - x) * 4,
                size_t(x1 - x0) * 4);
}

bool Bitmap::HasAlpha() const {
  // Alpha is the fourth byte of each pixel. An empty bitmap gives false.
  for (size_t i = 3; i < pixels_.size(); i += 4)
    if (pixels_[i] != 255) return true;
  return false;
}

}  // namespace qv::platform::imaging
