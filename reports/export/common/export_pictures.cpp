// Export pictures: the drawing surface, the format name tables, SaveGraphicAs and the
// GIF89a writer with its LZW coder.
#include "reports/export/common/export_pictures.h"

#include <array>
#include <cmath>

#include "core/stream.h"
#include "platform/components/type_info.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/color.h"
#include "platform/graphics/metafile_emf.h"
#include "platform/imaging/bitmap.h"
#include "platform/imaging/color_quantizer.h"
#include "reports/graphics/graphic_canvas_helpers.h"
#include "reports/model/views/picture_view.h"

namespace qv::report {

namespace pg = platform::graphics;
using core::String;

// ---- names -----------------------------------------------------------------------------

String PictureFormatName(PictureFormat format) {
  switch (format) {
    case PictureFormat::pfPNG:
      return u"PNG";
    case PictureFormat::pfEMF:
      return u"RPEMF";
    case PictureFormat::pfJPG:
      return u"JPG";
    case PictureFormat::pfBMP:
    case PictureFormat::pfBMP32:
      break;
  }
  return u"BMP";
}

PictureFormat PictureFormatOf(GraphicFormatClass format) {
  const String name = format ? format->GetGraphicName() : String();
  if (name == u"PNG") return PictureFormat::pfPNG;
  if (name == u"EMF") return PictureFormat::pfEMF;
  if (name == u"JPG") return PictureFormat::pfJPG;
  return PictureFormat::pfBMP;
}

void PictureTypeToFormatName(PictureType type, String& name) {
  switch (type) {
    case PictureType::gpPNG:
      name = u"PNG";
      return;
    case PictureType::gpBMP:
      name = u"BMP";
      return;
    case PictureType::gpJPG:
    case PictureType::gpGIF:
      name = u"JPG";
      return;
    case PictureType::gpEMF:
      name = u"RPEMF";
      return;
    case PictureType::gpWMF:
      name = u"WMF";
      return;
  }
}

const platform::components::EnumInfo& PictureTypeEnumInfo() {
  static const platform::components::EnumInfo info{
      u"TrpPictureType", {u"gpPNG", u"gpBMP", u"gpJPG", u"gpGIF", u"gpEMF", u"gpWMF"}};
  return info;
}

String PictureTypeToExtension(PictureType type) {
  switch (type) {
    case PictureType::gpPNG:
      return u"png";
    case PictureType::gpBMP:
      return u"bmp";
    case PictureType::gpJPG:
      return u"jpg";
    case PictureType::gpGIF:
      return u"gif";
    case PictureType::gpEMF:
      return u"emf";
    case PictureType::gpWMF:
      return u"wmf";
  }
  return String();
}

// ---- the drawing surface -----------------------------------------------------------------

Picture::Picture(PictureFormat format, int32_t width, int32_t height, bool transparent,
                 bool isVectorSource, bool isAlpha)
    : format_(format), isAlpha_(isAlpha) {
  GraphicFormats& formats = GraphicFormatList();
  gHelper_ = formats.FindByName(PictureFormatName(format));
  if (!gHelper_)
    throw core::Exception(u"Picture format " + PictureFormatName(format) + u" not found.");
  if (isVectorSource && (isAlpha || transparent)) {
    gVectorHelper_ = formats.FindByName(u"RPEMF");
    if (!gVectorHelper_) throw core::Exception(u"Picture format RPEMF not found.");
    vectorGraphic_ = gVectorHelper_->CreateNew(width, height, pg::PixelFormat::pf24bit, false, 100);
    canvasHelper_ = gVectorHelper_->CreateCanvasHelper(*vectorGraphic_);
    return;
  }
  if ((format == PictureFormat::pfPNG && transparent) || isAlpha ||
      format == PictureFormat::pfBMP32)
    pixelFormat_ = pg::PixelFormat::pf32bit;
  graphic_ = gHelper_->CreateNew(width, height, pixelFormat_,
                                 pixelFormat_ == pg::PixelFormat::pf32bit, 100);
  canvasHelper_ = gHelper_->CreateCanvasHelper(*graphic_);
}

Picture::~Picture() = default;

pg::Canvas& Picture::Canvas() {
  return canvasHelper_->GetCanvas();
}

void Picture::FillColor(uint32_t color, uint32_t clNoneReplacement) {
  pg::Graphic& target = canvasHelper_->CanvasGraphic();
  const GraphicFormatClass helper = vectorGraphic_ ? gVectorHelper_ : gHelper_;
  if (helper->HasAlphaChanel(target)) return;
  pg::Canvas& canvas = Canvas();
  canvas.GetBrush().Color = color == pg::kColorNone ? clNoneReplacement : color;
  canvas.GetBrush().Style = pg::BrushStyle::Solid;
  canvas.FillRect(core::Rect{0, 0, target.Width(), target.Height()});
}

void Picture::SetTransparentColor(uint32_t transparentColor) {
  pg::Graphic& target = canvasHelper_->CanvasGraphic();
  (vectorGraphic_ ? gVectorHelper_ : gHelper_)->SetTransparentColor(target, transparentColor);
  FillColor(transparentColor, transparentColor);
}

pg::Graphic* Picture::Release(double scale) {
  if (canvasHelper_) canvasHelper_->ReleaseCanvas();
  if (!vectorGraphic_) return graphic_.get();
  if (scale > 1 && gHelper_->GetGraphicName() == u"BMP") {
    // The vector picture drawn into a bitmap of the scaled size.
    auto bitmap = std::make_unique<pg::GraphicBitmap>();
    bitmap->SetPixelFormat(pg::PixelFormat::pf32bit);
    bitmap->SetSize(static_cast<int32_t>(std::lround(vectorGraphic_->Width() * scale)),
                    static_cast<int32_t>(std::lround(vectorGraphic_->Height() * scale)));
    vectorGraphic_->Draw(bitmap->GetCanvas(), core::Rect{0, 0, bitmap->Width(), bitmap->Height()});
    bitmap->ReleaseCanvas();
    graphic_ = std::move(bitmap);
  } else {
    graphic_ = gHelper_->ConvertFrom(*vectorGraphic_, pg::PixelFormat::pf32bit,
                                     GraphicQuality::gqHiQuality);
  }
  canvasHelper_.reset();
  vectorGraphic_.reset();
  return graphic_.get();
}

std::unique_ptr<pg::Graphic> DrawViewPicture(View& view, long double scale, bool vector,
                                             long double left, long double top, long double width,
                                             long double height) {
  if (vector) {
    const std::vector<uint8_t> emf = view.GetVectorGraphic(true, scale, scale).Write();
    auto metafile = std::make_unique<pg::GraphicMetafile>();
    core::MemoryStream stream;
    stream.WriteBuffer(emf.data(), static_cast<int64_t>(emf.size()));
    stream.Seek(0, core::SeekOrigin::Begin);
    metafile->LoadFromStream(stream);
    if (metafile->Empty()) return nullptr;
    return metafile;
  }
  const int32_t pw = static_cast<int32_t>(std::lround(width * scale));
  const int32_t ph = static_cast<int32_t>(std::lround(height * scale));
  // The bitmap cap of imaging.
  if (pw < 1 || ph < 1 || static_cast<int64_t>(pw) * ph > (int64_t{1} << 28)) return nullptr;
  Picture picture(PictureFormat::pfPNG, pw, ph, false, false, false);
  picture.FillColor(0xFFFFFF, 0xFFFFFF);
  view.Draw(picture.Canvas(), scale, scale, -left * scale, -top * scale);
  const pg::Graphic* drawn = picture.Release(1);
  if (!drawn || drawn->Empty()) return nullptr;
  std::unique_ptr<pg::Graphic> copy = drawn->NewInstance();
  copy->Assign(*drawn);
  return copy;
}

std::unique_ptr<GraphicCanvasHelper> GetPictureViewGraphic(Component* object) {
  auto* view = dynamic_cast<PictureView*>(object);
  pg::Graphic* graphic = view ? view->GetGraphic() : nullptr;
  if (!graphic) return nullptr;
  GraphicFormatClass format = GraphicFormatList().FindByGraphic(*graphic);
  return format ? format->CreateCanvasHelper(*graphic) : nullptr;
}

// ---- SaveGraphicAs -----------------------------------------------------------------------

void SaveGraphicAs(const pg::Graphic& graphic, core::Stream& stream, PictureType pictureType,
                   bool forceAlpha, uint32_t transparentColor) {
  if (pictureType == PictureType::gpGIF) {
    pg::GraphicBitmap bitmap;
    bitmap.SetSize(graphic.Width(), graphic.Height());
    graphic.Draw(bitmap.GetCanvas(), core::Rect{0, 0, graphic.Width(), graphic.Height()});
    bitmap.ReleaseCanvas();
    WriteGIF(stream, bitmap.Pixels());
    return;
  }
  String name = u"BMP";
  PictureTypeToFormatName(pictureType, name);
  const GraphicFormatClass format = GraphicFormatList().FindByName(
      name, GraphicFormatCaps{GraphicFormatCap::gcConvert, GraphicFormatCap::gcSaveTo});
  if (!format) return;
  pg::PixelFormat pixelFormat = pg::PixelFormat::pf24bit;
  if (pictureType == PictureType::gpPNG && (forceAlpha || format->HasAlphaChanel(graphic) ||
                                            graphic.Transparent() || format->HasMaskColor(graphic)))
    pixelFormat = pg::PixelFormat::pf32bit;
  std::unique_ptr<pg::Graphic> converted =
      format->ConvertFrom(graphic, pixelFormat, GraphicQuality::gqHiQuality);
  if (!converted) return;
  uint32_t color =
      converted->Transparent() ? format->GetTransparentColor(*converted) : pg::kColorNone;
  if (color == pg::kColorNone) color = transparentColor;
  if (color == pg::kColorNone && format->HasMaskColor(graphic))
    color = format->GetTransparentColor(graphic);
  if (color != pg::kColorNone) format->SetTransparentColor(*converted, color);
  converted->SaveToStream(stream);
}

// ---- GIF ---------------------------------------------------------------------------------

namespace {

// Codes of growing width packed from the low bit.
class GifCodeWriter {
 public:
  explicit GifCodeWriter(std::vector<uint8_t>& out) : out_(out) {}
  void Put(int code, int bits) {
    accum_ |= static_cast<uint32_t>(code) << count_;
    count_ += bits;
    while (count_ >= 8) {
      out_.push_back(static_cast<uint8_t>(accum_ & 0xFF));
      accum_ >>= 8;
      count_ -= 8;
    }
  }
  void Flush() {
    if (count_ > 0) out_.push_back(static_cast<uint8_t>(accum_ & 0xFF));
    accum_ = 0;
    count_ = 0;
  }

