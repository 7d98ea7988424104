#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "pdf/model/imaging/image_cache.h"
#include "pdf/model/imaging/image_data_sources.h"

namespace qv::pdf {
namespace {

// Rows of one gray value, as many as asked for.
class FlatRows : public IPDFImageScanlineSource {
 public:
  FlatRows(int32_t width, uint8_t value) : width_(width), value_(value) {}
  int32_t ComponentCount() const override { return 1; }
  bool HasAlpha() const override { return false; }
  void GetNextScanline(std::vector<uint8_t>& buffer) override {
    buffer.assign(static_cast<size_t>(width_), value_);
  }

 private:
  int32_t width_;
  uint8_t value_;
};

// A gray image of its size; counts how often its pixels are built.
class CountedImage : public IPDFCachedImage {
 public:
  CountedImage(int32_t width, int32_t height, uint8_t value = 7)
      : width_(width), height_(height), value_(value) {}
  PDFImageParameters GetImageParameters(const PDFImageParameters& requested) override {
    return PDFImageParameters::Create(
        {std::min(width_, requested.Size.Width), std::min(height_, requested.Size.Height)}, false,
        true);
  }
  PDFImageData GetImageData(const PDFImageParameters& parameters, bool) override {
    ++builds;
    PDFImageData data;
    data.Data = std::make_shared<PDFBGRImageDataSource>(
        std::make_shared<FlatRows>(parameters.Size.Width, value_), parameters.Size.Width);
    data.Size = parameters.Size;
    data.Stride = data.Data->Stride();
    data.PixelFormat = PDFPixelFormat::Gray8bit;
    return data;
  }
  int builds = 0;

 private:
  int32_t width_, height_;
  uint8_t value_;
};

PDFImageParameters Asked(int32_t width, int32_t height) {
  return PDFImageParameters::Create({width, height}, false, true);
}

// Each 100 × 100 gray image is 10,000 bytes.
TEST(ImageCache, HitsRebuildsAndLeastRecentlyUsedEviction) {
  PDFImageDataCache cache(25000);
  auto a = std::make_shared<CountedImage>(100, 100);
  auto b = std::make_shared<CountedImage>(100, 100);
  auto c = std::make_shared<CountedImage>(100, 100);
  const PDFImageCacheItem first = cache.GetImage(a, Asked(100, 100));
  ASSERT_FALSE(first.IsNull());
  EXPECT_FALSE(first.ShouldDispose);
  auto* raster = dynamic_cast<PDFImageDataRasterCacheItem*>(first.Data.get());
  ASSERT_NE(raster, nullptr);
  EXPECT_EQ(raster->Data, std::vector<uint8_t>(10000, 7));
  // A hit hands out the same item; a smaller request is served by it too.
  EXPECT_EQ(cache.GetImage(a, Asked(50, 50)).Data, first.Data);
  EXPECT_EQ(a->builds, 1);
  cache.GetImage(b, Asked(100, 100));
  // A is used again, so C evicts B, the least recently used, however often A was queued.
  for (int i = 0; i < 5; ++i) cache.GetImage(a, Asked(100, 100));
  cache.GetImage(c, Asked(100, 100));
  EXPECT_EQ(cache.Count(), 2);
  EXPECT_EQ(cache.Size(), 20000);
  cache.GetImage(a, Asked(100, 100));
  EXPECT_EQ(a->builds, 1);
  cache.GetImage(b, Asked(100, 100));
  EXPECT_EQ(b->builds, 2);
  // A request larger than what is kept builds the image again in its place.
  auto small = std::make_shared<CountedImage>(200, 50);
  cache.GetImage(small, Asked(100, 50));
  cache.GetImage(small, Asked(200, 50));
  EXPECT_EQ(small->builds, 2);
  EXPECT_LE(cache.Size(), 25000);
  cache.RemoveItem(small.get());
  cache.RemoveItem(small.get());
  cache.SetCapacity(10000);
  EXPECT_LE(cache.Size(), 10000);
  cache.Clear();
  EXPECT_EQ(cache.Count(), 0);
  EXPECT_EQ(cache.Size(), 0);
}

// Past the capacity, or with none, an image stays a data source; one that cannot draw
// twice is handed out to be disposed, never kept to be drawn used up.
TEST(ImageCache, DataSourcesThatCannotDrawAgainAreNotKept) {
  for (const int64_t capacity : {int64_t{0}, int64_t{5000}}) {
    SCOPED_TRACE(capacity);
    PDFImageDataCache cache(capacity);
    auto image = std::make_shared<CountedImage>(100, 100);
    const PDFImageCacheItem item = cache.GetImage(image, Asked(100, 100));
    ASSERT_FALSE(item.IsNull());
    EXPECT_TRUE(item.ShouldDispose);
    EXPECT_NE(dynamic_cast<PDFImageDataSourceCacheItem*>(item.Data.get()), nullptr);
    EXPECT_EQ(cache.Count(), 0);
    cache.GetImage(image, Asked(100, 100));
    EXPECT_EQ(image->builds, 2);
  }
}

}  // namespace
}  // namespace qv::pdf
