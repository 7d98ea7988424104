// The platform's graphic objects: the abstract graphic (size, transparency, drawing,
// streams), raster graphics over 32-bit pixels with a canvas, the bitmap with its pixel
// format and alpha format, the metafile with its recording canvas, the PNG image with its
// colour type and transparency, the decoded JPEG, TIFF and icon images, and the picture
// holder that owns one graphic.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/geometry.h"
#include "platform/components/persistent.h"
#include "platform/graphics/canvas_emf.h"
#include "platform/graphics/metafile.h"
#include "platform/imaging/bitmap.h"

namespace qv::core {
class Stream;
}

namespace qv::platform::graphics {

class ImageCanvas;

// Pixel formats in the platform's order.
enum class PixelFormat : uint8_t {
  pfDevice,
  pf1bit,
  pf4bit,
  pf8bit,
  pf15bit,
  pf16bit,
  pf24bit,
  pf32bit,
  pfCustom
};
// "pfDevice", "pf1bit", ...
const char16_t* PixelFormatName(PixelFormat format);

// How the fourth byte of a 32-bit bitmap is meant.
enum class AlphaFormat : uint8_t { afIgnored, afDefined, afPremultiplied };

// Colour bytes multiplied by their alpha (rounded), as alpha blending takes them.
imaging::Bitmap Premultiplied(const imaging::Bitmap& straight);

// Abstract base of every graphic. Copies go through Assign between graphics of one class.
class Graphic : public components::Persistent {
 public:
  core::String ClassName() const override { return u"TGraphic"; }
  static const components::ClassInfo& StaticClassInfo();
  const components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  virtual bool Empty() const = 0;
  virtual int32_t Width() const = 0;
  virtual int32_t Height() const = 0;
  virtual void SetSize(int32_t width, int32_t height) = 0;
  bool Transparent() const { return transparent_; }
  virtual void SetTransparent(bool transparent) { transparent_ = transparent; }

  // Draws the graphic stretched into `rect`.
  virtual void Draw(Canvas& canvas, const core::Rect& rect) const = 0;
  // Reads the graphic from the stream's position to its end; throws the decoder's
  // exception for bytes of another kind or malformed ones, leaving the graphic as it was.
  virtual void LoadFromStream(core::Stream& stream) = 0;
  virtual void SaveToStream(core::Stream& stream) const = 0;

  // A new, empty graphic of the same class; Clone adds the content.
  virtual std::unique_ptr<Graphic> NewInstance() const = 0;
  std::unique_ptr<Graphic> Clone() const;

  // Called after every change of the content.
  std::function<void()> OnChange;

 protected:
  void Changed() const {
    if (OnChange) OnChange();
  }
  bool transparent_ = false;
};

// A graphic of pixels (32-bit, straight alpha) with a drawing surface. The surface is
// made on first use from the pixels; the pixels take its colours back whenever they are
// read while it exists (alpha stays as it was).
class RasterGraphic : public Graphic {
 public:
  RasterGraphic();
  ~RasterGraphic() override;

  bool Empty() const override { return pixels_.Empty(); }
  int32_t Width() const override { return pixels_.Width(); }
  int32_t Height() const override { return pixels_.Height(); }
  // New pixels are white and opaque; a size of 0 empties the graphic.
  void SetSize(int32_t width, int32_t height) override;
  // Pixels with alpha are blended, the others copied.
  void Draw(Canvas& canvas, const core::Rect& rect) const override;

  const imaging::Bitmap& Pixels() const;
  void SetPixels(imaging::Bitmap pixels);
  Canvas& GetCanvas();
  // Takes the surface's colours and frees it.
  void ReleaseCanvas();

 protected:
  void AssignRaster(const RasterGraphic& source);
  // Before the pixels change outside SetPixels.
  imaging::Bitmap& MutablePixels();
  // Drops bytes kept from a load: the pixels changed.
  virtual void PixelsChanged() {}

 private:
  void SyncFromCanvas() const;
  mutable imaging::Bitmap pixels_;
  std::unique_ptr<ImageCanvas> canvas_;
};

// TBitmap: pixels with a pixel format (what conversions and the stored file keep), an
// alpha format, a transparent colour and an optional palette.
class GraphicBitmap : public RasterGraphic {
 public:
  core::String ClassName() const override { return u"TBitmap"; }
  static const components::ClassInfo& StaticClassInfo();
  const components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  PixelFormat GetPixelFormat() const { return pixelFormat_; }
  // Formats of 24 bits or fewer make every pixel opaque.
  void SetPixelFormat(PixelFormat format);
  AlphaFormat GetAlphaFormat() const { return alphaFormat_; }
  void SetAlphaFormat(AlphaFormat format) { alphaFormat_ = format; }
  // The colour set, or (when none was set) the colour of the bottom-left pixel.
  uint32_t TransparentColor() const;
  void SetTransparentColor(uint32_t color) { transparentColor_ = color; }
  // 0x00BBGGRR entries of an indexed format; empty for none.
  const std::vector<uint32_t>& Palette() const { return palette_; }
  void SetPalette(std::vector<uint32_t> palette) { palette_ = std::move(palette); }

