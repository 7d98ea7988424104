// Image XObjects: bitmaps stored as 8-bit DeviceRGB samples.
#include "pdf/writers/imagepdf/images.h"

#include <vector>

#include "pdf/writers/imagepdf/errors.h"

namespace qv::pdf {

std::shared_ptr<PdfImage> PdfImage::Create(PdfDocument* doc,
                                           const platform::imaging::Bitmap& picture,
                                           bool dontAddToFXref) {
  if (picture.Empty()) throw PdfInvalidValue("TPdfImage");
  auto image = std::make_shared<PdfImage>(doc);
  Register(doc, image, dontAddToFXref);
  image->pixelWidth_ = picture.Width();
  image->pixelHeight_ = picture.Height();
  PdfDictionary& a = image->Attributes();
  a.AddItem("Type", std::string_view("XObject"));
  a.AddItem("Subtype", std::string_view("Image"));
  a.AddItem("ColorSpace", std::string_view("DeviceRGB"));
  // Rows of blue, green, red, alpha become rows of red, green, blue.
  const size_t w = size_t(picture.Width());
  std::vector<uint8_t> row(w * 3);
  PdfWrite& out = image->Writer();
  for (int32_t y = 0; y < picture.Height(); ++y) {
    const uint8_t* s = picture.ScanLine(y);
    for (size_t x = 0; x < w; ++x) {
      row[x * 3] = s[x * 4 + 2];
      row[x * 3 + 1] = s[x * 4 + 1];
      row[x * 3 + 2] = s[x * 4];
    }
    out.Add(row.data(), row.size());
  }
  a.AddItem("Width", picture.Width());
  a.AddItem("Height", picture.Height());
  a.AddItem("BitsPerComponent", 8);
  return image;
}

}  // namespace qv::pdf
