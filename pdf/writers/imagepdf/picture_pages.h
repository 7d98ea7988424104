// Pages that each show one picture, as the Scanner saves its scanned pages.
#pragma once

#include <cstdint>
#include <string>

#include "pdf/writers/imagepdf/objects.h"
#include "platform/imaging/bitmap.h"

namespace qv::pdf {

class PdfDocument;
class PdfImage;
class PdfPage;

// Where a picture goes on a page, in points with the origin at the bottom left.
struct PdfPicturePlacement {
  double X = 0, Y = 0, Width = 0, Height = 0;
};

// One point per pixel from the top-left corner; a picture wider or taller than the page is
// shrunk to fit with its proportions kept, still hanging from the top-left corner.
PdfPicturePlacement PlacePictureTopLeft(double pageWidth, double pageHeight, int32_t pixelWidth,
                                        int32_t pixelHeight);

// Adds a page, makes `picture` an image XObject registered as `name` (8-bit DeviceRGB,
// compressed with the document's filter) and draws it placed by PlacePictureTopLeft. The
// image keeps the picture's pixel size; only the drawing matrix changes.
PdfPage& AddPicturePage(PdfDocument& doc, const platform::imaging::Bitmap& picture,
                        const std::string& name);
// The same for an image already made (PdfImage::CreateJpegDirect of a grey JPEG, say),
// outside the cross-reference table.
PdfPage& AddPicturePage(PdfDocument& doc, Ref<PdfImage> image, const std::string& name);

}  // namespace qv::pdf
