// The vector canvas: records with and without advances, narrow text and the dump.
#include <gtest/gtest.h>

#include "reports/graphics/vector_canvas.h"

namespace qv::report::graphics {
namespace {

TEST(VectorCanvasTest, RecordsAndDump) {
  VectorCanvas vc;
  const int32_t dx[] = {7, 8};
  // Only two of the three characters are asked for, so "c" is dropped and the advances add up to 7
  // + 8 = 15.
  vc.ExtTextOutW(10, 20, 4, {0, 0, 100, 50}, u"abc", 2, dx);
  vc.ExtTextOutW(1, 2, 0, {}, u"xyz", 3, nullptr);
  const uint8_t narrow[] = {'a', 0xE9, 'c', 'd'};
  // Three of the four bytes are taken, and 0xE9 becomes U+00E9 in Windows-1252.
  vc.ExtTextOutA(0, 0, 128, {}, narrow, 3, nullptr);
  ASSERT_EQ(vc.Count(), 3);
  const Vector_ExtTextOut& first = vc.Items(0);
  EXPECT_EQ(first.Str(), u"ab");
  EXPECT_EQ(first.TextLength(), 15);
  EXPECT_EQ(first.AsString(),
            u"ExtTextOutW\r\n  X, Y, Options: 10, 20, 4\r\n  Rect: 0 0 100 50\r\n  Text: ab\r\n"
            u"  Dx: 7 8");
  EXPECT_TRUE(vc.Items(1).Dx().empty());
  EXPECT_EQ(vc.Items(1).TextLength(), 0);
  EXPECT_EQ(vc.Items(2).Str(), u"a\u00E9c");
  // The dump's heading is fixed text, so a record made from narrow text also starts with
  // ExtTextOutW.
  EXPECT_TRUE(core::StartsWith(vc.Items(2).AsString(), u"ExtTextOutW\r\n"));
  EXPECT_TRUE(IsVectorExtTextOut(&vc.Items(2)));
  EXPECT_FALSE(IsVectorExtTextOut(nullptr));
}

}  // namespace
}  // namespace qv::report::graphics
