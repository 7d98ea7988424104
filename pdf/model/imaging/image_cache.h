// The image cache of a document: decoded images kept as finished pixel rasters, or as
// data sources that can draw again, keyed by the image, up to a byte capacity; the least
// recently used go first.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/geometry.h"
#include "pdf/objects/image_scanline.h"

namespace qv::pdf {

class PDFImageDataSource;

// The size at which a renderer wants an image's pixels.
struct PDFImageParameters {
  bool IsNull = true;
  bool ShouldInterpolate = false;
  core::Size Size;
  bool Scalable = false;
  static PDFImageParameters Create(core::Size size, bool shouldInterpolate, bool scalable) {
    return {false, shouldInterpolate, size, scalable};
  }
};

// An image's final pixels: the data source, the palette of gray images, the layout.
struct PDFImageData {
  std::shared_ptr<PDFImageDataSource> Data;
  std::vector<uint32_t> Palette;
  PDFPixelFormat PixelFormat = PDFPixelFormat::Unknown;
  int32_t Stride = 0;
  core::Size Size;
};

// What the cache asks of an image.
class IPDFCachedImage {
 public:
  virtual ~IPDFCachedImage() = default;
  // The parameters the image is built for when these are requested.
  virtual PDFImageParameters GetImageParameters(const PDFImageParameters& requested) = 0;
  // The final pixels, blue-green-red when asked.
  virtual PDFImageData GetImageData(const PDFImageParameters& parameters, bool bgr) = 0;
};

class PDFImageDataCacheItem;

// Draws what the cache holds.
class IPDFImageCachePainter {
 public:
  virtual ~IPDFImageCachePainter() = default;
  virtual void DrawRaster(const PDFImageDataCacheItem& item, const std::vector<uint8_t>& data) = 0;
  virtual void DrawScanlineSource(const PDFImageDataCacheItem& item,
                                  PDFImageDataSource& source) = 0;
};

class PDFImageDataCacheItem {
 public:
  virtual ~PDFImageDataCacheItem() = default;
  virtual void DrawImage(IPDFImageCachePainter& painter) { (void)painter; }
  virtual bool SupportsSectionImage() const { return false; }
  // Stride × height, in 64 bits.
  int64_t CalculateBufferSize() const {
    return int64_t{Stride} * std::max(Parameters.Size.Height, 0);
  }

  std::vector<uint32_t> Palette;
  PDFImageParameters Parameters;
  PDFPixelFormat PixelFormat = PDFPixelFormat::Unknown;
  int32_t Stride = 0;
};

class PDFImageDataRasterCacheItem final : public PDFImageDataCacheItem {
 public:
  void DrawImage(IPDFImageCachePainter& painter) override { painter.DrawRaster(*this, Data); }
  std::vector<uint8_t> Data;
};

// A data source drawn row by row; one that can start again starts again before each
// drawing after the first.
class PDFImageDataSourceCacheItem final : public PDFImageDataCacheItem {
 public:
  void DrawImage(IPDFImageCachePainter& painter) override;
  bool SupportsSectionImage() const override;
  // Whether a second drawing shows the image again.
  bool CanDrawAgain() const;
  std::shared_ptr<PDFImageDataSource> DataSource;

 private:
  bool drawn_ = false;
};

// What the cache hands out: an item, and whether the receiver owns it alone (it was not
// kept).
struct PDFImageCacheItem {
  std::shared_ptr<PDFImageDataCacheItem> Data;
  bool ShouldDispose = false;
  bool IsNull() const { return !Data; }
};

class PDFImageDataCache {
 public:
  // The bytes kept; 0 keeps nothing as a raster and bounds nothing.
  explicit PDFImageDataCache(int64_t capacity) : capacity_(std::max<int64_t>(capacity, 0)) {}

  PDFImageCacheItem GetImage(const std::shared_ptr<IPDFCachedImage>& image,
                             const PDFImageParameters& requested);
  void RemoveItem(const IPDFCachedImage* image);
  void Clear();
  void SetCapacity(int64_t capacity);
  int64_t Capacity() const { return capacity_; }
  // The bytes of the items kept.
  int64_t Size() const { return size_; }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  // The whole raster of the image data.
  static std::vector<uint8_t> GetImageRaster(const PDFImageData& data);

 private:
  struct Entry {
    std::shared_ptr<IPDFCachedImage> Image;
    std::shared_ptr<PDFImageDataCacheItem> Value;
    PDFImageParameters Parameters;
    int64_t Size = 0;
    std::list<const IPDFCachedImage*>::iterator Recent;
  };
  std::shared_ptr<PDFImageDataCacheItem> CreateCacheItem(IPDFCachedImage& image,
                                                         const PDFImageParameters& parameters,
                                                         int64_t& size);
  void Remove(std::unordered_map<const IPDFCachedImage*, Entry>::iterator it);
  // Evicts the least recently used until the size fits, keeping `keep`.
  void Trim(const IPDFCachedImage* keep);

  int64_t capacity_;
  int64_t size_ = 0;
  std::unordered_map<const IPDFCachedImage*, Entry> items_;
  // Most recent first; each image once.
  std::list<const IPDFCachedImage*> recent_;
};

}  // namespace qv::pdf
