// Office images, image references and the per-document image cache.
#include "wordprocessor/model/pictures/office_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/exception.h"
#include "platform/storage/zlib_streams.h"
#include "wordprocessor/model/units/measurement_units.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

namespace gfx = platform::graphics;

namespace {

// Implements office images, their metafile variants, the references that document content holds
// and the cache that owns shared images. Bytes are first matched to a format, which picks the
// class; sizes then flow from physical dimension to original units (pixels, or hundredths of a
// millimetre for metafiles) and on to twips or model units. The CRC-32 and a metafile's size are
// remembered until the Changing and Changed hooks drop them. The CRC also serves as the cache key,
// with a byte comparison telling apart images that share one. References forward to their image
// and, when cloned into another cache, reuse or add an equal image there.
struct FormatFacts {
  const char16_t* ContentType;
  const char16_t* Extension;
};

// Indexed by OfficeImageFormat.
constexpr FormatFacts kFormats[] = {
    {u"", u""},
    {u"image/bitmap", u"bmp"},
    {u"application/x-msmetafile", u"emf"},
    {u"", u""},
    {u"image/gif", u"gif"},
    {u"image/x-icon", u"ico"},
    {u"image/jpeg", u"jpg"},
    {u"image/bitmap", u"bmp"},
    {u"image/png", u"png"},
    {u"image/tiff", u"tif"},
    {u"application/x-msmetafile", u"wmf"},
};

// Together with OfficeFormatOf this maps the two enumerations onto each other; a new format needs
// a case in both. None and values outside the enumeration give Unknown.
gfx::ImageDataFormat DataFormatOf(OfficeImageFormat format) {
  switch (format) {
    case OfficeImageFormat::Bmp:
      return gfx::ImageDataFormat::Bitmap;
    case OfficeImageFormat::Emf:
      return gfx::ImageDataFormat::Emf;
    case OfficeImageFormat::Exif:
      return gfx::ImageDataFormat::Exif;
    case OfficeImageFormat::Gif:
      return gfx::ImageDataFormat::Gif;
    case OfficeImageFormat::Icon:
      return gfx::ImageDataFormat::Icon;
    case OfficeImageFormat::Jpeg:
      return gfx::ImageDataFormat::Jpeg;
    case OfficeImageFormat::MemoryBmp:
      return gfx::ImageDataFormat::MemoryBitmap;
    case OfficeImageFormat::Png:
      return gfx::ImageDataFormat::Png;
    case OfficeImageFormat::Tiff:
      return gfx::ImageDataFormat::Tiff;
    case OfficeImageFormat::Wmf:
      return gfx::ImageDataFormat::Wmf;
    case OfficeImageFormat::None:
      break;
  }
  return gfx::ImageDataFormat::Unknown;
}

// The inverse of DataFormatOf, with Unknown turning into None.
OfficeImageFormat OfficeFormatOf(gfx::ImageDataFormat format) {
  switch (format) {
    case gfx::ImageDataFormat::Bitmap:
      return OfficeImageFormat::Bmp;
    case gfx::ImageDataFormat::Jpeg:
      return OfficeImageFormat::Jpeg;
    case gfx::ImageDataFormat::Png:
      return OfficeImageFormat::Png;
    case gfx::ImageDataFormat::Tiff:
      return OfficeImageFormat::Tiff;
    case gfx::ImageDataFormat::Gif:
      return OfficeImageFormat::Gif;
    case gfx::ImageDataFormat::Emf:
      return OfficeImageFormat::Emf;
    case gfx::ImageDataFormat::Exif:
      return OfficeImageFormat::Exif;
    case gfx::ImageDataFormat::Icon:
      return OfficeImageFormat::Icon;
    case gfx::ImageDataFormat::MemoryBitmap:
      return OfficeImageFormat::MemoryBmp;
    case gfx::ImageDataFormat::Wmf:
      return OfficeImageFormat::Wmf;
    case gfx::ImageDataFormat::Unknown:
      break;
  }
  return OfficeImageFormat::None;
}

std::unique_ptr<core::MemoryStream> StreamOf(std::vector<uint8_t> bytes) {
  return std::make_unique<core::MemoryStream>(std::move(bytes));
}

// Keeps converted sizes from collapsing: 0 and -1 give 1. The parameter is 64 bits wide so that
// callers can pass products that exceed int32.
int32_t AtLeastOne(int64_t v) {
  return v < 1 ? 1 : SaturateToInt32(v);
}

}  // namespace

