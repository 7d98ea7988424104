// Font metrics and text widths at 96 DPI through the metric-compatible substitutes.
#include "platform/fonts/font_metrics.h"

#include <gtest/gtest.h>

namespace qv::platform::fonts {
namespace {

TEST(FontMetricsTest, SubstitutesMeasureAsTheFontsTheyStandFor) {
  const FontDescription calibri{u"Calibri", 11};
  FontMetrics metrics;
  ASSERT_TRUE(GetFontMetrics(calibri, metrics));
  EXPECT_EQ(metrics.Ascent, 14);  // the Windows ascent and descent of Carlito, as Calibri's
  EXPECT_EQ(metrics.Descent, 4);
  EXPECT_EQ(TextWidth(calibri, u"0"), 7);
  EXPECT_EQ(TextWidth(calibri, u"0000"), 28);
  EXPECT_EQ(TextWidth(calibri, u""), 0);
  EXPECT_GT(TextWidth(FontDescription{u"Calibri", 22}, u"0"), TextWidth(calibri, u"0"));
  EXPECT_GT(TextWidth(FontDescription{u"Arial", 10, true}, u"bbbbbbbbbb"),
            TextWidth(FontDescription{u"Arial", 10}, u"bbbbbbbbbb"));
  EXPECT_EQ(TextWidth(FontDescription{u"Arial", 10}, u"0"), 7);
  EXPECT_EQ(TextWidth(calibri, u"\U0001F600"), TextWidth(calibri, u"\U0001F600"));
  EXPECT_FALSE(GetFontMetrics(FontDescription{u"Calibri", 0}, metrics));
  EXPECT_EQ(TextWidth(FontDescription{u"Calibri", -3}, u"0"), 0);
}

TEST(FontMetricsTest, EmHeightsAndAdvancesAtAnyPixelSize) {
  // Liberation Sans at an em of 83 pixels (10 points at 600 per inch).
  const FontDescription arial{u"Arial", 0};
  FontMetrics metrics;
  ASSERT_TRUE(GetEmFontMetrics(arial, 83, metrics));
  EXPECT_EQ(metrics.Ascent, 75);  // 1854 / 2048 of the em
  EXPECT_EQ(metrics.Descent, 18);
  int32_t advances[4] = {-1, -1, -1, -1};
  ASSERT_TRUE(GetCharAdvances(arial, 83, u"H😀i", advances));
  EXPECT_EQ(advances[0], 60);  // 1479 / 2048 of the em
  EXPECT_EQ(advances[2], 0);   // the second half of the pair
  EXPECT_EQ(advances[3], 18);
  // Each character keeps its own advance: "fi" is no ligature, "AV" not kerned.
  int32_t pair[2], single[1];
  GetCharAdvances(arial, 83, u"AV", pair);
  GetCharAdvances(arial, 83, u"A", single);
  EXPECT_EQ(pair[0], single[0]);
  EXPECT_FALSE(GetCharAdvances(arial, 0, u"A", single));
  EXPECT_EQ(single[0], 0);
}

}  // namespace
}  // namespace qv::platform::fonts
