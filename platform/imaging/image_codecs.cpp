// Format detection and the format-independent entry points of the codecs.
#include "platform/imaging/image_codecs.h"

#include <cstring>

#include "core/file_utils.h"
#include "platform/imaging/codec_support.h"

namespace qv::platform::imaging {

// Chooses a codec from the leading bytes when reading and from the requested format when writing.
// Loading passes from the file's bytes through DetectImageFormat to one decoder, and saving
// encodes into memory before the file is written. Each signature test checks the length first, so
// short or empty data ends as Unknown, which DecodeImage turns into an exception.
ImageFormat DetectImageFormat(std::span<const uint8_t> data) {
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (data.size() >= 8 && std::memcmp(data.data(), kPng, 8) == 0) return ImageFormat::Png;
  if (data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
    return ImageFormat::Jpeg;
  if (data.size() >= 6 &&
      (std::memcmp(data.data(), "GIF87a", 6) == 0 || std::memcmp(data.data(), "GIF89a", 6) == 0))
    return ImageFormat::Gif;
  if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M') return ImageFormat::Bmp;
  if (detail::HasTiffSignature(data)) return ImageFormat::Tiff;
  return ImageFormat::Unknown;
}

// Icons are not among the detected formats, so they end in the exception below; a caller holding
// one must call DecodeIco itself.
Bitmap DecodeImage(std::span<const uint8_t> data, const DecodeOptions& options) {
  switch (DetectImageFormat(data)) {
    case ImageFormat::Png:
      return DecodePng(data, options);
    case ImageFormat::Jpeg:
      return DecodeJpeg(data, options);
    case ImageFormat::Gif:
      return DecodeGif(data, options);
    case ImageFormat::Bmp:
      return DecodeBmp(data, options);
    case ImageFormat::Tiff:
      return DecodeTiff(data, options);
    case ImageFormat::Unknown:
      break;
  }
  throw ImagingException("The image format is not recognised");
}

Bitmap LoadImageFromFile(const core::String& path, const DecodeOptions& options) {
  // Stands outside the try block, so a read error reaches the caller unchanged; only decoding
  // errors are reworded to include the path.
  const std::vector<uint8_t> bytes = core::ReadFileBytes(path);
  try {
    return DecodeImage(bytes, options);
  } catch (const ImagingException& e) {
    throw ImagingException(core::U16("Cannot read the image \"") + path + u"\": " + e.Message());
  }
}

std::vector<uint8_t> EncodeImage(const Bitmap& bitmap, ImageFormat format,
                                 const EncodeOptions& options) {
  switch (format) {
    case ImageFormat::Png:
      return EncodePng(bitmap, options.Dpi, options.Png);
    case ImageFormat::Jpeg:
      return EncodeJpeg(bitmap, options.JpegQuality, options.Dpi);
    case ImageFormat::Gif:
      // GIF takes neither the resolution nor the quality from the options, so both are dropped
      // here.
      return EncodeGif(bitmap);
    case ImageFormat::Bmp:
      return EncodeBmp(bitmap, options.Dpi);
    case ImageFormat::Tiff:
      return EncodeTiff(bitmap, options.Dpi);
    case ImageFormat::Unknown:
      break;
  }
  throw ImagingException("No image format was given to write");
}

void SaveImageToFile(const Bitmap& bitmap, const core::String& path, ImageFormat format,
                     const EncodeOptions& options) {
  // Encoding completes as the argument is evaluated, so an encoder's exception leaves before the
  // path is touched.
  core::WriteFileAtomic(path, EncodeImage(bitmap, format, options));
}

}  // namespace qv::platform::imaging
