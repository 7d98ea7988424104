// Picture data for PDF image XObjects.
#include "platform/imaging/bitmap_data_converter.h"

#include <zlib.h>

#include <stdexcept>
#include <string>
#include <unordered_map>

#include "platform/imaging/image_codecs.h"

namespace qv::platform::imaging {

namespace {

// Rows of `rowBytes` each preceded by the predictor byte 2 ("Up": the difference to the
// byte above), deflated.
std::vector<uint8_t> DeflateUpRows(const std::vector<uint8_t>& rows, size_t rowBytes,
                                   int32_t height) {
  std::vector<uint8_t> predicted;
  // Each row grows by its predictor byte: 4 RGB pixels take 13 bytes, not 12.
  predicted.reserve((rowBytes + 1) * static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y) {
    predicted.push_back(2);
    const size_t row = rowBytes * static_cast<size_t>(y);
    // The difference wraps modulo 256: 10 under 250 is stored as 16, and 250 + 16 gives 10 again
    // in a byte. The first row has nothing above it and is taken against zeros.
    for (size_t i = 0; i < rowBytes; ++i)
      predicted.push_back(
          static_cast<uint8_t>(rows[row + i] - (y > 0 ? rows[row + i - rowBytes] : 0)));
  }
  // compressBound gives the worst case, so the buffer has room for any result; compress2 then puts
  // the real length into size, and the resize below drops the rest.
  uLongf size = compressBound(static_cast<uLong>(predicted.size()));
  std::vector<uint8_t> out(size);
  if (compress2(out.data(), &size, predicted.data(), static_cast<uLong>(predicted.size()),
                Z_DEFAULT_COMPRESSION) != Z_OK)
    throw ImagingException("Cannot compress the image data");
  out.resize(size);
  return out;
}

// The pixels as indexes into an exact palette, the transparent ones as one more entry;
// false when there are too many colours or alpha other than 0 and 255.
bool IndexPixels(const Bitmap& pixels, BitmapData& result, std::vector<uint8_t>& indexes) {
  std::unordered_map<uint32_t, uint8_t> entries;
  std::vector<uint32_t> colours;
  bool transparent = false;
  const size_t count = static_cast<size_t>(pixels.Width()) * static_cast<size_t>(pixels.Height());
  indexes.assign(count, 0);
  // Transparent pixels get their entry once all colours are known.
  std::vector<uint8_t> isTransparent(count, 0);
  size_t at = 0;
  uint32_t lastColour = 0;
  uint8_t lastIndex = 0;
  // Remembering the previous opaque colour saves a lookup in runs of one colour. The flag is
  // needed because lastColour starts as 0, which is also black: without it a first black pixel
  // would take index 0 with no palette entry behind it.
  bool haveLast = false;
  for (int32_t y = 0; y < pixels.Height(); ++y)
    for (int32_t x = 0; x < pixels.Width(); ++x, ++at) {
      const Argb pixel = pixels.Pixel(x, y);
      const uint32_t alpha = pixel >> 24;
      if (alpha == 0) {
        transparent = true;
        isTransparent[at] = 1;
        continue;
      }
      if (alpha != 255) return false;
      const uint32_t colour = pixel & 0xFFFFFFu;
      if (!haveLast || colour != lastColour) {
        const auto it = entries.find(colour);
        if (it != entries.end()) {
          lastIndex = it->second;
        } else {
          // An index is one byte, so the 257th different colour ends the attempt and the caller
          // writes RGB instead.
          if (colours.size() == 256) return false;
          lastIndex = static_cast<uint8_t>(colours.size());
          entries.emplace(colour, lastIndex);
          colours.push_back(colour);
        }
        lastColour = colour;
        haveLast = true;
      }
      indexes[at] = lastIndex;
    }
  if (transparent) {
    // With 256 opaque colours no byte value is left for the transparent entry. With 3 colours, at
    // indexes 0 to 2, that entry becomes 3.
    if (colours.size() == 256) return false;
    result.ColorKeyIndex = static_cast<int32_t>(colours.size());
    // Black under the mask, for readers that ignore it.
    colours.push_back(0);
    for (size_t i = 0; i < count; ++i)
      if (isTransparent[i]) indexes[i] = static_cast<uint8_t>(result.ColorKeyIndex);
  }
  // Only a bitmap without pixels arrives here with no colours; its palette still gets one entry.
  if (colours.empty()) colours.push_back(0);
  for (const uint32_t colour : colours) {
    result.Palette.push_back(static_cast<uint8_t>(colour >> 16));
    result.Palette.push_back(static_cast<uint8_t>(colour >> 8));
    result.Palette.push_back(static_cast<uint8_t>(colour));
  }
  return true;
}

}  // namespace

// Copies the bytes unchanged and walks the segment headers up to the first frame header; no pixel
// is decoded.
BitmapData ConvertJpegData(std::span<const uint8_t> jpeg) {
  BitmapData result;
  result.IsJpeg = true;
  result.Data.assign(jpeg.begin(), jpeg.end());
  bool adobe = false;
  int32_t components = 0;
  // Markers up to the frame header: APP14 "Adobe" and the first SOFn.
  size_t at = 2;
  if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8)
    throw ImagingException("Not a JPEG file");
  while (at + 4 <= jpeg.size()) {
    if (jpeg[at] != 0xFF) throw ImagingException("Damaged JPEG marker");
    const uint8_t marker = jpeg[at + 1];
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    // The length is big-endian and counts its own two bytes but not the marker: a segment at 2
    // with length 16 puts the next one at 2 + 2 + 16 = 20.
    const size_t length = size_t(jpeg[at + 2]) << 8 | jpeg[at + 3];
    // A segment that runs past the end leaves components at 0, so the check after the loop throws.
    if (length < 2 || at + 2 + length > jpeg.size()) break;
    const uint8_t* body = jpeg.data() + at + 4;
    if (marker == 0xEE && length >= 7 && std::string(body, body + 5) == "Adobe") adobe = true;
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    // Eight is the two length bytes plus the six body bytes read here: precision, height, width
    // and component count.
    if (frame && length >= 8) {
      result.BitsPerComponent = body[0];
      result.Height = int32_t(body[1]) << 8 | body[2];
      result.Width = int32_t(body[3]) << 8 | body[4];
      components = body[5];
      break;
    }
    at += 2 + length;
  }
  if (components != 1 && components != 3 && components != 4)
    throw ImagingException("The JPEG frame header cannot be read");
  result.ColorSpace = components == 1   ? BitmapData::kGray
                      : components == 3 ? BitmapData::kRgb
                                        : BitmapData::kCmyk;
  for (int32_t i = 0; i < components; ++i) {
    // The walk stops at the frame header, so an Adobe segment counts only when it comes before
    // that header.
    const bool inverted = components == 4 && adobe;
    result.Decode.push_back(inverted ? 1 : 0);
    result.Decode.push_back(inverted ? 0 : 1);
  }
  return result;
}

