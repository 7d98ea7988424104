// Image XObjects made from bitmaps.
#pragma once

#include <cstdint>
#include <memory>

#include "pdf/writers/imagepdf/objects.h"
#include "platform/imaging/bitmap.h"

namespace qv::pdf {

// An image XObject: "Type" /XObject, "Subtype" /Image, "ColorSpace" /DeviceRGB, "Width",
// "Height", "BitsPerComponent" 8, and the samples red, green, blue per pixel from the top
// row, compressed with the document's filter (Flate by default) when written. Alpha is
// dropped.
class PdfImage : public PdfXObject {
 public:
  // Made outside the cross-reference table when `dontAddToFXref` (as AddXObject needs).
  static std::shared_ptr<PdfImage> Create(PdfDocument* doc,
                                          const platform::imaging::Bitmap& picture,
                                          bool dontAddToFXref);
  explicit PdfImage(PdfDocument* doc) : PdfXObject(doc) {}

  int32_t PixelWidth() const { return pixelWidth_; }
  int32_t PixelHeight() const { return pixelHeight_; }

 private:
  int32_t pixelWidth_ = 0;
  int32_t pixelHeight_ = 0;
};

}  // namespace qv::pdf
