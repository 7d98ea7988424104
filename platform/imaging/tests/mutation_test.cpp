// Bounded random mutation of valid files for every decoder: each mutated input must decode
// or be refused with ImagingException; the sanitizers catch anything worse.
#include <gtest/gtest.h>

#include <random>

#include "platform/imaging/dib.h"
#include "platform/imaging/image_codecs.h"
#include "platform/imaging/tests/test_images.h"

namespace qv::platform::imaging {
namespace {

constexpr int kRounds = 3000;

std::vector<uint8_t> Mutate(const std::vector<uint8_t>& seed, std::mt19937& rng) {
  std::vector<uint8_t> v = seed;
  auto pick = [&](size_t n) {
    return size_t(std::uniform_int_distribution<size_t>(0, n - 1)(rng));
  };
  const int edits = 1 + int(pick(8));
  for (int i = 0; i < edits && !v.empty(); ++i) {
    // Headers carry the sizes, so half of the edits land in the first 64 bytes.
    const size_t at = pick(2) ? pick(std::min<size_t>(v.size(), 64)) : pick(v.size());
    switch (pick(6)) {
      case 0:
        v[at] ^= uint8_t(1u << pick(8));
        break;
      case 1:
        v[at] = uint8_t(pick(256));
        break;
      case 2:
        v[at] = pick(2) ? 0xFF : 0x00;
        break;
      case 3:
        v.resize(at + 1);
        break;
      case 4:
        v.insert(v.begin() + std::ptrdiff_t(at), uint8_t(pick(256)));
        break;
      case 5:
        v.erase(v.begin() + std::ptrdiff_t(at));
        break;
    }
  }
  return v;
}

void MutateAndDecode(const char* name, const std::vector<std::vector<uint8_t>>& seeds,
                     Bitmap (*decode)(std::span<const uint8_t>, const DecodeOptions&)) {
  std::mt19937 rng(20240611);
  DecodeOptions options;
  options.MaxPixels = 1 << 22;  // keeps each round small
  int decoded = 0, refused = 0;
  for (int round = 0; round < kRounds; ++round) {
    const std::vector<uint8_t> input = Mutate(seeds[size_t(round) % seeds.size()], rng);
    try {
      const Bitmap b = decode(input, options);
      EXPECT_FALSE(b.Empty());
      ++decoded;
    } catch (const ImagingException&) {
      ++refused;
    } catch (const std::exception& e) {
      ADD_FAILURE() << name << " round " << round << " threw " << e.what();
    }
  }
  EXPECT_EQ(decoded + refused, kRounds) << name;
}

Bitmap WithAlpha(Bitmap b) {
  b.SetPixel(1, 1, MakeArgb(0, 0, 0, 0));
  return b;
}

TEST(MutationTest, Png) {
  MutateAndDecode("PNG",
                  {EncodePng(test::Gradient(20, 14)), EncodePng(WithAlpha(test::Stripes(9, 9, 4)))},
                  DecodePng);
}

TEST(MutationTest, Jpeg) {
  MutateAndDecode("JPEG",
                  {EncodeJpeg(test::Gradient(24, 16), 80), EncodeJpeg(test::Stripes(17, 9, 3), 30)},
                  DecodeJpeg);
}

TEST(MutationTest, Gif) {
  MutateAndDecode("GIF",
                  {EncodeGif(test::Gradient(20, 14)), EncodeGif(WithAlpha(test::Stripes(9, 9, 4)))},
                  DecodeGif);
}

TEST(MutationTest, Bmp) {
  MutateAndDecode("BMP",
                  {EncodeBmp(test::Gradient(7, 5)), EncodeBmp(WithAlpha(test::Stripes(5, 3, 4)))},
                  DecodeBmp);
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
  MutateAndDecode("DIB", {dib24, rle8, pal1}, DecodePackedDib);
}

}  // namespace
}  // namespace qv::platform::imaging