BitmapData ConvertJpegPicture(std::span<const uint8_t> jpeg,
                              const std::function<const Bitmap&()>& pixels, bool indexed) {
  try {
    return ConvertJpegData(jpeg);
  } catch (const ImagingException&) {
    // The callback runs only on this path, and an exception from it reaches the caller. `indexed`
    // has no effect when the JPEG bytes are passed through.
    return ConvertBitmapData(pixels(), indexed);
  }
}

BitmapData ConvertBitmapData(const Bitmap& pixels, bool indexed) {
  BitmapData result;
  result.Width = pixels.Width();
  result.Height = pixels.Height();
  if (indexed) {
    std::vector<uint8_t> indexes;
    // On success the palette and the colour key are already in result, while Decode and SoftMask
    // stay empty.
    if (IndexPixels(pixels, result, indexes)) {
      result.Data = DeflateUpRows(indexes, static_cast<size_t>(pixels.Width()), pixels.Height());
      return result;
    }
    result.Palette.clear();
    result.ColorKeyIndex = -1;
  }
  result.ColorSpace = BitmapData::kRgb;
  result.Decode = {0, 1, 0, 1, 0, 1};
  const size_t width = static_cast<size_t>(pixels.Width());
  std::vector<uint8_t> rgb(width * 3 * static_cast<size_t>(pixels.Height()));
  std::vector<uint8_t> alpha(width * static_cast<size_t>(pixels.Height()));
  // Whether a soft mask is needed is known only after the last pixel, so alpha is gathered beside
  // the colours and deflated only if some value is below 255.
  bool opaque = true;
  size_t c = 0, a = 0;
  for (int32_t y = 0; y < pixels.Height(); ++y)
    for (int32_t x = 0; x < pixels.Width(); ++x) {
      const Argb pixel = pixels.Pixel(x, y);
      rgb[c++] = static_cast<uint8_t>(pixel >> 16);
      rgb[c++] = static_cast<uint8_t>(pixel >> 8);
      rgb[c++] = static_cast<uint8_t>(pixel);
      alpha[a] = static_cast<uint8_t>(pixel >> 24);
      opaque = opaque && alpha[a] == 255;
      ++a;
    }
  result.Data = DeflateUpRows(rgb, width * 3, pixels.Height());
  if (!opaque) result.SoftMask = DeflateUpRows(alpha, width, pixels.Height());
  return result;
}

}  // namespace qv::platform::imaging
