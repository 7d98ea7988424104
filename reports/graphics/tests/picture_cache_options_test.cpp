// Picture cache options: the reduction chosen for a picture size, the minimum-side rule,
// copies and the published names.
#include <gtest/gtest.h>

#include "platform/components/type_info.h"
#include "reports/graphics/picture_cache_options.h"

namespace qv::report {
namespace {

TEST(PictureCacheOptionsTest, PercentForPictureSizes) {
  PictureCacheOptions options;
  options.OriginalQualityReducer().SetReducePercent(50);
  options.OriginalQualityReducer().SetMaxWidth(1000);
  options.ThumbnailQualityReducer().SetReducePercent(80);
  struct Case {
    CachedGraphicType Type;
    int32_t Width, Height, Percent;
  };
  const Case cases[] = {
      {CachedGraphicType::cgOriginal, 2000, 500, 50},  // too wide, qualifies by its height
      {CachedGraphicType::cgNone, 500, 500, 50},
      {CachedGraphicType::cgOriginal, 20, 20, 0},      // below the smallest side
      {CachedGraphicType::cgOriginal, 2000, 20, 0},    // neither side in range
      {CachedGraphicType::cgThumbnail, 2000, 20, 80},  // the thumbnail reducer has no limit
      {CachedGraphicType::cgThumbnail, 31, 31, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(options.GetPercentFor(c.Type, c.Width, c.Height), c.Percent)
        << c.Width << "x" << c.Height;
  EXPECT_EQ(PictureCacheOptions().GetPercentFor(CachedGraphicType::cgOriginal, 4000, 4000), 0);
}

TEST(PictureCacheOptionsTest, RulesCopiesAndNames) {
  PictureConverterOptions reducer;
  reducer.SetMinWidth(10);
  reducer.SetMinHeight(-5);
  reducer.SetReducePercent(140);
  EXPECT_EQ(reducer.MinWidth(), 32);
  EXPECT_EQ(reducer.MinHeight(), 32);
  EXPECT_EQ(reducer.ReducePercent(), 100);

  PictureCacheOptions a, b;
  a.SetCachedImagesBuildType(ThumbnailBuildType::tbtAtPrepare);
  a.SetCalculateHash(true);
  a.ThumbnailQualityReducer().SetMaxHeight(300);
  a.OriginalQualityReducer().SetMinWidth(64);
  b.Assign(a);
  EXPECT_EQ(b.CachedImagesBuildType(), ThumbnailBuildType::tbtAtPrepare);
  EXPECT_TRUE(b.CalculateHash());
  EXPECT_EQ(b.ThumbnailQualityReducer().MaxHeight(), 300);
  EXPECT_EQ(b.OriginalQualityReducer().MinWidth(), 64);
  b.Assign(reducer);  // another class: nothing
  EXPECT_TRUE(b.CalculateHash());

  const auto& info = PictureCacheOptions::StaticClassInfo();
  ASSERT_NE(info.FindProperty(u"ThumbnailQualityReducer"), nullptr);
  const auto* percent = PictureConverterOptions::StaticClassInfo().FindProperty(u"ReducePercent");
  ASSERT_NE(percent, nullptr);
  EXPECT_FALSE(percent->Default.has_value());  // always stored
}

}  // namespace
}  // namespace qv::report