  // A 32-bit bitmap with defined or premultiplied alpha is blended; a transparent one
  // is drawn without the pixels of its transparent colour.
  void Draw(Canvas& canvas, const core::Rect& rect) const override;
  void LoadFromStream(core::Stream& stream) override;
  // BMP: 32-bit with alpha for a 32-bit bitmap, 24-bit otherwise.
  void SaveToStream(core::Stream& stream) const override;
  std::unique_ptr<Graphic> NewInstance() const override {
    return std::make_unique<GraphicBitmap>();
  }
  void Assign(const components::Persistent& source) override;

 private:
  PixelFormat pixelFormat_ = PixelFormat::pf24bit;
  AlphaFormat alphaFormat_ = AlphaFormat::afIgnored;
  std::optional<uint32_t> transparentColor_;
  std::vector<uint32_t> palette_;
};

// TMetafile: an EMF or WMF picture; a metafile canvas records a new one.
class GraphicMetafile : public Graphic {
 public:
  core::String ClassName() const override { return u"TMetafile"; }
  static const components::ClassInfo& StaticClassInfo();
  const components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  bool Empty() const override { return !metafile_; }
  // Pixels at 96 per inch: the size set, else the picture's own.
  int32_t Width() const override;
  int32_t Height() const override;
  void SetSize(int32_t width, int32_t height) override;
  bool Enhanced() const { return enhanced_; }
  void SetEnhanced(bool enhanced) { enhanced_ = enhanced; }
  const Metafile* GetMetafile() const { return metafile_ ? &*metafile_ : nullptr; }
  void SetMetafile(Metafile metafile);
  void Clear();

  void Draw(Canvas& canvas, const core::Rect& rect) const override;
  void LoadFromStream(core::Stream& stream) override;
  // EMF when enhanced, else a placeable WMF.
  void SaveToStream(core::Stream& stream) const override;
  std::unique_ptr<Graphic> NewInstance() const override {
    return std::make_unique<GraphicMetafile>();
  }
  void Assign(const components::Persistent& source) override;

 private:
  std::optional<Metafile> metafile_;
  bool enhanced_ = true;
  int32_t width_ = 0, height_ = 0;
};

// Records into a metafile: when the canvas is destroyed (or Commit is called) the metafile
// takes the recording, of the metafile's size.
class MetafileCanvas : public EmfCanvas {
 public:
  explicit MetafileCanvas(GraphicMetafile& target);
  ~MetafileCanvas() override;
  void Commit();

 private:
  GraphicMetafile& target_;
  bool committed_ = false;
};

// Whether drawing goes into a recording (metafile) rather than onto pixels.
bool IsMetafileCanvas(const Canvas& canvas);

// PNG transparency as the image reports it.
enum class PngTransparencyMode : uint8_t { ptmNone, ptmBit, ptmPartial };

// TPngImage: the picture's colour type (0 grey, 2 RGB, 3 palette, 4 grey with alpha,
// 6 RGB with alpha), bit depth, palette and transparency chunk, over its decoded pixels.
// A loaded picture saves its own bytes until it changes; a changed one is encoded as 8-bit
// RGB, or RGBA when it has alpha.
class PngImage : public RasterGraphic {
 public:
  core::String ClassName() const override { return u"TPngImage"; }
  static const components::ClassInfo& StaticClassInfo();
  const components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  // A blank picture, transparent black where it has alpha, white otherwise.
  void CreateBlank(uint8_t colorType, uint8_t bitDepth, int32_t width, int32_t height);
  uint8_t ColorType() const { return colorType_; }
  uint8_t BitDepth() const { return bitDepth_; }
  // Palette entries (opaque Argb) of a palette picture.
  const std::vector<imaging::Argb>& PaletteEntries() const { return palette_; }
  // The transparency chunk: alpha per palette entry, or the one transparent colour of a
  // grey or RGB picture (0x00BBGGRR).
  const std::vector<uint8_t>& PaletteAlpha() const { return paletteAlpha_; }
  PngTransparencyMode TransparencyMode() const;
  // The colour of bit transparency; kColorNone otherwise.
  uint32_t TransparentColor() const;
  // Grey and RGB pictures take the colour as their transparent colour; pixels of that
  // colour become transparent. Palette pictures make the entries of that colour so.
  void SetTransparentColor(uint32_t color);
  // Drops the alpha plane or the transparent colour: every pixel opaque.
  void RemoveTransparency();
  // Adds an alpha plane (grey and RGB become grey and RGB with alpha).
  void CreateAlpha();
  bool HasAlphaPlane() const { return colorType_ == 4 || colorType_ == 6; }

