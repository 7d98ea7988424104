// Reading and writing JPEG, PNG, GIF, BMP and TIFF files into and from Bitmap; reading icons.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/memory_budget.h"
#include "core/strings.h"
#include "platform/imaging/bitmap.h"

namespace qv::platform::imaging {

enum class ImageFormat { Unknown, Bmp, Jpeg, Png, Gif, Tiff };

// A resolution in dots per inch; 0 where a file states none.
struct Resolution {
  double X = 0;
  double Y = 0;
  bool operator==(const Resolution&) const = default;
};

// Limits a decoder applies before it allocates. Besides MaxPixels every decoder refuses a
// size its data cannot plausibly hold (an uncompressed bitmap shorter than its rows, a
// compressed stream far too small for the pixels it claims).
struct DecodeOptions {
  // As many 32-bit pixels as the document's memory budget holds.
  int64_t MaxPixels = static_cast<int64_t>(core::kDocumentMemoryBudget / sizeof(Argb));
};

// The format from the first bytes ("BM", FF D8 FF, the PNG signature, "GIF87a"/"GIF89a",
// "II*\0"/"MM\0*" and the BigTIFF forms "II+\0"/"MM\0+").
ImageFormat DetectImageFormat(std::span<const uint8_t> data);

// Decoders. Each returns an opaque or alpha-carrying 32-bit bitmap and throws
// ImagingException with a clear message on malformed, truncated, unsupported or
// oversized input. A GIF gives its first frame on its logical screen, a TIFF its first
// page.
Bitmap DecodeImage(std::span<const uint8_t> data, const DecodeOptions& options = {});
Bitmap DecodeJpeg(std::span<const uint8_t> data, const DecodeOptions& options = {});
Bitmap DecodePng(std::span<const uint8_t> data, const DecodeOptions& options = {});
Bitmap DecodeGif(std::span<const uint8_t> data, const DecodeOptions& options = {});
Bitmap DecodeBmp(std::span<const uint8_t> data, const DecodeOptions& options = {});
// TIFF with no, CCITT (RLE, Group 3, Group 4), LZW, Deflate, PackBits or JPEG compression,
// in every photometric interpretation libtiff turns into RGBA, strips or tiles.
Bitmap DecodeTiff(std::span<const uint8_t> data, const DecodeOptions& options = {});
// An icon file: its largest image (the deepest of equal size), a PNG entry or a DIB entry
// with its transparency mask (or, at 32 bits, its own alpha).
Bitmap DecodeIco(std::span<const uint8_t> data, const DecodeOptions& options = {});
// Reads the file and decodes it by its content; IOException when it cannot be read.
Bitmap LoadImageFromFile(const core::String& path, const DecodeOptions& options = {});

// Encoders; each throws ImagingException for an empty bitmap. A resolution of 0 writes
// none where the format may go without one (BMP writes 96 dots per inch, TIFF 96).
// JPEG: baseline, 4:2:0, quality 1 to 100 (clamped); pixels that are not opaque are
// blended onto white; a resolution goes into the JFIF header.
std::vector<uint8_t> EncodeJpeg(const Bitmap& bitmap, int32_t quality, Resolution dpi = {});
// The same as one 8-bit grey channel (the luminance of the colours).
std::vector<uint8_t> EncodeJpegGray(const Bitmap& bitmap, int32_t quality);
// How hard the PNG encoder works for its size. Small: zlib's default level and a filter
// chosen for each row. Fast: zlib's fastest level and the Sub filter on every row, four to
// six times faster for some 5 % more bytes on rendered pages (a third more on photographs):
// page pictures written in bulk. The pixels read back are the same either way.
enum class PngCompression { Small, Fast };
// PNG: 8-bit RGB, or RGBA when the bitmap has alpha; a resolution becomes a pHYs chunk.
std::vector<uint8_t> EncodePng(const Bitmap& bitmap, Resolution dpi = {},
                               PngCompression compression = PngCompression::Small);
// GIF89a of one frame, quantised to at most 256 colours (exact when the image has no more);
// pixels with alpha below 128 become the transparent colour.
std::vector<uint8_t> EncodeGif(const Bitmap& bitmap);
// BMP: 24-bit bottom-up, or 32-bit with an alpha mask when the bitmap has alpha.
std::vector<uint8_t> EncodeBmp(const Bitmap& bitmap, Resolution dpi = {});
// TIFF: one page of 8-bit RGB, or RGB with unassociated alpha, LZW with the horizontal
// predictor.
std::vector<uint8_t> EncodeTiff(const Bitmap& bitmap, Resolution dpi = {});

// A TIFF of several pages, each written as EncodeTiff writes one, added one at a time so
// that only the encoded bytes are held. Throws ImagingException for an empty bitmap or
// when libtiff fails.
class TiffPagesEncoder {
 public:
  TiffPagesEncoder();
  ~TiffPagesEncoder();
  TiffPagesEncoder(const TiffPagesEncoder&) = delete;
  TiffPagesEncoder& operator=(const TiffPagesEncoder&) = delete;
  void AddPage(const Bitmap& bitmap, Resolution dpi = {});
  int32_t PageCount() const { return pages_; }
  // The file; ImagingException when no page was added. The encoder is spent afterwards.
  std::vector<uint8_t> Finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int32_t pages_ = 0;
};

struct EncodeOptions {
  int32_t JpegQuality = 75;
  Resolution Dpi;
  PngCompression Png = PngCompression::Small;
};
std::vector<uint8_t> EncodeImage(const Bitmap& bitmap, ImageFormat format,
                                 const EncodeOptions& options = {});
// Encodes and writes through core::WriteFileAtomic, so an existing file survives a failure.
void SaveImageToFile(const Bitmap& bitmap, const core::String& path, ImageFormat format,
                     const EncodeOptions& options = {});

}  // namespace qv::platform::imaging