// OfficeImage

std::unique_ptr<OfficeImage> OfficeImage::CreateImage(core::Stream& stream) {
  const int64_t start = stream.Position();
  std::unique_ptr<OfficeImage> image = CreateImage(stream.ReadToEnd());
  // A failed attempt puts the stream back where it was, so the caller can try another reader;
  // after a success it stays at the end.
  if (!image) stream.SetPosition(start);
  return image;
}

std::unique_ptr<OfficeImage> OfficeImage::CreateImage(std::vector<uint8_t> bytes) {
  const gfx::ImageDataFormat format = gfx::DetectImageDataFormat(bytes);
  // Unrecognised bytes are turned away before an object is created.
  if (format == gfx::ImageDataFormat::Unknown) return nullptr;
  std::unique_ptr<OfficeImage> image;
  // Metafiles need their own classes because they are measured in hundredths of a millimetre and
  // write WMF differently.
  if (format == gfx::ImageDataFormat::Emf)
    image = std::make_unique<OfficeEmfImage>();
  else if (format == gfx::ImageDataFormat::Wmf)
    image = std::make_unique<OfficeWmfImage>();
  else
    image = std::make_unique<OfficeImage>();
  // Recognised bytes can still be damaged. Loading errors of the core::Exception family become
  // null, while others, such as std::bad_alloc, reach the caller.
  try {
    image->LoadFromBytes(std::move(bytes));
  } catch (const core::Exception&) {
    return nullptr;
  }
  return image;
}

String OfficeImage::GetContentType(OfficeImageFormat format) {
  // The enumeration value is the row number and is not range-checked, so kFormats must keep the
  // order of OfficeImageFormat and gain a row with each new format. None and Exif give an empty
  // string.
  return kFormats[static_cast<size_t>(format)].ContentType;
}

String OfficeImage::GetExtension(OfficeImageFormat format) {
  // The extension comes without a dot, for instance jpg. Bmp and MemoryBmp share bmp.
  return kFormats[static_cast<size_t>(format)].Extension;
}

Size OfficeImage::GetSizeInPixels() const {
  return PixelSize();
}

bool OfficeImage::GetSuppressStore() const {
  // The explicit flag holds in any state; the placeholder flag counts just until the real picture
  // is loaded.
  return suppressStore_ || (suppressStorePlaceholder_ && !GetIsLoaded());
}

Size OfficeImage::GetSizeInTwips() const {
  // Both steps have metafile versions that work in hundredths of a millimetre, so they must be
  // replaced as a pair.
  return OriginalUnitsToTwips(GetSizeInOriginalUnits());
}

OfficeImageFormat OfficeImage::GetRawFormat() const {
  return OfficeFormatOf(DataFormat());
}

float OfficeImage::GetHorizontalResolution() const {
  // An empty image answers 96, which gives the unit conversions a usable divisor.
  return Empty() ? 96.0f : HorizontalResolution();
}

float OfficeImage::GetVerticalResolution() const {
  return Empty() ? 96.0f : VerticalResolution();
}

SizeF OfficeImage::GetPhysicalDimension() const {
  return Empty() ? SizeF{} : PhysicalDimension();
}

Size OfficeImage::GetSizeInOriginalUnits() const {
  const SizeF d = GetPhysicalDimension();
  // Fractions are cut off here, so 10.9 gives 10, whereas OfficeMetafile rounds.
  return Size{TruncToInt32(d.Width), TruncToInt32(d.Height)};
}

std::vector<uint8_t> OfficeImage::GetEmfImageBytes() const {
  if (Empty()) return {};
  // A metafile is converted record by record format; other pictures have their pixels recorded
  // into a new EMF.
  if (const gfx::Metafile* m = GetMetafile()) return m->ToEmf().Write();
  return gfx::RecordBitmapAsEmf(Pixels(), Width(), Height()).Write();
}

