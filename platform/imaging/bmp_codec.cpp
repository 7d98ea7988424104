// BMP files: the 14-byte file header over a DIB, read through the DIB decoder; writing
// 24-bit bottom-up bitmaps, or 32-bit ones with an alpha mask.
#include "core/byte_order.h"
#include "platform/imaging/codec_support.h"

namespace qv::platform::imaging {

// Reads and writes BMP files. Reading checks the 14-byte file header and passes the rest to
// detail::DecodeDib, with the offset of the bits made relative to the block behind that header.
// Writing works out the sizes first, because the headers state them, then appends the header
// fields in file order and fills in the rows last. A bitmap with alpha is written with 32 bits and
// channel masks, another with 24 bits.
Bitmap DecodeBmp(std::span<const uint8_t> data, const DecodeOptions& options) {
  if (data.size() < 14 + 12) detail::Fail("BMP", "the file is truncated");
  if (data[0] != 'B' || data[1] != 'M') detail::Fail("BMP", "the file does not start with BM");
  const uint32_t offBits = core::LoadLe32(data.data() + 10);
  if (offBits < 14 + 12 || offBits >= data.size())
    detail::Fail("BMP", "the offset of the bits lies outside the file");
  return detail::DecodeDib("BMP", data.subspan(14), offBits - 14, options);
}

std::vector<uint8_t> EncodeBmp(const Bitmap& bitmap, Resolution dpi) {
  if (bitmap.Empty()) throw ImagingException("BMP: cannot write an empty image");
  const bool alpha = bitmap.HasAlpha();
  const uint32_t w = uint32_t(bitmap.Width()), h = uint32_t(bitmap.Height());
  const uint32_t headerSize = alpha ? 108 : 40;
  // Rows are padded to four bytes: 5 pixels of 24 bits take 15 bytes and a stride of 16. The
  // padding stays zero from the resize below.
  const uint32_t stride = alpha ? w * 4 : (w * 3 + 3) & ~3u;
  // The product is taken in 64 bits so that it can be compared with the limit of the 32-bit size
  // field before it is narrowed.
  const uint64_t imageSize = uint64_t(stride) * h;
  const uint64_t fileSize = 14 + headerSize + imageSize;
  if (fileSize > UINT32_MAX) throw ImagingException("BMP: the image is too large for a BMP file");
  std::vector<uint8_t> out;
  out.reserve(size_t(fileSize));
  out.push_back('B');
  out.push_back('M');
  core::AppendLe32(out, uint32_t(fileSize));
  core::AppendLe32(out, 0);
  core::AppendLe32(out, 14 + headerSize);
  core::AppendLe32(out, headerSize);
  core::AppendLe32(out, w);
  core::AppendLe32(out, h);  // bottom-up
  core::AppendLe16(out, 1);
  core::AppendLe16(out, alpha ? 32 : 24);
  core::AppendLe32(out, alpha ? 3 : 0);  // bit fields / none
  core::AppendLe32(out, uint32_t(imageSize));
  // A zero on either axis makes both fall back to 3780, which is 96 / 0.0254 + 0.5 cut to a whole
  // number.
  const uint32_t ppmX = detail::DpiToPixelsPerMetre(dpi.X),
                 ppmY = detail::DpiToPixelsPerMetre(dpi.Y);
  core::AppendLe32(out, ppmX && ppmY ? ppmX : 3780);  // 96 dpi unless given
  core::AppendLe32(out, ppmX && ppmY ? ppmY : 3780);
  core::AppendLe32(out, 0);
  core::AppendLe32(out, 0);
  if (alpha) {
    core::AppendLe32(out, 0x00FF0000);
    core::AppendLe32(out, 0x0000FF00);
    core::AppendLe32(out, 0x000000FF);
    core::AppendLe32(out, 0xFF000000);
    core::AppendLe32(out, 0x73524742);    // 'sRGB'
    // These 48 bytes complete the 108-byte header after 40 bytes of basic fields, 16 of masks and
    // 4 of colour space.
    out.resize(out.size() + 36 + 12, 0);  // end points and gamma, unused for sRGB
  }
  const size_t rowStart = out.size();
  out.resize(size_t(fileSize), 0);
  for (uint32_t y = 0; y < h; ++y) {
    const uint8_t* s = bitmap.ScanLine(int32_t(h - 1 - y));
    uint8_t* o = out.data() + rowStart + size_t(y) * stride;
    if (alpha) {
      std::memcpy(o, s, size_t(w) * 4);
    } else {
      for (uint32_t x = 0; x < w; ++x) {
        o[x * 3] = s[x * 4];
        o[x * 3 + 1] = s[x * 4 + 1];
        o[x * 3 + 2] = s[x * 4 + 2];
      }
    }
  }
  return out;
}

}  // namespace qv::platform::imaging
