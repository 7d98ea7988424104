// What every picture format shares for drawing: quality levels, draw properties, the
// properties a format reports of a graphic, grey conversion, masks with ordered dithering,
// alpha drawing and the device drawing helper that picks screen or print quality.
#pragma once

#include <cstdint>
#include <memory>

#include "core/geometry.h"
#include "platform/components/enum_set.h"
#include "platform/graphics/color.h"
#include "platform/graphics/graphic.h"

namespace qv::report {

enum class GraphicQuality : uint8_t { gqDefault, gqFast, gqHiQuality, gqPrint };

enum class GraphicDrawProp : uint8_t {
  fgdAutoSize,
  fgdCenter,
  fgdKeepAspectRatio,
  fgdStretch,
  fgdTransparent,
  fgdClip,
  fgdDefaultMaskColor,
  fgdHiQuality
};
using GraphicDrawProps = platform::components::EnumSet<GraphicDrawProp>;

// What a format reports of one graphic.
struct GraphicProps {
  bool HasAlpha = false;
  bool Transparent = false;
  uint32_t TransparentColor = platform::graphics::kColorNone;
  int32_t Quality = 100;
  platform::graphics::PixelFormat PixelFormat = platform::graphics::PixelFormat::pfDevice;
  bool Grayscale = false;
};

// How DrawExt places and draws a graphic.
struct DrawGraphicExt {
  GraphicDrawProps DrawProps;
  uint32_t TransparentColor = platform::graphics::kColorNone;
  GraphicQuality Quality = GraphicQuality::gqDefault;
};

// The grey of a colour: Round(0.299 R + 0.587 G + 0.114 B), ties to even.
uint8_t GrayValue(uint8_t red, uint8_t green, uint8_t blue);
// Every pixel gets its grey in all three colour bytes.
void MakeGrayInPlace(platform::graphics::GraphicBitmap& bitmap);
// An 8-bit bitmap with a palette of 256 greys whose pixels are the source's greys.
std::unique_ptr<platform::graphics::GraphicBitmap> MakeGray8(
    const platform::graphics::GraphicBitmap& source);

// Black and white from an 8-bit picture by the 8 x 8 ordered-dither matrix: 0 below the
// threshold 4 x B[x mod 8][y mod 8] (10 at the matrix's first cell), 255 otherwise; the
// grey is read from the pixels' blue byte.
void OrderedDither(platform::imaging::Bitmap& grey);

// A mask, width x height, white where the source (stretched first when the sizes differ)
// has the colour and black elsewhere; the other way round when inverted.
platform::imaging::Bitmap MakeMask(const platform::imaging::Bitmap& source, uint32_t color,
                                   int32_t width, int32_t height, bool inverted = false);

// Blends a 32-bit bitmap of premultiplied colours into the rectangle, source over.
void DrawAlphaBitmap(platform::graphics::Canvas& canvas, const core::Rect& rect,
                     const platform::imaging::Bitmap& premultiplied);
// Whether the canvas blends alpha (else masks stand in).
bool CanAlphaBlend(const platform::graphics::Canvas& canvas);

// Logical pixels per inch / 96 per axis; with `limit`, at most 1 each.
struct ScreenScaleFactors {
  double X = 1;
  double Y = 1;
};
ScreenScaleFactors ScreenScale(double dpiX = 96, double dpiY = 96, bool limit = false);

// Draws a graphic at screen or print quality. A metafile, or a draft drawing (neither
// high quality nor print) of a graphic that is opaque or a bitmap, goes straight to the
// graphic's own drawing (a transparent bitmap masked by its colour). Otherwise the graphic
// is drawn into an intermediate bitmap of its own size (pre-filled with the mask colour,
// or white, when transparent) which is then drawn masked (transparent) or stretched with
// halftone. The mask comes from the mask bitmap (8-bit coverage, opaque where high,
// stretched to the target and dithered; a two-tone bitmap taken as it is) or from the mask
// colour.
void DrawGraphic(platform::graphics::Canvas& canvas, const core::Rect& rect,
                 const platform::graphics::Graphic& graphic,
                 const platform::graphics::GraphicBitmap* maskBitmap, uint32_t maskColor,
                 bool transparent, bool hiQuality, bool print);

}  // namespace qv::report
