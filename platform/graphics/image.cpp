// The platform picture over the imaging codecs and the metafile record model.
#include "platform/graphics/image.h"

#include <cmath>

#include "core/file_utils.h"
#include "platform/imaging/image_info.h"

namespace qv::platform::graphics {

namespace {

// Implements a picture that keeps its stored bytes, decoded pixels and metafile as shared
// immutable objects. Loading detects the format from the content and reads the image header or
// parses the metafile. Pixels are decoded from the bytes when first needed, and bytes are encoded
// from the pixels when none are kept, so a non-empty raster picture must hold at least one of the
// two. Changes run between Changing and Changed, while filling either cache from a const method
// notifies nobody.
imaging::ImageFormat CodecOf(ImageDataFormat format) {
  switch (format) {
    case ImageDataFormat::Bitmap:
      return imaging::ImageFormat::Bmp;
    case ImageDataFormat::Jpeg:
      return imaging::ImageFormat::Jpeg;
    case ImageDataFormat::Png:
      return imaging::ImageFormat::Png;
    case ImageDataFormat::Tiff:
      return imaging::ImageFormat::Tiff;
    case ImageDataFormat::Gif:
      return imaging::ImageFormat::Gif;
    default:
      return imaging::ImageFormat::Unknown;
  }
}

ImageDataFormat DataFormatOf(imaging::ImageFormat format) {
  switch (format) {
    case imaging::ImageFormat::Bmp:
      return ImageDataFormat::Bitmap;
    case imaging::ImageFormat::Jpeg:
      return ImageDataFormat::Jpeg;
    case imaging::ImageFormat::Png:
      return ImageDataFormat::Png;
    case imaging::ImageFormat::Tiff:
      return ImageDataFormat::Tiff;
    case imaging::ImageFormat::Gif:
      return ImageDataFormat::Gif;
    case imaging::ImageFormat::Unknown:
      break;
  }
  return ImageDataFormat::Unknown;
}

// The comparison is false for NaN too, so zero, negative, NaN and infinite values all become 96.
float DpiOrDefault(double dpi) {
  return dpi > 0 && std::isfinite(dpi) ? static_cast<float>(dpi) : 96.0f;
}

// Subtracts in 64 bits because two int32_t edges can lie further apart than int32_t holds:
// -2000000000 and 2000000000 give 4000000000, capped to 2147483647. Reversed edges still give a
// positive size, so 100 and 40 give 60.
int32_t Extent(int32_t a, int32_t b) {
  const int64_t d = int64_t{b} - a;
  return static_cast<int32_t>(std::min<int64_t>(d < 0 ? -d : d, INT32_MAX));
}

}  // namespace

// The first match wins: the metafile signatures are tried only when no raster codec recognises the
// bytes.
ImageDataFormat DetectImageDataFormat(std::span<const uint8_t> bytes) {
  const ImageDataFormat raster = DataFormatOf(imaging::DetectImageFormat(bytes));
  if (raster != ImageDataFormat::Unknown) return raster;
  if (EmfMetafile::HasEmfSignature(bytes)) return ImageDataFormat::Emf;
  if (WmfMetafile::HasWmfSignature(bytes)) return ImageDataFormat::Wmf;
  return ImageDataFormat::Unknown;
}

bool Image::CanLoad(std::span<const uint8_t> bytes) {
  try {
    const ImageDataFormat format = DetectImageDataFormat(bytes);
    if (format == ImageDataFormat::Unknown) return false;
    if (format == ImageDataFormat::Emf || format == ImageDataFormat::Wmf) {
      Metafile::Load(bytes);
    } else {
      // Reads the header without decoding, so true does not promise that Pixels() will succeed
      // later.
      imaging::ReadImageInfo(bytes);
    }
    return true;
  } catch (const core::Exception&) {
    return false;
  }
}

void Image::LoadFromBytes(std::vector<uint8_t> bytes) {
  const ImageDataFormat format = DetectImageDataFormat(bytes);
  if (format == ImageDataFormat::Unknown)
    throw ImageException("The data is not a picture of a known format");
  if (format == ImageDataFormat::Emf || format == ImageDataFormat::Wmf) {
    std::shared_ptr<const Metafile> metafile;
    try {
      metafile = std::make_shared<const Metafile>(Metafile::Load(bytes));
    } catch (const MetafileException& e) {
      throw ImageException(e.Message());
    }
    // Everything that can reject the bytes has run by now, so a refused load neither notifies
    // derived classes nor alters a field.
    Changing();
    const RectL b = metafile->Bounds();
    format_ = format;
    width_ = Extent(b.Left, b.Right);
    height_ = Extent(b.Top, b.Bottom);
    dpiX_ = DpiOrDefault(metafile->DpiX());
    dpiY_ = DpiOrDefault(metafile->DpiY());
    paletteSize_ = 0;
    metafile_ = std::move(metafile);
    pixels_.reset();
  } else {
    imaging::ImageInfo info;
    try {
      info = imaging::ReadImageInfo(bytes);
    } catch (const imaging::ImagingException& e) {
      throw ImageException(e.Message());
    }
    Changing();
    format_ = format;
    width_ = info.Width;
    height_ = info.Height;
    dpiX_ = DpiOrDefault(info.Dpi.X);
    dpiY_ = DpiOrDefault(info.Dpi.Y);
    paletteSize_ = info.PaletteSize;
    metafile_.reset();
    pixels_.reset();
  }
  // The bytes are moved last because detection and parsing above still read them; both branches
  // share this step.
  data_ = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
  Changed();
}

void Image::LoadFromStream(core::Stream& stream) {
  LoadFromBytes(stream.ReadToEnd());
}

void Image::SetBitmap(imaging::Bitmap bitmap) {
  Changing();
  if (bitmap.Empty()) {
    // Uses CopyFrom rather than Clear, which would send a second Changing and Changed pair inside
    // this one.
    CopyFrom(Image());
  } else {
    format_ = ImageDataFormat::MemoryBitmap;
    width_ = bitmap.Width();
    height_ = bitmap.Height();
    dpiX_ = dpiY_ = 96;
    paletteSize_ = 0;
    metafile_.reset();
    data_.reset();
    pixels_ = std::make_shared<const imaging::Bitmap>(std::move(bitmap));
  }
  Changed();
}

void Image::SetMetafile(const Metafile& metafile) {
  // Goes through the saved bytes so that data_, the bounds and the resolution all come from one
  // parse, as for a loaded file.
  LoadFromBytes(metafile.Save());
}

// Copies the shared pointers, not the bytes or pixels, and sends no notification, so callers put
// it between Changing and Changed.
void Image::CopyFrom(const Image& source) {
  format_ = source.format_;
  width_ = source.width_;
  height_ = source.height_;
  dpiX_ = source.dpiX_;
  dpiY_ = source.dpiY_;
  paletteSize_ = source.paletteSize_;
  data_ = source.data_;
  pixels_ = source.pixels_;
  metafile_ = source.metafile_;
}

void Image::Assign(const Image& source) {
  if (&source == this) return;
  Changing();
  CopyFrom(source);
  Changed();
}

void Image::Clear() {
  Changing();
  CopyFrom(Image());
  Changed();
}

std::unique_ptr<Image> Image::Clone() const {
  // CreateInstance picks the class and the virtual Assign fills it, so a derived class has to
  // override CreateInstance or its clone is a plain Image.
  std::unique_ptr<Image> copy = CreateInstance();
  copy->Assign(*this);
  return copy;
}

SizeF Image::PhysicalDimension() const {
  if (metafile_) return metafile_->PhysicalDimension();
  return SizeF{static_cast<double>(width_), static_cast<double>(height_)};
}

void Image::SetResolution(float dpiX, float dpiY) {
  if (Empty() || IsMetafile()) throw ImageException("Only a raster picture takes a resolution");
  // Written as !(x > 0) so that NaN is refused as well.
  if (!(dpiX > 0) || !(dpiY > 0) || !std::isfinite(dpiX) || !std::isfinite(dpiY))
    throw ImageException("A resolution must be positive");
  // Must come before data_ is dropped, since the pixels can be decoded only from those bytes. If
  // decoding throws, the picture is still unchanged.
  Pixels();  // saving encodes them again
  Changing();
  dpiX_ = dpiX;
  dpiY_ = dpiY;
  data_.reset();
  Changed();
}

const imaging::Bitmap& Image::Pixels() const {
  if (pixels_) return *pixels_;
  if (Empty()) throw ImageException("The picture is empty");
  if (IsMetafile()) throw ImageException("A metafile has no pixels of its own");
  try {
    // Reached only with data_ set: a memory bitmap, or a picture given a new resolution, already
    // has pixels_ and returned above.
    pixels_ = std::make_shared<const imaging::Bitmap>(imaging::DecodeImage(*data_));
  } catch (const imaging::ImagingException& e) {
    throw ImageException(e.Message());
  }
  return *pixels_;
}

const std::vector<uint8_t>& Image::Data() const {
  if (data_) return *data_;
  if (Empty()) throw ImageException("An empty picture has no data");
  // A memory bitmap is kept as PNG; a decoded picture whose resolution changed in its own
  // format.
  const ImageDataFormat format =
      format_ == ImageDataFormat::MemoryBitmap ? ImageDataFormat::Png : format_;
  imaging::EncodeOptions options;
  // A memory bitmap at the default 96 is encoded without a stated resolution; after
  // SetResolution(300, 300) its PNG is given 300.
  if (format_ != ImageDataFormat::MemoryBitmap || dpiX_ != 96 || dpiY_ != 96)
    options.Dpi = imaging::Resolution{dpiX_, dpiY_};
  try {
    // Only raster pictures get here, because a metafile keeps the bytes it was loaded from. The
    // result is cached until the next change, which may free the buffer behind the returned
    // reference.
    data_ = std::make_shared<const std::vector<uint8_t>>(
        imaging::EncodeImage(Pixels(), CodecOf(format), options));
  } catch (const imaging::ImagingException& e) {
    throw ImageException(e.Message());
  }
  return *data_;
}

void Image::SaveToStream(core::Stream& stream) const {
  stream.WriteBytes(Data());
}

void Image::SaveToFile(const core::String& path) const {
  // Data() is evaluated first, so an empty picture or a failed encoding throws before the file is
  // touched.
  core::WriteFileAtomic(path, Data());
}

std::vector<uint8_t> Image::Encode(ImageDataFormat format) const {
  // Also lets a metafile return its own bytes, ahead of the checks that refuse it. MemoryBitmap is
  // excluded because it names no file format, and ends at the codec check below.
  if (format == format_ && format != ImageDataFormat::MemoryBitmap) return Data();
  const imaging::ImageFormat codec = CodecOf(format);
  if (codec == imaging::ImageFormat::Unknown)
    throw ImageException("No encoder writes pictures of this format");
  if (IsMetafile()) throw ImageException("A metafile is not drawn into a raster picture here");
  imaging::EncodeOptions options;
  options.Dpi = imaging::Resolution{dpiX_, dpiY_};
  try {
    return imaging::EncodeImage(Pixels(), codec, options);
  } catch (const imaging::ImagingException& e) {
    throw ImageException(e.Message());
  }
}

EmfMetafile RecordBitmapAsEmf(const imaging::Bitmap& bitmap, int32_t frameWidth,
                              int32_t frameHeight) {
  if (bitmap.Empty()) throw ImageException("An empty bitmap cannot be recorded");
  EmfMetafile emf = EmfMetafile::CreateWithPixelFrame(frameWidth, frameHeight);
  // A 24-bit bottom-up device-independent bitmap.
  const uint32_t w = uint32_t(bitmap.Width()), h = uint32_t(bitmap.Height());
  // Rows of a device-independent bitmap are padded to a multiple of 4 bytes: 5 pixels take 15
  // bytes, and (15 + 3) & ~3 gives 16.
  const uint32_t stride = (w * 3 + 3) & ~3u;
  std::vector<uint8_t> info;
  ByteWriter iw(info);
  // A 40-byte BITMAPINFOHEADER, whose field order and widths are fixed. The positive height marks
  // the rows as bottom-up, and 3780 pixels per metre is about 96 per inch.
  iw.U32(40);
  iw.I32(bitmap.Width());
  iw.I32(bitmap.Height());
  iw.U16(1);
  iw.U16(24);
  iw.U32(0);
  iw.U32(stride * h);
  iw.U32(3780);
  iw.U32(3780);
  iw.U32(0);
  iw.U32(0);
  std::vector<uint8_t> bits(size_t(stride) * h, 0);
  for (uint32_t y = 0; y < h; ++y) {
    const uint8_t* s = bitmap.ScanLine(int32_t(h - 1 - y));
    uint8_t* o = bits.data() + size_t(y) * stride;
    for (uint32_t x = 0; x < w; ++x) {
      const unsigned a = s[x * 4 + 3];
      // Blends onto white, with 127 added to round to nearest: colour 100 at alpha 128 gives
      // (12800 + 32385 + 127) / 255 = 177. Alpha 255 keeps the colour exactly and alpha 0 gives
      // 255.
      for (int c = 0; c < 3; ++c)
        o[x * 3 + c] = uint8_t((s[x * 4 + c] * a + 255u * (255u - a) + 127u) / 255u);
    }
  }
  emf.Records().push_back(MakeStretchDiBits(RectL{0, 0, frameWidth, frameHeight}, bitmap.Width(),
                                            bitmap.Height(), info, bits));
  return emf;
}

}  // namespace qv::platform::graphics
