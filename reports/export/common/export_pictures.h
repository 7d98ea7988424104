// Pictures of exports: the drawing surface an object that is not text is drawn on (a
// raster picture, or a vector one turned into pixels when released), the names of the
// picture formats and types, and SaveGraphicAs, which writes a graphic as PNG, BMP, JPEG,
// GIF, EMF or WMF, GIF by a GIF89a writer of its own.
#pragma once

#include <cstdint>
#include <memory>

#include "core/strings.h"
#include "platform/graphics/graphic.h"
#include "reports/graphics/graphic_formats.h"

namespace qv::core {
class Stream;
}
namespace qv::platform::graphics {
class Canvas;
}
namespace qv::platform::imaging {
class Bitmap;
}
namespace qv::platform::components {
struct EnumInfo;
}

namespace qv::report {

class Component;
class GraphicCanvasHelper;
class View;

// The drawing surface's format.
enum class PictureFormat : uint8_t { pfPNG, pfEMF, pfBMP, pfJPG, pfBMP32 };
// The format an export writes (its PictureType option).
enum class PictureType : uint8_t { gpPNG, gpBMP, gpJPG, gpGIF, gpEMF, gpWMF };

core::String PictureFormatName(PictureFormat format);
// By the format's name: "PNG", "EMF", "JPG", else pfBMP.
PictureFormat PictureFormatOf(GraphicFormatClass format);
// The registry name of a type ("JPG" also for gpGIF); `name` stays as it was for a value
// outside the type.
void PictureTypeToFormatName(PictureType type, core::String& name);
// "png", "bmp", "jpg", "gif", "emf", "wmf"; empty outside the type.
core::String PictureTypeToExtension(PictureType type);
// The names of the picture types ("gpPNG" ...) for the exports' published settings.
const platform::components::EnumInfo& PictureTypeEnumInfo();

// A surface an export draws one object on; it owns what it draws and the raster result.
class Picture {
 public:
  Picture(PictureFormat format, int32_t width, int32_t height, bool transparent,
          bool isVectorSource, bool isAlpha);
  ~Picture();
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  platform::graphics::Canvas& Canvas();
  platform::graphics::PixelFormat GetPixelFormat() const { return pixelFormat_; }
  bool IsAlpha() const { return isAlpha_; }
  bool IsVector() const { return vectorGraphic_ != nullptr; }
  // Fills the clip with the colour (clNoneReplacement for clNone), unless the picture
  // carries an alpha channel.
  void FillColor(uint32_t color, uint32_t clNoneReplacement);
  // The colour becomes the picture's transparent colour and fills it.
  void SetTransparentColor(uint32_t transparentColor);
  // The raster picture (still owned here); a vector surface is converted to the raster
  // format with 32 bits per pixel, by the bitmap format's scaled conversion when `scale`
  // is above 1.
  platform::graphics::Graphic* Release(double scale);

 private:
  PictureFormat format_;
  std::unique_ptr<platform::graphics::Graphic> graphic_;
  std::unique_ptr<platform::graphics::Graphic> vectorGraphic_;
  GraphicFormatClass gHelper_ = nullptr;
  GraphicFormatClass gVectorHelper_ = nullptr;
  std::unique_ptr<GraphicCanvasHelper> canvasHelper_;
  platform::graphics::PixelFormat pixelFormat_ = platform::graphics::PixelFormat::pf24bit;
  bool isAlpha_ = false;
};

// A canvas helper over the graphic of a picture object; null when the object is not
// one or has no graphic.
std::unique_ptr<GraphicCanvasHelper> GetPictureViewGraphic(Component* object);

// An object as a picture of its own for exports that place objects: with `vector` its
// drawing as an enhanced metafile at the scale; otherwise a bitmap of `width` x `height`
// pixels times the scale, filled white, on which the object draws itself with the point
// (left, top) at the corner. Null when nothing can be drawn (an empty or huge bitmap).
std::unique_ptr<platform::graphics::Graphic> DrawViewPicture(View& view, long double scale,
                                                             bool vector, long double left,
                                                             long double top, long double width,
                                                             long double height);

// Writes the graphic to the stream as the type asks; nothing when the type's format is
// not registered or the conversion gives nothing.
void SaveGraphicAs(const platform::graphics::Graphic& graphic, core::Stream& stream,
                   PictureType pictureType, bool forceAlpha = false,
                   uint32_t transparentColor = 0x1FFFFFFF);

// GIF89a of the bitmap reduced to 256 colours: a global table of 256 entries, a graphic
// control block, the comment "RavaVodavi" and the LZW-coded pixels.
void WriteGIF(core::Stream& stream, const platform::imaging::Bitmap& bitmap);
// The GIF LZW coder over 8-bit pixel indexes, as WriteGIF writes it: clear 256, end 257,
// 9 to 12 bits, a hash table of 5003 entries, a clear code once 4096 codes are used;
// codes packed from the low bit. Returns the packed bytes (no sub-blocks).
std::vector<uint8_t> EncodeGifLzw(const uint8_t* pixels, size_t count);

}  // namespace qv::report
