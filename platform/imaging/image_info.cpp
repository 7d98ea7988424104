// Header readers of the raster formats: walks PNG chunks, JPEG markers (with the JFIF and
// Exif resolutions), GIF blocks up to the first frame, the BMP headers and the first TIFF
// directory, bounds-checked at every step.
#include "platform/imaging/image_info.h"
#include "core/byte_order.h"

#include <cmath>
#include <cstring>

#include "platform/imaging/codec_support.h"

namespace qv::platform::imaging {

namespace {

using detail::Fail;

// Reports size, resolution and palette size from the headers, without decoding pixels.
// ReadImageInfo picks a reader by signature; each reader walks its format's structure with a byte
// offset, passes the claimed size to CheckDecodeSize and fills an ImageInfo. Damage to required
// headers throws through Fail, while a missing or unusable resolution leaves Dpi at its default.
// Resolutions are converted to dots per inch from metres or centimetres.
double MetresToInches(uint32_t perMetre) {
  return perMetre * 0.0254;
}

ImageInfo ReadPngInfo(std::span<const uint8_t> data, const DecodeOptions& options) {
  const uint8_t* d = data.data();
  const size_t n = data.size();
  // 33 bytes are the 8-byte signature plus the whole IHDR chunk: length, type, 13 bytes of data
  // and CRC. The signature itself was matched by DetectImageFormat.
  if (n < 33 || core::LoadBe32(d + 8) != 13 || std::memcmp(d + 12, "IHDR", 4) != 0)
    Fail("PNG", "the header chunk is missing");
  ImageInfo info;
  info.Format = ImageFormat::Png;
  const uint32_t w = core::LoadBe32(d + 16), h = core::LoadBe32(d + 20);
  const unsigned depth = d[24], colorType = d[25];
  unsigned channels = 0;
  switch (colorType) {
    case 0:
      channels = 1;
      break;
    case 2:
      channels = 3;
      break;
    case 3:
      channels = 1;
      break;
    case 4:
      channels = 2;
      break;
    case 6:
      channels = 4;
      break;
    default:
      Fail("PNG", "the colour type " + std::to_string(colorType) + " is not valid");
  }
  // Palette images stop at 8 bits, and depths below 8 exist only for grey and palette images.
  const bool depthOk =
      depth == 8 || (depth == 16 && colorType != 3) ||
      ((depth == 1 || depth == 2 || depth == 4) && (colorType == 0 || colorType == 3));
  if (!depthOk) Fail("PNG", "the bit depth " + std::to_string(depth) + " is not valid");
  detail::CheckDecodeSize("PNG", w, h, options, std::nullopt);
  // Rounds the bits of a row up to whole bytes: 10 pixels of 1 bit take 2.
  const uint64_t sourceRow = (uint64_t(w) * channels * depth + 7) / 8;
  // Each row carries one extra filter byte, and Deflate expands at most about 1032 to 1. A file of
  // 100 bytes can therefore claim no more than 107,296 bytes of rows.
  if (uint64_t(h) * (sourceRow + 1) > uint64_t(n) * 1032 + 4096)
    Fail("PNG",
         "the data is too short for an image of " + std::to_string(w) + " x " + std::to_string(h));
  info.Width = int32_t(w);
  info.Height = int32_t(h);
  // Chunks up to the image data: the palette and the physical pixel size.
  for (size_t pos = 33; pos + 12 <= n;) {
    const uint32_t length = core::LoadBe32(d + pos);
    const uint8_t* type = d + pos + 4;
    if (length > n - pos - 12) break;  // a truncated chunk: the decoder reports it
    const uint8_t* body = d + pos + 8;
    // The palette and pHYs must precede the image data, so nothing of use follows the first IDAT.
    if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0) break;
    // Three bytes per colour, so 768 bytes give 256. A true-colour image may carry a suggested
    // palette, which is ignored.
    if (std::memcmp(type, "PLTE", 4) == 0 && colorType == 3) info.PaletteSize = int32_t(length / 3);
    // Unit 1 means pixels per metre, so 3780 becomes 96.012 dots per inch; unit 0 states only an
    // aspect ratio and is passed over.
    if (std::memcmp(type, "pHYs", 4) == 0 && length == 9 && body[8] == 1)
      info.Dpi = Resolution{MetresToInches(core::LoadBe32(body)),
                            MetresToInches(core::LoadBe32(body + 4))};
    pos += size_t(length) + 12;
  }
  if (colorType == 3 && info.PaletteSize == 0) Fail("PNG", "the palette is missing");
  return info;
}

// The resolution tags of the first directory of an Exif block (a TIFF structure).
Resolution ReadExifResolution(const uint8_t* t, size_t n) {
  // The resolution is optional, so a malformed block yields an empty result instead of an
  // exception.
  if (n < 8) return {};
  const bool little = t[0] == 'I' && t[1] == 'I';
  if (!little && !(t[0] == 'M' && t[1] == 'M')) return {};
  // Neither lambda checks bounds; each offset must be tested against n before the call.
  auto u16 = [&](size_t at) -> uint32_t {
    return little ? core::LoadLe16(t + at) : core::LoadBe16(t + at);
  };
  auto u32 = [&](size_t at) -> uint32_t {
    return little ? core::LoadLe32(t + at) : core::LoadBe32(t + at);
  };
  if (u16(2) != 42) return {};
  const uint32_t ifd = u32(4);
  if (ifd > n - 2) return {};
  const uint32_t count = u16(ifd);
  double x = 0, y = 0;
  // Inches are the default when the block has no unit tag.
  uint32_t unit = 2;
  for (uint32_t i = 0; i < count; ++i) {
    // Entries of 12 bytes follow the 2-byte count: with the directory at 8, entry 1 starts at 22.
    const size_t e = size_t(ifd) + 2 + size_t(i) * 12;
    if (e + 12 > n) break;
    const uint32_t tag = u16(e), type = u16(e + 2);
    if ((tag == 0x011A || tag == 0x011B) && type == 5) {
      // A rational takes 8 bytes and cannot fit the 4-byte value field, which holds its offset
      // from the start of the block instead. A pair such as 720000 / 10000 gives 72.
      const uint32_t at = u32(e + 8);
      if (at > n - 8) continue;
      const uint32_t num = u32(at), den = u32(at + 4);
      if (den == 0) continue;
      (tag == 0x011A ? x : y) = double(num) / den;
    } else if (tag == 0x0128 && type == 3) {
      // A 16-bit value occupies the first two bytes of the field in either byte order, so it must
      // not be read as 32 bits.
      unit = u16(e + 8);
    }
  }
  // Both axes are needed, and unit 1 gives no absolute size. Unit 3 is per centimetre, so 100
  // becomes 254 per inch.
  if (x <= 0 || y <= 0 || (unit != 2 && unit != 3)) return {};
  const double scale = unit == 3 ? 2.54 : 1.0;
  return Resolution{x * scale, y * scale};
}

ImageInfo ReadJpegInfo(std::span<const uint8_t> data, const DecodeOptions& options) {
  const uint8_t* d = data.data();
  const size_t n = data.size();
  if (n < 4 || d[0] != 0xFF || d[1] != 0xD8)
    Fail("JPEG", "the file does not start with a JPEG marker");
  ImageInfo info;
  info.Format = ImageFormat::Jpeg;
  Resolution jfif, exif;
  size_t pos = 2;
  for (;;) {
    while (pos < n && d[pos] != 0xFF) ++pos;  // bytes between segments are skipped
    while (pos < n && d[pos] == 0xFF) ++pos;  // fill bytes
    if (pos >= n) Fail("JPEG", "the file ends before the frame header");
    const uint8_t marker = d[pos++];
    // "FF 00" between segments is stray data, skipped as the decoder skips it.
    if (marker == 0x00 || marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
      continue;
    if (marker == 0xD9 || marker == 0xDA) Fail("JPEG", "the frame header is missing");
    if (pos + 2 > n) Fail("JPEG", "the file ends inside a marker");
    // The length counts its own two bytes, and pos stays on it, so adding length at the end of the
    // loop lands just past the segment.
    const size_t length = core::LoadBe16(d + pos);
    // C0 to CF are frame headers except C4 (Huffman tables), C8 (reserved) and CC (arithmetic
    // conditioning).
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (length < 2 && !frame) {
      // Covers no data: the decoder steps over the length and looks for the next marker.
      pos += 2;
      continue;
    }
    if (length < 2 || length > n - pos) Fail("JPEG", "a marker segment is truncated");
    const uint8_t* body = d + pos + 2;
    const size_t bodySize = length - 2;
    // Twelve bytes reach through the unit at 7 and the densities at 8 and 10. Unit 0 is only an
    // aspect ratio; unit 2 is per centimetre, so 118 becomes 299.72.
    if (marker == 0xE0 && bodySize >= 12 && std::memcmp(body, "JFIF\0", 5) == 0) {
      const unsigned unit = body[7];
      const unsigned x = core::LoadBe16(body + 8), y = core::LoadBe16(body + 10);
      if ((unit == 1 || unit == 2) && x > 0 && y > 0) {
        const double scale = unit == 2 ? 2.54 : 1.0;
        jfif = Resolution{x * scale, y * scale};
      }
    } else if (marker == 0xE1 && bodySize > 6 && std::memcmp(body, "Exif\0\0", 6) == 0) {
      // Exif offsets count from the byte after the 6-byte identifier, so the block is passed from
      // there.
      exif = ReadExifResolution(body + 6, bodySize - 6);
    } else if (frame) {
      if (bodySize < 6) Fail("JPEG", "the frame header is truncated");
      const uint32_t h = core::LoadBe16(body + 1), w = core::LoadBe16(body + 3);
      // JPEG allows a height of 0 here when a later marker supplies it.
      if (h == 0) Fail("JPEG", "an image without a height in its frame header is not supported");
      detail::CheckDecodeSize("JPEG", w, h, options, std::nullopt);
      info.Width = int32_t(w);
      info.Height = int32_t(h);
      // JFIF wins over Exif whichever came first. Reading stops here, so only segments before the
      // frame header count.
      info.Dpi = jfif.X > 0 ? jfif : exif;
      return info;
    }
    pos += length;
  }
}

ImageInfo ReadGifInfo(std::span<const uint8_t> data, const DecodeOptions& options) {
  const uint8_t* d = data.data();
  const size_t n = data.size();
  if (n < 13 || (std::memcmp(d, "GIF87a", 6) != 0 && std::memcmp(d, "GIF89a", 6) != 0))
    Fail("GIF", "the file does not start with GIF");
  const int64_t screenW = core::LoadLe16(d + 6), screenH = core::LoadLe16(d + 8);
  const uint8_t flags = d[10];
  int32_t globalColors = 0;
  size_t pos = 13;
  if (flags & 0x80) {
    // The low three bits give the table size: 7 means 256 colours, whose 768 bytes move pos to
    // 781.
    globalColors = 2 << (flags & 7);
    pos += size_t(globalColors) * 3;
  }
  // The same bound as in DecodeGif, so both apply one limit to a file.
  const int64_t dataLimit = int64_t(n) * 2731 + 4096;
  while (pos < n) {
    const uint8_t kind = d[pos++];
    if (kind == 0x21) {  // extension: label, then sub-blocks up to an empty one
      if (pos >= n) break;
      ++pos;
      while (pos < n && d[pos] != 0) pos += size_t(d[pos]) + 1;
      // Steps over the empty sub-block. In a cut-off extension pos may already lie beyond n, which
      // ends the outer loop before another read.
      ++pos;
      continue;
    }
    if (kind != 0x2C) break;  // the trailer, or garbage
    if (pos + 9 > n) Fail("GIF", "the image descriptor is truncated");
    const int64_t left = core::LoadLe16(d + pos), top = core::LoadLe16(d + pos + 2);
    const int64_t w = core::LoadLe16(d + pos + 4), h = core::LoadLe16(d + pos + 6);
    const uint8_t local = d[pos + 8];
    detail::CheckDecodeSize("GIF", w, h, options, dataLimit);
    // Grows the screen to hold the frame just as DecodeGif does, so the size reported matches the
    // bitmap it returns.
    const int64_t cw = std::max(screenW, left + w), ch = std::max(screenH, top + h);
    detail::CheckDecodeSize("GIF", cw, ch, options, dataLimit);
    ImageInfo info;
    info.Format = ImageFormat::Gif;
    info.Width = int32_t(cw);
    info.Height = int32_t(ch);
    // Counts the table's slots, not the colours in use; a local table replaces the global one.
    info.PaletteSize = (local & 0x80) ? (2 << (local & 7)) : globalColors;
    if (info.PaletteSize == 0) Fail("GIF", "the image has no colour table");
    return info;
  }
  Fail("GIF", "the file holds no image");
}

ImageInfo ReadBmpInfo(std::span<const uint8_t> data, const DecodeOptions& options) {
  const uint8_t* d = data.data();
  const size_t n = data.size();
  if (n < 14 + 12) Fail("BMP", "the file is truncated");
  if (d[0] != 'B' || d[1] != 'M') Fail("BMP", "the file does not start with BM");
  const uint32_t offBits = core::LoadLe32(d + 10);
  const uint32_t headerSize = core::LoadLe32(d + 14);
  if (headerSize < 12 || headerSize > n - 14) Fail("BMP", "the header is truncated");
  // The bits cannot begin inside the headers, and at least one byte must follow; this also keeps n
  // - offBits below from wrapping.
  if (offBits < 14 + headerSize || offBits >= n)
    Fail("BMP", "the offset of the bits lies outside the file");
  int64_t w = 0, h = 0;
  uint32_t bpp = 0, compression = 0, colorsUsed = 0;
  ImageInfo info;
  info.Format = ImageFormat::Bmp;
  if (headerSize == 12) {
    // The 12-byte header stores its sizes as unsigned 16-bit values and has no resolution or
    // colour count.
    w = core::LoadLe16(d + 18);
    h = core::LoadLe16(d + 20);
    bpp = core::LoadLe16(d + 24);
  } else {
    if (headerSize < 40)
      Fail("BMP", "the header size " + std::to_string(headerSize) + " is not supported");
    w = int32_t(core::LoadLe32(d + 18));
    const int32_t rawHeight = int32_t(core::LoadLe32(d + 22));
    // Its magnitude does not fit in 32 signed bits. Other negative heights mark rows stored top to
    // bottom, and only the magnitude is reported.
    if (rawHeight == INT32_MIN) Fail("BMP", "the image height is not valid");
    h = rawHeight < 0 ? -int64_t(rawHeight) : rawHeight;
    bpp = core::LoadLe16(d + 28);
    compression = core::LoadLe32(d + 30);
    const uint32_t xppm = core::LoadLe32(d + 38), yppm = core::LoadLe32(d + 42);
    if (xppm > 0 && yppm > 0) info.Dpi = Resolution{MetresToInches(xppm), MetresToInches(yppm)};
    colorsUsed = core::LoadLe32(d + 46);
  }
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
    Fail("BMP", "the bit depth " + std::to_string(bpp) + " is not supported");
  detail::CheckDecodeSize("BMP", w, h, options, std::nullopt);
  // Only uncompressed bits have a length that follows from the size. Rows are padded to 4 bytes,
  // but the last may lack its padding: 3 x 2 pixels at 24 bits need 12 + 9 = 21 bytes.
  if (compression == 0) {
    const uint64_t stride = ((uint64_t(w) * bpp + 31) / 32) * 4;
    const uint64_t lastRow = (uint64_t(w) * bpp + 7) / 8;
    if (stride * uint64_t(h - 1) + lastRow > n - offBits)
      Fail("BMP", "the bits are shorter than " + std::to_string(w) + " x " + std::to_string(h) +
                      " pixels need");
  }
  // A count of 0 means the full table, and larger counts are capped: at 8 bits, 0 and 300 both
  // give 256 while 16 stays 16.
  if (bpp <= 8)
    info.PaletteSize = int32_t(colorsUsed && colorsUsed < (1u << bpp) ? colorsUsed : 1u << bpp);
  info.Width = int32_t(w);
  info.Height = int32_t(h);
  return info;
}

}  // namespace

// Signature matching comes first because ReadPngInfo relies on it and does not test the signature
// again.
ImageInfo ReadImageInfo(std::span<const uint8_t> data, const DecodeOptions& options) {
  switch (DetectImageFormat(data)) {
    case ImageFormat::Png:
      return ReadPngInfo(data, options);
    case ImageFormat::Jpeg:
      return ReadJpegInfo(data, options);
    case ImageFormat::Gif:
      return ReadGifInfo(data, options);
    case ImageFormat::Bmp:
      return ReadBmpInfo(data, options);
    case ImageFormat::Tiff:
      return detail::ReadTiffInfo(data, options);
    case ImageFormat::Unknown:
      break;
  }
  throw ImagingException("The image format is not recognised");
}

}  // namespace qv::platform::imaging