std::vector<uint8_t> OfficeImage::GetWmfImageBytes() const {
  if (Empty()) return {};
  if (const gfx::Metafile* m = GetMetafile()) return m->ToWmf().WriteBits();
  // The frame is one pixel larger than the picture in both directions: 100 by 50 pixels are
  // recorded as 101 by 51. The EMF is an intermediate step, converted to WMF below.
  const gfx::EmfMetafile emf = gfx::RecordBitmapAsEmf(Pixels(), Width() + 1, Height() + 1);
  return gfx::ConvertEmfToWmf(emf, gfx::MapMode::Anisotropic).WriteBits();
}

Size OfficeImage::OriginalUnitsToTwips(Size value) const {
  // A resolution of zero would divide by zero; 1440 in its place makes one unit equal one twip.
  const long double dpiX = GetHorizontalResolution() == 0 ? 1440 : GetHorizontalResolution();
  const long double dpiY = GetVerticalResolution() == 0 ? 1440 : GetVerticalResolution();
  // 96 pixels at 96 dpi give 1440 twips and 100 at 72 dpi give 2000. The long double factor avoids
  // int32 overflow, and a result below one twip, such as 1 pixel at 2880 dpi, is raised to 1.
  return Size{AtLeastOne(TruncToInt32(value.Width * 1440.0L / dpiX)),
              AtLeastOne(TruncToInt32(value.Height * 1440.0L / dpiY))};
}

Size OfficeImage::OriginalUnitsToHundredthsOfMillimeter(Size value) const {
  const long double dpiX = GetHorizontalResolution() == 0 ? 1440 : GetHorizontalResolution();
  const long double dpiY = GetVerticalResolution() == 0 ? 1440 : GetVerticalResolution();
  // Rounds where the twips version truncates: 100 pixels at 96 dpi are 2645.83, so 2646.
  return Size{AtLeastOne(RoundToInt32(value.Width / dpiX * 2540)),
              AtLeastOne(RoundToInt32(value.Height / dpiY * 2540))};
}

Size OfficeImage::CalculateImageSizeInModelUnits(
    const IDocumentModelUnitConverter& converter) const {
  const Size s = converter.PixelsToModelUnits(GetSizeInOriginalUnits(), GetHorizontalResolution(),
                                              GetVerticalResolution());
  // A tiny picture may convert to 0 model units; it is given 1 so that it still has an extent.
  return Size{AtLeastOne(s.Width), AtLeastOne(s.Height)};
}

bool OfficeImage::EnsureLoadComplete(int32_t /*timeout*/) {
  // There is nothing to wait for in this class, so the timeout has no effect.
  return true;
}

std::unique_ptr<core::MemoryStream> OfficeImage::GetImageBytesStream(
    OfficeImageFormat format) const {
  // WMF and EMF are written by the metafile methods, which also handle bitmaps; the rest goes to
  // the encoder.
  if (format == OfficeImageFormat::Wmf) return GetWmfImageBytesStream();
  if (format == OfficeImageFormat::Emf) return GetEmfImageBytesStream();
  return StreamOf(Encode(DataFormatOf(format)));
}

std::unique_ptr<core::MemoryStream> OfficeImage::GetImageBytesStreamSafe(
    OfficeImageFormat format) const {
  try {
    // If the requested format cannot be written, the caller receives PNG bytes with no sign of the
    // switch, so it must not assume the format it asked for. A failure of the PNG attempt is
    // passed on.
    return GetImageBytesStream(format);
  } catch (const std::exception&) {
    return GetImageBytesStream(OfficeImageFormat::Png);
  }
}

std::vector<uint8_t> OfficeImage::GetImageBytesSafe(OfficeImageFormat format) const {
  // The temporary stream lives until the end of the return expression, by which time the result
  // has been built from its data.
  return std::move(GetImageBytesStreamSafe(format)->Data());
}

int32_t OfficeImage::CalculateCrc32() {
  // Computed on first use and kept until Changed clears it or SetCrc32 replaces it. An empty image
  // has 0, and the unsigned checksum is stored as a signed 32-bit key.
  if (!crc32_) {
    const uint32_t crc = Empty() ? 0 : platform::storage::Crc32(Data());
    crc32_ = static_cast<int32_t>(crc);
  }
  return *crc32_;
}

