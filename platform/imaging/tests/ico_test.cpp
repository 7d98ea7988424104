// Icon files with DIB and PNG entries, their masks and alpha, and broken directories.
#include <gtest/gtest.h>

#include "platform/imaging/image_codecs.h"

namespace qv::platform::imaging {
namespace {

void Le16(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  v[at] = uint8_t(x);
  v[at + 1] = uint8_t(x >> 8);
}
void Le32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  Le16(v, at, x & 0xFFFF);
  Le16(v, at + 2, x >> 16);
}

// An icon DIB entry: header with the doubled height, colour rows bottom-up, then the mask.
std::vector<uint8_t> IconDib(int32_t w, int32_t h, uint16_t bpp, const std::vector<uint8_t>& rows,
                             const std::vector<uint8_t>& mask) {
  std::vector<uint8_t> v(40);
  Le32(v, 0, 40);
  Le32(v, 4, uint32_t(w));
  Le32(v, 8, uint32_t(h * 2));
  Le16(v, 12, 1);
  Le16(v, 14, bpp);
  v.insert(v.end(), rows.begin(), rows.end());
  v.insert(v.end(), mask.begin(), mask.end());
  return v;
}

struct Entry {
  uint8_t width, height;
  uint16_t bpp;
  std::vector<uint8_t> image;
};

std::vector<uint8_t> Icon(const std::vector<Entry>& entries) {
  std::vector<uint8_t> v(6 + entries.size() * 16);
  Le16(v, 2, 1);
  Le16(v, 4, uint32_t(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    const size_t d = 6 + i * 16;
    v[d] = entries[i].width;
    v[d + 1] = entries[i].height;
    Le16(v, d + 4, 1);
    Le16(v, d + 6, entries[i].bpp);
    Le32(v, d + 8, uint32_t(entries[i].image.size()));
    Le32(v, d + 12, uint32_t(v.size()));
    v.insert(v.end(), entries[i].image.begin(), entries[i].image.end());
  }
  return v;
}

// 2 x 2 at 24 bits, rows padded to 8 bytes: bottom row red, blue; top row green, white.
const std::vector<uint8_t> kRows24 = {0, 0, 255, 255, 0, 0, 0, 0, 0, 255, 0, 255, 255, 255, 0, 0};
// Mask rows of 4 bytes, bottom-up: the bottom-right pixel is transparent.
const std::vector<uint8_t> kMask = {0x40, 0, 0, 0, 0, 0, 0, 0};

TEST(IcoTest, DibEntryTakesItsMask) {
  const Bitmap b = DecodeIco(Icon({{2, 2, 24, IconDib(2, 2, 24, kRows24, kMask)}}));
  ASSERT_EQ(b.Width(), 2);
  ASSERT_EQ(b.Height(), 2);
  EXPECT_EQ(b.Pixel(0, 0), MakeArgb(0, 255, 0));
  EXPECT_EQ(b.Pixel(1, 0), MakeArgb(255, 255, 255));
  EXPECT_EQ(b.Pixel(0, 1), MakeArgb(255, 0, 0));
  EXPECT_EQ(b.Pixel(1, 1), MakeArgb(0, 0, 255, 0));

  // Without a stored mask the pixels stay opaque.
  const Bitmap noMask = DecodeIco(Icon({{2, 2, 24, IconDib(2, 2, 24, kRows24, {})}}));
  EXPECT_EQ(noMask.Pixel(1, 1), MakeArgb(0, 0, 255));
}

TEST(IcoTest, ThirtyTwoBitEntryUsesItsAlphaUnlessAllZero) {
  // 1 x 1, B G R A.
  const Bitmap alpha = DecodeIco(Icon({{1, 1, 32, IconDib(1, 1, 32, {10, 20, 30, 128}, kMask)}}));
  EXPECT_EQ(alpha.Pixel(0, 0), MakeArgb(30, 20, 10, 128));
  const std::vector<uint8_t> maskSet = {0x80, 0, 0, 0};
  const Bitmap old = DecodeIco(Icon({{1, 1, 32, IconDib(1, 1, 32, {10, 20, 30, 0}, maskSet)}}));
  EXPECT_EQ(old.Pixel(0, 0), MakeArgb(30, 20, 10, 0));
  const std::vector<uint8_t> maskClear = {0, 0, 0, 0};
  const Bitmap opaque =
      DecodeIco(Icon({{1, 1, 32, IconDib(1, 1, 32, {10, 20, 30, 0}, maskClear)}}));
  EXPECT_EQ(opaque.Pixel(0, 0), MakeArgb(30, 20, 10));
}

TEST(IcoTest, PicksTheLargestEntryAndReadsPng) {
  Bitmap big(3, 3, MakeArgb(1, 2, 3, 200));
  const auto png = EncodePng(big);
  const Bitmap b =
      DecodeIco(Icon({{2, 2, 24, IconDib(2, 2, 24, kRows24, kMask)}, {3, 3, 32, png}}));
  ASSERT_EQ(b.Width(), 3);
  EXPECT_EQ(b.Pixel(2, 2), MakeArgb(1, 2, 3, 200));
  // A PNG entry of 256 pixels is stored with the size bytes 0.
  const Bitmap wide = DecodeIco(Icon({{0, 0, 32, EncodePng(Bitmap(256, 1))}, {3, 3, 32, png}}));
  EXPECT_EQ(wide.Width(), 256);
}

TEST(IcoTest, RefusesBrokenFiles) {
  auto good = Icon({{2, 2, 24, IconDib(2, 2, 24, kRows24, kMask)}});
  auto outside = good;
  Le32(outside, 6 + 12, 1000);
  auto noImages = good;
  Le16(noImages, 4, 0);
  auto shortDirectory = good;
  Le16(shortDirectory, 4, 200);
  auto cursor = good;
  Le16(cursor, 2, 2);
  auto zeroHeight = Icon({{2, 2, 24, IconDib(2, 0, 24, kRows24, kMask)}});
  auto badHeader = good;
  Le32(badHeader, 22, 7);
  const std::vector<std::vector<uint8_t>> cases = {{0, 0, 1}, outside,    noImages, shortDirectory,
                                                   cursor,    zeroHeight, badHeader};
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_THROW(DecodeIco(cases[i]), ImagingException);
  }
}

}  // namespace
}  // namespace qv::platform::imaging
