// Icon files: a directory of images, each a PNG file or a DIB whose height counts the
// colour rows and the 1-bit transparency mask below them.
#include <cstring>

#include "platform/imaging/codec_support.h"

namespace qv::platform::imaging {

namespace ico_codec_cpp {

struct IcoEntry {
  int64_t width = 0, height = 0;
  uint16_t bitCount = 0;
  uint32_t size = 0, offset = 0;
};

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Applies the AND mask that follows the colour rows: a set bit makes the pixel transparent.
void ApplyAndMask(Bitmap& out, std::span<const uint8_t> mask, bool topDown) {
  const int32_t w = out.Width(), h = out.Height();
  const size_t stride = ((size_t(w) + 31) / 32) * 4;
  if (mask.size() < stride * size_t(h)) return;  // no mask stored: keep the pixels opaque
  for (int32_t row = 0; row < h; ++row) {
    const uint8_t* m = mask.data() + stride * size_t(row);
    uint8_t* o = out.ScanLine(topDown ? row : h - 1 - row);
    for (int32_t x = 0; x < w; ++x)
      if ((m[x / 8] >> (7 - x % 8)) & 1) o[size_t(x) * 4 + 3] = 0;
  }
}

Bitmap DecodeIcoDib(std::span<const uint8_t> dib, const DecodeOptions& options) {
  if (dib.size() < 40) detail::Fail("ICO", "an image's header is cut short");
  const uint32_t headerSize = core::LoadLe32(dib.data());
  if (headerSize < 40 || headerSize > dib.size())
    detail::Fail("ICO", "an image's header size " + std::to_string(headerSize) + " is not valid");
  const int32_t rawHeight = int32_t(core::LoadLe32(dib.data() + 8));
  if (rawHeight == INT32_MIN || rawHeight / 2 == 0)
    detail::Fail("ICO", "an image's height " + std::to_string(rawHeight) + " is not valid");
  const bool topDown = rawHeight < 0;
  const uint16_t bpp = core::LoadLe16(dib.data() + 14);
  const uint32_t compression = core::LoadLe32(dib.data() + 16);

  // The stored height covers the colour rows and the mask; the DIB reader gets the colour
  // rows only, and the bytes past them hold the mask.
  std::vector<uint8_t> copy(dib.begin(), dib.end());
  core::StoreLe32(copy.data() + 8, uint32_t(rawHeight / 2));
  Bitmap out = detail::DecodeDib("ICO", copy, std::nullopt, options);

  const size_t w = size_t(out.Width()), h = size_t(out.Height());
  const uint32_t colorsUsed = core::LoadLe32(dib.data() + 32);
  const size_t paletteSize = bpp <= 8 ? (colorsUsed ? colorsUsed : (1u << bpp)) * 4 : 0;
  const size_t masksSize = compression == 3 && headerSize == 40 ? 12 : 0;
  const size_t bitsAt = headerSize + masksSize + paletteSize;
  const size_t stride = ((w * bpp + 31) / 32) * 4;
  const size_t maskAt = bitsAt + stride * h;

  if (bpp == 32 && compression == 0 && bitsAt + stride * h <= dib.size()) {
    // The fourth byte of a 32-bit icon pixel is its alpha; an icon whose alpha bytes are
    // all zero is an old one that relies on the mask alone.
    bool anyAlpha = false;
    for (size_t row = 0; row < h && !anyAlpha; ++row)
      for (size_t x = 0; x < w && !anyAlpha; ++x)
        anyAlpha = dib[bitsAt + stride * row + x * 4 + 3] != 0;
    if (anyAlpha) {
      for (size_t row = 0; row < h; ++row) {
        uint8_t* o = out.ScanLine(int32_t(topDown ? row : h - 1 - row));
        for (size_t x = 0; x < w; ++x) o[x * 4 + 3] = dib[bitsAt + stride * row + x * 4 + 3];
      }
      return out;
    }
  }
  if (maskAt < dib.size()) ApplyAndMask(out, dib.subspan(maskAt), topDown);
  return out;
}

}  // namespace ico_codec_cpp

Bitmap DecodeIco(std::span<const uint8_t> data, const DecodeOptions& options) {
  using namespace ico_codec_cpp;
  if (data.size() < 6) detail::Fail("ICO", "the file is cut short");
  if (core::LoadLe16(data.data()) != 0 || core::LoadLe16(data.data() + 2) > 1)
    detail::Fail("ICO", "the file is not an icon");
  const uint16_t count = core::LoadLe16(data.data() + 4);
  if (count == 0) detail::Fail("ICO", "the icon holds no image");
  if (6 + size_t(count) * 16 > data.size()) detail::Fail("ICO", "the image directory is cut short");

  // The largest image, the deepest of equal size: the best for drawing at any scale.
  IcoEntry best;
  bool found = false;
  for (uint16_t i = 0; i < count; ++i) {
    const uint8_t* d = data.data() + 6 + size_t(i) * 16;
    IcoEntry e;
    e.width = d[0] ? d[0] : 256;
    e.height = d[1] ? d[1] : 256;
    e.bitCount = core::LoadLe16(d + 6);
    e.size = core::LoadLe32(d + 8);
    e.offset = core::LoadLe32(d + 12);
    if (e.size == 0 || uint64_t(e.offset) + e.size > data.size()) continue;
    if (!found || e.width * e.height > best.width * best.height ||
        (e.width * e.height == best.width * best.height && e.bitCount > best.bitCount)) {
      best = e;
      found = true;
    }
  }
  if (!found) detail::Fail("ICO", "no image lies inside the file");

  const auto image = data.subspan(best.offset, best.size);
  if (image.size() >= 8 && std::memcmp(image.data(), kPngSignature, 8) == 0)
    return DecodePng(image, options);
  return DecodeIcoDib(image, options);
}

}  // namespace qv::platform::imaging