std::unique_ptr<core::MemoryStream> OfficeImage::GetEmfImageBytesStream() const {
  return StreamOf(GetEmfImageBytes());
}

std::unique_ptr<core::MemoryStream> OfficeImage::GetWmfImageBytesStream() const {
  return StreamOf(GetWmfImageBytes());
}

void OfficeImage::SetResolution(float dpiX, float dpiY) {
  // Setting the current values again does nothing.
  if (dpiX != HorizontalResolution() || dpiY != VerticalResolution())
    Image::SetResolution(dpiX, dpiY);
}

std::unique_ptr<OfficeImage> OfficeImage::Clone() const {
  // The cast relies on CreateInstance returning an OfficeImage or a class derived from it; Assign
  // then fills in the content.
  std::unique_ptr<OfficeImage> copy(static_cast<OfficeImage*>(CreateInstance().release()));
  copy->Assign(*this);
  return copy;
}

void OfficeImage::Assign(const gfx::Image& source) {
  // The picture is taken over first, because Changed clears the CRC and would undo the value
  // stored below if it ran later. A source that is no OfficeImage leaves the remaining fields
  // untouched.
  Image::Assign(source);
  if (auto* s = dynamic_cast<const OfficeImage*>(&source); s && s != this) {
    // The source's own CRC-32 (the bytes are the same, so is the key).
    crc32_ = const_cast<OfficeImage*>(s)->CalculateCrc32();
    desiredSizeAfterLoad_ = s->GetDesiredSizeAfterLoad();
    isLoaded_ = s->GetIsLoaded();
    shouldSetDesiredSizeAfterLoad_ = s->GetShouldSetDesiredSizeAfterLoad();
    // The two raw flags are copied, not the combined answer of GetSuppressStore; otherwise a
    // placeholder's temporary suppression would become permanent in the copy.
    suppressStore_ = s->suppressStore_;
    suppressStorePlaceholder_ = s->suppressStorePlaceholder_;
    uri_ = s->GetUri();
  }
}

Rect OfficeImage::ClientRectInImageUnits() const {
  const Size s = SizeInImageUnits();
  return Rect{0, 0, s.Width, s.Height};
}

Size OfficeImage::SizeInImageUnits() const {
  // For this class image units are pixels.
  return PixelSize();
}

Size OfficeImage::SizeInHundredthsOfMillimeter() const {
  return OriginalUnitsToHundredthsOfMillimeter(GetSizeInOriginalUnits());
}

void OfficeImage::Changing() {
  if (!OnChanging.Empty()) OnChanging.Invoke(this, EventArgs::Empty());
}

void OfficeImage::Changed() {
  // The CRC is dropped before the event is raised, so a handler that asks for it gets the checksum
  // of the new content.
  crc32_.reset();
  if (!OnChanged.Empty()) OnChanged.Invoke(this, EventArgs::Empty());
}

// OfficeMetafile

OfficeMetafile::OfficeMetafile(int32_t width, int32_t height, platform::imaging::Argb /*color*/) {
  // Creates an EMF whose frame is given in pixels; the colour argument is not used.
  SetMetafile(gfx::Metafile(gfx::EmfMetafile::CreateWithPixelFrame(width, height)));
}

OfficeMetafile::OfficeMetafile(core::Stream& stream) {
  const std::vector<uint8_t> bytes = stream.ReadToEnd();
  const gfx::ImageDataFormat format = gfx::DetectImageDataFormat(bytes);
  // Other picture formats are refused here even if OfficeImage could load them. The exception
  // leaves no object behind, and the stream has already been read to its end.
  if (format != gfx::ImageDataFormat::Emf && format != gfx::ImageDataFormat::Wmf)
    throw gfx::ImageException("The data is not a metafile");
  LoadFromBytes(bytes);
}

Size OfficeMetafile::MetafileSizeInHundredthsOfMillimeter() {
  // A metafile's original units are hundredths of a millimetre, so no conversion is needed.
  return GetSizeInOriginalUnits();
}

