#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/scan/dib_builder.h"
#include "platform/scan/twain.h"
#include "platform/scan/twain_memory.h"
#include "tests/support/scan_reference.h"

namespace qv::platform::scan {
namespace {

sane::Parameters Params(sane::FrameKind kind, int ppl, int bpl, int lines, int depth,
                        bool last = true) {
  sane::Parameters p;
  p.Kind = kind;
  p.PixelsPerLine = ppl;
  p.BytesPerLine = bpl;
  p.Lines = lines;
  p.Depth = depth;
  p.LastFrame = last;
  return p;
}

uint32_t Get32(const std::vector<uint8_t>& d, size_t at) {
  uint32_t v;
  std::memcpy(&v, d.data() + at, 4);
  return v;
}

std::vector<uint8_t> Px(std::initializer_list<int> v) {
  return std::vector<uint8_t>(v.begin(), v.end());
}

struct BuildCase {
  const char* name;
  std::vector<std::pair<sane::Parameters, std::vector<uint8_t>>> frames;
  int bitCount;
  int width, height;
  std::vector<uint8_t> rgb;  // expected pixels, top row first
};

TEST(DibBuilder, FramesBecomePixelsInEveryLayout) {
  using K = sane::FrameKind;
  uint16_t s16[4] = {0x1234, 0xFF00, 0x00FF, 0x8001};  // host order, as SANE sends them
  std::vector<uint8_t> gray16(reinterpret_cast<uint8_t*>(s16), reinterpret_cast<uint8_t*>(s16) + 8);
  const std::vector<BuildCase> cases = {
      // 3 x 2 colour; bytes past the pixels of a line (padding) are skipped.
      {"rgb8",
       {{Params(K::Rgb, 3, 10, 2, 8),
         Px({1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0})}},
       24,
       3,
       2,
       Px({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18})},
      {"gray8 with unknown height",
       {{Params(K::Gray, 2, 2, -1, 8), Px({10, 20, 30, 40, 50})}},  // the half line is dropped
       8,
       2,
       2,
       Px({10, 10, 10, 20, 20, 20, 30, 30, 30, 40, 40, 40})},
      {"gray16 keeps the high byte",
       {{Params(K::Gray, 2, 4, 2, 16), gray16}},
       8,
       2,
       2,
       Px({0x12, 0x12, 0x12, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80, 0x80, 0x80})},
      // 10 pixels of one bit: 1 is black in SANE.
      {"lineart",
       {{Params(K::Gray, 10, 2, 1, 1), Px({0b10100000, 0b01000000})}},
       1,
       10,
       1,
       Px({0,   0,   0,   255, 255, 255, 0,   0,   0,   255, 255, 255, 255, 255, 255,
           255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0,   0,   0})},
      {"three frames",
       {{Params(K::Red, 2, 2, 1, 8, false), Px({1, 2})},
        {Params(K::Green, 2, 2, 1, 8, false), Px({3, 4})},
        {Params(K::Blue, 2, 2, 1, 8, true), Px({5, 6})}},
       24,
       2,
       1,
       Px({1, 3, 5, 2, 4, 6})},
  };
  for (const BuildCase& c : cases) {
    SCOPED_TRACE(c.name);
    DibBuilder b;
    for (const auto& [p, bytes] : c.frames) {
      ASSERT_TRUE(b.BeginFrame(p)) << b.Error();
      ASSERT_TRUE(b.Append(bytes.data(), bytes.size()));
    }
    const std::vector<uint8_t> dib = b.Build(300, 150);
    ASSERT_FALSE(dib.empty()) << b.Error();
    EXPECT_EQ(Get32(dib, 0), 40u);
    EXPECT_EQ(dib[14], c.bitCount);
    EXPECT_EQ(Get32(dib, 24), 11811u);  // 300 dpi in pixels per metre
    EXPECT_EQ(Get32(dib, 28), 5906u);
    test::RgbImage img;
    ASSERT_TRUE(test::DecodeDib(dib, img));
    EXPECT_EQ(img.Width, c.width);
    EXPECT_EQ(img.Height, c.height);
    EXPECT_EQ(img.Pixels, c.rgb);
  }
}

TEST(DibBuilder, RefusesWhatMakesNoImage) {
  using K = sane::FrameKind;
  {
    DibBuilder b;
    EXPECT_FALSE(b.BeginFrame(Params(K::Gray, 4, 4, 1, 12)));  // 12 bits per sample
    EXPECT_FALSE(b.BeginFrame(Params(K::Rgb, 4, 11, 1, 8)));   // line shorter than 4 pixels
    EXPECT_FALSE(b.BeginFrame(Params(K::Gray, 0, 4, 1, 8)));
    EXPECT_FALSE(b.BeginFrame(Params(K::Other, 4, 4, 1, 8)));
  }
  {
    DibBuilder b;  // no complete line
    ASSERT_TRUE(b.BeginFrame(Params(K::Gray, 4, 4, -1, 8)));
    b.Append(Px({1, 2}).data(), 2);
    EXPECT_TRUE(b.Build(100, 100).empty());
    EXPECT_FALSE(b.Error().empty());
  }
  {
    DibBuilder b;  // a colour missing
    ASSERT_TRUE(b.BeginFrame(Params(K::Red, 2, 2, 1, 8, false)));
    b.Append(Px({1, 2}).data(), 2);
    ASSERT_TRUE(b.BeginFrame(Params(K::Green, 2, 2, 1, 8, true)));
    b.Append(Px({1, 2}).data(), 2);
    EXPECT_TRUE(b.Build(100, 100).empty());
  }
  {
    DibBuilder b;  // frames of different widths
    ASSERT_TRUE(b.BeginFrame(Params(K::Red, 2, 2, 1, 8, false)));
    EXPECT_FALSE(b.BeginFrame(Params(K::Green, 3, 3, 1, 8, false)));
  }
  {
    DibBuilder b;  // an announced height larger than the limit is refused up front
    EXPECT_FALSE(b.BeginFrame(Params(K::Gray, 1 << 20, 1 << 20, 1 << 21, 8)));
  }
}

TEST(Fix32, ConvertsWithoutLocaleBothWays) {
  EXPECT_DOUBLE_EQ(Fix32ToDouble({300, 0}), 300.0);
  EXPECT_DOUBLE_EQ(Fix32ToDouble({1, 0x8000}), 1.5);
  EXPECT_DOUBLE_EQ(Fix32ToDouble({-2, 0x8000}), -1.5);
  const TW_FIX32 f = DoubleToFix32(-1.5);
  EXPECT_EQ(f.Whole, -2);
  EXPECT_EQ(f.Frac, 0x8000);
  const TW_FIX32 g = DoubleToFix32(72.25);
  EXPECT_EQ(g.Whole, 72);
  EXPECT_EQ(g.Frac, 0x4000);
  EXPECT_DOUBLE_EQ(Fix32ToDouble(DoubleToFix32(8.2677)), std::round(8.2677 * 65536) / 65536);
}

TEST(MemoryHandles, StaleAndForeignHandlesAreRefused) {
  TW_HANDLE h = AllocHandle(10);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(HandleSize(h), 10u);
  auto* p = static_cast<uint8_t*>(LockHandle(h));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[9], 0);  // zero-initialised
  UnlockHandle(h);
  EXPECT_TRUE(FreeHandle(h));
  EXPECT_FALSE(FreeHandle(h));
  EXPECT_EQ(LockHandle(h), nullptr);
  EXPECT_EQ(HandleSize(h), 0u);
  int local = 0;
  EXPECT_EQ(LockHandle(&local), nullptr);
  EXPECT_FALSE(FreeHandle(nullptr));
  TW_HANDLE next = AllocHandle(10);
  EXPECT_NE(next, h);  // handles are never reused
  FreeHandle(next);
}

}  // namespace
}  // namespace qv::platform::scan
