// Lengths and numbers typed into the dialogs.
#include "apps/docs/dialogs/dialog_units.h"

#include <gtest/gtest.h>

namespace qv::apps::docs {
namespace {

// Checks the text conversions behind the dialogs' boxes: typed lengths to model units, model units
// back to shown text, and the range messages. The tests run at 300 model units an inch, apart from
// one at 1440. The display unit is state shared by the whole process, so the test that switches it
// to centimetres puts inches back before it ends.
TEST(DialogUnitsTest, ReadsLengthsInTheirUnits) {
  // 300 model units an inch.
  const struct {
    const char16_t* text;
    bool points;
    // No value means the text is refused, which differs from a valid length of 0.
    std::optional<int32_t> units;
  } cases[] = {
      {u"1", false, 300},
      {u" 0.5\" ", false, 150},
      {u"1 in", false, 300},
      {u"2.54cm", false, 300},
      {u"25,4 mm", false, 300},
      {u"72 pt", false, 300},
      {u"6 pi", false, 300},
      {u"-0.25", false, -75},
      {u"12", true, 50},
      {u"1\"", true, 300},
      {u"", false, std::nullopt},
      {u"abc", false, std::nullopt},
      {u"1 furlong", false, std::nullopt},
      {u"1e99", false, std::nullopt},
      {u"-", false, std::nullopt},
  };
  // A bare number is inches unless points is set: "12" gives 12 / 72 * 300 = 50 units with it.
  for (const auto& c : cases)
    EXPECT_EQ(ParseLength(c.text, 300, c.points), c.units) << core::Utf16ToUtf8(c.text);
}

TEST(DialogUnitsTest, ShowsLengthsInInchesAndPoints) {
  EXPECT_EQ(FormatLength(150, 300), u"0.5\"");
  EXPECT_EQ(FormatLength(-100, 300), u"-0.33\"");
  EXPECT_EQ(FormatLength(0, 300), u"0\"");
  EXPECT_EQ(FormatPoints(50, 300), u"12 pt");
  EXPECT_EQ(FormatNumber(1.5), u"1.5");
  EXPECT_EQ(ParseNumber(u" 16,5 "), 16.5);
  EXPECT_EQ(ParseNumber(u"16 pt"), std::nullopt);
}

TEST(DialogUnitsTest, CentimetresShownReadABareNumberAndTheRangesInCentimetres) {
  SetDialogLengthUnit(DialogLengthUnit::Centimetre);
  EXPECT_EQ(FormatLength(300, 300), u"2.54 cm");
  // 150 / 1440 is about 0.104 inch, or 0.2646 cm, shown with two decimals.
  EXPECT_EQ(FormatLength(150, 1440), u"0.26 cm");
  EXPECT_EQ(ParseLength(u"2.54", 300), 300);
  EXPECT_EQ(ParseLength(u"1\"", 300), 300);  // a unit typed still counts
  EXPECT_EQ(ParseLength(u"12", 300, true), 50);
  // The limits are passed in inches whatever unit is shown: 0.1 becomes 0.25 cm and 22 becomes
  // 55.88 cm.
  EXPECT_EQ(LengthRangeMessage(u"measurement", 0.1, 22),
            u"The measurement must be between 0.25 cm and 55.88 cm.");
  SetDialogLengthUnit(DialogLengthUnit::Inch);
  EXPECT_EQ(LengthRangeMessage(u"tab stop", -22, 22),
            u"The tab stop must be between -22\" and 22\".");
}

}  // namespace
}  // namespace qv::apps::docs