 private:
  std::vector<uint8_t>& out_;
  uint32_t accum_ = 0;
  int count_ = 0;
};

}  // namespace

std::vector<uint8_t> EncodeGifLzw(const uint8_t* pixels, size_t count) {
  constexpr int kHashSize = 5003;
  constexpr int kClear = 256, kEnd = 257, kFirstFree = 258, kMaxCodes = 4096;
  constexpr int kHashShift = 4;
  std::vector<uint8_t> out;
  out.reserve(count / 2 + 16);
  GifCodeWriter writer(out);
  std::array<int32_t, kHashSize> hashes;
  std::array<int16_t, kHashSize> codes{};
  hashes.fill(-1);
  int bits = 9;
  int maxCode = (1 << bits) - 1;
  int freeCode = kFirstFree;
  bool cleared = false;
  // A code at the current width; the width grows once the next free code is past it.
  const auto output = [&](int code) {
    writer.Put(code, bits);
    if (cleared) {
      bits = 9;
      maxCode = (1 << bits) - 1;
      cleared = false;
    } else if (freeCode > maxCode && bits < 12) {
      ++bits;
      maxCode = bits == 12 ? kMaxCodes : (1 << bits) - 1;
    }
  };
  output(kClear);
  if (count == 0) {
    output(kEnd);
    writer.Flush();
    return out;
  }
  int prefix = pixels[0];
  for (size_t n = 1; n < count; ++n) {
    const int c = pixels[n];
    const int32_t key = (c << 12) + prefix;
    int i = (c << kHashShift) ^ prefix;
    bool found = false;
    if (hashes[static_cast<size_t>(i)] == key) {
      found = true;
    } else if (hashes[static_cast<size_t>(i)] >= 0) {
      const int step = i == 0 ? 1 : kHashSize - i;
      do {
        i -= step;
        if (i < 0) i += kHashSize;
        if (hashes[static_cast<size_t>(i)] == key) {
          found = true;
          break;
        }
      } while (hashes[static_cast<size_t>(i)] >= 0);
    }
    if (found) {
      prefix = codes[static_cast<size_t>(i)];
      continue;
    }
    output(prefix);
    prefix = c;
    if (freeCode < kMaxCodes) {
      codes[static_cast<size_t>(i)] = static_cast<int16_t>(freeCode++);
      hashes[static_cast<size_t>(i)] = key;
    } else {
      // The table is full: it starts again after a clear code.
      hashes.fill(-1);
      freeCode = kFirstFree;
      cleared = true;
      output(kClear);
    }
  }
  output(prefix);
  output(kEnd);
  writer.Flush();
  return out;
}

void WriteGIF(core::Stream& stream, const platform::imaging::Bitmap& bitmap) {
  const platform::imaging::detail::IndexedImage image = platform::imaging::detail::Quantize(bitmap);
  std::vector<uint8_t> out;
  const auto put = [&out](std::initializer_list<uint8_t> bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
  };
  const auto put16 = [&out](int32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  };
  const int32_t width = bitmap.Width(), height = bitmap.Height();
  for (char ch : std::string_view("GIF89a")) out.push_back(static_cast<uint8_t>(ch));
  put16(width);
  put16(height);
  put({0xE7, 0, 0});
  std::array<uint8_t, 768> palette{};
  for (size_t i = 0; i < image.Palette.size() && i < palette.size(); ++i)
    palette[i] = image.Palette[i];
  out.insert(out.end(), palette.begin(), palette.end());
  put({33, 249, 4, 0, 0, 0, 0, 0});
  put({33, 254, 10});
  for (char ch : std::string_view("RavaVodavi")) out.push_back(static_cast<uint8_t>(ch));
  put({0, 44});
  put16(0);
  put16(0);
  put16(width);
  put16(height);
  put({0, 8});
  const std::vector<uint8_t> data = EncodeGifLzw(image.Indices.data(), image.Indices.size());
  for (size_t at = 0; at < data.size(); at += 254) {
    const size_t n = std::min<size_t>(254, data.size() - at);
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
               data.begin() + static_cast<std::ptrdiff_t>(at + n));
  }
  put({0, 59});
  stream.WriteBuffer(out.data(), static_cast<int64_t>(out.size()));
}

}  // namespace qv::report
