// JPEG 2000 decoding (JP2 files and raw codestreams) through OpenJPEG, into the
// image's components as the codestream holds them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/imaging/image_codecs.h"

namespace qv::platform::imaging {

enum class Jpeg2000ColorSpace { Unspecified, SRGB, Gray, SYCC, EYCC, CMYK };

// One component: its samples row by row (Width x Height, each of Precision bits,
// signed when Signed), placed on the reference grid with the subsampling Dx, Dy.
struct Jpeg2000Component {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Dx = 1;
  int32_t Dy = 1;
  int32_t Precision = 8;
  bool Signed = false;
  bool IsAlpha = false;
  std::vector<int32_t> Data;
};

// The decoded image: the size of its reference grid's image area, its colour space as
// the file declares it, and its components (the multi-component transform already
// undone).
struct Jpeg2000Image {
  int32_t Width = 0;
  int32_t Height = 0;
  Jpeg2000ColorSpace ColorSpace = Jpeg2000ColorSpace::Unspecified;
  std::vector<Jpeg2000Component> Components;
};

// True for the JP2 signature box or a codestream's SOC and SIZ markers.
bool IsJpeg2000(std::span<const uint8_t> data);

// Decodes the whole image. Sizes are checked after the header and before decoding:
// a component of more than MaxPixels samples, more than 4 x MaxPixels samples in all, or
// more than 256 components throw ImagingException, as does malformed or truncated
// data the library cannot decode.
Jpeg2000Image DecodeJpeg2000(std::span<const uint8_t> data, const DecodeOptions& options = {});

}  // namespace qv::platform::imaging
