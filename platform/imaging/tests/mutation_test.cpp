// Bounded random mutation of valid files for every decoder: each mutated input must decode
// or be refused with ImagingException; the sanitizers catch anything worse.
#include <gtest/gtest.h>

#include <random>

#include "platform/imaging/dib.h"
#include "platform/imaging/image_codecs.h"
#include "platform/imaging/image_info.h"
#include "platform/imaging/tests/test_images.h"
#include "tests/support/byte_mutator.h"

namespace qv::platform::imaging {
namespace {

// Rounds per test, shared among its seeds: two seeds get 1500 each, the five TIFF seeds 600 each.
constexpr int kRounds = 3000;

// Runs one decoder over damaged copies of the seeds, taken in turn. The list must not be empty,
// since the round number is taken modulo its size. decode is a plain function pointer, so a lambda
// passed here cannot capture anything. The fixed generator seed lets a reported round be reached
// again.
void MutateAndDecode(const char* name, const std::vector<std::vector<uint8_t>>& seeds,
                     Bitmap (*decode)(std::span<const uint8_t>, const DecodeOptions&)) {
  std::mt19937 rng(20240611);
  DecodeOptions options;
  options.MaxPixels = 1 << 22;  // keeps each round small
  int decoded = 0, refused = 0;
  for (int round = 0; round < kRounds; ++round) {
    const std::vector<uint8_t> input =
        qv::test::MutateBytes(seeds[size_t(round) % seeds.size()], rng);
    try {
      const Bitmap b = decode(input, options);
      // An empty bitmap is not an accepted way to refuse: it fails the test, although the round
      // still counts as decoded.
      EXPECT_FALSE(b.Empty());
      ++decoded;
    } catch (const ImagingException&) {
      ++refused;
    } catch (const std::exception& e) {
      ADD_FAILURE() << name << " round " << round << " threw " << e.what();
    }
  }
  // An exception of another type raises neither counter, so it shows up here as well as in its own
  // failure. How the rounds split between the two outcomes is not checked.
  EXPECT_EQ(decoded + refused, kRounds) << name;
}

// Changes its by-value parameter and returns it. The bitmap must be at least 2 x 2 for pixel (1,
// 1) to exist; alpha 0 there gives the encoders a picture that is not fully opaque.
Bitmap WithTransparentPixel(Bitmap b) {
  b.SetPixel(1, 1, MakeArgb(0, 0, 0, 0));
  return b;
}

TEST(MutationTest, Png) {
  MutateAndDecode(
      "PNG",
      {EncodePng(test::Gradient(20, 14)), EncodePng(WithTransparentPixel(test::Stripes(9, 9, 4)))},
      DecodePng);
}

// 24 x 16 divides into whole 8 x 8 blocks, while 17 x 9 leaves partial blocks at the right and
// bottom edges.
TEST(MutationTest, Jpeg) {
  MutateAndDecode("JPEG",
                  {EncodeJpeg(test::Gradient(24, 16), 80), EncodeJpeg(test::Stripes(17, 9, 3), 30)},
                  DecodeJpeg);
}

TEST(MutationTest, Gif) {
  MutateAndDecode(
      "GIF",
      {EncodeGif(test::Gradient(20, 14)), EncodeGif(WithTransparentPixel(test::Stripes(9, 9, 4)))},
      DecodeGif);
}

TEST(MutationTest, Bmp) {
  MutateAndDecode(
      "BMP",
      {EncodeBmp(test::Gradient(7, 5)), EncodeBmp(WithTransparentPixel(test::Stripes(5, 3, 4)))},
      DecodeBmp);
}

// Used by both the TIFF and the header test. BuildTiff adds tags 273 and 279 for the strip, so the
// lists here leave them out.
std::vector<std::vector<uint8_t>> TiffSeeds() {
  // Our own LZW RGB and RGBA pages, and hand-built bilevel, palette PackBits and grey pages.
  std::vector<test::TiffEntry> bilevel = {{256, 4, {10}}, {257, 4, {2}}, {258, 3, {1}},
                                          {259, 3, {1}},  {262, 3, {0}}, {278, 4, {2}}};
  // Four bits per pixel can index 16 colours, so the colour map in tag 320 needs 3 x 16 = 48
  // values.
  std::vector<test::TiffEntry> palette = {{256, 4, {3}},
                                          {257, 4, {1}},
                                          {258, 3, {4}},
                                          {259, 3, {32773}},
                                          {262, 3, {3}},
                                          {278, 4, {1}},
                                          {320, 3, std::vector<uint32_t>(48, 0x4000)}};
  // 2 x 2 samples of 16 bits take exactly the 8 bytes passed to BuildTiff below.
  std::vector<test::TiffEntry> grey = {{256, 4, {2}},     {257, 4, {2}},    {258, 3, {16}},
                                       {259, 3, {1}},     {262, 3, {1}},    {278, 4, {2}},
                                       {282, 5, {72, 1}}, {283, 5, {72, 1}}};
  return {EncodeTiff(test::Gradient(12, 9)),
          EncodeTiff(WithTransparentPixel(test::Stripes(9, 9, 4))),
          test::BuildTiff(bilevel, {0xF0, 0x00, 0x00, 0x40}),
          test::BuildTiff(palette, {0x01, 0x01, 0x20}),
          test::BuildTiff(grey, {0, 0, 0xFF, 0xFF, 1, 2, 3, 4})};
}

TEST(MutationTest, Tiff) {
  MutateAndDecode("TIFF", TiffSeeds(), DecodeTiff);
}

// The header reader meets the same mutations; whatever it accepts, the decoder either
// decodes or refuses cleanly.
TEST(MutationTest, HeaderReader) {
  std::vector<std::vector<uint8_t>> seeds = TiffSeeds();
  seeds.push_back(EncodePng(test::Gradient(20, 14), Resolution{300, 300}));
  seeds.push_back(EncodeJpeg(test::Gradient(24, 16), 80, Resolution{72, 72}));
  seeds.push_back(EncodeGif(test::Stripes(9, 9, 4)));
  seeds.push_back(EncodeBmp(test::Gradient(7, 5)));
  // An ImagingException from ReadImageInfo leaves the lambda before DecodeImage runs, and
  // MutateAndDecode counts it as a refusal. An accepted header must give a positive size, but the
  // data behind it may still be refused.
  MutateAndDecode("header", seeds, [](std::span<const uint8_t> data, const DecodeOptions& options) {
    const ImageInfo info = ReadImageInfo(data, options);
    EXPECT_GT(info.Width, 0);
    EXPECT_GT(info.Height, 0);
    return DecodeImage(data, options);
  });
}

TEST(MutationTest, PackedDib) {
  // Packed DIBs are the BMP files without their 14-byte file header; add palette and RLE
  // forms so that those paths are mutated too.
  std::vector<uint8_t> dib24 = EncodeBmp(test::Gradient(7, 5));
  dib24.erase(dib24.begin(), dib24.begin() + 14);
  std::vector<uint8_t> rle8 = {40, 0, 0, 0,  5, 0, 0,   0, 2, 0, 0, 0, 1,   0, 8, 0, 1,
                               0,  0, 0, 18, 0, 0, 0,   0, 0, 0, 0, 0, 0,   0, 0, 2, 0,
                               0,  0, 0, 0,  0, 0, 255, 0, 0, 0, 0, 0, 255, 0, 2, 1, 0,
                               3,  0, 1, 0,  0, 0, 0,   0, 2, 1, 0, 1, 1,   0, 1};
  std::vector<uint8_t> pal1 = {40, 0, 0, 0, 3, 0, 0,   0,   2,   0, 0,    0, 1, 0, 1,    0, 0, 0, 0,
                               0,  8, 0, 0, 0, 0, 0,   0,   0,   0, 0,    0, 0, 2, 0,    0, 0, 0, 0,
                               0,  0, 0, 0, 0, 0, 255, 255, 255, 0, 0xA0, 0, 0, 0, 0x40, 0, 0, 0};
  // The three seeds take turns, so each form gets 1000 rounds.
  MutateAndDecode("DIB", {dib24, rle8, pal1}, DecodePackedDib);
}

}  // namespace
}  // namespace qv::platform::imaging
