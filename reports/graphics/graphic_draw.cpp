// Grey conversion, masks, dithering and the device drawing helper of the picture formats.
#include "reports/graphics/graphic_draw.h"

#include <cmath>

#include "platform/graphics/canvas_bitmap.h"
#include "platform/imaging/scaler.h"

namespace qv::report {

using platform::graphics::Canvas;
using platform::graphics::Graphic;
using platform::graphics::GraphicBitmap;
using platform::graphics::PixelFormat;
using platform::imaging::Argb;
using platform::imaging::MakeArgb;
namespace img = platform::imaging;
namespace pg = platform::graphics;

namespace graphic_draw_cpp {

// The standard 8 x 8 ordered-dither index matrix, row index first.
constexpr uint8_t kBayer8[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};

bool IsTwoTone(const GraphicBitmap& bitmap) {
  return bitmap.GetPixelFormat() == PixelFormat::pf1bit;
}

// A two-tone mask of the target size, white where transparent, from a coverage bitmap
// (grey, high where opaque).
img::Bitmap CoverageToMask(const GraphicBitmap& coverage, int32_t width, int32_t height) {
  // A two-tone coverage is stretched without blending and needs no dithering. A grey one is
  // blended by Halftone, and the dither below then turns partial coverage into a pattern of opaque
  // and transparent pixels.
  img::Bitmap grey = platform::graphics::StretchPixels(
      coverage.Pixels(), width, height,
      IsTwoTone(coverage) ? platform::graphics::StretchMode::BlackOnWhite
                          : platform::graphics::StretchMode::Halftone);
  if (!IsTwoTone(coverage)) OrderedDither(grey);
  // Turns the meaning round: high coverage becomes black, which is opaque in the mask, and low
  // coverage becomes white. A value of 255 gives black, 0 gives white.
  for (int32_t y = 0; y < grey.Height(); ++y)
    for (int32_t x = 0; x < grey.Width(); ++x)
      grey.SetPixel(x, y,
                    (grey.Pixel(x, y) & 0xFF) >= 128 ? MakeArgb(0, 0, 0) : MakeArgb(255, 255, 255));
  return grey;
}

// Whether the graphic draws at its own size as a plain copy of its pixels (no alpha, no
// transparent colour).
bool IsOpaqueCopy(const Graphic& graphic) {
  const auto* raster = dynamic_cast<const pg::RasterGraphic*>(&graphic);
  if (!raster || raster->Empty() || graphic.Transparent()) return false;
  // For a bitmap the alpha format decides whether the fourth byte counts, so a 32-bit one still
  // qualifies while its alpha is ignored. Other rasters are judged by their pixels; anything that
  // is not a raster was refused above.
  if (const auto* bitmap = dynamic_cast<const GraphicBitmap*>(&graphic))
    return bitmap->GetPixelFormat() != PixelFormat::pf32bit ||
           bitmap->GetAlphaFormat() == pg::AlphaFormat::afIgnored;
  return !raster->Pixels().HasAlpha();
}

}  // namespace graphic_draw_cpp

using namespace graphic_draw_cpp;

// The weights add up to 1, so grey input keeps its value. Pure red gives 0.299 * 255 = 76.2, hence
// 76; pure green gives 150 and pure blue 29.
uint8_t GrayValue(uint8_t red, uint8_t green, uint8_t blue) {
  const double v = (0.299 * red + 0.587 * green + 0.114 * blue) / 255.0 * 255.0;
  return static_cast<uint8_t>(std::clamp(std::nearbyint(v), 0.0, 255.0));
}

void MakeGrayInPlace(GraphicBitmap& bitmap) {
  if (bitmap.Empty()) return;
  img::Bitmap px = bitmap.Pixels();
  for (int32_t y = 0; y < px.Height(); ++y) {
    uint8_t* row = px.ScanLine(y);
    for (int32_t x = 0; x < px.Width(); ++x) {
      uint8_t* p = row + size_t(x) * 4;
      // Bytes lie in the order blue, green, red, alpha. The grey value is computed before the
      // three stores, and the alpha byte keeps its value.
      p[0] = p[1] = p[2] = GrayValue(p[2], p[1], p[0]);
    }
  }
  bitmap.SetPixels(std::move(px));
}

std::unique_ptr<GraphicBitmap> MakeGray8(const GraphicBitmap& source) {
  auto out = std::make_unique<GraphicBitmap>();
  out->Assign(source);
  // Greying first leaves at most 256 different colours, which is what 8 bits can index.
  MakeGrayInPlace(*out);
  out->SetPixelFormat(PixelFormat::pf8bit);
  std::vector<uint32_t> palette(256);
  // Entry i is the grey of level i, so 200 becomes 0xC8C8C8 and an index can be read as a
  // brightness.
  for (uint32_t i = 0; i < 256; ++i) palette[i] = i | i << 8 | i << 16;
  out->SetPalette(std::move(palette));
  return out;
}

void OrderedDither(img::Bitmap& grey) {
  for (int32_t y = 0; y < grey.Height(); ++y)
    for (int32_t x = 0; x < grey.Width(); ++x) {
      // Thresholds run from 4 to 252 in steps of 4, so 255 stays white everywhere. The matrix
      // entry 0 would give threshold 0 and turn one pixel in each 8 x 8 cell white even on pure
      // black; the 10 prevents that. A level of 128 leaves 33 of the 64 pixels white.
      const uint32_t threshold = (x % 8 == 0 && y % 8 == 0) ? 10 : 4u * kBayer8[x % 8][y % 8];
      const bool low = (grey.Pixel(x, y) & 0xFF) < threshold;
      grey.SetPixel(x, y, low ? MakeArgb(0, 0, 0) : MakeArgb(255, 255, 255));
    }
}

img::Bitmap MakeMask(const img::Bitmap& source, uint32_t color, int32_t width, int32_t height,
                     bool inverted) {
  // Halftone mixes neighbouring colours, so after a resize the edge pixels may no longer equal the
  // key and count as not matching. At equal size the comparison is exact.
  const img::Bitmap& sized =
      source.Width() == width && source.Height() == height
          ? source
          : platform::graphics::StretchPixels(source, width, height,
                                              platform::graphics::StretchMode::Halftone);
  const uint32_t key = platform::graphics::ColorToRGB(color) & 0xFFFFFF;
  img::Bitmap mask(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const bool hit = platform::graphics::PixelColor(sized.Pixel(x, y)) == key;
      // The inequality flips the result when inverted is set: a matching pixel is white normally
      // and black when inverted.
      mask.SetPixel(x, y, hit != inverted ? MakeArgb(255, 255, 255) : MakeArgb(0, 0, 0));
    }
  return mask;
}

// The colours must already be multiplied by their alpha: a channel of 255 at alpha 128 has to
// arrive as 128. PNGGraphicFormat::PremultipliedBitmap delivers this form.
void DrawAlphaBitmap(Canvas& canvas, const core::Rect& rect, const img::Bitmap& premultiplied) {
  canvas.AlphaBlend(rect, premultiplied);
}

bool CanAlphaBlend(const Canvas& canvas) {
  return canvas.CanAlphaBlend();
}

ScreenScaleFactors ScreenScale(double dpiX, double dpiY, bool limit) {
  ScreenScaleFactors f{dpiX / 96.0, dpiY / 96.0};
  if (limit) {
    f.X = std::min(f.X, 1.0);
    f.Y = std::min(f.Y, 1.0);
  }
  return f;
}

void DrawGraphic(Canvas& canvas, const core::Rect& rect, const Graphic& graphic,
                 const GraphicBitmap* maskBitmap, uint32_t maskColor, bool transparent,
                 bool hiQuality, bool print) {
  using platform::graphics::kColorNone;
  // The brush is set before the empty check and not put back, so the canvas keeps it after any
  // call.
  canvas.GetBrush() = {0xFFFFFF, platform::graphics::BrushStyle::Solid};
  const auto* bitmap = dynamic_cast<const GraphicBitmap*>(&graphic);
  const bool metafile = dynamic_cast<const platform::graphics::GraphicMetafile*>(&graphic);
  // A mirrored rectangle has a negative width or height. The pixel buffers need positive sizes,
  // while the drawing calls still receive rect itself.
  const int32_t w = std::abs(rect.Width()), h = std::abs(rect.Height());
  if (graphic.Empty() || w == 0 || h == 0) return;
  // Metafiles are drawn directly in every mode. Other graphics take this short way only on screen
  // at normal quality, and if transparent only when they are bitmaps, whose pixels can be masked
  // at once.
  if (metafile || (!print && !hiQuality && (!transparent || bitmap))) {
    if (transparent && bitmap && !metafile) {
      const img::Bitmap mask =
          maskBitmap ? CoverageToMask(*maskBitmap, bitmap->Width(), bitmap->Height())
                     : MakeMask(bitmap->Pixels(), maskColor, bitmap->Width(), bitmap->Height());
      platform::graphics::DrawMaskedBitmap(canvas, rect, bitmap->Pixels(), mask);
      return;
    }
    graphic.Draw(canvas, rect);
    return;
  }
  // The intermediate picture at the graphic's own size.
  GraphicBitmap inter;
  // Filling with the mask colour makes the places the graphic leaves unpainted match that colour
  // later, so they turn transparent. With a coverage bitmap and no mask colour, white is enough.
  const uint32_t fill = transparent && !(maskBitmap && maskColor == kColorNone)
                            ? platform::graphics::ColorToRGB(maskColor)
                            : 0xFFFFFF;
  if (IsOpaqueCopy(graphic)) {
    // Drawing an opaque raster picture at its own size copies it: no surface needed.
    inter.SetPixels(dynamic_cast<const pg::RasterGraphic&>(graphic).Pixels());
  } else {
    // The colour is taken apart low byte first, so 0x0000FF becomes MakeArgb(255, 0, 0). A width
    // or height of 0 is raised to 1 to keep the surface usable.
    inter.SetPixels(img::Bitmap(std::max(graphic.Width(), 1), std::max(graphic.Height(), 1),
                                MakeArgb(fill & 0xFF, (fill >> 8) & 0xFF, (fill >> 16) & 0xFF)));
    graphic.Draw(inter.GetCanvas(), {0, 0, inter.Width(), inter.Height()});
    inter.ReleaseCanvas();
  }
  inter.SetPixelFormat(!print || transparent ? PixelFormat::pf24bit : PixelFormat::pf32bit);
  if (!transparent) {
    canvas.StretchBitmap(rect, inter.Pixels(), platform::graphics::RasterOp::SrcCopy,
                         platform::graphics::StretchMode::Halftone);
    return;
  }
  // A mask bitmap gives the coverage; without one the mask colour does.
  const img::Bitmap mask =
      maskBitmap ? CoverageToMask(*maskBitmap, w, h)
                 : MakeMask(inter.Pixels(), maskColor == kColorNone ? 0xFFFFFF : maskColor, w, h);
  // The picture is stretched to the same w x h as the mask, so that both line up pixel by pixel.
  const img::Bitmap picture = platform::graphics::StretchPixels(
      inter.Pixels(), w, h, platform::graphics::StretchMode::Halftone);
  platform::graphics::DrawMaskedBitmap(canvas, rect, picture, mask);
}

}  // namespace qv::report
