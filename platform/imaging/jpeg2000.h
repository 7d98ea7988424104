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
// signed when Signed), placed on the reference grid with the subsampling Dx, Dy; its first
// sample is at (X0, Y0) of the component's own grid (the reference grid divided by Dx, Dy).
struct Jpeg2000Component {
  int32_t X0 = 0;
  int32_t Y0 = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Dx = 1;
  int32_t Dy = 1;
  int32_t Precision = 8;
  bool Signed = false;
  bool IsAlpha = false;
  std::vector<int32_t> Data;
};

// The decoded image (or one tile of it): the origin and size of its area on the reference
// grid, its colour space as the file declares it, and its components (the multi-component
// transform already undone).
struct Jpeg2000Image {
  int32_t X0 = 0;
  int32_t Y0 = 0;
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

// An image decoded tile by tile: the header is read once, with the sizes checked as for
// DecodeJpeg2000; each tile is then decoded by its index with a decoder of its own, so
// tiles may be decoded on several threads at once. Images without tiling have one tile.
class Jpeg2000TileDecoder {
 public:
  // Keeps the data. Throws ImagingException as DecodeJpeg2000 does for the header. A JP2
  // file's palette, component mapping and channel definitions are applied (palette indices
  // become colours, channels come in their defined order and the opacity channel is marked
  // IsAlpha) unless `keepIndices`, which gives the codestream's components as they are.
  explicit Jpeg2000TileDecoder(std::vector<uint8_t> data, const DecodeOptions& options = {},
                               bool keepIndices = false);

  // The image area on the reference grid.
  int32_t X0() const { return x0_; }
  int32_t Y0() const { return y0_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  // Components as the codestream declares them (a palette's colours are not counted).
  int32_t ComponentCount() const { return components_; }
  int32_t TileColumns() const { return tileColumns_; }
  int32_t TileRows() const { return tileRows_; }
  // The tile row that holds image row y (0 at the image's top).
  int32_t TileRowOf(int32_t y) const;

  // The tile's samples, its area clipped to the image. Throws ImagingException for an
  // index outside the grid or data that cannot be decoded.
  Jpeg2000Image DecodeTile(int32_t index) const;

 private:
  std::vector<uint8_t> data_;
  DecodeOptions options_;
  bool keepIndices_ = false;
  int32_t x0_ = 0;
  int32_t y0_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t components_ = 0;
  // The tile grid's origin and tile size on the reference grid.
  int64_t tileX0_ = 0;
  int64_t tileY0_ = 0;
  int64_t tileWidth_ = 0;
  int64_t tileHeight_ = 0;
  int32_t tileColumns_ = 1;
  int32_t tileRows_ = 1;
};

}  // namespace qv::platform::imaging
