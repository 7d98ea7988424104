// What a picture file's header says without decoding its pixels: the format, the pixel
// size, the resolution and the size of the colour table.
#pragma once

#include <cstdint>
#include <span>

#include "platform/imaging/image_codecs.h"

namespace qv::platform::imaging {

struct ImageInfo {
  ImageFormat Format = ImageFormat::Unknown;
  int32_t Width = 0;
  int32_t Height = 0;
  // As the file states it (BMP and PNG pixels per metre, the JFIF density or else the
  // Exif resolution of a JPEG, the TIFF resolution tags); 0, 0 where it states none.
  Resolution Dpi;
  // Entries of the colour table of an indexed image (BMP up to 8 bits, PNG palette
  // images, GIF, TIFF palette images); 0 for the others.
  int32_t PaletteSize = 0;
};

// Reads the header of a JPEG, PNG, GIF, BMP or TIFF file. The size is checked as the
// decoder checks it (the bitmap limits, the caller's MaxPixels, what the data can hold),
// so a file refused here would be refused by the decoder too; the reverse does not hold,
// since the pixel data is not read. Throws ImagingException naming the fault.
ImageInfo ReadImageInfo(std::span<const uint8_t> data, const DecodeOptions& options = {});

}  // namespace qv::platform::imaging