  void Draw(Canvas& canvas, const core::Rect& rect) const override;
  void LoadFromStream(core::Stream& stream) override;
  void SaveToStream(core::Stream& stream) const override;
  std::unique_ptr<Graphic> NewInstance() const override { return std::make_unique<PngImage>(); }
  void Assign(const components::Persistent& source) override;

 protected:
  void PixelsChanged() override { bytes_.reset(); }

 private:
  std::shared_ptr<const std::vector<uint8_t>> bytes_;
  uint8_t colorType_ = 2;
  uint8_t bitDepth_ = 8;
  std::vector<imaging::Argb> palette_;
  std::vector<uint8_t> paletteAlpha_;
  std::optional<uint32_t> transparentColor_;  // grey and RGB pictures
};

// TPNGObject: what blank PNG pictures are created as.
class PngObject : public PngImage {
 public:
  core::String ClassName() const override { return u"TPNGObject"; }
  static const components::ClassInfo& StaticClassInfo();
  const components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  std::unique_ptr<Graphic> NewInstance() const override { return std::make_unique<PngObject>(); }
};

// A raster graphic read by one decoder; it saves the bytes it was loaded from until its
// pixels change, then encodes them in its kind.
class DecodedGraphic : public RasterGraphic {
 public:
  void LoadFromStream(core::Stream& stream) override;
  void SaveToStream(core::Stream& stream) const override;
  void Assign(const components::Persistent& source) override;

 protected:
  virtual imaging::Bitmap Decode(std::span<const uint8_t> bytes) const = 0;
  virtual std::vector<uint8_t> Encode(const imaging::Bitmap& pixels) const = 0;
  void PixelsChanged() override { bytes_.reset(); }

 private:
  std::shared_ptr<const std::vector<uint8_t>> bytes_;
};

class JpegImage : public DecodedGraphic {
 public:
  core::String ClassName() const override { return u"TJPEGImage"; }
  static const components::ClassInfo& StaticClassInfo();
  const components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  std::unique_ptr<Graphic> NewInstance() const override { return std::make_unique<JpegImage>(); }

 protected:
  imaging::Bitmap Decode(std::span<const uint8_t> bytes) const override;
  std::vector<uint8_t> Encode(const imaging::Bitmap& pixels) const override;
};

// TWICImage: the imaging component's picture, here TIFF.
class WicImage : public DecodedGraphic {
 public:
  core::String ClassName() const override { return u"TWICImage"; }
  static const components::ClassInfo& StaticClassInfo();
  const components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  std::unique_ptr<Graphic> NewInstance() const override { return std::make_unique<WicImage>(); }

 protected:
  imaging::Bitmap Decode(std::span<const uint8_t> bytes) const override;
  std::vector<uint8_t> Encode(const imaging::Bitmap& pixels) const override;
};

// TIcon: an icon file's largest image; a changed icon is stored with one PNG entry.
class Icon : public DecodedGraphic {
 public:
  core::String ClassName() const override { return u"TIcon"; }
  static const components::ClassInfo& StaticClassInfo();
  const components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  std::unique_ptr<Graphic> NewInstance() const override { return std::make_unique<Icon>(); }

 protected:
  imaging::Bitmap Decode(std::span<const uint8_t> bytes) const override;
  std::vector<uint8_t> Encode(const imaging::Bitmap& pixels) const override;
};

// Graphic classes by name, for pictures stored with their graphic's class name. The
// platform's own classes are known; others register themselves.
using GraphicFactory = std::unique_ptr<Graphic> (*)();
void RegisterGraphicClass(core::StringView className, GraphicFactory factory);
// Null for a class name nobody registered.
std::unique_ptr<Graphic> CreateGraphicByClassName(core::StringView className);

// TPicture: holds one graphic of its own (a copy of what it is given). Stored as the
// binary property "Data": the graphic's class name (a length byte and its characters),
// then the graphic's bytes (a bitmap's preceded by their 32-bit length).
class Picture : public components::Persistent {
 public:
  core::String ClassName() const override { return u"TPicture"; }
  static const components::ClassInfo& StaticClassInfo();
  const components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  Graphic* GetGraphic() const { return graphic_.get(); }
  // A copy of the graphic; null empties the holder.
  void SetGraphic(const Graphic* graphic);
  // Takes the graphic over.
  void TakeGraphic(std::unique_ptr<Graphic> graphic) { graphic_ = std::move(graphic); }
  int32_t Width() const { return graphic_ ? graphic_->Width() : 0; }
  int32_t Height() const { return graphic_ ? graphic_->Height() : 0; }

  void Assign(const components::Persistent& source) override;
  void DefineProperties(components::Filer& filer) override;
  // The "Data" bytes; reading them replaces the graphic (an unknown class or damaged
  // bytes throw ImageException and leave the picture empty).
  void WriteData(core::Stream& stream) const;
  void ReadData(core::Stream& stream);

 private:
  std::unique_ptr<Graphic> graphic_;
};

}  // namespace qv::platform::graphics
