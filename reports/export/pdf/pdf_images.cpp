// Images, soft masks, tiling patterns and colour operators of the report PDF writer: each
// image in the document colour space's form, written once per document by its digest; and
// the bitmap utilities of the picture writer.
#include <algorithm>
#include <cstring>

#include "core/stream.h"
#include "pdf/objects/filters.h"
#include "platform/graphics/color.h"
#include "platform/graphics/graphic.h"
#include "platform/imaging/bitmap.h"
#include "platform/imaging/image_codecs.h"
#include "platform/imaging/scaler.h"
#include "reports/export/common/text_functions.h"
#include "reports/export/pdf/crypto_hashes.h"
#include "reports/export/pdf/pdf_images.h"
#include "reports/export/pdf/pdf_objects_helper.h"

namespace qv::report {

namespace pg = platform::graphics;
namespace pi = platform::imaging;

namespace {

// Hashes a and then b as one run of bytes. The digest serves as the lookup key by which an image,
// mask or pattern already written is found again.
PDFXObjectHash DigestOfBytes(std::string_view a, std::string_view b = {}) {
  auto md5 = CryptoHash::Create("MD5");
  md5->Push(a.data(), a.size());
  if (!b.empty()) md5->Push(b.data(), b.size());
  PDFXObjectHash digest;
  md5->GetDigest(digest.data(), digest.size());
  return digest;
}

std::string DeflateBytes(std::string_view bytes, int level) {
  // Masks are looked up by the digest of their packed bytes, so equal masks meet only if they are
  // packed at the same level.
  const std::vector<uint8_t> packed = pdf::PDFFlateDecodeFilter::Encode(
      std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), level);
  return std::string(packed.begin(), packed.end());
}

std::string ImageNumber(long double v) {
  return core::U8(FormatPDFNumber(3, v));
}

}  // namespace

// Takes the part common to the three complements out as black. For (200, 100, 50) the complements
// are 55, 155 and 205, so K is 55 and C, M, Y become 0, 100 and 150. K is the smallest of the
// three, so no subtraction goes below zero. White gives four zeros, black gives K 255 alone.
CMYKBytes RGBToCMYK(uint8_t r, uint8_t g, uint8_t b) {
  CMYKBytes out;
  const uint8_t c = static_cast<uint8_t>(255 - r), m = static_cast<uint8_t>(255 - g),
                y = static_cast<uint8_t>(255 - b);
  out.K = std::min({c, m, y});
  out.C = static_cast<uint8_t>(c - out.K);
  out.M = static_cast<uint8_t>(m - out.K);
  out.Y = static_cast<uint8_t>(y - out.K);
  return out;
}

// The weights add up to 1, so the result runs from 0 for black to 1 for white; pure red gives
// 0.299.
long double RGBToGray(uint8_t r, uint8_t g, uint8_t b) {
  return 0.299L * r / 255 + 0.587L * g / 255 + 0.114L * b / 255;
}

