// Picture data for PDF image XObjects.
#include "platform/imaging/bitmap_data_converter.h"

#include <zlib.h>

#include <stdexcept>
#include <string>

#include "platform/imaging/image_codecs.h"

namespace qv::platform::imaging {

namespace {

// Rows of `rowBytes` each preceded by the predictor byte 2 ("Up": the difference to the
// byte above), deflated.
std::vector<uint8_t> DeflateUpRows(const std::vector<uint8_t>& rows, size_t rowBytes,
                                   int32_t height) {
  std::vector<uint8_t> predicted;
  predicted.reserve((rowBytes + 1) * static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y) {
    predicted.push_back(2);
    const size_t row = rowBytes * static_cast<size_t>(y);
    for (size_t i = 0; i < rowBytes; ++i)
      predicted.push_back(
          static_cast<uint8_t>(rows[row + i] - (y > 0 ? rows[row + i - rowBytes] : 0)));
  }
  uLongf size = compressBound(static_cast<uLong>(predicted.size()));
  std::vector<uint8_t> out(size);
  if (compress2(out.data(), &size, predicted.data(), static_cast<uLong>(predicted.size()),
                Z_DEFAULT_COMPRESSION) != Z_OK)
    throw ImagingException("Cannot compress the image data");
  out.resize(size);
  return out;
}

}  // namespace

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
    const size_t length = size_t(jpeg[at + 2]) << 8 | jpeg[at + 3];
    if (length < 2 || at + 2 + length > jpeg.size()) break;
    const uint8_t* body = jpeg.data() + at + 4;
    if (marker == 0xEE && length >= 7 && std::string(body, body + 5) == "Adobe") adobe = true;
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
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
    const bool inverted = components == 4 && adobe;
    result.Decode.push_back(inverted ? 1 : 0);
    result.Decode.push_back(inverted ? 0 : 1);
  }
  return result;
}

BitmapData ConvertBitmapData(const Bitmap& pixels) {
  BitmapData result;
  result.Width = pixels.Width();
  result.Height = pixels.Height();
  result.ColorSpace = BitmapData::kRgb;
  result.Decode = {0, 1, 0, 1, 0, 1};
  const size_t width = static_cast<size_t>(pixels.Width());
  std::vector<uint8_t> rgb(width * 3 * static_cast<size_t>(pixels.Height()));
  std::vector<uint8_t> alpha(width * static_cast<size_t>(pixels.Height()));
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
