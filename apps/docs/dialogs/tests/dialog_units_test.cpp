// Lengths and numbers typed into the dialogs.
#include "apps/docs/dialogs/dialog_units.h"

#include <gtest/gtest.h>

namespace qv::apps::docs {
namespace {

TEST(DialogUnitsTest, ReadsLengthsInTheirUnits) {
  // 300 model units an inch.
  const struct {
    const char16_t* text;
    bool points;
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

}  // namespace
}  // namespace qv::apps::docs
