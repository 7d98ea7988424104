/*
 * Checks the font size list behind growing and shrinking text, the limits for font sizes, the
 * integer list search and some small width records and unit converters. Sizes come in points or as
 * doubled integers, where 25 stands for 12.5 points. Stepping uses the list between its first and
 * last size and fixed steps outside it.
 */
#include "wordprocessor/model/formatting/predefined_font_sizes.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "core/exception.h"
#include "wordprocessor/model/tables/widths_info.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {
namespace {

TEST(PredefinedFontSizes, GrowingAndShrinkingWalkTheSizes) {
  PredefinedFontSizeCollection sizes;
  ASSERT_EQ(sizes.Count(), 16);
  EXPECT_EQ(sizes.First(), 8);
  EXPECT_EQ(sizes.Last(), 72);

  // Below 8 the step is 1, from 8 to 72 the list decides, and above 72 the step is 10. Walking up
  // and back must visit the same sizes.
  const std::vector<int32_t> up = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 14,
                                   16, 18, 20, 22, 24, 26, 28, 36, 48, 72, 80, 90, 100};
  int32_t points = 1;
  for (size_t i = 1; i < up.size(); ++i) {
    points = sizes.CalculateNextFontSize(points);
    EXPECT_EQ(points, up[i]) << i;
  }
  // The decrement sits in the condition so that the unsigned index handles 0 without wrapping. The
  // first pass goes from 100 to 90.
  for (size_t i = up.size() - 1; i-- > 0;) {
    points = sizes.CalculatePreviousFontSize(points);
    EXPECT_EQ(points, up[i]) << i;
  }

  // Values are doubled points: 24 is 12 points, so its neighbours are 14 and 11 points, 28 and 22.
  // A size between steps moves to the nearest step on each side: 170, or 85 points, gives 180 and
  // 160. Results stay within 2 and 3276.
  struct Case {
    int32_t doubleSize, next, previous;
  } cases[] = {
      {24, 28, 22},
      {144, 160, 96},
      {14, 16, 12},
      {13, 14, 10},
      {16, 18, 14},
      {170, 180, 160},
      {160, 180, 144},
      {4, 6, 2},
      {2, 4, 2},
      {150, 160, 144},
      {3276, 3276, 3260},
      {0, 2, 2},
      {-40, 2, 2},
      // Far outside: no overflow, the result is clamped.
      {std::numeric_limits<int32_t>::max(), 3276, 3276},
      {std::numeric_limits<int32_t>::min(), 2, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sizes.CalculateNextDoubleFontSize(c.doubleSize), c.next) << c.doubleSize;
    EXPECT_EQ(sizes.CalculatePreviousDoubleFontSize(c.doubleSize), c.previous) << c.doubleSize;
  }
}

TEST(PredefinedFontSizes, ValidationClampsBeforeRounding) {
  // Clamping to 1 to 1638 comes first because converting a value like 1e30 to an integer is
  // undefined. NaN ends at 1. Rounding is to half points with ties to even: 10.25 is 20.5 halves
  // and becomes 20, while 10.75 is 21.5 and becomes 22.
  struct Case {
    float points, valid;
  } cases[] = {
      {0.2f, 1},
      {2000, 1638},
      {10.25f, 10},
      {10.75f, 11},
      {12, 12},
      {12.5f, 12.5f},
      {-3, 1},
      {1e30f, 1638},
      {-1e30f, 1},
      {std::numeric_limits<float>::infinity(), 1638},
      {std::numeric_limits<float>::quiet_NaN(), 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PredefinedFontSizeCollection::ValidateFontSize(c.points), c.valid) << c.points;
  EXPECT_EQ(PredefinedFontSizeCollection::ValidateDoubleFontSize(5000), 3276);
  EXPECT_EQ(PredefinedFontSizeCollection::ValidateDoubleFontSize(1), 2);
  EXPECT_EQ(PredefinedFontSizeCollection::ValidateDoubleFontSize(25), 25);
}

TEST(PredefinedFontSizes, IntegerListSearchAndErrors) {
  core::IntegerList list;
  int32_t index = -1;
  // On a miss the index is where the value would be inserted: 0 in an empty list, and 1 for 3
  // between 2 and 4. Starting at -1 shows that the search writes it.
  EXPECT_FALSE(list.BinarySearch(5, index));
  EXPECT_EQ(index, 0);
  EXPECT_THROW(list.First(), core::ArgumentOutOfRangeException);
  list.Add(2);
  list.Add(4);
  EXPECT_TRUE(list.BinarySearch(4, index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(list.BinarySearch(3, index));
  EXPECT_EQ(index, 1);
  try {
    list.GetItem(2);
    ADD_FAILURE();
  } catch (const core::ArgumentOutOfRangeException& e) {
    EXPECT_EQ(e.Message(), u"List index out of bounds (2)");
  }
}

TEST(WidthsInfo, RecordsAndTheIdentityConverter) {
  const WidthsContentInfo a = WidthsContentInfo::Create(10, 50);
  const WidthsContentInfo b = WidthsContentInfo::Create(20, 40);
  // The maximum is taken per field, so the result (20, 50) equals neither input.
  EXPECT_EQ(WidthsContentInfo::Max(a, b), WidthsContentInfo::Create(20, 50));
  EXPECT_NE(a, b);
  EXPECT_EQ(WidthsContentInfo::Empty(), WidthsContentInfo::Create(0, 0));
  EXPECT_EQ(WidthsInfo::Empty(), WidthsInfo::Create(0, 0, 0));
  EXPECT_EQ(WidthsInfo::Create(1, 2, 3).TotalHorizontalMargins, 3);

  DocumentModelDocumentsToLayoutDocumentsConverter converter;
  // Calls go through the base reference to cover the integer and float overloads as callers of the
  // interface see them.
  const DocumentModelUnitToLayoutUnitConverter& base = converter;
  EXPECT_EQ(base.ToLayoutUnits(1234), 1234);
  EXPECT_EQ(base.ToModelUnits(-7), -7);
  EXPECT_FLOAT_EQ(base.ToLayoutUnits(2.5f), 2.5f);
  EXPECT_FLOAT_EQ(base.ToModelUnits(0.25f), 0.25f);
}

}  // namespace
}  // namespace qv::wp
