// Packed DIBs of every supported depth and compression, and the validation of hostile headers.
#include "platform/imaging/dib.h"

#include <gtest/gtest.h>

#include "platform/imaging/image_codecs.h"

namespace qv::platform::imaging {
namespace {

void Put16(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  v[at] = uint8_t(x);
  v[at + 1] = uint8_t(x >> 8);
}
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  Put16(v, at, x & 0xFFFF);
  Put16(v, at + 2, x >> 16);
}

// A BITMAPINFOHEADER block: header, `palette` (B, G, R, 0 entries), then `bits`.
std::vector<uint8_t> Dib(int32_t w, int32_t h, uint16_t bpp, uint32_t compression,
                         const std::vector<uint32_t>& palette, const std::vector<uint8_t>& bits,
                         uint32_t colorsUsed = 0) {
  std::vector<uint8_t> v(40);
  Put32(v, 0, 40);
  Put32(v, 4, uint32_t(w));
  Put32(v, 8, uint32_t(h));
  Put16(v, 12, 1);
  Put16(v, 14, bpp);
  Put32(v, 16, compression);
  Put32(v, 20, uint32_t(bits.size()));
  Put32(v, 32, colorsUsed ? colorsUsed : uint32_t(palette.size()));
  for (uint32_t c : palette) {
    v.push_back(uint8_t(c));
    v.push_back(uint8_t(c >> 8));
    v.push_back(uint8_t(c >> 16));
    v.push_back(0);
  }
  v.insert(v.end(), bits.begin(), bits.end());
  return v;
}

constexpr Argb kRed = MakeArgb(255, 0, 0), kGreen = MakeArgb(0, 255, 0),
               kBlue = MakeArgb(0, 0, 255), kWhite = MakeArgb(255, 255, 255),
               kBlack = MakeArgb(0, 0, 0);

// Expects `dib` to decode to the w x h pixels listed from the top-left, row by row.
void ExpectPixels(const std::vector<uint8_t>& dib, int32_t w, int32_t h,
                  const std::vector<Argb>& pixels) {
  const Bitmap b = DecodePackedDib(dib);
  ASSERT_EQ(b.Width(), w);
  ASSERT_EQ(b.Height(), h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      EXPECT_EQ(b.Pixel(x, y), pixels[size_t(y * w + x)]) << x << "," << y;
}

TEST(DibTest, DecodesEveryDepthBottomUpAndTopDown) {
  // 1 bit: rows bottom-up, each padded to 4 bytes.
  ExpectPixels(Dib(3, 2, 1, 0, {0x000000, 0xFFFFFF}, {0xA0, 0, 0, 0, 0x40, 0, 0, 0}), 3, 2,
               {kBlack, kWhite, kBlack, kWhite, kBlack, kWhite});
  // 4 bits with a short table (two colours used).
  ExpectPixels(Dib(2, 1, 4, 0, {0x0000FF, 0x00FF00}, {0x10, 0, 0, 0}), 2, 1, {kGreen, kBlue});
  // 8 bits, top-down (negative height); an index past the table reads black.
  ExpectPixels(Dib(2, -2, 8, 0, {0xFF0000, 0x0000FF}, {0, 1, 0, 0, 1, 7, 0, 0}), 2, 2,
               {kRed, kBlue, kBlue, kBlack});
  // 24 bits (B, G, R), row padding.
  ExpectPixels(Dib(1, 2, 24, 0, {}, {255, 0, 0, 0, 0, 0, 255, 0}), 1, 2, {kRed, kBlue});
  // 16 bits 5-5-5 by default, and 5-6-5 through bit fields (masks after the header).
  ExpectPixels(Dib(1, 1, 16, 0, {}, {0x00, 0x7C, 0, 0}), 1, 1, {kRed});
  {
    std::vector<uint8_t> d = Dib(1, 1, 16, 3, {}, {});
    for (uint32_t m : {0xF800u, 0x07E0u, 0x001Fu})
      for (int i = 0; i < 4; ++i) d.push_back(uint8_t(m >> (8 * i)));
    d.insert(d.end(), {0xE0, 0x07, 0, 0});
    ExpectPixels(d, 1, 1, {kGreen});
  }
  // 32 bits plain: the fourth byte is not alpha.
  ExpectPixels(Dib(1, 1, 32, 0, {}, {1, 2, 3, 0}), 1, 1, {MakeArgb(3, 2, 1)});
}

TEST(DibTest, DecodesRunLengthAndCoreHeaders) {
  // RLE8 (index 0 blue, 1 red), bottom row first: a run of 2, an absolute run of 3 padded
  // to a word, end of line; then a delta to (1, 1), a run of 1 and end of bitmap. Skipped
  // pixels stay transparent.
  ExpectPixels(
      Dib(5, 2, 8, 1, {0x0000FF, 0xFF0000}, {2, 1, 0, 3, 0, 1, 0, 0, 0, 0, 0, 2, 1, 0, 1, 1, 0, 1}),
      5, 2, {0, kRed, 0, 0, 0, kRed, kRed, kBlue, kRed, kBlue});
  // RLE4: a run of 3 pixels alternating the two nibbles.
  ExpectPixels(Dib(3, 1, 4, 2, {0x0000FF, 0x00FF00}, {3, 0x01, 0, 1}), 3, 1,
               {kBlue, kGreen, kBlue});
  // BITMAPCOREHEADER: 12 bytes, 16-bit sizes, all 256 table entries of 3 bytes (B, G, R).
  std::vector<uint8_t> core = {12, 0, 0, 0, 2, 0, 1, 0, 1, 0, 8, 0};
  core.resize(12 + 256 * 3 + 4, 0);
  core[12 + 1] = core[12 + 2] = 255;  // entry 0 yellow
  core[12 + 5] = 255;                 // entry 1 red
  core[12 + 256 * 3 + 1] = 1;
  ExpectPixels(core, 2, 1, {MakeArgb(255, 255, 0), kRed});
}

TEST(DibTest, RefusesHostileHeaders) {
  const std::vector<uint8_t> good = Dib(2, 2, 24, 0, {}, std::vector<uint8_t>(16, 0));
  ASSERT_NO_THROW(DecodePackedDib(good));
  struct Case {
    const char* name;
    std::vector<uint8_t> block;
    const char* expected;
  };
  auto with = [&](size_t at, uint32_t value, int bytes = 4) {
    std::vector<uint8_t> v = good;
    if (bytes == 2)
      Put16(v, at, value);
    else
      Put32(v, at, value);
    return v;
  };
  std::vector<uint8_t> rleTopDown = Dib(2, -2, 8, 1, {0, 0}, {0, 1});
  std::vector<uint8_t> overlapping = Dib(1, 1, 32, 3, {}, {});
  for (uint32_t m : {0xFF0000u, 0x00FF00u, 0x0000FFFFu})
    for (int i = 0; i < 4; ++i) overlapping.push_back(uint8_t(m >> (8 * i)));
  overlapping.insert(overlapping.end(), 4, 0);
  std::vector<uint8_t> gappy = Dib(1, 1, 16, 3, {}, {});
  for (uint32_t m : {0xF00Fu, 0x0070u, 0x0F00u})
    for (int i = 0; i < 4; ++i) gappy.push_back(uint8_t(m >> (8 * i)));
  gappy.insert(gappy.end(), 4, 0);
  const Case cases[] = {
      {"short block", std::vector<uint8_t>(good.begin(), good.begin() + 8), "truncated"},
      {"header size", with(0, 41), "header size 41"},
      {"header past block", with(0, 124), "truncated"},
      {"zero size", with(4, 0), "0 x 0"},
      {"zero height", with(8, 0), "0 x 0"},
      {"negative width", with(4, uint32_t(-2)), "negative"},
      {"min height", with(8, 0x80000000u), "height"},
      {"bit depth", with(14, 7, 2), "bit depth 7"},
      {"compression", with(16, 4), "compression 4"},
      {"rle8 on 24 bits", with(16, 1), "RLE8"},
      {"bit fields on 24 bits", with(16, 3), "bit fields"},
      {"huge",
       [&] {
         std::vector<uint8_t> v = with(4, 60000);
         Put32(v, 8, 60000);
         return v;
       }(),
       "too large"},
      {"bits short", with(8, 3), "shorter"},
      {"colours", Dib(2, 1, 4, 0, std::vector<uint32_t>(2, 0), {0, 0, 0, 0}, 17),
       "colour count 17"},
      {"table outside", Dib(2, 1, 8, 0, {}, {}, 200), "outside"},
      {"rle top-down", rleTopDown, "top-down"},
      {"masks overlap", overlapping, "overlap"},
      {"mask gaps", gappy, "contiguous"},
  };
  for (const Case& c : cases) {
    try {
      DecodePackedDib(c.block);
      ADD_FAILURE() << c.name << " decoded";
    } catch (const ImagingException& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos)
          << c.name << ": " << e.what();
    }
  }
}

TEST(DibTest, BmpFileOffsetsAreChecked) {
  std::vector<uint8_t> bmp = EncodeBmp(Bitmap(3, 3, kRed));
  ASSERT_EQ(DecodeBmp(bmp).Pixel(1, 1), kRed);
  std::vector<uint8_t> bad = bmp;
  Put32(bad, 10, uint32_t(bmp.size() + 10));
  EXPECT_THROW(DecodeBmp(bad), ImagingException);
  Put32(bad, 10, 20);  // inside the header
  EXPECT_THROW(DecodeBmp(bad), ImagingException);
}

}  // namespace
}  // namespace qv::platform::imaging
