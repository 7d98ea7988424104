// What format readers turn picture bytes into office images with: metafiles from WMF or EMF
// bits, the physical size a metafile declares in its records, and BMP files around packed
// device-independent bitmaps and raw bitmap rows.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/geometry.h"
#include "core/stream.h"
#include "platform/graphics/metafile.h"
#include "platform/imaging/bitmap.h"
#include "wordprocessor/model/pictures/office_image.h"

namespace qv::wp {

class MetafileHelper {
 public:
  // The stream's bytes (from position 0) as WMF bits, EMF bits or a metafile file (a WMF
  // with a placeable header) give an EMF or WMF office image; any other picture gives a
  // raster office image; nothing that loads gives null. The mapping mode and extents a
  // document declares do not change the picture's own size.
  static std::unique_ptr<OfficeImage> CreateMetafile(core::Stream& stream,
                                                     platform::graphics::MapMode mapMode,
                                                     int32_t width, int32_t height);
};

// The size a metafile declares in its records, in hundredths of a millimetre: the last
// window extent it sets (its pixel size without one), converted from logical units at 96
// per inch unless the WMF's last mapping mode is MM_HIMETRIC. Never fails: bytes that are
// no metafile give the picture's rounded physical dimension.
class MetafilePhysicalDimensionCalculator {
 public:
  Size Calculate(const OfficeMetafile& metafile, std::span<const uint8_t> bytes);
  Size CalculateWmfPhysicalDimension(const OfficeMetafile& metafile,
                                     const platform::graphics::WmfMetafile& wmf);
  Size CalculateEmfPhysicalDimension(const OfficeMetafile& metafile,
                                     const platform::graphics::EmfMetafile& emf);
  // Each component round(|v| × 2540 / 96), ties to even.
  static Size ConvertLogicalUnitsToHundredthsOfMillimeter(Size value);

 private:
  uint8_t mapMode_ = 3;  // MM_HIMETRIC
  Size windowExtent_;
};

// A packed device-independent bitmap (header, bit masks, colour table, bits) from the
// stream's start as a BMP picture; null when the header is too short or the colour table
// and masks it declares do not fit in the block, or when the picture does not decode.
std::unique_ptr<OfficeImage> CreateImageFromDib(core::Stream& stream);
// Raw bitmap rows as a device-dependent bitmap holds them (top row first, each row
// `bytesPerRow` long) as a BMP picture with the default palette of the depth; null for
// sizes, depths or plane counts that do not fit the rows in the stream.
std::unique_ptr<OfficeImage> CreateImageFromBitmapBits(core::Stream& stream, int32_t width,
                                                       int32_t height, int32_t bytesPerRow,
                                                       int32_t bitsPerPixel, int32_t planes);
// The default palette of 1-, 4- and 8-bit indexed bitmaps (black and white; the 16
// standard colours; those 16, the 216 colours of the 6 × 6 × 6 cube and 24 black
// entries); empty for other depths.
const std::vector<platform::imaging::Argb>& GetDefaultPalette(int32_t bitsPerPixel);

}  // namespace qv::wp
