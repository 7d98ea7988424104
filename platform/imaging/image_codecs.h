// Reading and writing JPEG, PNG, GIF and BMP files into and from Bitmap.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/strings.h"
#include "platform/imaging/bitmap.h"

namespace qv::platform::imaging {

enum class ImageFormat { Unknown, Bmp, Jpeg, Png, Gif };

// Limits a decoder applies before it allocates. Besides MaxPixels every decoder refuses a
// size its data cannot plausibly hold (an uncompressed bitmap shorter than its rows, a
// compressed stream far too small for the pixels it claims).
struct DecodeOptions {
  int64_t MaxPixels = kMaxBitmapPixels;
};

// The format from the first bytes ("BM", FF D8 FF, the PNG signature, "GIF87a"/"GIF89a").
ImageFormat DetectImageFormat(std::span<const uint8_t> data);

// Decoders. Each returns an opaque or alpha-carrying 32-bit bitmap and throws
// ImagingException with a clear message on malformed, truncated, unsupported or
// oversized input. A GIF gives its first frame on its logical screen.
Bitmap DecodeImage(std::span<const uint8_t> data, const DecodeOptions& options = {});
Bitmap DecodeJpeg(std::span<const uint8_t> data, const DecodeOptions& options = {});
Bitmap DecodePng(std::span<const uint8_t> data, const DecodeOptions& options = {});
Bitmap DecodeGif(std::span<const uint8_t> data, const DecodeOptions& options = {});
Bitmap DecodeBmp(std::span<const uint8_t> data, const DecodeOptions& options = {});
// Reads the file and decodes it by its content; IOException when it cannot be read.
Bitmap LoadImageFromFile(const core::String& path, const DecodeOptions& options = {});

// Encoders; each throws ImagingException for an empty bitmap.
// JPEG: baseline, 4:2:0, quality 1 to 100 (clamped); pixels that are not opaque are
// blended onto white.
std::vector<uint8_t> EncodeJpeg(const Bitmap& bitmap, int32_t quality);
// PNG: 8-bit RGB, or RGBA when the bitmap has alpha.
std::vector<uint8_t> EncodePng(const Bitmap& bitmap);
// GIF89a of one frame, quantised to at most 256 colours (exact when the image has no more);
// pixels with alpha below 128 become the transparent colour.
std::vector<uint8_t> EncodeGif(const Bitmap& bitmap);
// BMP: 24-bit bottom-up, or 32-bit with an alpha mask when the bitmap has alpha.
std::vector<uint8_t> EncodeBmp(const Bitmap& bitmap);

struct EncodeOptions {
  int32_t JpegQuality = 75;
};
std::vector<uint8_t> EncodeImage(const Bitmap& bitmap, ImageFormat format,
                                 const EncodeOptions& options = {});
// Encodes and writes through core::WriteFileAtomic, so an existing file survives a failure.
void SaveImageToFile(const Bitmap& bitmap, const core::String& path, ImageFormat format,
                     const EncodeOptions& options = {});

}  // namespace qv::platform::imaging
