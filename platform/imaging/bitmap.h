// The one bitmap type of the imaging layer: 32-bit BGRA pixels in rows from the top.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/exception.h"

namespace qv::platform::imaging {

// Raised by every decoder, encoder and bitmap operation on bad input or a bad argument;
// the message says what was wrong.
class ImagingException : public core::Exception {
 public:
  using core::Exception::Exception;
};

// Largest side and pixel count a bitmap may have. Decoders refuse larger images before
// they allocate anything (1 GiB of pixels at most).
inline constexpr int32_t kMaxBitmapSide = 65535;
inline constexpr int64_t kMaxBitmapPixels = int64_t{1} << 28;

// A colour as one 32-bit value 0xAARRGGBB. Stored little-endian it is the byte order
// B, G, R, A of a pixel in memory.
using Argb = uint32_t;
inline constexpr Argb MakeArgb(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
  return (Argb{a} << 24) | (Argb{r} << 16) | (Argb{g} << 8) | Argb{b};
}

// Pixels of 4 bytes each, in the memory order blue, green, red, alpha; alpha is straight
// (colours are not premultiplied) and 255 is opaque. Rows run from the top; each row is
// Stride() = Width() * 4 bytes, with no padding, so the whole image is one block. This is
// the layout of Qt's QImage::Format_ARGB32 on little-endian machines, so the user interface
// shows a bitmap without converting it. A default bitmap is empty (0 x 0). Copies are deep.
class Bitmap {
 public:
  Bitmap() = default;
  // A width x height bitmap filled with `fill`; throws ImagingException when a side is not
  // positive or the size exceeds kMaxBitmapSide / kMaxBitmapPixels.
  Bitmap(int32_t width, int32_t height, Argb fill = MakeArgb(255, 255, 255));

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t Stride() const { return width_ * 4; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  size_t ByteSize() const { return pixels_.size(); }

  uint8_t* Bits() { return pixels_.data(); }
  const uint8_t* Bits() const { return pixels_.data(); }
  uint8_t* ScanLine(int32_t y) { return pixels_.data() + size_t(y) * size_t(Stride()); }
  const uint8_t* ScanLine(int32_t y) const { return pixels_.data() + size_t(y) * size_t(Stride()); }

  // Pixel access without range checks beyond debug builds' vector checks.
  Argb Pixel(int32_t x, int32_t y) const {
    Argb v;
    std::memcpy(&v, ScanLine(y) + size_t(x) * 4, 4);
    return FromLittleEndian(v);
  }
  void SetPixel(int32_t x, int32_t y, Argb c) {
    const Argb v = FromLittleEndian(c);
    std::memcpy(ScanLine(y) + size_t(x) * 4, &v, 4);
  }

  void Fill(Argb c);
  // Mirrors in place: (x, y) goes to (W-1-x, y), or to (x, H-1-y).
  void FlipHorizontal();
  void FlipVertical();
  // Copies `source` with its top-left corner at (x, y), clipped to this bitmap; pixels are
  // replaced, not blended.
  void Draw(int32_t x, int32_t y, const Bitmap& source);
  // True when some pixel is not fully opaque.
  bool HasAlpha() const;

  bool operator==(const Bitmap& other) const = default;

  // Throws ImagingException when a width x height image may not be made.
  static void CheckSize(int64_t width, int64_t height);

 private:
  static_assert(std::endian::native == std::endian::little, "pixels are stored little-endian");
  static Argb FromLittleEndian(Argb v) { return v; }

  int32_t width_ = 0;
  int32_t height_ = 0;
  std::vector<uint8_t> pixels_;
};

}  // namespace qv::platform::imaging