void OfficeMetafile::Clear() {
  OfficeImage::Clear();
  // Without this the emptied object would go on reporting its old size.
  metafileSize_ = kUnknownSize;
}

void OfficeMetafile::Assign(const gfx::Image& source) {
  OfficeImage::Assign(source);
  if (auto* s = dynamic_cast<const OfficeMetafile*>(&source); s && s != this)
    metafileSize_.Set(s->metafileSize_.Get());
}

void OfficeMetafile::Changing() {
  OfficeImage::Changing();
  // Reset after the event, so a size that a handler asked for, and thereby stored, is dropped too.
  metafileSize_ = kUnknownSize;
}

Size OfficeMetafile::GetSizeInOriginalUnits() const {
  // One 64-bit value holds the width in the upper and the height in the lower 32 bits, so both are
  // read together. 2540 by 1270 is 0x000009EC000004F6.
  const uint64_t packed = metafileSize_.Get();
  if (packed != kUnknownSize)
    return Size{static_cast<int32_t>(packed >> 32), static_cast<int32_t>(packed & 0xFFFFFFFFu)};
  // The answer for an empty picture is not stored, so a metafile loaded later is measured
  // properly.
  if (Empty()) return Size{-1, -1};
  const SizeF d = GetPhysicalDimension();
  // Stored sizes are at least 1 by 1, which also separates them from the -1 by -1 of an empty
  // picture.
  const Size size{AtLeastOne(RoundToInt32(d.Width)), AtLeastOne(RoundToInt32(d.Height))};
  metafileSize_.Set(PackSize(size));
  return size;
}

std::vector<uint8_t> OfficeMetafile::GetWmfImageBytes() const {
  if (Empty()) return {};
  // The content passes through EMF whatever its kind; OfficeWmfImage replaces this method to write
  // WMF directly.
  return gfx::ConvertEmfToWmf(GetHenhmetafile(), gfx::MapMode::Anisotropic).WriteBits();
}

Size OfficeMetafile::OriginalUnitsToTwips(Size value) const {
  // 72 / 127 is 1440 / 2540 reduced: 2540 give 1440 twips and 100 give 56, the fraction being cut
  // off. The 64-bit product cannot overflow, and -1 from an empty picture ends up as 1.
  return Size{AtLeastOne(int64_t{value.Width} * 72 / 127),
              AtLeastOne(int64_t{value.Height} * 72 / 127)};
}

Size OfficeMetafile::CalculateImageSizeInModelUnits(
    const IDocumentModelUnitConverter& converter) const {
  // Resolution plays no part here, unlike in the bitmap version, because the size is already
  // physical.
  const Size s = converter.HundredthsOfMillimeterToModelUnits(GetSizeInOriginalUnits());
  return Size{AtLeastOne(s.Width), AtLeastOne(s.Height)};
}

gfx::EmfMetafile OfficeMetafile::GetHenhmetafile() const {
  const gfx::Metafile* m = GetMetafile();
  // Callers must rule out an empty picture first, as GetWmfImageBytes does, or be ready for the
  // exception.
  if (!m) throw gfx::ImageException("The picture holds no metafile");
  return m->ToEmf();
}

std::vector<uint8_t> OfficeWmfImage::GetWmfImageBytes() const {
  const gfx::Metafile* m = GetMetafile();
  // Without a metafile the result is empty, with no exception.
  if (!m) return {};
  return m->ToWmf().WriteBits();
}

// OfficeImageReference

OfficeImageReference::OfficeImageReference(ImageCache* owner, OfficeImage* baseImage)
    : image_(baseImage), owner_(owner) {}

std::unique_ptr<OfficeImageReference> OfficeImageReference::CreateReference(
    ImageCache* cache, OfficeImage* image) const {
  // The new reference gets plain pointers to both; cached images belong to ImageCache, so the
  // image must outlive the references that use it.
  return std::make_unique<OfficeImageReference>(cache, image);
}

void OfficeImageReference::RaiseNativeImageChanging() {
  // The sender is the image itself, not this reference.
  if (!NativeImageChanging.Empty()) NativeImageChanging.Invoke(image_, EventArgs::Empty());
}

