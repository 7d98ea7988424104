#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "pdf/model/imaging/image_data_sources.h"

namespace qv::pdf {
namespace {

// Given rows handed out in order; counts reads.
class ListedRowsSource : public IPDFImageScanlineSource {
 public:
  ListedRowsSource(std::vector<std::vector<uint8_t>> rows, int32_t components, bool alpha = false)
      : rows_(std::move(rows)), components_(components), alpha_(alpha) {}
  int32_t ComponentCount() const override { return components_; }
  bool HasAlpha() const override { return alpha_; }
  void GetNextScanline(std::vector<uint8_t>& buffer) override {
    ASSERT_LT(reads, rows_.size());
    buffer = rows_[reads++];
  }
  size_t reads = 0;

 private:
  std::vector<std::vector<uint8_t>> rows_;
  int32_t components_;
  bool alpha_;
};

std::shared_ptr<ListedRowsSource> Rows(std::vector<std::vector<uint8_t>> rows, int32_t components,
                                       bool alpha = false) {
  return std::make_shared<ListedRowsSource>(std::move(rows), components, alpha);
}

// Each layout's bytes and strides: BGR reverses colour bytes and pads rows to 4 bytes,
// RGB keeps them, colour-keyed and masked pixels are B, G, R, A packed.
TEST(ImageDataSources, Layouts) {
  PDFBGRImageDataSource bgr(Rows({{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}, 3), 2);
  EXPECT_EQ(bgr.Stride(), 8);
  std::vector<uint8_t> raster(16, 0xEE);
  bgr.FillBuffer(raster.data(), 2);
  EXPECT_EQ(raster,
            (std::vector<uint8_t>{3, 2, 1, 6, 5, 4, 0xEE, 0xEE, 9, 8, 7, 12, 11, 10, 0xEE, 0xEE}));
  PDFBGRImageDataSource gray(Rows({{1, 2, 3}}, 1), 3);
  EXPECT_EQ(gray.Stride(), 4);
  EXPECT_EQ(gray.ComponentCount(), 1);
  PDFRGBImageDataSource rgb(Rows({{1, 2, 3}}, 3), 1);
  std::vector<uint8_t> row;
  rgb.GetNextScanline(row);
  EXPECT_EQ(row, (std::vector<uint8_t>{1, 2, 3, 0}));
  PDFColorKeyMaskedImageDataSource keyed(Rows({{1, 2, 3, 0, 4, 5, 6, 255}}, 4, true), 2);
  keyed.GetNextScanline(row);
  EXPECT_EQ(row, (std::vector<uint8_t>{3, 2, 1, 0, 6, 5, 4, 255}));
  PDFTransparentImageDataSource masked(Rows({{1, 2, 3, 4, 5, 6}}, 3), Rows({{9, 200}}, 1), 2);
  masked.GetNextScanline(row);
  EXPECT_EQ(row, (std::vector<uint8_t>{3, 2, 1, 9, 6, 5, 4, 200}));
  // Matte: white where the mask is 0, un-blended elsewhere (m + (c − m) / a).
  PDFTransparentMatteImageDataSource matte(Rows({{10, 20, 30, 128, 128, 128}}, 3),
                                           Rows({{0, 255}}, 1), 2, {0.5, 0.5, 0.5});
  matte.GetNextScanline(row);
  EXPECT_EQ(row, (std::vector<uint8_t>{255, 255, 255, 0, 128, 128, 128, 255}));
}

// A section asked for again comes from memory; a new index reads the next rows.
TEST(ImageDataSources, SectionsReadTheSourcesOnce) {
  auto color = Rows({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}, 3);
  auto mask = Rows({{10}, {20}, {30}}, 1);
  PDFTransparentImageDataSource source(color, mask, 1);
  std::vector<uint8_t> first(8), again(8), second(4);
  source.FillSection(first, 2, 0);
  EXPECT_EQ(first, (std::vector<uint8_t>{1, 1, 1, 10, 2, 2, 2, 20}));
  source.FillSection(again, 2, 0);
  EXPECT_EQ(again, first);
  EXPECT_EQ(color->reads, 2u);
  source.FillSection(second, 1, 1);
  EXPECT_EQ(second, (std::vector<uint8_t>{3, 3, 3, 30}));
  EXPECT_EQ(mask->reads, 3u);
  std::vector<uint8_t> empty;
  source.FillSection(empty, 1, 2);
  EXPECT_TRUE(empty.empty());
}

}  // namespace
}  // namespace qv::pdf