// The key of a tiling pattern: the same image at another cell size is another pattern. The image
// index has a meaning only within one document's register, and so does the digest.
PDFXObjectHash PatternDigest(int32_t imageIndex, int32_t width, int32_t height) {
  uint8_t bytes[12];
  const int32_t values[3] = {imageIndex, width, height};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 4; ++k)
      bytes[i * 4 + k] = static_cast<uint8_t>(static_cast<uint32_t>(values[i]) >> (8 * k));
  return DigestOfBytes(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

// Gives the colour as numbers from 0 to 1 without an operator: four for CMYK, one for grey, three
// for RGB. SaveMask uses the bare numbers for the matte, while Color2Fill and Color2Stroke append
// the operator. No colour counts as black.
std::string PDFObjectsHelper::ColorComponents(uint32_t color) const {
  const uint32_t rgb = color == pg::kColorNone ? 0 : pg::ColorToRGB(color);
  // Red sits in the lowest byte and blue in the third.
  const auto r = static_cast<uint8_t>(rgb & 0xFF), g = static_cast<uint8_t>((rgb >> 8) & 0xFF),
             b = static_cast<uint8_t>((rgb >> 16) & 0xFF);
  switch (colorSpace_) {
    case PDFColorSpace::csDeviceCMYK: {
      const CMYKBytes k = RGBToCMYK(r, g, b);
      return ImageNumber(k.C / 255.0L) + ' ' + ImageNumber(k.M / 255.0L) + ' ' +
             ImageNumber(k.Y / 255.0L) + ' ' + ImageNumber(k.K / 255.0L);
    }
    case PDFColorSpace::csDeviceGray:
      return ImageNumber(RGBToGray(r, g, b));
    case PDFColorSpace::csDeviceRGB:
      break;
  }
  return ImageNumber(r / 255.0L) + ' ' + ImageNumber(g / 255.0L) + ' ' + ImageNumber(b / 255.0L);
}

// Lower-case operators set the fill colour. The operator has to agree with the number of
// components written for the colour space.
std::string PDFObjectsHelper::Color2Fill(uint32_t color) const {
  const char* op = colorSpace_ == PDFColorSpace::csDeviceCMYK   ? " k"
                   : colorSpace_ == PDFColorSpace::csDeviceGray ? " g"
                                                                : " rg";
  return ColorComponents(color) + op;
}

// The upper-case operators set the stroke colour; otherwise as Color2Fill.
std::string PDFObjectsHelper::Color2Stroke(uint32_t color) const {
  const char* op = colorSpace_ == PDFColorSpace::csDeviceCMYK   ? " K"
                   : colorSpace_ == PDFColorSpace::csDeviceGray ? " G"
                                                                : " RG";
  return ColorComponents(color) + op;
}

// Turns pixels into the data of an image object. CMYK documents get deflated raw samples, the
// others a JPEG at the writer's quality. Only the CMYK branch sets Jpeg to false, and
// OutXObjectImage chooses the filter by that flag.
PDFObjectsHelper::ImageForm PDFObjectsHelper::CreateSuitableGraphic(
    const pi::Bitmap& pixels) const {
  ImageForm form;
  form.Width = pixels.Width();
  form.Height = pixels.Height();
  if (colorSpace_ == PDFColorSpace::csDeviceCMYK) {
    // The C, M, Y, K bytes of each pixel, alpha blended onto white first.
    std::string raw(static_cast<size_t>(pixels.Width()) * static_cast<size_t>(pixels.Height()) * 4,
                    '\0');
    size_t o = 0;
    for (int32_t y = 0; y < pixels.Height(); ++y) {
      const uint8_t* row = pixels.ScanLine(y);
      for (int32_t x = 0; x < pixels.Width(); ++x, row += 4) {
        const unsigned a = row[3];
        auto blend = [a](uint8_t c) {
          // Adding 127 before the division rounds to the nearest value. Colour 100 at alpha 128
          // gives (12800 + 32385 + 127) / 255 = 177; at alpha 0 the result is 255, plain white.
          return static_cast<uint8_t>((c * a + 255 * (255 - a) + 127) / 255);
        };
        // The pixels lie in memory as blue, green, red, alpha, hence the reversed indexes.
        const CMYKBytes k = RGBToCMYK(blend(row[2]), blend(row[1]), blend(row[0]));
        raw[o++] = static_cast<char>(k.C);
        raw[o++] = static_cast<char>(k.M);
        raw[o++] = static_cast<char>(k.Y);
        raw[o++] = static_cast<char>(k.K);
      }
    }
    form.Jpeg = false;
    form.Data = DeflateBytes(raw, -1);
    return form;
  }
  const std::vector<uint8_t> jpeg = colorSpace_ == PDFColorSpace::csDeviceGray
                                        ? pi::EncodeJpegGray(pixels, quality_)
                                        : pi::EncodeJpeg(pixels, quality_);
  form.Data.assign(jpeg.begin(), jpeg.end());
  return form;
}

namespace {

// The graphic's pixels: a raster graphic's own, anything else drawn onto white.
pi::Bitmap PixelsOfGraphic(const pg::Graphic& graphic) {
  if (const auto* raster = dynamic_cast<const pg::RasterGraphic*>(&graphic))
    return raster->Pixels();
  pg::GraphicBitmap canvas;
  canvas.SetPixelFormat(pg::PixelFormat::pf32bit);
  // A graphic without width or height still gets a canvas of at least one pixel, so the image
  // never has a zero dimension.
  canvas.SetSize(std::max(1, graphic.Width()), std::max(1, graphic.Height()));
  graphic.Draw(canvas.GetCanvas(), core::Rect{0, 0, canvas.Width(), canvas.Height()});
  canvas.ReleaseCanvas();
  return canvas.Pixels();
}

}  // namespace

PDFObjectsHelper::ImageForm PDFObjectsHelper::GraphicToImageForm(const pg::Graphic& graphic) const {
  // In an RGB document a JPEG graphic's saved bytes are used directly instead of being encoded
  // again at quality_. Grey and CMYK documents need converted samples, so there it goes through
  // its pixels like any other graphic.
  if (colorSpace_ == PDFColorSpace::csDeviceRGB && dynamic_cast<const pg::JpegImage*>(&graphic)) {
    core::MemoryStream bytes;
    graphic.SaveToStream(bytes);
    ImageForm form;
    form.Width = graphic.Width();
    form.Height = graphic.Height();
    form.Data.assign(bytes.Data().begin(), bytes.Data().end());
    return form;
  }
  return CreateSuitableGraphic(PixelsOfGraphic(graphic));
}

// One byte per pixel, row after row without padding, which is the layout of an 8-bit DeviceGray
// image of the same size.
std::string PDFObjectsHelper::CreateAlphaMask(const pi::Bitmap& pixels) {
  std::string alpha(static_cast<size_t>(pixels.Width()) * static_cast<size_t>(pixels.Height()),
                    '\0');
  size_t o = 0;
  for (int32_t y = 0; y < pixels.Height(); ++y) {
    const uint8_t* row = pixels.ScanLine(y);
    for (int32_t x = 0; x < pixels.Width(); ++x) alpha[o++] = static_cast<char>(row[x * 4 + 3]);
  }
  return alpha;
}

int32_t PDFObjectsHelper::FindXObject(const PDFXObjectHash& digest) const {
  // Without a register every lookup is a miss.
  return xObjects_ ? xObjects_->Find(digest) : -1;
}

namespace {

// An image, mask or pattern object: its dictionary with "/Length", then the data (encrypted
// with the object's key under protection) ended by CR LF.
void WriteImageObject(const PDFObjectsHelper& helper, core::Stream& out, int32_t n,
                      PDFReportDictionary& dictionary, std::string_view data) {
  dictionary.Add(u"Length", pdf::MakeRef<pdf::PDFInteger>(static_cast<int64_t>(data.size())));
  dictionary.SetStreamData(data, true);
  helper.WriteObject(out, n, dictionary);
}

}  // namespace

// Writes the image and returns its register index, not its object number; the index makes the
// resource name "Im<index>". It does not look for an earlier copy, so the caller has to search by
// the digest first.
int32_t PDFObjectsHelper::OutXObjectImage(const PDFXObjectHash& digest, const ImageForm& image,
                                          int32_t maskId, bool withMask) {
  core::Stream& out = *pdfStream_;
  const int32_t n = UpdateXRef();
  const int32_t index = xObjects_->Add(n, digest);
  auto dictionary = pdf::MakeRef<PDFReportDictionary>();
  dictionary->AddName(u"Type", "XObject");
  dictionary->AddName(u"Subtype", "Image");
  // The document's colour space is declared for whatever data arrives, so the form must have been
  // made for that space.
  dictionary->AddName(u"ColorSpace", PDFColorSpaceName(colorSpace_));
  dictionary->Add(u"BitsPerComponent", 8);
  if (!image.Jpeg) {
    dictionary->AddName(u"Filter", "FlateDecode");
    dictionary->Add(u"Predictor", 15);
  } else {
    dictionary->AddName(u"Filter", "DCTDecode");
  }
  dictionary->Add(u"Width", image.Width);
  dictionary->Add(u"Height", image.Height);
  // Without withMask the maskId is ignored, so opaque images can pass 0.
  if (withMask) dictionary->AddReference(u"SMask", maskId);
  WriteImageObject(*this, out, n, *dictionary, image.Data);
  return index;
}

// Finds or writes the soft mask, then looks for the image that goes with it. A negative imageIndex
// on return means the caller still has to write the image, with the returned maskId and
// imageDigest. The alpha must have one byte for each pixel of the image.
void PDFObjectsHelper::SaveMask(const ImageForm& image, uint32_t matteColor, int32_t& imageIndex,
                                int32_t& maskId, PDFXObjectHash& imageDigest,
                                std::string_view alpha) {
  const std::string packed = DeflateBytes(alpha, 1);
  const PDFXObjectHash maskDigest = DigestOfBytes(packed);
  const int32_t existing = FindXObject(maskDigest);
  if (existing >= 0) {
    maskId = xObjects_->GetId(existing);
  } else {
    core::Stream& out = *pdfStream_;
    maskId = UpdateXRef();
    // Masks share the register with images and patterns, so the indexes of images need not be
    // consecutive.
    xObjects_->Add(maskId, maskDigest);
    auto dictionary = pdf::MakeRef<PDFReportDictionary>();
    dictionary->AddName(u"Type", "XObject");
    dictionary->AddName(u"Subtype", "Image");
    dictionary->AddName(u"ColorSpace", "DeviceGray");
    if (matteColor != pg::kColorNone) {
      auto matte = pdf::MakeRef<PDFReportArray>();
      matte->AddNumbers(ColorComponents(matteColor));
      dictionary->Add(u"Matte", matte);
    }
    dictionary->Add(u"BitsPerComponent", 8);
    dictionary->AddName(u"Filter", "FlateDecode");
    dictionary->Add(u"Width", image.Width);
    dictionary->Add(u"Height", image.Height);
    dictionary->Add(u"Interpolate", false);
    dictionary->CloseOnLastLine();
    WriteImageObject(*this, out, maskId, *dictionary, packed);
  }
  // The mask is part of the image's key: the same colours with another alpha need an object of
  // their own, since each image refers to a single mask.
  imageDigest = DigestOfBytes(packed, image.Data);
  imageIndex = FindXObject(imageDigest);
}

// Returns the register index of the graphic's image, writing it only if no equal one is in the
// document. Pixels with alpha go through SaveMask; everything else is keyed by its data alone.
int32_t PDFObjectsHelper::OutImage(const pg::Graphic& graphic) {
  int32_t index = -1;
  const auto* raster = dynamic_cast<const pg::RasterGraphic*>(&graphic);
  if (raster && raster->Pixels().HasAlpha()) {
    const pi::Bitmap& pixels = raster->Pixels();
    const ImageForm form = CreateSuitableGraphic(pixels);
    int32_t maskId = 0;
    PDFXObjectHash digest;
    SaveMask(form, pg::kColorNone, index, maskId, digest, CreateAlphaMask(pixels));
    if (index < 0) index = OutXObjectImage(digest, form, maskId, true);
  } else {
    const ImageForm form = GraphicToImageForm(graphic);
    const PDFXObjectHash digest = DigestOfBytes(form.Data);
    index = FindXObject(digest);
    if (index < 0) index = OutXObjectImage(digest, form, 0, false);
  }
  // A reused image is added too, because each page has to list the images it draws, whichever page
  // first wrote them.
  if (pageXObjects_) pageXObjects_->Add(index);
  return index;
}

// Finds or writes a tiling pattern that repeats an image already in the register. Returns its
// place in the page's pattern list, which is neither the object number nor the register index, or
// -1 without such a list.
int32_t PDFObjectsHelper::OutPattern(int32_t imageIndex, int32_t width, int32_t height) {
  const PDFXObjectHash digest = PatternDigest(imageIndex, width, height);
  const int32_t existing = FindXObject(digest);
  int32_t n = 0;
  if (existing >= 0) {
    n = xObjects_->GetId(existing);
  } else {
    core::Stream& out = *pdfStream_;
    n = UpdateXRef();
    xObjects_->Add(n, digest);
    const core::String image = u"Im" + core::IntToStr(imageIndex);
    // The image's name here must be the key used in the pattern's resources below.
    const std::string content = "q /" + core::U8(image) + " Do Q\r\n";
    auto dictionary = pdf::MakeRef<PDFReportDictionary>();
    dictionary->AddName(u"Type", "Pattern");
    dictionary->Add(u"PatternType", 1);
    dictionary->Add(u"PaintType", 1);
    dictionary->Add(u"TilingType", 2);
    auto box = pdf::MakeRef<PDFReportArray>();
    // The cell is a unit square, which an image fills by itself, and the matrix scales it to the
    // wanted size. For 16 by 8 the matrix is 16 0 0 8 0 0, so one tile covers 16 by 8 units.
    for (const int32_t v : {0, 0, 1, 1}) box->Add(v);
    dictionary->Add(u"BBox", box);
    dictionary->Add(u"XStep", 1);
    dictionary->Add(u"YStep", 1);
    auto images = pdf::MakeRef<PDFReportDictionary>(PDFEntryLayout::Inline);
    images->AddReference(image, xObjects_->GetId(imageIndex));
    auto resources = pdf::MakeRef<PDFReportDictionary>(PDFEntryLayout::Inline);
    resources->Add(u"XObject", images);
    dictionary->Add(u"Resources", resources);
    auto matrix = pdf::MakeRef<PDFReportArray>();
    for (const int32_t v : {width, 0, 0, height, 0, 0}) matrix->Add(v);
    dictionary->Add(u"Matrix", matrix);
    WriteImageObject(*this, out, n, *dictionary, content);
  }
  return patterns_ ? patterns_->Add(n) : -1;
}

pdf::Ref<PDFReportDictionary> PDFObjectsHelper::PagePatterns() const {
  // Null tells the caller that there is nothing to list.
  if (!patterns_ || patterns_->Count() == 0) return nullptr;
  auto patterns = pdf::MakeRef<PDFReportDictionary>(PDFEntryLayout::Inline);
  for (int32_t i = 0; i < patterns_->Count(); ++i)
    patterns->AddReference(u"P" + core::IntToStr(i), patterns_->GetNo(i));
  return patterns;
}

// ---------------------------------------------------------------- bitmap utilities

std::unique_ptr<pg::GraphicBitmap> NewBitmap(pg::PixelFormat format, int32_t width,
                                             int32_t height) {
  auto bitmap = std::make_unique<pg::GraphicBitmap>();
  bitmap->SetPixelFormat(format);
  bitmap->SetSize(width, height);
  return bitmap;
}

int64_t PixelCount(const pg::Graphic& graphic) {
  // One factor is widened before multiplying: 50000 by 50000 is 2500000000, more than a 32-bit
  // integer holds.
  return static_cast<int64_t>(graphic.Width()) * graphic.Height();
}

std::unique_ptr<pg::GraphicBitmap> StretchBitmap(const core::Size& size,
                                                 const pg::GraphicBitmap& bitmap) {
  auto out = NewBitmap(bitmap.GetPixelFormat(), size.Width, size.Height);
  out->SetTransparent(bitmap.Transparent());
  // With an empty source or a size without area nothing is scaled, and the new bitmap is returned
  // without pixels from the source.
  if (!bitmap.Empty() && size.Width > 0 && size.Height > 0)
    out->SetPixels(pi::Scale(bitmap.Pixels(), size.Width, size.Height));
  return out;
}

std::unique_ptr<pg::GraphicBitmap> StretchBitmapWithAlpha(const pg::GraphicBitmap& bitmap,
                                                          const core::Size& size) {
  // Unlike StretchBitmap this returns null for input it cannot handle, so the caller has to check
  // the result.
  if (bitmap.GetPixelFormat() != pg::PixelFormat::pf32bit || bitmap.Empty() || size.Width <= 0 ||
      size.Height <= 0)
    return nullptr;
  // Colours and alpha apart: the alpha as grey levels, the colours opaque.
  const pi::Bitmap& source = bitmap.Pixels();
  pi::Bitmap colours = source, alpha(source.Width(), source.Height());
  for (int32_t y = 0; y < source.Height(); ++y) {
    uint8_t* c = colours.ScanLine(y);
    uint8_t* a = alpha.ScanLine(y);
    for (int32_t x = 0; x < source.Width(); ++x, c += 4, a += 4) {
      // The alpha must be copied before c[3] is overwritten two lines below. For alpha 64 the grey
      // pixel becomes 64, 64, 64 and opaque, and the colour pixel becomes opaque as well.
      a[0] = a[1] = a[2] = c[3];
      a[3] = 255;
      c[3] = 255;
    }
  }
  pi::Bitmap scaled = pi::Scale(colours, size.Width, size.Height);
  const pi::Bitmap scaledAlpha = pi::Scale(alpha, size.Width, size.Height);
  for (int32_t y = 0; y < scaled.Height(); ++y) {
    uint8_t* c = scaled.ScanLine(y);
    const uint8_t* a = scaledAlpha.ScanLine(y);
    // The three grey channels were filled alike, so the first is enough. Both bitmaps were scaled
    // to the same size, so rows and columns match.
    for (int32_t x = 0; x < scaled.Width(); ++x) c[x * 4 + 3] = a[x * 4];
  }
  auto out = NewBitmap(pg::PixelFormat::pf32bit, size.Width, size.Height);
  out->SetTransparent(bitmap.Transparent());
  out->SetAlphaFormat(bitmap.GetAlphaFormat());
  out->SetPixels(std::move(scaled));
  return out;
}

std::vector<uint32_t> GrayPalette() {
  std::vector<uint32_t> palette(256);
  // The level is repeated in the three colour bytes and the top byte stays 0: entry 128 is
  // 0x808080.
  for (uint32_t i = 0; i < 256; ++i) palette[i] = i | (i << 8) | (i << 16);
  return palette;
}

// Stores C, M, Y and K in the four bytes of each pixel of a new 32-bit bitmap. The fourth byte is
// then black, not alpha, and the source's alpha is dropped. Formats other than 24 and 32 bits give
// null.
std::unique_ptr<pg::GraphicBitmap> BitmapToCMYK(const pg::GraphicBitmap& bitmap) {
  const pg::PixelFormat format = bitmap.GetPixelFormat();
  if (format != pg::PixelFormat::pf24bit && format != pg::PixelFormat::pf32bit) return nullptr;
  pi::Bitmap pixels = bitmap.Pixels();
  for (int32_t y = 0; y < pixels.Height(); ++y) {
    uint8_t* p = pixels.ScanLine(y);
    for (int32_t x = 0; x < pixels.Width(); ++x, p += 4) {
      // All three colours are read before the first byte is overwritten, since the conversion is
      // done in place.
      const CMYKBytes k = RGBToCMYK(p[2], p[1], p[0]);
      p[0] = k.C;
      p[1] = k.M;
      p[2] = k.Y;
      p[3] = k.K;
    }
  }
  auto out = NewBitmap(pg::PixelFormat::pf32bit, pixels.Width(), pixels.Height());
  out->SetPixels(std::move(pixels));
  return out;
}

}  // namespace qv::report
