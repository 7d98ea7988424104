// The metafile canvas's pictures: bitmaps placed by their matrix as images of the document
// (written once each, with a soft mask when they carry alpha), reduced to the export's
// picture resolution; an image and mask pair made one masked image.
#include <algorithm>
#include <cmath>

#include "core/stream.h"
#include "platform/graphics/graphic.h"
#include "platform/imaging/scaler.h"
#include "reports/export/common/text_functions.h"
#include "reports/export/pdf/emf_to_pdf.h"

namespace qv::report {

namespace {

// Light pixels of the mask give opaque image pixels.
uint8_t GreyOf(platform::imaging::Argb c) {
  const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
  return uint8_t((r * 299 + g * 587 + b * 114 + 500) / 1000);
}

}  // namespace

platform::imaging::Bitmap MaskedBitmap32(const EMRBitmap& alphaSource, const EMRBitmap& colour) {
  platform::imaging::Bitmap out = colour.GetBitmap(EMRGetBitmapMethod::egmPositiveHeight28);
  const platform::imaging::Bitmap& mask =
      alphaSource.GetBitmap(EMRGetBitmapMethod::egmPositiveHeight28);
  for (int32_t y = 0; y < out.Height(); ++y)
    for (int32_t x = 0; x < out.Width(); ++x) {
      const platform::imaging::Argb c = out.Pixel(x, y);
      // Pixels beyond a smaller mask stay opaque.
      const uint8_t a = x < mask.Width() && y < mask.Height() ? GreyOf(mask.Pixel(x, y)) : 255;
      out.SetPixel(x, y, (c & 0x00FFFFFFu) | platform::imaging::Argb(a) << 24);
    }
  return out;
}

void EMFtoPDFCanvas::ReduceToPictureDPI(long double widthPt, long double heightPt,
                                        platform::imaging::Bitmap& bitmap) const {
  if (pictureDPI_ <= 0 || bitmap.Empty()) return;
  const long double inchesX = widthPt / 72, inchesY = heightPt / 72;
  if (!(inchesX > 0) || !(inchesY > 0)) return;
  const long double resX = bitmap.Width() / inchesX, resY = bitmap.Height() / inchesY;
  const long double f = pictureDPI_ / std::sqrt(resX * resY);
  if (!(f < 1)) return;
  const int32_t w = std::max<int32_t>(1, int32_t(std::lround(double(bitmap.Width() * f))));
  const int32_t h = std::max<int32_t>(1, int32_t(std::lround(double(bitmap.Height() * f))));
  bitmap = platform::imaging::Scale(bitmap, w, h);
}

void EMFtoPDFCanvas::PlaceImage(platform::imaging::Bitmap bitmap,
                                const platform::graphics::AffineMatrix& placement) {
  if (bitmap.Empty()) return;
  // The image's unit square has its first row at the top: (u, v) of the image is the
  // placement's (u, 1 - v).
  const platform::graphics::PathPoint o = {placement.Map(0, 1).X, placement.Map(0, 1).Y};
  const ExportPointF origin = ToPDF(o.X, o.Y);
  const ExportPointF right = ToPDF(placement.Map(1, 1).X, placement.Map(1, 1).Y);
  const ExportPointF up = ToPDF(placement.Map(0, 0).X, placement.Map(0, 0).Y);
  const long double a = right.X - origin.X, b = right.Y - origin.Y;
  const long double c = up.X - origin.X, d = up.Y - origin.Y;
  if (!std::isfinite(double(a * d - b * c)) || a * d - b * c == 0) return;
  ReduceToPictureDPI(std::hypot(double(a), double(b)), std::hypot(double(c), double(d)), bitmap);
  platform::graphics::GraphicBitmap graphic;
  graphic.SetPixels(std::move(bitmap));
  // The helper writes each distinct image once (its key is the digest of the encoded
  // image), with a soft mask when it carries alpha, and lists it among the page's images.
  const int32_t index = poh_.OutImage(graphic);
  WriteSaveState();
  Line(Num(3, a) + ' ' + Num(3, b) + ' ' + Num(3, c) + ' ' + Num(3, d) + ' ' +
       Num(precision_, origin.X) + ' ' + Num(precision_, origin.Y) + " cm");
  CrLfLine("/Im" + std::to_string(index) + " Do");
  WriteRestoreState();
}

void EMFtoPDFCanvas::DrawImage(const platform::imaging::Bitmap& bitmap,
                               const platform::graphics::AffineMatrix& placement,
                               platform::graphics::ImageFilter, double) {
  PlaceImage(bitmap, placement);
}

void EMFtoPDFCanvas::StretchBitmap(const core::Rect& dest, const platform::imaging::Bitmap& bitmap,
                                   platform::graphics::RasterOp, platform::graphics::StretchMode) {
  platform::imaging::Bitmap opaque = bitmap;
  for (int32_t y = 0; y < opaque.Height(); ++y)
    for (int32_t x = 0; x < opaque.Width(); ++x)
      opaque.SetPixel(x, y, opaque.Pixel(x, y) | 0xFF000000u);
  platform::graphics::AffineMatrix m;
  m.M11 = dest.Width(), m.M22 = dest.Height(), m.Dx = dest.Left, m.Dy = dest.Top;
  PlaceImage(std::move(opaque), m);
}

void EMFtoPDFCanvas::AlphaBlend(const core::Rect& dest,
                                const platform::imaging::Bitmap& premultiplied) {
  platform::imaging::Bitmap straight = premultiplied;
  for (int32_t y = 0; y < straight.Height(); ++y)
    for (int32_t x = 0; x < straight.Width(); ++x) {
      const platform::imaging::Argb p = straight.Pixel(x, y);
      const uint32_t alpha = p >> 24;
      if (alpha == 0 || alpha == 255) continue;
      auto un = [&](uint32_t v) { return std::min<uint32_t>(255, (v * 255 + alpha / 2) / alpha); };
      straight.SetPixel(
          x, y,
          (alpha << 24) | un((p >> 16) & 0xFF) << 16 | un((p >> 8) & 0xFF) << 8 | un(p & 0xFF));
    }
  platform::graphics::AffineMatrix m;
  m.M11 = dest.Width(), m.M22 = dest.Height(), m.Dx = dest.Left, m.Dy = dest.Top;
  PlaceImage(std::move(straight), m);
}

}  // namespace qv::report
