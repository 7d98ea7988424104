// Decoding of device-independent bitmaps (packed or inside a BMP file), with every header
// field checked against the block before anything is read or allocated.
#include "platform/imaging/dib.h"
#include "core/byte_order.h"

#include <array>
#include <bit>

#include "platform/imaging/codec_support.h"

namespace qv::platform::imaging {

namespace detail {

// Decodes a DIB block into a 32-bit bitmap, for BMP files and for packed blocks alike. DecodeDib
// reads the header into one common form, then finds in turn the channel masks, the colour table
// and the start of the bits, each position building on the one before. CheckDecodeSize runs before
// the bitmap is created. Run-length data is then replayed as a stream, while other data is read
// row by row through the palette or the masks. Errors leave through Fail, which throws, so the
// code after a failed check relies on the condition it tested.
void Fail(const char* format, const std::string& what) {
  throw ImagingException(std::string(format) + ": " + what);
}

void CheckDecodeSize(const char* format, int64_t width, int64_t height,
                     const DecodeOptions& options, std::optional<int64_t> maxPixelsForData) {
  if (width <= 0 || height <= 0)
    Fail(format, "the image size " + std::to_string(width) + " x " + std::to_string(height) +
                     " is not valid");
  // The sides are tested first, so the product is formed only from sides within kMaxBitmapSide.
  if (width > kMaxBitmapSide || height > kMaxBitmapSide || width * height > kMaxBitmapPixels ||
      width * height > options.MaxPixels)
    Fail(format, "the image size " + std::to_string(width) + " x " + std::to_string(height) +
                     " is too large");
  if (maxPixelsForData && width * height > *maxPixelsForData)
    Fail(format, "the data is too short for an image of " + std::to_string(width) + " x " +
                     std::to_string(height));
}

namespace {

enum : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

// One colour channel described by a bit mask: where it sits and how to widen it to 8 bits.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;
  uint8_t Get(uint32_t px) const {
    if (mask == 0) return 255;
    // Scales to 0 to 255 with rounding. For a 5-bit channel max is 31: 31 gives 255, and 16 gives
    // (4080 + 15) / 31 = 132.
    return uint8_t((((px & mask) >> shift) * 255u + max / 2) / max);
  }
};

Channel MakeChannel(const char* format, uint32_t mask, int bpp, const char* name) {
  Channel c;
  c.mask = mask;
  if (mask == 0) return c;
  // Shifting a 32-bit value by 32 is undefined in C++, so 32-bit pixels skip this test; their
  // masks cannot lie outside anyway.
  if (bpp < 32 && (mask >> bpp) != 0)
    Fail(format, std::string("the ") + name + " mask lies outside the pixel");
  c.shift = std::countr_zero(mask);
  const uint32_t bits = mask >> c.shift;
  // A solid run of ones shares no bit with its successor: 31 & 32 is 0, but binary 101 & 110
  // leaves 100 and is refused. Get needs a solid run, as it uses the shifted bits as one number up
  // to max.
  if ((bits & (bits + 1)) != 0)
    Fail(format, std::string("the ") + name + " mask is not contiguous");
  c.max = bits;
  return c;
}

struct Header {
  uint32_t size = 0;
  int64_t width = 0, height = 0;
  bool topDown = false;
  uint32_t bpp = 0, compression = kRgb, colorsUsed = 0, sizeImage = 0;
  std::array<uint32_t, 4> masks{};  // red, green, blue, alpha
  bool hasMasks = false;
};

}  // namespace

Bitmap DecodeDib(const char* format, std::span<const uint8_t> block,
                 std::optional<uint32_t> bitsOffset, const DecodeOptions& options) {
  const uint8_t* d = block.data();
  const size_t n = block.size();
  if (n < 12) Fail(format, "the header is truncated");
  Header h;
  h.size = core::LoadLe32(d);
  switch (h.size) {
    case 12:
    case 40:
    case 52:
    case 56:
    case 64:
    case 108:
    case 124:
      break;
    default:
      Fail(format, "the header size " + std::to_string(h.size) + " is not supported");
  }
  if (h.size > n) Fail(format, "the header is truncated");
  // The 12-byte header has unsigned 16-bit sides and no compression field, so such an image stays
  // bottom-up and uncompressed.
  if (h.size == 12) {
    h.width = core::LoadLe16(d + 4);
    h.height = core::LoadLe16(d + 6);
    h.bpp = core::LoadLe16(d + 10);
  } else {
    h.width = int32_t(core::LoadLe32(d + 4));
    const int32_t rawHeight = int32_t(core::LoadLe32(d + 8));
    if (rawHeight == INT32_MIN) Fail(format, "the image height is not valid");
    // The sign only tells the row order: -200 means 200 rows stored from the top. From here on the
    // height is not negative.
    h.topDown = rawHeight < 0;
    h.height = rawHeight < 0 ? -int64_t(rawHeight) : rawHeight;
    h.bpp = core::LoadLe16(d + 14);
    h.compression = core::LoadLe32(d + 16);
    h.sizeImage = core::LoadLe32(d + 20);
    h.colorsUsed = core::LoadLe32(d + 32);
  }
  if (h.width == 0 || h.height == 0) Fail(format, "the image is empty (0 x 0)");
  if (h.width < 0) Fail(format, "the image width is negative");
  if (h.bpp != 1 && h.bpp != 4 && h.bpp != 8 && h.bpp != 16 && h.bpp != 24 && h.bpp != 32)
    Fail(format, "the bit depth " + std::to_string(h.bpp) + " is not supported");
  if (h.size == 12 && h.bpp == 16) Fail(format, "the bit depth 16 is not supported here");

  // Compression must fit the depth; OS/2 headers (64) use other codes above RLE4.
  switch (h.compression) {
    case kRgb:
      break;
    case kRle8:
      if (h.bpp != 8) Fail(format, "RLE8 compression needs 8 bits per pixel");
      break;
    case kRle4:
      if (h.bpp != 4) Fail(format, "RLE4 compression needs 4 bits per pixel");
      break;
    case kBitFields:
    case kAlphaBitFields:
      if (h.size == 64) Fail(format, "OS/2 compression is not supported");
      if (h.bpp != 16 && h.bpp != 32) Fail(format, "bit fields need 16 or 32 bits per pixel");
      break;
    default:
      Fail(format, "the compression " + std::to_string(h.compression) + " is not supported");
  }
  const bool rle = h.compression == kRle8 || h.compression == kRle4;
  if (rle && h.topDown) Fail(format, "a compressed image cannot be stored top-down");

  // Bit masks: inside V2+ headers, or right after a 40-byte header when bit fields are used.
  size_t tableStart = h.size;
  if (h.compression == kBitFields || h.compression == kAlphaBitFields) {
    const int count = h.compression == kAlphaBitFields ? 4 : 3;
    const uint8_t* m = nullptr;
    if (h.size >= 52 && h.size != 64) {
      m = d + 40;
    } else {
      if (tableStart + size_t(count) * 4 > n) Fail(format, "the bit masks are truncated");
      m = d + tableStart;
      // Masks behind the header push the colour table back, by 12 bytes for three masks or 16 for
      // four.
      tableStart += size_t(count) * 4;
    }
    for (int i = 0; i < count; ++i) h.masks[i] = core::LoadLe32(m + i * 4);
    // Headers of 56 bytes or more have an alpha field at offset 52, which is used even when the
    // compression names three masks. A zero there makes the pixels opaque.
    if (h.size >= 56 && h.size != 64 && count == 3) h.masks[3] = core::LoadLe32(d + 52);
    h.hasMasks = true;
  } else if (h.bpp == 16) {
    // Without bit fields 16-bit pixels hold five bits per colour, and the top bit is ignored.
    h.masks = {0x7C00, 0x03E0, 0x001F, 0};
    h.hasMasks = true;
  }
  std::array<Channel, 4> channels;
  if (h.hasMasks) {
    static const char* names[] = {"red", "green", "blue", "alpha"};
    for (int i = 0; i < 4; ++i) channels[i] = MakeChannel(format, h.masks[i], int(h.bpp), names[i]);
    if (h.masks[0] == 0 || h.masks[1] == 0 || h.masks[2] == 0)
      Fail(format, "a colour mask is empty");
    if ((h.masks[0] & h.masks[1]) || (h.masks[0] & h.masks[2]) || (h.masks[1] & h.masks[2]) ||
        ((h.masks[0] | h.masks[1] | h.masks[2]) & h.masks[3]))
      Fail(format, "the bit masks overlap");
  }

  // Colour table.
  const size_t entrySize = h.size == 12 ? 3 : 4;
  uint64_t tableCount = 0;
  if (h.bpp <= 8) {
    const uint32_t full = 1u << h.bpp;
    if (h.colorsUsed > full)
      Fail(format, "the colour count " + std::to_string(h.colorsUsed) + " exceeds " +
                       std::to_string(full) + " for " + std::to_string(h.bpp) + " bits");
    // A count of zero stands for the full table, such as 16 entries for 4 bits.
    tableCount = h.colorsUsed ? h.colorsUsed : full;
  } else {
    tableCount = h.colorsUsed;  // an optional table for palette-based displays, skipped
    if (tableCount > 65536)
      Fail(format, "the colour count " + std::to_string(tableCount) + " is not valid");
  }
  size_t paletteEntries = size_t(tableCount);
  size_t bits = 0;
  if (bitsOffset) {
    bits = *bitsOffset;
    // The lower bound must hold before the subtraction below, which is unsigned and would wrap.
    // With a 40-byte header and the bits at 104, (104 - 40) / 4 leaves 16 entries, even if the
    // header implies 256.
    if (bits < tableStart || bits >= n)
      Fail(format, "the offset of the bits lies outside the file");
    // A file may carry a shorter table than the header implies; take what lies before the bits.
    paletteEntries = std::min<size_t>(paletteEntries, (bits - tableStart) / entrySize);
  } else {
    // Without a file header the position follows from the table, so its full stated length must be
    // present; no shorter table is accepted here.
    bits = tableStart + size_t(tableCount) * entrySize;
    if (bits > n) Fail(format, "the colour table lies outside the block");
  }
  if (h.bpp <= 8 && paletteEntries == 0) Fail(format, "the colour table is missing");
  std::array<Argb, 256> palette{};
  if (h.bpp <= 8) {
    for (size_t i = 0; i < paletteEntries && i < 256; ++i) {
      const uint8_t* e = d + tableStart + i * entrySize;
      palette[i] = MakeArgb(e[2], e[1], e[0]);
    }
    // Indexes beyond the stored table show as black, and a lookup with any byte value stays inside
    // the array.
    for (size_t i = paletteEntries; i < 256; ++i) palette[i] = MakeArgb(0, 0, 0);
  }

  // Rows fill whole 32-bit units: 5 pixels of 24 bits are 120 bits, which round up to 4 units or
  // 16 bytes.
  const uint64_t stride = ((uint64_t(h.width) * h.bpp + 31) / 32) * 4;
  const size_t available = n - bits;
  size_t dataSize = available;
  if (rle) {
    // The stated size can only shorten the stream; zero or a size beyond the block means
    // everything up to its end.
    if (h.sizeImage != 0 && h.sizeImage < available) dataSize = h.sizeImage;
    // A run of two bytes gives at most 255 pixels; skips and line ends cover more, so this
    // only refuses headers that no plausible stream can fill.
    CheckDecodeSize(format, h.width, h.height, options, int64_t(dataSize) * 256 * 255 + 65536);
  } else {
    // The limits are checked before the row sizes are multiplied by the height below.
    CheckDecodeSize(format, h.width, h.height, options, std::nullopt);
    // The last row may lack its padding: 3 rows of 5 pixels at 24 bits need 16 * 2 + 15 = 47
    // bytes, not 48.
    const uint64_t lastRow = (uint64_t(h.width) * h.bpp + 7) / 8;
    if (stride * uint64_t(h.height - 1) + lastRow > available)
      Fail(format, "the bits are shorter than " + std::to_string(h.width) + " x " +
                       std::to_string(h.height) + " pixels need");
  }

  const int32_t w = int32_t(h.width), ht = int32_t(h.height);
  const uint8_t* src = d + bits;
  if (rle) {
    // Pixels that the stream skips stay transparent.
    Bitmap out(w, ht, 0);
    const bool four = h.compression == kRle4;
    int64_t x = 0, y = 0;  // y counts rows from the bottom
    size_t p = 0;
    auto put = [&](uint8_t index) {
      // Pixels beyond the right edge are dropped but still move x, so an absolute run that is too
      // long is consumed in full and does not wrap into the next row.
      if (x < w && y < ht) out.SetPixel(int32_t(x), int32_t(ht - 1 - y), palette[index]);
      ++x;
    };
    // Commands are byte pairs. A stream that ends without an end marker is accepted, and the
    // pixels it did not reach stay transparent.
    while (p + 1 < dataSize && y < ht) {
      const uint8_t count = src[p], value = src[p + 1];
      p += 2;
      if (count > 0) {
        // In RLE4 the two halves of the value alternate, high one first: count 5 with 0x12 gives
        // 1, 2, 1, 2, 1.
        for (int i = 0; i < count && x < w; ++i)
          put(four ? uint8_t((i & 1) ? value & 0x0F : value >> 4) : value);
        continue;
      }
      if (value == 0) {  // end of line
        x = 0;
        ++y;
      } else if (value == 1) {  // end of bitmap
        break;
      } else if (value == 2) {  // delta
        if (p + 1 >= dataSize) Fail(format, "the compressed data is truncated");
        // A delta moves only right and up, relative to the current position. If it passes the top
        // row, the loop ends.
        x += src[p];
        y += src[p + 1];
        p += 2;
      } else {  // absolute run of `value` pixels, padded to a 16-bit boundary
        // Values 0 to 2 are commands, so an absolute run has at least 3 pixels. Five RLE4 pixels
        // take 3 bytes, and p then moves on by 4.
        const size_t bytes = four ? (size_t(value) + 1) / 2 : value;
        if (p + bytes > dataSize) Fail(format, "the compressed data is truncated");
        for (int i = 0; i < value; ++i) {
          const uint8_t b = src[p + (four ? size_t(i) / 2 : size_t(i))];
          put(four ? uint8_t((i & 1) ? b & 0x0F : b >> 4) : b);
        }
        // The padding byte may be missing at the end of the data; p then passes dataSize and the
        // loop condition stops.
        p += (bytes + 1) & ~size_t{1};
      }
    }
    return out;
  }

  Bitmap out(w, ht, 0);
  const bool alphaFromMask = h.hasMasks && h.masks[3] != 0;
  for (int32_t row = 0; row < ht; ++row) {
    const uint8_t* s = src + size_t(stride) * size_t(row);
    // `row` counts rows as stored, so a bottom-up image puts its first row on the last scan line.
    uint8_t* o = out.ScanLine(h.topDown ? row : ht - 1 - row);
    switch (h.bpp) {
      case 1:
      case 4:
      case 8: {
        const unsigned mask = (1u << h.bpp) - 1;
        for (int32_t x = 0; x < w; ++x) {
          const uint64_t bit = uint64_t(x) * h.bpp;
          // The leftmost pixel sits in the highest bits. With 4 bits, pixel 3 starts at bit 12, so
          // it is in byte 1 with a shift of 8 - 4 - 4 = 0, the low half.
          const unsigned index = (s[bit / 8] >> (8 - h.bpp - bit % 8)) & mask;
          const Argb c = palette[index];
          // On a little-endian machine this copy gives the bytes B, G, R, A, the order the other
          // depths write one by one.
          std::memcpy(o + size_t(x) * 4, &c, 4);
        }
        break;
      }
      case 24:
        for (int32_t x = 0; x < w; ++x) {
          o[x * 4] = s[x * 3];
          o[x * 4 + 1] = s[x * 3 + 1];
          o[x * 4 + 2] = s[x * 3 + 2];
          o[x * 4 + 3] = 255;
        }
        break;
      case 16:
      case 32:
        for (int32_t x = 0; x < w; ++x) {
          const uint32_t px =
              h.bpp == 16 ? core::LoadLe16(s + x * 2) : core::LoadLe32(s + size_t(x) * 4);
          // Only 32-bit pixels without bit fields come here, as 16-bit ones have masks in either
          // case. The fourth byte is not taken as alpha.
          if (!h.hasMasks) {  // plain 32-bit: B, G, R and an unused byte
            o[x * 4] = uint8_t(px);
            o[x * 4 + 1] = uint8_t(px >> 8);
            o[x * 4 + 2] = uint8_t(px >> 16);
            o[x * 4 + 3] = 255;
          } else {
            o[x * 4] = channels[2].Get(px);
            o[x * 4 + 1] = channels[1].Get(px);
            o[x * 4 + 2] = channels[0].Get(px);
            o[x * 4 + 3] = alphaFromMask ? channels[3].Get(px) : 255;
          }
        }
        break;
    }
  }
  return out;
}

}  // namespace detail

Bitmap DecodePackedDib(std::span<const uint8_t> block, const DecodeOptions& options) {
  return detail::DecodeDib("DIB", block, std::nullopt, options);
}

}  // namespace qv::platform::imaging