void OfficeImageReference::RaiseNativeImageChanged(Size desiredSizeInTwips) {
  // Without subscribers no argument object is built.
  if (NativeImageChanged.Empty()) return;
  NativeImageChangedEventArgs args(desiredSizeInTwips);
  NativeImageChanged.Invoke(image_, args);
}

std::unique_ptr<OfficeImageReference> OfficeImageReference::Clone(ImageCache* cache) const {
  // Within one cache, or without an image, the clone shares the same pointer; a null cache means
  // the present owner.
  if (!cache || cache == owner_ || !image_) return CreateReference(cache ? cache : owner_, image_);
  // The key the image has in its own cache is preferred, and the CRC is calculated when there is
  // no owner or the image is not cached there.
  int32_t key = owner_ ? owner_->GetImageKey(image_) : -1;
  if (key == -1) key = image_->CalculateCrc32();
  // Looking first is required, since AddImage throws for an equal image under the same key.
  // Cloning the same picture twice into a cache therefore yields two references to one cached
  // copy.
  OfficeImage* target = cache->FindImage(key, *image_);
  if (!target) target = cache->AddImage(image_->Clone(), key);
  return CreateReference(cache, target);
}

// Forwarding to the image referred to; without one the reference answers as an empty
// office image.
#define QV_FORWARD(call, fallback) return image_ ? image_->call : fallback

String OfficeImageReference::GetUri() const {
  // The fallback names OfficeImage explicitly to run the base version on this object; an
  // unqualified call would come back to this method and recurse without end. The forwarding
  // methods below follow the same pattern.
  QV_FORWARD(GetUri(), OfficeImage::GetUri());
}
void OfficeImageReference::SetUri(const String& value) {
  // With no image to write to, the value is dropped; the other forwarding setters do the same.
  if (image_) image_->SetUri(value);
}
bool OfficeImageReference::GetIsLoaded() const {
  QV_FORWARD(GetIsLoaded(), OfficeImage::GetIsLoaded());
}
Size OfficeImageReference::GetSizeInPixels() const {
  QV_FORWARD(GetSizeInPixels(), OfficeImage::GetSizeInPixels());
}
bool OfficeImageReference::GetSuppressStore() const {
  QV_FORWARD(GetSuppressStore(), OfficeImage::GetSuppressStore());
}
Size OfficeImageReference::GetSizeInTwips() const {
  // Without an image this gives 1 by 1 twip: the empty size of 0 is converted at 96 dpi and raised
  // by AtLeastOne.
  QV_FORWARD(GetSizeInTwips(), OfficeImage::GetSizeInTwips());
}
OfficeImageFormat OfficeImageReference::GetRawFormat() const {
  QV_FORWARD(GetRawFormat(), OfficeImage::GetRawFormat());
}
float OfficeImageReference::GetHorizontalResolution() const {
  QV_FORWARD(GetHorizontalResolution(), OfficeImage::GetHorizontalResolution());
}
SizeF OfficeImageReference::GetPhysicalDimension() const {
  QV_FORWARD(GetPhysicalDimension(), OfficeImage::GetPhysicalDimension());
}
Size OfficeImageReference::GetSizeInOriginalUnits() const {
  QV_FORWARD(GetSizeInOriginalUnits(), OfficeImage::GetSizeInOriginalUnits());
}
float OfficeImageReference::GetVerticalResolution() const {
  QV_FORWARD(GetVerticalResolution(), OfficeImage::GetVerticalResolution());
}
Size OfficeImageReference::GetDesiredSizeAfterLoad() const {
  QV_FORWARD(GetDesiredSizeAfterLoad(), OfficeImage::GetDesiredSizeAfterLoad());
}
bool OfficeImageReference::GetShouldSetDesiredSizeAfterLoad() const {
  QV_FORWARD(GetShouldSetDesiredSizeAfterLoad(), OfficeImage::GetShouldSetDesiredSizeAfterLoad());
}
void OfficeImageReference::SetDesiredSizeAfterLoad(Size value) {
  if (image_) image_->SetDesiredSizeAfterLoad(value);
}
void OfficeImageReference::SetShouldSetDesiredSizeAfterLoad(bool value) {
  if (image_) image_->SetShouldSetDesiredSizeAfterLoad(value);
}
void OfficeImageReference::SetSuppressStore(bool value) {
  if (image_) image_->SetSuppressStore(value);
}
std::vector<uint8_t> OfficeImageReference::GetEmfImageBytes() const {
  QV_FORWARD(GetEmfImageBytes(), OfficeImage::GetEmfImageBytes());
}
std::vector<uint8_t> OfficeImageReference::GetWmfImageBytes() const {
  QV_FORWARD(GetWmfImageBytes(), OfficeImage::GetWmfImageBytes());
}
Size OfficeImageReference::OriginalUnitsToTwips(Size value) const {
  QV_FORWARD(OriginalUnitsToTwips(value), OfficeImage::OriginalUnitsToTwips(value));
}
Size OfficeImageReference::OriginalUnitsToHundredthsOfMillimeter(Size value) const {
  QV_FORWARD(OriginalUnitsToHundredthsOfMillimeter(value),
             OfficeImage::OriginalUnitsToHundredthsOfMillimeter(value));
}
Size OfficeImageReference::CalculateImageSizeInModelUnits(
    const IDocumentModelUnitConverter& converter) const {
  // Forwarding lets a metafile apply its own units. The base version would treat the size as
  // pixels.
  QV_FORWARD(CalculateImageSizeInModelUnits(converter),
             OfficeImage::CalculateImageSizeInModelUnits(converter));
}
bool OfficeImageReference::CanGetImageBytes(OfficeImageFormat format) const {
  QV_FORWARD(CanGetImageBytes(format), OfficeImage::CanGetImageBytes(format));
}
bool OfficeImageReference::EnsureLoadComplete(int32_t timeout) {
  QV_FORWARD(EnsureLoadComplete(timeout), OfficeImage::EnsureLoadComplete(timeout));
}
std::unique_ptr<core::MemoryStream> OfficeImageReference::GetImageBytesStream(
    OfficeImageFormat format) const {
  QV_FORWARD(GetImageBytesStream(format), OfficeImage::GetImageBytesStream(format));
}
bool OfficeImageReference::IsExportSupported(OfficeImageFormat format) const {
  QV_FORWARD(IsExportSupported(format), OfficeImage::IsExportSupported(format));
}
int32_t OfficeImageReference::CalculateCrc32() {
  // The checksum is remembered in the image, so references to the same image share it.
  QV_FORWARD(CalculateCrc32(), OfficeImage::CalculateCrc32());
}

