// The operations of the picture formats: the base's defaults with DrawExt placement,
// conversions and masks; bitmaps; vector pictures and metafiles; PNG with its alpha and
// transparent colour; the canvas helpers; and the registry's delegating operations.
#include <algorithm>
#include <cmath>

#include "core/stream.h"
#include "platform/graphics/canvas_bitmap.h"
#include "platform/graphics/graphic.h"
#include "platform/imaging/scaler.h"
#include "reports/graphics/builtin_graphic_formats.h"
#include "reports/graphics/graphic_canvas_helpers.h"
#include "reports/graphics/report_graphics.h"

namespace qv::report {

namespace pg = platform::graphics;
namespace img = platform::imaging;
using pg::Canvas;
using pg::Graphic;
using pg::GraphicBitmap;
using pg::PixelFormat;
using Prop = GraphicDrawProp;

namespace graphic_format_classes_cpp {

// Under the default rounding mode nearbyint sends halves to the even neighbour, so 2.5 gives 2 and
// 3.5 gives 4. RoundToInt32 then receives a whole number and has no fraction left to decide about.
// Every size computed below goes through here, so placements round alike.
int32_t RoundEven(double v) {
  return pg::RoundToInt32(std::nearbyint(v));
}

// Separates the two qualities that are drawn through DrawGraphic from gqDefault and gqFast, which
// mostly end in the graphic's own drawing.
bool HiOrPrint(GraphicQuality q) {
  return q == GraphicQuality::gqHiQuality || q == GraphicQuality::gqPrint;
}

const char16_t* QualityName(GraphicQuality q) {
  // The table is indexed by the numeric value of the enum, so its entries must keep the enum's
  // order and a new quality needs a name here too; a value past the end would read beyond the
  // array.
  static constexpr const char16_t* kNames[] = {u"gqDefault", u"gqFast", u"gqHiQuality", u"gqPrint"};
  return kNames[static_cast<size_t>(q)];
}

// The format that handles a graphic, or the default format.
GraphicFormatClass FormatOf(const Graphic& graphic) {
  // Callers dereference the result without a check, so they depend on a default format being there
  // for graphics that no registered format claims.
  GraphicFormatClass f = GraphicFormatList().FindByGraphic(graphic);
  return f ? f : GraphicFormats::GetDefault();
}

// An 8-bit grey bitmap whose pixels are `value(pixel)`.
std::unique_ptr<GraphicBitmap> GreyPlane(const img::Bitmap& source,
                                         uint8_t (*value)(img::Argb pixel)) {
  // The plane is filled at full depth with three equal colour bytes, and reduced to 8 bits only
  // once it is complete. An alpha of 128 thus becomes the pixel (128, 128, 128).
  img::Bitmap plane(source.Width(), source.Height());
  for (int32_t y = 0; y < source.Height(); ++y)
    for (int32_t x = 0; x < source.Width(); ++x) {
      const uint8_t v = value(source.Pixel(x, y));
      plane.SetPixel(x, y, img::MakeArgb(v, v, v));
    }
  auto out = std::make_unique<GraphicBitmap>();
  out->SetPixels(std::move(plane));
  out->SetPixelFormat(PixelFormat::pf8bit);
  return out;
}

uint8_t AlphaOf(img::Argb p) {
  // Alpha is the top byte of a pixel: 0x80FF0000 gives 0x80, that is 128.
  return uint8_t(p >> 24);
}

pg::PngImage* AsPng(Graphic& g) {
  return dynamic_cast<pg::PngImage*>(&g);
}
const pg::PngImage* AsPng(const Graphic& g) {
  return dynamic_cast<const pg::PngImage*>(&g);
}

}  // namespace graphic_format_classes_cpp

using namespace graphic_format_classes_cpp;

// ---- the base ----

CanvasHelperClass CustomGraphicFormat::GetCanvasHelperClass() const {
  // There is no return statement, so this relies on Abstract not coming back. A concrete format
  // that wants canvas helpers has to override the method.
  Abstract("GetCanvasHelperClass");
}

std::unique_ptr<Graphic> CustomGraphicFormat::NewGraphic() const {
  Abstract("GetGraphicClass");
}

// Turns a requested format into one that a bitmap can be given. pfCustom means the depth of the
// graphic itself, as its own format reports it; pfDevice means 24 bits. A 32-bit bitmap asked for
// as pfCustom stays pf32bit, while a metafile, whose properties leave the depth at pfDevice, ends
// as pf24bit.
PixelFormat CustomGraphicFormat::ResolvePixelFormat(PixelFormat requested, const Graphic& graphic) {
  if (requested == PixelFormat::pfCustom)
    requested = FormatOf(graphic)->GetGraphicProps(graphic).PixelFormat;
  // This test must come after the lookup above, because the lookup itself can answer pfDevice or
  // pfCustom.
  if (requested == PixelFormat::pfDevice || requested == PixelFormat::pfCustom)
    return PixelFormat::pf24bit;
  return requested;
}

// The graphic's own mask colour wins over the one in the properties when both flags are set. Draw
// and DrawTransparent are virtual, so a format that overrides them is still reached from here. The
// two scale factors are not needed, since DrawExt has already worked them into the area.
void CustomGraphicFormat::DrawWithProps(const DrawGraphicExt& props, Canvas& canvas, double, double,
                                        const core::Rect& area, const Graphic& graphic) const {
  if (props.DrawProps.Has(Prop::fgdDefaultMaskColor))
    DrawTransparent(canvas, graphic, area, GetTransparentColor(graphic), props.Quality);
  else if (props.DrawProps.Has(Prop::fgdTransparent))
    DrawTransparent(canvas, graphic, area, props.TransparentColor, props.Quality);
  else
    Draw(canvas, graphic, area, props.Quality);
}

std::unique_ptr<Graphic> CustomGraphicFormat::ConvertFrom(const Graphic&, PixelFormat,
                                                          GraphicQuality) const {
  Abstract("ConvertFrom");
}

// The base has no conversion of its own and throws, with the class name and the arguments in the
// message, so that a format lacking an override can be identified from the exception text.
std::unique_ptr<Graphic> CustomGraphicFormat::CreateGraphic(const Graphic&,
                                                            PixelFormat destPixelFormat,
                                                            bool isGray,
                                                            GraphicQuality destQuality) const {
  throw AbstractGraphicFormatException(u"Method CreateGraphic in " + ClassName() +
                                       u", PixelFormat: " + pg::PixelFormatName(destPixelFormat) +
                                       u", IsGray: " + (isGray ? u"True" : u"False") +
                                       u", Quantity: " + QualityName(destQuality));
}

// Takes the cheapest faithful route for the kind of source: a bitmap is assigned, another raster
// graphic hands over its pixels, and anything else is drawn onto a new surface. An empty graphic
// of the last kind yields a bitmap without pixels that still has its format and transparency flag
// set.
std::unique_ptr<GraphicBitmap> CustomGraphicFormat::ConvertToBitmap(
    const Graphic& graphic, PixelFormat destPixelFormat) const {
  const PixelFormat f = ResolvePixelFormat(destPixelFormat, graphic);
  auto out = std::make_unique<GraphicBitmap>();
  if (const auto* bitmap = dynamic_cast<const GraphicBitmap*>(&graphic)) {
    out->Assign(*bitmap);
  } else if (const auto* raster = dynamic_cast<const pg::RasterGraphic*>(&graphic)) {
    out->SetPixels(raster->Pixels());
    // Alpha is declared meaningful only when the caller wants 32 bits and the pixels really carry
    // it; otherwise the fourth byte keeps the bitmap's default interpretation.
    if (f == PixelFormat::pf32bit && raster->Pixels().HasAlpha())
      out->SetAlphaFormat(pg::AlphaFormat::afDefined);
  } else if (!graphic.Empty()) {
    // A graphic that is not empty may still report a width or height of zero, so each side is
    // raised to at least 1 to have something to draw on.
    out->SetPixels(img::Bitmap(std::max(graphic.Width(), 1), std::max(graphic.Height(), 1)));
    graphic.Draw(out->GetCanvas(), {0, 0, out->Width(), out->Height()});
    // Drawing has to be finished before the depth is changed below, so the canvas is released
    // first.
    out->ReleaseCanvas();
  }
  // The depth is set last and for all three routes, so the source pixels go in at their own depth
  // and are converted once.
  out->SetPixelFormat(f);
  out->SetTransparent(graphic.Transparent());
  return out;
}

// Grey applies to 8 and 24 bits here; for other depths isGray has no effect and the result is a
// plain conversion.
std::unique_ptr<GraphicBitmap> CustomGraphicFormat::CreateBitmap(const Graphic& source,
                                                                 PixelFormat destPixelFormat,
                                                                 bool isGray) const {
  const PixelFormat f = ResolvePixelFormat(destPixelFormat, source);
  if (f == PixelFormat::pf8bit) {
    // Eight bits are reached through a 24-bit bitmap, leaving the palette or grey work to the
    // bitmap format. Because that format receives a real GraphicBitmap, it does not fall back to
    // this method, which would otherwise recurse without end.
    const auto b24 = ConvertToBitmap(source, PixelFormat::pf24bit);
    return BitmapGraphicFormat::Instance().CreateBitmap(*b24, PixelFormat::pf8bit, isGray);
  }
  if (f == PixelFormat::pf24bit) {
    auto b = ConvertToBitmap(source, PixelFormat::pf24bit);
    if (isGray) MakeGrayInPlace(*b);
    return b;
  }
  return ConvertToBitmap(source, f);
}

std::unique_ptr<GraphicBitmap> CustomGraphicFormat::ConvertToMaskedBitmap(const Graphic&,
                                                                          PixelFormat,
                                                                          uint32_t) const {
  // Null tells the caller that this format makes no masked bitmap, so the result must be tested
  // before use.
  return nullptr;
}

std::unique_ptr<Graphic> CustomGraphicFormat::CreateNew(int32_t, int32_t, PixelFormat, bool,
                                                        int32_t) const {
  Abstract("CreateNew");
}

// A failure while loading leaves as an exception, and the half-loaded graphic is freed with its
// unique_ptr.
std::unique_ptr<Graphic> CustomGraphicFormat::CreateFromStream(core::Stream& stream) const {
  std::unique_ptr<Graphic> g = NewGraphic();
  g->LoadFromStream(stream);
  return g;
}

std::unique_ptr<GraphicCanvasHelper> CustomGraphicFormat::CreateCanvasHelper(
    Graphic& graphic) const {
  // The helper class is a pointer to a factory function. The helper works on the graphic until its
  // destructor runs, where the drawing may still be written back, so the graphic must outlive the
  // helper.
  return GetCanvasHelperClass()(graphic, this);
}

// The scaled copy is assigned back into the same object, so references to the graphic stay valid.
// When no copy could be made, the graphic is left as it was.
void CustomGraphicFormat::ScaleGraphic(Graphic& graphic, int32_t newWidth,
                                       int32_t newHeight) const {
  const std::unique_ptr<Graphic> scaled = ScaleGraphicToNew(graphic, newWidth, newHeight);
  if (scaled) graphic.Assign(*scaled);
}

// Makes an empty graphic of the new size with the source's depth, transparency and quality, then
// fills it in one of two ways: pixels with alpha are resampled directly, everything else is drawn
// stretched through a canvas helper.
std::unique_ptr<Graphic> CustomGraphicFormat::ScaleGraphicToNew(const Graphic& graphic,
                                                                int32_t newWidth,
                                                                int32_t newHeight) const {
  const GraphicProps props = GetGraphicProps(graphic);
  // True when transparency rests on a single key colour and not on alpha. Such a picture needs its
  // key carried over and its background filled with it.
  const bool keyed =
      props.Transparent && !props.HasAlpha && props.PixelFormat != PixelFormat::pf32bit;
  // Alpha forces 32 bits whatever depth the format reports, because the new graphic must have room
  // for it.
  const PixelFormat pf = props.HasAlpha ? PixelFormat::pf32bit : props.PixelFormat;
  std::unique_ptr<Graphic> result =
      CreateNew(newWidth, newHeight, pf, props.Transparent, props.Quality);
  // Our drawing surfaces hold no alpha, so pixels with alpha are resampled directly.
  const auto* source = dynamic_cast<const pg::RasterGraphic*>(&graphic);
  auto* target = dynamic_cast<pg::RasterGraphic*>(result.get());
  // Both sides must be raster graphics and the target size positive; if any condition fails, the
  // picture takes the canvas route below. This returns before a helper exists, so nothing is drawn
  // over the resampled pixels.
  if (props.HasAlpha && source && target && !source->Empty() && newWidth > 0 && newHeight > 0) {
    target->SetPixels(img::Scale(source->Pixels(), newWidth, newHeight));
    return result;
  }
  std::unique_ptr<GraphicCanvasHelper> helper = CreateCanvasHelper(*result);
  if (keyed) {
    const uint32_t key = GetTransparentColor(graphic);
    // The key is set before the first GetCanvas call, while CanvasGraphic of the PNG helper still
    // means the PNG itself and not a working bitmap.
    SetTransparentColor(helper->CanvasGraphic(), key);
    // Filling with the key first makes the places that the picture leaves unpainted count as
    // transparent. Without a key there is nothing to fill with, and the background made by
    // CreateNew remains.
    if (key != pg::kColorNone) {
      Canvas& c = helper->GetCanvas();
      c.GetBrush() = {key, pg::BrushStyle::Solid};
      c.FillRect({0, 0, newWidth, newHeight});
    }
  }
  Draw(helper->GetCanvas(), graphic, {0, 0, newWidth, newHeight}, GraphicQuality::gqDefault);
  // Destroying the helper completes the drawing: the PNG helper copies its working bitmap back,
  // and the metafile helper gives up its canvas. This has to happen before the result is handed
  // out.
  helper.reset();
  return result;
}

void CustomGraphicFormat::Draw(Canvas& canvas, const Graphic& graphic, const core::Rect& area,
                               GraphicQuality quality) const {
  // Vector pictures gain nothing from an intermediate bitmap, and the default and fast qualities
  // do not ask for one, so both use the graphic's own drawing. The other two qualities go through
  // DrawGraphic as opaque pictures, without mask or key.
  if (IsVector() || !HiOrPrint(quality)) {
    graphic.Draw(canvas, area);
    return;
  }
  DrawGraphic(canvas, area, graphic, nullptr, pg::kColorNone, false,
              quality == GraphicQuality::gqHiQuality, quality == GraphicQuality::gqPrint);
}

// A mask colour takes precedence over alpha. Passing kColorNone means that the picture's own alpha
// is to be used, which happens only at high or print quality.
void CustomGraphicFormat::DrawTransparent(Canvas& canvas, const Graphic& graphic,
                                          const core::Rect& area, uint32_t maskColor,
                                          GraphicQuality quality) const {
  // Without a colour at default or fast quality there is no mask to build, so the virtual Draw
  // decides, which lets a format apply its own handling of transparency.
  if (IsVector() || (maskColor == pg::kColorNone && !HiOrPrint(quality))) {
    Draw(canvas, graphic, area, quality);
    return;
  }
  std::unique_ptr<GraphicBitmap> mask;
  // GetAlphaBitmap may answer null even here; the transparent argument below then becomes false
  // and the picture is drawn opaque.
  if (maskColor == pg::kColorNone && HasAlphaChanel(graphic)) mask = GetAlphaBitmap(graphic);
  DrawGraphic(canvas, area, graphic, mask.get(), maskColor,
              maskColor != pg::kColorNone || mask != nullptr,
              quality == GraphicQuality::gqHiQuality, quality == GraphicQuality::gqPrint);
}

// Works out the target rectangle from the flags and passes it to DrawWithProps. Stretching fills
// the area, or fits inside it when the aspect ratio is kept; without stretching the size is the
// graphic's own, multiplied by the scale factors.
void CustomGraphicFormat::DrawExt(const DrawGraphicExt& props, Canvas& canvas,
                                  const Graphic& graphic, const core::Rect& area, double scaleX,
                                  double scaleY) const {
  const bool clip = props.DrawProps.Has(Prop::fgdClip);
  if (clip) {
    canvas.SaveClip();
    // The clip is the requested area, not the computed rectangle, so an unstretched picture larger
    // than the area is cut at its edges. SaveClip pairs with the RestoreClip at the end under the
    // same flag.
    canvas.IntersectClipRect(area);
  }
  const int32_t pw = graphic.Width(), ph = graphic.Height();
  core::Rect r = area;
  if (props.DrawProps.Has(Prop::fgdStretch)) {
    if (props.DrawProps.Has(Prop::fgdKeepAspectRatio)) {
      // A side of zero gets the factor 0 to avoid a division by zero. It is then the smaller
      // factor, and the rectangle collapses to nothing.
      const double kx = pw != 0 ? double(area.Width()) / pw : 0;
      const double ky = ph != 0 ? double(area.Height()) / ph : 0;
      // The smaller factor decides, so the picture fits both ways. A 200 x 100 picture in a 100 x
      // 100 area has kx = 0.5 and ky = 1; the width stays 100 and the height becomes 50.
      if (kx < ky)
        r.Bottom = r.Top + RoundEven(ph * kx);
      else
        r.Right = r.Left + RoundEven(pw * ky);
      if (props.DrawProps.Has(Prop::fgdCenter)) {
        // Both edges move by the same amount, so the size is kept. In the 100 x 100 example dy is
        // (100 - 50) / 2 = 25, and the picture covers the rows from 25 to 75.
        const int32_t dx = (area.Width() - r.Width()) / 2, dy = (area.Height() - r.Height()) / 2;
        r = {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
      }
    }
  } else {
    if (props.DrawProps.Has(Prop::fgdCenter)) {
      // The shift is negative when the picture is larger than the area, which makes it overhang on
      // both sides: a scaled width of 400 in an area of 300 gives -50.
      const int32_t dx = (area.Width() - RoundEven(pw * scaleX)) / 2;
      const int32_t dy = (area.Height() - RoundEven(ph * scaleY)) / 2;
      r.Left += dx;
      r.Top += dy;
    }
    // The far edges are measured from Left and Top after any centring, so this must follow the
    // shift above.
    r.Right = r.Left + RoundEven(scaleX * pw);
    r.Bottom = r.Top + RoundEven(scaleY * ph);
  }
  DrawWithProps(props, canvas, scaleX, scaleY, r, graphic);
  if (clip) canvas.RestoreClip();
}

// The virtual queries let a derived format fill in its answers. Pixel format, quality and
// transparent colour keep their defaults, so a format that knows better has to override this, as
// bitmaps and PNG do.
GraphicProps CustomGraphicFormat::GetGraphicProps(const Graphic& graphic) const {
  GraphicProps p;
  p.HasAlpha = HasAlphaChanel(graphic);
  p.Transparent = IsTransparent(&graphic);
  p.Grayscale = IsGrayscale(graphic);
  return p;
}

std::unique_ptr<GraphicBitmap> CustomGraphicFormat::GetAlphaBitmap(const Graphic&) const {
  return nullptr;
}

// Finds the transparent places by drawing: the graphic goes onto a surface filled with the key
// colour, and wherever the key still shows the mask is white. Places the graphic does not paint
// and places it paints in the key colour are therefore treated alike.
std::unique_ptr<GraphicBitmap> CustomGraphicFormat::GetMaskBitmap(const Graphic& graphic,
                                                                  uint32_t transparentMask) const {
  const int32_t w = std::max(graphic.Width(), 1), h = std::max(graphic.Height(), 1);
  const uint32_t key = pg::ColorToRGB(transparentMask);
  GraphicBitmap drawn;
  // The key is unpacked from its lowest byte upwards: 0x00332211 passes 0x11, 0x22 and 0x33 in
  // that order.
  drawn.SetPixels(
      img::Bitmap(w, h, img::MakeArgb(key & 0xFF, (key >> 8) & 0xFF, key >> 16 & 0xFF)));
  graphic.Draw(drawn.GetCanvas(), {0, 0, w, h});
  drawn.ReleaseCanvas();
  auto mask = std::make_unique<GraphicBitmap>();
  // The mask has the size of the surface just drawn, so MakeMask compares pixel by pixel without
  // stretching first.
  mask->SetPixels(MakeMask(drawn.Pixels(), transparentMask, w, h));
  mask->SetPixelFormat(PixelFormat::pf8bit);
  return mask;
}

bool CustomGraphicFormat::HasAlphaChanel(const Graphic&) const {
  return false;
}
bool CustomGraphicFormat::HasMaskColor(const Graphic&) const {
  return false;
}
bool CustomGraphicFormat::IsGrayscale(const Graphic&) const {
  return false;
}
bool CustomGraphicFormat::IsTransparent(const Graphic* graphic) const {
  // A null pointer is accepted and counts as not transparent.
  return graphic && graphic->Transparent();
}

bool CustomGraphicFormat::LoadFromStream(pg::Picture& picture, core::Stream& stream) const {
  const std::unique_ptr<Graphic> temp = NewGraphic();
  picture.SetGraphic(temp.get());
  // The stream is read into the graphic that the picture hands back, not into temp, which is
  // destroyed on return. Failure shows as an exception, since the method can only return true.
  picture.GetGraphic()->LoadFromStream(stream);
  return true;
}

void CustomGraphicFormat::SetTransparent(Graphic& graphic, bool transparent) const {
  graphic.SetTransparent(transparent);
}
// Formats without a key colour ignore the setter and answer kColorNone from the getter, which
// makes ScaleGraphicToNew skip its background fill.
void CustomGraphicFormat::SetTransparentColor(Graphic&, uint32_t) const {}
uint32_t CustomGraphicFormat::GetTransparentColor(const Graphic&) const {
  return pg::kColorNone;
}

// ---- canvas helpers ----

Canvas& GraphicCanvasHelper::GetCanvas() {
  throw AbstractGraphicFormatException(u"Method GetCanvas in " + ClassName());
}

BitmapCanvasHelper::~BitmapCanvasHelper() {
  // The qualified call names this class's own version, the one that virtual dispatch would reach
  // during destruction anyway.
  BitmapCanvasHelper::ReleaseCanvas();
}
Canvas& BitmapCanvasHelper::GetCanvas() {
  // A graphic that is not a raster makes this cast throw std::bad_cast. ReleaseCanvas uses the
  // pointer form instead and does nothing in that case, so the destructor does not fail on it.
  return dynamic_cast<pg::RasterGraphic&>(graphic_).GetCanvas();
}
void BitmapCanvasHelper::ReleaseCanvas() {
  if (auto* raster = dynamic_cast<pg::RasterGraphic*>(&graphic_)) raster->ReleaseCanvas();
}

MetaCanvasHelper::MetaCanvasHelper(Graphic& graphic, GraphicFormatClass format)
    : GraphicCanvasHelper(graphic, format) {}
MetaCanvasHelper::~MetaCanvasHelper() {
  MetaCanvasHelper::ReleaseCanvas();
}
Canvas& MetaCanvasHelper::GetCanvas() {
  // The canvas is made at the first request and shared by later ones, so successive drawing goes
  // to one recording. After ReleaseCanvas the next request makes a new canvas on the same
  // metafile.
  if (!canvas_)
    canvas_ = std::make_unique<pg::MetafileCanvas>(dynamic_cast<pg::GraphicMetafile&>(graphic_));
  return *canvas_;
}
void MetaCanvasHelper::ReleaseCanvas() {
  canvas_.reset();
}

PNGCanvasHelper::PNGCanvasHelper(Graphic& graphic, GraphicFormatClass format)
    : GraphicCanvasHelper(graphic, format) {}
PNGCanvasHelper::~PNGCanvasHelper() {
  try {
    PNGCanvasHelper::ReleaseCanvas();
  } catch (...) {
    // Destruction must not throw; the drawing is lost only when memory ran out.
  }
}
// A PNG without partial alpha is drawn on directly. One with partial alpha is first copied to a
// 32-bit working bitmap, which receives the drawing until ReleaseCanvas copies it back.
Canvas& PNGCanvasHelper::GetCanvas() {
  auto& png = dynamic_cast<pg::PngImage&>(graphic_);
  if (!format_->HasAlphaChanel(png)) return png.GetCanvas();
  // The copy is made once per session; a repeated call must return the same surface, or the
  // drawing done so far would be lost.
  if (!bitmap_) bitmap_ = format_->CreateBitmap(png, PixelFormat::pf32bit, false);
  return bitmap_->GetCanvas();
}
Graphic& PNGCanvasHelper::CanvasGraphic() {
  // The answer changes during a session: the PNG itself until a working bitmap exists, and that
  // bitmap from then on.
  return bitmap_ ? static_cast<Graphic&>(*bitmap_) : graphic_;
}
// Ends the session. Without a working bitmap only the PNG's own canvas is released; with one, its
// pixels replace those of the PNG.
void PNGCanvasHelper::ReleaseCanvas() {
  auto* png = AsPng(graphic_);
  if (!png) return;
  if (!bitmap_) {
    png->ReleaseCanvas();
    return;
  }
  bitmap_->SetAlphaFormat(pg::AlphaFormat::afIgnored);
  bitmap_->ReleaseCanvas();
  // The alpha plane is created before the pixels arrive, so the PNG has a place for their alpha.
  if (!png->HasAlphaPlane()) png->CreateAlpha();
  png->SetPixels(bitmap_->Pixels());
  // Dropping the bitmap sends a second call down the short path above, so an explicit release
  // followed by the destructor does not copy the pixels twice.
  bitmap_.reset();
}

// ---- bitmaps ----

CanvasHelperClass BitmapGraphicFormat::GetCanvasHelperClass() const {
  return &BitmapCanvasHelper::Create;
}

std::unique_ptr<Graphic> BitmapGraphicFormat::NewGraphic() const {
  return std::make_unique<GraphicBitmap>();
}

std::unique_ptr<Graphic> BitmapGraphicFormat::ConvertFrom(const Graphic& graphic,
                                                          PixelFormat destPixelFormat,
                                                          GraphicQuality) const {
  // The source's format does the work, so its own rules apply: vector pictures are rasterized, and
  // a PNG with partial alpha is composited when the target has no alpha.
  return FormatOf(graphic)->ConvertToBitmap(graphic, destPixelFormat);
}

std::unique_ptr<GraphicBitmap> BitmapGraphicFormat::ConvertFromVector(const Graphic& graphic,
                                                                      PixelFormat destPixelFormat,
                                                                      double scale) const {
  const GraphicFormatClass f = FormatOf(graphic);
  // The scale matters to vector formats alone, which can be drawn afresh at the larger size. Any
  // other graphic is converted at its own size and the scale is ignored.
  if (const auto* vector = dynamic_cast<const CustomVectorGraphicFormat*>(f))
    return vector->ConvertFromVector(graphic, destPixelFormat, scale);
  return f->ConvertToBitmap(graphic, destPixelFormat);
}

std::unique_ptr<Graphic> BitmapGraphicFormat::CreateGraphic(const Graphic& source,
                                                            PixelFormat destPixelFormat,
                                                            bool isGray, GraphicQuality) const {
  return FormatOf(source)->CreateBitmap(source, destPixelFormat, isGray);
}

// Copies a bitmap at the wanted depth, grey if asked. Eight-bit grey gets the palette made by
// MakeGray8; other grey depths have their colour bytes changed in place. The source is not
// modified.
std::unique_ptr<GraphicBitmap> BitmapGraphicFormat::CreateBitmap(const Graphic& source,
                                                                 PixelFormat destPixelFormat,
                                                                 bool isGray) const {
  const auto* bitmap = dynamic_cast<const GraphicBitmap*>(&source);
  // Other kinds of graphic go to the base method, which comes back here with a 24-bit
  // GraphicBitmap when 8 bits are wanted.
  if (!bitmap) return CustomGraphicFormat::CreateBitmap(source, destPixelFormat, isGray);
  const PixelFormat f = ResolvePixelFormat(destPixelFormat, source);
  const PixelFormat from = bitmap->GetPixelFormat();
  const bool deep = from == PixelFormat::pf24bit || from == PixelFormat::pf32bit;
  // A source of 24 or 32 bits already has full colour in its pixels, so the intermediate copy can
  // be spared.
  if (isGray && f == PixelFormat::pf8bit && deep) return MakeGray8(*bitmap);
  auto copy = std::make_unique<GraphicBitmap>();
  copy->Assign(*bitmap);
  if (!isGray || f != PixelFormat::pf8bit) {
    // The depth changes before the greying, so the greys are computed from the colours the copy
    // has at its final depth.
    copy->SetPixelFormat(f);
    if (isGray) MakeGrayInPlace(*copy);
    return copy;
  }
  // Sources of lower depth are raised to 24 bits first, so that MakeGray8 works on a full-colour
  // copy.
  copy->SetPixelFormat(PixelFormat::pf24bit);
  return MakeGray8(*copy);
}

std::unique_ptr<Graphic> BitmapGraphicFormat::CreateNew(int32_t width, int32_t height,
                                                        PixelFormat pixelFormat, bool transparent,
                                                        int32_t) const {
  auto b = std::make_unique<GraphicBitmap>();
  // A transparent 32-bit bitmap starts with all pixels zero, hence fully clear; any other starts
  // white. A width or height that is not positive leaves the bitmap without pixels, though its
  // format and flag are still set.
  const bool clear = pixelFormat == PixelFormat::pf32bit && transparent;
  if (width > 0 && height > 0)
    b->SetPixels(img::Bitmap(width, height, clear ? 0u : img::MakeArgb(255, 255, 255)));
  b->SetPixelFormat(pixelFormat == PixelFormat::pfDevice ? PixelFormat::pf24bit : pixelFormat);
  b->SetTransparent(transparent);
  return b;
}

void BitmapGraphicFormat::DrawWithProps(const DrawGraphicExt& props, Canvas& canvas, double scaleX,
                                        double scaleY, const core::Rect& area,
                                        const Graphic& graphic) const {
  const auto* bitmap = dynamic_cast<const GraphicBitmap*>(&graphic);
  // Real alpha with fgdTransparent is blended directly, and the mask colour and quality in the
  // properties play no part. All other cases follow the base's choice between flags.
  if (bitmap && HasAlphaChanel(graphic) && props.DrawProps.Has(Prop::fgdTransparent)) {
    DrawAlphaBitmap(canvas, area,
                    bitmap->GetAlphaFormat() == pg::AlphaFormat::afPremultiplied
                        ? bitmap->Pixels()
                        : pg::Premultiplied(bitmap->Pixels()));
    return;
  }
  CustomGraphicFormat::DrawWithProps(props, canvas, scaleX, scaleY, area, graphic);
}

// Copies alpha into grey, so 255 is white and opaque, which is how DrawGraphic reads a coverage
// mask. Depth alone is tested here; whether the alpha means anything is for HasAlphaChanel to say,
// and DrawTransparent asks it first.
std::unique_ptr<GraphicBitmap> BitmapGraphicFormat::GetAlphaBitmap(const Graphic& graphic) const {
  const auto* bitmap = dynamic_cast<const GraphicBitmap*>(&graphic);
  if (!bitmap || bitmap->GetPixelFormat() != PixelFormat::pf32bit || bitmap->Empty())
    return nullptr;
  return GreyPlane(bitmap->Pixels(), &AlphaOf);
}

GraphicProps BitmapGraphicFormat::GetGraphicProps(const Graphic& graphic) const {
  GraphicProps p = CustomGraphicFormat::GetGraphicProps(graphic);
  if (const auto* bitmap = dynamic_cast<const GraphicBitmap*>(&graphic)) {
    p.TransparentColor = bitmap->TransparentColor();
    p.PixelFormat = bitmap->GetPixelFormat();
  }
  return p;
}

// Being 32 bits deep is not enough: the alpha must also be declared as used, or the bitmap marked
// transparent. An opaque bitmap with afIgnored therefore scales through the canvas and not by
// direct resampling.
bool BitmapGraphicFormat::HasAlphaChanel(const Graphic& graphic) const {
  const auto* bitmap = dynamic_cast<const GraphicBitmap*>(&graphic);
  return bitmap && bitmap->GetPixelFormat() == PixelFormat::pf32bit &&
         (bitmap->GetAlphaFormat() != pg::AlphaFormat::afIgnored || bitmap->Transparent());
}

void BitmapGraphicFormat::SetTransparentColor(Graphic& graphic, uint32_t color) const {
  if (auto* bitmap = dynamic_cast<GraphicBitmap*>(&graphic)) bitmap->SetTransparentColor(color);
}

uint32_t BitmapGraphicFormat::GetTransparentColor(const Graphic& graphic) const {
  const auto* bitmap = dynamic_cast<const GraphicBitmap*>(&graphic);
  return bitmap ? bitmap->TransparentColor() : pg::kColorNone;
}

// ---- vector pictures ----

bool CustomVectorGraphicFormat::HasAlphaChanel(const Graphic& graphic) const {
  return graphic.Transparent();
}

// Draws the picture at the given size, so lines are rendered for that size and not stretched from
// pixels. For 32 bits it also derives alpha, which a drawing surface does not supply, by drawing a
// second time on black and comparing.
std::unique_ptr<GraphicBitmap> CustomVectorGraphicFormat::Rasterize(const Graphic& graphic,
                                                                    int32_t width, int32_t height,
                                                                    PixelFormat format) const {
  auto out = std::make_unique<GraphicBitmap>();
  // Tiny or empty pictures are raised to 1 x 1, so there is a surface to draw on.
  width = std::max(width, 1);
  height = std::max(height, 1);
  out->SetPixels(img::Bitmap(width, height));
  graphic.Draw(out->GetCanvas(), {0, 0, width, height});
  out->ReleaseCanvas();
  out->SetPixelFormat(format);
  if (format == PixelFormat::pf32bit) {
    out->SetTransparent(true);
    const auto tmp = std::make_unique<GraphicBitmap>();
    img::Bitmap px = out->Pixels();
    GraphicBitmap onBlack;
    onBlack.SetPixels(img::Bitmap(width, height, img::MakeArgb(0, 0, 0)));
    graphic.Draw(onBlack.GetCanvas(), {0, 0, width, height});
    onBlack.ReleaseCanvas();
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) {
        // An untouched pixel is still white on the first surface and still black on the second.
        // White paint shows on black and black paint shows on white, so either difference proves
        // the pixel was painted; one drawing alone would miss paint in its background colour.
        const bool painted = (px.Pixel(x, y) & 0xFFFFFF) != 0xFFFFFF ||
                             (onBlack.Pixels().Pixel(x, y) & 0xFFFFFF) != 0;
        // The colour comes from the drawing on white, and alpha is either 0 or 255. A smoothed
        // edge pixel is therefore opaque and keeps the white mixed into it.
        px.SetPixel(x, y, (px.Pixel(x, y) & 0xFFFFFF) | (painted ? 0xFF000000u : 0u));
      }
    out->SetPixels(std::move(px));
    out->SetAlphaFormat(pg::AlphaFormat::afDefined);
  }
  return out;
}

std::unique_ptr<GraphicBitmap> CustomVectorGraphicFormat::ConvertToBitmap(
    const Graphic& graphic, PixelFormat destPixelFormat) const {
  return Rasterize(graphic, graphic.Width(), graphic.Height(),
                   ResolvePixelFormat(destPixelFormat, graphic));
}

std::unique_ptr<GraphicBitmap> CustomVectorGraphicFormat::ConvertFromVector(
    const Graphic& graphic, PixelFormat destPixelFormat, double scale) const {
  // The scaled size is rounded with halves to even: a width of 101 at scale 2.5 is 252.5 and gives
  // 252.
  return Rasterize(graphic, RoundEven(scale * graphic.Width()), RoundEven(scale * graphic.Height()),
                   ResolvePixelFormat(destPixelFormat, graphic));
}

// Rasterize gives vector pictures an alpha of 0 or 255, so reducing the coverage to one bit loses
// nothing, and DrawGraphic can take the two-tone mask as it is, without dithering.
std::unique_ptr<GraphicBitmap> CustomVectorGraphicFormat::GetAlphaBitmap(
    const Graphic& graphic) const {
  const auto raster = Rasterize(graphic, graphic.Width(), graphic.Height(), PixelFormat::pf32bit);
  auto coverage = GreyPlane(raster->Pixels(), &AlphaOf);
  coverage->SetPixelFormat(PixelFormat::pf1bit);
  return coverage;
}

// ---- metafiles ----

CanvasHelperClass BaseMetafileGraphicFormat::GetCanvasHelperClass() const {
  return &MetaCanvasHelper::Create;
}

std::unique_ptr<Graphic> BaseMetafileGraphicFormat::NewGraphic() const {
  return std::make_unique<pg::GraphicMetafile>();
}
std::unique_ptr<Graphic> RPEMFGraphicFormat::NewGraphic() const {
  return std::make_unique<RpMetafile>();
}

std::unique_ptr<Graphic> BaseMetafileGraphicFormat::CreateNew(int32_t width, int32_t height,
                                                              PixelFormat, bool, int32_t) const {
  std::unique_ptr<Graphic> g = NewGraphic();
  // The static cast holds only while every override of NewGraphic in the metafile formats returns
  // a GraphicMetafile or a type derived from it.
  auto& meta = static_cast<pg::GraphicMetafile&>(*g);
  // The limit keeps the factors at 1 or below, so the size can shrink but not grow. At 72 logical
  // pixels per inch the factor is 0.75, and a width of 200 becomes 150.
  const ScreenScaleFactors s = ScreenScale(96, 96, true);
  meta.SetSize(RoundEven(width * s.X), RoundEven(height * s.Y));
  meta.SetEnhanced(Enhanced());
  return g;
}

std::unique_ptr<Graphic> BaseMetafileGraphicFormat::ConvertFrom(const Graphic& graphic,
                                                                PixelFormat destPixelFormat,
                                                                GraphicQuality) const {
  std::unique_ptr<Graphic> g =
      CreateNew(graphic.Width(), graphic.Height(), destPixelFormat, false, 100);
  auto& meta = static_cast<pg::GraphicMetafile&>(*g);
  // One metafile is assigned to another and stays a vector picture. Any other source is turned
  // into a bitmap, and drawing that bitmap becomes the content of the new metafile.
  if (const auto* source = dynamic_cast<const pg::GraphicMetafile*>(&graphic)) {
    meta.Assign(*source);
    return g;
  }
  const auto bitmap = FormatOf(graphic)->ConvertToBitmap(graphic, PixelFormat::pfDevice);
  {
    // The inner block ends the canvas's life before the metafile is returned, so the drawing is
    // complete by then.
    pg::MetafileCanvas canvas(meta);
    bitmap->Draw(canvas, {0, 0, bitmap->Width(), bitmap->Height()});
  }
  return g;
}

GraphicProps BaseMetafileGraphicFormat::GetGraphicProps(const Graphic& graphic) const {
  // HasAlpha stays false even though HasAlphaChanel answers true for a transparent vector picture.
  // Scaling therefore goes through the metafile canvas.
  GraphicProps p;
  p.Transparent = graphic.Transparent();
  return p;
}

// ---- PNG ----

CanvasHelperClass PNGGraphicFormat::GetCanvasHelperClass() const {
  return &PNGCanvasHelper::Create;
}

std::unique_ptr<Graphic> PNGGraphicFormat::NewGraphic() const {
  return std::make_unique<pg::PngImage>();
}

// Gives the form that alpha blending needs. An empty PNG, or a graphic that is not a PNG, yields a
// bitmap without pixels that is still marked 32-bit and premultiplied.
std::unique_ptr<GraphicBitmap> PNGGraphicFormat::PremultipliedBitmap(const Graphic& graphic) {
  const auto* png = AsPng(graphic);
  auto out = std::make_unique<GraphicBitmap>();
  if (png && !png->Empty()) out->SetPixels(pg::Premultiplied(png->Pixels()));
  out->SetPixelFormat(PixelFormat::pf32bit);
  out->SetAlphaFormat(pg::AlphaFormat::afPremultiplied);
  return out;
}

std::unique_ptr<Graphic> PNGGraphicFormat::CreateNew(int32_t width, int32_t height,
                                                     PixelFormat pixelFormat, bool transparent,
                                                     int32_t) const {
  // PNG colour types: 0 is greyscale, 2 is true colour, 3 is palette and 6 is true colour with
  // alpha. True colour serves the formats not listed below, and the bit depth is 8 in every case.
  uint8_t colorType = 2;
  switch (pixelFormat) {
    case PixelFormat::pf1bit:
    case PixelFormat::pf4bit:
      colorType = 0;
      break;
    case PixelFormat::pf8bit:
      colorType = 3;
      break;
    case PixelFormat::pf32bit:
      colorType = 6;
      break;
    default:
      break;
  }
  auto png = std::make_unique<pg::PngObject>();
  png->CreateBlank(colorType, 8, width, height);
  // An RGBA picture that is not meant to be transparent gets full alpha in each pixel, with the
  // colour bytes left alone.
  if (colorType == 6 && !transparent && !png->Empty()) {
    img::Bitmap px = png->Pixels();
    for (int32_t y = 0; y < px.Height(); ++y)
      for (int32_t x = 0; x < px.Width(); ++x) px.SetPixel(x, y, px.Pixel(x, y) | 0xFF000000u);
    png->SetPixels(std::move(px));
  }
  png->SetTransparent(transparent);
  return png;
}

std::unique_ptr<Graphic> PNGGraphicFormat::ConvertFrom(const Graphic& graphic,
                                                       PixelFormat destPixelFormat,
                                                       GraphicQuality) const {
  const bool to32 = destPixelFormat == PixelFormat::pf32bit;
  if (const auto* png = AsPng(graphic)) {
    std::unique_ptr<Graphic> out =
        CreateNew(png->Width(), png->Height(), destPixelFormat, to32, 100);
    out->Assign(*png);
    return out;
  }
  std::unique_ptr<GraphicBitmap> temp;
  const auto* bitmap = dynamic_cast<const GraphicBitmap*>(&graphic);
  if (!bitmap) {
    // The registry is asked first, and it answers null when no format with the right capability
    // claims the graphic; FormatOf then falls back to the default format. The raw pointer set
    // below refers to temp, which therefore lives until the end of the method.
    temp = GraphicFormatList().ConvertToBitmap(graphic, destPixelFormat);
    if (!temp) temp = FormatOf(graphic)->ConvertToBitmap(graphic, destPixelFormat);
    bitmap = temp.get();
  }
  auto out = std::make_unique<pg::PngObject>();
  // Alpha survives only if 32 bits were asked for and the bitmap really has them. Otherwise the
  // PNG is made without an alpha channel.
  if (to32 && bitmap->GetPixelFormat() == PixelFormat::pf32bit) {
    // The blank has no size of its own and just fixes the colour type; the dimensions arrive with
    // the pixels.
    out->CreateBlank(6, 8, 0, 0);
    out->SetPixels(bitmap->Pixels());
    out->SetTransparent(true);
  } else {
    out->CreateBlank(2, 8, 0, 0);
    img::Bitmap px = bitmap->Pixels();
    for (int32_t y = 0; y < px.Height(); ++y)
      for (int32_t x = 0; x < px.Width(); ++x) px.SetPixel(x, y, px.Pixel(x, y) | 0xFF000000u);
    out->SetPixels(std::move(px));
  }
  return out;
}

// Colour type 6 with transparency comes out premultiplied, unlike CreateBitmap below, which keeps
// straight alpha. Other PNGs are converted by the base method. Partial alpha with a target that
// cannot hold it is handled afterwards, by drawing on a new surface.
std::unique_ptr<GraphicBitmap> PNGGraphicFormat::ConvertToBitmap(
    const Graphic& graphic, PixelFormat destPixelFormat) const {
  const auto* png = AsPng(graphic);
  const PixelFormat f = ResolvePixelFormat(destPixelFormat, graphic);
  std::unique_ptr<GraphicBitmap> out;
  if (png && png->ColorType() == 6 && png->TransparencyMode() != pg::PngTransparencyMode::ptmNone)
    out = PremultipliedBitmap(*png);
  else
    out = CustomGraphicFormat::ConvertToBitmap(graphic, destPixelFormat);
  if (png && HasAlphaChanel(*png) && f != PixelFormat::pf32bit) {
    // Without an alpha channel the picture is composited over black.
    out = std::make_unique<GraphicBitmap>();
    // The surface is black and has its final depth before the PNG is drawn on it. White at alpha
    // 128 thus ends as a mid grey of about 128.
    out->SetPixels(
        img::Bitmap(std::max(png->Width(), 1), std::max(png->Height(), 1), img::MakeArgb(0, 0, 0)));
    out->SetPixelFormat(f);
    png->Draw(out->GetCanvas(), {0, 0, out->Width(), out->Height()});
    out->ReleaseCanvas();
  }
  return out;
}

std::unique_ptr<GraphicBitmap> PNGGraphicFormat::CreateBitmap(const Graphic& source,
                                                              PixelFormat destPixelFormat,
                                                              bool isGray) const {
  // Partial alpha kept at 32 bits is copied unmultiplied and marked afDefined. PNGCanvasHelper
  // relies on this, because it later puts these pixels back into the PNG; premultiplied ones would
  // come back darker. The grey flag has no effect on this path.
  if (HasAlphaChanel(source) && GetGraphicProps(source).PixelFormat == PixelFormat::pf32bit &&
      ResolvePixelFormat(destPixelFormat, source) == PixelFormat::pf32bit) {
    auto copy = std::make_unique<GraphicBitmap>();
    // HasAlphaChanel has already shown the source to be a PNG, so the pointer needs no test.
    copy->SetPixels(AsPng(source)->Pixels());
    copy->SetPixelFormat(PixelFormat::pf32bit);
    copy->SetAlphaFormat(pg::AlphaFormat::afDefined);
    return copy;
  }
  return CustomGraphicFormat::CreateBitmap(source, destPixelFormat, isGray);
}

std::unique_ptr<Graphic> PNGGraphicFormat::CreateGraphic(const Graphic& source,
                                                         PixelFormat destPixelFormat, bool isGray,
                                                         GraphicQuality destQuality) const {
  const PixelFormat f = ResolvePixelFormat(destPixelFormat, source);
  // Grey PNGs are made at 8 and 24 bits; for any other resolved depth the request becomes an
  // ordinary conversion in colour.
  if (!isGray || (f != PixelFormat::pf8bit && f != PixelFormat::pf24bit))
    return ConvertFrom(source, destPixelFormat, destQuality);
  // The source's own format produces the grey pixels. They are then put into a new PNG whose
  // colour type follows from the resolved depth and not from the one requested, which may be
  // pfCustom or pfDevice.
  const auto grey = FormatOf(source)->CreateBitmap(source, f, true);
  std::unique_ptr<Graphic> out =
      CreateNew(grey->Width(), grey->Height(), f, grey->Transparent(), 100);
  static_cast<pg::PngImage&>(*out).SetPixels(grey->Pixels());
  return out;
}

void PNGGraphicFormat::DrawWithProps(const DrawGraphicExt& props, Canvas& canvas, double scaleX,
                                     double scaleY, const core::Rect& area,
                                     const Graphic& graphic) const {
  // With high quality asked for and no transparency flag, the qualified call goes past this
  // class's Draw, so the PNG's alpha and key colour are not looked at on the way to the base
  // drawing.
  if (props.DrawProps.Has(Prop::fgdHiQuality) && !props.DrawProps.Has(Prop::fgdTransparent) &&
      !props.DrawProps.Has(Prop::fgdDefaultMaskColor)) {
    CustomGraphicFormat::Draw(canvas, graphic, area, props.Quality);
    return;
  }
  CustomGraphicFormat::DrawWithProps(props, canvas, scaleX, scaleY, area, graphic);
}

// Chooses between masking by the key colour, plain drawing and alpha drawing. On screen at default
// or fast quality the PNG draws itself; a metafile canvas is treated like high quality, so partial
// or one-bit transparency goes to DrawTransparent there.
void PNGGraphicFormat::Draw(Canvas& canvas, const Graphic& graphic, const core::Rect& area,
                            GraphicQuality quality) const {
  const auto* png = AsPng(graphic);
  if (HiOrPrint(quality) && png && png->TransparencyMode() == pg::PngTransparencyMode::ptmBit) {
    CustomGraphicFormat::DrawTransparent(canvas, graphic, area, png->TransparentColor(), quality);
    return;
  }
  if ((!HiOrPrint(quality) && !pg::IsMetafileCanvas(canvas)) ||
      (!HasAlphaChanel(graphic) && !HasMaskColor(graphic))) {
    CustomGraphicFormat::Draw(canvas, graphic, area, quality);
    return;
  }
  // kColorNone asks DrawTransparent to use the PNG's own transparency instead of a given colour.
  DrawTransparent(canvas, graphic, area, pg::kColorNone, quality);
}

void PNGGraphicFormat::DrawTransparent(Canvas& canvas, const Graphic& graphic,
                                       const core::Rect& area, uint32_t maskColor,
                                       GraphicQuality quality) const {
  const auto* png = AsPng(graphic);
  // Fast drawing off a metafile is returned to Draw, which under the same conditions goes to the
  // base and does not come back here. The two methods call each other, so their metafile and
  // quality tests must stay in step.
  if (quality == GraphicQuality::gqFast && !pg::IsMetafileCanvas(canvas) &&
      maskColor == pg::kColorNone) {
    Draw(canvas, graphic, area, quality);
    return;
  }
  // With no colour given, the PNG's own transparency is drawn from a premultiplied bitmap. A given
  // colour overrides it and is left to the base's masking.
  if (maskColor == pg::kColorNone && png &&
      png->TransparencyMode() != pg::PngTransparencyMode::ptmNone) {
    const auto bitmap = PremultipliedBitmap(*png);
    if (CanAlphaBlend(canvas)) {
      DrawAlphaBitmap(canvas, area, bitmap->Pixels());
      return;
    }
    // For a canvas that cannot blend, the bitmap is marked transparent and drawn by the format
    // that claims it. At high or print quality that drawing can make a mask from the bitmap's
    // alpha.
    bitmap->SetTransparent(true);
    GraphicFormatClass own = GraphicFormatList().FindByGraphic(*bitmap);
    if (own)
      own->DrawTransparent(canvas, *bitmap, area, maskColor, quality);
    else
      CustomGraphicFormat::DrawTransparent(canvas, *bitmap, area, maskColor, quality);
    return;
  }
  CustomGraphicFormat::DrawTransparent(canvas, graphic, area, maskColor, quality);
}

std::unique_ptr<GraphicBitmap> PNGGraphicFormat::GetAlphaBitmap(const Graphic& graphic) const {
  const auto* png = AsPng(graphic);
  if (!png || png->Empty()) return nullptr;
  return GreyPlane(png->Pixels(), &AlphaOf);
}

// The depths mirror the switch in CreateNew: type 0 reports pf4bit, which makes type 0 again, 3
// goes through pf8bit and 6 through pf32bit. Scaling creates its target from these properties, so
// changing one side alone would change the colour type of scaled pictures.
GraphicProps PNGGraphicFormat::GetGraphicProps(const Graphic& graphic) const {
  GraphicProps p;
  p.HasAlpha = HasAlphaChanel(graphic);
  p.Transparent = graphic.Transparent();
  p.TransparentColor = GetTransparentColor(graphic);
  p.PixelFormat = PixelFormat::pf24bit;
  if (const auto* png = AsPng(graphic)) {
    switch (png->ColorType()) {
      case 0:
        p.PixelFormat = PixelFormat::pf4bit;
        break;
      case 3:
        p.PixelFormat = PixelFormat::pf8bit;
        break;
      case 6:
        p.PixelFormat = PixelFormat::pf32bit;
        break;
      default:
        break;
    }
  }
  return p;
}

uint32_t PNGGraphicFormat::GetTransparentColor(const Graphic& graphic) const {
  const auto* png = AsPng(graphic);
  // A key colour counts only for one-bit transparency without an alpha plane; in any other case
  // the answer is kColorNone, even if the PNG holds a colour.
  if (!png || png->HasAlphaPlane() || png->TransparencyMode() != pg::PngTransparencyMode::ptmBit)
    return pg::kColorNone;
  return png->TransparentColor();
}

// The transparency mode has one value at a time, so this and HasMaskColor cannot both be true.
// Draw relies on the pair to tell whether there is any transparency to honour.
bool PNGGraphicFormat::HasAlphaChanel(const Graphic& graphic) const {
  const auto* png = AsPng(graphic);
  return png && png->TransparencyMode() == pg::PngTransparencyMode::ptmPartial;
}

bool PNGGraphicFormat::HasMaskColor(const Graphic& graphic) const {
  const auto* png = AsPng(graphic);
  return png && png->TransparencyMode() == pg::PngTransparencyMode::ptmBit;
}

void PNGGraphicFormat::SetTransparentColor(Graphic& graphic, uint32_t color) const {
  auto* png = AsPng(graphic);
  if (!png) return;
  // Partial alpha is removed before the key is set, so that the picture does not end up with two
  // kinds of transparency.
  if (HasAlphaChanel(*png)) png->RemoveTransparency();
  png->SetTransparentColor(color);
}

// ---- the decoded kinds ----

std::unique_ptr<Graphic> GIFGraphicFormat::NewGraphic() const {
  return std::make_unique<GifGraphic>();
}
std::unique_ptr<Graphic> TIFFGraphicFormat::NewGraphic() const {
  return std::make_unique<pg::WicImage>();
}
std::unique_ptr<Graphic> SVGGraphicFormat::NewGraphic() const {
  return std::make_unique<SvgGraphic>();
}
std::unique_ptr<Graphic> ICOGraphicFormat::NewGraphic() const {
  return std::make_unique<pg::Icon>();
}
std::unique_ptr<Graphic> JPEGPictureFormat::NewGraphic() const {
  return std::make_unique<pg::JpegImage>();
}
CanvasHelperClass JPEGPictureFormat::GetCanvasHelperClass() const {
  return &BitmapCanvasHelper::Create;
}
// JPEG has neither alpha nor a palette, so the depth and transparency arguments are ignored.
// Without a positive size the picture stays without pixels.
std::unique_ptr<Graphic> JPEGPictureFormat::CreateNew(int32_t width, int32_t height, PixelFormat,
                                                      bool, int32_t) const {
  auto jpeg = std::make_unique<pg::JpegImage>();
  if (width > 0 && height > 0) jpeg->SetPixels(img::Bitmap(width, height));
  return jpeg;
}
std::unique_ptr<Graphic> JPEGPictureFormat::ConvertFrom(const Graphic& graphic, PixelFormat,
                                                        GraphicQuality) const {
  // Going through 24 bits settles transparency before the pixels reach the JPEG: a PNG with
  // partial alpha arrives composited over black.
  const auto bitmap = FormatOf(graphic)->ConvertToBitmap(graphic, PixelFormat::pf24bit);
  auto jpeg = std::make_unique<pg::JpegImage>();
  jpeg->SetPixels(bitmap->Pixels());
  return jpeg;
}

// ---- the registry's delegating operations ----

std::unique_ptr<Graphic> GraphicFormats::Convert(const Graphic& source, core::StringView destFormat,
                                                 PixelFormat destPixelFormat,
                                                 GraphicQuality destQuality) const {
  // A name that is unknown, or whose format lacks gcConvert, gives null and no exception, so
  // callers must test the result.
  const GraphicFormatClass f = FindByName(destFormat, {GraphicFormatCap::gcConvert});
  return f ? f->ConvertFrom(source, destPixelFormat, destQuality) : nullptr;
}

std::unique_ptr<Graphic> GraphicFormats::CreateGraphic(const Graphic& source,
                                                       core::StringView destFormat,
                                                       PixelFormat destPixelFormat, bool isGray,
                                                       GraphicQuality destQuality) const {
  const GraphicFormatClass f = FindByName(destFormat, {GraphicFormatCap::gcConvert});
  return f ? f->CreateGraphic(source, destPixelFormat, isGray, destQuality) : nullptr;
}

std::unique_ptr<GraphicBitmap> GraphicFormats::ConvertToBitmap(const Graphic& source,
                                                               PixelFormat destPixelFormat) const {
  // The source's format is chosen here, not the target's, and it must have gcConvertToBitmap. Null
  // means that none was found; the PNG conversion above uses that to try the default format.
  const GraphicFormatClass f = FindByGraphic(source, {GraphicFormatCap::gcConvertToBitmap});
  return f ? f->ConvertToBitmap(source, destPixelFormat) : nullptr;
}

std::unique_ptr<GraphicBitmap> GraphicFormats::CreateBitmap(const Graphic& source,
                                                            PixelFormat destPixelFormat,
                                                            bool isGray) const {
  const GraphicFormatClass f = FindByGraphic(source, {GraphicFormatCap::gcConvertToBitmap});
  return f ? f->CreateBitmap(source, destPixelFormat, isGray) : nullptr;
}

void GraphicFormats::Draw(Canvas& canvas, const Graphic& graphic, const core::Rect& area,
                          GraphicQuality quality) const {
  // A graphic that no format claims is silently not drawn; the default format is not used as a
  // substitute here.
  if (const GraphicFormatClass f = FindByGraphic(graphic)) f->Draw(canvas, graphic, area, quality);
}

void GraphicFormats::DrawExt(const DrawGraphicExt& props, Canvas& canvas, const Graphic& graphic,
                             const core::Rect& area, double scaleX, double scaleY) const {
  if (const GraphicFormatClass f = FindByGraphic(graphic))
    f->DrawExt(props, canvas, graphic, area, scaleX, scaleY);
}

void GraphicFormats::ScaleGraphic(Graphic& graphic, int32_t newWidth, int32_t newHeight) const {
  // Scaling draws on the new picture, so the format must offer a canvas. Without such a format the
  // graphic keeps its size, and the caller is not told.
  if (const GraphicFormatClass f = FindByGraphic(graphic, {GraphicFormatCap::gcGetCanvas}))
    f->ScaleGraphic(graphic, newWidth, newHeight);
}

std::unique_ptr<Graphic> GraphicFormats::ScaleGraphicToNew(const Graphic& graphic, int32_t newWidth,
                                                           int32_t newHeight) const {
  const GraphicFormatClass f = FindByGraphic(graphic, {GraphicFormatCap::gcGetCanvas});
  return f ? f->ScaleGraphicToNew(graphic, newWidth, newHeight) : nullptr;
}

bool GraphicFormats::HasAlphaChanel(const Graphic& graphic) const {
  const GraphicFormatClass f = FindByGraphic(graphic);
  return f && f->HasAlphaChanel(graphic);
}

bool GraphicFormats::IsTransparent(const Graphic& graphic) const {
  const GraphicFormatClass f = FindByGraphic(graphic);
  return f && f->IsTransparent(&graphic);
}

// Tries the formats in the order of the list, so the first one that recognises the stream and
// returns a graphic wins. A null result lets the search go on, while an exception from a loader
// ends it.
std::unique_ptr<Graphic> GraphicFormats::LoadFromStream(core::Stream& stream,
                                                        GraphicFormatCaps requiredCaps) const {
  // gcLoadFrom is added to whatever the caller requires, and a format must have all of them. If
  // gcConvert is required, a format with gcLoadFrom alone is passed over.
  const GraphicFormatCaps caps = requiredCaps | GraphicFormatCaps{GraphicFormatCap::gcLoadFrom};
  for (GraphicFormatClass f : formats_) {
    // The same stream is offered to one format after another, so a check that left the position
    // moved would spoil the next one. The cheap capability test comes first and spares unsuitable
    // formats the look at the stream.
    if ((f->GetFormatCapabilities() & caps) != caps || !f->IsSupportedFormat(stream)) continue;
    if (std::unique_ptr<Graphic> g = f->CreateFromStream(stream)) return g;
  }
  return nullptr;
}

// Follows the same search, but loads into the picture and goes by the returned flag. If a loader
// throws, the picture may already hold the new, unloaded graphic, since the base sets it before
// reading.
bool GraphicFormats::LoadFromStream(pg::Picture& picture, core::Stream& stream,
                                    GraphicFormatCaps requiredCaps) const {
  const GraphicFormatCaps caps = requiredCaps | GraphicFormatCaps{GraphicFormatCap::gcLoadFrom};
  for (GraphicFormatClass f : formats_) {
    if ((f->GetFormatCapabilities() & caps) != caps || !f->IsSupportedFormat(stream)) continue;
    if (f->LoadFromStream(picture, stream)) return true;
  }
  return false;
}

}  // namespace qv::report
