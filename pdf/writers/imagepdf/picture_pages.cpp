// Picture pages: one image XObject per page, hung from the top-left corner.
#include "pdf/writers/imagepdf/picture_pages.h"

#include <algorithm>

#include "pdf/writers/imagepdf/canvas.h"
#include "pdf/writers/imagepdf/document.h"
#include "pdf/writers/imagepdf/images.h"

namespace qv::pdf {

// Builds pages that each show one picture: the image is registered under its name, fitted to the
// page and drawn in the resulting rectangle. The bitmap form only makes the image and passes it
// on, so both forms place pictures alike.
PdfPicturePlacement PlacePictureTopLeft(double pageWidth, double pageHeight, int32_t pixelWidth,
                                        int32_t pixelHeight) {
  PdfPicturePlacement p;
  double scale = 1;
  // An empty picture keeps scale 1, which avoids a division by zero.
  if (pixelWidth > 0 && pixelHeight > 0)
    scale = std::min({1.0, pageWidth / pixelWidth, pageHeight / pixelHeight});
  p.Width = pixelWidth * scale;
  p.Height = pixelHeight * scale;
  p.X = 0;
  // Y is the lower edge: on a 600 by 800 page, a 1200 by 800 picture shrinks by 0.5 to 600 by 400
  // and Y is 400.
  p.Y = pageHeight - p.Height;
  return p;
}

PdfPage& AddPicturePage(PdfDocument& doc, const platform::imaging::Bitmap& picture,
                        const std::string& name) {
  return AddPicturePage(doc, PdfImage::Create(&doc, picture, true), name);
}

PdfPage& AddPicturePage(PdfDocument& doc, Ref<PdfImage> image, const std::string& name) {
  PdfPage& page = doc.AddPage();
  doc.AddXObject(name, image);
  const PdfPicturePlacement at = PlacePictureTopLeft(page.PageWidth(), page.PageHeight(),
                                                     image->PixelWidth(), image->PixelHeight());
  doc.Canvas().DrawXObject(at.X, at.Y, at.Width, at.Height, name);
  return page;
}

}  // namespace qv::pdf