#undef QV_FORWARD

// ImageCache

OfficeImage* ImageCache::AddImage(std::unique_ptr<OfficeImage> image, int32_t crc32) {
  // The cache takes ownership; on an exception the image passed in is destroyed with the argument.
  if (!image) throw core::ArgumentNullException(u"image");
  // Indexing creates the bucket if the key is new. Images with the same CRC but different bytes
  // live side by side in it.
  std::vector<std::unique_ptr<OfficeImage>>& bucket = images_[crc32];
  for (const auto& cached : bucket)
    if (cached.get() == image.get() || HaveSameBytes(*cached, *image))
      throw core::ArgumentException(u"Duplicates not allowed");
  // The key is stored as the image's CRC, so the quick path of GetImageKey finds it even if the
  // caller chose a key of its own.
  image->SetCrc32(crc32);
  bucket.push_back(std::move(image));
  // The returned pointer survives growth of the bucket, because the vector moves the owning
  // pointers and not the images.
  return bucket.back().get();
}

OfficeImage* ImageCache::GetImage(int32_t crc32) const {
  const auto it = images_.find(crc32);
  // Gives the first image under the key. When several share a CRC, FindImage is needed to get the
  // right one.
  return it == images_.end() || it->second.empty() ? nullptr : it->second.front().get();
}

OfficeImage* ImageCache::FindImage(int32_t crc32, const OfficeImage& image) const {
  const auto it = images_.find(crc32);
  if (it == images_.end()) return nullptr;
  // The CRC just selects the bucket; identity or equal bytes decide, so a checksum collision does
  // not return a different picture.
  for (const auto& cached : it->second)
    if (cached.get() == &image || HaveSameBytes(*cached, image)) return cached.get();
  return nullptr;
}

