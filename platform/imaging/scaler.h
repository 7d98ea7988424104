// Resampling of bitmaps to a new pixel size.
#pragma once

#include <cstdint>

#include "platform/imaging/bitmap.h"

namespace qv::platform::imaging {

enum class Interpolation {
  NearestNeighbor,
  // A separable cubic (Catmull-Rom) filter whose support widens with the reduction factor,
  // so that shrinking averages every source pixel instead of skipping rows: the quality of
  // the high-quality cubic bitmap scaler that scanned pages are reduced with.
  HighQualityCubic,
};

// Returns `source` resampled to width x height. Alpha is filtered premultiplied, so
// transparent pixels do not bleed their colour. Throws ImagingException for an empty
// source or a size that is not positive or too large.
Bitmap Scale(const Bitmap& source, int32_t width, int32_t height,
             Interpolation mode = Interpolation::HighQualityCubic);

}  // namespace qv::platform::imaging
