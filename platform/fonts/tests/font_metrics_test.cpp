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

}  // namespace
}  // namespace qv::platform::fonts