int32_t ImageCache::GetImageKey(const OfficeImage* image) const {
  if (!image) return -1;
  // The image's own CRC-32 is its key while it is cached; a search covers the rest.
  if (const std::optional<int32_t> crc = image->Crc32()) {
    const auto it = images_.find(*crc);
    if (it != images_.end())
      for (const auto& cached : it->second)
        if (cached.get() == image) return *crc;
  }
  // An image that changed after it was added has lost its CRC or has a new one, yet still sits
  // under the old key. This full scan finds it by address and returns that key.
  for (const auto& [key, bucket] : images_)
    for (const auto& cached : bucket)
      if (cached.get() == image) return key;
  return -1;
}

int32_t ImageCache::Count() const {
  size_t n = 0;
  // Counts images, not keys: two pictures sharing a CRC add 2.
  for (const auto& [key, bucket] : images_) n += bucket.size();
  return static_cast<int32_t>(n);
}

bool ImageCache::HaveSameBytes(const OfficeImage& a, const OfficeImage& b) {
  if (&a == &b) return true;
  // Two empty images count as equal, and an empty one differs from any with content; Data is
  // compared just when both have some.
  if (a.Empty() || b.Empty()) return a.Empty() && b.Empty();
  return a.Data() == b.Data();
}

// Unit routines

bool IsImageStream(core::Stream& stream) {
  try {
    const int64_t start = stream.Position();
    const std::vector<uint8_t> bytes = stream.ReadToEnd();
    // The position is restored so that the caller can load the picture from the same stream after
    // the test.
    stream.SetPosition(start);
    return gfx::Image::CanLoad(bytes);
  } catch (const std::exception&) {
    return false;
  }
}

std::unique_ptr<OfficeImage> CreateImageFromStream(core::Stream& stream) {
  // Unlike OfficeImage::CreateImage with a stream, this leaves the stream at its end even when the
  // result is null.
  return OfficeImage::CreateImage(stream.ReadToEnd());
}

RectF CalculateImageBounds(const RectF& box, Size imageSize, ImageSizeMode sizeMode) {
  const float w = static_cast<float>(imageSize.Width), h = static_cast<float>(imageSize.Height);
  // The rectangles hold edges, not sizes, so width and height are differences.
  const float boxW = box.Right - box.Left, boxH = box.Bottom - box.Top;
  auto zoom = [&] {
    // Avoids dividing by zero for an image without extent; the result is an empty rectangle at the
    // box's top left corner.
    if (w <= 0 || h <= 0) return RectF{box.Left, box.Top, box.Left, box.Top};
    // The smaller ratio makes the whole image fit. 200 by 100 in a box of 100 by 100 at the origin
    // scales by 0.5 to 100 by 50, centred as (0, 25, 100, 75).
    const float scale = std::min(boxW / w, boxH / h);
    const float zw = w * scale, zh = h * scale;
    const float left = box.Left + (boxW - zw) / 2, top = box.Top + (boxH - zh) / 2;
    return RectF{left, top, left + zw, top + zh};
  };
  switch (sizeMode) {
    case ImageSizeMode::Normal:
    case ImageSizeMode::AutoSize:
      // The image keeps its size, so its right and bottom edges may lie beyond the box.
      return RectF{box.Left, box.Top, box.Left + w, box.Top + h};
    case ImageSizeMode::StretchImage:
      return box;
    case ImageSizeMode::CenterImage: {
      // The centres coincide, and a larger image sticks out evenly: 200 wide in a box from 0 to
      // 100 runs from -50 to 150.
      const float left = (box.Left + box.Right) / 2 - w / 2;
      const float top = (box.Top + box.Bottom) / 2 - h / 2;
      return RectF{left, top, left + w, top + h};
    }
    case ImageSizeMode::ZoomImage:
      return zoom();
    case ImageSizeMode::Squeeze:
      // One oversized direction is enough to scale the image down with its proportions kept;
      // smaller images are not enlarged.
      if (w > boxW || h > boxH) return zoom();
      return RectF{0, 0, w, h};
    case ImageSizeMode::Tile:
      break;
  }
  return RectF{0, 0, w, h};
}

}  // namespace qv::wp
