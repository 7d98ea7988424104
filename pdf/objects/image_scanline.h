// The first links of the image pipeline that the image filters create: the image a
// filter decodes for, the source that hands decoded rows on, its pixel format, and the
// sources over decoded sample data, JPEG and JPEG 2000 images.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/geometry.h"
#include "pdf/objects/objects.h"
#include "pdf/objects/types.h"

namespace qv::platform::imaging {
struct Jpeg2000Image;
class Jpeg2000TileDecoder;
}  // namespace qv::platform::imaging

namespace qv::pdf {

enum class PDFPixelFormat : uint8_t { Unknown, Gray1bit, Gray8bit, Argb24bpp, Argb32bpp };

// Delivers an image one row of 8-bit components at a time, top to bottom.
class IPDFImageScanlineSource {
 public:
  virtual ~IPDFImageScanlineSource() = default;
  // Bytes per pixel of the rows, alpha included.
  virtual int32_t ComponentCount() const = 0;
  // Each pixel ends with an alpha byte.
  virtual bool HasAlpha() const = 0;
  // Overwrites the buffer (width x ComponentCount bytes, allocated once by the caller)
  // with the next row.
  virtual void GetNextScanline(std::vector<uint8_t>& buffer) = 0;
};
using PDFImageScanlineSourcePtr = std::shared_ptr<IPDFImageScanlineSource>;

// A source that can start again at its first row.
class IPDFImageScanlineSourceResetter {
 public:
  virtual ~IPDFImageScanlineSourceResetter() = default;
  virtual void Reset() = 0;
};

// A source and its pixel format.
struct PDFScanlineTransformationResult {
  PDFPixelFormat PixelFormat = PDFPixelFormat::Unknown;
  PDFImageScanlineSourcePtr ScanlineSource;
  bool IsNull = false;

  PDFScanlineTransformationResult() = default;
  explicit PDFScanlineTransformationResult(PDFImageScanlineSourcePtr source,
                                           PDFPixelFormat format = PDFPixelFormat::Argb24bpp)
      : PixelFormat(format), ScanlineSource(std::move(source)) {}
  static PDFScanlineTransformationResult Null() {
    PDFScanlineTransformationResult result;
    result.IsNull = true;
    return result;
  }
};

// What the filters ask of the image they decode for (the document's image object).
class IPDFDocumentImage {
 public:
  virtual ~IPDFDocumentImage() = default;
  virtual int32_t GetWidth() const = 0;
  virtual int32_t GetHeight() const = 0;
  virtual int32_t GetBitsPerComponent() const = 0;
  // The colour space's component count; 0 without a colour space.
  virtual int32_t ComponentCount() const = 0;
  // The image's "SMaskInData" is not 0.
  virtual bool HasSMaskInData() const = 0;
  // Per component the range of sample values a colour-key "Mask" makes transparent;
  // empty without one.
  virtual std::vector<DoubleRange> GetColorKeyMask() const { return {}; }
  // The ranges of the image's "Decode" array; empty when the image has none to tell.
  virtual std::vector<DoubleRange> GetDecodeRanges() const { return {}; }
  // The image's colour space is Indexed: coded samples are palette indices.
  virtual bool HasIndexedColorSpace() const { return false; }
};

// The rows of decoded sample data: 1, 2 or 4 bits per component widened to 8 bits
// (rows start on a byte boundary), 16 bits cut to their high byte. Rows past the data
// read as 255.
class PDFCommonImageScanlineSource : public IPDFImageScanlineSource,
                                     public IPDFImageScanlineSourceResetter {
 public:
  static PDFImageScanlineSourcePtr CreateImageScanlineSource(PDFBytesArray sourceData,
                                                             const IPDFDocumentImage& image,
                                                             int32_t componentCount);
  PDFCommonImageScanlineSource(PDFBytesArray sourceData, int32_t width, int32_t componentCount,
                               int32_t bitsPerComponent);

  // With a colour key each pixel gains an alpha byte: 0 when every component's sample
  // (the whole 16-bit value for 16 bits) lies in its range, else 255.
  void SetColorKey(std::vector<DoubleRange> colorKey) { colorKey_ = std::move(colorKey); }
  int32_t ComponentCount() const override { return componentCount_ + (colorKey_.empty() ? 0 : 1); }
  bool HasAlpha() const override { return !colorKey_.empty(); }
  void GetNextScanline(std::vector<uint8_t>& buffer) override;
  void Reset() override { sourceOffset_ = 0; }

 private:
  // The sample of component i of the row at the offset, before scaling to a byte.
  uint32_t Sample(int64_t offset, size_t index) const;
  void GetNextKeyedScanline(std::vector<uint8_t>& buffer);

  std::vector<DoubleRange> colorKey_;
  PDFBytesArray sourceData_;
  int64_t sourceOffset_ = 0;
  int32_t width_;
  int32_t componentCount_;
  int32_t bitsPerComponent_;
  int64_t sourceStride_;
};

// The rows of a JPEG 2000 image, decoded one tile row at a time: the tiles of a tile row
// are decoded in parallel (one decoder per tile) when its first row is asked for and freed
// when the next tile row starts. Every component is brought to 8 bits and to the image's
// grid, YCC turned into RGB; with alpha the last component is the alpha byte.
class PDFJPXImageScanlineSource : public IPDFImageScanlineSource {
 public:
  // Decodes the first tile row at once, so that damaged data is found before any row is
  // read; throws ImagingException then.
  explicit PDFJPXImageScanlineSource(
      std::shared_ptr<const platform::imaging::Jpeg2000TileDecoder> image, bool hasAlpha = false);
  ~PDFJPXImageScanlineSource() override;

