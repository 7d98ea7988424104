/*
 * Checks image row sources that decode, invert, convert, key or resize pixels as rows are pulled
 * through them. The sources are fed known rows or bytes, and the tests compare the bytes that come
 * out. Rows are handed out once and in order, so reading them again takes a new source, or Reset
 * where the class offers it. A count of colour conversions shows whether results are reused.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "pdf/model/imaging/color_spaces.h"
#include "pdf/model/imaging/image_decorators.h"
#include "pdf/model/imaging/image_interpolators.h"
#include "pdf/objects/color.h"
#include "pdf/objects/dictionary.h"

namespace qv::pdf {
namespace {

// Given rows handed out in order.
class GivenRowsSource : public IPDFImageScanlineSource {
 public:
  GivenRowsSource(std::vector<std::vector<uint8_t>> rows, int32_t components, bool alpha = false)
      : rows_(std::move(rows)), components_(components), alpha_(alpha) {}
  int32_t ComponentCount() const override { return components_; }
  bool HasAlpha() const override { return alpha_; }
  // The caller must size the buffer to the row beforehand; a decorator that passes a wrong size
  // fails here. The first check also guards the index on the line after it, since a failed ASSERT
  // returns from this method.
  void GetNextScanline(std::vector<uint8_t>& buffer) override {
    ASSERT_LT(next_, rows_.size());
    ASSERT_EQ(buffer.size(), rows_[next_].size());
    buffer = rows_[next_++];
  }

 private:
  std::vector<std::vector<uint8_t>> rows_;
  int32_t components_;
  bool alpha_;
  size_t next_ = 0;
};

// ComponentCount includes the alpha byte, so two gray pixels with alpha widened to RGB need 2 * 4
// bytes. Each call reads the source's next row, so a second call does not see the first row again.
std::vector<uint8_t> FirstRow(IPDFImageScanlineSource& source, size_t width) {
  std::vector<uint8_t> row(width * static_cast<size_t>(source.ComponentCount()));
  source.GetNextScanline(row);
  return row;
}

// A gray space that counts its transforms.
class CountingGraySpace : public PDFGrayDeviceColorSpace {
 public:
  // The three results depend on the input in different ways, so swapped outputs would show. The
  // using-declaration after this method brings back the base overloads that the override would
  // otherwise hide.
  std::vector<double> Transform(const std::vector<double>& components) const override {
    ++transforms;
    return {components[0], 1 - components[0], 0.5};
  }
  using PDFCustomColorSpace::Transform;
  mutable int transforms = 0;
};

TEST(ImageDecorators, PixelsOfEachDecorator) {
  const auto source = [](std::vector<uint8_t> row, int32_t components, bool alpha = false) {
    return std::make_shared<GivenRowsSource>(std::vector<std::vector<uint8_t>>{std::move(row)},
                                             components, alpha);
  };
  // A Decode range [1 0] inverts the colour byte; the alpha byte stays.
  PDFDecodeImageScanlineSource decode({{1, 0}}, source({0, 7, 255, 9}, 2, true), 2);
  EXPECT_EQ(FirstRow(decode, 2), (std::vector<uint8_t>{255, 7, 0, 9}));
  PDFInvertedImageScanlineSource inverted(source({0, 0x0F}, 1));
  EXPECT_EQ(FirstRow(inverted, 2), (std::vector<uint8_t>{255, 0xF0}));
  PDFGrayToRGBImageScanlineSource gray(source({10, 200, 20, 100}, 2, true), 2);
  EXPECT_EQ(gray.ComponentCount(), 4);
  EXPECT_EQ(FirstRow(gray, 2), (std::vector<uint8_t>{10, 10, 10, 200, 20, 20, 20, 100}));
  // 4-bit indices widened by 17 shift back; an index past the table takes its last entry.
  PDFIndexedColorSpaceImageScanlineSource indexed(source({0, 17, 34, 255}, 1), 3,
                                                  {1, 2, 3, 4, 5, 6, 7, 8, 9}, 4, 4);
  EXPECT_EQ(indexed.ComponentCount(), 3);
  // The shift by 4 bits turns 17 and 34 into 1 and 2; 255 becomes 15, past the three entries, and
  // takes entry 2.
  EXPECT_EQ(FirstRow(indexed, 4), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 7, 8, 9}));
  // CMYK corners: full black is black, the others the corner colours (truncated).
  PDFCMYKToRGBImageScanlineSource cmyk(
      source({0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 255, 0, 255, 255, 0}, 4), 4);
  EXPECT_EQ(cmyk.ComponentCount(), 3);
  EXPECT_EQ(FirstRow(cmyk, 4),
            (std::vector<uint8_t>{255, 255, 255, 0, 172, 239, 0, 0, 0, 236, 27, 36}));
  // Between the corners the interpolation of the colour record (without its rounding).
  for (const auto& [c, m, y, k] :
       {std::array<int, 4>{30, 60, 90, 120}, std::array<int, 4>{200, 10, 128, 0},
        std::array<int, 4>{1, 254, 77, 3}}) {
    const std::array<uint8_t, 3> rgb = PDFCMYKToRGBImageScanlineSource::ConvertCMYKToRGB(
        static_cast<uint8_t>(c), static_cast<uint8_t>(m), static_cast<uint8_t>(y),
        static_cast<uint8_t>(k));
    const PDFARGBColor expected =
        PDFARGBColor::CreateFromCMYK(c / 255.0, m / 255.0, y / 255.0, k / 255.0);
    EXPECT_NEAR(rgb[0], expected.Red * 255, 1);
    EXPECT_NEAR(rgb[1], expected.Green * 255, 1);
    EXPECT_NEAR(rgb[2], expected.Blue * 255, 1);
  }
}

// A colour key gives each pixel an alpha byte: 0 when every sample lies in its range
// (16-bit samples compared whole), else 255; Reset starts the rows again.
TEST(ImageDecorators, ColourKeyedSamples) {
  // Keys are compared with raw samples, before widening: 4-bit 0x34 holds 3 and 4, and key 3
  // matches although the byte written is 3 * 17 = 51. The 16-bit samples are 256 and 512; only the
  // first lies in 256 to 511, and the row keeps just their high bytes, 1 and 2. In the 8-bit case
  // the second pixel stays opaque because one sample, 20, is out of range.
  const struct {
    int32_t bits, components;
    PDFBytesArray data;
    std::vector<DoubleRange> key;
    std::vector<uint8_t> row;
  } cases[] = {
      {8, 3, {5, 5, 5, 5, 20, 5}, {{0, 10}, {0, 10}, {0, 10}}, {5, 5, 5, 0, 5, 20, 5, 255}},
      {4, 1, {0x34}, {{3, 3}}, {51, 0, 68, 255}},
      {16, 1, {0x01, 0x00, 0x02, 0x00}, {{256, 511}}, {1, 0, 2, 255}},
      {1, 1, {0x80}, {{1, 1}}, {255, 0, 0, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bits);
    const int32_t width = static_cast<int32_t>(c.row.size()) / (c.components + 1);
    PDFCommonImageScanlineSource source(c.data, width, c.components, c.bits);
    source.SetColorKey(c.key);
    EXPECT_TRUE(source.HasAlpha());
    EXPECT_EQ(source.ComponentCount(), c.components + 1);
    std::vector<uint8_t> row(c.row.size());
    source.GetNextScanline(row);
    EXPECT_EQ(row, c.row);
    // The data holds a single row, so the second read needs the source set back to its start.
    source.Reset();
    std::vector<uint8_t> again(c.row.size());
    source.GetNextScanline(again);
    EXPECT_EQ(again, c.row);
  }
}

// One 8-bit component converts once per distinct value; more components once per run of
// equal pixels.
TEST(ImageDecorators, ColourSpaceRowsConvertEachInputOnce) {
  std::vector<uint8_t> row;
  for (int i = 0; i < 1000; ++i) row.push_back(static_cast<uint8_t>(i % 3 * 100));
  CountingGraySpace space;
  PDFCIEBasedImageScanlineSource one(
      std::make_shared<GivenRowsSource>(std::vector<std::vector<uint8_t>>{row, row}, 1), 1, 1000,
      &space);
  const std::vector<uint8_t> out = FirstRow(one, 1000);
  FirstRow(one, 1000);
  // The values are 0, 100 and 200, and 2000 pixels over two rows need three conversions: results
  // are kept from one row to the next.
  EXPECT_EQ(space.transforms, 3);
  // For 100 the space gives 100/255, 155/255 and 0.5; the last scales to 127.5 and rounds up to
  // 128.
  EXPECT_EQ((std::vector<uint8_t>(out.begin(), out.begin() + 6)),
            (std::vector<uint8_t>{0, 255, 128, 100, 155, 128}));

  // Lab bytes map onto the Decode ranges before the space converts them.
  Ref<PDFArray> whitePoint = MakeRef<PDFArray>();
  for (const double value : {0.9505, 1.0, 1.089}) whitePoint->Add(value);
  Ref<PDFDictionary> dictionary = MakeRef<PDFDictionary>();
  dictionary->Add(u"WhitePoint", whitePoint.get());
  Ref<PDFArray> array = MakeRef<PDFArray>();
  array->Add(MakeRef<PDFName>(u"Lab").get());
  array->Add(dictionary.get());
  const Ref<PDFCustomColorSpace> lab = CreateColorSpace(nullptr, array.get(), nullptr);
  ASSERT_NE(lab, nullptr);
  PDFLabColorSpaceImageScanlineSource labRows(
      std::make_shared<GivenRowsSource>(
          std::vector<std::vector<uint8_t>>{{255, 128, 128, 0, 128, 128}}, 3),
      2, lab->CreateDefaultDecodeArray(8), lab.get());
  const std::vector<uint8_t> labOut = FirstRow(labRows, 2);
  ASSERT_EQ(labOut.size(), 6u);
  // Byte 128 is not quite neutral: -100 + 128 * 200 / 255 is about 0.39. The lightness byte maps 0
  // to 255 onto 0 to 100, so the two pixels are the lightest and the darkest.
  const double ab = -100 + 128 * 200.0 / 255;
  for (size_t pixel = 0; pixel < 2; ++pixel) {
    const std::vector<double> expected =
        lab->Transform(std::vector<double>{pixel == 0 ? 100.0 : 0.0, ab, ab});
    for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(labOut[pixel * 3 + k], expected[k] * 255, 1);
  }
  EXPECT_GT(labOut[0], 250);
  EXPECT_LT(labOut[3], 5);
}

// Enlarging interpolates, reducing averages, an equal size passes the source on.
TEST(ImageDecorators, FactoryChoosesTheInterpolators) {
  // Four rows of four one-byte pixels.
  const auto image = [] {
    // Each call makes a new source, because reading uses up its rows. The four rows are equal, so
    // vertical resizing leaves the values as they are.
    return std::make_shared<GivenRowsSource>(
        std::vector<std::vector<uint8_t>>(4, std::vector<uint8_t>{1, 2, 3, 4}), 1);
  };
  IPDFImageScanlineSourceFactory& factory = ImageScanlineSourceFactory();
  const PDFImageScanlineSourcePtr same = image();
  EXPECT_EQ(factory.CreateInterpolator(same, 4, false, 4, 4, 4), same);
  const auto wideAndLow = factory.CreateInterpolator(image(), 8, false, 4, 4, 2);
  // Both directions change here, and the object returned is the vertical stage, the one that rows
  // are pulled from.
  EXPECT_NE(dynamic_cast<PDFSuperSamplingVerticalInterpolator*>(wideAndLow.get()), nullptr);
  const auto narrowAndHigh = factory.CreateInterpolator(image(), 2, false, 4, 4, 8);
  EXPECT_NE(dynamic_cast<PDFBilinearUpsamplingVerticalInterpolator*>(narrowAndHigh.get()), nullptr);
  // Halving the width averages pairs: 1.5 and 3.5 round up to 2 and 4.
  EXPECT_EQ(FirstRow(*narrowAndHigh, 2), (std::vector<uint8_t>{2, 4}));
  // Enlarged without interpolation each sample is repeated.
  EXPECT_EQ(FirstRow(*factory.CreateInterpolator(image(), 8, false, 4, 4, 4), 8),
            (std::vector<uint8_t>{1, 1, 2, 2, 3, 3, 4, 4}));
  const auto narrow = factory.CreateInterpolator(image(), 2, false, 4, 4, 4);
  EXPECT_NE(dynamic_cast<PDFSuperSamplingHorizontalInterpolator*>(narrow.get()), nullptr);
  const auto indexed = factory.CreateIndexedScanlineSource(
      std::make_shared<GivenRowsSource>(std::vector<std::vector<uint8_t>>{{0}}, 1), 1, 3, {9, 8, 7},
      8, 1);
  EXPECT_EQ(FirstRow(*indexed, 1), (std::vector<uint8_t>{9, 8, 7}));
}

}  // namespace
}  // namespace qv::pdf
