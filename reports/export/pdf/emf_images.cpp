// The metafile converter's pictures: block transfers by raster operation, stretched
// device-independent bitmaps (an image and mask pair as one masked image), alpha blends,
// and the reduction of images to the export's picture resolution.
#include <algorithm>
#include <cmath>

#include "core/stream.h"
#include "platform/graphics/graphic.h"
#include "platform/imaging/scaler.h"
#include "reports/export/common/text_functions.h"
#include "reports/export/pdf/emf_to_pdf.h"

namespace qv::report {

namespace {

using platform::graphics::RectL;

RectL DestinationBounds(const EnhMetaObj& rec, uint64_t x, uint64_t y, uint64_t cx, uint64_t cy) {
  const int64_t left = rec.I32At(x), top = rec.I32At(y);
  auto clamp = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  return {clamp(left), clamp(top), clamp(left + rec.I32At(cx)), clamp(top + rec.I32At(cy))};
}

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

void EMFtoPDFExport::PutImage(int32_t index, const PDFRectF& r) {
  Writeq();
  Line(Num(3, r.Right - r.Left) + " 0 0 " + Num(3, r.Top - r.Bottom) + ' ' +
       Num(precision_, r.Left) + ' ' + Num(precision_, r.Bottom) + " cm");
  CrLfLine("/Im" + std::to_string(index) + " Do");
  WriteQ();
}

int32_t EMFtoPDFExport::OutImage(const RectL& rect, platform::imaging::Bitmap bitmap,
                                 bool noPlacement) {
  platform::graphics::GraphicBitmap graphic;
  graphic.SetPixels(std::move(bitmap));
  // The helper writes each distinct image once (its key is the digest of the encoded
  // image), with a soft mask when it carries alpha, and lists it among the page's images.
  const int32_t index = poh_.OutImage(graphic);
  if (!noPlacement) PutImage(index, LogToPDFRect(rect));
  return index;
}

long double EMFtoPDFExport::ImageScale(const RectL& rect,
                                       const platform::imaging::Bitmap& bitmap) const {
  const platform::graphics::EmfPointF a = ToDevice(rect.Left, rect.Top),
                                      b = ToDevice(rect.Right, rect.Bottom);
  const auto& dpi = DC().Data().DeviceDPI;
  if (!(dpi.X > 0) || !(dpi.Y > 0)) return 1;
  const long double inchesX = std::fabs(b.X - a.X) / dpi.X, inchesY = std::fabs(b.Y - a.Y) / dpi.Y;
  if (!(inchesX > 0) || !(inchesY > 0)) return 1;
  const long double resX = bitmap.Width() / inchesX, resY = bitmap.Height() / inchesY;
  return pictureDPI_ / std::sqrt(resX * resY);
}

void EMFtoPDFExport::ReduceToPictureDPI(const RectL& rect,
                                        platform::imaging::Bitmap& bitmap) const {
  if (pictureDPI_ <= 0 || bitmap.Empty()) return;
  const long double f = ImageScale(rect, bitmap);
  if (!(f < 1)) return;
  const int32_t w = std::max<int32_t>(1, int32_t(std::lround(double(bitmap.Width() * f))));
  const int32_t h = std::max<int32_t>(1, int32_t(std::lround(double(bitmap.Height() * f))));
  bitmap = platform::imaging::Scale(bitmap, w, h);
}

void EMFtoPDFExport::BlockTransfer(const RectL& rect, uint32_t rop, const EMRBitmap* record) {
  const bool usesSource = RopUsesOperands(rop).Source;
  std::optional<platform::imaging::Bitmap> bitmap;
  if (usesSource && record && record->CbBitsSrc() != 0) {
    bitmap = record->GetBitmap(EMRGetBitmapMethod::egmPositiveHeight28);
    ReduceToPictureDPI(rect, *bitmap);
  }
  auto drawImage = [&] {
    if (bitmap && !bitmap->Empty()) OutImage(rect, std::move(*bitmap), false);
  };
  switch (rop) {
    case 0xCC0020:  // SRCCOPY
    case 0xEE0086:  // SRCPAINT
    case 0x8800C6:  // SRCAND
    case 0x660046:  // SRCINVERT
      drawImage();
      break;
    case 0x5A0049:  // PATINVERT
    case 0xAA0029:  // the destination unchanged
      break;
    case 0xF00021:  // PATCOPY
    case 0xA000C9:  // destination and pattern
      if (!TransformDrawable()) break;
      BeginShape(kFill);
      WriteRectPath(rect);
      EndShape(kFill);
      break;
    default:
      CommentLine(" Unsupported dwRop: " + std::to_string(rop));
      if (usesSource) drawImage();
      break;
  }
}

void EMFtoPDFExport::PlayBitBlt() {
  EMFAbstractExport::PlayBitBlt();
  const auto& rec = *EMRList().back();
  BlockTransfer(DestinationBounds(rec, 24, 28, 32, 36), rec.U32At(40),
                dynamic_cast<const EMRBitmap*>(&rec));
}

void EMFtoPDFExport::PlayStretchBlt() {
  EMFAbstractExport::PlayStretchBlt();
  const auto& rec = *EMRList().back();
  BlockTransfer(DestinationBounds(rec, 24, 28, 32, 36), rec.U32At(40),
                dynamic_cast<const EMRBitmap*>(&rec));
}

void EMFtoPDFExport::PlayMaskBlt() {
  EMFAbstractExport::PlayMaskBlt();
  const auto& rec = *EMRList().back();
  // The foreground operation of the record's ROP4.
  BlockTransfer(DestinationBounds(rec, 24, 28, 32, 36), rec.U32At(40) & 0x00FFFFFF,
                dynamic_cast<const EMRBitmap*>(&rec));
}

void EMFtoPDFExport::PlayTransparentBlt() {
  EMFAbstractExport::PlayTransparentBlt();
  const auto& rec = *EMRList().back();
  BlockTransfer(DestinationBounds(rec, 24, 28, 32, 36), 0xCC0020,
                dynamic_cast<const EMRBitmap*>(&rec));
}

void EMFtoPDFExport::PlayStretchDIBits() {
  EMFAbstractExport::PlayStretchDIBits();
  const auto& rec = *EMRList().back();
  if (isPreviousAlpha_) {
    // The mask half of a pair drawn with the record before.
    isPreviousAlpha_ = false;
    return;
  }
  const RectL rect = DestinationBounds(rec, 24, 28, 72, 76);
  const auto* bitmapRecord = dynamic_cast<const EMRBitmap*>(&rec);
  if (bitmapRecord && IsMaskedImagePair()) {
    isPreviousAlpha_ = true;
    const std::unique_ptr<EMRStretchDIBitsObj> next = PeekStretchDIBits();
    platform::imaging::Bitmap masked = MaskedBitmap32(*bitmapRecord, *next);
    ReduceToPictureDPI(rect, masked);
    OutImage(rect, std::move(masked), false);
    return;
  }
  BlockTransfer(rect, rec.U32At(68), bitmapRecord);
}

void EMFtoPDFExport::PlayAlphaBlend() {
  EMFAbstractExport::PlayAlphaBlend();
  const auto& rec = *EMRList().back();
  const uint32_t blend = rec.U32At(40);
  if (blend != 0x01FF0000) {
    CommentLine(" Usupported dwRop: " + std::to_string(blend));
    return;
  }
  const auto* alpha = dynamic_cast<const EMRAlphaBlendObj*>(&rec);
  if (!alpha) return;
  const RectL rect = DestinationBounds(rec, 24, 28, 32, 36);
  platform::imaging::Bitmap argb = alpha->GetARGBGraphic();
  ReduceToPictureDPI(rect, argb);
  OutImage(rect, std::move(argb), false);
}

}  // namespace qv::report
