// Bitmap storage, fills, flips, drawing and size limits.
#include "platform/imaging/bitmap.h"

#include <gtest/gtest.h>

namespace qv::platform::imaging {
namespace {

TEST(BitmapTest, LayoutIsBgraTopDown) {
  Bitmap b(3, 2, MakeArgb(1, 2, 3, 4));
  // Rows follow each other without padding: 3 pixels of 4 bytes make a stride of 12, and two rows
  // make 24 bytes.
  EXPECT_EQ(b.Stride(), 12);
  EXPECT_EQ(b.ByteSize(), 24u);
  // Skips one 4-byte pixel of the second row, so p points at pixel (1, 1).
  const uint8_t* p = b.ScanLine(1) + 4;
  EXPECT_EQ(p[0], 3);  // blue first
  EXPECT_EQ(p[1], 2);
  EXPECT_EQ(p[2], 1);
  EXPECT_EQ(p[3], 4);
  b.SetPixel(2, 1, MakeArgb(9, 8, 7));
  EXPECT_EQ(b.ScanLine(1)[8], 7);
  EXPECT_EQ(b.Pixel(2, 1), MakeArgb(9, 8, 7));
  EXPECT_TRUE(b.HasAlpha());
  b.Fill(MakeArgb(0, 0, 0));
  EXPECT_FALSE(b.HasAlpha());
  EXPECT_TRUE(Bitmap().Empty());
}

TEST(BitmapTest, FlipsMirrorPixels) {
  Bitmap b(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) b.SetPixel(x, y, MakeArgb(uint8_t(x), uint8_t(y), 0));
  Bitmap h = b;
  h.FlipHorizontal();
  Bitmap v = b;
  v.FlipVertical();
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(h.Pixel(2 - x, y), b.Pixel(x, y));
      EXPECT_EQ(v.Pixel(x, 1 - y), b.Pixel(x, y));
    }
}

TEST(BitmapTest, DrawClipsToTheTarget) {
  Bitmap target(4, 4, MakeArgb(0, 0, 0));
  const Bitmap red(3, 3, MakeArgb(255, 0, 0));
  // The 3 x 3 source covers columns 2 to 4 and rows -1 to 1. Clipping leaves columns 2 and 3 of
  // rows 0 and 1, so (2, 2) lies just below the drawn part and (1, 0) just left of it.
  target.Draw(2, -1, red);
  EXPECT_EQ(target.Pixel(2, 0), MakeArgb(255, 0, 0));
  EXPECT_EQ(target.Pixel(3, 1), MakeArgb(255, 0, 0));
  EXPECT_EQ(target.Pixel(1, 0), MakeArgb(0, 0, 0));
  EXPECT_EQ(target.Pixel(2, 2), MakeArgb(0, 0, 0));
  target.Draw(10, 10, red);  // entirely outside: nothing happens
  // Three columns starting at -5 end at -3, so nothing reaches column 0.
  target.Draw(-5, 0, red);
  EXPECT_EQ(target.Pixel(0, 0), MakeArgb(0, 0, 0));
}

TEST(BitmapTest, RefusesInvalidAndHugeSizes) {
  EXPECT_THROW(Bitmap(0, 5), ImagingException);
  EXPECT_THROW(Bitmap(5, -1), ImagingException);
  EXPECT_THROW(Bitmap(kMaxBitmapSide + 1, 1), ImagingException);
  // Both sides are positive here; it is their product, 3.6 billion pixels or 14.4 GB, that has to
  // be refused.
  EXPECT_THROW(Bitmap(60000, 60000), ImagingException);
}

}  // namespace
}  // namespace qv::platform::imaging
