// The data of a picture as a PDF image XObject holds it: JPEG bytes passed through with
// the colour space their components give; a picture with a colour table as 8-bit indexes
// into an RGB palette, its transparent pixels as one entry a colour key masks out; other
// pixels as RGB rows with the PNG "Up" predictor in one zlib stream, and alpha, when any
// pixel is not opaque, as 8-bit rows of a soft mask the same way.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/imaging/bitmap.h"

namespace qv::platform::imaging {

struct BitmapData {
  // The colour space codes: 1 DeviceCMYK, 2 DeviceGray, 4 DeviceRGB.
  enum ColorSpaceCode : int32_t { kCmyk = 1, kGray = 2, kRgb = 4 };

  std::vector<uint8_t> Data;
  // JPEG data to be decoded by DCTDecode; otherwise zlib data of predicted rows.
  bool IsJpeg = false;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t BitsPerComponent = 8;
  ColorSpaceCode ColorSpace = kRgb;
  // Pairs of minimum and maximum per component; an Adobe CMYK JPEG, which stores its
  // components inverted, gives 1 0 for each.
  std::vector<double> Decode;
  // Zlib data of 8-bit alpha rows with the "Up" predictor; empty when every pixel is
  // opaque.
  std::vector<uint8_t> SoftMask;
  // R, G, B of each entry when the data are indexes (one component, no Decode); empty
  // otherwise.
  std::vector<uint8_t> Palette;
  // The entry of the transparent pixels, masked by the colour key [k k]; -1 for none.
  int32_t ColorKeyIndex = -1;
};

// The data of JPEG bytes (whose header gives size and components), or of the pixels.
// Throws ImagingException for JPEG bytes whose frame header cannot be found.
BitmapData ConvertJpegData(std::span<const uint8_t> jpeg);
// The same for a JPEG picture whose bytes a decoder read: a JPEG whose frame header this
// does not find (stray bytes between its markers, say) goes as its pixels, which `pixels`
// gives only then.
BitmapData ConvertJpegPicture(std::span<const uint8_t> jpeg,
                              const std::function<const Bitmap&()>& pixels, bool indexed = false);
// `indexed`: the picture had a colour table. Its pixels become indexes when they hold at
// most 256 colours (255 with transparent pixels) and are each either opaque or fully
// transparent; otherwise they go as RGB.
BitmapData ConvertBitmapData(const Bitmap& pixels, bool indexed = false);

}  // namespace qv::platform::imaging
