#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "pdf/model/imaging/image_interpolators.h"

namespace qv::pdf {
namespace {

// Rows of one-byte (or more) pixels given in full, handed out in order; counts reads.
class RowsSource : public IPDFImageScanlineSource {
 public:
  RowsSource(std::vector<std::vector<uint8_t>> rows, int32_t components)
      : rows_(std::move(rows)), components_(components) {}
  int32_t ComponentCount() const override { return components_; }
  bool HasAlpha() const override { return false; }
  void GetNextScanline(std::vector<uint8_t>& buffer) override {
    ASSERT_LT(next_, rows_.size()) << "a row past the image was asked for";
    ASSERT_EQ(buffer.size(), rows_[next_].size());
    buffer = rows_[next_++];
  }
  size_t Reads() const { return next_; }

 private:
  std::vector<std::vector<uint8_t>> rows_;
  int32_t components_;
  size_t next_ = 0;
};

std::vector<std::vector<uint8_t>> Pull(IPDFImageScanlineSource& source, size_t rows,
                                       size_t rowBytes) {
  std::vector<std::vector<uint8_t>> result(rows, std::vector<uint8_t>(rowBytes));
  for (auto& row : result) source.GetNextScanline(row);
  return result;
}

// The exact values: the covered-area average when reducing, linear interpolation between
// the neighbours at the target sample's centre, (source ÷ target) × (k + 1/2) − 1/2 among
// the source samples (held to the first and last), when enlarging; rounded to bytes.
std::vector<uint8_t> Exact(const std::vector<uint8_t>& in, size_t target) {
  const size_t n = in.size();
  const double ratio = static_cast<double>(n) / static_cast<double>(target);
  std::vector<uint8_t> out(target);
  for (size_t k = 0; k < target; ++k) {
    double value = 0;
    if (target < n) {
      const double start = static_cast<double>(k) * ratio, end = start + ratio;
      for (size_t j = 0; j < n; ++j) {
        const double overlap =
            std::min(end, static_cast<double>(j + 1)) - std::max(start, static_cast<double>(j));
        if (overlap > 0) value += overlap * in[j];
      }
      value /= ratio;
    } else {
      const double b =
          std::clamp(ratio * (static_cast<double>(k) + 0.5) - 0.5, 0.0, static_cast<double>(n - 1));
      const auto c = static_cast<size_t>(std::floor(b));
      value = c + 1 < n ? in[c] * (1 - (b - static_cast<double>(c))) +
                              in[c + 1] * (b - static_cast<double>(c))
                        : in[c];
    }
    out[k] = static_cast<uint8_t>(std::lround(std::min(value, 255.0)));
  }
  return out;
}

// Worked cases across and down: enlarging interpolates between the neighbours of each
// target sample's centre (the first and last quarter hold the end samples), or without
// smoothing repeats each sample over its share; reducing weights the covered parts.
TEST(ImageInterpolators, WorkedCases) {
  for (const bool smooth : {true, false}) {
    const std::vector<uint8_t> expected =
        smooth ? std::vector<uint8_t>{0, 64, 191, 255} : std::vector<uint8_t>{0, 0, 255, 255};
    auto across = std::make_shared<RowsSource>(std::vector<std::vector<uint8_t>>{{0, 255}}, 1);
    PDFBilinearUpsamplingHorizontalInterpolator wide(across, 2, 4, smooth);
    EXPECT_EQ(Pull(wide, 1, 4)[0], expected) << smooth;
    auto down = std::make_shared<RowsSource>(std::vector<std::vector<uint8_t>>{{0}, {255}}, 1);
    PDFBilinearUpsamplingVerticalInterpolator high(down, 2, 4, 1, smooth);
    std::vector<uint8_t> column;
    for (const auto& row : Pull(high, 4, 1)) column.push_back(row[0]);
    EXPECT_EQ(column, expected) << smooth;
    EXPECT_EQ(down->Reads(), 2u);
  }
  {
    // Three samples enlarged to seven without smoothing: blocks of 2 or 3, in place.
    auto source = std::make_shared<RowsSource>(std::vector<std::vector<uint8_t>>{{1, 2, 3}}, 1);
    PDFBilinearUpsamplingHorizontalInterpolator up(source, 3, 7, false);
    EXPECT_EQ(Pull(up, 1, 7)[0], (std::vector<uint8_t>{1, 1, 2, 2, 2, 3, 3}));
  }
  {
    auto source = std::make_shared<RowsSource>(std::vector<std::vector<uint8_t>>{{0, 90, 255}}, 1);
    PDFSuperSamplingHorizontalInterpolator down(source, 3, 2);
    EXPECT_EQ(Pull(down, 1, 2)[0], (std::vector<uint8_t>{30, 200}));
    EXPECT_EQ(down.WindowSize(), 2);
  }
  {
    auto source =
        std::make_shared<RowsSource>(std::vector<std::vector<uint8_t>>{{0}, {90}, {255}}, 1);
    PDFSuperSamplingVerticalInterpolator down(source, 3, 2, 1);
    EXPECT_EQ(Pull(down, 2, 1), (std::vector<std::vector<uint8_t>>{{30}, {200}}));
    // The middle row, shared by both target rows, is read once.
    EXPECT_EQ(source->Reads(), 3u);
  }
  EXPECT_EQ(PDFBilinearUpsamplingInterpolator::CalculateLinearInterpolationWeight(-0.25f), 0.75f);
  EXPECT_EQ(PDFBilinearUpsamplingInterpolator::CalculateLinearInterpolationWeight(1.0f), 0.0f);
}

// Horizontal then vertical over an RGB image of many sizes: every row is read exactly
// once, every output is within one step of the exact average or interpolation, and a
// flat image stays flat (truncated weights still round 255 to 255).
TEST(ImageInterpolators, ScalesAgreeWithTheExactValues) {
  const struct {
    int32_t width, height, targetWidth, targetHeight;
  } cases[] = {{7, 5, 3, 2}, {10, 10, 3, 7}, {3, 4, 8, 9},   {1, 1, 5, 3},
               {9, 2, 9, 5}, {640, 3, 7, 1}, {5, 300, 2, 13}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.width << "x" << c.height << " to " << c.targetWidth << "x" << c.targetHeight);
    std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(c.height));
    for (int32_t y = 0; y < c.height; ++y)
      for (int32_t x = 0; x < c.width; ++x)
        for (int32_t k = 0; k < 3; ++k)
          rows[static_cast<size_t>(y)].push_back(
              k == 2 ? 255 : static_cast<uint8_t>((x * 37 + y * 11 + k * 90) % 256));
    auto source = std::make_shared<RowsSource>(rows, 3);
    PDFImageScanlineSourcePtr horizontal;
    if (c.targetWidth < c.width)
      horizontal =
          std::make_shared<PDFSuperSamplingHorizontalInterpolator>(source, c.width, c.targetWidth);
    else
      horizontal = std::make_shared<PDFBilinearUpsamplingHorizontalInterpolator>(source, c.width,
                                                                                 c.targetWidth);
    PDFImageScanlineSourcePtr vertical;
    if (c.targetHeight < c.height)
      vertical = std::make_shared<PDFSuperSamplingVerticalInterpolator>(
          horizontal, c.height, c.targetHeight, c.targetWidth);
    else
      vertical = std::make_shared<PDFBilinearUpsamplingVerticalInterpolator>(
          horizontal, c.height, c.targetHeight, c.targetWidth);
    EXPECT_EQ(vertical->ComponentCount(), 3);
    const auto out = Pull(*vertical, static_cast<size_t>(c.targetHeight),
                          static_cast<size_t>(c.targetWidth) * 3);
    EXPECT_EQ(source->Reads(), static_cast<size_t>(c.height));
    for (const auto& row : out)
      for (size_t x = 0; x < row.size(); x += 3) EXPECT_EQ(row[x + 2], 255);
    // Against the exact values, rows then columns, component by component.
    for (size_t k = 0; k < 3; ++k) {
      std::vector<std::vector<uint8_t>> across;
      for (const auto& row : rows) {
        std::vector<uint8_t> component;
        for (size_t x = k; x < row.size(); x += 3) component.push_back(row[x]);
        across.push_back(Exact(component, static_cast<size_t>(c.targetWidth)));
      }
      for (size_t x = 0; x < static_cast<size_t>(c.targetWidth); ++x) {
        std::vector<uint8_t> column;
        for (const auto& row : across) column.push_back(row[x]);
        const std::vector<uint8_t> exact = Exact(column, static_cast<size_t>(c.targetHeight));
        for (size_t y = 0; y < exact.size(); ++y)
          EXPECT_NEAR(out[y][x * 3 + k], exact[y], 1) << "x " << x << " y " << y;
      }
    }
    // A flat image stays flat.
    if (c.targetWidth < c.width && c.targetHeight < c.height) {
      std::vector<std::vector<uint8_t>> flat(
          static_cast<size_t>(c.height), std::vector<uint8_t>(static_cast<size_t>(c.width), 255));
      auto flatSource = std::make_shared<RowsSource>(flat, 1);
      auto h = std::make_shared<PDFSuperSamplingHorizontalInterpolator>(flatSource, c.width,
                                                                        c.targetWidth);
      PDFSuperSamplingVerticalInterpolator v(h, c.height, c.targetHeight, c.targetWidth);
      for (const auto& row :
           Pull(v, static_cast<size_t>(c.targetHeight), static_cast<size_t>(c.targetWidth)))
        for (const uint8_t value : row) EXPECT_EQ(value, 255);
    }
  }
}

}  // namespace
}  // namespace qv::pdf
