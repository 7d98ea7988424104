// The graphic objects: raster graphics and their canvas, bitmaps, metafiles, PNG images
// with their chunks, the decoded kinds and the picture holder.
#include "platform/graphics/graphic.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "core/stream.h"
#include "platform/components/filer.h"
#include "platform/components/type_info.h"
#include "platform/graphics/canvas_bitmap.h"
#include "platform/graphics/canvas_image.h"
#include "platform/graphics/color.h"
#include "platform/graphics/image.h"
#include "platform/graphics/metafile_play.h"
#include "platform/imaging/image_codecs.h"

namespace qv::platform::graphics {

using components::ClassInfo;

namespace graphic_cpp {

// Reads a big-endian number, the byte order of PNG. The caller must make sure that four bytes
// exist from `at` on.
uint32_t Be32(std::span<const uint8_t> b, size_t at) {
  return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// The facts of a PNG's chunks that its decoded pixels do not tell.
struct PngChunkFacts {
  uint8_t ColorType = 2, BitDepth = 8;
  std::vector<imaging::Argb> Palette;
  std::vector<uint8_t> Alpha;                // tRNS of a palette picture
  std::optional<uint32_t> TransparentColor;  // tRNS of a grey or RGB picture
};

// Walks the chunk list without decoding any pixels and without checking the checksums. Throws when
// the signature, a chunk length, the header or the palette depth is wrong.
PngChunkFacts ReadPngChunks(std::span<const uint8_t> png) {
  static constexpr uint8_t kSig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // 33 bytes are the 8 of the signature and the 25 of a complete IHDR chunk: 8 of length and type,
  // 13 of data, 4 of checksum.
  if (png.size() < 33 || std::memcmp(png.data(), kSig, 8) != 0)
    throw ImageException("The data is no PNG picture");
  PngChunkFacts facts;
  size_t at = 8;
  bool header = false;
  while (at + 8 <= png.size()) {
    const uint32_t length = Be32(png, at);
    const std::string_view type(reinterpret_cast<const char*>(png.data() + at + 4), 4);
    // Compared by subtraction, which cannot wrap because the loop condition guarantees `at + 8 <=
    // png.size()`; it bounds every read of `data` below.
    if (length > png.size() - at - 8) throw ImageException("A PNG chunk runs past the end");
    const std::span<const uint8_t> data = png.subspan(at + 8, length);
    // The width and height take the first 8 bytes of the data, so the depth and the colour type
    // follow at 8 and 9.
    if (type == "IHDR" && length >= 13) {
      facts.BitDepth = data[8];
      facts.ColorType = data[9];
      header = true;
    } else if (type == "PLTE") {
      // Stops before an incomplete last entry, so data of 7 bytes gives two colours.
      for (size_t i = 0; i + 2 < data.size(); i += 3)
        facts.Palette.push_back(imaging::MakeArgb(data[i], data[i + 1], data[i + 2]));
    } else if (type == "tRNS") {
      // The meaning of tRNS depends on the colour type, so this relies on IHDR having come first,
      // as PNG demands.
      if (facts.ColorType == 3) {
        facts.Alpha.assign(data.begin(), data.end());
      } else if (facts.ColorType == 0 && length >= 2) {
        // The grey sample at the picture's depth, as the 8-bit grey it decodes to.
        const uint32_t max = (1u << std::min<uint8_t>(facts.BitDepth, 16)) - 1;
        // Scales with rounding: a 4-bit sample of 8 has `max` 15 and gives (8 * 255 + 7) / 15 =
        // 136. The inner `std::max` avoids a division by zero for a depth of 0.
        const uint32_t g = ((data[0] << 8 | data[1]) * 255 + max / 2) / std::max(max, 1u);
        facts.TransparentColor = g | g << 8 | g << 16;
      } else if (facts.ColorType == 2 && length >= 6) {
        const auto sample = [&](size_t i) {
          const uint32_t v = data[i] << 8 | data[i + 1];
          // Samples take two bytes at any depth. At 16 bits the high byte is kept, so 0x1234
          // becomes 0x12; at 8 bits the value is in the low byte.
          return facts.BitDepth == 16 ? v >> 8 : v & 0xFF;
        };
        facts.TransparentColor = sample(0) | sample(2) << 8 | sample(4) << 16;
      }
    } else if (type == "IEND") {
      break;
    }
    // The 12 bytes are the length, the type and the checksum, 4 each. IHDR at 8 with 13 bytes of
    // data leads to the next chunk at 33.
    at += 12 + size_t{length};
  }
  if (!header) throw ImageException("The PNG picture has no header");
  if (facts.ColorType == 3 && facts.BitDepth != 1 && facts.BitDepth != 2 && facts.BitDepth != 4 &&
      facts.BitDepth != 8)
    throw ImageException("Unknown PNG BitDepth");
  return facts;
}

bool SameColor(imaging::Argb pixel, uint32_t color) {
  // Compares the three colour channels only; the high byte of the resolved colour is masked off.
  return PixelColor(pixel) == (ColorToRGB(color) & 0xFFFFFF);
}

}  // namespace graphic_cpp

using namespace graphic_cpp;

const char16_t* PixelFormatName(PixelFormat format) {
  // Indexed by the enum's value, so the order here must follow PixelFormat, and a format added
  // there needs a name here.
  static constexpr const char16_t* kNames[] = {u"pfDevice", u"pf1bit",  u"pf4bit",
                                               u"pf8bit",   u"pf15bit", u"pf16bit",
                                               u"pf24bit",  u"pf32bit", u"pfCustom"};
  return kNames[static_cast<size_t>(format)];
}

// Scales the three colour bytes by alpha, the fourth byte, rounding to nearest: 200 at alpha 128
// becomes (25600 + 127) / 255 = 100. Opaque pixels would not change and are skipped. Stored pixels
// keep straight alpha, so the Draw methods convert a copy just before blending.
imaging::Bitmap Premultiplied(const imaging::Bitmap& straight) {
  imaging::Bitmap out = straight;
  for (int32_t y = 0; y < out.Height(); ++y) {
    uint8_t* row = out.ScanLine(y);
    for (int32_t x = 0; x < out.Width(); ++x) {
      uint8_t* p = row + size_t(x) * 4;
      const unsigned a = p[3];
      if (a == 255) continue;
      for (int c = 0; c < 3; ++c) p[c] = uint8_t((p[c] * a + 127) / 255);
    }
  }
  return out;
}

// ---- class descriptors ----

const ClassInfo& Graphic::StaticClassInfo() {
  // Built on the first call. Asking for the parent's descriptor as an argument makes sure that the
  // parent exists first, whatever the order of the calls; the other descriptors work the same way.
  static const ClassInfo c(u"TGraphic", &components::Persistent::StaticClassInfo(), {});
  return c;
}
const ClassInfo& GraphicBitmap::StaticClassInfo() {
  static const ClassInfo c(u"TBitmap", &Graphic::StaticClassInfo(), {});
  return c;
}
const ClassInfo& GraphicMetafile::StaticClassInfo() {
  static const ClassInfo c(u"TMetafile", &Graphic::StaticClassInfo(), {});
  return c;
}
const ClassInfo& PngImage::StaticClassInfo() {
  static const ClassInfo c(u"TPngImage", &Graphic::StaticClassInfo(), {});
  return c;
}
const ClassInfo& PngObject::StaticClassInfo() {
  // The parent is the descriptor of PngImage, so a PngObject also counts as a PngImage in the
  // class chain.
  static const ClassInfo c(u"TPNGObject", &PngImage::StaticClassInfo(), {});
  return c;
}
const ClassInfo& JpegImage::StaticClassInfo() {
  static const ClassInfo c(u"TJPEGImage", &Graphic::StaticClassInfo(), {});
  return c;
}
const ClassInfo& WicImage::StaticClassInfo() {
  static const ClassInfo c(u"TWICImage", &Graphic::StaticClassInfo(), {});
  return c;
}
const ClassInfo& Icon::StaticClassInfo() {
  static const ClassInfo c(u"TIcon", &Graphic::StaticClassInfo(), {});
  return c;
}

// NewInstance gives an empty object and Assign fills it, so a kind of graphic is cloned correctly
// only if its Assign copies all of its own state.
std::unique_ptr<Graphic> Graphic::Clone() const {
  std::unique_ptr<Graphic> copy = NewInstance();
  copy->Assign(*this);
  return copy;
}

// ---- raster graphics ----

RasterGraphic::RasterGraphic() = default;
RasterGraphic::~RasterGraphic() = default;

// Copies what was drawn on the canvas back into `pixels_`, but only the three colour bytes of each
// pixel: alpha keeps the value it had before the drawing. Both bitmaps have the same size, because
// GetCanvas sizes the canvas from `pixels_` and SetPixels drops it whenever they are replaced.
void RasterGraphic::SyncFromCanvas() const {
  if (!canvas_ || pixels_.Empty()) return;
  const imaging::Bitmap drawn = canvas_->ToBitmap();
  for (int32_t y = 0; y < pixels_.Height(); ++y) {
    uint8_t* row = pixels_.ScanLine(y);
    const uint8_t* src = drawn.ScanLine(y);
    for (int32_t x = 0; x < pixels_.Width(); ++x)
      std::memcpy(row + size_t(x) * 4, src + size_t(x) * 4, 3);
  }
}

// The canvas stays alive, so while there is one every call copies the drawing again. Callers that
// read many pixels hold on to the reference instead of calling this per pixel.
const imaging::Bitmap& RasterGraphic::Pixels() const {
  SyncFromCanvas();
  return pixels_;
}

// The drawing is taken over before the canvas goes, or it would be lost; the canvas must go, or a
// later sync would overwrite what the caller writes. Changed is not raised here, since the caller
// has yet to write; it does so when done.
imaging::Bitmap& RasterGraphic::MutablePixels() {
  SyncFromCanvas();
  canvas_.reset();
  PixelsChanged();
  return pixels_;
}

void RasterGraphic::SetPixels(imaging::Bitmap pixels) {
  // Dropped without a sync, since its drawing belongs to the pixels being replaced. Left in place,
  // it would be copied over the new ones at the next read.
  canvas_.reset();
  pixels_ = std::move(pixels);
  PixelsChanged();
  Changed();
}

// Keeps the content at the top left and cuts off what no longer fits. A width or height of zero or
// less leaves the picture empty.
void RasterGraphic::SetSize(int32_t width, int32_t height) {
  if (width == Width() && height == Height()) return;
  imaging::Bitmap next;
  if (width > 0 && height > 0) {
    next = imaging::Bitmap(width, height);
    // Goes through Pixels() so that drawing still on the canvas is carried over before SetPixels
    // drops it.
    if (!pixels_.Empty()) next.Draw(0, 0, Pixels());
  }
  SetPixels(std::move(next));
}

// Creates the canvas on first use as a separate surface that starts with a copy of the pixels.
// What is drawn on it reaches `pixels_` only through SyncFromCanvas.
Canvas& RasterGraphic::GetCanvas() {
  if (!canvas_) {
    if (pixels_.Empty()) throw ImageException("An empty picture has no drawing surface");
    canvas_ = std::make_unique<ImageCanvas>(pixels_.Width(), pixels_.Height());
    static_cast<Canvas&>(*canvas_).StretchBitmap({0, 0, pixels_.Width(), pixels_.Height()},
                                                 pixels_);
    // Reported once, when the canvas is made, because later drawing goes through the returned
    // reference and does not pass through here.
    PixelsChanged();
  }
  return *canvas_;
}

// Ends the drawing: takes it over, destroys the canvas and raises Changed once for all of it.
// References from GetCanvas are invalid afterwards.
void RasterGraphic::ReleaseCanvas() {
  if (!canvas_) return;
  SyncFromCanvas();
  canvas_.reset();
  Changed();
}

void RasterGraphic::Draw(Canvas& canvas, const core::Rect& rect) const {
  const imaging::Bitmap& pixels = Pixels();
  if (pixels.Empty()) return;
  if (pixels.HasAlpha())
    canvas.AlphaBlend(rect, Premultiplied(pixels));
  else
    canvas.StretchBitmap(rect, pixels);
}

void RasterGraphic::AssignRaster(const RasterGraphic& source) {
  // Takes in drawing that is still on the source's canvas. The canvas itself is not copied; this
  // object makes its own when asked.
  SetPixels(source.Pixels());
  transparent_ = source.transparent_;
}

// ---- bitmaps ----

void GraphicBitmap::SetPixelFormat(PixelFormat format) {
  pixelFormat_ = format;
  // Colours are never reduced to the format. The formats not listed here lose only their alpha,
  // which is set to 255 throughout.
  if (format == PixelFormat::pf32bit || format == PixelFormat::pfCustom || Empty()) return;
  imaging::Bitmap& px = MutablePixels();
  for (int32_t y = 0; y < px.Height(); ++y) {
    uint8_t* row = px.ScanLine(y);
    for (int32_t x = 0; x < px.Width(); ++x) row[size_t(x) * 4 + 3] = 255;
  }
  Changed();
}

uint32_t GraphicBitmap::TransparentColor() const {
  if (transparentColor_) return *transparentColor_;
  if (Empty()) return kColorNone;
  // Without a colour set, the bottom left pixel decides: in a picture 16 high that is (0, 15). The
  // result can therefore change with the pixels.
  return PixelColor(Pixels().Pixel(0, Height() - 1));
}

void GraphicBitmap::Draw(Canvas& canvas, const core::Rect& rect) const {
  const imaging::Bitmap& pixels = Pixels();
  if (pixels.Empty()) return;
  // Alpha takes precedence over the colour key: `transparent_` counts only when the pixels are not
  // blended. Pixels marked as premultiplied already are passed on as they stand, since scaling
  // them twice would darken them.
  if (pixelFormat_ == PixelFormat::pf32bit && alphaFormat_ != AlphaFormat::afIgnored) {
    canvas.AlphaBlend(
        rect, alphaFormat_ == AlphaFormat::afPremultiplied ? pixels : Premultiplied(pixels));
  } else if (transparent_) {
    const uint32_t key = TransparentColor();
    // Starts black; pixels that match the key turn white.
    imaging::Bitmap mask(pixels.Width(), pixels.Height(), imaging::MakeArgb(0, 0, 0));
    for (int32_t y = 0; y < pixels.Height(); ++y)
      for (int32_t x = 0; x < pixels.Width(); ++x)
        if (SameColor(pixels.Pixel(x, y), key))
          mask.SetPixel(x, y, imaging::MakeArgb(255, 255, 255));
    DrawMaskedBitmap(canvas, rect, pixels, mask);
  } else {
    canvas.StretchBitmap(rect, pixels);
  }
}

void GraphicBitmap::LoadFromStream(core::Stream& stream) {
  const std::vector<uint8_t> bytes = stream.ReadToEnd();
  // Decoded before any field is touched, so data that fails to decode leaves the bitmap as it was.
  imaging::Bitmap pixels = imaging::DecodeBmp(bytes);
  // A BMP keeps its bits per pixel as a little-endian number at offset 28. The decoded pixels no
  // longer tell it, so it is read from the bytes; shorter data counts as 24.
  const unsigned bits = bytes.size() >= 30 ? unsigned(bytes[28] | bytes[29] << 8) : 24;
  PixelFormat format = PixelFormat::pf24bit;
  switch (bits) {
    case 1:
      format = PixelFormat::pf1bit;
      break;
    case 4:
      format = PixelFormat::pf4bit;
      break;
    case 8:
      format = PixelFormat::pf8bit;
      break;
    case 16:
      format = PixelFormat::pf16bit;
      break;
    case 32:
      format = PixelFormat::pf32bit;
      break;
    default:
      break;
  }
  // A 32-bit file may have no alpha in use. It is then marked as ignored, and Draw copies the
  // pixels instead of blending them.
  alphaFormat_ = format == PixelFormat::pf32bit && pixels.HasAlpha() ? AlphaFormat::afDefined
                                                                     : AlphaFormat::afIgnored;
  pixelFormat_ = format;
  palette_.clear();
  // Comes last because it raises Changed, by which time the format fields must match the new
  // pixels.
  SetPixels(std::move(pixels));
}

void GraphicBitmap::SaveToStream(core::Stream& stream) const {
  if (Empty()) return;
  stream.WriteBytes(imaging::EncodeBmp(Pixels()));
}

void GraphicBitmap::Assign(const components::Persistent& source) {
  const auto* other = dynamic_cast<const GraphicBitmap*>(&source);
  if (!other) {
    components::Persistent::Assign(source);
    return;
  }
  // Assigning to itself would only drop the canvas and raise Changed for nothing.
  if (other == this) return;
  pixelFormat_ = other->pixelFormat_;
  alphaFormat_ = other->alphaFormat_;
  transparentColor_ = other->transparentColor_;
  palette_ = other->palette_;
  AssignRaster(*other);
}

// ---- metafiles ----

int32_t GraphicMetafile::Width() const {
  // A size set explicitly wins; 0 stands for the metafile's own size, measured at 96 dots per
  // inch. Without a metafile the result is 0 unless a size was set.
  if (width_ > 0 || !metafile_) return width_;
  return metafile_->PixelSize(96).Cx;
}
int32_t GraphicMetafile::Height() const {
  if (height_ > 0 || !metafile_) return height_;
  return metafile_->PixelSize(96).Cy;
}

void GraphicMetafile::SetSize(int32_t width, int32_t height) {
  // Negative sizes become 0 and so bring back the metafile's own size.
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  Changed();
}

void GraphicMetafile::SetMetafile(Metafile metafile) {
  metafile_ = std::move(metafile);
  Changed();
}

void GraphicMetafile::Clear() {
  metafile_.reset();
  width_ = height_ = 0;
  Changed();
}

void GraphicMetafile::Draw(Canvas& canvas, const core::Rect& rect) const {
  if (metafile_) PlayMetafile(canvas, *metafile_, rect);
}

void GraphicMetafile::LoadFromStream(core::Stream& stream) {
  // Loaded into a local first, so a failure keeps the old picture. `enhanced_` must be read before
  // the move, and the sizes are cleared so that the new metafile's own size applies.
  Metafile loaded = Metafile::Load(stream.ReadToEnd());
  enhanced_ = loaded.IsEnhanced();
  width_ = height_ = 0;
  SetMetafile(std::move(loaded));
}

void GraphicMetafile::SaveToStream(core::Stream& stream) const {
  // Three cases: an enhanced picture is written as EMF, a placeable WMF in its own form, and
  // anything else goes through EMF into a new WMF. Without a metafile nothing is written.
  if (!metafile_) return;
  if (enhanced_)
    stream.WriteBytes(metafile_->ToEmf().Write());
  else if (metafile_->Kind() == MetafileKind::WmfPlaceable)
    stream.WriteBytes(metafile_->Save());
  else
    stream.WriteBytes(ConvertEmfToWmf(metafile_->ToEmf(), MapMode::Anisotropic, true).Write());
}

void GraphicMetafile::Assign(const components::Persistent& source) {
  const auto* other = dynamic_cast<const GraphicMetafile*>(&source);
  if (!other) {
    components::Persistent::Assign(source);
    return;
  }
  if (other == this) return;
  metafile_ = other->metafile_;
  enhanced_ = other->enhanced_;
  width_ = other->width_;
  height_ = other->height_;
  transparent_ = other->transparent_;
  Changed();
}

// Records at the size the target has now, at least 1 by 1. The target is held by reference and
// must outlive this canvas, because the destructor still commits to it.
MetafileCanvas::MetafileCanvas(GraphicMetafile& target)
    : EmfCanvas(std::max(target.Width(), 1), std::max(target.Height(), 1), u""), target_(target) {}

MetafileCanvas::~MetafileCanvas() {
  try {
    Commit();
  } catch (...) {
    // A destructor must not throw; the recording is lost only when memory ran out.
  }
}

void MetafileCanvas::Commit() {
  if (committed_) return;
  // Set before the work starts, so that when Finish throws, the destructor does not try a second
  // time.
  committed_ = true;
  // Read before SetMetafile, because a target without an explicit size takes it from the metafile
  // about to be replaced. Setting it again keeps the picture at its old size; a target that had
  // none takes the size of the recording.
  const int32_t w = target_.Width(), h = target_.Height();
  target_.SetMetafile(Metafile(Finish()));
  if (w > 0 && h > 0) target_.SetSize(w, h);
}

bool IsMetafileCanvas(const Canvas& canvas) {
  // True for any EmfCanvas, not only for a MetafileCanvas.
  return dynamic_cast<const EmfCanvas*>(&canvas) != nullptr;
}

// ---- PNG ----

void PngImage::CreateBlank(uint8_t colorType, uint8_t bitDepth, int32_t width, int32_t height) {
  colorType_ = colorType;
  bitDepth_ = bitDepth;
  palette_.clear();
  paletteAlpha_.clear();
  transparentColor_.reset();
  // A palette picture starts with a grey ramp in which entry i is the grey i.
  if (colorType == 3)
    for (int i = 0; i < 256; ++i)
      palette_.push_back(imaging::MakeArgb(uint8_t(i), uint8_t(i), uint8_t(i)));
  // Types 4 and 6 are grey and RGB with an alpha channel. They start fully transparent, the other
  // types opaque black.
  const bool alpha = colorType == 4 || colorType == 6;
  SetPixels(width > 0 && height > 0
                ? imaging::Bitmap(width, height, imaging::MakeArgb(0, 0, 0, alpha ? 0 : 255))
                : imaging::Bitmap());
}

PngTransparencyMode PngImage::TransparencyMode() const {
  if (HasAlphaPlane()) return PngTransparencyMode::ptmPartial;
  if (colorType_ == 3) {
    if (paletteAlpha_.empty()) return PngTransparencyMode::ptmNone;
    // One entry that is neither 0 nor 255 makes the whole picture partial. A table of only 255
    // still gives ptmBit, and TransparentColor then finds no entry and returns kColorNone.
    for (uint8_t a : paletteAlpha_)
      if (a != 0 && a != 255) return PngTransparencyMode::ptmPartial;
    return PngTransparencyMode::ptmBit;
  }
  return transparentColor_ ? PngTransparencyMode::ptmBit : PngTransparencyMode::ptmNone;
}

uint32_t PngImage::TransparentColor() const {
  if (TransparencyMode() != PngTransparencyMode::ptmBit) return kColorNone;
  if (transparentColor_) return *transparentColor_;
  // The first fully transparent entry counts. Both sizes are checked because a tRNS chunk may be
  // shorter than the palette.
  for (size_t i = 0; i < paletteAlpha_.size() && i < palette_.size(); ++i)
    if (paletteAlpha_[i] == 0) return PixelColor(palette_[i]);
  return kColorNone;
}

void PngImage::RemoveTransparency() {
  // Each alpha type falls back to its plain partner, 6 to 2 and 4 to 0; palette pictures keep
  // their type and lose only the alpha table. Setting the alpha bytes to 255 then shows whatever
  // colour the transparent pixels held.
  if (colorType_ == 6) colorType_ = 2;
  if (colorType_ == 4) colorType_ = 0;
  paletteAlpha_.clear();
  transparentColor_.reset();
  if (Empty()) return;
  imaging::Bitmap& px = MutablePixels();
  for (int32_t y = 0; y < px.Height(); ++y) {
    uint8_t* row = px.ScanLine(y);
    for (int32_t x = 0; x < px.Width(); ++x) row[size_t(x) * 4 + 3] = 255;
  }
  Changed();
}

void PngImage::CreateAlpha() {
  if (HasAlphaPlane()) return;
  // Only plain grey stays grey; palette pictures become RGB with alpha. The pixels are held as
  // full colour already, so dropping the palette loses none of them.
  colorType_ = colorType_ == 0 ? 4 : 6;
  bitDepth_ = 8;
  palette_.clear();
  paletteAlpha_.clear();
  transparentColor_.reset();
  // Called for its effects alone: it takes over the canvas's drawing, drops the canvas and reports
  // the change of pixels.
  if (!Empty()) MutablePixels();
  Changed();
}

void PngImage::SetTransparentColor(uint32_t color) {
  // A colour key and an alpha plane exclude each other in PNG, so the plane goes first and type 6
  // becomes 2 before the colour is stored.
  if (HasAlphaPlane()) RemoveTransparency();
  if (color == kColorNone) return;
  const uint32_t rgb = ColorToRGB(color) & 0xFFFFFF;
  if (colorType_ == 3) {
    paletteAlpha_.resize(palette_.size(), 255);
    // Every entry of this colour becomes transparent, and entries made transparent earlier become
    // opaque again.
    for (size_t i = 0; i < palette_.size(); ++i)
      paletteAlpha_[i] = PixelColor(palette_[i]) == rgb ? 0 : 255;
  } else {
    transparentColor_ = rgb;
  }
  if (Empty()) return;
  imaging::Bitmap& px = MutablePixels();
  for (int32_t y = 0; y < px.Height(); ++y)
    for (int32_t x = 0; x < px.Width(); ++x) {
      // Made opaque first, which undoes an earlier key; a match then loses its alpha but keeps its
      // colour. With the key 0x808080, the pixel 0x40808080 goes through 0xFF808080 to 0x00808080.
      const imaging::Argb p = px.Pixel(x, y) | 0xFF000000u;
      px.SetPixel(x, y, PixelColor(p) == rgb ? p & 0x00FFFFFFu : p);
    }
  Changed();
}

void PngImage::Draw(Canvas& canvas, const core::Rect& rect) const {
  const imaging::Bitmap& pixels = Pixels();
  if (pixels.Empty()) return;
  // Decided by the colour type and the tRNS facts, where the general raster version asks the
  // pixels themselves.
  if (TransparencyMode() != PngTransparencyMode::ptmNone)
    canvas.AlphaBlend(rect, Premultiplied(pixels));
  else
    canvas.StretchBitmap(rect, pixels);
}

void PngImage::LoadFromStream(core::Stream& stream) {
  auto bytes = std::make_shared<const std::vector<uint8_t>>(stream.ReadToEnd());
  // Both steps that can reject the data run before any field changes, so a bad file leaves the old
  // picture whole.
  PngChunkFacts facts = ReadPngChunks(*bytes);
  imaging::Bitmap pixels = imaging::DecodePng(*bytes);
  colorType_ = facts.ColorType;
  bitDepth_ = facts.BitDepth;
  palette_ = std::move(facts.Palette);
  paletteAlpha_ = std::move(facts.Alpha);
  transparentColor_ = facts.TransparentColor;
  SetPixels(std::move(pixels));
  // Stored after SetPixels has reported its changes, so that the kept bytes belong to the new
  // pixels.
  bytes_ = std::move(bytes);
}

void PngImage::SaveToStream(core::Stream& stream) const {
  // As long as the loaded bytes are kept they are written back unchanged, which preserves chunks
  // that encoding the pixels anew would drop.
  if (bytes_) {
    stream.WriteBytes(*bytes_);
    return;
  }
  if (Empty()) return;
  stream.WriteBytes(imaging::EncodePng(Pixels()));
}

void PngImage::Assign(const components::Persistent& source) {
  const auto* other = dynamic_cast<const PngImage*>(&source);
  if (!other) {
    components::Persistent::Assign(source);
    return;
  }
  if (other == this) return;
  colorType_ = other->colorType_;
  bitDepth_ = other->bitDepth_;
  palette_ = other->palette_;
  paletteAlpha_ = other->paletteAlpha_;
  transparentColor_ = other->transparentColor_;
  AssignRaster(*other);
  // Shares the buffer instead of copying it; its contents are const, so neither picture can change
  // them for the other.
  bytes_ = other->bytes_;
}

// ---- decoded kinds ----

void DecodedGraphic::LoadFromStream(core::Stream& stream) {
  auto bytes = std::make_shared<const std::vector<uint8_t>>(stream.ReadToEnd());
  SetPixels(Decode(*bytes));
  bytes_ = std::move(bytes);
}

void DecodedGraphic::SaveToStream(core::Stream& stream) const {
  if (bytes_) {
    stream.WriteBytes(*bytes_);
    return;
  }
  if (!Empty()) stream.WriteBytes(Encode(Pixels()));
}

void DecodedGraphic::Assign(const components::Persistent& source) {
  const auto* other = dynamic_cast<const DecodedGraphic*>(&source);
  // The cast alone would let one decoded kind take another's `bytes_`, and an icon would then save
  // JPEG data. Different classes are therefore left to the base class.
  if (!other || other->ClassName() != ClassName()) {
    components::Persistent::Assign(source);
    return;
  }
  if (other == this) return;
  AssignRaster(*other);
  bytes_ = other->bytes_;
}

imaging::Bitmap JpegImage::Decode(std::span<const uint8_t> bytes) const {
  return imaging::DecodeJpeg(bytes);
}
std::vector<uint8_t> JpegImage::Encode(const imaging::Bitmap& pixels) const {
  return imaging::EncodeJpeg(pixels, 90);
}

imaging::Bitmap WicImage::Decode(std::span<const uint8_t> bytes) const {
  return imaging::DecodeTiff(bytes);
}
std::vector<uint8_t> WicImage::Encode(const imaging::Bitmap& pixels) const {
  return imaging::EncodeTiff(pixels);
}

imaging::Bitmap Icon::Decode(std::span<const uint8_t> bytes) const {
  return imaging::DecodeIco(bytes);
}
// Writes an icon file of one picture: a header of 6 bytes, a directory entry of 16, then the
// pixels as a PNG.
std::vector<uint8_t> Icon::Encode(const imaging::Bitmap& pixels) const {
  const std::vector<uint8_t> png = imaging::EncodePng(pixels);
  std::vector<uint8_t> ico;
  ByteWriter w(ico);
  w.U16(0);
  w.U16(1);  // an icon
  w.U16(1);  // one entry
  // The field has one byte, in which 0 stands for 256: a width of 48 is stored as 48, one of 256
  // as 0.
  w.U8(pixels.Width() >= 256 ? 0 : uint8_t(pixels.Width()));
  w.U8(pixels.Height() >= 256 ? 0 : uint8_t(pixels.Height()));
  w.U8(0);
  w.U8(0);
  w.U16(1);
  w.U16(32);
  w.U32(static_cast<uint32_t>(png.size()));
  // The offset of the PNG data, 6 + 16; it changes if another entry is added.
  w.U32(22);
  w.Bytes(png);
  return ico;
}

// ---- the picture holder ----

namespace graphic_cpp {

struct GraphicClassEntry {
  core::String Name;
  GraphicFactory Factory;
};

// Gives every kind a plain function of the same signature, so that the table can hold them as
// factories.
template <typename T>
std::unique_ptr<Graphic> MakeGraphicOf() {
  return std::make_unique<T>();
}

std::mutex& GraphicClassLock() {
  // A local static exists from the first call on, so classes can be registered while other static
  // objects are still being set up.
  static std::mutex lock;
  return lock;
}

// Guarded by GraphicClassLock.
std::vector<GraphicClassEntry>& GraphicClassTable() {
  // The names match those in the class descriptors: WriteData stores the class name and ReadData
  // looks it up here, so a difference would make saved pictures unreadable.
  static std::vector<GraphicClassEntry> table = {{u"TBitmap", &MakeGraphicOf<GraphicBitmap>},
                                                 {u"TMetafile", &MakeGraphicOf<GraphicMetafile>},
                                                 {u"TPngImage", &MakeGraphicOf<PngImage>},
                                                 {u"TPNGObject", &MakeGraphicOf<PngObject>},
                                                 {u"TJPEGImage", &MakeGraphicOf<JpegImage>},
                                                 {u"TWICImage", &MakeGraphicOf<WicImage>},
                                                 {u"TIcon", &MakeGraphicOf<Icon>}};
  return table;
}

}  // namespace graphic_cpp

// A name already in the table gets the new factory, which also lets a caller replace a built-in
// kind. Names are thus never held twice.
void RegisterGraphicClass(core::StringView className, GraphicFactory factory) {
  std::lock_guard guard(GraphicClassLock());
  auto& table = GraphicClassTable();
  for (auto& entry : table)
    if (entry.Name == className) {
      entry.Factory = factory;
      return;
    }
  table.push_back({core::String(className), factory});
}

std::unique_ptr<Graphic> CreateGraphicByClassName(core::StringView className) {
  GraphicFactory factory = nullptr;
  {
    std::lock_guard guard(GraphicClassLock());
    for (const auto& entry : GraphicClassTable())
      if (entry.Name == className) factory = entry.Factory;
  }
  // Called after the lock is released: the mutex is not recursive, so a factory that registers or
  // creates graphics itself would otherwise block. An unknown name gives null.
  return factory ? factory() : nullptr;
}

const ClassInfo& Picture::StaticClassInfo() {
  static const ClassInfo c(u"TPicture", &components::Persistent::StaticClassInfo(), {});
  return c;
}

void Picture::SetGraphic(const Graphic* graphic) {
  // Holds a copy of its own, and the caller keeps `graphic`; null empties the picture. The clone
  // is complete before the old graphic is released, so a failing copy keeps the old one.
  graphic_ = graphic ? graphic->Clone() : nullptr;
}

void Picture::Assign(const components::Persistent& source) {
  // Takes either another picture or a bare graphic; both end as a clone in SetGraphic.
  if (const auto* other = dynamic_cast<const Picture*>(&source)) {
    if (other != this) SetGraphic(other->graphic_.get());
    return;
  }
  if (const auto* graphic = dynamic_cast<const Graphic*>(&source)) {
    SetGraphic(graphic);
    return;
  }
  components::Persistent::Assign(source);
}

void Picture::DefineProperties(components::Filer& filer) {
  // The last argument is false for a picture without a graphic or with an empty one.
  filer.DefineBinaryProperty(
      u"Data", [this](core::Stream& s) { ReadData(s); }, [this](core::Stream& s) { WriteData(s); },
      graphic_ && !graphic_->Empty());
}

// Layout: one byte of name length, the class name in UTF-8, for bitmaps a size of 4 bytes, then
// the graphic's own stream. A bitmap starts with 7 and "TBitmap". ReadData must follow any change
// made here.
void Picture::WriteData(core::Stream& stream) const {
  if (!graphic_) return;
  const std::string name = core::U8(graphic_->ClassName());
  // Cut to 255 to fit the length byte, and the same length limits the write of the name, so the
  // two agree.
  const uint8_t length = static_cast<uint8_t>(std::min<size_t>(name.size(), 255));
  stream.WriteBuffer(&length, 1);
  stream.WriteBuffer(name.data(), length);
  core::MemoryStream bytes;
  graphic_->SaveToStream(bytes);
  if (dynamic_cast<const GraphicBitmap*>(graphic_.get())) {
    const uint32_t size = static_cast<uint32_t>(bytes.Data().size());
    // Written byte by byte to stay little-endian on every machine.
    const uint8_t le[4] = {uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16),
                           uint8_t(size >> 24)};
    stream.WriteBuffer(le, 4);
  }
  stream.WriteBytes(bytes.Data());
}

void Picture::ReadData(core::Stream& stream) {
  // Emptied first and set again only at the very end, so data that fails partway leaves an empty
  // picture, not half a graphic.
  graphic_.reset();
  uint8_t length = 0;
  if (stream.Read(&length, 1) != 1) throw ImageException("The picture data is cut short");
  std::string name(length, '\0');
  if (stream.Read(name.data(), length) != length)
    throw ImageException("The picture data is cut short");
  std::unique_ptr<Graphic> graphic = CreateGraphicByClassName(core::U16(name));
  if (!graphic) throw ImageException("The picture data names the unknown graphic class " + name);
  std::vector<uint8_t> bytes = stream.ReadToEnd();
  // Tests the object made, not the name, so a registered class derived from GraphicBitmap gets its
  // size field read too, just as WriteData writes it.
  if (dynamic_cast<GraphicBitmap*>(graphic.get())) {
    if (bytes.size() < 4) throw ImageException("The picture data is cut short");
    const size_t size = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | size_t{bytes[3]} << 24;
    // The subtraction cannot wrap after the check for 4 bytes. Bytes beyond the stated size are
    // dropped below.
    if (size > bytes.size() - 4) throw ImageException("The picture data is cut short");
    bytes =
        std::vector<uint8_t>(bytes.begin() + 4, bytes.begin() + 4 + static_cast<ptrdiff_t>(size));
  }
  // No data stands for an empty graphic of the named class, since SaveToStream writes nothing for
  // one; the decoders are not asked to read it.
  if (!bytes.empty()) {
    core::MemoryStream in(std::move(bytes));
    graphic->LoadFromStream(in);
  }
  graphic_ = std::move(graphic);
}

}  // namespace qv::platform::graphics