  // The channels given per pixel (the decoded tiles' components unless chosen).
  int32_t ComponentCount() const override { return componentCount_; }
  bool HasAlpha() const override { return hasAlpha_; }
  void SetHasAlpha(bool hasAlpha) { hasAlpha_ = hasAlpha; }
  // The decoded components, and which of them the file marks as opacity.
  int32_t DecodedComponentCount() const { return decodedCount_; }
  bool IsAlphaComponent(int32_t component) const;
  // The channels given per pixel: the decoded component for each (one may repeat), the
  // last one alpha when `hasAlpha`.
  void SetChannels(std::vector<int32_t> components, bool hasAlpha);
  // Rows past the image are white; a tile row that cannot be decoded aborts.
  void GetNextScanline(std::vector<uint8_t>& buffer) override;
  int32_t Width() const;
  int32_t Height() const;
  // The tiles decoded so far.
  int32_t TilesDecoded() const { return tilesDecoded_; }

 private:
  void LoadTileRow(int32_t tileRow);

  std::shared_ptr<const platform::imaging::Jpeg2000TileDecoder> image_;
  std::vector<platform::imaging::Jpeg2000Image> tiles_;
  int32_t tileRow_ = -1;
  int32_t tilesDecoded_ = 0;
  int32_t componentCount_ = 1;
  int32_t decodedCount_ = 1;
  std::vector<int32_t> channels_;
  bool hasAlpha_;
  int32_t row_ = 0;
};

// JPEG images decoded row by row in their components as stored: gray, R, G, B, or CMYK
// inverted when the file follows the Adobe convention (four components and an APP14
// transform of 0 or 2, or no APP14 segment), unless the image's Decode array inverts
// every ink already, as producers write it for such files.
class PDFDCTDecoder {
 public:
  // The image's rows, with its colour-key alpha; a gray JPEG is widened to the colour
  // space's 3 or 4 components. A frame header the decoder refuses is repaired with the
  // image's height and read once more. Data that still cannot be read, or whose
  // component count the colour space cannot take, aborts.
  static PDFImageScanlineSourcePtr CreateScanlineSource(std::span<const uint8_t> imageData,
                                                        const IPDFDocumentImage& image,
                                                        int32_t componentCount);
  // As above, decoded at 1/2, 1/4 or 1/8 of the image's size when that still has at least
  // `minimum`'s pixels both ways (the JPEG's own reduction, far cheaper than decoding every
  // pixel and scaling after); `size` receives the size of the rows.
  static PDFImageScanlineSourcePtr CreateReducedScanlineSource(std::span<const uint8_t> imageData,
                                                               const IPDFDocumentImage& image,
                                                               int32_t componentCount,
                                                               core::Size minimum,
                                                               core::Size& size);
  // A copy whose frame header states the height; empty without a frame header. Raises the
  // invalid-format error where a segment does not start with a marker.
  static PDFBytesArray PatchJPEGHeight(std::span<const uint8_t> bytes, int32_t height);
};

}  // namespace qv::pdf
